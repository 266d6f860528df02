// Projectile clash and the push-apart of the two fighters.
#include "app.h"
#include "judge.h"
#include "judge_boxes.h"

namespace {

// A jump read from a file that would take the index past the int range is
// not taken; any other leaves it for the interpreter's checks.
void jump_by(int32_t* index, int32_t by) {
  const int64_t to = (int64_t)*index + by;
  if (to >= INT32_MIN && to <= INT32_MAX) *index = (int32_t)to;
}

void cancel(_OBJECT* o) {
  o->attack = ATTACK_NP;
  const _SCRIPT* f = frame_in_force(o);
  if (f) jump_by(&o->frame, f->hit_next);
  if (o->apath && o->apath_step >= 0 && o->apath_step < o->apath->count) {
    const _APATHSTEP* st = apath_step_at(o->apath, o->apath_step);
    if (st) jump_by(&o->apath_step, st->land_next);
  }
}

// The durability is the spawning frame's, read from the file: it wears down
// to the lowest int and no further.
void wear(_OBJECT* o) {
  if (o->durability > INT32_MIN) o->durability -= 1;
}

void contact(_OBJECT* i, _OBJECT* j) {
  wear(i);
  wear(j);
  if (i->durability <= 0) cancel(i);
  if (j->durability <= 0) cancel(j);
}

// The attack boxes of one pass, each placed once. A box changes only when its
// object is cancelled, and a cancelled object (attack NP) takes no further part
// in the pass, so boxes placed before the pass are the ones each test would
// place. Objects past the table's size place theirs at each test.
enum { CLASH_CACHE = 256 };
struct clash_boxes {
  judge_box box[CLASH_CACHE];
  bool has[CLASH_CACHE];
  int32_t count;
};

bool attack_box(const clash_boxes& c, _OBJECT* obj, stype* sp, int32_t k, judge_box* out) {
  if (k < c.count) {
    if (!c.has[k]) return false;
    *out = c.box[k];
    return true;
  }
  const sbody* p = judge_piece0(&obj[k], sp);
  if (!p) return false;
  *out = judge_place(&obj[k], p->attack_box);
  return true;
}

// i's box is taken once: a projectile cancelled by one opponent still meets
// the others of the same pass.
void clash_against(_OBJECT* obj, stype* sp, int32_t total, int32_t i, int32_t other,
                   const clash_boxes& c) {
  judge_box ib;
  if (!attack_box(c, obj, sp, i, &ib)) return;
  for (int32_t j = 0; j < total; j++) {
    _OBJECT* o = &obj[j];
    if (o->owner != other || o->attack == ATTACK_NP) continue;
    judge_box jb;
    if (!attack_box(c, obj, sp, j, &jb)) continue;
    if (judge_touch(jb, ib)) contact(&obj[i], o);
  }
}

}  // namespace

void sousai(_OBJECT* obj, stype* sp, int32_t total) {
  pl_lock_enter(&global_cs);  // re-entrant: the match tick already holds it
  static clash_boxes c;       // used under the lock only
  c.count = total <= 0 ? 0 : total < CLASH_CACHE ? total : CLASH_CACHE;
  for (int32_t k = 0; k < c.count; k++) {
    c.has[k] = false;
    if (obj[k].attack == ATTACK_NP) continue;
    const sbody* p = judge_piece0(&obj[k], sp);
    if (!p) continue;
    c.box[k] = judge_place(&obj[k], p->attack_box);
    c.has[k] = true;
  }
  for (int32_t i = 0; i < total; i++) {
    _OBJECT* o = &obj[i];
    if (o->owner == OWNER_FREE || !o->script) continue;
    if (o->owner == OWNER_SIDE1 && o->attack != ATTACK_NP)
      clash_against(obj, sp, total, i, OWNER_SIDE2, c);
    if (o->owner == OWNER_SIDE2 && o->attack != ATTACK_NP)
      clash_against(obj, sp, total, i, OWNER_SIDE1, c);
  }
  pl_lock_leave(&global_cs);
}

void osiai(_OBJECT* p1obj, stype* p1sp, _OBJECT* p2obj, stype* p2sp) {
  _OBJECT* a = p1obj;
  _OBJECT* b = p2obj;
  const int32_t nopush = STATUS_JS | STATUS_GS | STATUS_DW;
  if ((a->status & nopush) || (b->status & nopush)) return;
  const sbody* ap = judge_piece0(a, p1sp);
  const sbody* bp = judge_piece0(b, p2sp);
  if (!ap || !bp) return;

  // Sums are taken wide: the box values come from the sprite files.
  const int64_t ya = (int64_t)a->ypos + ap->body_box[1];
  const int64_t yb = (int64_t)b->ypos + bp->body_box[1];
  const int64_t hmax = ap->body_box[3] > bp->body_box[3] ? ap->body_box[3] : bp->body_box[3];
  const int64_t vy = ya > yb ? ya - yb : yb - ya;
  if (vy >= hmax) return;

  // Only the fighters' own x counts across; the box dx does not.
  const int64_t d = a->xpos > b->xpos ? (int64_t)a->xpos - b->xpos : (int64_t)b->xpos - a->xpos;
  const int64_t s = (int64_t)ap->body_box[2] + bp->body_box[2];
  if (d > s) return;
  const int64_t ov = s - d;
  if (a->xpos <= b->xpos) {
    a->xpos = stage_coord(a->xpos - ov);
    b->xpos = stage_coord(b->xpos + ov);
  } else {
    a->xpos = stage_coord(a->xpos + ov);
    b->xpos = stage_coord(b->xpos - ov);
  }
}
