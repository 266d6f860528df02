// Whole frames through the real GL device (software GL on a machine without a
// graphics card), composed from the game's own drawing calls, and the program's
// start-up and idle title measured in a fresh process each.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "app.h"
#include "objects.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"
#include "screens.h"
#include "stage3d.h"

namespace {

double now_s(void) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// CPU seconds of the whole process, the driver's own threads included: on a
// busy machine a steadier figure of a frame's cost than the time on the clock.
double process_cpu_s(void) {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + (double)ru.ru_stime.tv_sec +
         ru.ru_stime.tv_usec * 1e-6;
}

struct cpu_meter {
  double start = process_cpu_s();
  void report(benchmark::State& state) {
    if (state.iterations() > 0)
      state.counters["proc_cpu_ms"] = (process_cpu_s() - start) * 1000.0 / (double)state.iterations();
  }
};

// ---- the device with the data tree's art loaded ----------------------------------

bool g_loaded;

bool load_art(void) {
  if (g_loaded) return true;
  if (chdir(TV_DATA_DIR) != 0) return false;
  InitTexture();
  for (stype* t : {systemsprite, tobisprite, p1sprite, p2sprite}) initsprite(t, SPRITE_TABLE_SIZE);
  initpolygonsrc(nullptr, 0);
  bool ok = loadfont("system\\font.png", TEXBASE_FONT) &&
            loadspritesrc("system\\sprite.txt", systemsprite, SPRITE_TABLE_SIZE, pTexture,
                          TEXBASE_SYSTEM) == 0 &&
            loadspritesrc("effect\\sprite.txt", tobisprite, SPRITE_TABLE_SIZE, pTexture,
                          TEXBASE_EFFECT) == 0 &&
            loadspritesrc("char\\raze\\sprite1p.txt", p1sprite, SPRITE_TABLE_SIZE, pTexture,
                          TEXBASE_P1) == 0 &&
            loadspritesrc("char\\zore\\sprite2p.txt", p2sprite, SPRITE_TABLE_SIZE, pTexture,
                          TEXBASE_P2) == 0 &&
            loadpolygonsrc("map\\map1\\mappoly1.txt", TEXBASE_STAGE, nullptr, 0) == 1 &&
            InitFont() == 1;
  g_loaded = ok;
  return ok;
}

void unload_art(void) {
  ReleaseFont();
  for (stype* t : {systemsprite, tobisprite, p1sprite, p2sprite}) freesprite(t, SPRITE_TABLE_SIZE);
  closepolygonsrc(nullptr, 0);
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    pl_tex_release(pTexture[i]);
    pTexture[i] = nullptr;
  }
  g_loaded = false;
}

// A window and a GL device of w x h with the art loaded; false (and the
// benchmark skipped) where there is no GL.
bool open_device(benchmark::State& state, int w, int h) {
  // Another benchmark may have left its window and device up.
  if (pl_gfx_exists()) pl_gfx_release();
  if (pl_window_handle()) pl_window_shutdown();
  if (!pl_window_create("bench", "bench", nullptr, w, h, 0)) {
    state.SkipWithError("no window");
    return false;
  }
  if (!pl_gfx_create(PL_GFX_GL, w, h)) {
    pl_window_shutdown();
    state.SkipWithError("no GL");
    return false;
  }
  app_set_matrices();
  if (!load_art()) {
    state.SkipWithError("data tree not loadable");
    return false;
  }
  return true;
}

void close_device(void) {
  unload_art();
  pl_gfx_release();
  pl_window_shutdown();
}

// Every frame is waited for: the figure is the whole frame, drawing included,
// not just the time to queue it.
void finish_frame(void) {
  uint8_t px[4];
  pl_gfx_read_pixels(0, 0, 1, 1, px);
}

void begin(void) {
  pl_gfx_clear(0xFF000000u);
  pl_gfx_begin_scene();
}

void end(void) {
  pl_gfx_end_scene();
  pl_gfx_present();
  finish_frame();
}

// Captions in the bitmap font and free text as the lobby shows them.
const char kCaption1[] = "#6ROUND 1  #7SELECT YOUR FIGHTER";
const char kCaption2[] = "#3PUSH #4START#3 BUTTON";
const char kText1[] = "\x90\xDD\x92\xE8\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";
const char kText2[] = "Player 2 has joined the match.";

