// The start-up of the program, as WinMain does it, without its message loop.
#include "match_harness.h"

#include <stdio.h>
#include <unistd.h>

#include "ai.h"
#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "objects.h"
#include "pl_audio.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

extern int32_t app_ended;

_TICKHANDLERS mh_inner;

namespace {

int booted;       // 0 not booted, 1 booted
bool boot_ok;
char start_dir[4096];
uint64_t clock_ms = 1000;
int32_t word1, word2;

uint64_t harness_clock() { return clock_ms; }

// Every handler sees the harness's words; the window procedure has already
// zeroed gkey1/gkey2 in the modes where the game gives the match no input.
bool w_pselect(int32_t, int32_t, _STAGETYPE* s) { gkey1 = word1; gkey2 = word2; return mh_inner.pselect(word1, word2, s); }
bool w_story(int32_t c, int32_t, int32_t, _STAGETYPE* s) { gkey1 = word1; gkey2 = word2; return mh_inner.story(c, word1, word2, s); }
bool w_joyconf(int32_t, int32_t, _STAGETYPE* s) { gkey1 = word1; gkey2 = word2; return mh_inner.joyconf(word1, word2, s); }
bool w_title(int32_t, int32_t, _STAGETYPE* s) { gkey1 = word1; gkey2 = word2; return mh_inner.title(word1, word2, s); }
int32_t w_gameover(int32_t, int32_t, _STAGETYPE* s) { gkey1 = word1; gkey2 = word2; return mh_inner.gameover(word1, word2, s); }
bool w_lobby(int32_t, int32_t, _STAGETYPE* s) { gkey1 = word1; gkey2 = word2; return mh_inner.lobby(word1, word2, s); }
void w_fight(int32_t k1, int32_t k2) {
  if (runmode.mode == RUN_FIGHT) {
    gkey1 = k1 = word1;
    gkey2 = k2 = word2;
  }
  mh_inner.fight_main(k1, k2);
}
void w_init_ai(int32_t c, int32_t s) { mh_inner.init_ai(c, s); }
int32_t w_draw(_STAGETYPE* s, float a, float b) { return mh_inner.fight_draw(s, a, b); }
void w_capture(_CAPTURETYPE* r, int32_t* i, _OBJECT* o) { mh_inner.capture(r, i, o); }

const _TICKHANDLERS wrappers = {w_init_ai, w_pselect, w_story, w_joyconf, w_title,
                                w_gameover, w_lobby, w_fight, w_draw, w_capture};

bool load_failed(const char* what) {
  fprintf(stderr, "match harness: cannot load %s\n", what);
  return false;
}

}  // namespace

bool mh_boot(const char* data_dir) {
  if (booted) return boot_ok;
  booted = 1;
  boot_ok = false;
  if (!getcwd(start_dir, sizeof start_dir)) start_dir[0] = 0;
  if (chdir(data_dir) != 0) return load_failed(data_dir);
  pl_set_test_clock(harness_clock);
  app_headless = 1;
  app_ended = 0;
  pl_lock_init(&global_cs);
  // Sound without a device: nothing pulls the mix, so a voice started by a tick
  // stays playing until the test looks (and the run does not hang on a card).
  pl_audio_set_manual(44100);
  hwndApp = pl_window_create(szAppName, winclassname, MainWndProc, 640, 480, PL_WINDOW_HEADLESS);
  if (!hwndApp) return load_failed("the window");
  if (!Initinput(nullptr, hwndApp, &DIinput)) return load_failed("the input devices");
  loadbuttonconfig("system\\button1.dat", &p1joybutton);
  loadbuttonconfig("system\\button2.dat", &p2joybutton);
  if (!InitDevices()) return load_failed("the drawing device");
  app_open_services();
  chatsw = 0;
  bool ok = app_load_shared_data() != 0;
  if (!ok) load_failed("a file every screen needs");

  mh_inner = default_tick_handlers;
  tick_handlers = wrappers;
  boot_ok = ok;
  return ok;
}

void mh_shutdown(void) {
  if (!booted) return;
  EndApp(&DIinput);
  pl_window_shutdown();
  tick_handlers = default_tick_handlers;
  pl_set_test_clock(nullptr);
  pl_audio_set_manual(0);
  app_headless = 0;
  app_ended = 0;
  if (start_dir[0] && chdir(start_dir) != 0) fprintf(stderr, "match harness: cannot go back\n");
  booted = 0;
}

bool mh_start_versus(int32_t c1, int32_t c2, int32_t control1, int32_t control2) {
  stage.p1_chara = c1;
  stage.p2_chara = c2;
  stage.p1_control = control1;
  stage.p2_control = control2;
  stage.game_type = 3;
  runmode.netplay = 0;
  runmode.return_mode = RUN_TITLE;
  runmode.after_select_mode = RUN_ROUND_INTRO;
  global_pause = 0;
  // What a finished match's round over has run out by the time a new match
  // starts (a test may start one in the middle of a KO).
  stage.slowmo = 0;
  stage.blink = 0;
  stage.sa_finish = 0;
  stage.flash = 0;
  super_owner = 0;
  superarts_flag1 = superarts_flag2 = 0;
  bool ok0 = loadspritesrc("effect\\sprite.txt", tobisprite, 512, pTexture, TEXBASE_EFFECT) == 0;
  if (!ok0) load_failed("effect\\sprite.txt");
  bool ok1 = loadcharset(c1, 1);
  bool ok2 = loadcharset(c2, 2);
  runmode.mode = RUN_ROUND_INTRO;
  runmode.step = 1;
  initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
  initcapture(p1cap, 15);
  initcapture(p2cap, 15);
  p1capindex = p2capindex = 0;
  word1 = word2 = 0;
  return ok0 && ok1 && ok2;
}

void mh_tick(int32_t key1, int32_t key2) {
  word1 = key1;
  word2 = key2;
  clock_ms += 16;
  ReadKey(&DIinput);
  MainWndProc(hwndApp, PL_WM_TIMER, 1, 0);
  word1 = word2 = 0;
}

int32_t mh_run_until_mode(int32_t mode, int32_t max_ticks) {
  for (int32_t n = 0; n < max_ticks; n++) {
    if (runmode.mode == mode) return n;
    mh_tick(0, 0);
  }
  return runmode.mode == mode ? max_ticks : -1;
}

void mh_skip_intro(void) {
  runmode.mode = RUN_FIGHT;
  runmode.step = 0;
}
