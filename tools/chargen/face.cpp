// The face seen from the front, drawn from the description: the cut-in
// portrait, the face icon and the select screen's portraits and slot pictures
// all come from here, so every picture of a fighter shows the same person.
#include <math.h>

#include <algorithm>
#include <vector>

#include "chargen.h"

namespace {

struct Layer {
  std::vector<uint8_t>& px;
  int w, h;
  float cx, cy, s;
  void set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[(size_t)y * w + x] = c;
  }
  // Fills every texel whose centre, in face units (x right, y down, the face's
  // half height 1), passes `inside`; shaded by the ramp at `base` when `lit`
  // (light from the upper left), else in one colour.
  template <typename In, typename Shade>
  void fill(float x0, float y0, float x1, float y1, In inside, Shade shade) {
    int ix0 = std::max(0, (int)floorf(cx + x0 * s)), ix1 = std::min(w - 1, (int)ceilf(cx + x1 * s));
    int iy0 = std::max(0, (int)floorf(cy + y0 * s)), iy1 = std::min(h - 1, (int)ceilf(cy + y1 * s));
    for (int y = iy0; y <= iy1; y++)
      for (int x = ix0; x <= ix1; x++) {
        float u = (x + 0.5f - cx) / s, v = (y + 0.5f - cy) / s;
        if (inside(u, v)) set(x, y, shade(u, v));
      }
  }
};

uint8_t ramp_at(int base, float lightness) {
  return (uint8_t)(base + (lightness > 0.3f ? 2 : (lightness < -0.3f ? 0 : 1)));
}

bool in_ellipse(float u, float v, float x, float y, float rx, float ry) {
  float a = (u - x) / rx, b = (v - y) / ry;
  return a * a + b * b <= 1;
}

// Point in the triangle (a, b, c).
bool in_tri(float u, float v, const float* t) {
  auto side = [&](int i, int j) {
    return (t[2 * j] - t[2 * i]) * (v - t[2 * i + 1]) - (t[2 * j + 1] - t[2 * i + 1]) * (u - t[2 * i]);
  };
  float d1 = side(0, 1), d2 = side(1, 2), d3 = side(2, 0);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// The looks the descriptions choose from.
const Expression kExpressions[] = {
    // name    eye    pupil  lid    slant  mouth  curve  tilt   open   teeth
    {"firm",  1.0f,  1.0f,  0.1f,  0.15f, 0.16f, 0.03f, 0.0f,  0.0f,  0},
    {"cool",  0.95f, 1.0f,  0.35f, -0.1f, 0.16f, 0.02f, 0.07f, 0.0f,  0},
    {"grin",  0.9f,  1.0f,  0.2f,  0.0f,  0.27f, 0.1f,  0.0f,  0.1f,  1},
    {"shout", 1.15f, 0.9f,  0.0f,  0.25f, 0.2f,  -0.02f, 0.0f,  0.22f, 2},
    {"sneer", 0.95f, 0.9f,  0.35f, 0.25f, 0.18f, 0.0f,  0.06f, 0.0f,  0},
    {"smile", 1.12f, 1.15f, 0.0f,  -0.1f, 0.22f, 0.12f, 0.0f,  0.05f, 1},
    {"stoic", 1.0f,  0.9f,  0.32f, 0.0f,  0.15f, 0.0f,  0.0f,  0.0f,  0},
    {"rage",  1.18f, 0.6f,  0.0f,  0.35f, 0.26f, -0.08f, 0.0f,  0.2f,  2},
};

}  // namespace

const Expression* face_expression(const std::string& name) {
  for (const Expression& e : kExpressions)
    if (name == e.name) return &e;
  return nullptr;
}

