// The match tick: the order of the two sides, freezes, the KO slow motion, the
// edge and camera limits, hits with their sparks, tints and voices, throws and
// the gauge check. Every tick goes through the window procedure.
#include <pthread.h>

#include "match_lab.h"

using lab::Lab;
using lab::line;
using lab::place;
using lab::put_script;

namespace {

TEST_F(Lab, FightersStartAsAMatchOpens) {
  // The laboratory stands on a real match: life, gauge and power as a round starts.
  mh_start_versus(0, 0, 1, 1);
  EXPECT_EQ(p1object.hp, 128.0f);
  EXPECT_EQ(p2object.gauge, 50.0f);
  EXPECT_EQ(p1object.power, 1.0f);
  EXPECT_EQ(stage.gauge_max1, 100.0f);
}

// ---- trades --------------------------------------------------------------------

TEST_F(Lab, TradeWithHitStopAppliesOnlySideOnesStrike) {
  strike_frame(p1script).hitstop = 10;
  strike_frame(p1script).stun = 7;
  strike_frame(p2script).hitstop = 6;
  strike_frame(p2script).stun = 9;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_STRIKE, 450, -1);
  mh_tick(0, 0);
  EXPECT_EQ(p2object.hp, 128.0f - 15.0f);  // 10 x 1.5
  EXPECT_EQ(p2object.script_no, lab::SC_HURT);
  EXPECT_EQ(p1object.hp, 128.0f) << "side 2's strike is not applied under side 1's hit stop";
  EXPECT_EQ(p1object.script_no, lab::SC_STRIKE);
  EXPECT_EQ(p1object.stun, 9) << "but its stun was given in its judgement";
  EXPECT_EQ(p2object.stun, 7);
  EXPECT_EQ(stage.freeze1, 10);
  EXPECT_EQ(stage.freeze2, 10);
  EXPECT_EQ(drawprio_fight, 1);
}

TEST_F(Lab, TradeWithoutHitStopAppliesBothSideOneFirst) {
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_STRIKE, 450, -1);
  mh_tick(0, 0);
  EXPECT_EQ(p2object.hp, 113.0f);
  EXPECT_EQ(p1object.hp, 113.0f);
  EXPECT_EQ(p1object.script_no, lab::SC_HURT);
  EXPECT_EQ(p2object.script_no, lab::SC_HURT);
  EXPECT_EQ(stage.freeze1, 0);
  // Side 1's application came first: side 2 was already in its reaction (not
  // attacking) when its own strike was applied, so the front stays side 1's.
  EXPECT_EQ(drawprio_fight, 1);
  // Both were struck while attacking: counter hits.
  EXPECT_EQ(stage.flash, 1);
  EXPECT_TRUE(lab::system_voices().count(17));
  // Gauges: each gained 2 x 10 and lost nothing.
  EXPECT_EQ(p1object.gauge, 70.0f);
  EXPECT_EQ(p2object.gauge, 70.0f);

  // Side 2's strike is judged first: its contact jump takes it onto a frame
  // whose body is out of reach before side 1's strike is judged.
  SetUp();
  const int32_t far_box[4] = {-300, -50, 1, 1}, away[4] = {0, -500, 1, 1};
  lab::put_sprite(p2sprite, 502, far_box, away);
  std::vector<_SCRIPT> jump = {line(), line(lab::SPR_PUNCH), line(502)};
  jump[0].next = 2;
  jump[1].next = 2;
  jump[1].attack = (int32_t)(ATTACK_ST | ATTACK_AJ);
  jump[1].damage = 10;
  jump[1].hit_next = 2;
  put_script(p2script, lab::SC_CHAIN, jump);
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_CHAIN, 450, -1);
  mh_tick(0, 0);
  EXPECT_EQ(p1object.hp, 113.0f);
  EXPECT_EQ(p2object.hp, 128.0f) << "side 1's strike found side 2 already gone";
  EXPECT_EQ(p2object.frame, 4);
}

// ---- freezes ---------------------------------------------------------------------

TEST_F(Lab, HitStopOfNHoldsBothSidesForNMinusOneTicks) {
  strike_frame(p1script).hitstop = 10;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  mh_tick(0, 0);
  ASSERT_EQ(p2object.script_no, lab::SC_HURT);
  ASSERT_EQ(p2object.frame, 0);
  int held = 0;
  while (p2object.frame == 0 && held < 50) {
    mh_tick(0, 0);
    if (p2object.frame == 0) held++;
  }
  EXPECT_EQ(held, 9);
  EXPECT_EQ(p2object.frame, 2);
}

TEST_F(Lab, SuperArtStartFreezesTheOpponentOnThatCallAndTheNext28) {
  std::vector<_SCRIPT> sa = lab::chain(lab::CHAIN_LINES);
  for (auto& f : sa) f.attack = (int32_t)ATTACK_SS;
  sa[0].attack = (int32_t)ATTACK_NP;
  put_script(p1script, lab::SC_CHAIN, sa);
  p1tl[lab::SC_CHAIN] = lab::CHAIN_LINES;
  place(&p1object, p1script, lab::SC_CHAIN, 300, 1);
  place(&p2object, p2script, lab::SC_HURT, 600, -1);
  superarts_flag1 = 0;
  super_owner = 0;
  mh_tick(0, 0);  // side 1 steps onto its first SS frame; side 2 still moves
  ASSERT_EQ(p2object.frame, 2);
  int frozen = 0;
  for (int i = 0; i < 40; i++) {
    int32_t before = p2object.frame;
    mh_tick(0, 0);
    if (p2object.frame == before) frozen++;
    if (i == 0) {
      EXPECT_EQ(superarts_flag1, 1);
      EXPECT_EQ(super_owner & 1, 1);
      EXPECT_EQ(p1object.afterimage, lab::CHAIN_LINES) << "the script's line count";
    }
  }
  EXPECT_EQ(frozen, 29);
  EXPECT_EQ(p2object.stun, 45 - 1) << "45 against a defender in damage, set anew each call";
}

