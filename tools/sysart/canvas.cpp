/*
 * Draws with floats into images of straight (not premultiplied) alpha. Most artwork starts as a
 * mask, a grid of coverage from 0 to 1: shape functions write distances into it, text functions
 * render glyphs into it, and the paint functions lay a colour through it with put(), where
 * clipping and blending happen. Functions that return a mask hand over its memory, so the caller
 * ends with mask_free(). Text needs text_init() first, because the font path is kept in a static
 * buffer and reopened for each rendering. A failed allocation ends the program, so callers get no
 * null buffers to check.
 */
#include "canvas.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pl_font.h"

static float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Unpacks 0xAARRGGBB; 0x99000000 becomes black with alpha 153/255 = 0.6.
rgba col(uint32_t argb) {
  rgba c = {((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
            (argb >> 24) / 255.0f};
  return c;
}

rgba mix(rgba a, rgba b, float t) {
  rgba c = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  return c;
}

rgba with_alpha(rgba c, float a) {
  c.a = a;
  return c;
}

image img_new(int w, int h) {
  image im = {w, h, (rgba*)calloc((size_t)w * h, sizeof(rgba))};
  if (!im.px) {
    fprintf(stderr, "sysart: out of memory\n");
    exit(1);
  }
  return im;
}

void img_free(image* im) {
  free(im->px);
  im->px = nullptr;
}

mask mask_new(int w, int h) {
  // An empty mask still allocates one float, since calloc may return null for zero bytes and that
  // would be taken for lack of memory. The w and h fields keep the values given.
  mask m = {w, h, (float*)calloc((size_t)(w > 0 ? w : 1) * (h > 0 ? h : 1), sizeof(float))};
  if (!m.a) {
    fprintf(stderr, "sysart: out of memory\n");
    exit(1);
  }
  return m;
}

void mask_free(mask* m) {
  free(m->a);
  m->a = nullptr;
}

// Source-over blending. The colours are weighted by their alphas and divided by the result's alpha
// to stay straight: white at coverage 0.5 over opaque black gives sa 0.5, da 0.5, oa 1 and a grey
// of 0.5.
void put(image* im, int x, int y, rgba c, float cov) {
  if (x < 0 || y < 0 || x >= im->w || y >= im->h) return;
  float sa = clamp01(c.a * cov);
  // Besides saving work, this keeps oa above zero for the divisions below.
  if (sa <= 0.0f) return;
  rgba* d = &im->px[(size_t)y * im->w + x];
  float da = d->a * (1.0f - sa);
  float oa = sa + da;
  d->r = (c.r * sa + d->r * da) / oa;
  d->g = (c.g * sa + d->g * da) / oa;
  d->b = (c.b * sa + d->b * da) / oa;
  d->a = oa;
}

void paint_mask(image* im, const mask* m, int x, int y, rgba c) {
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      float a = m->a[(size_t)j * m->w + i];
      if (a > 0.0f) put(im, x + i, y + j, c, a);
    }
}

// Finds the first and last rows with any coverage. An empty mask leaves last at -1, below first,
// which the caller tests for.
static void covered_rows(const mask* m, int* first, int* last) {
  *first = m->h;
  *last = -1;
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++)
      if (m->a[(size_t)j * m->w + i] > 0.0f) {
        if (j < *first) *first = j;
        *last = j;
        break;
      }
}

// The gradient spans the covered rows only, so empty margins in the mask don't use up part of the
// colour range. `mid` is the fraction of that span where `middle` is reached.
void paint_mask_vgrad3(image* im, const mask* m, int x, int y, rgba top, rgba middle, float mid,
                       rgba bottom) {
  int f, l;
  covered_rows(m, &f, &l);
  if (l < f) return;
  for (int j = f; j <= l; j++) {
    float t = l > f ? (float)(j - f) / (float)(l - f) : 0.0f;
    rgba c = t < mid ? mix(top, middle, mid > 0 ? t / mid : 1.0f)
                     : mix(middle, bottom, mid < 1 ? (t - mid) / (1.0f - mid) : 1.0f);
    for (int i = 0; i < m->w; i++) {
      float a = m->a[(size_t)j * m->w + i];
      if (a > 0.0f) put(im, x + i, y + j, c, a);
    }
  }
}

