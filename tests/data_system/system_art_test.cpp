// The built tree's system and select sprite sets, loaded with the game's own
// loader: every sprite the sprite table lists must be there with the box and
// anchor the screens draw it by, on the sheets and slots its set owns, and the
// super-art tunnel must find its texture in slot 2. On real GL a few screens'
// worth of them are drawn and written to build/shots/system/ for a person to
// look at.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app.h"
#include "pl_gfx.h"
#include "pl_image.h"
#include "pl_math.h"
#include "pl_window.h"
#include "render.h"
#include "screens.h"
#include "stage3d.h"
#include "stagerec.h"
#include "texture_slots.h"

namespace {

struct TableLine {
  char set;  // 's' system, 'p' select
  int num, w, h, ax, ay;
  int line;
};

std::vector<TableLine> read_table() {
  std::vector<TableLine> out;
  std::string path = std::string(TV_SOURCE_DIR) + "/datasrc/system/SPRITES.txt";
  FILE* fp = fopen(path.c_str(), "r");
  if (!fp) return out;
  char buf[512], set[8];
  int n = 0;
  while (fgets(buf, sizeof buf, fp)) {
    n++;
    TableLine t;
    if (buf[0] == ';' || buf[0] == '\n') continue;
    if (sscanf(buf, "%7s %d %dx%d %d,%d", set, &t.num, &t.w, &t.h, &t.ax, &t.ay) != 6) {
      ADD_FAILURE() << path << ":" << n << " is not a sprite line";
      continue;
    }
    t.set = set[0] == 's' ? 's' : 'p';
    t.line = n;
    out.push_back(t);
  }
  fclose(fp);
  return out;
}

std::string slurp(const std::string& path) {
  std::string s;
  FILE* fp = fopen(path.c_str(), "rb");
  if (!fp) return s;
  char b[4096];
  size_t k;
  while ((k = fread(b, 1, sizeof b, fp)) > 0) s.append(b, k);
  fclose(fp);
  return s;
}

// One window and device for the program, never torn down (the GL driver's own
// allocations would otherwise show as leaks); the null device where GL is missing.
bool g_gl = false;
void device() {
  static bool up = false;
  if (up) return;
  up = true;
  if (pl_gfx_exists()) pl_gfx_release();
  g_gl = pl_window_create("t", "t", nullptr, 640, 480, 0) && pl_gfx_create(PL_GFX_GL, 640, 480);
  if (!g_gl) pl_gfx_create(PL_GFX_NULL, 640, 480);
}

class SystemArt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << "no data tree at " << TV_DATA_DIR;
    device();
    InitTexture();
    InitTextureSub();
    initsprite(systemsprite, SPRITE_TABLE_SIZE);
    initsprite(pselsprite, PSELSPRITE_SIZE);
    ASSERT_EQ(loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture,
                            TEXBASE_SYSTEM), 0);
    ASSERT_EQ(loadspritesrc("system\\pselsprite.txt", pselsprite, PSELSPRITE_SIZE, pTexture,
                            TEXBASE_SELECT), 0);
  }
  void TearDown() override {
    freesprite(systemsprite, SPRITE_TABLE_SIZE);
    freesprite(pselsprite, PSELSPRITE_SIZE);
    release_slots();
  }
  static const stype* sprite_of(char set, int num) {
    return set == 's' ? &systemsprite[num] : &pselsprite[num];
  }
};

