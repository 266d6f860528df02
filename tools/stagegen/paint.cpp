// The painters of the stage sheets. Layer strips stand on their bottom row (the
// ground they meet), props on the bottom row of their 64 x 160 cell, floors run
// from the far edge (row 0) to the near edge (last row).
#include "paint.h"

#include <math.h>
#include <string.h>

// Paints procedural pictures into rectangular regions of an RGBA sheet that is SHEET texels wide.
// Painters work in coordinates local to their region and reach the sheet through put, which
// handles wrapping, clipping and blending, so later strokes lie over earlier ones and the drawing
// order matters. Variation comes from hashes of indices, positions and a seed rather than from a
// running generator, so equal arguments give the same picture again. The layer, floor and prop
// painters share one signature and are picked by name from three tables through find_painter; the
// sky painters are called directly.
col3 hex_colour(uint32_t rgb) {
  col3 c = {(float)((rgb >> 16) & 0xFF), (float)((rgb >> 8) & 0xFF), (float)(rgb & 0xFF)};
  return c;
}
// t is not clamped: 0 gives a, 1 gives b, and values outside that range run past them.
col3 mix(col3 a, col3 b, float t) {
  col3 c = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
  return c;
}
// Factors above 1 may push a channel past 255; the value is cut off only when put stores it.
col3 scale(col3 a, float k) {
  col3 c = {a.r * k, a.g * k, a.b * k};
  return c;
}

static float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
// Eases from 0 to 1 with a level start and end, so joined pieces show no kink; 0.25 becomes 0.156.
static float smooth(float t) {
  t = clampf(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
// Adding a half before the cast rounds to the nearest value, and clamping first keeps 255 from
// overflowing the byte.
static uint8_t to_byte(float v) { return (uint8_t)(clampf(v, 0.0f, 255.0f) + 0.5f); }

void put(const region* r, int x, int y, col3 c, float alpha) {
  // The remainder of a negative number is negative in C++, hence the second step: x = -1 in a
  // region 512 wide becomes 511. Rows never wrap.
  if (r->wrap) x = ((x % r->w) + r->w) % r->w;
  // Painters rely on this test and freely draw past the edges of their region. Without wrap,
  // columns outside are dropped as well.
  if (x < 0 || y < 0 || x >= r->w || y >= r->h || alpha <= 0.0f) return;
  alpha = clampf(alpha, 0.0f, 1.0f);
  uint8_t* p = r->px + ((size_t)(r->y + y) * SHEET + (size_t)(r->x + x)) * 4;
  const float da = p[3] / 255.0f;
  // Source-over blending for colours that are not multiplied by their alpha. A half-covered texel
  // painted at 0.5 ends at 0.75, two thirds new colour and one third old. On an empty texel the
  // new colour is stored unchanged, so soft edges get no dark fringe.
  const float oa = alpha + da * (1.0f - alpha);
  if (oa <= 0.0f) return;
  const float kd = da * (1.0f - alpha) / oa, ks = alpha / oa;
  p[0] = to_byte(c.r * ks + p[0] * kd);
  p[1] = to_byte(c.g * ks + p[1] * kd);
  p[2] = to_byte(c.b * ks + p[2] * kd);
  p[3] = to_byte(oa * 255.0f);
}

void fill_rect(const region* r, int x0, int y0, int x1, int y1, col3 c, float alpha) {
  // x1 and y1 are excluded, so w = x1 - x0, and a rectangle with reversed or equal bounds draws
  // nothing.
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) put(r, x, y, c, alpha);
}

void fill_disc(const region* r, float cx, float cy, float rad, col3 c, float alpha) {
  const int x0 = (int)floorf(cx - rad - 1), x1 = (int)ceilf(cx + rad + 1);
  const int y0 = (int)floorf(cy - rad - 1), y1 = (int)ceilf(cy + rad + 1);
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // Coverage falls from 1 to 0 over one texel around the radius, measured from the texel's
      // centre; at exactly `rad` it is 0.5. This is why the box above reaches one texel further
      // out.
      const float cover = clampf(rad + 0.5f - sqrtf(dx * dx + dy * dy), 0.0f, 1.0f);
      put(r, x, y, c, alpha * cover);
    }
}

// Unsigned arithmetic wraps by definition, so the result does not depend on the platform. Changing
// a constant changes each picture that draws on these hashes.
uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// The top 24 bits fit a float exactly, so the result lies in 0 to just under 1 and never reaches
// 1. Code that scales it to an index depends on that.
float hashf(uint32_t a, uint32_t b, uint32_t c) { return (hash3(a, b, c) >> 8) * (1.0f / 16777216.0f); }

float vnoise(float x, int period, uint32_t seed) {
  // x in 0..1 across the region; the lattice wraps so the ends meet.
  const float t = x * (float)period;
  // floorf rather than a cast, so that a negative x, as clouds pass past the left edge, still
  // falls between the right two lattice points.
  const float fl = floorf(t);
  const int i = (int)fl;
  // With period 5, x = 0.9 lies between points 4 and 0, so the right end runs into the left one.
  // `period` must be above zero.
  const int i0 = ((i % period) + period) % period, i1 = (i0 + 1) % period;
  // The period is part of the hash, so two noises with the same seed but different periods are
  // unrelated.
  const float a = hashf((uint32_t)i0, (uint32_t)period, seed);
  const float b = hashf((uint32_t)i1, (uint32_t)period, seed);
  return a + (b - a) * smooth(t - fl);
}

// ---- sky -----------------------------------------------------------------------------

void paint_sky(const region* r, const col3* c, uint32_t seed) {
  for (int y = 0; y < r->h; y++) {
    const float t = (y + 0.5f) / r->h;
    // Three colours from top to bottom: c[0], c[1] at 55 percent of the height, c[2]. Both halves
    // give c[1] at the joint, and smooth levels the gradient off there.
    col3 row = t < 0.55f ? mix(c[0], c[1], smooth(t / 0.55f)) : mix(c[1], c[2], smooth((t - 0.55f) / 0.45f));
    for (int x = 0; x < r->w; x++) {
      // A little grain breaks the banding of a long gradient.
      const float g = (hashf((uint32_t)x, (uint32_t)y, seed) - 0.5f) * 3.0f;
      // The same amount, at most 1.5 either way, goes to all three channels, so the grain changes
      // brightness and not hue.
      col3 px = {row.r + g, row.g + g, row.b + g};
      put(r, x, y, px, 1.0f);
    }
  }
}

void paint_orb(const region* r, col3 colour, col3 glow, float cx, float cy, float rad, int moon) {
  for (int y = 0; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float d = sqrtf(dx * dx + dy * dy);
      if (d > rad) {
        // The halo reaches from the rim out to four radii and falls with the square: at 2.5 radii
        // g is 0.5 and the alpha 0.25 * 0.55 = 0.14.
        const float g = clampf(1.0f - (d - rad) / (rad * 3.0f), 0.0f, 1.0f);
        put(r, x, y, glow, g * g * 0.55f);
      }
    }
  // Drawn after the halo, so that the disc's soft edge blends into the glow instead of the bare
  // sky.
  fill_disc(r, cx, cy, rad, colour, 1.0f);
  if (moon) {
    const col3 dark = scale(colour, 0.82f);
    fill_disc(r, cx - rad * 0.3f, cy - rad * 0.2f, rad * 0.22f, dark, 0.8f);
    fill_disc(r, cx + rad * 0.35f, cy + rad * 0.15f, rad * 0.15f, dark, 0.8f);
    fill_disc(r, cx - rad * 0.05f, cy + rad * 0.45f, rad * 0.12f, dark, 0.7f);
  }
}

