// The peer layer over ENet. Channel 0 carries the layer's own handshake
// (reliable), channel 1 every game message, reliable or not, so that they
// arrive in the order they were sent (ENet never hands over an unreliable
// packet sent before a reliable one that has already been delivered, nor one
// older than the last unreliable one). A game message travels as one ENet
// packet of exactly its bytes.
#include "pl_net.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <vector>

namespace {

enum { CH_CONTROL = 0, CH_GAME = 1, CHANNELS = 2 };
enum { CTL_HELLO = 1, CTL_WELCOME = 2 };
enum { REFUSE_FULL = 1, REFUSE_FOREIGN = 2 };
enum { ROLE_NONE = 0, ROLE_JOINED = 1, ROLE_HOST = 2 };
enum { JOIN_WAITING = 0, JOIN_DONE = 1, JOIN_FAILED = -1 };

// Both machines run the same game: a joiner speaking anything else is refused.
const uint8_t kIdentity[16] = {'T', 'o', 'v', 'a', 'l', 'u', 'n', 'e',
                               'N', 'e', 't', 'P', 'l', 'a', 'y', '1'};

struct OutMsg {
  uint32_t to;
  int reliable;
  std::vector<uint8_t> bytes;
};

pthread_mutex_t g_enet_lock = PTHREAD_MUTEX_INITIALIZER;
int g_enet_users;
int g_loss_percent;
uint32_t g_loss_seed = 1;

uint32_t xorshift(uint32_t* s) {
  uint32_t x = *s ? *s : 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  *s = x;
  return x;
}

}  // namespace

struct pl_net {
  pl_net_handler handler;
  void* context;
  pthread_mutex_t lock;
  pthread_cond_t cond;
  pthread_t thread;
  bool thread_up;

  // Shared between the game thread and the network thread: under `lock`.
  bool stop;
  std::vector<OutMsg> out;
  uint32_t drop_request;
  bool take_joiners;
  int role;
  int join_state;
  uint32_t self_id;
  uint32_t peer_id;
  char self_name[PL_NET_NAME_MAX + 1];
  char peer_name[PL_NET_NAME_MAX + 1];

  // The network thread's own (and the game thread's before it starts / after it ends).
  ENetHost* host;
  ENetPeer* peer;     // the recorded peer
  ENetPeer* pending;  // connected, handshake not finished (host side)
  uint32_t heard;     // when the recorded peer last sent anything (ENet time)
  bool self_reported;
  uint32_t rng;
  int loss_percent;
  uint32_t loss_rng;
  int deaf;  // test seam: every datagram dropped (atomic access)

  // The headless form.
  bool fake;
  pl_net_tap tap;
  void* tap_context;
};

namespace {

thread_local pl_net* tl_net;

int ENET_CALLBACK lossy_intercept(ENetHost* host, ENetEvent* event) {
  (void)host;
  (void)event;
  pl_net* n = tl_net;
  if (n && __atomic_load_n(&n->deaf, __ATOMIC_RELAXED)) return 1;
  if (!n || n->loss_percent <= 0) return 0;
  return (int)(xorshift(&n->loss_rng) % 100u) < n->loss_percent ? 1 : 0;
}

uint32_t new_id(pl_net* n, uint32_t avoid) {
  uint32_t id;
  do id = xorshift(&n->rng);
  while (id == 0 || id == avoid);
  return id;
}

void emit(pl_net* n, uint32_t type, uint32_t id) {
  pl_net_player p = {id};
  n->handler(n->context, type, &p);
}

void send_control(ENetPeer* peer, const std::vector<uint8_t>& b) {
  ENetPacket* p = enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE);
  if (p && enet_peer_send(peer, CH_CONTROL, p) != 0) enet_packet_destroy(p);
}

