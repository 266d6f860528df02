/*
 * Opens a scalable face through FreeType at one fixed size and turns characters into coverage
 * bitmaps and pen advances. Each font owns its own library and face, and the line metrics are
 * worked out once at opening. Glyph calls load into the face's single glyph slot, so each load
 * replaces the one before.
 */
#include "pl_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <stdlib.h>

struct pl_font {
  FT_Library lib;
  FT_Face face;
  int flags;
  int ascent, line_height;
};

pl_font* pl_font_open(const char* path, int size, int flags) {
  if (!path || size <= 0) return nullptr;
  pl_font* f = (pl_font*)calloc(1, sizeof *f);
  if (!f) return nullptr;
  if (FT_Init_FreeType(&f->lib) != 0) {
    free(f);
    return nullptr;
  }
  if (FT_New_Face(f->lib, path, 0, &f->face) != 0 || !FT_IS_SCALABLE(f->face)) {
    // A bitmap-only face opens without error, so it has to be closed here too.
    if (f->face) FT_Done_Face(f->face);
    FT_Done_FreeType(f->lib);
    free(f);
    return nullptr;
  }
  FT_Size_RequestRec req = {};
  // A cell height counts ascent and descent together, as the game's font sizes do.
  req.type = (flags & PL_FONT_CELL_HEIGHT) ? FT_SIZE_REQUEST_TYPE_CELL
                                           : FT_SIZE_REQUEST_TYPE_NOMINAL;
  // FreeType sizes are in 1/64 pixel: 16 pixels are 1024.
  req.height = (FT_Long)size * 64;
  if (FT_Request_Size(f->face, &req) != 0) {
    pl_font_close(f);
    return nullptr;
  }
  f->flags = flags;
  const FT_Size_Metrics* m = &f->face->size->metrics;
  // Adding 32 rounds to the nearest pixel: 1000 gives 1032 >> 6 = 16.
  f->ascent = (int)((m->ascender + 32) >> 6);
  int descent = (int)((-m->descender + 32) >> 6);
  // Ascent and descent are rounded separately and may not add up to the cell, so the requested
  // size is used.
  f->line_height = (flags & PL_FONT_CELL_HEIGHT) ? size : f->ascent + descent;
  return f;
}

void pl_font_close(pl_font* f) {
  if (!f) return;
  if (f->face) FT_Done_Face(f->face);
  if (f->lib) FT_Done_FreeType(f->lib);
  free(f);
}

int pl_font_ascent(const pl_font* f) { return f ? f->ascent : 0; }
int pl_font_line_height(const pl_font* f) { return f ? f->line_height : 0; }

int pl_font_glyph(pl_font* f, uint32_t cp, pl_glyph* out) {
  if (!f || !out) return 0;
  FT_UInt gi = FT_Get_Char_Index(f->face, (FT_ULong)cp);
  // Index 0 is the face's missing-glyph box, which is reported as absent instead of drawn.
  if (gi == 0) return 0;
  if (FT_Load_Glyph(f->face, gi, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
  FT_GlyphSlot slot = f->face->glyph;
  // Must come before rendering, while the slot still holds an outline.
  if (f->flags & PL_FONT_BOLD) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return 0;
  out->width = (int)slot->bitmap.width;
  out->height = (int)slot->bitmap.rows;
  out->pitch = slot->bitmap.pitch;
  out->bitmap = slot->bitmap.buffer;
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  out->advance = (int)((slot->advance.x + 32) >> 6);
  if (out->pitch < 0 || !out->bitmap) {  // bottom-up or empty (a blank): no coverage
    out->width = out->height = 0;
    out->pitch = 0;
  }
  return 1;
}

int pl_font_advance(pl_font* f, uint32_t cp) {
  if (!f) return 0;
  FT_UInt gi = FT_Get_Char_Index(f->face, (FT_ULong)cp);
  if (gi == 0) return 0;
  if (FT_Load_Glyph(f->face, gi, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
  // Emboldening widens the advance, so it is repeated here to match pl_font_glyph.
  if (f->flags & PL_FONT_BOLD) FT_GlyphSlot_Embolden(f->face->glyph);
  return (int)((f->face->glyph->advance.x + 32) >> 6);
}