void paint_stars(const region* r, int count, uint32_t seed) {
  const col3 white = {255, 250, 235};
  for (int i = 0; i < count; i++) {
    // The second hash argument separates the properties of one star (1 to 4), so they vary
    // independently; raising `count` adds stars without moving the earlier ones.
    const int x = (int)(hashf((uint32_t)i, 1, seed) * r->w);
    const int y = (int)(hashf((uint32_t)i, 2, seed) * r->h * 0.7f);
    // Stars grow fainter towards the horizon. They lie in the upper 70 percent while the fade ends
    // at 75, so the factor stays above zero.
    const float a = (0.35f + 0.65f * hashf((uint32_t)i, 3, seed)) * (1.0f - (float)y / (r->h * 0.75f));
    put(r, x, y, white, a);
    // About one star in eight gets four half-bright neighbours and looks like a small cross.
    if (hashf((uint32_t)i, 4, seed) < 0.12f) {
      put(r, x + 1, y, white, a * 0.5f);
      put(r, x - 1, y, white, a * 0.5f);
      put(r, x, y + 1, white, a * 0.5f);
      put(r, x, y - 1, white, a * 0.5f);
    }
  }
}

void paint_clouds(const region* r, col3 colour, float alpha, int count, uint32_t seed) {
  for (int i = 0; i < count; i++) {
    const float cx = hashf((uint32_t)i, 11, seed) * r->w;
    const float cy = (0.15f + 0.55f * hashf((uint32_t)i, 12, seed)) * r->h;
    const float len = 50.0f + 90.0f * hashf((uint32_t)i, 13, seed);
    const float thick = 4.0f + 6.0f * hashf((uint32_t)i, 14, seed);
    for (int y = (int)(cy - thick * 2); y <= (int)(cy + thick * 2); y++)
      for (int x = (int)(cx - len); x <= (int)(cx + len); x++) {
        const float dx = (x - cx) / len, dy = (y - cy) / thick;
        const float wob = 0.25f * vnoise((float)x / r->w, 32, seed + (uint32_t)i);
        // An ellipse whose vertical extent wobbles with the noise, so the outline is not a perfect
        // oval. Alpha falls to zero where d reaches 1, and the lower half is tinted darker.
        const float d = dx * dx + dy * dy * (1.0f + wob);
        if (d < 1.0f) put(r, x, y, mix(colour, scale(colour, 0.85f), clampf(dy, 0, 1)), alpha * (1.0f - d));
      }
  }
}

// ---- helpers for silhouettes ---------------------------------------------------------------

// Fills each column from top[x] (fractional, texels from the region top) down to
// the bottom: a light rim, then the body shading towards `base` at the foot.
static void silhouette(const region* r, const float* top, col3 body, col3 rim, col3 base, float base_mix) {
  for (int x = 0; x < r->w; x++) {
    // A top at or below the region's last row leaves the column empty. The array needs one entry
    // per column, so painters with a top[SHEET] buffer take regions up to SHEET wide.
    const float t = clampf(top[x], 0.0f, (float)r->h);
    const int y0 = (int)floorf(t);
    for (int y = y0; y < r->h; y++) {
      float a = 1.0f;
      // The first row is covered in part: with a top at 40.25, row 40 gets alpha 0.75. This keeps
      // gentle slopes from showing steps.
      if (y == y0) a = 1.0f - (t - y0);
      const float depth = (y - t);
      // The rim goes by the distance below the ridge, but the shading to `base` goes by the row in
      // the region, so equal rows are equally shaded under high and low crests.
      col3 c = depth < 2.0f ? rim : mix(body, base, base_mix * (float)y / r->h);
      put(r, x, y, c, a);
    }
  }
}

static float peak_height(float x, int w, int n, float lo, float hi, float slope, uint32_t seed) {
  float best = 0.0f;
  for (int k = 0; k < n; k++) {
    // One peak falls in each n-th of the width, shifted at random inside it, so peaks are spread
    // out without being regular.
    const float px = (k + hashf((uint32_t)k, 21, seed)) * w / n;
    const float ph = lo + (hi - lo) * hashf((uint32_t)k, 22, seed);
    // The copies one width to the left and right let a peak near one edge continue at the other,
    // which keeps the strip seamless.
    for (int wrap = -1; wrap <= 1; wrap++) {
      const float d = fabsf(x - px - wrap * w);
      const float h = ph - d * slope * (0.8f + 0.4f * hashf((uint32_t)k, 23, seed));
      // The highest flank wins, so peaks overlap as a ridge; between distant peaks the height
      // stays at 0 and never goes below.
      if (h > best) best = h;
    }
  }
  return best;
}

// ---- far layers ---------------------------------------------------------------------------

// How much a ridge's surface at column x faces the light on the left, 0..1:
// from its slope over a few columns (wrapping), so the shade turns smoothly
// over a crest instead of switching from one column to the next.
static float slope_light(const float* top, int w, int x) {
  const int k = 4;
  // Smaller values of top are higher ground. A positive rise means the ground climbs to the right
  // and so faces the light; flat ground gives 0.5, and a difference of about 8 texels over the 8
  // columns gives full light or full shade. The whole array must be filled before this is called.
  const float rise = top[(x - k + w) % w] - top[(x + k) % w];
  return clampf(0.5f + rise * 0.06f, 0.0f, 1.0f);
}

// The lit or shaded side shows near the ridge line and gives way to an even
// middle tone `depth` texels below it.
static float depth_light(float light, float below, float depth) {
  const float d = clampf(below / depth, 0.0f, 1.0f);
  // At `depth` and below, 30 percent of the contrast remains: a light of 1 settles at 0.65 and one
  // of 0 at 0.35.
  return light + (0.5f - light) * d * 0.7f;
}

static void paint_hills(const region* r, const col3* c, uint32_t seed) {
  float top[SHEET];
  for (int x = 0; x < r->w; x++) {
    const float u = (float)x / r->w;
    // Three noises, each finer and weaker than the last, give broad hills with a rough outline;
    // the height stays between 0.25 and 0.76 of the region.
    const float h = 0.25f + 0.35f * vnoise(u, 5, seed) + 0.12f * vnoise(u, 17, seed + 1) + 0.04f * vnoise(u, 64, seed + 2);
    top[x] = r->h * (1.0f - h);
  }
  silhouette(r, top, c[0], mix(c[0], c[2], 0.5f), c[1], 1.0f);
  // A second, nearer and darker ridge in front.
  for (int x = 0; x < r->w; x++) {
    const float u = (float)x / r->w;
    top[x] = r->h * (1.0f - (0.12f + 0.2f * vnoise(u, 7, seed + 5) + 0.05f * vnoise(u, 40, seed + 6)));
  }
  // The front ridge reaches at most 0.37 of the height, so the far one shows above it. It has to
  // be drawn second.
  silhouette(r, top, scale(c[0], 0.8f), c[0], c[1], 0.6f);
}