void put_u32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
}
uint32_t get_u32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void put_name(std::vector<uint8_t>& b, const char* name) {
  size_t len = strlen(name);
  if (len > PL_NET_NAME_MAX) len = PL_NET_NAME_MAX;
  b.push_back((uint8_t)len);
  b.insert(b.end(), name, name + len);
}
// Reads a length-prefixed name at `at`; false when it does not fit the packet.
bool get_name(const uint8_t* data, size_t size, size_t at, char* out) {
  if (at >= size) return false;
  size_t len = data[at];
  if (at + 1 + len > size) return false;
  memcpy(out, data + at + 1, len);
  out[len] = 0;
  return true;
}

// Test seam: a joiner that connects but never says hello.
bool g_test_silent_joiner;

// The line of a player is lost after PEER_SILENCE_MS in which nothing at all
// came from the peer (a live peer sends a fighter or cursor state on every
// tick, and ENet's ping at least every half second when idle). ENet's own
// timeout counts the tries of one reliable packet, whose waits double: on a
// line that loses a fifth of its datagrams a few lost tries in a row ended a
// sound session, so it is left far behind.
// ENet's packet throttle is held open too: left to itself it answers loss by
// dropping unreliable packets at the sender, most of them on a bad line, and
// the fighter states are what keeps the two machines' lives together (each
// is small, and at most one goes out per tick).
enum { PEER_SILENCE_MS = 5000 };
void set_peer_timeouts(ENetPeer* p) {
  enet_peer_timeout(p, 1024, 30000, 30000);
  enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                               ENET_PEER_PACKET_THROTTLE_SCALE, 0);
  p->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

void on_control(pl_net* n, ENetPeer* from, const uint8_t* d, size_t size) {
  if (size < 1) return;
  if (n->role == ROLE_HOST && d[0] == CTL_HELLO && from == n->pending) {
    if (size < 17 || memcmp(d + 1, kIdentity, 16) != 0) {
      enet_peer_disconnect_now(from, REFUSE_FOREIGN);
      n->pending = nullptr;
      return;
    }
    char name[PL_NET_NAME_MAX + 1];
    if (!get_name(d, size, 17, name)) name[0] = 0;
    pthread_mutex_lock(&n->lock);
    uint32_t id = new_id(n, n->self_id);
    n->peer_id = id;
    memcpy(n->peer_name, name, sizeof name);
    std::vector<uint8_t> w;
    w.push_back(CTL_WELCOME);
    put_u32(w, n->self_id);
    put_u32(w, id);
    put_name(w, n->self_name);
    pthread_mutex_unlock(&n->lock);
    n->peer = from;
    n->heard = enet_time_get();
    n->pending = nullptr;
    send_control(from, w);
    enet_host_flush(n->host);
    emit(n, PL_NET_CREATE_PLAYER, id);
    return;
  }
  if (n->role == ROLE_JOINED && d[0] == CTL_WELCOME && from == n->pending && size >= 10) {
    uint32_t host_id = get_u32(d + 1), own_id = get_u32(d + 5);
    char name[PL_NET_NAME_MAX + 1];
    if (host_id == 0 || own_id == 0 || host_id == own_id || !get_name(d, size, 9, name)) {
      enet_peer_disconnect_now(from, REFUSE_FOREIGN);
      n->pending = nullptr;
      pthread_mutex_lock(&n->lock);
      n->join_state = JOIN_FAILED;
      pthread_cond_broadcast(&n->cond);
      pthread_mutex_unlock(&n->lock);
      return;
    }
    pthread_mutex_lock(&n->lock);
    n->self_id = own_id;
    n->peer_id = host_id;
    memcpy(n->peer_name, name, sizeof name);
    pthread_mutex_unlock(&n->lock);
    n->peer = from;
    n->heard = enet_time_get();
    n->pending = nullptr;
    set_peer_timeouts(from);
    // Both players are known to the game before the join returns.
    n->self_reported = true;
    emit(n, PL_NET_CREATE_PLAYER, own_id);
    emit(n, PL_NET_CREATE_PLAYER, host_id);
    pthread_mutex_lock(&n->lock);
    n->join_state = JOIN_DONE;
    pthread_cond_broadcast(&n->cond);
    pthread_mutex_unlock(&n->lock);
  }
}

