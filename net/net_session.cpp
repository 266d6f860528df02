// The network session: the configuration file, the peer, hosting and joining,
// the recorded players and their names.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app.h"
#include "audio.h"
#include "net.h"
#include "pl_codepage.h"
#include "pl_files.h"
#include "pl_net.h"

pl_net* lp8p;
int32_t global_netswitch;
int32_t net_refpoint;
int32_t netmode;
uint32_t id_list[NET_IDS];
int32_t id_index;
char id_name_uni[NET_IDS][NET_WIDE];
char id_name_asc[NET_IDS][NET_TEXT];
char netname_asc[NET_TEXT], ipaddr_asc[NET_TEXT], port_asc[NET_TEXT], session_asc[NET_TEXT];
char netname_uni[NET_WIDE], ipaddr_uni[NET_WIDE], port_uni[NET_WIDE], session_uni[NET_WIDE];
// The game's own identity; both machines run the same program.
const uint8_t guidvalue[16] = {0x5a, 0x1c, 0x7e, 0x30, 0x94, 0x4b, 0x4d, 0x21,
                               0xa2, 0x6f, 0x0e, 0x83, 0xd5, 0x19, 0x6c, 0xb7};
uint32_t net_join_wait_ms = PL_NET_JOIN_WAIT_MS;
int32_t net_peer_left;
int32_t net_left_notice;

size_t net_cp932_cut(const char* s, size_t len, size_t max) {
  size_t n = 0;
  while (n < len) {
    size_t w = pl_cp932_lead((unsigned char)s[n]) ? 2 : 1;
    if (n + w > len || n + w > max) break;
    n += w;
  }
  return n;
}

namespace {

// The wide form of a setting: its UTF-8 conversion, at most 80 characters; a
// tail that does not convert is left out.
void widen(const char* asc, char* uni) {
  size_t len = net_cp932_cut(asc, strlen(asc), 80 * 2);
  // 80 characters of at most two bytes each; then fewer while it does not convert.
  for (;;) {
    int n = pl_cp932_to_utf8(asc, len, uni, NET_WIDE);
    if (n >= 0) {
      uni[n] = 0;
      return;
    }
    if (len == 0) break;
    len = net_cp932_cut(asc, len, len - 1);
  }
  uni[0] = 0;
}

void set_setting(char* asc, char* uni, const char* value, size_t max) {
  size_t len = net_cp932_cut(value, strlen(value), max);
  memcpy(asc, value, len);
  asc[len] = 0;
  widen(asc, uni);
}

// A port as hosting and joining read it; 0 when it is no port.
uint16_t port_number(const char* text) {
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (end == text || v < 1 || v > 65535) return 0;
  return (uint16_t)v;
}

void reset_players(void) {
  pl_lock_enter(&global_cs);
  memset(id_list, 0, sizeof id_list);
  id_index = 0;
  memset(id_name_uni, 0, sizeof id_name_uni);
  memset(id_name_asc, 0, sizeof id_name_asc);
  pl_lock_leave(&global_cs);
}

// This machine's own close reports the peer destroyed as well: that is no
// peer leaving.
void forget_own_departures(void) {
  pl_lock_enter(&global_cs);
  net_peer_left = 0;
  pl_lock_leave(&global_cs);
}

void init_object_buffer(_OBJECT_SENDER* b) {
  memset(b, 0, sizeof *b);
  b->tobi_slot = -1;
  b->net_path_no = -1;
  b->apath_no = -1;
  b->reserved2 = -1;
  b->tobi_net_path_no = -1;
  b->tobi_apath_no = -1;
}

}  // namespace

