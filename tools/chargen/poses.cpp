// The pose renderer: a jointed figure of tapered, outlined and shaded capsules,
// drawn into palette indices so that side 2 can recolour it by palette.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "chargen.h"

namespace {

// Turns a set of joint angles into a palette-indexed drawing plus the body, limb and attack boxes
// that go with it. make_list() holds the key poses, styled() bends one to a character, and
// frame_pose() blends two styled keys for an in-between. render_pose() takes the result, lets
// build() work out the joints once, and derives both the painting and the boxes from them. Frame
// numbers index the key list or, from SPRITE_TWEEN up, a shared list that tween() extends, so
// register in-betweens before asking for the number range.
struct V2 {
  float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }

const float kDeg = 3.14159265f / 180.0f;
// Limb angles count from straight down and turn forward, with y growing downward: 0 gives (0, 1)
// and 90 gives (1, 0).
V2 limb_dir(float a) { return {sinf(a * kDeg), cosf(a * kDeg)}; }
// Torso and head angles count from straight up instead: 0 gives (0, -1), and a positive angle
// leans forward, toward +x.
V2 up_dir(float a) { return {sinf(a * kDeg), -cosf(a * kDeg)}; }

struct Canvas {
  std::vector<uint8_t>* px;
  int w, h;
  float ax, ay, scale;
  // Figure units to pixels: the figure's origin lands on (ax, ay), so the ground line y = 0 falls
  // on row ay.
  V2 to(V2 p) const { return {ax + p.x * scale, ay + p.y * scale}; }
  // Pixels outside the canvas are dropped here, so the drawing code needs no clipping of its own.
  void set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) (*px)[(size_t)y * w + x] = c;
  }
};

// Shade 0 dark, 1 mid, 2 light of a ramp starting at `base`; `back` limbs sit
// one step darker so the near side reads in front.
uint8_t shade_of(int base, float v, bool back) {
  // A back limb turns 2 into 1 and 1 into 0, while 0 stays put so the index can't fall below the
  // start of the ramp.
  int s = v > 0.35f ? 2 : (v < -0.35f ? 0 : 1);
  if (back && s > 0) s--;
  return (uint8_t)(base + s);
}

// A capsule from a to b (figure units) with radii ra, rb. band: t range drawn
// in the accent colour (belt); band_lo > band_hi for none.
void capsule(Canvas& cv, V2 a, V2 b, float ra, float rb, int base, bool back, float band_lo = 1,
             float band_hi = 0) {
  V2 pa = cv.to(a), pb = cv.to(b);
  float r0 = ra * cv.scale, r1 = rb * cv.scale;
  float rmax = std::max(r0, r1) + 1;
  int x0 = (int)floorf(std::min(pa.x, pb.x) - rmax), x1 = (int)ceilf(std::max(pa.x, pb.x) + rmax);
  int y0 = (int)floorf(std::min(pa.y, pb.y) - rmax), y1 = (int)ceilf(std::max(pa.y, pb.y) + rmax);
  V2 ab = pb - pa;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  const float lx = 0.45f, ly = -0.89f;  // light from above, in front
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) {
      V2 q{x + 0.5f, y + 0.5f};
      // t is the pixel's projection onto the line from a to b. When a equals b the length is zero
      // and t stays 0, which makes the capsule a disc; fists, the head and the topknot are drawn
      // that way.
      float t = len2 > 0 ? ((q.x - pa.x) * ab.x + (q.y - pa.y) * ab.y) / len2 : 0;
      // Clamping keeps the nearest point within the segment, which gives the ends their round
      // caps.
      t = std::min(1.0f, std::max(0.0f, t));
      V2 c = pa + ab * t;
      float dx = q.x - c.x, dy = q.y - c.y;
      float dist = sqrtf(dx * dx + dy * dy);
      float r = r0 + (r1 - r0) * t;
      if (dist > r) continue;
      // The outermost pixel of the radius becomes outline, so a capsule thinner than 1 pixel in
      // radius has no shaded inside.
      if (dist > r - 1.0f) {
        cv.set(x, y, PAL_OUTLINE);
        continue;
      }
      // The offset from the centre line acts as the surface normal: up and to the right comes out
      // positive, down and to the left negative.
      float v = r > 0 ? (dx * lx + dy * ly) / r : 0;
      int ramp = (t >= band_lo && t <= band_hi) ? PAL_ACCENT : base;
      cv.set(x, y, shade_of(ramp, v, back));
    }
  }
}

// Joint positions in figure units, y downward. build() places them from the hip outwards and moves
// them together at the end, so a joint added here must join its `all` list too or it stays behind.
struct Skeleton {
  V2 hip, neck, shoulder, head, fa_el, fa_hand, ba_el, ba_hand;
  V2 fl_hip, fl_knee, fl_ankle, fl_toe, bl_hip, bl_knee, bl_ankle, bl_toe;
  float head_r;
};