void peer_gone(pl_net* n) {
  pthread_mutex_lock(&n->lock);
  uint32_t id = n->peer_id;
  n->peer_id = 0;
  n->peer_name[0] = 0;
  pthread_mutex_unlock(&n->lock);
  n->peer = nullptr;
  emit(n, PL_NET_DESTROY_PLAYER, id);
}

void on_event(pl_net* n, ENetEvent* ev) {
  switch (ev->type) {
    case ENET_EVENT_TYPE_CONNECT:
      if (n->role == ROLE_HOST) {
        set_peer_timeouts(ev->peer);
        // A session has two players: a third machine is turned away, and so
        // is everyone once the game has moved on with its peer. A joiner
        // still in its handshake is not yet a player: one that gave up (its
        // goodbye lost on a bad line) would otherwise hold the seat until
        // the line times out, so the newest connection takes its place.
        pthread_mutex_lock(&n->lock);
        const bool seat_offered = n->take_joiners;
        pthread_mutex_unlock(&n->lock);
        if (n->peer || !seat_offered) {
          enet_peer_disconnect_now(ev->peer, REFUSE_FULL);
        } else {
          if (n->pending && n->pending != ev->peer) enet_peer_disconnect_now(n->pending, REFUSE_FULL);
          n->pending = ev->peer;
        }
      } else if (ev->peer == n->pending && !g_test_silent_joiner) {
        std::vector<uint8_t> h;
        h.push_back(CTL_HELLO);
        h.insert(h.end(), kIdentity, kIdentity + 16);
        pthread_mutex_lock(&n->lock);
        put_name(h, n->self_name);
        pthread_mutex_unlock(&n->lock);
        send_control(ev->peer, h);
      }
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      if (ev->peer == n->peer && n->peer) n->heard = enet_time_get();
      if (ev->channelID == CH_CONTROL) {
        on_control(n, ev->peer, ev->packet->data, ev->packet->dataLength);
      } else if (ev->peer == n->peer && n->peer) {
        pl_net_receive r;
        pthread_mutex_lock(&n->lock);
        r.sender = n->peer_id;
        pthread_mutex_unlock(&n->lock);
        r.data = ev->packet->data;
        r.size = (uint32_t)ev->packet->dataLength;
        n->handler(n->context, PL_NET_RECEIVE, &r);
      }
      enet_packet_destroy(ev->packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (ev->peer == n->peer) {
        peer_gone(n);
      } else if (ev->peer == n->pending) {
        n->pending = nullptr;
        if (n->role == ROLE_JOINED) {
          pthread_mutex_lock(&n->lock);
          n->join_state = JOIN_FAILED;
          pthread_cond_broadcast(&n->cond);
          pthread_mutex_unlock(&n->lock);
        }
      }
      break;
    default: break;
  }
}

void* net_thread(void* arg) {
  pl_net* n = (pl_net*)arg;
  tl_net = n;
  if (n->role == ROLE_HOST) {
    pthread_mutex_lock(&n->lock);
    uint32_t self = n->self_id;
    pthread_mutex_unlock(&n->lock);
    n->self_reported = true;
    emit(n, PL_NET_CREATE_PLAYER, self);
  }
  std::vector<OutMsg> batch;
  for (;;) {
    pthread_mutex_lock(&n->lock);
    bool stop = n->stop;
    batch.swap(n->out);
    uint32_t drop = n->drop_request;
    n->drop_request = 0;
    uint32_t peer_id = n->peer_id;
    pthread_mutex_unlock(&n->lock);
    if (stop) break;
    for (OutMsg& m : batch) {
      if (!n->peer || m.to != peer_id) continue;
      ENetPacket* p = enet_packet_create(m.bytes.data(), m.bytes.size(),
                                         m.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
      if (p && enet_peer_send(n->peer, CH_GAME, p) != 0)
        enet_packet_destroy(p);
    }
    if (!batch.empty()) enet_host_flush(n->host);
    batch.clear();
    if (drop && n->peer && drop == peer_id) {
      enet_peer_disconnect_now(n->peer, 0);
      peer_gone(n);
    }
    ENetEvent ev;
    int r = enet_host_service(n->host, &ev, 4);
    while (r > 0) {
      on_event(n, &ev);
      r = enet_host_check_events(n->host, &ev);
    }
    // ENet's own record counts what never reaches the game (its pings and
    // acknowledgements) once it has any.
    if (n->peer && n->peer->lastReceiveTime != 0 &&
        ENET_TIME_LESS(n->heard, n->peer->lastReceiveTime))
      n->heard = n->peer->lastReceiveTime;
    if (n->peer && ENET_TIME_DIFFERENCE(enet_time_get(), n->heard) >= PEER_SILENCE_MS) {
      enet_peer_reset(n->peer);
      peer_gone(n);
    }
  }
  // Closing: tell the peer, give the goodbye a moment to leave, then report
  // the players gone, the peer first.
  if (n->peer) {
    enet_peer_disconnect(n->peer, 0);
    ENetEvent ev;
    bool gone = false;
    for (int i = 0; i < 20 && !gone; i++) {
      while (enet_host_service(n->host, &ev, 10) > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == n->peer) gone = true;
      }
    }
    if (!gone) enet_peer_reset(n->peer);
    peer_gone(n);
  }
  if (n->pending) {
    // A join given up half-way says so, so the host frees its seat at once.
    enet_peer_disconnect_now(n->pending, 0);
    n->pending = nullptr;
  }
  if (n->self_reported) {
    pthread_mutex_lock(&n->lock);
    uint32_t self = n->self_id;
    pthread_mutex_unlock(&n->lock);
    n->self_reported = false;
    emit(n, PL_NET_DESTROY_PLAYER, self);
  }
  tl_net = nullptr;
  return nullptr;
}

bool start_thread(pl_net* n) {
  n->stop = false;
  n->host->intercept = lossy_intercept;
  if (pthread_create(&n->thread, nullptr, net_thread, n) != 0) return false;
  n->thread_up = true;
  return true;
}

// Ends the network thread and the UDP host; back to no session.
void end_session(pl_net* n) {
  if (n->fake) {
    pthread_mutex_lock(&n->lock);
    uint32_t self = n->self_id, peer = n->peer_id;
    pthread_mutex_unlock(&n->lock);
    n->fake = false;
    if (peer) emit(n, PL_NET_DESTROY_PLAYER, peer);
    emit(n, PL_NET_DESTROY_PLAYER, self);
  }
  if (n->thread_up) {
    pthread_mutex_lock(&n->lock);
    n->stop = true;
    pthread_mutex_unlock(&n->lock);
    pthread_join(n->thread, nullptr);
    n->thread_up = false;
  }
  if (n->host) {
    enet_host_destroy(n->host);
    n->host = nullptr;
  }
  n->peer = nullptr;
  n->pending = nullptr;
  pthread_mutex_lock(&n->lock);
  n->role = ROLE_NONE;
  n->take_joiners = true;
  n->out.clear();
  n->peer_id = 0;
  n->self_id = 0;
  n->peer_name[0] = 0;
  pthread_mutex_unlock(&n->lock);
}

}  // namespace

