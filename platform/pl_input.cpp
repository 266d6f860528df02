#include "pl_input.h"

#include <SDL2/SDL.h>
#include <string.h>

#include "pl_window.h"

struct pl_joy {
  SDL_Joystick* sdl;
};

namespace {
uint8_t g_keys[256];
// Keys pressed since the last read. The game reads the keyboard as a state once
// a tick: a tap shorter than a tick would otherwise fall between two reads.
uint8_t g_pressed[256];
int g_joy_up;
enum { MAX_OPEN = 4 };
pl_joy g_joys[MAX_OPEN];
int g_fail_setups;
int g_setups;
}  // namespace

int pl_input_setup(void) {
  g_setups++;
  if (g_fail_setups > 0) {
    g_fail_setups--;
    return 0;
  }
  // The keyboard state is kept here from the host's events: nothing more to
  // open for it.
  return 1;
}

void pl_input_test_fail_setups(int n) { g_fail_setups = n < 0 ? 0 : n; }
int pl_input_test_setup_count(void) { return g_setups; }

void pl_key_set(int code, int down) {
  if (code <= 0 || code > 255) return;
  g_keys[code] = down ? 0x80 : 0;
  if (down) g_pressed[code] = 0x80;
}

void pl_keys_clear(void) {
  memset(g_keys, 0, sizeof g_keys);
  memset(g_pressed, 0, sizeof g_pressed);
}

int pl_keyboard_read(uint8_t state[256]) {
  if (!pl_window_has_focus()) {
    memset(state, 0, 256);
    memset(g_pressed, 0, sizeof g_pressed);
    return -1;
  }
  // A key pressed since the last read reads as down this once, even when it
  // is up again by now.
  for (int i = 0; i < 256; i++) state[i] = g_keys[i] | g_pressed[i];
  memset(g_pressed, 0, sizeof g_pressed);
  return 0;
}

int pl_joy_subsystem_init(void) {
  if (g_joy_up) return 1;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
  g_joy_up = 1;
  return 1;
}

namespace {
enum { MAX_VIRTUAL = 4 };
int g_virtual_count;
int g_virtual_only;  // tests: the host lists only the virtual pads
SDL_Joystick* g_virtual_handle[MAX_VIRTUAL];

// Device index of the n-th virtual pad attached.
int virtual_device(int n) {
  int found = 0;
  for (int i = 0; i < SDL_NumJoysticks(); i++) {
    if (!SDL_JoystickIsVirtual(i)) continue;
    if (found++ == n) return i;
  }
  return -1;
}
}  // namespace

int pl_joy_count(void) {
  if (!g_joy_up) return 0;
  SDL_JoystickUpdate();
  if (g_virtual_only) return g_virtual_count;
  int n = SDL_NumJoysticks();
  return n < 0 ? 0 : n;
}

pl_joy* pl_joy_open(int index) {
  if (!g_joy_up) return nullptr;
  for (int i = 0; i < MAX_OPEN; i++) {
    if (g_joys[i].sdl) continue;
    SDL_Joystick* j = SDL_JoystickOpen(g_virtual_only ? virtual_device(index) : index);
    if (!j) return nullptr;
    g_joys[i].sdl = j;
    return &g_joys[i];
  }
  return nullptr;
}

int pl_joy_caps(pl_joy* joy) {
  return joy && joy->sdl && SDL_JoystickGetAttached(joy->sdl) && SDL_JoystickNumAxes(joy->sdl) >= 0;
}

int pl_joy_axes(pl_joy* joy) {
  if (!joy || !joy->sdl) return 0;
  const int n = SDL_JoystickNumAxes(joy->sdl);
  return n < 0 ? 0 : n;
}

void pl_joy_close(pl_joy* joy) {
  if (!joy || !joy->sdl) return;
  SDL_JoystickClose(joy->sdl);
  joy->sdl = nullptr;
}

int32_t pl_joy_scale_axis(int raw) {
  // -32768..32767 onto -1000..1000, rounded to nearest; the two ends meet the range.
  long v = raw >= 0 ? ((long)raw * 2000 + 32767) / (2 * 32767) : -(((long)-raw * 2000 + 32768) / (2 * 32768));
  if (v > PL_JOY_AXIS_MAX) v = PL_JOY_AXIS_MAX;
  if (v < -PL_JOY_AXIS_MAX) v = -PL_JOY_AXIS_MAX;
  return (int32_t)v;
}

int pl_joy_read(pl_joy* joy, pl_joystate* st) {
  if (!joy || !joy->sdl || !pl_window_has_focus()) return -1;
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(joy->sdl)) return -1;
  memset(st, 0, sizeof *st);
  int axes = SDL_JoystickNumAxes(joy->sdl);
  if (axes > 0) st->x = pl_joy_scale_axis(SDL_JoystickGetAxis(joy->sdl, 0));
  if (axes > 1) st->y = pl_joy_scale_axis(SDL_JoystickGetAxis(joy->sdl, 1));
  int buttons = SDL_JoystickNumButtons(joy->sdl);
  for (int i = 0; i < buttons && i < PL_JOY_BUTTONS; i++)
    st->buttons[i] = SDL_JoystickGetButton(joy->sdl, i) ? 0x80 : 0;
  return 0;
}


int pl_joy_test_attach(int axes, int buttons) {
  if (!pl_joy_subsystem_init() || g_virtual_count >= MAX_VIRTUAL) return -1;
  int dev = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
  if (dev < 0) return -1;
  // Values are set through an opened handle of our own.
  g_virtual_handle[g_virtual_count] = SDL_JoystickOpen(virtual_device(g_virtual_count));
  g_virtual_count++;
  return SDL_NumJoysticks() - 1;
}

void pl_joy_test_virtual_only(int on) { g_virtual_only = on != 0; }

void pl_joy_test_detach_all(void) {
  for (int i = 0; i < MAX_OPEN; i++) pl_joy_close(&g_joys[i]);
  for (int i = 0; i < g_virtual_count; i++) {
    if (g_virtual_handle[i]) SDL_JoystickClose(g_virtual_handle[i]);
    g_virtual_handle[i] = nullptr;
  }
  while (g_virtual_count > 0) {
    int dev = virtual_device(g_virtual_count - 1);
    if (dev >= 0) SDL_JoystickDetachVirtual(dev);
    g_virtual_count--;
  }
}

void pl_joy_test_set_axis(int index, int axis, int raw) {
  if (index < 0 || index >= g_virtual_count || !g_virtual_handle[index]) return;
  SDL_JoystickSetVirtualAxis(g_virtual_handle[index], axis, (Sint16)raw);
  SDL_JoystickUpdate();
}

void pl_joy_test_set_button(int index, int button, int down) {
  if (index < 0 || index >= g_virtual_count || !g_virtual_handle[index]) return;
  SDL_JoystickSetVirtualButton(g_virtual_handle[index], button, down ? 1 : 0);
  SDL_JoystickUpdate();
}
