// Readers of the recording draw layer for the fight frame's tests: each draw
// with the source its texture slot tells (system sheet, stage, side 1, side 2,
// effects) and the sprite piece its texture coordinates tell.
#pragma once
#include <vector>

#include "pl_gfx.h"
#include "render.h"

namespace mdraw {

// What made one recorded draw, told by the slot of the texture it bound.
enum Source { SRC_NONE, SRC_SYSTEM, SRC_STAGE, SRC_P1, SRC_P2, SRC_EFFECT, SRC_FONT };

struct Draw {
  Source src;
  int slot;          // texture slot bound for it
  float tu, tv;      // texture coordinates of vertex 0 (the source's left, top)
  uint32_t colour;   // of vertex 0
  float x0, y0;      // vertex 0 on the design grid
  float x1, y1;      // vertex 1: the source's top edge runs from vertex 0 to it
  float xmin, xmax;  // horizontal extent on the design grid
};

inline Source source_of_slot(int slot) {
  if (slot < 0) return SRC_NONE;
  if (slot == 0) return SRC_FONT;
  if (slot < TEXBASE_STAGE) return SRC_SYSTEM;
  if (slot < TEXBASE_P1) return SRC_STAGE;
  if (slot < TEXBASE_P2) return SRC_P1;
  if (slot < TEXBASE_EFFECT) return SRC_P2;
  return SRC_EFFECT;
}

inline const char* source_name(Source s) {
  switch (s) {
    case SRC_SYSTEM: return "system";
    case SRC_STAGE: return "stage";
    case SRC_P1: return "side1";
    case SRC_P2: return "side2";
    case SRC_EFFECT: return "effect";
    case SRC_FONT: return "font";
    default: return "none";
  }
}

// The draws of the recording, in order, each with the source of its texture.
inline std::vector<Draw> recorded_draws() {
  std::vector<Draw> out;
  int slot = -1;
  for (int i = 0; i < pl_gfx_rec_count(); i++) {
    const pl_rec* r = pl_gfx_rec_get(i);
    if (r->kind == PL_REC_TEXTURE) {
      slot = -1;
      for (int s = 0; s < TEXTURE_SLOTS; s++)
        if (pTexture[s] && pl_tex_id(pTexture[s]) == r->value) slot = s;
    } else if (r->kind == PL_REC_DRAW) {
      Draw d;
      d.src = source_of_slot(slot);
      d.slot = slot;
      d.tu = r->v[0].tu;
      d.tv = r->v[0].tv;
      d.colour = r->v[0].color;
      d.x0 = r->v[0].x * 320.0f;
      d.y0 = r->v[0].y * 240.0f;
      d.x1 = r->v[1].x * 320.0f;
      d.y1 = r->v[1].y * 240.0f;
      d.xmin = d.xmax = d.x0;
      for (int k = 1; k < 4; k++) {
        float x = r->v[k].x * 320.0f;
        if (x < d.xmin) d.xmin = x;
        if (x > d.xmax) d.xmax = x;
      }
      out.push_back(d);
    }
  }
  return out;
}

// True when the draw is piece 0 of sprite n of the table (one per putsprite).
inline bool is_sprite(const Draw& d, const stype* table, int n) {
  if (n < 0 || n >= SPRITE_TABLE_SIZE || !table[n].body || table[n].count < 1) return false;
  const sbody& b = table[n].body[0];
  return d.slot == b.tex_slot && d.tu == (b.src_left + 0.5f) / 512.0f &&
         d.tv == (b.src_top + 0.5f) / 512.0f;
}
inline int count_sprite(const std::vector<Draw>& ds, const stype* table, int n) {
  int c = 0;
  for (const Draw& d : ds) c += is_sprite(d, table, n);
  return c;
}
inline const Draw* find_sprite(const std::vector<Draw>& ds, const stype* table, int n) {
  for (const Draw& d : ds)
    if (is_sprite(d, table, n)) return &d;
  return nullptr;
}

}  // namespace mdraw