TEST_F(Lab, KoSlowMotionRunsScriptsOnHalfItsCallsButPushApartOnAll) {
  place(&p1object, p1script, lab::SC_CHAIN, 300, 1);
  place(&p2object, p2script, lab::SC_HURT, 700, -1);
  stage.slowmo = 120;
  stage.blink = 0;
  stage.push_apart = 200;
  runmode.mode = RUN_ROUND_OVER;
  runmode.step = 0;
  int steps = 0;
  for (int i = 0; i < 120; i++) {
    int32_t before = p1object.frame;
    fight_versus_main(0, 0);
    if (p1object.frame != before) steps++;
    // blink 0 -> 1 goes on; the call that brings it back to 0 returns.
    if (i < 2) {
      EXPECT_EQ(p1object.frame != before, i == 0) << "call " << i + 1;
    }
  }
  EXPECT_EQ(steps, 60);
  EXPECT_EQ(stage.push_apart, 80);
  EXPECT_EQ(stage.slowmo, 0);
  int32_t before = p1object.frame;
  fight_versus_main(0, 0);
  EXPECT_NE(p1object.frame, before) << "every call runs once the slow motion is over";
}

// ---- edge and camera limits -----------------------------------------------------

struct EdgeCase {
  int32_t scroll, x1, x2;
  int32_t want_scroll, want_x1, want_x2;
};

class Edges : public Lab, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Edges, FighterPastTheBandDragsTheCameraUnlessTheOpponentHoldsTheOtherEdge) {
  const EdgeCase& c = GetParam();
  place(&p1object, p1script, lab::SC_IDLE, c.x1, 1);
  place(&p2object, p2script, lab::SC_IDLE, c.x2, -1);
  scrollx = c.scroll;
  mh_tick(0, 0);
  EXPECT_EQ(scrollx, c.want_scroll);
  EXPECT_EQ(p1object.xpos, c.want_x1);
  EXPECT_EQ(p2object.xpos, c.want_x2);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Edges,
    ::testing::Values(EdgeCase{160, 170, 480, 150, 170, 480},   // 10 left of the band
                      EdgeCase{160, 170, 780, 160, 180, 780},   // opponent on the right edge
                      EdgeCase{5, 0, 400, 0, 20, 400},          // camera stops at 0
                      EdgeCase{300, 400, 930, 310, 400, 930},   // side 2 past the right
                      EdgeCase{315, 500, 950, 320, 500, 940},   // camera stops at 320
                      EdgeCase{160, 180, 800, 160, 180, 780},   // side 1 on the left edge holds
                      EdgeCase{160, 150, 800, 160, 180, 780},   // both out: both put back
                      // The far ends of the int range (the script step keeps
                      // them to the stage first).
                      EdgeCase{160, INT32_MIN, 400, 0, 20, 400},
                      EdgeCase{160, INT32_MIN, INT32_MAX, 160, 180, 780},
                      EdgeCase{160, INT32_MAX, INT32_MIN, 160, 780, 180}));

// Fighters with no script to step keep whatever position they were given: the
// pull and the limits work out their distances without overflow.
TEST_F(Lab, PullAndLimitsTakeFightersAtTheEndsOfTheIntRange) {
  const EdgeCase rows[] = {
      {160, INT32_MIN, INT32_MAX, 160, 180, 780},
      {160, INT32_MAX, INT32_MIN, 160, 780, 180},
      {160, INT32_MIN, 400, 0, 20, 388},  // side 2 pulled 12 towards side 1
      {160, 400, INT32_MAX, 320, 412, 940},
      {160, INT32_MIN + 1, INT32_MIN, 0, 20, 20},
  };
  for (const EdgeCase& c : rows) {
    SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2);
    place(&p1object, p1script, lab::SC_IDLE, c.x1, 1);
    place(&p2object, p2script, lab::SC_IDLE, c.x2, -1);
    p1object.script = nullptr;
    p2object.script = nullptr;
    p1object.pull_px = p2object.pull_px = 12;
    scrollx = c.scroll;
    mh_tick(0, 0);
    EXPECT_EQ(scrollx, c.want_scroll);
    EXPECT_EQ(p1object.xpos, c.want_x1);
    EXPECT_EQ(p2object.xpos, c.want_x2);
  }
}

// ---- sparks, tints and voices ----------------------------------------------------

struct SparkCase {
  int32_t attack;  // besides ST
  bool guard;
  int32_t level;
  int32_t spark;
  int32_t tint;    // -1 = left as it was
  int voice;       // -1 = none
  int shot_voice;  // the same hit from a projectile
};

class Sparks : public Lab, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(Sparks, StrikeChoosesSparkTintAndVoice) {
  const SparkCase& c = GetParam();
  _SCRIPT& f = strike_frame(p1script);
  f.attack = (int32_t)ATTACK_ST | c.attack;
  f.react_level = c.level;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  p2object.hit_effect = 0x77;
  p2object.path = &p2path[0];
  p2object.apath_step = 3;
  mh_tick(0, c.guard ? 0x04 : 0);
  std::vector<int32_t> s = lab::sparks();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], c.spark);
  EXPECT_EQ(p2object.hit_effect, c.tint == -1 ? 0x77 : c.tint);
  std::set<int> want;
  if (c.voice >= 0) want.insert(c.voice);
  EXPECT_EQ(lab::system_voices(), want);
  EXPECT_EQ(p2object.script_no, c.guard ? lab::SC_GUARD : lab::SC_HURT);
  EXPECT_EQ((p2object.status & STATUS_GD) != 0, c.guard);
  EXPECT_EQ(p2object.path, nullptr) << "a strike's reaction starts without paths";
  EXPECT_EQ(p2object.apath_step, 0);
}