pl_net* pl_net_create(pl_net_handler handler, void* context) {
  if (!handler) return nullptr;
  pthread_mutex_lock(&g_enet_lock);
  bool ok = g_enet_users > 0 || enet_initialize() == 0;
  if (ok) g_enet_users++;
  int loss = g_loss_percent;
  uint32_t seed = g_loss_seed;
  pthread_mutex_unlock(&g_enet_lock);
  if (!ok) return nullptr;
  pl_net* n = new pl_net();
  n->handler = handler;
  n->context = context;
  n->take_joiners = true;
  pthread_mutex_init(&n->lock, nullptr);
  pthread_cond_init(&n->cond, nullptr);
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  n->rng = (uint32_t)ts.tv_nsec ^ (uint32_t)ts.tv_sec * 2654435761u ^
           (uint32_t)(uintptr_t)n;
  n->loss_percent = loss;
  n->loss_rng = seed ^ (uint32_t)(uintptr_t)n;
  return n;
}

int pl_net_set_name(pl_net* n, const char* name) {
  if (!n) return 0;
  pthread_mutex_lock(&n->lock);
  size_t len = name ? strlen(name) : 0;
  if (len > PL_NET_NAME_MAX) len = PL_NET_NAME_MAX;
  if (len) memcpy(n->self_name, name, len);
  n->self_name[len] = 0;
  pthread_mutex_unlock(&n->lock);
  return 1;
}

