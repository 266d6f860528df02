// The bitmap font's pen, escapes and glyph table, and free text on the device.
#include <sys/stat.h>

#include "pl_codepage.h"
#include "render_util.h"

namespace {

std::string cp932(const char* utf8) {
  char out[1024];
  int n = pl_utf8_to_cp932(utf8, strlen(utf8), out, sizeof out);
  EXPECT_GE(n, 0) << utf8;
  return n < 0 ? std::string() : std::string(out, (size_t)n);
}

class BitmapFont : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pl_gfx_exists()) {
      ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
    }
    InitTexture();
    auto px = make_rgba(512, 512, [](int, int) { return 0xFFFFFFFFu; });
    std::string sheet = dir.path("font.png");
    ASSERT_TRUE(pl_image_write_png_rgba(sheet.c_str(), 512, 512, px.data()));
    ASSERT_TRUE(loadfont(sheet.c_str(), 0));
  }
  void TearDown() override {
    pl_gfx_record(0);
    release_slots();
    font_usable = 0;
  }
  // Draws and returns each glyph as pen x, pen y (from the area's corner), cell,
  // width in pixels and colour.
  struct Glyph { float x, y; int cell; float w; uint32_t col; };
  std::vector<Glyph> draw(const std::string& text, float zx, float zy, _RECT2D area = {0, 0, 640, 480}) {
    pl_gfx_record(1);
    printfont(area, zx, zy, text.c_str());
    std::vector<Glyph> out;
    for (const pl_rec& d : recorded(PL_REC_DRAW)) {
      float x = d.v[0].x * 320.0f - area.left, y = d.v[0].y * 240.0f - area.top;
      int col = (int)(d.v[0].tu * 512.0f) / 16, row = (int)(d.v[0].tv * 512.0f) / 16;
      out.push_back({x, y, row * 32 + col, (d.v[1].x - d.v[0].x) * 320.0f, d.v[0].color});
    }
    pl_gfx_record(0);
    return out;
  }
  ScratchDir dir;
};