TEST_P(Sparks, ProjectileChoosesSparkTintAndVoiceAtItsAttackBox) {
  const SparkCase& c = GetParam();
  std::vector<_SCRIPT> shot = {line(lab::SPR_PUNCH), line(lab::SPR_PUNCH)};
  for (auto& f : shot) {
    f.attack = (int32_t)ATTACK_ST | c.attack;
    f.damage = 10;
    f.react_level = c.level;
    f.hit_wait = 100;
  }
  shot[0].next = 2;
  put_script(tobiscript, lab::SC_SHOT, shot);
  place(&p1object, p1script, lab::SC_IDLE, 200, 1);
  p1object.dir = -1;  // the spark takes the fighter's facing, not the shot's
  // The shot's attack box (dx 40) sits on side 2's body.
  create_obj(lab::SC_SHOT, tobiobject, tobiscript[lab::SC_SHOT], 400, GROUND_Y,
             TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 0);
  p2object.hit_effect = 0x77;
  p2object.dir = 1;
  p2object.path = &p2path[0];
  p2object.apath_step = 3;
  mh_tick(0, c.guard ? 0x04 : 0);
  const _OBJECT* spark = nullptr;
  for (auto& o : tobiobject)
    if (o.owner == OWNER_EFFECT) spark = &o;
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->script_no, c.spark);
  EXPECT_EQ(spark->dir, -1);
  EXPECT_EQ(p2object.hit_effect, c.tint == -1 ? 0x77 : c.tint);
  std::set<int> want;
  if (c.shot_voice >= 0) want.insert(c.shot_voice);
  EXPECT_EQ(lab::system_voices(), want);
  EXPECT_EQ(p2object.hp, c.guard ? 128.0f : 113.0f);
  EXPECT_EQ(p2object.dir, 1) << "a projectile hit leaves the defender's facing";
  EXPECT_EQ(p2object.path, &p2path[0]) << "and its paths";
  EXPECT_EQ(p2object.apath_step, 3);
  EXPECT_EQ(p1object.gauge, c.guard ? 55.0f : 70.0f) << "guarded mid: D/2; hit: 2D";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sparks,
    ::testing::Values(SparkCase{0, false, 0, 2, 0, 1, 1}, SparkCase{0, false, 1, 2, 0, 2, 1},
                      SparkCase{0, false, 2, 2, 0, 3, 1}, SparkCase{0, false, 3, 2, 0, 1, 1},
                      SparkCase{(int32_t)ATTACK_HC, false, 1, 12, 0, 2, 1},
                      SparkCase{(int32_t)ATTACK_BU, false, 2, 4, 0x40, -1, -1},
                      SparkCase{(int32_t)(ATTACK_BU | ATTACK_HC), false, 0, 4, 0x40, -1, -1},
                      SparkCase{(int32_t)ATTACK_FZ, false, 0, 5, 0x8000, -1, -1},
                      SparkCase{(int32_t)(ATTACK_FZ | ATTACK_BU), false, 1, 5, 0x8000, -1, -1},
                      SparkCase{(int32_t)ATTACK_PZ, false, 0, 6, 0x10000, -1, -1},
                      SparkCase{(int32_t)(ATTACK_PZ | ATTACK_FZ), false, 2, 6, 0x10000, -1, -1},
                      SparkCase{0, true, 0, 3, -1, 0, 0}, SparkCase{0, true, 2, 3, -1, 0, 0},
                      SparkCase{(int32_t)ATTACK_PZ, true, 1, 3, -1, 0, 0}));

TEST_F(Lab, NjContactGuardedStartsTheGuardButMakesNoSparkNoVoiceNoGuardBit) {
  strike_frame(p1script).attack = (int32_t)(ATTACK_ST | ATTACK_NJ);
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  mh_tick(0, 0x04);
  EXPECT_EQ(p2object.script_no, lab::SC_GUARD);
  EXPECT_TRUE(lab::sparks().empty());
  EXPECT_TRUE(lab::system_voices().empty());
  EXPECT_EQ(p2object.status & STATUS_GD, 0);
}

// ---- KO, chip damage and counter hits ---------------------------------------------

TEST_F(Lab, GuardedChipStrikeThatKnocksOutKeepsTheGuardSparkVoiceAndBit) {
  _SCRIPT& f = strike_frame(p1script);
  f.attack = (int32_t)(ATTACK_ST | ATTACK_HC);
  f.damage = 16;  // mid guarded with HC: D/8 = 2, x 1.5 = 3
  f.react_level = 1;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  p2object.hp = 2.0f;
  mh_tick(0, 0x04);
  EXPECT_EQ(p2object.hp, 0.0f) << "-1 floored";
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  EXPECT_EQ(stage.slowmo, 120);
  EXPECT_EQ(stage.sa_finish, 0);
  EXPECT_EQ(p2object.script_no, lab::SC_KO) << "row 6, column 1 raised to 2";
  EXPECT_NE(p2object.status & STATUS_GD, 0);
  EXPECT_EQ(lab::sparks(), std::vector<int32_t>{3});
  EXPECT_EQ(lab::system_voices(), std::set<int>{0});
}

TEST_F(Lab, GuardedChipProjectileThatKnocksOutTakesTheHitBranch) {
  std::vector<_SCRIPT> shot = {line(lab::SPR_PUNCH), line(lab::SPR_PUNCH)};
  for (auto& f : shot) {
    f.attack = (int32_t)(ATTACK_ST | ATTACK_HC);
    f.damage = 16;
    f.hit_wait = 100;
  }
  shot[0].next = 2;
  put_script(tobiscript, lab::SC_SHOT, shot);
  place(&p1object, p1script, lab::SC_IDLE, 200, 1);
  create_obj(lab::SC_SHOT, tobiobject, tobiscript[lab::SC_SHOT], 400, GROUND_Y,
             TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 0);
  p2object.hp = 2.0f;
  mh_tick(0, 0x04);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  EXPECT_EQ(p2object.script_no, lab::SC_KO);
  EXPECT_EQ(lab::sparks(), std::vector<int32_t>{12});
  EXPECT_EQ(lab::system_voices(), std::set<int>{1});
  EXPECT_EQ(p2object.status & STATUS_GD, 0);
}

TEST_F(Lab, SuperArtStrikeThatKnocksOutSetsTheFinishAndOnlyTheFirstKoCounts) {
  _SCRIPT& f = strike_frame(p1script);
  f.attack = (int32_t)(ATTACK_ST | ATTACK_SA);
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  p2object.hp = 1.0f;
  mh_tick(0, 0);
  EXPECT_EQ(stage.sa_finish, 1);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  // A second KO in the round over changes neither the mode's step nor the slow motion.
  runmode.step = 5;
  stage.slowmo = 0;
  stage.sa_finish = 0;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_IDLE, 450, -1);
  p2config.path_table[3][2] = lab::SC_KO;
  fight_versus_main(0, 0);
  EXPECT_EQ(runmode.step, 5);
  EXPECT_EQ(stage.slowmo, 0);
  EXPECT_EQ(stage.sa_finish, 0);
  EXPECT_EQ(p2object.script_no, lab::SC_KO) << "a hit row stays, column 0 raised to 2";
}