static void paint_peaks(const region* r, const col3* c, uint32_t seed) {
  float top[SHEET];
  for (int x = 0; x < r->w; x++) {
    // Seven peaks of 45 to 95 percent of the region's height, roughened by up to 6 texels of
    // noise.
    const float h = peak_height((float)x, r->w, 7, 0.45f * r->h, 0.95f * r->h, 0.9f, seed) +
                    6.0f * vnoise((float)x / r->w, 64, seed + 3);
    top[x] = r->h - h;
  }
  for (int x = 0; x < r->w; x++) {
    const float t = clampf(top[x], 0.0f, (float)r->h);
    const float light = slope_light(top, r->w, x);
    // Snow hangs 10 to 24 texels below the ridge with an uneven lower edge, and the test against
    // 55 percent of the height further down keeps low ridges bare.
    const float snow_line = t + 10.0f + 14.0f * vnoise((float)x / r->w, 48, seed + 4);
    for (int y = (int)floorf(t); y < r->h; y++) {
      const float a = y == (int)floorf(t) ? 1.0f - (t - floorf(t)) : 1.0f;
      // The light's side fades into the mountain's body away from the ridge,
      // so a crest is no seam down the whole face.
      const float l = depth_light(light, y - t, 60.0f);
      col3 rock = mix(scale(c[0], 0.85f), mix(c[0], c[2], 0.25f), l);
      col3 px = mix(rock, c[2], 0.7f * (float)y / r->h);
      if (y < snow_line && y < r->h * 0.55f) px = mix(mix(c[1], c[0], 0.35f), c[1], l);
      put(r, x, y, px, a);
    }
  }
}

static void paint_dunes(const region* r, const col3* c, uint32_t seed) {
  float top[SHEET];
  // The far row of dunes comes first and higher up; the second pass reuses the buffer and covers
  // its foot.
  for (int pass = 0; pass < 2; pass++) {
    const float lift = pass == 0 ? 0.3f : 0.1f;
    for (int x = 0; x < r->w; x++) {
      const float u = (float)x / r->w;
      top[x] = r->h * (1.0f - lift - 0.22f * vnoise(u, 3 + pass * 2, seed + (uint32_t)pass));
    }
    for (int x = 0; x < r->w; x++) {
      const float light = slope_light(top, r->w, x);
      const float t = top[x];
      for (int y = (int)floorf(t); y < r->h; y++) {
        const float a = y == (int)floorf(t) ? 1.0f - (t - floorf(t)) : 1.0f;
        col3 px = mix(c[1], c[0], depth_light(light, y - t, 36.0f));
        // Wind ripples across the sand.
        px = mix(px, c[2], 0.08f * (0.5f + 0.5f * sinf((y - t) * 0.9f + 6.0f * vnoise((float)x / r->w, 30, seed + 7))));
        // Only the far row gets this extra share of c[2], which sets it back behind the near one.
        if (pass == 0) px = mix(px, c[2], 0.45f);
        px = mix(px, c[2], 0.3f * (1.0f - (float)y / r->h));
        put(r, x, y, px, a);
      }
    }
  }
}

static void paint_volcano(const region* r, const col3* c, uint32_t seed) {
  float top[SHEET];
  const float cx = r->w * 0.5f;
  for (int x = 0; x < r->w; x++) {
    const float u = (float)x / r->w;
    float h = 0.2f * r->h + 0.15f * r->h * vnoise(u, 9, seed);
    const float cone = r->h * 0.97f - fabsf(x - cx) * 0.75f;
    const float crater = r->h * 0.86f;
    // Above 86 percent of the height the cone is turned over and flattened: at the centre it would
    // reach 0.97, so the surface dips to 0.86 - 0.11 * 0.15 = 0.84. That leaves a crater with its
    // rim on both sides.
    float ch = cone > crater ? crater - (cone - crater) * 0.15f : cone;
    ch += 3.0f * vnoise(u, 80, seed + 1);
    // The cone replaces the low ridge only where it is higher, so the foothills run on at both
    // sides.
    if (ch > h) h = ch;
    top[x] = r->h - h;
  }
  silhouette(r, top, c[0], mix(c[0], c[1], 0.4f), c[2], 0.6f);
  // Lava runs from the crater down the flanks.
  for (int k = 0; k < 5; k++) {
    float x = cx - 18.0f + 9.0f * k;
    // The five streams start 9 texels apart and lean outward, the middle one straight down, so
    // they spread with the cone.
    const float drift = (k - 2) * 0.28f;
    for (int y = (int)(r->h * 0.16f); y < r->h; y++) {
      x += drift + (hashf((uint32_t)k, (uint32_t)y, seed) - 0.5f) * 1.2f;
      const float fade = 1.0f - (float)(y - r->h * 0.16f) / (r->h * (0.6f + 0.08f * k));
      if (fade <= 0.0f) break;
      // Skips rows that are still above the ground. top is read here without wrapping, so the
      // start and drift of a stream have to keep x inside the region.
      if (y < top[(int)x]) continue;
      put(r, (int)x, y, c[1], fade);
      put(r, (int)x + 1, y, c[1], fade * 0.5f);
    }
  }
  // The glow along the crater goes on last, over the tops of the streams, and fades out within 10
  // rows.
  for (int x = (int)(cx - 24); x <= (int)(cx + 24); x++)
    for (int y = 0; y < 10; y++) put(r, x, (int)top[x] + y, c[1], 0.7f * (1.0f - y / 10.0f));
}

// ---- middle layers --------------------------------------------------------------------------

static void paint_skyline(const region* r, const col3* c, uint32_t seed) {
  int x = 0, k = 0;
  while (x < r->w) {
    int bw = 22 + (int)(40 * hashf((uint32_t)k, 31, seed));
    // If less than 20 texels would be left, this building takes them too, so the row ends exactly
    // at the edge without a sliver. At x = 440 of 512, a width of 55 leaves 17 and becomes 72.
    if (r->w - x - bw < 20) bw = r->w - x;
    const int bh = (int)(r->h * (0.17f + 0.37f * hashf((uint32_t)k, 32, seed)));
    const int y0 = r->h - bh;
    const col3 body = scale(c[0], 0.85f + 0.3f * hashf((uint32_t)k, 33, seed));
    fill_rect(r, x, y0, x + bw, r->h, body, 1.0f);
    fill_rect(r, x, y0, x + bw, y0 + 2, c[2], 1.0f);
    if (hashf((uint32_t)k, 34, seed) < 0.3f) fill_rect(r, x + bw / 2, y0 - 14, x + bw / 2 + 2, y0, body, 1.0f);
    for (int wy = y0 + 6; wy < r->h - 8; wy += 9)
      for (int wx = x + 4; wx < x + bw - 6; wx += 7)
        if (hashf((uint32_t)wx, (uint32_t)wy, seed + 7) < 0.38f)
          fill_rect(r, wx, wy, wx + 3, wy + 4, mix(c[1], body, 0.3f * hashf((uint32_t)wx, (uint32_t)wy, seed + 8)), 1.0f);
    x += bw;
    k++;
  }
}

static void pine(const region* r, float cx, float base, float height, col3 body, col3 accent, float snow) {
  const float trunk = height * 0.12f;
  fill_rect(r, (int)(cx - 1.5f), (int)(base - trunk), (int)(cx + 2.5f), (int)base, scale(body, 0.7f), 1.0f);
  const int tiers = 4;
  for (int t = 0; t < tiers; t++) {
    // Tiers are stacked from the bottom up, each half as tall again as its share, so they overlap.
    // The tip ends slightly above `height`: for 150 it is about 155 texels over the base.
    const float ty = base - trunk - t * (height - trunk) / (tiers + 0.5f);
    const float th = (height - trunk) / tiers * 1.5f;
    const float tw = height * 0.32f * (1.0f - 0.18f * t);
    for (int y = (int)(ty - th); y < (int)ty; y++) {
      // f runs from 0 at the tier's point to 1 at its lower edge, which makes each tier a
      // triangle; the snow is a band just above that edge.
      const float f = (y - (ty - th)) / th;
      const float half = tw * f;
      for (int x = (int)(cx - half); x <= (int)(cx + half); x++) {
        const bool edge_snow = snow > 0 && f > 0.8f && f < 0.9f;
        put(r, x, y, edge_snow ? accent : (x < cx ? mix(body, accent, 0.15f) : body), 1.0f);
      }
    }
  }
}