void paint_face(const CharDesc& d, std::vector<uint8_t>& px, int w, int h, float cx, float cy,
                float s, bool bust) {
  std::vector<uint8_t> pic((size_t)w * h, PAL_CLEAR);
  Layer L{pic, w, h, cx, cy, s};
  const float jaw = d.power > 1.1f ? 0.86f : (d.power < 0.9f ? 0.7f : 0.78f);
  auto lit = [](int base) {
    return [base](float u, float v) { return ramp_at(base, -(u * 0.24f + v * 0.22f)); };
  };
  auto flat = [](int c) { return [c](float, float) { return (uint8_t)c; }; };
  const bool long_hair = d.hair == "long";
  // Hair behind the head.
  if (long_hair)
    L.fill(-1.2f, -1.1f, 1.2f, 2.2f,
           [&](float u, float v) {
             return (fabsf(u) < 1.0f && v > -0.3f && v < 1.9f - fabsf(u) * 0.4f) ||
                    in_ellipse(u, v, 0, -0.3f, 1.0f, 0.8f);
           },
           lit(PAL_HAIR));
  if (bust) {
    // Shoulders as wide as the fighter's build, the garment's colours.
    const float sw = std::min(2.6f, d.shoulders / d.head * 1.15f);
    L.fill(-sw - 0.2f, 1.0f, sw + 0.2f, 4.0f,
           [&](float u, float v) {
             float half = sw * std::min(1.0f, 0.55f + (v - 1.15f) * 1.4f);
             return v > 1.15f && fabsf(u) < half;
           },
           [&](float u, float v) {
             bool bare = d.sleeves == "none" && fabsf(u) > sw * 0.62f;
             int base = bare ? PAL_SKIN : PAL_PRIMARY;
             if (!bare && fabsf(u) < 0.5f && v < 2.3f - fabsf(u))  // the undershirt in the V
               return (uint8_t)(PAL_SECONDARY + 1);
             return ramp_at(base, -(u * 0.2f + (v - 1.6f) * 0.25f));
           });
    // The collar's edge in the accent colour.
    L.fill(-0.5f, 1.1f, 0.5f, 2.0f,
           [&](float u, float v) { return fabsf(fabsf(u) - (v - 1.1f) * 0.45f) < 0.07f && v < 1.95f; },
           flat(PAL_ACCENT + 1));
    L.fill(-0.3f, 0.5f, 0.3f, 1.35f, [&](float u, float) { return fabsf(u) < 0.26f + 0.04f * d.power; },
           [&](float u, float v) { return ramp_at(PAL_SKIN, -u * 1.2f - 0.6f + (v > 1.1f ? -1 : 0)); });
  }
  // Ears, face and jaw.
  for (int sd = -1; sd <= 1; sd += 2)
    L.fill(sd * 0.95f - 0.2f, -0.3f, sd * 0.95f + 0.2f, 0.35f,
           [&](float u, float v) { return in_ellipse(u, v, sd * 0.8f, 0.02f, 0.14f, 0.24f); },
           lit(PAL_SKIN));
  L.fill(-0.9f, -1.05f, 0.9f, 1.05f,
         [&](float u, float v) {
           float rx = v > 0 ? 0.8f + (jaw - 0.8f) * v : 0.8f;
           return in_ellipse(u, v, 0, 0, rx, 1.0f);
         },
         lit(PAL_SKIN));
  // Hair on top.
  if (d.hair == "short" || d.hair == "spiky" || long_hair) {
    L.fill(-1.0f, -1.2f, 1.0f, 0.2f,
           [&](float u, float v) {
             bool cap = in_ellipse(u, v, 0, -0.5f, 0.9f, 0.62f) && v < -0.3f + 0.12f * sinf(u * 9);
             bool sides = fabsf(u) > 0.68f && v < (long_hair ? 0.9f : 0.05f) && fabsf(u) < 0.92f &&
                          v > -0.7f;
             return cap || sides;
           },
           lit(PAL_HAIR));
  }
  if (d.hair == "spiky")
    for (int k = 0; k < 5; k++) {
      float x = -0.8f + 0.4f * k;
      float t[6] = {x - 0.26f, -0.7f, x + 0.28f, -0.72f, x + 0.12f * (k - 2), -1.6f + 0.1f * abs(k - 2)};
      L.fill(-1.2f, -1.8f, 1.2f, -0.5f, [&](float u, float v) { return in_tri(u, v, t); },
             lit(PAL_HAIR));
    }
  if (d.hair == "topknot") {
    L.fill(-1.0f, -1.6f, 1.0f, 0,
           [&](float u, float v) {
             return (in_ellipse(u, v, 0, -0.55f, 0.86f, 0.52f) && v < -0.42f) ||
                    in_ellipse(u, v, 0, -1.25f, 0.3f, 0.28f);
           },
           lit(PAL_HAIR));
    L.fill(-0.3f, -1.1f, 0.3f, -0.9f, [&](float u, float v) { return fabsf(u) < 0.22f && fabsf(v + 0.98f) < 0.06f; },
           flat(PAL_ACCENT + 1));
  }
  if (d.hair == "bald")  // a headband tied at the back
    L.fill(-0.9f, -0.75f, 0.9f, -0.35f,
           [&](float u, float v) { return in_ellipse(u, v, 0, 0, 0.8f, 1.0f) && fabsf(v + 0.52f) < 0.1f; },
           lit(PAL_ACCENT));
  // Eyes, brows, nose and mouth, in the fighter's own look.
  const Expression* look = face_expression(d.expression);
  const Expression& xp = look ? *look : kExpressions[0];
  const float ey = -0.08f;
  const float erx = 0.16f * xp.eye, ery = 0.085f * xp.eye;
  for (int sd = -1; sd <= 1; sd += 2) {
    float ex = sd * 0.33f;
    L.fill(ex - 0.25f, ey - 0.15f, ex + 0.25f, ey + 0.15f,
           [&](float u, float v) { return in_ellipse(u, v, ex, ey, erx, ery); }, flat(PAL_EYE));
    float ix = ex + 0.03f * -sd;
    const float irx = 0.075f * xp.eye * xp.pupil, iry = 0.085f * xp.eye * xp.pupil;
    L.fill(ix - 0.12f, ey - 0.12f, ix + 0.12f, ey + 0.12f,
           [&](float u, float v) {
             return in_ellipse(u, v, ix, ey, irx, iry) && in_ellipse(u, v, ex, ey, erx, ery);
           },
           flat(PAL_HAIR));
    L.fill(ix - 0.06f, ey - 0.06f, ix + 0.06f, ey + 0.06f,
           [&](float u, float v) { return in_ellipse(u, v, ix, ey, irx * 0.47f, iry * 0.53f); },
           flat(PAL_OUTLINE));
    // Upper lid: comes down over the eye by `lid`, slanting toward the nose
    // (angry) or away from it (sad, sleepy); the skin above it covers the eye.
    auto lid_y = [&](float u) {
      float inner = (u - ex) * -sd / erx;  // -1 at the ear, +1 at the nose
      return ey - ery + 2 * ery * xp.lid + inner * xp.lid_slant * ery + fabsf(u - ex) * 0.25f;
    };
    L.fill(ex - 0.25f, ey - 0.15f, ex + 0.25f, ey + 0.15f,
           [&](float u, float v) {
             return in_ellipse(u, v, ex, ey, erx + 0.01f, ery + 0.01f) && v < lid_y(u);
           },
           lit(PAL_SKIN));
    L.fill(ex - 0.25f, ey - 0.18f, ex + 0.25f, ey + 0.1f,
           [&](float u, float v) {
             return fabsf(u - ex) < erx + 0.01f && fabsf(v - lid_y(u)) < 0.028f + 0.5f / s;
           },
           flat(PAL_OUTLINE));
    // Brow: calm level, fierce down toward the nose, stern thick and low.
    float tilt = d.brows == "fierce" ? 0.55f : (d.brows == "stern" ? 0.15f : -0.12f);
    float by = d.brows == "stern" ? -0.26f : -0.32f, th = d.brows == "stern" ? 0.075f : 0.05f;
    L.fill(ex - 0.25f, by - 0.25f, ex + 0.25f, by + 0.2f,
           [&](float u, float v) {
             float inner = (u - ex) * -sd;  // + toward the nose
             float line = by + inner * tilt;
             return fabsf(u - ex) < 0.21f && fabsf(v - line) < th + 0.5f / s;
           },
           flat(PAL_HAIR));
  }
  L.fill(-0.1f, 0.0f, 0.15f, 0.35f,
         [&](float u, float v) { return v > 0.05f && v < 0.3f && u > 0.0f && u < 0.04f + 0.5f / s + v * 0.2f; },
         flat(PAL_SKIN));
  L.fill(-0.12f, 0.26f, 0.12f, 0.34f,
         [&](float u, float v) { return fabsf(u) < 0.1f && fabsf(v - 0.31f) < 0.02f + 0.5f / s; },
         flat(PAL_SKIN));
  // The mouth: a line curved by the look (corners up in a smile, down in a
  // frown, one side up in a smirk), or open over one or both rows of teeth.
  const float mw = xp.mouth_w;
  auto lip = [&](float u) {
    float t = u / mw;
    return 0.55f - xp.curve * t * t - xp.tilt * t;
  };
  if (xp.open <= 0) {
    L.fill(-mw - 0.05f, 0.3f, mw + 0.05f, 0.8f,
           [&](float u, float v) { return fabsf(u) < mw && fabsf(v - lip(u)) < 0.022f + 0.5f / s; },
           flat(PAL_OUTLINE));
  } else {
    auto low = [&](float u) {
      float t = u / mw;
      return lip(u) + xp.open * (1 - t * t);
    };
    auto top = [&](float u) {
      float t = u / mw;
      return lip(u) - xp.open * 0.2f * (1 - t * t);
    };
    L.fill(-mw - 0.05f, 0.2f, mw + 0.05f, 0.95f,
           [&](float u, float v) {
             return fabsf(u) < mw && v > top(u) - 0.02f && v < low(u) + 0.02f;
           },
           [&](float u, float v) {
             const float h = low(u) - top(u);
             if (v < top(u) + 0.02f || v > low(u)) return (uint8_t)PAL_OUTLINE;
             bool upper = xp.teeth >= 1 && v < top(u) + 0.02f + h * 0.3f && fabsf(u) < mw * 0.85f;
             bool lower = xp.teeth >= 2 && v > low(u) - h * 0.25f && fabsf(u) < mw * 0.7f;
             return (uint8_t)(upper || lower ? PAL_EYE : PAL_OUTLINE);
           });
  }
  // Outline: one texel (more at large scales) around everything drawn.
  const int ol = std::max(1, (int)(s / 28));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (pic[(size_t)y * w + x] != PAL_CLEAR) continue;
      bool edge = false;
      for (int dy = -ol; dy <= ol && !edge; dy++)
        for (int dx = -ol; dx <= ol && !edge; dx++) {
          int xx = x + dx, yy = y + dy;
          if (abs(dx) + abs(dy) > ol + (ol > 1)) continue;
          edge = xx >= 0 && yy >= 0 && xx < w && yy < h && pic[(size_t)yy * w + xx] != PAL_CLEAR &&
                 pic[(size_t)yy * w + xx] != PAL_OUTLINE;
        }
      if (edge) px[(size_t)y * w + x] = PAL_OUTLINE;
    }
  for (size_t i = 0; i < pic.size(); i++)
    if (pic[i] != PAL_CLEAR) px[i] = pic[i];
}
