// putsprite and putnumber on the recording device: the quads they hand over.
#include "render_util.h"

namespace {

// Fixture that runs the drawing calls on a null device and reads the log back. A device is created
// only when none exists, so a test may start on one that earlier tests used, with the states they
// left set.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pl_gfx_exists()) {
      ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
    }
    InitTexture();
    static const uint8_t white[4] = {255, 255, 255, 255};
    // The pieces in these tests name slots 1 to 3. One white texel is enough, because the checks
    // look at vertices and texture ids, not pixels.
    for (int i = 1; i <= 3; i++) pTexture[i] = pl_tex_create_rgba(1, 1, white);
    // Starting the recording empties the log, so it comes after the textures are made; tests call
    // it again to measure one part alone.
    pl_gfx_record(1);
  }
  void TearDown() override {
    pl_gfx_record(0);
    release_slots();
  }
};

struct Corner { float x, y; };

struct QuadCase {
  const char* name;
  int32_t ofs_x, ofs_y, src_w, src_h;
  float zx, zy;
  // rot is in degrees. In dir, 0x1 faces right and 0x4 turns the picture upside down, so 5 does
  // both and 2 draws the same as 0.
  int32_t rot, dir;
  bool clipped;
  _RECT2D clip;
  int draws;
  // The order follows the picture's own corners: top left, top right, bottom right, bottom left. A
  // mirrored quad therefore starts at its right edge on the screen while u still runs from u0 to
  // u1.
  Corner c[4];       // design-grid corners in drawing order
  float u0, u1, v0, v1;  // texels, before the half-texel inset
};