static void paint_pines(const region* r, const col3* c, uint32_t seed) {
  // Snow is not a parameter of the layer: a bright accent colour, with all three channels above
  // 180, switches it on.
  const float snow = c[1].r > 180 && c[1].g > 180 && c[1].b > 180 ? 1.0f : 0.0f;
  for (int row = 0; row < 2; row++) {
    const int n = row == 0 ? 18 : 9;
    for (int k = 0; k < n; k++) {
      const float cx = (k + 0.3f + 0.4f * hashf((uint32_t)k, 41 + (uint32_t)row, seed)) * r->w / n;
      const float hgt = r->h * (row == 0 ? 0.24f + 0.16f * hashf((uint32_t)k, 43, seed)
                                          : 0.33f + 0.25f * hashf((uint32_t)k, 44, seed));
      // The back row is denser, shorter and drawn towards c[2], which reads as distance; the front
      // row then covers it.
      const col3 body = row == 0 ? mix(c[0], c[2], 0.45f) : c[0];
      pine(r, cx, (float)r->h, hgt, body, c[1], snow);
    }
  }
  // A strip of ground ties the trunks together along the foot of the layer.
  fill_rect(r, 0, r->h - 6, r->w, r->h, c[0], 1.0f);
}

// A hedge: a bumpy top, clumps of leaves lit from above and darker hollows
// between them, so the band reads as foliage rather than a flat wall.
static void bush_row(const region* r, col3 body, float lift, uint32_t seed) {
  const col3 dark = scale(body, 0.72f), light = mix(body, col3{230, 240, 190}, 0.22f);
  for (int x = 0; x < r->w; x++) {
    const float u = (float)x / r->w;
    const float h = r->h * (lift + 0.12f * vnoise(u, 24, seed) + 0.06f * vnoise(u, 60, seed + 1));
    const float top = r->h - h;
    for (int y = (int)top; y < r->h; y++) {
      const float v = (float)y / r->h;
      // Leaf clumps: two scales of noise across and down.
      const float n1 = vnoise(u + 0.37f * v, 90, seed + 2 + (uint32_t)(y / 9));
      const float n2 = vnoise(u - 0.21f * v, 220, seed + 5 + (uint32_t)(y / 4));
      // The sum lies between 0 and 1 before the edge and foot corrections; above 0.62 it shows
      // light leaves and below 0.3 a hollow.
      float k = 0.55f * n1 + 0.45f * n2;
      if (y - top < 3.0f) k += 0.35f;  // the lit top edge
      k -= 0.25f * clampf((y - top) / (r->h - top + 1.0f), 0.0f, 1.0f);  // shade toward the foot
      col3 px = k > 0.62f ? light : (k < 0.3f ? dark : body);
      if (hashf((uint32_t)x, (uint32_t)y, seed + 11) < 0.01f) px = light;
      put(r, x, y, px, 1.0f);
    }
  }
}

static void pagoda(const region* r, float cx, float base, float scale_k, const col3* c) {
  const col3 roof = c[0], wall = c[1], dark = scale(c[0], 0.7f);
  // y is the foot of the next part and moves up as parts are added. In all, 6 + 3 * (16 + 7) + 16
  // = 91 units, so a scale of 1.5 gives about 136 texels.
  float y = base;
  fill_rect(r, (int)(cx - 30 * scale_k), (int)(y - 6 * scale_k), (int)(cx + 30 * scale_k), (int)y, dark, 1.0f);
  y -= 6 * scale_k;
  for (int t = 0; t < 3; t++) {
    const float ww = (20 - 4 * t) * scale_k, wh = 16 * scale_k;
    fill_rect(r, (int)(cx - ww), (int)(y - wh), (int)(cx + ww), (int)y, wall, 1.0f);
    // The added 1 keeps the step above zero, so the loop ends at small scales too.
    for (int px = (int)(cx - ww + 3); px < (int)(cx + ww - 3); px += (int)(7 * scale_k) + 1)
      fill_rect(r, px, (int)(y - wh + 4), px + 2, (int)y, dark, 1.0f);
    y -= wh;
    const float rw = ww + 12 * scale_k, rh = 7 * scale_k;
    for (int yy = 0; yy < (int)rh; yy++) {
      const float f = (float)yy / rh;
      // The roof narrows upward from the eaves, 12 units wider than the wall, to 0.6 of the wall's
      // width.
      const float half = rw - (rw - ww * 0.6f) * f;
      fill_rect(r, (int)(cx - half), (int)(y - yy), (int)(cx + half), (int)(y - yy + 1), roof, 1.0f);
    }
    // Eaves turned up at both ends.
    for (int k = 1; k <= (int)(3 * scale_k) + 1; k++) {
      put(r, (int)(cx - rw) - 1, (int)y - k, roof, 1.0f);
      put(r, (int)(cx + rw), (int)y - k, roof, 1.0f);
    }
    y -= rh;
  }
  fill_rect(r, (int)(cx - 1), (int)(y - 16 * scale_k), (int)(cx + 2), (int)y, roof, 1.0f);
}

static void paint_temple(const region* r, const col3* c, uint32_t seed) {
  // A tall hedge behind the pagodas and a low one in front, which hides their feet. The other seed
  // keeps the two outlines from matching.
  bush_row(r, mix(c[2], c[0], 0.2f), 0.3f, seed);
  pagoda(r, r->w * 0.5f, (float)r->h - 4, 1.5f, c);
  pagoda(r, r->w * 0.13f, (float)r->h - 4, 0.8f, c);
  pagoda(r, r->w * 0.84f, (float)r->h - 4, 0.95f, c);
  bush_row(r, c[2], 0.14f, seed + 9);
}

static void column(const region* r, float x0, float base, float w, float h, const col3* c, uint32_t seed, int k) {
  // One number decides both endings: below 0.5 the top is jagged, with up to 12 texels missing in
  // each column of texels, otherwise it is whole and carries a capital.
  const float broken = hashf((uint32_t)k, 51, seed);
  for (int x = (int)x0; x < (int)(x0 + w); x++) {
    const float top = base - h + (broken < 0.5f ? 12.0f * hashf((uint32_t)x, (uint32_t)k, seed) : 0.0f);
    const float f = (x - x0) / w;
    // Light comes from the left: the first 30 percent uses c[1], the last quarter c[2], and every
    // sixth texel column is darkened as a flute.
    const col3 shade = f < 0.3f ? c[1] : (f > 0.75f ? c[2] : c[0]);
    for (int y = (int)top; y < (int)base; y++) put(r, x, y, ((x - (int)x0) % 6 == 0) ? scale(shade, 0.85f) : shade, 1.0f);
  }
  if (broken >= 0.5f) fill_rect(r, (int)(x0 - 4), (int)(base - h - 6), (int)(x0 + w + 4), (int)(base - h), c[1], 1.0f);
  fill_rect(r, (int)(x0 - 3), (int)(base - 8), (int)(x0 + w + 3), (int)base, c[2], 1.0f);
}

