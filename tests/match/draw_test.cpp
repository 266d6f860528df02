// The fight frame's layers as the recording device sees them, over a real
// match (vidu against zore): the normal and the throw frame orders, the fighter
// in front, shadows, tints and afterimage rings, the super-art overlay and
// cut-in, numbers from the data that name no sprite, and the lock the network
// thread writes under.
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "draw_fixture.h"
#include "net.h"

namespace {

using mdraw::Draw;
using mdraw::frame;
using mdraw::pose1;
using mdraw::pose2;
using mdraw::tick;
using mdraw::FightFrame;

enum { SCRIPT_STAND = 0, SCRIPT_THROW = 43, SCRIPT_SPARK = 2 };

// A frame as a list of layers: the source of each draw with its tint when it is
// not the plain one, consecutive draws of one layer merged.
std::vector<std::string> layers(const std::vector<Draw>& draws) {
  std::vector<std::string> out;
  for (const Draw& d : draws) {
    std::string l = mdraw::source_name(d.src);
    if (d.colour != 0xFFFFFFFFu) {
      char hex[16];
      snprintf(hex, sizeof hex, " %08X", d.colour);
      l += hex;
    }
    if (out.empty() || out.back() != l) out.push_back(l);
  }
  return out;
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " | ") + x;
  return s;
}

class Frame : public FightFrame {
 protected:
  void SetUp() override {
    FightFrame::SetUp();
    pose1(SCRIPT_STAND, 1);
    pose2(SCRIPT_STAND, 1);
  }
  // A hit spark in the pool, one script step in.
  static void spark(int32_t x, int32_t y) {
    create_obj(SCRIPT_SPARK, tobiobject, tobiscript[SCRIPT_SPARK], x, y, TOBIOBJECT_SLOTS,
               OWNER_EFFECT, 1.0f, 1, 1);
    for (_OBJECT& o : tobiobject)
      if (o.owner == OWNER_EFFECT) runscript(&testenvironment, &o, tobipath, tobiapath, tobiscript);
  }
  // The upper display: plates and bars, then both face icons.
  const std::string hud = "system | side1 | side2";
};

TEST_F(Frame, NormalFrameLayersStageDisplayShadowsFightersEffectsGauges) {
  spark(500, 380);
  struct Case {
    int32_t prio;
    const char* fighters;
  } cases[] = {{0, "side1 | side2"}, {1, "side2 | side1"}, {2, "side1 | side2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prio);
    drawprio_fight = c.prio;
    EXPECT_EQ(join(layers(frame())), "stage | " + hud + " | side1 AA000000 | side2 AA000000 | " +
                                         c.fighters + " | effect | system");
  }
}

TEST_F(Frame, ThrowFrameDrawsThrowerVictimAndTheThrowersCover) {
  pose1(SCRIPT_THROW, 1);
  const _SCRIPT* f = frame_in_force(&p1object);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->attack & ATTACK_NS);
  _SCRIPT* frame_rec = &p1script[SCRIPT_THROW][p1object.frame];
  const int32_t keep_overlay = frame_rec->overlay_sprite;
  // The victim lit by a hit and at low life, the thrower showing another
  // sprite than its frame's: in a throw nobody is tinted and the thrower is
  // drawn with its frame's sprite.
  p2object.hit_effect = 0x40;
  p2object.hp = 10.0f;
  p1object.sprite = 0;
  frame_rec->overlay_sprite = 46;
  drawprio_fight = 2;
  stage.throw_state = 1;
  std::vector<Draw> d = frame();
  EXPECT_EQ(join(layers(d)), "stage | " + hud +
                                 " | side1 AA000000 | side2 AA000000 | side1 | side2 | side1 | system");
  EXPECT_GT(count_sprite(d, p1sprite, f->sprite), 0);
  EXPECT_GT(count_sprite(d, p1sprite, 46), 0);
  // Side 2 throws: its layers wrap side 1.
  stage.throw_state = 2;
  pose2(SCRIPT_THROW, 1);
  p2script[SCRIPT_THROW][p2object.frame].overlay_sprite = 46;
  EXPECT_EQ(join(layers(frame())), "stage | " + hud +
                                       " | side1 AA000000 | side2 AA000000 | side2 | side1 | side2 | system");
  // -1 covers nothing.
  stage.throw_state = 1;
  frame_rec->overlay_sprite = -1;
  EXPECT_EQ(join(layers(frame())), "stage | " + hud +
                                       " | side1 AA000000 | side2 AA000000 | side1 | side2 | system");
  frame_rec->overlay_sprite = keep_overlay;
}

