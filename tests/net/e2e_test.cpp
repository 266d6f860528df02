// Two games on one machine, each a process of its own with its own data folder,
// one hosting and one joining on the loopback address: from the lobby through
// the character select (with a chat) to a whole match, from scripted input on
// both sides. Each process writes what it ended with; the two must agree.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <math.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app.h"
#include "match_harness.h"
#include "net.h"
#include "objects.h"
#include "pl_net.h"
#include "pl_window.h"
#include "stagerec.h"

namespace {

// ---- one side: run when the program is started as a child of the test below ----

const char kHostName[] = "host";
const char kChatText[] = "hello";

void paced_tick(int32_t k1, int32_t k2) {
  mh_tick(k1, k2);
  usleep(4000);  // both processes run at about the same pace
}

// This machine's keys drive only its own side: the other word stays 0.
void own_tick(bool host, int32_t key) { paced_tick(host ? key : 0, host ? 0 : key); }

void key(uintptr_t vk) { MainWndProc(hwndApp, PL_WM_KEYDOWN, vk, 0); }

bool lobby_to_select(bool host) {
  // What the title's network item does.
  runmode.mode = RUN_LOBBY;
  runmode.step = 0;
  runmode.netplay = 1;
  runmode.after_select_mode = RUN_ROUND_INTRO;
  runmode.return_mode = RUN_TITLE;
  stage.game_type = 3;
  stage.p1_control = 1;
  stage.p2_control = 1;
  if (host) {
    paced_tick(0, 0);     // set-up
    paced_tick(0x10, 0);  // host
    for (int i = 0; i < 5000 && runmode.mode != RUN_SELECT; i++) paced_tick(0, 0);
    return runmode.mode == RUN_SELECT;
  }
  // The joiner tries again (a new lobby visit) until the host is up.
  for (int attempt = 0; attempt < 20; attempt++) {
    runmode.step = 0;
    paced_tick(0, 0);
    paced_tick(0x01, 0);  // client
    for (int i = 0; i < 6; i++) paced_tick(0, 0);
    paced_tick(0x10, 0);
    for (int i = 0; i < 5 && runmode.mode != RUN_SELECT; i++) paced_tick(0, 0);
    if (runmode.mode == RUN_SELECT) return true;
    usleep(200 * 1000);
  }
  return false;
}

// The other process may be some ticks behind this one: stay in the session a
// while, so that it ends its own run before this one's goodbye ends its game.
void linger() {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) paced_tick(0, 0);
}

// The handler writes the log, the select's words and the fighters under the
// lock on the network thread: this side reads them under it too.
int32_t work_word(int i) {
  pl_lock_enter(&global_cs);
  const int32_t v = stage.work[i];
  pl_lock_leave(&global_cs);
  return v;
}

bool log_has(const std::string& line) {
  pl_lock_enter(&global_cs);
  bool found = false;
  for (int s = 0; s < IME_RING && !found; s++) found = line == ime_ring_buffer[s];
  pl_lock_leave(&global_cs);
  return found;
}

// The result file, opened once the lobby has led to the select; null, with the
// child's exit code in *rc, when either failed.
FILE* open_in_select(bool host, const char* out, int* rc) {
  FILE* fp = fopen(out, "w");
  if (!fp) {
    *rc = 2;
    return nullptr;
  }
  if (!lobby_to_select(host)) {
    fprintf(fp, "no-select\n");
    fclose(fp);
    *rc = 3;
    return nullptr;
  }
  return fp;
}

