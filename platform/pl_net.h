// The peer layer of network play: two machines, one hosting and one joining,
// over UDP (ENet). It stands where the game expects a peer-to-peer session
// object: players with 32-bit ids (never 0), created and destroyed players
// reported to one handler, messages delivered whole with their exact sizes.
//
// One network thread per peer owns the UDP host. It calls the handler for
// every event, never while the layer's own lock is held; the handler takes
// whatever lock the game needs itself. Calls into the layer come from the game
// thread. pl_net_close and pl_net_release wait for the network thread, so they
// must not be called while holding a lock the handler takes.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Event types handed to the handler (the identifiers the game's handler expects).
enum : uint32_t {
  PL_NET_CREATE_PLAYER = 0xFFFF0007u,
  PL_NET_DESTROY_PLAYER = 0xFFFF0009u,
  PL_NET_RECEIVE = 0xFFFF0011u,
};

typedef struct pl_net_player {
  uint32_t id;
} pl_net_player;

typedef struct pl_net_receive {
  uint32_t sender;
  const uint8_t* data;
  uint32_t size;
} pl_net_receive;

// msg points to a pl_net_player (create, destroy) or a pl_net_receive.
typedef int32_t (*pl_net_handler)(void* context, uint32_t type, void* msg);

typedef struct pl_net pl_net;

enum {
  PL_NET_NAME_MAX = 255,       // bytes of a player name (UTF-8) carried by the handshake
  PL_NET_MESSAGE_MAX = 4096,   // largest game message
  PL_NET_JOIN_WAIT_MS = 5000,  // how long a join waits for the host
};

// A peer with no session. Null when the UDP library cannot start.
pl_net* pl_net_create(pl_net_handler handler, void* context);
// The name this peer announces (UTF-8, cut to PL_NET_NAME_MAX bytes). 1.
int pl_net_set_name(pl_net* net, const char* name);
// Hosts on `port` of every local address. 1 hosting, 0 failed (port in use,
// already in a session). The own player is reported created at once.
int pl_net_host(pl_net* net, uint16_t port);
// Joins the host at `host`:`port`, waiting at most `wait_ms`. 1 when joined: by
// then the own player and the host's have been reported created, in that order.
// 0 on refusal, an unknown host or no answer in time.
int pl_net_connect(pl_net* net, const char* host, uint16_t port, uint32_t wait_ms);
// Sends one message to player `to` (the peer). `reliable` 1: delivered and in
// order or the connection is lost; 0: may be lost, never duplicated. 1 queued,
// 0 no such peer or a bad size.
int pl_net_send(pl_net* net, uint32_t to, const void* data, uint32_t size, int reliable);
// The name of player `id` (own or peer). Copies at most cap - 1 bytes and a
// terminator when cap > 0; returns the name's full length in bytes, -1 for an
// unknown player.
int pl_net_player_name(pl_net* net, uint32_t id, char* out, size_t cap);
// Removes the peer `id` from the session. 1 done, 0 no such peer.
int pl_net_drop_player(pl_net* net, uint32_t id);
// Whether a host takes a new player: 1 (the start) offers a free seat, 0
// turns every new connection away, also the seat of a peer that has gone. 1.
int pl_net_take_joiners(pl_net* net, int on);
// Ends the session: the peer is told, then the peer (if any) and the own
// player are reported destroyed, and the network thread ends. Always 1.
int pl_net_close(pl_net* net);
// Closes and frees the peer. Null is accepted.
void pl_net_release(pl_net* net);

// The headless form, for tests: a session with no socket and no thread. The
// own player and the peer are reported created (own first) on the calling
// thread, every message sent goes to `tap` instead of the wire, and closing
// reports both destroyed. 1, or 0 when the peer is already in a session.
typedef void (*pl_net_tap)(void* context, uint32_t to, const uint8_t* data, uint32_t size,
                           int reliable);
int pl_net_fake_session(pl_net* net, uint32_t self_id, const char* self_name, uint32_t peer_id,
                        const char* peer_name, pl_net_tap tap, void* tap_context);

// Drops `percent` of the incoming datagrams of every peer created afterwards
// (test seam for a lossy line), with a fixed seed for repeatable runs.
void pl_net_set_loss(int percent, uint32_t seed);
// Test seam: joins connect but never send their hello (a join given up half-way).
void pl_net_test_silent_joiner(int on);
// Test seam: while `on`, the peer drops every datagram that reaches it (a line
// gone dead one way, without a goodbye).
void pl_net_test_deaf(pl_net* net, int on);
