// The window procedure: the tick, the global keys, the size bookkeeping for the
// next device reset, and the chat line's keys and IME messages.
#include "ai.h"
#include "app.h"
#include "audio.h"
#include "match.h"
#include "net.h"
#include "objects.h"
#include "pl_window.h"
#include "screens.h"
#include "stagerec.h"

_rstate runmode;
shared_i32 global_pause;
shared_i32 chatsw;
int32_t appActive = 1;
uint32_t timerID;

const _TICKHANDLERS default_tick_handlers = {
    Init_AI, pselect_draw, story_mode, joyconf_draw, title_draw, gameover,
    network_draw, fight_versus_main, fight_draw, capture_pos,
};
_TICKHANDLERS tick_handlers = default_tick_handlers;

// Set once the shutdown sequence has run from inside the loop (a failed reset):
// from then on no tick runs.
extern int32_t app_ended;

static uint32_t global_current_time;

void Inittimer(void) { global_current_time = (uint32_t)pl_now_ms(); }
uint32_t Getcurrenttime(void) { return (uint32_t)pl_now_ms() - global_current_time; }
int32_t Getframetime(void) {
  if (Getcurrenttime() < 33) return 0;
  Inittimer();
  return 1;
}

static void fight_sequence(void) {
  tick_handlers.fight_main(gkey1, gkey2);
  // The network handler writes the lives under the lock. The frame draws them
  // as they stand when it holds the lock itself; these are only this tick's
  // reading, for the handler table.
  pl_lock_enter(&global_cs);
  const float hp1 = p1object.hp, hp2 = p2object.hp;
  pl_lock_leave(&global_cs);
  tick_handlers.fight_draw(&stage, hp1, hp2);
  tick_handlers.capture(p1cap, &p1capindex, &p1object);
  tick_handlers.capture(p2cap, &p2capindex, &p2object);
}

static void tick(void) {
  // A network game whose peer went ends before this tick's screen runs.
  net_end_if_peer_left();
  // The network handler sets the peer's facing under the lock.
  pl_lock_enter(&global_cs);
  const int32_t dir1 = p1object.dir, dir2 = p2object.dir;
  pl_lock_leave(&global_cs);
  GetInput(&gkey1, dir1, &gkey2, dir2);
  // In a network game this machine's keys drive only its own side; the other
  // side is the peer's, and moves by its messages alone. Sides exist only on
  // the select and in the match: the lobby takes both words alike, and so
  // does the title, which the lobby's back press reaches with the network
  // still up and the flag still set.
  const bool sided = runmode.mode == RUN_SELECT || runmode.mode == RUN_ROUND_INTRO ||
                     runmode.mode == RUN_FIGHT || runmode.mode == RUN_ROUND_OVER;
  if (runmode.netplay == 1 && sided) {
    if (get_server_clientmode() == 2) gkey2 = 0;
    else if (get_server_clientmode() == 1) gkey1 = 0;
  }
  switch (runmode.mode) {
    case RUN_ROUND_INTRO:
      gkey1 = 0;
      gkey2 = 0;
      tick_handlers.init_ai(stage.p2_chara, 2);
      tick_handlers.init_ai(stage.p1_chara, 1);
      fight_sequence();
      break;
    case RUN_SELECT: tick_handlers.pselect(gkey1, gkey2, &stage); break;
    case RUN_STORY: tick_handlers.story(stage.p1_chara, gkey1, gkey2, &stage); break;
    case RUN_FIGHT: fight_sequence(); break;
    case RUN_ROUND_OVER:
      gkey1 = 0;
      gkey2 = 0;
      fight_sequence();
      break;
    case RUN_BUTTON_CONFIG: tick_handlers.joyconf(gkey1, gkey2, &stage); break;
    case RUN_TITLE: tick_handlers.title(gkey1, gkey2, &stage); break;
    case RUN_GAME_OVER: tick_handlers.gameover(gkey1, gkey2, &stage); break;
    case RUN_LOBBY: tick_handlers.lobby(gkey1, gkey2, &stage); break;
    default: break;  // no screen: only the input words
  }
}

