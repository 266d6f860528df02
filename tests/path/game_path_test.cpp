// The whole game as a player walks it, headless but with the real drawing: the
// program's start-up in the data tree, then keys pressed tick by tick through
// the window procedure: the title, the select, a match against the computer, a
// match between two players, the key configuration with a pad, a story run
// with its scenes, a lost fight, the continue and the game over, and the
// network lobby with nobody to join. A picture of
// every screen goes to build/shots/path/.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <string>

#include "ai.h"
#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "net.h"
#include "objects.h"
#include "pl_gfx.h"
#include "pl_input.h"
#include "pl_window.h"
#include "render.h"
#include "scenario.h"
#include "screens.h"
#include "stage3d.h"
#include "stagerec.h"

extern int32_t app_ended;

namespace {

uint64_t clock_ms = 1000;
uint64_t test_clock() { return clock_ms; }
std::string shots_dir;
int pad = -1;  // enumeration index of the virtual pad (its own number is 0)
bool gl = false;

// Start-up as WinMain does it, without the message loop, on a real (off-screen)
// window and GL device where there is one.
bool boot() {
  if (chdir(TV_DATA_DIR) != 0) return false;
  // The off-screen window never holds the host's focus; the pad must still count.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  pl_set_test_clock(test_clock);
  app_ended = 0;
  pl_lock_init(&global_cs);
  app_headless = 0;
  hwndApp = pl_window_create(szAppName, winclassname, MainWndProc, 640, 480, 0);
  if (!hwndApp) {
    app_headless = 1;
    hwndApp = pl_window_create(szAppName, winclassname, MainWndProc, 640, 480,
                               PL_WINDOW_HEADLESS);
  }
  if (!hwndApp) return false;
  pl_window_set_focus(1);
  pad = pl_joy_test_attach(2, 8);
  if (!Initinput(nullptr, hwndApp, &DIinput)) return false;
  p1joybutton = {{0, 1, 2, 3}};
  p2joybutton = {{0, 1, 2, 3}};
  if (!InitDevices()) {
    app_headless = 1;
    if (!InitDevices()) return false;
  }
  gl = !app_headless;
  app_open_services();
  bool ok = app_load_shared_data() != 0;
  tick_handlers = default_tick_handlers;
  return ok;
}

// One tick as the message loop delivers it.
void tick() {
  clock_ms += 16;
  ReadKey(&DIinput);
  MainWndProc(hwndApp, PL_WM_TIMER, 1, 0);
}
void ticks(int n) {
  for (int i = 0; i < n; i++) tick();
}
// A key pressed for one tick and released for the next.
void press(int code) {
  pl_key_set(code, 1);
  tick();
  pl_key_set(code, 0);
  tick();
}
// Ticks until the run mode is `mode`; the ticks it took, -1 after max.
int until(int32_t mode, int max) {
  for (int n = 0; n < max; n++) {
    if (runmode.mode == mode) return n;
    tick();
  }
  return runmode.mode == mode ? max : -1;
}
// Side 1 only walks forward, into the computer's blows, until the run mode is
// `mode` (the lost match's end); the ticks it took, -1 when it never came.
int walk_in_until(int32_t mode) {
  pl_key_set(PL_K_H, 1);
  int n = until(mode, 40000);
  pl_key_set(PL_K_H, 0);
  return n;
}
void shot(const char* name) {
  if (!gl) return;
  std::string p = shots_dir + "/" + name + ".png";
  EXPECT_TRUE(pl_gfx_save_png(p.c_str())) << p;
}

class GamePath : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shots_dir = TV_SHOTS_DIR;
    mkdir(shots_dir.c_str(), 0755);
    shots_dir += "/path";
    mkdir(shots_dir.c_str(), 0755);
    ok_ = boot();
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "start-up in the data tree";
    pl_keys_clear();
    oldinput1 = oldinput2 = 0;
    // Every walk starts from a fresh title (one that an earlier walk in this
    // program may have left elsewhere).
    if (runmode.mode != RUN_TITLE) {
      runmode.mode = RUN_TITLE;
      runmode.step = 0;
    }
  }
  static bool ok_;
};
bool GamePath::ok_ = false;

TEST_F(GamePath, TitleSelectAMatchAgainstTheComputerAndBack) {
  ASSERT_EQ(until(RUN_TITLE, 2), 0);
  ticks(40);
  shot("01_title");
  press(PL_K_V);
  press(PL_K_A);
  ticks(8);
  ASSERT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(stage.p2_control, 2);
  ticks(30);
  shot("02_select_opening");
  ticks(70);  // choosing from the select's tick 102
  ASSERT_EQ(stage.work[0], 3);
  pl_key_set(PL_K_V, 1);  // down to zore, held for one move only
  tick();
  pl_key_set(PL_K_V, 0);
  ticks(5);
  shot("03_select_choosing");
  EXPECT_EQ(stage.work[5], 1);
  pl_key_set(PL_K_A, 1);
  tick();
  shot("04_select_decided");  // the decide flash
  pl_key_set(PL_K_A, 0);
  ASSERT_GE(until(RUN_ROUND_INTRO, 20), 0);
  EXPECT_EQ(stage.p1_chara, 1);
  EXPECT_NE(p1script[0], nullptr);
  EXPECT_NE(p2script[0], nullptr);
  ticks(60);
  shot("05_vs_computer_intro");
  ASSERT_GE(until(RUN_FIGHT, 200), 0);
  ticks(100);
  shot("06_vs_computer_fight");
  // A player who only walks in loses to the computer; the match goes back to
  // the title.
  int n = walk_in_until(RUN_TITLE);
  ASSERT_GE(n, 0) << "the match ends";
  EXPECT_EQ(stage.wins2, 2);
  EXPECT_EQ(stage.wins1, 0);
  ticks(30);
  EXPECT_EQ(runmode.mode, RUN_TITLE);
}

