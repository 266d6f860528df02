// The chat line: the input line fed by the input method, the log of the last
// twenty lines, and the two panels drawn over the lobby, the select and the
// fight. The log is the one thing both threads write: the handler adds the
// peer's lines under global_cs, and so does this thread for its own.
#include <string.h>

#include "app.h"
#include "net.h"
#include "pl_codepage.h"
#include "pl_window.h"
#include "render.h"

void* himc;
void* imm_hwnd;
int32_t imm_initflag;
char ime_input_string[IME_LINE];
int32_t ime_input_index;
char ime_ring_buffer[IME_RING][IME_SLOT];
int32_t ime_ring_write;
int32_t ime_ring_top;

namespace {

// The full-width colon between the name and the text, code page 932.
const char kColon[] = "\x81\x46";

void advance_log(void) {
  ime_ring_write = (ime_ring_write + 1) % IME_RING;
  if (ime_ring_write - ime_ring_top >= IME_SCROLL_AT || ime_ring_top - ime_ring_write >= IME_SCROLL_AT)
    ime_ring_top = (ime_ring_top + 1) % IME_RING;
}

int32_t committed(void) {
  // The committed length is only ever moved by this file, but it is kept
  // inside the typed bound whatever happens.
  if (ime_input_index < 0) ime_input_index = 0;
  if (ime_input_index > IME_TYPED_MAX) ime_input_index = IME_TYPED_MAX;
  return ime_input_index;
}

}  // namespace

int32_t IME_init(void* window) {
  himc = window;
  imm_hwnd = window;
  imm_initflag = 1;
  memset(ime_ring_buffer, 0, sizeof ime_ring_buffer);
  return 1;
}

int32_t IME_close(void) {
  if (imm_initflag == 1) {
    himc = nullptr;
    imm_initflag = 0;
  }
  return 1;
}

int32_t IME_open(int32_t on) {
  ime_input_string[0] = 0;
  pl_ime_enable(on ? 1 : 0);
  return 1;
}

int32_t IME_getcompstring(int32_t flag, char* buffer, int32_t size) {
  return pl_ime_get(flag, buffer, size);
}

intptr_t IME_compo(intptr_t lparam) {
  char work[IME_LINE];
  memset(work, 0, sizeof work);
  int32_t at = committed();
  if (lparam & PL_GCS_RESULTSTR) {
    // Committed text stops at 40 bytes, on a whole character.
    int32_t n = IME_getcompstring(PL_GCS_RESULTSTR, work, IME_TYPED_MAX - at);
    if (n < 0) n = 0;
    memcpy(ime_input_string + at, work, (size_t)n);
    at += n;
    ime_input_index = at;
    ime_input_string[at] = 0;
  }
  if (lparam & PL_GCS_COMPSTR) {
    int32_t room = IME_TYPED_MAX - at;
    if (room < 0) room = 0;
    memset(work, 0, sizeof work);
    int32_t m = IME_getcompstring(PL_GCS_COMPSTR, work, room);
    if (m < 0) m = 0;
    memcpy(ime_input_string + at, work, (size_t)m);
    ime_input_string[at + m] = 0;
  }
  return 1;
}

void ime_delete_string(void) {
  int32_t end = committed();
  // The start of the last whole character of the committed text.
  int32_t i = 0, last = 0;
  while (i < end) {
    last = i;
    i += pl_cp932_lead((unsigned char)ime_input_string[i]) && i + 1 < end ? 2 : 1;
  }
  ime_input_index = end > 0 ? last : 0;
  ime_input_string[ime_input_index] = 0;
}

void ime_ring_add(const char* input) {
  if (!input) return;
  size_t n = net_cp932_cut(input, strnlen(input, IME_LINE), IME_ADD_MAX);
  pl_lock_enter(&global_cs);
  memcpy(ime_ring_buffer[ime_ring_write], input, n);
  ime_ring_buffer[ime_ring_write][n] = 0;
  advance_log();
  pl_lock_leave(&global_cs);
}