TEST_F(Lab, CounterHitOnAnAttackingDefenderFlashes) {
  std::vector<_SCRIPT> busy = {line()};
  busy[0].attack = (int32_t)ATTACK_ST;  // attacking, its box far behind
  put_script(p2script, lab::SC_CHAIN, busy);
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_CHAIN, 450, -1);
  stage.flash = 0;
  mh_tick(0, 0);
  EXPECT_EQ(stage.flash, 1);
  EXPECT_EQ(lab::system_voices(), (std::set<int>{1, 17}));
  // A defender that is not attacking: no flash.
  mh_start_versus(0, 0, 1, 1);
  SetUp();
  stage.flash = 0;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  mh_tick(0, 0);
  EXPECT_EQ(stage.flash, 0);
  EXPECT_EQ(lab::system_voices(), std::set<int>{1});
}

TEST_F(Lab, ComboCountsHitsOnADefenderInDamage) {
  stage.combo1 = 4;
  stage.combo_scale1 = 50;
  stage.combo_time1 = 3;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  mh_tick(0, 0);
  EXPECT_EQ(stage.combo1, 1) << "not in damage: the count starts again";
  EXPECT_EQ(stage.combo_scale1, 50);
  EXPECT_EQ(stage.combo_time1, 3);
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  ASSERT_NE(p2object.status & STATUS_DM, 0) << "in its reaction";
  mh_tick(0, 0);
  EXPECT_EQ(stage.combo1, 2);
  EXPECT_EQ(stage.combo_scale1, 200);
  EXPECT_EQ(stage.combo_time1, 100);
  // A projectile counts before its guard is looked at, unless the guard turned
  // it into chip damage.
  for (int32_t chip : {0, 1}) {
    SCOPED_TRACE(chip);
    std::vector<_SCRIPT> shot = {line(lab::SPR_PUNCH), line(lab::SPR_PUNCH)};
    for (auto& f : shot) {
      f.attack = (int32_t)ATTACK_ST | (chip ? (int32_t)ATTACK_HC : 0);
      f.damage = 16;
      f.hit_wait = 100;
    }
    shot[0].next = 2;
    put_script(tobiscript, lab::SC_SHOT, shot);
    for (auto& o : tobiobject) o.owner = OWNER_FREE;
    place(&p1object, p1script, lab::SC_IDLE, 200, 1);
    place(&p2object, p2script, lab::SC_HURT, 450, -1);
    create_obj(lab::SC_SHOT, tobiobject, tobiscript[lab::SC_SHOT], 400, GROUND_Y,
               TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 0);
    stage.combo1 = 2;
    mh_tick(0, 0x04);
    ASSERT_EQ(p2object.script_no, lab::SC_GUARD);
    EXPECT_EQ(stage.combo1, chip ? 1 : 3);
  }
}

// ---- throws --------------------------------------------------------------------

// Wind-up, grab (NS), a frame of damage 10, a frame without, the end (NE).
void throw_script(_SCRIPT** table, int32_t release_level, int32_t end_damage = 0) {
  std::vector<_SCRIPT> t = {line(), line(), line(), line(), line()};
  for (int k = 0; k < 4; k++) t[k].next = 2;
  for (auto& f : t) f.cancel_level = 20;  // no auto-facing while it runs
  t[1].attack = (int32_t)ATTACK_NS;
  t[2].damage = 10;
  t[4].attack = (int32_t)ATTACK_NE;
  t[4].react_level = release_level;
  t[4].damage = end_damage;
  put_script(table, lab::SC_THROW, t);
}

TEST_F(Lab, ThrowDamageFrameHitsOnEntryAndAgainOnTheNextTickWithoutGauge) {
  throw_script(p1script, 3);
  place(&p1object, p1script, lab::SC_THROW, 400, 1);
  p2object.dir = 1;
  mh_tick(0, 0);
  ASSERT_EQ(stage.throw_state, 1);
  // Counters the throw neither runs down nor heeds.
  stage.freeze1 = 5;
  stage.freeze2 = 4;
  p1object.stun = 3;
  p2object.stun = 7;
  mh_tick(0, 0);  // enters the damage frame
  EXPECT_EQ(p2object.hp, 118.0f);
  EXPECT_EQ(p1object.gauge, 70.0f);
  EXPECT_TRUE(lab::sparks().empty()) << "throw damage (NP frames): no spark";
  EXPECT_TRUE(lab::system_voices().empty());
  mh_tick(0, 0);  // the frame after it: the damage taken over from the frame before
  EXPECT_EQ(p2object.hp, 108.0f);
  EXPECT_EQ(p1object.gauge, 70.0f);
  EXPECT_EQ(stage.throw_state, 1);
  EXPECT_EQ(drawprio_fight, 1);
  mh_tick(0, 0);  // the end frame releases
  EXPECT_EQ(stage.throw_state, 0);
  EXPECT_EQ(p2object.hp, 108.0f);
  EXPECT_EQ(p2object.script_no, lab::SC_RELEASE);
  EXPECT_EQ(p2object.dir, -1) << "faces the thrower on its left";
  EXPECT_EQ(stage.freeze1, 5);
  EXPECT_EQ(stage.freeze2, 4);
  EXPECT_EQ(p1object.stun, 3);
  EXPECT_EQ(p2object.stun, 7);
}

TEST_F(Lab, ThrowFrameWithAStrikeCodeMakesASparkAtTheVictimsBody) {
  throw_script(p1script, 3);
  p1script[lab::SC_THROW][4].attack = p1script[lab::SC_THROW][5].attack =
      (int32_t)(ATTACK_ST | ATTACK_FZ);
  place(&p1object, p1script, lab::SC_THROW, 400, 1);
  p2object.hit_effect = 0x77;
  mh_tick(0, 0);
  mh_tick(0, 0);  // the damage frame: kind 0
  EXPECT_EQ(p2object.hp, 118.0f);
  EXPECT_EQ(lab::sparks(), std::vector<int32_t>{5});
  EXPECT_EQ(p2object.hit_effect, 0x8000);
  EXPECT_TRUE(lab::system_voices().empty()) << "only sparks 2 and 12 sound";
  mh_tick(0, 0);  // taken over from a frame with more than NP: kind 0, a spark again
  EXPECT_EQ(p2object.hp, 108.0f);
  EXPECT_EQ(lab::sparks().size(), 2u);
}

TEST_F(Lab, ThrowReleaseTurnsTheVictimToTheThrowersSideNotAgainstItsFacing) {
  throw_script(p1script, 3);
  place(&p1object, p1script, lab::SC_THROW, 500, 1);  // crossed up: faces away
  place(&p2object, p2script, lab::SC_IDLE, 450, 1);
  for (int i = 0; i < 4; i++) mh_tick(0, 0);
  ASSERT_EQ(p2object.script_no, lab::SC_RELEASE);
  EXPECT_EQ(p2object.dir, 1);
}

