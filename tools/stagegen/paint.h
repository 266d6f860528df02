// Procedural painting of the stage sheets: gradients, silhouettes, props and
// floors drawn into rectangles of a 512 x 512 RGBA sheet. Everything is driven
// by fixed seeds, so the same source gives the same bytes on every run.
#pragma once
#include <stdint.h>

enum { SHEET = 512 };

typedef struct col3 {
  float r, g, b;  // 0..255
} col3;

// A rectangle of one sheet that a painter may touch; x wraps inside it when
// `wrap` is set, so layers that repeat sideways join without a seam.
typedef struct region {
  uint8_t* px;  // the sheet's RGBA rows
  int x, y, w, h;
  int wrap;
} region;

col3 hex_colour(uint32_t rgb);
col3 mix(col3 a, col3 b, float t);
col3 scale(col3 a, float k);

// Source-over blend of one texel, region-local coordinates.
void put(const region* r, int x, int y, col3 c, float alpha);
void fill_rect(const region* r, int x0, int y0, int x1, int y1, col3 c, float alpha);
void fill_disc(const region* r, float cx, float cy, float rad, col3 c, float alpha);

uint32_t hash3(uint32_t a, uint32_t b, uint32_t c);
float hashf(uint32_t a, uint32_t b, uint32_t c);  // 0..1
// Smooth value noise with `period` lattice cells over the region width.
float vnoise(float x, int period, uint32_t seed);

// One painter per layer kind. c holds up to three colours of the source line.
typedef void (*painter)(const region* r, const col3* c, uint32_t seed);
typedef struct painter_entry {
  const char* name;
  painter fn;
} painter_entry;

// Sky: c[0] top, c[1] middle, c[2] horizon.
void paint_sky(const region* r, const col3* c, uint32_t seed);
void paint_orb(const region* r, col3 colour, col3 glow, float x, float y, float rad, int moon);
void paint_stars(const region* r, int count, uint32_t seed);
void paint_clouds(const region* r, col3 colour, float alpha, int count, uint32_t seed);

extern const painter_entry layer_painters[];  // far and middle layers, the near strip
extern const painter_entry floor_painters[];
extern const painter_entry prop_painters[];
painter find_painter(const painter_entry* table, const char* name);
