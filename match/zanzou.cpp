// Afterimages: every fight tick records where each fighter was drawn, and a
// fighter whose super art runs trails three copies of itself from those samples.
#include "app.h"
#include "match.h"
#include "match_draw.h"
#include "objects.h"
#include "render.h"

namespace {
// An index that has left the ring starts it again from its first sample.
int32_t ring_index(int32_t i) { return i >= 0 && i < CAPTURE_RING ? i : 0; }
}  // namespace

void capture_pos(_CAPTURETYPE* ring, int32_t* index, _OBJECT* obj) {
  if (!ring || !index || !obj) return;
  // The network thread writes the fighters and the pause flag under the lock.
  pl_lock_enter(&global_cs);
  if (global_pause == 1) {
    pl_lock_leave(&global_cs);
    return;
  }
  _CAPTURETYPE* s = &ring[ring_index(*index)];
  s->x = obj->xpos;
  s->y = obj->ypos;
  s->sprite = obj->sprite;
  s->dir = obj->dir;
  pl_lock_leave(&global_cs);
  *index = (ring_index(*index) + 1) % CAPTURE_RING;
}

void draw_zanzou(const stype* set, const _CAPTURETYPE* ring, int32_t index, uint32_t tint) {
  if (!set || !ring) return;
  int32_t i = ring_index(index);
  // Oldest first, so the newest copy lies on top.
  for (int k = 0; k < 3; k++) {
    const _CAPTURETYPE* s = &ring[i];
    putsprite(sprite_entry(set, s->sprite), screen_x(s->x, scrollx), s->y, 2.4f, 2.4f, 0, tint,
              facing_flag(s->dir), nullptr);
    i = (i + 5) % CAPTURE_RING;
  }
}