// The two chat texts: a full-width space (chat opened) and a full-width Q
// (chat closed), code page 932.
static const char chat_open_text[] = "\x81\x40";
static const char chat_close_text[] = "\x82\x70";

static void keydown(uintptr_t vk, void* window) {
  switch (vk) {
    case PL_VK_BACK:
      if (chatsw == 1) ime_delete_string();
      break;
    case PL_VK_TAB:
      if (runmode.netplay != 1) break;
      if (chatsw == 0) {
        chatsw = 1;
        runmode.chat_ime_opened = 0;
        global_pause = 1;
        send_string(chat_open_text, 2, 0);
      } else {
        chatsw = 2;
        runmode.chat_ime_opened = 0;
        global_pause = 0;
        send_string(chat_close_text, 2, 1);
      }
      break;
    case PL_VK_RETURN:
      if (chatsw == 1) ime_ring_send(0);
      break;
    case PL_VK_ESCAPE:
      pl_post_message(PL_WM_CLOSE, 0, 0);
      break;
    case PL_VK_DELETE:
      if (chatsw == 1) ime_delete_string();
      break;
    case PL_VK_F12:
      global_pause = (global_pause + 1) % 2;
      if (global_pause == 1) StopMIDI();
      else PlayMIDI();
      break;
    default: break;
  }
  (void)window;
}

// After the shutdown (a failed reset) the music, the network and the IME are
// closed: only the window's own bookkeeping still runs, no tick, no key, no
// chat and no IME message reaches the game.
static intptr_t after_shutdown(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  switch (message) {
    case PL_WM_DESTROY:
      // The failed reset has asked to quit with its own code already.
      pl_kill_timer(timerID);
      return 0;
    case PL_WM_PAINT:
      pl_validate(window);
      return 0;
    case PL_WM_TIMER:
    case PL_WM_KEYDOWN:
    case PL_WM_IME_STARTCOMPOSITION:
    case PL_WM_IME_ENDCOMPOSITION:
    case PL_WM_IME_NOTIFY:
    case PL_WM_IME_COMPOSITION:
      return 0;
    default:
      return pl_def_window_proc(window, message, wparam, lparam);
  }
}

intptr_t MainWndProc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (devlostsw == 1 && !app_ended) {
    if (Resetdev()) devlostsw = 0;
  }
  if (app_ended) return after_shutdown(window, message, wparam, lparam);
  switch (message) {
    case PL_WM_CREATE:
      timerID = pl_set_timer(1, 16);
      break;
    case PL_WM_DESTROY:
      pl_kill_timer(timerID);
      pl_post_quit(0);
      break;
    case PL_WM_MOVE: break;
    case PL_WM_SIZE:
      // The window layer reports no drags: a resize arrives as one size message.
      if (wparam == PL_SIZE_RESTORED || wparam == PL_SIZE_MAXIMIZED) {
        d3dppApp.BackBufferWidth = (int32_t)(lparam & 0xFFFF);
        d3dppApp.BackBufferHeight = (int32_t)((lparam >> 16) & 0xFFFF);
        if (pD3DDevice) pl_invalidate(window);
      }
      break;
    case PL_WM_ACTIVATE:
      appActive = ((wparam >> 16) & 0xFFFF) == 0 ? 1 : 0;
      break;
    case PL_WM_PAINT:
      pl_validate(window);
      break;
    case PL_WM_TIMER:
      tick();
      break;
    case PL_WM_KEYDOWN:
      keydown(wparam, window);
      break;
    case PL_WM_IME_STARTCOMPOSITION:
    case PL_WM_IME_ENDCOMPOSITION:
    case PL_WM_IME_NOTIFY:
      return 0;
    case PL_WM_IME_COMPOSITION:
      if (chatsw == 1) return IME_compo(lparam);
      break;
    default:
      return pl_def_window_proc(window, message, wparam, lparam);
  }
  if (chatsw == 2) {
    chatsw = 0;
    IME_open(0);
  }
  return 0;
}
