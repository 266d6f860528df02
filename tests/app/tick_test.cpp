// The tick: dispatch by run mode, the tick source, and the global keys.
#include <string.h>

#include <string>
#include <vector>

#include "audio.h"
#include "pl_audio.h"
#include "shell_fixture.h"
#include "stagerec.h"

using shell_test::Shell;
using shell_test::fake_now;

namespace {

std::vector<std::string> calls;
int32_t seen_key1, seen_key2;

void r_ai(int32_t c, int32_t s) { calls.push_back("ai" + std::to_string(s)); (void)c; }
bool r_pselect(int32_t a, int32_t b, _STAGETYPE*) { calls.push_back("select"); seen_key1 = a; seen_key2 = b; return true; }
bool r_story(int32_t, int32_t a, int32_t b, _STAGETYPE*) { calls.push_back("story"); seen_key1 = a; seen_key2 = b; return true; }
bool r_joyconf(int32_t a, int32_t b, _STAGETYPE*) { calls.push_back("joyconf"); seen_key1 = a; seen_key2 = b; return true; }
bool r_title(int32_t a, int32_t b, _STAGETYPE*) { calls.push_back("title"); seen_key1 = a; seen_key2 = b; return true; }
int32_t r_gameover(int32_t a, int32_t b, _STAGETYPE*) { calls.push_back("gameover"); seen_key1 = a; seen_key2 = b; return 1; }
bool r_lobby(int32_t a, int32_t b, _STAGETYPE*) { calls.push_back("lobby"); seen_key1 = a; seen_key2 = b; return true; }
void r_fight(int32_t a, int32_t b) { calls.push_back("fight"); seen_key1 = a; seen_key2 = b; }
int32_t r_draw(_STAGETYPE*, float, float) { calls.push_back("draw"); return 1; }
void r_capture(_CAPTURETYPE* ring, int32_t*, _OBJECT*) { calls.push_back(ring == p1cap ? "cap1" : "cap2"); }

const _TICKHANDLERS recording = {r_ai, r_pselect, r_story, r_joyconf, r_title, r_gameover,
                                 r_lobby, r_fight, r_draw, r_capture};

std::string joined() {
  std::string s;
  for (auto& c : calls) s += (s.empty() ? "" : ",") + c;
  return s;
}

struct ModeCase {
  int32_t mode;
  const char* calls;
  bool keys_zeroed;
};

class Dispatch : public Shell, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Dispatch, RunsTheHandlerOfTheRunModeWithTheTicksInputWords) {
  const ModeCase& c = GetParam();
  tick_handlers = recording;
  runmode.mode = c.mode;
  calls.clear();
  seen_key1 = seen_key2 = -1;
  key(PL_K_A, true);      // player 1 button 1, a press
  key(PL_K_UP, true);     // player 2 up, held
  tick();
  EXPECT_EQ(joined(), c.calls);
  if (!calls.empty() && c.mode != RUN_NONE) {
    if (c.keys_zeroed) {
      EXPECT_EQ(seen_key1, 0);
      EXPECT_EQ(seen_key2, 0);
    } else {
      EXPECT_EQ(seen_key1, 0x10);
      EXPECT_EQ(seen_key2, 0x02);
    }
  }
  // The latches advance in every mode: the held button is not pressed again.
  EXPECT_EQ(oldinput1 & 0x10, 0x10);
  tick();
  EXPECT_EQ(gkey1 & 0x10, 0);
}

INSTANTIATE_TEST_SUITE_P(
    RunModes, Dispatch,
    ::testing::Values(ModeCase{RUN_NONE, "", false},
                      ModeCase{RUN_ROUND_INTRO, "ai2,ai1,fight,draw,cap1,cap2", true},
                      ModeCase{RUN_SELECT, "select", false}, ModeCase{RUN_STORY, "story", false},
                      ModeCase{RUN_FIGHT, "fight,draw,cap1,cap2", false},
                      ModeCase{RUN_ROUND_OVER, "fight,draw,cap1,cap2", true},
                      ModeCase{RUN_BUTTON_CONFIG, "joyconf", false},
                      ModeCase{RUN_TITLE, "title", false}, ModeCase{RUN_GAME_OVER, "gameover", false},
                      ModeCase{RUN_LOBBY, "lobby", false}, ModeCase{99, "", false}));

