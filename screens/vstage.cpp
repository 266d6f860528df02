// The story scene player: loads a scenario script on its first tick, then runs
// one command a tick over the scrolling backdrop, with the scene's actors and
// the message window drawn on top.
#include <string.h>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "objects.h"
#include "pl_gfx.h"
#include "render.h"
#include "scenario.h"

int32_t vsc_flag[VSC_ACTORS];
char vsc_text[VSC_TEXT_SIZE];
int32_t winonoffsw;
int32_t ogkey;

namespace {

enum {
  KEY_DECIDE = 0x10,
  BACKDROP_SPRITE = 48,
  WINDOW_SPRITE = 70,
  MARKER_SPRITE = 122,
  ACTOR_START_X = 580,
  ACTOR_START_Y = 440,
};

// Work words of the scene.
enum { W_SCROLL = 0, W_BACKDROP_ALPHA = 1, W_COMMAND = 2, W_RENDER = 3 };

bool actor_ok(int32_t n) { return n >= 0 && n < VSC_ACTORS; }
bool script_ok(int32_t n) { return n >= 0 && n < VSC_SCRIPT_TABLE_SIZE; }

// Colour word with `alpha`'s low byte over white.
uint32_t with_alpha(int32_t alpha, uint32_t rgb) {
  return ((uint32_t)alpha & 0xFFu) << 24 | (rgb & 0xFFFFFFu);
}

void free_scene_data(void) {
  freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
  freesprite(vsc_sprite, VSC_SPRITE_SIZE);
  freeapath(vsc_apath, VSC_SCRIPT_TABLE_SIZE);
}

void set_up(_STAGETYPE* stg) {
  winonoffsw = 0;
  memset(vsc_text, 0, sizeof vsc_text);
  memset(stg->work, 0, sizeof stg->work);
  init_vscript(vsc_scenario, VSC_SCENARIO_SIZE);
  // A scene left before its end (the window closed, a test) still holds its
  // blocks; freeing them here leaves the same empty tables without a leak.
  free_scene_data();
  memset(vsc_flag, 0, sizeof vsc_flag);
  for (int i = 0; i < VSC_ACTORS; i++)
    initobject(&vsc_obj[i], vsc_script, ACTOR_START_X, ACTOR_START_Y, 1);
}

void put_actor(const _VSCRIPTTYPE* c) {
  const int32_t n = c->param[0], s = c->param[1];
  if (!actor_ok(n)) return;
  _OBJECT* a = &vsc_obj[n];
  vsc_flag[n] = 1;
  a->script = script_ok(s) ? vsc_script[s] : nullptr;
  a->script_no = script_ok(s) ? s : 0;
  // The actor keeps its place in a script it is given again; a frame the new
  // script does not hold starts it from the top.
  const int32_t records = script_ok(s) ? vsc_script_frames[s] : 0;
  if (a->frame < 0 || a->frame >= records) a->frame = 0;
  a->xpos = c->param[2];
  a->ypos = c->param[3];
}

// Runs the command at work[2]. True when the scene has ended.
bool run_command(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  int32_t* at = &stg->work[W_COMMAND];
  if (*at < 0 || *at >= VSC_SCENARIO_SIZE) return true;
  const _VSCRIPTTYPE* c = &vsc_scenario[*at];
  const int32_t p0 = c->param[0], p1 = c->param[1], p2 = c->param[2];
  switch (c->command) {
    case VSC_SLOAD:
      loadspritesrc(c->text, vsc_sprite, VSC_SPRITE_SIZE, pTexture, TEXBASE_SCENE);
      break;
    case VSC_MLOAD: loadpath(c->text, vsc_path, vsc_apath, vsc_script, vsc_tl); break;
    case VSC_PUT: put_actor(c); break;
    case VSC_TEXT: memcpy(vsc_text, c->text, sizeof vsc_text); break;
    case VSC_INPUT: {
      const int32_t keys = key1 | key2;
      if (!(ogkey & KEY_DECIDE)) {
        ogkey |= KEY_DECIDE;
        if (keys & KEY_DECIDE) break;  // decided: on to the next command
        ogkey &= ~KEY_DECIDE;
      } else if (!(keys & KEY_DECIDE)) {
        ogkey &= ~KEY_DECIDE;
      }
      return false;  // still waiting
    }
    case VSC_RENDERING: stg->work[W_RENDER] = p0; break;
    case VSC_SETTPLEVEL:
      if (actor_ok(p0)) vsc_obj[p0].alpha = p1;
      break;
    case VSC_DOWNTPLEVEL:
      if (actor_ok(p0)) {
        vsc_obj[p0].fade_step = p1;
        vsc_obj[p0].fade_ticks = p2;
      }
      break;
    case VSC_UPTPLEVEL:
      if (actor_ok(p0)) {
        // The step is negated as an unsigned value: no overflow for INT32_MIN.
        vsc_obj[p0].fade_step = (int32_t)(0u - (uint32_t)p1);
        vsc_obj[p0].fade_ticks = p2;
      }
      break;
    case VSC_SETDIR:
      if (actor_ok(p0)) vsc_obj[p0].dir = p1 == 0 ? 1 : 2;
      break;
    case VSC_DELETE:
      if (actor_ok(p0)) vsc_flag[p0] = 0;
      break;
    case VSC_WINON: winonoffsw = 1; break;
    case VSC_WINOFF: winonoffsw = 0; break;
    case VSC_MIDILOAD:
      StopMIDI();
      LoadMIDI(c->text);
      break;
    case VSC_PLAYMIDI:
      SetRepeatMIDI(0);
      PlayMIDI();
      break;
    case VSC_STOPMIDI: StopMIDI(); break;
    case VSC_ENDSCENE:
    default:
      // The end code, and any code no command has (an entry never loaded).
      StopMIDI();
      free_scene_data();
      return true;
  }
  (*at)++;
  return false;
}

void draw_actors(bool paused) {
  for (int i = 0; i < VSC_ACTORS; i++) {
    if (vsc_flag[i] != 1) continue;
    _OBJECT* a = &vsc_obj[i];
    if (!paused) {
      runscript(&vsc_environment, a, vsc_path, vsc_apath, vsc_script);
      if (a->fade_ticks > 0) {
        a->fade_ticks--;
        a->alpha = (int32_t)((uint32_t)a->alpha - (uint32_t)a->fade_step);
      }
    }
    // An actor without a script shows nothing, whatever sprite it last had.
    if (!a->script || a->sprite < 0 || a->sprite >= VSC_SPRITE_SIZE) continue;
    putsprite(&vsc_sprite[a->sprite], a->xpos, a->ypos, 2.4f, 2.4f, 0,
              with_alpha(a->alpha, (uint32_t)a->rgb), a->dir, nullptr);
  }
}

}  // namespace