// `both`: both sides walk in and strike (on beats of their own), to the end
// of the match.
int play(bool host, bool whole_match, bool both, const char* out) {
  int rc = 0;
  FILE* fp = open_in_select(host, out, &rc);
  if (!fp) return rc;
  // In the select: the host opens the chat, types a line, sends it and closes.
  const std::string line = std::string(kHostName) + "\x81\x46" + kChatText;
  bool chat_opened = false, chat_line = false;
  for (int t = 0; t < 3000 && runmode.mode == RUN_SELECT; t++) {
    if (host && whole_match) {
      if (t == 20) key(PL_VK_TAB);
      if (t == 40) {
        pl_ime_set_text(PL_GCS_RESULTSTR, kChatText);
        MainWndProc(hwndApp, PL_WM_IME_COMPOSITION, 0, PL_GCS_RESULTSTR);
        key(PL_VK_RETURN);
      }
      if (t == 60) key(PL_VK_TAB);
    }
    if (chatsw == 1) chat_opened = true;
    if (log_has(line)) chat_line = true;
    // Both decide once the chat is over, with one press (the keyboard's
    // buttons count on the press only): the host keeps the first fighter, the
    // joiner takes the one its cursor starts on.
    const bool decided = work_word(host ? 10 : 12) != 0;
    own_tick(host, t > 100 && chatsw == 0 && !decided ? 0x10 : 0);
  }
  pl_lock_enter(&global_cs);
  const int32_t c1 = stage.p1_chara, c2 = stage.p2_chara;
  pl_lock_leave(&global_cs);
  bool fought = false;
  // The first knock-out as this machine sees it: who is down, where side 1 stands.
  int ko_seen = 0, ko_side2_down = 0, ko_x1 = -1;
  // The lives as the last round was settled (before the round resets come).
  float hp1 = -1.0f, hp2 = -1.0f;
  for (int t = 0; t < 20000; t++) {
    if (runmode.mode == RUN_FIGHT) fought = true;
    if (!ko_seen && fought && runmode.mode == RUN_ROUND_OVER) {
      ko_seen = 1;
      pl_lock_enter(&global_cs);
      ko_side2_down = p2object.hp <= 0.0f && p1object.hp > 0.0f;
      ko_x1 = p1object.xpos;
      pl_lock_leave(&global_cs);
    }
    // A peer's KO sets the round-over step on the network thread.
    pl_lock_enter(&global_cs);
    if (runmode.mode == RUN_ROUND_OVER && runmode.step < 2) {
      hp1 = p1object.hp;
      hp2 = p2object.hp;
    }
    pl_lock_leave(&global_cs);
    if (!whole_match && fought) break;
    if (whole_match && runmode.mode == RUN_SELECT) break;  // the match is over
    if (runmode.mode == RUN_LOBBY) break;                  // the other side went
    // The host walks in and strikes; the joiner stands, or does the same.
    int32_t k = host ? (0x08 | ((t & 1) ? 0x10 : 0)) : 0;
    if (both && !host) k = 0x08 | ((t % 6 == 0) ? 0x40 : 0);
    own_tick(host, k);
  }
  pl_lock_enter(&global_cs);
  fprintf(fp, "mode %d chars %d %d wins %d %d fought %d chat %d %d ko %d %d %d hp %.2f %.2f\n",
          (int)runmode.mode, c1, c2, stage.wins1, stage.wins2, fought ? 1 : 0,
          chat_opened ? 1 : 0, chat_line ? 1 : 0, ko_seen, ko_side2_down, ko_x1, hp1, hp2);
  pl_lock_leave(&global_cs);
  fclose(fp);
  linger();
  return 0;
}

