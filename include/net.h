// Network play and chat: session, lobby, messages, chat line and IME.
#pragma once
#include <stdint.h>
#include "stagerec.h"

extern int32_t netmode;  // 0 no session yet, 1 joined (side 2), 2 hosting (side 1)
int32_t close_network(void);
int32_t get_server_clientmode(void);
bool network_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);
int32_t send_string(const char* text, int32_t length, int32_t close);

// Chat line and IME.
int32_t IME_init(void* window);
void IME_open(int32_t on);
void IME_close(void);
intptr_t IME_compo(intptr_t lparam);
void ime_delete_string(void);
void ime_ring_send(int32_t flag);

// The select cursor message (type 2): 20 bytes, little-endian.
typedef struct _psel_sender {
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t cursor;
  int32_t player;
  int32_t key;
} _psel_sender;

int32_t close_session(void);
int32_t net_pselsend(_psel_sender* psel_header, int32_t size, int32_t sw);
int32_t send_player_info(int32_t sw);
int32_t send_init_hp(int32_t sw);
int32_t send_defeat(int32_t sw);
bool chat_draw(void);
