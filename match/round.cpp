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

// Work words of the round intro; phase 2 takes over some of phase 1's.
enum {
  IN_PHASE = 0,        // 0 set-up, 1 round label, 2 fight banner
  IN_LABEL_X = 1,      // phase 1: x of the round label
  IN_NUMBER_ZOOM = 2,  // phase 1: extra zoom of the round number, 1/100
  IN_LABEL_TICKS = 3,  // phase 1: ticks so far
  IN_WIPE = 4,         // phase 1: wipe position, drawn at 4 times it
  IN_ROUND_CALL = 5,   // the round call plays when this reaches 1
  IN_FIGHT_CALL = 6,   // the fight call plays when this reaches 1
  IN_BANNER_TURN = 8,  // phase 2: the banner's rotation in degrees
  IN_BANNER_TICKS = 1,  // phase 2: ticks so far
  IN_BANNER_ZOOM = 2,   // phase 2: the banner's zoom, 1/100
  IN_GROW_TICKS = 3,    // phase 2: ticks since the banner began to grow
};

// Work words of the round over.
enum {
  END_ZOOM_X = 0,      // extra zoom of the KO banner, 1/100
  END_KO_TICKS = 1,    // ticks of step 1 so far
  END_WIPE = 4,        // wipe position, drawn at 4 times it
  END_WIPE_TICKS = 5,  // ticks of step 2 so far
  END_TURN = 7,        // the KO banner's rotation in degrees
  END_ALPHA = 8,       // the KO banner's alpha
  END_ZOOM_Y = 9,
  END_POSED = 10,      // 1 once a win pose has started
  END_POSE_TICK = 12,  // the tick of step 1 the pose started on; the wipe waits from it
  END_WINS1 = 13,      // side 1's rounds won before this one
  END_WINS2 = 14,      // side 2's rounds won before this one
};

