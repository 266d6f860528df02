// The computer opponent's decision, call by call, from known generator states.
// Every expected answer below was worked out by hand from the trees and the
// generator's draws noted beside each seed.
#include <gtest/gtest.h>
#include <string.h>

#include "ai.h"

namespace {

// One command per action 0..48, available everywhere at any cancel level up to
// 100, free of cost; entry 255 stays all zero, as the loader leaves it.
void permissive(_CONT* c) {
  memset(c, 0, sizeof(_CONT) * CONT_TABLE_SIZE);
  for (int i = 0; i < CONT_IN_USE; i++) c[i].need_status = -1;
  for (int a = 0; a <= 48; a++) {
    c[a].max_dx = 999.0f;
    c[a].max_dy = 999.0f;
    c[a].level = 100;
    c[a].level_eq = -1;
    c[a].script_no = a;
    c[a].need_status = 0;
  }
}

_CONT entry(float max_dx, float max_dy, int32_t level, int32_t level_eq, int32_t script,
            float cost, int32_t need) {
  _CONT e;
  memset(&e, 0, sizeof e);
  e.max_dx = max_dx;
  e.max_dy = max_dy;
  e.level = level;
  e.level_eq = level_eq;
  e.script_no = script;
  e.cost = cost;
  e.need_status = need;
  return e;
}

// State of the generator after `k` draws from `seed`.
uint32_t state_after(uint32_t seed, int k) {
  set_rand(seed);
  for (int i = 0; i < k; i++) tv_random();
  return now_rand_seed;
}

// The generator has made exactly `k` draws since `seed` (read before recomputing).
#define EXPECT_DRAWS(seed, k)                  \
  do {                                         \
    const uint32_t now = now_rand_seed;        \
    EXPECT_EQ(now, state_after((seed), (k)));  \
  } while (0)

class Decide : public ::testing::Test {
 protected:
  void SetUp() override {
    permissive(cmds);
    memset(&self, 0, sizeof self);
    memset(&opp, 0, sizeof opp);
    memset(&stg, 0, sizeof stg);
    memset(&st, 0, sizeof st);
    memset(tobiobject, 0, sizeof tobiobject);
    self.status = STATUS_ST;
    opp.status = STATUS_ST;
    self.xpos = 100;
    opp.xpos = 400;  // 300 apart: far
    self.ypos = opp.ypos = 440;
  }
  void TearDown() override { memset(tobiobject, 0, sizeof tobiobject); }
  // Side 2, as the game's menus make it.
  int32_t call(int32_t (*member)(_AISTATUS*, _STAGETYPE*, _OBJECT*, _OBJECT*, _CONT*, int32_t,
                                 int32_t) = vidu_AI) {
    return member(&st, &stg, &opp, &self, cmds, AI_COMMANDS_SCANNED, 2);
  }
  // A pattern already running on step 0 of `body` (no draws to choose one).
  void running(const _AIDATA* p) {
    st.active = 1;
    st.pattern = p;
    st.step = 0;
    st.step_end = 1;
    st.wait = 5;
  }
  // An opponent (side 1) projectile `dx` pixels from the fighter.
  void projectile(int dx, int32_t attack, int32_t owner = OWNER_SIDE1) {
    tobiobject[5].owner = owner;
    tobiobject[5].attack = attack;
    tobiobject[5].xpos = self.xpos + dx;
  }

