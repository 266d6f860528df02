/*
 * Paints the menu, select-screen and match-display pictures in code, one image per call.
 * paint_sprite turns a set letter and a number into a painter, which builds shapes and text as
 * coverage masks, paints them from back to front and frees its masks and work images; blocks of
 * larger sprites have entry points of their own. Fighter pictures and name plates take their
 * colours from the shared cast table, so art_read_cast has to succeed before they are painted.
 * Painters with random detail seed the one shared generator first, which makes a picture
 * independent of what was painted before it.
 */
#include "art.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "chargen.h"

// The order is the fighter index used for g_cast, for the portraits and for the name plates.
// art_read_cast derives the description file names from these strings, so they must stay in
// capitals A to Z and match the files: "VIDU" is read from vidu.txt.
const char* const chara_names[CHARACTERS] = {"VIDU", "ZORE", "VOZ", "DADERU",
                                             "DEROZ", "VURU", "RIDIZ", "RAZE"};

// Declared here because paint_sprite calls it ahead of its definition near the other block
// painters.
static void wipe(image* im);

// ---- small helpers -------------------------------------------------------------------

static float frac(float v) { return v - floorf(v); }
static float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A fixed-seed generator: the pictures must come out the same on every run.
static uint32_t g_seed = 12345u;
// A seed of 0 is stored as 1, so both start the same sequence.
static void seed(uint32_t s) { g_seed = s ? s : 1u; }
// The state wraps modulo 2^32 and bits 8 to 23 become the result, which runs from 0 to
// 65535/65536. Since 1 is not reached, (int)(rnd() * 22) gives 0 to 21.
static float rnd(void) {
  g_seed = g_seed * 1103515245u + 12345u;
  return (float)((g_seed >> 8) & 0xFFFF) / 65536.0f;
}

// The source keeps its own alpha as the blend strength, and its empty texels are skipped, so dst
// shows through around the figure.
static void composite(image* dst, const image* src, int x, int y) {
  for (int j = 0; j < src->h; j++)
    for (int i = 0; i < src->w; i++) {
      rgba c = src->px[(size_t)j * src->w + i];
      if (c.a > 0.0f) put(dst, x + i, y + j, c, 1.0f);
    }
}

// The caller owns the returned mask and has to free it. It carries the silhouette of a finished
// picture, from which portrait grows the outline.
static mask alpha_of(const image* im) {
  mask m = mask_new(im->w, im->h);
  for (int k = 0; k < im->w * im->h; k++) m.a[k] = im->px[k].a;
  return m;
}

// Text in a box with an outline, placed by its tight box: align -1 left, 0
// centre, 1 right within [x0, x1].
static void label(image* im, const char* s, float x0, float y0, float x1, float y1, int align,
                  rgba top, rgba bottom, rgba edge, float outline, int bold) {
  // The outline grows outward from the letters, so its width is taken off both sides before the
  // text is fitted. A box 2..46 by 1..15 with outline 1.5 leaves 41 by 11 texels.
  int w = (int)(x1 - x0 - 2 * outline), h = (int)(y1 - y0 - 2 * outline);
  mask t = text_fit(s, w, h, bold, 0);
  int x;
  // Rounding goes inward: up at the left edge and down at the right edge, so that the outline
  // stays inside the box. Centred text rounds to the nearest texel, as y does below.
  if (align < 0)
    x = (int)ceilf(x0 + outline);
  else if (align > 0)
    x = (int)floorf(x1 - outline) - t.w;
  else
    x = (int)floorf((x0 + x1 - t.w) / 2.0f + 0.5f);
  int y = (int)floorf((y0 + y1 - t.h) / 2.0f + 0.5f);
  banner_at(im, &t, x, y, top, bottom, edge, outline, 0);
  mask_free(&t);
}

// A slanted banner text with shadow, filling the box.
static void big_text(image* im, const char* s, float x0, float y0, float x1, float y1,
                     float slant, rgba top, rgba bottom, rgba edge, float outline, int spacing) {
  // The extra 2 keeps a small margin beside the outline. For a 160 by 48 box with outline 3 the
  // text may take 152 by 40, and the search below starts at size 80.
  int w = (int)(x1 - x0 - 2 * outline - 2), h = (int)(y1 - y0 - 2 * outline - 2);
  // A placeholder, so that the first pass of the loop has a mask to free and there is something to
  // draw if the loop does not run at all.
  mask t = mask_new(1, 1);
  // Sizes are tried downwards one by one and the first that fits both ways is kept. If not even
  // size 5 fits, the loop runs out and the size 5 text is drawn as it is.
  for (int size = h * 2; size >= 5; size--) {
    mask_free(&t);
    mask raw = text_mask(s, size, 1, spacing);
    // Without a slant t takes over raw itself, so raw must not be freed then; with one, the shear
    // makes a new mask and raw is done with.
    t = slant != 0.0f ? mask_shear(&raw, slant) : raw;
    if (slant != 0.0f) mask_free(&raw);
    // Measured after the shear, so the width that the slant adds counts against the box.
    if (t.w <= w && t.h <= h) break;
  }
  banner(im, &t, (int)((x0 + x1) / 2), (int)((y0 + y1) / 2), top, bottom, edge, outline, 2);
  mask_free(&t);
}

// One character of a set drawn one per sprite, all at the set's common size,
// centred in the box. `narrow` lets the set fill the box's height and be
// condensed to its width instead of shrinking to it.
static void glyph(image* im, char ch, const char* set, float x0, float y0, float x1, float y1,
                  float slant, rgba top, rgba bottom, rgba edge, float outline, int shadow,
                  int narrow) {
  // The common size of the last few sets asked for.
  static char sets[8][16];
  // Entries are found by set text, inner box size and `narrow`. The slant is not compared, so one
  // set in one box size has to keep one slant. A set has to fit in 15 characters to be found
  // again; once eight entries are taken, further sets are simply measured on each call.
  static int sizes[8], boxes[8][3], used;
  static float squeeze[8];
  int w = (int)(x1 - x0 - 2 * outline), h = (int)(y1 - y0 - 2 * outline), size = 0;
  float f = 1.0f;
  for (int k = 0; k < used; k++)
    if (!strcmp(sets[k], set) && boxes[k][0] == w && boxes[k][1] == h && boxes[k][2] == narrow)
      size = sizes[k], f = squeeze[k];
  // Size 0 stands for "not found in the table".
  if (!size) {
    // With `narrow` the width limit is four times the box, so in practice the height decides the
    // size, and the excess width is squeezed out afterwards. An inner box of 13 by 13 searches
    // within 52 by 13; were the widest character then 20 wide, f would be 13/20 = 0.65.
    size = text_common_size(set, narrow ? 4 * w : w, h, 1, slant);
    int widest = text_widest(set, size, 1, slant);
    f = widest > w ? (float)w / widest : 1.0f;
    if (used < 8) {
      snprintf(sets[used], sizeof sets[used], "%s", set);
      boxes[used][0] = w, boxes[used][1] = h, boxes[used][2] = narrow;
      sizes[used] = size, squeeze[used] = f;
      used++;
    }
  }
  char one[2] = {ch, 0};
  mask t = text_slanted(one, size, 1, slant);
  // The factor comes from the widest character of the set but is applied to each one, so all of
  // them are condensed alike and keep matching proportions.
  if (f < 1.0f) {
    mask n = mask_narrow(&t, f);
    mask_free(&t);
    t = n;
  }
  banner(im, &t, (int)((x0 + x1) / 2), (int)((y0 + y1) / 2), top, bottom, edge, outline, shadow);
  mask_free(&t);
}

