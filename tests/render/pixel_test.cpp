// What sprites and text look like on real GL (the offscreen video driver).
#include "app.h"
#include "gl_device.h"
#include "pl_codepage.h"
#include "pl_math.h"
#include "pl_window.h"
#include "render_util.h"

namespace {

class Pixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!use_gl_device()) GTEST_SKIP() << "no GL here";
    app_set_matrices();  // the game's own transforms
    w = world;
    v = view;
    p = proj;
    InitTexture();
  }
  void TearDown() override { release_slots(); }
  // Back-buffer pixel of a design-grid point.
  uint32_t at_grid(float gx, float gy) {
    pl_matrix wv, wvp;
    pl_matrix_multiply(&wv, &w, &v);
    pl_matrix_multiply(&wvp, &wv, &p);
    pl_vec3 in = {gx / 320.0f, gy / 240.0f, 0};
    pl_vec3 c = pl_vec3_transform_coord(&in, &wvp, nullptr);
    int px = (int)((c.x + 1.0f) * 0.5f * 640.0f), py = (int)((1.0f - c.y) * 0.5f * 480.0f);
    uint8_t q[4] = {};
    EXPECT_TRUE(pl_gfx_read_pixels(px, py, 1, 1, q));
    return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];  // RGB
  }
  // A sheet in slot 1 and a sprite of its 64 x 64 corner, anchored at its corner.
  template <class F>
  void sheet(F fn) {
    auto px = make_rgba(512, 512, fn);
    pl_tex_release(pTexture[1]);
    pTexture[1] = pl_tex_create_rgba(512, 512, px.data());
    piece = {};
    piece.src_right = piece.src_bottom = 64;
    piece.tex_slot = 1;
    sp = {1, &piece};
  }
  void frame(uint32_t bg) {
    pl_gfx_clear(bg);
    pl_gfx_begin_scene();
  }
  pl_matrix w, v, p;
  sbody piece;
  stype sp;
};

int chan(uint32_t rgb, int shift) { return (int)((rgb >> shift) & 0xFF); }

TEST_F(Pixels, TintFadeAndTransparentTexels) {
  // Left half opaque (200, 150, 100), right half alpha 0.
  sheet([](int x, int) { return x < 32 ? 0xFFC89664u : 0x00FFFFFFu; });
  const struct { uint32_t col; int r, g, b; } cases[] = {
      {0xFFFFFFFFu, 200, 150, 100},
      {0xFFFF0000u, 200, 0, 0},                    // red kept, green and blue gone
      {0xAAFFFFFFu, 133, 100, 66 + 85},            // 170/255 over blue (0, 0, 255)
  };
  for (const auto& c : cases) {
    frame(0xFF0000FFu);
    putsprite(&sp, 100, 100, 2, 2, 0, c.col, 1, nullptr);
    pl_gfx_end_scene();
    uint32_t in = at_grid(132, 164), clear = at_grid(200, 164);
    EXPECT_NEAR(chan(in, 16), c.r, 2) << std::hex << c.col;
    EXPECT_NEAR(chan(in, 8), c.g, 2) << std::hex << c.col;
    EXPECT_NEAR(chan(in, 0), c.b, 2) << std::hex << c.col;
    EXPECT_EQ(clear, 0x0000FFu) << "alpha-0 texels leave the background";
  }
}

TEST_F(Pixels, MirroringSwapsLeftAndRight) {
  sheet([](int x, int) { return x < 32 ? 0xFFFF0000u : 0xFF00FF00u; });
  frame(0xFF000000u);
  putsprite(&sp, 100, 100, 2, 2, 0, 0xFFFFFFFFu, 1, nullptr);   // x 100..228
  putsprite(&sp, 500, 100, 2, 2, 0, 0xFFFFFFFFu, 0, nullptr);   // x 372..500, mirrored
  pl_gfx_end_scene();
  EXPECT_EQ(at_grid(110, 160), 0xFF0000u);
  EXPECT_EQ(at_grid(218, 160), 0x00FF00u);
  EXPECT_EQ(at_grid(382, 160), 0x00FF00u);
  EXPECT_EQ(at_grid(490, 160), 0xFF0000u);
}

