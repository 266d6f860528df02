// What a landed strike or projectile does: gauges, life, hit stop, the combo
// count, the spark with its tint and voice, the KO, the counter hit and the
// defender's reaction.
#include "app.h"
#include "match.h"
#include "match_local.h"

// Applies hits to both fighters and the global stage record. apply_strike takes a result that is
// already judged, while judge_projectile first judges the pool object itself; a damage below zero
// means there is nothing to apply. Both then share the same steps: gauges, life, ko_check, react.
// That order matters, since ko_check reads the reduced life and may raise the reaction that react
// looks up.
void match_gauges(_MATCHSIDE* a, _MATCHSIDE* d, const _RETTYPE* r) {
  a->obj->gauge += r->gauge_gain;
  if (a->obj->gauge >= *a->gauge_max) a->obj->gauge = *a->gauge_max;
  d->obj->gauge -= r->gauge_loss;
  if (!(d->obj->gauge > 0.0f)) d->obj->gauge = 0.0f;
}

namespace {

// Lifts a deadly hit to at least reaction 6 when it was 2 or less, and to at least level 2:
// reaction 1, level 1 becomes 6, 2, while 4, 3 stays.
void ko_check(_MATCHSIDE* d, _RETTYPE* r) {
  if (!(d->obj->hp <= 0.0f)) return;
  if (r->reaction <= 2) r->reaction = 6;
  if (r->level <= 2) r->level = 2;
  match_start_ko(r->kind == 2);
}

// The defender's reaction script of [reaction][level]; false (nothing changed)
// when the table or the script it names does not exist.
bool react(_MATCHSIDE* d, const _RETTYPE* r, bool reset_paths) {
  int32_t n = match_reaction(d->config, r->reaction, r->level);
  // Looked up before anything is written, so a failed look-up leaves the defender as it was.
  const _SCRIPT* first = match_script_start(d->script, n);
  if (!first) return false;
  _OBJECT* v = d->obj;
  v->afterimage = 0;
  v->script = d->script[n];
  v->last_script = n;
  v->script_no = n;
  v->frame = 0;
  if (reset_paths) {
    v->apath_step = 0;
    v->apath = nullptr;
    v->path = nullptr;
  }
  v->status = first->status;
  v->attack = first->attack;
  v->sprite = first->sprite;
  return true;
}

}  // namespace

void apply_strike(_MATCHSIDE* a, _MATCHSIDE* d, _RETTYPE* r) {
  _OBJECT* att = a->obj;
  _OBJECT* def = d->obj;
  // Set before the damage test, so an attack that does not land still brings its fighter to the
  // front.
  if (att->attack != (int32_t)ATTACK_NP) drawprio_fight = a->side;
  // Written as a negated test so that NaN is turned away too; zero damage goes on.
  if (!(r->damage >= 0.0f)) return;
  match_gauges(a, d, r);
  // A damage of 10 takes 15 life. Life may fall below 0.
  def->hp -= r->damage * 1.5f;
  if (r->hitstop > 0) stage.freeze1 = stage.freeze2 = r->hitstop;

  int32_t spark = 3;
  if (r->reaction > 2) {
    // This is still the status from before the hit, as react runs later: a first hit sets the
    // count to 1, the next one during STATUS_DM makes it 2.
    if (def->status & STATUS_DM) {
      *a->combo += 1;
      *a->combo_scale = 200;
      *a->combo_time = 100;
    } else {
      *a->combo = 1;
    }
    def->hit_effect = 0;
    spark = match_spark_for(att->attack, &def->hit_effect);
  }
  if (r->special == 4) spark = -1;
  if (spark == 3) voiceplay(systemvoice, 0);
  else if (spark == 2 || spark == 12) voiceplay(systemvoice, r->level == 1 ? 2 : r->level == 2 ? 3 : 1);
  if (spark >= 0) match_spark(spark, r->hit_x, r->hit_y, att);

  ko_check(d, r);
  // Must come before react, which overwrites the defender's attack word.
  if (def->attack != (int32_t)ATTACK_NP) {
    stage.flash = 1;
    voiceplay(systemvoice, 17);
  }
  if (react(d, r, true)) def->dir = att->dir == -1 ? 1 : -1;
  // react assigns the whole status, so the flag has to be added after it.
  if (spark == 3) def->status |= STATUS_GD;
}

void judge_projectile(_MATCHSIDE* a, _MATCHSIDE* d, _OBJECT* o, _RETTYPE* r) {
  _OBJECT* def = d->obj;
  normal_hantei(&stage, o, tobisprite, def, d->sprite, r, 0);
  // The larger stun wins: 30 replaces 10 but leaves 40. This and the contact jump come before the
  // damage test, so they do not depend on it.
  if (r->stun > 0 && def->stun <= r->stun) def->stun = r->stun;
  if (r->special >= 1 && r->special <= 3) match_contact_jump(o);
  if (!(r->damage >= 0.0f)) return;
  if ((def->status & STATUS_DM) && r->kind != 1) {
    *a->combo += 1;
    *a->combo_scale = 200;
    *a->combo_time = 100;
  } else {
    *a->combo = 1;
  }
  if (r->hitstop > 0) stage.freeze1 = stage.freeze2 = r->hitstop;
  match_gauges(a, d, r);
  def->hp -= r->damage * 1.5f;
  ko_check(d, r);

  // Without a piece the spark sits at the object's own position. With one, an offset of 40 at x
  // 300 gives 340 when dir is 1, else 260.
  int32_t x = o->xpos, y = o->ypos;
  const sbody* piece = judge_piece0(o, tobisprite);
  if (piece) {
    // The box comes from the sprite file: its centre is held to the stage range.
    x = stage_coord(o->dir == 1 ? (int64_t)o->xpos + piece->attack_box[0]
                                : (int64_t)o->xpos - piece->attack_box[0]);
    y = stage_coord((int64_t)o->ypos + piece->attack_box[1]);
  }
  int32_t spark = 3;
  // ko_check has already run here, so a deadly hit that came in with reaction 1 counts as 6.
  if (r->reaction > 2) {
    def->hit_effect = 0;
    spark = match_spark_for(o->attack, &def->hit_effect);
  }
  if (spark == 3) voiceplay(systemvoice, 0);
  else if (spark == 2 || spark == 12) voiceplay(systemvoice, 1);
  match_spark(spark, x, y, a->obj);
  // The defender keeps its current path and facing, unlike after a strike.
  react(d, r, false);
  if (spark == 3) def->status |= STATUS_GD;
}
