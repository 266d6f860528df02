// The scene player, tick by tick on the recording device: the set-up tick, the
// text from the second running tick, the decide wait and its latch, the end,
// the pause hold, the backdrop's fade, the rendering counter, actors placed,
// turned and faded, and operands that name no actor, script or sprite.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "objects.h"
#include "pl_gfx.h"
#include "render.h"
#include "scenario.h"
#include "stagerec.h"

namespace {

enum { SLOT = 1, DECIDE = 0x10 };

struct Quad {
  float x, y;       // first corner, design-grid pixels
  float x2;         // second corner's x
  uint32_t color;
};

// One body on the test sheet, `w` x `h` texels at offset (0, 0).
void one_piece(stype* s, int w, int h) {
  freesprite(s, 1);
  s->count = 1;
  s->body = (sbody*)calloc(1, sizeof(sbody));
  s->body->src_right = w;
  s->body->src_bottom = h;
  s->body->tex_slot = SLOT;
}

class ScenePlayer : public ::testing::Test {
 protected:
  std::string dir;
  int32_t status = 0;

  void SetUp() override {
    char tmpl[] = "/tmp/tv_scene_XXXXXX";
    dir = mkdtemp(tmpl);
    app_headless = 1;
    if (!pD3DDevice) {
      ASSERT_EQ(1, InitDevices());
    }
    drawableflag = 1;
    global_pause = 0;
    ogkey = 0;
    memset(&stage, 0, sizeof stage);
    std::vector<uint8_t> px(SHEET_SIZE * SHEET_SIZE * 4, 255);
    pTexture[SLOT] = pl_tex_create_rgba(SHEET_SIZE, SHEET_SIZE, px.data());
    one_piece(&systemsprite[48], 400, 400);
    one_piece(&systemsprite[70], 256, 80);
    one_piece(&systemsprite[122], 16, 16);
    one_piece(&systemsprite[123], 24, 16);  // told apart from 122 by its width
    InitFont();
    pl_gfx_record(1);
  }
  void TearDown() override {
    pl_gfx_record(0);
    freesprite(systemsprite, SPRITE_TABLE_SIZE);
    freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
    freesprite(vsc_sprite, VSC_SPRITE_SIZE);
    freeapath(vsc_apath, VSC_SCRIPT_TABLE_SIZE);
    pl_tex_release(pTexture[SLOT]);
    pTexture[SLOT] = nullptr;
    Close_Music();
    ReleaseFont();
    app_release_device();
    global_pause = 0;
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!system(cmd.c_str());
  }

  std::string scene(const std::string& text) {
    std::string path = dir + "/scene.txt";
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
      fputs(text.c_str(), f);
      fclose(f);
    }
    return path;
  }

  // One tick; the draws and presents it made.
  std::vector<Quad> quads;
  int presents = 0;
  int32_t tick(const std::string& file, int32_t key1 = 0, int32_t key2 = 0) {
    pl_gfx_record(1);
    int32_t r = vstage_drive(file.c_str(), key1, key2, &stage, &status);
    quads.clear();
    presents = 0;
    for (int i = 0; i < pl_gfx_rec_count(); i++) {
      const pl_rec* rec = pl_gfx_rec_get(i);
      if (rec->kind == PL_REC_PRESENT) presents++;
      if (rec->kind == PL_REC_DRAW)
        quads.push_back({rec->v[0].x * 320.0f, rec->v[0].y * 240.0f, rec->v[1].x * 320.0f,
                         rec->v[0].color});
    }
    return r;
  }
  bool drawn_at(float x, float y) const {
    for (const Quad& q : quads)
      if (q.x == x && q.y == y) return true;
    return false;
  }
  const Quad* quad_at(float x, float y) const {
    for (const Quad& q : quads)
      if (q.x == x && q.y == y) return &q;
    return nullptr;
  }
  bool text_drawn() const { return drawn_at(80.0f, 340.0f); }
  bool window_drawn() const { return drawn_at(16.0f, 359.0f); }

  // Script n of the scene: `lines` frames showing sprites first, first+1, ...;
  // each moves on to the next, the last holds.
  static void scene_script(int n, int lines, int first) {
    _SCRIPT* s = script_alloc(vsc_script, n, lines);
    ASSERT_NE(nullptr, s);
    for (int k = 0; k < 2 * lines; k++) {
      s[k].sprite = first + k / 2;
      s[k].attack = 1;
      s[k].path_no = -1;
      s[k].apath_no = -1;
      s[k].spawn_no = -1;
      s[k].victim_pose = -1;
      s[k].voice = -1;
      s[k].next = k / 2 == lines - 1 ? 0 : 2;
    }
  }
};