TEST_F(Lab, SideTwoThrowReleasesSideOneFacingItWithItsOwnReactionFrame) {
  throw_script(p2script, 4);
  std::vector<_SCRIPT> rel = lab::chain(3);
  rel[0].status = (int32_t)(STATUS_DW | STATUS_DM);
  rel[0].attack = (int32_t)ATTACK_NP;
  put_script(p1script, lab::SC_RELEASE, rel);
  place(&p2object, p2script, lab::SC_THROW, 450, -1);
  p1object.dir = -1;
  for (int i = 0; i < 4; i++) mh_tick(0, 0);
  EXPECT_EQ(stage.throw_state, 0);
  EXPECT_EQ(drawprio_fight, 2);
  EXPECT_EQ(p1object.script_no, lab::SC_RELEASE);
  EXPECT_EQ(p1object.frame, 0);
  EXPECT_EQ(p1object.status, (int32_t)(STATUS_DW | STATUS_DM));
  EXPECT_EQ(p1object.dir, 1) << "side 2 stands to its right";
  EXPECT_EQ(p1object.hp, 108.0f);
}

TEST_F(Lab, ThrowEndingOnAKnockedOutVictimStartsTheKoAtTheRelease) {
  throw_script(p1script, 1);
  place(&p1object, p1script, lab::SC_THROW, 400, 1);
  p2object.hp = 5.0f;
  p2config.path_table[9][2] = lab::SC_KO;
  mh_tick(0, 0);
  mh_tick(0, 0);
  EXPECT_LE(p2object.hp, 0.0f);
  EXPECT_EQ(runmode.mode, RUN_FIGHT) << "a throw knocks out only at its release";
  mh_tick(0, 0);
  mh_tick(0, 0);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  EXPECT_EQ(stage.slowmo, 120);
  EXPECT_EQ(p2object.script_no, lab::SC_KO) << "row 9 kept, column 1 raised to 2";
}

TEST_F(Lab, BothReachingAGrabInOneTickSideOneThrows) {
  throw_script(p1script, 3);
  throw_script(p2script, 3);
  place(&p1object, p1script, lab::SC_THROW, 400, 1);
  place(&p2object, p2script, lab::SC_THROW, 450, -1);
  mh_tick(0, 0);
  EXPECT_EQ(stage.throw_state, 1);
}

TEST_F(Lab, ThrowEndsWhenTheThrowerLeavesItsThrowScripts) {
  // A thrower that leaves its throw scripts can reach no end frame: the victim
  // is let go at once, into its reaction row 9 at column 0 (column 2 at a KO),
  // as an end frame of column 0 would.
  enum { SC_THROW_TAIL = 208 };  // a second throw script that holds the end frame
  const struct {
    const char* what;
    bool put_on_idle;  // after the grab, as a peer's fighter state may do
    int32_t jump_to;   // the script the damage frame's CS starts, or -1
    float victim_hp;
    int end_tick;      // the tick on which the throw is over
    int32_t victim_script;
    float hp_after;
  } cases[] = {
      {"runs to its end frame", false, -1, 128.0f, 4, lab::SC_RELEASE, 108.0f},
      {"put on its idle script", true, -1, 128.0f, 2, lab::SC_RELEASE, 128.0f},
      {"put on its idle script, the victim out of life", true, -1, 0.0f, 2, lab::SC_KO, 0.0f},
      {"jumps to a script without throw frames", false, lab::SC_IDLE, 128.0f, 3, lab::SC_RELEASE,
       118.0f},
      {"jumps to a script with the end frame", false, SC_THROW_TAIL, 128.0f, 4, lab::SC_RELEASE,
       108.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    throw_script(p1script, 0);
    if (c.jump_to >= 0) {
      _SCRIPT& f = p1script[lab::SC_THROW][4];
      f.status |= STATUS_CS;
      f.next_script = c.jump_to;
    }
    std::vector<_SCRIPT> tail = {line(), line()};
    tail[0].next = 2;
    tail[1].attack = (int32_t)ATTACK_NE;
    put_script(p1script, SC_THROW_TAIL, tail);
    p2config.path_table[9][0] = lab::SC_RELEASE;
    p2config.path_table[9][2] = lab::SC_KO;
    place(&p1object, p1script, lab::SC_THROW, 400, 1);
    place(&p2object, p2script, lab::SC_CHAIN, 450, 1);
    p2object.hp = c.victim_hp;
    mh_tick(0, 0);
    ASSERT_EQ(stage.throw_state, 1);
    if (c.put_on_idle) place(&p1object, p1script, lab::SC_IDLE, 400, 1);
    int ended = -1;
    for (int t = 2; t <= 12 && ended < 0; t++) {
      mh_tick(0, 0);
      if (stage.throw_state == 0) ended = t;
    }
    EXPECT_EQ(ended, c.end_tick);
    EXPECT_EQ(p2object.script_no, c.victim_script);
    EXPECT_EQ(p2object.dir, -1) << "faces the thrower";
    EXPECT_EQ(p2object.hp, c.hp_after);
    EXPECT_EQ(runmode.mode, c.victim_hp > 0.0f ? RUN_FIGHT : RUN_ROUND_OVER);
    // The ordinary tick runs again: the victim's own script steps.
    const int32_t frame = p2object.frame;
    mh_tick(0, 0);
    EXPECT_EQ(p2object.frame, frame + 2);
  }
  freescript(&p1script[SC_THROW_TAIL], 1);
}

// ---- the data's numbers go through checks ----------------------------------------

TEST_F(Lab, ReactionOutsideTheTableOrUnloadedStartsNothing) {
  strike_frame(p1script).react_level = 12;  // column 12 of a 10-column row
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_CHAIN, 450, -1);
  mh_tick(0, 0);
  EXPECT_EQ(p2object.hp, 113.0f) << "the damage still counts";
  EXPECT_EQ(p2object.script_no, lab::SC_CHAIN);
  EXPECT_NE(p2object.script, nullptr);
  // A row naming a script that is not loaded.
  SetUp();
  ASSERT_EQ(p2script[250], nullptr);
  for (int r = 0; r < 10; r++) p2config.path_table[r][0] = 250;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_CHAIN, 450, -1);
  mh_tick(0, 0);
  EXPECT_EQ(p2object.script_no, lab::SC_CHAIN);
  EXPECT_NE(p2object.script, nullptr);
}

