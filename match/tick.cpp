// The simulation step of a fight: both fighters and the 32 pool objects advance
// by one tick, in an order that decides every outcome when both sides act in the
// same tick.
#include <stdlib.h>

#include "ai.h"
#include "app.h"
#include "match.h"
#include "match_local.h"
#include "net.h"
#include "stage3d.h"

// Advances a fight by one step, with nearly all of it done under global_cs because the network
// handler writes the same fighters and camera. fight_versus_main moves the fighters by pull and
// push, starts super arts, lets slow motion drop ticks, then hands over to throw_tick or
// ordinary_tick and finishes with the life floor, gauges and camera edges. match_sides wraps each
// fighter with its own globals, so one helper serves both sides by swapping its arguments. Within
// ordinary_tick, control picks and steps scripts, judge_attacks fills one _RETTYPE per side, and
// apply_strike then takes it.
int32_t drawprio_fight;
// The super-art state the match tick sets and the fight camera advances.
int32_t super_owner;
// One latch per side: super_art_start gives the freeze only while it is 0, so later ticks on an
// ATTACK_SS frame do not renew it.
int32_t superarts_flag1, superarts_flag2;

// The initialisers are positional and must follow the field order of _MATCHSIDE. The pointers lead
// to the live globals, so a write through s->freeze lands in stage. The side number also serves as
// pool owner and as throw_state.
void match_sides(_MATCHSIDE* s1, _MATCHSIDE* s2) {
  *s1 = _MATCHSIDE{1, &p1object, p1script, p1path, p1apath, p1sprite, p1tl, p1key, &p1config,
                   p1voice, &stage.freeze1, &stage.max_mode1, &stage.p1_control,
                   &stage.p1_chara, &stage.gauge_max1, &stage.combo1, &stage.combo_scale1,
                   &stage.combo_time1};
  *s2 = _MATCHSIDE{2, &p2object, p2script, p2path, p2apath, p2sprite, p2tl, p2key, &p2config,
                   p2voice, &stage.freeze2, &stage.max_mode2, &stage.p2_control,
                   &stage.p2_chara, &stage.gauge_max2, &stage.combo2, &stage.combo_scale2,
                   &stage.combo_time2};
}

// Null means there is nothing to start, and callers then leave the object on its present script.
// The -1 from match_reaction ends up here as null too.
const _SCRIPT* match_script_start(_SCRIPT** table, int32_t n) {
  if (n < 0 || n >= script_table_size(table)) return nullptr;
  return script_frame(table[n], 0, n);
}

// The table is 10 by 10. A thrower leaving its scripts asks for row 9, level 0, which is still
// inside; row 10 gives -1.
int32_t match_reaction(const _CONFIGURE* cfg, int32_t row, int32_t level) {
  if (!cfg || row < 0 || row >= 10 || level < 0 || level >= 10) return -1;
  return cfg->path_table[row][level];
}

// The host plays side 1. Any mode other than 2, 0 included, gives side 2.
int32_t match_own_side(void) { return get_server_clientmode() == 2 ? 1 : 2; }

// The spark index is used unchecked, so it must name a loaded pool script. OWNER_EFFECT keeps the
// spark out of both sides' live test and free of their freezes.
void match_spark(int32_t spark, int32_t x, int32_t y, const _OBJECT* attacker) {
  const _SCRIPT* f = frame_in_force(attacker);
  create_obj(spark, tobiobject, tobiscript[spark], x, y, TOBIOBJECT_SLOTS, OWNER_EFFECT,
             attacker->power, attacker->dir, f ? f->spawn_durability : 0);
}

// Starts from spark 2 and lets each later test override the earlier ones: HC with FZ gives 5, not
// 12. The tint is written only for BU, FZ and PZ; otherwise the caller's old value stays.
int32_t match_spark_for(int32_t attack, int32_t* tint) {
  // The tint word is the attack code that gave it.
  int32_t spark = 2;
  if (attack & ATTACK_HC) spark = 12;
  if (attack & ATTACK_BU) { spark = 4; *tint = (int32_t)ATTACK_BU; }
  if (attack & ATTACK_FZ) { spark = 5; *tint = (int32_t)ATTACK_FZ; }
  if (attack & ATTACK_PZ) { spark = 6; *tint = (int32_t)ATTACK_PZ; }
  return spark;
}