const uint32_t kWhite = 0xFFFFFFFFu;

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
  if (w[IN_PHASE] == 0) {
    w[IN_LABEL_X] = 800;
    w[IN_NUMBER_ZOOM] = 200;
    w[IN_LABEL_TICKS] = 0;
    w[IN_PHASE] = 1;
    w[IN_WIPE] = -80;
    w[IN_ROUND_CALL] = 0;
    w[IN_FIGHT_CALL] = 0;
  }
  if (w[IN_PHASE] == 1) {
    if (moving) {
      if (w[IN_WIPE] < 400) w[IN_WIPE] += 20;
      if (w[IN_LABEL_X] > 260) w[IN_LABEL_X] -= 20;
      if (w[IN_NUMBER_ZOOM] > 0) w[IN_NUMBER_ZOOM] -= 5;
    }
    put_system_sprite(SPR_WIPE, 4 * w[IN_WIPE], -48, 2.4f, 2.4f, 0, kWhite, 2);
    // The call counts on through a pause, so it is heard on the first frame.
    if (w[IN_WIPE] <= 260) {
      w[IN_ROUND_CALL]++;
      if (w[IN_ROUND_CALL] == 1) voiceplay(systemvoice, VOICE_ROUND0 + stg->round);
    }
    put_system_sprite(SPR_ROUND_LABEL, w[IN_LABEL_X], 220, 2.4f, 2.4f, 0, kWhite, 1);
    const float num_zoom = 2.4f + (float)w[IN_NUMBER_ZOOM] / 100.0f;
    put_system_sprite(SPR_ROUND_DIGIT0 + stg->round, 400, 220, num_zoom, num_zoom, 0, kWhite, 1);
    if (moving) {
      w[IN_LABEL_TICKS]++;
      if (w[IN_LABEL_TICKS] == 60) {
        w[IN_PHASE] = 2;
        w[IN_BANNER_TICKS] = 0;
        w[IN_BANNER_ZOOM] = 50;
        w[IN_GROW_TICKS] = 0;
        w[IN_FIGHT_CALL] = 0;
        w[IN_BANNER_TURN] = 360;
      }
    }
  }
  if (w[IN_PHASE] == 2) {
    if (moving) {
      w[IN_BANNER_TICKS]++;
      if (w[IN_BANNER_TURN] > 0) w[IN_BANNER_TURN] -= 10;
      if (w[IN_BANNER_TICKS] >= 20) {
        if (w[IN_BANNER_ZOOM] < 240) w[IN_BANNER_ZOOM] += 10;
        w[IN_GROW_TICKS]++;
        if (w[IN_GROW_TICKS] == 60) {
          runmode.mode = RUN_FIGHT;
          PlayMIDI();
        }
      }
      if (w[IN_BANNER_ZOOM] >= 100) {
        w[IN_FIGHT_CALL]++;
        if (w[IN_FIGHT_CALL] == 1) voiceplay(systemvoice, VOICE_FIGHT);
      }
    }
    const float zoom = (float)w[IN_BANNER_ZOOM] / 100.0f;
    put_system_sprite(SPR_FIGHT_BANNER, 320, 220, zoom, zoom, w[IN_BANNER_TURN], kWhite, 1);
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
    w[END_ZOOM_X] = 200;
    w[END_ZOOM_Y] = 200;
    w[END_TURN] = 360;
    w[END_ALPHA] = 0;
    w[END_KO_TICKS] = 0;
    w[END_POSED] = 0;
    w[END_POSE_TICK] = 100;
    w[END_WIPE_TICKS] = 0;
    w[END_WIPE] = 0;
    // A double KO gives nobody the round.
    w[END_WINS1] = stg->wins1;
    w[END_WINS2] = stg->wins2;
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
    stg->wins1 = w[END_WINS1] + (up1 ? 1 : 0);
    stg->wins2 = w[END_WINS2] + (up2 ? 1 : 0);
  }

  if (runmode.step == 1) {
    if (moving) {
      if (w[END_TURN] > 0) w[END_TURN] -= 10;
      w[END_ALPHA] += 34;
      if (w[END_ALPHA] > 255) w[END_ALPHA] = 255;
      if (w[END_KO_TICKS] >= 110) {
        w[END_ZOOM_X] += 40;
        if (w[END_ZOOM_X] > 400) w[END_ZOOM_X] = 400;
        w[END_ALPHA] -= 68;
        if (w[END_ALPHA] < 0) w[END_ALPHA] = 0;
      }
      w[END_KO_TICKS]++;
      // This frame still ends step 1.
      if (w[END_KO_TICKS] >= w[END_POSE_TICK] + 80) runmode.step = 2;
      if (w[END_ZOOM_X] > 0) {
        w[END_ZOOM_X] -= 20;
        w[END_ZOOM_Y] -= 20;
      }
      if (w[END_KO_TICKS] >= 120) {
        if (w[END_POSED] == 0 && obj1->hp <= 0.0f && obj2->hp <= 0.0f) w[END_POSE_TICK] = 180;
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
        if (winner && w[END_POSED] == 0 && (loser->status & STATUS_DW) &&
            !(winner->status & STATUS_JP)) {
          const int32_t s = (winner->status & STATUS_DW) ? cfg->cutin_table[3] : cfg->cutin_table[4];
          if (start_pose(winner, s, script, path, apath)) {
            w[END_POSE_TICK] = w[END_KO_TICKS];
            w[END_POSED] = 1;
          }
        }
      }
    }
    if (w[END_KO_TICKS] <= 200) {
      const uint32_t tint = (uint32_t)w[END_ALPHA] * 0x1000000u + 0xFFFFFFu;
      const float zx = 2.4f + (float)w[END_ZOOM_X] / 100.0f;
      const float zy = 2.4f + (float)w[END_ZOOM_Y] / 100.0f;
      put_system_sprite(SPR_KO_BANNER, 320, 220, zx, zy, w[END_TURN], tint, 1);
    }
  }

  if (runmode.step == 2) {
    if (moving) w[END_WIPE_TICKS]++;
    if (w[END_WIPE_TICKS] >= 40) {
      if (moving) {
        if (w[END_WIPE] <= 220) w[END_WIPE] += 8;
        else if (runmode.netplay == 1) send_round_reset();
      }
      put_system_sprite(SPR_WIPE, 4 * w[END_WIPE], -48, 2.4f, 2.4f, 0, kWhite, 1);
      if (w[END_WIPE_TICKS] > 80) runmode.step = 3;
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
      put_system_sprite(SPR_WIPE, 4 * w[END_WIPE], -48, 2.4f, 2.4f, 0, kWhite, 1);
    }
  }
}