// Works in two coats over the whole image: the full rounded rectangle in the border colour, then
// the body through a smaller mask, which leaves a frame bw wide.
static void panel(image* im, float x0, float y0, float x1, float y1, float r, rgba top,
                  rgba bottom, rgba border, float bw) {
  mask outer = mask_new(im->w, im->h);
  mask_round_rect(&outer, x0, y0, x1, y1, r);
  mask inner = mask_new(im->w, im->h);
  // Reducing the radius by the border width keeps the frame equally wide round the corners: radius
  // 6 with a border of 2 gives 4 inside. The 0.5 stops the radius from reaching zero or going
  // negative when the border is as wide as the radius.
  mask_round_rect(&inner, x0 + bw, y0 + bw, x1 - bw, y1 - bw, r > bw ? r - bw : 0.5f);
  paint_mask(im, &outer, 0, 0, border);
  // The body replaces the border colour inside.
  for (int j = 0; j < im->h; j++) {
    // The loop also visits rows above and below the panel, hence the clamp.
    float t = clampf((j + 0.5f - y0) / (y1 - y0), 0, 1);
    rgba c = mix(top, bottom, t);
    for (int i = 0; i < im->w; i++) {
      float a = inner.a[(size_t)j * im->w + i];
      if (a <= 0) continue;
      rgba* d = &im->px[(size_t)j * im->w + i];
      // Mixing towards the body colour, instead of blending it over with put, lets it take the
      // border's place. Blended over, a translucent body such as alpha 0xE8 would let the opaque
      // border colour show through.
      rgba n = mix(*d, c, a);
      *d = n;
    }
  }
  // A light line along the top inside edge.
  mask lit = mask_edge(&inner, 0, -1);
  paint_mask(im, &lit, 0, 0, col(0x60FFFFFF));
  mask_free(&lit);
  mask_free(&inner);
  mask_free(&outer);
}

// x0 and x1 are the outermost ends; the slant is cut off inside them, at the top left and bottom
// right. The select banner, 2..254 with slant 10, has its top edge at 12..254 and its bottom edge
// at 2..244.
static void parallelogram(image* im, float x0, float y0, float x1, float y1, float slant,
                          rgba top, rgba bottom) {
  float p[8] = {x0 + slant, y0, x1, y0, x1 - slant, y1, x0, y1};
  mask m = mask_new(im->w, im->h);
  mask_polygon(&m, p, 4);
  paint_mask_vgrad(im, &m, 0, 0, top, bottom);
  mask_free(&m);
}

// ---- the head-up display --------------------------------------------------------------

static void life_bar(image* im) {
  // The columns are all alike, so the bar looks the same wherever its length is cut.
  for (int x = 0; x < im->w; x++) {
    vgrad_rect(im, x, 0, 1, 10, col(0xFFFFF4A0), col(0xFFE05010));
    put(im, x, 1, col(0xFFFFFFE0), 0.7f);
    put(im, x, 9, col(0xFF802000), 0.8f);
  }
}

static void life_frame(image* im) {
  mask outer = mask_new(im->w, im->h);
  float cap[12] = {0.5f, 1.5f, 140.0f, 1.5f, 143.5f, 8.0f, 140.0f, 14.5f, 0.5f, 14.5f, 3.5f, 8.0f};
  mask_polygon(&outer, cap, 6);
  mask inner = mask_new(im->w, im->h);
  mask_round_rect(&inner, 8, 3, 136, 13, 0.5f);
  // Cutting out the inner rectangle leaves a clear window of 128 by 10 texels, the size of the
  // wells in top_plate and the height of the life bar's gradient.
  mask_subtract(&outer, &inner, 0, 0);
  paint_mask_vgrad3(im, &outer, 0, 0, col(0xFFE8F0FF), col(0xFF7080A0), 0.45f, col(0xFF283040));
  mask rim = mask_edge(&outer, 0, 1);
  paint_mask(im, &rim, 0, 0, col(0x80101018));
  mask_free(&rim);
  mask_free(&inner);
  mask_free(&outer);
}

// The full bar fills a fixed 100 columns whatever the image width, and the normal one fills the
// image. 100 by 8 is also the size of the window in gauge_frame, so the two sizes have to change
// together.
static void gauge_bar(image* im, int full) {
  int w = full ? 100 : im->w;
  for (int x = 0; x < w; x++) {
    if (full) {
      vgrad_rect(im, x, 0, 1, 8, col(0xFFFFFFD0), col(0xFFE09000));
      if ((x % 12) < 3) fill_rect(im, x, 0, 1, 8, col(0x70FFFFFF));
    } else {
      vgrad_rect(im, x, 0, 1, 8, col(0xFFB0F8FF), col(0xFF1050E0));
      // 200 is a multiple of the period, so the stripes fall on columns 0, 1, 10, 11 and so on.
      if (((x + 200) % 10) < 2) fill_rect(im, x, 0, 1, 8, col(0x38FFFFFF));
    }
    put(im, x, 1, col(0xFFFFFFFF), 0.5f);
  }
}

static void gauge_frame(image* im) {
  mask outer = mask_new(im->w, im->h);
  float p[12] = {0.5f, 1.5f, 104.0f, 1.5f, 111.0f, 8.0f, 104.0f, 14.5f, 0.5f, 14.5f, 0.5f, 8.0f};
  mask_polygon(&outer, p, 6);
  mask inner = mask_new(im->w, im->h);
  // The window starts at x 4 and is 100 wide, so the ticks further down, 25 apart, stand at x 29,
  // 54 and 79, in the two rows just below it.
  mask_round_rect(&inner, 4, 4, 104, 12, 0.5f);
  mask_subtract(&outer, &inner, 0, 0);
  paint_mask_vgrad3(im, &outer, 0, 0, col(0xFFD8E4FF), col(0xFF506080), 0.5f, col(0xFF202838));
  mask_free(&inner);
  mask_free(&outer);
  // Tick marks at the quarters.
  for (int q = 1; q < 4; q++) fill_rect(im, 4 + q * 25, 12, 1, 2, col(0xFFFFFFFF));
}

static void top_plate(image* im) {
  for (int y = 0; y < 30; y++) {
    // The shade fades from 0.75 in the top row to 0.025 in row 29, so the plate has no visible
    // lower edge.
    float a = 0.75f * (1.0f - y / 30.0f);
    for (int x = 0; x < im->w; x++) put(im, x, y, col(0xFF080818), a);
  }
  // Wells under both life bars (screen y 16..36, x 16..272 and 368..624).
  fill_rect(im, 8, 8, 128, 10, col(0xC0400818));
  // Mirrors the left well about x 160, the middle of the emblem's seat: 320 - 8 - 128 = 184. One
  // texel shows as two screen pixels, hence 184 * 2 = 368 and 312 * 2 = 624.
  fill_rect(im, 184, 8, 128, 10, col(0xC0400818));
  // The seat of the centre emblem.
  float hex[12] = {148, 0, 172, 0, 178, 14, 172, 28, 148, 28, 142, 14};
  mask m = mask_new(im->w, im->h);
  mask_polygon(&m, hex, 6);
  paint_mask_vgrad(im, &m, 0, 0, col(0xE0303858), col(0xE0101020));
  mask_free(&m);
}

