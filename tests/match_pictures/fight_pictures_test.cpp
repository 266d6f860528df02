// Pictures of whole fight frames, drawn through GL from the data tree, for a
// person to look at (TV_SHOTS_DIR/match): the round intro, a mid-fight frame
// with a spark and the display, a super art with its overlay, cut-in and
// afterimages, the tunnel of a super-art finish, and a KO. Each also checks
// that what lies on top shows where it is drawn.
#include "picture_fixture.h"

#include <algorithm>
#include <map>

namespace {

using mdraw::PictureFrame;
using mdraw::frame;
using mdraw::pose1;
using mdraw::pose2;
using mdraw::tick;

enum { STAND = 0, LP = 7, HIT_LIGHT = 63, KNOCK_DOWN = 67, SUPER_ART = 44, SPARK = 2 };

class FightPictures : public PictureFrame {
 protected:
  // RGB of the back buffer at a pixel. (The 2D view, seen from 2 units away,
  // shows the design grid at 0.866 of the window's size around its centre, so
  // a pixel lies near, not on, the design point of the same numbers.)
  static uint32_t pixel(int x, int y) {
    uint8_t p[4] = {};
    pl_gfx_read_pixels(x, y, 1, 1, p);
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
  }
  static void spark(int32_t x, int32_t y, int steps) {
    create_obj(SPARK, tobiobject, tobiscript[SPARK], x, y, TOBIOBJECT_SLOTS, OWNER_EFFECT, 1.0f,
               1, 1);
    for (int i = 0; i < steps; i++)
      for (_OBJECT& o : tobiobject)
        if (o.owner == OWNER_EFFECT) runscript(&testenvironment, &o, tobipath, tobiapath, tobiscript);
  }
};

TEST_F(FightPictures, RoundIntro) {
  pose1(STAND, 20);
  pose2(STAND, 20);
  runmode.mode = RUN_ROUND_INTRO;
  for (int f = 1; f <= 30; f++) tick();
  shot("round_intro.png");
  EXPECT_NE(pixel(400, 220), 0u);  // the round number
  for (int f = 31; f <= 100; f++) tick();
  shot("round_intro_fight.png");
  EXPECT_NE(pixel(320, 220), 0u);  // the fight banner
}

TEST_F(FightPictures, MidFightWithASparkAndTheDisplay) {
  p1object.xpos = 500;
  p2object.xpos = 590;
  pose1(LP, 3);
  pose2(HIT_LIGHT, 2);
  spark(560, 340, 2);
  p2object.hp = 86.0f;
  p1object.gauge = 70.0f;
  stage.combo1 = 3;
  stage.combo_scale1 = 200;
  stage.combo_time1 = 100;
  stage.wins1 = 1;
  for (int f = 0; f < 4; f++) tick();
  shot("mid_fight.png");
  EXPECT_NE(pixel(320, 8), 0u);  // the top plate
  // The gauge bars, each found as the pixels of the lower half that a full
  // gauge changes against an empty one (whatever lies behind): side 2's bar is
  // side 1's mirrored about the window's centre, row by row, and so lies inside
  // the window. (The two samplings may round a texel edge either way: a pixel
  // of slack.)
  struct Extent {
    int left = 640, right = -1, count = 0;
  };
  auto bar = [&](float* gauge, float* shown) {
    const int top = 240, rows = 240;
    std::vector<uint8_t> empty(640 * rows * 4), full(640 * rows * 4);
    *gauge = *shown = 0.0f;
    tick();
    EXPECT_EQ(pl_gfx_read_pixels(0, top, 640, rows, empty.data()), 1);
    *gauge = *shown = 100.0f;
    tick();
    EXPECT_EQ(pl_gfx_read_pixels(0, top, 640, rows, full.data()), 1);
    *gauge = *shown = 0.0f;
    std::map<int, Extent> by_row;
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < 640; x++)
        if (memcmp(&empty[(y * 640 + x) * 4], &full[(y * 640 + x) * 4], 3) != 0) {
          Extent& e = by_row[top + y];
          e.left = std::min(e.left, x);
          e.right = std::max(e.right, x);
          e.count++;
        }
    return by_row;
  };
  p2object.gauge = stage.gauge_disp2 = 0.0f;
  std::map<int, Extent> bar1 = bar(&p1object.gauge, &stage.gauge_disp1);
  std::map<int, Extent> bar2 = bar(&p2object.gauge, &stage.gauge_disp2);
  ASSERT_GE(bar1.size(), 10u) << "side 1's bar shows";
  EXPECT_EQ(bar2.size(), bar1.size());
  for (auto& [y, e1] : bar1) {
    SCOPED_TRACE(y);
    ASSERT_EQ(bar2.count(y), 1u);
    const Extent& e2 = bar2[y];
    EXPECT_NEAR(e2.left, 639 - e1.right, 1);
    EXPECT_NEAR(e2.right, 639 - e1.left, 1);
    EXPECT_NEAR(e2.count, e1.count, 4);
  }
}