TEST_F(GamePath, AMatchBetweenTwoPlayers) {
  ASSERT_EQ(until(RUN_TITLE, 2), 0);
  runmode.step = 0;
  ticks(12);
  press(PL_K_V);
  press(PL_K_V);
  press(PL_K_A);
  ticks(8);
  ASSERT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(stage.p2_control, 1);
  ticks(100);
  press(PL_K_UP);  // side 2 from vuru up to deroz
  ticks(3);
  shot("07_select_two_players");
  press(PL_K_A);
  press(PL_K_SEMICOLON);
  ASSERT_GE(until(RUN_ROUND_INTRO, 30), 0);
  EXPECT_EQ(stage.p1_chara, 0);
  EXPECT_EQ(stage.p2_chara, 4);
  ASSERT_GE(until(RUN_FIGHT, 300), 0);
  // Side 1 walks in and punches until the match is over.
  pl_key_set(PL_K_H, 1);
  int n = 0;
  for (; n < 40000 && runmode.mode != RUN_TITLE; n++) {
    pl_key_set(PL_K_A, (n / 3) & 1);
    if (n == 200) shot("08_two_players_fight");
    tick();
  }
  pl_key_set(PL_K_H, 0);
  pl_key_set(PL_K_A, 0);
  ASSERT_EQ(runmode.mode, RUN_TITLE) << "the match ends";
  EXPECT_EQ(stage.wins1, 2);
}

// The screen saves into the data tree the player runs from: whatever the walk
// does, both files are put back as they were when the test ends.
struct KeepButtonFiles {
  std::string bytes[2];
  bool had[2] = {false, false};
  KeepButtonFiles() {
    for (int i = 0; i < 2; i++) {
      FILE* fp = fopen(name(i), "rb");
      if (!fp) continue;
      char buf[64];
      size_t n = fread(buf, 1, sizeof buf, fp);
      fclose(fp);
      bytes[i].assign(buf, n);
      had[i] = true;
    }
  }
  ~KeepButtonFiles() {
    for (int i = 0; i < 2; i++) {
      if (!had[i]) {
        remove(name(i));
        continue;
      }
      FILE* fp = fopen(name(i), "wb");
      if (!fp) continue;
      fwrite(bytes[i].data(), 1, bytes[i].size(), fp);
      fclose(fp);
    }
  }
  static const char* name(int i) { return i == 0 ? "system/button1.dat" : "system/button2.dat"; }
};

TEST_F(GamePath, TheKeyConfigurationWithAPad) {
  KeepButtonFiles keep;
  ASSERT_EQ(until(RUN_TITLE, 2), 0);
  runmode.step = 0;
  ticks(12);
  for (int i = 0; i < 4; i++) press(PL_K_V);
  press(PL_K_A);
  ticks(8);
  ASSERT_EQ(runmode.mode, RUN_BUTTON_CONFIG);
  if (pad >= 0 && (usable_joy_num & 1)) {
    // Pad 1 holds its button 5 on the first row: game button 1 is pad button 5.
    ticks(30);
    pl_joy_test_set_button(0, 5, 1);
    tick();
    pl_joy_test_set_button(0, 5, 0);
    tick();
    EXPECT_EQ(p1joybutton.button[0], 5);
    shot("09_key_configuration");
    for (int i = 0; i < 4; i++) {
      pl_joy_test_set_axis(0, 1, 32767);  // stick down
      tick();
      pl_joy_test_set_axis(0, 1, 0);
      tick();
    }
    EXPECT_EQ(stage.work[2], 4);
    ticks(2);
    shot("10_key_configuration_saved");
    pl_joy_test_set_button(0, 5, 1);
    tick();
    pl_joy_test_set_button(0, 5, 0);
  } else {
    ticks(30);
    shot("09_key_configuration");
    press(PL_K_A);
  }
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  _BUTTONCONF saved = {{-1, -1, -1, -1}};
  EXPECT_TRUE(loadbuttonconfig("system\\button1.dat", &saved));
  EXPECT_EQ(saved.button[0], p1joybutton.button[0]);
  p1joybutton = {{0, 1, 2, 3}};
}