// Only the first call of a round end counts, so the defeat is sent once and slow motion is not
// restarted. The 120 slow ticks yield 60 simulated ones, as fight_versus_main drops every second
// tick.
void match_start_ko(int32_t sa) {
  if (runmode.mode == RUN_ROUND_OVER) return;
  runmode.mode = RUN_ROUND_OVER;
  runmode.step = 0;
  stage.slowmo = 120;
  if (sa) stage.sa_finish = 1;
  if (runmode.netplay == 1) send_defeat(match_own_side());
}

// Moves the object to its on-contact branch, relative to the present frame: frame 4 with hit_next
// 3 goes to 7, if the script has at least 8 frames.
void match_contact_jump(_OBJECT* o) {
  const _SCRIPT* fr = frame_in_force(o);
  if (!fr) return;
  // The jump comes from the file: one that would leave the frame array is not
  // taken (the object goes on from the frame it is on), as in the script step.
  int64_t to = (int64_t)o->frame + fr->hit_next;
  if (to >= 0 && to < script_frames_of(o->script, o->script_no)) o->frame = (int32_t)to;
  if (o->apath) {
    const _APATHSTEP* st = apath_step_at(o->apath, o->apath_step);
    // Summed in 64 bits so that a large offset cannot overflow; a result outside the int32 range
    // leaves the step as it was.
    int64_t step = st ? (int64_t)o->apath_step + st->hit_next : o->apath_step;
    if (step >= INT32_MIN && step <= INT32_MAX) o->apath_step = (int32_t)step;
  }
}

