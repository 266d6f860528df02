// The round flow drawn over the fight frame: the round intro (wipe, round label
// and number with the round call, the spinning fight banner with the fight
// call, then the fight and its tune) and the round end (KO banner, win pose,
// the closing wipe, then the next round or the end of the match).
#include "app.h"
#include "audio.h"
#include "match.h"
#include "match_draw.h"
#include "match_local.h"
#include "net.h"
#include "objects.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace {

enum {
  SPR_ROUND_LABEL = 20,
  SPR_ROUND_DIGIT0 = 21,  // round n is 21 + n
  SPR_FIGHT_BANNER = 31,
  SPR_KO_BANNER = 32,
  SPR_WIPE = 36,
  VOICE_ROUND0 = 9,  // round n is called by 9 + n
  VOICE_FIGHT = 15,
  VOICE_KO = 16,
};

const uint32_t kWhite = 0xFFFFFFFFu;

void sys(int32_t n, int32_t x, int32_t y, float zx, float zy, int32_t rot, uint32_t col,
         int32_t dir) {
  putsprite(sprite_entry(systemsprite, n), x, y, zx, zy, rot, col, dir, nullptr);
}

// The round-reset message names the other side: 2 from the hosting machine,
// 1 from the joining one.
void send_round_reset(void) { send_init_hp(get_server_clientmode() == 2 ? 2 : 1); }

// Starts the win pose `s` (a script number from the configure file) on the
// fighter. A number outside the table or an unloaded script starts nothing.
bool start_pose(_OBJECT* f, int32_t s, _SCRIPT** script, _PATH* path, _APATH* apath) {
  const _SCRIPT* first = match_script_start(script, s);
  if (!first) return false;
  f->script = script[s];
  f->last_script = s;
  f->script_no = s;
  f->frame = 0;
  f->apath_step = 0;
  f->apath = nullptr;
  f->path = nullptr;
  f->status = first->status;
  runscript(&testenvironment, f, path, apath, script);
  return true;
}

}  // namespace

void round_draw(_STAGETYPE* stg) {
  int32_t* w = stg->work;
  const bool moving = global_pause == 0;
  if (w[0] == 0) {
    w[1] = 800;
    w[2] = 200;
    w[3] = 0;
    w[0] = 1;
    w[4] = -80;
    w[5] = 0;
    w[6] = 0;
  }
  if (w[0] == 1) {
    if (moving) {
      if (w[4] < 400) w[4] += 20;
      if (w[1] > 260) w[1] -= 20;
      if (w[2] > 0) w[2] -= 5;
    }
    sys(SPR_WIPE, 4 * w[4], -48, 2.4f, 2.4f, 0, kWhite, 2);
    // The call counts on through a pause, so it is heard on the first frame.
    if (w[4] <= 260) {
      w[5]++;
      if (w[5] == 1) voiceplay(systemvoice, VOICE_ROUND0 + stg->round);
    }
    sys(SPR_ROUND_LABEL, w[1], 220, 2.4f, 2.4f, 0, kWhite, 1);
    const float num_zoom = 2.4f + (float)w[2] / 100.0f;
    sys(SPR_ROUND_DIGIT0 + stg->round, 400, 220, num_zoom, num_zoom, 0, kWhite, 1);
    if (moving) {
      w[3]++;
      if (w[3] == 60) {
        w[0] = 2;
        w[1] = 0;
        w[2] = 50;
        w[3] = 0;
        w[6] = 0;
        w[8] = 360;
      }
    }
  }
  if (w[0] == 2) {
    if (moving) {
      w[1]++;
      if (w[8] > 0) w[8] -= 10;
      if (w[1] >= 20) {
        if (w[2] < 240) w[2] += 10;
        w[3]++;
        if (w[3] == 60) {
          runmode.mode = RUN_FIGHT;
          PlayMIDI();
        }
      }
      if (w[2] >= 100) {
        w[6]++;
        if (w[6] == 1) voiceplay(systemvoice, VOICE_FIGHT);
      }
    }
    const float zoom = (float)w[2] / 100.0f;
    sys(SPR_FIGHT_BANNER, 320, 220, zoom, zoom, w[8], kWhite, 1);
  }
}