TEST_F(BitmapFont, PenMovesAsTheEscapesAndScalesSay) {
  const std::string a_i = cp932("アイ");
  const struct {
    const char* name;
    std::string text;
    float zx, zy;
    _RECT2D area;
    std::vector<float> xs, ys;
  } cases[] = {
      {"letters are half width", "AB", 1, 1, {0, 0, 640, 480}, {0, 8}, {0, 0}},
      {"katakana are full width", a_i, 1, 1, {0, 0, 640, 480}, {0, 16}, {0, 0}},
      {"scale 2: letter 16, blank 16", "#4NO JOY", 2, 2, {0, 0, 640, 480}, {0, 16, 48, 64, 80},
       {0, 0, 0, 0, 0}},
      {"zx 1.2: 9.6 truncates to 9", "A B", 1.2f, 1.2f, {0, 0, 640, 480}, {0, 18}, {0, 0}},
      {"lower case is skipped", "AbC", 1, 1, {0, 0, 640, 480}, {0, 8}, {0, 0}},
      {"#n starts a new line", "A#nB", 1, 1, {10, 20, 640, 480}, {0, 0}, {0, 16}},
      {"past the bottom on a new line stops", "A#nB#nC", 1, 1, {0, 0, 640, 40}, {0, 0}, {0, 16}},
      {"magnified advance", "#+#+AB", 1, 1, {0, 0, 640, 480}, {0, 11}, {0, 0}},
      {"#8 and #9 change nothing", "#8A#9B", 1, 1, {0, 0, 640, 480}, {0, 8}, {0, 0}},
      {"a lone # at the end", "AB#", 1, 1, {0, 0, 640, 480}, {0, 8}, {0, 0}},
      {"a lead byte at the end", std::string("AB\x82"), 1, 1, {0, 0, 640, 480}, {0, 8}, {0, 0}},
      {"half-width katakana are single bytes", std::string("A\xB1" "B"), 1, 1, {0, 0, 640, 480},
       {0, 8}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Glyph> g = draw(c.text, c.zx, c.zy, c.area);
    ASSERT_EQ(g.size(), c.xs.size());
    for (size_t i = 0; i < g.size(); i++) {
      EXPECT_FLOAT_EQ(g[i].x, c.xs[i]) << i;
      EXPECT_FLOAT_EQ(g[i].y, c.ys[i]) << i;
    }
  }
}

TEST_F(BitmapFont, WrapsAfterTheGlyphThatCrossesTheRightLimit) {
  // Right edge 300 at zx 1.2: limit 281; 32 glyphs of 9 fit, the 33rd starts line 2.
  std::vector<Glyph> g = draw(std::string(40, 'A'), 1.2f, 1.2f, {0, 0, 300, 480});
  ASSERT_EQ(g.size(), 40u);
  EXPECT_FLOAT_EQ(g[31].x, 279);
  EXPECT_FLOAT_EQ(g[31].y, 0);
  EXPECT_FLOAT_EQ(g[32].x, 0);
  EXPECT_FLOAT_EQ(g[32].y, 19);
  // A pen exactly on the limit has not passed it: right 104 at zx 1 gives 88 = 11 x 8.
  g = draw(std::string(13, 'A'), 1, 1, {0, 0, 104, 480});
  ASSERT_EQ(g.size(), 13u);
  EXPECT_FLOAT_EQ(g[11].x, 88);
  EXPECT_FLOAT_EQ(g[11].y, 0);
  EXPECT_FLOAT_EQ(g[12].x, 0);
  EXPECT_FLOAT_EQ(g[12].y, 16);
}

TEST_F(BitmapFont, ColoursCellsAndMagnification) {
  std::vector<Glyph> g = draw("#4A#0B#7C", 1, 1);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].col, 0xFFFF6666u);
  EXPECT_EQ(g[1].col, 0xFF000000u);
  EXPECT_EQ(g[2].col, 0xFFFFFFFFu);
  EXPECT_EQ(g[0].cell, 192 + 2 + 10);  // after the comma, the full stop and the digits
  EXPECT_FLOAT_EQ(g[0].w, 8);
  const struct { const char* text; float scale; } mags[] = {
      {"A", 1.0f}, {"#-A", 1.0f}, {"#+#+A", 1.4f}, {"#+#+#+#+#+#+A", 2.0f}, {"#+#+#-A", 1.2f},
  };
  for (const auto& m : mags) {
    g = draw(m.text, 2, 2);
    ASSERT_EQ(g.size(), 1u) << m.text;
    EXPECT_FLOAT_EQ(g[0].w, 8 * 2 * m.scale) << m.text;
  }
  // The magnification starts again at 1.0 on every call.
  draw("#+#+#+", 1, 1);
  g = draw("A", 1, 1);
  EXPECT_FLOAT_EQ(g[0].w, 8);
  EXPECT_EQ(g[0].cell, 204);
}

TEST_F(BitmapFont, GlyphTableCoversTheTextsDrawnWithIt) {
  // 772 bytes of code page 932: two bytes to a cell, a single-byte character with a blank.
  ASSERT_EQ(strlen(dispstr), (size_t)DISPSTR_BYTES);
  uint32_t u[DISPSTR_BYTES];
  EXPECT_GT(pl_cp932_to_utf32(dispstr, DISPSTR_BYTES, u, DISPSTR_BYTES), 0);
  for (int k = 0; k < DISPSTR_CELLS; k++) {
    unsigned char a = (unsigned char)dispstr[2 * k], b = (unsigned char)dispstr[2 * k + 1];
    EXPECT_TRUE(pl_cp932_lead(a) || (a > 0x20 && a < 0x7F && b == ' ')) << k;
  }
  EXPECT_EQ(std::string(dispstr + 2 * 304, 2), cp932("々"));
  EXPECT_EQ(std::string(dispstr + 2 * 191, 2), cp932("￥"));
  // Every character of the captions drawn with this font has a cell: one draw each.
  const char* captions[] = {
      "スティックの設定を記録しました", " (接続されていません) ", "#4NO JOYSTICK IS CONNECTED.",
  };
  for (const char* c : captions) {
    std::string s = cp932(c);
    int want = 0;
    for (size_t i = 0; i < s.size();) {
      if (s[i] == '#') { i += 2; continue; }
      if (s[i] != ' ') want++;
      i += pl_cp932_lead((unsigned char)s[i]) ? 2 : 1;
    }
    EXPECT_EQ((int)draw(s, 1, 1).size(), want) << c;
  }
}