TEST_F(Lab, SpawnNumbersOutsideThePoolScriptsMakeNothingAndTheFacingTurnsAfterASpawn) {
  std::vector<_SCRIPT> s = {line(), line()};
  s[0].next = 2;
  s[1].spawn_no = -7;
  put_script(p1script, lab::SC_CHAIN, s);
  place(&p1object, p1script, lab::SC_CHAIN, 300, 1);
  mh_tick(0, 0);
  mh_tick(0, 0);
  for (auto& o : tobiobject) EXPECT_EQ(o.owner, OWNER_FREE);
  // A loaded pool script is made on every tick the frame holds.
  s[1].spawn_no = lab::SC_SHOT;
  s[1].spawn_dx = 30;
  s[1].cancel_level = 20;  // above the auto-facing's 16: the facing stays
  put_script(p1script, lab::SC_CHAIN, s);
  put_script(tobiscript, lab::SC_SHOT, {line()});
  place(&p1object, p1script, lab::SC_CHAIN, 300, -1);
  mh_tick(0, 0);
  mh_tick(0, 0);
  int made = 0;
  for (auto& o : tobiobject)
    if (o.owner == OWNER_SIDE1) {
      made++;
      EXPECT_EQ(o.xpos, 270);
    }
  EXPECT_EQ(made, 2);
  // At cancel level 16 the fighter turns to the opponent, after its spawn.
  s[1].cancel_level = 16;
  put_script(p1script, lab::SC_CHAIN, s);
  for (auto& o : tobiobject) o.owner = OWNER_FREE;
  place(&p1object, p1script, lab::SC_CHAIN, 300, -1);
  mh_tick(0, 0);
  EXPECT_EQ(p1object.dir, 1);
  mh_tick(0, 0);
  std::vector<int32_t> xs;
  for (auto& o : tobiobject)
    if (o.owner == OWNER_SIDE1) xs.push_back(o.xpos);
  EXPECT_EQ(xs, (std::vector<int32_t>{270, 330}));
}

// Where the pool objects of one owner stand, in slot order.
std::vector<std::pair<int32_t, int32_t>> pool_at(int32_t owner) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (auto& o : tobiobject)
    if (o.owner == owner) v.push_back({o.xpos, o.ypos});
  return v;
}

TEST_F(Lab, OffsetsNearTheIntegerLimitsPlaceSpawnsAndSparksAtTheStageLimit) {
  const int32_t kMax = INT32_MAX, kMin = INT32_MIN, kLim = STAGE_POS_LIMIT;
  // A fighter's spawn at x 300: the offset is mirrored by the facing.
  const struct { int32_t dir, dx, dy, x, y; } spawns[] = {
      {1, kMax, kMax, kLim, kLim},
      {-1, kMin, kMin, kLim, -kLim},
      {-1, kMax, 0, -kLim, GROUND_Y},
  };
  for (const auto& c : spawns) {
    SCOPED_TRACE("spawn dir " + std::to_string(c.dir) + " dx " + std::to_string(c.dx));
    SetUp();
    std::vector<_SCRIPT> s = {line(), line()};
    s[0].next = 2;
    s[1].spawn_no = lab::SC_SHOT;
    s[1].spawn_dx = c.dx;
    s[1].spawn_dy = c.dy;
    s[1].cancel_level = 20;
    put_script(p1script, lab::SC_CHAIN, s);
    put_script(tobiscript, lab::SC_SHOT, {line()});
    place(&p1object, p1script, lab::SC_CHAIN, 300, c.dir);
    mh_tick(0, 0);
    EXPECT_EQ(pool_at(OWNER_SIDE1), (std::vector<std::pair<int32_t, int32_t>>{{c.x, c.y}}));
  }
  // A projectile at x 400 facing right hits with a huge attack box: its spark
  // stands at the box's centre, held to the stage (one held below the ground
  // lands there on its first step, which follows in the same pass).
  const struct { int32_t box[4]; int32_t x, y; } shots[] = {
      {{kMax - 100, -50, kMax, 10}, kLim, GROUND_Y - 50},
      {{0, kMax - 100, 40, kMax}, 400, GROUND_Y},
  };
  for (const auto& c : shots) {
    SCOPED_TRACE("shot box " + std::to_string(c.box[0]) + "," + std::to_string(c.box[1]));
    SetUp();
    lab::put_sprite(tobisprite, lab::SPR_PUNCH, c.box, c.box);
    std::vector<_SCRIPT> shot = {line(lab::SPR_PUNCH), line(lab::SPR_PUNCH)};
    for (auto& f : shot) {
      f.attack = (int32_t)ATTACK_ST;
      f.damage = 4;
    }
    shot[0].next = 2;
    put_script(tobiscript, lab::SC_SHOT, shot);
    place(&p1object, p1script, lab::SC_IDLE, 200, 1);
    create_obj(lab::SC_SHOT, tobiobject, tobiscript[lab::SC_SHOT], 400, GROUND_Y,
               TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 0);
    mh_tick(0, 0);
    ASSERT_LT(p2object.hp, 128.0f) << "the shot hit";
    EXPECT_EQ(pool_at(OWNER_EFFECT), (std::vector<std::pair<int32_t, int32_t>>{{c.x, c.y}}));
  }
  // A throw's spark: x from the victim's body box, y from the thrower's
  // attack box, both huge.
  const struct { int32_t dir, body_dx, attack_dy, x, y; } throws[] = {
      {1, kMax, kMax, kLim, kLim},
      {-1, kMin, kMin, kLim, -kLim},
  };
  for (const auto& c : throws) {
    SCOPED_TRACE("throw dir " + std::to_string(c.dir));
    SetUp();
    throw_script(p1script, 3);
    p1script[lab::SC_THROW][4].attack = p1script[lab::SC_THROW][5].attack = (int32_t)ATTACK_ST;
    place(&p1object, p1script, lab::SC_THROW, 400, c.dir);
    mh_tick(0, 0);
    ASSERT_EQ(stage.throw_state, 1);
    const int32_t body[4] = {c.body_dx, -50, 20, 50}, attack[4] = {-300, c.attack_dy, 1, 1};
    lab::put_sprite(p2sprite, lab::SPR_BODY, attack, body);
    lab::put_sprite(p1sprite, lab::SPR_BODY, attack, body);
    mh_tick(0, 0);  // the damage frame: kind 0, a spark
    ASSERT_EQ(p2object.hp, 118.0f);
    EXPECT_EQ(pool_at(OWNER_EFFECT), (std::vector<std::pair<int32_t, int32_t>>{{c.x, c.y}}));
  }
}

