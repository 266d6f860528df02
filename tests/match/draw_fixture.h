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
#include "fight_steps.h"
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


  // The system voice started by the last frame, or -1.
  static int voice_started() {
    if (!nowplayptr) return -1;
    for (int i = 0; i < VOICE_COUNT; i++)
      if (nowplayptr == &systemvoice[i]) return i;
    return -2;
  }
};

}  // namespace mdraw
