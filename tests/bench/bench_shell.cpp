// Speed of the per-tick and per-load paths of the shell's layer.
#include <benchmark/benchmark.h>

#include <string>

#include "app.h"
#include "pl_files.h"
#include "pl_gfx.h"

static void BM_LineReader(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 2000; i++) text += "12 34 56 78 90 12 34 56 78 90 AT SI\r\n;comment\r\n";
  char buf[PL_LINE_MAX + 1];
  for (auto _ : state) {
    pl_lines l;
    pl_lines_open_mem(&l, text.data(), text.size());
    int n = 0;
    while (pl_lines_next(&l, buf)) n++;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_LineReader);

static void BM_GetInput(benchmark::State& state) {
  int32_t w1, w2;
  for (auto _ : state) {
    GetInput(&w1, 1, &w2, -1);
    benchmark::DoNotOptimize(w1 + w2);
  }
}
BENCHMARK(BM_GetInput);

// A fight frame sends a few hundred small fans; this is the device's share.
static void BM_DrawFansNullDevice(benchmark::State& state) {
  pl_gfx_create(PL_GFX_NULL, 640, 480);
  pl_lvertex v[4] = {};
  pl_gfx_set_fvf(PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1);
  for (auto _ : state) {
    for (int i = 0; i < 400; i++) pl_gfx_draw_fan_up(2, v, sizeof v[0]);
  }
  pl_gfx_release();
  state.SetItemsProcessed((int64_t)state.iterations() * 400);
}
BENCHMARK(BM_DrawFansNullDevice);
