// The motion-script interpreter: one tick of one object's script.
#include <math.h>

#include "objects.h"
#include "render.h"
#include "stage3d.h"

namespace {

enum : int32_t { SI_GD_BITS = 0x44, SHAKE = 5 };

// A runaway speed stops at the edge of the stage range.
const float POS_LIMIT = (float)STAGE_POS_LIMIT;

int32_t moved(int32_t pos, float v, bool add) {
  float f = add ? (float)pos + v : (float)pos - v;
  if (f != f) return pos;  // NaN: no move
  if (f > POS_LIMIT) f = POS_LIMIT;
  if (f < -POS_LIMIT) f = -POS_LIMIT;
  return (int32_t)f;
}

// pos + jump, when it lands on a record of the block.
bool jump(int32_t pos, int32_t by, int32_t records, int32_t* out) {
  int64_t to = (int64_t)pos + by;
  if (to < 0 || to >= records) return false;
  *out = (int32_t)to;
  return true;
}

bool add_step(int32_t pos, int32_t by, int32_t* out) {
  int64_t to = (int64_t)pos + by;
  if (to < INT32_MIN || to > INT32_MAX) return false;
  *out = (int32_t)to;
  return true;
}

// Data that would lead outside a table: a projectile or effect is done with
// (left standing it would keep attacking until the round ends); a fighter or
// a scene actor holds for the tick, so the round can go on around it.
int32_t refuse(_OBJECT* mac) {
  if (is_pool_object(mac)) mac->owner = OWNER_FREE;
  return 0;
}

}  // namespace

int32_t runscript(const _ENVIRONMENT* env, _OBJECT* mac, _PATH* path, _APATH* apath,
                  _SCRIPT** script) {
  if (!mac || !mac->script) return 0;
  // The end step reads only the status word, so it comes before the checks of
  // what the frame names: an ending object always ends.
  const _SCRIPT* E = script_frame(mac->script, mac->frame, mac->script_no);
  if (!E) return refuse(mac);
  const bool shake = (E->status & STATUS_EQ) != 0;
  if (E->status & STATUS_ED) {
    const _SCRIPT* shown = frame_in_force(mac);
    if (shown) mac->sprite = shown->sprite;
    mac->owner = 0;
    if (shake) scrolly = SHAKE;
    return 0;
  }

  // The tick is worked out on a copy and kept only when every record it
  // touches lies inside its table.
  const _SCRIPT* F = frame_in_force(mac);
  if (!F) return refuse(mac);
  const int32_t records = script_frames_of(mac->script, mac->script_no);

  _OBJECT o = *mac;
  o.sprite = F->sprite;

  if (F->loop_count != 0) o.loop_count = F->loop_count;

  if (F->status & STATUS_CS) {
    const int32_t n = F->next_script;
    if (n < 0 || n >= script_table_size(script)) return refuse(mac);
    const _SCRIPT* G = script_frame(script[n], 0, n);
    if (!G) return refuse(mac);
    o.afterimage = 0;
    o.status = G->status | (mac->status & SI_GD_BITS);
    o.attack = G->attack;
    o.hit_effect = 0;
    o.last_script = mac->script_no;
    o.script = script[n];
    o.script_no = n;
    o.frame = 0;
    o.hit_wait = 0;
    *mac = o;
    if (shake) scrolly = SHAKE;
    return 0;
  }

  if (F->path_no != -1) {
    if (F->path_no < 0 || F->path_no >= path_table_size(path)) return refuse(mac);
    const _PATH* P = &path[F->path_no];
    o.vx = P->vx;
    o.vy = P->vy;
    o.path_keep_vx = P->keep_vx;
    o.path = (_PATH*)P;
    o.path_no = F->path_no;
    o.apath = nullptr;
    o.apath_no = -1;
  }
  if (F->apath_no != -1) {
    if (F->apath_no < 0 || F->apath_no >= apath_table_size(apath)) return refuse(mac);
    _APATH* A = &apath[F->apath_no];
    const _APATHSTEP* s0 = apath_step_at(A, 0);
    if (!s0) return refuse(mac);
    o.apath = A;
    o.apath_no = F->apath_no;
    o.path = nullptr;
    o.path_no = -1;
    o.apath_step = 0;
    o.vx = s0->vx;
    o.vy = s0->vy;
  }

  const int32_t result = F->damage;

  bool ok;
  if (F->loop_next != 0 && o.loop_count > 0) {
    o.loop_count--;
    ok = jump(o.frame, F->loop_next, records, &o.frame);
  } else {
    ok = jump(o.frame, F->next, records, &o.frame);
  }
  if (!ok) return refuse(mac);
  const _SCRIPT* now = &o.script[o.frame];
  o.status = now->status;
  o.attack = now->attack;

  if (o.path || o.apath) {
    if (o.path) {
      float g = env ? env->gravity : 0.0f;
      g = g * o.gravity_scale;
      o.vy = o.vy + g;
    } else {
      const _APATHSTEP* st = apath_step_at(o.apath, o.apath_step);
      if (!st) return refuse(mac);
      if (o.apath_step < o.apath->count) {
        o.vx = st->vx;
        o.vy = st->vy;
      }
      if (!add_step(o.apath_step, st->next, &o.apath_step)) return refuse(mac);
    }
    o.ypos = moved(o.ypos, o.vy, true);
    o.xpos = moved(o.xpos, o.vx, o.dir == 1);
  }

  if (o.ypos >= GROUND_Y && o.vy >= 0.0f) {
    if (!jump(o.frame, now->land_next, records, &o.frame)) return refuse(mac);
    if (o.apath) {
      const _APATHSTEP* st = apath_step_at(o.apath, o.apath_step);
      if (!st || !add_step(o.apath_step, st->land_next, &o.apath_step)) return refuse(mac);
    }
    o.ypos = GROUND_Y;
    if (o.path && o.path_keep_vx == 0) o.vx = 0.0f;
    if (o.apath && o.apath->keep_vx == 0) o.vx = 0.0f;
    const _SCRIPT* landed = &o.script[o.frame];
    o.status = landed->status | (o.status & SI_GD_BITS);
    o.attack = landed->attack;
  }

  // Counters nothing tests: let them wrap rather than overflow.
  o.timer_a = (int32_t)((uint32_t)o.timer_a - 1u);
  o.timer_b = (int32_t)((uint32_t)o.timer_b - 1u);

  if (o.attack != (int32_t)ATTACK_NP &&
      ((int64_t)o.xpos < (int64_t)scrollx - VIEW_REMOVE_MARGIN ||
       (int64_t)o.xpos > (int64_t)scrollx + 640 + VIEW_REMOVE_MARGIN))
    o.owner = 0;

  *mac = o;
  if (shake) scrolly = SHAKE;
  return result;
}
