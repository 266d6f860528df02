// One tick of a running throw: keep the thrower off the view edges, hold the
// victim in the pose the thrower's frame asks for, report damage and release.
#include "judge.h"
#include "judge_boxes.h"

int32_t nage_category = 0;

void nage_hantei(_STAGETYPE* stg, _OBJECT* pobj, stype* psp, _OBJECT* eobj, stype* esp,
                 _CONFIGURE* econf, _RETTYPE* ret) {
  _OBJECT* t = pobj;
  _OBJECT* v = eobj;
  ret->kind = 0;
  ret->reaction = 0;
  ret->level = 0;
  ret->damage = -1.0f;

  if (t->hit_wait > 0) {
    t->hit_wait -= 1;
    return;
  }
  if (t->xpos <= scrollx + VIEW_EDGE_NEAR) t->xpos += THROW_EDGE_NUDGE;
  if (t->xpos >= scrollx + VIEW_EDGE_FAR) t->xpos -= THROW_EDGE_NUDGE;

  const _SCRIPT* f = frame_in_force(t);
  if (!f) return;
  const float d = (float)f->damage * t->power;

  if (f->victim_pose != -1) {
    // The offsets come from the file: the place is held to the stage range.
    const int64_t half_dx = f->victim_dx / 2;
    v->xpos = stage_coord(t->dir == 1 ? (int64_t)t->xpos + half_dx : (int64_t)t->xpos - half_dx);
    v->ypos = stage_coord((int64_t)t->ypos + f->victim_dy / 2);
    // Poses beyond the four rows of ten place the victim without a new sprite.
    const int32_t pose = f->victim_pose;
    if (pose >= 0 && pose < 40) v->sprite = econf->damage_table[pose / 10][pose % 10];
  }

  if (f->damage != 0) {
    if (t->attack & ATTACK_SA) {
      ret->gauge_gain = d / 16.0f;
      nage_category = 1;
    } else {
      ret->gauge_gain = 2.0f * d;
    }
    ret->damage = d;
    ret->kind = (f->attack & ~(int32_t)(ATTACK_NP | ATTACK_NS | ATTACK_NE)) == 0 ? 4 : 0;
  }

  if (f->spawn_no != -1 && tobiscript[f->spawn_no]) {
    // Unlike the fighters' own spawns, the throw's offset is taken upward.
    // The offsets come from the file: the place is held to the stage range.
    const int64_t x = t->dir == 1 ? (int64_t)t->xpos + f->spawn_dx
                                  : (int64_t)t->xpos - f->spawn_dx;
    const int64_t y = (int64_t)t->ypos - f->spawn_dy;
    create_obj(f->spawn_no, tobiobject, tobiscript[f->spawn_no], stage_coord(x), stage_coord(y),
               TOBIOBJECT_SLOTS, OWNER_EFFECT, t->power, t->dir, f->spawn_durability);
  }

  if (f->attack & ATTACK_NE) {
    // The release ends the throw on the game's own stage record, not on stg:
    // that is the record the match tick tests to run the throw at all.
    stage.throw_state = 0;
    ret->kind = nage_category == 1 ? 2 : 4;
    nage_category = 0;
    ret->reaction = 9;
    ret->level = f->react_level;
    if (at_view_edge(v->xpos) && is_fighter(t)) stg->push_apart += THROW_EDGE_PUSH;
  }

  if (f->throw_damage > 0) ret->pending_damage = f->throw_damage;
}
