// The head-up display of a fight: counter-hit flash, top plate and emblem, life
// bars, win marks, face icons, combo counters (under the fighters), and the
// power gauges with their MAX label and the pause label (over them). The shown
// lives and gauges ease toward the real ones once per drawn frame.
#include <math.h>

#include "app.h"
#include "match.h"
#include "match_draw.h"
#include "render.h"
#include "stagerec.h"

namespace {

enum {
  SPR_LIFE_BAR = 10,
  SPR_LIFE_FRAME = 11,
  SPR_GAUGE_BAR = 12,
  SPR_GAUGE_FRAME = 13,
  SPR_GAUGE_MAX = 14,
  SPR_TOP_PLATE = 15,
  SPR_MAX_LABEL = 16,
  SPR_EMBLEM = 17,
  SPR_EMBLEM_DANGER_A = 18,
  SPR_EMBLEM_DANGER_B = 19,
  SPR_WIN_MARK = 35,
  SPR_COMBO_DIGIT0 = 37,
  SPR_COMBO_LABEL = 47,
  SPR_PAUSE = 125,
  SPR_FLASH = 126,
  LIFE_FRAME_TEXELS = 144,
  MAX_WIN_MARKS = 5,  // a match has at most five rounds
};

const uint32_t kWhite = 0xFFFFFFFFu;

// Moves a shown value a quarter of the way to the real one; snaps within 1.0.
void ease(float* shown, float real) {
  const float gap = (*shown - real) / 4.0f;
  if (*shown > real) *shown -= gap;
  if (*shown < real) *shown += fabsf(gap);
  if (fabsf(*shown - real) <= 1.0f) *shown = real;
}

// Cuts the first piece of system sprite n to `width` texels. A sprite without
// pieces has nothing to cut and is not drawn; a width that is not a number
// becomes 0 and one beyond the sheet ends at the sheet's edge.
bool set_bar_width(int32_t n, float width) {
  stype* s = &systemsprite[n];
  if (!s->body || s->count < 1) return false;
  sbody* b = &s->body[0];
  int32_t room = SHEET_SIZE - b->src_left;
  if (room < 0) room = 0;
  int32_t texels = 0;
  if (width > 0.0f) texels = width >= (float)room ? room : (int32_t)width;  // NaN fails > 0
  b->src_right = b->src_left + texels;
  return true;
}

void life_bar(float shown, int32_t x, int32_t dir) {
  if (shown > 0.0f && set_bar_width(SPR_LIFE_BAR, shown))
    put_system_sprite(SPR_LIFE_BAR, x, 16, 2.0f, 2.0f, 0, kWhite, dir);
  if (set_bar_width(SPR_LIFE_FRAME, (float)LIFE_FRAME_TEXELS))
    put_system_sprite(SPR_LIFE_FRAME, x, 16, 2.0f, 2.0f, 0, kWhite, dir);
}

void face_icon(const _CONFIGURE* cfg, const stype* set, int32_t x) {
  putsprite(sprite_entry(set, cfg->cutin_table[2]), x, 44, 2.0f, 2.0f, 0, kWhite, 1, nullptr);
}

void combo(int32_t* count, int32_t* scale, int32_t* time, int32_t label_x, int32_t num_x,
           bool moving) {
  if (*count <= 1) return;
  if (*scale > 100) *scale -= 10;  // the digits settle even while paused
  if (*time > 0) {
    if (moving) (*time)--;
    put_system_sprite(SPR_COMBO_LABEL, label_x, 128, 2.0f, 2.0f, 0, kWhite, 1);
    putnumber(num_x, 128, *count, systemsprite, SPR_COMBO_DIGIT0, 32, *scale, *scale);
  } else {
    *count = 1;
  }
}

void gauge(float shown, int32_t max_mode, int32_t* max_zoom, int32_t x, int32_t dir,
           int32_t label_x) {
  if (shown > 0.0f) {
    if (max_mode == 1) put_system_sprite(SPR_GAUGE_MAX, x, 448, 2.4f, 2.4f, 0, kWhite, dir);
    else if (set_bar_width(SPR_GAUGE_BAR, shown))
      put_system_sprite(SPR_GAUGE_BAR, x, 448, 2.4f, 2.4f, 0, kWhite, dir);
  }
  put_system_sprite(SPR_GAUGE_FRAME, x, 448, 2.4f, 2.4f, 0, kWhite, dir);
  if (max_mode == 1) {
    if (*max_zoom > 0) *max_zoom -= 20;
    const float z = 2.0f + (float)*max_zoom / 100.0f;
    put_system_sprite(SPR_MAX_LABEL, label_x, 484, z, z, 0, kWhite, 1);
  }
}

}  // namespace