long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);  // one clock for both processes
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// The joiner goes away: from the select with its back press (a goodbye), once
// the host has decided and waits for it; or in the middle of the fight without
// a word (the process dies, the line just stops answering). Both decide at
// once. The host plays on until it is back in the lobby, and says when.
int play_leave(bool host, bool in_match, const char* out) {
  int rc = 0;
  FILE* fp = open_in_select(host, out, &rc);
  if (!fp) return rc;
  if (!host) {
    int fight_ticks = 0;
    for (int t = 0; t < 6000; t++) {
      const bool choosing = runmode.mode == RUN_SELECT;
      // Back counts once the opening is over: the host's decide may come in
      // while this side still opens, so back is held until it is taken.
      if (!in_match && choosing && work_word(10) != 0) {
        own_tick(false, 0x20);
        if (runmode.mode == RUN_SELECT) continue;
        fprintf(fp, "gone %lld mode %d\n", now_ms(), (int)runmode.mode);
        fclose(fp);
        return runmode.mode == RUN_TITLE ? 0 : 4;
      }
      if (runmode.mode == RUN_FIGHT && ++fight_ticks == 60) {
        fprintf(fp, "gone %lld mode %d\n", now_ms(), (int)runmode.mode);
        fclose(fp);
        raise(SIGKILL);
      }
      own_tick(false, in_match && choosing && work_word(12) == 0 ? 0x10 : 0);
    }
    fprintf(fp, "never-gone\n");
    fclose(fp);
    return 5;
  }
  bool fought = false;
  long long back = -1;
  for (int t = 0; t < 6000 && back < 0; t++) {
    if (runmode.mode == RUN_FIGHT) fought = true;
    if (runmode.mode == RUN_LOBBY) back = now_ms();
    else own_tick(true, runmode.mode == RUN_SELECT && work_word(10) == 0 ? 0x10 : 0);
  }
  for (int t = 0; t < 10; t++) paced_tick(0, 0);  // the lobby sets itself up and says why
  fprintf(fp, "back %lld mode %d fought %d notice %d\n", back, (int)runmode.mode, fought ? 1 : 0,
          net_left_notice);
  fclose(fp);
  return 0;
}

TEST(NetE2EChild, Play) {
  const char* role = getenv("TV_E2E_ROLE");
  if (!role) GTEST_SKIP() << "started by the end-to-end tests only";
  const bool host = strcmp(role, "host") == 0;
  if (getenv("TV_E2E_LOSS")) pl_net_set_loss(20, host ? 7 : 11);
  ASSERT_TRUE(mh_boot(getenv("TV_E2E_DIR")));
  if (const char* leave = getenv("TV_E2E_LEAVE"))
    EXPECT_EQ(play_leave(host, strcmp(leave, "match") == 0, getenv("TV_E2E_OUT")), 0);
  else
    EXPECT_EQ(play(host, getenv("TV_E2E_WHOLE") != nullptr, getenv("TV_E2E_BOTH") != nullptr,
                   getenv("TV_E2E_OUT")),
              0);
  mh_shutdown();
}

// ---- the test: two children, two folders -------------------------------------------

struct Side {
  std::string dir, out;
  pid_t pid = -1;
  // How the process ended: its exit code, or -1 when a signal (or the time
  // limit) ended it. A checker's report makes the code non-zero.
  int exit_code = -1;
};

// A data folder of its own: every part of the data tree linked in, and its own
// network settings.
std::string make_folder(const std::string& root, const char* name, int port) {
  std::string d = root + "/" + name;
  mkdir(d.c_str(), 0755);
  DIR* data = opendir(TV_DATA_DIR);
  if (!data) return "";
  while (dirent* e = readdir(data)) {
    if (e->d_name[0] == '.' || strcmp(e->d_name, "network") == 0) continue;
    std::string from = std::string(TV_DATA_DIR) + "/" + e->d_name;
    if (symlink(from.c_str(), (d + "/" + e->d_name).c_str()) != 0) return "";
  }
  closedir(data);
  mkdir((d + "/network").c_str(), 0755);
  FILE* fp = fopen((d + "/network/config.txt").c_str(), "w");
  if (!fp) return "";
  fprintf(fp, "; %s\nIPADDRESS 127.0.0.1\nPORT %d\nUSERNAME %s\nSESSIONNAME e2e\n", name, port,
          name);
  fclose(fp);
  return d;
}

pid_t start(const char* role, const Side& s, bool whole, bool loss, bool both,
            const char* leave) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (leave) setenv("TV_E2E_LEAVE", leave, 1);
  setenv("TV_E2E_ROLE", role, 1);
  setenv("TV_E2E_DIR", s.dir.c_str(), 1);
  setenv("TV_E2E_OUT", s.out.c_str(), 1);
  if (whole) setenv("TV_E2E_WHOLE", "1", 1);
  if (loss) setenv("TV_E2E_LOSS", "1", 1);
  if (both) setenv("TV_E2E_BOTH", "1", 1);
  char filter[] = "--gtest_filter=NetE2EChild.Play";
  char self[] = "/proc/self/exe";
  char* argv[] = {self, filter, nullptr};
  execv(self, argv);
  _exit(127);
}

