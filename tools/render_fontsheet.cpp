// Renders the bitmap font sheet "system\font.png": 512 x 512, one 16 x 16 cell per
// character of the game's own glyph string (dispstr), white glyphs on a
// transparent background, half-width characters in the left half of their cell.
//
//   render_fontsheet <out.png> [font file]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pl_codepage.h"
#include "pl_font.h"
#include "pl_image.h"
#include "render.h"

enum { SHEET = 512, CELL = 16, EM = 16 };

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <out.png> [font file]\n", argv[0]);
    return 2;
  }
  const char* face = argc > 2 ? argv[2] : font_face_path;
  pl_font* font = pl_font_open(face, EM, 0);
  if (!font) {
    fprintf(stderr, "%s: cannot open the font %s\n", argv[0], face);
    return 1;
  }
  uint8_t* rgba = (uint8_t*)calloc((size_t)SHEET * SHEET * 4, 1);
  if (!rgba) return 1;
  const int ascent = pl_font_ascent(font) < CELL ? pl_font_ascent(font) : CELL - 2;
  int drawn = 0;
  for (int k = 0; k < DISPSTR_CELLS; k++) {
    const char* cell = &dispstr[k * 2];
    const bool wide = pl_cp932_lead((unsigned char)cell[0]);
    uint32_t cp[2];
    if (pl_cp932_to_utf32(cell, wide ? 2 : 1, cp, 2) != 1) {
      fprintf(stderr, "%s: cell %d is not code page 932\n", argv[0], k);
      return 1;
    }
    if (cp[0] == 0x3000) continue;  // the full-width space stays empty
    pl_glyph g;
    if (!pl_font_glyph(font, cp[0], &g)) {
      fprintf(stderr, "%s: the font has no glyph for cell %d (U+%04X)\n", argv[0], k, cp[0]);
      return 1;
    }
    const int cw = wide ? CELL : CELL / 2;
    const int x0 = (k % 32) * CELL, y0 = (k / 32) * CELL;
    // Centre the glyph on its advance so that narrow faces sit in the middle.
    const int dx = (cw - g.advance) / 2;
    for (int row = 0; row < g.height; row++) {
      int y = ascent - g.top + row;
      if (y < 0 || y >= CELL) continue;
      for (int col = 0; col < g.width; col++) {
        int x = dx + g.left + col;
        if (x < 0 || x >= cw) continue;
        uint8_t* p = &rgba[((size_t)(y0 + y) * SHEET + x0 + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = g.bitmap[row * g.pitch + col];
      }
    }
    drawn++;
  }
  pl_font_close(font);
  int ok = pl_image_write_png_rgba(argv[1], SHEET, SHEET, rgba);
  free(rgba);
  if (!ok) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  printf("%s: %d glyphs\n", argv[1], drawn);
  return 0;
}