  _CONT cmds[CONT_TABLE_SIZE];
  _OBJECT self, opp;
  _STAGETYPE stg;
  _AISTATUS st;
};

const _AIBODY kSevens[3] = {{7, 5, 0, 0, 0}, {8, 5, 0, 0, 0}, {10, 5, 0, 0, 0}};
const _AIDATA kSevensPattern = {3, kSevens};

TEST_F(Decide, FarStandingPatternPlaysCallByCallThenAFreshOne) {
  // From state 1410 the draws are 17980 22387 23437 22061 23547 9660 6752 12581 11938.
  // 17980 % 5 = 0: far/stand ptn1 = far_ptn1_1 (3/20 7/10 14/10 0/20 6/20 13/10);
  // start 22387 % 6 = 1; end 23437 % 5 + 1 = 3: step 1 for 10 calls, step 2 for 11.
  set_rand(1410);
  const _STTSTBL* far = vidu_AI_data.far;
  EXPECT_EQ(call(), 7);
  EXPECT_EQ(st.pattern, far->stand->ptn[0]);
  EXPECT_EQ(st.range_table, far);
  EXPECT_EQ(st.stance_table, far->stand);
  EXPECT_EQ(st.step, 1);
  EXPECT_EQ(st.step_end, 3);
  EXPECT_EQ(st.wait, 9);
  std::vector<int32_t> got, want;
  for (int i = 2; i <= 22; i++) got.push_back(call());
  for (int i = 2; i <= 10; i++) want.push_back(7);
  for (int i = 11; i <= 21; i++) want.push_back(14);
  want.push_back(3);  // the pattern ends: step 0's action is asked once
  EXPECT_EQ(got, want);
  EXPECT_EQ(st.active, 0);
  EXPECT_EQ(st.step, 0);
  EXPECT_DRAWS(1410, 3);

  // 22061 % 5 = 1: far_ptn1_2 (1/50 17/30 19/40 18/10 2/30); start 23547 % 5 = 2;
  // end 9660 % 3 + 2 = 2: only the start step, 40 calls, then step 0's action.
  got.clear();
  want.clear();
  for (int i = 23; i <= 63; i++) got.push_back(call());
  for (int i = 23; i <= 62; i++) want.push_back(19);
  want.push_back(1);
  EXPECT_EQ(got, want);
  EXPECT_EQ(st.active, 0);

  // 6752 % 5 = 2: far_ptn1_3 (19/27 6/29 18/50 19/20 2/20); start 12581 % 5 = 1;
  // end 11938 % 4 + 1 = 3: 29 calls of 6, then 18 enters.
  got.clear();
  want.clear();
  for (int i = 64; i <= 93; i++) got.push_back(call());
  for (int i = 64; i <= 92; i++) want.push_back(6);
  want.push_back(18);
  EXPECT_EQ(got, want);
  EXPECT_EQ(st.pattern, far->stand->ptn[2]);
  EXPECT_EQ(st.step, 2);
  EXPECT_EQ(st.step_end, 3);
  EXPECT_DRAWS(1410, 9);
}

TEST_F(Decide, StartStepOfNoFramesIsPassedOverInTheChoosingCall) {
  // State 95: 26775 % 5 = 0 -> middle/stand ptn1 = middle_ptn1_1 (0/0 16/15 13/10 ...);
  // start 3635 % 5 = 0; end 21933 % 5 = 3.
  opp.xpos = self.xpos + 200;
  set_rand(95);
  std::vector<int32_t> got, want;
  for (int i = 1; i <= 28; i++) got.push_back(call());
  for (int i = 1; i <= 16; i++) want.push_back(16);
  for (int i = 17; i <= 27; i++) want.push_back(13);
  want.push_back(0);
  EXPECT_EQ(got, want);
}

TEST_F(Decide, RangeBoundariesAndStancePrecedence) {
  struct Case {
    int d;
    int32_t opp_status;
    const _STTSTBL* range;
    int stance;  // 0 jump, 1 sit, 2 stand
  } cases[] = {
      {139, STATUS_ST, vidu_AI_data.near, 2},
      {140, STATUS_ST, vidu_AI_data.middle, 2},
      {239, STATUS_ST, vidu_AI_data.middle, 2},
      {240, STATUS_ST, vidu_AI_data.far, 2},
      {-139, STATUS_ST, vidu_AI_data.near, 2},  // on the other side
      {-240, STATUS_ST, vidu_AI_data.far, 2},
      {100, STATUS_JP, vidu_AI_data.near, 0},
      {100, STATUS_SI, vidu_AI_data.near, 1},
      {100, STATUS_DW, vidu_AI_data.near, 1},
      {300, STATUS_JP | STATUS_SI, vidu_AI_data.far, 1},
      {200, STATUS_JP | STATUS_DW, vidu_AI_data.middle, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.d << " status " << c.opp_status);
    memset(&st, 0, sizeof st);
    opp.xpos = self.xpos + c.d;
    opp.status = c.opp_status;
    set_rand(7);
    call();
    const _PTNTBL* stance[3] = {c.range->jump, c.range->sit, c.range->stand};
    EXPECT_EQ(st.range_table, c.range);
    EXPECT_EQ(st.stance_table, stance[c.stance]);
  }
}

TEST_F(Decide, StunnedFighterStillChoosesAPatternButAnswersNothing) {
  self.stun = 3;
  set_rand(1410);
  EXPECT_EQ(call(), -1);
  EXPECT_EQ(st.active, 1);
  EXPECT_EQ(st.pattern, vidu_AI_data.far->stand->ptn[0]);
  EXPECT_DRAWS(1410, 3);
}

TEST_F(Decide, HitReflexAnswersByStanceWithItsDraws) {
  // Draws named per seed; each test that holds draws its own number and the last wins;
  // a stance that does not hold draws nothing.
  struct Case {
    const char* what;
    uint32_t seed;
    int32_t status;
    int32_t want;
    int draws;
  } cases[] = {
      {"standing, 8603 9419: 3 < 5, 19 < 50", 55, STATUS_ST, 20, 2},
      {"standing, 10903 4890: 3 < 5, 90", 24, STATUS_ST, 21, 2},
      {"crouching, 8603 9419", 55, STATUS_SI, 17, 2},
      {"crouching and standing, 27201 12211 26586: ST after SI wins", 132,
       STATUS_SI | STATUS_ST, 21, 3},
      {"airborne, 8603 9419: always 42", 55, STATUS_JP, 42, 2},
      {"airborne, 10903 4890: always 42", 24, STATUS_JP, 42, 2},
      {"lying, 30893 1805 18539: 93 no, 5 < 10, 39 < 50", 68, STATUS_DW, 20, 3},
      {"standing, 16838: 38 >= 5, nothing, no more draws", 1, STATUS_ST, -1, 1},
      {"no stance, 8603: 3 < 5 but nothing to answer", 55, 0, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    running(&kSevensPattern);
    self.status = STATUS_DM | c.status;
    set_rand(c.seed);
    EXPECT_EQ(call(), c.want);
    EXPECT_DRAWS(c.seed, c.draws);
    EXPECT_EQ(st.wait, 5);  // the pattern did not run
  }
}

TEST_F(Decide, ProjectileReflexKindsAndPrecedence) {
  struct Case {
    uint32_t seed;  // first draw % 100
    int32_t attack;
    int32_t kind_a;  // vidu
    int32_t kind_b;  // voz
  } cases[] = {
      {2, ATTACK_ST, 6, 21},          // 9
      {2, ATTACK_SI, 6, 18},          // 9
      {6, ATTACK_ST, 6, 6},           // 26
      {1, ATTACK_ST, 21, 16},         // 38
      {1, ATTACK_SI | ATTACK_NP, 18, 16},
      {5, ATTACK_ST, 7, 16},          // 56: kind A answers the pattern's step
      {11, ATTACK_ST, 7, 7},          // 82: neither kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " attack " << c.attack);
    projectile(-60, c.attack);
    running(&kSevensPattern);
    set_rand(c.seed);
    EXPECT_EQ(call(vidu_AI), c.kind_a);
    EXPECT_DRAWS(c.seed, 1);
    running(&kSevensPattern);
    set_rand(c.seed);
    EXPECT_EQ(call(voz_AI), c.kind_b);
  }

  // Being hit and a projectile close: the hit reflex's 20 (27201 12211) is dropped,
  // 26586 % 100 = 86 chooses nothing, and the pattern runs.
  self.status = STATUS_DM | STATUS_ST;
  projectile(30, ATTACK_ST);
  running(&kSevensPattern);
  set_rand(132);
  EXPECT_EQ(call(), 7);
  EXPECT_DRAWS(132, 3);
  memset(tobiobject, 0, sizeof tobiobject);
  running(&kSevensPattern);
  set_rand(132);
  EXPECT_EQ(call(), 20);

  // A refused reflex command is dropped and the pattern runs.
  self.status = STATUS_ST;
  projectile(30, ATTACK_ST);
  cmds[6].need_status = -1;
  running(&kSevensPattern);
  set_rand(2);
  EXPECT_EQ(call(), 7);
}

TEST_F(Decide, ProjectileSearchRangeOwnerAndAttack) {
  int32_t attr = 0;
  self.xpos = 300;
  struct Case {
    int dx;
    int32_t owner;
    int32_t attack;
    bool found;
  } cases[] = {
      {79, OWNER_SIDE1, ATTACK_ST, true},   {-79, OWNER_SIDE1, ATTACK_ST, true},
      {80, OWNER_SIDE1, ATTACK_ST, false},  {-80, OWNER_SIDE1, ATTACK_ST, false},
      {10, OWNER_SIDE2, ATTACK_ST, false},  {10, OWNER_EFFECT, ATTACK_ST, false},
      {10, OWNER_SIDE1, ATTACK_NP, false},  {10, OWNER_SIDE1, ATTACK_NP | ATTACK_SI, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " owner " << c.owner << " attack " << c.attack);
    memset(tobiobject, 0, sizeof tobiobject);
    projectile(c.dx, c.attack, c.owner);
    attr = 12345;
    EXPECT_EQ(search_tobi(tobiobject, &self, TOBIOBJECT_SLOTS, 80.0f, OWNER_SIDE1, &attr),
              c.found);
    EXPECT_EQ(attr, c.found ? c.attack : 12345);
  }
  // The first slot in order wins; heights are not looked at.
  memset(tobiobject, 0, sizeof tobiobject);
  tobiobject[2] = {};
  tobiobject[2].owner = OWNER_SIDE1;
  tobiobject[2].attack = ATTACK_SI;
  tobiobject[2].xpos = 250;
  tobiobject[2].ypos = 0;
  tobiobject[9] = tobiobject[2];
  tobiobject[9].attack = ATTACK_ST;
  EXPECT_TRUE(search_tobi(tobiobject, &self, TOBIOBJECT_SLOTS, 80.0f, OWNER_SIDE1, &attr));
  EXPECT_EQ(attr, (int32_t)ATTACK_SI);
  EXPECT_FALSE(search_tobi(tobiobject, &self, 2, 80.0f, OWNER_SIDE1, &attr));
  EXPECT_EQ(getdistance(&self, &tobiobject[2]), 50);
}

TEST_F(Decide, RefusalsWhileAStepRuns) {
  // Running step 0 (7) with time left: refused answers -1 and keeps the pattern;
  // out of range ends it.
  running(&kSevensPattern);
  cmds[7].need_status = STATUS_JP;
  EXPECT_EQ(call(), -1);
  EXPECT_EQ(st.active, 1);
  EXPECT_EQ(st.wait, 4);
  cmds[7].need_status = 0;
  cmds[7].max_dx = 300.0f;  // exactly the distance: out of range for the computer
  EXPECT_EQ(call(), -1);
  EXPECT_EQ(st.active, 0);
}

// A tree of one pattern whose data offsets point outside it.
const _AIBODY kWild[3] = {{7, 2, 0, 5, 0}, {8, 2, -9, 0, 2}, {10, 2, 0, 0, 0}};
const _AIDATA kWildPattern = {3, kWild};
const _PTNTBL kWildPtn = {{&kWildPattern, &kWildPattern, &kWildPattern, &kWildPattern,
                           &kWildPattern}};
const _STTSTBL kWildRange = {&kWildPtn, &kWildPtn, &kWildPtn};
const _AITBL kWildTree = {&kWildRange, &kWildRange, &kWildRange};

TEST_F(Decide, StepOffsetsNeverLeaveThePattern) {
  // A refused step whose offset points past the end ends the pattern instead.
  st.active = 1;
  st.pattern = &kWildPattern;
  st.step = 0;
  st.step_end = 2;
  st.wait = 2;
  cmds[7].need_status = -1;
  EXPECT_EQ(ai_decide(&kWildTree, AI_REFLEX_A, &st, &stg, &opp, &self, cmds, 256, 2), -1);
  EXPECT_EQ(st.active, 0);
  EXPECT_EQ(st.step, 0);
  // Branch mode 1 on step 1 would go to -8; mode 2 to 3, one past the end.
  for (int mode : {1, 2}) {
    st.active = 1;
    st.step = 1;
    st.step_end = 2;
    st.wait = 2;
    st.branch = mode;
    EXPECT_EQ(ai_decide(&kWildTree, AI_REFLEX_A, &st, &stg, &opp, &self, cmds, 256, 2), -1);
    EXPECT_EQ(st.active, 0);
    EXPECT_EQ(st.step, 0);
  }
  // A record left pointing past its pattern is not read from.
  st.active = 1;
  st.branch = 0;
  st.step = 7;
  EXPECT_EQ(ai_decide(&kWildTree, AI_REFLEX_A, &st, &stg, &opp, &self, cmds, 256, 2), -1);
  EXPECT_EQ(st.active, 0);
}

TEST_F(Decide, BranchModeMovesTheStepEveryCall) {
  static const _AIBODY b[3] = {{7, 9, 2, 0, 1}, {8, 9, 0, 0, 0}, {10, 9, 0, 0, 0}};
  static const _AIDATA p = {3, b};
  st.active = 1;
  st.pattern = &p;
  st.step = 0;
  st.step_end = 2;
  st.wait = 1;
  set_AIstatus(0, 2, 1);
  EXPECT_EQ(vidu_aistatus2.branch, 1);
  st.branch = 1;  // on_branch1 of step 0 is 2: step 2, its frames, then it runs
  EXPECT_EQ(call(), 10);
  EXPECT_EQ(st.step, 2);
  EXPECT_EQ(st.wait, 8);
  set_AIstatus(0, 2, 0);
}

TEST_F(Decide, EntryPointsPickRecordSideAndFighters) {
  EXPECT_EQ(AI(8, 2), -1);
  EXPECT_EQ(AI(-1, 1), -1);
  Init_AI(8, 2);  // nothing happens
  // Side 2 plays voz with p2key against p1object; side 1's voz record stays.
  permissive(p2key);
  memset(p1key, 0, sizeof p1key);
  memset(&voz_aistatus1, 0, sizeof voz_aistatus1);
  memset(&voz_aistatus2, 0, sizeof voz_aistatus2);
  memset(&p1object, 0, sizeof p1object);
  memset(&p2object, 0, sizeof p2object);
  p1object.xpos = 100;
  p2object.xpos = 400;
  p1object.status = p2object.status = STATUS_ST;
  set_rand(1410);
  EXPECT_NE(AI(2, 2), -1);
  EXPECT_EQ(voz_aistatus2.active, 1);
  EXPECT_EQ(voz_aistatus2.range_table, voz_AI_data.far);
  EXPECT_EQ(voz_aistatus1.active, 0);
  Init_AI(2, 1);
  EXPECT_EQ(voz_aistatus2.active, 1);
  Init_AI(2, 2);
  EXPECT_EQ(voz_aistatus2.active, 0);
  // Side 1 asks p1key: nothing is in it but the zero entry 255 and zero entries.
  for (int i = 0; i < CONT_IN_USE; i++) p1key[i].need_status = -1;
  EXPECT_EQ(AI(2, 1), -1);
  EXPECT_EQ(voz_aistatus1.active, 1);
  memset(p2key, 0, sizeof p2key);
  memset(&voz_aistatus1, 0, sizeof voz_aistatus1);
  memset(&voz_aistatus2, 0, sizeof voz_aistatus2);
}

// ---- the availability test ---------------------------------------------------------

TEST(LookCommand, CaseTable) {
  _CONT c[CONT_TABLE_SIZE];
  memset(c, 0, sizeof c);
  for (int i = 0; i < CONT_IN_USE; i++) c[i].need_status = -1;
  // 0: LP, standing, within 100 x 50, levels up to 0 or exactly 70.
  c[0] = entry(100.0f, 50.0f, 0, 70, 7, 0.0f, (int32_t)STATUS_ST);
  // 1: the super art, costs 100, levels up to 9.
  c[1] = entry(999.0f, 999.0f, 9, -1, 44, 100.0f, 0);
  // 2: no level rule at all.
  c[2] = entry(999.0f, 999.0f, -1, -1, 12, 0.0f, 0);
  // 3 and 4: the same action twice, the first out of reach.
  c[3] = entry(10.0f, 999.0f, 0, -1, 19, 0.0f, 0);
  c[4] = entry(999.0f, 999.0f, 0, -1, 19, 0.0f, 0);
  struct Case {
    const char* what;
    int32_t action, status, level, dx, dy, maxflag;
    int32_t want, want_maxflag;
    float want_gauge;
  } cases[] = {
      {"in range, level 0", 7, STATUS_ST, 0, 99, 49, 0, 0, 0, 150.0f},
      {"level below the rule", 7, STATUS_ST, -5, 99, 0, 0, 0, 0, 150.0f},
      {"dx exactly max_dx", 7, STATUS_ST, 0, 100, 0, 0, 2, 0, 150.0f},
      {"dy exactly max_dy", 7, STATUS_ST, 0, 0, 50, 0, 2, 0, 150.0f},
      {"status missing", 7, STATUS_SI, 0, 10, 0, 0, 1, 0, 150.0f},
      {"status missing, out of range", 7, STATUS_SI, 0, 500, 0, 0, 1, 0, 150.0f},
      {"level above the rule", 7, STATUS_ST, 10, 10, 0, 0, 1, 0, 150.0f},
      {"level equal to level_eq", 7, STATUS_ST, 70, 10, 0, 0, 0, 0, 150.0f},
      {"both rules off", 12, STATUS_ST, -1, 0, 0, 0, 1, 0, 150.0f},
      {"cost outside MAX mode", 44, STATUS_ST, 0, 0, 0, 0, 1, 0, 150.0f},
      {"cost in MAX mode pays and ends it", 44, STATUS_ST, 0, 0, 0, 1, 0, 0, 50.0f},
      {"cost in MAX mode, level too high", 44, STATUS_ST, 40, 0, 0, 1, 1, 1, 150.0f},
      {"first out of reach, second allowed", 19, STATUS_ST, 0, 50, 0, 0, 0, 0, 150.0f},
      {"no entry of the action", 46, STATUS_ST, 0, 0, 0, 0, 1, 0, 150.0f},
      {"the empty entries' script is not asked", -1, -1, 0, 0, 0, 0, 1, 0, 150.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    float gauge = 150.0f;
    int32_t maxflag = k.maxflag;
    EXPECT_EQ(look_command(c, k.action, 255, k.status, k.level, 300, 440, 300 - k.dx, 440 - k.dy,
                           &gauge, &maxflag),
              k.want);
    EXPECT_EQ(maxflag, k.want_maxflag);
    EXPECT_EQ(gauge, k.want_gauge);
  }
}

TEST(LookCommand, TheTwoHundredFiftySixthEntryIsScanned) {
  _CONT c[CONT_TABLE_SIZE];
  memset(c, 0, sizeof c);
  for (int i = 0; i < CONT_IN_USE; i++) c[i].need_status = -1;
  float gauge = 0.0f;
  int32_t maxflag = 0;
  // Untouched entry 255: script 0, no status, a 0 x 0 window: action 0 is out of reach.
  EXPECT_EQ(look_command(c, 0, 256, STATUS_ST, 0, 10, 440, 10, 440, &gauge, &maxflag), 2);
  EXPECT_EQ(look_command(c, 0, 255, STATUS_ST, 0, 10, 440, 10, 440, &gauge, &maxflag), 1);
  // A stand command earlier in the list still wins when allowed.
  c[0] = entry(999.0f, 999.0f, 0, -1, 0, 0.0f, 0);
  EXPECT_EQ(look_command(c, 0, 256, STATUS_ST, 0, 10, 440, 300, 440, &gauge, &maxflag), 0);
  EXPECT_EQ(look_command(c, 0, 256, STATUS_ST, 100, 10, 440, 300, 440, &gauge, &maxflag), 2);
  // A command held only in entry 255 is found by the full scan.
  c[255] = entry(999.0f, 999.0f, 0, -1, 19, 0.0f, 0);
  EXPECT_EQ(look_command(c, 19, 256, STATUS_ST, 0, 10, 440, 300, 440, &gauge, &maxflag), 0);
  EXPECT_EQ(look_command(c, 19, 255, STATUS_ST, 0, 10, 440, 300, 440, &gauge, &maxflag), 1);
}

TEST_F(Decide, ZeroStepEndsAPatternWhenNothingAllowsIt) {
  // Action 0 at cancel level 100 is not allowed by the stand entry, and entry 255
  // makes it "elsewhere": while the step runs that ends the pattern.
  static const _AIBODY b[2] = {{0, 4, 0, 0, 0}, {7, 4, 0, 0, 0}};
  static const _AIDATA p = {2, b};
  for (int a = 0; a <= 48; a++) cmds[a].level = 0;
  static _SCRIPT frames[2];
  frames[0].cancel_level = 100;
  self.script = frames;  // not a loaded block: frame_in_force gives null
  running(&p);
  // Without a loaded frame the fighter counts as standing free (level 0): allowed.
  EXPECT_EQ(call(), 0);
  // From a real block of the side's table the level 100 holds.
  _SCRIPT* blk = script_alloc(p2script, 200, 1);
  ASSERT_NE(blk, nullptr);
  blk[0].cancel_level = 100;
  self.script = blk;
  self.script_no = 200;
  self.frame = 0;
  running(&p);
  EXPECT_EQ(call(), -1);
  EXPECT_EQ(st.active, 0);
  freescript(p2script, SCRIPT_TABLE_SIZE);
}

}  // namespace
