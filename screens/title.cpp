// The title menu: logo, five items, one cursor shared by both players, and a
// swell-and-fade of the chosen item before the hand-over.
#include <string.h>

#include "app.h"
#include "audio.h"
#include "render.h"
#include "screens.h"

// Runs the title menu one tick at a time. Step 0 resets the work words and falls through to step
// 1, where w[0] is the cursor and w[2] goes from 0 (choosing) to 1 (fading) to 2, when title_act
// sets the next mode.
int32_t ttlkey;
const int32_t menusprno[TITLE_ITEMS] = {98, 99, 100, 127, 101};
// Both tables and the cases in title_act share the item index, so reordering the menu means
// changing all three.
const int32_t menufocusno[TITLE_ITEMS] = {103, 104, 105, 128, 106};

// Turns held direction bits into single presses: the latch keeps a bit until its key is released,
// so a held key reports once. The caller owns the latch and must pass the same one every tick.
void menu_presses(int32_t key, int32_t* latch, bool* up, bool* down) {
  *up = *down = false;
  if (key & 0x02) {
    if (!(*latch & 0x02)) {
      *up = true;
      *latch |= 0x02;
      voiceplay(systemvoice, 4);
    }
  } else {
    *latch &= ~0x02;
  }
  if (key & 0x01) {
    if (!(*latch & 0x01)) {
      *down = true;
      *latch |= 0x01;
      voiceplay(systemvoice, 4);
    }
  } else {
    *latch &= ~0x01;
  }
}

// What the chosen item hands the next screens.
static void title_act(int32_t item, _STAGETYPE* stg) {
  runmode.step = 0;
  switch (item) {
    case 0:  // story
      runmode.mode = RUN_SELECT;
      runmode.netplay = 0;
      // return_mode is left alone here because story_mode sets it before each fight.
      runmode.after_select_mode = RUN_STORY;
      stg->game_type = 4;
      stg->p1_control = 1;
      stg->p2_control = 2;
      break;
    case 1:  // versus the computer
    case 2:  // versus a second player
      runmode.mode = RUN_SELECT;
      runmode.netplay = 0;
      runmode.after_select_mode = RUN_ROUND_INTRO;
      runmode.return_mode = RUN_TITLE;
      stg->game_type = 3;
      stg->p1_control = 1;
      stg->p2_control = item == 1 ? 2 : 1;
      break;
    case 3:  // network play
      runmode.mode = RUN_LOBBY;
      runmode.netplay = 1;
      runmode.after_select_mode = RUN_ROUND_INTRO;
      runmode.return_mode = RUN_TITLE;
      stg->game_type = 3;
      stg->p1_control = 1;
      stg->p2_control = 1;
      break;
    default:  // key configuration
      runmode.mode = RUN_BUTTON_CONFIG;
      runmode.netplay = 0;
      break;
  }
}

bool title_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  int r = frame_begin();
  if (r <= 0) return r == 0;
  int32_t* w = stg->work;

  if (runmode.step == 0) {
    memset(w, 0, 16 * sizeof w[0]);
    w[1] = 200;
    w[3] = 255;
    w[4] = 350;
    w[10] = 255;
    w[11] = 50;
    stg->bg_color = 0x11000000u;
    ttlkey = 0;
    runmode.step = 1;
    StopMIDI();
  }

  // Both players drive the one cursor; directions count on the press only.
  const int32_t key = key1 | key2;
  bool up, down;
  menu_presses(key, &ttlkey, &up, &down);
  const bool decide = (key & 0x10) != 0;

  if (runmode.step == 1) {
    if (up && w[0] > 0) w[0]--;
    if (down && w[0] < TITLE_ITEMS - 1) w[0]++;
    if (decide && w[2] == 0) {
      w[2] = 1;
      voiceplay(systemvoice, 6);
    }

    // Runs for 15 ticks: alpha drops from 255 to 15 while the vertical zoom grows from 0.7 to 3.5.
    if (w[10] > 16) {
      w[10] -= 16;
      w[11] += 20;
      put_system_sprite(109, 500, 368, 2.0f, (float)w[11] / 100.0f, 0,
                        ((uint32_t)w[10] << 24) | 0xFFFFFFu, SPRITE_DIR_RIGHT);
    }

    const float list_zoom = (float)w[4] / 100.0f;
    for (int32_t i = 0; i < TITLE_ITEMS; i++)
      put_system_sprite(menusprno[i], 638, 304 + 32 * i, list_zoom, list_zoom, 0, 0xFFFFFFFFu,
                        SPRITE_DIR_RIGHT);
    w[4] -= 20;
    if (w[4] < 200) w[4] = 200;

    if (w[2] == 1) {
      // The fade takes seven ticks counting the press: 221, 187, 153, 119, 85, 51, then 17, which
      // is forced to 0 and hands over in the same tick.
      w[3] -= 34;
      if (w[3] <= 34) {
        w[3] = 0;
        w[2] = 2;
      }
      w[1] += 10;
      if (w[1] > 300) w[1] = 300;
    }

    if (w[2] == 2) title_act(w[0], stg);

    const float focus_zoom = (float)w[1] / 100.0f;
    // Still drawn on the hand-over tick, since title_act leaves the work words untouched.
    put_system_sprite(menufocusno[w[0]], 638, 304 + 32 * w[0], focus_zoom, focus_zoom, 0,
                      ((uint32_t)w[3] << 24) | 0xFFFFFFu, SPRITE_DIR_RIGHT);

    w[13] += 8;
    if (w[13] > 255) w[13] = 255;
    put_system_sprite(136, -16, 16, 2.4f, 2.4f, 0, ((uint32_t)w[13] << 24) | 0xFFFFFFu,
                      SPRITE_DIR_RIGHT);
  }

  frame_end();
  return true;
}
