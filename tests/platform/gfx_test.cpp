// The device: transforms as the game sets them, the frame pattern's states, and
// pixels through real GL under the offscreen video driver.
#include <gtest/gtest.h>
#include <math.h>

#include "pl_gfx.h"
#include "pl_math.h"
#include "pl_window.h"

namespace {

// The game's fixed transforms.
void game_matrices(pl_matrix* w, pl_matrix* v, pl_matrix* p) {
  pl_matrix_translation(w, -1.0f, -1.0f, 0.0f);
  pl_vec3 eye = {0, 0, 2}, at = {0, 0, -2}, up = {0, -1, 0};
  pl_matrix_look_at_lh(v, &eye, &at, &up);
  pl_matrix_perspective_fov_lh(p, 1.0471967f, 1.0f, 0.01f, 10.0f);
}

// Design-grid point -> back-buffer pixel through world x view x projection.
void grid_to_pixel(float gx, float gy, float* px, float* py) {
  pl_matrix w, v, p, wv, wvp;
  game_matrices(&w, &v, &p);
  pl_matrix_multiply(&wv, &w, &v);
  pl_matrix_multiply(&wvp, &wv, &p);
  pl_vec3 in = {gx / 320.0f, gy / 240.0f, 0};
  pl_vec3 c = pl_vec3_transform_coord(&in, &wvp, nullptr);
  *px = (c.x + 1.0f) * 0.5f * 640.0f;
  *py = (1.0f - c.y) * 0.5f * 480.0f;
}

TEST(Matrices, LookAtAndPerspectiveMatchHandComputedValues) {
  pl_matrix w, v, p;
  game_matrices(&w, &v, &p);
  // Looking down -z with y down: y and z flip, x stays; the eye is 2 away.
  const float view_expect[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 2, 1}};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_FLOAT_EQ(v.m[i][j] + 0.0f, view_expect[i][j]) << i << j;
  // cot(1.0471967 / 2) = 1.73205245: a field of view of pi/3 would give 1.73205078.
  EXPECT_EQ(p.m[0][0], 0x1.bb67cap+0f);
  EXPECT_EQ(p.m[1][1], 0x1.bb67cap+0f);
  EXPECT_FLOAT_EQ(p.m[2][2], 1.001001f);        // far / (far - near)
  EXPECT_EQ(p.m[2][3], 1.0f);
  EXPECT_FLOAT_EQ(p.m[3][2], -0.01001001f);     // -near * far / (far - near)
  EXPECT_EQ(p.m[3][3], 0.0f);
  EXPECT_EQ(w.m[3][0], -1.0f);
  EXPECT_EQ(w.m[3][1], -1.0f);
}

TEST(Matrices, DesignGridFillsOnlyTheCentreOfTheBackBuffer) {
  float x0, y0, x1, y1;
  // The buffer shows grid x -49.5 to 689.5 and y -37.1 to 517.1: the 640 x 480
  // grid itself sits inside with a border all round, which the screens rely on.
  grid_to_pixel(-49.5f, -37.1f, &x0, &y0);
  grid_to_pixel(689.5f, 517.1f, &x1, &y1);
  EXPECT_NEAR(x0, 0.0f, 0.1f);
  EXPECT_NEAR(y0, 0.0f, 0.1f);
  EXPECT_NEAR(x1, 640.0f, 0.1f);
  EXPECT_NEAR(y1, 480.0f, 0.1f);
  grid_to_pixel(320, 240, &x0, &y0);
  EXPECT_NEAR(x0, 320.0f, 0.01f);
  EXPECT_NEAR(y0, 240.0f, 0.01f);
}

TEST(Matrices, MultiplyRotationAndTranslationCompose) {
  pl_matrix r, t, rt;
  pl_matrix_rotation_z(&r, 3.14159265f / 2);
  pl_matrix_translation(&t, 5, 0, 0);
  pl_matrix_multiply(&rt, &r, &t);  // rotate, then move
  pl_vec3 in = {1, 0, 0};
  pl_vec3 o = pl_vec3_transform_coord(&in, &rt, nullptr);
  EXPECT_NEAR(o.x, 5.0f, 1e-6);
  EXPECT_NEAR(o.y, 1.0f, 1e-6);
}

class GlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    win = pl_window_create("t", "t", nullptr, 640, 480, 0);
    ASSERT_NE(win, nullptr);
    if (!pl_gfx_create(PL_GFX_GL, 640, 480)) GTEST_SKIP() << "no GL here";
    pl_matrix w, v, p;
    game_matrices(&w, &v, &p);
    pl_gfx_set_transform(PL_TS_WORLD, &w);
    pl_gfx_set_transform(PL_TS_VIEW, &v);
    pl_gfx_set_transform(PL_TS_PROJECTION, &p);
  }
  void TearDown() override {
    pl_gfx_release();
    pl_window_shutdown();
  }
  void quad(float x0, float y0, float x1, float y1, uint32_t col) {
    pl_lvertex v[4] = {{x0 / 320, y0 / 240, 0, col, 0, 0},
                       {x1 / 320, y0 / 240, 0, col, 1, 0},
                       {x1 / 320, y1 / 240, 0, col, 1, 1},
                       {x0 / 320, y1 / 240, 0, col, 0, 1}};
    pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
    ASSERT_EQ(pl_gfx_draw_fan_up(2, v, sizeof(pl_lvertex)), PL_OK);
  }
  uint32_t pixel(int x, int y) {
    uint8_t p[4];
    EXPECT_TRUE(pl_gfx_read_pixels(x, y, 1, 1, p));
    return (uint32_t)p[3] << 24 | p[0] << 16 | p[1] << 8 | p[2];
  }
  void* win = nullptr;
};

