// The fight camera, driven frame by frame on the recording device: the cut-in
// sequences of both sides, the pause hold, the shake, the stage view built
// from the camera position, the overlay ramp and the tunnel in the stage's place.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "app.h"
#include "gamedata.h"
#include "stage3d_util.h"
#include "stagerec.h"

namespace {

// Every drawing source gets its own sheet, so a draw in the log tells its source.
enum { SLOT_OVERLAY = 1, SLOT_TUNNEL = 2, SLOT_STAGE = 5, SLOT_P1 = 9, SLOT_P2 = 17 };
enum { PORTRAIT1 = 40, PORTRAIT2 = 41 };

sbody piece_on(int slot) {
  sbody b = {};
  b.src_right = 32;
  b.src_bottom = 32;
  b.tex_slot = slot;
  return b;
}

class FightCamera : public ::testing::Test {
 protected:
  sbody overlay_piece = piece_on(SLOT_OVERLAY), p1_piece = piece_on(SLOT_P1),
        p2_piece = piece_on(SLOT_P2);

  void SetUp() override {
    s3d::ensure_device();
    s3d::reset_tables();
    s3d::release_slots();
    for (int s : {SLOT_OVERLAY, SLOT_TUNNEL, SLOT_STAGE, SLOT_P1, SLOT_P2})
      pTexture[s] = s3d::solid_sheet(255, 255, 255, 255);
    systemsprite[111] = {1, &overlay_piece};
    p1sprite[PORTRAIT1] = {1, &p1_piece};
    p2sprite[PORTRAIT2] = {1, &p2_piece};
    p1config.cutin_table[1] = PORTRAIT1;
    p2config.cutin_table[1] = PORTRAIT2;
    // The stage: one enabled set of one cell.
    polyobj[0].cel = (_POLYCELTYPE*)calloc(1, sizeof(_POLYCELTYPE));
    polyobj[0].celnum = 1;
    polyobj[0].enable = 1;
    polyobj[0].cel[0].color = 0xFFFFFFFFu;
    polyobj[0].cel[0].texno = SLOT_STAGE;

    app_set_matrices();
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    scrolly = 0;
    global_pause = 0;
    stage.sa_finish = 0;
    stage.overlay_alpha = 0;
    scroll(160, mapsprite);  // state 0 puts both portraits at rest
  }
  void TearDown() override {
    pl_gfx_record(0);
    systemsprite[111] = {0, NULL};
    p1sprite[PORTRAIT1] = {0, NULL};
    p2sprite[PORTRAIT2] = {0, NULL};
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    stage.sa_finish = 0;
    global_pause = 0;
    s3d::reset_tables();
    s3d::release_slots();
  }

