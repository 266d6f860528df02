#include <stdio.h>
#include "pl_window.h"

#include <SDL2/SDL.h>
#include <string.h>

#include "pl_codepage.h"
#include "pl_input.h"

namespace {

enum { QUEUE_MAX = 256 };
// Key-downs this close to a focus gain are the host's report of keys held
// before it, not presses (no hand presses a key within it of the focus).
enum { FOCUS_KEY_MS = 20 };

struct Timer {
  uint32_t id;
  uint32_t period;
  uint64_t due;
  int active;
};

struct WindowState {
  int video_up;
  int headless;
  SDL_Window* sdl;
  void* handle;  // non-null while the window exists
  pl_wndproc proc;
  int focus;
  pl_msg queue[QUEUE_MAX];
  int qhead, qcount;
  int quit_posted;
  int quit_code;
  Timer timer;
  uint64_t (*clock)(void);
  char ime[256];   // last result string (CP932)
  int ime_len;
  char comp[256];  // composition being typed (CP932)
  int comp_len;
  int focus_seen;     // a focus gain has been reported
  uint32_t focus_ms;  // its event time
};

WindowState W;
char g_handle_token;  // the handle is the address of this byte

uint64_t host_clock(void) { return SDL_GetTicks64(); }

void push(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (W.qcount >= QUEUE_MAX) return;  // a full queue drops, as the host's would
  int i = (W.qhead + W.qcount) % QUEUE_MAX;
  W.queue[i].message = message;
  W.queue[i].wparam = wparam;
  W.queue[i].lparam = lparam;
  W.qcount++;
}

// Physical key position -> the game's key code.
int key_code(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_ESCAPE: return PL_K_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return PL_K_BACK;
    case SDL_SCANCODE_TAB: return PL_K_TAB;
    case SDL_SCANCODE_RETURN: return PL_K_RETURN;
    case SDL_SCANCODE_SEMICOLON: return PL_K_SEMICOLON;
    // The colon has its own key only on Japanese keyboards; elsewhere the key
    // right of the semicolon stands in for it, so player 2's button 2 exists.
    case SDL_SCANCODE_APOSTROPHE: return PL_K_COLON;
    case SDL_SCANCODE_INTERNATIONAL3: return PL_K_COLON;
    case SDL_SCANCODE_COMMA: return PL_K_COMMA;
    case SDL_SCANCODE_PERIOD: return PL_K_PERIOD;
    case SDL_SCANCODE_SLASH: return PL_K_SLASH;
    case SDL_SCANCODE_SPACE: return PL_K_SPACE;
    case SDL_SCANCODE_F12: return PL_K_F12;
    case SDL_SCANCODE_UP: return PL_K_UP;
    case SDL_SCANCODE_LEFT: return PL_K_LEFT;
    case SDL_SCANCODE_RIGHT: return PL_K_RIGHT;
    case SDL_SCANCODE_DOWN: return PL_K_DOWN;
    case SDL_SCANCODE_DELETE: return PL_K_DELETE;
    default: break;
  }
  static const unsigned char by_letter[26] = {
      PL_K_A, PL_K_B, PL_K_C, PL_K_D, PL_K_E, PL_K_F, PL_K_G, PL_K_H, PL_K_I,
      PL_K_J, PL_K_K, PL_K_L, PL_K_M, PL_K_N, PL_K_O, PL_K_P, PL_K_Q, PL_K_R,
      PL_K_S, PL_K_T, PL_K_U, PL_K_V, PL_K_W, PL_K_X, PL_K_Y, PL_K_Z};
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return by_letter[s - SDL_SCANCODE_A];
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return PL_K_1 + (s - SDL_SCANCODE_1);
  return 0;
}

// Host key -> the virtual-key code of a key message.
uintptr_t virtual_key(const SDL_Keysym& k) {
  switch (k.scancode) {
    case SDL_SCANCODE_BACKSPACE: return PL_VK_BACK;
    case SDL_SCANCODE_TAB: return PL_VK_TAB;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return PL_VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return PL_VK_ESCAPE;
    case SDL_SCANCODE_DELETE: return PL_VK_DELETE;
    case SDL_SCANCODE_F12: return PL_VK_F12;
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F11)
    return 112 + (k.scancode - SDL_SCANCODE_F1);
  if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
    return 'A' + (k.scancode - SDL_SCANCODE_A);
  return 0xFF;  // a key the game has no use for
}

