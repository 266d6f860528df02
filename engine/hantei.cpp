// Hit and guard judgement of one attacker against one defender on one tick.
#include "judge.h"
#include "judge_boxes.h"

namespace {

// A broken throw restarts a fighter on its reaction [6][0]. A number that
// names no loaded script leaves that fighter as it stands.
void restart_on_break(_OBJECT* o, _SCRIPT** table, const _CONFIGURE* conf, int32_t dir) {
  const int32_t n = conf->path_table[6][0];
  if (n < 0 || n >= SCRIPT_TABLE_SIZE || !table[n]) return;
  const _SCRIPT* f0 = script_frame(table[n], 0, n);
  if (!f0) return;
  o->script = table[n];
  o->last_script = n;
  o->script_no = n;
  o->frame = 0;
  o->apath_step = 0;
  o->status = f0->status;
  o->attack = f0->attack;
  o->dir = dir;
}

void break_throw(_STAGETYPE* stg) {
  stg->throw_state = 0;
  const int32_t dir1 = p1object.xpos < p2object.xpos ? 1 : -1;
  const int32_t dir2 = p2object.xpos < p1object.xpos ? 1 : -1;
  restart_on_break(&p1object, p1script, &p1config, dir1);
  restart_on_break(&p2object, p2script, &p2config, dir2);
}

// Which of the holding guard cases applied; they differ in their gauge rules.
enum guard_case { GUARD_OVERHEAD, GUARD_MID, GUARD_LOW };

void judge_hit(_OBJECT* b, int32_t w, const _SCRIPT* f, float d, _RETTYPE* ret) {
  const int32_t bs = b->status;
  ret->damage = d;
  ret->gauge_gain = (w & ATTACK_SA) ? d / 16.0f : 2.0f * d;
  ret->gauge_loss = 0.0f;
  ret->kind = (w & ATTACK_SA) ? 2 : 0;
  ret->level = f->react_level;
  if (bs & STATUS_DW) ret->reaction = 8;
  else if (f->attack & ATTACK_SE) ret->reaction = 7;
  else if (bs & STATUS_JP) ret->reaction = 6;
  else if ((bs & STATUS_ST) && (w & ATTACK_SI)) ret->reaction = 5;
  else if (bs & STATUS_SI) ret->reaction = 4;
  else ret->reaction = 3;

  if (f->attack & ATTACK_AJ) ret->special = 2;
  else if (w & ATTACK_NJ) ret->special = 4;
  else if (w & ATTACK_AJ) ret->special = 2;
  else ret->special = 0;
  if (bs & STATUS_DW) {
    if (w & ATTACK_NJ) {
      // An NJ attack passes over a fighter lying on the ground.
      ret->special = 0;
      ret->damage = -1.0f;
    } else {
      ret->special = 2;
    }
  }
}

void judge_guard(_OBJECT* b, int32_t w, const _SCRIPT* f, float d, _RETTYPE* ret) {
  const int32_t bs = b->status;
  const int32_t h = w & (ATTACK_ST | ATTACK_SI | ATTACK_JP);
  const bool fsa = (f->attack & ATTACK_SA) != 0;

  ret->stun = f->stun;
  if (w & ATTACK_NJ) ret->special = 4;
  if (w & ATTACK_AJ) ret->special = 2;
  if (w & ATTACK_Aj) ret->special = 3;
  ret->kind = (w & ATTACK_SA) ? 2 : 0;
  ret->level = f->react_level;

  bool holds = true;
  guard_case gc = GUARD_MID;
  if (h == ATTACK_JP && (bs & STATUS_SI)) {
    // An overhead cannot be blocked crouching.
    holds = false;
    ret->reaction = 4;
    ret->damage = d;
    ret->gauge_gain = fsa ? d / 16.0f : d;
    ret->gauge_loss = 0.0f;
  } else if (h == ATTACK_JP) {
    gc = GUARD_OVERHEAD;
    ret->reaction = (bs & STATUS_ST) ? 0 : 2;
    ret->damage = 0.0f;
    ret->gauge_gain = fsa ? d / 16.0f : d / 2.0f;
    ret->gauge_loss = fsa ? d / 8.0f : d;
  } else if (w & ATTACK_ST) {
    gc = GUARD_MID;
    ret->reaction = (bs & STATUS_SI) ? 1 : (bs & STATUS_ST) ? 0 : 2;
    ret->damage = 0.0f;
    ret->gauge_gain = fsa ? d / 16.0f : d / 2.0f;
    ret->gauge_loss = fsa ? d / 8.0f : d;
  } else if (bs & STATUS_SI) {
    gc = GUARD_LOW;
    ret->reaction = 1;
    ret->damage = 0.0f;
    ret->gauge_gain = d / 4.0f;
    ret->gauge_loss = d / 2.0f;
  } else {
    // Lows must be blocked crouching.
    holds = false;
    ret->reaction = (bs & STATUS_ST) ? 5 : 6;
    ret->damage = d;
    ret->gauge_gain = fsa ? d / 16.0f : d;
    ret->gauge_loss = d;
  }

  if (!holds) {
    ret->kind = (w & ATTACK_SA) ? 2 : 0;
    if ((w | f->attack) & ATTACK_AJ) ret->special = 2;
    return;
  }

  if (!(b->gauge > 0.0f)) {
    // Guarding on an empty gauge lets some damage through.
    b->gauge = 0.0f;
    ret->damage = d / 8.0f;
    switch (gc) {
      case GUARD_OVERHEAD:
        ret->gauge_gain = fsa ? d / 16.0f : d / 2.0f + d / 4.0f;
        ret->gauge_loss = 0.0f;
        break;
      case GUARD_MID:
        ret->gauge_gain = fsa ? d / 16.0f : d / 4.0f;
        break;
      case GUARD_LOW:
        ret->gauge_gain = fsa ? d / 16.0f : d / 4.0f + d / 4.0f;
        break;
    }
  }
  if (w & ATTACK_HC) {
    ret->kind = 1;
    ret->damage += (gc == GUARD_MID) ? d / 8.0f : d / 4.0f;
    if (fsa) ret->gauge_gain = d / 16.0f;
    else ret->gauge_gain += (gc == GUARD_OVERHEAD) ? d / 4.0f : d / 2.0f;
  }
  if (f->attack & ATTACK_Aj) ret->special = 3;
}

}  // namespace

