// One whole match, headless, from scripted input words: the first round's
// intro, the fight, the KO with its slow motion, the round over, round 2's
// intro, the second KO and the end of the match; played twice, tick for tick
// the same.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app.h"
#include "gamedata.h"
#include "match.h"
#include "match_harness.h"
#include "objects.h"
#include "stagerec.h"

namespace {

enum { F = 0x08, HP = 0x20 };

// What one tick leaves behind: enough to tell two runs apart.
struct TickState {
  int32_t mode, step, round, wins1, wins2, slowmo, freeze1, freeze2, throw_state, scroll;
  int32_t x1, y1, x2, y2, script1, frame1, script2, frame2, dir1, dir2;
  float hp1, hp2, gauge1, gauge2;
  uint32_t pool;  // owners, scripts and places of the 32 slots, folded
  bool operator==(const TickState& o) const { return memcmp(this, &o, sizeof o) == 0; }
};

TickState sample() {
  TickState s;
  memset(&s, 0, sizeof s);
  s = TickState{runmode.mode, runmode.step, stage.round, stage.wins1, stage.wins2, stage.slowmo,
                stage.freeze1, stage.freeze2, stage.throw_state, scrollx, p1object.xpos,
                p1object.ypos, p2object.xpos, p2object.ypos, p1object.script_no, p1object.frame,
                p2object.script_no, p2object.frame, p1object.dir, p2object.dir, p1object.hp,
                p2object.hp, p1object.gauge, p2object.gauge, 0};
  uint32_t h = 2166136261u;
  for (auto& o : tobiobject) {
    for (int32_t v : {o.owner, o.script_no, o.frame, o.xpos, o.ypos}) h = (h ^ (uint32_t)v) * 16777619u;
  }
  s.pool = h;
  return s;
}

// Side 1 walks in and keeps punching; side 2 stands.
int32_t side1_word(int tick) {
  if (runmode.mode != RUN_FIGHT) return 0;
  if (p2object.xpos - p1object.xpos > 90) return F;
  return tick % 14 == 0 ? HP : 0;
}

struct MatchRun {
  std::vector<TickState> ticks;
  std::vector<int32_t> modes;  // the run modes in the order they came
  int intro1 = 0, intro2 = 0;  // ticks of the rounds' intros
  float hp2_at_round2 = -1.0f;  // side 2's life as round 2 opens
  int slowmo_calls = 0;        // ticks with the KO slow motion running
  bool ended = false;
};

MatchRun play() {
  MatchRun r;
  set_rand(12345);
  EXPECT_TRUE(mh_start_versus(0, 1, 1, 1));  // vidu against zore, two players
  for (int t = 0; t < 8000 && !r.ended; t++) {
    if (r.modes.empty() || r.modes.back() != runmode.mode) r.modes.push_back(runmode.mode);
    if (runmode.mode == RUN_ROUND_INTRO && stage.round == 1) r.intro1++;
    if (runmode.mode == RUN_ROUND_INTRO && stage.round == 2 && r.intro2++ == 0)
      r.hp2_at_round2 = p2object.hp;
    if (stage.slowmo > 0) r.slowmo_calls++;
    mh_tick(side1_word(t), 0);
    r.ticks.push_back(sample());
    r.ended = runmode.mode == RUN_TITLE;
  }
  r.modes.push_back(runmode.mode);
  return r;
}

TEST(WholeMatch, TwoRoundsToTheTitleTheSameOnEveryRun) {
  ASSERT_TRUE(mh_boot(MH_DATA_DIR));
  MatchRun a = play();
  ASSERT_TRUE(a.ended) << "the match did not end";
  EXPECT_EQ(a.modes, (std::vector<int32_t>{RUN_ROUND_INTRO, RUN_FIGHT, RUN_ROUND_OVER,
                                           RUN_ROUND_INTRO, RUN_FIGHT, RUN_ROUND_OVER,
                                           RUN_TITLE}));
  EXPECT_EQ(stage.wins1, 2);
  EXPECT_EQ(stage.wins2, 0);
  EXPECT_EQ(a.intro1, 138);
  // The round over's last frame draws the next intro's first (the intro comes
  // after the round end in the frame), so 137 ticks remain in the intro mode.
  EXPECT_EQ(a.intro2, 137);
  EXPECT_GE(a.slowmo_calls, 2 * 119) << "two KOs, each with its slow motion";
  EXPECT_EQ(a.hp2_at_round2, 128.0f) << "the round was reset";
  EXPECT_EQ(p2object.hp, 0.0f) << "the last round is not";

  MatchRun b = play();
  ASSERT_EQ(a.ticks.size(), b.ticks.size());
  for (size_t i = 0; i < a.ticks.size(); i++) ASSERT_TRUE(a.ticks[i] == b.ticks[i]) << "tick " << i;
  mh_shutdown();
}

}  // namespace