static void paint_ruins(const region* r, const col3* c, uint32_t seed) {
  const float base = (float)r->h;
  for (int k = 0; k < 9; k++) {
    const float x = (k + 0.2f) * r->w / 9.0f;
    const float h = r->h * (0.28f + 0.42f * hashf((uint32_t)k, 52, seed));
    column(r, x, base, 16, h, c, seed, k);
  }
  // An arch across two columns, broken on one side.
  const float ax = r->w * 0.55f, aw = 70, ay = r->h * 0.36f;
  // 100 and 101 lie outside the 0 to 8 of the loop above, so these columns get hash values of
  // their own.
  column(r, ax, base, 18, r->h * 0.64f, c, seed, 100);
  column(r, ax + aw, base, 18, r->h * 0.5f, c, seed, 101);
  for (int x = (int)ax; x < (int)(ax + aw * 0.75f); x++)
    for (int y = (int)ay; y < (int)(ay + 14); y++) put(r, x, y, (y - (int)ay) < 3 ? c[1] : c[0], 1.0f);
  // Fallen blocks.
  for (int k = 0; k < 6; k++) {
    const int x = (int)(hashf((uint32_t)k, 53, seed) * r->w);
    const int w = 14 + (int)(16 * hashf((uint32_t)k, 54, seed));
    fill_rect(r, x, (int)base - 10, x + w, (int)base, c[0], 1.0f);
    fill_rect(r, x, (int)base - 10, x + w, (int)base - 8, c[1], 1.0f);
  }
}

static void crane(const region* r, float x, float base, float h, col3 body, col3 light) {
  fill_rect(r, (int)x, (int)(base - h), (int)x + 4, (int)base, body, 1.0f);
  // The bracing starts anew every 8 rows and moves one texel right for two down, which stays
  // within the 4 texels of the mast.
  for (int y = (int)(base - h); y < (int)base; y += 8)
    for (int k = 0; k < 8; k++) put(r, (int)x + k / 2, y + k, body, 1.0f);
  fill_rect(r, (int)x - 50, (int)(base - h), (int)x + 30, (int)(base - h) + 3, body, 1.0f);
  for (int k = 0; k < 40; k++) put(r, (int)x - 50 + k, (int)(base - h) - (k < 25 ? k / 3 : (40 - k) / 2), body, 1.0f);
  fill_rect(r, (int)x - 44, (int)(base - h) + 3, (int)x - 43, (int)(base - h) + 40, body, 1.0f);
  fill_rect(r, (int)x + 1, (int)(base - h) - 3, (int)x + 3, (int)(base - h) - 1, light, 1.0f);
}

static void paint_harbour(const region* r, const col3* c, uint32_t seed) {
  // The waterline is the ground for the rest of this picture: cranes, sheds and ship stand on it,
  // so the water is painted first.
  const float water = r->h - 26.0f;
  // Water in front: dark with broken reflections of the lights.
  for (int y = (int)water; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      col3 px = mix(c[2], scale(c[2], 0.7f), (float)(y - water) / 26.0f);
      // Dividing x by 6 gives six neighbouring texels the same hash, so a reflection is a short
      // dash and not a dot.
      if (hashf((uint32_t)x / 6, (uint32_t)y, seed) < 0.05f) px = mix(px, c[1], 0.5f);
      put(r, x, y, px, 1.0f);
    }
  crane(r, r->w * 0.2f, water, r->h * 0.62f, scale(c[0], 1.7f), c[1]);
  // Cranes and sheds are drawn before the ship, which therefore lies in front of them.
  crane(r, r->w * 0.72f, water, r->h * 0.55f, scale(c[0], 1.7f), c[1]);
  // Warehouses along the quay.
  for (int k = 0; k < 6; k++) {
    const int x = (int)(k * r->w / 6.0f + 6), w = 58, h = 34 + (int)(20 * hashf((uint32_t)k, 61, seed));
    fill_rect(r, x, (int)water - h, x + w, (int)water, scale(c[0], 1.15f), 1.0f);
    // A low gable, widest at the eaves.
    for (int y = 0; y < 10; y++)
      fill_rect(r, x + (9 - y) * 2, (int)water - h - 10 + y, x + w - (9 - y) * 2, (int)water - h - 9 + y,
                scale(c[0], 1.1f), 1.0f);
    fill_rect(r, x + 20, (int)water - 20, x + 38, (int)water, scale(c[0], 0.7f), 1.0f);
    for (int wx = x + 5; wx < x + w - 5; wx += 12) fill_rect(r, wx, (int)water - h + 6, wx + 4, (int)water - h + 10, c[1], 0.9f);
  }
  // A ship lying at the quay.
  const int sx = (int)(r->w * 0.4f), sw = 120;
  // The hull narrows downward, faster at the left: 120 texels wide in the top row, 89 in the last,
  // which gives a slanted bow.
  for (int y = 0; y < 22; y++) fill_rect(r, sx + y, (int)water - 22 + y, sx + sw - y / 2, (int)water - 21 + y, scale(c[0], 0.8f), 1.0f);
  fill_rect(r, sx + 70, (int)water - 48, sx + 100, (int)water - 22, scale(c[0], 1.2f), 1.0f);
  fill_rect(r, sx + 82, (int)water - 66, sx + 88, (int)water - 48, scale(c[0], 0.9f), 1.0f);
  for (int wx = sx + 74; wx < sx + 98; wx += 7) fill_rect(r, wx, (int)water - 40, wx + 3, (int)water - 37, c[1], 1.0f);
  for (int wx = sx + 20; wx < sx + 100; wx += 10) fill_disc(r, wx + 0.5f, water - 14.0f, 1.4f, c[1], 1.0f);
}

static void paint_castle(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  const int base = r->h;
  const col3 stone = c[0], rim = c[2];
  // The curtain wall and its merlons come first and the towers stand in front of them.
  fill_rect(r, 0, base - 40, r->w, base, scale(stone, 0.9f), 1.0f);
  for (int x = 0; x < r->w; x += 12) fill_rect(r, x, base - 46, x + 7, base - 40, scale(stone, 0.9f), 1.0f);
  struct tower {
    float x, w, h;
  } towers[] = {{0.18f, 26, 0.58f}, {0.40f, 34, 0.7f}, {0.5f, 60, 0.5f}, {0.62f, 34, 0.8f}, {0.84f, 26, 0.56f}};
  for (const tower& t : towers) {
    const int x0 = (int)(t.x * r->w - t.w / 2), x1 = (int)(t.x * r->w + t.w / 2);
    const int top = base - (int)(t.h * r->h);
    fill_rect(r, x0, top, x1, base, stone, 1.0f);
    fill_rect(r, x0, top, x0 + 2, base, rim, 1.0f);
    // Cone roof.
    const int rh = (int)(t.w * 0.9f);
    for (int y = 0; y < rh; y++) {
      // The roof widens from a point to 3 texels beyond the tower on each side. It stands above
      // `top`, so a tower needs 0.9 of its width as free rows over it.
      const float half = (t.w / 2 + 3) * (float)y / rh;
      fill_rect(r, (int)(t.x * r->w - half), top - rh + y, (int)(t.x * r->w + half) + 1, top - rh + y + 1, scale(stone, 0.75f), 1.0f);
    }
    // Windows repeat every 22 rows and stop 20 above the ground, so a taller tower simply gets
    // more of them.
    for (int y = top + 12; y < base - 20; y += 22) fill_rect(r, (x0 + x1) / 2 - 2, y, (x0 + x1) / 2 + 2, y + 7, c[1], 1.0f);
  }
}