void normal_hantei(_STAGETYPE* stg, _OBJECT* pobj, stype* psp, _OBJECT* eobj, stype* esp,
                   _RETTYPE* ret, int32_t target) {
  _OBJECT* a = pobj;
  _OBJECT* b = eobj;
  ret->damage = -1.0f;
  ret->gauge_gain = 0.0f;
  ret->gauge_loss = 0.0f;
  ret->special = 0;

  if (a->hit_wait > 0) {
    a->hit_wait -= 1;
    return;
  }
  if (b->status & STATUS_IV) return;
  int32_t w = a->attack;
  if (w & ATTACK_NS) return;  // throws are judged on their own
  if ((w & ~(ATTACK_NP | ATTACK_SS)) == 0) return;

  const _SCRIPT* f = frame_in_force(a);
  const sbody* ap = judge_piece0(a, psp);
  if (a->status & STATUS_ES) a->pending_damage = 0;
  ret->stun = 0;
  // A frame without a sprite carrying boxes touches nothing.
  if (!f || !ap) return;
  const judge_box abox = judge_place(a, ap->attack_box);

  if (target == 1 && (w & ATTACK_At)) {
    // Clash frames only ever meet the other fighter's attack box.
    if (b->attack & (ATTACK_At | ATTACK_SS)) return;
    const sbody* bp = judge_piece0(b, esp);
    if (bp && judge_touch(abox, judge_place(b, bp->attack_box))) {
      a->status |= STATUS_IV;
      ret->special = 1;
      ret->hit_x = stage_coord(abox.x);
      ret->hit_y = stage_coord(abox.y);
    }
    return;
  }

  if ((w & ATTACK_RF) && b->attack != ATTACK_NP && !(b->attack & ATTACK_RF) &&
      (b->owner == OWNER_SIDE1 || b->owner == OWNER_SIDE2)) {
    const sbody* bp = judge_piece0(b, esp);
    if (bp && judge_touch(abox, judge_place(b, bp->attack_box))) {
      b->owner = b->owner == OWNER_SIDE1 ? OWNER_SIDE2 : OWNER_SIDE1;
      b->dir = b->dir == 1 ? -1 : 1;
      return;
    }
  }

  const stype* bsp = judge_sprite(b, esp);
  if (!bsp) return;
  bool contact = false;
  for (int32_t i = 0; i < (int32_t)bsp->count; i++) {
    if (judge_touch(abox, judge_place(b, bsp->body[i].body_box))) {
      ret->hit_x = stage_coord(abox.x);
      ret->hit_y = stage_coord(abox.y);
      contact = true;
      break;
    }
  }
  if (!contact) return;
  if ((w & ATTACK_ST) && (b->status & STATUS_JS)) return;
  if ((w & ATTACK_SI) && (b->status & STATUS_GS)) return;

  if (w & ATTACK_HK) {
    b->pull_ticks += 6;
    b->pull_px = 12;
  }
  if (at_view_edge(b->xpos) && is_fighter(a)) stg->push_apart += HIT_EDGE_PUSH;
  if (stg->throw_state != 0) {
    break_throw(stg);
    // A fighter that struck is now on its break script: the rest of the
    // judgement reads that frame, as it reads the frame in force everywhere.
    f = frame_in_force(a);
    w = a->attack;
    if (!f) return;
  }

  ret->level = 0;
  ret->reaction = 0;
  ret->stun = f->stun;
  a->hit_wait = f->hit_wait;
  ret->hitstop = f->hitstop;
  ret->damage = 0.0f;

  if (b->status & STATUS_DW) b->status &= ~(int32_t)STATUS_GD;  // no guard from the floor

  const float d = (float)f->damage * a->power;
  if (!(b->status & STATUS_GD)) judge_hit(b, w, f, d, ret);
  else judge_guard(b, w, f, d, ret);
}
