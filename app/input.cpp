// Keyboard and pads, the input word, and the button configuration files.
#include <stdio.h>
#include <string.h>

#include "app.h"
#include "net.h"
#include "pl_files.h"
#include "pl_input.h"

_DIDEVICE DIinput;
static pl_joy* lpDIjoy1;
static pl_joy* lpDIjoy2;
int32_t usable_joy_num;
uint8_t lcl_key[256];
int32_t joyconv1, joyconv2;
int32_t p1joybuttonstate[8], p2joybuttonstate[8];
int32_t oldinput1, oldinput2;
int32_t gkey1, gkey2;
_BUTTONCONF p1joybutton = {{0, 1, 2, 3}};
_BUTTONCONF p2joybutton = {{0, 1, 2, 3}};

// Tokens standing for the input layer and the keyboard device while they exist.
static char input_layer_token, keyboard_token;

// The first two attached pads that open and answer the capability query become
// pads 1 and 2, in enumeration order.
bool JoystickCallback(int32_t index, void* context) {
  (void)context;
  pl_joy** slot;
  int32_t bit;
  if (!(usable_joy_num & 0x1)) {
    slot = &lpDIjoy1;
    bit = 0x1;
  } else if (!(usable_joy_num & 0x2)) {
    slot = &lpDIjoy2;
    bit = 0x2;
  } else {
    return false;
  }
  *slot = pl_joy_open(index);
  if (!*slot) return true;
  if (!pl_joy_caps(*slot)) {
    pl_joy_close(*slot);
    *slot = nullptr;
    return true;
  }
  usable_joy_num |= bit;
  return bit == 0x1;
}

// The axis range is fixed at -1000..1000 by the platform layer's scaling; the
// enumeration is kept so both pads see every axis set alike.
bool EnumAxis(int32_t axis, void* context) {
  (void)axis;
  (void)context;
  return (usable_joy_num & 0x3) != 0;
}

int32_t Initinput(void* instance, void* window, _DIDEVICE* dev) {
  (void)instance;
  (void)window;
  usable_joy_num = 0;
  if (!pl_input_setup()) return 0;
  dev->lpDI = &input_layer_token;
  dev->lpDIkeyboard = &keyboard_token;
  // Without joystick support the game runs on the keyboard alone.
  if (pl_joy_subsystem_init()) {
    int n = pl_joy_count();
    for (int i = 0; i < n; i++)
      if (!JoystickCallback(i, nullptr)) break;
    // Every axis of pad 1, then of pad 2, through the one callback.
    pl_joy* const pads[2] = {lpDIjoy1, lpDIjoy2};
    for (pl_joy* joy : pads) {
      const int axes = pl_joy_axes(joy);
      for (int a = 0; a < axes; a++)
        if (!EnumAxis(a, nullptr)) break;
    }
  }
  return 1;
}

void ReleaseDInput(_DIDEVICE* dev) {
  if (lpDIjoy1) pl_joy_close(lpDIjoy1);
  if (lpDIjoy2) pl_joy_close(lpDIjoy2);
  lpDIjoy1 = lpDIjoy2 = nullptr;
  usable_joy_num = 0;
  dev->lpDIkeyboard = nullptr;
  dev->lpDI = nullptr;
}

static int32_t read_pad(pl_joy* joy, const _BUTTONCONF* conf, int32_t* rawstate) {
  pl_joystate st;
  if (!joy || pl_joy_read(joy, &st) != 0) return 0;
  int32_t w = 0;
  if (st.x > 500) w |= 0x08;
  if (st.x < -500) w |= 0x04;
  if (st.y < -500) w |= 0x02;
  if (st.y > 500) w |= 0x01;
  for (int i = 0; i < 8; i++) rawstate[i] = (st.buttons[i] & 0x80) ? 1 : 0;
  for (int k = 0; k < 4; k++) {
    int32_t b = conf->button[k];
    if (b >= 0 && b < PL_JOY_BUTTONS && (st.buttons[b] & 0x80)) w |= 0x10 << k;
  }
  return w;
}