int32_t loadnetconf(const char* filename) {
  pl_lines in;
  if (!pl_lines_open(&in, filename)) return 0;
  char line[PL_LINE_MAX + 1];
  while (pl_lines_next(&in, line)) {
    char key[PL_LINE_MAX + 1], value[PL_LINE_MAX + 1];
    int words = sscanf(line, "%254s %254s", key, value);
    if (words < 1) continue;
    char* asc = nullptr;
    char* uni = nullptr;
    size_t max = NET_TEXT - 1;
    if (strcmp(key, "IPADDRESS") == 0) asc = ipaddr_asc, uni = ipaddr_uni;
    else if (strcmp(key, "PORT") == 0) asc = port_asc, uni = port_uni;
    else if (strcmp(key, "USERNAME") == 0) asc = netname_asc, uni = netname_uni;
    else if (strcmp(key, "SESSIONNAME") == 0) asc = session_asc, uni = session_uni, max = NET_SESSION_BYTES;
    if (!asc) continue;
    // A port that cannot be hosted or joined on is as bad as none.
    if (words < 2 || (asc == port_asc && port_number(value) == 0)) {
      pl_lines_close(&in);
      return 0;
    }
    set_setting(asc, uni, value, max);
  }
  pl_lines_close(&in);
  return 1;
}

int32_t init_network(void) {
  // A new lobby visit starts from no peer: the old one (and any session it
  // still hosts) goes first, and with it the players it recorded.
  if (lp8p) {
    pl_net_release(lp8p);
    lp8p = nullptr;
  }
  forget_own_departures();
  reset_players();
  global_netswitch = 0;
  net_refpoint += 1;
  lp8p = pl_net_create(netcallback, nullptr);
  if (!lp8p) {
    global_netswitch = 0;
    return 0;
  }
  global_netswitch = 1;
  set_setting(netname_asc, netname_uni, "VAZIVARAV", NET_TEXT - 1);
  set_setting(ipaddr_asc, ipaddr_uni, "127.0.0.1", NET_TEXT - 1);
  set_setting(port_asc, port_uni, "8000", NET_TEXT - 1);
  set_setting(session_asc, session_uni, "RERUROZAVOZE", NET_SESSION_BYTES);
  if (!loadnetconf("network\\config.txt")) return 0;
  if (!pl_net_set_name(lp8p, netname_uni)) {
    global_netswitch = 0;
    return 0;
  }
  pl_lock_enter(&global_cs);
  init_object_buffer(&obj_work);
  init_object_buffer(&obj_work1);
  init_object_buffer(&obj_work2);
  pl_lock_leave(&global_cs);
  return 1;
}

int32_t create_session(void) {
  netmode = 2;
  uint16_t port = port_number(port_asc);
  if (!lp8p || port == 0 || !pl_net_host(lp8p, port)) {
    global_netswitch = 0;
    return 0;
  }
  global_netswitch = 1;
  return 1;
}

int32_t add_to_session(void) {
  netmode = 1;
  uint16_t port = port_number(port_asc);
  if (!lp8p || port == 0 || !pl_net_connect(lp8p, ipaddr_asc, port, net_join_wait_ms)) {
    global_netswitch = 0;
    return 0;
  }
  return 1;
}

int32_t close_session(void) {
  if (lp8p) pl_net_close(lp8p);
  forget_own_departures();
  return 1;
}

int32_t reave_session(int32_t index) {
  if (!lp8p || index < 0 || index >= NET_IDS) return 0;
  // The layer reports the removed player destroyed, and the handler's drop of
  // the last recorded player is the one count down: a second one here would
  // drop this machine's own player as well.
  return pl_net_drop_player(lp8p, get_connect_id(index)) ? 1 : 0;
}

int32_t close_network(void) {
  if (global_netswitch == 0 && !lp8p) return 1;
  if (lp8p) {
    pl_net_release(lp8p);
    lp8p = nullptr;
  }
  forget_own_departures();
  net_refpoint = 0;
  global_netswitch = 0;
  return 1;
}