Skeleton build(const CharDesc& d, const Pose& p) {
  const float H = d.height;
  // Lengths are fractions of the height; leg_len and arm_len change the limbs without touching the
  // torso. With height 100 and leg_len 1 the thigh is 25 and the shin 23.
  const float thigh = 0.25f * H * d.leg_len, shin = 0.23f * H * d.leg_len, foot = 0.07f * H;
  const float torso = 0.29f * H, neck = 0.04f * H;
  const float ua = 0.16f * H * d.arm_len, fa = 0.15f * H * d.arm_len;
  Skeleton s;
  s.head_r = d.head;
  // y = 0 is a temporary origin for the hip; its final height is known once the other joints are
  // placed.
  s.hip = {p.shift, 0};
  s.neck = s.hip + up_dir(p.torso) * torso;
  s.shoulder = s.hip + up_dir(p.torso) * (torso * 0.88f);
  s.head = s.neck + up_dir(p.torso + p.head) * (neck + d.head);
  s.fa_el = s.shoulder + limb_dir(p.fa_sh) * ua;
  // A child joint's angle is added to its parent's. In lp1 the shoulder is 92 and the elbow 0, so
  // the forearm runs straight on at 92, just above horizontal.
  s.fa_hand = s.fa_el + limb_dir(p.fa_sh + p.fa_el) * fa;
  s.ba_el = s.shoulder + limb_dir(p.ba_sh) * ua;
  s.ba_hand = s.ba_el + limb_dir(p.ba_sh + p.ba_el) * fa;
  s.fl_hip = s.hip + V2{1.5f, 0};
  s.fl_knee = s.fl_hip + limb_dir(p.fl_hip) * thigh;
  s.fl_ankle = s.fl_knee + limb_dir(p.fl_hip + p.fl_knee) * shin;
  // The foot stands 90 degrees forward of the shin, so it is flat under a vertical shin and tips
  // along with a slanted one.
  s.fl_toe = s.fl_ankle + limb_dir(p.fl_hip + p.fl_knee + 90) * foot;
  s.bl_hip = s.hip + V2{-1.5f, 0};
  s.bl_knee = s.bl_hip + limb_dir(p.bl_hip) * thigh;
  s.bl_ankle = s.bl_knee + limb_dir(p.bl_hip + p.bl_knee) * shin;
  s.bl_toe = s.bl_ankle + limb_dir(p.bl_hip + p.bl_knee + 90) * foot;
  // Place the figure: on the ground its lowest point touches the ground line,
  // in the air the hip rises `lift` above its standing height.
  float dy;
  // y grows downward, so the largest y plus radius is the lowest point, and moving by its negative
  // puts that point on y = 0. Any listed part can carry the figure, which lets lying poses rest on
  // the ground, and bending both knees lowers the hip instead of lifting the feet.
  if (!p.air) {
    float maxy = -1e9f;
    auto low = [&](V2 v, float r) { maxy = std::max(maxy, v.y + r); };
    low(s.fl_ankle, d.leg * 0.7f);
    low(s.bl_ankle, d.leg * 0.7f);
    low(s.fl_toe, d.leg * 0.6f);
    low(s.bl_toe, d.leg * 0.6f);
    low(s.fl_knee, d.leg);
    low(s.bl_knee, d.leg);
    low(s.hip, d.hips);
    low(s.neck, d.shoulders * 0.8f);
    low(s.head, d.head);
    low(s.fa_hand, d.arm);
    low(s.ba_hand, d.arm);
    low(s.fa_el, d.arm);
    low(s.ba_el, d.arm);
    dy = -maxy;
  } else {
    // Height in the air is measured from a straight leg, not from the pose's lowest point, so
    // tucking the legs doesn't pull the body down. A quarter of lift is applied: lift 20 raises
    // the hip by 5 units.
    dy = -(thigh + shin + d.leg * 0.7f) - p.lift * 0.25f;
  }
  V2 off{0, dy};
  V2* all[] = {&s.hip,    &s.neck,    &s.shoulder, &s.head,    &s.fa_el,    &s.fa_hand,
               &s.ba_el,  &s.ba_hand, &s.fl_hip,   &s.fl_knee, &s.fl_ankle, &s.fl_toe,
               &s.bl_hip, &s.bl_knee, &s.bl_ankle, &s.bl_toe};
  for (V2* v : all) *v = *v + off;
  return s;
}

// b holds left, top, right and bottom. Callers start it inside out, at 1e9 and -1e9, so the first
// disc sets all four edges.
void grow(float* b, V2 v, float r) {
  b[0] = std::min(b[0], v.x - r);
  b[1] = std::min(b[1], v.y - r);
  b[2] = std::max(b[2], v.x + r);
  b[3] = std::max(b[3], v.y + r);
}

// Gives a centre and half sizes in whole units. With x from -10 to 30 and shrink 0.9, cx is 10 and
// hw is 18; min_half keeps a thin part from collapsing to nothing.
Box box_of(const float* b, float shrink, float min_half) {
  Box x;
  x.cx = (int)lroundf((b[0] + b[2]) * 0.5f);
  x.cy = (int)lroundf((b[1] + b[3]) * 0.5f);
  x.hw = std::max((int)lroundf((b[2] - b[0]) * 0.5f * shrink), (int)min_half);
  x.hh = std::max((int)lroundf((b[3] - b[1]) * 0.5f * shrink), (int)min_half);
  return x;
}

}  // namespace