TEST_F(Pixels, ScrambledCopyLooksLikeThePlainImage) {
  ScratchDir dir;
  auto px = make_rgba(512, 512, [](int x, int y) {
    return 0xFF000000u | (uint32_t)(x * 4 % 256) << 16 | (uint32_t)(y * 4 % 256) << 8 |
           (uint32_t)((x ^ y) * 4 % 256);
  });
  InFolder in(dir.path(""));
  ASSERT_TRUE(in.ok);
  std::string plain = "s.png";  // the copy is written only inside the data tree
  ASSERT_TRUE(pl_image_write_png_rgba(plain.c_str(), 512, 512, px.data()));
  ASSERT_EQ(loadsprite(plain.c_str(), &pTexture[2], nullptr, LOADMODE_EXPORT), 1);
  ASSERT_EQ(loadsprite((plain + ".zqf").c_str(), &pTexture[3], nullptr, LOADMODE_SCRAMBLED), 1);
  pl_tex_release(pTexture[2]);
  ASSERT_EQ(loadsprite(plain.c_str(), &pTexture[2], nullptr, LOADMODE_PLAIN), 1);
  sbody a = {}, b = {};
  a.src_right = a.src_bottom = b.src_right = b.src_bottom = 64;
  a.tex_slot = 2;
  b.tex_slot = 3;
  stype sa = {1, &a}, sb = {1, &b};
  // The same place in two frames: the read-backs must match pixel for pixel.
  std::vector<uint8_t> shot[2];
  const stype* sprites[2] = {&sa, &sb};
  for (int i = 0; i < 2; i++) {
    frame(0xFF000000u);
    putsprite(sprites[i], 0, 0, 4, 4, 0, 0xFFFFFFFFu, 1, nullptr);
    pl_gfx_end_scene();
    shot[i].resize(640 * 480 * 4);
    ASSERT_TRUE(pl_gfx_read_pixels(0, 0, 640, 480, shot[i].data()));
  }
  EXPECT_TRUE(shot[0] == shot[1]);
  EXPECT_NE(at_grid(10, 10), at_grid(200, 200));
}

TEST_F(Pixels, FreeTextWrapsInsideItsRectangle) {
  ASSERT_EQ(InitFont(), 1);
  char text[512];
  const char* utf8 = "設定を再度読み込み、最新の情報にします。設定を再度読み込み、最新の情報にします。";
  int n = pl_utf8_to_cp932(utf8, strlen(utf8), text, sizeof text);
  ASSERT_GT(n, 0);
  const _RECT2D r = {100, 100, 300, 200};
  frame(0xFF000000u);
  printstring(r, text, 255, 255, 255);
  printstring({0, 300, 640, 400}, "", 255, 255, 255);
  pl_gfx_end_scene();
  // Rows of text: count the lines of the rectangle with any lit pixel in 20-pixel bands.
  int lit_bands = 0;
  for (int band = 0; band < 5; band++) {
    bool lit = false;
    for (int y = band * 20 + 2; y < band * 20 + 18 && !lit; y += 2)
      for (int x = 100; x < 300 && !lit; x += 2) lit = at_grid((float)x, (float)(100 + y)) != 0;
    lit_bands += lit;
  }
  EXPECT_GE(lit_bands, 3) << "40 full-width characters do not fit in 200 pixels";
  // Nothing outside the rectangle, and nothing for the empty text.
  for (int y = 60; y < 460; y += 3) {
    EXPECT_EQ(at_grid(96, (float)y), 0u) << y;
    EXPECT_EQ(at_grid(304, (float)y), 0u) << y;
  }
  for (int x = 0; x < 640; x += 3) {
    EXPECT_EQ(at_grid((float)x, 96), 0u) << x;
    EXPECT_EQ(at_grid((float)x, 204), 0u) << x;
    EXPECT_EQ(at_grid((float)x, 350), 0u) << x;
  }
  ReleaseFont();
}

// A device reset keeps the textures: a sprite and the free text drawn after
// it read the same texels as before (the font goes and comes back as the reset
// of the shell does it).
TEST_F(Pixels, TexturesAndTheFontSurviveADeviceReset) {
  sheet([](int x, int) { return x < 32 ? 0xFFC89664u : 0xFF3264C8u; });
  ASSERT_EQ(InitFont(), 1);
  auto draw = [&](uint32_t* left, uint32_t* right, int* lit) {
    app_set_matrices();
    frame(0xFF000000u);
    putsprite(&sp, 100, 100, 2, 2, 0, 0xFFFFFFFFu, 1, nullptr);
    printstring({300, 100, 600, 140}, "TOVALUNE", 255, 255, 255);
    pl_gfx_end_scene();
    *left = at_grid(132, 164);
    *right = at_grid(200, 164);
    *lit = 0;
    for (int y = 100; y < 130; y += 2)
      for (int x = 300; x < 460; x += 2) *lit += at_grid((float)x, (float)y) != 0;
  };
  uint32_t l0, r0, l1, r1;
  int lit0, lit1;
  draw(&l0, &r0, &lit0);
  EXPECT_EQ(chan(l0, 16), 200);
  EXPECT_EQ(chan(r0, 0), 200);
  ASSERT_GT(lit0, 20);
  ReleaseFont();
  ASSERT_EQ(pl_gfx_reset(640, 480), PL_OK);
  ASSERT_EQ(InitFont(), 1);
  draw(&l1, &r1, &lit1);
  EXPECT_EQ(l1, l0);
  EXPECT_EQ(r1, r0);
  EXPECT_EQ(lit1, lit0);
  ReleaseFont();
}

