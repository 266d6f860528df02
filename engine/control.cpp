// Command recognition: every command-list entry carries its own little
// sequence matcher, advanced once per call by the side's input word.
#include "judge.h"

int32_t cttime1 = 0, cttime2 = 0;
int32_t cttype1 = 0, cttype2 = 0;
int32_t ctlevel1 = 0, ctlevel2 = 0;

namespace {

inline void restart(_CONT* e) {
  e->timer = 0;
  e->step = 0;
}

// A rule that fires (paid or not) wipes the progress of every command at or
// below the level fired so far, so a cheaper move cannot ride on the same
// inputs. Empty entries have no progress to lose and stay untouched.
void reset_up_to(_CONT* ctr, int32_t total, int32_t level) {
  for (int32_t j = 0; j < total; j++) {
    if (ctr[j].need_status == -1) continue;
    if (ctr[j].level <= level) restart(&ctr[j]);
  }
}

// Pays a cost the gauge covers; any payment ends MAX mode.
bool pay(const _CONT* e, float* mygauge, int32_t* mpflag) {
  if (!(e->cost <= *mygauge)) return false;
  if (e->cost > 0.0f) {
    *mygauge -= e->cost;
    *mpflag = 0;
  }
  return true;
}

}  // namespace

int32_t checkcontrol(int32_t key, _CONT* ctr, int32_t total, int32_t inflag,
                     int32_t chlevel, int32_t myx, int32_t myy, int32_t ex, int32_t ey,
                     float* mygauge, int32_t* mpflag, int32_t sw) {
  // Taken wide: positions of any value a caller passes cannot overflow here.
  const int64_t dx = myx > ex ? (int64_t)myx - ex : (int64_t)ex - myx;
  const int64_t dy = myy > ey ? (int64_t)myy - ey : (int64_t)ey - myy;
  int32_t selected = -1;
  int32_t fired = 0;

  for (int32_t i = 0; i < total; i++) {
    _CONT* e = &ctr[i];
    if (e->need_status == -1) continue;
    if (e->max_dx < (float)dx || e->max_dy < (float)dy) {
      restart(e);
      continue;
    }
    // The step index only ever moves forward by one; one outside the arrays
    // can only be a sequence without an end marker, which never completes.
    if (e->step < 0 || e->step >= CONT_STEPS) restart(e);

    e->timer += 1;
    if (e->timer < e->min_wait[e->step]) continue;
    if (e->timer >= e->max_wait[e->step]) restart(e);  // timed out: retry this input at step 0
    if ((key & e->key_mask[e->step]) == e->key_value[e->step]) {
      e->timer = 0;
      e->step += 1;
      if (e->step >= CONT_STEPS) {
        restart(e);
        continue;
      }
    }
    if ((e->need_status & inflag) != e->need_status) continue;
    if (e->key_value[e->step] != CONT_END_KEY) continue;

    if (sw == 1) {
      cttime1 = 10;
      cttype1 = e->script_no;
      ctlevel1 = e->level;
    } else if (sw == 2) {
      cttime2 = 10;
      cttype2 = e->script_no;
      ctlevel2 = e->level;
    }

    if (chlevel <= e->level && e->level != -1) {
      if (pay(e, mygauge, mpflag)) {
        selected = e->script_no;
        restart(e);
        fired = e->level;
      }
      reset_up_to(ctr, total, fired);
    }
    if (chlevel == e->level_eq && e->level_eq != -1) {
      if (pay(e, mygauge, mpflag)) {
        selected = e->script_no;
        fired = e->level_eq;
        restart(e);
      }
      reset_up_to(ctr, total, fired);
    }
  }

  // Both memories count down on every call, floored at 0.
  if (cttime1 > 0) cttime1 -= 1;
  if (cttime2 > 0) cttime2 -= 1;

  // A command completed a few calls early still starts once the frame allows
  // it, free of charge.
  if (selected == -1) {
    if (sw == 1) {
      if (chlevel == ctlevel1 && ctlevel1 != -1 && cttime1 > 0) selected = cttype1;
    } else if (sw == 2) {
      if (chlevel == ctlevel2 && ctlevel2 != -1 && cttime2 > 0) selected = cttype2;
    }
  }
  return selected;
}