static void paint_battlement(const region* r, const col3* c, uint32_t seed) {
  const int top = (int)(r->h * 0.6f);
  for (int y = top; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      const int row = (y - top) / 10;
      // Odd courses are shifted by half a brick of 24 texels. The tone is hashed from brick and
      // course, so a brick has one even colour.
      const int off = (row % 2) * 12;
      const bool joint = (y - top) % 10 == 0 || (x + off) % 24 == 0;
      col3 px = mix(c[0], scale(c[0], 0.8f), hashf((uint32_t)((x + off) / 24), (uint32_t)row, seed));
      put(r, x, y, joint ? c[1] : px, 1.0f);
    }
  for (int x = 0; x < r->w; x += 32) {
    fill_rect(r, x, top - 14, x + 18, top, c[0], 1.0f);
    fill_rect(r, x, top - 14, x + 18, top - 12, c[2], 1.0f);
  }
  // Drawn after the merlons, so the light edge runs unbroken along the top of the wall.
  fill_rect(r, 0, top, r->w, top + 2, c[2], 1.0f);
  for (int x = 40; x < r->w; x += 128) fill_rect(r, x, top + 22, x + 4, top + 40, scale(c[0], 0.4f), 1.0f);
}

static void paint_rocks(const region* r, const col3* c, uint32_t seed) {
  float top[SHEET];
  for (int x = 0; x < r->w; x++) {
    // Twice as many peaks as the mountains and a much steeper slope, which makes narrow crags
    // instead of a range.
    const float h = peak_height((float)x, r->w, 14, 0.1f * r->h, 0.4f * r->h, 2.2f, seed) +
                    8.0f * vnoise((float)x / r->w, 90, seed + 1);
    top[x] = r->h - h;
  }
  silhouette(r, top, c[0], mix(c[0], c[1], 0.5f), c[2], 0.5f);
  for (int y = r->h - 30; y < r->h; y++)
    for (int x = 0; x < r->w; x++)
      if (y >= top[x]) put(r, x, y, c[1], 0.45f * (float)(y - (r->h - 30)) / 30.0f);
}

// ---- near strip -------------------------------------------------------------------------------

static void paint_rail(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  for (int x = 0; x < r->w; x += 64) fill_rect(r, x, 4, x + 5, r->h, c[0], 1.0f);
  fill_rect(r, 0, 4, r->w, 7, c[0], 1.0f);
  // Repaints the first row of the rail above as a highlight, so it has to follow it.
  fill_rect(r, 0, 4, r->w, 5, c[1], 1.0f);
  fill_rect(r, 0, 16, r->w, 18, c[0], 1.0f);
}

static void paint_grass(const region* r, const col3* c, uint32_t seed) {
  for (int k = 0; k < 700; k++) {
    const float x = hashf((uint32_t)k, 71, seed) * r->w;
    const float h = 6.0f + 20.0f * hashf((uint32_t)k, 72, seed);
    const float lean = (hashf((uint32_t)k, 73, seed) - 0.5f) * 0.6f;
    const col3 col = mix(c[0], c[1], hashf((uint32_t)k, 74, seed));
    // y counts up from the ground, so each blade starts at its root and the lean pushes only the
    // tip aside, by less than 8 texels.
    for (int y = 0; y < (int)h; y++) put(r, (int)(x + lean * y), r->h - 1 - y, col, 1.0f);
  }
  // Covers the roots with an unbroken strip, so no gaps show between the blades.
  fill_rect(r, 0, r->h - 4, r->w, r->h, c[0], 1.0f);
}

static void paint_rubble(const region* r, const col3* c, uint32_t seed) {
  for (int k = 0; k < 60; k++) {
    const float x = hashf((uint32_t)k, 81, seed) * r->w;
    const float rad = 3.0f + 8.0f * hashf((uint32_t)k, 82, seed);
    // The centre lies 0.6 radii above the last row, so part of each stone is cut off and it seems
    // to sit in the ground.
    fill_disc(r, x, r->h - rad * 0.6f, rad, mix(c[0], c[1], hashf((uint32_t)k, 83, seed) * 0.5f), 1.0f);
    fill_disc(r, x - rad * 0.3f, r->h - rad * 0.9f, rad * 0.35f, c[1], 0.6f);
  }
}

static void paint_drift(const region* r, const col3* c, uint32_t seed) {
  for (int x = 0; x < r->w; x++) {
    const float h = 6.0f + 16.0f * vnoise((float)x / r->w, 10, seed) + 3.0f * vnoise((float)x / r->w, 50, seed + 1);
    // y counts from the ground up: the top three rows show the plain c[0], and below them c[1] is
    // mixed in, up to half at the foot.
    for (int y = 0; y < (int)h; y++) put(r, x, r->h - 1 - y, y > h - 3 ? c[0] : mix(c[0], c[1], 0.5f * (1.0f - y / h)), 1.0f);
  }
}

// The names are the keys that find_painter compares, and the null entry ends its search, so new
// painters go before it.
const painter_entry layer_painters[] = {
    {"hills", paint_hills},     {"peaks", paint_peaks},     {"dunes", paint_dunes},   {"volcano", paint_volcano},
    {"skyline", paint_skyline}, {"pines", paint_pines},     {"temple", paint_temple}, {"ruins", paint_ruins},
    {"harbour", paint_harbour}, {"castle", paint_castle},   {"battlement", paint_battlement},
    {"rocks", paint_rocks},     {"rail", paint_rail},       {"grass", paint_grass},   {"rubble", paint_rubble},
    {"drift", paint_drift},     {nullptr, nullptr}};

// ---- floors ---------------------------------------------------------------------------------
// A floor sheet spans 4.6 world units across and 7.7 in depth, so texels are
// about three times as deep as they are wide; the far rows fade into the haze so
// that point sampling does not sparkle there.

static float floor_haze(int y, int h) {
  const float d = 1.9f + (y + 0.5f) / h * 7.7f;
  return 0.6f * smooth((d - 5.0f) / 4.6f);
}

static void floor_finish(const region* r, col3 haze) {
  for (int y = 0; y < r->h; y++) {
    const float k = floor_haze(y, r->h);
    // Has to be the last step of a floor painter, since anything drawn later would miss the haze.
    // The strength depends on the row alone, so the left and right edges still match.
    for (int x = 0; x < r->w; x++) put(r, x, y, haze, k);
  }
}

static void paint_street(const region* r, const col3* c, uint32_t seed) {
  for (int y = 0; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      const float n = hashf((uint32_t)x / 2, (uint32_t)y, seed);
      // The tests below work on the same texel in turn, and a later one replaces or darkens what
      // an earlier one chose.
      col3 px = scale(c[0], 0.92f + 0.16f * n);
      // Sidewalk and kerb at the back, a dashed lane line in the middle.
      if (y < 40) px = mix(c[1], c[0], 0.35f + 0.2f * ((x / 32 + y / 12) % 2));
      if (y >= 40 && y < 46) px = scale(c[1], 1.1f);
      if (y >= 46 && y < 50) px = scale(c[0], 0.6f);
      // Dashes of 76 texels in every 128, so the pattern repeats without a break in a sheet 512
      // wide.
      if (y >= 120 && y < 126 && (x % 128) < 76) px = mix(c[1], px, 0.15f);
      // The second test leaves one row in 60 (row 30 of each group), and the noise breaks that row
      // into short dark cracks.
      if (vnoise((float)x / r->w, 32, seed + 3) > 0.82f && fabsf((float)(y % 60) - 30.0f) < 1.0f) px = scale(px, 0.75f);
      put(r, x, y, px, 1.0f);
    }
  floor_finish(r, c[2]);
}

