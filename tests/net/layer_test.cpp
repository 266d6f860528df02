// The peer layer on the loopback address: a host and a client in this process,
// each with its own network thread, and what their handlers are told.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pl_net.h"

namespace {

struct Event {
  uint32_t type;
  uint32_t id;
  std::vector<uint8_t> data;
  std::string name;  // the player's name, asked for from inside the handler
};

struct Recorder {
  pl_net* net = nullptr;
  std::mutex m;
  std::condition_variable cv;
  std::vector<Event> events;

  static int32_t handler(void* ctx, uint32_t type, void* msg) {
    Recorder* r = (Recorder*)ctx;
    Event e{type, 0, {}, {}};
    if (type == PL_NET_RECEIVE) {
      const pl_net_receive* rc = (const pl_net_receive*)msg;
      e.id = rc->sender;
      e.data.assign(rc->data, rc->data + rc->size);
    } else {
      e.id = ((const pl_net_player*)msg)->id;
      // The layer's lock is not held here: asking the layer does not block.
      char name[PL_NET_NAME_MAX + 1] = {0};
      if (type == PL_NET_CREATE_PLAYER && pl_net_player_name(r->net, e.id, name, sizeof name) >= 0)
        e.name = name;
    }
    std::lock_guard<std::mutex> g(r->m);
    r->events.push_back(e);
    r->cv.notify_all();
    return 0;
  }
  void create(const char* name) {
    net = pl_net_create(handler, this);
    ASSERT_NE(net, nullptr);
    pl_net_set_name(net, name);
  }
  // Waits until `n` events have been recorded; false on time-out.
  bool wait_for(size_t n, int ms = 3000) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return events.size() >= n; });
  }
  std::vector<Event> snapshot() {
    std::lock_guard<std::mutex> g(m);
    return events;
  }
  ~Recorder() { pl_net_release(net); }
};

// A port of our own for each host of this run.
uint16_t host_on_free_port(pl_net* net) {
  static int next = 0;
  for (int i = 0; i < 50; i++) {
    uint16_t port = (uint16_t)(30000 + (getpid() * 7 + next++ * 13) % 20000);
    if (pl_net_host(net, port)) return port;
  }
  return 0;
}

class Layer : public ::testing::Test {
 protected:
  Recorder host, client;
  uint16_t port = 0;
  void SetUp() override {
    pl_net_set_loss(0, 1);
    host.create("host-\xE5\x90\x8D");  // a name with a character outside ASCII
    client.create("client");
  }
  void join() {
    port = host_on_free_port(host.net);
    ASSERT_NE(port, 0);
    ASSERT_EQ(pl_net_connect(client.net, "127.0.0.1", port, 3000), 1);
    ASSERT_TRUE(host.wait_for(2));
    ASSERT_TRUE(client.wait_for(2));
  }
  // Made afresh on a line that loses a fifth of the datagrams each way; the
  // connect gets longer, as its tries may be lost too.
  void join_lossy(uint32_t seed) {
    pl_net_set_loss(20, seed);
    host.create("host");
    client.create("client");
    pl_net_set_loss(0, 1);
    port = host_on_free_port(host.net);
    ASSERT_NE(port, 0);
    ASSERT_EQ(pl_net_connect(client.net, "127.0.0.1", port, 8000), 1);
    ASSERT_TRUE(host.wait_for(2));
  }
};

TEST_F(Layer, BothMachinesLearnSelfFirstThenThePeerWithNames) {
  join();
  std::vector<Event> h = host.snapshot(), c = client.snapshot();
  ASSERT_EQ(h.size(), 2u);
  ASSERT_EQ(c.size(), 2u);
  for (const Event& e : h) EXPECT_EQ(e.type, PL_NET_CREATE_PLAYER);
  for (const Event& e : c) EXPECT_EQ(e.type, PL_NET_CREATE_PLAYER);
  // Own player first on both machines; the ids agree and are never 0.
  EXPECT_NE(h[0].id, 0u);
  EXPECT_NE(h[1].id, 0u);
  EXPECT_NE(h[0].id, h[1].id);
  EXPECT_EQ(c[0].id, h[1].id);
  EXPECT_EQ(c[1].id, h[0].id);
  EXPECT_EQ(h[0].name, "host-\xE5\x90\x8D");
  EXPECT_EQ(h[1].name, "client");
  EXPECT_EQ(c[0].name, "client");
  EXPECT_EQ(c[1].name, "host-\xE5\x90\x8D");
  EXPECT_EQ(pl_net_player_name(host.net, 12345, nullptr, 0), -1);
}

