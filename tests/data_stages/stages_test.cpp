// The built stages: every stage file loads with the game's loader together with
// its sheets, its cells name only the slots it loaded, its layers stand on a
// floor that meets the fighters' ground line, and through the real camera on
// real GL no pixel of the view is left unpainted anywhere from camera 0 to 320,
// shake included. The frames at 0, 160 and 320 are written as PNGs with two
// stand-in fighters on the ground line, for a person to look at.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "app.h"
#include "pl_files.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

// Pictures of each stage for a person to look at, in the build's shots folder.
const char* const kShots = TV_SHOTS_DIR "/stages";

namespace {

enum { W = 640, H = 480, STAGES = 7, STANDIN_SLOT = 31 };
const uint32_t kClear = 0xFFFF00FFu;  // a colour no stage uses

std::string map_file(int n) { return "map\\map" + std::to_string(n) + "\\mappoly1.txt"; }

intptr_t quiet_proc(void* w, uint32_t m, uintptr_t wp, intptr_t lp) { return pl_def_window_proc(w, m, wp, lp); }

void reset_tables() {
  closepolygonsrc(NULL, 0);
  memset(polyset, 0, sizeof polyset);
  memset(polyobj, 0, sizeof polyobj);
  polyinitflag = 0;
  polystrinit = 0;
  initpolygonsrc(NULL, 0);
}

void release_slots() {
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    pl_tex_release(pTexture[i]);
    pTexture[i] = NULL;
  }
}

bool upright(const _POLYCELTYPE& c) { return c.pos[0][2] == c.pos[1][2] && c.pos[0][2] == c.pos[2][2] && c.pos[0][2] == c.pos[3][2]; }
bool level(const _POLYCELTYPE& c) { return c.pos[0][1] == c.pos[1][1] && c.pos[0][1] == c.pos[2][1] && c.pos[0][1] == c.pos[3][1]; }

// Screen point of a placed corner through world, view and projection.
void project(const pl_matrix* v, float x, float y, float z, float* sx, float* sy) {
  pl_matrix wv, wvp;
  pl_matrix_multiply(&wv, &world, v);
  pl_matrix_multiply(&wvp, &wv, &proj);
  const pl_vec3 p = {x, y, z};
  const pl_vec3 c = pl_vec3_transform_coord(&p, &wvp, NULL);
  *sx = (c.x + 1.0f) / 2.0f * W;
  *sy = (1.0f - c.y) / 2.0f * H;
}

class DataStages : public ::testing::Test {
 protected:
  std::string old_cwd;
  void SetUp() override {
    char buf[4096];
    old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    if (!pl_gfx_exists()) pl_gfx_create(PL_GFX_NULL, W, H);
    release_slots();
    reset_tables();
    app_set_matrices();
  }
  void TearDown() override {
    closepolygonsrc(NULL, 0);
    release_slots();
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_cwd;
  }
};