// Kinds 0 and 1 pick the blue and the red colours; any other value gets the yellow to red set.
static void emblem(image* im, int kind) {
  rgba top, bottom, text_top;
  if (kind == 0) {
    top = col(0xFF90C0FF), bottom = col(0xFF102060), text_top = col(0xFFFFFFFF);
  } else if (kind == 1) {
    top = col(0xFFFF8060), bottom = col(0xFF600010), text_top = col(0xFFFFF0C0);
  } else {
    top = col(0xFFFFE070), bottom = col(0xFFC02000), text_top = col(0xFFFFFFFF);
  }
  mask ring = mask_new(im->w, im->h);
  mask_ellipse(&ring, 16, 13, 13, 13);
  // Outlines here are made by painting a grown copy of the shape first and the shape itself on
  // top, which leaves a dark rim as wide as the growth. Painted in the other order, the rim colour
  // would cover the shape.
  mask o = mask_dilate(&ring, 1.2f);
  paint_mask(im, &o, 0, 0, col(0xFF101018));
  paint_mask_vgrad(im, &ring, 0, 0, top, bottom);
  mask in = mask_new(im->w, im->h);
  mask_ring(&in, 16, 13, 10.5f, 1.0f);
  paint_mask(im, &in, 0, 0, col(0x90FFFFFF));
  mask t = text_fit("VS", 18, 11, 1, 0);
  mask sh = mask_shear(&t, 0.2f);
  banner(im, &sh, 16, 13, text_top, mix(text_top, bottom, 0.5f), col(0xFF101018), 1.0f, 0);
  mask_free(&sh);
  mask_free(&t);
  mask_free(&in);
  mask_free(&o);
  mask_free(&ring);
}

static void star(image* im, float cx, float cy, float r, rgba top, rgba bottom) {
  // A five-pointed star as five kite-shaped convex pieces.
  mask m = mask_new(im->w, im->h);
  for (int k = 0; k < 5; k++) {
    // Angles start at -90 degrees, straight up since y grows downwards, and step by 72; the inner
    // corners lie 36 degrees to either side. With centre (8, 7) and radius 7 the first tip is at
    // (8, 0) and the inner corners are 2.94 from the centre.
    float a = -1.5707963f + k * 1.2566371f;
    float b1 = a - 0.6283185f, b2 = a + 0.6283185f;
    float ri = r * 0.42f;
    float p[8] = {cx, cy, cx + ri * cosf(b1), cy + ri * sinf(b1), cx + r * cosf(a),
                  cy + r * sinf(a), cx + ri * cosf(b2), cy + ri * sinf(b2)};
    mask part = mask_new(im->w, im->h);
    mask_polygon(&part, p, 4);
    // Collected in one mask first, so that the outline runs round the whole star and not round
    // each piece.
    mask_union(&m, &part, 0, 0);
    mask_free(&part);
  }
  mask o = mask_dilate(&m, 1.0f);
  paint_mask(im, &o, 0, 0, col(0xFF301000));
  paint_mask_vgrad(im, &m, 0, 0, top, bottom);
  mask_free(&o);
  mask_free(&m);
}

// ---- banners and digits ---------------------------------------------------------------------

static const rgba kGoldTop = {1.0f, 1.0f, 0.85f, 1.0f};
static const rgba kGoldBottom = {0.95f, 0.55f, 0.05f, 1.0f};

// Naming the whole digit string as the set gives the ten sprites one size and one squeeze,
// whichever is painted first, so a number built from them does not jump. d has to be 0 to 9.
static void digit_small(image* im, int d) {
  glyph(im, (char)('0' + d), "0123456789", 0, 0, 16, 16, 0.1f, kGoldTop, kGoldBottom,
        col(0xFF200800), 1.3f, 0, 1);
}

static void digit_big(image* im, int d) {
  glyph(im, (char)('0' + d), "0123456789", 0, 0, 32, 32, 0.12f, col(0xFFFFFFFF),
        col(0xFFF0A020), col(0xFF401000), 2.0f, 2, 1);
}

// ---- menus -----------------------------------------------------------------------------------

static void tile(image* im) {
  int n = im->w;  // 80, repeating
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      float u = (float)x / n, v = (float)y / n;
      // One whole sine period over the height, so the shading of the last row runs on into the
      // first when the tile repeats.
      rgba c = mix(col(0xFF141C3A), col(0xFF0C1028), 0.5f + 0.5f * sinf(6.2831853f * v));
      // A lattice of diagonal lines, period 40 texels both ways.
      float d1 = fabsf(frac((x + y) / 40.0f + 0.0125f) - 0.5f) * 40.0f;
      float d2 = fabsf(frac((x - y) / 40.0f + 0.0125f) - 0.5f) * 40.0f;
      // The offset 0.0125 is half a texel of the period 40 and puts each line midway between two
      // diagonals. For x + y = 19 and 20 the distance is 0.5, which gives full strength; for 18
      // and 21 it is 1.5, which gives 0. Lines are therefore two even diagonals wide. The tile
      // size has to be a multiple of 40 for them to meet across the repeat.
      float line = clampf(1.5f - fminf(d1, d2), 0, 1);
      c = mix(c, col(0xFF2A3C78), line * 0.8f);
      // Small diamonds at the cell centres.
      float cx = fabsf(frac(u * 2.0f) - 0.5f) * 40.0f, cy = fabsf(frac(v * 2.0f) - 0.5f) * 40.0f;
      // The sum of both distances gives a diamond instead of a disc. It is solid up to 3.5 from
      // the centre and gone at 4.5.
      float dd = cx + cy;
      c = mix(c, col(0xFF3A58A8), clampf(4.5f - dd, 0, 1) * 0.9f);
      c.a = 1.0f;
      im->px[(size_t)y * n + x] = c;
    }
}

static void window70(image* im) {
  panel(im, 1, 1, 255, 79, 6, col(0xE8203060), col(0xE8080C20), col(0xFFB0C8FF), 2.0f);
  mask m = mask_new(im->w, im->h);
  mask_round_rect(&m, 5, 5, 251, 75, 4);
  mask e = mask_edge(&m, 1, 1);
  paint_mask(im, &e, 0, 0, col(0x5080A0FF));
  mask_free(&e);
  mask_free(&m);
}

// Both phases are one triangle; phase 1 sits three texels lower, with its tip at y 15 instead of
// 12, and has a darker foot.
static void page_marker(image* im, int phase) {
  float dy = phase ? 3.0f : 0.0f;
  float p[6] = {2, 3 + dy, 14, 3 + dy, 8, 12 + dy};
  mask m = mask_new(im->w, im->h);
  mask_polygon(&m, p, 3);
  mask o = mask_dilate(&m, 1.0f);
  paint_mask(im, &o, 0, 0, col(0xFF101018));
  paint_mask_vgrad(im, &m, 0, 0, col(0xFFFFFFFF), phase ? col(0xFFB08000) : col(0xFFFFC040));
  mask_free(&o);
  mask_free(&m);
}

// Both states use the same text box, alignment and outline, so the words stay in place when the
// focus moves; the colours and the glow make the difference.
static void title_item(image* im, const char* s, int focus) {
  if (focus) {
    // A glow bar behind the text, brightest at the right where the list is aligned.
    for (int y = 2; y < 15; y++)
      for (int x = 0; x < im->w; x++) {
        // Squaring holds the glow back towards the right: halfway across it has 0.25 * 0.55 = 0.14
        // of full strength, before the fall-off above and below y 8.5.
        float a = (float)x / im->w;
        a = a * a * 0.55f * (1.0f - fabsf(y - 8.5f) / 7.0f);
        put(im, x, y, col(0xFFFF9020), a);
      }
    label(im, s, 0, 1, 128, 15, 1, col(0xFFFFFFC0), col(0xFFFFA010), col(0xFF301000), 1.2f, 1);
  } else {
    label(im, s, 0, 1, 128, 15, 1, col(0xFFFFFFFF), col(0xFF8898C0), col(0xFF101020), 1.2f, 1);
  }
}

