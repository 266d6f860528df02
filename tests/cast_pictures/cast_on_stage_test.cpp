// The cast on the seven stages as a player sees them, drawn through real GL
// (software, SDL's offscreen driver) from the built data tree: every fighter's
// silhouette and every projectile stand out from what lies behind them in the
// fighting band on every stage, and pictures for a person to look at: side 1
// and side 2 of each fighter side by side, and each fighter's projectile on the
// stage where it is hardest to see. Without GL the tests are skipped.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "gamedata.h"
#include "gl_device.h"
#include "pl_gfx.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"
#include "texture_slots.h"

namespace {

enum { W = 640, H = 480, STAGES = 7, CHARS = 8 };
const char* const kChars[CHARS] = {"vidu",  "zore", "voz",   "daderu",
                                   "deroz", "vuru", "ridiz", "raze"};
// Each fighter's own stage (where it waits as the opponent).
const int kHome[CHARS] = {1, 4, 3, 2, 5, 6, 2, 7};
const uint32_t kClear = 0xFFFF00FFu;  // a colour no stage or sprite uses
const int kGround = 440;
const int kCamera = 160;
// The sprite numbers of the effect set: two flying frames per fighter.
const int kShotSprite = 40;
const int kShotScript = 20;

std::string map_file(int n) { return "map\\map" + std::to_string(n) + "\\mappoly1.txt"; }

// Relative luminance of an sRGB colour, 0..1.
float luminance(const uint8_t* c) {
  float l[3];
  for (int i = 0; i < 3; i++) {
    float v = c[i] / 255.0f;
    l[i] = v <= 0.04045f ? v / 12.92f : powf((v + 0.055f) / 1.055f, 2.4f);
  }
  return 0.2126f * l[0] + 0.7152f * l[1] + 0.0722f * l[2];
}

// The luminance contrast of two colours: 1 (the same) to 21 (black on white).
float contrast(const uint8_t* a, const uint8_t* b) {
  float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Contrast that a player reads at a glance as an edge (the usual figure for
// shapes and large lettering).
const float kReadable = 3.0f;

bool is_clear(const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

struct Frame {
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[((size_t)y * W + x) * 4]; }
};

class CastOnStage : public ::testing::Test {
 protected:
  char old_cwd[1024] = {};
  bool gl = false;

  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    gl = use_gl_device();
    if (!gl) GTEST_SKIP() << "no GL here";
    app_set_matrices();
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    stage.sa_finish = 0;
    scrolly = 0;
    InitTexture();
    for (stype* t : {p1sprite, p2sprite, tobisprite, mapsprite}) initsprite(t, SPRITE_TABLE_SIZE);
    initscript(p1script, SCRIPT_TABLE_SIZE);
    initapath(p1apath, SCRIPT_TABLE_SIZE);
    ASSERT_EQ(loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture,
                            TEXBASE_EFFECT),
              0);
  }
  void TearDown() override {
    if (gl) {
      closepolygonsrc(NULL, 0);
      for (stype* t : {p1sprite, p2sprite, tobisprite}) freesprite(t, SPRITE_TABLE_SIZE);
      freescript(p1script, SCRIPT_TABLE_SIZE);
      freeapath(p1apath, SCRIPT_TABLE_SIZE);
      release_slots();
    }
    ASSERT_EQ(chdir(old_cwd), 0);
  }

  static void load_stage(int n) {
    closepolygonsrc(NULL, 0);
    memset(polyset, 0, sizeof polyset);
    memset(polyobj, 0, sizeof polyobj);
    polyinitflag = polystrinit = 0;
    initpolygonsrc(NULL, 0);
    ASSERT_EQ(loadpolygonsrc(map_file(n).c_str(), TEXBASE_STAGE, NULL, 0), 1) << map_file(n);
  }
  static void load_fighter(int c, int side) {
    std::string dir = std::string("char\\") + kChars[c] + "\\";
    stype* set = side == 1 ? p1sprite : p2sprite;
    freesprite(set, SPRITE_TABLE_SIZE);
    ASSERT_EQ(loadspritesrc((dir + (side == 1 ? "sprite1p.txt" : "sprite2p.txt")).c_str(), set,
                            SPRITE_TABLE_SIZE, pTexture, side == 1 ? TEXBASE_P1 : TEXBASE_P2),
              0);
    if (side == 1) {
      freescript(p1script, SCRIPT_TABLE_SIZE);
      freeapath(p1apath, SCRIPT_TABLE_SIZE);
      ASSERT_EQ(loadpath((dir + "path.txt").c_str(), p1path, p1apath, p1script, p1tl), 0);
    }
  }

  // One picture: the stage (or nothing) and then whatever `draw` puts on it.
  template <typename Fn>
  Frame frame(bool with_stage, Fn draw) {
    Frame f;
    pl_gfx_clear(kClear);
    pl_gfx_begin_scene();
    if (with_stage) scroll(kCamera, mapsprite);
    draw();
    pl_gfx_end_scene();
    f.px.resize((size_t)W * H * 4);
    EXPECT_EQ(pl_gfx_read_pixels(0, 0, W, H, f.px.data()), 1);
    return f;
  }
  Frame stage_only() {
    return frame(true, [] {});
  }

  // How well what `draw` draws at the places `at` in turn stands out on the stage
  // loaded: the share of its silhouette's edge, or of its whole area, where
  // the drawing and the stage pixel it lies on differ by a readable contrast.
  // A point of the edge counts as read where the drawing shows, within two
  // texels of it, a pixel that contrasts with the stage just outside.
  struct Reading {
    float edge = 1, area = 1;
  };
  template <typename Fn>
  Reading read_on_stage(const std::vector<std::pair<int, int>>& at, Fn draw) {
    Frame bg = stage_only();
    long edges = 0, edges_read = 0, area = 0, area_read = 0;
    for (auto [x, y] : at) {
      Frame mask = frame(false, [&] { draw(x, y); });
      Frame on = frame(true, [&] { draw(x, y); });
      auto in = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < W && py < H && !is_clear(mask.at(px, py));
      };
      for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++) {
          if (!in(px, py)) continue;
          area++;
          area_read += contrast(on.at(px, py), bg.at(px, py)) >= kReadable;
          const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
          for (auto& s : step) {
            int ox = px + s[0], oy = py + s[1];
            if (ox < 0 || oy < 0 || ox >= W || oy >= H || in(ox, oy)) continue;
            // (ox, oy) is the stage just outside; the edge is what the
            // drawing shows within two texels (5 pixels at the fight zoom).
            const uint8_t* outside = bg.at(ox, oy);
            bool read = false;
            for (int dy = -4; dy <= 4 && !read; dy++)
              for (int dx = -4; dx <= 4 && !read; dx++)
                read = dx * dx + dy * dy <= 20 && in(px + dx, py + dy) &&
                       contrast(on.at(px + dx, py + dy), outside) >= kReadable;
            edges++;
            edges_read += read;
          }
        }
    }
    Reading r;
    if (edges) r.edge = (float)edges_read / (float)edges;
    if (area) r.area = (float)area_read / (float)area;
    return r;
  }

  void shot(const std::string& name) {
    std::string dir = TV_SHOTS_DIR;
    mkdir(dir.c_str(), 0755);
    dir += "/cast";
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(pl_gfx_save_png((dir + "/" + name).c_str()), 1) << name;
  }
};