// A palette in force changes what a paletted sheet shows: drawn without it
// the sheet's own colour, with it the palette file's, and a later "#PALETTE"
// the later file's.
TEST_F(Pixels, APaletteInForceChangesTheSheetsColours) {
  ScratchDir dir;
  std::vector<uint8_t> idx(16 * 16, 7);
  uint8_t rgb[768] = {}, pal[PALETTE_BYTES];
  rgb[7 * 3] = 200;  // the sheet's own entry 7: (200, 0, 0)
  ASSERT_TRUE(pl_image_write_png_indexed(dir.path("pal.png").c_str(), 16, 16, idx.data(), rgb, 256,
                                         nullptr, 0));
  rgb[7 * 3] = 0;
  rgb[7 * 3 + 1] = 180;  // green.pal: (0, 180, 0)
  pl_image_make_plte(rgb, pal);
  dir.write("green.pal", std::string((const char*)pal, sizeof pal));
  rgb[7 * 3 + 1] = 0;
  rgb[7 * 3 + 2] = 160;  // blue.pal: (0, 0, 160)
  pl_image_make_plte(rgb, pal);
  dir.write("blue.pal", std::string((const char*)pal, sizeof pal));
  const std::string sheet = "#PURELOAD " + dir.path("pal.png") + " 0\n";
  const std::string sprite = "#BMPDEFINEEND\n#SPRITE 0 1\n0 0 0 0 0 1 1 0 0 0 0 0 0 0 0\n#SPRITEALLEND\n";
  const struct { const char* name; std::string text; uint32_t rgb; } cases[] = {
      {"no palette", "#BMPDEFINE\n" + sheet + sprite, 0xC80000u},
      {"green in force", "#PALETTE " + dir.path("green.pal") + "\n#BMPDEFINE\n" + sheet + sprite,
       0x00B400u},
      {"blue replaces green", "#PALETTE " + dir.path("green.pal") + "\n#BMPDEFINE\n#PALETTE " +
                                  dir.path("blue.pal") + "\n" + sheet + sprite,
       0x0000A0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    static stype table[SPRITE_TABLE_SIZE];
    const std::string f = dir.write("set.txt", c.text);
    ASSERT_EQ(loadspritesrc(f.c_str(), table, SPRITE_TABLE_SIZE, pTexture, TEXBASE_SYSTEM), 0);
    frame(0xFF000000u);
    putsprite(&table[0], 100, 100, 2, 2, 0, 0xFFFFFFFFu, 1, nullptr);
    pl_gfx_end_scene();
    EXPECT_EQ(at_grid(110, 110), c.rgb);
    freesprite(table, SPRITE_TABLE_SIZE);
    release_slots();
  }
}

}  // namespace

