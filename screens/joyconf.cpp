// The key configuration: one column per pad, four game-button rows and a common
// exit; the pad button held on a row becomes that game button. Leaving writes
// both button files.
#include <string.h>

#include "app.h"
#include "audio.h"
#include "render.h"
#include "screens.h"

// Runs one tick of the pad configuration screen. Step 0 resets the work words and falls through to
// step 1, which draws both columns before it applies the input, so a change shows on the next
// tick. Cursors, scroll and pulse live in stg->work, while p1joybutton and p2joybutton are edited
// in place and saved on leaving, which needs both cursors on the exit row.
int32_t joykey1, joykey2;
int32_t joyoldin;
// Indexed by cursor row; the last point is the same in both tables, so the columns meet at one
// exit.
const _POINT2D joyconfpos1[5] = {{80, 120}, {200, 120}, {140, 240}, {260, 240}, {320, 320}};
const _POINT2D joyconfpos2[5] = {{400, 120}, {520, 120}, {460, 240}, {580, 240}, {320, 320}};

// "The stick settings have been recorded", "(not connected)".
const char joyconf_saved_text[] =
    "\x83\x58\x83\x65\x83\x42\x83\x62\x83\x4E\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x8B\x4C\x98\x5E"
    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const char joyconf_nojoy_text[] =
    " (\x90\xDA\x91\xB1\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1) ";
const char joyconf_nojoy_en_text[] = "#4NO JOYSTICK IS CONNECTED.";

enum { W_HEAD_Y = 0, W_SCROLL = 1, W_CUR1 = 2, W_CUR2 = 3, W_PULSE = 4, W_PULSE_DIR = 5,
       W_SAID = 6 };
enum { PAD_BUTTONS = 8 };