void round_over_draw(_STAGETYPE* stg, _OBJECT* obj1, _OBJECT* obj2) {
  if (!obj1 || !obj2) return;
  int32_t* w = stg->work;
  const bool moving = global_pause == 0;

  if (runmode.step == 0) {
    super_owner = 0;
    superarts_flag1 = 0;
    superarts_flag2 = 0;
    StopMIDI();
    voiceplay(systemvoice, VOICE_KO);
    runmode.step = 1;
    w[0] = 200;
    w[9] = 200;
    w[7] = 360;
    w[8] = 0;
    w[1] = 0;
    w[10] = 0;
    w[12] = 100;
    w[5] = 0;
    w[4] = 0;
    // A double KO gives nobody the round.
    w[13] = stg->wins1;
    w[14] = stg->wins2;
    if (obj1->hp > 0.0f) stg->wins1++;
    if (obj2->hp > 0.0f) stg->wins2++;
  }

  // Over the network both machines may see a knock-out in the same moment,
  // each its own, and each sends it: their lives cross on the line, and the
  // fighter states that still flow through the round over bring both machines
  // to the same lives. The round goes to whoever still stands on those, so
  // it is counted again on every frame until the wipe.
  if (runmode.step == 1 && runmode.netplay == 1) {
    pl_lock_enter(&global_cs);
    const bool up1 = obj1->hp > 0.0f, up2 = obj2->hp > 0.0f;
    pl_lock_leave(&global_cs);
    stg->wins1 = w[13] + (up1 ? 1 : 0);
    stg->wins2 = w[14] + (up2 ? 1 : 0);
  }

  if (runmode.step == 1) {
    if (moving) {
      if (w[7] > 0) w[7] -= 10;
      w[8] += 34;
      if (w[8] > 255) w[8] = 255;
      if (w[1] >= 110) {
        w[0] += 40;
        if (w[0] > 400) w[0] = 400;
        w[8] -= 68;
        if (w[8] < 0) w[8] = 0;
      }
      w[1]++;
      if (w[1] >= w[12] + 80) runmode.step = 2;  // this frame still ends step 1
      if (w[0] > 0) {
        w[0] -= 20;
        w[9] -= 20;
      }
      if (w[1] >= 120) {
        if (w[10] == 0 && obj1->hp <= 0.0f && obj2->hp <= 0.0f) w[12] = 180;
        // The winner poses once it stands on the ground over a fallen loser.
        _OBJECT* winner = nullptr;
        _OBJECT* loser = nullptr;
        const _CONFIGURE* cfg = nullptr;
        _SCRIPT** script = nullptr;
        _PATH* path = nullptr;
        _APATH* apath = nullptr;
        if (obj1->hp > obj2->hp) {
          winner = obj1, loser = obj2, cfg = &p1config;
          script = p1script, path = p1path, apath = p1apath;
        } else if (obj1->hp < obj2->hp) {
          winner = obj2, loser = obj1, cfg = &p2config;
          script = p2script, path = p2path, apath = p2apath;
        }
        if (winner && w[10] == 0 && (loser->status & STATUS_DW) &&
            !(winner->status & STATUS_JP)) {
          const int32_t s = (winner->status & STATUS_DW) ? cfg->cutin_table[3] : cfg->cutin_table[4];
          if (start_pose(winner, s, script, path, apath)) {
            w[12] = w[1];
            w[10] = 1;
          }
        }
      }
    }
    if (w[1] <= 200) {
      const uint32_t tint = (uint32_t)w[8] * 0x1000000u + 0xFFFFFFu;
      sys(SPR_KO_BANNER, 320, 220, 2.4f + (float)w[0] / 100.0f, 2.4f + (float)w[9] / 100.0f, w[7],
          tint, 1);
    }
  }

  if (runmode.step == 2) {
    if (moving) w[5]++;
    if (w[5] >= 40) {
      if (moving) {
        if (w[4] <= 220) w[4] += 8;
        else if (runmode.netplay == 1) send_round_reset();
      }
      sys(SPR_WIPE, 4 * w[4], -48, 2.4f, 2.4f, 0, kWhite, 1);
      if (w[5] > 80) runmode.step = 3;
    }
  }

  if (runmode.step == 3) {
    stg->round++;
    if (runmode.netplay == 1) send_round_reset();
    if (stg->wins1 >= 2 || stg->wins2 >= 2 || stg->round > 5) {
      runmode.mode = runmode.return_mode;
      runmode.step = 0;
      if (stg->game_type != 4) {
        runmode.mode = runmode.netplay == 1 ? RUN_SELECT : RUN_TITLE;
      } else if (stg->wins2 >= 2) {
        runmode.mode = RUN_GAME_OVER;
      }
    } else {
      runmode.mode = RUN_ROUND_INTRO;
      // The network thread may be writing the fighters right now.
      pl_lock_enter(&global_cs);
      initstage_versus(1, stg, &p1config, &p2config, obj1, obj2);
      pl_lock_leave(&global_cs);
      sys(SPR_WIPE, 4 * w[4], -48, 2.4f, 2.4f, 0, kWhite, 1);
    }
  }
}