TEST_F(BitmapFont, LeavesTheDeviceStateAsItFoundIt) {
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_SELECTARG1);
  pl_gfx_set_render_state(PL_RS_ZENABLE, 0);
  pl_gfx_set_sampler_state(0, PL_SAMP_MAGFILTER, PL_TEXF_LINEAR);
  pl_gfx_set_texture(0, nullptr);
  ASSERT_EQ(draw("#4AB", 1, 1).size(), 2u);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_SELECTARG1);
  EXPECT_EQ(pl_gfx_get_render_state(PL_RS_ZENABLE), 0u);
  EXPECT_EQ(pl_gfx_get_sampler_state(0, PL_SAMP_MAGFILTER), (uint32_t)PL_TEXF_LINEAR);
  EXPECT_EQ(pl_gfx_get_texture(0), nullptr);
  // Without a loaded sheet nothing is drawn.
  font_usable = 0;
  EXPECT_TRUE(draw("AB", 1, 1).empty());
}

class FreeText : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pl_gfx_exists()) {
      ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
    }
    ASSERT_EQ(InitFont(), 1) << "the Japanese font " << font_face_path << " is installed";
  }
  void TearDown() override {
    pl_gfx_record(0);
    ReleaseFont();
  }
};

TEST_F(FreeText, DrawsOneOpaqueQuadOverItsRectangleAndRestoresState) {
  pl_gfx_set_render_state(PL_RS_ALPHATESTENABLE, 0);
  pl_gfx_set_texture_stage_state(0, PL_TSS_ALPHAOP, PL_TOP_SELECTARG1);
  pl_gfx_set_sampler_state(0, PL_SAMP_ADDRESSU, PL_TADDRESS_WRAP);
  pl_gfx_record(1);
  std::string s = cp932("上の設定でネットワークへ接続します");
  printstring({112, 300, 624, 460}, s.c_str(), 300, 255, -1);
  std::vector<pl_rec> d = recorded(PL_REC_DRAW);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].v[0].color, 0xFF2CFFFFu);  // 300 & 255 = 44, -1 & 255 = 255
  EXPECT_FLOAT_EQ(d[0].v[0].x * 320.0f, 112.0f);
  EXPECT_FLOAT_EQ(d[0].v[0].y * 240.0f, 300.0f);
  EXPECT_FLOAT_EQ(d[0].v[2].x * 320.0f, 624.0f);
  EXPECT_FLOAT_EQ(d[0].v[2].y * 240.0f, 460.0f);
  EXPECT_EQ(pl_gfx_get_render_state(PL_RS_ALPHATESTENABLE), 0u);
  EXPECT_EQ(pl_gfx_get_texture_stage_state(0, PL_TSS_ALPHAOP), (uint32_t)PL_TOP_SELECTARG1);
  EXPECT_EQ(pl_gfx_get_sampler_state(0, PL_SAMP_ADDRESSU), (uint32_t)PL_TADDRESS_WRAP);

  // Nothing for an empty text, an empty rectangle or without the font.
  pl_gfx_record(1);
  printstring({0, 0, 100, 100}, "", 255, 255, 255);
  printstring({0, 0, 0, 100}, "x", 255, 255, 255);
  ReleaseFont();
  printstring({0, 0, 100, 100}, "x", 255, 255, 255);
  EXPECT_TRUE(recorded(PL_REC_DRAW).empty());
}

