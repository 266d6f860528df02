// The command matcher, driven call by call with scripted input words.
#include <vector>

#include "judge_fixture.h"

namespace {

constexpr int32_t DOWN = 0x01, FWD = 0x08, B1 = 0x10, B2 = 0x20;

struct step_def {
  int32_t min_wait, max_wait, value, mask;
};

_CONT keys[CONT_TABLE_SIZE];
_CONT keys2[CONT_TABLE_SIZE];

void empty_table(_CONT* t) {
  memset(t, 0, sizeof(_CONT) * CONT_TABLE_SIZE);
  for (int32_t i = 0; i < CONT_IN_USE; i++) t[i].need_status = -1;
}

// A command: its key steps, then the end marker with window [end_min, end_max).
void command(_CONT* e, int32_t level, int32_t level_eq, int32_t script, float cost,
             std::vector<step_def> steps, int32_t end_min = 0, int32_t end_max = 10) {
  memset(e, 0, sizeof *e);
  e->max_dx = 1000.0f;
  e->max_dy = 1000.0f;
  e->level = level;
  e->level_eq = level_eq;
  e->script_no = script;
  e->cost = cost;
  e->need_status = 0;
  size_t s = 0;
  for (; s < steps.size(); s++) {
    e->min_wait[s] = steps[s].min_wait;
    e->max_wait[s] = steps[s].max_wait;
    e->key_value[s] = steps[s].value;
    e->key_mask[s] = steps[s].mask;
  }
  e->min_wait[s] = end_min;
  e->max_wait[s] = end_max;
  e->key_value[s] = CONT_END_KEY;
}

// The fighter's side of one call.
struct side {
  int32_t status = 0;
  int32_t chlevel = 0;
  int32_t x = 300, y = 440, ex = 340, ey = 440;
  float gauge = 50.0f;
  int32_t maxmode = 1;
};

int32_t call(int32_t key, side& s, int32_t sw = 1, _CONT* t = keys) {
  return checkcontrol(key, t, CONT_IN_USE, s.status, s.chlevel, s.x, s.y, s.ex, s.ey,
                      &s.gauge, &s.maxmode, sw);
}

class Matcher : public JudgeWorld {
 protected:
  void SetUp() override {
    JudgeWorld::SetUp();
    empty_table(keys);
    empty_table(keys2);
  }
};

// down, forward, button 1; step 1 may not be taken in its first tick and gives
// up after 4.
void three_step(_CONT* e) {
  command(e, 32, -1, 7, 0.0f,
          {{0, 100, DOWN, 0xFF}, {2, 4, FWD, 0xFF}, {0, 100, B1, 0xFF}});
}

TEST_F(Matcher, ThreeStepCommandTiming) {
  struct row {
    const char* name;
    std::vector<int32_t> inputs;
    int32_t fires_on;  // index of the call that returns 7, -1 for none
  };
  const row rows[] = {
      {"in time", {DOWN, 0, FWD, B1}, 3},
      {"forward held through the early tick", {DOWN, FWD, FWD, B1}, 3},
      {"forward only in its early tick", {DOWN, FWD, B1, B1}, -1},
      {"gap just inside the window", {DOWN, 0, 0, FWD, B1}, 4},
      {"gap past the window", {DOWN, 0, 0, 0, FWD, B1}, -1},
      {"time-out restarts on the same input", {DOWN, 0, 0, 0, DOWN, 0, FWD, B1}, 7},
      {"wrong order", {FWD, DOWN, B1}, -1},
      {"extra bits fail an exact mask", {DOWN, 0, FWD | B2, B1}, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    empty_table(keys);
    three_step(&keys[0]);
    side s;
    for (size_t i = 0; i < r.inputs.size(); i++) {
      const int32_t got = call(r.inputs[i], s);
      EXPECT_EQ(got, (int32_t)i == r.fires_on ? 7 : -1) << "call " << i;
    }
  }
}

TEST_F(Matcher, CompletedCommandWaitsForTheCancelLevel) {
  three_step(&keys[0]);
  keys[0].min_wait[3] = 0;
  keys[0].max_wait[3] = 3;  // end step window
  side s;
  s.chlevel = 48;  // too busy to cancel
  EXPECT_EQ(call(DOWN, s), -1);
  EXPECT_EQ(call(0, s), -1);
  EXPECT_EQ(call(FWD, s), -1);
  EXPECT_EQ(call(B1, s), -1);  // complete, but the frame is above level 32
  EXPECT_EQ(keys[0].step, 3);
  s.chlevel = 16;  // below the level, not equal to it: no memory involved
  EXPECT_EQ(call(0, s), 7);
  EXPECT_EQ(keys[0].step, 0);

  // Past the end step's window the completion is lost.
  empty_table(keys);
  three_step(&keys[0]);
  keys[0].max_wait[3] = 3;
  s.chlevel = 48;
  for (int32_t k : {DOWN, 0, FWD, B1, 0, 0}) EXPECT_EQ(call(k, s), -1);
  s.chlevel = 16;
  EXPECT_EQ(call(0, s), -1);
  EXPECT_EQ(keys[0].step, 0);
}

TEST_F(Matcher, LaterIndexWinsAndResetsKeepHigherLevels) {
  // Two one-button commands complete in one call: the later entry wins, even
  // though the earlier one's reset pass wiped its progress first.
  command(&keys[3], 10, -1, 30, 0.0f, {{0, 10, B1, 0xFF}});
  command(&keys[7], 10, -1, 70, 0.0f, {{0, 10, B1, 0xFF}});
  side s;
  EXPECT_EQ(call(B1, s), 70);

  // A fired level-10 command wipes every entry at level 10 or less (level -1
  // included) and leaves higher levels alone.
  empty_table(keys);
  const int32_t levels[] = {5, -1, 10, 20};
  for (int32_t i = 0; i < 4; i++) {
    command(&keys[i], levels[i], -1, 100 + i, 0.0f, {{0, 50, DOWN, 0xFF}, {0, 50, B2, 0xFF}});
    keys[i].step = 1;
    keys[i].timer = 2;
  }
  command(&keys[10], 10, -1, 9, 0.0f, {{0, 10, B1, 0xFF}});
  EXPECT_EQ(call(B1, s), 9);
  for (int32_t i = 0; i < 3; i++) {
    EXPECT_EQ(keys[i].step, 0) << i;
    EXPECT_EQ(keys[i].timer, 0) << i;
  }
  EXPECT_EQ(keys[3].step, 1);
  EXPECT_EQ(keys[3].timer, 3);

  // An unpaid command resets only what the level fired so far covers: 0.
  empty_table(keys);
  const int32_t levels2[] = {0, -1, 5};
  for (int32_t i = 0; i < 3; i++) {
    command(&keys[i], levels2[i], -1, 100 + i, 0.0f, {{0, 50, DOWN, 0xFF}, {0, 50, B2, 0xFF}});
    keys[i].step = 1;
    keys[i].timer = 2;
  }
  command(&keys[10], 40, -1, 9, 100.0f, {{0, 10, B1, 0xFF}});
  s.chlevel = 16;
  s.gauge = 99.5f;
  EXPECT_EQ(call(B1, s), -1);
  EXPECT_EQ(keys[0].step, 0);
  EXPECT_EQ(keys[1].step, 0);
  EXPECT_EQ(keys[2].step, 1);
  EXPECT_EQ(keys[10].step, 1);  // not selected: stays complete

  // The exact-level rule fires at its level_eq, and its reset pass compares
  // that with each entry's level, never with the entry's level_eq.
  empty_table(keys);
  struct { int32_t level, level_eq; bool reset; } others[] = {
      {20, -1, true}, {24, 40, true}, {30, 10, false}, {-1, 5, true}};
  for (int32_t i = 0; i < 4; i++) {
    command(&keys[i], others[i].level, others[i].level_eq, 100 + i, 0.0f,
            {{0, 50, DOWN, 0xFF}, {0, 50, B2, 0xFF}});
    keys[i].step = 1;
    keys[i].timer = 2;
  }
  command(&keys[10], -1, 24, 9, 0.0f, {{0, 10, B1, 0xFF}});
  s.chlevel = 24;
  s.gauge = 50.0f;
  EXPECT_EQ(call(B1, s), 9);
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(keys[i].step, others[i].reset ? 0 : 1) << i;
}

TEST_F(Matcher, GaugePayment) {
  struct row {
    const char* name;
    int32_t level, level_eq, chlevel;
    float cost, gauge;
    int32_t want;
    float gauge_after;
    int32_t maxmode_after;
  };
  const row rows[] = {
      {"free command keeps MAX mode", 32, -1, 16, 0.0f, 10.0f, 5, 10.0f, 1},
      {"paid by rule 1", 32, -1, 16, 30.0f, 50.0f, 5, 20.0f, 0},
      {"exact cover", 32, -1, 16, 50.0f, 50.0f, 5, 0.0f, 0},
      {"both rules pay", 32, 16, 16, 50.0f, 120.0f, 5, 20.0f, 0},
      {"second rule cannot pay again", 32, 16, 16, 50.0f, 60.0f, 5, 10.0f, 0},
      {"unaffordable, other level", 32, -1, 16, 100.0f, 99.5f, -1, 99.5f, 1},
      // The memory of the same call starts it for nothing at its own level.
      {"unaffordable, memory at the level", 32, -1, 32, 100.0f, 99.5f, 5, 99.5f, 1},
      {"exact-level rule alone", -1, 24, 24, 10.0f, 50.0f, 5, 40.0f, 0},
      {"exact-level rule misses", -1, 24, 16, 10.0f, 50.0f, -1, 50.0f, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fx_reset_world();
    empty_table(keys);
    command(&keys[0], r.level, r.level_eq, 5, r.cost, {{0, 10, B1, 0xFF}});
    side s;
    s.chlevel = r.chlevel;
    s.gauge = r.gauge;
    EXPECT_EQ(call(B1, s), r.want);
    EXPECT_EQ(s.gauge, r.gauge_after);
    EXPECT_EQ(s.maxmode, r.maxmode_after);
  }
}

TEST_F(Matcher, MemoryLastsFiveTicksAndIsPerSide) {
  // The end step closes after one tick, so only the memory can start it later.
  command(&keys[0], 32, -1, 5, 0.0f, {{0, 10, B1, 0xFF}}, 0, 1);
  side s1, s2;
  s1.chlevel = 48;  // busy while the command completes
  EXPECT_EQ(call(B1, s1, 1), -1);
  EXPECT_EQ(call(0, s2, 2, keys2), -1);
  EXPECT_EQ(cttype1, 5);
  EXPECT_EQ(ctlevel1, 32);
  s1.chlevel = 32;
  s2.chlevel = 32;
  for (int32_t tick = 1; tick <= 5; tick++) {
    EXPECT_EQ(call(0, s1, 1), tick <= 4 ? 5 : -1) << "tick " << tick;
    EXPECT_EQ(call(0, s2, 2, keys2), -1) << "side 2 has no memory, tick " << tick;
  }
  EXPECT_EQ(cttime1, 0);
  EXPECT_EQ(s1.gauge, 50.0f);

  // A remembered level of -1 never starts anything.
  fx_reset_world();
  empty_table(keys);
  command(&keys[0], -1, 48, 5, 100.0f, {{0, 10, B1, 0xFF}}, 0, 1);
  side s3;
  s3.chlevel = 48;
  s3.gauge = 0.0f;
  EXPECT_EQ(call(B1, s3, 1), -1);
  s3.chlevel = -1;
  EXPECT_EQ(call(0, s3, 1), -1);
}

// An exact-level command that cannot pay still runs the reset pass, up to the
// level fired so far in the call (0 here), compared with each entry's level.
TEST_F(Matcher, UnpaidExactLevelRuleResetsUpToTheLevelFiredSoFar) {
  command(&keys[0], 0, -1, 3, 0.0f, {{0, 10, DOWN, 0xFF}, {0, 10, FWD, 0xFF}});
  command(&keys[1], 10, -1, 4, 0.0f, {{0, 10, DOWN, 0xFF}, {0, 10, FWD, 0xFF}});
  command(&keys[2], -1, 16, 5, 100.0f, {{0, 10, B1, 0xFF}});
  keys[1].level_eq = 0;  // the pass compares levels, not exact levels: this 0 does not count
  for (int i = 0; i < 2; i++) {
    keys[i].step = 1;
    keys[i].timer = 3;
  }
  side s;
  s.chlevel = 16;
  s.gauge = 10.0f;
  EXPECT_EQ(call(B1, s), -1);
  EXPECT_EQ(s.gauge, 10.0f);
  EXPECT_EQ(keys[0].step, 0);  // level 0 <= L = 0: reset
  EXPECT_EQ(keys[0].timer, 0);
  EXPECT_EQ(keys[1].step, 1);  // level 10: kept
  EXPECT_EQ(keys[1].timer, 4);
  EXPECT_EQ(keys[2].step, 0);  // its own level -1 <= 0: the pass restarts it too
}

// Side 2 has its own memory: it starts side 2's command and never side 1's.
TEST_F(Matcher, SideTwoRemembersItsOwnCommand) {
  command(&keys2[0], 32, -1, 6, 0.0f, {{0, 10, B1, 0xFF}}, 0, 1);
  side s1, s2;
  s2.chlevel = 48;
  EXPECT_EQ(call(0, s1, 1), -1);
  EXPECT_EQ(call(B1, s2, 2, keys2), -1);
  EXPECT_EQ(cttype2, 6);
  EXPECT_EQ(ctlevel2, 32);
  EXPECT_EQ(cttime1, 0);
  s1.chlevel = 32;
  s2.chlevel = 32;
  for (int32_t tick = 1; tick <= 5; tick++) {
    EXPECT_EQ(call(0, s1, 1), -1) << "side 1 has no memory, tick " << tick;
    EXPECT_EQ(call(0, s2, 2, keys2), tick <= 4 ? 6 : -1) << "tick " << tick;
  }
  EXPECT_EQ(cttime2, 0);
}

TEST_F(Matcher, DistanceStatusAndEmptyEntries) {
  // Out of range: held at step 0 with timer 0, whatever the input.
  command(&keys[0], 32, -1, 5, 0.0f, {{0, 10, DOWN, 0xFF}, {0, 10, B1, 0xFF}});
  keys[0].max_dx = 150.0f;
  keys[0].step = 1;
  keys[0].timer = 3;
  side s;
  s.x = 100;
  s.ex = 300;
  for (int32_t k : {DOWN, B1, DOWN, B1}) EXPECT_EQ(call(k, s), -1);
  EXPECT_EQ(keys[0].step, 0);
  EXPECT_EQ(keys[0].timer, 0);
  s.ex = 250;  // exactly max_dx away: followed
  EXPECT_EQ(call(DOWN, s), -1);
  EXPECT_EQ(call(B1, s), 5);
  keys[0].max_dy = 10.0f;
  s.ey = 429;  // 11 up: out of range
  EXPECT_EQ(call(DOWN, s), -1);
  EXPECT_EQ(keys[0].step, 0);

  // Required status: the sequence advances without it but only completes
  // with it, while the end marker's window lasts.
  empty_table(keys);
  command(&keys[0], 32, -1, 5, 0.0f, {{0, 10, DOWN, 0xFF}, {0, 10, B1, 0xFF}}, 0, 10);
  keys[0].need_status = STATUS_ST | STATUS_FW;
  side t;
  t.status = STATUS_ST;
  EXPECT_EQ(call(DOWN, t), -1);
  EXPECT_EQ(call(B1, t), -1);
  EXPECT_EQ(keys[0].step, 2);
  t.status = STATUS_ST | STATUS_FW | STATUS_JP;
  EXPECT_EQ(call(0, t), 5);

  // An empty entry holding a valid sequence is never touched, not even by the
  // reset pass of a command that fires.
  empty_table(keys);
  command(&keys[0], 0, -1, 5, 0.0f, {{0, 10, B1, 0xFF}});
  keys[0].need_status = -1;
  keys[0].step = 0;
  keys[0].timer = 4;
  command(&keys[1], 50, -1, 6, 0.0f, {{0, 10, B1, 0xFF}});
  side u;
  EXPECT_EQ(call(B1, u), 6);
  EXPECT_EQ(keys[0].timer, 4);
  EXPECT_EQ(keys[0].step, 0);

  // The scan stops at `total`: entry 255, which the AI reads, stays as it is.
  empty_table(keys);
  command(&keys[255], 50, -1, 6, 0.0f, {{0, 10, B1, 0xFF}});
  EXPECT_EQ(call(B1, u), -1);
  EXPECT_EQ(keys[255].timer, 0);
}

// Positions at the two ends of the int range are 2^32 - 1 apart, not -1.
TEST_F(Matcher, DistanceOfFarApartPositionsDoesNotWrap) {
  command(&keys[0], 32, -1, 5, 0.0f, {{0, 10, B1, 0xFF}});
  struct row {
    int32_t x, ex, y, ey;
  };
  const row rows[] = {{INT32_MIN, INT32_MAX, 440, 440},
                      {INT32_MAX, INT32_MIN, 440, 440},
                      {300, 300, INT32_MIN, INT32_MAX}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.x);
    side s;
    s.x = c.x;
    s.ex = c.ex;
    s.y = c.y;
    s.ey = c.ey;
    EXPECT_EQ(call(B1, s), -1);
    EXPECT_EQ(call(0, s), -1);
  }
}

TEST_F(Matcher, NoInputCommandAndSequenceWithoutEndMarker) {
  // No key steps: complete on every call inside the end window.
  command(&keys[0], 32, -1, 5, 0.0f, {}, 2, 4);
  side s;
  std::vector<int32_t> got;
  for (int32_t i = 0; i < 6; i++) got.push_back(call(0, s));
  // timer 1: too early; 2: fires and restarts; 1; 2 fires ...
  EXPECT_EQ(got, (std::vector<int32_t>{-1, 5, -1, 5, -1, 5}));

  // Eight key steps and no end marker: matching them all never reads past the
  // arrays and never completes.
  empty_table(keys);
  command(&keys[0], 32, -1, 5, 0.0f, {});
  for (int32_t i = 0; i < 8; i++) {
    keys[0].min_wait[i] = 0;
    keys[0].max_wait[i] = 10;
    keys[0].key_value[i] = B1;
    keys[0].key_mask[i] = 0xFF;
  }
  for (int32_t i = 0; i < 20; i++) EXPECT_EQ(call(B1, s), -1);
  EXPECT_GE(keys[0].step, 0);
  EXPECT_LT(keys[0].step, CONT_STEPS);
}

}  // namespace
