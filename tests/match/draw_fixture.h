// A versus match for drawing tests: vidu on side 1 against zore on side 2,
// started from the data tree by the match harness (headless: the null device,
// which records every call). Each test starts a fresh match.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "app.h"
#include "audio.h"
#include "draw_record.h"
#include "gamedata.h"
#include "match.h"
#include "match_harness.h"
#include "objects.h"
#include "pl_gfx.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace mdraw {

class FightFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mh_boot(MH_DATA_DIR));
    ASSERT_TRUE(mh_start_versus(0, 1, 1, 1));
    global_pause = 0;
    chatsw = 0;
    drawprio_fight = 0;
    scrolly = 0;
    stage.flash_alpha = 255;
    runmode.mode = RUN_FIGHT;
    runmode.step = 0;
    nowplayptr = nullptr;
  }
  void TearDown() override {
    pl_gfx_record(0);
    global_pause = 0;
    chatsw = 0;
    runmode.netplay = 0;
    stage.sa_finish = 0;
    super_owner = superarts_flag1 = superarts_flag2 = 0;
    runmode.mode = RUN_TITLE;
    runmode.step = 0;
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

  // The system voice started by the last frame, or -1.
  static int voice_started() {
    if (!nowplayptr) return -1;
    for (int i = 0; i < VOICE_COUNT; i++)
      if (nowplayptr == &systemvoice[i]) return i;
    return -2;
  }
};

}  // namespace mdraw