TEST_F(SystemArt, EveryListedSpriteHasItsBoxAndAnchorOnItsOwnSheets) {
  std::vector<TableLine> table = read_table();
  ASSERT_GT(table.size(), 100u);
  for (const TableLine& t : table) {
    SCOPED_TRACE("SPRITES.txt line " + std::to_string(t.line) + ", sprite " + std::to_string(t.num));
    ASSERT_LT(t.num, t.set == 's' ? SPRITE_TABLE_SIZE : PSELSPRITE_SIZE);
    const stype* s = sprite_of(t.set, t.num);
    ASSERT_NE(s->body, nullptr);
    ASSERT_GT(s->count, 0);
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (int k = 0; k < s->count; k++) {
      const sbody& b = s->body[k];
      // System sheets are slots 1 to 4, select sheets 25 on.
      if (t.set == 's') {
        EXPECT_TRUE(b.tex_slot >= 1 && b.tex_slot <= 4) << b.tex_slot;
      } else {
        EXPECT_TRUE(b.tex_slot >= 25 && b.tex_slot < TEXTURE_SLOTS) << b.tex_slot;
      }
      EXPECT_NE(pTexture[b.tex_slot], nullptr);
      EXPECT_TRUE(b.src_left >= 0 && b.src_top >= 0 && b.src_right <= SHEET_SIZE &&
                  b.src_bottom <= SHEET_SIZE && b.src_right > b.src_left &&
                  b.src_bottom > b.src_top);
      int w = b.src_right - b.src_left, h = b.src_bottom - b.src_top;
      x0 = std::min(x0, b.ofs_x), y0 = std::min(y0, b.ofs_y);
      x1 = std::max(x1, b.ofs_x + w), y1 = std::max(y1, b.ofs_y + h);
      for (int q = 0; q < 4; q++) EXPECT_EQ(b.attack_box[q] | b.body_box[q], 0);
    }
    EXPECT_EQ(x1 - x0, t.w);
    EXPECT_EQ(y1 - y0, t.h);
    EXPECT_EQ(-x0, t.ax);
    EXPECT_EQ(-y0, t.ay);
  }
}

TEST_F(SystemArt, SpritesTheScreensNeedByNumber) {
  // The digits drawn by putnumber, the bars whose width the display sets, the
  // overlay, the portraits and their flashes.
  for (int d = 37; d <= 46; d++) EXPECT_NE(systemsprite[d].body, nullptr) << d;
  for (int d = 21; d <= 30; d++) EXPECT_NE(systemsprite[d].body, nullptr) << d;
  EXPECT_NE(systemsprite[111].body, nullptr);
  for (int c = 0; c < 8; c++) {
    EXPECT_NE(pselsprite[c].body, nullptr) << c;
    EXPECT_NE(pselsprite[c + 10].body, nullptr) << c;
    EXPECT_NE(systemsprite[61 + c].body, nullptr) << c;
  }
  const struct { int num, min_width; } bars[] = {{10, 128}, {11, 144}, {12, 100}, {14, 100}};
  for (const auto& b : bars) {
    ASSERT_NE(systemsprite[b.num].body, nullptr);
    EXPECT_EQ(systemsprite[b.num].count, 1) << b.num;  // the width goes into piece 0
    const sbody& p = systemsprite[b.num].body[0];
    EXPECT_GE(p.src_right - p.src_left, b.min_width) << b.num;
  }
}

TEST_F(SystemArt, TunnelFindsItsOpaqueTextureInSlotTwo) {
  ASSERT_NE(pTexture[2], nullptr);
  // Slot 2 is texture 1 of the system set; its sheet's corner is the tunnel art.
  std::string path = texturefilename[2];
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string bytes = slurp(path);
  ASSERT_FALSE(bytes.empty()) << path;
  int w = 0, h = 0;
  uint8_t* px = pl_image_decode((const uint8_t*)bytes.data(), bytes.size(), &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  int clear = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 288; x++)
      if (px[((size_t)y * w + x) * 4 + 3] != 255) clear++;
  free(px);
  EXPECT_EQ(clear, 0);
  // The rings are built from what stands in slot 2.
  initpolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  for (int s = 0; s < 3; s++) {
    ASSERT_EQ(superarts_bg[s].enable, 1);
    EXPECT_EQ(superarts_bg[s].cel[0].texno, 2);
    EXPECT_EQ(superarts_bg[s].cel[0].tex, pTexture[2]);
  }
  closepolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
}

TEST_F(SystemArt, FilesKeepTheFormatExactly) {
  for (const char* name : {"system/sprite.txt", "system/pselsprite.txt"}) {
    std::string s = slurp(name);
    ASSERT_FALSE(s.empty()) << name;
    size_t start = 0;
    int line = 0;
    while (start < s.size()) {
      size_t end = s.find('\n', start);
      ASSERT_NE(end, std::string::npos) << name << ": the last line has no end";
      std::string l = s.substr(start, end - start);
      line++;
      EXPECT_FALSE(l.empty()) << name << ":" << line;
      EXPECT_EQ(l.find('\r'), std::string::npos) << name << ":" << line;
      if (!l.empty()) {
        EXPECT_NE(l.back(), ' ') << name << ":" << line;
      }
      EXPECT_LT(l.size(), 254u) << name << ":" << line;
      start = end + 1;
    }
  }
}

// ---- screenshots ---------------------------------------------------------------------------