int pl_net_host(pl_net* n, uint16_t port) {
  if (!n || n->thread_up || port == 0) return 0;
  ENetAddress a;
  a.host = ENET_HOST_ANY;
  a.port = port;
  // Room for a third connection only to turn it away with a reason.
  n->host = enet_host_create(&a, 3, CHANNELS, 0, 0);
  if (!n->host) return 0;
  pthread_mutex_lock(&n->lock);
  n->role = ROLE_HOST;
  n->self_id = new_id(n, 0);
  n->peer_id = 0;
  pthread_mutex_unlock(&n->lock);
  if (!start_thread(n)) {
    end_session(n);
    return 0;
  }
  return 1;
}

int pl_net_connect(pl_net* n, const char* hostname, uint16_t port, uint32_t wait_ms) {
  if (!n || n->thread_up || !hostname || port == 0) return 0;
  ENetAddress a;
  if (enet_address_set_host(&a, hostname) != 0) return 0;
  a.port = port;
  n->host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (!n->host) return 0;
  n->pending = enet_host_connect(n->host, &a, CHANNELS, 0);
  if (!n->pending) {
    end_session(n);
    return 0;
  }
  // Until the welcome the line is given the whole wait. The joiner's side of
  // the connection is up as soon as the host's answer arrives, but the host's
  // side only when the joiner's acknowledgement of it does, and the host
  // repeats that answer no sooner than every 0.5, 1, 2 s: on a lossy line the
  // hello is turned away for seconds meanwhile, and the player timeouts would
  // end the join before its wait.
  enet_peer_timeout(n->pending, 0, wait_ms, wait_ms);
  pthread_mutex_lock(&n->lock);
  n->role = ROLE_JOINED;
  n->join_state = JOIN_WAITING;
  pthread_mutex_unlock(&n->lock);
  if (!start_thread(n)) {
    end_session(n);
    return 0;
  }
  struct timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += wait_ms / 1000;
  until.tv_nsec += (long)(wait_ms % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec++;
    until.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&n->lock);
  while (n->join_state == JOIN_WAITING) {
    if (pthread_cond_timedwait(&n->cond, &n->lock, &until) != 0) break;
  }
  int state = n->join_state;
  pthread_mutex_unlock(&n->lock);
  if (state != JOIN_DONE) {
    end_session(n);
    return 0;
  }
  return 1;
}

int pl_net_send(pl_net* n, uint32_t to, const void* data, uint32_t size, int reliable) {
  if (!n || !data || size == 0 || size > PL_NET_MESSAGE_MAX) return 0;
  if (n->fake) {
    pthread_mutex_lock(&n->lock);
    bool ok = to != 0 && to == n->peer_id;
    pthread_mutex_unlock(&n->lock);
    if (ok && n->tap) n->tap(n->tap_context, to, (const uint8_t*)data, size, reliable ? 1 : 0);
    return ok ? 1 : 0;
  }
  pthread_mutex_lock(&n->lock);
  int ok = 0;
  if (n->thread_up && to != 0 && to == n->peer_id) {
    OutMsg m;
    m.to = to;
    m.reliable = reliable ? 1 : 0;
    m.bytes.assign((const uint8_t*)data, (const uint8_t*)data + size);
    n->out.push_back(static_cast<OutMsg&&>(m));
    ok = 1;
  }
  pthread_mutex_unlock(&n->lock);
  return ok;
}

