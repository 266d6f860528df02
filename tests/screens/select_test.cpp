// The character select: the opening's length, the cursors' repeat delay and
// wrap, the decide flash, back presses and the hand-over.
#include "screens_fixture.h"

namespace screens_test {
namespace {

class Select : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    runmode.mode = RUN_SELECT;
    runmode.step = 0;
    runmode.after_select_mode = RUN_ROUND_INTRO;
    stage.game_type = 3;
    stage.p1_control = 1;
    stage.p2_control = 1;
    ticks_ = 0;
  }
  void tick(int32_t k1, int32_t k2 = 0) {
    ticks_++;
    pselect_draw(k1, k2, &stage);
  }
  // Runs the opening: the set-up tick is tick 1, choosing starts on tick 102.
  void open() {
    while (ticks_ < 101) tick(0x10 | 0x01, 0x10 | 0x02);  // ignored while opening
  }
  int ticks_;
};

TEST_F(Select, FirstDecideOnTick102AndTheHandOverThirteenTicksLater) {
  stage.p2_control = 2;  // side 2 the computer: only side 1 plays
  runmode.after_select_mode = RUN_STORY;
  stage.game_type = 4;
  open();
  EXPECT_EQ(stage.work[10], 0);
  EXPECT_EQ(stage.work[5], 0);
  EXPECT_EQ(stage.work[0], 2);
  record();
  tick(0x10);  // tick 102
  EXPECT_EQ(stage.work[0], 3);
  EXPECT_EQ(stage.work[10], 1);
  EXPECT_EQ(stage.p1_chara, 0);
  // Flash alpha 0xCC, 0x99, 0x66, then 0; zoom 2.45 upward.
  const uint32_t flash[5] = {0xCC, 0x99, 0x66, 0, 0};
  for (int t = 0; t < 12; t++) {
    if (t > 0) {
      record();
      tick(0);
    }
    if (t < 5) {
      std::vector<Drawn> f = drawn_of('p', 10);
      ASSERT_EQ(f.size(), 1u) << t;
      EXPECT_EQ(f[0].colour >> 24, flash[t]) << t;
      EXPECT_NEAR(f[0].zx, 2.45f + 0.05f * t, 1e-4) << t;
      EXPECT_FLOAT_EQ(f[0].x, 100.0f);
    }
    EXPECT_EQ(runmode.mode, RUN_SELECT) << "tick " << 102 + t;
  }
  tick(0);  // tick 114, the 13th of the flash
  EXPECT_EQ(runmode.mode, RUN_STORY);
  EXPECT_EQ(runmode.step, 1);
  EXPECT_GE(stage.p2_chara, 0);
  EXPECT_LE(stage.p2_chara, 7);
  EXPECT_EQ(storyrunmode, 0);  // the story is armed
  EXPECT_EQ(stage.round, 1);   // a new match
}

TEST_F(Select, NothingIsAcceptedDuringTheOpening) {
  for (int t = 1; t <= 101; t++) {
    hush();
    tick(0x10 | 0x20 | 0x01, 0x10 | 0x20 | 0x02);
    ASSERT_EQ(runmode.mode, RUN_SELECT) << t;
    ASSERT_TRUE(heard().empty()) << t;
  }
  EXPECT_EQ(stage.work[5], 0);
  EXPECT_EQ(stage.work[7], 5);  // side 2 starts on slot 5
  EXPECT_EQ(stage.work[10], 0);
  EXPECT_EQ(stage.work[12], 0);
}

TEST_F(Select, AHeldDirectionRepeatsEveryEleventhTick) {
  struct Case {
    int32_t key, step;  // the direction held and its move, from slot 0 (versus: 8 slots)
  };
  for (const Case& c : {Case{0x01, 1}, Case{0x02, -1}}) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    TearDown();
    SetUp();
    open();
    std::vector<int> cursor;
    for (int t = 0; t < 34; t++) {
      tick(c.key);
      cursor.push_back(stage.work[5]);
    }
    // Moves on ticks 0, 11, 22, 33 of the hold.
    for (int t = 0; t < 34; t++) EXPECT_EQ(cursor[t], (8 + c.step * (1 + t / 11)) % 8) << t;
    // A release does not cut the delay short.
    tick(0);
    tick(c.key);
    EXPECT_EQ(stage.work[5], (8 + 4 * c.step) % 8);
  }
}

TEST_F(Select, MovesAndDecidesSoundButNotWhileHiddenOrDecided) {
  open();
  struct Row {
    int32_t k1, k2;
    std::vector<int> voices;
    int32_t cur1, cur2;
  };
  const Row rows[] = {
      {0x01, 0, {4}, 1, 5},    // side 1 down
      {0x01, 0, {}, 1, 5},     // held: hidden by the repeat delay
      {0, 0x02, {4}, 1, 4},    // side 2 up
      {0x02, 0, {}, 1, 4},     // side 1's up inside its delay
      {0x10, 0, {6}, 1, 4},    // side 1 decides
      {0x01, 0, {}, 1, 4},     // a decided side is silent
      {0x10, 0, {}, 1, 4},
      {0, 0x10 | 0x01, {6}, 1, 4},  // side 2's down still hidden, its decide heard
  };
  int t = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(t++));
    hush();
    tick(r.k1, r.k2);
    EXPECT_EQ(heard(), r.voices);
    EXPECT_EQ(stage.work[5], r.cur1);
    EXPECT_EQ(stage.work[7], r.cur2);
  }
  EXPECT_EQ(stage.p2_chara, 4);
}

