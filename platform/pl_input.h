// Keyboard and pads. The keyboard is a 256-entry state indexed by the game's key
// codes (physical positions), kept by this layer from the host's key events so
// that tests can inject keys. Pads are the host's joysticks in enumeration order.
#pragma once
#include <stdint.h>

// Key codes by physical position (the game's key map is written in these).
enum {
  PL_K_ESCAPE = 0x01, PL_K_1 = 0x02, PL_K_BACK = 0x0E, PL_K_TAB = 0x0F,
  PL_K_Q = 0x10, PL_K_W = 0x11, PL_K_E = 0x12, PL_K_R = 0x13, PL_K_T = 0x14, PL_K_Y = 0x15,
  PL_K_U = 0x16, PL_K_I = 0x17, PL_K_O = 0x18, PL_K_P = 0x19, PL_K_RETURN = 0x1C,
  PL_K_A = 0x1E, PL_K_S = 0x1F, PL_K_D = 0x20, PL_K_F = 0x21, PL_K_G = 0x22, PL_K_H = 0x23,
  PL_K_J = 0x24, PL_K_K = 0x25, PL_K_L = 0x26, PL_K_SEMICOLON = 0x27, PL_K_APOSTROPHE = 0x28,
  PL_K_Z = 0x2C, PL_K_X = 0x2D, PL_K_C = 0x2E, PL_K_V = 0x2F, PL_K_B = 0x30, PL_K_N = 0x31,
  PL_K_M = 0x32, PL_K_COMMA = 0x33, PL_K_PERIOD = 0x34, PL_K_SLASH = 0x35, PL_K_SPACE = 0x39,
  PL_K_F12 = 0x58, PL_K_COLON = 0x92, PL_K_UP = 0xC8, PL_K_LEFT = 0xCB, PL_K_RIGHT = 0xCD,
  PL_K_DOWN = 0xD0, PL_K_DELETE = 0xD3,
};

// The input layer's set-up, made before the keyboard and the pads are used and
// again after a device reset: 1 when it is up, 0 when the host refuses it.
int pl_input_setup(void);
// Test seam: the next `n` set-ups fail; the count of set-ups asked for so far.
void pl_input_test_fail_setups(int n);
int pl_input_test_setup_count(void);

// Keyboard.
void pl_key_set(int code, int down);  // from host events, or from a test
void pl_keys_clear(void);             // every key up (focus lost)
// Copies the state (0x80 = down); a key pressed since the last read reads as
// down this once even when it is up again. Returns 0; -1 when the window has
// no focus (every key then reads up).
int pl_keyboard_read(uint8_t state[256]);

// Pads.
enum { PL_JOY_AXIS_MAX = 1000, PL_JOY_BUTTONS = 32 };
typedef struct pl_joystate {
  int32_t x, y;                       // scaled to -1000..1000
  uint8_t buttons[PL_JOY_BUTTONS];    // 0x80 = down
} pl_joystate;
typedef struct pl_joy pl_joy;

int pl_joy_subsystem_init(void);  // 1 when the host's joystick support is up
int pl_joy_count(void);           // attached now, in enumeration order
pl_joy* pl_joy_open(int index);   // null when it cannot be opened
int pl_joy_caps(pl_joy* joy);     // 1 when it answers a capability query
int pl_joy_axes(pl_joy* joy);     // axes it reports (0 for none or null)
void pl_joy_close(pl_joy* joy);
// 0 on success, -1 when the state cannot be read (no focus, unplugged).
int pl_joy_read(pl_joy* joy, pl_joystate* state);
// Scales a host axis value (-32768..32767) to the game's range.
int32_t pl_joy_scale_axis(int raw);

// Test seam: a virtual pad the host enumerates like a real one (appended last).
// Returns its enumeration index, or -1.
int pl_joy_test_attach(int axes, int buttons);
void pl_joy_test_detach_all(void);
// Test seam: the host lists only the virtual pads, in their order of attaching,
// whatever pads the machine has (1), or every pad (0).
void pl_joy_test_virtual_only(int on);
void pl_joy_test_set_axis(int index, int axis, int raw);
void pl_joy_test_set_button(int index, int button, int down);