TEST_F(FightPictures, SuperArtWithOverlayCutInAndAfterimages) {
  p1object.xpos = 380;
  p2object.xpos = 640;
  pose2(STAND, 5);
  ASSERT_EQ(obj_setscript(&p1object, p1script, SUPER_ART), 1);
  p1object.afterimage = 40;
  super_owner = 0x1;
  superarts_flag1 = 1;
  stage.overlay_alpha = 0;
  stage.max_mode1 = 1;
  stage.max_zoom1 = 300;
  // The fighter dashes in: its samples trail behind it.
  for (int f = 0; f < 16; f++) {
    runscript(&testenvironment, &p1object, p1path, p1apath, p1script);
    p1object.xpos += 9;
    tick();
  }
  shot("super_art.png");
  EXPECT_NE(pixel(50, 240), 0u);  // the portrait
}

TEST_F(FightPictures, SuperArtFinishTunnel) {
  pose1(STAND, 5);
  pose2(KNOCK_DOWN, 12);
  p2object.hp = 0.0f;
  stage.sa_finish = 1;
  for (int f = 0; f < 20; f++) tick();
  shot("super_finish.png");
}

TEST_F(FightPictures, KnockOut) {
  p1object.xpos = 470;
  p2object.xpos = 600;
  pose1(STAND, 5);
  pose2(KNOCK_DOWN, 30);
  p2object.hp = 0.0f;
  p1object.hp = 44.0f;
  runmode.mode = RUN_ROUND_OVER;
  runmode.step = 0;
  for (int f = 0; f < 40; f++) tick();
  shot("ko.png");
  EXPECT_NE(pixel(320, 220), 0u);  // the KO banner
  EXPECT_EQ(stage.wins1, 1);
}

// A round won by a real blow through the match tick: the loser falls and is
// still lying on the round over's last frame, under the winner's pose. The
// pictures are the frame before the wipe starts and one with the wipe half
// across; on the last frame the wipe covers the whole view.
TEST_F(FightPictures, KnockedOutLoserLiesToTheRoundOversLastFrame) {
  ASSERT_EQ(loadcontrol("char\\vidu\\key.txt", p1key, CONT_IN_USE), 0);
  ASSERT_EQ(loadcontrol("char\\zore\\key.txt", p2key, CONT_IN_USE), 0);
  p1object.xpos = 440;
  p2object.xpos = 510;
  p2object.hp = 1.0f;
  bool down_before_wipe = false, down_at_end = false, ended = false;
  for (int t = 0; t < 600 && !ended; t++) {
    const int32_t key = t < 3 ? (t == 2 ? 0x80 : 0) : 0;  // a heavy kick
    fight_versus_main(key, 0);
    fight_draw(&stage, p1object.hp, p2object.hp);
    capture_pos(p1cap, &p1capindex, &p1object);
    capture_pos(p2cap, &p2capindex, &p2object);
    if (runmode.mode != RUN_ROUND_OVER || runmode.step != 2) continue;
    if (stage.work[5] == 39) {
      shot("ko_loser_down.png");
      down_before_wipe = (p2object.status & STATUS_DW) != 0;
    }
    if (stage.work[5] == 52) shot("ko_wipe.png");
    if (stage.work[5] == 80) {
      down_at_end = (p2object.status & STATUS_DW) != 0;
      ended = true;
    }
  }
  ASSERT_TRUE(ended) << "the round over ran to its end";
  EXPECT_TRUE(down_before_wipe);
  EXPECT_TRUE(down_at_end);
  EXPECT_EQ(stage.wins1, 1);
}

}  // namespace