static void streak(image* im, rgba c, float sharp) {
  float cx = im->w / 2.0f, cy = im->h / 2.0f;
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      float ax = 1.0f - fabsf(x + 0.5f - cx) / cx, ay = 1.0f - fabsf(y + 0.5f - cy) / cy;
      // Besides saving work, this keeps negative bases out of powf, which would give NaN for these
      // fractional exponents.
      if (ax <= 0 || ay <= 0) continue;
      // A larger `sharp` pulls the ends in faster. At 1.5 a texel halfway to the end keeps 0.35 of
      // the strength.
      float a = powf(ax, sharp) * powf(ay, 0.7f);
      put(im, x, y, mix(c, col(0xFFFFFFFF), ay * ax), a);
    }
}

static void sweep(image* im) {
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      float ax = 1.0f - (float)x / im->w;
      float ay = 1.0f - fabsf(y + 0.5f - im->h / 2.0f) / (im->h / 2.0f);
      if (ay <= 0) continue;
      // The square makes the tail fade quickly to the right, down to a quarter at half the width,
      // while the root keeps the band full in height: a quarter of the way in from the edge it
      // still has half its strength.
      float a = ax * ax * sqrtf(ay);
      put(im, x, y, mix(col(0xFF40C0FF), col(0xFFFFFFFF), ax * ax), a);
    }
}

static void logo(image* im) {
  // A swoosh behind the name.
  mask sw = mask_new(im->w, im->h);
  float p[8] = {20, 70, 280, 50, 272, 64, 12, 84};
  mask_polygon(&sw, p, 4);
  paint_mask_vgrad(im, &sw, 0, 0, col(0xFFFF4020), col(0xFF800010));
  mask_free(&sw);
  big_text(im, "TOVALUNE", 10, 12, 280, 78, 0.22f, col(0xFFFFFFFF), col(0xFF4080E0),
           col(0xFF0A0A20), 3.0f, 1);
  label(im, "ARCADE  FIGHTING", 100, 84, 276, 100, 1, col(0xFFFFE0A0), col(0xFFFF9020),
        col(0xFF200800), 1.0f, 1);
}

static void corner_frame(image* im) {
  // Top-left L: visible from texel 20 (the sprite stands 48 pixels off the corner).
  mask m = mask_new(im->w, im->h);
  float top[8] = {20, 20, 190, 20, 176, 32, 20, 32};
  float left[8] = {20, 20, 32, 20, 32, 94, 20, 94};
  mask_polygon(&m, top, 4);
  mask l = mask_new(im->w, im->h);
  mask_polygon(&l, left, 4);
  // The arms overlap in the corner square 20..32. Joining them before growing the outline keeps
  // dark lines from crossing that corner.
  mask_union(&m, &l, 0, 0);
  mask o = mask_dilate(&m, 1.0f);
  paint_mask(im, &o, 0, 0, col(0xFF080810));
  paint_mask_vgrad(im, &m, 0, 0, col(0xFFE04030), col(0xFF601020));
  // Diagonal light stripes across the bands.
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      float a = m.a[(size_t)y * im->w + x];
      // Three diagonals out of twelve are lightened. Using the mask's coverage as strength keeps
      // the stripes off the outline and soft at the edges.
      if (a > 0 && ((x + y) % 12) < 3) put(im, x, y, col(0x40FFFFFF), a);
    }
  float accent[8] = {36, 36, 150, 36, 146, 39, 36, 39};
  mask ac = mask_new(im->w, im->h);
  mask_polygon(&ac, accent, 4);
  paint_mask(im, &ac, 0, 0, col(0xFFFFC040));
  mask_free(&ac);
  mask_free(&o);
  mask_free(&l);
  mask_free(&m);
}

// The texels lie row after row, so reversing the whole array turns both axes at once: the first
// texel changes places with the last. With an odd count the middle one stays where it is.
static void rotate180(image* im) {
  int n = im->w * im->h;
  for (int k = 0; k < n / 2; k++) {
    rgba t = im->px[k];
    im->px[k] = im->px[n - 1 - k];
    im->px[n - 1 - k] = t;
  }
}

// The thin second strip covers the last two rows of the band, so it has to be painted after it.
static void select_banner(image* im) {
  parallelogram(im, 2, 3, 254, 29, 10, col(0xF0A01828), col(0xF0400818));
  parallelogram(im, 8, 27, 248, 29, 2, col(0xFFFFC040), col(0xFFFF8020));
  label(im, "SELECT YOUR FIGHTER", 16, 4, 240, 26, 0, col(0xFFFFFFFF), col(0xFFFFD080),
        col(0xFF200408), 1.2f, 1);
}

// The fighters as their descriptions (datasrc/chars/) give them: the
// portraits and slot pictures are drawn with the faces and colours the
// fighter generator uses, so the cast on the select screen is the cast in
// the match.
static CharDesc g_cast[CHARACTERS];

// Fills g_cast in the order of chara_names and stops at the first description that cannot be used,
// printing the fault and returning 0. Entries read before that stay filled, so on 0 the table must
// not be taken as complete.
int art_read_cast(const char* dir) {
  for (int c = 0; c < CHARACTERS; c++) {
    std::string name = chara_names[c];
    // Shifts capitals to lower case by their distance from 'A', which holds for A to Z alone.
    for (char& ch : name) ch = (char)(ch - 'A' + 'a');
    g_cast[c].name = name;
    g_cast[c].number = c;
    // An empty string means the description was read.
    std::string fault = read_desc(std::string(dir) + "/" + name + ".txt", &g_cast[c]);
    if (!fault.empty()) {
      fprintf(stderr, "sysart: %s\n", fault.c_str());
      return 0;
    }
  }
  return 1;
}

// Colour `index` of a palette; of fighter c's side-1 palette.
static rgba pal_rgb(const uint8_t pal[768], int index) {
  // Three bytes per colour, so index 2 reads bytes 6, 7 and 8; the index has to be 0 to 255. Alpha
  // is set to 1, as the palette holds none.
  return rgba{pal[3 * index] / 255.0f, pal[3 * index + 1] / 255.0f, pal[3 * index + 2] / 255.0f,
              1.0f};
}
static rgba cast_rgb(int c, int index) {
  uint8_t pal[768];
  // The whole palette is built for one colour, so callers fetch the colour once, ahead of their
  // texel loops.
  char_palette(g_cast[c], 0, pal);
  return pal_rgb(pal, index);
}

// Fighter c's face (and bust) painted into `im`.
static void cast_face(image* im, int c, float cx, float cy, float s, bool bust) {
  // paint_face writes palette indices, not colours. The buffer starts out clear, and texels still
  // clear afterwards are skipped below, so whatever `im` already holds stays visible round the
  // face; slot_picture relies on that.
  std::vector<uint8_t> idx((size_t)im->w * im->h, PAL_CLEAR);
  paint_face(g_cast[c], idx, im->w, im->h, cx, cy, s, bust);
  uint8_t pal[768];
  char_palette(g_cast[c], 0, pal);
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      uint8_t k = idx[(size_t)y * im->w + x];
      if (k == PAL_CLEAR) continue;
      put(im, x, y, pal_rgb(pal, k), 1.0f);
    }
}

