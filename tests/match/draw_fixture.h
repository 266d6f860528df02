// A fight set up for drawing from the built data tree: the system and effect
// sprites, vidu on side 1 and zore on side 2 with their scripts and configure
// tables, the stage and tunnel, the system voices and the stage tune, a match
// opened by the round set-up. Frames are drawn on the GL device when there is
// one (so pictures can be written) and on the null device otherwise; either
// device records every call.
#pragma once
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "objects.h"
#include "pl_audio.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace mdraw {

// The device of a test: GL (drawn by software through SDL's offscreen driver)
// when pictures are wanted and GL exists, else the null device, which is much
// faster for the long frame-by-frame runs. Both record every call. The window
// lives as long as the program. True when GL is in force.
inline bool use_device(bool want_gl) {
  static bool tried = false, is_gl = false;
  static void* window = nullptr;
  if (want_gl && !tried) {
    tried = true;
    window = pl_window_create("fight", "fight", nullptr, 640, 480, 0);
  }
  const bool gl_wanted = want_gl && window;
  if (pl_gfx_exists() && is_gl == gl_wanted) return is_gl;
  if (pl_gfx_exists()) pl_gfx_release();
  is_gl = gl_wanted && pl_gfx_create(PL_GFX_GL, 640, 480);
  if (!is_gl) pl_gfx_create(PL_GFX_NULL, 640, 480);
  return is_gl;
}

// What made one recorded draw, told by the slot of the texture it bound.
enum Source { SRC_NONE, SRC_SYSTEM, SRC_STAGE, SRC_P1, SRC_P2, SRC_EFFECT, SRC_FONT };

struct Draw {
  Source src;
  int slot;          // texture slot bound for it
  float tu, tv;      // texture coordinates of vertex 0 (the source's left, top)
  uint32_t colour;   // of vertex 0
  float x0, y0;      // vertex 0 on the design grid
  float xmin, xmax;  // horizontal extent on the design grid
};

inline Source source_of_slot(int slot) {
  if (slot < 0) return SRC_NONE;
  if (slot == 0) return SRC_FONT;
  if (slot < TEXBASE_STAGE) return SRC_SYSTEM;
  if (slot < TEXBASE_P1) return SRC_STAGE;
  if (slot < TEXBASE_P2) return SRC_P1;
  if (slot < TEXBASE_EFFECT) return SRC_P2;
  return SRC_EFFECT;
}

inline const char* source_name(Source s) {
  switch (s) {
    case SRC_SYSTEM: return "system";
    case SRC_STAGE: return "stage";
    case SRC_P1: return "side1";
    case SRC_P2: return "side2";
    case SRC_EFFECT: return "effect";
    case SRC_FONT: return "font";
    default: return "none";
  }
}

// The draws of the recording, in order, each with the source of its texture.
inline std::vector<Draw> recorded_draws() {
  std::vector<Draw> out;
  int slot = -1;
  for (int i = 0; i < pl_gfx_rec_count(); i++) {
    const pl_rec* r = pl_gfx_rec_get(i);
    if (r->kind == PL_REC_TEXTURE) {
      slot = -1;
      for (int s = 0; s < TEXTURE_SLOTS; s++)
        if (pTexture[s] && pl_tex_id(pTexture[s]) == r->value) slot = s;
    } else if (r->kind == PL_REC_DRAW) {
      Draw d;
      d.src = source_of_slot(slot);
      d.slot = slot;
      d.tu = r->v[0].tu;
      d.tv = r->v[0].tv;
      d.colour = r->v[0].color;
      d.x0 = r->v[0].x * 320.0f;
      d.y0 = r->v[0].y * 240.0f;
      d.xmin = d.xmax = d.x0;
      for (int k = 1; k < 4; k++) {
        float x = r->v[k].x * 320.0f;
        if (x < d.xmin) d.xmin = x;
        if (x > d.xmax) d.xmax = x;
      }
      out.push_back(d);
    }
  }
  return out;
}

// True when the draw is piece 0 of sprite n of the table (one per putsprite).
inline bool is_sprite(const Draw& d, const stype* table, int n) {
  if (n < 0 || n >= SPRITE_TABLE_SIZE || !table[n].body || table[n].count < 1) return false;
  const sbody& b = table[n].body[0];
  return d.slot == b.tex_slot && d.tu == (b.src_left + 0.5f) / 512.0f &&
         d.tv == (b.src_top + 0.5f) / 512.0f;
}
inline int count_sprite(const std::vector<Draw>& ds, const stype* table, int n) {
  int c = 0;
  for (const Draw& d : ds) c += is_sprite(d, table, n);
  return c;
}
inline const Draw* find_sprite(const std::vector<Draw>& ds, const stype* table, int n) {
  for (const Draw& d : ds)
    if (is_sprite(d, table, n)) return &d;
  return nullptr;
}

class FightFrame : public ::testing::Test {
 protected:
  char old_cwd[1024] = {};
  bool gl = false;
  virtual bool wants_gl() const { return false; }

  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    gl = use_device(wants_gl());
    static bool lock_ready = false;
    if (!lock_ready) {
      pl_lock_init(&global_cs);
      lock_ready = true;
    }
    pD3D = &token;
    pD3DDevice = &token;
    drawableflag = 1;
    app_set_matrices();