TEST_F(Layer, MessagesArriveWholeWithTheirSizesAndInOrder) {
  join();
  const uint32_t to_host = client.snapshot()[1].id;
  const uint32_t client_id = host.snapshot()[1].id;
  const uint32_t sizes[] = {1, 12, 20, 48, 156, 272, 1500, PL_NET_MESSAGE_MAX};
  for (uint32_t s : sizes) {
    std::vector<uint8_t> m(s);
    for (uint32_t i = 0; i < s; i++) m[i] = (uint8_t)(i * 31 + s);
    ASSERT_EQ(pl_net_send(client.net, to_host, m.data(), s, 1), 1);
  }
  ASSERT_TRUE(host.wait_for(2 + 8));
  std::vector<Event> h = host.snapshot();
  for (size_t k = 0; k < 8; k++) {
    const Event& e = h[2 + k];
    EXPECT_EQ(e.type, PL_NET_RECEIVE);
    EXPECT_EQ(e.id, client_id);
    ASSERT_EQ(e.data.size(), sizes[k]);
    for (uint32_t i = 0; i < sizes[k]; i++) ASSERT_EQ(e.data[i], (uint8_t)(i * 31 + sizes[k]));
  }
  // An unreliable one on the loopback arrives as well, whole.
  uint8_t state[156] = {3};
  ASSERT_EQ(pl_net_send(host.net, client_id, state, sizeof state, 0), 1);
  ASSERT_TRUE(client.wait_for(3));
  EXPECT_EQ(client.snapshot()[2].data.size(), 156u);
  // Nothing goes to an unknown player, nor a message past the largest size.
  EXPECT_EQ(pl_net_send(host.net, 777, state, sizeof state, 1), 0);
  std::vector<uint8_t> big(PL_NET_MESSAGE_MAX + 1);
  EXPECT_EQ(pl_net_send(client.net, to_host, big.data(), (uint32_t)big.size(), 1), 0);
}

