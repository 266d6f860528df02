// The super-art tunnel: three rings of 16 quads cut from the system sheet, and
// the rolling flight through them that replaces the stage after a super-art KO.
#include <math.h>
#include <stdlib.h>

#include "app.h"
#include "audio.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

float superz = -1.0f;
float superrotate = 0.0f;
pl_matrix sm1, sm2;

enum { RING_CELLS = 16, RING_SETS_BUILT = 5, FINISH_VOICE = 9 };

typedef struct ring_look {
  uint32_t colour;
  float tu, tv, tw, th;
  float corner0[3], corner3[3];  // the ring's start edge
} ring_look;

static const ring_look ring_looks[3] = {
    {0xDDFFFFFFu, 0.28125f, 0.0f, 0.28125f, 0.25f, {1.34375f, 1.0f, 0.0f}, {0.875f, 1.0f, -1.375f}},
    {0xAAFFFFFFu, 0.0f, 0.0f, 0.28125f, 0.25f, {2.09375f, 1.0f, 0.9375f}, {1.3125f, 1.0f, 0.0f}},
    {0xFFFFFFFFu, 0.28125f, 0.15625f, 0.28125f, 0.0625f, {1.375f, 0.0f, -1.25f}, {0.0f, 0.0f, -0.9375f}},
};

void shift_body(_POLYCELTYPE* ppl) {
  // 22 degrees, not 22.5: the last cell overlaps the first by 8 degrees.
  const double a = 22.0 * 3.1415926 / 180.0;
  const double ca = cos(a), sa = sin(a);
  for (int i = 0; i < RING_CELLS; i++) {
    _POLYCELTYPE* c = &ppl[i];
    _POLYCELTYPE* next = &ppl[(i + 1) % RING_CELLS];
    for (int k = 0; k < 2; k++) {
      const int from = k == 0 ? 0 : 3, to = k == 0 ? 1 : 2;
      const double x = c->pos[from][0], y = c->pos[from][1];
      c->pos[to][0] = (float)(x * ca - y * sa);
      c->pos[to][1] = (float)(x * sa + y * ca);
      c->pos[to][2] = c->pos[from][2];
    }
    for (int a3 = 0; a3 < 3; a3++) {
      next->pos[0][a3] = c->pos[1][a3];
      next->pos[3][a3] = c->pos[2][a3];
    }
  }
}

bool create_sa_map(_POLYSETTYPE* pc, int32_t num) {
  if (pc == NULL) return false;
  pl_texture* tex = (num >= 0 && num < TEXTURE_SLOTS) ? pTexture[num] : NULL;
  for (int s = 0; s < RING_SETS_BUILT; s++) {
    _POLYSETTYPE* set = &pc[s];
    set->enable = 0;
    free(set->cel);
    set->cel = NULL;
    set->celnum = 0;
    set->cel = (_POLYCELTYPE*)calloc(RING_CELLS, sizeof(_POLYCELTYPE));
    if (set->cel == NULL) return false;
    set->celnum = RING_CELLS;
    const ring_look* look = &ring_looks[s == 1 || s == 2 ? s : 0];
    for (int i = 0; i < RING_CELLS; i++) {
      _POLYCELTYPE* c = &set->cel[i];
      c->color = look->colour;
      c->tu = look->tu;
      c->tv = look->tv;
      c->tw = look->tw;
      c->th = look->th;
      c->texno = num;
      c->tex = tex;
    }
  }
  static const int build_order[3] = {2, 0, 1};
  for (int b = 0; b < 3; b++) {
    const int s = build_order[b];
    _POLYCELTYPE* c0 = &pc[s].cel[0];
    for (int a = 0; a < 3; a++) {
      c0->pos[3][a] = ring_looks[s].corner3[a];
      c0->pos[0][a] = ring_looks[s].corner0[a];
    }
    shift_body(pc[s].cel);
  }
  for (int s = 0; s < 3; s++) pc[s].enable = 1;
  return true;
}

static void end_flight(void) {
  stage.sa_finish = 0;
  superrotate = 0.0f;
  superz = -1.0f;
}

void superartsfinish(_POLYSETTYPE* initset, int32_t total) {
  // The eye follows a point of the cone (set 2): without it there is no tunnel
  // to fly through, and the finish ends at once.
  if (initset == NULL || total < 3 || initset[2].cel == NULL || initset[2].celnum < 8) {
    pl_lock_enter(&global_cs);
    end_flight();
    pl_lock_leave(&global_cs);
    return;
  }
  const _POLYCELTYPE* cone = initset[2].cel;
  const float cx = (cone[0].pos[1][0] + cone[7].pos[1][0]) / 2.0f;
  const float cy = (cone[0].pos[1][1] + cone[7].pos[1][1]) / 2.0f;
  const pl_vec3 eye = {cx, cy, 2.0f - superz};
  const pl_vec3 at = {cx, cy, -2.0f - superz};
  const pl_vec3 up = {0.0f, -1.0f, 0.0f};
  pl_matrix_look_at_lh(&sm1, &eye, &at, &up);
  pl_matrix_rotation_z(&sm2, (float)((double)superrotate * 3.141592 / 180.0));
  pl_matrix_multiply(&sm1, &sm2, &sm1);  // roll first, then the look-at

  if (global_pause != 1) {
    int voice = 0;
    // sa_finish is also written by the network thread.
    pl_lock_enter(&global_cs);
    superrotate += 10.0f;
    superz += 0.1f;
    if (stage.sa_finish == 1) {
      stage.sa_finish = 2;
      voice = 1;
    }
    if (superz >= 10.0f) end_flight();
    pl_lock_leave(&global_cs);
    if (voice) voiceplay(systemvoice, FINISH_VOICE);
  }

  pl_gfx_set_transform(PL_TS_VIEW, &sm1);
  displaypolyset(initset, total);
}