int32_t get_playername(int32_t number) {
  if (number < 0 || number > 1 || !lp8p) return 0;
  int need = pl_net_player_name(lp8p, id_list[number], nullptr, 0);
  if (need < 0) return 0;  // not a player of this session
  char* block = (char*)calloc((size_t)need + 1, 1);
  if (!block) return 0;
  if (pl_net_player_name(lp8p, id_list[number], block, (size_t)need + 1) < 0) {
    free(block);
    return 0;
  }
  // The wide row, cut on a UTF-8 character boundary.
  size_t u = strlen(block);
  if (u > NET_WIDE - 1) {
    u = NET_WIDE - 1;
    while (u > 0 && ((unsigned char)block[u] & 0xC0) == 0x80) u--;
  }
  memcpy(id_name_uni[number], block, u);
  id_name_uni[number][u] = 0;
  // The ANSI row: at most 40 bytes, whole characters; a name that does not
  // convert keeps the part before the first character that does not.
  char asc[NET_WIDE * 2];
  int n = pl_utf8_to_cp932(id_name_uni[number], u, asc, sizeof asc);
  while (n < 0 && u > 0) {
    do u--;
    while (u > 0 && ((unsigned char)id_name_uni[number][u] & 0xC0) == 0x80);
    n = pl_utf8_to_cp932(id_name_uni[number], u, asc, sizeof asc);
  }
  if (n < 0) n = 0;
  size_t keep = net_cp932_cut(asc, (size_t)n, NET_NAME_BYTES);
  memcpy(id_name_asc[number], asc, keep);
  id_name_asc[number][keep] = 0;
  free(block);
  return 1;
}

// The game thread reads the names and the count while the handler may be
// recording a player: it reads them under the lock, the names into a copy of
// its own that only it touches.
char* get_namestring(int32_t number) {
  static char shown[NET_IDS][NET_TEXT];
  if (number < 0 || number >= NET_IDS) number = 0;
  pl_lock_enter(&global_cs);
  memcpy(shown[number], id_name_asc[number], NET_TEXT);
  pl_lock_leave(&global_cs);
  shown[number][NET_TEXT - 1] = 0;
  return shown[number];
}
char* get_netname(void) { return netname_asc; }
char* get_ipaddr(void) { return ipaddr_asc; }
char* get_port(void) { return port_asc; }
char* get_session(void) { return session_asc; }
int32_t get_connect_num(void) {
  pl_lock_enter(&global_cs);
  const int32_t n = id_index;
  pl_lock_leave(&global_cs);
  return n;
}
int32_t get_server_clientmode(void) { return netmode; }
uint32_t get_connect_id(int32_t num) {
  if (num < 0 || num >= NET_IDS) return 0;
  pl_lock_enter(&global_cs);
  const uint32_t id = id_list[num];
  pl_lock_leave(&global_cs);
  return id;
}
int32_t net_take_peer_left(void) {
  pl_lock_enter(&global_cs);
  const int32_t left = net_peer_left;
  net_peer_left = 0;
  pl_lock_leave(&global_cs);
  return left;
}

void net_end_if_peer_left(void) {
  if (runmode.netplay != 1) return;
  const int32_t m = runmode.mode;
  if (m != RUN_SELECT && m != RUN_ROUND_INTRO && m != RUN_FIGHT && m != RUN_ROUND_OVER) return;
  if (!net_take_peer_left()) return;
  // Nobody is left to play against: the session goes, and with it the
  // match's pause (the peer's or this machine's) and any open chat line.
  close_session();
  close_network();
  if (chatsw != 0) {
    chatsw = 0;
    IME_open(0);
  }
  global_pause = 0;
  StopMIDI();
  runmode.mode = RUN_LOBBY;
  runmode.step = 0;
  net_left_notice = 1;
}

int32_t seal_session(void) {
  if (lp8p) pl_net_take_joiners(lp8p, 0);
  return 1;
}
int32_t net_check(void) { return global_netswitch; }
int32_t opensession(int32_t mode) {
  (void)mode;
  return 1;
}