Figure render_pose(const CharDesc& d, const Pose& p, int w, int h, float ax, float ay,
                   float scale, int face) {
  Figure f;
  f.w = w;
  f.h = h;
  f.px.assign((size_t)w * h, PAL_CLEAR);
  Canvas cv{&f.px, w, h, ax, ay, scale};
  Skeleton s = build(d, p);
  // "none" leaves both arm segments in skin, "long" covers both, and another value covers the
  // upper arm alone.
  const bool sleeve_up = d.sleeves != "none", sleeve_low = d.sleeves == "long";
  const float ar = d.arm, lr = d.leg, hr = d.head;

  auto arm = [&](V2 el, V2 hand, bool back) {
    capsule(cv, s.shoulder, el, ar * 1.1f, ar, sleeve_up ? PAL_PRIMARY : PAL_SKIN, back);
    capsule(cv, el, hand, ar, ar * 0.85f, sleeve_low ? PAL_PRIMARY : PAL_SKIN, back);
    capsule(cv, hand, hand, ar * 1.2f, ar * 1.2f, PAL_ACCENT, back);
  };
  auto leg = [&](V2 hj, V2 knee, V2 ankle, V2 toe, bool back) {
    capsule(cv, hj, knee, lr * 1.15f, lr, PAL_SECONDARY, back);
    capsule(cv, knee, ankle, lr, lr * 0.75f, PAL_SECONDARY, back);
    capsule(cv, ankle, toe, lr * 0.7f, lr * 0.55f, PAL_ACCENT, back);
  };

  // There is no depth buffer: what is drawn later covers what came before. The far arm and leg go
  // first, then hair, coat, torso, head and face, and the near leg and arm last, where they may
  // cross the face.
  arm(s.ba_el, s.ba_hand, true);
  leg(s.bl_hip, s.bl_knee, s.bl_ankle, s.bl_toe, true);
  // Taking 90 from the head's up angle points to its rear, so hair roots and tails turn with the
  // head as the body leans or falls.
  V2 back_of_head = s.head + up_dir(p.torso + p.head - 90) * (hr * 0.6f);
  if (d.hair == "long") {
    V2 tail = back_of_head + up_dir(p.torso + p.head - 160) * (hr * 2.4f);
    capsule(cv, back_of_head, tail, hr * 0.75f, hr * 0.45f, PAL_HAIR, false);
  }
  if (d.hair == "bald") {
    V2 tail = back_of_head + up_dir(p.torso + p.head - 140) * (hr * 1.8f);
    capsule(cv, back_of_head, tail, hr * 0.28f, hr * 0.18f, PAL_ACCENT, false);
  }
  if (d.hair == "spiky") {
    for (int k = 0; k < 4; k++) {
      // Spikes at -100, -70, -40 and -10 degrees from the head's up direction fan from the rear to
      // the crown. They start at the centre of the head, and the head disc drawn later hides their
      // roots.
      float a = p.torso + p.head - 100 + 30.0f * k;
      V2 tip = s.head + up_dir(a) * (hr * 1.75f);
      capsule(cv, s.head, tip, hr * 0.5f, hr * 0.12f, PAL_HAIR, false);
    }
  }
  if (d.hair == "topknot") {
    V2 knot = s.head + up_dir(p.torso + p.head - 15) * (hr * 1.15f);
    capsule(cv, knot, knot, hr * 0.45f, hr * 0.45f, PAL_HAIR, false);
  }
  if (d.coat) {
    // The skirts of a coat hang between the thighs, flaring toward the knees.
    V2 knees = (s.fl_knee + s.bl_knee) * 0.5f;
    // The hem lies four fifths of the way from the hip to the midpoint of the knees, so the skirt
    // swings with the legs.
    V2 hem = s.hip + (knees - s.hip) * 0.8f;
    capsule(cv, s.hip, hem, d.hips * 1.05f, d.hips * 1.25f, PAL_PRIMARY, false);
  }
  // The accent band covers 4 to 16 percent of the way from hip to neck, which puts the belt just
  // above the hip.
  capsule(cv, s.hip, s.neck, d.hips, d.shoulders * 0.8f, PAL_PRIMARY, false, 0.04f, 0.16f);
  capsule(cv, s.head, s.head, hr, hr, PAL_SKIN, false);
  // Hair cap, headband and eye, in the head's own frame (tilted with it).
  {
    V2 c = cv.to(s.head);
    float r = hr * cv.scale;
    float a = (p.torso + p.head) * kDeg;
    float ca = cosf(a), sa = sinf(a);
    for (int y = (int)(c.y - r - 1); y <= (int)(c.y + r + 1); y++) {
      for (int x = (int)(c.x - r - 1); x <= (int)(c.x + r + 1); x++) {
        float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
        float dist = sqrtf(dx * dx + dy * dy);
        // Leaves the outline ring of the head capsule as it is.
        if (dist > r - 1.0f) continue;
        // u forward, v down in the head's frame
        float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
        float shade = (dx * 0.45f - dy * 0.89f) / r;
        bool hair = false, band = false;
        if (d.hair == "short" || d.hair == "long" || d.hair == "spiky")
          hair = v < -0.25f * r || (u < -0.3f * r && v < 0.35f * r);
        else if (d.hair == "topknot")
          hair = v < -0.35f * r || (u < -0.45f * r && v < 0.1f * r);
        else if (d.hair == "bald")
          band = fabsf(v + 0.35f * r) < 0.2f * r;
        if (hair) cv.set(x, y, shade_of(PAL_HAIR, shade, false));
        if (band) cv.set(x, y, shade_of(PAL_ACCENT, shade, false));
      }
    }
    // The face in profile: a nose past the outline, an eye with its pupil to
    // the front, a brow in the hair's dark shade and a mouth that shows the move.
    auto at = [&](float u, float v, uint8_t col) {
      // The inverse of the rotation above, from head coordinates back to pixels.
      float x = c.x + u * ca - v * sa, y = c.y + u * sa + v * ca;
      cv.set((int)floorf(x), (int)floorf(y), col);
    };
    const float px1 = 1.0f;  // one texel in head units
    // Half-pixel steps keep the features closed when the head is tilted; whole steps could skip
    // pixels after the rotation.
    for (float v = -0.05f * r; v <= 0.25f * r; v += 0.5f) {
      // The bump climbs from 0 at -0.05 r to full at 0.15 r, then drops to 0 at 0.25 r: a long
      // bridge and a short underside. With r = 10, v = 0.5 gives 0.5, or 0.8 pixels after the
      // factor 1.6.
      float bump = (v < 0.15f * r) ? (v + 0.05f * r) / (0.2f * r) : (0.25f * r - v) / (0.1f * r);
      bump = std::max(0.0f, std::min(1.0f, bump)) * 1.6f;
      for (float u = r - 1.0f; u <= r - 1.0f + bump; u += 0.5f) at(u, v, (uint8_t)(PAL_SKIN + 1));
      at(r - 0.5f + bump, v, PAL_OUTLINE);
    }
    const float eu = 0.42f * r, ev = -0.08f * r;
    if (face == FACE_HURT) {  // shut tight
      for (float u = eu - px1; u <= eu + 1.5f * px1; u += 0.5f) at(u, ev + 0.5f, PAL_OUTLINE);
    } else {
      for (float u = eu - px1; u <= eu + px1; u += 0.5f)
        for (float v = ev - px1; v <= ev + px1 * 0.6f; v += 0.5f) at(u, v, PAL_EYE);
      for (float v = ev - px1; v <= ev + px1 * 0.6f; v += 0.5f) at(eu + px1 * 1.2f, v, PAL_OUTLINE);
    }
    // Brows: calm level, fierce dipping to the nose, stern thick and low.
    float tilt = d.brows == "fierce" ? 0.28f : (d.brows == "stern" ? 0.1f : -0.05f);
    // Pain overrides the character's own brows: a negative tilt raises the end near the nose, the
    // reverse of fierce.
    if (face == FACE_HURT) tilt = -0.35f;
    float bv = ev - (d.brows == "stern" ? 1.6f : 2.1f) * px1 - 0.06f * r;
    for (float u = eu - 1.6f * px1; u <= eu + 2.0f * px1; u += 0.5f) {
      // v grows downward, so a positive tilt dips toward the nose: 0.28 across the 3.6 pixel brow
      // drops it by about one pixel.
      float v = bv + (u - eu) * tilt;
      at(u, v, (uint8_t)PAL_HAIR);
      if (d.brows == "stern") at(u, v + 0.7f, (uint8_t)PAL_HAIR);
    }
    const float mu = 0.62f * r, mv = 0.5f * r;
    if (face == FACE_SHOUT || face == FACE_HURT) {  // open
      for (float u = mu - px1; u <= mu + 1.8f * px1; u += 0.5f)
        for (float v = mv - 0.6f * px1; v <= mv + 1.2f * px1; v += 0.5f) at(u, v, PAL_OUTLINE);
    } else if (face == FACE_GRIN) {
      // The line rises a quarter pixel per pixel toward the front, which lifts the corner of the
      // mouth.
      for (float u = mu - 1.2f * px1; u <= mu + 1.8f * px1; u += 0.5f)
        at(u, mv + 0.25f * (mu - u), PAL_OUTLINE);
      at(mu + 0.5f, mv + 0.6f, PAL_EYE);
    } else {
      for (float u = mu - 0.6f * px1; u <= mu + 1.6f * px1; u += 0.5f)
        at(u, mv, (uint8_t)(PAL_SKIN + 0));
    }
  }
  leg(s.fl_hip, s.fl_knee, s.fl_ankle, s.fl_toe, false);
  arm(s.fa_el, s.fa_hand, false);

  // Boxes, in figure units relative to the anchor.
  float b[4] = {1e9f, 1e9f, -1e9f, -1e9f};
  grow(b, s.hip, d.hips);
  grow(b, s.neck, d.shoulders * 0.6f);
  grow(b, s.head, hr);
  grow(b, s.bl_knee, lr);
  grow(b, s.bl_ankle, lr * 0.7f);
  // A kicking leg stays out of the body box and gets limb_hurt below instead. The arms are not in
  // the body box for any pose.
  if (p.strike != 2) {
    grow(b, s.fl_knee, lr);
    grow(b, s.fl_ankle, lr * 0.7f);
  }
  f.body = box_of(b, 0.9f, 6);
  // The body box stays on the drawn body (limbs flung out in a fall can pull
  // the joints' box past it).
  if (scale == 1.0f) {
    // At scale 1 a pixel equals a figure unit, so the drawn extent compares with the box once the
    // anchor is subtracted. x1 and y1 are one past the last drawn pixel; on an empty canvas x1
    // stays -1 and the trim is skipped.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (f.px[(size_t)y * w + x] != PAL_CLEAR) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x + 1);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y + 1);
        }
    if (x1 > x0) {
      int l = std::max(f.body.cx - f.body.hw, x0 - (int)ax), r = std::min(f.body.cx + f.body.hw, x1 - (int)ax);
      int t = std::max(f.body.cy - f.body.hh, y0 - (int)ay), bo = std::min(f.body.cy + f.body.hh, y1 - (int)ay);
      // A trim that would leave less than 4 units either way is dropped and the box from the
      // joints stays. Halving rounds odd sizes inward: -9 to 12 becomes centre 1 and half width
      // 10, which spans -9 to 11.
      if (r - l >= 4 && bo - t >= 4) {
        f.body.cx = (l + r) / 2;
        f.body.hw = (r - l) / 2;
        f.body.cy = (t + bo) / 2;
        f.body.hh = (bo - t) / 2;
      }
    }
  }
  // The striking limb: the forearm or the shin (and foot) can be hit; the
  // attack box sits on the fist or foot and reaches `reach` past the hurt box
  // on the striking side.
  float l[4] = {1e9f, 1e9f, -1e9f, -1e9f};
  float a[4] = {1e9f, 1e9f, -1e9f, -1e9f};
  V2 tip{0, 0}, dir{1, 0};
  // 1 strikes with the near arm, 3 with the far arm and 2 with the near leg. Both branches fill
  // the same l, a, tip and dir, so the reach code further down serves all three.
  if (p.strike == 1 || p.strike == 3) {
    V2 el = p.strike == 1 ? s.fa_el : s.ba_el, hand = p.strike == 1 ? s.fa_hand : s.ba_hand;
    grow(l, el, ar);
    grow(l, hand, ar * 1.2f);
    tip = hand;
    dir = hand - el;
    grow(a, hand, ar * 1.3f);
  } else if (p.strike == 2) {
    // The hurt part starts 30 percent of the way down the shin, so the thigh is not in it.
    grow(l, s.fl_knee + (s.fl_ankle - s.fl_knee) * 0.3f, lr * 0.9f);
    grow(l, s.fl_ankle, lr * 0.8f);
    grow(l, s.fl_toe, lr * 0.6f);
    V2 mid = (s.fl_ankle + s.fl_toe) * 0.5f;
    tip = mid;
    dir = s.fl_ankle - s.fl_knee;
    grow(a, s.fl_ankle, lr * 0.9f);
    grow(a, s.fl_toe, lr * 0.8f);
  }
  if (p.strike) {
    // strike must be 1, 2 or 3 by now; for another value l and a would still be inside out.
    f.limb_hurt = box_of(l, 1.0f, 3);
    // The blow covers the whole striking forearm or shin as well.
    for (int i = 0; i < 2; i++) a[i] = std::min(a[i], l[i]);
    // Indexes 2 and 3 are the right and bottom edges, hence max here where left and top take min.
    for (int i = 2; i < 4; i++) a[i] = std::max(a[i], l[i]);
    // The reach goes the way the limb points, at least forward or up.
    float len = sqrtf(dir.x * dir.x + dir.y * dir.y);
    // A limb of zero length has no direction, so it counts as pointing forward, which also avoids
    // a division by zero.
    V2 u = len > 0 ? dir * (1.0f / len) : V2{1, 0};
    float m = p.reach;
    // The far point lies beyond the tip by the reach plus 1.3 limb radii: reach 5 with radius 4
    // puts it 10.2 units out.
    V2 far = tip + u * (m + (p.strike == 2 ? lr : ar) * 1.3f);
    grow(a, far, 1.0f);
    // Past the hurt box's edge on the side the limb points to, by the margin.
    if (u.x > 0.3f) a[2] = std::max(a[2], l[2] + m);
    // Each direction part beyond 0.3 moves its own edge, so a diagonal blow stretches two. The
    // chp1 forearm at 138 + 5 = 143 degrees points to about (0.6, -0.8) and gains reach both
    // forward and upward.
    if (u.x < -0.3f) a[0] = std::min(a[0], l[0] - m);
    if (u.y < -0.3f) a[1] = std::min(a[1], l[1] - m);
    if (u.y > 0.3f) a[3] = std::max(a[3], l[3] + m);
    f.limb = box_of(a, 1.0f, 4);
  }
  f.head_x = s.head.x;
  f.head_y = s.head.y;
  f.head_r = hr;
  return f;
}