TEST_F(GlDevice, TheWindowOpensWithAClientAreaOf640By480) {
  int w = 0, h = 0;
  ASSERT_TRUE(pl_window_client_size(&w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(pl_gfx_backbuffer_width(), 640);
  EXPECT_EQ(pl_gfx_backbuffer_height(), 480);
}

TEST_F(GlDevice, QuadAtAGridPositionLandsOnTheExpectedPixels) {
  pl_gfx_clear(0xFF000000);
  pl_gfx_begin_scene();
  pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
  pl_gfx_set_render_state(PL_RS_LIGHTING, 0);
  quad(100, 100, 300, 200, 0xFF00FF00);
  pl_gfx_end_scene();
  float x0, y0, x1, y1;
  grid_to_pixel(100, 100, &x0, &y0);
  grid_to_pixel(300, 200, &x1, &y1);
  EXPECT_EQ(pixel((int)x0 + 2, (int)y0 + 2), 0xFF00FF00u);
  EXPECT_EQ(pixel((int)x1 - 2, (int)y1 - 2), 0xFF00FF00u);
  EXPECT_EQ(pixel((int)x0 - 2, (int)y0 + 5), 0xFF000000u);
  EXPECT_EQ(pixel((int)x1 + 2, (int)y1 - 5), 0xFF000000u);
  EXPECT_EQ(pl_gfx_present(), PL_OK);
}

TEST_F(GlDevice, AlphaBlendAndAlphaTestFollowTheStates) {
  pl_gfx_clear(0xFF0000FF);
  pl_gfx_begin_scene();
  pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
  pl_gfx_set_render_state(PL_RS_ALPHABLENDENABLE, 1);
  pl_gfx_set_render_state(PL_RS_SRCBLEND, PL_BLEND_SRCALPHA);
  pl_gfx_set_render_state(PL_RS_DESTBLEND, PL_BLEND_INVSRCALPHA);
  pl_gfx_set_render_state(PL_RS_ALPHATESTENABLE, 1);
  pl_gfx_set_render_state(PL_RS_ALPHAREF, 0);
  pl_gfx_set_render_state(PL_RS_ALPHAFUNC, PL_CMP_GREATER);
  quad(0, 0, 320, 480, 0x80FF0000);   // half red over blue
  quad(320, 0, 640, 480, 0x00FF0000); // alpha 0: not drawn at all
  pl_gfx_end_scene();
  uint32_t left = pixel(200, 240), right = pixel(440, 240);
  EXPECT_NEAR((int)((left >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR((int)(left & 0xFF), 127, 2);
  EXPECT_EQ(right, 0xFF0000FFu);
}

// Pixel centres lie on whole coordinates, as on the device the game was drawn
// for: a quad from x 100.3 to 110.3 covers the centres 101 to 110.
TEST_F(GlDevice, PixelCentresLieOnWholeCoordinates) {
  // The grid maps linearly onto the buffer at depth 0: find where x 100.3 is.
  float p0, p1, unused;
  grid_to_pixel(0, 0, &p0, &unused);
  grid_to_pixel(640, 480, &p1, &unused);
  const float per = (p1 - p0) / 640.0f;
  auto grid_x = [&](float px) { return (px - p0) / per; };
  auto grid_y = [&](float py) { return (py - p0 * 0.75f) / per; };
  pl_gfx_clear(0xFF000000);
  pl_gfx_begin_scene();
  pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
  quad(grid_x(100.3f), grid_y(200.3f), grid_x(110.3f), grid_y(210.3f), 0xFF00FF00);
  pl_gfx_end_scene();
  const struct {
    int x, y;
    bool lit;
  } cases[] = {{100, 205, false}, {101, 205, true}, {110, 205, true}, {111, 205, false},
               {105, 200, false}, {105, 201, true}, {105, 210, true}, {105, 211, false}};
  for (const auto& c : cases)
    EXPECT_EQ(pixel(c.x, c.y), c.lit ? 0xFF00FF00u : 0xFF000000u) << c.x << "," << c.y;
}

// Depth is clipped as the game's device clips it, 0..1 from the near plane at
// 0.01 to the far plane at 10: a quad just in front of the near plane is cut
// away whole, one just behind it fills the screen. (The tunnel's eye flies
// through its rings, so this decides what shows as it passes them.)
TEST_F(GlDevice, NearAndFarPlanesClipAsTheGameExpects) {
  struct Case {
    float depth;  // distance from the eye under the 2D view
    bool drawn;
  } cases[] = {{0.007f, false}, {0.02f, true}, {9.9f, true}, {10.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // Wide enough at that depth to cover the whole buffer.
    const float r = c.depth, z = 2.0f - c.depth;  // world x, y 0 is at the quad's 1, 1
    pl_lvertex v[4] = {{1 - r, 1 - r, z, 0xFF00FF00u, 0, 0},
                       {1 + r, 1 - r, z, 0xFF00FF00u, 1, 0},
                       {1 + r, 1 + r, z, 0xFF00FF00u, 1, 1},
                       {1 - r, 1 + r, z, 0xFF00FF00u, 0, 1}};
    pl_gfx_clear(0xFF000000);
    pl_gfx_begin_scene();
    pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
    pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
    ASSERT_EQ(pl_gfx_draw_fan_up(2, v, sizeof(pl_lvertex)), PL_OK);
    pl_gfx_end_scene();
    EXPECT_EQ(pixel(320, 240), c.drawn ? 0xFF00FF00u : 0xFF000000u);
  }
}

// Texture stage 0 as the stage cells and sprites use it: colour is texture
// times vertex colour; alpha is the texture's alone under the default
// operation and texture times vertex under modulate.
TEST_F(GlDevice, StageZeroAlphaOperationThroughRealGl) {
  const uint8_t texel[4] = {255, 255, 255, 255};
  pl_texture* t = pl_tex_create_rgba(1, 1, texel);
  ASSERT_NE(t, nullptr);
  struct Case {
    uint32_t alphaop;
    int red, blue;
  } cases[] = {{PL_TOP_SELECTARG1, 255, 0}, {PL_TOP_MODULATE, 128, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alphaop);
    pl_gfx_clear(0xFF0000FF);
    pl_gfx_begin_scene();
    pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
    pl_gfx_set_render_state(PL_RS_ALPHABLENDENABLE, 1);
    pl_gfx_set_render_state(PL_RS_SRCBLEND, PL_BLEND_SRCALPHA);
    pl_gfx_set_render_state(PL_RS_DESTBLEND, PL_BLEND_INVSRCALPHA);
    pl_gfx_set_texture_stage_state(0, PL_TSS_COLOROP, PL_TOP_MODULATE);
    pl_gfx_set_texture_stage_state(0, PL_TSS_COLORARG1, PL_TA_TEXTURE);
    pl_gfx_set_texture_stage_state(0, PL_TSS_COLORARG2, PL_TA_DIFFUSE);
    pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, c.alphaop);
    pl_gfx_set_texture(0, t);
    quad(100, 100, 300, 300, 0x80FF0000);
    pl_gfx_end_scene();
    const uint32_t p = pixel(200, 240);
    EXPECT_NEAR((int)((p >> 16) & 0xFF), c.red, 2);
    EXPECT_NEAR((int)((p >> 8) & 0xFF), 0, 2);
    EXPECT_NEAR((int)(p & 0xFF), c.blue, 2);
  }
  pl_gfx_set_texture(0, nullptr);
  pl_tex_release(t);
}

// The cull modes name the winding of a face as it is seen on the screen:
// clockwise culls faces whose corners run clockwise, counter-clockwise the others.
TEST_F(GlDevice, CullModesAgainstBothWindingsOnTheScreen) {
  struct Case {
    uint32_t mode;
    bool clockwise;
    bool drawn;
  } cases[] = {
      {PL_CULL_NONE, true, true},  {PL_CULL_NONE, false, true},
      {PL_CULL_CW, true, false},   {PL_CULL_CW, false, true},
      {PL_CULL_CCW, true, true},   {PL_CULL_CCW, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.clockwise ? " cw" : " ccw"));
    pl_gfx_clear(0xFF000000);
    pl_gfx_begin_scene();
    pl_gfx_set_render_state(PL_RS_CULLMODE, c.mode);
    const float x0 = 100, y0 = 100, x1 = 300, y1 = 300;
    // Right along the top, then down: clockwise with y running down the screen.
    pl_lvertex cw[4] = {{x0 / 320, y0 / 240, 0, 0xFF00FF00u, 0, 0},
                        {x1 / 320, y0 / 240, 0, 0xFF00FF00u, 0, 0},
                        {x1 / 320, y1 / 240, 0, 0xFF00FF00u, 0, 0},
                        {x0 / 320, y1 / 240, 0, 0xFF00FF00u, 0, 0}};
    pl_lvertex ccw[4] = {cw[0], cw[3], cw[2], cw[1]};
    pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
    ASSERT_EQ(pl_gfx_draw_fan_up(2, c.clockwise ? cw : ccw, sizeof(pl_lvertex)), PL_OK);
    pl_gfx_end_scene();
    EXPECT_EQ(pixel(200, 200), c.drawn ? 0xFF00FF00u : 0xFF000000u);
  }
}

// A back buffer smaller than the window is drawn off screen and stretched at
// present; its pixels are the same as in a buffer the window's size, and they
// stay over presents.
TEST(DeviceStretch, SmallerBackBufferDrawsTheSamePixels) {
  void* win = pl_window_create("t", "t", nullptr, 640, 480, 0);
  ASSERT_NE(win, nullptr);
  if (!pl_gfx_create(PL_GFX_GL, 320, 240)) {
    pl_window_shutdown();
    GTEST_SKIP() << "no GL here";
  }
  pl_matrix w, v, p;
  game_matrices(&w, &v, &p);
  pl_gfx_set_transform(PL_TS_WORLD, &w);
  pl_gfx_set_transform(PL_TS_VIEW, &v);
  pl_gfx_set_transform(PL_TS_PROJECTION, &p);
  for (int frame = 0; frame < 2; frame++) {
    pl_gfx_clear(0xFF000000);
    pl_gfx_begin_scene();
    pl_gfx_set_render_state(PL_RS_CULLMODE, PL_CULL_NONE);
    // The design grid's centre quarter: 160..480 x 120..360 of 640 x 480.
    pl_lvertex q[4] = {{160.0f / 320, 120.0f / 240, 0, 0xFFFF0000u, 0, 0},
                       {480.0f / 320, 120.0f / 240, 0, 0xFFFF0000u, 0, 0},
                       {480.0f / 320, 360.0f / 240, 0, 0xFFFF0000u, 0, 0},
                       {160.0f / 320, 360.0f / 240, 0, 0xFFFF0000u, 0, 0}};
    pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
    ASSERT_EQ(pl_gfx_draw_fan_up(2, q, sizeof(pl_lvertex)), PL_OK);
    pl_gfx_end_scene();
    ASSERT_EQ(pl_gfx_present(), PL_OK);
  }
  uint8_t c[4], e[4];
  ASSERT_TRUE(pl_gfx_read_pixels(160, 120, 1, 1, c));  // the middle of 320 x 240
  ASSERT_TRUE(pl_gfx_read_pixels(4, 4, 1, 1, e));
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(e[0], 0);
  pl_gfx_release();
  pl_window_shutdown();
}

// The device asks for the present interval that waits for the retrace; where the
// driver refuses it, it presents without waiting and still draws.
TEST(DeviceInterval, RefusedRetraceWaitFallsBackToNone) {
  void* win = pl_window_create("t", "t", nullptr, 640, 480, 0);
  ASSERT_NE(win, nullptr);
  pl_gfx_test_refuse_vsync(1);
  const bool made = pl_gfx_create(PL_GFX_GL, 640, 480);
  pl_gfx_test_refuse_vsync(0);
  if (!made) {
    pl_window_shutdown();
    GTEST_SKIP() << "no GL here";
  }
  EXPECT_EQ(pl_gfx_swap_interval(), 0);
  EXPECT_EQ(pl_gfx_clear(0xFF336699u), PL_OK);
  EXPECT_EQ(pl_gfx_present(), PL_OK);
  uint8_t p[4];
  ASSERT_TRUE(pl_gfx_read_pixels(10, 10, 1, 1, p));
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[2], 0x99);
  pl_gfx_release();
  pl_window_shutdown();
}

TEST(Device, LostDeviceReportsUntilResetSucceedsAndResetRestoresDefaults) {
  ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_MODULATE);
  EXPECT_EQ(pl_gfx_present(), PL_OK);
  pl_gfx_test_lose_device(1);
  EXPECT_EQ(pl_gfx_present(), PL_ERR_DEVICELOST);
  EXPECT_EQ(pl_gfx_reset(800, 600), PL_ERR_DEVICELOST);
  pl_gfx_test_restore();
  EXPECT_EQ(pl_gfx_reset(800, 600), PL_OK);
  EXPECT_EQ(pl_gfx_backbuffer_width(), 800);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_SELECTARG1);
  EXPECT_EQ(pl_gfx_present(), PL_OK);
  pl_gfx_release();
}

TEST(Device, RecordingLogsStatesBindsAndVertices) {
  ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
  uint8_t px[4] = {255, 255, 255, 255};
  pl_texture* t = pl_tex_create_rgba(1, 1, px);
  pl_gfx_record(1);
  pl_gfx_set_render_state(PL_RS_ALPHAFUNC, PL_CMP_GREATER);
  pl_gfx_set_texture(0, t);
  pl_lvertex v[4] = {{1, 2, 3, 0xFF112233, 0.5f, 0.25f}};
  pl_gfx_set_fvf(0x142);
  pl_gfx_draw_fan_up(2, v, sizeof v[0]);
  ASSERT_EQ(pl_gfx_rec_count(), 4);
  EXPECT_EQ(pl_gfx_rec_get(0)->kind, PL_REC_RENDER_STATE);
  EXPECT_EQ(pl_gfx_rec_get(0)->value, (uint32_t)PL_CMP_GREATER);
  EXPECT_EQ(pl_gfx_rec_get(1)->value, pl_tex_id(t));
  const pl_rec* d = pl_gfx_rec_get(3);
  EXPECT_EQ(d->kind, PL_REC_DRAW);
  EXPECT_EQ(d->nverts, 4);
  EXPECT_EQ(d->v[0].color, 0xFF112233u);
  EXPECT_EQ(d->v[0].tv, 0.25f);
  pl_gfx_record(0);
  pl_tex_release(t);
  pl_gfx_release();
}

}  // namespace