// From the title into vuru's story (up from vidu wraps to vuru), through its
// first scene, to the round intro of the first fight.
void story_to_first_fight(bool shots) {
  ASSERT_EQ(until(RUN_TITLE, 2), 0);
  runmode.step = 0;
  ticks(12);
  press(PL_K_A);  // story
  ticks(8);
  ASSERT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(stage.game_type, 4);
  ticks(100);
  press(PL_K_T);
  EXPECT_EQ(stage.work[5], 5);
  press(PL_K_A);
  ASSERT_GE(until(RUN_STORY, 30), 0);
  EXPECT_EQ(stage.p1_chara, 5);
  // The first scene: decide through its pages.
  int scene_ticks = 0;
  bool shot_scene = false;
  while (runmode.mode == RUN_STORY && scene_ticks < 5000) {
    if (!shot_scene && winonoffsw == 1 && vsc_text[0] && scene_ticks > 60) {
      if (shots) shot("11_story_scene");
      shot_scene = true;
    }
    pl_key_set(PL_K_A, (scene_ticks / 20) % 2 == 1);
    tick();
    scene_ticks++;
  }
  pl_key_set(PL_K_A, 0);
  // Where the tree holds the story's scenes, the first one showed its pages.
  if (access("scenario/vuru-1-1.txt", R_OK) == 0) {
    EXPECT_TRUE(shot_scene) << "the first scene's text was on screen";
    EXPECT_GT(scene_ticks, 60);
  }
  ASSERT_EQ(runmode.mode, RUN_ROUND_INTRO);
  EXPECT_EQ(stage.p2_chara, 1);  // vuru meets zore first
  EXPECT_EQ(stage.p2_control, 2);
}

TEST_F(GamePath, AStoryWithItsSceneALostFightAndTheContinue) {
  story_to_first_fight(true);
  ASSERT_GE(until(RUN_FIGHT, 300), 0);
  ticks(60);
  shot("12_story_fight");
  ASSERT_GE(walk_in_until(RUN_GAME_OVER), 0) << "the story fight is lost";
  EXPECT_EQ(stage.wins2, 2);
  ticks(40);
  shot("13_continue");
  press(PL_K_A);  // continue: the same fight again
  EXPECT_EQ(runmode.mode, RUN_ROUND_INTRO);
  EXPECT_EQ(stage.p2_chara, 1);
  EXPECT_EQ(stage.wins2, 0);
  ASSERT_GE(until(RUN_FIGHT, 300), 0);
  EXPECT_EQ(runmode.return_mode, RUN_STORY);
}

TEST_F(GamePath, AStoryLostWhoseCountRunsOutEndsInTheGameOver) {
  story_to_first_fight(false);
  ASSERT_GE(walk_in_until(RUN_GAME_OVER), 0) << "the story fight is lost";
  ticks(100);
  press(PL_K_S);  // skip a step of the count
  // 9, less the timed steps of ticks 49 and 79 and the skip on tick 101.
  EXPECT_EQ(stage.work[0], 6);
  for (int n = 0; n < 1000 && stage.work[1] < 2; n++) tick();
  ticks(40);
  shot("14_game_over");
  ASSERT_GE(until(RUN_TITLE, 400), 0);
  ticks(2);
  shot("15_back_at_the_title");
}

// The network item with no host to join: the join gives up, the player backs
// out to the title, and there player 1's keys must work the menu again.
TEST_F(GamePath, TheNetworkLobbyWithNoPeerAndBackToTheTitle) {
  ASSERT_EQ(until(RUN_TITLE, 2), 0);
  runmode.step = 0;
  ticks(12);
  for (int i = 0; i < 3; i++) press(PL_K_V);
  press(PL_K_A);
  ticks(8);
  ASSERT_EQ(runmode.mode, RUN_LOBBY);
  ticks(2);
  ASSERT_NE(stage.work[3], 3) << "the network is usable";
  // A port of this run's own, on which nobody hosts, and a short join wait.
  std::string conf = shots_dir + "/netconf.txt";
  FILE* f = fopen(conf.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "IPADDRESS 127.0.0.1\nPORT %d\nUSERNAME P\nSESSIONNAME S\n",
          40000 + (int)(getpid() % 20000));
  fclose(f);
  ASSERT_EQ(loadnetconf(conf.c_str()), 1);
  const uint32_t wait = net_join_wait_ms;
  net_join_wait_ms = 50;
  ticks(20);
  press(PL_K_V);  // client
  EXPECT_EQ(stage.work[4], 1);
  press(PL_K_A);  // join: nobody answers
  ticks(3);
  net_join_wait_ms = wait;
  EXPECT_EQ(stage.work[3], 1);
  EXPECT_EQ(get_server_clientmode(), 1);
  shot("16_lobby_joining");
  press(PL_K_S);  // cancel the join
  EXPECT_EQ(stage.work[3], 2);
  press(PL_K_S);  // back to the lobby's menu
  press(PL_K_S);  // and to the title
  ASSERT_EQ(runmode.mode, RUN_TITLE);
  ticks(12);
  press(PL_K_V);  // player 1's down moves the cursor
  EXPECT_EQ(stage.work[0], 1);
  press(PL_K_A);  // and the decide starts a match against the computer
  ticks(8);
  EXPECT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(runmode.netplay, 0);
  close_session();
  close_network();
  unlink(conf.c_str());
}

}  // namespace
