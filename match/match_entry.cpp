// Entry points of the versus match. The match logic lands here; until then a
// fight tick only keeps the frame pattern, so the window shows a black frame.
#include "match.h"

#include "app.h"
#include "stage3d.h"

// The super-art state the match tick sets and the fight camera advances.
int32_t super_owner;
int32_t superarts_flag1, superarts_flag2;

int32_t fight_draw(_STAGETYPE* stg, float hp1, float hp2) {
  (void)stg;
  (void)hp1;
  (void)hp2;
  int r = frame_begin();
  if (r <= 0) return r == 0 ? 1 : 0;
  frame_end();
  return 1;
}

void capture_pos(_CAPTURETYPE* ring, int32_t* index, _OBJECT* obj) {
  (void)ring;
  (void)index;
  (void)obj;
}