// The tick builds the words with the fighters' facings in every mode, menus
// included: player 2 starts facing left, so on the title its right arrow reads
// as back.
TEST_F(Shell, TheTickUsesTheFightersFacingsOnMenusToo) {
  tick_handlers = recording;
  runmode.mode = RUN_TITLE;
  const struct {
    int32_t dir1, dir2;
    int32_t want1, want2;
  } cases[] = {{1, -1, 0x08, 0x04}, {-1, 1, 0x04, 0x08}};
  key(PL_K_H, true);
  key(PL_K_RIGHT, true);
  for (const auto& c : cases) {
    p1object.dir = c.dir1;
    p2object.dir = c.dir2;
    tick();
    EXPECT_EQ(seen_key1, c.want1);
    EXPECT_EQ(seen_key2, c.want2);
  }
  p1object.dir = 1;
  p2object.dir = -1;
}

// --- the tick source -----------------------------------------------------------

int ticks_seen;
int quit_at;
bool r_title_counting(int32_t, int32_t, _STAGETYPE*) {
  ticks_seen++;
  if (ticks_seen == quit_at) pl_post_quit(7);
  return true;
}

// The clock moves 1 ms every time the loop looks at it, so the loop runs on
// its own; the stall jumps it.
uint64_t stall_at_tick = 0, stall_ms = 0;
uint64_t moving_clock() {
  static int last_ticks = -1;
  uint64_t& now = fake_now();
  if (stall_at_tick && ticks_seen == (int)stall_at_tick && last_ticks != ticks_seen) {
    now += stall_ms;
  }
  last_ticks = ticks_seen;
  return now++;
}

class TickSource : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    tick_handlers = default_tick_handlers;
    tick_handlers.title = r_title_counting;
    runmode.mode = RUN_TITLE;
    ticks_seen = 0;
    stall_at_tick = stall_ms = 0;
    pl_set_test_clock(moving_clock);
    // The timer started on WM_CREATE; restart it on the moving clock.
    pl_set_timer(1, 16);
  }
};

TEST_F(TickSource, OneTickPer16msAndTheQuitRequestEndsTheLoopBeforeAnotherTick) {
  quit_at = 10;
  uint64_t start = fake_now();
  EXPECT_EQ(app_message_loop(), 7);
  EXPECT_EQ(ticks_seen, 10);
  uint64_t elapsed = fake_now() - start;
  EXPECT_GE(elapsed, 160u);
  EXPECT_LT(elapsed, 176u);
}

TEST_F(TickSource, AStallGivesOneTickNotABurst) {
  quit_at = 8;
  stall_at_tick = 3;
  stall_ms = 200;  // twelve periods missed
  uint64_t start = fake_now();
  EXPECT_EQ(app_message_loop(), 7);
  EXPECT_EQ(ticks_seen, 8);
  // Eight ticks took the stall plus about eight periods: nothing was made up.
  uint64_t elapsed = fake_now() - start;
  EXPECT_GE(elapsed, 200u + 7 * 16);
}

TEST_F(TickSource, TicksGoOnWhileMinimised) {
  quit_at = 5;
  MainWndProc(hwndApp, PL_WM_ACTIVATE, (uintptr_t)1 << 16, 0);
  ASSERT_EQ(appActive, 0);
  EXPECT_EQ(app_message_loop(), 7);
  EXPECT_EQ(ticks_seen, 5);
  MainWndProc(hwndApp, PL_WM_ACTIVATE, 1, 0);
  EXPECT_EQ(appActive, 1);
}

// --- the global keys -------------------------------------------------------------

TEST_F(Shell, F12TogglesThePauseOnEveryRepeatAndStopsOrRestartsTheTune) {
  // A loaded tune on an output of our own, no synthesiser needed.
  const std::string soundfont = pl_midi_soundfont();
  pl_audio_set_manual(22050);
  pl_midi_set_soundfont("");
  InitMusic(nullptr);
  static const unsigned char tune[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
      'M', 'T', 'r', 'k', 0, 0, 0, 12, 0, 0x90, 60, 64, 0x60, 0x80, 60, 64, 0, 0xFF, 0x2F, 0};
  lpSeg = pl_midi_parse(tune, sizeof tune);
  ASSERT_NE(lpSeg, nullptr);
  pl_midi_song_set_repeat(lpSeg, 1);
  PlayMIDI();
  ASSERT_TRUE(pl_midi_playing(lpPer));
  runmode.mode = RUN_TITLE;
  // Three key-downs, as a held key repeats.
  const struct {
    intptr_t lparam;
    int32_t pause;
    int playing;
  } steps[] = {{0, 1, 0}, {1 << 30, 0, 1}, {1 << 30, 1, 0}};
  for (const auto& s : steps) {
    MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_F12, s.lparam);
    EXPECT_EQ(global_pause, s.pause);
    EXPECT_EQ(pl_midi_playing(lpPer), s.playing);
  }
  Close_Music();
  pl_midi_set_soundfont(soundfont.c_str());
  pl_audio_set_manual(0);
}

