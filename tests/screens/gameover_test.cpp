// The continue screen: the rise, the 300-tick count, the rematch, skips, and
// the game-over picture's 200 + 20 ticks back to the title.
#include <cmath>

#include "screens_fixture.h"

namespace screens_test {
namespace {

class Continue : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    runmode.mode = RUN_GAME_OVER;
    runmode.step = 0;
    runmode.return_mode = RUN_STORY;
    stage.p1_chara = 3;
    stage.p2_chara = 7;
    ticks_ = 0;
  }
  void tick(int32_t k1 = 0, int32_t k2 = 0) {
    ticks_++;
    gameover(k1, k2, &stage);
  }
  // The digit drawn this tick, or -1.
  int digit() const {
    int d = -1;
    for (const Drawn& s : drawn())
      if (s.sprite >= 21 && s.sprite <= 30 && std::fabs(s.x - 500.0f) < 0.01f && std::fabs(s.y - 230.0f) < 0.01f) d = s.sprite - 21;
    return d;
  }
  int ticks_;
};

TEST_F(Continue, LettersRiseForNineteenTicksThenEachDigitShowsThirtyTicks) {
  // Words the fight before left behind: the set-up clears the picture's drift
  // and alpha itself.
  stage.work[22] = 7;
  stage.work[23] = 200;
  for (int t = 1; t <= 19; t++) {
    record();
    tick(0x10);  // no rematch while the letters rise
    ASSERT_EQ(stage.work[1], 0) << t;
    ASSERT_EQ(digit(), -1) << t;
    std::vector<Drawn> c = drawn_of('s', 112);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FLOAT_EQ(c[0].y, t >= 11 ? 240.0f : 350.0f - 10.0f * t) << t;
  }
  EXPECT_EQ(runmode.mode, RUN_GAME_OVER);
  // Ticks 20 to 319: the count, 9 first, 30 ticks a digit. The picture fades
  // in by 17 a tick and sinks a pixel every 30 ticks.
  for (int t = 20; t <= 319; t++) {
    record();
    tick();
    ASSERT_EQ(digit(), 9 - (t - 20) / 30) << t;
    std::vector<Drawn> pic = drawn_of('s', 124);
    ASSERT_EQ(pic.size(), 1u) << t;
    ASSERT_EQ(pic[0].colour >> 24, t < 35 ? 17u * (uint32_t)(t - 20) : 255u) << t;
    ASSERT_FLOAT_EQ(pic[0].x, -50.0f) << t;
    ASSERT_FLOAT_EQ(pic[0].y, -80.0f + (float)((t - 20) / 30)) << t;
    ASSERT_EQ(runmode.mode, RUN_GAME_OVER);
    if (t < 319) {
      ASSERT_TRUE(presented()) << t;
    }
  }
  // The count ran out on tick 319: no frame shown on that tick.
  EXPECT_FALSE(presented());
  EXPECT_TRUE(scene_closed());
  EXPECT_EQ(stage.work[1], 2);
  // 200 ticks of the game-over picture, the last of which starts the 20-tick fade.
  for (int t = 320; t <= 537; t++) {
    record();
    tick(0x10);  // no rematch any more
    ASSERT_EQ(runmode.mode, RUN_GAME_OVER) << t;
    ASSERT_EQ(drawn_of('s', 121).size(), 1u) << t;
    std::vector<Drawn> pic = drawn_of('s', 124);
    if (t <= 519) {
      // Still sinking, opaque: -70 from tick 320, -69 from 349, ... -64 at 519.
      ASSERT_EQ(pic.size(), 1u) << t;
      ASSERT_EQ(pic[0].colour, 0xFFFFFFFFu) << t;
      ASSERT_FLOAT_EQ(pic[0].y, -70.0f + (float)((t - 319) / 30)) << t;
    } else {
      ASSERT_TRUE(pic.empty()) << t;
    }
  }
  EXPECT_EQ(stage.work[1], 3);
  record();
  tick();  // tick 538
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_FALSE(presented());
}

TEST_F(Continue, GameOverPictureFadesInAndOut) {
  for (int t = 1; t <= 319; t++) tick();
  const uint32_t in[3] = {17, 34, 51};
  for (int i = 0; i < 3; i++) {
    record();
    tick();
    std::vector<Drawn> g = drawn_of('s', 121);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].colour >> 24, in[i]);
    EXPECT_EQ(drawn_of('s', 112)[0].colour >> 24, 255u - in[i]);
  }
  for (int t = 323; t <= 518; t++) tick();
  record();
  tick();  // tick 519: state 2 ends, the fade-out's first tick
  std::vector<Drawn> g = drawn_of('s', 121);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].colour >> 24, 238u);
  EXPECT_TRUE(drawn_of('s', 124).size() == 1u);  // the picture's last tick
  record();
  tick();
  EXPECT_TRUE(drawn_of('s', 124).empty());
}

TEST_F(Continue, DecideRestartsTheSameFightAtOnce) {
  for (int t = 1; t <= 19; t++) tick();
  stage.wins2 = 2;
  record();
  tick(0, 0x10);  // tick 20: player 2's word counts as well
  EXPECT_EQ(runmode.mode, RUN_ROUND_INTRO);
  EXPECT_EQ(runmode.step, 1);
  EXPECT_EQ(runmode.after_select_mode, RUN_STORY);
  EXPECT_EQ(runmode.return_mode, RUN_STORY);
  EXPECT_EQ(stage.wins2, 0);  // a new match
  EXPECT_EQ(stage.p1_chara, 3);
  EXPECT_EQ(stage.p2_chara, 7);
  EXPECT_FALSE(presented());
  EXPECT_TRUE(scene_closed());
}

TEST_F(Continue, SkipsTakeStepsOffTheCount) {
  for (int t = 1; t <= 20; t++) tick();
  EXPECT_EQ(stage.work[0], 9);
  for (int i = 0; i < 9; i++) tick(0x20);
  EXPECT_EQ(stage.work[0], 0);
  record();
  tick();
  EXPECT_EQ(digit(), 0);  // a count of 0 reached by skipping still shows
  tick(0x20 | 0x10);      // skip and decide on one tick: the fight restarts
  EXPECT_EQ(runmode.mode, RUN_ROUND_INTRO);
}

TEST_F(Continue, ASkipDuringTheLastDigitEndsTheCount) {
  for (int t = 1; t <= 20; t++) tick();
  for (int i = 0; i < 9; i++) tick(0x20);
  tick(0x20);
  EXPECT_EQ(stage.work[1], 2);
  EXPECT_EQ(runmode.mode, RUN_GAME_OVER);
}

}  // namespace
}  // namespace screens_test
