// One drawn frame of a fight. There is no depth buffer: the order of the calls
// is the layering. Stage (or the tunnel), upper display, shadows, afterimages,
// the fighters, projectiles and effects, gauges and the round end, the round
// intro and the chat panel.
#include "app.h"
#include "match.h"
#include "match_draw.h"
#include "net.h"
#include "objects.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace {

const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kShadow = 0xAA000000u;

// One side as the frame draws it.
typedef struct draw_side {
  _OBJECT* obj;
  stype* sprites;
  _CAPTURETYPE* ring;
  int32_t* ring_index;
  int32_t* alpha;
  int32_t* colour;
  int32_t* pulse;
  int32_t* dir;
} draw_side;

draw_side side_of(_STAGETYPE* stg, int n) {
  if (n == 1)
    return {&p1object, p1sprite, p1cap, &p1capindex,
            &stg->aimg_alpha1, &stg->aimg_color1, &stg->aimg_pulse1, &stg->aimg_dir1};
  return {&p2object, p2sprite, p2cap, &p2capindex,
          &stg->aimg_alpha2, &stg->aimg_color2, &stg->aimg_pulse2, &stg->aimg_dir2};
}

void put_object(const stype* set, int32_t sprite, const _OBJECT* o, float zy, int32_t y,
                uint32_t tint) {
  putsprite(sprite_entry(set, sprite), screen_x(o->xpos, scrollx), y, 2.4f, zy, 0, tint,
            facing_flag(o->dir), nullptr);
}

// A fighter's shadow: its sprite flattened upside down on the ground line, one
// pixel lower for every eight of height.
void shadow(const draw_side& s) {
  const int64_t y = 440 + (440 - (int64_t)s.obj->ypos) / 8;
  const int32_t sy = y < -1000000 ? -1000000 : y > 1000000 ? 1000000 : (int32_t)y;
  put_object(s.sprites, s.obj->sprite, s.obj, -0.5f, sy, kShadow);
}

void put_fighter(const draw_side& s, uint32_t tint) {
  put_object(s.sprites, s.obj->sprite, s.obj, 2.4f, s.obj->ypos, tint);
}

// Advances one side's tints for this frame. True while its afterimage runs,
// with the afterimage tint in *ring_tint; *tint is the fighter's own tint.
bool tint_state(const draw_side& s, uint32_t* tint, uint32_t* ring_tint) {
  _OBJECT* o = s.obj;
  if (global_pause == 0 && o->afterimage > 0) o->afterimage--;
  if (o->afterimage > 0) {
    *s.alpha = 136;
    *s.colour = 0xFFCC;
    if (*s.dir == 0) {
      *s.pulse += 2;
      if (*s.pulse >= 220) *s.dir = 1;
    } else if (*s.dir == 1) {
      *s.pulse -= 2;
      if (*s.pulse <= 200) *s.dir = 0;
    }
    *ring_tint = ((uint32_t)*s.alpha << 24) | (uint32_t)*s.colour;
    return true;
  }
  if (o->hp <= 20.0f) {
    // Low life: the fighter pulses between red and white.
    *s.alpha = 0xFFFF;
    if (*s.dir == 0) {
      *s.colour += 0x1111;
      if (*s.colour >= 0xFFFF) {
        *s.colour = 0xFFFF;
        *s.dir = 1;
      }
    } else if (*s.dir == 1) {
      *s.colour -= 0x1111;
      if (*s.colour <= 0) {
        *s.colour = 0;
        *s.dir = 0;
      }
    }
    *tint = ((uint32_t)*s.alpha << 16) | (uint32_t)*s.colour;
  }
  return false;
}

uint32_t hit_tint(int32_t hit_effect, uint32_t tint) {
  switch (hit_effect) {
    case (int32_t)ATTACK_BU: return 0xFFFFAA00u;
    case (int32_t)ATTACK_FZ: return 0xFFAADDFFu;
    case (int32_t)ATTACK_PZ: return 0xFFEEAAFFu;
    default: return tint;
  }
}

void draw_objects(void) {
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) {
    const _OBJECT* o = &tobiobject[i];
    if (o->owner == OWNER_FREE) continue;
    put_object(tobisprite, o->sprite, o, 2.4f, o->ypos, kWhite);
  }
}

void normal_frame(const draw_side& s1, const draw_side& s2) {
  shadow(s1);
  shadow(s2);
  uint32_t tint1 = kWhite, tint2 = kWhite, ring;
  if (tint_state(s1, &tint1, &ring)) draw_zanzou(s1.sprites, s1.ring, *s1.ring_index, ring);
  if (tint_state(s2, &tint2, &ring)) draw_zanzou(s2.sprites, s2.ring, *s2.ring_index, ring);
  tint1 = hit_tint(s1.obj->hit_effect, tint1);
  tint2 = hit_tint(s2.obj->hit_effect, tint2);
  if (drawprio_fight == 1) {
    put_fighter(s2, tint2);
    put_fighter(s1, tint1);
  } else {
    put_fighter(s1, tint1);
    put_fighter(s2, tint2);
  }
  draw_objects();
}

// A throw: the thrower's frame sprite, the victim, then the thrower's part
// that must cover the victim. Nobody is tinted.
void throw_frame(_STAGETYPE* stg, const draw_side& s1, const draw_side& s2) {
  shadow(s1);
  uint32_t unused = kWhite, ring;
  if (tint_state(s1, &unused, &ring)) {
    draw_zanzou(s2.sprites, s2.ring, *s2.ring_index, ring);
    draw_zanzou(s1.sprites, s1.ring, *s1.ring_index, ring);
  }
  if (tint_state(s2, &unused, &ring)) {
    draw_zanzou(s1.sprites, s1.ring, *s1.ring_index, ring);
    draw_zanzou(s2.sprites, s2.ring, *s2.ring_index, ring);
  }
  shadow(s2);
  const draw_side& thrower = stg->throw_state == 1 ? s1 : s2;
  const draw_side& victim = stg->throw_state == 1 ? s2 : s1;
  const _SCRIPT* f = frame_in_force(thrower.obj);
  if (f) put_object(thrower.sprites, f->sprite, thrower.obj, 2.4f, thrower.obj->ypos, kWhite);
  put_fighter(victim, kWhite);
  // -1 (or any number outside the sprite table) covers nothing.
  if (f) put_object(thrower.sprites, f->overlay_sprite, thrower.obj, 2.4f, thrower.obj->ypos, kWhite);
  draw_objects();
}

}  // namespace

int32_t fight_draw(_STAGETYPE* stg, float hp1, float hp2) {
  // The lives the caller read before this frame took the lock may be out of
  // date by now: the bars are drawn from the fighters themselves, below.
  (void)hp1;
  (void)hp2;
  const int r = frame_begin();
  if (r == 0) return 1;
  if (r < 0) return 0;
  // The network thread writes the fighters, the pool and the stage record under
  // the lock; the frame reads them (and the round end resets them) in one piece.
  pl_lock_enter(&global_cs);
  const draw_side s1 = side_of(stg, 1), s2 = side_of(stg, 2);
  scroll(scrollx, mapsprite);
  draw_hp_versus(stg, p1object.hp, p2object.hp);
  if (stg->throw_state == 0) normal_frame(s1, s2);
  else throw_frame(stg, s1, s2);
  draw_mp_versus(stg, p1object.gauge, p2object.gauge, &p1object, &p2object);
  if (runmode.mode == RUN_ROUND_INTRO) round_draw(stg);
  if (chatsw == 1) {
    global_pause = 1;
    chat_draw();
  }
  pl_lock_leave(&global_cs);
  frame_end();
  return 1;
}
