// The story run: every table's line of opponents, a whole story walked with its
// scenes and fights (the match's end stood in for by the run mode it writes),
// a lost fight and its continue, and the way back to the title.
#include <string>
#include <vector>

#include "match.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

TEST(StoryTables, EveryTableHasSevenScenesAndSixFightsEndingWithRaze) {
  struct Table {
    const _scdsc* t;
    const char* name;
    int enemies[6];
  };
  const Table tables[6] = {
      {nanasc, "vidu", {4, 2, 1, 3, 5, 7}},   {sayasc, "zore", {2, 0, 4, 3, 5, 7}},
      {ayasc, "voz", {0, 4, 5, 3, 1, 7}},     {daderusc, "daderu", {0, 4, 2, 5, 1, 7}},
      {tohkosc, "deroz", {0, 3, 2, 5, 1, 7}}, {yumesc, "vuru", {1, 0, 4, 3, 2, 7}},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    for (int i = 0; i < 13; i++) {
      if (i % 2 == 0) {
        EXPECT_EQ(t.t[i].kind, 1);
        const std::string f = std::string("scenario\\") + t.name + "-1-" +
                              std::to_string(i / 2 + 1) + ".txt";
        ASSERT_NE(t.t[i].filename, nullptr);
        EXPECT_EQ(std::string(t.t[i].filename), f);
        EXPECT_EQ(t.t[i].enemy, 0);
      } else {
        EXPECT_EQ(t.t[i].kind, 2);
        EXPECT_EQ(t.t[i].filename, nullptr);
        EXPECT_EQ(t.t[i].enemy, t.enemies[i / 2]);
      }
    }
    EXPECT_EQ(t.t[13].kind, 255);
  }
}

class Story : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    // As the title's story item and the select leave it.
    stage.game_type = 4;
    stage.p1_control = 1;
    stage.p2_control = 2;
    runmode.after_select_mode = RUN_STORY;
    storyp = nullptr;
    init_storymode(0);
    runmode.mode = RUN_STORY;
    runmode.step = 1;
  }
  void TearDown() override {
    freeapath(p1apath, 255);
    freescript(p1script, 255);
    freeapath(p2apath, 255);
    freescript(p2script, 255);
    freesprite(p1sprite, SPRITE_TABLE_SIZE);
    freesprite(p2sprite, SPRITE_TABLE_SIZE);
    freeapath(vsc_apath, 256);
    freescript(vsc_script, 256);
    freesprite(vsc_sprite, 256);
    Screens::TearDown();
  }
  // Plays story ticks (pressing decide on every other tick for the scenes'
  // waits) until the run mode leaves the story. The scene entries seen.
  int play_until_leaving(int max_ticks = 20000) {
    int scenes = 0, last = storyindex;
    for (int t = 0; t < max_ticks && runmode.mode == RUN_STORY; t++) {
      now() += 16;
      story_mode(stage.p1_chara, (t & 1) ? 0x10 : 0, 0, &stage);
      if (storyindex != last && runmode.mode == RUN_STORY) scenes++;
      last = storyindex;
    }
    return scenes;
  }
};

TEST_F(Story, TheFirstTickOnlySetsUp) {
  record();
  story_mode(2, 0, 0, &stage);
  EXPECT_EQ(storyrunmode, 1);
  EXPECT_EQ(storyp, ayasc);
  EXPECT_EQ(stage.p1_chara, 2);
  EXPECT_EQ(storyindex, 0);
  EXPECT_FALSE(presented());
}

TEST_F(Story, ACharacterWithoutAStoryDoesNothing) {
  story_mode(6, 0, 0, &stage);
  EXPECT_EQ(storyp, nullptr);
  EXPECT_FALSE(story_mode(6, 0, 0, &stage));
  EXPECT_EQ(runmode.mode, RUN_STORY);
}

TEST_F(Story, AWholeStoryWithALostFightItsContinueAndTheTitle) {
  stage.p1_chara = 0;  // vidu
  std::vector<int> opponents;
  int scenes = 0;
  for (int fight = 0; fight < 6; fight++) {
    SCOPED_TRACE("fight " + std::to_string(fight + 1));
    scenes += play_until_leaving();
    ASSERT_EQ(runmode.mode, RUN_ROUND_INTRO);
    EXPECT_EQ(runmode.step, 0);
    EXPECT_EQ(runmode.return_mode, RUN_STORY);
    EXPECT_EQ(runmode.after_select_mode, RUN_STORY);
    EXPECT_EQ(stage.p1_chara, 0);
    EXPECT_EQ(stage.round, 1);
    EXPECT_NE(p2script[0], nullptr) << "the opponent's files are loaded";
    // The scene before put its pictures in side 1's texture slots: the fight
    // loads side 1's own sheets back.
    EXPECT_NE(p1script[0], nullptr);
    EXPECT_STREQ(texturefilename[TEXBASE_P1], "char\\vidu\\sheet0.png");
    opponents.push_back(stage.p2_chara);
    if (fight == 2) {
      // Side 2 wins: the continue screen, then a rematch of the same fight.
      runmode.mode = RUN_GAME_OVER;
      runmode.step = 0;
      for (int t = 0; t < 40 && runmode.mode == RUN_GAME_OVER; t++)
        gameover(t == 30 ? 0x10 : 0, 0, &stage);
      ASSERT_EQ(runmode.mode, RUN_ROUND_INTRO);
      EXPECT_EQ(stage.p2_chara, opponents.back());
    }
    // The match ends won: back to the story with step 0.
    runmode.mode = runmode.return_mode;
    runmode.step = 0;
  }
  scenes += play_until_leaving();
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_EQ(scenes, 7);
  EXPECT_EQ(opponents, (std::vector<int>{4, 2, 1, 3, 5, 7}));
  EXPECT_EQ(storyrunmode, 1);
}

TEST_F(Story, ALostFightWhoseCountRunsOutAbandonsTheStory) {
  stage.p1_chara = 5;  // vuru
  play_until_leaving();
  ASSERT_EQ(runmode.mode, RUN_ROUND_INTRO);
  EXPECT_EQ(stage.p2_chara, 1);
  runmode.mode = RUN_GAME_OVER;
  runmode.step = 0;
  int t = 0;
  while (runmode.mode == RUN_GAME_OVER && t < 1000) {
    gameover(0, 0, &stage);
    t++;
  }
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(t, 538);
}

}  // namespace
}  // namespace screens_test