TEST_F(Recording, PutspriteQuadsFollowFacingFlipRotationAndClip) {
  // Facing right, the left edge is 100 + 10 * 2 = 120 and the right edge 120 + 32 * 2 = 184.
  // Mirroring negates the offset too: 100 - 20 = 80, then 80 - 64 = 16. Clipping cuts texels along
  // with pixels: a clip at x 150 leaves 30 pixels, which at zoom 2 is 15 texels.
  const QuadCase cases[] = {
      {"facing right", 10, 5, 32, 16, 2, 2, 0, 1, false, {}, 1,
       {{120, 210}, {184, 210}, {184, 242}, {120, 242}}, 0, 32, 0, 16},
      {"mirrored", 10, 5, 32, 16, 2, 2, 0, 0, false, {}, 1,
       {{80, 210}, {16, 210}, {16, 242}, {80, 242}}, 0, 32, 0, 16},
      {"other bits than 0x1 and 0x4 ignored", 10, 5, 32, 16, 2, 2, 0, 2, false, {}, 1,
       {{80, 210}, {16, 210}, {16, 242}, {80, 242}}, 0, 32, 0, 16},
      {"negative zoom mirrors", 10, 5, 32, 16, -2, 2, 0, 1, false, {}, 1,
       {{80, 210}, {16, 210}, {16, 242}, {80, 242}}, 0, 32, 0, 16},
      {"flipped", 0, 5, 32, 16, 2, 2, 0, 5, false, {}, 1,
       {{100, 190}, {164, 190}, {164, 158}, {100, 158}}, 0, 32, 0, 16},
      {"rotated 90: right of the anchor goes below", 10, 5, 32, 16, 2, 2, 90, 1, false, {}, 1,
       {{90, 220}, {90, 284}, {58, 284}, {58, 220}}, 0, 32, 0, 16},
      {"clipped on the right", 10, 5, 32, 16, 2, 2, 0, 1, true, {0, 0, 150, 480}, 1,
       {{120, 210}, {150, 210}, {150, 242}, {120, 242}}, 0, 15, 0, 16},
      {"mirrored, clipped on the left", 10, 5, 32, 16, 2, 2, 0, 0, true, {40, 0, 640, 480}, 1,
       {{80, 210}, {40, 210}, {40, 242}, {80, 242}}, 0, 20, 0, 16},
      {"negative zoom, clipped on the left", 10, 5, 32, 16, -2, 2, 0, 1, true, {40, 0, 640, 480},
       1, {{80, 210}, {40, 210}, {40, 242}, {80, 242}}, 0, 20, 0, 16},
      {"flipped, clipped at the top", 0, 5, 32, 16, 2, 2, 0, 5, true, {0, 170, 640, 480}, 1,
       {{100, 190}, {164, 190}, {164, 170}, {100, 170}}, 0, 32, 0, 10},
      {"clipped both sides", 10, 5, 32, 16, 2, 2, 0, 1, true, {130, 220, 174, 232}, 1,
       {{130, 220}, {174, 220}, {174, 232}, {130, 232}}, 5, 27, 5, 11},
      {"wholly outside the clip", 10, 5, 32, 16, 2, 2, 0, 1, true, {200, 0, 640, 480}, 0, {}, 0,
       0, 0, 0},
  };
  for (const QuadCase& c : cases) {
    SCOPED_TRACE(c.name);
    sbody piece = {};
    piece.ofs_x = c.ofs_x;
    piece.ofs_y = c.ofs_y;
    // src_left and src_top stay zero, so the right and bottom edges equal the width and height.
    piece.src_right = c.src_w;
    piece.src_bottom = c.src_h;
    piece.tex_slot = 1;
    stype sp = {1, &piece};
    pl_gfx_record(1);
    putsprite(&sp, 100, 200, c.zx, c.zy, c.rot, 0xFFFFFFFFu, c.dir, c.clipped ? &c.clip : nullptr);
    std::vector<pl_rec> d = recorded(PL_REC_DRAW);
    ASSERT_EQ((int)d.size(), c.draws);
    // With no draw recorded, d[0] below would not exist.
    if (!c.draws) continue;
    ASSERT_EQ(d[0].nverts, 4);
    const float u[4] = {c.u0, c.u1, c.u1, c.u0}, v[4] = {c.v0, c.v0, c.v1, c.v1};
    // Each corner moves half a texel inward: "clipped on the right" expects u 0.5 / 512 and 14.5 /
    // 512. The divisor is 512 although the bound texture is 1 x 1.
    const float inset[4] = {0.5f, -0.5f, -0.5f, 0.5f}, vinset[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    for (int k = 0; k < 4; k++) {
      // Vertices hold grid x / 320 and y / 240; multiplying gives design-grid units again.
      EXPECT_NEAR(d[0].v[k].x * 320.0f, c.c[k].x, 1e-3) << k;
      EXPECT_NEAR(d[0].v[k].y * 240.0f, c.c[k].y, 1e-3) << k;
      EXPECT_EQ(d[0].v[k].z, 0.0f);
      EXPECT_EQ(d[0].v[k].color, 0xFFFFFFFFu);
      EXPECT_FLOAT_EQ(d[0].v[k].tu, (u[k] + inset[k]) / 512.0f) << k;
      EXPECT_FLOAT_EQ(d[0].v[k].tv, (v[k] + vinset[k]) / 512.0f) << k;
    }
  }
}

TEST_F(Recording, PutspriteSetsItsStatesAndBindsEachSheetOnce) {
  sbody pieces[4] = {};
  const int slots[4] = {2, 2, 3, 2};
  for (int i = 0; i < 4; i++) {
    pieces[i].src_right = pieces[i].src_bottom = 16;
    pieces[i].tex_slot = slots[i];
  }
  stype sp = {4, pieces};
  putsprite(&sp, 0, 0, 1, 1, 0, 0xFFFFFFFFu, 1, nullptr);
  std::vector<pl_rec> binds = recorded(PL_REC_TEXTURE), draws = recorded(PL_REC_DRAW);
  ASSERT_EQ(draws.size(), 4u);
  ASSERT_EQ(binds.size(), 3u);  // 2, 3, 2: bound again only on a change of slot
  EXPECT_EQ(binds[0].value, pl_tex_id(pTexture[2]));
  EXPECT_EQ(binds[1].value, pl_tex_id(pTexture[3]));
  EXPECT_EQ(draws[2].value, pl_tex_id(pTexture[3]));
  // The log is checked, not the device's state, which could hold an alpha operation set earlier.
  // An opaque white colour must not touch it.
  for (const pl_rec& r : recorded(PL_REC_TSS)) EXPECT_NE(r.a, PL_TSS_ALPHAOP);
  const struct { int state; uint32_t value; } want[] = {
      {PL_RS_ZENABLE, 1}, {PL_RS_CULLMODE, PL_CULL_NONE}, {PL_RS_LIGHTING, 0},
      {PL_RS_ALPHABLENDENABLE, 1}, {PL_RS_SRCBLEND, PL_BLEND_SRCALPHA},
      {PL_RS_DESTBLEND, PL_BLEND_INVSRCALPHA}, {PL_RS_ALPHATESTENABLE, 1}, {PL_RS_ALPHAREF, 0},
      {PL_RS_ALPHAFUNC, PL_CMP_GREATER},
  };
  for (const auto& w : want) EXPECT_EQ(pl_gfx_get_render_state(w.state), w.value) << w.state;
  EXPECT_EQ(pl_gfx_get_sampler_state(0, PL_SAMP_MAGFILTER), (uint32_t)PL_TEXF_NONE);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_COLOROP), (uint32_t)PL_TOP_MODULATE);

  // A tint sets the alpha operation and colours every vertex.
  pl_gfx_record(1);
  putsprite(&sp, 0, 0, 1, 1, 0, 0xAAFF0000u, 1, nullptr);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_MODULATE);
  for (const pl_rec& d : recorded(PL_REC_DRAW))
    for (int k = 0; k < 4; k++) EXPECT_EQ(d.v[k].color, 0xAAFF0000u);

  // Nothing at all for a missing or empty sprite.
  pl_gfx_record(1);
  // The count says 3 but there are no pieces, so the null pointer has to stop the draw.
  stype empty = {3, nullptr};
  putsprite(&empty, 0, 0, 1, 1, 0, 0xFFFFFFFFu, 1, nullptr);
  putsprite(nullptr, 0, 0, 1, 1, 0, 0xFFFFFFFFu, 1, nullptr);
  // Counts records of all kinds, so even a state change would fail here.
  EXPECT_EQ(pl_gfx_rec_count(), 0);
}