namespace {

// A busy frame: sprites from two sheets taking turns and in runs, tinted,
// rotated and mirrored, overlapping with partial alpha, free text between them,
// and a clip cutting some.
void busy_frame(void) {
  pl_gfx_clear(0xFF102030u);
  pl_gfx_begin_scene();
  sbody a = {}, b = {};
  a.src_right = a.src_bottom = b.src_right = b.src_bottom = 64;
  a.tex_slot = 1;
  b.tex_slot = 2;
  b.ofs_x = 16;
  stype sa = {1, &a}, sb = {1, &b};
  _RECT2D clip = {40, 40, 600, 440};
  for (int i = 0; i < 40; i++) {
    const stype* s = (i % 5 < 3) ? &sa : &sb;  // runs of one sheet, then a change
    const uint32_t tint = i % 4 == 0 ? 0x80FFFFFFu : i % 4 == 1 ? 0xFFFF8040u : 0xFFFFFFFFu;
    // States the sprite leaves alone change between draws of one sheet: where
    // the alpha comes from, so texels of alpha 0 show or not.
    pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_SELECTARG1);
    pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAARG1, i % 3 ? PL_TA_TEXTURE : PL_TA_DIFFUSE);
    if (i % 8 == 5) {  // an untextured quad added on top, as a flash would be
      pl_gfx_set_texture(0, nullptr);
      pl_gfx_set_render_state(PL_RS_SRCBLEND, PL_BLEND_ONE);
      pl_gfx_set_render_state(PL_RS_DESTBLEND, PL_BLEND_ONE);
      pl_gfx_set_render_state(PL_RS_ALPHATESTENABLE, 0);
      const float x0 = (float)(i * 11), y0 = (float)(i * 9), x1 = x0 + 120, y1 = y0 + 90;
      pl_lvertex q[4] = {{x0 / 320, y0 / 240, 0, 0xFF402000u, 0, 0},
                         {x1 / 320, y0 / 240, 0, 0xFF402000u, 0, 0},
                         {x1 / 320, y1 / 240, 0, 0xFF002040u, 0, 0},
                         {x0 / 320, y1 / 240, 0, 0xFF002040u, 0, 0}};
      pl_gfx_draw_fan_up(2, q, sizeof(pl_lvertex));
    }
    putsprite(s, (i * 53) % 560, (i * 37) % 400, 1.5f, 1.5f, (i % 3) * 30, tint,
              i % 2 ? SPRITE_DIR_RIGHT : 0, i % 7 == 0 ? &clip : nullptr);
    if (i == 20) printstring({100, 200, 500, 260}, "BATCH TEST", 255, 255, 0);
  }
  pl_gfx_end_scene();
}

}  // namespace

// Holding draws back and handing them to GL together, with only the changed
// states sent, gives the very pixels of drawing each one by itself.
TEST_F(Pixels, BatchedFrameIsByteIdenticalToUnbatched) {
  InitFont();
  auto sheet1 = make_rgba(512, 512, [](int x, int y) {
    return (uint32_t)((x + y) * 3 % 256) << 24 | (uint32_t)(x * 4 % 256) << 16 | 0x00FF00u;
  });
  auto sheet2 = make_rgba(512, 512, [](int x, int y) {
    return ((x / 8 + y / 8) % 2 ? 0xFF000000u : 0x00000000u) | (uint32_t)(y * 4 % 256);
  });
  pTexture[1] = pl_tex_create_rgba(512, 512, sheet1.data());
  pTexture[2] = pl_tex_create_rgba(512, 512, sheet2.data());
  std::vector<uint8_t> shot[2];
  unsigned submissions[2];
  // Drawn into the window's own buffer and into the off-screen one.
  for (int offscreen = 0; offscreen < 2; offscreen++) {
    SCOPED_TRACE(offscreen ? "off screen" : "in the window");
    pl_gfx_test_offscreen(offscreen);
    for (int i = 0; i < 2; i++) {
      pl_gfx_test_batching(i == 0 ? 1 : 0);
      const unsigned before = pl_gfx_test_submissions();
      busy_frame();
      submissions[i] = pl_gfx_test_submissions() - before;
      shot[i].resize(640 * 480 * 4);
      ASSERT_TRUE(pl_gfx_read_pixels(0, 0, 640, 480, shot[i].data()));
    }
    pl_gfx_test_batching(1);
    EXPECT_TRUE(shot[0] == shot[1]);
  }
  pl_gfx_test_offscreen(0);
  // Not a blank frame, and batching really joined draws: 40 sprites (some cut
  // away whole by the clip) and the text, in fewer submissions.
  EXPECT_NE(at_grid(0, 0), 0x102030u);
  EXPECT_GE(submissions[1], 40u);
  EXPECT_LT(submissions[0], submissions[1]);
  // Ten sprites of one sheet and one state go to GL as one.
  pl_gfx_clear(0xFF000000u);
  pl_gfx_begin_scene();
  sbody a = {};
  a.src_right = a.src_bottom = 64;
  a.tex_slot = 1;
  stype sa = {1, &a};
  const unsigned before = pl_gfx_test_submissions();
  for (int i = 0; i < 10; i++) putsprite(&sa, i * 50, 100, 1, 1, 0, 0xFFFFFFFFu, 1, nullptr);
  pl_gfx_end_scene();
  EXPECT_EQ(pl_gfx_test_submissions() - before, 1u);
  ReleaseFont();
}