void ReadKey(_DIDEVICE* dev) {
  if (dev->lpDIkeyboard) pl_keyboard_read(lcl_key);
  else memset(lcl_key, 0, sizeof lcl_key);
  int32_t pad1 = read_pad(lpDIjoy1, &p1joybutton, p1joybuttonstate);
  int32_t pad2 = read_pad(lpDIjoy2, &p2joybutton, p2joybuttonstate);
  // On any machine but the host the first pad drives side 2.
  if (runmode.netplay == 1 && get_server_clientmode() != 2) {
    pad2 |= pad1;
    pad1 = 0;
  }
  joyconv1 = pad1;
  joyconv2 = pad2;
}

namespace {
struct KeyBit {
  uint8_t code;
  uint8_t bit;
};
const KeyBit p1_dirs[] = {{0x14, 0x02}, {0x21, 0x04}, {0x23, 0x08}, {0x2F, 0x01}};
const KeyBit p1_buttons[] = {{0x1E, 0x10}, {0x1F, 0x20}, {0x2C, 0x40}, {0x2D, 0x80}};
const KeyBit p2_dirs[] = {{0xC8, 0x02}, {0xCB, 0x04}, {0xCD, 0x08}, {0xD0, 0x01}};
const KeyBit p2_buttons[] = {{0x27, 0x10}, {0x92, 0x20}, {0x34, 0x40}, {0x35, 0x80}};

int32_t keyboard_word(const KeyBit* dirs, const KeyBit* buttons, int32_t* latch) {
  int32_t w = 0;
  for (int i = 0; i < 4; i++)
    if (lcl_key[dirs[i].code] & 0x80) w |= dirs[i].bit;
  // Buttons count on the press only: a held key gives its bit on one tick.
  for (int i = 0; i < 4; i++) {
    int32_t bit = buttons[i].bit;
    if (lcl_key[buttons[i].code] & 0x80) {
      if (!(*latch & bit)) {
        w |= bit;
        *latch |= bit;
      }
    } else {
      *latch &= ~bit;
    }
  }
  return w;
}

int32_t face(int32_t w, int32_t dir) {
  if ((w & 0x0C) == 0x0C) w &= ~0x0C;
  if (dir == -1) {
    int32_t lr = w & 0x0C;
    w &= ~0x0C;
    if (lr & 0x04) w |= 0x08;
    if (lr & 0x08) w |= 0x04;
  }
  return w;
}
}  // namespace

void GetInput(int32_t* word1, int32_t dir1, int32_t* word2, int32_t dir2) {
  int32_t w1 = joyconv1 | keyboard_word(p1_dirs, p1_buttons, &oldinput1);
  int32_t w2 = joyconv2 | keyboard_word(p2_dirs, p2_buttons, &oldinput2);
  *word2 = face(w2, dir2);
  *word1 = face(w1, dir1);
}

int32_t countpresskey(int32_t word) { return word & 0xF0; }

static int32_t le32(const unsigned char* p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
}

bool loadbuttonconfig(const char* path, _BUTTONCONF* rec) {
  FILE* fp = pl_fopen(path, "rb");
  if (!fp) return false;
  unsigned char raw[16];
  size_t got = fread(raw, 1, sizeof raw, fp);
  fclose(fp);
  for (size_t k = 0; k < got / 4; k++) rec->button[k] = le32(raw + 4 * k);
  if (got != sizeof raw) return false;
  // An index outside the pad's 32 buttons could never be pressed: such a file
  // is refused so that start-up writes the default back.
  for (int k = 0; k < 4; k++)
    if (rec->button[k] < 0 || rec->button[k] > 31) return false;
  return true;
}

bool savebuttonconfig(const char* path, const _BUTTONCONF* rec) {
  unsigned char raw[16];
  for (int k = 0; k < 4; k++) {
    uint32_t v = (uint32_t)rec->button[k];
    raw[4 * k] = (unsigned char)v;
    raw[4 * k + 1] = (unsigned char)(v >> 8);
    raw[4 * k + 2] = (unsigned char)(v >> 16);
    raw[4 * k + 3] = (unsigned char)(v >> 24);
  }
  // A file cut short would be refused at the next start and replaced by the
  // defaults: the old one stays until the new one is whole.
  if (pl_replace_file(path, raw, sizeof raw)) return true;
  fprintf(stderr, "tovalune: cannot save the buttons to %s\n", path);
  return false;
}
