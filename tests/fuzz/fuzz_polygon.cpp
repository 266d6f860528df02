// Stage files from anywhere: the loader must stay inside the polygon tables and
// leave every set that would be drawn with the cells it counts.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include "stage3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char path[64];
  if (!path[0]) snprintf(path, sizeof path, "/tmp/tv_fuzz_poly_%d.txt", (int)getpid());
  FILE* fp = fopen(path, "wb");
  if (!fp) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  loadpolygonsrc(path, 5, nullptr, 0);
  for (int i = 0; i < POLYOBJ_MAX; i++) {
    const _POLYSETTYPE* s = &polyobj[i];
    if (s->enable != 1) continue;  // a cleared set keeps its count, never drawn
    if (s->celnum > 0 && !s->cel) __builtin_trap();
    for (int c = 0; c < s->celnum; c++)
      if (s->cel[c].texno < 0 || s->cel[c].texno >= POLY_TEXTURE_SLOTS) __builtin_trap();
  }
  closepolygonsrc(nullptr, 0);
  return 0;
}