TEST_F(ScenePlayer, TextFromTheSecondTickAndEndAfterDecide) {
  const std::string f = scene("#TEXT Hello there.\n#WINON\n#INPUT\n#ENDSCENE\n");
  EXPECT_EQ(VSTAGE_LOADED, tick(f));
  EXPECT_EQ(1, status);
  EXPECT_EQ(0, presents);  // the set-up tick shows nothing
  EXPECT_TRUE(quads.empty());

  EXPECT_EQ(VSTAGE_RUNNING, tick(f));  // "#TEXT": set, window still hidden
  EXPECT_EQ(1, presents);
  EXPECT_FALSE(window_drawn());
  EXPECT_FALSE(text_drawn());
  EXPECT_STREQ("Hello there.", vsc_text);

  EXPECT_EQ(VSTAGE_RUNNING, tick(f));  // "#WINON"
  EXPECT_TRUE(window_drawn());
  EXPECT_TRUE(text_drawn());
  EXPECT_TRUE(drawn_at(416.0f, 520.0f));  // the page marker

  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(VSTAGE_RUNNING, tick(f));  // waits for the decide
    EXPECT_EQ(2, stage.work[2]);
    EXPECT_TRUE(text_drawn());
  }
  EXPECT_EQ(VSTAGE_RUNNING, tick(f, 0, DECIDE));  // either side decides
  EXPECT_EQ(3, stage.work[2]);
  EXPECT_EQ(1, presents);
  EXPECT_EQ(VSTAGE_ENDED, tick(f));
  EXPECT_EQ(0, presents);
  EXPECT_TRUE(quads.empty());
}

TEST_F(ScenePlayer, HeldDecideMustBeReleasedBeforeTheNextWait) {
  const std::string f = scene("#INPUT\n#INPUT\n#ENDSCENE\n");
  tick(f);
  EXPECT_EQ(VSTAGE_RUNNING, tick(f, DECIDE));
  EXPECT_EQ(1, stage.work[2]);
  tick(f, DECIDE);  // still held: waits
  tick(f, DECIDE);
  EXPECT_EQ(1, stage.work[2]);
  tick(f, 0);  // released
  EXPECT_EQ(1, stage.work[2]);
  tick(f, DECIDE | 0x1);
  EXPECT_EQ(2, stage.work[2]);
  EXPECT_EQ(VSTAGE_ENDED, tick(f));
}

TEST_F(ScenePlayer, MissingFileEndsAtOnce) {
  EXPECT_EQ(VSTAGE_LOAD_FAILED, tick(dir + "/none.txt"));
  EXPECT_EQ(VSTAGE_ENDED, tick(dir + "/none.txt"));
  // Without "#ENDSCENE" the loaded commands run, then the empty entry ends it.
  status = 0;
  const std::string f = scene("#WINON\n");
  EXPECT_EQ(VSTAGE_LOAD_FAILED, tick(f));
  EXPECT_EQ(VSTAGE_RUNNING, tick(f));
  EXPECT_EQ(VSTAGE_ENDED, tick(f));
}

TEST_F(ScenePlayer, NothingWithoutDrawing) {
  const std::string f = scene("#WINON\n#ENDSCENE\n");
  drawableflag = 0;
  EXPECT_EQ(VSTAGE_NO_DRAW, tick(f));
  EXPECT_EQ(0, status);
  EXPECT_EQ(0, pl_gfx_rec_count());
  drawableflag = 1;
  EXPECT_EQ(VSTAGE_LOADED, tick(f));
}

TEST_F(ScenePlayer, BackdropFadesInOverFifteenTicksAndScrolls) {
  const std::string f = scene("#INPUT\n#ENDSCENE\n");
  tick(f);
  for (int k = 1; k <= 17; k++) {
    SCOPED_TRACE(k);
    tick(f);
    const uint32_t alpha = k <= 15 ? 17u * (uint32_t)k : 255u;
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(alpha << 24 | 0xFFFFFFu, quads[0].color);
    EXPECT_EQ(-48.0f, quads[0].x);
    EXPECT_EQ((float)(-2 * k - 48), quads[0].y);
  }
  // The scroll wraps at 160: 80 ticks take it back to 0.
  for (int k = 18; k <= 80; k++) tick(f);
  EXPECT_EQ(0, stage.work[0]);
}