intptr_t size_lparam(int w, int h) {
  return (intptr_t)(((uint32_t)(h & 0xFFFF) << 16) | (uint32_t)(w & 0xFFFF));
}

void translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (W.handle) push(PL_WM_CLOSE, 0, 0);
      break;
    case SDL_KEYDOWN: {
      int code = key_code(e.key.keysym.scancode);
      if (code) pl_key_set(code, 1);
      // On gaining the focus the host reports every key already held as a
      // fresh press, in the same instant; the key that closed or left another
      // window (Escape on a second game on this desktop) must not act here
      // too. Such a key still counts as held.
      if (!e.key.repeat && W.focus_seen && e.key.timestamp - W.focus_ms <= FOCUS_KEY_MS) break;
      push(PL_WM_KEYDOWN, virtual_key(e.key.keysym), e.key.repeat ? (1 << 30) : 0);
      break;
    }
    case SDL_KEYUP: {
      int code = key_code(e.key.keysym.scancode);
      if (code) pl_key_set(code, 0);
      break;
    }
    case SDL_TEXTINPUT: pl_ime_set_text(PL_GCS_RESULTSTR, e.text.text); break;
    case SDL_TEXTEDITING: pl_ime_set_text(PL_GCS_COMPSTR, e.edit.text); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: push(PL_WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          Uint32 f = W.sdl ? SDL_GetWindowFlags(W.sdl) : 0;
          int type = (f & SDL_WINDOW_MAXIMIZED) ? PL_SIZE_MAXIMIZED : PL_SIZE_RESTORED;
          push(PL_WM_SIZE, type, size_lparam(e.window.data1, e.window.data2));
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          push(PL_WM_SIZE, PL_SIZE_MINIMIZED, 0);
          push(PL_WM_ACTIVATE, (uintptr_t)1 << 16, 0);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
          int w = 0, h = 0;
          pl_window_client_size(&w, &h);
          push(PL_WM_ACTIVATE, 1, 0);
          push(PL_WM_SIZE, e.window.event == SDL_WINDOWEVENT_MAXIMIZED ? PL_SIZE_MAXIMIZED
                                                                       : PL_SIZE_RESTORED,
               size_lparam(w, h));
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          W.focus_seen = 1;
          W.focus_ms = e.window.timestamp;
          pl_window_set_focus(1);
          push(PL_WM_SETFOCUS, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pl_window_set_focus(0);
          push(PL_WM_KILLFOCUS, 0, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED: push(PL_WM_PAINT, 0, 0); break;
        case SDL_WINDOWEVENT_MOVED: push(PL_WM_MOVE, 0, 0); break;
        default: break;
      }
      break;
    default: break;
  }
}

void pump(void) {
  if (!W.video_up) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
}

int timer_due(void) { return W.timer.active && pl_now_ms() >= W.timer.due; }

// Fills `msg` with the next message: posted ones first, then the quit request,
// then a due timer (the timer is the lowest priority, as the host's is).
int next_message(pl_msg* msg, int remove) {
  if (W.qcount) {
    *msg = W.queue[W.qhead];
    if (remove) {
      W.qhead = (W.qhead + 1) % QUEUE_MAX;
      W.qcount--;
    }
    return 1;
  }
  if (W.quit_posted) {
    msg->message = PL_WM_QUIT;
    msg->wparam = (uintptr_t)W.quit_code;
    msg->lparam = 0;
    if (remove) W.quit_posted = 0;
    return 1;
  }
  if (timer_due()) {
    msg->message = PL_WM_TIMER;
    msg->wparam = W.timer.id;
    msg->lparam = 0;
    if (remove) {
      // A late timer fires once: the next one is a whole period from now.
      uint64_t now = pl_now_ms();
      uint64_t next = W.timer.due + W.timer.period;
      W.timer.due = next > now ? next : now + W.timer.period;
    }
    return 1;
  }
  return 0;
}

}  // namespace

// Why the last pl_window_create failed, in words a player can act on.
static char why_text[512];

const char* pl_window_why(void) { return why_text; }

