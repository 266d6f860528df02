// Entry points of the computer opponent; its decision tables land here.
#include "ai.h"

void Init_AI(int32_t chara, int32_t side) {
  (void)chara;
  (void)side;
}

int32_t AI(int32_t chara, int32_t side) {
  (void)chara;
  (void)side;
  return -1;
}
