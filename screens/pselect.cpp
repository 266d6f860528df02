// The character select: an opening sweep and banner, the zig-zag grid of slots,
// one cursor per human side with its own repeat delay, the decide flash, and at
// the end the loading of both fighters and the hand-over to the next mode.
#include <string.h>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "match.h"
#include "net.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"
#include "screens.h"

_psel_sender psel_header1;
_psel_sender psel_header2;

// Work words of this screen.
enum {
  W_PHASE = 0, W_ZOOM = 1, W_SCROLL = 2, W_BANNER_Y = 4,
  W_CUR1 = 5, W_DELAY1 = 6, W_CUR2 = 7, W_DELAY2 = 8, W_DONE = 9,
  W_DEC1 = 10, W_FLASH1 = 11, W_DEC2 = 12, W_FLASH2 = 13,
  W_SWEEP_X = 14, W_ALPHA = 15, W_BANNER_ZY = 16, W_HELD = 17, W_TRAIL_N = 18,
  W_TRAIL = 19, W_TRAIL_DONE = 30, W_ANGLE = 31,
};

void pselect_slotpos(int32_t s, int32_t* x, int32_t* y) {
  *x = 340 - 16 * s + 36 * (s & 1);
  *y = 160 + 24 * s + 40 * (s & 1);
}

