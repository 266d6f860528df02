// The network configuration file, the peer's set-up and closing, and the lobby
// driven tick by tick against a peer in this process.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "net_fixture.h"
#include "pl_gfx.h"
#include "render.h"

namespace {

// A scratch folder made the current directory for the test, with its
// network\config.txt (or none).
class NetFolder : public ::testing::Test {
 protected:
  std::string dir, old;
  void SetUp() override {
    net_test::ensure_lock();
    net_test::reset_net_globals();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old = cwd;
    char tmpl[] = "/tmp/tv_net_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    mkdir((dir + "/network").c_str(), 0755);
    mkdir((dir + "/sub").c_str(), 0755);
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    close_network();
    net_test::reset_net_globals();
    ASSERT_EQ(chdir(old.c_str()), 0);
    std::string cmd = "rm -rf '" + dir + "'";
    (void)system(cmd.c_str());
  }
  void config(const std::string& text, const std::string& where = "network/config.txt") {
    FILE* fp = fopen((dir + "/" + where).c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    fwrite(text.data(), 1, text.size(), fp);
    fclose(fp);
  }
  void defaults() {
    strcpy(netname_asc, "VAZIVARAV");
    strcpy(ipaddr_asc, "127.0.0.1");
    strcpy(port_asc, "8000");
    strcpy(session_asc, "RERUROZAVOZE");
  }
};

TEST_F(NetFolder, SettingsTable) {
  struct Row {
    const char* what;
    const char* file;
    int result;
    const char *name, *ip, *port, *session;
  } rows[] = {
      {"comments and empty lines", ";USERNAME x\n\n;PORT 1\n", 1, "VAZIVARAV", "127.0.0.1", "8000",
       "RERUROZAVOZE"},
      {"all four", "USERNAME bob\nIPADDRESS 10.1.2.3\nPORT 9000\nSESSIONNAME room\n", 1, "bob",
       "10.1.2.3", "9000", "room"},
      {"session cut to 12", "SESSIONNAME ABCDEFGHIJKLMNOP\n", 1, "VAZIVARAV", "127.0.0.1", "8000",
       "ABCDEFGHIJKL"},
      {"session cut on a character", "SESSIONNAME ABCDEFGHIJK\x82\xA0Z\n", 1, "VAZIVARAV",
       "127.0.0.1", "8000", "ABCDEFGHIJK"},
      {"key without value", "IPADDRESS 1.2.3.4\nPORT\nUSERNAME late\n", 0, "VAZIVARAV", "1.2.3.4",
       "8000", "RERUROZAVOZE"},
      {"blanks, a third word", "   USERNAME  carol extra words\n", 1, "carol", "127.0.0.1",
       "8000", "RERUROZAVOZE"},
      {"lower-case key", "username dave\n", 1, "VAZIVARAV", "127.0.0.1", "8000", "RERUROZAVOZE"},
      {"last one wins", "PORT 9001\nPORT 9002\n", 1, "VAZIVARAV", "127.0.0.1", "9002",
       "RERUROZAVOZE"},
      {"port 65535", "PORT 65535\n", 1, "VAZIVARAV", "127.0.0.1", "65535", "RERUROZAVOZE"},
      {"port 1", "PORT 1\n", 1, "VAZIVARAV", "127.0.0.1", "1", "RERUROZAVOZE"},
      {"port 0", "PORT 0\n", 0, "VAZIVARAV", "127.0.0.1", "8000", "RERUROZAVOZE"},
      {"port 65536", "PORT 65536\n", 0, "VAZIVARAV", "127.0.0.1", "8000", "RERUROZAVOZE"},
      {"port -5", "PORT -5\n", 0, "VAZIVARAV", "127.0.0.1", "8000", "RERUROZAVOZE"},
      {"port not a number", "PORT http\n", 0, "VAZIVARAV", "127.0.0.1", "8000", "RERUROZAVOZE"},
      {"Windows line ends", "USERNAME eve\r\nPORT 8100\r\n", 1, "eve", "127.0.0.1", "8100",
       "RERUROZAVOZE"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    defaults();
    config(r.file);
    EXPECT_EQ(loadnetconf("network\\config.txt"), r.result);
    EXPECT_STREQ(get_netname(), r.name);
    EXPECT_STREQ(get_ipaddr(), r.ip);
    EXPECT_STREQ(get_port(), r.port);
    EXPECT_STREQ(get_session(), r.session);
  }
}

TEST_F(NetFolder, AFileOneFolderUpIsReadAndNoFileFails) {
  config("USERNAME upstairs\n");
  ASSERT_EQ(chdir((dir + "/sub").c_str()), 0);
  EXPECT_EQ(loadnetconf("network\\config.txt"), 1);
  EXPECT_STREQ(get_netname(), "upstairs");
  unlink((dir + "/network/config.txt").c_str());
  EXPECT_EQ(loadnetconf("network\\config.txt"), 0);
}

TEST_F(NetFolder, WithoutAFileThePeerIsMadeButTheNetworkIsUnusable) {
  EXPECT_EQ(init_network(), 0);
  EXPECT_NE(lp8p, nullptr);
  EXPECT_EQ(net_check(), 1);  // so that closing still closes it
  EXPECT_EQ(close_network(), 1);
  EXPECT_EQ(lp8p, nullptr);
  EXPECT_EQ(net_check(), 0);
  EXPECT_EQ(close_network(), 1);
}

TEST_F(NetFolder, InitSetsDefaultsAndTheSendBuffers) {
  config("USERNAME frank\n");
  ASSERT_EQ(init_network(), 1);
  EXPECT_STREQ(get_netname(), "frank");
  EXPECT_STREQ(get_port(), "8000");
  for (const _OBJECT_SENDER* b : {&obj_work, &obj_work1, &obj_work2}) {
    EXPECT_EQ(b->tobi_slot, -1);
    EXPECT_EQ(b->net_path_no, -1);
    EXPECT_EQ(b->apath_no, -1);
    EXPECT_EQ(b->reserved2, -1);
    EXPECT_EQ(b->tobi_net_path_no, -1);
    EXPECT_EQ(b->tobi_apath_no, -1);
    EXPECT_EQ(b->type, 0);
  }
  EXPECT_EQ(get_playername(2), 0);
  EXPECT_EQ(get_playername(-1), 0);
}

// ---- the lobby ---------------------------------------------------------------------------

struct Peer {
  pl_net* net = nullptr;
  std::atomic<int> players{0};
  static int32_t handler(void* ctx, uint32_t type, void* msg) {
    (void)msg;
    Peer* p = (Peer*)ctx;
    if (type == PL_NET_CREATE_PLAYER) p->players++;
    if (type == PL_NET_DESTROY_PLAYER) p->players--;
    return 0;
  }
  ~Peer() { pl_net_release(net); }
};

class Lobby : public NetFolder {
 protected:
  void* d3d = nullptr;
  void* dev = nullptr;
  int port = 0;
  void SetUp() override {
    NetFolder::SetUp();
    ASSERT_EQ(pl_gfx_create(PL_GFX_NULL, 640, 480), 1);
    static char token;
    d3d = pD3D;
    dev = pD3DDevice;
    pD3D = pD3DDevice = &token;
    drawableflag = 1;
    port = 30000 + (getpid() * 11) % 20000;
    config("USERNAME lobbyist\nPORT " + std::to_string(port) + "\n");
    runmode.mode = RUN_LOBBY;
    runmode.step = 0;
    runmode.netplay = 1;
  }
  void TearDown() override {
    pD3D = d3d;
    pD3DDevice = dev;
    pl_gfx_release();
    NetFolder::TearDown();
  }
  void tick(int32_t key = 0) { network_draw(key, 0, &stage); }
  // A peer of our own joins the session hosted on `at`, and the game has seen it.
  void join(Peer& p, int at) {
    p.net = pl_net_create(Peer::handler, &p);
    ASSERT_EQ(pl_net_connect(p.net, "127.0.0.1", (uint16_t)at, 3000), 1);
    for (int i = 0; i < 200 && get_connect_num() < 2; i++) usleep(10 * 1000);
  }
  // One tick, and whether it drew the line that says the other player left:
  // a text at the left of the message panel, below the choice's two lines.
  bool tick_shows_notice() {
    pl_gfx_record(1);
    tick();
    bool seen = false;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      const pl_rec* r = pl_gfx_rec_get(i);
      if (r->kind == PL_REC_DRAW && fabsf(r->v[0].x * 320.0f - 112.0f) < 0.01f &&
          fabsf(r->v[0].y * 240.0f - 364.0f) < 0.01f)
        seen = true;
    }
    pl_gfx_record(0);
    return seen;
  }
};

TEST_F(Lobby, HostWaitsForThePeerThenGoesToTheSelect) {
  tick();  // set-up
  EXPECT_EQ(runmode.step, 1);
  EXPECT_EQ(stage.work[1], 255);
  EXPECT_EQ(stage.work[3], 0);
  tick(0x10);  // decide on "host"
  EXPECT_EQ(stage.work[3], 1);
  tick();
  EXPECT_EQ(stage.work[10], 1);
  EXPECT_EQ(get_server_clientmode(), 2);
  for (int i = 0; i < 200 && get_connect_num() < 1; i++) usleep(10 * 1000);
  EXPECT_EQ(get_connect_num(), 1);  // the own player
  EXPECT_STREQ(get_namestring(0), "lobbyist");
  // The own player alone does not take the lobby on.
  for (int i = 0; i < 3; i++) tick();
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  EXPECT_EQ(stage.work[3], 1);

  Peer peer;
  peer.net = pl_net_create(Peer::handler, &peer);
  pl_net_set_name(peer.net, "guest");
  ASSERT_EQ(pl_net_connect(peer.net, "127.0.0.1", (uint16_t)port, 3000), 1);
  for (int i = 0; i < 200 && get_connect_num() < 2; i++) usleep(10 * 1000);
  ASSERT_EQ(get_connect_num(), 2);
  EXPECT_STREQ(get_namestring(1), "guest");
  tick();
  EXPECT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_EQ(runmode.netplay, 1);
  // Entering the lobby again closes the old session first, and the peer sees it.
  runmode.mode = RUN_LOBBY;
  runmode.step = 0;
  tick();
  EXPECT_EQ(get_connect_num(), 0);
  EXPECT_STREQ(get_namestring(1), "");
  for (int i = 0; i < 300 && peer.players > 1; i++) usleep(10 * 1000);
  EXPECT_EQ(peer.players, 1);
}

TEST_F(Lobby, ClientJoinsAndMovesOnTheTickOfTheJoin) {
  Peer host;
  host.net = pl_net_create(Peer::handler, &host);
  ASSERT_EQ(pl_net_host(host.net, (uint16_t)port), 1);
  tick();
  tick(0x01);  // down to "client"
  EXPECT_EQ(stage.work[4], 1);
  EXPECT_EQ(stage.work[5], 5);
  tick(0x10);
  EXPECT_EQ(stage.work[3], 1);
  tick();
  EXPECT_EQ(get_server_clientmode(), 1);
  EXPECT_EQ(runmode.mode, RUN_SELECT);
}

// A join with no host up fails; going back to the menu and choosing Client
// again tries again, and joins once the host is there.
TEST_F(Lobby, AFailedJoinIsTriedAgainByChoosingClientAgain) {
  net_join_wait_ms = 300;
  tick();
  tick(0x01);  // "client"
  tick(0x10);
  tick();  // the join: nobody hosts yet
  EXPECT_EQ(get_server_clientmode(), 1);
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  EXPECT_EQ(get_connect_num(), 0);
  tick(0x20);  // cancel
  EXPECT_EQ(stage.work[3], 2);
  tick(0x20);  // back to the menu
  EXPECT_EQ(stage.work[3], 0);
  EXPECT_EQ(stage.work[4], 1);
  Peer host;
  host.net = pl_net_create(Peer::handler, &host);
  ASSERT_EQ(pl_net_host(host.net, (uint16_t)port), 1);
  tick(0x10);  // client again
  tick();
  EXPECT_EQ(runmode.mode, RUN_SELECT);
  EXPECT_EQ(get_connect_num(), 2);
  net_join_wait_ms = PL_NET_JOIN_WAIT_MS;
}

// Reload: the file is read again while the choice is worked, back returns to
// the menu (not to a cancel), and hosting afterwards uses what was read.
TEST_F(Lobby, ReloadReadsTheSettingsAgainAndBackGoesToTheMenu) {
  tick();
  tick(0x01);
  for (int i = 0; i < 5; i++) tick();
  tick(0x01);
  ASSERT_EQ(stage.work[4], 2);  // "reload"
  const int moved = port + 1;
  config("USERNAME lobbyist\nSESSIONNAME reloaded\nPORT " + std::to_string(moved) + "\n");
  tick(0x10);
  EXPECT_EQ(stage.work[3], 1);
  EXPECT_STREQ(get_session(), "RERUROZAVOZE");  // not yet: the choice is worked next tick
  tick();
  EXPECT_STREQ(get_session(), "reloaded");
  EXPECT_STREQ(get_port(), std::to_string(moved).c_str());
  EXPECT_EQ(stage.work[12], 1);  // the identifier list went on this tick
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  tick(0x20);
  EXPECT_EQ(stage.work[3], 0);  // the menu, not a cancel
  EXPECT_EQ(stage.work[4], 2);
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  // Up to "host" and host: on the port just read.
  for (int i = 0; i < 12; i++) tick(0x02);
  ASSERT_EQ(stage.work[4], 0);
  tick(0x10);
  tick();
  Peer guest;
  ASSERT_NO_FATAL_FAILURE(join(guest, moved));
  tick();
  EXPECT_EQ(runmode.mode, RUN_SELECT);
}

// The peer leaves once the game is in the select. Until this machine is back
// in the lobby its seat is offered to nobody; the next tick ends the game here,
// and the lobby says why until the next choice, then hosts anew.
TEST_F(Lobby, APeerThatLeavesTheSelectEndsTheGameAndItsSeatIsNotOffered) {
  ASSERT_EQ(InitFont(), 1);
  tick();
  tick(0x10);
  tick();
  Peer guest;
  ASSERT_NO_FATAL_FAILURE(join(guest, port));
  tick();
  ASSERT_EQ(runmode.mode, RUN_SELECT);
  pl_net_close(guest.net);  // the peer leaves
  for (int i = 0; i < 300 && get_connect_num() > 1; i++) usleep(10 * 1000);
  ASSERT_EQ(get_connect_num(), 1);
  Peer stranger;
  stranger.net = pl_net_create(Peer::handler, &stranger);
  EXPECT_EQ(pl_net_connect(stranger.net, "127.0.0.1", (uint16_t)port, 500), 0);
  EXPECT_EQ(get_connect_num(), 1);

  net_end_if_peer_left();  // the first step of the next tick
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_EQ(lp8p, nullptr);
  tick();  // set-up
  EXPECT_TRUE(tick_shows_notice());
  tick(0x10);  // host again
  tick();
  EXPECT_FALSE(tick_shows_notice());
  ASSERT_EQ(pl_net_connect(stranger.net, "127.0.0.1", (uint16_t)port, 3000), 1);
  for (int i = 0; i < 200 && get_connect_num() < 2; i++) usleep(10 * 1000);
  tick();
  EXPECT_EQ(runmode.mode, RUN_SELECT);
  ReleaseFont();
}

// A peer that joins the hosted session and leaves before the lobby's next
// tick is shown gone there; the lobby goes on waiting.
TEST_F(Lobby, APeerThatLeavesDuringTheLobbyIsShownGone) {
  ASSERT_EQ(InitFont(), 1);
  tick();
  tick(0x10);
  tick();
  {
    Peer guest;
    ASSERT_NO_FATAL_FAILURE(join(guest, port));
  }
  for (int i = 0; i < 300 && get_connect_num() > 1; i++) usleep(10 * 1000);
  EXPECT_TRUE(tick_shows_notice());
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  EXPECT_EQ(stage.work[3], 1);
  EXPECT_STREQ(get_namestring(1), "");
  ReleaseFont();
}

TEST_F(Lobby, MenuCursorTimingAndTheWayBack) {
  tick();
  tick(0x02);  // up on "host": stays, but the delay starts
  EXPECT_EQ(stage.work[4], 0);
  EXPECT_EQ(stage.work[5], 5);
  for (int i = 0; i < 5; i++) tick(0x01);  // held down: waits out the delay
  EXPECT_EQ(stage.work[4], 0);
  tick(0x01);
  EXPECT_EQ(stage.work[4], 1);
  // While the chat is open (paused) the menu does not react.
  global_pause = 1;
  tick(0x20);
  EXPECT_EQ(runmode.mode, RUN_LOBBY);
  global_pause = 0;
  tick(0x10 | 0x20);  // both buttons: back wins
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(runmode.step, 0);
  EXPECT_EQ(lp8p, nullptr);  // leaving network play closes the network
}

TEST_F(Lobby, LeavingAfterACancelledHostEndsTheSession) {
  tick();
  tick(0x10);
  tick();  // hosting
  for (int i = 0; i < 200 && get_connect_num() < 1; i++) usleep(10 * 1000);
  tick(0x20);  // cancel
  EXPECT_EQ(stage.work[3], 2);
  tick(0x20);  // back to the menu
  EXPECT_EQ(stage.work[3], 0);
  tick(0x20);  // and to the title
  EXPECT_EQ(runmode.mode, RUN_TITLE);
  EXPECT_EQ(get_connect_num(), 0);
  // Nobody can join the old session any more.
  Peer late;
  late.net = pl_net_create(Peer::handler, &late);
  EXPECT_EQ(pl_net_connect(late.net, "127.0.0.1", (uint16_t)port, 400), 0);
}

TEST_F(Lobby, WithoutAConfigurationOnlyTheWayBackRemains) {
  unlink((dir + "/network/config.txt").c_str());
  tick();
  EXPECT_EQ(stage.work[3], 3);
  tick(0x01);
  EXPECT_EQ(stage.work[4], 0);
  tick(0x10);
  EXPECT_EQ(runmode.mode, RUN_TITLE);
}

}  // namespace