TEST_F(Lab, ContactJumpOutsideTheSteppedPathLeavesTheStep) {
  std::vector<_SCRIPT> s = {line(), line(lab::SPR_PUNCH), line(), line()};
  s[0].next = 2;
  s[1].attack = (int32_t)(ATTACK_ST | ATTACK_AJ);
  s[1].hit_next = 4;
  s[1].damage = 10;
  put_script(p1script, lab::SC_STRIKE, s);
  _APATHSTEP* st = apath_alloc(p1apath, 100, 1, 0);
  ASSERT_NE(st, nullptr);
  st[0].hit_next = 5;
  st[1].next = 6;  // the script step takes the path to step 7, outside its two
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  place(&p2object, p2script, lab::SC_IDLE, 450, -1);
  p1object.ypos = p2object.ypos = 300;  // in the air: no landing reads the step
  p1object.apath = &p1apath[100];
  p1object.apath_step = 1;
  mh_tick(0, 0);
  EXPECT_EQ(p1object.frame, 6) << "AJ: the frame takes its hit jump";
  EXPECT_EQ(p1object.apath_step, 7);
  freeapath(&p1apath[100], 1);
  p1object.apath = nullptr;
}

TEST_F(Lab, FighterWithoutAScriptStandsThroughTheTick) {
  p1object.script = nullptr;
  p2object.script = nullptr;
  for (int i = 0; i < 3; i++) mh_tick(0x10, 0x04);
  EXPECT_EQ(p1object.hp, 128.0f);
  EXPECT_EQ(p1object.xpos, 400);
}

// ---- the gate and the lock ---------------------------------------------------------

void* hold_lock(void* arg) {
  pl_lock_enter(&global_cs);
  *(volatile int*)arg = 1;
  while (*(volatile int*)arg == 1) {
  }
  pl_lock_leave(&global_cs);
  return nullptr;
}

TEST_F(Lab, GateReturnsWithoutTakingTheLockWhilePausedOrNotDrawable) {
  volatile int flag = 0;
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, nullptr, hold_lock, (void*)&flag), 0);
  while (flag == 0) {
  }
  place(&p1object, p1script, lab::SC_CHAIN, 300, 1);
  global_pause = 1;
  fight_versus_main(0, 0);  // would wait for the other thread if it took the lock
  global_pause = 0;
  drawableflag = 0;
  fight_versus_main(0, 0);
  drawableflag = 1;
  EXPECT_EQ(p1object.frame, 0);
  flag = 2;
  pthread_join(t, nullptr);
  fight_versus_main(0, 0);
  EXPECT_EQ(p1object.frame, 2);
}

// ---- gauge check -------------------------------------------------------------------

struct GaugeCase {
  int32_t mode;
  float gauge;
  float want_gauge;
  int32_t want_mode;
  bool starts;  // MAX mode starts: timer and zoom 300, voice 18
};