static void put_at_slot(int32_t n, int32_t slot, float z, int32_t rot) {
  int32_t x, y;
  pselect_slotpos(slot, &x, &y);
  put_system_sprite(n, x, y, z, z, rot, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
}

static void draw_grid(const int32_t* w, float zoom) {
  put_system_sprite(49, -48, -48, zoom, zoom, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
  put_system_sprite(50, 688, 518, zoom, zoom, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
  put_system_sprite(51, 320, w[W_BANNER_Y], 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
  for (int32_t s = 0; s < STORY_SLOTS; s++) put_at_slot(52 + s, s, zoom, 0);
}

// One human side's cursor on a choosing tick. Returns false when the side went
// back to the title (the tick ends there).
static bool side_choose(int32_t* key, int32_t* w, int32_t cur, int32_t delay, int32_t dec,
                        int32_t flash, uint32_t* flash_color, int32_t* chara,
                        int32_t last_slot) {
  if (w[delay] > 0) {
    w[delay]--;
    *key &= ~0x03;
  }
  if (w[dec] != 0) return true;
  if (*key & 0x02) {
    set_rand((uint32_t)pl_now_ms());
    voiceplay(systemvoice, 4);
    w[delay] = 10;
    if (--w[cur] < 0) w[cur] = last_slot;
  }
  if (w[cur] == 6 || w[cur] == 7) put_at_slot(110, w[cur], (float)w[W_ZOOM] / 100.0f, 0);
  if (*key & 0x01) {
    set_rand((uint32_t)pl_now_ms());
    voiceplay(systemvoice, 4);
    w[delay] = 10;
    if (++w[cur] > last_slot) w[cur] = 0;
  }
  if (*key & 0x10) {
    voiceplay(systemvoice, 6);
    w[dec] = 1;
    w[flash] = 240;
    *flash_color = 0xFF000000u;
    *chara = w[cur];
  }
  if (*key & 0x20) {
    runmode.mode = RUN_TITLE;
    runmode.step = 0;
    return false;
  }
  return true;
}

// The peer's select message writes the cursor words: a slot outside the grid
// has nothing to draw.
static bool slot_ok(int32_t s) { return s >= 0 && s < PSEL_SLOTS; }

// A human side's portrait, its decide flash and name plate.
static void side_portrait(int32_t* w, int32_t cur, int32_t dec, int32_t flash,
                          uint32_t* flash_color, int32_t done_bit, int32_t x) {
  const bool ok = slot_ok(w[cur]);
  if (ok)
    putsprite(&pselsprite[w[cur]], x, 400, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT,
            nullptr);
  if (w[dec] == 1) {
    uint32_t c = *flash_color >= 0x33000000u ? *flash_color - 0x33000000u : 0;
    *flash_color = c <= 0x33000000u ? 0 : c;
    w[flash] += 5;
    if (w[flash] > 300) {
      w[dec] = 2;
      w[W_DONE] |= done_bit;
    }
    const float z = (float)w[flash] / 100.0f;
    if (ok)
      putsprite(&pselsprite[w[cur] + 10], x, 400, z, z, 0, *flash_color | 0xFFFFFFu,
                SPRITE_DIR_RIGHT, nullptr);
  }
  if (ok) put_system_sprite(61 + w[cur], x, 400, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
}

// Both sides are done: fighters loaded, the match reset, the next mode set.
static void select_end(_STAGETYPE* stg) {
  StopMIDI();
  if (loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture,
                    TEXBASE_EFFECT) != 0)
    pl_post_quit(0);
  loadcharset(stg->p1_chara, 1);
  if (stg->p2_control == 2) {
    stg->p2_chara = (int32_t)((tv_random() / 10u) % 8u);
    init_storymode(stg->p1_chara);
  }
  loadcharset(stg->p2_chara, 2);
  // The fight's mode comes last: from it on the handler takes the peer's
  // fighter states, and each of them must meet fighters already set up.
  initstage_versus(0, stg, &p1config, &p2config, &p1object, &p2object);
  runmode.step = 1;
  runmode.mode = runmode.after_select_mode;
}

// The choosing phase; false when a back press ended the tick.
static bool phase_choose(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  int32_t* w = stg->work;
  w[W_SCROLL] = (w[W_SCROLL] + 2) % 192;
  put_system_sprite(48, -48, -w[W_SCROLL] - 48, 2.4f, 2.4f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
  draw_grid(w, 2.4f);

  const int32_t last_slot = stg->game_type == 4 ? STORY_SLOTS - 1 : PSEL_SLOTS - 1;
  if (stg->p1_control == 1 &&
      !side_choose(&key1, w, W_CUR1, W_DELAY1, W_DEC1, W_FLASH1, &stg->p1_flash_color,
                   &stg->p1_chara, last_slot))
    return false;
  if (stg->p2_control == 1 && w[W_DEC2] == 0 &&
      !side_choose(&key2, w, W_CUR2, W_DELAY2, W_DEC2, W_FLASH2, &stg->p2_flash_color,
                   &stg->p2_chara, last_slot))
    return false;

  if (runmode.netplay == 1) {
    if (get_server_clientmode() == 2) {
      memset(&psel_header1, 0, sizeof psel_header1);
      psel_header1.type = 2;
      psel_header1.player = 1;
      psel_header1.cursor = w[W_CUR1];
      psel_header1.key = key1;
      net_pselsend(&psel_header1, 20, 1);
    } else {
      memset(&psel_header2, 0, sizeof psel_header2);
      psel_header2.type = 2;
      psel_header2.player = 2;
      psel_header2.cursor = w[W_CUR2];
      psel_header2.key = key2;
      net_pselsend(&psel_header2, 20, 2);
    }
  }

  if (w[W_DONE] != 3) {
    w[W_ANGLE] = (w[W_ANGLE] + 1) % 360;
    const bool h1 = stg->p1_control == 1 && slot_ok(w[W_CUR1]);
    const bool h2 = stg->p2_control == 1 && slot_ok(w[W_CUR2]);
    if (h1) put_at_slot(58, w[W_CUR1], 2.4f, w[W_ANGLE]);
    if (h2) put_at_slot(59, w[W_CUR2], 2.4f, w[W_ANGLE]);
    if (h1 && h2 && w[W_CUR1] == w[W_CUR2]) put_at_slot(60, w[W_CUR1], 2.4f, w[W_ANGLE]);
  }
  if (w[W_DONE] != 3) {
    if (stg->p1_control == 1)
      side_portrait(w, W_CUR1, W_DEC1, W_FLASH1, &stg->p1_flash_color, 1, 100);
    if (stg->p2_control == 1)
      side_portrait(w, W_CUR2, W_DEC2, W_FLASH2, &stg->p2_flash_color, 2, 540);
  }
  if (w[W_DONE] == 3) select_end(stg);
  return true;
}

bool pselect_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  if (chatsw == 1) key1 = key2 = 0;
  int r = frame_begin();
  if (r <= 0) return r == 0;
  int32_t* w = stg->work;
  // The network handler writes the peer's cursor, decide and flash words, its
  // character and flash colour under the lock: the screen reads and changes
  // them, and hands over to the fight, in one piece.
  pl_lock_enter(&global_cs);

  if (runmode.step == 0) {
    memset(w, 0, sizeof stg->work);
    w[W_ZOOM] = 400;
    w[W_CUR2] = 5;
    if (stg->p1_control != 1) w[W_DONE] |= 1;
    if (stg->p2_control != 1) w[W_DONE] |= 2;
    w[W_SWEEP_X] = 640;
    w[W_TRAIL_N] = 10;
    for (int i = 0; i < 10; i++) w[W_TRAIL + i] = 240;
    stg->bg_color = 0x11000000u;
    if (loadspritesrc("system\\pselsprite.txt", pselsprite, PSELSPRITE_SIZE, pTexture,
                      TEXBASE_SELECT) != 0)
      pl_post_quit(0);
    runmode.step = 1;
    LoadMIDI("music\\pselect.mid");
    SetRepeatMIDI(0);
    PlayMIDI();
  }

  if (runmode.step == 1) {
    // A phase may hand over to the next within the tick.
    if (w[W_PHASE] == 0) {
      if (w[W_SWEEP_X] > -640) {
        w[W_SWEEP_X] -= 64;
      } else {
        w[W_PHASE] = 1;
        w[W_ALPHA] = 0;
        w[W_BANNER_Y] = 240;
      }
      if (w[W_ALPHA] < 255) w[W_ALPHA] += 8;
      put_system_sprite(108, w[W_SWEEP_X], 240, 4.0f, 1.0f, 0,
                        ((uint32_t)w[W_ALPHA] << 24) | 0xFFFFFFu, SPRITE_DIR_RIGHT);
    }
    if (w[W_PHASE] == 1) {
      if (w[W_ALPHA] < 255) w[W_ALPHA] += 8;
      if (w[W_BANNER_ZY] < 240) {
        w[W_BANNER_ZY] += 10;
      } else {
        if (w[W_BANNER_Y] > 48) w[W_BANNER_Y] -= 16;
        int32_t& n = w[W_TRAIL_N];
        if (n >= 0 && n < 10) w[W_TRAIL + n] = w[W_BANNER_Y];
        n--;
        if (n < 0) {
          n = 0;
          w[W_TRAIL_DONE] = 1;
        }
        for (int32_t i = 0; i < 10 - n; i++)
          put_system_sprite(51, 320, w[W_TRAIL + i], 2.4f, 2.4f, 0, 0x33FFFFFFu, SPRITE_DIR_RIGHT);
        if (w[W_TRAIL_DONE] && n < 10) n += 2;
        w[W_HELD]++;
        w[W_ALPHA] = 255;
        if (w[W_HELD] > 30) w[W_PHASE] = 2;
      }
      put_system_sprite(51, 320, w[W_BANNER_Y], 2.4f, (float)w[W_BANNER_ZY] / 100.0f, 0,
                        ((uint32_t)w[W_ALPHA] << 24) | 0xFFFFFFu, SPRITE_DIR_RIGHT);
    }
    if (w[W_PHASE] == 2) {
      if (w[W_ZOOM] > 240) w[W_ZOOM] -= 10;
      stg->bg_color += 0x08000000u;
      if (stg->bg_color >= 0xF0000000u) w[W_PHASE] = 3;
      w[W_SCROLL] = (w[W_SCROLL] + 2) % 192;
      put_system_sprite(48, -48, -w[W_SCROLL] - 48, 2.4f, 2.4f, 0, stg->bg_color | 0xFFFFFFu,
                        SPRITE_DIR_RIGHT);
      draw_grid(w, (float)w[W_ZOOM] / 100.0f);
    }
    if (w[W_PHASE] == 3 && !phase_choose(key1, key2, stg)) {
      pl_lock_leave(&global_cs);
      // Closing waits for the network thread, which may be waiting for the lock.
      if (runmode.netplay == 1) {
        close_session();
        close_network();
      }
      pl_gfx_end_scene();  // left for the title: the next screen draws the next frame
      return true;
    }
  }

  if (chatsw == 1) {
    global_pause = 1;
    chat_draw();
  }
  pl_lock_leave(&global_cs);
  frame_end();
  return true;
}