TEST_F(Recording, PutnumberDrawsDigitsLeftwardFromTheLastOne) {
  // Digit sprite d cuts cell d of the sheet, so the recorded u tells the digit.
  static sbody digits[10] = {};
  static stype table[20] = {};
  for (int d = 0; d < 10; d++) {
    digits[d].src_left = d * 16;
    digits[d].src_right = d * 16 + 16;
    digits[d].src_bottom = 16;
    digits[d].tex_slot = 1;
    // Digits start at entry 5, the base handed to putnumber. The entries outside 5 to 14 have no
    // pieces, so a wrong base shows up as missing draws.
    table[5 + d] = {1, &digits[d]};
  }
  // Zoom 100 draws the 16-texel digit 32 wide, and zoom 50 draws it 16 wide. A negative number is
  // drawn as a single 0.
  const struct { int32_t num, zoom; std::vector<int> digits; float width; } cases[] = {
      {120, 100, {0, 2, 1}, 32},
      {0, 100, {0}, 32},
      {7, 50, {7}, 16},
      {-5, 100, {0}, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num);
    pl_gfx_record(1);
    putnumber(560, 40, c.num, table, 5, 32, c.zoom, c.zoom);
    std::vector<pl_rec> d = recorded(PL_REC_DRAW);
    ASSERT_EQ(d.size(), c.digits.size());
    for (size_t i = 0; i < d.size(); i++) {
      // For 120 the left edges are 560, 528 and 496, last digit first.
      EXPECT_FLOAT_EQ(d[i].v[0].x * 320.0f, 560.0f - 32.0f * i);
      EXPECT_NEAR((d[i].v[1].x - d[i].v[0].x) * 320.0f, c.width, 1e-3);
      EXPECT_FLOAT_EQ(d[i].v[0].tu, (c.digits[i] * 16 + 0.5f) / 512.0f);
    }
  }
}

TEST(Rotate, QuarterAndHalfTurns) {
  // A positive quarter turn takes +x to +y, which is clockwise on the screen since grid y runs
  // down.
  const struct { int32_t rot; float x, y, ex, ey; } cases[] = {
      {90, 1, 0, 0, 1}, {-90, 1, 0, 0, -1}, {180, 2, 3, -2, -3}, {360, 5, 0, 5, 0}, {0, 4, 4, 4, 4},
  };
  for (const auto& c : cases) {
    float x = c.x, y = c.y;
    my_rotate(c.rot, &x, &y);
    EXPECT_NEAR(x, c.ex, 1e-5) << c.rot;
    EXPECT_NEAR(y, c.ey, 1e-5) << c.rot;
  }
}

}  // namespace
