// Drawing helpers of the system art tool: float RGBA pictures with straight
// alpha, coverage masks, shapes by signed distance, text through the platform
// font layer, and the few effects the arcade look is made of (outline, shadow,
// bevel, gradients).
#pragma once
#include <stdint.h>

typedef struct rgba {
  float r, g, b, a;
} rgba;

typedef struct image {
  int w, h;
  rgba* px;  // w * h, rows top first
} image;

typedef struct mask {
  int w, h;
  float* a;  // coverage 0..1
} mask;

rgba col(uint32_t argb);                 // 0xAARRGGBB
rgba mix(rgba a, rgba b, float t);       // a + (b - a) t, all four channels
rgba with_alpha(rgba c, float a);

image img_new(int w, int h);             // transparent
void img_free(image* im);
mask mask_new(int w, int h);
void mask_free(mask* m);

// "Over" with straight alpha; `cov` scales the source alpha.
void put(image* im, int x, int y, rgba c, float cov);
// Paints `c` through `m` placed with its corner at (x, y).
void paint_mask(image* im, const mask* m, int x, int y, rgba c);
// Paints a vertical gradient (top colour at the mask's first covered row to the
// bottom colour at its last) through `m`.
void paint_mask_vgrad(image* im, const mask* m, int x, int y, rgba top, rgba bottom);
// Three stops: top, middle (at `mid`, 0..1), bottom.
void paint_mask_vgrad3(image* im, const mask* m, int x, int y, rgba top, rgba middle,
                       float mid, rgba bottom);
void fill_rect(image* im, int x, int y, int w, int h, rgba c);
void vgrad_rect(image* im, int x, int y, int w, int h, rgba top, rgba bottom);
void hgrad_rect(image* im, int x, int y, int w, int h, rgba left, rgba right);

// Masks from shapes (coverage from the signed distance, one texel of smoothing).
// Coordinates are texel units of the mask; a texel's centre is at +0.5.
void mask_round_rect(mask* m, float x0, float y0, float x1, float y1, float radius);
void mask_ellipse(mask* m, float cx, float cy, float rx, float ry);
void mask_ring(mask* m, float cx, float cy, float r, float width);
// Convex polygon, points in either winding.
void mask_polygon(mask* m, const float* xy, int n);
void mask_union(mask* dst, const mask* src, int dx, int dy);
void mask_subtract(mask* dst, const mask* src, int dx, int dy);
void mask_scale(mask* m, float f);
// Max filter over a disc of radius r (outlines).
mask mask_dilate(const mask* m, float r);
// Horizontal shear: a row at height y moves right by (h - y) * k (a slant).
mask mask_shear(const mask* m, float k);
// The region inside `m` whose coverage rises toward -dy (lit from above): for
// bevels, m - m shifted by (dx, dy), clamped.
mask mask_edge(const mask* m, int dx, int dy);

// Text. The font file is the one the tool was given; `bold` thickens strokes.
int text_init(const char* font_path);
void text_close(void);
// Renders `s` (ASCII) at pixel size `size` into a tight mask (no margins).
mask text_mask(const char* s, int size, int bold, int spacing);
// Largest text that fits w x h (tight box), with the given letter spacing.
mask text_fit(const char* s, int w, int h, int bold, int spacing);

// The largest size at which every single character of `chars`, slanted by
// `slant`, fits w x h: one size for a set of glyphs drawn one per sprite.
int text_common_size(const char* chars, int w, int h, int bold, float slant);
// Narrows a mask to `f` (0..1] of its width, averaging the texels it covers.
mask mask_narrow(const mask* m, float f);
// The widest of the single characters of `chars` at `size`.
int text_widest(const char* chars, int size, int bold, float slant);
// `s` at `size`, slanted by `slant` (0 = upright).
mask text_slanted(const char* s, int size, int bold, float slant);

// A banner: text mask `t` placed centred in the picture with an outline of
// `outline` texels in `edge`, a drop shadow, a vertical fill gradient and a lit
// top edge.
void banner(image* im, const mask* t, int cx, int cy, rgba top, rgba bottom, rgba edge,
            float outline, int shadow);
// The same with the text's own top-left corner at (x, y).
void banner_at(image* im, const mask* t, int x, int y, rgba top, rgba bottom, rgba edge,
               float outline, int shadow);
