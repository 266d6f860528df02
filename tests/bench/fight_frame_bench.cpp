// One whole fight frame as the window procedure draws it: the stage through the
// fight camera, both fighters with shadows, 30 effects in the pool, the head-up
// display with a combo and both gauges, then the present. Drawn through GL
// (software when there is no GPU) at 640 x 480 and at 1920 x 1080, and on the
// null device for the game's own share of the cost.
#include <benchmark/benchmark.h>
#include <string.h>
#include <unistd.h>

#include "app.h"
#include "gamedata.h"
#include "match.h"
#include "objects.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

#ifndef TV_DATA_DIR
#define TV_DATA_DIR "build/data"
#endif

namespace {

char device_token;

void free_all() {
  closepolygonsrc(NULL, 0);
  for (stype* t : {systemsprite, tobisprite, p1sprite, p2sprite}) freesprite(t, SPRITE_TABLE_SIZE);
  for (_SCRIPT** t : {p1script, p2script, tobiscript}) freescript(t, SCRIPT_TABLE_SIZE);
  for (_APATH* t : {p1apath, p2apath, tobiapath}) freeapath(t, SCRIPT_TABLE_SIZE);
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    pl_tex_release(pTexture[i]);
    pTexture[i] = nullptr;
  }
}

// A device of the given kind and size with a fight on it: vidu against zore on
// vidu's stage, mid-fight. False when the device or the data is missing.
bool set_up(int backend, int w, int h) {
  static void* window = nullptr;
  static int win_w = 0, win_h = 0;
  static bool data_dir = false;
  if (!data_dir) {
    if (chdir(TV_DATA_DIR) != 0) return false;
    pl_lock_init(&global_cs);
    data_dir = true;
  }
  free_all();
  if (pl_gfx_exists()) pl_gfx_release();
  if (backend == PL_GFX_GL && (win_w != w || win_h != h)) {
    if (window) pl_window_destroy(window);
    window = pl_window_create("bench", "bench", nullptr, w, h, 0);
    win_w = w;
    win_h = h;
  }
  if (backend == PL_GFX_GL && !window) return false;
  if (!pl_gfx_create(backend, w, h)) return false;
  pD3D = pD3DDevice = &device_token;
  drawableflag = 1;
  app_set_matrices();

  InitTexture();
  for (stype* t : {systemsprite, tobisprite, p1sprite, p2sprite, mapsprite})
    initsprite(t, SPRITE_TABLE_SIZE);
  for (_SCRIPT** t : {p1script, p2script, tobiscript}) initscript(t, SCRIPT_TABLE_SIZE);
  for (_APATH* t : {p1apath, p2apath, tobiapath}) initapath(t, SCRIPT_TABLE_SIZE);
  bool ok = loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture, 1) == 0 &&
            loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture, 25) == 0 &&
            loadpath("effect\\tobipath.txt", tobipath, tobiapath, tobiscript, totl) == 0 &&
            loadspritesrc("char\\vidu\\sprite1p.txt", p1sprite, SPRITE_TABLE_SIZE, pTexture, 9) == 0 &&
            loadpath("char\\vidu\\path.txt", p1path, p1apath, p1script, p1tl) == 0 &&
            loadconfigure("char\\vidu\\configure.txt", &p1config) == 0 &&
            loadspritesrc("char\\zore\\sprite2p.txt", p2sprite, SPRITE_TABLE_SIZE, pTexture, 17) == 0 &&
            loadpath("char\\zore\\path.txt", p2path, p2apath, p2script, p2tl) == 0 &&
            loadconfigure("char\\zore\\configure.txt", &p2config) == 0;
  initpolygonsrc(NULL, 0);
  ok = ok && loadpolygonsrc("map\\map1\\mappoly1.txt", 5, NULL, 0) == 1;
  if (!ok) return false;

  memset(&stage, 0, sizeof stage);
  initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
  runmode.mode = RUN_FIGHT;
  global_pause = 0;
  // Mid-fight: a punch landing, a combo showing, both gauges part full.
  p1object.xpos = 500;
  p2object.xpos = 590;
  obj_setscript(&p1object, p1script, 7);
  obj_setscript(&p2object, p2script, 63);
  for (int i = 0; i < 3; i++) {
    runscript(&testenvironment, &p1object, p1path, p1apath, p1script);
    runscript(&testenvironment, &p2object, p2path, p2apath, p2script);
  }
  p2object.hp = 80.0f;
  p1object.gauge = 70.0f;
  stage.combo1 = 3;
  stage.combo_scale1 = 100;
  for (int i = 0; i < 30; i++)
    create_obj(2 + i % 2, tobiobject, tobiscript[2 + i % 2], 180 + 20 * i, 250 + 5 * i,
               TOBIOBJECT_SLOTS, OWNER_EFFECT, 1.0f, 1, 1);
  for (_OBJECT& o : tobiobject)
    if (o.owner) runscript(&testenvironment, &o, tobipath, tobiapath, tobiscript);
  return true;
}

void run_frames(benchmark::State& state, bool finish) {
  for (auto _ : state) {
    stage.combo_time1 = 100;  // keep the counter on screen
    fight_draw(&stage, p1object.hp, p2object.hp);
    if (finish) {
      uint8_t px[4];
      pl_gfx_read_pixels(0, 0, 1, 1, px);  // waits until GL has drawn it all
    }
  }
}

void BM_FightFrameGL(benchmark::State& state) {
  if (!set_up(PL_GFX_GL, (int)state.range(0), (int)state.range(1))) {
    state.SkipWithError("no GL or no data tree");
    return;
  }
  run_frames(state, true);
}
BENCHMARK(BM_FightFrameGL)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_FightFrameNullDevice(benchmark::State& state) {
  if (!set_up(PL_GFX_NULL, 640, 480)) {
    state.SkipWithError("no data tree");
    return;
  }
  run_frames(state, false);
}
BENCHMARK(BM_FightFrameNullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