    InitTexture();
    InitTextureSub();
    for (stype* t : {systemsprite, tobisprite, p1sprite, p2sprite, mapsprite})
      initsprite(t, SPRITE_TABLE_SIZE);
    for (_SCRIPT** t : {p1script, p2script, tobiscript}) initscript(t, SCRIPT_TABLE_SIZE);
    for (_APATH* t : {p1apath, p2apath, tobiapath}) initapath(t, SCRIPT_TABLE_SIZE);
    ASSERT_EQ(loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture,
                            TEXBASE_SYSTEM), 0);
    ASSERT_EQ(loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture,
                            TEXBASE_EFFECT), 0);
    ASSERT_EQ(loadpath("effect\\tobipath.txt", tobipath, tobiapath, tobiscript, totl), 0);
    load_side("vidu", 1);
    load_side("zore", 2);
    memset(polyset, 0, sizeof polyset);
    memset(polyobj, 0, sizeof polyobj);
    memset(superarts_bg, 0, sizeof superarts_bg);
    polyinitflag = polystrinit = 0;
    ASSERT_EQ(loadpolygonsrc("map\\map1\\mappoly1.txt", TEXBASE_STAGE, NULL, 0), 1);
    initpolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
    ASSERT_TRUE(create_sa_map(superarts_bg, 2));

    pl_audio_set_manual(44100);
    ASSERT_EQ(open_dsound(nullptr), 1);
    init_voice(systemvoice, VOICE_COUNT);
    ASSERT_EQ(loadvoicecfg("voice\\sysvoice.txt", systemvoice), VOICE_OK);
    InitMusic(nullptr);
    InitMIDILoader("");
    ASSERT_EQ(LoadMIDI("music\\stage1.mid"), 1);

    memset(&stage, 0, sizeof stage);
    memset(&runmode, 0, sizeof runmode);
    stage.p1_control = stage.p2_control = 1;
    stage.game_type = 3;
    stage.flash_alpha = 255;
    global_pause = 0;
    chatsw = 0;
    drawprio_fight = 0;
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    scrolly = 0;
    initcapture(p1cap, CAPTURE_RING);
    initcapture(p2cap, CAPTURE_RING);
    p1capindex = p2capindex = 0;
    initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
    runmode.mode = RUN_FIGHT;
  }

  void TearDown() override {
    pl_gfx_record(0);
    Close_Music();
    release_voice(systemvoice, VOICE_COUNT);
    close_dsound();
    pl_audio_set_manual(0);
    closepolygonsrc(NULL, 0);
    closepolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
    for (stype* t : {systemsprite, tobisprite, p1sprite, p2sprite}) freesprite(t, SPRITE_TABLE_SIZE);
    for (_SCRIPT** t : {p1script, p2script, tobiscript}) freescript(t, SCRIPT_TABLE_SIZE);
    for (_APATH* t : {p1apath, p2apath, tobiapath}) freeapath(t, SCRIPT_TABLE_SIZE);
    for (int i = 0; i < TEXTURE_SLOTS; i++) {
      pl_tex_release(pTexture[i]);
      pTexture[i] = nullptr;
    }
    stage.sa_finish = 0;
    superz = -1.0f;
    superrotate = 0.0f;
    global_pause = 0;
    memset(&runmode, 0, sizeof runmode);
    pD3D = pD3DDevice = nullptr;
    ASSERT_EQ(chdir(old_cwd), 0);
  }

  static void load_side(const char* who, int side) {
    std::string dir = std::string("char\\") + who + "\\";
    const bool one = side == 1;
    std::string spr = dir + (one ? "sprite1p.txt" : "sprite2p.txt");
    ASSERT_EQ(loadspritesrc(spr.c_str(), one ? p1sprite : p2sprite, SPRITE_TABLE_SIZE, pTexture,
                            one ? TEXBASE_P1 : TEXBASE_P2), 0);
    ASSERT_EQ(loadpath((dir + "path.txt").c_str(), one ? p1path : p2path, one ? p1apath : p2apath,
                       one ? p1script : p2script, one ? p1tl : p2tl), 0);
    ASSERT_EQ(loadconfigure((dir + "configure.txt").c_str(), one ? &p1config : &p2config), 0);
  }

  // Runs script n of a side on its fighter for `ticks` ticks (the pose the
  // fighter shows, without the match tick).
  static void pose(_OBJECT* f, _SCRIPT** table, _PATH* path, _APATH* apath, int n, int ticks) {
    ASSERT_EQ(obj_setscript(f, table, n), 1);
    for (int i = 0; i < ticks; i++) runscript(&testenvironment, f, path, apath, table);
  }
  static void pose1(int n, int ticks) { pose(&p1object, p1script, p1path, p1apath, n, ticks); }
  static void pose2(int n, int ticks) { pose(&p2object, p2script, p2path, p2apath, n, ticks); }

  // One drawn frame, recorded.
  std::vector<Draw> frame() {
    pl_gfx_record(1);
    EXPECT_EQ(fight_draw(&stage, p1object.hp, p2object.hp), 1);
    std::vector<Draw> d = recorded_draws();
    pl_gfx_record(0);
    return d;
  }
  // One fight tick as the window procedure runs it without the match logic:
  // the frame, then both afterimage samples.
  void tick() {
    fight_draw(&stage, p1object.hp, p2object.hp);
    capture_pos(p1cap, &p1capindex, &p1object);
    capture_pos(p2cap, &p2capindex, &p2object);
  }

  // Writes the frame just drawn (the back buffer survives the present).
  void shot(const char* name) {
    if (!gl) return;
    std::string dir = TV_SHOTS_DIR;
    mkdir(dir.c_str(), 0755);
    dir += "/match";
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(pl_gfx_save_png((dir + "/" + name).c_str()), 1);
  }

  // The system voice started by the last frame, or -1.
  static int voice_started() {
    if (!nowplayptr) return -1;
    for (int i = 0; i < VOICE_COUNT; i++)
      if (nowplayptr == &systemvoice[i]) return i;
    return -2;
  }

 private:
  char token = 0;
};

}  // namespace mdraw
