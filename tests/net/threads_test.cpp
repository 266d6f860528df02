// The handler against the game thread: a peer's message that arrives between
// two steps of a tick (put in through the tick's handler table, where the
// network thread could run) is seen by the step after it, and a peer that
// sends all through the select meets the screen's words and the fighters
// whole (the thread sanitizer run of these tests shows any sharing that is not).
#include <unistd.h>

#include <atomic>
#include <thread>

#include "match.h"
#include "match_harness.h"
#include "net_fixture.h"

using net_test::Bytes;
using net_test::NetGame;

namespace {

class NetMatch : public NetGame {
 protected:
  static void TearDownTestSuite() { mh_shutdown(); }
  void SetUp() override {
    NetGame::SetUp();
    ASSERT_TRUE(mh_boot(MH_DATA_DIR));
    ASSERT_TRUE(mh_start_versus(0, 0, 1, 1));
    runmode.netplay = 1;  // hosting: the peer plays side 2
    mh_skip_intro();
  }
  void TearDown() override {
    mh_inner = default_tick_handlers;
    NetGame::TearDown();
  }
};

// A fighter state of the peer's side 2 standing on script 0.
Bytes side2_state(int32_t x) {
  Bytes m = Bytes::head(3);
  m.f32(128.0f).f32(128.0f).i32(0).i32(0).i32(2);      // lives, pause, throw, player
  m.i32(0).i32(0).i32(x).i32(440).f32(0.0f).f32(0.0f);  // attack, status, x, y, vx, vy
  m.i32(-1).i32(0).i32(0).i32(0).i32(0).i32(-1).i32(-1).f32(0.0f).i32(0);
  m.i32(-1).zeros(156 - 92);                            // no projectile
  return m;
}

// What the peer sends between the match tick and the fight frame: the handler
// runs as the network thread would run it there.
Bytes between_message;
int32_t draw_after_message(_STAGETYPE* s, float hp1, float hp2) {
  pl_net_receive r{net_test::PEER_ID, between_message.b.data(),
                   (uint32_t)between_message.b.size()};
  netcallback(nullptr, PL_NET_RECEIVE, &r);
  return fight_draw(s, hp1, hp2);
}

}  // namespace

TEST_F(NetMatch, AKnockOutBetweenTheTickAndTheFrameShowsInThatFramesLifeBars) {
  // Both lives are full and shown full; the peer's KO leaves side 2 at 64. The
  // shown life eases a quarter of the way to the real one on every frame:
  // 128 - (128 - 64) / 4 = 112 in the very frame after the message.
  mh_tick(0, 0);
  ASSERT_EQ(stage.hp_disp2, 128.0f);
  between_message = Bytes::head(6);
  between_message.i32(2).f32(128.0f).f32(64.0f).i32(0);
  mh_inner.fight_draw = draw_after_message;
  mh_tick(0, 0);
  EXPECT_EQ(p2object.hp, 64.0f);
  EXPECT_EQ(stage.hp_disp2, 112.0f);
  EXPECT_EQ(stage.hp_disp1, 128.0f);
}

TEST_F(NetMatch, APeerThatSendsAllThroughTheSelectMeetsOneHandOver) {
  // The select of a network game on the hosting machine, while the peer's
  // network thread sends its cursor (and once its decide) and fighter states
  // the whole time: the handler and the screen share the select's words and
  // the fighters, and the hand-over to the fight happens once, with the
  // peer's choice.
  runmode.mode = RUN_SELECT;
  runmode.step = 0;
  std::atomic<bool> stop{false}, choosing{false};
  std::thread peer([this, &stop, &choosing]() {
    bool decided = false;
    while (!stop.load()) {
      const bool decide = choosing.load() && !decided;
      decided = decided || decide;
      Bytes sel = Bytes::head(2);
      sel.i32(3).i32(2).i32(decide ? 0x10 : 0);  // cursor 3, side 2
      deliver(sel);
      deliver(side2_state(600));
      usleep(100);
    }
  });
  int t = 0, handovers = 0;
  for (; t < 1000 && runmode.mode == RUN_SELECT; t++) {
    if (t == 110) choosing = true;  // the choosing phase runs from tick 102
    mh_tick(t >= 102 ? 0x10 : 0, 0);
    usleep(200);
  }
  for (int k = 0; k < 5; k++) {
    if (runmode.mode == RUN_ROUND_INTRO) handovers++;
    mh_tick(0, 0);
    usleep(200);
  }
  stop = true;
  peer.join();
  EXPECT_LT(t, 1000) << "the select never ended";
  EXPECT_EQ(handovers, 5);
  EXPECT_EQ(stage.p1_chara, 0);
  EXPECT_EQ(stage.p2_chara, 3);
}
