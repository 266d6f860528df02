// Draws the first system sheet: a paletted 512 x 512 PNG of 256 entries (so that
// a palette file can recolour it), with the cells "system\sprite.txt" cuts:
//   cell (0,0)            white block
//   cells (1..10, 0)      digits 0 to 9
//   cells (0,2) 16 x 5    message window
//   cells (16,2) 16 x 16  background tile
//
//   render_systemsheet <out.png> [font file]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pl_font.h"
#include "pl_image.h"
#include "render.h"

enum { SHEET = 512, CELL = 16 };
// Palette: 0..127 white with rising alpha (antialiased glyphs), 128..191 blues,
// 192..255 greys, the last pure white.
enum { WHITE = 127, BLUE_DARK = 136, BLUE_MID = 150, BLUE_LIGHT = 170, FRAME = 240 };

static uint8_t* g_idx;

static void fill(int x0, int y0, int w, int h, uint8_t v) {
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) g_idx[y * SHEET + x] = v;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <out.png> [font file]\n", argv[0]);
    return 2;
  }
  uint8_t rgb[768], trns[128];
  for (int i = 0; i < 128; i++) {
    rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = 255;
    trns[i] = (uint8_t)(i * 255 / 127);
  }
  for (int i = 128; i < 192; i++) {
    rgb[i * 3] = (uint8_t)((i - 128) * 2);
    rgb[i * 3 + 1] = (uint8_t)(32 + (i - 128) * 2);
    rgb[i * 3 + 2] = (uint8_t)(96 + (i - 128) * 2);
  }
  for (int i = 192; i < 256; i++) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = (uint8_t)((i - 192) * 4 + 3);

  g_idx = (uint8_t*)calloc((size_t)SHEET * SHEET, 1);
  if (!g_idx) return 1;
  fill(0, 0, CELL, CELL, WHITE);

  const char* face = argc > 2 ? argv[2] : font_face_path;
  pl_font* font = pl_font_open(face, CELL, PL_FONT_BOLD);
  if (!font) {
    fprintf(stderr, "%s: cannot open the font %s\n", argv[0], face);
    return 1;
  }
  const int ascent = pl_font_ascent(font) < CELL ? pl_font_ascent(font) : CELL - 2;
  for (int d = 0; d < 10; d++) {
    pl_glyph g;
    if (!pl_font_glyph(font, (uint32_t)('0' + d), &g)) return 1;
    const int x0 = (1 + d) * CELL + (CELL - g.advance) / 2;
    for (int row = 0; row < g.height; row++) {
      int y = ascent - g.top + row;
      if (y < 0 || y >= CELL) continue;
      for (int col = 0; col < g.width; col++) {
        int x = x0 + g.left + col;
        if (x < (1 + d) * CELL || x >= (2 + d) * CELL) continue;
        g_idx[y * SHEET + x] = (uint8_t)(g.bitmap[row * g.pitch + col] * 127 / 255);
      }
    }
  }
  pl_font_close(font);

  // Message window: a dark panel with a light frame.
  fill(0, 2 * CELL, 16 * CELL, 5 * CELL, FRAME);
  fill(2, 2 * CELL + 2, 16 * CELL - 4, 5 * CELL - 4, BLUE_DARK);
  // Background tile: a checker of two blues in 16-texel squares.
  for (int cy = 0; cy < 16; cy++)
    for (int cx = 0; cx < 16; cx++)
      fill((16 + cx) * CELL, (2 + cy) * CELL, CELL, CELL, (cx + cy) & 1 ? BLUE_MID : BLUE_LIGHT);

  int ok = pl_image_write_png_indexed(argv[1], SHEET, SHEET, g_idx, rgb, 256, trns, 128);
  free(g_idx);
  if (!ok) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
