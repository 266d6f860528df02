// The head-up display over the real system sprites: the shown life and gauge
// ease toward the real values and the bars are cut to them, the counter-hit
// flash fades, combo and MAX labels, the pause label, and data that would lead
// outside the sprite tables or the sheets.
#include <math.h>

#include <cmath>

#include "draw_fixture.h"

namespace {

using mdraw::Draw;
using mdraw::frame;
using mdraw::pose1;
using mdraw::pose2;
using mdraw::tick;
using mdraw::FightFrame;

enum {
  SPR_LIFE_BAR = 10,
  SPR_LIFE_FRAME = 11,
  SPR_GAUGE_BAR = 12,
  SPR_GAUGE_FRAME = 13,
  SPR_GAUGE_MAX = 14,
  SPR_MAX_LABEL = 16,
  SPR_COMBO_LABEL = 47,
  SPR_PAUSE = 125,
  SPR_FLASH = 126,
};

class Hud : public FightFrame {
 protected:
  // The n-th draw of system sprite s in a frame (0 = side 1's, 1 = side 2's
  // for the bars), or null.
  static const Draw* nth(const std::vector<Draw>& d, int s, int n) {
    for (const Draw& x : d)
      if (mdraw::is_sprite(x, systemsprite, s) && n-- == 0) return &x;
    return nullptr;
  }
  static float width(const Draw* d) { return d ? d->xmax - d->xmin : -1.0f; }
};

TEST_F(Hud, ShownLifeEasesAQuarterOfTheGapAndTheBarIsCutToIt) {
  // 128 -> 64: 112, 100, 91, ... and snaps once within 1.0. The life bar is
  // one 128-texel piece drawn at zoom 2.0.
  p1object.hp = 64.0f;
  p2object.hp = 128.0f;
  const float shown[] = {112.0f, 100.0f, 91.0f};
  for (float want : shown) {
    std::vector<Draw> d = frame();
    EXPECT_EQ(stage.hp_disp1, want);
    // Side 1's bar grows leftward from 272, side 2's rightward from 368.
    EXPECT_NEAR(nth(d, SPR_LIFE_BAR, 0)->xmax, 272.0f, 0.01f);
    EXPECT_NEAR(nth(d, SPR_LIFE_BAR, 1)->xmin, 368.0f, 0.01f);
    EXPECT_FLOAT_EQ(width(nth(d, SPR_LIFE_BAR, 0)), 2.0f * want);
    EXPECT_FLOAT_EQ(width(nth(d, SPR_LIFE_BAR, 1)), 256.0f);  // side 2 stays full
  }
  for (int i = 0; i < 20; i++) frame();
  EXPECT_EQ(stage.hp_disp1, 64.0f);
  // A real life above the shown one grows the bar the same way.
  p1object.hp = 128.0f;
  frame();
  EXPECT_EQ(stage.hp_disp1, 80.0f);
}

TEST_F(Hud, AnEmptyLifeDrawsOnlyTheFrame) {
  p1object.hp = 0.0f;
  stage.hp_disp1 = 0.5f;  // within 1.0: snaps to 0
  std::vector<Draw> d = frame();
  EXPECT_EQ(stage.hp_disp1, 0.0f);
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_LIFE_BAR), 1);  // side 2's alone
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_LIFE_FRAME), 2);
  EXPECT_FLOAT_EQ(width(nth(d, SPR_LIFE_FRAME, 0)), 288.0f);
}