namespace {

// The distance halves each tick, so 16 pixels decay as 16, 8, 4, 2, 1. A pull that would carry
// past the other fighter is taken back by the second comparison.
void pull(_OBJECT* me, const _OBJECT* other) {
  if (me->pull_ticks > 0) me->pull_ticks -= 1;
  if (me->xpos < other->xpos) me->xpos += me->pull_px;
  if (me->xpos > other->xpos) me->xpos -= me->pull_px;
  me->pull_px >>= 1;
}

void super_art_start(_MATCHSIDE* s, _MATCHSIDE* o, int32_t* cutin) {
  _OBJECT* f = s->obj;
  if (!(f->attack & ATTACK_SS)) return;
  // script_no may lie outside the table, and then no afterimage is set.
  f->afterimage = f->script_no >= 0 && f->script_no < SCRIPT_TABLE_SIZE ? s->tl[f->script_no] : 0;
  // Renewed in each tick the ATTACK_SS frame lasts, unlike the freeze below.
  o->obj->stun = (o->obj->status & STATUS_DM) ? 45 : 30;
  if (*cutin == 0) {
    stage.overlay_alpha = 0;
    *cutin = 1;
    *o->freeze = 30;
    // Sides are kept as bits, so both together give 3.
    super_owner |= s->side;
  }
}

// A lying fighter takes the damage a throw left on it.
void pending_damage(_MATCHSIDE* s, int32_t* key) {
  _OBJECT* f = s->obj;
  // Damage left by throw_side waits on the fighter through any number of ticks until STATUS_DW is
  // set, and is cleared so that it counts once.
  if (!(f->status & STATUS_DW) || f->pending_damage <= 0) return;
  f->hp -= (float)f->pending_damage;
  f->pending_damage = 0;
  // The knocked-out side's input is dropped for the rest of this tick.
  if (f->hp <= 0.0f && runmode.mode != RUN_ROUND_OVER) {
    *key = 0;
    match_start_ko(0);
  }
}

// Counts down before control runs. A stun of 1 reaches 0 here, so the button is still masked in
// this tick, but guarding and the computer's choice are already allowed.
void stun(_OBJECT* f, int32_t* key, int32_t* gkey) {
  if (f->stun <= 0) return;
  f->stun -= 1;
  if (f->stun < 0) f->stun = 0;
  *key &= ~INPUT_BUTTON4;
  *gkey &= ~INPUT_BUTTON4;
}

// The command or computer choice of one side, its script step, its voice, the
// start of a throw and its guard.
void control(_MATCHSIDE* s, _MATCHSIDE* o, int32_t key) {
  _OBJECT* f = s->obj;
  _OBJECT* e = o->obj;
  const _SCRIPT* fr = frame_in_force(f);
  int32_t command = -1;
  // The command is judged against the frame in force before the script step, but starts only at
  // the end, after that step.
  if (runmode.mode != RUN_ROUND_OVER)
    command = checkcontrol(key, s->key, 255, f->status, fr ? fr->cancel_level : 0, f->xpos,
                           f->ypos, e->xpos, e->ypos, &f->gauge, s->max_mode, s->side);
  // For a computer side this replaces whatever the command list gave; while stunned it chooses
  // nothing.
  if (runmode.mode == RUN_FIGHT && *s->control == 2) {
    command = -1;
    if (f->stun <= 0) command = AI(*s->chara, s->side);
  }
  int32_t damage = runscript(&testenvironment, f, s->path, s->apath, s->script);
  // Fetched again because the script step may have moved to another frame.
  fr = frame_in_force(f);
  if (fr && fr->voice != -1) voiceplay(s->voice, fr->voice);
  if (damage != 0) e->status |= STATUS_AD;
  // The first claim holds. Side 1 is controlled first, so it wins when both reach a throw frame in
  // the same tick.
  if (fr && (fr->attack & ATTACK_NS) && stage.throw_state == 0) {
    stage.throw_state = s->side;
    nage_category = 0;
  }
  int32_t cancel = fr ? fr->cancel_level : 0;
  if ((key & INPUT_BACK) && cancel <= 64 && f->stun <= 0) {
    f->status |= STATUS_GD;
    if ((key & INPUT_DOWN) && !(f->status & STATUS_JP)) f->status |= STATUS_SI;
    else f->status &= ~STATUS_SI;
  }
  // The computer guards without a key and copies the opponent's STATUS_SI.
  if (*s->control == 2 && cancel <= 64 && f->stun <= 0) {
    f->status |= STATUS_GD;
    if ((e->status & STATUS_SI) && !(f->status & STATUS_JP)) f->status |= STATUS_SI;
    else f->status &= ~STATUS_SI;
  }
  // Naming the script last started does not restart it.
  if (command == -1 || command == f->last_script) return;
  // A number the command list or the computer gives that names no loaded
  // script starts nothing.
  const _SCRIPT* first = match_script_start(s->script, command);
  if (!first) return;
  if (runmode.mode != RUN_ROUND_OVER && (f->status & STATUS_CD))
    f->dir = f->xpos < e->xpos ? 1 : -1;
  f->script = s->script[command];
  f->script_no = command;
  f->last_script = command;
  f->frame = 0;
  // The new script's status replaces the old one, except for the guard bits settled above.
  f->status = first->status | (f->status & (STATUS_SI | STATUS_GD));
  f->attack = first->attack;
}

void judge_attacks(_MATCHSIDE* a, _MATCHSIDE* d, _RETTYPE* r) {
  _RETTYPE scratch;
  normal_hantei(&stage, a->obj, a->sprite, d->obj, d->sprite, r, 1);
  // A hit can lengthen a running stun but not shorten it.
  if (r->stun > 0 && d->obj->stun <= r->stun) d->obj->stun = r->stun;
  if (r->special >= 1 && r->special <= 4) match_contact_jump(a->obj);
  // The attack also meets the defender's pool objects. Their results go to a scratch record, so r
  // still holds the fighter's result for apply_strike.
  for (int32_t i = 0; i < TOBIOBJECT_SLOTS; i++) {
    if (tobiobject[i].owner != d->side) continue;
    scratch = _RETTYPE{};
    normal_hantei(&stage, a->obj, a->sprite, &tobiobject[i], tobisprite, &scratch, 0);
  }
}

void spawn_and_face(_MATCHSIDE* s, _MATCHSIDE* o) {
  _OBJECT* f = s->obj;
  const _SCRIPT* fr = frame_in_force(f);
  if (!fr) return;
  // The horizontal offset is mirrored by facing: from x 200 with an offset of 30, the object
  // appears at 230 for dir 1 and at 170 otherwise.
  if (fr->spawn_no != -1) {  // the frame in force names no spawn outside the table
    // The offsets come from the file: the place is held to the stage range.
    const int64_t x = f->dir == 1 ? (int64_t)f->xpos + fr->spawn_dx
                                  : (int64_t)f->xpos - fr->spawn_dx;
    const int64_t y = (int64_t)f->ypos + fr->spawn_dy;
    create_obj(fr->spawn_no, tobiobject, tobiscript[fr->spawn_no], stage_coord(x),
               stage_coord(y), TOBIOBJECT_SLOTS, s->side, f->power, f->dir,
               fr->spawn_durability);
  }
  // A frame with a higher cancel level keeps its facing even if the opponent crosses over.
  if (fr->cancel_level <= 16 && runmode.mode != RUN_ROUND_OVER)
    f->dir = f->xpos < o->obj->xpos ? 1 : -1;
}

// The distances are worked out wide: a fighter may stand anywhere in the int
// range here (a peer's state, a fighter without a script to step).
void edge_left(_OBJECT* f, const _OBJECT* o) {
  // With scrollx 100 and the fighter at 110, the camera moves to 90 and the fighter stays at 110.
  // If the other stands at 720 or beyond, the camera holds and the fighter is put back to 120.
  const int64_t s = scrollx;
  if (f->xpos >= s + 20) return;
  int64_t d = s + 20 - f->xpos;
  if (o->xpos >= s + 620) d = 0;
  int64_t to = s - d;
  if (to <= 0) to = 0;
  scrollx = (int32_t)to;
  f->xpos = (int32_t)(to + 20);
}

// Mirror of edge_left: the camera stops at 320, so the rightmost place is 940.
void edge_right(_OBJECT* f, const _OBJECT* o) {
  const int64_t s = scrollx;
  if (f->xpos <= s + 620) return;
  int64_t d = f->xpos - (s + 620);
  if (o->xpos <= s + 20) d = 0;
  int64_t to = s + d;
  if (to >= 320) to = 320;
  scrollx = (int32_t)to;
  f->xpos = (int32_t)(to + 620);
}

// The order is the rule here: pool objects, controls, pushing, both judgements, both strikes,
// projectiles, then spawns.
void ordinary_tick(_MATCHSIDE* s1, _MATCHSIDE* s2, _RETTYPE* r1, _RETTYPE* r2, int32_t* key1,
                   int32_t* key2) {
  pending_damage(s1, key1);
  pending_damage(s2, key2);
  stun(&p1object, key1, &gkey1);
  stun(&p2object, key2, &gkey2);
  if (global_pause == 0) {
    // A freeze of 30 given in this same tick is already 29 when the tests below read it.
    if (stage.freeze1 > 0) stage.freeze1 -= 1;
    if (stage.freeze2 > 0) stage.freeze2 -= 1;
  }
  bool live1 = false, live2 = false;
  for (int32_t i = 0; i < TOBIOBJECT_SLOTS; i++) {
    _OBJECT* o = &tobiobject[i];
    if (o->owner == OWNER_SIDE1) {
      live1 = true;
      if (stage.freeze1 <= 0 && runscript(&testenvironment, o, tobipath, tobiapath, tobiscript))
        p2object.status |= STATUS_AD;
    } else if (o->owner == OWNER_SIDE2) {
      live2 = true;
      if (stage.freeze2 <= 0 && runscript(&testenvironment, o, tobipath, tobiapath, tobiscript))
        p1object.status |= STATUS_AD;
    } else if (o->owner == OWNER_EFFECT) {
      if (runscript(&testenvironment, o, tobipath, tobiapath, tobiscript))
        p1object.status |= STATUS_AD;
    }
  }
  // Set before control, so the command check sees it in this tick. A frozen projectile still
  // counts as live.
  if (!live1) p1object.status |= STATUS_TN;
  if (stage.freeze1 <= 0) control(s1, s2, *key1);
  if (!live2) p2object.status |= STATUS_TN;
  if (stage.freeze2 <= 0) control(s2, s1, *key2);

  r1->stun = 0;
  r2->stun = 0;
  if (runmode.mode != RUN_ROUND_OVER) osiai(&p1object, p1sprite, &p2object, p2sprite);
  // Both attacks are judged before either strike is applied, so side 1's strike comes too late to
  // remove the result side 2 holds in r2.
  if (stage.freeze2 <= 0) judge_attacks(s2, s1, r2);
  if (stage.freeze1 <= 0) judge_attacks(s1, s2, r1);
  if (stage.freeze1 <= 0) apply_strike(s1, s2, r1);
  if (stage.freeze2 <= 0) apply_strike(s2, s1, r2);

  // Runs before the projectiles are judged, so changes it makes to them count below.
  sousai(tobiobject, tobisprite, TOBIOBJECT_SLOTS);

  for (int32_t i = 0; i < TOBIOBJECT_SLOTS; i++) {
    _OBJECT* o = &tobiobject[i];
    if (o->owner == OWNER_EFFECT) {
      runscript(&testenvironment, o, tobipath, tobiapath, tobiscript);
    } else if (o->owner == OWNER_SIDE1) {
      if (stage.freeze1 <= 0 && o->attack != (int32_t)ATTACK_NP) judge_projectile(s1, s2, o, r1);
    } else if (o->owner == OWNER_SIDE2) {
      if (stage.freeze2 <= 0 && o->attack != (int32_t)ATTACK_NP) judge_projectile(s2, s1, o, r2);
    }
  }
  // Spawning comes last, so a new object is first stepped and judged in the next tick.
  if (stage.freeze1 <= 0) spawn_and_face(s1, s2);
  if (stage.freeze2 <= 0) spawn_and_face(s2, s1);
}

}  // namespace

