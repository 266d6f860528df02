// Sprite-set files from anywhere: the loader must stay inside the table and the
// 32 slots, and leave every sprite with exactly `count` filled pieces.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Work in a folder of our own and refuse paths out of it: "#EXLOAD" writes
  // a copy beside the image it names.
  static char dir[64];
  if (!dir[0]) {
    snprintf(dir, sizeof dir, "/tmp/tv_fuzz_sprite_%d", (int)getpid());
    mkdir(dir, 0700);
    if (chdir(dir) != 0) abort();
  }
  for (size_t i = 0; i < size; i++)
    if (data[i] == '/' || data[i] == '\\' || (data[i] == '.' && i + 1 < size && data[i + 1] == '.'))
      return 0;
  FILE* fp = fopen("set.txt", "wb");
  if (!fp) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  static stype table[PSELSPRITE_SIZE];
  loadspritesrc("set.txt", table, PSELSPRITE_SIZE, pTexture, TEXBASE_SELECT);
  for (int s = 0; s < PSELSPRITE_SIZE; s++) {
    if (!table[s].body) continue;
    for (int i = 0; i < table[s].count; i++)
      if (table[s].body[i].tex_slot < 0 || table[s].body[i].tex_slot >= TEXTURE_SLOTS)
        __builtin_trap();
  }
  freesprite(table, PSELSPRITE_SIZE);
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    pl_tex_release(pTexture[i]);
    pTexture[i] = nullptr;
  }
  return 0;
}