void ime_ring_send(const char* input) {
  const char* text = input ? input : ime_input_string;
  const size_t tlen = net_cp932_cut(text, strnlen(text, IME_LINE), IME_TYPED_MAX);
  char line[IME_SLOT];
  memset(line, 0, sizeof line);
  const char* name = get_namestring(0);
  const size_t nlen = net_cp932_cut(name, strnlen(name, NET_TEXT), NET_NAME_BYTES);
  memcpy(line, name, nlen);
  memcpy(line + nlen, kColon, 2);
  memcpy(line + nlen + 2, text, tlen);
  const size_t len = nlen + 2 + tlen;

  // The send only queues the line, so the lock is held across it: a peer's
  // line arriving meanwhile waits, and takes the slot after this one.
  pl_lock_enter(&global_cs);
  memset(ime_ring_buffer[ime_ring_write], 0, 90);
  memcpy(ime_ring_buffer[ime_ring_write], line, len + 1);
  send_string(line, (int32_t)len + 2, 0);
  advance_log();
  for (int k = 1; k <= IME_PANEL_ROWS; k++) ime_ring_buffer[(ime_ring_write + k) % IME_RING][0] = 0;
  pl_lock_leave(&global_cs);
  ime_input_index = 0;
  ime_input_string[0] = 0;
}

void IME_init_buffers(void) {
  pl_lock_enter(&global_cs);
  ime_input_index = 0;
  ime_ring_write = 0;
  ime_ring_top = 0;
  for (int r = 0; r < IME_RING; r++) ime_ring_buffer[r][0] = 0;
  ime_input_string[0] = 0;
  pl_lock_leave(&global_cs);
}

char* ime_get_string(void) { return ime_input_string; }
char* ime_get_ring_buffer(int32_t r) { return ime_ring_buffer[((r % IME_RING) + IME_RING) % IME_RING]; }
int32_t ime_get_ring_index(void) { return ime_ring_top; }

// The input method here has no conversion or sentence modes to read or set.
int32_t IME_getstatus(uint32_t* conv, uint32_t* sent) {
  if (conv) *conv = 0;
  if (sent) *sent = 0;
  return 1;
}
int32_t IME_setstatus(uint32_t conv, uint32_t sent) {
  (void)conv;
  (void)sent;
  return 1;
}
int32_t IME_get_string(char* buffer, int32_t size) {
  return IME_getcompstring(PL_GCS_COMPSTR, buffer, size);
}

bool chat_draw(void) {
  if (drawableflag == 0) return true;
  if (!pD3D || !pD3DDevice) return false;
  if (chatsw == 0) return false;
  if (get_server_clientmode() == 0) {
    chatsw = 0;
    global_pause = 0;
    IME_open(0);
    return false;
  }
  if (runmode.chat_ime_opened == 0) {
    runmode.chat_ime_opened = 1;
    IME_open(1);
    IME_init_buffers();
    return true;
  }
  putsprite(&systemsprite[133], 40, 0, 16.0f, 7.0f, 0, 0xAAFFFFFFu, SPRITE_DIR_RIGHT, nullptr);
  putsprite(&systemsprite[134], 40, 420, 16.0f, 3.0f, 0, 0xAAAAAAAAu, SPRITE_DIR_RIGHT, nullptr);
  pl_lock_enter(&global_cs);
  const int32_t top = ime_get_ring_index();
  for (int k = 0; k < IME_PANEL_ROWS; k++) {
    _RECT2D r = {100, 40 + 20 * k, 640, 480};
    printstring(r, ime_get_ring_buffer(top + k), 221, 221, 255);
  }
  pl_lock_leave(&global_cs);
  _RECT2D in = {100, 380, 640, 480};
  printstring(in, ime_get_string(), 255, 255, 255);
  return true;
}