// Fighters stand where a fight passes: across the band in front of the
// camera, on the ground line.
std::vector<std::pair<int, int>> fighter_places() {
  return {{90, kGround}, {250, kGround}, {410, kGround}, {560, kGround}};
}

// A fighter's outline on every stage: against the darkest night and the
// brightest snow its silhouette keeps an edge that reads.
TEST_F(CastOnStage, FightersStandOutFromEveryStage) {
  for (int n = 1; n <= STAGES; n++) {
    load_stage(n);
    if (HasFatalFailure()) return;
    for (int c = 0; c < CHARS; c++)
      for (int side = 1; side <= 2; side++) {
        SCOPED_TRACE(std::string(kChars[c]) + " side " + std::to_string(side) + " on " +
                     map_file(n));
        load_fighter(c, side);
        if (HasFatalFailure()) return;
        const stype* stand = side == 1 ? &p1sprite[0] : &p2sprite[0];
        Reading r = read_on_stage(fighter_places(), [&](int x, int y) {
          putsprite(stand, x, y, 2.4f, 2.4f, 0, 0xFFFFFFFFu, side == 1 ? SPRITE_DIR_RIGHT : 0,
                    NULL);
        });
        EXPECT_GE(r.edge, 0.9f);
      }
  }
}

// A projectile on every stage, where it flies (at chest height across the
// band): its edge reads, and a good part of it differs from what it covers.
// Each one is pictured on the stage where it was hardest to see.
TEST_F(CastOnStage, ProjectilesStandOutOnEveryStage) {
  // The pictures of an earlier run may name another stage.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(TV_SHOTS_DIR "/cast", ec))
    if (e.path().filename().string().rfind("projectile_", 0) == 0)
      std::filesystem::remove(e.path(), ec);
  int shots = 0;
  for (int c = 0; c < CHARS; c++) {
    if (!tobisprite[kShotSprite + 2 * c].body) continue;
    shots++;
    float worst = 2;
    int worst_stage = 1;
    for (int n = 1; n <= STAGES; n++) {
      load_stage(n);
      if (HasFatalFailure()) return;
      for (int f = 0; f < 2; f++) {
        SCOPED_TRACE(std::string(kChars[c]) + " frame " + std::to_string(f) + " on " + map_file(n));
        const stype* s = &tobisprite[kShotSprite + 2 * c + f];
        std::vector<std::pair<int, int>> at;
        for (int x = 80; x <= 560; x += 120) at.push_back({x, kGround - 110});
        Reading r = read_on_stage(at, [&](int x, int y) {
          putsprite(s, x, y, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT, NULL);
        });
        EXPECT_GE(r.edge, 0.9f);
        EXPECT_GE(r.area, 0.2f);
        if (r.edge + r.area < worst) {
          worst = r.edge + r.area;
          worst_stage = n;
        }
      }
    }
    // The thrower in its throwing drawing and the shot a little way off.
    load_stage(worst_stage);
    load_fighter(c, 1);
    if (HasFatalFailure()) return;
    int throw_sprite = p1script[0][0].sprite, spawn_dx = 40, spawn_dy = -110;
    for (int k = 0; k < SCRIPT_TABLE_SIZE; k++)
      for (int i = 0; i < p1tl[k]; i++)
        if (p1script[k][2 * i].spawn_no == kShotScript + c) {
          throw_sprite = p1script[k][2 * i].sprite;
          spawn_dx = p1script[k][2 * i].spawn_dx;
          spawn_dy = p1script[k][2 * i].spawn_dy;
        }
    frame(true, [&] {
      putsprite(&p1sprite[throw_sprite], 180, kGround, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT,
                NULL);
      putsprite(&tobisprite[kShotSprite + 2 * c], 180 + spawn_dx + 200, kGround + spawn_dy, 2.4f,
                2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT, NULL);
    });
    shot(std::string("projectile_") + kChars[c] + "_map" + std::to_string(worst_stage) + ".png");
  }
  EXPECT_EQ(shots, 6);
}

// Side 1 and side 2 of each fighter face each other on the fighter's own
// stage, as in a mirror match.
TEST_F(CastOnStage, PicturesOfBothSidesOfEveryFighter) {
  for (int c = 0; c < CHARS; c++) {
    load_stage(kHome[c]);
    load_fighter(c, 1);
    load_fighter(c, 2);
    if (HasFatalFailure()) return;
    frame(true, [&] {
      putsprite(&p1sprite[0], 220, kGround, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT, NULL);
      putsprite(&p2sprite[0], 420, kGround, 2.4f, 2.4f, 0, 0xFFFFFFFFu, 0, NULL);
    });
    shot(std::string("sides_") + kChars[c] + ".png");
  }
}

}  // namespace
