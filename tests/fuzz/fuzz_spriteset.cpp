// Sprite-set files from anywhere, in a small data tree with real sheets: the
// loader must stay inside the table, the loader's own slots and the sheets, and
// every sprite it loaded must draw.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pl_gfx.h"
#include "pl_image.h"
#include "render.h"

namespace {

// Sheets the corpus names: "a.png" (plain), "b.png" (scrambled), "sub/c.png"
// (paletted, 256 entries) and "sub/c.pal", a palette for it.
void make_tree() {
  static char dir[64];
  snprintf(dir, sizeof dir, "/tmp/tv_fuzz_sprite_%d", (int)getpid());
  mkdir(dir, 0700);
  if (chdir(dir) != 0) abort();
  mkdir("sub", 0700);
  static uint8_t rgba[64 * 32 * 4];
  for (int i = 0; i < 64 * 32; i++) {
    rgba[i * 4] = (uint8_t)i;
    rgba[i * 4 + 1] = (uint8_t)(i >> 3);
    rgba[i * 4 + 2] = 0x80;
    rgba[i * 4 + 3] = (uint8_t)(i & 1 ? 0xFF : 0x40);
  }
  pl_image_write_png_rgba("a.png", 64, 32, rgba);
  pl_image_write_png_rgba("b.png", 32, 32, rgba);
  FILE* fp = fopen("b.png", "rb");
  static uint8_t buf[1 << 16];
  size_t n = fp ? fread(buf, 1, sizeof buf, fp) : 0;
  if (fp) fclose(fp);
  pl_image_scramble(buf, n);
  fp = fopen("b.png", "wb");
  if (fp) {
    fwrite(buf, 1, n, fp);
    fclose(fp);
  }
  uint8_t idx[16 * 16], rgb[768], pal[PL_PLTE_BYTES];
  for (int i = 0; i < 256; i++) {
    idx[i] = (uint8_t)i;
    rgb[i * 3] = (uint8_t)i;
    rgb[i * 3 + 1] = (uint8_t)(255 - i);
    rgb[i * 3 + 2] = 7;
  }
  pl_image_write_png_indexed("sub/c.png", 16, 16, idx, rgb, 256, nullptr, 0);
  for (int i = 0; i < 768; i++) rgb[i] ^= 0x5A;
  pl_image_make_plte(rgb, pal);
  fp = fopen("sub/c.pal", "wb");
  if (fp) {
    fwrite(pal, 1, sizeof pal, fp);
    fclose(fp);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_tree();
  if (!pl_gfx_create(PL_GFX_NULL, 640, 480)) abort();
  InitTexture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* fp = fopen("set.txt", "wb");
  if (!fp) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  // The select set: base slot 25, sheets 0 to 6, a table of 32.
  static stype table[PSELSPRITE_SIZE];
  loadspritesrc("set.txt", table, PSELSPRITE_SIZE, pTexture, TEXBASE_SELECT);
  for (int i = 0; i < TEXBASE_SELECT; i++)
    if (pTexture[i]) __builtin_trap();  // written outside the set's own slots
  pl_gfx_record(1);
  for (int s = 0; s < PSELSPRITE_SIZE; s++) {
    if (!table[s].body) continue;
    for (int i = 0; i < table[s].count; i++) {
      const sbody* b = &table[s].body[i];
      if (b->tex_slot < TEXBASE_SELECT || b->tex_slot >= TEXTURE_SLOTS) __builtin_trap();
      if (b->src_left < 0 || b->src_right > SHEET_SIZE || b->src_top < 0 || b->src_bottom > SHEET_SIZE)
        __builtin_trap();
    }
    putsprite(&table[s], 320, 240, 1.5f, 1.5f, s * 45, 0xFFFFFFFFu, s & 1 ? SPRITE_DIR_RIGHT : SPRITE_DIR_FLIP, nullptr);
  }
  pl_gfx_record(0);
  freesprite(table, PSELSPRITE_SIZE);
  for (int i = 0; i < TEXTURE_SLOTS; i++) {
    pl_tex_release(pTexture[i]);
    pTexture[i] = nullptr;
  }
  unlink("a.png.zqf");
  unlink("sub/c.png.zqf");
  return 0;
}