TEST_F(Layer, LeavingIsReportedOnBothMachines) {
  join();
  const uint32_t client_id = host.snapshot()[1].id;
  const uint32_t host_id = host.snapshot()[0].id;
  pl_net_close(client.net);
  // The client reports the host, then itself, gone before close returns.
  std::vector<Event> c = client.snapshot();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[2].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(c[2].id, host_id);
  EXPECT_EQ(c[3].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(c[3].id, client_id);
  ASSERT_TRUE(host.wait_for(3));
  std::vector<Event> h = host.snapshot();
  EXPECT_EQ(h[2].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(h[2].id, client_id);
  // Closing the host reports its own player gone.
  pl_net_close(host.net);
  h = host.snapshot();
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[3].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(h[3].id, host_id);
}

TEST_F(Layer, DroppingThePeerDisconnectsIt) {
  join();
  const uint32_t client_id = host.snapshot()[1].id;
  ASSERT_EQ(pl_net_drop_player(host.net, client_id), 1);
  ASSERT_TRUE(host.wait_for(3));
  EXPECT_EQ(host.snapshot()[2].type, PL_NET_DESTROY_PLAYER);
  ASSERT_TRUE(client.wait_for(3, 8000));  // the client sees the host leave
  EXPECT_EQ(client.snapshot()[2].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(pl_net_drop_player(host.net, client_id), 0);
}

TEST_F(Layer, AThirdMachineIsRefused) {
  join();
  Recorder third;
  third.create("third");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(pl_net_connect(third.net, "127.0.0.1", port, 3000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2500));
  EXPECT_TRUE(third.snapshot().empty());
  // The two players of the session are untouched.
  usleep(100 * 1000);
  EXPECT_EQ(host.snapshot().size(), 2u);
}

// A joiner that gave up in the middle of its handshake leaves no seat taken:
// the next one gets in at once instead of being turned away as a third machine.
TEST_F(Layer, AJoinGivenUpHalfWayDoesNotKeepTheNextOneOut) {
  port = host_on_free_port(host.net);
  ASSERT_NE(port, 0);
  Recorder quitter;
  quitter.create("quitter");
  pl_net_test_silent_joiner(1);
  EXPECT_EQ(pl_net_connect(quitter.net, "127.0.0.1", port, 300), 0);
  pl_net_test_silent_joiner(0);
  EXPECT_EQ(pl_net_connect(client.net, "127.0.0.1", port, 1500), 1);
  ASSERT_TRUE(host.wait_for(2));
  EXPECT_EQ(host.snapshot().size(), 2u);
}

TEST_F(Layer, AJoinAgainstAClosedPortGivesUpInTime) {
  // Host and close again: the port is then known to have nobody behind it.
  uint16_t p = host_on_free_port(host.net);
  ASSERT_NE(p, 0);
  pl_net_close(host.net);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(pl_net_connect(client.net, "127.0.0.1", p, 400), 0);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, std::chrono::milliseconds(350));
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  EXPECT_TRUE(client.snapshot().empty());
  EXPECT_EQ(pl_net_connect(client.net, "127.0.0.1", 0, 400), 0);
}

TEST_F(Layer, AHostPortInUseFails) {
  uint16_t p = host_on_free_port(host.net);
  ASSERT_NE(p, 0);
  Recorder other;
  other.create("other");
  EXPECT_EQ(pl_net_host(other.net, p), 0);
  EXPECT_EQ(pl_net_host(host.net, p), 0);  // already in a session
}

TEST_F(Layer, AFifthOfTheDatagramsLostStillJoinsAndDeliversInOrder) {
  pl_net_release(host.net);
  pl_net_release(client.net);
  ASSERT_NO_FATAL_FAILURE(join_lossy(12345));
  const uint32_t to_host = client.snapshot()[1].id;
  for (int i = 0; i < 30; i++) {
    uint8_t m[12] = {5, 0, 0, 0, 0, 0, 0, 0, (uint8_t)i};
    ASSERT_EQ(pl_net_send(client.net, to_host, m, sizeof m, 1), 1);
  }
  ASSERT_TRUE(host.wait_for(2 + 30, 15000));
  std::vector<Event> h = host.snapshot();
  for (int i = 0; i < 30; i++) EXPECT_EQ(h[2 + i].data[8], i);
}

TEST_F(Layer, ALineThatGoesDeadIsLostOnBothMachinesAfterFiveSeconds) {
  join();
  const uint32_t host_id = client.snapshot()[1].id;
  const uint32_t client_id = host.snapshot()[1].id;
  const auto from = std::chrono::steady_clock::now();
  pl_net_test_deaf(client.net, 1);  // the host's datagrams no longer reach it
  ASSERT_TRUE(client.wait_for(3, 10000));
  ASSERT_TRUE(host.wait_for(3, 10000));
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  EXPECT_EQ(client.snapshot()[2].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(client.snapshot()[2].id, host_id);
  EXPECT_EQ(host.snapshot()[2].type, PL_NET_DESTROY_PLAYER);
  EXPECT_EQ(host.snapshot()[2].id, client_id);
  EXPECT_GE(s, 4.5);
  EXPECT_LE(s, 7.5);
  pl_net_test_deaf(client.net, 0);
}

// Over a line that loses a fifth of the datagrams both ways, as a stream of
// states interleaved with events goes in a match.
class LossyLayer : public Layer {
 protected:
  uint32_t to_host = 0;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(join_lossy(4242));
    to_host = client.snapshot()[1].id;
  }
  // Message k: byte 0 says whether it went reliably, bytes 4-7 carry k.
  void send(uint32_t k, int reliable) {
    uint8_t m[156] = {(uint8_t)reliable};
    memcpy(m + 4, &k, 4);
    ASSERT_EQ(pl_net_send(client.net, to_host, m, sizeof m, reliable), 1);
  }
  std::vector<uint32_t> received(bool reliable_only) {
    std::vector<uint32_t> v;
    std::vector<Event> h = host.snapshot();
    for (size_t i = 2; i < h.size(); i++) {
      if (h[i].type != PL_NET_RECEIVE || h[i].data.size() != 156) continue;
      if (reliable_only && h[i].data[0] != 1) continue;
      uint32_t k;
      memcpy(&k, h[i].data.data() + 4, 4);
      v.push_back(k);
    }
    return v;
  }
};

TEST_F(LossyLayer, ReliableAndUnreliableMessagesKeepTheirSendingOrder) {
  // A state every tick, and an event on every fifth: nothing sent later is
  // handed over before something sent earlier.
  const uint32_t n = 200;
  for (uint32_t k = 0; k < n; k++) {
    send(k, k % 5 == 0);
    usleep(4000);
  }
  const uint32_t events = n / 5;
  // A reliable one lost several times over waits longer each time.
  for (int i = 0; i < 1000 && received(true).size() < events; i++) usleep(20 * 1000);
  const std::vector<uint32_t> all = received(false);
  for (size_t i = 1; i < all.size(); i++) ASSERT_LT(all[i - 1], all[i]) << "at " << i;
  EXPECT_EQ(received(true).size(), events);  // every event, once
}

TEST_F(LossyLayer, UnreliableMessagesAreLostOnlyToTheLine) {
  // One state per 16 ms tick for two and a half seconds: about four in five
  // get through; the sender drops none of them itself.
  const uint32_t n = 150;
  for (uint32_t k = 0; k < n; k++) {
    send(k, 0);
    usleep(16000);
  }
  usleep(200 * 1000);
  const size_t got = received(false).size();
  EXPECT_GE(got, n * 6 / 10) << got << " of " << n;
}

}  // namespace