// Everything is gathered in a picture of its own, so that the clip to the card and the flash
// version can work on the finished result. The shapes have fixed coordinates for a sprite of 80 by
// 112.
static void portrait(image* im, int c, int flash) {
  image pic = img_new(im->w, im->h);
  // The card: the fighter's outfit colour, rays from the upper right.
  mask card = mask_new(im->w, im->h);
  mask_round_rect(&card, 1, 1, 79, 111, 5);
  rgba acc = cast_rgb(c, PAL_PRIMARY + 1);
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      float a = card.a[(size_t)y * im->w + x];
      if (a <= 0) continue;
      // The rays fan out from (70, 10). One light and one dark ray together span a quarter radian,
      // since the angle is multiplied by 4 before its fraction is compared with one half.
      float ang = atan2f(y - 10.0f, x - 70.0f);
      float ray = frac(ang * 4.0f) < 0.5f ? 0.12f : 0.0f;
      rgba bg = mix(mix(acc, col(0xFF000000), 0.45f), col(0xFF080810), (float)y / im->h * 0.8f);
      bg = mix(bg, col(0xFFFFFFFF), ray);
      put(&pic, x, y, bg, a);
    }
  // Bust: the fighter's own face, hair, build and outfit.
  image fig = img_new(im->w, im->h);
  // The figure gets an empty image of its own, because its alpha is needed as a silhouette for the
  // outline. Drawn straight onto the opaque card, that shape would be lost.
  cast_face(&fig, c, 40, 50, 21, true);
  mask fa = alpha_of(&fig);
  mask ol = mask_dilate(&fa, 1.2f);
  paint_mask(&pic, &ol, 0, 0, col(0xFF08080C));
  composite(&pic, &fig, 0, 0);
  // The card's frame.
  mask inner = mask_new(im->w, im->h);
  mask_round_rect(&inner, 3, 3, 77, 109, 4);
  mask fr = mask_new(im->w, im->h);
  mask_round_rect(&fr, 1, 1, 79, 111, 5);
  mask_subtract(&fr, &inner, 0, 0);
  paint_mask_vgrad(&pic, &fr, 0, 0, col(0xFFFFFFFF), mix(acc, col(0xFF000000), 0.3f));
  // Keep the figure inside the card.
  for (int k = 0; k < im->w * im->h; k++) pic.px[k].a *= card.a[k];
  // The flash keeps the alpha of the finished card and turns each texel white, so it covers
  // exactly the same area as the normal portrait. That is why it comes after the clip above.
  if (flash) {
    for (int k = 0; k < im->w * im->h; k++) {
      float a = pic.px[k].a;
      im->px[k] = with_alpha(col(0xFFFFFFFF), a);
    }
  } else {
    composite(im, &pic, 0, 0);
  }
  mask_free(&fr);
  mask_free(&inner);
  mask_free(&ol);
  mask_free(&fa);
  mask_free(&card);
  img_free(&fig);
  img_free(&pic);
}

// A negative c, as sprite 110 passes, draws a question mark on a grey diamond instead of a face.
static void slot_picture(image* im, int c) {
  float d[8] = {16, 3.5f, 28.5f, 16, 16, 28.5f, 3.5f, 16};
  mask dm = mask_new(im->w, im->h);
  mask_polygon(&dm, d, 4);
  image pic = img_new(im->w, im->h);
  if (c >= 0) {
    rgba acc = cast_rgb(c, PAL_PRIMARY + 1);
    paint_mask_vgrad(&pic, &dm, 0, 0, mix(acc, col(0xFFFFFFFF), 0.2f),
                     mix(acc, col(0xFF000000), 0.6f));
    cast_face(&pic, c, 16, 17.5f, 7.4f, false);
  } else {
    paint_mask_vgrad(&pic, &dm, 0, 0, col(0xFF404858), col(0xFF101018));
    label(&pic, "?", 8, 7, 24, 26, 0, col(0xFFFFFFFF), col(0xFFA0A0C0), col(0xFF000000), 1.0f, 1);
  }
  // Cuts off whatever part of the face or text sticks out of the diamond. The frame is painted
  // into `im` afterwards, since its outer texel lies beyond this mask and would be cut off too.
  for (int k = 0; k < im->w * im->h; k++) pic.px[k].a *= dm.a[k];
  composite(im, &pic, 0, 0);
  mask in = mask_new(im->w, im->h);
  float d2[8] = {16, 5.7f, 26.3f, 16, 16, 26.3f, 5.7f, 16};
  mask_polygon(&in, d2, 4);
  mask rim = mask_new(im->w, im->h);
  mask_polygon(&rim, d, 4);
  mask o = mask_dilate(&rim, 1.0f);
  // What is left is a band from one texel outside the diamond to the smaller one inside it, which
  // also covers the cut edge of the face.
  mask_subtract(&o, &in, 0, 0);
  paint_mask_vgrad(im, &o, 0, 0, col(0xFFFFFFFF), col(0xFFB0A060));
  mask_free(&o);
  mask_free(&rim);
  mask_free(&in);
  img_free(&pic);
  mask_free(&dm);
}

// Kind 0 is red, kind 1 blue, and kind 2 shares the ring between both colours.
static void marker(image* im, int kind) {
  rgba c1 = kind == 1 ? col(0xFF3090FF) : col(0xFFFF3030);
  rgba c2 = kind == 2 ? col(0xFF3090FF) : c1;
  mask ring = mask_new(im->w, im->h);
  mask_ring(&ring, 24, 24, 18, 2.6f);
  mask o = mask_dilate(&ring, 1.0f);
  paint_mask(im, &o, 0, 0, col(0xFF000000));
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      float a = ring.a[(size_t)y * im->w + x];
      if (a <= 0) continue;
      float ang = atan2f(y + 0.5f - 24, x + 0.5f - 24);
      // Numbers the quarter turns and keeps the lowest bit, so neighbouring quarters alternate
      // between c1 and c2. For kinds 0 and 1 both are the same colour and the ring looks plain.
      int q = (int)floorf((ang + 3.1415927f) / 1.5707963f) & 1;
      put(im, x, y, q ? c1 : c2, a);
    }
  for (int k = 0; k < 3; k++) {
    // Three arrowheads 120 degrees apart, the first pointing down from the top: its tip is at (24,
    // 9), radius 15, and its base at y 1, radius 23. Kind 1 is turned by 60 degrees, so its
    // arrowheads fall between those of kind 0 when both markers lie on one spot.
    float a = -1.5707963f + k * 2.0943951f + (kind == 1 ? 1.0471976f : 0.0f);
    float ca = cosf(a), sa = sinf(a);
    float p[6] = {24 + ca * 15, 24 + sa * 15, 24 + ca * 23 - sa * 4, 24 + sa * 23 + ca * 4,
                  24 + ca * 23 + sa * 4, 24 + sa * 23 - ca * 4};
    mask t = mask_new(im->w, im->h);
    mask_polygon(&t, p, 3);
    mask to = mask_dilate(&t, 0.8f);
    paint_mask(im, &to, 0, 0, col(0xFF000000));
    paint_mask(im, &t, 0, 0, kind == 2 ? col(0xFFFFE040) : mix(c1, col(0xFFFFFFFF), 0.4f));
    mask_free(&to);
    mask_free(&t);
  }
  mask_free(&o);
  mask_free(&ring);
}

// The strip at the foot uses the same palette colour as the fighter's portrait card and slot,
// which ties the three together on the select screen.
static void name_plate(image* im, int c) {
  parallelogram(im, 1, 1, 63, 15, 4, col(0xF0202030), col(0xF0080810));
  parallelogram(im, 1, 13, 60, 15, 1, cast_rgb(c, PAL_PRIMARY + 1), cast_rgb(c, PAL_PRIMARY + 1));
  label(im, chara_names[c], 6, 1, 58, 13, 0, col(0xFFFFFFFF), col(0xFFC0C8E0), col(0xFF000000),
        1.0f, 1);
}