static void paint_flagstone(const region* r, const col3* c, uint32_t seed) {
  for (int y = 0; y < r->h; y++) {
    const int row = y / 22;
    const int off = (row % 2) * 64;
    // Stone lengths divide the sheet's width: the floor repeats it side by side.
    for (int x = 0; x < r->w; x++) {
      // The position is wrapped before it is divided, so a stone cut by the edge keeps one tone on
      // both sides: in a shifted row of a 512 sheet, x = 500 and x = 10 both belong to stone 0.
      const int stone = (x + off) % r->w / 128;
      const bool seam = y % 22 < 3 || (x + off) % 128 < 4;
      const float v = hashf((uint32_t)stone, (uint32_t)row, seed);
      col3 px = mix(c[0], scale(c[0], 0.78f), v);
      px = scale(px, 0.95f + 0.08f * hashf((uint32_t)x / 3, (uint32_t)y, seed + 1));
      put(r, x, y, seam ? c[1] : px, 1.0f);
    }
  }
  floor_finish(r, c[2]);
}

static void paint_planks(const region* r, const col3* c, uint32_t seed) {
  for (int y = 0; y < r->h; y++) {
    const int row = y / 12;
    // Each row is shifted by 0 to 7 steps of 64 texels, so the joints do not line up from row to
    // row.
    const int off = (int)(hashf((uint32_t)row, 91, seed) * 8) * 64;
    for (int x = 0; x < r->w; x++) {
      // Wrapped before dividing, as with the flagstones, so a plank running over the edge keeps
      // its tone.
      const int plank = ((x + off) % r->w) / 256;
      const bool seam = y % 12 < 2 || (x + off) % 256 < 2;
      const float grain = vnoise((float)x / r->w, 128, seed + (uint32_t)row) * 0.12f;
      col3 px = scale(mix(c[0], scale(c[0], 0.8f), hashf((uint32_t)plank, (uint32_t)row, seed)), 0.94f + grain);
      // A nail: one texel near the start of each plank, halfway down its 12 rows.
      if (!seam && (x + off) % 256 == 8 && y % 12 == 6) px = c[1];
      put(r, x, y, seam ? c[1] : px, 1.0f);
    }
  }
  floor_finish(r, c[2]);
}

static void paint_sand(const region* r, const col3* c, uint32_t seed) {
  for (int y = 0; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      const float u = (float)x / r->w;
      // The crests lie about 18 rows apart (6.28 / 0.35), and the noise bends them by up to 10
      // rows.
      const float wave = sinf(((float)y + 10.0f * vnoise(u, 8, seed)) * 0.35f);
      col3 px = mix(c[0], c[1], 0.25f * (wave * 0.5f + 0.5f));
      px = scale(px, 0.96f + 0.08f * hashf((uint32_t)x, (uint32_t)y, seed + 2));
      put(r, x, y, px, 1.0f);
    }
  floor_finish(r, c[2]);
}

static void paint_snow(const region* r, const col3* c, uint32_t seed) {
  for (int y = 0; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      const float u = (float)x / r->w;
      // Drifts blended between rows of noise, so they neither streak nor band.
      const int band = y / 8;
      const float f = smooth((y % 8) / 8.0f);
      // b is the noise that the next band uses as its a, so at every eighth row the value carries
      // on without a step.
      const float a = vnoise(u, 24, seed + (uint32_t)band), b = vnoise(u, 24, seed + (uint32_t)band + 1);
      const float n = a + (b - a) * f;
      // Squaring n keeps most of the snow near c[0] and lets c[1] show only in the stronger
      // drifts.
      col3 px = mix(c[0], c[1], 0.7f * n * n);
      // Wind ripples with blue shadows on their lee side, a few tracks and
      // stones and dry stalks showing through, sparkles.
      const float ripple = sinf(u * 6.2831853f * 40.0f + y * 0.55f + 5.0f * vnoise(u, 12, seed + 7));
      if (ripple > 0.82f) px = mix(px, c[1], 0.35f);
      else if (ripple < -0.9f) px = mix(px, col3{255, 255, 255}, 0.5f);
      // A winding line, 40 texels to either side of 30 percent of the width, drawn as dashes of 6
      // rows with gaps of 6.
      const float track = fabsf(u * r->w - (r->w * 0.3f + 40.0f * sinf(y * 0.02f)));
      if (track < 2.0f && (y / 6) % 2 == 0) px = mix(px, c[1], 0.45f);
      // One hash per 3 x 2 block is tested at both ends, the low end for stones and the high end
      // for stalks, so a block is never both.
      const float stone = hashf((uint32_t)(x / 3), (uint32_t)(y / 2), seed + 9);
      if (stone < 0.0025f) px = mix(c[1], col3{70, 80, 96}, 0.6f);
      else if (stone > 0.9978f) px = col3{120, 104, 80};
      if (hashf((uint32_t)x, (uint32_t)y, seed + 3) < 0.004f) px = {255, 255, 255};
      put(r, x, y, px, 1.0f);
    }
  floor_finish(r, c[2]);
}

static void paint_basalt(const region* r, const col3* c, uint32_t seed) {
  // Cracks between jittered cells, glowing where they are wide.
  const int nx = 8, ny = 12;
  const float cw = (float)r->w / nx, ch = (float)r->h / ny;
  for (int y = 0; y < r->h; y++)
    for (int x = 0; x < r->w; x++) {
      // Distances to the nearest and second nearest cell centre. Where they are almost equal the
      // texel lies on the border between two cells, and that is where the crack goes.
      float d1 = 1e9f, d2 = 1e9f;
      const int gx = (int)(x / cw), gy = (int)(y / ch);
      for (int j = gy - 1; j <= gy + 1; j++)
        for (int i = gx - 1; i <= gx + 1; i++) {
          // The hash uses the wrapped column but the position below uses the unwrapped i, so cells
          // past the left edge repeat those at the right and the cracks join up.
          const int wi = ((i % nx) + nx) % nx;
          const uint32_t jj = (uint32_t)(j < 0 ? j + 1000 : j);
          const float px = (i + 0.2f + 0.6f * hashf((uint32_t)wi, jj, seed)) * cw;
          const float py = (j + 0.2f + 0.6f * hashf((uint32_t)wi, jj, seed + 1)) * ch;
          // Vertical distance counts three times, which flattens the cells to suit texels that are
          // deeper than they are wide.
          const float dx = (x - px), dy = (y - py) * 3.0f;
          const float d = sqrtf(dx * dx + dy * dy);
          if (d < d1) {
            d2 = d1;
            // The old nearest distance has to move to d2 before d1 is replaced.
            d1 = d;
          } else if (d < d2) {
            d2 = d;
          }
        }
      const float edge = d2 - d1;
      col3 px = scale(c[0], 0.9f + 0.15f * hashf((uint32_t)x / 2, (uint32_t)y, seed + 5));
      // The crack is pure c[1] where both distances are equal and fades into the rock as the
      // difference reaches 3 texels.
      if (edge < 3.0f) px = mix(c[1], px, edge / 3.0f);
      put(r, x, y, px, 1.0f);
    }
  floor_finish(r, c[2]);
}

// Looked up by name like the layers; the null entry must stay last.
const painter_entry floor_painters[] = {{"street", paint_street}, {"flagstone", paint_flagstone},
                                        {"planks", paint_planks}, {"sand", paint_sand},
                                        {"snow", paint_snow},     {"basalt", paint_basalt},
                                        {nullptr, nullptr}};

// ---- props (64 x 160, standing on the bottom row) ---------------------------------------------

static void glow(const region* r, float cx, float cy, float rad, col3 c) {
  for (int y = (int)(cy - rad); y <= (int)(cy + rad); y++)
    for (int x = (int)(cx - rad); x <= (int)(cx + rad); x++) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float g = 1.0f - sqrtf(dx * dx + dy * dy) / rad;
      // Strongest at the centre, with alpha 0.6, and falling with the square to nothing at `rad`;
      // half way out it is 0.15.
      if (g > 0) put(r, x, y, c, g * g * 0.6f);
    }
}