  // One camera frame; the draws it made, by source slot.
  std::vector<pl_rec> frame(int32_t x = 160) {
    pl_gfx_record(1);
    scroll(x, mapsprite);
    return s3d::log_of(PL_REC_DRAW);
  }
  static std::vector<pl_rec> from(const std::vector<pl_rec>& draws, int slot) {
    std::vector<pl_rec> out;
    for (const pl_rec& d : draws)
      if (d.value == pl_tex_id(pTexture[slot])) out.push_back(d);
    return out;
  }
};

TEST_F(FightCamera, CutInFrameTableForBothSides) {
  // Side 1 starts on frame 1, side 2 five frames later.
  super_owner = 1;
  superarts_flag1 = 1;
  for (int k = 1; k <= 48; k++) {
    SCOPED_TRACE(k);
    if (k == 6) {
      super_owner |= 2;
      superarts_flag2 = 1;
    }
    std::vector<pl_rec> draws = frame();
    struct Side {
      int frame;
      int slot;
      uint32_t colour;
      float zx, zy;
    } sides[2] = {{k, SLOT_P1, cutin_p1_index, cutin_zrx1, cutin_zry1},
                  {k - 5, SLOT_P2, cutin_p2_index, cutin_zrx2, cutin_zry2}};
    for (const Side& s : sides) {
      if (s.frame < 1) continue;
      SCOPED_TRACE(s.slot);
      std::vector<pl_rec> portrait = from(draws, s.slot);
      uint32_t want;
      if (s.frame <= 13) want = (uint32_t)s.frame * 0x11111111u;
      else if (s.frame <= 32) want = 0xFFFFFFFFu;
      else if (s.frame <= 42) want = (uint32_t)(47 - s.frame) * 0x11111111u;
      else want = 0;
      if (s.frame <= 42) {
        ASSERT_EQ(portrait.size(), 1u);
        EXPECT_EQ(portrait[0].v[0].color, want);
        EXPECT_EQ(s.colour, want);
      } else {
        EXPECT_TRUE(portrait.empty());
      }
      if (s.frame == 1) {
        EXPECT_FLOAT_EQ(s.zx, 0.7f);
        EXPECT_FLOAT_EQ(s.zy, 3.6f);
      }
      if (s.frame == 4) {
        EXPECT_GT(s.zy, 2.0f);
      }
      if (s.frame == 5) {
        EXPECT_EQ(s.zy, 2.0f);
      }
      if (s.frame == 7) {
        EXPECT_LT(s.zx, 2.0f);
      }
      if (s.frame >= 8 && s.frame <= 32) {
        EXPECT_EQ(s.zx, 2.0f);
        EXPECT_EQ(s.zy, 2.0f);
      }
      if (s.frame == 33) {
        EXPECT_FLOAT_EQ(s.zx, 1.8f);
        EXPECT_FLOAT_EQ(s.zy, 2.4f);
      }
    }
    // The overlay shows while either side's bit is set.
    EXPECT_EQ(from(draws, SLOT_OVERLAY).size(), k <= 47 ? 1u : 0u);
  }
  EXPECT_EQ(super_owner, 0);
  EXPECT_EQ(superarts_flag1, 0);
  EXPECT_EQ(superarts_flag2, 0);
  frame();
  EXPECT_EQ(cutin_zrx1, 0.5f);
  EXPECT_EQ(cutin_zry1, 4.0f);
}

TEST_F(FightCamera, PauseHoldsFadesButNotTheHoldCounter) {
  super_owner = 1;
  superarts_flag1 = 1;
  global_pause = 1;
  frame();
  EXPECT_EQ(superarts_flag1, 2);  // state 1 still moves on
  EXPECT_EQ(cutin_p1_index, 0u);
  global_pause = 0;
  for (int k = 1; k <= 3; k++) frame();
  const float zx = cutin_zrx1, zy = cutin_zry1;
  global_pause = 1;
  for (int k = 0; k < 5; k++) frame();
  EXPECT_EQ(cutin_p1_index, 3 * 0x11111111u);
  EXPECT_EQ(cutin_zrx1, zx);
  EXPECT_EQ(cutin_zry1, zy);
  global_pause = 0;
  frame();
  EXPECT_EQ(cutin_p1_index, 4 * 0x11111111u);
  while (superarts_flag1 != 3) frame();
  // Full colour reached; the 20-frame hold counts through a pause...
  global_pause = 1;
  for (int k = 0; k < 19; k++) frame();
  EXPECT_EQ(superarts_flag1, 4);
  EXPECT_EQ(cutin_p1_index, 0xFFFFFFFFu);  // ...while the fade-out waits
  global_pause = 0;
  frame();
  EXPECT_EQ(cutin_p1_index, 0xEEEEEEEEu);
}

// The fade-out (frames 33 to 42 of a cut-in) zooms back 0.2 across and 0.4
// down per frame, held at 0.5 and 4.0; a pause in the middle holds zoom and
// colour, and the fade goes on from there.
TEST_F(FightCamera, CutInFadeOutZoomsBackToItsClampsAndAPauseHoldsIt) {
  super_owner = 1;
  superarts_flag1 = 1;
  for (int k = 1; k <= 32; k++) frame();
  ASSERT_EQ(superarts_flag1, 3);  // the last frame of the hold; the next one fades
  ASSERT_EQ(cutin_zrx1, 2.0f);
  struct { int frame; float zx, zy; uint32_t colour; } rows[] = {
      {33, 1.8f, 2.4f, 0xEEEEEEEEu}, {34, 1.6f, 2.8f, 0xDDDDDDDDu}, {35, 1.4f, 3.2f, 0xCCCCCCCCu},
      {36, 1.2f, 3.6f, 0xBBBBBBBBu}, {37, 1.0f, 4.0f, 0xAAAAAAAAu}, {38, 0.8f, 4.0f, 0x99999999u},
      {39, 0.6f, 4.0f, 0x88888888u}, {40, 0.5f, 4.0f, 0x77777777u}, {41, 0.5f, 4.0f, 0x66666666u},
      {42, 0.5f, 4.0f, 0x55555555u},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    if (r.frame == 36) {
      // Paused: the same picture, nothing moves.
      global_pause = 1;
      const float zx = cutin_zrx1, zy = cutin_zry1;
      const uint32_t colour = cutin_p1_index;
      for (int k = 0; k < 4; k++) frame();
      EXPECT_EQ(cutin_zrx1, zx);
      EXPECT_EQ(cutin_zry1, zy);
      EXPECT_EQ(cutin_p1_index, colour);
      EXPECT_EQ(superarts_flag1, 4);
      global_pause = 0;
    }
    frame();
    EXPECT_FLOAT_EQ(cutin_zrx1, r.zx);
    EXPECT_FLOAT_EQ(cutin_zry1, r.zy);
    if (r.frame >= 40) {
      EXPECT_EQ(cutin_zrx1, 0.5f);
    }
    if (r.frame >= 37) {
      EXPECT_EQ(cutin_zry1, 4.0f);
    }
    EXPECT_EQ(cutin_p1_index, r.colour);
  }
  frame();  // the colour falls to 0x44444444: the cut-in ends
  EXPECT_EQ(superarts_flag1, 0);
  EXPECT_EQ(super_owner, 0);
}

TEST_F(FightCamera, ShakeDecaysAndAlternates) {
  struct Case {
    int32_t start;
    std::vector<int32_t> after;
  };
  const std::vector<Case> cases = {
      {5, {-4, 4, -3, 3, -2, 2, -1, 1, 0, 0}},
      {-3, {3, -2, 2}},
      {0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    scrolly = c.start;
    for (int32_t want : c.after) {
      frame(160);
      EXPECT_EQ(scrolly, want);
      // The eye moves up and down; the point looked at stays on the axis.
      const pl_vec3 eye = {1.0f, -0.5f - (float)want / 60.0f, 2.0f};
      const pl_vec3 at = {1.0f, -0.5f, -2.0f};
      pl_vec3 e = pl_vec3_transform_coord(&eye, &mapcamera, NULL);
      pl_vec3 a = pl_vec3_transform_coord(&at, &mapcamera, NULL);
      EXPECT_NEAR(e.x, 0, 1e-5);
      EXPECT_NEAR(e.y, 0, 1e-5);
      EXPECT_NEAR(e.z, 0, 1e-5);
      EXPECT_NEAR(a.x, 0, 1e-5);
      EXPECT_NEAR(a.y, 0, 1e-5);
    }
  }
}

TEST_F(FightCamera, StageViewFollowsTheCameraAndViewIsRestored) {
  const struct {
    int32_t x;
    float eye_x;
  } cases[] = {{0, 0.0f}, {160, 1.0f}, {320, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    pl_gfx_record(1);
    scroll(c.x, mapsprite);
    const pl_vec3 eye = {c.eye_x, -0.5f, 2.0f}, ahead = {c.eye_x, -0.5f, -2.0f};
    pl_vec3 e = pl_vec3_transform_coord(&eye, &mapcamera, NULL);
    pl_vec3 a = pl_vec3_transform_coord(&ahead, &mapcamera, NULL);
    EXPECT_NEAR(e.x, 0, 1e-5);
    EXPECT_NEAR(e.y, 0, 1e-5);
    EXPECT_NEAR(e.z, 0, 1e-5);
    EXPECT_NEAR(a.x, 0, 1e-5);
    EXPECT_NEAR(a.z, 4, 1e-5);
    // The stage was drawn under the stage view, and the 2D view is back.
    const pl_matrix* in_force = NULL;
    int stage_draws = 0;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      const pl_rec* r = pl_gfx_rec_get(i);
      if (r->kind == PL_REC_TRANSFORM && r->a == PL_TS_VIEW) in_force = &r->matrix;
      if (r->kind == PL_REC_DRAW && r->value == pl_tex_id(pTexture[SLOT_STAGE])) {
        ASSERT_NE(in_force, nullptr);
        EXPECT_EQ(memcmp(in_force, &mapcamera, sizeof mapcamera), 0);
        stage_draws++;
      }
    }
    EXPECT_EQ(stage_draws, 1);
    pl_matrix now;
    pl_gfx_get_transform(PL_TS_VIEW, &now);
    EXPECT_EQ(memcmp(&now, &view, sizeof view), 0);
  }
}

// The stage view's up vector is world -y, read from the view the device was
// given for the stage: a point one unit toward world -y comes out one unit up
// the view's y, a point one unit along world +x one unit along its x.
TEST_F(FightCamera, StageViewHoldsWorldMinusYUp) {
  for (int32_t x : {0, 160, 320}) {
    SCOPED_TRACE(x);
    pl_gfx_record(1);
    scroll(x, mapsprite);
    const pl_matrix* stage_view = NULL;
    const pl_matrix* in_force = NULL;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      const pl_rec* r = pl_gfx_rec_get(i);
      if (r->kind == PL_REC_TRANSFORM && r->a == PL_TS_VIEW) in_force = &r->matrix;
      if (r->kind == PL_REC_DRAW && r->value == pl_tex_id(pTexture[SLOT_STAGE]) && !stage_view)
        stage_view = in_force;
    }
    ASSERT_NE(stage_view, nullptr);
    const float ex = (float)x / 160.0f;
    const pl_vec3 up_one = {ex, -1.5f, -2.0f}, right_one = {ex + 1.0f, -0.5f, -2.0f};
    pl_vec3 u = pl_vec3_transform_coord(&up_one, stage_view, NULL);
    pl_vec3 r = pl_vec3_transform_coord(&right_one, stage_view, NULL);
    EXPECT_NEAR(u.x, 0.0f, 1e-5);
    EXPECT_NEAR(u.y, 1.0f, 1e-5);
    EXPECT_NEAR(u.z, 4.0f, 1e-5);
    EXPECT_NEAR(r.x, 1.0f, 1e-5);
    EXPECT_NEAR(r.y, 0.0f, 1e-5);
  }
  pl_gfx_record(0);
}

TEST_F(FightCamera, OverlayAlphaRampsAlsoWhilePaused) {
  super_owner = 1;  // cut-in state 0: only the overlay
  for (int k = 0; k < 18; k++) {
    SCOPED_TRACE(k);
    global_pause = k % 2;
    std::vector<pl_rec> overlay = from(frame(), SLOT_OVERLAY);
    ASSERT_EQ(overlay.size(), 1u);
    const uint32_t alpha = k < 15 ? (uint32_t)k * 17u : 255u;
    EXPECT_EQ(overlay[0].v[0].color, alpha << 24 | 0xFFFFFFu);
  }
  EXPECT_EQ(stage.overlay_alpha, 255);
}

TEST_F(FightCamera, TunnelReplacesStageAndOverlayButNotTheCutIn) {
  ASSERT_TRUE(create_sa_map(superarts_bg, SLOT_TUNNEL));
  super_owner = 1;
  superarts_flag1 = 1;
  stage.sa_finish = 1;
  std::vector<pl_rec> draws = frame();
  EXPECT_TRUE(from(draws, SLOT_STAGE).empty());
  EXPECT_TRUE(from(draws, SLOT_OVERLAY).empty());
  EXPECT_EQ(from(draws, SLOT_TUNNEL).size(), 48u);
  EXPECT_EQ(from(draws, SLOT_P1).size(), 1u);
  pl_matrix now;
  pl_gfx_get_transform(PL_TS_VIEW, &now);
  EXPECT_EQ(memcmp(&now, &view, sizeof view), 0);
  stage.sa_finish = 0;
  superz = -1.0f;
  superrotate = 0.0f;
}

// Where the overlay and the two portraits stand, and under which view: the
// overlay in the stage's space, the portraits on the 2D grid, side 2 mirrored.
TEST_F(FightCamera, OverlayAndPortraitsStandInTheirPlaces) {
  super_owner = 3;
  superarts_flag1 = superarts_flag2 = 1;
  const int32_t x = 200;
  pl_gfx_record(1);
  scroll(x, mapsprite);
  const float zx = cutin_zrx1, zy = cutin_zry1;  // both sides alike on frame 1
  struct Want {
    int slot;
    float x0, x1, y0, y3;
    const pl_matrix* view;
  } wants[] = {
      {SLOT_OVERLAY, (x - 64) / 320.0f, ((x - 64) + 32 * 2.4f) / 320.0f, -280 / 240.0f,
       (-280 + 32 * 2.4f) / 240.0f, &mapcamera},
      {SLOT_P1, 50 / 320.0f, (50 + 32 * zx) / 320.0f, 1.0f, (240 + 32 * zy) / 240.0f, &view},
      {SLOT_P2, 590 / 320.0f, (590 - 32 * zx) / 320.0f, 1.0f, (240 + 32 * zy) / 240.0f, &view},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.slot);
    const pl_matrix* in_force = NULL;
    int seen = 0;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      const pl_rec* r = pl_gfx_rec_get(i);
      if (r->kind == PL_REC_TRANSFORM && r->a == PL_TS_VIEW) in_force = &r->matrix;
      if (r->kind != PL_REC_DRAW || r->value != pl_tex_id(pTexture[w.slot])) continue;
      seen++;
      EXPECT_FLOAT_EQ(r->v[0].x, w.x0);
      EXPECT_FLOAT_EQ(r->v[1].x, w.x1);
      EXPECT_FLOAT_EQ(r->v[0].y, w.y0);
      EXPECT_FLOAT_EQ(r->v[3].y, w.y3);
      ASSERT_NE(in_force, nullptr);
      EXPECT_EQ(memcmp(in_force, w.view, sizeof *w.view), 0);
    }
    EXPECT_EQ(seen, 1);
  }
}

TEST_F(FightCamera, PortraitNumberOutsideTheSpriteTableDrawsNothing) {
  super_owner = 3;
  superarts_flag1 = superarts_flag2 = 1;
  for (int32_t bad : {-1, (int32_t)SPRITE_TABLE_SIZE, 1 << 30}) {
    SCOPED_TRACE(bad);
    p1config.cutin_table[1] = bad;
    p2config.cutin_table[1] = bad;
    std::vector<pl_rec> draws = frame();
    EXPECT_TRUE(from(draws, SLOT_P1).empty());
    EXPECT_TRUE(from(draws, SLOT_P2).empty());
    EXPECT_EQ(from(draws, SLOT_OVERLAY).size(), 1u);
  }
}

}  // namespace