void* pl_window_create(const char* title, const char* class_name, pl_wndproc proc, int width,
                       int height, int flags) {
  (void)class_name;
  why_text[0] = 0;
  if (W.handle) return nullptr;
  W.proc = proc;
  W.headless = (flags & PL_WINDOW_HEADLESS) != 0;
  if (!W.clock) W.clock = host_clock;
  if (!W.headless) {
    if (!W.video_up) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        snprintf(why_text, sizeof why_text,
                 "no display to open it on (%s).\n  Start the game in a desktop session, or set "
                 "DISPLAY (X11) or WAYLAND_DISPLAY; without a screen, run it under xvfb-run.",
                 SDL_GetError());
        return nullptr;
      }
      W.video_up = 1;
      // One extra reference keeps the GL driver loaded for the whole process, so
      // that closing a window never unloads it (and what it keeps for itself).
      SDL_GL_LoadLibrary(nullptr);
    }
    if (W.sdl) {  // a window closed earlier in this run
      SDL_DestroyWindow(W.sdl);
      W.sdl = nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    W.sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!W.sdl) {
      snprintf(why_text, sizeof why_text,
               "no OpenGL driver (%s).\n  Install Mesa's: apt-get install libgl1-mesa-dri "
               "libglx-mesa0.",
               SDL_GetError());
      return nullptr;
    }
    SDL_StopTextInput();
  }
  W.handle = &g_handle_token;
  W.focus = 1;
  if (W.proc) W.proc(W.handle, PL_WM_CREATE, 0, 0);
  return W.handle;
}

void pl_window_show(void* window) {
  if (window && W.sdl) SDL_ShowWindow(W.sdl);
}

void pl_window_destroy(void* window) {
  if (!window || window != W.handle) return;
  if (W.proc) W.proc(W.handle, PL_WM_DESTROY, 0, 0);
  // The drawing device still lives on the host window until shutdown releases
  // it, so the host window is only hidden here and goes in pl_window_shutdown.
  if (W.sdl) SDL_HideWindow(W.sdl);
  W.handle = nullptr;
}

void* pl_window_handle(void) { return W.handle; }
void* pl_window_sdl(void) { return W.sdl; }

int pl_window_client_size(int* width, int* height) {
  if (!W.sdl) {
    *width = 640;
    *height = 480;
    return W.handle != nullptr;
  }
  SDL_GL_GetDrawableSize(W.sdl, width, height);
  return 1;
}

int pl_window_has_focus(void) { return W.focus; }

void pl_window_set_focus(int focused) {
  W.focus = focused ? 1 : 0;
  if (!focused) pl_keys_clear();
}

void pl_post_message(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  push(message, wparam, lparam);
}

void pl_post_quit(int code) {
  W.quit_posted = 1;
  W.quit_code = code;
}

int pl_peek_message(pl_msg* msg, int remove) {
  pump();
  return next_message(msg, remove);
}

void pl_idle(void) {
  if (!W.video_up || W.clock != host_clock) return;
  if (W.qcount || W.quit_posted || timer_due()) return;
  int wait = 16;
  if (W.timer.active) {
    uint64_t now = pl_now_ms();
    wait = W.timer.due > now ? (int)(W.timer.due - now) : 0;
  }
  if (wait <= 0) return;
  // Window systems that can wake a waiting thread on an event do so; on the
  // others SDL would poll every millisecond, so there the wait is one sleep to
  // the next tick, and events wait for it (the tick is what reads them anyway).
  const char* driver = SDL_GetCurrentVideoDriver();
  // An open pad also makes SDL poll.
  const int wakes = driver && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0) &&
                    SDL_NumJoysticks() <= 0;
  if (wakes) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait)) translate(e);
  } else {
    SDL_Delay((Uint32)wait);
  }
}

void pl_wait_message(void) {
  for (;;) {
    pump();
    if (W.qcount || W.quit_posted || timer_due()) return;
    if (W.clock != host_clock || !W.video_up) return;  // tests drive the clock
    pl_idle();
  }
}

intptr_t pl_dispatch_message(const pl_msg* msg) {
  if (msg->message == PL_WM_QUIT || !W.proc || !W.handle) return 0;
  return W.proc(W.handle, msg->message, msg->wparam, msg->lparam);
}

intptr_t pl_send_message(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (!W.proc || !W.handle) return 0;
  return W.proc(W.handle, message, wparam, lparam);
}

