// The title menu: the decide fade, the one-press cursor and what each item hands on.
#include "screens_fixture.h"

namespace screens_test {
namespace {

class Title : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    runmode.mode = RUN_TITLE;
    runmode.step = 0;
  }
  void tick(int32_t k1, int32_t k2 = 0) { title_draw(k1, k2, &stage); }
};

TEST_F(Title, DecideFadesTheFocusOverSevenTicksThenTheCursorItemActs) {
  tick(0);  // set-up tick
  for (int i = 0; i < 12; i++) tick(0);
  // Decide on item 0, then move down twice during the fade: item 2 acts.
  const uint32_t alphas[7] = {221, 187, 153, 119, 85, 51, 0};
  const float zooms[7] = {2.1f, 2.2f, 2.3f, 2.4f, 2.5f, 2.6f, 2.7f};
  const int32_t keys[7] = {0x10, 0x01, 0, 0x01, 0, 0, 0};
  for (int t = 0; t < 7; t++) {
    record();
    tick(keys[t]);
    const int item = t < 1 ? 0 : t < 3 ? 1 : 2;
    std::vector<Drawn> f = drawn_of('s', menufocusno[item]);
    ASSERT_EQ(f.size(), 1u) << "tick " << t;
    EXPECT_EQ(f[0].colour >> 24, alphas[t]) << "tick " << t;
    EXPECT_NEAR(f[0].zx, zooms[t], 1e-4) << "tick " << t;
    EXPECT_FLOAT_EQ(f[0].x, 638.0f);
    EXPECT_FLOAT_EQ(f[0].y, 304.0f + 32.0f * item);
    EXPECT_TRUE(presented());
    if (t < 6) {
      EXPECT_EQ(runmode.mode, RUN_TITLE) << "tick " << t;
    }
  }
  EXPECT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_EQ(stage.p2_control, 1);  // versus a second player
}

TEST_F(Title, AHeldDirectionMovesOnceAndBothPlayersShareTheCursor) {
  tick(0);
  for (int i = 0; i < 5; i++) tick(0x01);  // held down
  EXPECT_EQ(stage.work[0], 1);
  tick(0);
  tick(0, 0x01);  // player 2's down moves the same cursor
  EXPECT_EQ(stage.work[0], 2);
  for (int i = 0; i < 4; i++) {
    tick(0x01);
    tick(0);
  }
  EXPECT_EQ(stage.work[0], 4);  // no wrap
  for (int i = 0; i < 6; i++) {
    tick(0x02);
    tick(0);
  }
  EXPECT_EQ(stage.work[0], 0);
}

TEST_F(Title, EveryNewPressSoundsTheCursorAndOnlyTheFirstDecideTheDecideVoice) {
  struct Row {
    int32_t k1, k2;
    std::vector<int> voices;
    int32_t cursor;
  };
  const Row rows[] = {
      {0, 0, {}, 0},            // set-up
      {0x02, 0, {4}, 0},        // up on the first item: heard, no move
      {0x02, 0, {}, 0},         // held
      {0, 0, {}, 0},
      {0x01, 0, {4}, 1},
      {0, 0x01, {}, 1},         // player 2 takes over the held down: no new press
      {0, 0, {}, 1},
      {0, 0x01, {4}, 2},
      {0, 0, {}, 2},
      {0x10, 0, {6}, 2},        // the decide starts the fade
      {0x10, 0, {}, 2},         // held
      {0x10 | 0x01, 0, {4}, 3}, // a move during the fade still sounds
      {0, 0, {}, 3},
      {0, 0x10, {}, 3},         // a new decide during the fade is silent
  };
  int t = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("tick " + std::to_string(t++));
    hush();
    tick(r.k1, r.k2);
    EXPECT_EQ(heard(), r.voices);
    EXPECT_EQ(stage.work[0], r.cursor);
  }
  EXPECT_EQ(runmode.mode, RUN_TITLE);
}