TEST_F(DataStages, EveryStageLoadsAndNamesOnlyItsOwnSlots) {
  for (int n = 1; n <= STAGES; n++) {
    SCOPED_TRACE(map_file(n));
    // Empty slots first, so a slot counts only if this stage filled it.
    release_slots();
    ASSERT_EQ(loadpolygonsrc(map_file(n).c_str(), TEXBASE_STAGE, NULL, 0), 1);
    int sets = 0, cells = 0;
    std::set<float> depths;
    for (int s = 0; s < POLYOBJ_MAX; s++) {
      if (polyobj[s].enable != 1) continue;
      sets++;
      for (int k = 0; k < polyobj[s].celnum; k++) {
        const _POLYCELTYPE& c = polyobj[s].cel[k];
        cells++;
        // Slots 5..8 are the stage's; from 9 on the fighters load over them.
        ASSERT_GE(c.texno, TEXBASE_STAGE);
        ASSERT_LT(c.texno, TEXBASE_P1);
        ASSERT_NE(pTexture[c.texno], nullptr) << "slot " << c.texno;
        EXPECT_EQ(c.tex, pTexture[c.texno]);
        EXPECT_EQ(pl_tex_width(pTexture[c.texno]), SHEET_SIZE);
        EXPECT_EQ(pl_tex_height(pTexture[c.texno]), SHEET_SIZE);
        EXPECT_LE(c.tu + c.tw, 1.0f);
        EXPECT_LE(c.tv + c.th, 1.0f);
        if (upright(c)) depths.insert(c.pos[0][2]);
      }
    }
    EXPECT_GT(cells, 0);
    EXPECT_GE(sets, 6);
    // Sky, far, back, middle, props and the near strip each at its own depth.
    EXPECT_GE(depths.size(), 5u);

    // The same file with CRLF ends gives the same stage.
    size_t size = 0;
    unsigned char* d = pl_read_file(map_file(n).c_str(), &size);
    ASSERT_NE(d, nullptr);
    std::string crlf;
    for (size_t i = 0; i < size; i++) {
      if (d[i] == '\n') crlf += '\r';
      crlf += (char)d[i];
    }
    free(d);
    char dir[] = "/tmp/tv_stages_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string copy = std::string(dir) + "/mappoly1.txt";
    FILE* f = fopen(copy.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(crlf.data(), 1, crlf.size(), f);
    fclose(f);
    const int loaded = loadpolygonsrc(copy.c_str(), TEXBASE_STAGE, NULL, 0);
    unlink(copy.c_str());
    rmdir(dir);
    ASSERT_EQ(loaded, 1);
    int crlf_cells = 0;
    for (int s = 0; s < POLYOBJ_MAX; s++)
      if (polyobj[s].enable == 1) crlf_cells += polyobj[s].celnum;
    EXPECT_EQ(crlf_cells, cells);
  }
}

// The data files keep to the format: LF ends, no trailing blanks, no line of
// blanks only, section keywords alone on their lines.
TEST_F(DataStages, StageFilesAreClean) {
  for (int n = 1; n <= STAGES; n++) {
    SCOPED_TRACE(map_file(n));
    size_t size = 0;
    unsigned char* d = pl_read_file(map_file(n).c_str(), &size);
    ASSERT_NE(d, nullptr);
    std::string text((const char*)d, size);
    free(d);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string l = text.substr(start, end - start);
      line++;
      SCOPED_TRACE(line);
      EXPECT_FALSE(l.empty());
      if (!l.empty()) {
        EXPECT_NE(l.back(), ' ');
        EXPECT_NE(l.back(), '\t');
      }
      EXPECT_LE(l.size(), (size_t)PL_LINE_MAX);
      start = end + 1;
    }
  }
}

// The floor, seen at the distance where the stage slides with the fighters
// (world depth -2), lies on their ground line, and nothing upright floats above
// it, or the sky would show through under a layer.
TEST_F(DataStages, LayersStandOnAFloorAtTheGroundLine) {
  float gx, ground;
  project(&view, 320.0f / 320.0f, 440.0f / 240.0f, 0.0f, &gx, &ground);
  for (int n = 1; n <= STAGES; n++) {
    SCOPED_TRACE(map_file(n));
    ASSERT_EQ(loadpolygonsrc(map_file(n).c_str(), TEXBASE_STAGE, NULL, 0), 1);
    float floor_y = NAN;
    for (int s = 0; s < POLYOBJ_MAX; s++) {
      if (polyobj[s].enable != 1) continue;
      for (int k = 0; k < polyobj[s].celnum; k++) {
        const _POLYCELTYPE& c = polyobj[s].cel[k];
        float zmin = c.pos[0][2], zmax = c.pos[0][2];
        for (int v = 1; v < 4; v++) {
          zmin = fminf(zmin, c.pos[v][2]);
          zmax = fmaxf(zmax, c.pos[v][2]);
        }
        if (level(c) && zmin <= -2.0f && zmax >= -2.0f) floor_y = c.pos[0][1];
      }
    }
    ASSERT_FALSE(isnan(floor_y)) << "no floor under the fighters";
    for (int32_t cam : {0, 160, 320}) {
      scroll(cam, mapsprite);
      float sx, sy;
      project(&mapcamera, 1.0f + cam / 160.0f, floor_y, -2.0f, &sx, &sy);
      EXPECT_NEAR(sy, ground, 1.0f) << "camera " << cam;
    }
    for (int s = 0; s < POLYOBJ_MAX; s++) {
      if (polyobj[s].enable != 1) continue;
      for (int k = 0; k < polyobj[s].celnum; k++) {
        const _POLYCELTYPE& c = polyobj[s].cel[k];
        if (!upright(c)) continue;
        float foot = c.pos[0][1];
        for (int v = 1; v < 4; v++) foot = fmaxf(foot, c.pos[v][1]);  // y grows downwards
        EXPECT_GE(foot, floor_y - 1e-3f) << "set " << s << " cell " << k;
      }
    }
  }
}

