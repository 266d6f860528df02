// Font layer: TrueType glyphs rasterised to 8-bit coverage (antialiased), with
// bold made by thickening the outlines.
#pragma once
#include <stdint.h>

typedef struct pl_font pl_font;

enum {
  PL_FONT_BOLD = 0x1,         // thicken the strokes
  PL_FONT_CELL_HEIGHT = 0x2,  // `size` is ascent + descent (a cell), not the em
};

// Opens the face at `path` at `size` pixels. Null when the file is no usable font.
pl_font* pl_font_open(const char* path, int size, int flags);
void pl_font_close(pl_font* f);

// Line metrics in whole pixels: ascent above the baseline, height of a line.
int pl_font_ascent(const pl_font* f);
int pl_font_line_height(const pl_font* f);

typedef struct pl_glyph {
  int width, height;       // bitmap size
  int left, top;           // bitmap's corner from the pen: x right, y up from the baseline
  int advance;             // pen advance, whole pixels
  const uint8_t* bitmap;   // `height` rows of `pitch` bytes of coverage 0..255
  int pitch;
} pl_glyph;

// Rasterises the character `cp` (UTF-32). The bitmap stays valid until the next
// call on the same font. 0 when the face has no glyph for it (nothing filled).
int pl_font_glyph(pl_font* f, uint32_t cp, pl_glyph* out);
// The pen advance of `cp` in whole pixels without rasterising it; 0 when the
// face has no glyph for it.
int pl_font_advance(pl_font* f, uint32_t cp);
