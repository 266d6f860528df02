// Entry points of network play and the chat line. Until the session layer
// lands, nothing hosts or joins, so the mode stays 0 unless set directly.
#include "net.h"

#include "app.h"

// 0 before this machine has hosted or joined, 1 joined, 2 hosting.
int32_t netmode;

int32_t close_network(void) { return 1; }
int32_t get_server_clientmode(void) { return netmode; }

bool network_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  (void)key1; (void)key2; (void)stg;
  int r = frame_begin();
  if (r <= 0) return r == 0;
  frame_end();
  return true;
}

int32_t send_string(const char* text, int32_t length, int32_t close) {
  (void)text; (void)length; (void)close;
  return 1;
}

int32_t IME_init(void* window) {
  (void)window;
  return 1;
}
void IME_open(int32_t on) { (void)on; }
void IME_close(void) {}
intptr_t IME_compo(intptr_t lparam) {
  (void)lparam;
  return 0;
}
void ime_delete_string(void) {}
void ime_ring_send(int32_t flag) { (void)flag; }

int32_t close_session(void) { return 1; }
int32_t net_pselsend(_psel_sender* psel_header, int32_t size, int32_t sw) {
  (void)psel_header; (void)size; (void)sw;
  return 1;
}
int32_t send_player_info(int32_t sw) { (void)sw; return 1; }
int32_t send_init_hp(int32_t sw) { (void)sw; return 1; }
int32_t send_defeat(int32_t sw) { (void)sw; return 1; }
bool chat_draw(void) { return true; }