// k is 0 to 3 and picks both the cap colour and the printed digit, 1 to 4, so the order of `caps`
// is the order of the buttons.
static void button_label(image* im, int k) {
  static const uint32_t caps[4] = {0xFFE02828, 0xFFF0C020, 0xFF20B040, 0xFF2870E0};
  mask m = mask_new(im->w, im->h);
  mask_ellipse(&m, 16, 10, 9.5f, 9.5f);
  mask o = mask_dilate(&m, 1.2f);
  paint_mask(im, &o, 0, 0, col(0xFF101010));
  paint_mask_vgrad(im, &m, 0, 0, mix(col(caps[k]), col(0xFFFFFFFF), 0.45f),
                   mix(col(caps[k]), col(0xFF000000), 0.45f));
  mask hl = mask_new(im->w, im->h);
  mask_ellipse(&hl, 14, 6, 4.5f, 2.5f);
  paint_mask(im, &hl, 0, 0, col(0x80FFFFFF));
  char s[2] = {(char)('1' + k), 0};
  label(im, s, 9, 3, 23, 17, 0, col(0xFFFFFFFF), col(0xFFE0E0E0), col(0xFF000000), 1.0f, 1);
  mask_free(&hl);
  mask_free(&o);
  mask_free(&m);
}

static void brackets(image* im) {
  mask m = mask_new(im->w, im->h);
  // Each corner is two bars 2 thick and 8 long that share their corner point. All eight go into
  // one mask, so each pair is outlined as a single angle.
  const float x0 = 4, y0 = 1, x1 = 44, y1 = 22, t = 2, l = 8;
  float r[4][4] = {{x0, y0, x0 + l, y0 + t}, {x0, y0, x0 + t, y0 + l},
                   {x1 - l, y0, x1, y0 + t}, {x1 - t, y0, x1, y0 + l}};
  for (int k = 0; k < 4; k++) mask_round_rect(&m, r[k][0], r[k][1], r[k][2], r[k][3], 0.3f);
  float s[4][4] = {{x0, y1 - t, x0 + l, y1}, {x0, y1 - l, x0 + t, y1},
                   {x1 - l, y1 - t, x1, y1}, {x1 - t, y1 - l, x1, y1}};
  for (int k = 0; k < 4; k++) mask_round_rect(&m, s[k][0], s[k][1], s[k][2], s[k][3], 0.3f);
  mask o = mask_dilate(&m, 1.0f);
  paint_mask(im, &o, 0, 0, col(0xFF000000));
  paint_mask(im, &m, 0, 0, col(0xFFFFE040));
  mask_free(&o);
  mask_free(&m);
}

static void continue_picture(image* im) {
  // Skyline, lit windows and rain draw from this one sequence in turn, so a change to the number
  // of rnd calls in one step also changes the steps after it.
  seed(777);
  for (int y = 0; y < im->h; y++) {
    float t = (float)y / im->h;
    // Both parts of the gradient have the same colour at 0.6, so no step shows where they meet.
    rgba c = t < 0.6f ? mix(col(0xFF0C0820), col(0xFF601028), t / 0.6f)
                      : mix(col(0xFF601028), col(0xFF100408), (t - 0.6f) / 0.4f);
    for (int x = 0; x < im->w; x++) im->px[(size_t)y * im->w + x] = c;
  }
  // A low red moon and its glow.
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      float dx = x - 200.0f, dy = y - 120.0f, d = sqrtf(dx * dx + dy * dy);
      if (d < 90) put(im, x, y, col(0xFFFF6040), 0.35f * (1.0f - d / 90.0f));
    }
  mask moon = mask_new(im->w, im->h);
  mask_ellipse(&moon, 200, 120, 30, 30);
  paint_mask_vgrad(im, &moon, 0, 0, col(0xFFFFD0A0), col(0xFFE05030));
  mask_free(&moon);
  // The city against it.
  int x = 0;
  while (x < im->w) {
    // Buildings are 10 to 31 wide and rise 30 to 99 texels above the row 40 from the bottom. Each
    // is filled one column short of its width, which leaves a slit of sky before the next.
    int w = 10 + (int)(rnd() * 22), h = 30 + (int)(rnd() * 70);
    fill_rect(im, x, im->h - 40 - h, w - 1, h + 40, col(0xFF06040A));
    // Windows start four rows below the roof on a grid of 4 by 6 texels, and about 18 in 100 are
    // lit. A number is drawn for dark windows too.
    for (int wy = im->h - 36 - h; wy < im->h - 44; wy += 6)
      for (int wx = x + 2; wx < x + w - 3; wx += 4)
        if (rnd() < 0.18f) fill_rect(im, wx, wy, 2, 2, col(0xFFFFC060));
    x += w;
  }
  // Rain.
  for (int k = 0; k < 260; k++) {
    // Drops are 4 to 11 texels long and drift 0.3 to the left per row, so the longest ends three
    // columns from where it began.
    float rx = rnd() * im->w, ry = rnd() * im->h, len = 4 + rnd() * 8;
    for (int s = 0; s < (int)len; s++) put(im, (int)(rx - s * 0.3f), (int)(ry + s), col(0xFF8090C0), 0.3f);
  }
}

// rows and tops run in parallel and need n entries each. label_w is the right-hand x of the label
// box, not its width: 90 gives a box from 5 to 90. A null title leaves the heading out.
static void lobby_panel(image* im, const char* title, const char* const* rows, const int* tops,
                        int n, int label_w) {
  panel(im, 1, 1, im->w - 1, im->h - 1, 4, col(0xE0203058), col(0xE0080C1C), col(0xFF90A8E0), 1.5f);
  if (title)
    label(im, title, 4, 3, im->w - 4, 14, -1, col(0xFFFFE080), col(0xFFFFA020), col(0xFF000000),
          1.0f, 1);
  for (int k = 0; k < n; k++)
    label(im, rows[k], 5, (float)tops[k], (float)label_w, (float)tops[k] + 13, -1,
          col(0xFFFFFFFF), col(0xFFA0B0D0), col(0xFF000000), 1.0f, 1);
}

// ---- the dispatcher ---------------------------------------------------------------------------