bool joyconf_draw(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  int r = frame_begin();
  if (r <= 0) return r == 0;
  int32_t* w = stg->work;

  if (runmode.step == 0) {
    memset(w, 0, 16 * sizeof w[0]);
    w[W_HEAD_Y] = -40;
    stg->bg_color = 0x11000000u;
    joykey1 = joykey2 = 0;
    runmode.step = 1;
  }

  bool up[2], down[2];
  menu_presses(key1, &joykey1, &up[0], &down[0]);
  menu_presses(key2, &joykey2, &up[1], &down[1]);

  if (runmode.step == 1) {
    // Alpha climbs from 0x11 by 8 a tick: 28 additions give 0xF1, and the next tick sets 0xFF.
    // Stopping at 0xF0 keeps the addition from wrapping.
    if (stg->bg_color < 0xF0000000u) stg->bg_color += 0x08000000u;
    else stg->bg_color = 0xFF000000u;
    w[W_SCROLL] = (w[W_SCROLL] + 2) % 160;
    put_system_sprite(48, -48, -w[W_SCROLL] - 48, 2.0f, 2.0f, 0, stg->bg_color | 0xFFFFFFu,
                      SPRITE_DIR_RIGHT);
    if (++w[W_HEAD_Y] > 0) w[W_HEAD_Y] = 0;
    put_system_sprite(72, 320, w[W_HEAD_Y], 2.0f, 2.0f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);

    int32_t* cursor[2] = {&w[W_CUR1], &w[W_CUR2]};
    const _POINT2D* pos[2] = {joyconfpos1, joyconfpos2};
    const _BUTTONCONF* map[2] = {&p1joybutton, &p2joybutton};
    _BUTTONCONF* edit[2] = {&p1joybutton, &p2joybutton};
    const int32_t* held[2] = {p1joybuttonstate, p2joybuttonstate};
    bool connected[2];
    uint32_t colour[2];
    for (int c = 0; c < 2; c++) {
      connected[c] = (usable_joy_num & (1 << c)) != 0;
      colour[c] = connected[c] ? 0xFFFFFFFFu : 0x55FFFFFFu;
      // A missing pad is parked on the exit every tick, so the other player alone can meet the
      // leave condition. The mask is read by bit: a value of 2 means only the second pad is
      // present.
      if (!connected[c]) *cursor[c] = JOYCONF_EXIT;
    }

    for (int c = 0; c < 2; c++)
      for (int k = 0; k < JOYCONF_ROWS; k++) {
        const _POINT2D p = pos[c][k];
        put_system_sprite(73 + k, p.x, p.y, 2.0f, 2.0f, 0, colour[c], SPRITE_DIR_RIGHT);
        put_system_sprite(77, p.x, p.y + 40, 2.0f, 2.0f, 0, colour[c], SPRITE_DIR_RIGHT);
        put_system_sprite(79, p.x, p.y + 48, 2.0f, 2.0f, 0, colour[c], SPRITE_DIR_RIGHT);
      }
    put_system_sprite(89, 320, joyconfpos1[JOYCONF_EXIT].y + 80, 2.0f, 2.0f, 0, 0xFFFFFFFFu,
                      SPRITE_DIR_RIGHT);

    for (int c = 0; c < 2; c++) {
      const int32_t cur = *cursor[c];
      if (cur >= 0 && cur < JOYCONF_ROWS) {
        const int32_t x = c == 0 ? 80 : 400;
        put_system_sprite(94 + cur, x, 360, 2.0f, 2.0f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
        put_system_sprite(93, x, 390, 2.0f, 2.0f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
      }
    }
    for (int c = 0; c < 2; c++) {
      // The index stays inside the five positions because the moves below stop at 0 and
      // JOYCONF_EXIT.
      const _POINT2D p = pos[c][*cursor[c]];
      put_system_sprite(88, p.x, p.y + 74, 2.0f, 2.0f, 0, colour[c], SPRITE_DIR_RIGHT);
    }
    // A map read from a file may name a pad button beyond the eight digits.
    for (int c = 0; c < 2; c++)
      for (int k = 0; k < JOYCONF_ROWS; k++) {
        const int32_t b = map[c]->button[k];
        if (b >= 0 && b < PAD_BUTTONS) {
          const _POINT2D p = pos[c][k];
          put_system_sprite(80 + b, p.x, p.y + 80, 2.0f, 2.0f, 0, colour[c], SPRITE_DIR_RIGHT);
        }
      }

    // The order of the two tests matters: the tick that falls to 0 also climbs back to 8, so the
    // drawn value stays within 8 to 240 and fits the alpha byte.
    if (w[W_PULSE_DIR] == 1) {
      w[W_PULSE] -= 8;
      if (w[W_PULSE] <= 0) w[W_PULSE_DIR] = 0;
    }
    if (w[W_PULSE_DIR] == 0) {
      w[W_PULSE] += 8;
      if (w[W_PULSE] >= 240) w[W_PULSE_DIR] = 1;
    }
    const uint32_t head = ((uint32_t)w[W_PULSE] << 24) | 0xFFFFFFu;
    put_system_sprite(91, 160, 60, 2.0f, 2.0f, 0, head, SPRITE_DIR_RIGHT);
    put_system_sprite(92, 480, 60, 2.0f, 2.0f, 0, head, SPRITE_DIR_RIGHT);

    for (int c = 0; c < 2; c++) {
      if (connected[c]) {
        if (up[c] && *cursor[c] > 0) (*cursor[c])--;
        if (down[c] && *cursor[c] < JOYCONF_EXIT) (*cursor[c])++;
      } else {
        put_system_sprite(90, c == 0 ? 160 : 480, 200, 2.0f, 2.0f, 0, 0xFFFFFFFFu,
                          SPRITE_DIR_RIGHT);
      }
    }

    // The highest held button is what stays assigned.
    for (int c = 0; c < 2; c++)
      for (int32_t b = 0; b < PAD_BUTTONS; b++) {
        if (!held[c][b]) continue;
        // Sounds on a change of button number, remembered across both pads: holding 3 after 1
        // sounds on the first tick only.
        if (b != joyoldin) voiceplay(systemvoice, 7);
        joyoldin = b;
        const int32_t cur = *cursor[c];
        // Nothing is assigned on the exit row, so the button that confirms leaving cannot alter a
        // map.
        if (cur >= 0 && cur < JOYCONF_ROWS) edit[c]->button[cur] = b;
      }

    if (w[W_CUR1] == JOYCONF_EXIT && w[W_CUR2] == JOYCONF_EXIT) {
      put_system_sprite(70, 64, 300, 2.0f, 2.0f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT);
      // Only step 0 clears this word, so the voice plays once a visit even if a cursor leaves the
      // exit and returns.
      if (w[W_SAID] == 0) {
        voiceplay(systemvoice, 7);
        w[W_SAID] = 1;
      }
      printfont(_RECT2D{80, 310, 592, 470}, 1.2f, 1.2f, joyconf_saved_text);
      if (usable_joy_num == 0) {
        printfont(_RECT2D{80, 350, 592, 470}, 2.0f, 2.0f, joyconf_nojoy_text);
        printfont(_RECT2D{80, 390, 592, 470}, 2.0f, 2.0f, joyconf_nojoy_en_text);
      }
      // This tests what is held, not a fresh press: a button still down when the second cursor
      // reaches the exit leaves on that tick.
      bool pressed = ((key1 | key2) & 0xF0) != 0;
      for (int c = 0; c < 2; c++)
        for (int b = 0; b < PAD_BUTTONS; b++)
          if (held[c][b]) pressed = true;
      if (pressed) {
        voiceplay(systemvoice, 7);
        savebuttonconfig("system\\button1.dat", &p1joybutton);
        savebuttonconfig("system\\button2.dat", &p2joybutton);
        runmode.mode = RUN_TITLE;
        runmode.step = 0;
      }
    }
  }

  frame_end();
  return true;
}