TEST_F(Title, EachItemWritesItsRowOfTheTable) {
  struct Row {
    int32_t mode, netplay, after, ret, game_type, c1, c2;
  };
  const int32_t keep = -99;  // the field is left as it stood
  const Row rows[5] = {
      {RUN_SELECT, 0, RUN_STORY, keep, 4, 1, 2},
      {RUN_SELECT, 0, RUN_ROUND_INTRO, RUN_TITLE, 3, 1, 2},
      {RUN_SELECT, 0, RUN_ROUND_INTRO, RUN_TITLE, 3, 1, 1},
      {RUN_LOBBY, 1, RUN_ROUND_INTRO, RUN_TITLE, 3, 1, 1},
      {RUN_BUTTON_CONFIG, 0, keep, keep, keep, keep, keep},
  };
  for (int item = 0; item < 5; item++) {
    SCOPED_TRACE("item " + std::to_string(item));
    runmode = _rstate{};
    runmode.mode = RUN_TITLE;
    runmode.netplay = 7;
    runmode.after_select_mode = keep;
    runmode.return_mode = keep;
    stage.game_type = keep;
    stage.p1_control = keep;
    stage.p2_control = keep;
    tick(0);
    for (int i = 0; i < item; i++) {
      tick(0x01);
      tick(0);
    }
    tick(0x10);
    for (int i = 0; i < 5; i++) {
      tick(0x10);  // a held decide starts no second fade
      EXPECT_EQ(runmode.mode, RUN_TITLE);
    }
    tick(0);
    EXPECT_EQ(runmode.mode, rows[item].mode);
    EXPECT_EQ(runmode.step, 0);
    EXPECT_EQ(runmode.netplay, rows[item].netplay);
    EXPECT_EQ(runmode.after_select_mode, rows[item].after);
    EXPECT_EQ(runmode.return_mode, rows[item].ret);
    EXPECT_EQ(stage.game_type, rows[item].game_type);
    EXPECT_EQ(stage.p1_control, rows[item].c1);
    EXPECT_EQ(stage.p2_control, rows[item].c2);
  }
}

TEST_F(Title, OpeningBurstListAndLogo) {
  record();
  tick(0);
  std::vector<Drawn> d = drawn();
  ASSERT_FALSE(d.empty());
  // The logo last, fading in from alpha 8; the burst at its first step.
  EXPECT_EQ(d.back().sprite, 136);
  EXPECT_EQ(d.back().colour >> 24, 8u);
  std::vector<Drawn> burst = drawn_of('s', 109);
  ASSERT_EQ(burst.size(), 1u);
  EXPECT_EQ(burst[0].colour >> 24, 239u);
  EXPECT_NEAR(burst[0].zy, 0.7f, 1e-4);
  std::vector<Drawn> items = drawn_of('s', 98);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].zx, 3.5f, 1e-4);
  for (int i = 0; i < 9; i++) tick(0);
  record();
  tick(0);
  items = drawn_of('s', 101);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].zx, 2.0f, 1e-4);
  EXPECT_FLOAT_EQ(items[0].y, 432.0f);
  EXPECT_TRUE(drawn_of('s', 109).size() == 1u);  // burst still on (ticks 1..15)
}

TEST_F(Title, ADecideHeldOnEntryStartsTheFadeOnTheSetUpTick) {
  stage.work[2] = 2;  // what the last visit left: the set-up clears it
  record();
  tick(0x10);
  EXPECT_EQ(stage.work[2], 1);
  EXPECT_EQ(stage.work[3], 221);
  ASSERT_EQ(drawn_of('s', menufocusno[0]).size(), 1u);
  EXPECT_EQ(drawn_of('s', menufocusno[0])[0].colour >> 24, 221u);
  for (int i = 0; i < 5; i++) tick(0x10);
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  tick(0x10);
  EXPECT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(runmode.after_select_mode, RUN_STORY);
}

TEST_F(Title, NothingRunsWhileDrawingIsOff) {
  drawableflag = 0;
  EXPECT_TRUE(title_draw(0x10, 0, &stage));
  EXPECT_EQ(runmode.step, 0);
  drawableflag = 1;
  pD3DDevice = nullptr;
  EXPECT_FALSE(title_draw(0x10, 0, &stage));
  EXPECT_EQ(runmode.step, 0);
}

}  // namespace
}  // namespace screens_test
