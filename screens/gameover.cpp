// The continue screen after a lost story fight: rising letters, a count from 9
// down, a rematch on decide; when the count runs out, the game-over picture and
// the way back to the title.
#include <string.h>

#include "app.h"
#include "pl_gfx.h"
#include "render.h"
#include "screens.h"

// Runs one frame of the continue screen per call, keeping its progress in stg->work and
// stg->frame_count; runmode.step 0 asks for the set-up. W_STATE goes from 0, letters rising, to 1,
// counting down, then 2, game-over caption fading in and held, and 3, caption fading out before
// the title. The steps from 0 to 1 and from 2 to 3 run on into the next block within the same
// frame. Early returns after frame_begin succeeds end the scene themselves instead of calling
// frame_end.
enum { W_COUNT = 0, W_STATE = 1, W_OVER_ALPHA = 3, W_LETTER_ALPHA = 4, W_TICKS = 5,
       W_RISE = 10, W_DRIFT = 22, W_PIC_ALPHA = 23 };
// The letters' y offsets and a tenth, of no letter, whose reaching 0 ends the
// rise; the set-up clears the words before W_DRIFT.
enum { LETTERS = 9, RISE_WORDS = 10, SETUP_WORDS = 20 };

static void letters(const int32_t* w, bool rising, uint32_t col) {
  for (int32_t k = 0; k < LETTERS; k++)
    put_system_sprite(112 + k, 100 + 40 * k, 240 + (rising ? w[W_RISE + k] : 0), 2.4f, 2.4f, 0, col,
                      SPRITE_DIR_RIGHT);
}

// The picture sinks one pixel every 30 ticks.
static void picture_clock(_STAGETYPE* stg) {
  if (++stg->frame_count >= 30) {
    stg->frame_count = 0;
    stg->work[W_DRIFT]++;
  }
}

int32_t gameover(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  if (frame_begin() <= 0) return 0;
  int32_t* w = stg->work;

  if (runmode.step == 0) {
    runmode.step = 1;
    memset(w, 0, SETUP_WORDS * sizeof w[0]);
    w[W_COUNT] = 9;
    w[W_STATE] = 0;
    // At 10 a frame, letter k lands on frame 11 + k; the tenth word starts at 200 and reaches 0 on
    // frame 20, one frame after the last letter.
    for (int k = 0; k < RISE_WORDS; k++) w[W_RISE + k] = 10 * k + 110;
    w[W_DRIFT] = 0;
    w[W_PIC_ALPHA] = 0;
    stg->blink = 0;
    stg->frame_count = 0;
  }

  if (w[W_STATE] == 0) {
    for (int k = 0; k < RISE_WORDS; k++) {
      w[W_RISE + k] -= 10;
      if (w[W_RISE + k] < 0) w[W_RISE + k] = 0;
    }
    if (w[W_RISE + RISE_WORDS - 1] == 0) w[W_STATE] = 1;
    letters(w, true, 0xFFFFFFFFu);
  }

  if (w[W_STATE] == 1) {
    put_system_sprite(124, -50, w[W_DRIFT] - 80, 2.4f, 2.4f, 0,
                      (uint32_t)w[W_PIC_ALPHA] * 0x1000000u + 0xFFFFFFu, SPRITE_DIR_RIGHT);
    picture_clock(stg);
    // Steps of 17 reach 255 in exactly 15 frames. The draws multiply alpha as unsigned because 255
    // * 0x1000000 does not fit an int32.
    w[W_PIC_ALPHA] += 17;
    if (w[W_PIC_ALPHA] > 255) w[W_PIC_ALPHA] = 255;
    letters(w, false, 0xFFFFFFFFu);
    if (w[W_COUNT] >= 0 && w[W_COUNT] <= 9)
      put_system_sprite(21 + w[W_COUNT], 500, 230, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
    const int32_t key = key1 | key2;
    if (key & 0x20) w[W_COUNT]--;
    // Tested before the count's expiry, so a decide on the last tick still gets the rematch.
    if (key & 0x10) {
      runmode.mode = RUN_ROUND_INTRO;
      runmode.after_select_mode = RUN_STORY;
      runmode.return_mode = RUN_STORY;
      runmode.step = 1;
      initstage_versus(0, stg, &p1config, &p2config, &p1object, &p2object);
      pl_gfx_end_scene();  // the rematch draws the next frame
      return 1;
    }
    // picture_clock has just advanced frame_count, so it is 0 here only on every 30th frame; with
    // no key held, 9 falls to -1 in 300 frames.
    if (stg->frame_count == 0) w[W_COUNT]--;
    if (w[W_COUNT] < 0) {
      w[W_STATE] = 2;
      w[W_COUNT] = 0;
      w[W_OVER_ALPHA] = 0;
      w[W_LETTER_ALPHA] = 255;
      w[W_TICKS] = 0;
      pl_gfx_end_scene();
      return 1;
    }
  } else if (w[W_STATE] == 2) {
    picture_clock(stg);
    put_system_sprite(124, -50, w[W_DRIFT] - 80, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
    if (++w[W_TICKS] >= 200) {
      w[W_STATE] = 3;
      w[W_TICKS] = 0;
    } else {
      w[W_OVER_ALPHA] += 17;
      if (w[W_OVER_ALPHA] > 255) w[W_OVER_ALPHA] = 255;
      w[W_LETTER_ALPHA] -= 17;
      if (w[W_LETTER_ALPHA] < 0) w[W_LETTER_ALPHA] = 0;
      letters(w, false, (uint32_t)w[W_LETTER_ALPHA] * 0x1000000u + 0xFFFFFFu);
      put_system_sprite(121, 320, 240, 2.4f, 2.4f, 0,
                        (uint32_t)w[W_OVER_ALPHA] * 0x1000000u + 0xFFFFFFu, SPRITE_DIR_RIGHT);
    }
  }

  // Entered in the frame that ends state 2, so the caption has no gap. From 255 it reaches 0 on
  // the 15th of these 20 frames.
  if (w[W_STATE] == 3) {
    w[W_OVER_ALPHA] -= 17;
    if (w[W_OVER_ALPHA] < 0) w[W_OVER_ALPHA] = 0;
    w[W_TICKS]++;
    put_system_sprite(121, 320, 240, 2.4f, 2.4f, 0,
                      (uint32_t)w[W_OVER_ALPHA] * 0x1000000u + 0xFFFFFFu, SPRITE_DIR_RIGHT);
    if (w[W_TICKS] >= 20) {
      runmode.mode = RUN_TITLE;
      runmode.step = 0;
      pl_gfx_end_scene();
      return 1;
    }
  }

  frame_end();
  return 1;
}