TEST_F(Frame, ThrowFrameDrawsBothRingsWhileEitherAfterimageRunsAndSideTwosShadowAfterThem) {
  pose1(SCRIPT_THROW, 1);
  stage.throw_state = 1;
  p1object.afterimage = 50;
  std::vector<std::string> l = layers(frame());
  EXPECT_EQ(join(l), "stage | " + hud +
                         " | side1 AA000000 | side2 8800FFCC | side1 8800FFCC | side2 AA000000 |"
                         " side1 | side2 | side1 | system");
  p1object.afterimage = 0;
  p2object.afterimage = 50;
  l = layers(frame());
  EXPECT_EQ(join(l), "stage | " + hud +
                         " | side1 AA000000 | side1 8800FFCC | side2 8800FFCC | side2 AA000000 |"
                         " side1 | side2 | side1 | system");
}

TEST_F(Frame, NormalFrameDrawsARunningAfterimageUnderTheFightersAndLeavesTheFighterUntinted) {
  p1object.afterimage = 50;
  p1object.hp = 5.0f;  // low life does not tint while the afterimage runs
  std::vector<Draw> d = frame();
  EXPECT_EQ(join(layers(d)), "stage | " + hud +
                                 " | side1 AA000000 | side2 AA000000 | side1 8800FFCC | side1 | side2 | system");
  EXPECT_EQ(p1object.afterimage, 49);
}

TEST_F(Frame, HitEffectsTintTheFighterAndReplaceTheLowLifePulse) {
  struct Case {
    int32_t effect;
    float hp;
    uint32_t tint;
  } cases[] = {
      {0x40, 100.0f, 0xFFFFAA00u},   {0x8000, 100.0f, 0xFFAADDFFu}, {0x10000, 100.0f, 0xFFEEAAFFu},
      {0x20, 100.0f, 0xFFFFFFFFu},   {0, 100.0f, 0xFFFFFFFFu},      {0x40, 10.0f, 0xFFFFAA00u},
      {0x20, 10.0f, 0xFFFF1111u},    {0, 20.0f, 0xFFFF1111u},       {0, 20.01f, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    SCOPED_TRACE(c.hp);
    initstage_versus(1, &stage, &p1config, &p2config, &p1object, &p2object);
    pose2(SCRIPT_STAND, 1);
    p2object.hit_effect = c.effect;
    p2object.hp = c.hp;
    std::vector<Draw> d = frame();
    // Side 2's fighter is the last side-2 draw before the gauges.
    const Draw* fighter = nullptr;
    for (const Draw& x : d)
      if (x.src == mdraw::SRC_P2 && x.colour != 0xAA000000u) fighter = &x;
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->colour, c.tint);
  }
}

TEST_F(Frame, LowLifePulsesRedToWhiteOverThirtyFrames) {
  p1object.hp = 12.0f;
  std::vector<uint32_t> tints;
  for (int i = 0; i < 31; i++) {
    std::vector<Draw> d = frame();
    for (const Draw& x : d)
      if (x.src == mdraw::SRC_P1 && x.y0 > 100.0f && x.colour != 0xAA000000u) {
        tints.push_back(x.colour);
        break;
      }
  }
  ASSERT_EQ(tints.size(), 31u);
  EXPECT_EQ(tints[0], 0xFFFF1111u);
  EXPECT_EQ(tints[14], 0xFFFFFFFFu);  // the 15th frame reaches white
  EXPECT_EQ(tints[15], 0xFFFFEEEEu);
  EXPECT_EQ(tints[29], 0xFFFF0000u);  // the 30th is pure red
  EXPECT_EQ(tints[30], 0xFFFF1111u);
}

TEST_F(Frame, AfterimageThatEndsHandsItsColourToTheLowLifeRamp) {
  p1object.hp = 12.0f;
  p1object.afterimage = 2;
  frame();  // 1 left: ring drawn
  EXPECT_EQ(stage.aimg_color1, 0xFFCC);
  frame();  // ended: the ramp goes on from 0xFFCC and tops out at once
  EXPECT_EQ(stage.aimg_color1, 0xFFFF);
  EXPECT_EQ(stage.aimg_dir1, 1);
  frame();
  EXPECT_EQ(stage.aimg_color1, 0xEEEE);
}

TEST_F(Frame, PausedAfterimageHoldsItsTimerButItsPulseRuns) {
  p1object.afterimage = 30;
  global_pause = 1;
  for (int i = 0; i < 10; i++) frame();
  EXPECT_EQ(p1object.afterimage, 30);
  EXPECT_EQ(stage.aimg_pulse1, 220);
  EXPECT_EQ(stage.aimg_dir1, 1);
  global_pause = 0;
  frame();
  EXPECT_EQ(p1object.afterimage, 29);
}

