// Every fighter's moves inside the real match tick: a match between the same
// character on both sides is started from the data tree and played through the
// window procedure with the input words a player would give: walks, jumps,
// strikes on a standing and a guarding opponent, chip damage, lows, the throw,
// the projectile and the super art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app.h"
#include "gamedata.h"
#include "judge.h"
#include "match.h"
#include "match_harness.h"
#include "objects.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace {

const char* const kNames[8] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru", "ridiz", "raze"};
enum { D = 0x01, U = 0x02, B = 0x04, F = 0x08, LP = 0x10, HP = 0x20, LK = 0x40, HK = 0x80 };

class MatchMoves : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(mh_boot(MH_DATA_DIR)); }
  // The other tests of this program set the tables up by themselves.
  static void TearDownTestSuite() { mh_shutdown(); }

  void SetUp() override {
    c = GetParam();
    ASSERT_TRUE(mh_start_versus(c, c, 1, 1));
    ASSERT_EQ(loadpath("effect\\tobipath.txt", tobipath, tobiapath, tobiscript, totl), 0);
    mh_skip_intro();
  }

  // A fresh round at the given distance, both standing; nothing of the last try
  // (matcher memory, freezes, pool) carries over.
  void fresh(int gap) {
    pl_lock_enter(&global_cs);
    initstage_versus(1, &stage, &p1config, &p2config, &p1object, &p2object);
    pl_lock_leave(&global_cs);
    cttime1 = cttime2 = 0;
    stage.slowmo = 0;
    runmode.mode = RUN_FIGHT;
    p1object.xpos = 400;
    p2object.xpos = 400 + gap;
    ticks(4, 0, 0);
  }
  void ticks(int n, int32_t k1, int32_t k2) {
    for (int i = 0; i < n; i++) mh_tick(k1, k2);
  }
  void words(const std::vector<int32_t>& w, int32_t k2 = 0) {
    for (int32_t k : w) mh_tick(k, k2);
  }
  // Ticks with side 2 holding k2 until side 2 loses life; the ticks it took or -1.
  int until_hit(int max, int32_t k2) {
    for (int t = 0; t < max; t++) {
      if (p2object.hp < 128.0f) return t;
      mh_tick(0, k2);
    }
    return p2object.hp < 128.0f ? max : -1;
  }
  bool guard_spark() {
    for (auto& o : tobiobject)
      if (o.owner == OWNER_EFFECT && o.script_no == 3) return true;
    return false;
  }
  // The near distance of the data test: the two standing bodies just apart.
  int close_gap() {
    const sbody* a = judge_piece0(&p1object, p1sprite);
    const sbody* b = judge_piece0(&p2object, p2sprite);
    return a && b ? a->body_box[2] + b->body_box[2] + 4 : 60;
  }

  int c = 0;
};

TEST_P(MatchMoves, WalkAndJumpOnBothSides) {
  SCOPED_TRACE(kNames[c]);
  fresh(300);
  ticks(30, F, 0);
  EXPECT_GT(p1object.xpos, 440) << "side 1 walks forward (right)";
  ticks(4, 0, 0);
  int32_t x = p1object.xpos;
  ticks(30, B, 0);
  EXPECT_LT(p1object.xpos, x - 30) << "and back";
  fresh(300);
  ticks(30, 0, F);
  EXPECT_LT(p2object.xpos, 660) << "side 2 walks forward (left)";
  fresh(300);
  mh_tick(U, 0);
  int top = GROUND_Y;
  for (int t = 0; t < 120; t++) {
    mh_tick(0, 0);
    top = std::min(top, p1object.ypos);
  }
  EXPECT_LT(top, GROUND_Y - 50);
  EXPECT_EQ(p1object.ypos, GROUND_Y);
  EXPECT_EQ(p1object.script_no, 0) << "stands again";
}

struct Strike {
  const char* what;
  std::vector<int32_t> words;
  bool low;
};

