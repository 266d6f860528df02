// The one record of match and screen state, shared by the fight, the menus,
// the camera and the network handler, and the set-up of a match or a round.
#pragma once
#include <stdint.h>
#include "gamedata.h"
#include "objects.h"

typedef struct _STAGETYPE {
  float hp_disp1;           // life shown in side 1's bar
  float hp_disp2;
  float gauge_disp1;        // gauge shown in side 1's power bar
  float gauge_disp2;
  float gauge_max1;         // side 1's gauge maximum
  float gauge_max2;
  int32_t max_timer1;       // 300 on entering MAX mode; nothing reads it
  int32_t max_timer2;
  int32_t max_mode1;        // 1 while side 1's gauge is in MAX mode
  int32_t max_mode2;
  int32_t max_zoom1;        // extra zoom of the MAX label, hundredths
  int32_t max_zoom2;
  int32_t wins1;            // rounds won in this match
  int32_t wins2;
  int32_t frame_count;      // fight / scene frame counter
  int32_t blink;            // 0/1 phase, also the slow-motion skip
  int32_t round;            // 1 to 5
  int32_t freeze1;          // ticks side 1 stays frozen
  int32_t freeze2;
  int32_t throw_state;      // 0 none, 1 side 1 throws, 2 side 2 throws
  int32_t combo1;
  int32_t combo2;
  int32_t combo_scale1;     // percent
  int32_t combo_scale2;
  int32_t combo_time1;
  int32_t combo_time2;
  int32_t work[32];         // owned by whichever screen runs
  int32_t p1_control;       // 1 human, 2 computer
  int32_t p2_control;
  int32_t p1_chara;         // 0 to 7
  int32_t p2_chara;
  uint32_t bg_color;        // ARGB of the menus' background tile
  uint32_t p1_flash_color;  // select-screen decide flash
  uint32_t p2_flash_color;
  int32_t aimg_color1;      // low 16 bits of side 1's tint
  int32_t aimg_color2;
  int32_t aimg_alpha1;      // high part of side 1's tint
  int32_t aimg_alpha2;
  int32_t aimg_pulse1;      // 200..220 while the afterimage shows
  int32_t aimg_pulse2;
  int32_t aimg_dir1;        // 0 rising, 1 falling
  int32_t aimg_dir2;
  int32_t slowmo;           // KO slow-motion ticks left
  int32_t sa_finish;        // 0 off, 1 ended by a super art, 2 finish runs
  int32_t push_apart;       // edge push-apart ticks left
  int32_t overlay_alpha;    // super-art overlay alpha
  int32_t game_type;        // 3 versus, 4 story
  int32_t flash;            // 0 off, 1 start, 2 fading
  int32_t flash_alpha;
  int32_t defeat_received;  // network: the peer's KO arrived this round
} _STAGETYPE;

extern _STAGETYPE stage;

// sw 0 opens a match, 1 the next round of it. Resets the stage's round (and
// for a match also its match) fields, both fighters and every pool slot, and
// puts the camera back at 160.
void initstage_versus(int32_t sw, _STAGETYPE* stg, _CONFIGURE* p1conf,
                      _CONFIGURE* p2conf, _OBJECT* p1obj, _OBJECT* p2obj);