TEST_F(Hud, GaugeEasesAndShowsTheFullBarAndThePoppingLabelInMaxMode) {
  stage.gauge_disp1 = 0.0f;
  p1object.gauge = 80.0f;
  std::vector<Draw> d = frame();
  EXPECT_EQ(stage.gauge_disp1, 20.0f);
  EXPECT_NEAR(width(nth(d, SPR_GAUGE_BAR, 0)), 2.4f * 20.0f, 0.01f);
  // Entering MAX mode sets the label's zoom to 300: 4.8 on its first frame.
  stage.max_mode2 = 1;
  stage.max_zoom2 = 300;
  d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_GAUGE_MAX), 1);
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_GAUGE_FRAME), 2);
  ASSERT_EQ(count_sprite(d, systemsprite, SPR_MAX_LABEL), 1);
  const sbody& label = systemsprite[SPR_MAX_LABEL].body[0];
  const float texels = (float)(label.src_right - label.src_left);
  EXPECT_NEAR(width(nth(d, SPR_MAX_LABEL, 0)), 4.8f * texels, 0.01f);
  for (int i = 0; i < 20; i++) d = frame();
  EXPECT_NEAR(width(nth(d, SPR_MAX_LABEL, 0)), 2.0f * texels, 0.01f);
}

TEST_F(Hud, CounterHitFlashFadesOverEightFrames) {
  stage.flash = 1;
  const uint32_t alphas[] = {255, 221, 187, 153, 119, 85, 51, 17};
  for (uint32_t a : alphas) {
    std::vector<Draw> d = frame();
    const Draw* f = nth(d, SPR_FLASH, 0);
    ASSERT_NE(f, nullptr) << a;
    EXPECT_EQ(f->colour, (a << 24) | 0xFFFFFFu);
  }
  EXPECT_EQ(count_sprite(frame(), systemsprite, SPR_FLASH), 0);
  // Paused, a flash holds its alpha.
  stage.flash = 1;
  frame();
  global_pause = 1;
  for (int i = 0; i < 3; i++) EXPECT_EQ(nth(frame(), SPR_FLASH, 0)->colour, 0xDDFFFFFFu);
}

TEST_F(Hud, ComboCounterShowsFromTheSecondHitForAHundredFrames) {
  stage.combo1 = 12;
  stage.combo_scale1 = 200;
  stage.combo_time1 = 100;
  stage.combo2 = 1;
  stage.combo_time2 = 100;
  std::vector<Draw> d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_COMBO_LABEL), 1);  // side 2's count 1 shows nothing
  const Draw* ones = nth(d, 37 + 2, 0);
  ASSERT_NE(ones, nullptr);
  EXPECT_EQ(count_sprite(d, systemsprite, 37 + 1), 1);
  // Zoom 2.0 x 190% on the first frame.
  const sbody& b = systemsprite[39].body[0];
  EXPECT_NEAR(width(ones), 3.8f * (float)(b.src_right - b.src_left), 0.01f);
  // Paused, the time holds while the digits still settle.
  global_pause = 1;
  for (int i = 0; i < 5; i++) d = frame();
  EXPECT_EQ(stage.combo_time1, 99);
  EXPECT_EQ(stage.combo_scale1, 140);
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_COMBO_LABEL), 1);
  global_pause = 0;
  int shown = 1;
  while (count_sprite(frame(), systemsprite, SPR_COMBO_LABEL) == 1 && shown < 500) shown++;
  EXPECT_EQ(shown, 100);
  EXPECT_EQ(stage.combo1, 1);
}

TEST_F(Hud, CentreEmblemBlinksAndTurnsToTheDangerPairOnceALifeIsLow) {
  // A round starts at frame count 99: the first toggle comes on the 21st frame.
  auto emblem = [&]() {
    std::vector<Draw> d = frame();
    for (int s : {17, 18, 19})
      if (count_sprite(d, systemsprite, s)) return s;
    return 0;
  };
  for (int f = 1; f <= 20; f++) ASSERT_EQ(emblem(), 17) << f;
  for (int f = 21; f <= 50; f++) ASSERT_EQ(emblem(), 0) << f;
  EXPECT_EQ(emblem(), 17);  // 51
  p2object.hp = 30.0f;
  stage.hp_disp2 = 30.0f;
  EXPECT_EQ(emblem(), 18);
  for (int f = 53; f <= 80; f++) emblem();
  EXPECT_EQ(emblem(), 19);  // 81: the next toggle
}