class SystemShots : public SystemArt {
 protected:
  void SetUp() override {
    SystemArt::SetUp();
    if (!g_gl) GTEST_SKIP() << "no GL here";
    app_set_matrices();  // the game's own transforms
    w_ = world;
    v_ = view;
    p_ = proj;
    dir_ = TV_SHOTS_DIR;
    mkdir(dir_.c_str(), 0755);
    dir_ += "/system";
    mkdir(dir_.c_str(), 0755);
    font_ = access("system/font.png", R_OK) == 0 && loadfont("system\\font.png", 0);
  }
  void TearDown() override {
    font_usable = 0;
    SystemArt::TearDown();
  }
  static void spr(int n, int x, int y, float z, uint32_t colour = 0xFFFFFFFFu, int dir = 1,
                  float zy = 0, int rot = 0) {
    putsprite(&systemsprite[n], x, y, z, zy > 0 ? zy : z, rot, colour, dir, nullptr);
  }
  static void bar(int n, int width, int x, int y, float z, int dir) {
    sbody& b = systemsprite[n].body[0];
    int keep = b.src_right;
    b.src_right = b.src_left + width;
    spr(n, x, y, z, 0xFFFFFFFFu, dir);
    b.src_right = keep;
  }
  void begin() {
    pl_gfx_clear(0xFF000000u);
    pl_gfx_begin_scene();
  }
  void shot(const char* name) {
    pl_gfx_end_scene();
    std::string p = dir_ + "/" + name;
    EXPECT_TRUE(pl_gfx_save_png(p.c_str())) << p;
  }
  // The back-buffer colour (RGB) under a design-grid point.
  uint32_t at_grid(float gx, float gy) {
    pl_matrix wv, wvp;
    pl_matrix_multiply(&wv, &w_, &v_);
    pl_matrix_multiply(&wvp, &wv, &p_);
    pl_vec3 in = {gx / 320.0f, gy / 240.0f, 0};
    pl_vec3 c = pl_vec3_transform_coord(&in, &wvp, nullptr);
    int px = (int)((c.x + 1.0f) * 0.5f * 640.0f), py = (int)((1.0f - c.y) * 0.5f * 480.0f);
    uint8_t q[4] = {};
    EXPECT_TRUE(pl_gfx_read_pixels(px, py, 1, 1, q));
    return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];
  }
  void text(int l, int t, int r, int b, float z, const char* s) {
    if (font_) printfont(_RECT2D{l, t, r, b}, z, z, s);
  }
  pl_matrix w_, v_, p_;
  std::string dir_;
  bool font_ = false;
};

// Window pixels at the corners and the middle of the picture.
uint32_t window_pixel(int x, int y) {
  uint8_t q[4] = {};
  EXPECT_TRUE(pl_gfx_read_pixels(x, y, 1, 1, q));
  return (uint32_t)q[0] << 16 | (uint32_t)q[1] << 8 | q[2];
}
const int kProbes[5][2] = {{1, 1}, {638, 1}, {1, 478}, {638, 478}, {320, 240}};