int paint_sprite(char set, int num, image* im) {
  // Set 'p' has a numbering of its own: 0 to 7 are the portraits and 10 to 17 their flash
  // versions. Any other set letter goes on to the numbered sprites below. The result is 1 when
  // something was painted; an unlisted number, such as 48, gives 0 and leaves the image untouched.
  if (set == 'p') {
    // The painters return nothing, so the comma runs one and then yields the 1.
    if (num >= 0 && num < 8) return portrait(im, num, 0), 1;
    if (num >= 10 && num < 18) return portrait(im, num - 10, 1), 1;
    return 0;
  }
  if (num >= 37 && num <= 46) return digit_small(im, num - 37), 1;
  if (num >= 21 && num <= 30) return digit_big(im, num - 21), 1;
  if (num >= 52 && num <= 57) return slot_picture(im, num - 52), 1;
  if (num >= 61 && num <= 68) return name_plate(im, num - 61), 1;
  if (num >= 73 && num <= 76) return button_label(im, num - 73), 1;
  // 80 to 87 are the digits 1 to 8. They are not condensed: the last argument makes the set shrink
  // until it fits the width.
  if (num >= 80 && num <= 87) {
    glyph(im, (char)('1' + num - 80), "12345678", 1, 0, 15, 16, 0, col(0xFFFFFFFF),
          col(0xFFB0C0FF), col(0xFF000010), 1.2f, 0, 0);
    return 1;
  }
  if (num >= 94 && num <= 97) {
    char s[16];
    snprintf(s, sizeof s, "SET BUTTON %d", num - 93);
    label(im, s, 0, 2, 96, 14, -1, col(0xFFFFFF80), col(0xFFFFB020), col(0xFF100800), 1.0f, 1);
    return 1;
  }
  // One sprite per letter, 112 for C up to 120 for the question mark. Passing the whole word as
  // the set gives its letters a common size.
  if (num >= 112 && num <= 120) {
    static const char letters[] = "CONTINUE?";
    glyph(im, letters[num - 112], letters, 0, 3, 16, 29, 0, col(0xFFFFFFFF), col(0xFFFF4040),
          col(0xFF200000), 1.5f, 0, 1);
    return 1;
  }
  switch (num) {
    case 10: life_bar(im); return 1;
    case 11: life_frame(im); return 1;
    case 12: gauge_bar(im, 0); return 1;
    case 13: gauge_frame(im); return 1;
    case 14: gauge_bar(im, 1); return 1;
    case 15: top_plate(im); return 1;
    case 16:
      label(im, "MAX", 2, 1, 46, 15, 0, col(0xFFFFFFFF), col(0xFFFFC000), col(0xFF402000), 1.5f, 1);
      return 1;
    case 17: emblem(im, 0); return 1;
    case 18: emblem(im, 1); return 1;
    case 19: emblem(im, 2); return 1;
    case 20:
      big_text(im, "ROUND", 0, 2, 64, 30, 0.2f, col(0xFFFFFFFF), col(0xFF70A0FF), col(0xFF081030),
               2.0f, 0);
      return 1;
    case 31:
      big_text(im, "FIGHT!", 0, 0, 160, 48, 0.25f, col(0xFFFFFFA0), col(0xFFFF3010),
               col(0xFF200000), 3.0f, 1);
      return 1;
    case 32:
      big_text(im, "K.O.", 0, 0, 128, 48, 0.2f, col(0xFFFFE0E0), col(0xFFE01010), col(0xFFFFFFFF),
               2.5f, 1);
      return 1;
    case 33:
      big_text(im, "DRAW", 0, 0, 160, 48, 0.2f, col(0xFFFFFFFF), col(0xFF60C0FF), col(0xFF001030),
               3.0f, 1);
      return 1;
    case 34:
      big_text(im, "TIME", 0, 0, 160, 48, 0.2f, col(0xFFFFFFFF), col(0xFFFFC020), col(0xFF301000),
               3.0f, 1);
      return 1;
    case 36: wipe(im); return 1;
    case 35: star(im, 8, 7, 7, col(0xFFFFFFC0), col(0xFFFFA000)); return 1;
    case 47:
      label(im, "HITS", 0, 2, 32, 15, 0, col(0xFFFFFFFF), col(0xFF60E0FF), col(0xFF001020), 1.0f, 1);
      return 1;
    case 49: corner_frame(im); return 1;
    // The opposite corner is the same picture turned round. The turn moves the whole image, so it
    // has to follow the painting.
    case 50: corner_frame(im); rotate180(im); return 1;
    case 51: select_banner(im); return 1;
    case 58: marker(im, 0); return 1;
    case 59: marker(im, 1); return 1;
    case 60: marker(im, 2); return 1;
    case 70: window70(im); return 1;
    case 72:
      parallelogram(im, 4, 2, 252, 26, 8, col(0xF0183060), col(0xF0081028));
      label(im, "KEY CONFIGURATION", 16, 3, 240, 25, 0, col(0xFFFFFFFF), col(0xFF90C0FF),
            col(0xFF000010), 1.2f, 1);
      return 1;
    case 77: {
      for (int x = 4; x < 44; x++) {
        // Full strength at x 24, falling to 0 at x 4 and 0.05 at x 43, so the line tapers off at
        // both ends.
        float a = 1.0f - fabsf(x - 24.0f) / 20.0f;
        put(im, x, 1, col(0xFFA0C0FF), a);
        put(im, x, 2, col(0xFF4060A0), a);
      }
      return 1;
    }
    case 79: {
      float p[6] = {3, 1, 13, 1, 8, 10};
      mask m = mask_new(im->w, im->h);
      mask_polygon(&m, p, 3);
      paint_mask_vgrad(im, &m, 0, 0, col(0xFFA0C0FF), col(0xFF4060C0));
      mask_free(&m);
      return 1;
    }
    case 88: brackets(im); return 1;
    case 89:
      label(im, "EXIT", 5, 1, 43, 15, 0, col(0xFFFFFFFF), col(0xFFFF8040), col(0xFF200000), 1.2f, 1);
      return 1;
    case 90:
      panel(im, 1, 3, 127, 29, 4, col(0xF0801020), col(0xF0300008), col(0xFFFF8080), 1.5f);
      label(im, "NOT CONNECTED", 6, 6, 122, 26, 0, col(0xFFFFFFFF), col(0xFFFFC0C0),
            col(0xFF200000), 1.0f, 1);
      return 1;
    case 91:
      label(im, "1P STICK", 4, 1, 124, 15, 0, col(0xFFFFFFFF), col(0xFFFF6060), col(0xFF200000),
            1.2f, 1);
      return 1;
    case 92:
      label(im, "2P STICK", 4, 1, 124, 15, 0, col(0xFFFFFFFF), col(0xFF60A0FF), col(0xFF000020),
            1.2f, 1);
      return 1;
    case 93:
      label(im, "PRESS A BUTTON", 0, 2, 100, 14, -1, col(0xFFFFFFFF), col(0xFFC0C8E0),
            col(0xFF000000), 1.0f, 1);
      return 1;
    // The focused version of an item is its plain number plus 5, as 98 and 103, except for
    // NETWORK, whose pair is 127 and 128.
    case 98: title_item(im, "STORY", 0); return 1;
    case 99: title_item(im, "VS COMPUTER", 0); return 1;
    case 100: title_item(im, "VS PLAYER", 0); return 1;
    case 127: title_item(im, "NETWORK", 0); return 1;
    case 101: title_item(im, "KEY CONFIG", 0); return 1;
    case 103: title_item(im, "STORY", 1); return 1;
    case 104: title_item(im, "VS COMPUTER", 1); return 1;
    case 105: title_item(im, "VS PLAYER", 1); return 1;
    case 128: title_item(im, "NETWORK", 1); return 1;
    case 106: title_item(im, "KEY CONFIG", 1); return 1;
    case 108: sweep(im); return 1;
    case 109: streak(im, col(0xFF60D0FF), 1.5f); return 1;
    case 110: slot_picture(im, -1); return 1;
    case 121:
      big_text(im, "GAME OVER", 0, 0, 256, 48, 0.15f, col(0xFFFFC0C0), col(0xFF900010),
               col(0xFF100000), 3.0f, 2);
      return 1;
    case 122: page_marker(im, 0); return 1;
    case 123: page_marker(im, 1); return 1;
    case 124: continue_picture(im); return 1;
    case 125:
      label(im, "PAUSE", 2, 1, 62, 15, 0, col(0xFFFFFFFF), col(0xFFFFE060), col(0xFF101010), 1.5f, 1);
      return 1;
    case 126: fill_rect(im, 0, 0, im->w, im->h, col(0xFFFFFFFF)); return 1;
    case 129: {
      for (int y = 1; y < 15; y++)
        for (int x = 10; x < 92; x++) {
          // The 0.1 keeps the bar faintly visible over its whole area. In row 8 the strength falls
          // from 0.65 at x 10 to 0.155 at x 91.
          float a = 0.55f * (1.0f - (x - 10) / 90.0f) * (1.0f - fabsf(y - 8.0f) / 8.0f) + 0.1f;
          put(im, x, y, col(0xFFFFC040), a);
        }
      float p[6] = {1, 2, 9, 8, 1, 14};
      mask m = mask_new(im->w, im->h);
      mask_polygon(&m, p, 3);
      mask o = mask_dilate(&m, 1.0f);
      paint_mask(im, &o, 0, 0, col(0xFF000000));
      paint_mask_vgrad(im, &m, 0, 0, col(0xFFFFFFA0), col(0xFFFF9000));
      mask_free(&o);
      mask_free(&m);
      return 1;
    }
    case 130: {
      static const char* const rows[3] = {"HOST", "CLIENT", "RELOAD"};
      static const int tops[3] = {17, 33, 49};
      lobby_panel(im, "CONNECT", rows, tops, 3, 90);
      return 1;
    }
    case 131: {
      static const char* const rows[4] = {"NAME", "SESSION", "ADDRESS", "PORT"};
      static const int tops[4] = {8, 26, 44, 62};
      lobby_panel(im, nullptr, rows, tops, 4, 74);
      // The dark fields share their tops and their height of 13 with the labels, which end at x
      // 74, four texels before the fields begin.
      for (int k = 0; k < 4; k++) fill_rect(im, 78, tops[k], 78, 13, col(0x80000000));
      return 1;
    }
    case 132: {
      static const char* const rows[2] = {"1P", "2P"};
      static const int tops[2] = {4, 15};
      panel(im, 1, 1, im->w - 1, im->h - 1, 4, col(0xE0203058), col(0xE0080C1C), col(0xFF90A8E0), 1.5f);
      for (int k = 0; k < 2; k++)
        label(im, rows[k], 4, (float)tops[k], 20, (float)tops[k] + 11, -1,
              k ? col(0xFF80B0FF) : col(0xFFFF8080), col(0xFFFFFFFF), col(0xFF000000), 1.0f, 1);
      return 1;
    }
    case 133:
      fill_rect(im, 0, 0, im->w, 37, col(0xC0101838));
      fill_rect(im, 0, 36, im->w, 1, col(0xFF8090D0));
      return 1;
    case 134:
      fill_rect(im, 0, 0, im->w, 16, col(0xD0283860));
      fill_rect(im, 0, 0, im->w, 1, col(0xFFA0B0E0));
      return 1;
    case 136: logo(im); return 1;
  }
  return 0;
}