// A fight frame: the stage under the camera, two fighters with their shadows,
// thirty effect sprites, the head-up display, two captions and two free texts.
void fight_frame(int tick) {
  begin();
  scroll(160, nullptr);
  pl_gfx_set_transform(PL_TS_VIEW, &view);
  const int stand1 = tick / 6 % 4, stand2 = tick / 7 % 4;
  for (int side = 0; side < 2; side++) {
    const stype* sp = side == 0 ? &p1sprite[stand1] : &p2sprite[stand2];
    int x = side == 0 ? 220 : 420;
    int dir = side == 0 ? SPRITE_DIR_RIGHT : 0;
    putsprite(sp, x, 440, 2.4f, -0.6f, 0, 0x80000000u, dir, nullptr);  // shadow
    putsprite(sp, x, 440, 2.4f, 2.4f, 0, 0xFFFFFFFFu, dir, nullptr);
  }
  for (int i = 0; i < 30; i++) {
    const stype* e = &tobisprite[(i + tick) % 40];
    putsprite(e, 60 + (i * 97) % 520, 120 + (i * 53) % 300, 2.4f, 2.4f, (i * 12) % 360,
              i % 3 ? 0xFFFFFFFFu : 0xC0FFFFFFu, SPRITE_DIR_RIGHT, nullptr);
  }
  // Head-up display: both gauges, the portraits' frames and the round timer.
  for (int i = 0; i < 8; i++)
    putsprite(&systemsprite[i], 40 + i * 70, 30, 2.0f, 2.0f, 0, 0xFFFFFFFFu, SPRITE_DIR_RIGHT,
              nullptr);
  putnumber(330, 40, 99 - tick % 100, systemsprite, 10, 24, 100, 100);
  printfont({40, 400, 600, 470}, 1.0f, 1.0f, kCaption1);
  printfont({40, 440, 600, 470}, 1.0f, 1.0f, kCaption2);
  printstring({112, 300, 624, 360}, kText1, 255, 255, 255);
  printstring({112, 360, 624, 420}, kText2, 255, 255, 128);
  end();
}