// ---- the pose list --------------------------------------------------------------

namespace {

// Angles in degrees; the head, elbow and knee values are relative to the part they hang on. Fields
// not listed, such as reach and strike, keep the defaults of Pose. The wrappers below change
// separate fields of a copy, so they nest in any order.
Pose P(float torso, float head, float fa_sh, float fa_el, float ba_sh, float ba_el, float fl_hip,
       float fl_knee, float bl_hip, float bl_knee) {
  Pose p;
  p.torso = torso;
  p.head = head;
  p.fa_sh = fa_sh;
  p.fa_el = fa_el;
  p.ba_sh = ba_sh;
  p.ba_el = ba_el;
  p.fl_hip = fl_hip;
  p.fl_knee = fl_knee;
  p.bl_hip = bl_hip;
  p.bl_knee = bl_knee;
  return p;
}
Pose air(Pose p, float lift) {
  p.air = true;
  p.lift = lift;
  return p;
}
Pose strike(Pose p, int limb) {
  p.strike = limb;
  return p;
}
Pose heavy(Pose p) {
  p.reach = 5;
  return p;
}
Pose shift(Pose p, float dx) {
  p.shift = dx;
  return p;
}

// Leg sets.
const float ST_F = 18, ST_FK = -16, ST_B = -20, ST_BK = -8;    // fighting stance
// A negative knee folds the shin back: 80 - 120 leaves the crouching front shin at -40, with the
// foot behind the knee.
const float CR_F = 80, CR_FK = -120, CR_B = 15, CR_BK = -115;  // crouch
const float TK_F = 85, TK_FK = -115, TK_B = 40, TK_BK = -110;  // air tuck

// A pose's place in this list is its frame number, so inserting or moving a line renumbers those
// after it. styled() and frame_face() choose poses by name, so a rename must be carried into their
// name lists too.
std::vector<NamedPose> make_list() {
  std::vector<NamedPose> v;
  auto add = [&](const char* n, Pose p) { v.push_back({n, p}); };
  // standing and moving
  add("stand0", P(8, -4, 40, 85, 25, 95, ST_F, ST_FK, ST_B, ST_BK));
  add("stand1", P(10, -2, 38, 88, 22, 98, ST_F + 2, ST_FK - 4, ST_B, ST_BK - 4));
  // The arms swing against the legs.
  add("walk0", P(9, -4, 28, 80, 38, 95, 28, -10, -22, -6));
  add("walk1", P(11, -3, 38, 88, 28, 92, 10, -35, -4, -4));
  add("walk2", P(9, -4, 52, 92, 14, 85, -16, -10, 24, -10));
  add("walk3", P(11, -3, 40, 88, 26, 92, -4, -4, 12, -35));
  add("crouch", P(22, -12, 50, 90, 35, 95, CR_F, CR_FK, CR_B, CR_BK));
  add("jump_rise", air(P(5, -5, 130, 30, 100, 40, 60, -95, 10, -60), 10));
  add("jump_tuck", air(P(15, 0, 60, 90, 40, 100, TK_F, TK_FK, TK_B, TK_BK), 22));
  add("jump_fall", air(P(5, 5, 70, 40, 40, 50, 25, -30, -10, -35), 10));
  // standing normals
  add("lp0", P(12, -4, 55, 70, 25, 100, ST_F, ST_FK, ST_B, ST_BK));
  add("lp1", strike(P(14, -4, 92, 0, 25, 105, ST_F, ST_FK, ST_B, ST_BK), 1));
  add("hp0", P(-4, -2, 20, 110, 45, 80, ST_F, ST_FK, ST_B, ST_BK));
  add("hp1", heavy(strike(shift(P(26, -6, 88, 0, 10, 110, 30, -30, -30, -4), 4), 1)));
  add("hp2", P(18, -4, 70, 40, 15, 110, 25, -24, -25, -6));
  add("lk0", P(0, 0, 45, 90, 30, 95, 60, -80, -5, 0));
  add("lk1", strike(P(-8, 0, 45, 90, 30, 95, 78, -22, -5, 0), 2));
  add("hk0", P(-10, 0, 40, 95, 20, 95, 70, -100, -8, 0));
  add("hk1", heavy(strike(shift(P(-26, 4, 50, 90, 10, 80, 98, -2, -12, 0), 3), 2)));
  add("hk2", P(-6, 0, 45, 90, 25, 95, 50, -60, -10, 0));
  // crouching normals
  add("clp1", strike(P(22, -12, 90, 0, 35, 95, CR_F, CR_FK, CR_B, CR_BK), 1));
  add("chp0", P(10, -8, 30, 100, 35, 95, CR_F, CR_FK, CR_B, CR_BK));
  add("chp1", heavy(strike(P(5, -10, 138, 5, 30, 100, 60, -90, 10, -100), 1)));
  add("clk1", strike(P(10, -10, 50, 90, 35, 95, 92, -4, CR_B, CR_BK), 2));
  add("chk0", P(35, -15, 20, 40, 5, 30, CR_F, CR_FK, CR_B, CR_BK));
  add("chk1", heavy(strike(P(45, -20, 10, 20, 0, 20, 96, -2, 20, -120), 2)));
  // air normals
  add("jlp1", strike(air(P(12, 0, 72, 0, 40, 100, TK_F, TK_FK, TK_B, TK_BK), 18), 1));
  add("jhp1", heavy(strike(air(P(25, 5, 55, 0, 30, 110, 70, -100, 30, -90), 18), 1)));
  add("jlk1", strike(air(P(-5, 0, 60, 90, 40, 100, 100, -4, 40, -110), 18), 2));
  add("jhk1", heavy(strike(air(P(-15, 5, 70, 80, 30, 90, 58, -2, 20, -90), 14), 2)));
  // guards and hits
  add("guard", P(2, -6, 55, 110, 45, 120, ST_F, ST_FK, ST_B, ST_BK));
  add("guard_crouch", P(14, -10, 60, 110, 50, 115, CR_F, CR_FK, CR_B, CR_BK));
  add("guard_air", air(P(5, -6, 60, 110, 50, 115, TK_F, TK_FK, TK_B, TK_BK), 16));
  add("hit_light", P(-14, -18, 5, 40, -10, 30, ST_F - 4, ST_FK, ST_B - 4, ST_BK));
  add("hit_heavy", P(-28, -28, -20, 30, -30, 20, 24, -28, -24, -4));
  add("hit_crouch", P(-5, -22, 10, 40, 0, 30, CR_F, CR_FK, CR_B, CR_BK));
  add("fly", air(P(-60, -20, -140, 10, -120, 20, 50, -30, 20, -40), 26));
  add("fall", air(P(-85, -10, -110, 10, -150, 10, 70, -35, 40, -30), 8));
  // Not airborne, so build() rests it on the ground: the torso lies level at -90 with the head to
  // the rear, and both legs point forward near 90.
  add("lying", P(-90, 0, -85, 5, -95, 0, 92, -4, 88, -6));
  add("getup0", P(-35, 10, -40, 0, -20, 0, 88, -70, 80, -100));
  add("getup1", P(25, -10, 40, 60, 20, 60, 75, -110, 10, -110));
  // thrown (the throw-pose table)
  add("thrown_held", P(-20, -25, 20, 30, 10, 20, 10, -20, -10, -20));
  add("thrown_lift", P(-40, -30, -160, 20, -140, 10, 40, -50, 10, -40));
  add("thrown_spun", P(-95, -10, -100, 10, -140, 10, 95, -10, 80, -20));
  add("thrown_upside", P(-175, 0, -170, 0, -190, 0, 175, -5, 165, -15));
  // throw
  add("throw_grab", P(14, -6, 85, 20, 80, 30, 25, -24, -25, -6));
  add("throw_lift", P(-12, -20, 165, 10, 160, 15, 12, -8, -18, -4));
  add("throw_toss", P(35, -10, 50, 10, 40, 10, 35, -35, -30, -4));
  // specials
  add("proj0", P(-6, -4, -35, 70, -25, 80, 20, -18, -20, -6));
  add("proj1", shift(P(22, -6, 90, 0, 85, 0, 40, -40, -30, -4), 3));
  add("aa0", P(20, -10, 100, 40, 35, 95, CR_F, CR_FK, CR_B, CR_BK));
  add("aa1", heavy(strike(shift(air(P(12, -15, 132, 0, 20, 100, 80, -100, -10, -20), 22), 5), 1)));
  add("hop1", heavy(strike(air(P(-15, 0, 60, 90, 30, 90, 92, -2, 50, -120), 20), 2)));
  add("slide1", heavy(strike(P(-50, 10, -50, 10, -60, 10, 90, -2, 60, -120), 2)));
  add("rush1", heavy(strike(shift(P(35, -10, 90, 0, 70, 20, 40, -50, -40, -4), 6), 1)));
  add("super0", P(0, 8, -25, 95, -20, 95, 28, -24, -28, -6));
  add("superA", heavy(strike(shift(P(20, -6, 92, 0, 10, 120, 30, -30, -30, -4), 4), 1)));
  // The counterpart of superA with the arms' roles swapped: the far arm is straight at 92, so the
  // limb is 3.
  add("superB", heavy(strike(shift(P(24, -6, 15, 120, 92, 0, 30, -30, -30, -4), 4), 3)));
  // The leg is raised to 160, almost overhead, with no strike set; the blow belongs to over1,
  // where it has come down to 75.
  add("over0", air(P(-10, 0, 60, 90, 40, 100, 160, -10, 20, -60), 20));
  add("over1", heavy(strike(air(P(15, 0, 60, 90, 40, 100, 75, -2, 20, -60), 14), 2)));
  add("dash", air(P(-12, -4, 30, 80, 10, 90, 30, -40, -10, -30), 4));
  add("win0", P(-4, -10, 172, 10, 10, 0, 8, -4, -8, -2));
  add("win1", P(-4, -14, 45, 130, 45, 125, 10, -2, -10, -2));
  add("aak1", heavy(strike(air(P(-35, 5, -60, 60, -80, 40, 150, -5, 30, -100), 22), 2)));
  return v;
}

}  // namespace

