// The handler against the game thread: a peer's message that arrives between
// two steps of a tick (here put in through the tick's handler table, where the
// network thread could run) is seen whole by the step after it.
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
