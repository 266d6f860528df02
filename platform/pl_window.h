// The main window and its message queue, with the behaviour the shell is written
// against: a window procedure receiving create, size, activate, paint, timer, key,
// close and destroy messages, a periodic timer, and a quit request that ends the loop.
#pragma once
#include <stdint.h>

enum pl_msg_type {
  PL_WM_NULL = 0,
  PL_WM_CREATE = 0x0001,
  PL_WM_DESTROY = 0x0002,
  PL_WM_MOVE = 0x0003,
  PL_WM_SIZE = 0x0005,
  PL_WM_ACTIVATE = 0x0006,
  PL_WM_SETFOCUS = 0x0007,
  PL_WM_KILLFOCUS = 0x0008,
  PL_WM_PAINT = 0x000F,
  PL_WM_CLOSE = 0x0010,
  PL_WM_QUIT = 0x0012,
  PL_WM_KEYDOWN = 0x0100,
  PL_WM_TIMER = 0x0113,
  PL_WM_IME_STARTCOMPOSITION = 0x010D,
  PL_WM_IME_ENDCOMPOSITION = 0x010E,
  PL_WM_IME_COMPOSITION = 0x010F,
  PL_WM_IME_NOTIFY = 0x0282,
};
enum { PL_SIZE_RESTORED = 0, PL_SIZE_MINIMIZED = 1, PL_SIZE_MAXIMIZED = 2 };
// lParam bits of an IME composition message: a composition string is being
// typed, a result string was committed.
enum { PL_GCS_COMPSTR = 0x0008, PL_GCS_RESULTSTR = 0x0800 };

// Virtual-key codes of the keys the shell handles (WM_KEYDOWN wParam).
enum {
  PL_VK_BACK = 8, PL_VK_TAB = 9, PL_VK_RETURN = 13, PL_VK_ESCAPE = 27,
  PL_VK_DELETE = 46, PL_VK_F12 = 123,
};

typedef struct pl_msg {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
} pl_msg;

typedef intptr_t (*pl_wndproc)(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

enum { PL_WINDOW_HEADLESS = 1 };  // no SDL window at all (logic tests)

// Creates the window with a client area of `width` x `height`, resizable and
// maximisable, hidden until pl_window_show. The procedure receives WM_CREATE
// before this returns. Returns the window handle or null.
// After a failed pl_window_create: what is missing and what to install or set.
const char* pl_window_why(void);
void* pl_window_create(const char* title, const char* class_name, pl_wndproc proc,
                       int width, int height, int flags);
void pl_window_show(void* window);
// Destroys the window: the procedure receives WM_DESTROY.
void pl_window_destroy(void* window);
void* pl_window_handle(void);     // the one window, or null
void* pl_window_sdl(void);        // the SDL_Window*, for the device (null when headless)
int pl_window_client_size(int* width, int* height);
int pl_window_has_focus(void);
// Focus changes come from the host; losing it releases every key, since the
// releases that follow go to another window. Tests call it directly.
void pl_window_set_focus(int focused);

// The queue.
void pl_post_message(uint32_t message, uintptr_t wparam, intptr_t lparam);
void pl_post_quit(int code);
// 1 when a message was waiting (removed when `remove`); pumps the host's events.
int pl_peek_message(pl_msg* msg, int remove);
// Blocks until a message is waiting (a due timer counts). Returns at once under
// a test clock.
void pl_wait_message(void);
// Waits at most until the next timer is due or a host event arrives; the message
// loop calls it instead of spinning when nothing is waiting.
void pl_idle(void);
intptr_t pl_dispatch_message(const pl_msg* msg);
intptr_t pl_send_message(uint32_t message, uintptr_t wparam, intptr_t lparam);
// Default processing: WM_CLOSE destroys the window.
intptr_t pl_def_window_proc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void pl_invalidate(void* window);
void pl_validate(void* window);

// Periodic timer: WM_TIMER with wparam `id` once `period_ms` has passed, delivered
// only when no other message waits. A late timer fires once; missed periods are
// not made up. Returns the id, 0 on failure.
uint32_t pl_set_timer(uint32_t id, uint32_t period_ms);
void pl_kill_timer(uint32_t id);

// Time in milliseconds; tests install their own clock.
uint64_t pl_now_ms(void);
void pl_set_test_clock(uint64_t (*clock)(void));
// Tests: a focus gain, or a press or release of key `code` (PL_K_ code), put on
// the host's event queue as the host reports them, at this instant; 0 without a
// window.
int pl_window_test_push_focus_gained(void);
int pl_window_test_push_key_down(int code);
int pl_window_test_push_key_up(int code);

// Copies at most `size` bytes (whole CP932 characters, no terminator) of the
// result (PL_GCS_RESULTSTR) or composition (PL_GCS_COMPSTR) string; returns
// the bytes copied.
int pl_ime_get(int which, char* out, int size);
// What the host's text input reports, as UTF-8: stores it as CP932 (text that
// cannot be converted counts as empty) and posts the composition message.
// Tests call it in place of the host's events.
void pl_ime_set_text(int which, const char* utf8);
void pl_ime_enable(int on);

// Tears down the host window system (after the loop). Safe to call twice.
void pl_window_shutdown(void);