TEST_F(Shell, EscapeClosesTheWindowAndEndsTheLoopOnAnyScreen) {
  for (int32_t mode : {RUN_TITLE, RUN_FIGHT, RUN_LOBBY}) {
    if (!pl_window_handle()) {
      hwndApp = pl_window_create("t", "t", MainWndProc, 640, 480, PL_WINDOW_HEADLESS);
    }
    runmode.mode = mode;
    MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_ESCAPE, 0);
    tick_handlers.title = [](int32_t, int32_t, _STAGETYPE*) { return true; };
    EXPECT_EQ(app_message_loop(), 0) << mode;
    EXPECT_EQ(pl_window_handle(), nullptr);
  }
}

TEST_F(Shell, TabOpensAndClosesTheChatOnlyInANetworkGame) {
  MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_TAB, 0);
  EXPECT_EQ(chatsw, 0);
  EXPECT_EQ(global_pause, 0);

  runmode.netplay = 1;
  runmode.chat_ime_opened = 1;
  MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_TAB, 0);
  EXPECT_EQ(chatsw, 1);
  EXPECT_EQ(global_pause, 1);
  EXPECT_EQ(runmode.chat_ime_opened, 0);
  // The second Tab closes it and the closing step ends it in the same message.
  runmode.chat_ime_opened = 1;
  MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_TAB, 0);
  EXPECT_EQ(chatsw, 0);
  EXPECT_EQ(global_pause, 0);
  EXPECT_EQ(runmode.chat_ime_opened, 0);
}

TEST_F(Shell, SizeMessagesStoreTheNextBackBufferSize) {
  MainWndProc(hwndApp, PL_WM_SIZE, PL_SIZE_MAXIMIZED, (1024 << 16) | 1280);
  EXPECT_EQ(d3dppApp.BackBufferWidth, 1280);
  EXPECT_EQ(d3dppApp.BackBufferHeight, 1024);
  MainWndProc(hwndApp, PL_WM_SIZE, PL_SIZE_MINIMIZED, 0);
  EXPECT_EQ(d3dppApp.BackBufferWidth, 1280);
}

// --- device loss -------------------------------------------------------------------

TEST_F(Shell, ALostDeviceIsResetOnTheNextMessageWithStateAndTransformsSetAgain) {
  ASSERT_TRUE(InitDevices());
  app_set_matrices();
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_MODULATE);
  int frames = 0;
  static int screen_ticks;
  screen_ticks = 0;
  tick_handlers.title = [](int32_t, int32_t, _STAGETYPE*) {
    screen_ticks++;
    int r = frame_begin();
    if (r > 0) frame_end();
    return true;
  };
  runmode.mode = RUN_TITLE;
  pl_gfx_test_lose_device(1);  // resets fail until restored
  for (; frames < 3; frames++) tick();
  EXPECT_EQ(devlostsw, 1);     // the logic kept ticking while the device stayed lost
  EXPECT_EQ(screen_ticks, 3);
  pl_gfx_test_restore();
  d3dppApp.BackBufferWidth = 800;
  d3dppApp.BackBufferHeight = 600;
  DIinput.lpDIkeyboard = nullptr;  // the reset must create the input devices again
  pl_gfx_record(1);
  MainWndProc(hwndApp, PL_WM_PAINT, 0, 0);
  EXPECT_EQ(devlostsw, 0);
  EXPECT_NE(DIinput.lpDIkeyboard, nullptr);
  EXPECT_EQ(pl_gfx_backbuffer_width(), 800);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_SELECTARG1);
  EXPECT_EQ(pl_gfx_get_render_state(PL_RS_LIGHTING), 0u);
  std::vector<int> transforms;
  bool material = false;
  for (int i = 0; i < pl_gfx_rec_count(); i++) {
    const pl_rec* r = pl_gfx_rec_get(i);
    if (r->kind == PL_REC_TRANSFORM) transforms.push_back(r->a);
    if (r->kind == PL_REC_MATERIAL) material = true;
  }
  pl_gfx_record(0);
  EXPECT_TRUE(material);
  EXPECT_EQ(transforms, (std::vector<int>{PL_TS_WORLD, PL_TS_VIEW, PL_TS_PROJECTION}));
  pl_matrix v;
  pl_gfx_get_transform(PL_TS_VIEW, &v);
  EXPECT_EQ(memcmp(&v, &view, sizeof v), 0);
}

