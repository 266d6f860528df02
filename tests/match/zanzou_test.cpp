// Afterimage rings: every tick's sample, the three copies of 15, 10 and 5
// captures back (oldest first), the pause that stores nothing, the camera of the
// frame that draws them, and ring indexes that have left the ring.
#include "draw_fixture.h"

namespace {

using mdraw::Draw;
using mdraw::frame;
using mdraw::pose1;
using mdraw::pose2;
using mdraw::tick;

// A sprite set of three one-piece sprites with no offset, each on its own
// source column, so a draw tells its sprite and its anchor directly.
class Zanzou : public mdraw::FightFrame {
 protected:
  sbody pieces[3] = {};
  stype set[SPRITE_TABLE_SIZE] = {};
  _CAPTURETYPE ring[CAPTURE_RING] = {};
  int32_t index = 0;
  _OBJECT obj = {};

  void SetUp() override {
    FightFrame::SetUp();
    for (int i = 0; i < 3; i++) {
      pieces[i].src_left = 16 * i;
      pieces[i].src_right = 16 * i + 16;
      pieces[i].src_bottom = 16;
      pieces[i].tex_slot = TEXBASE_P1;
      set[i] = {1, &pieces[i]};
    }
    initcapture(ring, CAPTURE_RING);
    obj.dir = 1;
  }

  // Samples tick t at x 100 + 10 t, sprite t % 3.
  void capture_ticks(int from, int to) {
    for (int t = from; t < to; t++) {
      obj.xpos = 100 + 10 * t;
      obj.ypos = 400 - t;
      obj.sprite = t % 3;
      capture_pos(ring, &index, &obj);
    }
  }
  std::vector<Draw> draw(uint32_t tint) {
    pl_gfx_record(1);
    draw_zanzou(set, ring, index, tint);
    std::vector<Draw> d = mdraw::recorded_draws();
    pl_gfx_record(0);
    return d;
  }
  static int sprite_of(const Draw& d) { return (int)(d.tu * 512.0f) / 16; }
};

TEST_F(Zanzou, CopiesAreThoseOfFifteenTenAndFiveCapturesBackOldestFirst) {
  capture_ticks(0, 20);  // the ring holds ticks 5 to 19; the next write goes to tick 5's place
  EXPECT_EQ(index, 5);
  scrollx = 160;
  std::vector<Draw> d = draw(0x8800FFCCu);
  ASSERT_EQ(d.size(), 3u);
  const int ticks[3] = {5, 10, 15};
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(k);
    const int t = ticks[k];
    EXPECT_FLOAT_EQ(d[k].x0, (float)(100 + 10 * t - 160));
    EXPECT_FLOAT_EQ(d[k].y0, (float)(400 - t));
    EXPECT_EQ(sprite_of(d[k]), t % 3);
    EXPECT_EQ(d[k].colour, 0x8800FFCCu);
    EXPECT_FLOAT_EQ(d[k].xmax - d[k].xmin, 16 * 2.4f);
  }
}

TEST_F(Zanzou, SamplesKeepTheirFacingAndTakeTheCameraOfTheFrameThatDrawsThem) {
  obj.dir = -1;
  capture_ticks(0, 15);
  scrollx = 0;
  std::vector<Draw> d = draw(0xFFFFFFFFu);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_FLOAT_EQ(d[0].x0, 100.0f);
  EXPECT_FLOAT_EQ(d[0].xmax, 100.0f);  // mirrored: the piece lies left of its anchor
  scrollx = 320;
  d = draw(0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(d[0].x0, 100.0f - 320.0f);
}

TEST_F(Zanzou, NothingIsStoredWhilePaused) {
  capture_ticks(0, 15);
  global_pause = 1;
  capture_ticks(15, 40);
  EXPECT_EQ(index, 0);
  global_pause = 0;
  std::vector<Draw> d = draw(0xFFFFFFFFu);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_FLOAT_EQ(d[0].x0 + scrollx, 100.0f);  // still tick 0
}

TEST_F(Zanzou, UnwrittenSamplesAreSpriteZeroAtTheOrigin) {
  capture_ticks(0, 7);  // index 7: samples 7, 12 and 2
  scrollx = 0;
  std::vector<Draw> d = draw(0xFFFFFFFFu);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_FLOAT_EQ(d[0].x0, 0.0f);
  EXPECT_FLOAT_EQ(d[0].y0, 0.0f);
  EXPECT_EQ(sprite_of(d[0]), 0);
  EXPECT_FLOAT_EQ(d[2].x0, 120.0f);  // tick 2
}

TEST_F(Zanzou, IndexesOutsideTheRingStartItAgainAndBadSpritesDrawNothing) {
  for (int32_t bad : {-1, 15, 1 << 30, INT32_MIN}) {
    SCOPED_TRACE(bad);
    initcapture(ring, CAPTURE_RING);
    index = bad;
    capture_ticks(0, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ring[0].x, 100);
    index = bad;
    EXPECT_EQ(draw(0xFFFFFFFFu).size(), 3u);
  }
  ring[0].sprite = -1;
  ring[5].sprite = 512;
  ring[10].sprite = 1 << 30;
  index = 0;
  EXPECT_EQ(draw(0xFFFFFFFFu).size(), 0u);
}

TEST_F(Zanzou, TheWindowProceduresFightTickSamplesBothFightersAfterTheFrame) {
  // Through the real tick: the round intro's frames sample both fighters.
  const int32_t i1 = p1capindex, i2 = p2capindex;
  mh_tick(0, 0);
  EXPECT_EQ(p1capindex, (i1 + 1) % 15);
  EXPECT_EQ(p2capindex, (i2 + 1) % 15);
  EXPECT_EQ(p1cap[i1].x, p1object.xpos);
  EXPECT_EQ(p2cap[i2].x, p2object.xpos);
  EXPECT_EQ(p2cap[i2].dir, p2object.dir);
}

}  // namespace
