// The fight camera: cut-in portraits, screen shake, the stage seen from scrollx
// with its parallax, the super-art overlay, and the tunnel in the stage's place.
#include <stddef.h>

#include "app.h"
#include "gamedata.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

int32_t scrolly = 0;
uint32_t cutin_p1_index = 0;
uint32_t cutin_p2_index = 0;
float cutin_zrx1 = 0.5f, cutin_zry1 = 4.0f;
float cutin_zrx2 = 0.5f, cutin_zry2 = 4.0f;
int32_t screen_counter1 = 0;
int32_t screen_counter2 = 0;

enum { CUTIN_HOLD_FRAMES = 20, OVERLAY_SPRITE = 111 };

typedef struct cutin_side {
  int32_t* state;
  int32_t bit;
  uint32_t* colour;
  float* zx;
  float* zy;
  int32_t* counter;
} cutin_side;

static void cutin_step(const cutin_side* s) {
  if (*s->state == 0) {
    *s->zx = 0.5f;
    *s->zy = 4.0f;
    *s->colour = 0;
    return;
  }
  // Each stage runs on the state the one before left, so a call may pass two.
  const int moving = global_pause != 1;
  if (*s->state == 1) *s->state = 2;
  if (*s->state == 2) {
    *s->counter = 0;
    if (super_owner & s->bit) {
      if (moving) *s->colour += 0x11111111u;
      if (*s->colour >= 0xEEEEEEEEu) {
        *s->colour = 0xFFFFFFFFu;
        *s->state = 3;
      }
      if (moving) {
        *s->zx += 0.2f;
        if (*s->zx > 2.0f) *s->zx = 2.0f;
        *s->zy -= 0.4f;
        if (*s->zy < 2.0f) *s->zy = 2.0f;
      }
    }
  }
  if (*s->state == 3) {
    if (super_owner & s->bit) {
      *s->zx = 2.0f;
      *s->zy = 2.0f;
    }
    // The hold counts on through a pause.
    (*s->counter)++;
    if (*s->counter >= CUTIN_HOLD_FRAMES) *s->state = 4;
  }
  if (*s->state == 4) {
    if (super_owner & s->bit) {
      if (moving) *s->colour -= 0x11111111u;
      if (*s->colour <= 0x44444444u) {
        *s->colour = 0;
        super_owner &= ~s->bit;
        *s->state = 0;
      }
      if (moving) {
        *s->zx -= 0.2f;
        if (*s->zx < 0.5f) *s->zx = 0.5f;
        *s->zy += 0.4f;
        if (*s->zy > 4.0f) *s->zy = 4.0f;
      }
    }
  }
}

static void put_portrait(const _CONFIGURE* cfg, stype* table, int32_t x, float zx, float zy,
                         uint32_t colour, int32_t dir) {
  int32_t n = cfg->cutin_table[1];
  if (n < 0 || n >= SPRITE_TABLE_SIZE) return;
  putsprite(&table[n], x, 240, zx, zy, 0, colour, dir, NULL);
}

void scroll(int32_t x, stype* spr) {
  (void)spr;
  static const cutin_side side1 = {&superarts_flag1, 0x1, &cutin_p1_index, &cutin_zrx1,
                                   &cutin_zry1, &screen_counter1};
  static const cutin_side side2 = {&superarts_flag2, 0x2, &cutin_p2_index, &cutin_zrx2,
                                   &cutin_zry2, &screen_counter2};
  cutin_step(&side1);
  cutin_step(&side2);

  // Shake: 5 gives -4, 4, -3, 3, -2, 2, -1, 1, 0.
  if (scrolly > 0) scrolly--;
  scrolly = -scrolly;

  // The eye moves one world unit per 160 pixels of camera; the shake moves only
  // the eye up and down, so the stage tips.
  const float a = (float)x / 160.0f;
  const float b = (float)scrolly / 60.0f;
  const pl_vec3 eye = {a, -0.5f - b, 2.0f};
  const pl_vec3 at = {a, -0.5f, -2.0f};
  const pl_vec3 up = {0.0f, -1.0f, 0.0f};
  pl_matrix_look_at_lh(&mapcamera, &eye, &at, &up);
  pl_gfx_set_transform(PL_TS_VIEW, &mapcamera);

  // The network thread writes sa_finish under the lock.
  pl_lock_enter(&global_cs);
  const int32_t finishing = stage.sa_finish;
  pl_lock_leave(&global_cs);

  if (finishing == 0) {
    displaypolyset(NULL, 0);
    if (super_owner != 0) {
      const uint32_t colour = (uint32_t)stage.overlay_alpha * 0x1000000u + 0xFFFFFFu;
      putsprite(&systemsprite[OVERLAY_SPRITE], x - 64, -280, 2.4f, 2.4f, 0, colour,
                SPRITE_DIR_RIGHT, NULL);
      stage.overlay_alpha += 17;
      if (stage.overlay_alpha >= 255) stage.overlay_alpha = 255;
    }
  } else {
    superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
  }
  pl_gfx_set_transform(PL_TS_VIEW, &view);

  if (superarts_flag1 != 0 && (super_owner & 0x1))
    put_portrait(&p1config, p1sprite, 50, cutin_zrx1, cutin_zry1, cutin_p1_index, 1);
  if (superarts_flag2 != 0 && (super_owner & 0x2))
    put_portrait(&p2config, p2sprite, 590, cutin_zrx2, cutin_zry2, cutin_p2_index, 2);
}