TEST_F(Shell, AfterTheShutdownOfAFailedResetNoTickRuns) {
  ASSERT_TRUE(InitDevices());
  tick_handlers = recording;
  runmode.mode = RUN_TITLE;
  EndApp(&DIinput);
  EndApp(&DIinput);  // the loop's end runs it again: nothing is released twice
  calls.clear();
  tick();
  EXPECT_TRUE(calls.empty());
  pl_lock_init(&global_cs);
}

// The input layer refuses its set-up when a lost device is reset: the program
// shuts down once, asks to quit with code 1, and from then on no tick, key,
// chat or IME message reaches the game (F12 would restart the closed music,
// Tab would send on the closed network, the chat's closing step would reopen
// the closed IME).
TEST_F(Shell, AFailedResetShutsDownOnceWithCode1AndNothingRunsAfter) {
  ASSERT_TRUE(InitDevices());
  tick_handlers = recording;
  runmode.mode = RUN_TITLE;
  runmode.netplay = 1;
  const int setups = pl_input_test_setup_count();
  pl_input_test_fail_setups(1);
  devlostsw = 1;
  MainWndProc(hwndApp, PL_WM_PAINT, 0, 0);
  EXPECT_EQ(app_ended, 1);
  EXPECT_EQ(pl_input_test_setup_count(), setups + 1);

  calls.clear();
  tick();
  MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_F12, 0);
  EXPECT_EQ(global_pause, 0);
  MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_TAB, 0);
  EXPECT_EQ(chatsw, 0);
  chatsw = 2;  // a chat closing when the shutdown came
  MainWndProc(hwndApp, PL_WM_PAINT, 0, 0);
  EXPECT_EQ(chatsw, 2);
  chatsw = 1;
  MainWndProc(hwndApp, PL_WM_IME_COMPOSITION, 0, 0);
  MainWndProc(hwndApp, PL_WM_KEYDOWN, PL_VK_RETURN, 0);
  EXPECT_EQ(chatsw, 1);
  EXPECT_TRUE(calls.empty());
  // The device stays lost, but no second reset is tried and no second shutdown runs.
  EXPECT_EQ(devlostsw, 1);
  EXPECT_EQ(pl_input_test_setup_count(), setups + 1);
  EXPECT_EQ(app_message_loop(), 1);
  EXPECT_TRUE(calls.empty());
  chatsw = 0;
  pl_input_test_fail_setups(0);
  pl_lock_init(&global_cs);
}

// At start-up a refused input set-up ends the program at once with code 1.
TEST_F(Shell, ARefusedInputSetUpAtStartUpEndsTheProgram) {
  ReleaseDInput(&DIinput);
  pl_window_shutdown();
  pl_input_test_fail_setups(1);
  EXPECT_EQ(WinMain(nullptr, nullptr, "", 0), 1);
  EXPECT_EQ(app_ended, 1);
  pl_input_test_fail_setups(0);
  hwndApp = pl_window_create("t", "t", MainWndProc, 640, 480, PL_WINDOW_HEADLESS);
  pl_lock_init(&global_cs);
}

// A closing chat line (chat state 2) is closed by the next message that reaches
// the end of the procedure; the three IME messages return before that step.
TEST_F(Shell, IMEMessagesReturnBeforeTheChatsClosingStepAPlainMessageRunsIt) {
  for (uint32_t m : {(uint32_t)PL_WM_IME_STARTCOMPOSITION, (uint32_t)PL_WM_IME_ENDCOMPOSITION,
                     (uint32_t)PL_WM_IME_NOTIFY}) {
    SCOPED_TRACE(m);
    chatsw = 2;
    EXPECT_EQ(MainWndProc(hwndApp, m, 0, 0), 0);
    EXPECT_EQ(chatsw, 2);
  }
  MainWndProc(hwndApp, PL_WM_PAINT, 0, 0);
  EXPECT_EQ(chatsw, 0);
  chatsw = 2;
  MainWndProc(hwndApp, PL_WM_MOVE, 0, 0);
  EXPECT_EQ(chatsw, 0);
}

}  // namespace
