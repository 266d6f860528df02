// A fight drawn through real GL (software, SDL's offscreen driver) from the
// built data tree, for pictures a person looks at and for checks of the pixels:
// the system and effect sprites, vidu on side 1 and zore on side 2 with their
// scripts and configure tables, the stage and the tunnel, the system voices and
// the stage tune, a match opened by the round set-up. Without GL the tests are
// skipped. (This program boots no match harness: the harness's window is
// headless, and there is one window per program.)
#pragma once
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app.h"
#include "audio.h"
#include "draw_record.h"
#include "fight_steps.h"
#include "gamedata.h"
#include "gl_device.h"
#include "match.h"
#include "objects.h"
#include "pl_audio.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"
#include "texture_slots.h"

namespace mdraw {

class PictureFrame : public ::testing::Test {
 protected:
  char old_cwd[1024] = {};
  bool gl = false;

  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    gl = use_gl_device();
    if (!gl) GTEST_SKIP() << "no GL here";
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
    initpolygonsrc(NULL, 0);
    initpolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
    ASSERT_EQ(loadpolygonsrc("map\\map1\\mappoly1.txt", TEXBASE_STAGE, NULL, 0), 1);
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
    release_slots();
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


  // Writes the frame just drawn (the back buffer survives the present).
  void shot(const char* name) {
    if (!gl) return;
    std::string dir = TV_SHOTS_DIR;
    mkdir(dir.c_str(), 0755);
    dir += "/match";
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(pl_gfx_save_png((dir + "/" + name).c_str()), 1);
  }

 private:
  char token = 0;
};

}  // namespace mdraw
