// The computer opponent's decision: one call per tick for a computer side.
// It plays a timed pattern from the character's tree and offers every action
// to the side's own command list, so the computer can only do what a player
// with the same list could do at that moment (the gauge rule aside).
#include "ai.h"

#define AI_DEFINE_STATUS(name, kind) _AISTATUS name##_aistatus1, name##_aistatus2;
AI_CHARA_LIST(AI_DEFINE_STATUS)
#undef AI_DEFINE_STATUS

namespace {

// Opponent projectiles nearer than this in x make the fighter react.
const float kTobiReactRange = 80.0f;

#define AI_STATUS1(name, kind) &name##_aistatus1,
#define AI_STATUS2(name, kind) &name##_aistatus2,
#define AI_MEMBER(name, kind) name##_AI,
#define AI_TREE(name, kind) &name##_AI_data,
_AISTATUS* const kStatus1[AI_CHARAS] = {AI_CHARA_LIST(AI_STATUS1)};
_AISTATUS* const kStatus2[AI_CHARAS] = {AI_CHARA_LIST(AI_STATUS2)};

typedef int32_t (*AIMember)(_AISTATUS*, _STAGETYPE*, _OBJECT*, _OBJECT*, _CONT*, int32_t,
                            int32_t);
const AIMember kMembers[AI_CHARAS] = {AI_CHARA_LIST(AI_MEMBER)};
const _AITBL* const kTrees[AI_CHARAS] = {AI_CHARA_LIST(AI_TREE)};
#undef AI_STATUS1
#undef AI_STATUS2
#undef AI_MEMBER
#undef AI_TREE

// The state record of character chara on side (2, any other value side 1), or null.
_AISTATUS* ai_status(int32_t chara, int32_t side) {
  if (chara < 0 || chara >= AI_CHARAS) return nullptr;
  return side == 2 ? kStatus2[chara] : kStatus1[chara];
}

int32_t abs_diff(int32_t a, int32_t b) {
  int64_t d = (int64_t)a - (int64_t)b;
  if (d < 0) d = -d;
  return d > INT32_MAX ? INT32_MAX : (int32_t)d;
}

// The pattern ends: the next call chooses afresh. Also what happens when an
// offset would carry the step outside the pattern's steps.
void end_pattern(_AISTATUS* st) {
  st->step = 0;
  st->active = 0;
}

bool step_inside(const _AISTATUS* st) {
  return st->pattern && st->pattern->body && st->step >= 0 && st->step < st->pattern->count;
}

// Adds a step offset from the data; one that leaves the pattern ends it.
bool move_step(_AISTATUS* st, int32_t offset) {
  int64_t s = (int64_t)st->step + offset;
  if (s < 0 || s >= st->pattern->count) {
    end_pattern(st);
    return false;
  }
  st->step = (int32_t)s;
  return true;
}

struct Asker {
  _CONT* cmds;
  int32_t n;
  _OBJECT* self;
  _OBJECT* opp;
  int32_t* maxflag;
  int32_t ask(int32_t action) const {
    const _SCRIPT* f = frame_in_force(self);
    int32_t level = f ? f->cancel_level : 0;  // no script: the fighter stands free
    return look_command(cmds, action, n, self->status, level, self->xpos, self->ypos,
                        opp->xpos, opp->ypos, &self->gauge, maxflag);
  }
};

void start_pattern(const _AITBL* tree, _AISTATUS* st, const _OBJECT* opp,
                   const _OBJECT* self) {
  st->active = 1;
  int32_t d = getdistance(opp, self);
  const _STTSTBL* range = tree->far;
  if (d < AI_FAR_RANGE) range = tree->middle;
  if (d < AI_MIDDLE_RANGE) range = tree->near;
  const _PTNTBL* stance = range->stand;
  if (opp->status & STATUS_JP) stance = range->jump;
  if (opp->status & (STATUS_SI | STATUS_DW)) stance = range->sit;
  const _AIDATA* p = stance->ptn[tv_random() % AI_PATTERNS];
  if (!p || !p->body || p->count < 1) {  // nothing one could play
    st->pattern = nullptr;
    end_pattern(st);
    return;
  }
  const uint32_t count = (uint32_t)p->count;
  const uint32_t start = tv_random() % count;
  st->step = (int32_t)start;
  st->range_table = range;
  st->stance_table = stance;
  st->step_end = (int32_t)(tv_random() % (count - start) + start);
  st->pattern = p;
  st->wait = p->body[start].frames;
}

}  // namespace

const _AITBL* ai_tree(int32_t chara) {
  if (chara < 0 || chara >= AI_CHARAS) return nullptr;
  return kTrees[chara];
}

int32_t getdistance(const _OBJECT* a, const _OBJECT* b) { return abs_diff(a->xpos, b->xpos); }

bool search_tobi(const _OBJECT* objs, const _OBJECT* self, int32_t n, float range,
                 int32_t owner, int32_t* attr) {
  for (int32_t i = 0; i < n; i++) {
    const _OBJECT& o = objs[i];
    if (o.owner != owner || o.attack == (int32_t)ATTACK_NP) continue;
    if ((float)abs_diff(o.xpos, self->xpos) < range) {
      *attr = o.attack;
      return true;
    }
  }
  return false;
}