void draw_hp_versus(_STAGETYPE* stg, float hp1, float hp2) {
  const bool moving = global_pause == 0;

  if (stg->flash != 0) {
    put_system_sprite(SPR_FLASH, -50, -50, 15.0f, 10.0f, 0,
                      ((uint32_t)stg->flash_alpha << 24) | 0xFFFFFFu, 1);
    if (moving) {
      if (stg->flash == 1) {
        stg->flash = 2;
        stg->flash_alpha = 255;
      }
      if (stg->flash == 2) {
        stg->flash_alpha -= 34;
        if (stg->flash_alpha <= 0) {
          stg->flash = 0;
          stg->flash_alpha = 255;
        }
      }
    }
  }

  ease(&stg->hp_disp1, hp1);
  ease(&stg->hp_disp2, hp2);

  put_system_sprite(SPR_TOP_PLATE, 320, 0, 2.0f, 2.0f, 0, kWhite, 1);

  stg->frame_count++;
  if (stg->frame_count % 30 == 0) stg->blink = (stg->blink + 1) % 2;

  if (stg->hp_disp1 > 30.0f && stg->hp_disp2 > 30.0f) {
    if (stg->blink == 0) put_system_sprite(SPR_EMBLEM, 320, 18, 2.0f, 2.0f, 0, kWhite, 1);
  } else {
    put_system_sprite(stg->blink == 0 ? SPR_EMBLEM_DANGER_A : SPR_EMBLEM_DANGER_B, 320, 18, 2.0f,
                      2.0f, 0, kWhite, 1);
  }

  life_bar(stg->hp_disp1, 272, 2);
  life_bar(stg->hp_disp2, 368, 1);

  for (int32_t i = 0; i < stg->wins1 && i < MAX_WIN_MARKS; i++)
    put_system_sprite(SPR_WIN_MARK, 256 - 32 * i, 44, 2.0f, 2.0f, 0, kWhite, 1);
  for (int32_t i = 0; i < stg->wins2 && i < MAX_WIN_MARKS; i++)
    put_system_sprite(SPR_WIN_MARK, 384 + 32 * i, 44, 2.0f, 2.0f, 0, kWhite, 1);

  face_icon(&p1config, p1sprite, 32);
  face_icon(&p2config, p2sprite, 608);

  combo(&stg->combo1, &stg->combo_scale1, &stg->combo_time1, 96, 48, moving);
  combo(&stg->combo2, &stg->combo_scale2, &stg->combo_time2, 608, 560, moving);
}

void draw_mp_versus(_STAGETYPE* stg, float gauge1, float gauge2, _OBJECT* obj1, _OBJECT* obj2) {
  ease(&stg->gauge_disp1, gauge1);
  ease(&stg->gauge_disp2, gauge2);
  gauge(stg->gauge_disp1, stg->max_mode1, &stg->max_zoom1, 20, 1, 100);
  gauge(stg->gauge_disp2, stg->max_mode2, &stg->max_zoom2, 620, 2, 540);
  if (global_pause == 1) put_system_sprite(SPR_PAUSE, 320, 484, 2.0f, 2.0f, 0, kWhite, 1);

  if (runmode.mode == RUN_ROUND_OVER) round_over_draw(stg, obj1, obj2);
}