TEST_P(MatchMoves, StrikesHitGuardsHoldLowsNeedACrouchHeavyChips) {
  SCOPED_TRACE(kNames[c]);
  const Strike strikes[] = {{"LP", {LP}, false},     {"HP", {HP}, false},
                            {"LK", {LK}, false},     {"HK", {HK}, false},
                            {"crouching LP", {D, D, D | LP}, false},
                            {"crouching HK", {D, D, D | HK}, true}};
  for (const Strike& s : strikes) {
    SCOPED_TRACE(s.what);
    // Clean hit on a standing opponent.
    fresh(300);
    int gap = close_gap();
    fresh(gap);
    words(s.words);
    ASSERT_GE(until_hit(60, 0), 0) << "never hit";
    EXPECT_NE(p2object.status & STATUS_DM, 0) << "in its reaction";
    EXPECT_GT(stage.freeze1 + stage.freeze2 + p2object.stun, 0) << "hit stop or stun";
    // Standing guard: mids are held (heavy ones chip), lows are not.
    fresh(gap);
    int32_t uses_hc = 0;
    words(s.words, B);
    for (int t = 0; t < 60 && !guard_spark() && p2object.hp == 128.0f; t++) {
      uses_hc |= p1object.attack & ATTACK_HC;
      mh_tick(0, B);
    }
    uses_hc |= p1object.attack & ATTACK_HC;
    if (s.low) {
      EXPECT_LT(p2object.hp, 128.0f) << "a low goes through a standing guard";
    } else {
      EXPECT_TRUE(guard_spark()) << "held";
      if (uses_hc) {
        EXPECT_LT(p2object.hp, 128.0f) << "heavy: chip damage";
      } else {
        EXPECT_EQ(p2object.hp, 128.0f);
      }
    }
    // Crouching guard holds the low.
    if (s.low) {
      fresh(gap);
      words(s.words, D | B);
      for (int t = 0; t < 60 && !guard_spark(); t++) mh_tick(0, D | B);
      EXPECT_TRUE(guard_spark()) << "a crouching guard holds the low";
    }
  }
}

TEST_P(MatchMoves, ThrowGrabsDamagesAndReleases) {
  SCOPED_TRACE(kNames[c]);
  fresh(300);
  int gap = close_gap();
  float reach = -1;
  for (auto& k : p1key)
    if (k.need_status != -1 && k.script_no == 43) reach = k.max_dx;
  ASSERT_GE(reach, (float)gap) << "the throw reaches two bodies standing just apart";
  fresh(gap);
  mh_tick(F | HP, 0);
  bool grabbed = false;
  int t = 0;
  for (; t < 100; t++) {
    if (stage.throw_state == 1) grabbed = true;
    if (grabbed && stage.throw_state == 0) break;
    mh_tick(0, 0);
  }
  ASSERT_TRUE(grabbed);
  EXPECT_LT(t, 100) << "released";
  EXPECT_LT(p2object.hp, 128.0f);
  EXPECT_EQ(p2object.dir, p1object.xpos > p2object.xpos ? 1 : -1) << "faces the thrower";
  EXPECT_EQ(drawprio_fight, 1);
}

