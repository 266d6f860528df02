// Shared pieces of the network tests: messages written byte by byte, a peer in
// the layer's headless form whose sends are captured, and the game state the
// handler reads reset between tests.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app.h"
#include "gamedata.h"
#include "net.h"
#include "objects.h"
#include "pl_net.h"
#include "stagerec.h"

namespace net_test {

// A message written out field by field, little-endian, as the wire carries it.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& i32(int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++) b.push_back((uint8_t)(u >> (8 * i)));
    return *this;
  }
  Bytes& f32(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return i32((int32_t)u);
  }
  Bytes& text(const char* s, size_t field) {
    size_t n = strlen(s);
    b.insert(b.end(), s, s + n);
    b.insert(b.end(), field - n, 0);
    return *this;
  }
  // The common head: the type, three zero bytes, a zero word.
  static Bytes head(uint8_t type) {
    Bytes m;
    m.u8(type).zeros(3).i32(0);
    return m;
  }
  // Overwrites the 32-bit field at `offset`.
  Bytes& set(size_t offset, int32_t v) {
    for (int i = 0; i < 4; i++) b[offset + i] = (uint8_t)((uint32_t)v >> (8 * i));
    return *this;
  }
  Bytes& setf(size_t offset, float f) {
    int32_t v;
    memcpy(&v, &f, 4);
    return set(offset, v);
  }
};

struct Sent {
  uint32_t to;
  std::vector<uint8_t> bytes;
  int reliable;
};

enum : uint32_t { SELF_ID = 0x0A0B0C01u, PEER_ID = 0x0D0E0F02u, STRANGER_ID = 0x55667788u };

inline void ensure_lock() {
  if (!global_cs.ready) pl_lock_init(&global_cs);
}

// Every network global back to its start-up value.
inline void reset_net_globals() {
  memset(id_list, 0, sizeof id_list);
  id_index = 0;
  memset(id_name_uni, 0, sizeof id_name_uni);
  memset(id_name_asc, 0, sizeof id_name_asc);
  netmode = 0;
  global_netswitch = 0;
  net_peer_left = 0;
  net_left_notice = 0;
  send_optimize_index1 = send_optimize_index2 = 0;
  send_oldmotion1 = send_oldmotion2 = -1;
  tobi_work = 0;
  memset(&obj_work, 0, sizeof obj_work);
  memset(&obj_work1, 0, sizeof obj_work1);
  memset(&obj_work2, 0, sizeof obj_work2);
  obj_work1.tobi_slot = obj_work2.tobi_slot = -1;
  ime_input_index = 0;
  ime_input_string[0] = 0;
  ime_ring_write = ime_ring_top = 0;
  memset(ime_ring_buffer, 0, sizeof ime_ring_buffer);
  runmode = _rstate{};
  global_pause = 0;
  chatsw = 0;
  stage = _STAGETYPE{};
  p1object = _OBJECT{};
  p2object = _OBJECT{};
  for (auto& t : tobiobject) t = _OBJECT{};
}

// The game's peer in the headless form: this machine is SELF_ID ("ME"), the
// peer PEER_ID ("PEER"); what the game sends lands in `sent`.
class NetGame : public ::testing::Test {
 protected:
  std::vector<Sent> sent;
  // Runs on the sending thread inside every send, after the message is kept:
  // where a test puts what the peer does while this machine sends.
  std::function<void(const Sent&)> on_send;

  static void tap(void* ctx, uint32_t to, const uint8_t* data, uint32_t size, int reliable) {
    auto* g = (NetGame*)ctx;
    g->sent.push_back(Sent{to, std::vector<uint8_t>(data, data + size), reliable});
    if (g->on_send) g->on_send(g->sent.back());
  }
  void SetUp() override {
    ensure_lock();
    reset_net_globals();
    lp8p = pl_net_create(netcallback, nullptr);
    ASSERT_NE(lp8p, nullptr);
    pl_net_set_name(lp8p, "ME");
    ASSERT_EQ(pl_net_fake_session(lp8p, SELF_ID, nullptr, PEER_ID, "PEER", tap, this), 1);
    global_netswitch = 1;
    netmode = 2;  // hosting: side 1 here, the peer plays side 2
    runmode.netplay = 1;
  }
  void TearDown() override {
    pl_net_release(lp8p);
    lp8p = nullptr;
    reset_net_globals();
  }
  // Hands a message to the handler as the layer would, from `sender`.
  void deliver(const std::vector<uint8_t>& bytes, uint32_t sender = PEER_ID) {
    pl_net_receive r{sender, bytes.data(), (uint32_t)bytes.size()};
    netcallback(nullptr, PL_NET_RECEIVE, &r);
  }
  void deliver(const Bytes& m, uint32_t sender = PEER_ID) { deliver(m.b, sender); }
};

}  // namespace net_test
