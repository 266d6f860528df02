// The peer's messages inside a real match, ticked through the window
// procedure: a hostile peer's numbers at the ends of their ranges may leave no
// fighter off the stage, no life past its bounds and no gauge past its
// maximum; and knock-outs that cross on the line settle on one result.
#include <float.h>
#include <limits.h>

#include "match_harness.h"
#include "net_fixture.h"

using net_test::PEER_ID;
using net_test::SELF_ID;

namespace {

class MatchPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(mh_boot(MH_DATA_DIR)); }
  static void TearDownTestSuite() { mh_shutdown(); }

  static void tap(void*, uint32_t, const uint8_t*, uint32_t, int) {}

  void SetUp() override {
    ASSERT_TRUE(mh_start_versus(0, 5, 1, 1));
    mh_skip_intro();
    lp8p = pl_net_create(netcallback, nullptr);
    ASSERT_NE(lp8p, nullptr);
    ASSERT_EQ(pl_net_fake_session(lp8p, SELF_ID, "ME", PEER_ID, "PEER", tap, nullptr), 1);
    global_netswitch = 1;
    netmode = 2;  // hosting: the peer plays side 2
    runmode.netplay = 1;
  }
  void TearDown() override {
    pl_net_release(lp8p);
    lp8p = nullptr;
    global_netswitch = 0;
    netmode = 0;
    runmode.netplay = 0;
    memset(id_list, 0, sizeof id_list);
    id_index = 0;
  }
  void deliver(const void* m, uint32_t size) {
    pl_net_receive r{PEER_ID, (const uint8_t*)m, size};
    netcallback(nullptr, PL_NET_RECEIVE, &r);
  }
  // What an honest peer would send for side 2 as it stands here, with a
  // projectile in slot 0 of its pool.
  static _OBJECT_SENDER honest_state() {
    _OBJECT_SENDER m{};
    m.type = NET_MSG_OBJECT;
    m.p1_hp = p1object.hp;
    m.p2_hp = p2object.hp;
    m.player = 2;
    m.attack = p2object.attack;
    m.status = p2object.status;
    m.xpos = p2object.xpos;
    m.ypos = p2object.ypos;
    m.dir = p2object.dir;
    m.script_no = p2object.script_no;
    m.frame = p2object.frame;
    m.sprite = p2object.sprite;
    m.net_path_no = -1;
    m.apath_no = -1;
    m.gauge = p2object.gauge;
    m.tobi_slot = 0;
    m.tobi_attack = ATTACK_NP;
    m.tobi_xpos = 400;
    m.tobi_ypos = 300;
    m.tobi_dir = 1;
    m.reserved2 = -1;
    m.tobi_script_no = 2;  // a hit spark
    m.tobi_owner = OWNER_EFFECT;
    m.tobi_net_path_no = -1;
    m.tobi_apath_no = -1;
    return m;
  }
  static bool on_stage(int32_t v) { return v >= -STAGE_POS_LIMIT && v <= STAGE_POS_LIMIT; }
  void expect_sound(void) {
    for (const _OBJECT* o : {&p1object, &p2object}) {
      EXPECT_GE(o->hp, 0.0f);
      EXPECT_LE(o->hp, 128.0f);
      EXPECT_TRUE(on_stage(o->xpos)) << o->xpos;
      EXPECT_TRUE(on_stage(o->ypos)) << o->ypos;
    }
    EXPECT_LE(p2object.gauge, stage.gauge_max2);
    for (const _OBJECT& t : tobiobject) {
      if (t.owner == 0) continue;
      EXPECT_TRUE(on_stage(t.xpos)) << t.xpos;
      EXPECT_TRUE(on_stage(t.ypos)) << t.ypos;
    }
  }
};

TEST_F(MatchPeer, StatesWithPositionsAtTheEndsOfTheIntRangeAreDropped) {
  struct Row {
    int32_t x, y, tx, ty;
  } rows[] = {
      {INT_MIN, 440, 400, 300},
      {INT_MAX, INT_MIN, 400, 300},
      {500, 440, INT_MAX, INT_MIN},
      {500, INT_MAX, INT_MIN, INT_MAX},
  };
  ASSERT_EQ(tobiobject[0].owner, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << " " << r.y << " " << r.tx << " " << r.ty);
    _OBJECT_SENDER m = honest_state();
    const int32_t x_before = p2object.xpos;
    m.xpos = r.x;
    m.ypos = r.y;
    m.tobi_xpos = r.tx;
    m.tobi_ypos = r.ty;
    deliver(&m, sizeof m);
    EXPECT_EQ(p2object.xpos, x_before);
    EXPECT_EQ(tobiobject[0].owner, 0);
    for (int i = 0; i < 3; i++) mh_tick(0, 0);
    expect_sound();
  }
  // The same state with its positions on the stage is taken.
  _OBJECT_SENDER m = honest_state();
  m.xpos = 700;
  deliver(&m, sizeof m);
  EXPECT_EQ(p2object.xpos, 700);
  EXPECT_EQ(tobiobject[0].owner, OWNER_EFFECT);
}