void fight_versus_main(int32_t key1, int32_t key2) {
  if (drawableflag == 0 || global_pause == 1) return;
  pl_lock_enter(&global_cs);

  // Close fighters lose any remaining pull, so it cannot drag them through each other.
  if (llabs((int64_t)p1object.xpos - p2object.xpos) < 32) p1object.pull_px = p2object.pull_px = 0;
  pull(&p1object, &p2object);
  pull(&p2object, &p1object);

  if (stage.max_mode1 == 1) p1object.status |= STATUS_GM;
  if (stage.max_mode2 == 1) p2object.status |= STATUS_GM;

  // Opens the gap by 16 pixels a tick; at equal places side 1 goes left.
  if (stage.push_apart > 0) {
    stage.push_apart -= 1;
    if (p1object.xpos <= p2object.xpos) {
      p1object.xpos -= 8;
      p2object.xpos += 8;
    } else {
      p1object.xpos += 8;
      p2object.xpos -= 8;
    }
  }

  _MATCHSIDE s1, s2;
  match_sides(&s1, &s2);
  super_art_start(&s1, &s2, &superarts_flag1);
  super_art_start(&s2, &s1, &superarts_flag2);

  _RETTYPE r1{}, r2{};
  // A negative damage means no hit; throw_side treats 0 as one.
  r1.damage = r2.damage = -1.0f;

  if (stage.slowmo > 0) {
    stage.slowmo -= 1;
    stage.blink = (stage.blink + 1) % 2;
    // A dropped tick has still done the pulling, pushing and super art start above. The lock must
    // be released on this way out.
    if (stage.blink == 0) {
      pl_lock_leave(&global_cs);
      return;
    }
  }

  // A network handler waiting for the lock gets its turn here.
  pl_lock_leave(&global_cs);
  pl_lock_enter(&global_cs);

  // A throw claimed inside ordinary_tick is taken up here in the next tick.
  if (stage.throw_state != 0) throw_tick(&s1, &s2, &r1, &r2);
  else ordinary_tick(&s1, &s2, &r1, &r2, &key1, &key2);

  pl_lock_leave(&global_cs);
  if (runmode.netplay == 1) send_player_info(match_own_side());

  // The network handler writes the fighters and the camera under the lock; the
  // floor, the gauges and the limits read and write them too.
  pl_lock_enter(&global_cs);
  if (p1object.hp < 0.0f) p1object.hp = 0.0f;
  if (p2object.hp < 0.0f) p2object.hp = 0.0f;
  gauge_check(&stage, &p1object, 1);
  gauge_check(&stage, &p2object, 2);
  edge_left(&p1object, &p2object);
  edge_left(&p2object, &p1object);
  edge_right(&p1object, &p2object);
  edge_right(&p2object, &p1object);
  // The edge helpers touch the camera only when a fighter is past a margin, so a value written by
  // the network handler still needs this limit.
  if (scrollx < 0) scrollx = 0;
  if (scrollx > 320) scrollx = 320;
  pl_lock_leave(&global_cs);
}