std::string read_all(const std::string& p) {
  std::string s;
  FILE* fp = fopen(p.c_str(), "r");
  if (!fp) return s;
  char buf[512];
  while (fgets(buf, sizeof buf, fp)) s += buf;
  fclose(fp);
  return s;
}

// Waits for both children, ending them (by their pids) after `seconds`.
void wait_both(Side* a, Side* b, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int left = 2;
  while (left > 0) {
    for (Side* s : {a, b}) {
      if (s->pid <= 0) continue;
      int status;
      if (waitpid(s->pid, &status, WNOHANG) == s->pid) {
        s->exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        s->pid = -1;
        left--;
      }
    }
    if (std::chrono::steady_clock::now() > until) {
      for (Side* s : {a, b})
        if (s->pid > 0) {
          kill(s->pid, SIGKILL);
          waitpid(s->pid, nullptr, 0);
          s->pid = -1;
          left--;
        }
    }
    usleep(20 * 1000);
  }
}

struct Result {
  int mode = -1, c1 = -1, c2 = -1, w1 = -1, w2 = -1, fought = 0, opened = 0, line = 0;
  int ko = 0, ko_down2 = 0, ko_x1 = -1;
  float hp1 = -1.0f, hp2 = -1.0f;
};
Result parse(const std::string& s) {
  Result r;
  sscanf(s.c_str(), "mode %d chars %d %d wins %d %d fought %d chat %d %d ko %d %d %d hp %f %f",
         &r.mode, &r.c1, &r.c2, &r.w1, &r.w2, &r.fought, &r.opened, &r.line, &r.ko, &r.ko_down2,
         &r.ko_x1, &r.hp1, &r.hp2);
  return r;
}

// A relay between the two games, as a bad line between two machines would be:
// every datagram either way is lost with `loss` percent, and the others are
// held up for 10 to 30 ms (so they may also pass each other).
struct Relay {
  int to_guest = -1;  // bound to the port the guest joins
  int to_host = -1;   // connected to the host's port
  int loss = 20;
  std::atomic<bool> stop{false};
  std::thread thread;

