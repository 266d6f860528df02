// The story scenes as built: every scenario script of the six stories loads
// whole with the game's loader, names only files, sprites, scripts and actors
// that exist, pages every text behind a decide wait and brings on the opponent
// of the fight that follows; then every scene is played to its end through
// the scene player, and a few frames are written as PNGs for a person to look
// at.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "objects.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"
#include "scenario.h"
#include "stagerec.h"

namespace {

const char* const kHeroes[6] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru"};
const char* const kShown[8] = {"Vidu", "Zore", "Voz", "Daderu", "Deroz", "Vuru", "Ridiz", "Raze"};
// The opponents of each story's six fights, in order.
const int kOpponents[6][6] = {
    {4, 2, 1, 3, 5, 7}, {2, 0, 4, 3, 5, 7}, {0, 4, 5, 3, 1, 7},
    {0, 4, 2, 5, 1, 7}, {0, 3, 2, 5, 1, 7}, {1, 0, 4, 3, 2, 7},
};
enum { DECIDE = 0x10, TICK_LIMIT = 20000 };

std::string scene_file(int hero, int k) {
  return std::string("scenario\\") + kHeroes[hero] + "-1-" + std::to_string(k) + ".txt";
}

// One device for the program, never torn down: GL (on its own window) for the
// tests that write pictures, the null device for those that read only the
// scene's state, where drawing every tick through the software rasteriser would
// only cost time. A program that runs both kinds in one process moves from the
// null device up to GL once, and then keeps GL; a missing GL leaves the null
// device.
bool g_gl = false;
void device(bool want_gl) {
  static bool up = false, tried_gl = false;
  if (up && (g_gl || !want_gl || tried_gl)) return;
  up = true;
  if (pl_gfx_exists()) pl_gfx_release();
  if (want_gl) {
    tried_gl = true;
    g_gl = pl_window_create("t", "t", nullptr, 640, 480, 0) && pl_gfx_create(PL_GFX_GL, 640, 480);
  }
  if (!g_gl) pl_gfx_create(PL_GFX_NULL, 640, 480);
}
int g_token;

void free_scene() {
  freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
  freesprite(vsc_sprite, VSC_SPRITE_SIZE);
  freeapath(vsc_apath, VSC_SCRIPT_TABLE_SIZE);
}

// Screen pixel of a design-grid point through the game's transforms.
void to_screen(float gx, float gy, float* sx, float* sy) {
  pl_matrix wv, wvp;
  pl_matrix_multiply(&wv, &world, &view);
  pl_matrix_multiply(&wvp, &wv, &proj);
  const pl_vec3 in = {gx / 320.0f, gy / 240.0f, 0.0f};
  const pl_vec3 c = pl_vec3_transform_coord(&in, &wvp, nullptr);
  *sx = (c.x + 1.0f) * 0.5f * 640.0f;
  *sy = (1.0f - c.y) * 0.5f * 480.0f;
}

// The backdrop, drawn at (x, y) with the scene zoom, covers the whole picture.
void backdrop_covers(int32_t sprite, int32_t x, int32_t y) {
  ASSERT_GE(sprite, 0);
  ASSERT_LT(sprite, VSC_SPRITE_SIZE);
  const stype& s = vsc_sprite[sprite];
  ASSERT_NE(nullptr, s.body);
  const sbody& b = s.body[0];
  float l, t, r, bo;
  to_screen((float)x + (float)b.ofs_x * 2.4f, (float)y + (float)b.ofs_y * 2.4f, &l, &t);
  to_screen((float)x + (float)(b.ofs_x + b.src_right - b.src_left) * 2.4f,
            (float)y + (float)(b.ofs_y + b.src_bottom - b.src_top) * 2.4f, &r, &bo);
  EXPECT_LE(l, 0.0f);
  EXPECT_LE(t, 0.0f);
  EXPECT_GE(r, 640.0f);
  EXPECT_GE(bo, 480.0f);
}

class StoryData : public ::testing::Test {
 protected:
  std::string old_cwd;
  // Whether the test writes pictures (and so needs the GL device).
  virtual bool wants_gl() const { return false; }
  void SetUp() override {
    char buf[4096];
    old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    device(wants_gl());
    pD3D = &g_token;
    pD3DDevice = &g_token;
    drawableflag = 1;
    global_pause = 0;
    ogkey = 0;
    InitTexture();
    InitTextureSub();
    app_set_matrices();
    InitMIDILoader(nullptr);
    ASSERT_EQ(0, loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture,
                               TEXBASE_SYSTEM));
    InitFont();
  }
  void TearDown() override {
    free_scene();
    freesprite(systemsprite, SPRITE_TABLE_SIZE);
    for (int i = 0; i < TEXTURE_SLOTS; i++) {
      pl_tex_release(pTexture[i]);
      pTexture[i] = nullptr;
    }
    LoadMIDI(nullptr);
    ReleaseFont();
    pD3D = pD3DDevice = nullptr;
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_cwd;
  }
};