intptr_t pl_def_window_proc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  (void)wparam;
  (void)lparam;
  if (message == PL_WM_CLOSE) pl_window_destroy(window);
  return 0;
}

void pl_invalidate(void* window) {
  if (window) push(PL_WM_PAINT, 0, 0);
}
void pl_validate(void* window) { (void)window; }

uint32_t pl_set_timer(uint32_t id, uint32_t period_ms) {
  if (!W.clock) W.clock = host_clock;
  if (period_ms == 0) period_ms = 1;
  W.timer.id = id;
  W.timer.period = period_ms;
  W.timer.due = pl_now_ms() + period_ms;
  W.timer.active = 1;
  return id ? id : 1;
}

void pl_kill_timer(uint32_t id) {
  (void)id;
  W.timer.active = 0;
}

uint64_t pl_now_ms(void) { return W.clock ? W.clock() : host_clock(); }

void pl_set_test_clock(uint64_t (*clock)(void)) { W.clock = clock ? clock : host_clock; }

int pl_window_test_push_focus_gained(void) {
  if (!W.video_up || !W.sdl) return 0;
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  e.window.windowID = SDL_GetWindowID(W.sdl);
  return SDL_PushEvent(&e) == 1;
}

namespace {
int push_key(int code, bool down) {
  if (!W.video_up || !W.sdl) return 0;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
    if (key_code((SDL_Scancode)sc) != code) continue;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = SDL_GetWindowID(W.sdl);
    e.key.keysym.scancode = (SDL_Scancode)sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode((SDL_Scancode)sc);
    return SDL_PushEvent(&e) == 1;
  }
  return 0;
}
}  // namespace

int pl_window_test_push_key_down(int code) { return push_key(code, true); }
int pl_window_test_push_key_up(int code) { return push_key(code, false); }

int pl_ime_get(int which, char* out, int size) {
  const char* src = which == PL_GCS_RESULTSTR ? W.ime : which == PL_GCS_COMPSTR ? W.comp : nullptr;
  int len = which == PL_GCS_RESULTSTR ? W.ime_len : W.comp_len;
  if (!src || !out || size <= 0) return 0;
  // Whole characters only: a lead byte whose trail would not fit stays out.
  int n = 0;
  while (n < len) {
    int w = pl_cp932_lead((unsigned char)src[n]) ? 2 : 1;
    if (n + w > len || n + w > size) break;
    n += w;
  }
  memcpy(out, src, (size_t)n);
  return n;
}

void pl_ime_set_text(int which, const char* utf8) {
  char* dst = which == PL_GCS_RESULTSTR ? W.ime : W.comp;
  int* len = which == PL_GCS_RESULTSTR ? &W.ime_len : &W.comp_len;
  if (which != PL_GCS_RESULTSTR && which != PL_GCS_COMPSTR) return;
  int n = utf8 ? pl_utf8_to_cp932(utf8, strlen(utf8), dst, 256) : 0;
  *len = n < 0 ? 0 : n;
  dst[*len < 256 ? *len : 255] = 0;
  if (which == PL_GCS_RESULTSTR) {
    // A committed text ends the composition behind it.
    W.comp_len = 0;
    W.comp[0] = 0;
    if (*len) push(PL_WM_IME_COMPOSITION, 0, PL_GCS_RESULTSTR);
  } else {
    push(PL_WM_IME_COMPOSITION, 0, PL_GCS_COMPSTR);
  }
}

void pl_ime_enable(int on) {
  if (!W.video_up) return;
  if (on) {
    // The candidate window goes next to the chat's input line (bottom of the
    // 640 x 480 design grid), whatever the window's size.
    int w = 640, h = 480;
    if (W.sdl) SDL_GetWindowSize(W.sdl, &w, &h);
    SDL_Rect r = {100 * w / 640, 380 * h / 480, 540 * w / 640, 100 * h / 480};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void pl_window_shutdown(void) {
  if (W.sdl) {
    SDL_DestroyWindow(W.sdl);
    W.sdl = nullptr;
  }
  W.handle = nullptr;
  W.qcount = 0;
  W.qhead = 0;
  W.quit_posted = 0;
  W.timer.active = 0;
  // The host's video stays up for the life of the process: shutting it down
  // would unload the GL driver, and with it what the driver keeps for itself.
}