TEST_P(MatchMoves, ProjectileFliesAndHitsAndTheSuperArtStrikesSeveralTimes) {
  SCOPED_TRACE(kNames[c]);
  fresh(300);
  words({D, D | F, F, F | LP});
  bool flew = false;
  for (int t = 0; t < 120 && p2object.hp == 128.0f; t++) {
    for (auto& o : tobiobject) flew |= o.owner == OWNER_SIDE1;
    mh_tick(0, 0);
  }
  if (flew) {
    EXPECT_LT(p2object.hp, 128.0f) << "the projectile hits";
  } else {
    // A special that throws nothing is a close move: it hits from near.
    fresh(close_gap());
    words({D, D | F, F, F | LP});
    EXPECT_GE(until_hit(80, 0), 0) << "the special hits from near";
  }
  // The super art, with a full gauge: its cut-in starts and it strikes.
  fresh(200);
  p1object.gauge = stage.gauge_max1;
  mh_tick(0, 0);  // the gauge check starts MAX mode
  ASSERT_EQ(stage.max_mode1, 1);
  superarts_flag1 = 0;
  words({D, D | F, F, D, D | F, F, F | HP});
  bool cut_in = false;
  float hp_before = p2object.hp;
  int hits = 0;
  bool beam = false;
  for (int t = 0; t < 200; t++) {
    cut_in |= superarts_flag1 != 0;
    for (auto& o : tobiobject) beam |= o.owner == OWNER_SIDE1;
    float hp = p2object.hp;
    mh_tick(0, 0);
    if (p2object.hp < hp) hits++;
  }
  EXPECT_TRUE(cut_in);
  EXPECT_LT(p2object.hp, hp_before);
  EXPECT_GE(hits, beam ? 3 : 1) << (beam ? "a beam strikes several times" : "");
}

// How a round ends: the blow that takes the last of the life knocks the loser
// down for good (it still lies on the round over's last frame, while the winner
// poses), whichever kind of blow it was; the same blow on a fighter with life
// left knocks it down and it gets up again.
struct Finisher {
  const char* what;
  std::vector<int32_t> words;
  bool knocks_down;  // also without a KO
};

TEST_P(MatchMoves, AKnockedOutLoserStaysDownAKnockedDownFighterGetsUp) {
  SCOPED_TRACE(kNames[c]);
  const Finisher blows[] = {
      {"LP", {LP}, false},
      {"HK", {HK}, false},
      {"sweep", {D, D, D | HK}, true},
      {"slide", {D, D | F, F, F | LK}, true},
      {"throw", {F | HP}, true},
  };
  for (const Finisher& b : blows) {
    SCOPED_TRACE(b.what);
    fresh(300);
    const int gap = close_gap();
    // With life left: a knock-down lies, then stands again.
    if (b.knocks_down) {
      fresh(gap);
      words(b.words);
      bool lay = false;
      int t = 0;
      for (; t < 300; t++) {
        lay |= (p2object.status & STATUS_DW) != 0;
        if (lay && p2object.script_no == 0) break;
        mh_tick(0, 0);
      }
      EXPECT_TRUE(lay) << "knocked down";
      EXPECT_LT(t, 300) << "and up again";
      EXPECT_EQ(runmode.mode, RUN_FIGHT);
    }
    // The last of the life.
    fresh(gap);
    stage.wins1 = stage.wins2 = 0;
    stage.round = 1;
    p2object.hp = 1.0f;
    words(b.words);
    for (int t = 0; t < 120 && runmode.mode == RUN_FIGHT; t++) mh_tick(0, 0);
    ASSERT_EQ(runmode.mode, RUN_ROUND_OVER) << "knocked out";
    int32_t status = 0, y = 0, frames = 0, lying_from = -1;
    bool posed = false;
    while (runmode.mode == RUN_ROUND_OVER && frames < 1000) {
      mh_tick(0, 0);
      if (runmode.mode != RUN_ROUND_OVER) break;
      frames++;
      status = p2object.status;
      y = p2object.ypos;
      if (!(status & STATUS_DW)) lying_from = -1;
      else if (lying_from < 0) lying_from = frames;
      posed |= stage.work[10] == 1;
    }
    EXPECT_GE(frames, 260) << "a whole round over";
    EXPECT_NE(status & STATUS_DW, 0) << "lying on the round over's last frame";
    EXPECT_EQ(y, GROUND_Y);
    EXPECT_GT(lying_from, 0);
    EXPECT_LT(lying_from, 120) << "down before the winner's pose may start";
    EXPECT_TRUE(posed) << "the winner poses over the loser";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFighter, MatchMoves, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(kNames[i.param]);
                         });

}  // namespace