TEST_F(StoryData, EverySceneNamesOnlyWhatItLoads) {
  for (int h = 0; h < 6; h++) {
    // What the story's actors do, over its seven scenes (script kinds of the
    // motion file: 1 walk in, 7 walk out, 10 step back, 2 act, 8 special).
    int walks = 0, turns = 0, acts = 0, fades = 0;
    for (int k = 1; k <= 7; k++) {
      const std::string name = scene_file(h, k);
      SCOPED_TRACE(name);
      std::vector<_VSCRIPTTYPE> t(VSC_SCENARIO_SIZE);
      init_vscript(t.data(), VSC_SCENARIO_SIZE);
      ASSERT_TRUE(load_vscript(name.c_str(), t.data(), VSC_SCENE_CAPACITY));
      free_scene();
      bool sprites = false, scripts = false, put[VSC_ACTORS] = {};
      bool waiting_text = false, tune = false;
      int pages = 0, decides = 0;
      std::string opponent_line;
      int i = 0;
      for (; i < VSC_SCENE_CAPACITY && t[i].command != VSC_ENDSCENE; i++) {
        const _VSCRIPTTYPE& c = t[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        const int32_t p0 = c.param[0], p1 = c.param[1];
        switch (c.command) {
          case VSC_SLOAD:
            EXPECT_EQ(0, loadspritesrc(c.text, vsc_sprite, VSC_SPRITE_SIZE, pTexture, TEXBASE_SCENE))
                << c.text;
            sprites = true;
            break;
          case VSC_MLOAD:
            EXPECT_EQ(0, loadpath(c.text, vsc_path, vsc_apath, vsc_script, vsc_tl)) << c.text;
            scripts = true;
            break;
          case VSC_MIDILOAD:
            EXPECT_EQ(1, LoadMIDI(c.text)) << c.text;
            tune = true;
            break;
          case VSC_PLAYMIDI: EXPECT_TRUE(tune); break;
          case VSC_PUT:
            ASSERT_TRUE(sprites && scripts);
            ASSERT_GE(p0, 0);
            ASSERT_LT(p0, VSC_ACTORS);
            ASSERT_GE(p1, 0);
            ASSERT_LT(p1, VSC_SCRIPT_TABLE_SIZE);
            ASSERT_NE(nullptr, vsc_script[p1]) << "script " << p1;
            // Every frame of the script shows a sprite of the scene.
            for (int f = 0; f < vsc_script_frames[p1]; f++) {
              const int32_t s = vsc_script[p1][f].sprite;
              ASSERT_GE(s, 0);
              ASSERT_LT(s, VSC_SPRITE_SIZE);
              EXPECT_NE(nullptr, vsc_sprite[s].body) << "script " << p1 << " sprite " << s;
            }
            EXPECT_GE(c.param[2], -100);
            EXPECT_LE(c.param[2], 740);
            if (p0 == 0) backdrop_covers(vsc_script[p1][0].sprite, c.param[2], c.param[3]);
            put[p0] = true;
            if (p0 > 0) {
              const int kind = p1 % 16;
              walks += kind == 1 || kind == 7 || kind == 10;
              acts += kind == 2 || kind == 8;
            }
            break;
          case VSC_SETTPLEVEL:
          case VSC_DOWNTPLEVEL:
          case VSC_UPTPLEVEL:
          case VSC_SETDIR:
          case VSC_DELETE:
            EXPECT_GE(p0, 0);
            EXPECT_LT(p0, VSC_ACTORS);
            if (c.command == VSC_SETDIR && p0 >= 0 && p0 < VSC_ACTORS && put[p0]) turns++;
            if ((c.command == VSC_DOWNTPLEVEL || c.command == VSC_UPTPLEVEL) && p0 > 0) fades++;
            if (c.command == VSC_DOWNTPLEVEL || c.command == VSC_UPTPLEVEL) {
              // A whole fade: 255 in steps that land on 0 or 255.
              EXPECT_EQ(255, p1 * c.param[2]);
            }
            break;
          case VSC_TEXT: {
            EXPECT_FALSE(waiting_text) << "a page replaced before a decide";
            EXPECT_STRNE("syntax error", c.text);
            EXPECT_GT(strlen(c.text), 0u);
            for (const char* q = c.text; *q; q++) EXPECT_TRUE(*q >= 0x20 && *q < 0x7F) << c.text;
            waiting_text = true;
            pages++;
            if (k <= 6) {
              const std::string who = std::string(kShown[kOpponents[h][k - 1]]) + ": ";
              if (strncmp(c.text, who.c_str(), who.size()) == 0) opponent_line = c.text;
            }
            break;
          }
          case VSC_INPUT:
            waiting_text = false;
            decides++;
            break;
          case VSC_RENDERING:
          case VSC_WINON:
          case VSC_WINOFF:
          case VSC_STOPMIDI: break;
          default: ADD_FAILURE() << "command " << c.command; break;
        }
      }
      EXPECT_LT(i, VSC_SCENE_CAPACITY);
      EXPECT_FALSE(waiting_text);
      EXPECT_GE(pages, 4);
      EXPECT_EQ(pages, decides);
      EXPECT_TRUE(put[0]) << "no backdrop";
      EXPECT_TRUE(put[1]) << "no hero";
      if (k <= 6) {
        EXPECT_TRUE(put[2]) << "the opponent does not appear";
        EXPECT_FALSE(opponent_line.empty()) << "the opponent does not speak";
      }
      free_scene();
    }
    SCOPED_TRACE(kHeroes[h]);
    EXPECT_GT(walks, 0);
    EXPECT_GT(turns, 0);
    EXPECT_GT(acts, 0);
    EXPECT_GT(fades, 0);
  }
}

// Plays one scene to its end, pressing decide on every other tick; calls
// `at_wait` whenever the scene waits for a decide with its text shown, and
// `at_tick` after every running tick.
template <typename F, typename G>
int play(const std::string& name, F at_wait, G at_tick) {
  int32_t status = 0;
  memset(&stage, 0, sizeof stage);
  int32_t r = vstage_drive(name.c_str(), 0, 0, &stage, &status);
  EXPECT_EQ(VSTAGE_LOADED, r);
  int ticks = 0, waits = 0;
  int32_t last_wait = -1;
  while (ticks < TICK_LIMIT) {
    const int32_t at = stage.work[2];
    const bool waiting = vsc_scenario[at].command == VSC_INPUT;
    if (waiting && at != last_wait) {
      last_wait = at;
      at_wait(waits++);
    }
    r = vstage_drive(name.c_str(), ticks % 2 ? DECIDE : 0, 0, &stage, &status);
    ticks++;
    if (r == VSTAGE_ENDED) break;
    EXPECT_EQ(VSTAGE_RUNNING, r);
    at_tick(ticks, at);
  }
  EXPECT_EQ(VSTAGE_ENDED, r);
  return waits;
}
template <typename F>
int play(const std::string& name, F at_wait) {
  return play(name, at_wait, [](int, int32_t) {});
}

// One story a test, so that the six run side by side.
class StoryPlay : public StoryData, public ::testing::WithParamInterface<int> {};

TEST_P(StoryPlay, EverySceneplaysToItsEndWithItsActorsInView) {
  const int h = GetParam();
  for (int k = 1; k <= 7; k++) {
    const std::string name = scene_file(h, k);
    SCOPED_TRACE(name);
    int seen = 0;
    const int waits = play(name, [&](int) {
      // While a page is read, the window is up and every shown actor
      // stands inside the picture.
      EXPECT_EQ(1, winonoffsw);
      EXPECT_NE(0, vsc_text[0]);
      EXPECT_EQ(1, vsc_flag[0]);  // the backdrop
      for (int a = 1; a < VSC_ACTORS; a++) {
        if (!vsc_flag[a] || (vsc_obj[a].alpha & 0xFF) == 0) continue;
        seen |= 1 << a;
        EXPECT_GE(vsc_obj[a].xpos, 60) << "actor " << a;
        EXPECT_LE(vsc_obj[a].xpos, 580) << "actor " << a;
        EXPECT_EQ(330, vsc_obj[a].ypos);
      }
    });
    EXPECT_GE(waits, 4);
    EXPECT_TRUE(seen & 2) << "the hero is never seen";
    if (k <= 6) {
      EXPECT_TRUE(seen & 4) << "the opponent is never seen";
    }
    // The scene freed what it loaded.
    EXPECT_EQ(nullptr, vsc_script[0]);
    EXPECT_EQ(nullptr, vsc_sprite[0].body);
  }
}

std::string hero_name(const ::testing::TestParamInfo<int>& info) { return kHeroes[info.param]; }
INSTANTIATE_TEST_SUITE_P(Stories, StoryPlay, ::testing::Range(0, 6), hero_name);

// A picture of a scene, written either at one of its decide waits or a number
// of ticks after the command that starts a walk, a fade or a blow.
struct Picture {
  int hero, scene;
  int wait;  // the decide wait to write at; -1: at a move instead
  int32_t command, kind;  // the move's command and script kind (1 walk in, 2 act;
                          // -1: the second actor's fade)
  int after;              // ticks past the move's start
  const char* tag;        // name of the move's picture
};

void PrintTo(const Picture& m, std::ostream* os) {
  *os << kHeroes[m.hero] << " scene " << m.scene;
  if (m.wait >= 0) *os << " page " << m.wait;
  else *os << " " << m.tag;
}

std::string shot_dir() {
  std::string dir = TV_SHOTS_DIR;
  mkdir(dir.c_str(), 0755);
  dir += "/story";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// One picture a test, so that they draw side by side.
class StoryPictures : public StoryData, public ::testing::WithParamInterface<Picture> {
 protected:
  bool wants_gl() const override { return true; }
};

TEST_P(StoryPictures, PicturesOfSomeScenes) {
  if (!g_gl) GTEST_SKIP() << "no GL here";
  const std::string dir = shot_dir();
  const Picture& m = GetParam();
  const std::string name = scene_file(m.hero, m.scene);
  SCOPED_TRACE(name);
  bool saved = false;
  if (m.wait >= 0) {
    play(name, [&](int w) {
      if (w != m.wait) return;
      const std::string p = dir + "/" + kHeroes[m.hero] + "-" + std::to_string(m.scene) + ".png";
      EXPECT_TRUE(pl_gfx_save_png(p.c_str())) << p;
      saved = true;
    });
  } else {
    int from = -1;
    play(name, [](int) {}, [&](int tick, int32_t at) {
      const _VSCRIPTTYPE& c = vsc_scenario[at];
      const bool match =
          c.command == m.command && (m.kind < 0 ? c.param[0] == 2 : c.param[1] % 16 == m.kind);
      if (from < 0 && match) from = tick;
      if (from >= 0 && tick == from + m.after && !saved) {
        const std::string p = dir + "/" + kHeroes[m.hero] + "-" + std::to_string(m.scene) + "-" +
                              m.tag + ".png";
        EXPECT_TRUE(pl_gfx_save_png(p.c_str())) << p;
        saved = true;
      }
    });
  }
  EXPECT_TRUE(saved);
}

std::string picture_name(const ::testing::TestParamInfo<Picture>& info) {
  const Picture& m = info.param;
  std::string n = std::string(kHeroes[m.hero]) + "_" + std::to_string(m.scene);
  return m.wait >= 0 ? n + "_page" + std::to_string(m.wait) : n + "_" + m.tag;
}
// Pages of ten scenes, then frames between the pages: a walk, a fade, a blow.
INSTANTIATE_TEST_SUITE_P(
    Scenes, StoryPictures,
    ::testing::Values(Picture{0, 1, 3, 0, 0, 0, ""}, Picture{0, 6, 2, 0, 0, 0, ""},
                      Picture{1, 3, 2, 0, 0, 0, ""}, Picture{2, 2, 3, 0, 0, 0, ""},
                      Picture{3, 4, 0, 0, 0, 0, ""}, Picture{4, 5, 4, 0, 0, 0, ""},
                      Picture{5, 7, 2, 0, 0, 0, ""}, Picture{5, 6, 3, 0, 0, 0, ""},
                      Picture{4, 7, 4, 0, 0, 0, ""}, Picture{3, 6, 3, 0, 0, 0, ""},
                      Picture{0, 1, -1, VSC_PUT, 1, 30, "walk"},
                      Picture{1, 6, -1, VSC_UPTPLEVEL, -1, 8, "fade"},
                      Picture{2, 1, -1, VSC_PUT, 2, 12, "act"}),
    picture_name);

}  // namespace

namespace {

TEST_F(StoryData, TheSceneTuneLoopsWhileItPlaysAndStopsAtTheEnd) {
  InitMusic(nullptr);
  if (!lpPer) GTEST_SKIP() << "no music player here";
  bool heard = false, looping = false;
  play(scene_file(0, 1), [&](int) {
    heard = heard || pl_midi_playing(lpPer);
    looping = lpSeg && pl_midi_song_repeat(lpSeg);
  });
  EXPECT_TRUE(heard);
  EXPECT_TRUE(looping);
  EXPECT_FALSE(pl_midi_playing(lpPer));  // the end stops it
  Close_Music();
}

}  // namespace