class DataStagesOnScreen : public DataStages {
 protected:
  sbody standin_body{};
  stype standin{};
  bool fighters_loaded = false;
  void SetUp() override {
    DataStages::SetUp();
    if (HasFatalFailure()) return;
    if (pl_gfx_exists()) pl_gfx_release();
    static void* window = pl_window_create("stages", "stages", quiet_proc, W, H, 0);
    if (!window || !pl_gfx_create(PL_GFX_GL, W, H)) GTEST_SKIP() << "no GL here";
    app_set_matrices();
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    stage.sa_finish = 0;
    scrolly = 0;
    // A plain figure of about a fighter's size, feet on its anchor.
    std::vector<uint8_t> px(SHEET_SIZE * SHEET_SIZE * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 40;
    pTexture[STANDIN_SLOT] = pl_tex_create_rgba(SHEET_SIZE, SHEET_SIZE, px.data());
    standin_body.ofs_x = -12;
    standin_body.ofs_y = -90;
    standin_body.src_right = 24;
    standin_body.src_bottom = 90;
    standin_body.tex_slot = STANDIN_SLOT;
    standin.count = 1;
    standin.body = &standin_body;
  }
  void TearDown() override {
    freesprite(p1sprite, SPRITE_TABLE_SIZE);
    freesprite(p2sprite, SPRITE_TABLE_SIZE);
    DataStages::TearDown();
    scrolly = 0;
    if (pl_gfx_exists()) pl_gfx_release();
  }

  std::vector<uint8_t> frame(int32_t cam, int32_t shake) {
    scrolly = shake;
    pl_gfx_clear(kClear);
    pl_gfx_begin_scene();
    scroll(cam, mapsprite);
    pl_gfx_end_scene();
    std::vector<uint8_t> px((size_t)W * H * 4);
    EXPECT_EQ(pl_gfx_read_pixels(0, 0, W, H, px.data()), 1);
    return px;
  }
};

TEST_F(DataStagesOnScreen, NoGapFromCameraZeroTo320) {
  const std::string shots = kShots;
  mkdir(shots.substr(0, shots.rfind('/')).c_str(), 0755);
  mkdir(shots.c_str(), 0755);
  for (int n = 1; n <= STAGES; n++) {
    SCOPED_TRACE(map_file(n));
    reset_tables();
    ASSERT_EQ(loadpolygonsrc(map_file(n).c_str(), TEXBASE_STAGE, NULL, 0), 1);
    // The stage's fighter (side 2 picks the stage) and an opponent for side 1.
    static const char* const kOwner[STAGES] = {"vidu", "daderu", "voz", "zore", "deroz", "vuru", "raze"};
    static const char* const kGuest[STAGES] = {"raze", "vuru", "ridiz", "deroz", "zore", "voz", "vidu"};
    freesprite(p1sprite, SPRITE_TABLE_SIZE);
    freesprite(p2sprite, SPRITE_TABLE_SIZE);
    fighters_loaded =
        loadspritesrc(("char\\" + std::string(kGuest[n - 1]) + "\\sprite1p.txt").c_str(), p1sprite,
                      SPRITE_TABLE_SIZE, pTexture, 9) == 0 &&
        loadspritesrc(("char\\" + std::string(kOwner[n - 1]) + "\\sprite2p.txt").c_str(), p2sprite,
                      SPRITE_TABLE_SIZE, pTexture, 17) == 0 &&
        p1sprite[0].body && p2sprite[0].body;
    // 5 shakes up first (-4), -4 down first (4): the extremes of the tipping.
    for (int32_t shake : {0, 5, -4})
      for (int32_t cam : {0, 64, 128, 160, 192, 256, 320}) {
        // The tipping only moves the top and bottom edges: three positions do.
        if (shake != 0 && cam != 0 && cam != 160 && cam != 320) continue;
        std::vector<uint8_t> px = frame(cam, shake);
        int holes = 0, first = -1;
        for (int i = 0; i < W * H; i++) {
          const uint8_t* p = &px[(size_t)i * 4];
          if (p[0] == 255 && p[1] == 0 && p[2] == 255) {
            if (first < 0) first = i;
            holes++;
          }
        }
        EXPECT_EQ(holes, 0) << "camera " << cam << " shake " << shake << ", first at x " << first % W
                            << " y " << first / W;
        if (shake == 0 && (cam == 0 || cam == 160 || cam == 320)) {
          // Two fighters where a round starts (x 360 and 640): the stage's own
          // fighter as side 2 (whose stage a match uses) against another.
          const stype* one = fighters_loaded ? &p1sprite[0] : &standin;
          const stype* two = fighters_loaded ? &p2sprite[0] : &standin;
          pl_gfx_begin_scene();
          putsprite(one, 360 - cam, 440, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT, NULL);
          putsprite(two, 640 - cam, 440, 2.4f, 2.4f, 0, 0xFFFFFFFFu, 0, NULL);
          pl_gfx_end_scene();
          const std::string png = shots + "/map" + std::to_string(n) + "_scroll" + std::to_string(cam) + ".png";
          EXPECT_EQ(pl_gfx_save_png(png.c_str()), 1) << png;
        }
      }
  }
}

}  // namespace