TEST(FreeTextFace, AMissingFaceFailsInitAndDrawsNothing) {
  if (!pl_gfx_exists()) {
    ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
  }
  char saved[FONT_PATH_SIZE];
  memcpy(saved, font_face_path, sizeof saved);
  ReleaseFont();
  snprintf(font_face_path, sizeof font_face_path, "/nonexistent/face.ttf");
  EXPECT_EQ(InitFont(), 0);
  pl_gfx_record(1);
  printstring({0, 0, 200, 100}, "ABC", 255, 255, 255);
  EXPECT_TRUE(recorded(PL_REC_DRAW).empty());
  pl_gfx_record(0);
  memcpy(font_face_path, saved, sizeof saved);
}

// The face copied into the data tree is taken before the system's; without
// either, the lack is said on standard error once, not at every attempt.
TEST(FreeTextFace, TheDataTreesFaceComesFirstAndALackIsNamedOnce) {
  if (!pl_gfx_exists()) {
    ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
  }
  const std::string face = ScratchDir::read(font_face_path);
  if (face.empty()) GTEST_SKIP() << "no TrueType face to copy";
  char saved[FONT_PATH_SIZE], cwd[1024];
  memcpy(saved, font_face_path, sizeof saved);
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.path("system").c_str(), 0755), 0);
  dir.write("system/face.ttf", face);
  ASSERT_EQ(chdir(dir.path("").c_str()), 0);
  ReleaseFont();
  snprintf(font_face_path, sizeof font_face_path, "/nonexistent/face.ttf");
  EXPECT_EQ(InitFont(), 1);
  ReleaseFont();
  ASSERT_EQ(remove("system/face.ttf"), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitFont(), 0);
  EXPECT_EQ(InitFont(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  size_t said = 0;
  for (size_t at = err.find("no TrueType face"); at != std::string::npos;
       at = err.find("no TrueType face", at + 1))
    said++;
  EXPECT_LE(said, 1u) << err;
  ASSERT_EQ(chdir(cwd), 0);
  memcpy(font_face_path, saved, sizeof saved);
  InitFont();
}

}  // namespace

namespace {

// The texture each free text is drawn with, in drawing order.
std::vector<unsigned> text_textures(int count, int first) {
  pl_gfx_record(1);
  for (int i = first; i < first + count; i++) {
    char s[32];
    snprintf(s, sizeof s, "LINE %d", i);
    // Each text its own width: a text made again gets a texture of its own.
    printstring({0, 0, 100 + i, 20}, s, 255, 255, 255);
  }
  std::vector<unsigned> ids;
  for (const pl_rec& d : recorded(PL_REC_DRAW)) ids.push_back(d.value);
  pl_gfx_record(0);
  return ids;
}

}  // namespace

// A screen of a hundred texts draws them from the cache frame after frame; once
// the cache is full, the text drawn longest ago is the one made again.
TEST(FreeTextCache, AHundredTextsStayAndTheLeastRecentlyDrawnMakesWay) {
  if (!pl_gfx_exists()) {
    ASSERT_TRUE(pl_gfx_create(PL_GFX_NULL, 640, 480));
  }
  if (!InitFont()) GTEST_SKIP() << "no TrueType face";
  ResetFont();
  const std::vector<unsigned> first = text_textures(100, 0);
  ASSERT_EQ(first.size(), 100u);
  EXPECT_EQ(text_textures(100, 0), first);  // nothing made again
  // 28 more fill the cache; then text 0 is drawn again (now the most recent) and
  // one text more must push out text 1, the least recently drawn.
  text_textures(28, 100);
  EXPECT_EQ(text_textures(1, 0)[0], first[0]);
  text_textures(1, 500);
  EXPECT_EQ(text_textures(1, 0)[0], first[0]);
  EXPECT_EQ(text_textures(1, 2)[0], first[2]);
  EXPECT_NE(text_textures(1, 1)[0], first[1]);
  ReleaseFont();
}