const std::vector<NamedPose>& pose_list() {
  // Built on the first call and constant afterwards, so indexes and references into it hold for
  // the rest of the run.
  static const std::vector<NamedPose> list = make_list();
  return list;
}

int pose_index(const char* name) {
  const std::vector<NamedPose>& l = pose_list();
  for (size_t i = 0; i < l.size(); i++)
    if (strcmp(l[i].name, name) == 0) return (int)i;
  // An unknown name ends the program, so a typo can't quietly select another pose.
  fprintf(stderr, "chargen: no pose named %s\n", name);
  abort();
}

// ---- the style layer and the in-betweens ---------------------------------------

namespace {

// a and b are indexes into pose_list(), and t is the fraction from a to b before ease() is
// applied.
struct Tween {
  int a, b;
  float t;
  std::string name;
};
// The one shared list of in-betweens, filled by tween() and read by the frame functions. Entries
// are not removed or reordered, so an issued number stays good, but pointers into the list can go
// stale when it grows.
std::vector<Tween>& tweens() {
  static std::vector<Tween> v;
  return v;
}

bool in(const char* name, std::initializer_list<const char*> set) {
  for (const char* s : set)
    if (strcmp(name, s) == 0) return true;
  return false;
}

bool prefix(const char* name, const char* p) { return strncmp(name, p, strlen(p)) == 0; }

// Maps a joint name from the overrides to its field, or null for an unknown name. The twelve
// fields are the same ones that frame_pose() blends.
float* joint(Pose& p, const std::string& j) {
  if (j == "torso") return &p.torso;
  if (j == "head") return &p.head;
  if (j == "fa_sh") return &p.fa_sh;
  if (j == "fa_el") return &p.fa_el;
  if (j == "ba_sh") return &p.ba_sh;
  if (j == "ba_el") return &p.ba_el;
  if (j == "fl_hip") return &p.fl_hip;
  if (j == "fl_knee") return &p.fl_knee;
  if (j == "bl_hip") return &p.bl_hip;
  if (j == "bl_knee") return &p.bl_knee;
  if (j == "lift") return &p.lift;
  if (j == "shift") return &p.shift;
  return nullptr;
}

// A key pose as this character stands in it.
Pose styled(const CharDesc& d, int n) {
  // n must be a key index, as it is used unchecked. The changes go into a copy, so the shared list
  // keeps its base angles for the next character.
  const NamedPose& np = pose_list()[n];
  Pose p = np.pose;
  const char* name = np.name;
  bool stance = in(name, {"stand0", "stand1", "guard", "lp0", "lp1", "hp0", "proj0", "super0",
                          "throw_grab", "win1"}) ||
                prefix(name, "walk");
  bool upright = stance || in(name, {"hp1", "hp2", "lk0", "lk1", "hk0", "hk1", "hk2", "proj1",
                                     "rush1", "superA", "superB", "throw_toss", "win0"});
  bool guarding = in(name, {"stand0", "stand1", "guard", "guard_crouch", "guard_air", "crouch"}) ||
                  prefix(name, "walk");
  if (upright) p.torso += d.lean;
  if (stance) {
    // The width scales the spread of the legs, and the hips make up for part of the knee bend.
    // With stance_w 1.2 and stance_bend 10, the front hip of stand0 goes from 18 to 26.6 and its
    // knee from -16 to -26, leaving the shin almost upright at 0.6.
    p.fl_hip = p.fl_hip * d.stance_w + d.stance_bend * 0.5f;
    p.bl_hip = p.bl_hip * d.stance_w + d.stance_bend * 0.3f;
    p.fl_knee -= d.stance_bend;
    p.bl_knee -= d.stance_bend * 0.7f;
  }
  if (guarding) {
    p.fa_sh += d.guard;
    p.ba_sh += d.guard;
    // The elbow adds half of guard to the shoulder's share, so the forearm turns by 1.5 times
    // guard in all.
    p.fa_el += d.guard * 0.5f;
    p.ba_el += d.guard * 0.5f;
  }
  if (strcmp(name, "stand1") == 0) {  // the bottom of a breath
    // Deeper knees sink the whole body, because build() keeps the lowest point on the ground.
    p.fl_knee -= 5 * d.idle_depth;
    p.bl_knee -= 4 * d.idle_depth;
    p.torso += 2 * d.idle_depth;
    p.fa_sh -= 3 * d.idle_depth;
    p.ba_sh -= 3 * d.idle_depth;
  }
  for (const auto& o : d.overrides)
    if (o.first == name)
      for (const auto& jv : o.second) {
        // Overrides come last and replace the value outright, so lean, stance and guard have no
        // effect on that joint. An unknown joint name is skipped without a message.
        float* j = joint(p, jv.first);
        if (j) *j = jv.second;
      }
  // Heavier fighters reach further past their limbs.
  p.reach *= std::max(1.0f, d.power);
  return p;
}

// Slow at both ends and symmetrical: 0.25 gives about 0.156 and 0.75 about 0.844, which add up to
// 1. The reuse of reversed pairs in tween() depends on this.
float ease(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// Returns the frame number of a blend and registers it on first use. The same pair reversed counts
// as a match: lp0 to lp1 at 0.25 and lp1 to lp0 at 0.75 share one drawing.
int tween(const char* a, const char* b, float t) {
  int ia = pose_index(a), ib = pose_index(b);
  std::vector<Tween>& v = tweens();
  for (size_t i = 0; i < v.size(); i++)
    if ((v[i].a == ia && v[i].b == ib && fabsf(v[i].t - t) < 1e-4f) ||
        (v[i].a == ib && v[i].b == ia && fabsf(v[i].t - (1 - t)) < 1e-4f))
      return SPRITE_TWEEN + (int)i;
  char n[96];
  snprintf(n, sizeof n, "%s>%s %.2f", a, b, t);
  v.push_back({ia, ib, t, n});
  int total = SPRITE_TWEEN + (int)v.size();
  // Key poses and in-betweens share the sheets, so the limit applies to their sum.
  if ((int)v.size() + (int)pose_list().size() > FRAME_SHEETS * FRAMES_PER_SHEET) {
    fprintf(stderr, "chargen: more drawings than the sheets hold (%d)\n", total);
    abort();
  }
  return total - 1;
}

// One past the highest frame number, not the number of drawings: any numbers between the end of
// the key list and SPRITE_TWEEN stand for no frame, and frame_name() returns null for them.
int frame_count() { return SPRITE_TWEEN + (int)tweens().size(); }

static bool is_key(int n) { return n >= 0 && n < (int)pose_list().size(); }
// The key list must not grow past SPRITE_TWEEN, or a number would pass both tests and be taken as
// a key.
static bool is_tween(int n) { return n >= SPRITE_TWEEN && n < frame_count(); }

const char* frame_name(int n) {
  if (is_key(n)) return pose_list()[n].name;
  // This pointer belongs to the list entry, so use or copy it before another tween() call adds
  // one.
  if (is_tween(n)) return tweens()[n - SPRITE_TWEEN].name.c_str();
  return nullptr;
}

// A number that isn't a key is taken as an in-between without a check, so pass numbers for which
// frame_name() returns a name.
Pose frame_pose(const CharDesc& d, int n) {
  if (is_key(n)) return styled(d, n);
  const Tween& tw = tweens()[n - SPRITE_TWEEN];
  // Both ends are styled before the blend, so the character's stance and overrides carry into the
  // in-between.
  Pose a = styled(d, tw.a), b = styled(d, tw.b);
  float k = ease(tw.t);
  Pose p = a;
  float* pa[] = {&p.torso,  &p.head,    &p.fa_sh,  &p.fa_el,   &p.ba_sh, &p.ba_el,
                 &p.fl_hip, &p.fl_knee, &p.bl_hip, &p.bl_knee, &p.lift,  &p.shift};
  // The loop pairs the two arrays by position, so they must list the same fields in the same
  // order.
  const float* pb[] = {&b.torso,  &b.head,    &b.fa_sh,  &b.fa_el,   &b.ba_sh, &b.ba_el,
                       &b.fl_hip, &b.fl_knee, &b.bl_hip, &b.bl_knee, &b.lift,  &b.shift};
  // Angles blend as plain numbers, not along the shorter turn: from 160 to -160 a limb swings
  // through 0.
  for (int i = 0; i < 12; i++) *pa[i] = *pa[i] + (*pb[i] - *pa[i]) * k;
  p.strike = 0;  // in-betweens never hit
  // ease() maps 0.5 to itself, so the switch comes at the halfway point, where b decides.
  p.air = k < 0.5f ? a.air : b.air;
  // build() ignores lift on the ground, so a blend across takeoff or landing takes the airborne
  // pose's lift whole instead of mixing in the other one.
  if (a.air != b.air) p.lift = a.air ? a.lift : b.lift;
  return p;
}

bool frame_strike(int n) { return is_key(n) && pose_list()[n].pose.strike != 0; }

int frame_face(int n) {
  const char* name = frame_name(n);
  if (!name) return FACE_PLAIN;
  // An in-between wears the face of the nearer key pose; exactly halfway, it is that of b.
  if (is_tween(n)) name = pose_list()[tweens()[n - SPRITE_TWEEN].t < 0.5f
                                          ? tweens()[n - SPRITE_TWEEN].a
                                          : tweens()[n - SPRITE_TWEEN].b]
                              .name;
  // "thrown" doesn't match throw_grab, throw_lift or throw_toss, so the thrower is not given the
  // hurt face.
  if (prefix(name, "hit") || prefix(name, "thrown") || in(name, {"fly", "fall", "lying"}))
    return FACE_HURT;
  if (prefix(name, "win")) return FACE_GRIN;
  int k = pose_index(name);
  // The strike is read from the key pose, so an in-between close to a blow shouts as well,
  // although frame_pose() clears its own strike.
  if (pose_list()[k].pose.strike ||
      in(name, {"proj1", "super0", "throw_lift", "throw_toss", "aa0"}))
    return FACE_SHOUT;
  return FACE_PLAIN;
}