static void prop_lamp(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  // Props measure upward from the foot of the cell, so they stay on the ground if the cell's
  // height changes.
  const int b = r->h;
  fill_rect(r, 24, b - 10, 40, b, c[0], 1.0f);
  fill_rect(r, 30, b - 140, 34, b - 10, c[0], 1.0f);
  fill_rect(r, 30, b - 140, 31, b - 10, mix(c[0], c[1], 0.3f), 1.0f);
  fill_rect(r, 26, b - 146, 38, b - 140, c[0], 1.0f);
  glow(r, 32, (float)(b - 136), 26, c[1]);
  // The lit head is drawn over the glow, so that it keeps its full colour.
  fill_rect(r, 27, b - 140, 37, b - 132, c[1], 1.0f);
}

static void prop_lantern(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  const int b = r->h;
  const col3 dark = scale(c[0], 0.75f);
  fill_rect(r, 14, b - 10, 50, b, dark, 1.0f);
  fill_rect(r, 26, b - 60, 38, b - 10, c[0], 1.0f);
  fill_rect(r, 18, b - 66, 46, b - 60, dark, 1.0f);
  fill_rect(r, 20, b - 88, 44, b - 66, c[0], 1.0f);
  // The glow comes after the housing, which it tints, and before the bright window below, which
  // stays plain.
  glow(r, 32, (float)(b - 77), 20, c[1]);
  fill_rect(r, 26, b - 84, 38, b - 70, c[1], 1.0f);
  for (int y = 0; y < 12; y++) fill_rect(r, 8 + y, b - 100 + y, 56 - y, b - 99 + y, dark, 1.0f);
  for (int y = 0; y < 12; y++) fill_rect(r, 8 + (11 - y) * 2 / 2, b - 100 - y / 2, 56 - (11 - y) * 2 / 2, b - 99 - y / 2, dark, 1.0f);
  fill_disc(r, 32, (float)(b - 110), 4, dark, 1.0f);
}

static void prop_bollard(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  const int b = r->h;
  fill_rect(r, 20, b - 30, 44, b, c[0], 1.0f);
  fill_rect(r, 16, b - 36, 48, b - 30, c[0], 1.0f);
  fill_rect(r, 20, b - 30, 23, b, mix(c[0], c[1], 0.4f), 1.0f);
  // The rope bands are drawn after the highlight and 2 texels wider than the post on each side, so
  // they seem to wrap around it.
  for (int k = 0; k < 3; k++) fill_rect(r, 18, b - 22 + k * 6, 46, b - 19 + k * 6, c[1], 1.0f);
}

static void prop_column(const region* r, const col3* c, uint32_t seed) {
  // column needs three colours, middle, light and shade, so the third is derived here. The seed
  // still decides whether this column is broken or whole.
  const col3 cc[3] = {c[0], c[1], scale(c[0], 0.7f)};
  column(r, 20, (float)r->h, 24, 120, cc, seed, 7);
}

static void prop_snowpine(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  pine(r, 32, (float)r->h, 150, c[0], c[1], 1.0f);
}

static void prop_torch(const region* r, const col3* c, uint32_t seed) {
  const int b = r->h;
  fill_rect(r, 29, b - 100, 35, b, c[0], 1.0f);
  fill_rect(r, 22, b - 4, 42, b, c[0], 1.0f);
  for (int y = 0; y < 10; y++) fill_rect(r, 20 + y / 2, b - 112 + y, 44 - y / 2, b - 111 + y, c[0], 1.0f);
  // The glow's radius of 30 around column 32 just fits the 64 texels of the cell.
  glow(r, 32, (float)(b - 122), 30, c[1]);
  for (int y = 0; y < 22; y++) {
    // y counts from the tip of the flame down. The width grows to about 8 texels each side, and
    // the hash trims every row by up to a fifth, which makes the edge flicker.
    const float half = 8.0f * (float)y / 22.0f * (1.0f - 0.2f * hashf((uint32_t)y, 5, seed));
    fill_rect(r, (int)(32 - half), b - 134 + y, (int)(32 + half) + 1, b - 133 + y, mix({255, 250, 200}, c[1], (float)y / 22.0f), 1.0f);
  }
}

static void prop_spire(const region* r, const col3* c, uint32_t seed) {
  const int b = r->h;
  for (int y = 0; y < 130; y++) {
    // y counts from the tip. The half width grows from about 3 to at most 25 texels, so around
    // column 32 the spire stays inside the 64 of its cell.
    const float half = 3.0f + 19.0f * powf((float)y / 130.0f, 0.8f) + 3.0f * vnoise((float)y / 130.0f, 6, seed);
    for (int x = (int)(32 - half); x <= (int)(32 + half); x++) {
      col3 px = x < 32 ? mix(c[0], c[1], 0.15f) : scale(c[0], 0.85f);
      // A winding vein one texel wide, which begins 40 rows below the tip.
      if (abs(x - 32 - (int)(4 * sinf(y * 0.15f))) < 1 && y > 40) px = c[1];
      put(r, x, b - 130 + y, px, 1.0f);
    }
  }
}

static void prop_banner(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  const int b = r->h;
  fill_rect(r, 14, b - 150, 18, b, c[0], 1.0f);
  fill_rect(r, 12, b - 152, 44, b - 148, c[0], 1.0f);
  for (int y = b - 148; y < b - 60; y++) {
    // The last 11 rows shorten from 22 texels to 2, so the cloth ends in a slanted point at the
    // pole.
    const int len = y > b - 72 ? (b - 60 - y) * 2 : 24;
    fill_rect(r, 18, y, 18 + len, y + 1, c[1], 1.0f);
  }
  fill_rect(r, 26, b - 130, 34, b - 100, scale(c[1], 0.7f), 1.0f);
}

static void prop_crates(const region* r, const col3* c, uint32_t seed) {
  (void)seed;
  const int b = r->h;
  struct box {
    // Corner and side length, since crates are square. The third is drawn last and stands on top
    // of the first, whose upper edge is at b - 30.
    int x, y, s;
  } boxes[] = {{4, b - 30, 30}, {34, b - 26, 26}, {14, b - 56, 26}};
  for (const box& k : boxes) {
    fill_rect(r, k.x, k.y, k.x + k.s, k.y + k.s, c[0], 1.0f);
    fill_rect(r, k.x, k.y, k.x + k.s, k.y + 2, c[1], 1.0f);
    fill_rect(r, k.x, k.y + k.s - 2, k.x + k.s, k.y + k.s, c[1], 1.0f);
    fill_rect(r, k.x, k.y, k.x + 2, k.y + k.s, c[1], 1.0f);
    fill_rect(r, k.x + k.s - 2, k.y, k.x + k.s, k.y + k.s, c[1], 1.0f);
    for (int t = 0; t < k.s; t++) put(r, k.x + t, k.y + t, c[1], 1.0f);
  }
}

// The same form as the other two tables, ended by a null name.
const painter_entry prop_painters[] = {
    {"lamp", prop_lamp},         {"lantern", prop_lantern}, {"bollard", prop_bollard}, {"column", prop_column},
    {"snowpine", prop_snowpine}, {"torch", prop_torch},     {"spire", prop_spire},     {"banner", prop_banner},
    {"crates", prop_crates},     {nullptr, nullptr}};

painter find_painter(const painter_entry* table, const char* name) {
  for (const painter_entry* e = table; e->name; e++)
    if (strcmp(e->name, name) == 0) return e->fn;
  // An unknown name gives a null pointer, so the result has to be tested before it is called.
  return nullptr;
}