  bool start(uint16_t listen_port, uint16_t host_port) {
    to_guest = socket(AF_INET, SOCK_DGRAM, 0);
    to_host = socket(AF_INET, SOCK_DGRAM, 0);
    if (to_guest < 0 || to_host < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(listen_port);
    if (bind(to_guest, (sockaddr*)&a, sizeof a) != 0) return false;
    a.sin_port = htons(host_port);
    if (connect(to_host, (sockaddr*)&a, sizeof a) != 0) return false;
    thread = std::thread([this] { run(); });
    return true;
  }
  void run() {
    struct Held {
      std::chrono::steady_clock::time_point due;
      bool for_host;
      std::vector<uint8_t> bytes;
    };
    std::vector<Held> held;
    sockaddr_in guest{};
    bool know_guest = false;
    uint32_t rng = 0x2545F491u;
    auto next = [&rng] {
      rng ^= rng << 13;
      rng ^= rng >> 17;
      rng ^= rng << 5;
      return rng;
    };
    uint8_t buf[4096];
    while (!stop) {
      pollfd fds[2] = {{to_guest, POLLIN, 0}, {to_host, POLLIN, 0}};
      poll(fds, 2, 1);
      const auto now = std::chrono::steady_clock::now();
      for (int side = 0; side < 2; side++) {
        if (!(fds[side].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        ssize_t n = recvfrom(fds[side].fd, buf, sizeof buf, 0, (sockaddr*)&from, &fl);
        if (n <= 0) continue;
        if (side == 0) {
          guest = from;
          know_guest = true;
        }
        if ((int)(next() % 100u) < loss) continue;
        held.push_back({now + std::chrono::milliseconds(10 + next() % 21u), side == 0,
                        std::vector<uint8_t>(buf, buf + n)});
      }
      for (size_t i = 0; i < held.size();) {
        if (held[i].due > now) {
          i++;
          continue;
        }
        if (held[i].for_host) send(to_host, held[i].bytes.data(), held[i].bytes.size(), 0);
        else if (know_guest)
          sendto(to_guest, held[i].bytes.data(), held[i].bytes.size(), 0, (sockaddr*)&guest,
                 sizeof guest);
        held.erase(held.begin() + (ptrdiff_t)i);
      }
    }
  }
  ~Relay() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (to_guest >= 0) close(to_guest);
    if (to_host >= 0) close(to_host);
  }
};

class NetEndToEnd : public ::testing::Test {
 protected:
  std::string root;
  Side host, guest;
  void SetUp() override {
    char tmpl[] = "/tmp/tv_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + root + "'";
    (void)system(cmd.c_str());
  }
  // `guest_port`: the port the guest joins, when it is not the host's (a relay's).
  void run(bool whole, bool loss, int port, int seconds, bool both = false, int guest_port = 0,
           const char* leave = nullptr) {
    host.dir = make_folder(root, "host", port);
    guest.dir = make_folder(root, "guest", guest_port ? guest_port : port);
    ASSERT_FALSE(host.dir.empty());
    ASSERT_FALSE(guest.dir.empty());
    host.out = root + "/host.txt";
    guest.out = root + "/guest.txt";
    fflush(nullptr);
    host.pid = start("host", host, whole, loss, both, leave);
    guest.pid = start("guest", guest, whole, loss, both, leave);
    wait_both(&host, &guest, seconds);
    // Each game ended by itself and found nothing wrong on its side; a joiner
    // that vanishes mid-match is ended by its own kill signal.
    EXPECT_EQ(host.exit_code, 0);
    EXPECT_EQ(guest.exit_code, leave && strcmp(leave, "match") == 0 ? -1 : 0);
  }
};

TEST_F(NetEndToEnd, AWholeMatchInStepWithAChat) {
  run(true, false, 30000 + (getpid() * 17) % 20000, 100);
  const std::string hs = read_all(host.out), gs = read_all(guest.out);
  SCOPED_TRACE("host: " + hs + "guest: " + gs);
  fprintf(stderr, "host: %sguest: %s", hs.c_str(), gs.c_str());
  Result h = parse(hs), g = parse(gs);
  // Both chose together: side 1 the host's cursor (vidu), side 2 the joiner's.
  EXPECT_EQ(h.c1, 0);
  EXPECT_EQ(h.c2, 5);
  EXPECT_EQ(g.c1, h.c1);
  EXPECT_EQ(g.c2, h.c2);
  // The chat opened on the joiner's machine and the host's line arrived.
  EXPECT_EQ(g.opened, 1);
  EXPECT_EQ(g.line, 1);
  EXPECT_EQ(h.line, 1);
  // The match ended on both machines, back in the select, with one result.
  EXPECT_EQ(h.mode, RUN_SELECT);
  EXPECT_EQ(g.mode, RUN_SELECT);
  EXPECT_EQ(h.w1, 2);
  EXPECT_EQ(g.w1, h.w1);
  EXPECT_EQ(g.w2, h.w2);
  // The fighters were in step: the first knock-out fell on side 2 on both
  // machines, with side 1 standing at about one place on both.
  EXPECT_EQ(h.ko, 1);
  EXPECT_EQ(g.ko, 1);
  EXPECT_EQ(h.ko_down2, 1);
  EXPECT_EQ(g.ko_down2, 1);
  EXPECT_LE(abs(h.ko_x1 - g.ko_x1), 48);
}

TEST_F(NetEndToEnd, AFifthOfTheDatagramsLostStillReachesTheFight) {
  run(false, true, 30000 + (getpid() * 17 + 7) % 20000, 60);
  const std::string hs = read_all(host.out), gs = read_all(guest.out);
  SCOPED_TRACE("host: " + hs + "guest: " + gs);
  Result h = parse(hs), g = parse(gs);
  EXPECT_EQ(h.fought, 1);
  EXPECT_EQ(g.fought, 1);
  EXPECT_EQ(h.c1, 0);
  EXPECT_EQ(h.c2, 5);
  EXPECT_EQ(g.c1, h.c1);
  EXPECT_EQ(g.c2, h.c2);
}

TEST_F(NetEndToEnd, AFifthOfTheDatagramsLostBothAttackingStillAgreeOnTheMatch) {
  const int port = 30000 + (getpid() * 17 + 11) % 20000;
  Relay relay;
  ASSERT_TRUE(relay.start((uint16_t)(port + 1), (uint16_t)port));
  run(true, false, port, 150, true, port + 1);
  const std::string hs = read_all(host.out), gs = read_all(guest.out);
  SCOPED_TRACE("host: " + hs + "guest: " + gs);
  fprintf(stderr, "host: %sguest: %s", hs.c_str(), gs.c_str());
  Result h = parse(hs), g = parse(gs);
  // Both played the match to its end and saw the same rounds won.
  EXPECT_EQ(h.mode, RUN_SELECT);
  EXPECT_EQ(g.mode, RUN_SELECT);
  EXPECT_TRUE(h.w1 >= 2 || h.w2 >= 2);
  EXPECT_EQ(g.w1, h.w1);
  EXPECT_EQ(g.w2, h.w2);
  // And the same lives as the last round ended, but for one strike (15) still
  // on its way.
  EXPECT_LE(fabsf(h.hp1 - g.hp1), 15.0f);
  EXPECT_LE(fabsf(h.hp2 - g.hp2), 15.0f);
}

// The peer goes: this machine ends the network game and is back in the lobby,
// saying that the other player left, within the line's player timeout (5 s at
// most, counted from the first message left unanswered) when the peer vanishes
// without a word, and at once when it says goodbye.
struct Leave {
  long long gone = -1, back = -1;
  int guest_mode = -1, mode = -1, fought = -1, notice = -1;
};
Leave parse_leave(const std::string& hs, const std::string& gs) {
  Leave l;
  sscanf(gs.c_str(), "gone %lld mode %d", &l.gone, &l.guest_mode);
  sscanf(hs.c_str(), "back %lld mode %d fought %d notice %d", &l.back, &l.mode, &l.fought,
         &l.notice);
  return l;
}
// Where both machines stand once the peer has gone.
void expect_left(const Leave& l, int guest_mode, int fought) {
  EXPECT_EQ(l.guest_mode, guest_mode);
  EXPECT_EQ(l.fought, fought);
  EXPECT_EQ(l.mode, RUN_LOBBY);
  EXPECT_EQ(l.notice, 1);
  ASSERT_GT(l.gone, 0);
  ASSERT_GT(l.back, 0);
}

TEST_F(NetEndToEnd, APeerThatVanishesMidMatchIsNoticedWithinTheTimeout) {
  run(false, false, 30000 + (getpid() * 17 + 13) % 20000, 60, false, 0, "match");
  const std::string hs = read_all(host.out), gs = read_all(guest.out);
  SCOPED_TRACE("host: " + hs + "guest: " + gs);
  Leave l = parse_leave(hs, gs);
  ASSERT_NO_FATAL_FAILURE(expect_left(l, RUN_FIGHT, 1));
  fprintf(stderr, "noticed after %lld ms\n", l.back - l.gone);
  EXPECT_GE(l.back - l.gone, 1000);  // no goodbye came: the line had to time out
  EXPECT_LE(l.back - l.gone, 5600);
}

TEST_F(NetEndToEnd, APeerThatLeavesTheSelectTakesTheOtherBackToTheLobby) {
  run(false, false, 30000 + (getpid() * 17 + 19) % 20000, 60, false, 0, "select");
  const std::string hs = read_all(host.out), gs = read_all(guest.out);
  SCOPED_TRACE("host: " + hs + "guest: " + gs);
  Leave l = parse_leave(hs, gs);
  ASSERT_NO_FATAL_FAILURE(expect_left(l, RUN_TITLE, 0));
  EXPECT_LE(l.back - l.gone, 1000);
}

}  // namespace