int pl_net_player_name(pl_net* n, uint32_t id, char* out, size_t cap) {
  if (!n || id == 0) return -1;
  pthread_mutex_lock(&n->lock);
  const char* name = nullptr;
  if (id == n->self_id && n->role != ROLE_NONE) name = n->self_name;
  else if (id == n->peer_id) name = n->peer_name;
  int len = -1;
  if (name) {
    len = (int)strlen(name);
    if (out && cap > 0) {
      size_t c = (size_t)len < cap - 1 ? (size_t)len : cap - 1;
      memcpy(out, name, c);
      out[c] = 0;
    }
  }
  pthread_mutex_unlock(&n->lock);
  return len;
}

int pl_net_drop_player(pl_net* n, uint32_t id) {
  if (!n) return 0;
  pthread_mutex_lock(&n->lock);
  int ok = 0;
  if (n->thread_up && id != 0 && id == n->peer_id) {
    n->drop_request = id;
    ok = 1;
  }
  bool fake_drop = n->fake && id != 0 && id == n->peer_id;
  if (fake_drop) {
    n->peer_id = 0;
    n->peer_name[0] = 0;
  }
  pthread_mutex_unlock(&n->lock);
  if (fake_drop) {
    emit(n, PL_NET_DESTROY_PLAYER, id);
    ok = 1;
  }
  return ok;
}

int pl_net_take_joiners(pl_net* n, int on) {
  if (!n) return 1;
  pthread_mutex_lock(&n->lock);
  n->take_joiners = on != 0;
  pthread_mutex_unlock(&n->lock);
  return 1;
}

int pl_net_close(pl_net* n) {
  if (n) end_session(n);
  return 1;
}

void pl_net_release(pl_net* n) {
  if (!n) return;
  end_session(n);
  pthread_cond_destroy(&n->cond);
  pthread_mutex_destroy(&n->lock);
  delete n;
  pthread_mutex_lock(&g_enet_lock);
  if (--g_enet_users == 0) enet_deinitialize();
  pthread_mutex_unlock(&g_enet_lock);
}

int pl_net_fake_session(pl_net* n, uint32_t self_id, const char* self_name, uint32_t peer_id,
                        const char* peer_name, pl_net_tap tap, void* tap_context) {
  if (!n || n->thread_up || n->fake || self_id == 0 || self_id == peer_id) return 0;
  pthread_mutex_lock(&n->lock);
  n->role = ROLE_HOST;
  n->self_id = self_id;
  n->peer_id = peer_id;
  if (self_name) snprintf(n->self_name, sizeof n->self_name, "%s", self_name);
  snprintf(n->peer_name, sizeof n->peer_name, "%s", peer_name ? peer_name : "");
  pthread_mutex_unlock(&n->lock);
  n->fake = true;
  n->tap = tap;
  n->tap_context = tap_context;
  emit(n, PL_NET_CREATE_PLAYER, self_id);
  if (peer_id) emit(n, PL_NET_CREATE_PLAYER, peer_id);
  return 1;
}

void pl_net_test_silent_joiner(int on) { g_test_silent_joiner = on != 0; }

void pl_net_test_deaf(pl_net* n, int on) {
  if (n) __atomic_store_n(&n->deaf, on ? 1 : 0, __ATOMIC_RELAXED);
}

void pl_net_set_loss(int percent, uint32_t seed) {
  pthread_mutex_lock(&g_enet_lock);
  g_loss_percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  g_loss_seed = seed;
  pthread_mutex_unlock(&g_enet_lock);
}