TEST_F(Hud, WinMarksLineUpFromTheCentre) {
  stage.wins1 = 2;
  stage.wins2 = 1;
  std::vector<Draw> d = frame();
  ASSERT_EQ(count_sprite(d, systemsprite, 35), 3);
  const sbody& b = systemsprite[35].body[0];
  const float ofs = b.ofs_x * 2.0f;
  EXPECT_NEAR(nth(d, 35, 0)->x0, 256.0f + ofs, 0.01f);
  EXPECT_NEAR(nth(d, 35, 1)->x0, 224.0f + ofs, 0.01f);
  EXPECT_NEAR(nth(d, 35, 2)->x0, 384.0f + ofs, 0.01f);
}

TEST_F(Hud, PauseLabelShowsWhilePaused) {
  EXPECT_EQ(count_sprite(frame(), systemsprite, SPR_PAUSE), 0);
  global_pause = 1;
  EXPECT_EQ(count_sprite(frame(), systemsprite, SPR_PAUSE), 1);
}

TEST_F(Hud, BarSpritesWithoutPiecesDrawNoBar) {
  stype keep[3] = {systemsprite[SPR_LIFE_BAR], systemsprite[SPR_LIFE_FRAME],
                   systemsprite[SPR_GAUGE_BAR]};
  for (int n : {SPR_LIFE_BAR, SPR_LIFE_FRAME, SPR_GAUGE_BAR}) systemsprite[n] = {0, nullptr};
  p1object.hp = 50.0f;
  std::vector<Draw> d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_GAUGE_FRAME), 2);  // the rest is drawn
  systemsprite[SPR_LIFE_BAR] = keep[0];
  systemsprite[SPR_LIFE_FRAME] = keep[1];
  systemsprite[SPR_GAUGE_BAR] = keep[2];
}

TEST_F(Hud, LivesAndGaugesThatAreNoNumberOrEndlessGiveBarsInsideTheSheet) {
  struct Case {
    float hp, gauge;
  } cases[] = {{INFINITY, INFINITY}, {NAN, NAN}, {1e30f, 3e9f}, {-INFINITY, -1e30f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
    p1object.hp = c.hp;
    p1object.gauge = c.gauge;
    for (int i = 0; i < 3; i++) {
      std::vector<Draw> d = frame();
      // Side 1's bars, where drawn, lie inside the sheet's width.
      const Draw* life = nth(d, SPR_LIFE_BAR, 0);
      const Draw* gauge = nth(d, SPR_GAUGE_BAR, 0);
      if (life && nth(d, SPR_LIFE_BAR, 1)) {
        EXPECT_GE(width(life), 0.0f);
        EXPECT_LE(width(life), 2.0f * 512);
      }
      if (gauge && nth(d, SPR_GAUGE_BAR, 1)) {
        EXPECT_GE(width(gauge), 0.0f);
        EXPECT_LE(width(gauge), 2.4f * 512);
      }
      EXPECT_TRUE(std::isfinite(width(life)));
    }
  }
}

TEST_F(Hud, FaceIconsNamedOutsideTheSpriteTableDrawNothing) {
  const int32_t keep1 = p1config.cutin_table[2], keep2 = p2config.cutin_table[2];
  std::vector<Draw> d = frame();
  EXPECT_EQ(count_sprite(d, p1sprite, keep1), 1);
  EXPECT_EQ(count_sprite(d, p2sprite, keep2), 1);
  for (int bad : {-1, 512, 1 << 30}) {
    p1config.cutin_table[2] = bad;
    p2config.cutin_table[2] = bad;
    d = frame();
    int side_draws = 0;
    for (const Draw& x : d)
      side_draws += (x.src == mdraw::SRC_P1 || x.src == mdraw::SRC_P2) && x.y0 < 100.0f;
    EXPECT_EQ(side_draws, 0) << bad;
  }
  p1config.cutin_table[2] = keep1;
  p2config.cutin_table[2] = keep2;
}

}  // namespace
