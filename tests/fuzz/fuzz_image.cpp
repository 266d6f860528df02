// Image files from anywhere: unscrambling, the palette swap and decoding must stay
// inside the file's bytes, and a decoded image has the size it reports.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "pl_image.h"
#include "render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 3;  // plain, scrambled, plain with a palette
  uint8_t* buf = (uint8_t*)malloc(size - 1 ? size - 1 : 1);
  if (!buf) return 0;
  memcpy(buf, data + 1, size - 1);
  size_t n = size - 1;
  if (mode == 1) pl_image_scramble(buf, n);
  if (mode == 2) {
    uint8_t rgb[768], pal[PL_PLTE_BYTES];
    for (int i = 0; i < 768; i++) rgb[i] = (uint8_t)(i * 7);
    pl_image_make_plte(rgb, pal);
    loadpalette(buf, n, pal);
  }
  int w = 0, h = 0;
  uint8_t* px = pl_image_decode(buf, n, &w, &h);
  if (px) {
    if (w <= 0 || h <= 0) __builtin_trap();
    volatile uint8_t last = px[(size_t)w * h * 4 - 1];
    (void)last;
    free(px);
  }
  free(buf);
  return 0;
}
