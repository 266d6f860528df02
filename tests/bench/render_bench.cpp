// Cost of the 2D drawing a busy frame does: a many-piece fighter sprite, a line
// of bitmap-font caption, and a free-text message redrawn from its cache.
#include <benchmark/benchmark.h>

#include <vector>

#include "pl_gfx.h"
#include "render.h"

namespace {

void null_device() {
  if (!pl_gfx_exists()) pl_gfx_create(PL_GFX_NULL, 640, 480);
}

void BM_PutspritePieces(benchmark::State& state) {
  null_device();
  std::vector<sbody> pieces((size_t)state.range(0));
  for (size_t i = 0; i < pieces.size(); i++) {
    pieces[i].ofs_x = (int32_t)i * 4;
    pieces[i].src_right = pieces[i].src_bottom = 32;
    pieces[i].tex_slot = 9 + (int32_t)(i % 2);
  }
  stype sp = {(uint16_t)pieces.size(), pieces.data()};
  _RECT2D clip = {0, 0, 640, 480};
  for (auto _ : state) putsprite(&sp, 320, 240, 2.4f, 2.4f, 15, 0xC0FFFFFFu, 0, &clip);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PutspritePieces)->Arg(1)->Arg(16);

void BM_PrintfontCaption(benchmark::State& state) {
  null_device();
  font_usable = 1;  // drawing only: the sheet itself plays no part in the cost
  font_size = 16;
  font_sp.count = 1;
  font_sp.body = &font_body;
  for (auto _ : state) printfont({80, 310, 592, 470}, 1.2f, 1.2f, "#4NO JOYSTICK IS CONNECTED.");
  font_usable = 0;
}
BENCHMARK(BM_PrintfontCaption);

void BM_PrintstringCached(benchmark::State& state) {
  null_device();
  if (!InitFont()) {
    state.SkipWithError("no font");
    return;
  }
  const char text[] = "\x90\xDD\x92\xE8\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";
  for (auto _ : state) printstring({112, 300, 624, 460}, text, 255, 255, 255);
  ReleaseFont();
}
BENCHMARK(BM_PrintstringCached);

}  // namespace