TEST_F(Select, TheComputerPicksFromTheGeneratorSeededAtTheLastMove) {
  // The seed is the clock at side 1's last move; the pick is the generator's
  // first number after it, divided by 10, modulo 8.
  struct Case {
    uint64_t seed;
    int32_t key;
    int32_t pick;
  };
  const Case cases[] = {{1, 0x01, 3}, {5005, 0x02, 7}, {5000, 0x01, 6}, {5069, 0x02, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    TearDown();
    SetUp();
    stage.p2_control = 2;
    open();
    now() = c.seed;
    tick(c.key);
    now() = c.seed + 16;
    tick(0x10);
    for (int t = 0; t < 12; t++) tick(0);
    ASSERT_EQ(runmode.mode, RUN_ROUND_INTRO);
    EXPECT_EQ(stage.p2_chara, c.pick);
  }
}

TEST_F(Select, CursorsWrapAtFiveInTheStoryAndSevenOtherwise) {
  struct Case {
    int32_t game_type, side, key, from, to;
  };
  const Case cases[] = {
      {4, 1, 0x02, 0, 5}, {4, 1, 0x01, 5, 0}, {3, 1, 0x02, 0, 7}, {3, 1, 0x01, 7, 0},
      {3, 1, 0x01, 5, 6}, {4, 2, 0x01, 5, 0}, {3, 2, 0x02, 0, 7}, {3, 2, 0x01, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.game_type) + " side " + std::to_string(c.side) +
                 " from " + std::to_string(c.from));
    TearDown();  // each case on a fresh screen
    SetUp();
    stage.game_type = c.game_type;
    open();
    stage.work[c.side == 1 ? 5 : 7] = c.from;
    if (c.side == 1) tick(c.key, 0);
    else tick(0, c.key);
    EXPECT_EQ(stage.work[c.side == 1 ? 5 : 7], c.to);
  }
}

TEST_F(Select, MoveAndDecideInOneWordDecideTheMovedToSlot) {
  open();
  record();
  tick(0x01 | 0x10, 0x02 | 0x10);
  EXPECT_EQ(stage.p1_chara, 1);
  EXPECT_EQ(stage.p2_chara, 4);
  EXPECT_EQ(stage.work[10], 1);
  EXPECT_EQ(stage.work[12], 1);
}

TEST_F(Select, BackOnlyWhileChoosing) {
  open();
  tick(0x10);  // side 1 decides
  tick(0x20);
  EXPECT_EQ(runmode.mode, RUN_SELECT);  // a decided side cannot go back
  record();
  tick(0, 0x20);  // side 2, still choosing, can
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_FALSE(presented());  // left without presenting
  EXPECT_TRUE(scene_closed());
}

TEST_F(Select, BothCursorsOnOneSlotShowTheSharedMarker) {
  open();
  record();
  tick(0, 0);
  EXPECT_EQ(drawn_of('s', 58).size(), 1u);
  EXPECT_EQ(drawn_of('s', 59).size(), 1u);
  EXPECT_TRUE(drawn_of('s', 60).empty());
  stage.work[7] = 0;
  record();
  tick(0, 0);
  EXPECT_EQ(drawn_of('s', 60).size(), 1u);
  EXPECT_EQ(drawn_of('p', 0).size(), 2u);  // both portraits show vidu
  tick(0x10, 0x10);
  EXPECT_EQ(stage.p1_chara, 0);
  EXPECT_EQ(stage.p2_chara, 0);
}

TEST_F(Select, TheBannerTrailKeepsToItsTenSlots) {
  // The trail count climbs back past ten after the trail is complete; the
  // banner's y must not land in the word after the ten slots.
  for (int t = 1; t <= 101; t++) {
    tick(0);
    ASSERT_TRUE(stage.work[30] == 0 || stage.work[30] == 1) << "tick " << t;
    if (stage.work[0] == 1) {
      ASSERT_GE(stage.work[4], 48) << "tick " << t;
    }
  }
  EXPECT_EQ(stage.work[30], 1);
  EXPECT_EQ(stage.work[4], 48);  // the banner rose to its place
}

TEST_F(Select, ACursorOutsideTheGridFromThePeerDrawsNothingOfIt) {
  open();
  stage.work[5] = 200;  // as a select message could leave it
  stage.work[7] = -3;
  record();
  tick(0, 0);
  EXPECT_TRUE(drawn_of('s', 58).empty());
  EXPECT_TRUE(drawn_of('s', 59).empty());
  EXPECT_TRUE(drawn().size() > 10u);  // the grid itself still shows
  EXPECT_TRUE(presented());
}

TEST_F(Select, ChatHoldsBothSides) {
  open();
  // The chat line stays open only once this machine is in a session.
  netmode = 2;
  chatsw = 1;
  tick(0x10 | 0x01, 0x10 | 0x02);
  EXPECT_EQ(stage.work[5], 0);
  EXPECT_EQ(stage.work[10], 0);
  EXPECT_EQ(stage.work[7], 5);
  EXPECT_EQ(stage.work[12], 0);
  EXPECT_EQ(global_pause, 1);
  chatsw = 0;
  netmode = 0;
}

}  // namespace
}  // namespace screens_test
