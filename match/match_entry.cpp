// Entry points of the versus match. The match logic lands here; the fight frame,
// the round flow and the afterimages live in their own files.
#include "match.h"

#include "app.h"
#include "stage3d.h"

// The super-art state the match tick sets and the fight camera advances.
int32_t super_owner;
int32_t superarts_flag1, superarts_flag2;

void fight_versus_main(int32_t key1, int32_t key2) {
  (void)key1;
  (void)key2;
}

bool loadcharset(int32_t chara, int32_t side) {
  (void)chara;
  (void)side;
  return false;
}