void BM_BlankFrame(benchmark::State& state) {
  if (!open_device(state, 640, 480)) return;
  cpu_meter m;
  for (auto _ : state) {
    begin();
    end();
  }
  m.report(state);
  close_device();
}
BENCHMARK(BM_BlankFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FightFrame(benchmark::State& state) {
  const int w = (int)state.range(0), h = (int)state.range(1);
  if (!open_device(state, w, h)) return;
  int tick = 0;
  cpu_meter m;
  for (auto _ : state) fight_frame(tick++);
  m.report(state);
#ifdef TV_SHOTS_DIR
  char png[512];  // what was measured, for a person to look at
  snprintf(png, sizeof png, "%s/bench_fight_%dx%d.png", TV_SHOTS_DIR, w, h);
  pl_gfx_save_png(png);
#endif
  close_device();
}
BENCHMARK(BM_FightFrame)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// N effect sprites spread over the screen.
void BM_Sprites(benchmark::State& state) {
  if (!open_device(state, 640, 480)) return;
  const int n = (int)state.range(0);
  cpu_meter m;
  for (auto _ : state) {
    begin();
    for (int i = 0; i < n; i++)
      putsprite(&tobisprite[i % 40], (i * 37) % 640, (i * 91) % 480, 2.4f, 2.4f, 0,
                0xFFFFFFFFu, SPRITE_DIR_RIGHT, nullptr);
    end();
  }
  m.report(state);
  close_device();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Sprites)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Captions(benchmark::State& state) {
  if (!open_device(state, 640, 480)) return;
  cpu_meter m;
  for (auto _ : state) {
    begin();
    for (int i = 0; i < 50; i++)
      printfont({(i % 2) * 320, (i / 2) * 19, 640, 480}, 1.0f, 1.0f, i % 2 ? kCaption2 : kCaption1);
    end();
  }
  m.report(state);
  close_device();
}
BENCHMARK(BM_Captions)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The rasteriser's own bound: `layers` textured, blended quads each covering the
// whole back buffer, as the stage's sky, floor and scenery layers do.
void BM_FillRate(benchmark::State& state) {
  const int w = (int)state.range(0), h = (int)state.range(1), layers = (int)state.range(2);
  if (!open_device(state, w, h)) return;
  cpu_meter m;
  for (auto _ : state) {
    begin();
    set_quad_states(1);
    pl_gfx_set_texture(0, pTexture[TEXBASE_STAGE]);
    pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
    for (int i = 0; i < layers; i++) {
      const float x0 = -60.0f / 320, y0 = -40.0f / 240, x1 = 700.0f / 320, y1 = 520.0f / 240;
      pl_lvertex q[4] = {{x0, y0, 0, 0xFFFFFFFFu, 0, 0},
                         {x1, y0, 0, 0xFFFFFFFFu, 1, 0},
                         {x1, y1, 0, 0xFFFFFFFFu, 1, 1},
                         {x0, y1, 0, 0xFFFFFFFFu, 0, 1}};
      pl_gfx_draw_fan_up(2, q, sizeof q[0]);
    }
    end();
  }
  m.report(state);
  close_device();
  state.counters["Mpix_per_frame"] = (double)w * h * layers / 1e6;
}
BENCHMARK(BM_FillRate)->Args({640, 480, 6})->Args({1920, 1080, 6})->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// ---- the whole program, each run in a process of its own ----------------------------

// In the child: the title's first present ends the run (first frame), or the
// title runs for a while before the quit (idle cost).
const char kChildEnv[] = "TV_BENCH_CHILD";
double g_child_quit_after;
int g_child_write_fd = -1;
bool g_child_first_done;

bool child_title(int32_t key1, int32_t key2, _STAGETYPE* stg) {
  bool r = title_draw(key1, key2, stg);
  if (!g_child_first_done) {
    g_child_first_done = true;
    double t = now_s();
    if (write(g_child_write_fd, &t, sizeof t) != (ssize_t)sizeof t) _exit(3);
    if (g_child_quit_after <= 0) pl_post_quit(0);
    else alarm((unsigned)g_child_quit_after);
  }
  return r;
}

void child_quit(int) { pl_post_quit(0); }

// Runs before the benchmark library looks at the command line.
__attribute__((constructor)) void child_main(void) {
  const char* mode = getenv(kChildEnv);
  if (!mode) return;
  const char* fd = getenv("TV_BENCH_FD");
  g_child_write_fd = fd ? atoi(fd) : -1;
  g_child_quit_after = atof(mode);
  if (chdir(TV_DATA_DIR) != 0) _exit(2);
  signal(SIGALRM, child_quit);
  tick_handlers.title = child_title;
  int code = WinMain(nullptr, nullptr, "", 1);
  _exit(code);
}

// Starts the program in a child; returns the seconds from the start to the first
// title frame, and the child's CPU seconds after that frame (run_s of title).
bool run_child(double run_s, double* first_frame_s, double* title_cpu_s) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  char mode[32], fd[16];
  snprintf(mode, sizeof mode, "%g", run_s);
  snprintf(fd, sizeof fd, "%d", fds[1]);
  double t0 = now_s();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv(kChildEnv, mode, 1);
    setenv("TV_BENCH_FD", fd, 1);
    execl("/proc/self/exe", "bench_tovalune", (char*)nullptr);
    _exit(4);
  }
  close(fds[1]);
  double t_first = 0;
  bool ok = read(fds[0], &t_first, sizeof t_first) == (ssize_t)sizeof t_first;
  close(fds[0]);
  int status = 0;
  struct rusage ru_start, ru;
  getrusage(RUSAGE_CHILDREN, &ru_start);
  wait4(pid, &status, 0, &ru);
  *first_frame_s = t_first - t0;
  *title_cpu_s = (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 +
                 (double)ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
  return ok && WIFEXITED(status);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    double first = 0, cpu = 0;
    if (!run_child(0, &first, &cpu)) {
      state.SkipWithError("the program did not start");
      return;
    }
    state.SetIterationTime(first);
  }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// CPU share of one core while the title runs idle for three seconds (start-up
// measured separately and taken off).
void BM_TitleIdleCpu(benchmark::State& state) {
  double share = 0;
  for (auto _ : state) {
    double first = 0, cpu_short = 0, cpu_long = 0;
    if (!run_child(0, &first, &cpu_short) || !run_child(3, &first, &cpu_long)) {
      state.SkipWithError("the program did not start");
      return;
    }
    share = (cpu_long - cpu_short) / 3.0 * 100.0;
  }
  state.counters["core_pct"] = share;
}
BENCHMARK(BM_TitleIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