int32_t vstage_drive(const char* file, int32_t key1, int32_t key2, _STAGETYPE* stg,
                     int32_t* status) {
  if (!stg || !status) return VSTAGE_NO_DRAW;
  if (frame_begin() <= 0) return VSTAGE_NO_DRAW;

  if (*status == 0) {
    set_up(stg);
    *status = 1;
    const bool whole = load_vscript(file, vsc_scenario, VSC_SCENE_CAPACITY);
    pl_gfx_end_scene();
    return whole ? VSTAGE_LOADED : VSTAGE_LOAD_FAILED;
  }

  int32_t* w = stg->work;
  const bool paused = global_pause != 0;
  if (!paused) {
    if (w[W_BACKDROP_ALPHA] < 255) w[W_BACKDROP_ALPHA] += 17;
    w[W_SCROLL] = (w[W_SCROLL] + 2) % 160;
    if (run_command(key1, key2, stg)) {
      pl_gfx_end_scene();
      return VSTAGE_ENDED;
    }
  }

  putsprite(&systemsprite[BACKDROP_SPRITE], -48, -w[W_SCROLL] - 48, 2.0f, 2.0f, 0,
            with_alpha(w[W_BACKDROP_ALPHA], 0xFFFFFFu), SPRITE_DIR_RIGHT, nullptr);

  if (w[W_RENDER] > 0 || w[W_RENDER] == -1) draw_actors(paused);
  if (!paused && w[W_RENDER] > 0) w[W_RENDER]--;

  stg->frame_count = (int32_t)((uint32_t)stg->frame_count + 1u);
  if (stg->frame_count % 30 == 0) stg->blink = stg->blink ? 0 : 1;

  if (winonoffsw == 1) {
    putsprite(&systemsprite[WINDOW_SPRITE], 16, 359, 2.4f, 2.4f, 0, 0xFFFFFFFFu,
              SPRITE_DIR_RIGHT, nullptr);
    putsprite(&systemsprite[MARKER_SPRITE + (stg->blink ? 1 : 0)], 416, 520, 1.0f, 1.0f, 0,
              0xFFFFFFFFu, SPRITE_DIR_RIGHT, nullptr);
    if (vsc_text[0]) {
      const _RECT2D r = {80, 340, 560, 500};
      printstring(r, vsc_text, 255, 255, 255);
    }
  }

  frame_end();
  return VSTAGE_RUNNING;
}
