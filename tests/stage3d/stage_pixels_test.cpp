// Through real GL (SDL's offscreen driver): a stage file with a far and a near
// layer, seen from three camera positions, lands where the matrices put it and
// so scrolls with the parallax; then the tunnel. Each frame is also written as a
// PNG into the working directory for a person to look at.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "app.h"
#include "pl_window.h"
#include "stage3d_util.h"
#include "stagerec.h"

namespace {

enum { W = 640, H = 480, SLOT_FAR = 5, SLOT_NEAR = 6, SLOT_TUNNEL = 2 };

intptr_t quiet_proc(void* w, uint32_t m, uintptr_t wp, intptr_t lp) {
  return pl_def_window_proc(w, m, wp, lp);
}

// Far layer: red, at file depth 0 (2.7 from the eye); near layer: green, at
// file depth 160 (the sprites' distance). Both start at file x 300.
const char* kStage =
    "; two layers\n"
    "#POLYDEFINE\n"
    "#OBJECT 0 1\n"
    "300 150 0 2000 150 0 2000 250 0 300 250 0 0xFFFFFFFF 0 0 0 4 4\n"
    "#OBJECT 1 1\n"
    "300 0 160 2000 0 160 2000 60 160 300 60 160 0xFFFFFFFF 1 0 0 4 4\n"
    "#POLYDEFINEEND\n"
    "#PUT 0 0 0 0\n"
    "#PUT 1 0 0 0\n";

// Two blues in 16-texel squares, so the rings' cells show as they turn.
pl_texture* checker_sheet() {
  std::vector<uint8_t> px(512 * 512 * 4);
  for (int y = 0; y < 512; y++)
    for (int x = 0; x < 512; x++) {
      uint8_t* p = &px[((size_t)y * 512 + x) * 4];
      const bool light = ((x / 16) + (y / 16)) % 2;
      p[0] = light ? 150 : 30;
      p[1] = light ? 180 : 60;
      p[2] = 255;
      p[3] = 255;
    }
  return pl_tex_create_rgba(512, 512, px.data());
}

class StagePixels : public ::testing::Test {
 protected:
  s3d::Scratch scratch;

  void SetUp() override {
    if (pl_gfx_exists()) pl_gfx_release();
    // One window for the whole run: the GL libraries stay loaded until the
    // process ends, so what they keep for themselves is not taken for ours.
    static void* window = pl_window_create("stage", "stage", quiet_proc, W, H, 0);
    if (!window || !pl_gfx_create(PL_GFX_GL, W, H)) GTEST_SKIP() << "no GL here";
    s3d::reset_tables();
    s3d::release_slots();
    initpolygonsrc(NULL, 0);
    pTexture[SLOT_FAR] = s3d::solid_sheet(255, 0, 0, 255);
    pTexture[SLOT_NEAR] = s3d::solid_sheet(0, 255, 0, 255);
    pTexture[SLOT_TUNNEL] = checker_sheet();
    app_set_matrices();  // the transforms of start-up
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    scrolly = 0;
    global_pause = 0;
    stage.sa_finish = 0;
  }
  void TearDown() override {
    s3d::reset_tables();
    s3d::release_slots();
    stage.sa_finish = 0;
    superz = -1.0f;
    superrotate = 0.0f;
    if (pl_gfx_exists()) pl_gfx_release();
  }

  std::vector<uint8_t> draw(int32_t x, const std::string& png) {
    pl_gfx_clear(0xFF000000u);
    pl_gfx_begin_scene();
    scroll(x, mapsprite);
    pl_gfx_end_scene();
    std::vector<uint8_t> px((size_t)W * H * 4);
    EXPECT_EQ(pl_gfx_read_pixels(0, 0, W, H, px.data()), 1);
    EXPECT_EQ(pl_gfx_save_png(png.c_str()), 1);
    return px;
  }

  // Where the matrices put a placed corner on the screen, in pixels.
  static void project(const float* p, float* sx, float* sy) {
    pl_matrix wv, wvp;
    pl_matrix_multiply(&wv, &world, &mapcamera);
    pl_matrix_multiply(&wvp, &wv, &proj);
    const pl_vec3 v = {p[0], p[1], p[2]};
    pl_vec3 c = pl_vec3_transform_coord(&v, &wvp, NULL);
    *sx = (c.x + 1.0f) / 2.0f * W;
    *sy = (1.0f - c.y) / 2.0f * H;
  }

  // The first column of row y whose channel ch is lit, or -1.
  static int first_lit(const std::vector<uint8_t>& px, int y, int ch) {
    for (int x = 0; x < W; x++)
      if (px[((size_t)y * W + x) * 4 + ch] > 128) return x;
    return -1;
  }
};

TEST_F(StagePixels, LayersScrollWithTheParallax) {
  const std::string path = scratch.write("mappoly1.txt", kStage);
  ASSERT_EQ(loadpolygonsrc(path.c_str(), 5, NULL, 0), 1);
  struct Layer {
    int set, channel;
    float first_edge;
  } layers[2] = {{0, 0, 0}, {1, 1, 0}};
  const int32_t cams[3] = {0, 80, 160};
  for (int32_t cam : cams) {
    SCOPED_TRACE(cam);
    std::vector<uint8_t> px = draw(cam, "stage_scroll_" + std::to_string(cam) + ".png");
    for (Layer& l : layers) {
      SCOPED_TRACE(l.set);
      const _POLYCELTYPE& c = polyobj[l.set].cel[0];
      float x0, y0, x3, y3;
      project(c.pos[0], &x0, &y0);
      project(c.pos[3], &x3, &y3);
      const int row = (int)((y0 + y3) / 2);
      ASSERT_GT(row, 0);
      ASSERT_LT(row, H);
      EXPECT_NEAR(first_lit(px, row, l.channel), x0, 1.5);
      if (cam == 0) l.first_edge = x0;
      if (cam == 160) l.first_edge -= x0;  // how far the layer moved
    }
  }
  // The near layer moves across the screen faster than the far one.
  EXPECT_GT(layers[1].first_edge, layers[0].first_edge + 50);
  EXPECT_GT(layers[0].first_edge, 100);
}

TEST_F(StagePixels, TunnelIsDrawnInPlaceOfTheStage) {
  const std::string path = scratch.write("mappoly1.txt", kStage);
  ASSERT_EQ(loadpolygonsrc(path.c_str(), 5, NULL, 0), 1);
  initpolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
  ASSERT_TRUE(create_sa_map(superarts_bg, SLOT_TUNNEL));
  stage.sa_finish = 1;
  // The eye flies through the rings and past them by frame 40.
  for (int frame = 1; frame <= 30; frame++) {
    const bool shot = frame == 1 || frame == 15 || frame == 30;
    if (!shot) {
      scroll(160, mapsprite);
      continue;
    }
    SCOPED_TRACE(frame);
    std::vector<uint8_t> px = draw(160, "tunnel_frame_" + std::to_string(frame) + ".png");
    int tunnel = 0, stage_px = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
      const uint8_t r = px[i], g = px[i + 1], b = px[i + 2];
      if (b > 100 && b > r && b > g) tunnel++;
      if ((r > 200 && g < 50) || (g > 200 && r < 50 && b < 50)) stage_px++;
    }
    EXPECT_GT(tunnel, W * H / 10);
    EXPECT_EQ(stage_px, 0);
  }
  EXPECT_EQ(stage.sa_finish, 2);
}

}  // namespace