TEST_F(ScenePlayer, PauseHoldsCommandsActorsScrollAndTheCounterButNotTheMarker) {
  const std::string f = scene("#WINON\n#RENDERING 5\n#PUT 0 0 100 440\n#WINON\n#ENDSCENE\n");
  tick(f);
  scene_script(0, 8, 0);
  one_piece(&vsc_sprite[0], 10, 10);
  tick(f);
  tick(f);
  tick(f);
  EXPECT_EQ(3, stage.work[2]);
  EXPECT_EQ(2, vsc_obj[0].frame);
  EXPECT_EQ(3, stage.work[3]);  // 5, less the two ticks shown
  global_pause = 1;
  stage.frame_count = 29;
  stage.blink = 0;
  for (int i = 1; i <= 40; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(VSTAGE_RUNNING, tick(f));
    EXPECT_EQ(1, presents);
    EXPECT_TRUE(drawn_at(100.0f, 440.0f));  // the actor is still drawn
    // The marker blinks on: 123 from the count of 30, 122 again from 60.
    const Quad* marker = quad_at(416.0f, 520.0f);
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(i <= 30 ? 440.0f : 432.0f, marker->x2);
  }
  EXPECT_EQ(3, stage.work[2]);
  EXPECT_EQ(6, stage.work[0]);
  EXPECT_EQ(51, stage.work[1]);
  EXPECT_EQ(3, stage.work[3]);
  EXPECT_EQ(2, vsc_obj[0].frame);
  EXPECT_EQ(69, stage.frame_count);
  EXPECT_EQ(0, stage.blink);  // flipped at 30 and at 60
  global_pause = 0;
  tick(f);
  EXPECT_EQ(4, stage.work[2]);
  EXPECT_EQ(4, vsc_obj[0].frame);
  EXPECT_EQ(2, stage.work[3]);
}

TEST_F(ScenePlayer, RenderingCounterShowsActorsForItsTicks) {
  const std::string f = scene("#PUT 0 0 100 440\n#RENDERING 3\n#INPUT\n#ENDSCENE\n");
  tick(f);
  scene_script(0, 8, 0);
  for (int s = 0; s < 8; s++) one_piece(&vsc_sprite[s], 10, 10);
  tick(f);  // placed, but the counter is 0: hidden
  EXPECT_FALSE(drawn_at(100.0f, 440.0f));
  EXPECT_EQ(0, vsc_obj[0].frame);
  for (int i = 0; i < 3; i++) {
    tick(f);
    EXPECT_TRUE(drawn_at(100.0f, 440.0f)) << i;
  }
  tick(f);
  EXPECT_FALSE(drawn_at(100.0f, 440.0f));
  EXPECT_EQ(0, stage.work[3]);
  EXPECT_EQ(6, vsc_obj[0].frame);  // ran only while shown
}

TEST_F(ScenePlayer, ActorsTurnFadeAndWrapTheirAlpha) {
  const std::string f = scene(
      "#RENDERING -1\n#PUT 0 0 100 440\n#SETDIR 0 LEFT\n#SETTPLEVEL 0 0x0a\n"
      "#DOWNTPLEVEL 0 11 1\n#INPUT\n#UPTPLEVEL 0 0x40 2\n#SETDIR 0 RIGHT\n#INPUT\n#ENDSCENE\n");
  tick(f);
  scene_script(0, 1, 0);
  one_piece(&vsc_sprite[0], 10, 10);
  for (int i = 0; i < 5; i++) tick(f);
  // Mirrored: the far edge lies left of the anchor.
  const Quad* q = quad_at(100.0f, 440.0f);
  ASSERT_NE(nullptr, q);
  EXPECT_EQ(76.0f, q->x2);
  // 10 - 11 = -1: the alpha byte wraps to 255.
  EXPECT_EQ(-1, vsc_obj[0].alpha);
  EXPECT_EQ(0xFFFFFFFFu, q->color);
  tick(f, DECIDE);
  tick(f);  // "#UPTPLEVEL": -1 + 64
  EXPECT_EQ(63, vsc_obj[0].alpha);
  EXPECT_EQ(0x3FFFFFFFu, quad_at(100.0f, 440.0f)->color);
  tick(f);  // "#SETDIR RIGHT", second rise
  EXPECT_EQ(127, vsc_obj[0].alpha);
  EXPECT_EQ(124.0f, quad_at(100.0f, 440.0f)->x2);
  tick(f);
  EXPECT_EQ(127, vsc_obj[0].alpha);  // the fade is over
}

