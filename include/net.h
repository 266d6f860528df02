// Network play and chat: session, lobby, messages, chat line and IME.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "stagerec.h"

// ---- session and configuration ---------------------------------------------------

enum {
  NET_IDS = 10,           // entries of id_list
  NET_TEXT = 255,         // bytes of a setting or a name row (ANSI, CP932)
  NET_WIDE = 1020,        // bytes of the wide (UTF-8) form of a setting or name
  NET_NAME_BYTES = 40,    // longest name kept from the peer
  NET_SESSION_BYTES = 12, // longest session name read from the file
};

struct pl_net;
extern struct pl_net* lp8p;   // the one peer; null until init_network
extern int32_t global_netswitch;
extern int32_t net_refpoint;
extern int32_t netmode;  // 0 no session yet, 1 joined (side 2), 2 hosting (side 1)
extern uint32_t id_list[NET_IDS];
extern int32_t id_index;
extern char id_name_uni[NET_IDS][NET_WIDE];
extern char id_name_asc[NET_IDS][NET_TEXT];
extern char netname_asc[NET_TEXT], ipaddr_asc[NET_TEXT], port_asc[NET_TEXT], session_asc[NET_TEXT];
extern char netname_uni[NET_WIDE], ipaddr_uni[NET_WIDE], port_uni[NET_WIDE], session_uni[NET_WIDE];
extern const uint8_t guidvalue[16];
// How long a join waits for the host, in milliseconds (tests shorten it).
extern uint32_t net_join_wait_ms;

int32_t init_network(void);
int32_t loadnetconf(const char* filename);
int32_t create_session(void);
int32_t add_to_session(void);
int32_t close_session(void);
int32_t reave_session(int32_t index);
int32_t close_network(void);
int32_t get_playername(int32_t number);
char* get_namestring(int32_t number);
char* get_netname(void);
char* get_ipaddr(void);
char* get_port(void);
char* get_session(void);
int32_t get_connect_num(void);
int32_t get_server_clientmode(void);
uint32_t get_connect_id(int32_t num);
int32_t net_check(void);
int32_t opensession(int32_t mode);

// A peer that goes. The handler sets net_peer_left when the recorded peer is
// destroyed (it left, or its line stopped answering); this machine's own
// closes clear it again. In the select or a fight, net_end_if_peer_left (run
// by the window procedure before every tick's screen) then ends the network
// game here and goes back to the lobby, which says that the other player
// left (net_left_notice 1) until the next choice.
extern int32_t net_peer_left;
extern int32_t net_left_notice;
void net_end_if_peer_left(void);
// Reads and clears net_peer_left (under the lock the handler writes it with).
int32_t net_take_peer_left(void);
// From the hand-over to the select on, the session takes no new player; the
// next lobby visit starts a session of its own.
int32_t seal_session(void);

// The largest n <= max such that the first n bytes of the CP932 text s (of
// length len) end on a character boundary.
size_t net_cp932_cut(const char* s, size_t len, size_t max);

// ---- messages ----------------------------------------------------------------------
// Every message: byte 0 the type, bytes 1-3 zero, bytes 4-7 a zero word, then
// 32-bit little-endian fields.

typedef struct _PACKET_CAST {
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t param;
} _PACKET_CAST;

typedef struct _DPNID_sender {  // type 1, 48 bytes
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  uint32_t dpnid_list[NET_IDS];
} _DPNID_sender;

// The select cursor message (type 2): 20 bytes, little-endian.
typedef struct _psel_sender {
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t cursor;
  int32_t player;
  int32_t key;
} _psel_sender;