TEST_F(SystemShots, CurtainsCoverTheWholePicture) {
  // The wipe where it must hide everything: the intro's first frame (mirrored),
  // the round end's last, the lobby's fade; the overlay wherever the camera is.
  const struct { int sprite, x, y; float zx, zy; int dir, camera; } cases[] = {
      {36, -240, -48, 2.4f, 2.4f, 2, -1}, {36, 896, -48, 2.4f, 2.4f, 1, -1},
      {36, 1600, -48, 8.0f, 4.0f, 1, -1}, {111, 0 - 64, -280, 2.4f, 2.4f, 1, 0},
      {111, 160 - 64, -280, 2.4f, 2.4f, 1, 160}, {111, 320 - 64, -280, 2.4f, 2.4f, 1, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("sprite " + std::to_string(c.sprite) + " at " + std::to_string(c.x));
    pl_gfx_clear(0xFFFFFFFFu);
    pl_gfx_begin_scene();
    if (c.camera >= 0) {
      pl_matrix cam;
      float a = c.camera / 160.0f;
      pl_vec3 eye = {a, -0.5f, 2.0f}, at = {a, -0.5f, -2.0f}, up = {0, -1, 0};
      pl_matrix_look_at_lh(&cam, &eye, &at, &up);
      pl_gfx_set_transform(PL_TS_VIEW, &cam);
    }
    putsprite(&systemsprite[c.sprite], c.x, c.y, c.zx, c.zy, 0, 0xFFFFFFFFu, c.dir, nullptr);
    pl_gfx_set_transform(PL_TS_VIEW, &v_);
    pl_gfx_end_scene();
    for (const auto& p : kProbes) {
      uint32_t px = window_pixel(p[0], p[1]);
      // Black under the wipe; under the overlay no white is left.
      if (c.sprite == 36) {
        EXPECT_EQ(px, 0u) << p[0] << "," << p[1];
      } else {
        EXPECT_LT(px & 0xFF, 0xC0u) << p[0] << "," << p[1];
      }
    }
  }
}

TEST_F(SystemShots, ContinueScreenCoversTheWindowToItsRightEdge) {
  // The continue screen itself, tick by tick: its picture (drawn at x -50,
  // zoom 2.4) must reach the window's last columns on every row, while the
  // count runs and under the game-over image.
  char token = 0;
  pD3D = pD3DDevice = &token;
  drawableflag = 1;
  runmode = _rstate{};
  runmode.mode = RUN_GAME_OVER;
  stage = _STAGETYPE{};
  struct { int tick; const char* when; } frames[] = {
      {40, "once the picture has faded in"}, {200, "mid-count"}, {330, "under the game-over image"}, {515, "as the image fades out"}};
  int t = 0;
  for (const auto& f : frames) {
    while (t < f.tick) {
      gameover(0, 0, &stage);
      t++;
    }
    SCOPED_TRACE(f.when);
    for (int y : {1, 120, 240, 360, 478})
      for (int x = 628; x < 640; x++) EXPECT_NE(window_pixel(x, y), 0u) << x << "," << y;
  }
  pD3D = pD3DDevice = nullptr;
  runmode = _rstate{};
}

// A stand-in for the stage: the backdrop tile, dimmed.
void stage_backdrop() {
  putsprite(&systemsprite[48], -48, -48, 2.4f, 2.4f, 0, 0xFF8090A0u, 1, nullptr);
}

TEST_F(SystemShots, FightScreens) {
  // Head-up display mid-fight.
  begin();
  stage_backdrop();
  spr(15, 320, 0, 2.0f);
  spr(17, 320, 18, 2.0f);
  bar(10, 96, 272, 16, 2.0f, 2);
  bar(11, 144, 272, 16, 2.0f, 2);
  bar(10, 40, 368, 16, 2.0f, 1);
  bar(11, 144, 368, 16, 2.0f, 1);
  spr(35, 256, 44, 2.0f);
  spr(35, 384, 44, 2.0f);
  spr(35, 416, 44, 2.0f);
  spr(47, 96, 128, 2.0f);
  putnumber(48, 128, 12, systemsprite, 37, 32, 100, 100);
  bar(12, 60, 20, 448, 2.4f, 1);
  spr(13, 20, 448, 2.4f);
  spr(14, 620, 448, 2.4f, 0xFFFFFFFFu, 2);
  spr(13, 620, 448, 2.4f, 0xFFFFFFFFu, 2);
  spr(16, 540, 484, 2.0f);
  spr(125, 320, 484, 2.0f);
  shot("hud.png");
  // Side 1's bar of 96 reaches from 272 to 80 (mirrored): orange inside, the
  // stage beyond it; the gauge of 60 at 2.4 from 20 is blue.
  const struct { float x, y; bool lit; int channel; } probes[] = {
      {200, 22, true, 16}, {90, 22, true, 16}, {60, 22, false, 16}, {100, 452, true, 0}};
  for (const auto& p : probes) {
    uint32_t c = at_grid(p.x, p.y);
    int v = (int)((c >> p.channel) & 0xFF);
    EXPECT_EQ(v > 160, p.lit) << p.x << "," << p.y << " " << std::hex << c;
  }

  // Round intro, phase 1 and phase 2.
  begin();
  stage_backdrop();
  spr(36, 4 * 60, -48, 2.4f, 0xFFFFFFFFu, 2);
  spr(20, 260, 220, 2.4f);
  spr(22, 400, 220, 2.4f + 0.3f);
  shot("round_intro.png");
  begin();
  stage_backdrop();
  spr(31, 320, 220, 1.6f, 0xFFFFFFFFu, 1, 0, 20);
  shot("fight.png");

  // Round end: the KO banner, the danger emblem and the wipe closing.
  begin();
  stage_backdrop();
  spr(15, 320, 0, 2.0f);
  spr(18, 320, 18, 2.0f);
  bar(11, 144, 272, 16, 2.0f, 2);
  bar(10, 20, 368, 16, 2.0f, 1);
  bar(11, 144, 368, 16, 2.0f, 1);
  spr(32, 320, 220, 2.4f);
  spr(36, 4 * 40, -48, 2.4f);
  shot("ko.png");

  // The super-art overlay lies in the stage's space: the stage view of the camera
  // at 160, then back to the 2D view.
  begin();
  stage_backdrop();
  pl_matrix cam;
  pl_vec3 eye = {1.0f, -0.5f, 2.0f}, at = {1.0f, -0.5f, -2.0f}, up = {0, -1, 0};
  pl_matrix_look_at_lh(&cam, &eye, &at, &up);
  pl_gfx_set_transform(PL_TS_VIEW, &cam);
  spr(111, 160 - 64, -280, 2.4f);
  pl_gfx_set_transform(PL_TS_VIEW, &v_);
  spr(19, 320, 18, 2.0f);
  shot("superart_overlay.png");

  // The tunnel, some way into its flight.
  initpolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  stage.sa_finish = 2;  // the flight runs, its voice has played
  global_pause = 0;
  for (int f = 0; f < 12; f++) {
    begin();
    superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
    pl_gfx_set_transform(PL_TS_VIEW, &v_);
    if (f == 11) shot("tunnel.png");
    else pl_gfx_end_scene();
  }
  // The rings fill the view with their texture: no black left in the middle.
  uint32_t mid = at_grid(320, 240);
  EXPECT_GT((mid & 0xFF) + ((mid >> 8) & 0xFF) + ((mid >> 16) & 0xFF), 150u) << std::hex << mid;
  stage.sa_finish = 0;
  superz = -1.0f;
  superrotate = 0.0f;
  closepolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
}

TEST_F(SystemShots, MenuScreens) {
  // Title, settled, the second item focused.
  begin();
  spr(109, 500, 368, 2.0f, 0x80FFFFFFu, 1, 2.0f);
  static const int items[5] = {98, 99, 100, 127, 101};
  for (int i = 0; i < 5; i++) spr(items[i], 638, 304 + 32 * i, 2.0f);
  spr(104, 638, 336, 2.0f);
  spr(136, -16, 16, 2.4f);
  shot("title.png");

  // Character select while choosing.
  begin();
  spr(48, -48, -48 - 40, 2.4f);
  spr(49, -48, -48, 2.4f);
  spr(50, 688, 518, 2.4f);
  spr(51, 320, 48, 2.4f);
  for (int s = 0; s < 8; s++) {
    int x = 340 - 16 * s + 36 * (s & 1), y = 160 + 24 * s + 40 * (s & 1);
    if (s < 6) spr(52 + s, x, y, 2.4f);
    if (s == 6) spr(110, x, y, 2.4f);
    if (s == 0) spr(58, x, y, 2.4f, 0xFFFFFFFFu, 1, 0, 30);
    if (s == 5) spr(59, x, y, 2.4f, 0xFFFFFFFFu, 1, 0, 30);
  }
  putsprite(&pselsprite[0], 100, 400, 2.4f, 2.4f, 0, 0xFFFFFFFFu, 1, nullptr);
  putsprite(&pselsprite[10], 100, 400, 2.7f, 2.7f, 0, 0x66FFFFFFu, 1, nullptr);
  spr(61, 100, 400, 2.4f);
  putsprite(&pselsprite[5], 540, 400, 2.4f, 2.4f, 0, 0xFFFFFFFFu, 1, nullptr);
  spr(66, 540, 400, 2.4f);
  shot("select.png");

  // The select's opening: the sweep and the banner opening.
  begin();
  spr(108, 64, 240, 4.0f, 0xC0FFFFFFu, 1, 1.0f);
  spr(51, 320, 240, 2.4f, 0xFFFFFFFFu, 1, 1.2f);
  shot("select_opening.png");

  // All eight portraits with their plates, for a look at each.
  begin();
  for (int c = 0; c < 8; c++) {
    int x = 44 + (c % 4) * 150, y = 220 + (c / 4) * 250;
    putsprite(&pselsprite[c], x, y, 1.6f, 1.6f, 0, 0xFFFFFFFFu, 1, nullptr);
    spr(61 + c, x, y, 1.6f);
    spr(52 + c % 6, x + 100, y - 150, 1.6f);
  }
  shot("portraits.png");

  // Key configuration: the first stick connected, the second not.
  begin();
  spr(48, -48, -48 - 20, 2.0f);
  spr(72, 320, 0, 2.0f);
  static const int px[2][4] = {{80, 200, 140, 260}, {400, 520, 460, 580}};
  static const int py[4] = {120, 120, 240, 240};
  for (int c = 0; c < 2; c++) {
    uint32_t colour = c ? 0x55FFFFFFu : 0xFFFFFFFFu;
    for (int k = 0; k < 4; k++) {
      spr(73 + k, px[c][k], py[k], 2.0f, colour);
      spr(77, px[c][k], py[k] + 40, 2.0f, colour);
      spr(79, px[c][k], py[k] + 48, 2.0f, colour);
      spr(80 + k, px[c][k], py[k] + 80, 2.0f, colour);
    }
  }
  spr(89, 320, 400, 2.0f);
  spr(94 + 1, 80, 360, 2.0f);
  spr(93, 80, 390, 2.0f);
  spr(88, px[0][1], py[1] + 74, 2.0f);
  spr(88, 320, 394, 2.0f, 0x55FFFFFFu);
  spr(91, 160, 60, 2.0f, 0xC0FFFFFFu);
  spr(92, 480, 60, 2.0f, 0xC0FFFFFFu);
  spr(90, 480, 200, 2.0f);
  shot("key_config.png");

  begin();
  spr(48, -48, -48, 2.0f);
  spr(72, 320, 0, 2.0f);
  spr(70, 64, 300, 2.0f);
  text(80, 310, 592, 470, 1.2f, "\x83\x58\x83\x65\x83\x42\x83\x62\x83\x4e\x82\xcc\x90\xdd\x92\xe8"
       "\x82\xf0\x8b\x4c\x98\x5e\x82\xb5\x82\xdc\x82\xb5\x82\xbd");
  text(80, 390, 592, 470, 2.0f, "#4NO JOYSTICK IS CONNECTED.");
  shot("key_config_saved.png");
}

TEST_F(SystemShots, StoryContinueLobbyAndChat) {
  InitFont();
  begin();
  spr(48, -48, -48 - 30, 2.0f);
  spr(70, 16, 359, 2.4f);
  spr(122, 416, 520, 1.0f);
  printstring(_RECT2D{80, 340, 560, 500}, "The rain had not stopped for three days.", 255, 255, 255);
  shot("story.png");

  begin();
  spr(124, -50, -80 + 5, 2.4f);
  for (int k = 0; k < 9; k++) spr(112 + k, 100 + 40 * k, 240, 2.4f);
  spr(21 + 7, 500, 230, 2.4f);
  shot("continue.png");

  begin();
  spr(124, -50, -80 + 12, 2.4f);
  for (int k = 0; k < 9; k++) spr(112 + k, 100 + 40 * k, 240, 2.4f, 0x40FFFFFFu);
  spr(121, 320, 240, 2.4f);
  shot("game_over.png");

  begin();
  spr(48, -48, -48 - 10, 2.0f);
  spr(131, 64, 100, 2.0f);
  spr(130, 440, 100, 2.0f);
  spr(70, 64, 300, 2.0f);
  spr(129, 430, 132 + 32, 2.0f);
  spr(132, 400, 10, 2.0f);
  text(220, 116, 380, 142, 1.6f, "#3PLAYER");
  text(220, 152, 380, 178, 1.6f, "#3TOVALUNE");
  text(220, 188, 380, 214, 1.6f, "#2192.168.0.2");
  text(220, 224, 380, 250, 1.6f, "#22302");
  text(440, 20, 600, 200, 1.2f, "PLAYER");
  printstring(_RECT2D{112, 300, 624, 460}, "Connecting as the client.", 255, 255, 255);
  shot("lobby.png");

  spr(133, 40, 0, 16.0f, 0xAAFFFFFFu, 1, 7.0f);
  spr(134, 40, 420, 16.0f, 0xAAAAAAAAu, 1, 3.0f);
  for (int k = 0; k < 3; k++)
    printstring(_RECT2D{100, 40 + 20 * k, 640, 480}, k ? "PLAYER: good luck" : "HOST: ready?", 221,
                221, 255);
  printstring(_RECT2D{100, 380, 640, 480}, "typing a line", 255, 255, 255);
  shot("lobby_chat.png");
  ReleaseFont();
}

}  // namespace