TEST_F(MatchPeer, AKoWithHugeLivesEndsTheRoundWithFullLivesAtMost) {
  _DEFEAT_sender ko{};
  ko.type = NET_MSG_DEFEAT;
  ko.player = 2;
  ko.p1_hp = 1e30f;
  ko.p2_hp = FLT_MAX;
  deliver(&ko, sizeof ko);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
  EXPECT_EQ(p1object.hp, 128.0f);
  EXPECT_EQ(p2object.hp, 128.0f);
  for (int i = 0; i < 3; i++) mh_tick(0, 0);
  expect_sound();
  // Equal full lives: a win for both, but nothing past a full life.
  EXPECT_EQ(stage.wins1, 1);
  EXPECT_EQ(stage.wins2, 1);
}

TEST_F(MatchPeer, AGaugeInTheSelectChangesNothing) {
  runmode.mode = RUN_SELECT;
  const float before = p2object.gauge;
  _MP_sender g{};
  g.type = NET_MSG_MP;
  g.player = 2;
  g.gauge = 1e30f;
  deliver(&g, sizeof g);
  EXPECT_EQ(p2object.gauge, before);
  runmode.mode = RUN_FIGHT;
  for (int i = 0; i < 3; i++) mh_tick(0, 0);
  expect_sound();
  EXPECT_EQ(p2object.gauge, before);
}

// Both machines knocked the other's fighter out in the same moment: each sent
// its KO, and each takes the other's (the lives cross), then the states that
// still flow bring both to the lives they share. The two machines of this
// row's case end up alike: the one here is the host.
TEST_F(MatchPeer, KnockOutsThatCrossOnTheLineSettleOnOneResult) {
  struct Row {
    const char* what;
    float own1, own2;    // the lives as this machine knocked out
    float ko1, ko2;      // the peer's KO, as it saw them
    float peer1, peer2;  // the peer's state afterwards (it took our KO first)
    int wins1, wins2;
  } rows[] = {
      // Each saw the other down: both have (0, 0) in the end, nobody wins.
      {"crossed", 10.0f, 0.0f, 0.0f, 5.0f, 10.0f, 0.0f, 0, 0},
      // The peer saw the same knock-out: side 1 wins on both.
      {"the same", 10.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 1, 0},
      // The peer saw side 1 lower, side 2 down as well.
      {"side 1 lower there", 40.0f, 0.0f, 25.0f, 0.0f, 25.0f, 0.0f, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(mh_start_versus(0, 5, 1, 1));
    mh_skip_intro();
    runmode.netplay = 1;
    p1object.hp = r.own1;
    p2object.hp = r.own2;
    // This machine's knock-out: the round over's first frame counts the round.
    runmode.mode = RUN_ROUND_OVER;
    runmode.step = 0;
    stage.slowmo = 120;
    mh_tick(0, 0);
    _DEFEAT_sender ko{};
    ko.type = NET_MSG_DEFEAT;
    ko.player = 2;
    ko.p1_hp = r.ko1;
    ko.p2_hp = r.ko2;
    deliver(&ko, sizeof ko);
    for (int i = 0; i < 10; i++) mh_tick(0, 0);
    _OBJECT_SENDER st = honest_state();
    st.p1_hp = r.peer1;
    st.p2_hp = r.peer2;
    st.tobi_slot = -1;
    deliver(&st, sizeof st);
    int ticks = 0;
    while (runmode.mode == RUN_ROUND_OVER && ticks < 1000) {
      mh_tick(0, 0);
      ticks++;
    }
    EXPECT_EQ(runmode.mode, RUN_ROUND_INTRO);
    EXPECT_EQ(stage.wins1, r.wins1);
    EXPECT_EQ(stage.wins2, r.wins2);
  }
}

}  // namespace