void paint_mask_vgrad(image* im, const mask* m, int x, int y, rgba top, rgba bottom) {
  // A middle colour halfway between the ends makes the two halves one straight gradient.
  paint_mask_vgrad3(im, m, x, y, top, mix(top, bottom, 0.5f), 0.5f, bottom);
}

void fill_rect(image* im, int x, int y, int w, int h, rgba c) {
  for (int j = y; j < y + h; j++)
    for (int i = x; i < x + w; i++) put(im, i, j, c, 1.0f);
}

void vgrad_rect(image* im, int x, int y, int w, int h, rgba top, rgba bottom) {
  for (int j = 0; j < h; j++) {
    // Dividing by h - 1 makes the last row exactly `bottom`; a single row takes `top` and avoids
    // dividing by zero.
    rgba c = mix(top, bottom, h > 1 ? (float)j / (float)(h - 1) : 0.0f);
    for (int i = 0; i < w; i++) put(im, x + i, y + j, c, 1.0f);
  }
}

void hgrad_rect(image* im, int x, int y, int w, int h, rgba left, rgba right) {
  for (int i = 0; i < w; i++) {
    rgba c = mix(left, right, w > 1 ? (float)i / (float)(w - 1) : 0.0f);
    for (int j = 0; j < h; j++) put(im, x + i, y + j, c, 1.0f);
  }
}

// ---- shapes ---------------------------------------------------------------------

static void set_cov(mask* m, int i, int j, float d) {
  // `d` is the distance to the outline in pixels, negative inside. Coverage is 1 at -0.5, one half
  // on the outline and 0 at +0.5, which gives a one-pixel soft edge. Keeping the larger value lets
  // several shapes join in one mask.
  float c = clamp01(0.5f - d);
  float* p = &m->a[(size_t)j * m->w + i];
  if (c > *p) *p = c;
}

void mask_round_rect(mask* m, float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // Half extents of the inner box left after taking off the radius. The distance is measured to
  // that box and the radius subtracted at the end, which rounds the corners.
  float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      float qx = fabsf(i + 0.5f - cx) - hx, qy = fabsf(j + 0.5f - cy) - hy;
      float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
      // Inside the inner box ox and oy are both zero, so the nearer side supplies the negative
      // distance.
      float in = qx > qy ? qx : qy;
      float d = sqrtf(ox * ox + oy * oy) + (in < 0 ? in : 0) - radius;
      set_cov(m, i, j, d);
    }
}

// The distance is approximate: the normalised radius is scaled by the smaller semi-axis. It is
// exact for a circle, but with rx 20 and ry 10 a point 2 pixels past the end of the long axis
// counts as 1, so the edge is softer there. Both radii must be nonzero.
void mask_ellipse(mask* m, float cx, float cy, float rx, float ry) {
  float rmin = rx < ry ? rx : ry;
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
      set_cov(m, i, j, (sqrtf(dx * dx + dy * dy) - 1.0f) * rmin);
    }
}

// `r` is the middle of the band, which reaches width / 2 to either side.
void mask_ring(mask* m, float cx, float cy, float r, float width) {
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      float dx = i + 0.5f - cx, dy = j + 0.5f - cy;
      set_cov(m, i, j, fabsf(sqrtf(dx * dx + dy * dy) - r) - width * 0.5f);
    }
}

