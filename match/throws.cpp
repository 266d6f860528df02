// A running throw: only the pool objects and the thrower advance; the throw
// judgement places the victim, the damage of each throw frame is applied, and
// the thrower's throw-end frame releases the victim into its reaction. A
// thrower that leaves its throw scripts releases the victim at once.
#include "app.h"
#include "match.h"
#include "match_local.h"
#include "net.h"

namespace {

// A throw can end only on a script with a throw frame (a grab or an end frame):
// a thrower that left them, by a jump in its script or by a peer's fighter
// state, would otherwise hold both sides in throw ticks for good.
bool on_throw_script(const _OBJECT* o) {
  const int32_t n = script_frames_of(o->script, o->script_no);
  for (int32_t i = 0; i < n; i++) {
    const _SCRIPT* f = script_frame(o->script, i, o->script_no);
    if (f && (f->attack & (ATTACK_NS | ATTACK_NE))) return true;
  }
  return false;
}

// The throw ends: the victim goes into its reaction [reaction][level] of r, and a
// victim out of life is knocked out.
void release(_MATCHSIDE* t, _MATCHSIDE* v, _RETTYPE* r) {
  _OBJECT* th = t->obj;
  _OBJECT* vi = v->obj;
  stage.throw_state = 0;
  if (vi->hp <= 0.0f) {
    if (r->reaction <= 2) r->reaction = 6;
    if (r->level <= 2) r->level = 2;
    if (runmode.netplay == 1 && stage.defeat_received == 0) send_defeat(match_own_side());
    if (runmode.mode != RUN_ROUND_OVER) {
      runmode.mode = RUN_ROUND_OVER;
      runmode.step = 0;
      stage.slowmo = 120;
      if (r->kind == 2) stage.sa_finish = 1;
    }
  }
  int32_t n = match_reaction(v->config, r->reaction, r->level);
  const _SCRIPT* first = match_script_start(v->script, n);
  if (first) {
    vi->afterimage = 0;
    vi->script_no = n;
    vi->script = v->script[n];
    vi->last_script = n;
    vi->frame = 0;
    vi->apath_step = 0;
    vi->status = first->status;
    vi->attack = first->attack;
  }
  vi->dir = th->xpos > vi->xpos ? 1 : -1;
}

void throw_side(_MATCHSIDE* t, _MATCHSIDE* v, _RETTYPE* r) {
  _OBJECT* th = t->obj;
  _OBJECT* vi = v->obj;
  const _SCRIPT* before = frame_in_force(th);
  int32_t d0 = before ? before->damage : 0;
  int32_t c0 = before ? (before->attack & ~0x6000) : (int32_t)ATTACK_NP;

  runscript(&testenvironment, th, t->path, t->apath, t->script);
  const _SCRIPT* fr = frame_in_force(th);
  if (fr && fr->voice != -1) voiceplay(t->voice, fr->voice);
  if (!on_throw_script(th)) {
    // No end frame can come now: the victim is let go at once, as by an end
    // frame of reaction level 0.
    r->reaction = 9;
    r->level = 0;
    release(t, v, r);
    return;
  }
  nage_hantei(&stage, th, t->sprite, vi, v->sprite, v->config, r);

  if (d0 != 0) {
    r->damage = (float)d0;
    r->kind = c0 == (int32_t)ATTACK_NP ? 4 : 0;
    if (c0 & ATTACK_SA) r->kind = 2;
  }
  if (r->pending_damage > 0) vi->pending_damage = r->pending_damage;
  drawprio_fight = t->side;

  if (r->damage >= 0.0f) {
    match_gauges(t, v, r);
    vi->hp -= r->damage * 1.0f;
    if (r->kind == 0) {
      int32_t spark = match_spark_for(th->attack, &vi->hit_effect);
      if (spark == 2 || spark == 12) voiceplay(systemvoice, 1);
      const sbody* vb = judge_piece0(vi, v->sprite);
      const sbody* ta = judge_piece0(th, t->sprite);
      // The boxes come from the sprite files: the place is held to the stage range.
      const int64_t dx = vb ? vb->body_box[0] : 0;
      const int64_t x = th->dir == 1 ? (int64_t)vi->xpos + dx : (int64_t)vi->xpos - dx;
      const int64_t y = (int64_t)th->ypos + (ta ? ta->attack_box[1] : 0);
      match_spark(spark, stage_coord(x), stage_coord(y), th);
    }
  }

  if (th->attack & ATTACK_NE) release(t, v, r);
}

}  // namespace

void throw_tick(_MATCHSIDE* s1, _MATCHSIDE* s2, _RETTYPE* r1, _RETTYPE* r2) {
  for (int32_t i = 0; i < TOBIOBJECT_SLOTS; i++) {
    _OBJECT* o = &tobiobject[i];
    if (o->owner == OWNER_FREE) continue;
    if (runscript(&testenvironment, o, tobipath, tobiapath, tobiscript)) {
      if (o->owner == OWNER_SIDE1) p2object.status |= STATUS_AD;
      else if (o->owner == OWNER_SIDE2) p1object.status |= STATUS_AD;
    }
  }
  if (stage.throw_state == 1) throw_side(s1, s2, r1);
  if (stage.throw_state == 2) throw_side(s2, s1, r2);
}