class Gauges : public Lab, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(Gauges, ClampsHoldsAndStartsMaxMode) {
  const GaugeCase& c = GetParam();
  for (int side : {1, 2}) {
    lab::silence();
    _OBJECT o{};
    o.gauge = c.gauge;
    int32_t& mode = side == 1 ? stage.max_mode1 : stage.max_mode2;
    int32_t& zoom = side == 1 ? stage.max_zoom1 : stage.max_zoom2;
    int32_t& timer = side == 1 ? stage.max_timer1 : stage.max_timer2;
    (side == 1 ? stage.gauge_max1 : stage.gauge_max2) = 100.0f;
    mode = c.mode;
    zoom = 7;
    timer = 7;
    gauge_check(&stage, &o, side);
    EXPECT_EQ(o.gauge, c.want_gauge) << side;
    EXPECT_EQ(mode, c.want_mode);
    EXPECT_EQ(zoom, c.starts ? 300 : 7);
    EXPECT_EQ(timer, c.starts ? 300 : 7);
    EXPECT_EQ(lab::system_voices().count(18), c.starts ? 1u : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Gauges,
                         ::testing::Values(GaugeCase{0, 50.0f, 50.0f, 0, false},
                                           GaugeCase{0, 100.0f, 100.0f, 1, true},
                                           GaugeCase{0, 130.0f, 100.0f, 1, true},
                                           GaugeCase{1, 40.0f, 100.0f, 1, false},
                                           GaugeCase{1, 100.0f, 100.0f, 1, false},
                                           GaugeCase{0, -5.0f, 0.0f, 0, false},
                                           GaugeCase{0, NAN, 0.0f, 0, false}));

TEST_F(Lab, GainThatFillsTheGaugeStartsMaxModeInTheSameTick) {
  // A command that needs a full gauge (status GM) and no keys.
  _CONT& full = p1key[0];
  full = _CONT{};
  full.max_dx = full.max_dy = 1000.0f;
  full.level = 100;
  full.level_eq = -1;
  full.script_no = lab::SC_CHAIN;
  full.need_status = (int32_t)STATUS_GM;
  full.max_wait[0] = 1000;
  full.key_value[0] = CONT_END_KEY;
  p1object.gauge = 99.0f;
  strike_frame(p1script).damage = 1;  // gain 2
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  mh_tick(0, 0);
  EXPECT_EQ(stage.max_mode1, 1);
  EXPECT_EQ(p1object.gauge, 100.0f);
  EXPECT_TRUE(lab::system_voices().count(18));
  EXPECT_EQ(p1object.script_no, lab::SC_STRIKE) << "not yet in MAX mode as the tick began";
  // From the next tick on the fighter carries GM.
  mh_tick(0, 0);
  EXPECT_EQ(p1object.script_no, lab::SC_CHAIN);
}

}  // namespace

namespace {

// ---- pull, pending damage, stun and the computer's guard -------------------------

TEST_F(Lab, PullMovesTheDefenderTwentyTwoPixelsInFourSteps) {
  place(&p1object, p1script, lab::SC_IDLE, 300, 1);
  place(&p2object, p2script, lab::SC_IDLE, 500, -1);
  p2object.pull_px = 12;
  p2object.pull_ticks = 6;
  for (int i = 0; i < 6; i++) mh_tick(0, 0);
  EXPECT_EQ(p2object.xpos, 500 - 22);
  EXPECT_EQ(p2object.pull_ticks, 0);
  // Within 32 pixels the pull stops at once (what moves them then is the push).
  place(&p2object, p2script, lab::SC_IDLE, 330, -1);
  p2object.pull_px = 12;
  p1object.pull_px = 12;
  mh_tick(0, 0);
  EXPECT_EQ(p2object.pull_px, 0);
  EXPECT_EQ(p1object.pull_px, 0);
}

TEST_F(Lab, LyingFighterTakesItsPendingDamageAndCanBeKnockedOutByIt) {
  // Standing, it keeps the damage for when it lies down.
  p2object.pending_damage = 20;
  mh_tick(0, 0);
  EXPECT_EQ(p2object.hp, 128.0f);
  EXPECT_EQ(p2object.pending_damage, 20);
  std::vector<_SCRIPT> down = lab::chain(lab::CHAIN_LINES);
  for (auto& f : down) f.status = (int32_t)(STATUS_DW | STATUS_DM);
  put_script(p2script, lab::SC_KO, down);
  place(&p2object, p2script, lab::SC_KO, 450, -1);
  p2object.pending_damage = 20;
  mh_tick(0, 0);
  EXPECT_EQ(p2object.hp, 108.0f);
  EXPECT_EQ(p2object.pending_damage, 0);
  EXPECT_EQ(runmode.mode, RUN_FIGHT);
  p2object.pending_damage = 200;
  mh_tick(0, 0);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  EXPECT_EQ(stage.slowmo, 120);
  EXPECT_EQ(stage.sa_finish, 0);
  EXPECT_EQ(p2object.hp, 0.0f);
}

TEST_F(Lab, StunnedSideLosesButtonFourAndCannotGuard) {
  p1object.stun = 3;
  mh_tick(0x80 | 0x04, 0);
  EXPECT_EQ(gkey1 & 0x80, 0);
  EXPECT_EQ(gkey1 & 0x04, 0x04);
  EXPECT_EQ(p1object.stun, 2);
  EXPECT_EQ(p1object.status & STATUS_GD, 0) << "no guard while stunned";
  p1object.stun = 0;
  mh_tick(0x80 | 0x04, 0);
  EXPECT_EQ(gkey1 & 0x80, 0x80);
  EXPECT_NE(p1object.status & STATUS_GD, 0);
}

TEST_F(Lab, ComputerSideGuardsWithoutKeysAndCrouchesWithACrouchingOpponent) {
  stage.p2_control = 2;
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  mh_tick(0, 0);
  EXPECT_EQ(p2object.script_no, lab::SC_GUARD);
  EXPECT_EQ(lab::sparks(), std::vector<int32_t>{3});
  EXPECT_EQ(p2object.hp, 128.0f);
  // The opponent crouches: the computer's guard goes low too.
  std::vector<_SCRIPT> crouch = {line()};
  crouch[0].status = (int32_t)(STATUS_SI);
  put_script(p1script, lab::SC_IDLE, crouch);
  place(&p1object, p1script, lab::SC_IDLE, 300, 1);
  place(&p2object, p2script, lab::SC_IDLE, 500, -1);
  mh_tick(0, 0);
  EXPECT_NE(p2object.status & STATUS_SI, 0);
  EXPECT_NE(p2object.status & STATUS_GD, 0);
  stage.p2_control = 1;
}

}  // namespace

namespace {

TEST_F(Lab, ContactJumpLeavingTheFrameArrayIsNotTaken) {
  for (int32_t by : {400, -6, INT32_MAX}) {
    SCOPED_TRACE(by);
    std::vector<_SCRIPT> s = {line(), line(lab::SPR_PUNCH), line()};
    s[0].next = 2;
    s[1].attack = (int32_t)(ATTACK_ST | ATTACK_AJ);
    s[1].hit_next = by;
    s[1].damage = 1;
    put_script(p1script, lab::SC_STRIKE, s);
    place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
    place(&p2object, p2script, lab::SC_IDLE, 450, -1);
    mh_tick(0, 0);
    EXPECT_LT(p2object.hp, 128.0f);
    EXPECT_EQ(p1object.frame, 2) << "stays on its strike frame";
  }
}

// After every kind of call (the slow motion's skipped half, the throw tick, the
// ordinary tick, the gate) the lock is free for the network thread.
void* try_lock(void* out) {
  *(int*)out = pthread_mutex_trylock(&global_cs.m) == 0;
  if (*(int*)out) pthread_mutex_unlock(&global_cs.m);
  return nullptr;
}
bool lock_free() {
  int got = 0;
  pthread_t t;
  pthread_create(&t, nullptr, try_lock, &got);
  pthread_join(t, nullptr);
  return got == 1;
}

// A network handler waiting for the lock: the first time the lock falls free
// it puts side 1 on its strike, as a received fighter state may.
void strike_arrives(pl_lock* l) {
  pl_lock_freed_hook = nullptr;
  pl_lock_enter(l);
  place(&p1object, p1script, lab::SC_STRIKE, 400, 1);
  pl_lock_leave(l);
}

TEST_F(Lab, EveryReturnOfTheTickLeavesTheLockFree) {
  ASSERT_TRUE(lock_free());
  stage.slowmo = 4;
  stage.blink = 1;
  fight_versus_main(0, 0);  // the skipped half
  EXPECT_EQ(stage.blink, 0);
  EXPECT_TRUE(lock_free());
  fight_versus_main(0, 0);  // the half that runs
  EXPECT_TRUE(lock_free());
  stage.slowmo = 0;
  stage.throw_state = 1;
  fight_versus_main(0, 0);
  EXPECT_TRUE(lock_free());
  stage.throw_state = 0;
  global_pause = 1;
  fight_versus_main(0, 0);
  global_pause = 0;
  EXPECT_TRUE(lock_free());
  // The ordinary tick lets a waiting handler in before the objects move: what it
  // wrote is stepped and judged in the same call.
  pl_lock_freed_hook = strike_arrives;
  fight_versus_main(0, 0);
  EXPECT_EQ(pl_lock_freed_hook, nullptr) << "the lock never fell free";
  pl_lock_freed_hook = nullptr;
  EXPECT_EQ(p1object.frame, 2);
  EXPECT_EQ(p2object.hp, 113.0f);
}

}  // namespace