typedef struct _OBJECT_SENDER {  // type 3, 156 bytes
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  float p1_hp;
  float p2_hp;
  int32_t pause;
  int32_t throw_state;
  int32_t player;
  int32_t attack;
  int32_t status;
  int32_t xpos;
  int32_t ypos;
  float vx;
  float vy;
  int32_t dir;
  int32_t script_no;
  int32_t frame;
  int32_t apath_step;
  int32_t sprite;
  int32_t net_path_no;
  int32_t apath_no;
  float gauge;
  int32_t max_mode;
  int32_t tobi_slot;
  int32_t reserved1;
  int32_t tobi_attack;
  int32_t tobi_status;
  int32_t tobi_xpos;
  int32_t tobi_ypos;
  float tobi_vx;
  float tobi_vy;
  int32_t tobi_dir;
  int32_t reserved2;
  int32_t tobi_script_no;
  int32_t tobi_frame;
  int32_t tobi_apath_step;
  int32_t tobi_owner;
  int32_t tobi_sprite;
  int32_t tobi_net_path_no;
  int32_t tobi_apath_no;
} _OBJECT_SENDER;

typedef struct _INIT_sender {  // type 5, 12 bytes
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t player;
} _INIT_sender;

typedef struct _DEFEAT_sender {  // type 6, 24 bytes
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t player;
  float p1_hp;
  float p2_hp;
  int32_t sa_finish;
} _DEFEAT_sender;

typedef struct _MP_sender {  // type 7, 16 bytes
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t player;
  float gauge;
} _MP_sender;

enum { NET_CHAT_TEXT = 256 };
typedef struct _string_sender {  // type 8, 272 bytes
  uint8_t type;
  uint8_t pad[3];
  int32_t reserved;
  int32_t reserved1;
  int32_t close;
  char text[NET_CHAT_TEXT];
} _string_sender;

enum {
  NET_MSG_DPNID = 1, NET_MSG_PSEL = 2, NET_MSG_OBJECT = 3, NET_MSG_INIT = 5,
  NET_MSG_DEFEAT = 6, NET_MSG_MP = 7, NET_MSG_STRING = 8,
};

// The fighter-state buffers: the receiver's copy and each side's own.
extern _OBJECT_SENDER obj_work, obj_work1, obj_work2;
extern int32_t send_optimize_index1, send_optimize_index2;
extern int32_t send_oldmotion1, send_oldmotion2;
extern int32_t tobi_work;

int32_t send_DPNID(void);
int32_t net_pselsend(_psel_sender* psel_header, int32_t size, int32_t sw);
int32_t send_player_info(int32_t sw);
int32_t send_init_hp(int32_t sw);
int32_t send_defeat(int32_t sw);
int32_t send_string(const char* text, int32_t length, int32_t close);

// The message handler of the peer: player events and received messages.
int32_t netcallback(void* usercontext, uint32_t messagetype, void* pmes);

// ---- lobby ---------------------------------------------------------------------------

bool network_draw(int32_t key1, int32_t key2, _STAGETYPE* stg);

// ---- chat line and IME -----------------------------------------------------------------

enum {
  IME_LINE = 256,        // bytes of the input line
  IME_TYPED_MAX = 40,    // bytes of typed text sent and kept
  IME_RING = 20,         // log slots
  IME_SLOT = 100,        // bytes of a log slot
  IME_ADD_MAX = 99,      // longest received line kept
  IME_PANEL_ROWS = 10,
  IME_SCROLL_AT = 8,
};
extern void* himc;
extern void* imm_hwnd;
extern int32_t imm_initflag;
extern char ime_input_string[IME_LINE];
extern int32_t ime_input_index;
extern char ime_ring_buffer[IME_RING][IME_SLOT];
extern int32_t ime_ring_write;
extern int32_t ime_ring_top;

int32_t IME_init(void* window);
int32_t IME_open(int32_t on);
int32_t IME_close(void);
int32_t IME_getcompstring(int32_t flag, char* buffer, int32_t size);
intptr_t IME_compo(intptr_t lparam);
void ime_delete_string(void);
void ime_ring_send(const char* input);
void ime_ring_add(const char* input);
void IME_init_buffers(void);
char* ime_get_string(void);
char* ime_get_ring_buffer(int32_t r);
int32_t ime_get_ring_index(void);
int32_t IME_getstatus(uint32_t* conv, uint32_t* sent);
int32_t IME_setstatus(uint32_t conv, uint32_t sent);
int32_t IME_get_string(char* buffer, int32_t size);
bool chat_draw(void);