// For convex polygons only: the distance is the largest of those to the edge lines, so the result
// is the intersection of their half-planes. The sign of the area gives the winding, so the points
// may run either way round.
void mask_polygon(mask* m, const float* xy, int n) {
  float area = 0;
  for (int k = 0; k < n; k++) {
    int l = (k + 1) % n;
    area += xy[2 * k] * xy[2 * l + 1] - xy[2 * l] * xy[2 * k + 1];
  }
  float s = area > 0 ? 1.0f : -1.0f;
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      float px = i + 0.5f, py = j + 0.5f, d = -1e9f;
      for (int k = 0; k < n; k++) {
        int l = (k + 1) % n;
        float ex = xy[2 * l] - xy[2 * k], ey = xy[2 * l + 1] - xy[2 * k + 1];
        float len = sqrtf(ex * ex + ey * ey);
        // A repeated point makes an edge of no length, which has no normal and would divide by
        // zero.
        if (len <= 0) continue;
        // Outward normal for the winding `s`.
        float dist = s * ((px - xy[2 * k]) * ey - (py - xy[2 * k + 1]) * ex) / len;
        if (dist > d) d = dist;
      }
      set_cov(m, i, j, d);
    }
}

void mask_union(mask* dst, const mask* src, int dx, int dy) {
  for (int j = 0; j < src->h; j++)
    for (int i = 0; i < src->w; i++) {
      int x = i + dx, y = j + dy;
      if (x < 0 || y < 0 || x >= dst->w || y >= dst->h) continue;
      float* p = &dst->a[(size_t)y * dst->w + x];
      float v = src->a[(size_t)j * src->w + i];
      if (v > *p) *p = v;
    }
}

void mask_subtract(mask* dst, const mask* src, int dx, int dy) {
  for (int j = 0; j < src->h; j++)
    for (int i = 0; i < src->w; i++) {
      int x = i + dx, y = j + dy;
      if (x < 0 || y < 0 || x >= dst->w || y >= dst->h) continue;
      // Multiplying by what the source leaves free keeps soft edges soft: taking 0.5 from 0.5
      // leaves 0.25.
      dst->a[(size_t)y * dst->w + x] *= 1.0f - src->a[(size_t)j * src->w + i];
    }
}

void mask_scale(mask* m, float f) {
  for (int k = 0; k < m->w * m->h; k++) m->a[k] = clamp01(m->a[k] * f);
}

// Each pixel takes the strongest neighbour, weighted 1 up to a distance of r - 0.5 and fading to 0
// at r + 0.5. The output keeps the input's size, so the shape needs empty margin around it or its
// growth is cut off.
mask mask_dilate(const mask* m, float r) {
  int ir = (int)ceilf(r);
  mask o = mask_new(m->w, m->h);
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      float best = 0;
      for (int v = -ir; v <= ir; v++)
        for (int u = -ir; u <= ir; u++) {
          int x = i + u, y = j + v;
          if (x < 0 || y < 0 || x >= m->w || y >= m->h) continue;
          float d = sqrtf((float)(u * u + v * v));
          float w = clamp01(r + 0.5f - d);
          float c = m->a[(size_t)y * m->w + x] * w;
          if (c > best) best = c;
        }
      o.a[(size_t)j * o.w + i] = best;
    }
  return o;
}

mask mask_shear(const mask* m, float k) {
  int extra = (int)ceilf(fabsf(k) * m->h) + 1;
  mask o = mask_new(m->w + extra, m->h);
  for (int j = 0; j < m->h; j++) {
    float shift = (m->h - 1 - j) * k;
    for (int i = 0; i < o.w; i++) {
      // Works back from the output column to the source: with a shift of 2.5, column 10 reads 7.5,
      // the average of columns 7 and 8.
      float sx = i - shift;
      int x0 = (int)floorf(sx);
      float t = sx - x0;
      float a = 0, b = 0;
      if (x0 >= 0 && x0 < m->w) a = m->a[(size_t)j * m->w + x0];
      if (x0 + 1 >= 0 && x0 + 1 < m->w) b = m->a[(size_t)j * m->w + x0 + 1];
      o.a[(size_t)j * o.w + i] = a + (b - a) * t;
    }
  }
  return o;
}