TEST_F(ScenePlayer, PutRestartsAScriptTooShortForTheFrameAndKeepsALongOne) {
  const std::string f =
      scene("#RENDERING -1\n#PUT 0 0 100 440\n#INPUT\n#PUT 0 1 200 440\n#INPUT\n"
            "#PUT 0 0 300 440\n#INPUT\n#PUT 0 2 300 440\n#INPUT\n#ENDSCENE\n");
  tick(f);
  scene_script(0, 4, 10);  // sprites 10..13, holds on frame 6
  scene_script(1, 1, 20);
  scene_script(2, 8, 30);
  for (int s : {10, 11, 12, 13, 20, 30, 31, 32, 33, 34, 35, 36, 37}) one_piece(&vsc_sprite[s], 8, 8);
  for (int i = 0; i < 6; i++) tick(f);
  EXPECT_EQ(6, vsc_obj[0].frame);
  EXPECT_EQ(13, vsc_obj[0].sprite);
  tick(f, DECIDE);
  tick(f);  // "#PUT 0 1": one line only, so from its top
  EXPECT_EQ(20, vsc_obj[0].sprite);
  EXPECT_EQ(0, vsc_obj[0].frame);
  EXPECT_TRUE(drawn_at(200.0f, 440.0f));
  tick(f);  // the wait sees the decide released (the latch)
  tick(f, DECIDE);
  tick(f);  // "#PUT 0 0" at frame 0, runs to 2
  tick(f);
  tick(f);
  EXPECT_EQ(6, vsc_obj[0].frame);
  tick(f);
  tick(f, DECIDE);
  tick(f);  // "#PUT 0 2": eight lines hold frame 6, kept
  EXPECT_EQ(33, vsc_obj[0].sprite);
  EXPECT_EQ(8, vsc_obj[0].frame);
}

TEST_F(ScenePlayer, OperandsOutsideTheTablesChangeNothing) {
  const std::string f = scene(
      "#RENDERING -1\n#PUT 256 0 1 1\n#PUT -1 0 1 1\n#PUT 1 256 50 440\n#PUT 2 -3 60 440\n"
      "#SETTPLEVEL 256 1\n#DOWNTPLEVEL -5 1 1\n#UPTPLEVEL 999 1 1\n#SETDIR 256 LEFT\n"
      "#DELETE 256\n#DELETE -1\n#PUT 3 0 70 440\n#INPUT\n#ENDSCENE\n");
  tick(f);
  // Script 0 names sprite 300: inside a fighter's 512 sprites, outside the
  // scene's 256.
  scene_script(0, 1, 300);
  one_piece(&vsc_sprite[0], 8, 8);
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(VSTAGE_RUNNING, tick(f));
    // Actors 1 and 2 have no script: their sprite 0 is not drawn.
    EXPECT_FALSE(drawn_at(50.0f, 440.0f));
    EXPECT_FALSE(drawn_at(60.0f, 440.0f));
  }
  EXPECT_EQ(12, stage.work[2]);
  EXPECT_EQ(1, vsc_flag[1]);
  EXPECT_EQ(nullptr, vsc_obj[1].script);
  EXPECT_EQ(nullptr, vsc_obj[2].script);
  EXPECT_EQ(1, vsc_flag[3]);
  EXPECT_EQ(0, vsc_obj[3].sprite);  // the frame did not run
  EXPECT_EQ(255, vsc_obj[0].alpha);
  EXPECT_EQ(580, vsc_obj[255].xpos);
  EXPECT_EQ(1, vsc_obj[255].dir);
  // Actor 3's frame names no sprite of the scene: it keeps its sprite 0.
  EXPECT_TRUE(drawn_at(70.0f, 440.0f));
}

TEST_F(ScenePlayer, EveryActorIsResetAtTheStartOfAScene) {
  vsc_obj[7].xpos = 3;
  vsc_obj[7].alpha = 9;
  vsc_flag[7] = 1;
  snprintf(vsc_text, sizeof vsc_text, "the last scene's page");  // and its window
  winonoffsw = 1;
  const std::string f = scene("#ENDSCENE\n");
  tick(f);
  EXPECT_STREQ("", vsc_text);
  EXPECT_EQ(0, winonoffsw);
  EXPECT_EQ(580, vsc_obj[7].xpos);
  EXPECT_EQ(440, vsc_obj[7].ypos);
  EXPECT_EQ(255, vsc_obj[7].alpha);
  EXPECT_EQ(1, vsc_obj[7].dir);
  EXPECT_EQ(0, vsc_flag[7]);
  EXPECT_EQ(VSTAGE_ENDED, tick(f));
}

TEST_F(ScenePlayer, TheMusicStopsForANewTuneAndAtTheEnd) {
  InitMusic(nullptr);
  InitMIDILoader(nullptr);
  ASSERT_NE(nullptr, lpPer);
  const std::string tune = std::string(TV_DATA_DIR) + "/music/pselect.mid";
  const std::string f = scene("#MIDILOAD " + tune + "\n#PLAYMIDI\n#MIDILOAD " + tune +
                              "\n#PLAYMIDI\n#ENDSCENE\n");
  tick(f);
  const bool playing_after[4] = {false, true, false, true};
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(VSTAGE_RUNNING, tick(f)) << k;
    EXPECT_EQ(playing_after[k], pl_midi_playing(lpPer) != 0) << "command " << k;
  }
  EXPECT_NE(nullptr, lpSeg);
  EXPECT_EQ(VSTAGE_ENDED, tick(f));
  EXPECT_FALSE(pl_midi_playing(lpPer));
}

}  // namespace