int32_t look_command(_CONT* cmds, int32_t action, int32_t n, int32_t status, int32_t level,
                     int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* gauge,
                     int32_t* maxflag) {
  const float dx = (float)abs_diff(x1, x2);
  const float dy = (float)abs_diff(y1, y2);
  int32_t result = 1;
  for (int32_t i = 0; i < n; i++) {
    const _CONT& e = cmds[i];
    if (e.script_no != action || (e.need_status & status) != e.need_status) continue;
    if (!(e.max_dx > dx && e.max_dy > dy)) {
      result = 2;
      continue;
    }
    const bool allowed =
        (level <= e.level && e.level != -1) || (level == e.level_eq && e.level_eq != -1);
    if (!allowed) continue;
    if (e.cost <= 0.0f) return 0;
    // A costed command only in MAX mode, and using it ends MAX mode.
    if (*maxflag == 1) {
      *gauge -= e.cost;
      *maxflag = 0;
      return 0;
    }
  }
  return result;
}

int32_t ai_decide(const _AITBL* tree, int32_t kind, _AISTATUS* st, _STAGETYPE* stg,
                  _OBJECT* opp, _OBJECT* self, _CONT* cmds, int32_t n, int32_t side) {
  const Asker a = {cmds, n, self, opp, side == 2 ? &stg->max_mode2 : &stg->max_mode1};
  int32_t cmd = -1;
  if (st->active == 0) start_pattern(tree, st, opp, self);
  if (self->stun > 0) return -1;

  // Being hit: now and then a way out, by the fighter's own stance. Each test
  // that holds draws its own number and overrides the ones before it; a stance
  // that does not hold draws nothing.
  if (self->status & STATUS_DM) {
    cmd = -1;
    if (tv_random() % 100 < 5) {
      if (self->status & STATUS_SI) cmd = tv_random() % 100 < 50 ? 17 : 18;
      if (self->status & STATUS_ST) cmd = tv_random() % 100 < 50 ? 20 : 21;
      if (self->status & STATUS_JP) {
        (void)tv_random();
        cmd = 42;
      }
    }
    if ((self->status & STATUS_DW) && tv_random() % 100 < 10)
      cmd = tv_random() % 100 < 50 ? 20 : 21;
    if (cmd == -1) return -1;
  }

  // An opponent projectile close by: jump it, or slip under or past it.
  int32_t attr = 0;
  const int32_t enemy = side == 2 ? OWNER_SIDE1 : OWNER_SIDE2;
  if (search_tobi(tobiobject, self, TOBIOBJECT_SLOTS, kTobiReactRange, enemy, &attr)) {
    const uint32_t r = tv_random() % 100;
    const bool mid = (attr & ATTACK_ST) != 0;
    cmd = -1;
    if (kind == AI_REFLEX_B) {
      if (r < 20)
        cmd = mid ? 21 : 18;
      else if (r < 30)
        cmd = 6;
      else if (r < 80)
        cmd = 16;
    } else {
      if (r < 30)
        cmd = 6;
      else if (r < 50)
        cmd = mid ? 21 : 18;
    }
    if (cmd != -1 && a.ask(cmd) == 0) return cmd;
  }
  if (a.ask(cmd) == 0) return cmd;

  if (st->active == 0 || !step_inside(st)) {  // no pattern to play
    if (st->active != 0) end_pattern(st);
    return -1;
  }
  const _AIBODY* body = st->pattern->body;

  if (st->branch == 1 || st->branch == 2) {
    const _AIBODY& b = body[st->step];
    if (!move_step(st, st->branch == 1 ? b.on_branch1 : b.on_branch2)) return -1;
    st->wait = body[st->step].frames;
  }

  if (st->wait > 0) {
    st->wait -= 1;
    cmd = body[st->step].action;
    switch (a.ask(cmd)) {
      case 0:
        return cmd;
      case 1:
        move_step(st, body[st->step].on_fail);
        return -1;
      default:
        st->active = 0;
        return -1;
    }
  }

  st->step += 1;
  if (st->step >= st->step_end || st->step >= st->pattern->count) end_pattern(st);
  st->wait = body[st->step].frames;
  cmd = body[st->step].action;
  if (a.ask(cmd) == 0) return cmd;
  move_step(st, body[st->step].on_fail);
  return -1;
}

#define TV_AI_MEMBER(name, kind)                                                  \
  int32_t name##_AI(_AISTATUS* state, _STAGETYPE* stg, _OBJECT* opp, _OBJECT* self, \
                    _CONT* cmds, int32_t n, int32_t side) {                         \
    return ai_decide(&name##_AI_data, kind, state, stg, opp, self, cmds, n, side);  \
  }
AI_CHARA_LIST(TV_AI_MEMBER)
#undef TV_AI_MEMBER

int32_t AI(int32_t chara, int32_t side) {
  if (chara < 0 || chara >= AI_CHARAS) return -1;
  if (side == 2)
    return kMembers[chara](kStatus2[chara], &stage, &p1object, &p2object, p2key,
                           AI_COMMANDS_SCANNED, 2);
  return kMembers[chara](kStatus1[chara], &stage, &p2object, &p1object, p1key,
                         AI_COMMANDS_SCANNED, 1);
}

void Init_AI(int32_t chara, int32_t side) {
  _AISTATUS* st = ai_status(chara, side);
  if (st) st->active = 0;
}

void set_AIstatus(int32_t chara, int32_t side, int32_t value) {
  _AISTATUS* st = ai_status(chara, side);
  if (st) st->branch = value;
}