// Keeps the coverage that the neighbour at (dx, dy) lacks. An offset of (0, -2) leaves a band two
// pixels deep along upper edges, (0, 2) one along lower edges.
mask mask_edge(const mask* m, int dx, int dy) {
  mask o = mask_new(m->w, m->h);
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < m->w; i++) {
      int x = i + dx, y = j + dy;
      // Beyond the mask counts as empty, so a shape touching the border still gets its edge there.
      float n = (x < 0 || y < 0 || x >= m->w || y >= m->h) ? 0.0f : m->a[(size_t)y * m->w + x];
      o.a[(size_t)j * o.w + i] = clamp01(m->a[(size_t)j * m->w + i] - n);
    }
  return o;
}

// ---- text -------------------------------------------------------------------------

static char g_font_path[512];

int text_init(const char* font_path) {
  snprintf(g_font_path, sizeof g_font_path, "%s", font_path);
  // Opened only to prove that the font loads; text_mask() opens it again at the size it needs.
  pl_font* f = pl_font_open(g_font_path, 16, 0);
  if (!f) return 0;
  pl_font_close(f);
  return 1;
}

void text_close(void) {}

// Sets the glyphs in an oversized scratch mask, then crops to the ink. The result therefore
// carries no side bearings or baseline, and strings of equal size can differ in height.
mask text_mask(const char* s, int size, int bold, int spacing) {
  pl_font* f = pl_font_open(g_font_path, size, bold ? PL_FONT_BOLD : 0);
  if (!f) {
    fprintf(stderr, "sysart: cannot open the font %s\n", g_font_path);
    exit(1);
  }
  int n = (int)strlen(s);
  int ascent = pl_font_ascent(f);
  int W = (n + 2) * (size + spacing + 4) + 8, H = size * 2 + 8;
  mask big = mask_new(W, H);
  int pen = 4, base = ascent + 4;
  for (int k = 0; k < n; k++) {
    pl_glyph g;
    // Each byte is looked up as one character code; the cast stops bytes above 127 from turning
    // negative. A glyph that fails to load takes no space.
    if (!pl_font_glyph(f, (unsigned char)s[k], &g)) continue;
    for (int row = 0; row < g.height; row++)
      for (int c = 0; c < g.width; c++) {
        int x = pen + g.left + c, y = base - g.top + row;
        if (x < 0 || y < 0 || x >= W || y >= H) continue;
        float v = g.bitmap[row * g.pitch + c] / 255.0f;
        float* p = &big.a[(size_t)y * W + x];
        // The larger value wins where neighbouring glyphs overlap, so their box corners can't
        // erase each other's ink.
        if (v > *p) *p = v;
      }
    pen += g.advance + spacing;
  }
  pl_font_close(f);
  // Crop to the covered box.
  int x0 = W, y0 = H, x1 = -1, y1 = -1;
  for (int j = 0; j < H; j++)
    for (int i = 0; i < W; i++)
      if (big.a[(size_t)j * W + i] > 0.02f) {
        if (i < x0) x0 = i;
        if (i > x1) x1 = i;
        if (j < y0) y0 = j;
        if (j > y1) y1 = j;
      }
  // Blank or empty text has no box, so it yields one uncovered pixel that can still be painted and
  // freed as usual.
  if (x1 < x0) {
    mask_free(&big);
    return mask_new(1, 1);
  }
  mask o = mask_new(x1 - x0 + 1, y1 - y0 + 1);
  for (int j = 0; j < o.h; j++)
    for (int i = 0; i < o.w; i++) o.a[(size_t)j * o.w + i] = big.a[(size_t)(j + y0) * W + i + x0];
  mask_free(&big);
  return o;
}

// Tries sizes downwards, so the first fit is the largest. It starts at twice the height because
// the cropped ink can be much lower than the nominal size. The fallback at size 5 may still exceed
// the box.
mask text_fit(const char* s, int w, int h, int bold, int spacing) {
  for (int size = h * 2; size >= 5; size--) {
    mask m = text_mask(s, size, bold, spacing);
    if (m.w <= w && m.h <= h) return m;
    mask_free(&m);
  }
  return text_mask(s, 5, bold, spacing);
}