TEST_F(Frame, ShadowDropsOnePixelPerEightOfHeight) {
  // Shadow of the same sprite at several heights: the drop is (440 - y) / 8,
  // truncated toward zero.
  auto shadow_y = [&]() {
    for (const Draw& d : frame())
      if (d.src == mdraw::SRC_P1 && d.colour == 0xAA000000u) return d.y0;
    return -1e9f;
  };
  const float ground = shadow_y();
  struct Case {
    int32_t y;
    float drop;
  } cases[] = {{360, 10.0f}, {433, 0.0f}, {432, 1.0f}, {447, 0.0f}, {448, -1.0f}, {100, 42.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    p1object.ypos = c.y;
    EXPECT_NEAR(shadow_y() - ground, c.drop, 0.001f);
  }
}

TEST_F(Frame, SpriteNumbersOutsideTheTablesDrawNothing) {
  spark(500, 380);
  pose1(SCRIPT_THROW, 1);
  for (int32_t bad : {-1, -100000, 512, 1 << 30}) {
    SCOPED_TRACE(bad);
    p1object.sprite = bad;
    p2object.sprite = bad;
    for (_OBJECT& o : tobiobject)
      if (o.owner) o.sprite = bad;
    for (_CAPTURETYPE& c : p1cap) c.sprite = bad;
    for (_CAPTURETYPE& c : p2cap) c.sprite = bad;
    p1object.afterimage = 5;
    stage.throw_state = 0;
    std::vector<std::string> l = layers(frame());
    EXPECT_EQ(join(l), "stage | " + hud + " | system");
    stage.throw_state = 1;
    p1script[SCRIPT_THROW][p1object.frame].overlay_sprite = bad;
    l = layers(frame());
    EXPECT_EQ(join(l), "stage | " + hud + " | side1 | system");  // the frame's own sprite
  }
  stage.throw_state = 0;
}

TEST_F(Frame, FarOffPositionsDrawWithoutOverflow) {
  p1object.xpos = INT32_MIN;
  p1object.ypos = INT32_MIN;
  p2object.xpos = INT32_MAX;
  p2object.ypos = INT32_MAX;
  scrollx = 320;
  frame();
  p1cap[0].x = INT32_MIN;
  p1object.afterimage = 5;
  frame();
}

TEST_F(Frame, SuperArtShowsItsOverlayOverTheStageAndTheCutInUnderTheDisplay) {
  super_owner = 0x1;
  superarts_flag1 = 1;
  stage.overlay_alpha = 0;
  frame();
  std::vector<Draw> d = frame();
  const Draw* overlay = find_sprite(d, systemsprite, 111);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->colour, 0x11FFFFFFu);  // alpha 17 on the second frame
  std::vector<std::string> l = layers(d);
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], "stage");
  EXPECT_EQ(l[1], "system 11FFFFFF");
  EXPECT_EQ(l[2].substr(0, 5), "side1");  // the portrait, fading in
  EXPECT_EQ(l[3], "system");              // the display over it
}

TEST_F(Frame, OpenChatPausesTheGame) {
  // The chat line stays open only once this machine is in a session.
  netmode = 2;
  chatsw = 1;
  frame();
  EXPECT_EQ(global_pause, 1);
  chatsw = 0;
  netmode = 0;
}

TEST_F(Frame, NoDeviceDrawsNothingAndAClosedGateReportsSuccess) {
  void* keep = pD3DDevice;
  pD3DDevice = nullptr;
  pl_gfx_record(1);
  EXPECT_EQ(fight_draw(&stage, 128.0f, 128.0f), 0);
  EXPECT_EQ(pl_gfx_rec_count(), 0);
  pD3DDevice = keep;
  drawableflag = 0;
  pl_gfx_record(1);
  EXPECT_EQ(fight_draw(&stage, 128.0f, 128.0f), 1);
  EXPECT_EQ(pl_gfx_rec_count(), 0);
  drawableflag = 1;
}

TEST_F(Frame, FrameWaitsWhileTheNetworkThreadHoldsTheLock) {
  std::atomic<int> held{0};
  std::atomic<int> release{0};
  std::thread net([&] {
    pl_lock_enter(&global_cs);
    held = 1;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pl_lock_leave(&global_cs);
  });
  while (!held) std::this_thread::yield();
  // The cut-in state is the first thing a frame moves; the network thread
  // writes it too (a received reset), so the frame must not touch it yet.
  super_owner = 0x1;
  superarts_flag1 = 1;
  std::atomic<int> done{0};
  std::thread draw([&] {
    fight_draw(&stage, p1object.hp, p2object.hp);
    done = 1;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(done.load(), 0);
  EXPECT_EQ(superarts_flag1, 1);
  release = 1;
  net.join();
  draw.join();
  EXPECT_EQ(done.load(), 1);
}

}  // namespace