// ---- blocks of the multi-piece sprites ------------------------------------------------------------

// The wipe: black, with a lit zig-zag edge in its last 32 columns (the anchor
// side). One piece, so that it also stretches whole for the lobby's fade.
static void wipe(image* im) {
  // The image has to be at least 32 wide; everything left of the edge block is plain black,
  // matching the black in which that block starts.
  fill_rect(im, 0, 0, im->w - 32, im->h, col(0xFF000000));
  image edge = img_new(32, im->h);
  paint_wipe_edge(&edge);
  composite(im, &edge, im->w - 32, 0);
  img_free(&edge);
}

void paint_wipe_edge(image* im) {
  for (int y = 0; y < im->h; y++) {
    float t = fabsf(frac(y / 32.0f) - 0.5f) * 2.0f;  // triangle wave 0..1
    // The boundary swings between column 28 at y 0 and column 18 at y 16 and repeats after 32
    // rows, so blocks whose height is a multiple of 32 stack without a break.
    float b = 18.0f + 10.0f * t;                     // the zig-zag boundary
    for (int x = 0; x < im->w; x++) {
      float d = x + 0.5f - b;
      if (d < 0) {
        rgba c = col(0xFF000000);
        // Dark blue chevrons just inside the edge.
        float band = frac((x - b) / 6.0f);
        // The bands are measured from the boundary, not from the image edge, so they follow the
        // zig-zag.
        if (d > -14 && band < 0.35f) c = col(0xFF101838);
        put(im, x, y, c, 1.0f);
        // Softens the step at the boundary: a texel whose centre lies 0.25 inside it gets 0.75 of
        // the light colour.
        if (d > -1.0f) put(im, x, y, col(0xFF80E8FF), 1.0f + d);
      } else {
        // The glow runs out exactly at the right-hand edge of the image, so it is 4 texels wide
        // where the boundary is at 28 and 14 where it is at 18.
        float g = 1.0f - d / (im->w - b);
        if (d < 1.5f) put(im, x, y, col(0xFFE0FFFF), 1.0f);
        else put(im, x, y, col(0xFF40C0FF), 0.45f * g * g);
      }
    }
  }
}

void paint_tile(image* im) { tile(im); }

void paint_overlay_row(image* im, int row, int rows) {
  // Each row gets a seed of its own, so the streaks differ from row to row but come out the same
  // on each run.
  seed(1000u + row);
  for (int y = 0; y < im->h; y++) {
    // The position counts through all rows, so the shading runs on from one image to the next:
    // with four rows of 64, the last line of row 0 is at 63.5/256 and the first of row 1 at
    // 64.5/256. This needs all rows to have the same height.
    float t = (row * im->h + y + 0.5f) / (float)(rows * im->h);  // 0..1 over the overlay
    // The overlay is densest, close to 0.84, at its top and bottom and thins to 0.62 in the
    // middle.
    float a = 0.62f + 0.22f * fabsf(t - 0.5f) * 2.0f;
    rgba c = mix(col(0xFF180830), col(0xFF2A0C48), 1.0f - fabsf(t - 0.5f) * 2.0f);
    for (int x = 0; x < im->w; x++) put(im, x, y, with_alpha(c, a), 1.0f);
  }
  // Faint streaks that join across the horizontal repeat (period 64).
  for (int k = 0; k < 5; k++) {
    int y = (int)(rnd() * im->h);
    float x0 = rnd() * im->w, len = 12 + rnd() * 40;
    for (int s = 0; s < (int)len; s++) {
      int x = ((int)(x0 + s)) % im->w;
      // Rises from 0 at the start to 1 in the middle and falls again, so a streak has no hard
      // ends.
      float f = 1.0f - fabsf(s - len / 2) / (len / 2);
      put(im, x, y, col(0xFF9060FF), 0.35f * f);
    }
  }
}

void paint_tunnel(image* im) {
  // u runs round a ring (each ring cell shows the whole width of its half), v
  // along it. Both halves repeat seamlessly across u so the rings close.
  seed(4242);
  for (int y = 0; y < im->h; y++)
    for (int x = 0; x < im->w; x++) {
      // The halves meet at column 144 and each spans u from 0 to 1, so the image has to be 288
      // wide for the second to close as well.
      int half = x >= 144;
      float u = (float)(half ? x - 144 : x) / 144.0f, v = (float)y / im->h;
      // Streaks along v: sums of sines with whole periods across u.
      float s = 0.5f + 0.25f * sinf(6.2831853f * (3 * u + v * 0.5f)) +
                0.25f * sinf(6.2831853f * (7 * u - v * 1.5f));
      // The sixth power leaves thin bright lines: a sum of 0.5 drops to 0.016, while 0.9 still
      // gives 0.53.
      float streak = powf(s, 6.0f);
      rgba base = half ? mix(col(0xFF1040C0), col(0xFF80F0FF), v)
                       : mix(col(0xFF200860), col(0xFF2060E0), v);
      rgba c = mix(base, col(0xFFFFFFFF), clampf(streak * 1.3f, 0, 1));
      // Rows 80..112 of the inner half also end the tunnel as a cone: a glow.
      if (half && y >= 80 && y < 112) {
        // The share of white grows from 0.3 at row 80 to 0.88 at row 111.
        float g = (y - 80) / 32.0f;
        c = mix(c, col(0xFFFFFFFF), 0.3f + 0.6f * g);
      }
      c.a = 1.0f;
      im->px[(size_t)y * im->w + x] = c;
    }
}