mask text_slanted(const char* s, int size, int bold, float slant) {
  mask m = text_mask(s, size, bold, 0);
  if (slant == 0.0f) return m;
  mask o = mask_shear(&m, slant);
  mask_free(&m);
  return o;
}

// Squeezes the width by `f`, which must be above zero, averaging the source columns under each
// output column. With f 0.75, output column 1 spans 1.33 to 2.67: two thirds of columns 1 and 2
// sum to 1.33, and times 0.75 full coverage stays 1.
mask mask_narrow(const mask* m, float f) {
  int w = (int)ceilf(m->w * f);
  if (w < 1) w = 1;
  mask o = mask_new(w, m->h);
  for (int j = 0; j < m->h; j++)
    for (int i = 0; i < w; i++) {
      // Source span of this texel.
      float a = i / f, b = (i + 1) / f, sum = 0;
      for (int x = (int)floorf(a); x < (int)ceilf(b); x++) {
        if (x < 0 || x >= m->w) continue;
        float lo = x > a ? x : a, hi = x + 1 < b ? x + 1 : b;
        if (hi > lo) sum += m->a[(size_t)j * m->w + x] * (hi - lo);
      }
      o.a[(size_t)j * w + i] = clamp01(sum * f);
    }
  return o;
}

int text_widest(const char* chars, int size, int bold, float slant) {
  int widest = 0;
  for (const char* c = chars; *c; c++) {
    char one[2] = {*c, 0};
    mask m = text_slanted(one, size, bold, slant);
    if (m.w > widest) widest = m.w;
    mask_free(&m);
  }
  return widest;
}

// Finds the largest size at which each character, slanted and taken alone, fits the box, so a set
// such as digits can share one size. Size 5 is returned untested when nothing larger fits.
int text_common_size(const char* chars, int w, int h, int bold, float slant) {
  for (int size = h * 2; size > 5; size--) {
    int ok = 1;
    for (const char* c = chars; *c && ok; c++) {
      char one[2] = {*c, 0};
      mask m = text_slanted(one, size, bold, slant);
      ok = m.w <= w && m.h <= h;
      mask_free(&m);
    }
    if (ok) return size;
  }
  return 5;
}

void banner(image* im, const mask* t, int cx, int cy, rgba top, rgba bottom, rgba edge,
            float outline, int shadow) {
  banner_at(im, t, cx - t->w / 2, cy - t->h / 2, top, bottom, edge, outline, shadow);
}

// Paints from back to front: shadow, outline, gradient fill, then highlights and shading on the
// fill. (tx, ty) is the corner of the text itself; the outline and shadow reach outside it.
void banner_at(image* im, const mask* t, int tx, int ty, rgba top, rgba bottom, rgba edge,
               float outline, int shadow) {
  // Leaves room for the dilation, which reaches half a pixel past `outline`. The same pad is
  // subtracted from the position below, so the text doesn't move.
  int pad = (int)ceilf(outline) + 2;
  mask big = mask_new(t->w + 2 * pad, t->h + 2 * pad);
  mask_union(&big, t, pad, pad);
  mask o = mask_dilate(&big, outline);
  int x = tx - pad, y = ty - pad;
  if (shadow) paint_mask(im, &o, x + shadow, y + shadow, col(0x99000000));
  paint_mask(im, &o, x, y, edge);
  // Only 35% of the colour change falls in the upper half, so the fill stays near `top` for longer
  // and turns faster towards `bottom`.
  paint_mask_vgrad3(im, &big, x, y, top, mix(top, bottom, 0.35f), 0.5f, bottom);
  mask lit = mask_edge(&big, 0, -2);
  paint_mask(im, &lit, x, y, col(0x99FFFFFF));
  mask dark = mask_edge(&big, 0, 2);
  paint_mask(im, &dark, x, y, col(0x55000000));
  mask_free(&dark);
  mask_free(&lit);
  mask_free(&o);
  mask_free(&big);
}
