// chargen: writes the eight fighters' data files (sprite sets with their sheets
// and the side-2 palette, scripts and paths, command lists, configure files),
// the shared effect files (hit sparks, projectiles) and contact sheets of the
// poses for a person to look at.
//
//   chargen <datasrc/chars> <data tree> <shots folder>
#include "chargen.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "moves.h"
#include "pl_image.h"

namespace {

const char* const kNames[CHAR_COUNT] = {"vidu",  "zore", "voz",   "daderu",
                                        "deroz", "vuru", "ridiz", "raze"};

bool write_text(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

}  // namespace

namespace {

const uint8_t kTrns[1] = {0};

void blit(std::vector<uint8_t>& sheet, const Figure& f, int x0, int y0) {
  for (int y = 0; y < f.h; y++)
    for (int x = 0; x < f.w; x++) {
      uint8_t c = f.px[(size_t)y * f.w + x];
      int sx = x0 + x, sy = y0 + y;
      if (c && sx >= 0 && sy >= 0 && sx < SHEET_PX && sy < SHEET_PX)
        sheet[(size_t)sy * SHEET_PX + sx] = c;
    }
}

std::string box_text(const Box& b) {
  char t[64];
  snprintf(t, sizeof t, "%d %d %d %d", b.cx, b.cy, b.hw, b.hh);
  return t;
}

struct Rendered {
  std::vector<int> numbers;  // sprite number of each drawing
  std::vector<Figure> figs;
  std::vector<std::vector<uint8_t>> sheets;
  const Figure& fig(int n) const {
    for (size_t i = 0; i < numbers.size(); i++)
      if (numbers[i] == n) return figs[i];
    fprintf(stderr, "chargen: no drawing %d\n", n);
    abort();
  }
};

// The sheet place of sprite n: key poses first, the in-betweens after them.
int frame_slot(int n) {
  return n < SPRITE_TWEEN ? n : (int)pose_list().size() + (n - SPRITE_TWEEN);
}

Rendered render_char(const CharDesc& d) {
  Rendered r;
  r.sheets.assign(CHAR_SHEETS, std::vector<uint8_t>((size_t)SHEET_PX * SHEET_PX, PAL_CLEAR));
  std::vector<int> all;
  for (int n = 0; n < (int)pose_list().size(); n++) all.push_back(n);
  for (int n = SPRITE_TWEEN; n < frame_count(); n++) all.push_back(n);
  for (int n : all) {
    Figure f = render_pose(d, frame_pose(d, n), FRAME_W, FRAME_H, FRAME_ANCHOR_X, FRAME_ANCHOR_Y,
                           1, frame_face(n));
    add_rim(f.px, f.w, f.h);
    int k = frame_slot(n), sheet = k / FRAMES_PER_SHEET, slot = k % FRAMES_PER_SHEET;
    blit(r.sheets[sheet], f, (slot % FRAMES_PER_ROW) * FRAME_W, (slot / FRAMES_PER_ROW) * FRAME_H);
    r.numbers.push_back(n);
    r.figs.push_back(f);
  }
  // Cut-in portrait (192 x 192 at the sheet's corner, anchor at (40, 96)): a
  // bust drawn at its own scale, and the face icon (32 x 32 beside it).
  std::vector<uint8_t>& ps = r.sheets[PORTRAIT_SHEET];
  std::vector<uint8_t> portrait(192 * 192, PAL_CLEAR), icon(32 * 32, PAL_CLEAR);
  paint_face(d, portrait, 192, 192, 92, 78, 46, true);
  paint_face(d, icon, 32, 32, 16, 17.5f, 10.5f, true);
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 192; x++) ps[(size_t)y * SHEET_PX + x] = portrait[(size_t)y * 192 + x];
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) ps[(size_t)y * SHEET_PX + 192 + x] = icon[(size_t)y * 32 + x];
  return r;
}

std::string sprite_text(const CharDesc& d, const Rendered& r, int side) {
  std::string dir = "char\\" + d.name + "\\";
  std::string o = "; " + d.name + ", side " + std::to_string(side + 1) +
                  (side ? ": the same sheets in the side-2 colours\n" : "\n");
  if (side) o += "#PALETTE " + dir + "side2.pal\n";
  o += "#BMPDEFINE\n";
  for (int s = 0; s < CHAR_SHEETS; s++)
    o += "#PURELOAD " + dir + "sheet" + std::to_string(s) + ".png " + std::to_string(s) + "\n";
  o += "#BMPDEFINEEND\n";
  char b[256];
  for (size_t i = 0; i < r.figs.size(); i++) {
    const Figure& f = r.figs[i];
    int n = r.numbers[i];
    bool strike = frame_strike(n);
    int k = frame_slot(n), sheet = k / FRAMES_PER_SHEET, slot = k % FRAMES_PER_SHEET;
    snprintf(b, sizeof b, "; %s\n#SPRITE %d %d\n", frame_name(n), n, strike ? 2 : 1);
    o += b;
    Box none;
    snprintf(b, sizeof b, "%d %d %d %d %d %d %d %s %s\n", -FRAME_ANCHOR_X, -FRAME_ANCHOR_Y, sheet,
             (slot % FRAMES_PER_ROW) * FRAME_CELLS_W, (slot / FRAMES_PER_ROW) * FRAME_CELLS_H,
             FRAME_CELLS_W, FRAME_CELLS_H, box_text(strike ? f.limb : none).c_str(),
             box_text(f.body).c_str());
    o += b;
    if (strike) {
      // The striking forearm or shin can be hit too: a hurt box on an empty cell.
      snprintf(b, sizeof b, "0 0 %d %d %d 1 1 0 0 0 0 %s\n", sheet, BLANK_CELL, BLANK_CELL,
               box_text(f.limb_hurt).c_str());
      o += b;
    }
  }
  snprintf(b, sizeof b, "; cut-in portrait\n#SPRITE %d 1\n-40 -96 %d 0 0 12 12 0 0 0 0 0 0 0 0\n",
           SPRITE_PORTRAIT, PORTRAIT_SHEET);
  o += b;
  snprintf(b, sizeof b, "; face icon\n#SPRITE %d 1\n-16 -16 %d 12 0 2 2 0 0 0 0 0 0 0 0\n",
           SPRITE_ICON, PORTRAIT_SHEET);
  o += b;
  snprintf(b, sizeof b,
           "; empty (the throw overlay)\n#SPRITE %d 1\n0 0 0 %d %d 1 1 0 0 0 0 0 0 0 0\n",
           SPRITE_BLANK, BLANK_CELL, BLANK_CELL);
  o += b;
  o += "#SPRITEALLEND\n";
  return o;
}

std::string path_text(const CharDesc& d) {
  std::string o =
      "; " + d.name + ": paths, stepped paths and scripts (numbers: datasrc/chars/NUMBERING.txt)\n";
  o += path_sections(d);
  for (const Script& s : build_scripts(d)) {
    o += "; " + s.what + "\n#SCRIPT " + std::to_string(s.number) + "\n" +
         std::to_string(s.lines.size()) + "\n";
    for (const Line& l : s.lines) o += script_line_text(l) + "\n";
    o += "#SCRIPTEND\n";
  }
  o += "#ALLPATHEND\n";
  return o;
}

// ---- effects ------------------------------------------------------------------------

// Effect palette: 0 clear, 1 outline, then ramps of four from light to dark.
enum {
  EP_HIT = 2,
  EP_GUARD = 6,
  EP_BU = 10,
  EP_FZ = 14,
  EP_PZ = 18,
  EP_HC = 22,
  EP_DUST = 26,
  EP_PROJ = 30,  // each fighter's shot: core, light, mid, deep
  EP_GLOW = EP_PROJ + 4 * CHAR_COUNT,  // each fighter's shot: its see-through glow
  EP_USED = EP_GLOW + CHAR_COUNT
};

// A shot's colours, from its fighter's colour: a white-hot core, the colour
// itself and a deep shade of it, a dark outline (the shared one) and a pale
// glow around that, so that one of them stands out whatever the stage.
void shot_ramp(uint8_t* rgb, uint8_t* alpha, int c, Rgb col) {
  auto put = [&](int i, float white, float k) {
    rgb[3 * i] = (uint8_t)std::min(255.0f, col.r * k + (255 - col.r * k) * white);
    rgb[3 * i + 1] = (uint8_t)std::min(255.0f, col.g * k + (255 - col.g * k) * white);
    rgb[3 * i + 2] = (uint8_t)std::min(255.0f, col.b * k + (255 - col.b * k) * white);
  };
  int base = EP_PROJ + 4 * c;
  put(base, 0.85f, 1.0f);
  put(base + 1, 0.4f, 1.0f);
  put(base + 2, 0.0f, 1.0f);
  put(base + 3, 0.0f, 0.36f);
  put(EP_GLOW + c, 0.6f, 1.0f);
  alpha[EP_GLOW + c] = 220;
}

void eramp(uint8_t* rgb, int base, Rgb c) {
  const float k[4] = {1.0f, 0.8f, 0.6f, 0.4f};
  for (int i = 0; i < 4; i++) {
    float w = i == 0 ? 0.55f : 0.0f;
    rgb[3 * (base + i)] = (uint8_t)std::min(255.0f, c.r * k[i] + (255 - c.r) * w);
    rgb[3 * (base + i) + 1] = (uint8_t)std::min(255.0f, c.g * k[i] + (255 - c.g) * w);
    rgb[3 * (base + i) + 2] = (uint8_t)std::min(255.0f, c.b * k[i] + (255 - c.b) * w);
  }
}

struct Ecanvas {
  std::vector<uint8_t> px = std::vector<uint8_t>((size_t)SHEET_PX * SHEET_PX, 0);
  void set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < SHEET_PX && y < SHEET_PX) px[(size_t)y * SHEET_PX + x] = c;
  }
};

// f at the centre of every texel of a w x h rect, measured from the rect's centre.
template <typename Fn>
std::vector<float> depths(int w, int h, Fn f) {
  std::vector<float> dep((size_t)w * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      dep[(size_t)y * w + x] = f(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f);
  return dep;
}

// A filled shape given by an inside test f(x, y) -> 0 outside, >0 depth 0..1,
// drawn with an outline into the w x h rect at (x0, y0).
template <typename Fn>
void shape(Ecanvas& cv, int x0, int y0, int w, int h, int base, Fn f) {
  const std::vector<float> dep = depths(w, h, f);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      float v = dep[(size_t)y * w + x];
      if (v <= 0) continue;
      bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 || dep[(size_t)y * w + x - 1] <= 0 ||
                  dep[(size_t)y * w + x + 1] <= 0 || dep[(size_t)(y - 1) * w + x] <= 0 ||
                  dep[(size_t)(y + 1) * w + x] <= 0;
      int s = v > 0.75f ? 0 : v > 0.5f ? 1 : v > 0.25f ? 2 : 3;
      cv.set(x0 + x, y0 + y, edge ? (uint8_t)PAL_OUTLINE : (uint8_t)(base + s));
    }
}

// A shot: the shape given by f as in shape(), painted from the outside in as
// glow (one texel outside the shape), outline, a deep rim of one texel, then
// by depth the mid colour, the light one and the white core.
template <typename Fn>
void shot_shape(Ecanvas& cv, int x0, int y0, int w, int h, int c, Fn f) {
  const std::vector<float> dep = depths(w, h, f);
  auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && dep[(size_t)y * w + x] > 0;
  };
  // Texels from the edge: 1 on the outline, 2 on the rim, 3 further in.
  auto layer = [&](int x, int y) {
    for (int r = 1; r <= 2; r++)
      for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++)
          if ((dx == -r || dx == r || dy == -r || dy == r) && abs(dx) + abs(dy) <= r &&
              !inside(x + dx, y + dy))
            return r;
    return 3;
  };
  const int base = EP_PROJ + 4 * c;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (!inside(x, y)) {
        bool near = inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1);
        if (near) cv.set(x0 + x, y0 + y, (uint8_t)(EP_GLOW + c));
        continue;
      }
      float v = dep[(size_t)y * w + x];
      int l = layer(x, y);
      int k = l == 1 ? -1 : l == 2 ? 3 : v > 0.55f ? 0 : v > 0.3f ? 1 : 2;
      cv.set(x0 + x, y0 + y, k < 0 ? (uint8_t)PAL_OUTLINE : (uint8_t)(base + k));
    }
}

float star(float x, float y, float r_in, float r_out, int rays, float phase) {
  float r = sqrtf(x * x + y * y);
  float a = atan2f(y, x) + phase;
  float k = 0.5f + 0.5f * cosf(a * rays);
  float lim = r_in + (r_out - r_in) * k * k * k;
  return r < lim ? 1.0f - r / (lim + 0.01f) : 0;
}

// The projectile of style `st`, frame f: depth 0..1 at (x, y) from its centre.
float proj_shape(const std::string& st, int f, float x, float y) {
  float ph = f * 0.5f;
  if (st == "orb") {
    float r = sqrtf(x * x + y * y * 1.2f);
    float lim = 11 + 2 * f + (x < 0 ? -x * 0.3f : 0);
    return r < lim ? 1 - r / lim : 0;
  }
  if (st == "blade") {
    float r1 = sqrtf((x + 10) * (x + 10) + y * y), r2 = sqrtf((x + 18) * (x + 18) + y * y);
    return (r1 < 22 && r2 > 22 - 2 * f && fabsf(y) < 15) ? 1 - fabsf(y) / 15 : 0;
  }
  if (st == "fire") {
    float a = atan2f(y, x);
    float lim = 12.5f + 4 * cosf(a * 5 + ph * 6) * (x < 0 ? 1.0f : 0.4f);
    float r = sqrtf((x - 4) * (x - 4) + y * y);
    return r < lim ? 1 - r / lim : 0;
  }
  if (st == "poison") {
    float v = 0;
    for (int k = 0; k < 4; k++) {
      float px = -12 + 8 * k + (f ? 3 : 0), py = (k % 2 ? 4 : -4);
      float r = sqrtf((x - px) * (x - px) + (y - py) * (y - py));
      v = std::max(v, r < 8 ? 1 - r / 8 : 0.0f);
    }
    return v;
  }
  if (st == "ice") {
    float v = 1 - fabsf(x) / 20 - fabsf(y) / 9;
    return v > 0 ? v * (f ? 1.0f : 0.9f) + 0.05f : 0;
  }
  // bolt: a zigzag, thick enough to keep a bright middle inside its edges
  float zig = fabsf(fmodf(x + 40 + ph * 8, 12.0f) - 6) * 2 - 6;
  float dist = fabsf(y - zig);
  float env = 1 - fabsf(x) / 22;
  return (dist < 6 && env > 0) ? env * (1 - dist / 6) + 0.05f : 0;
}

struct EffectOut {
  std::string sprites, paths;
  Ecanvas sheet;
  uint8_t rgb[768];
  uint8_t alpha[EP_USED];  // the sheet's see-through entries: 0 clear, the glows
};

// The burst a projectile or beam ends in: three frames of the dust sprites, the
// last one ending the object.
static std::string burst_lines() {
  std::string out;
  for (int i = 0; i < 7; i++) {
    Line l;
    l.sprite = 60 + std::min(2, i / 2);
    l.status = i == 6 ? "ED" : "NP";
    l.next = i == 6 ? 0 : 1;
    l.overlay = 0;
    if (i == 0) l.apath = 0;
    out += script_line_text(l) + "\n";
  }
  return out;
}

void make_effects(const CharDesc* chars, EffectOut* e) {
  memset(e->rgb, 0, sizeof e->rgb);
  e->rgb[3] = 24;
  e->rgb[4] = 20;
  e->rgb[5] = 28;
  eramp(e->rgb, EP_HIT, {255, 230, 120});
  eramp(e->rgb, EP_GUARD, {120, 170, 255});
  eramp(e->rgb, EP_BU, {250, 250, 90});
  eramp(e->rgb, EP_FZ, {150, 230, 255});
  eramp(e->rgb, EP_PZ, {190, 80, 230});
  eramp(e->rgb, EP_HC, {255, 120, 30});
  eramp(e->rgb, EP_DUST, {190, 170, 140});
  memset(e->alpha, 255, sizeof e->alpha);
  e->alpha[0] = 0;
  for (int c = 0; c < CHAR_COUNT; c++) shot_ramp(e->rgb, e->alpha, c, chars[c].proj_colour);

  std::string& sp = e->sprites;
  std::string& pt = e->paths;
  sp = "; hit sparks, projectiles and effects\n#BMPDEFINE\n#PURELOAD effect\\effect0.png "
       "0\n#BMPDEFINEEND\n";
  pt = "; hit sparks (never attacking, each ends in an ED frame), projectiles and effects\n";
  pt += "; still\n#APATH 0\n1 0\n0 0 0 0 0\n#APATHEND\n";
  char b[256];
  // Sparks: four frames of 48 x 48 (3 x 3 cells) in the top rows.
  struct Spark {
    int script, ramp, rays;
    const char* what;
  };
  const Spark sparks[6] = {
      {TOBI_SPARK_HIT, EP_HIT, 6, "hit spark"},    {TOBI_SPARK_GUARD, EP_GUARD, 4, "guard spark"},
      {TOBI_SPARK_BU, EP_BU, 9, "electric spark"}, {TOBI_SPARK_FZ, EP_FZ, 4, "ice spark"},
      {TOBI_SPARK_PZ, EP_PZ, 5, "poison spark"},   {TOBI_SPARK_HC, EP_HC, 8, "heavy spark"}};
  for (int k = 0; k < 6; k++) {
    for (int f = 0; f < 4; f++) {
      int spr = k * 4 + f, cx = (spr % 10) * 3, cy = (spr / 10) * 3;
      float grow = 0.45f + 0.22f * f;
      float hole = f >= 2 ? (f - 1) * 5.0f : 0;
      shape(e->sheet, cx * 16, cy * 16, 48, 48, sparks[k].ramp, [&](float x, float y) {
        float r = sqrtf(x * x + y * y);
        if (r < hole) return 0.0f;
        return star(x, y, 7 * grow, 23 * grow, sparks[k].rays, f * 0.3f);
      });
      snprintf(b, sizeof b, "#SPRITE %d 1\n-24 -24 0 %d %d 3 3 0 0 0 0 0 0 0 0\n", spr, cx, cy);
      sp += b;
    }
    snprintf(b, sizeof b, "; %s\n#SCRIPT %d\n9\n", sparks[k].what, sparks[k].script);
    pt += b;
    for (int f = 0; f < 4; f++)
      for (int t = 0; t < 2; t++) {
        Line l;
        l.sprite = k * 4 + f;
        l.status = "NP";
        l.overlay = 0;
        if (f == 0 && t == 0) l.apath = 0;
        pt += script_line_text(l) + "\n";
      }
    Line end;
    end.sprite = k * 4 + 3;
    end.status = "ED";
    end.next = 0;
    end.overlay = 0;
    pt += script_line_text(end) + "\n#SCRIPTEND\n";
  }
  // Projectiles: two frames of 64 x 48 (4 x 3 cells) each, from cell row 9:
  // the shot and the glow around it.
  for (int c = 0; c < CHAR_COUNT; c++) {
    const CharDesc& d = chars[c];
    if (d.projectile == "none") continue;
    const std::string& st = d.projectile;
    for (int f = 0; f < 2; f++) {
      int spr = 40 + c * 2 + f, slot = c * 2 + f;
      int cx = (slot % 8) * 4, cy = 9 + (slot / 8) * 3;
      shot_shape(e->sheet, cx * 16, cy * 16, 64, 48, c,
                 [&](float x, float y) { return proj_shape(st, f, x / 1.15f, y / 1.15f); });
      // The blow lands as the shot's centre reaches the body: its attack box
      // ends at the centre, so it touches a fighter near its body
      // box (within about 60 pixels of its position) rather than a whole
      // shot's length ahead of it.
      snprintf(b, sizeof b, "#SPRITE %d 1\n-32 -24 0 %d %d 4 3 -5 0 5 7 0 0 10 7\n", spr, cx, cy);
      sp += b;
    }
    // Its stepped path and script: flies at its speed, bursts on contact or clash.
    snprintf(b, sizeof b, "; %s's projectile (%s)\n#APATH %d\n1 1\n%.9g 0 0 0 0\n#APATHEND\n",
             d.name.c_str(), st.c_str(), TOBI_PROJ_BASE + c, step_file(roundf(d.proj_speed)));
    pt += b;
    std::string atk = "STAJ" + (d.flavour == "none" ? std::string() : d.flavour);
    const int fly_lines = 8;
    snprintf(b, sizeof b, "#SCRIPT %d\n%d\n", TOBI_PROJ_BASE + c, fly_lines + 7);
    pt += b;
    for (int i = 0; i < fly_lines; i++) {
      Line l;
      l.sprite = 40 + c * 2 + (i / 4) % 2;
      l.attack = atk;
      l.damage = d.proj_damage;
      l.hit_wait = 20;
      l.hitstop = 4;
      l.react = 1;
      l.stun = 18;
      l.status = "NP";
      l.overlay = 0;
      l.hit_next = fly_lines - i;
      if (i == 0) l.apath = TOBI_PROJ_BASE + c;
      if (i == fly_lines - 1) l.next = -(fly_lines - 1);
      pt += script_line_text(l) + "\n";
    }
    pt += burst_lines();
    pt += "#SCRIPTEND\n";
  }
  // Super-art beams: two frames of 64 x 48 (4 x 3 cells) from cell row 18; five
  // hits, each contact stepping on to the next stage, the last one knocking
  // down (SE at level 0, as every blow that knocks down: see moves.cpp).
  for (int c = 0; c < CHAR_COUNT; c++) {
    const CharDesc& d = chars[c];
    if (d.super != "beam") continue;
    const std::string& st = d.projectile;
    for (int f = 0; f < 2; f++) {
      int spr = 80 + c * 2 + f, slot = c * 2 + f;
      int cx = (slot % 8) * 4, cy = 18 + (slot / 8) * 3;
      shot_shape(e->sheet, cx * 16, cy * 16, 64, 48, c,
                 [&](float x, float y) { return proj_shape(st, f, x / 1.35f, y / 1.35f); });
      snprintf(b, sizeof b, "#SPRITE %d 1\n-32 -24 0 %d %d 4 3 0 0 18 10 0 0 18 10\n", spr, cx, cy);
      sp += b;
    }
    snprintf(b, sizeof b, "; %s's super-art beam\n#APATH %d\n1 1\n%.9g 0 0 0 0\n#APATHEND\n",
             d.name.c_str(), TOBI_BEAM_BASE + c, step_file(5));
    pt += b;
    std::string atk = "STAJSA" + (d.flavour == "none" ? std::string() : d.flavour);
    const int stages = 5, per = 4;
    snprintf(b, sizeof b, "#SCRIPT %d\n%d\n", TOBI_BEAM_BASE + c, stages * per + 7);
    pt += b;
    for (int i = 0; i < stages * per; i++) {
      int stage = i / per, k = i % per;
      bool last = stage == stages - 1;
      Line l;
      l.sprite = 80 + c * 2 + k / 2;
      l.attack = last ? atk + "SE" : atk;
      l.damage = last ? 10 : 6;
      l.hit_wait = 2;
      l.hitstop = 3;
      l.react = 0;
      l.stun = 20;
      l.status = "NP";
      l.overlay = 0;
      l.hit_next = (stage + 1) * per - i;
      if (i == 0) l.apath = TOBI_BEAM_BASE + c;
      if (k == per - 1) l.next = -(per - 1);
      pt += script_line_text(l) + "\n";
    }
    pt += burst_lines();
    pt += "#SCRIPTEND\n";
  }
  // Dust / burst: three frames of 48 x 32 from cell row 15.
  for (int f = 0; f < 3; f++) {
    int cx = f * 3, cy = 15;
    shape(e->sheet, cx * 16, cy * 16, 48, 32, EP_DUST, [&](float x, float y) {
      float v = 0;
      for (int k = 0; k < 5; k++) {
        float px = -14 + 7 * k, py = 6 - (k % 2) * 5 - f * 2;
        float rr = 5 + f * 1.5f;
        float r = sqrtf((x - px) * (x - px) + (y - py) * (y - py));
        v = std::max(v, r < rr ? 1 - r / rr : 0.0f);
      }
      return v;
    });
    snprintf(b, sizeof b, "#SPRITE %d 1\n-24 -24 0 %d %d 3 2 0 0 0 0 0 0 0 0\n", 60 + f, cx, cy);
    sp += b;
  }
  snprintf(b, sizeof b, "; dust cloud\n#SCRIPT %d\n7\n", TOBI_DUST);
  pt += b;
  for (int i = 0; i < 7; i++) {
    Line l;
    l.sprite = 60 + std::min(2, i / 2);
    l.status = i == 6 ? "ED" : "NP";
    l.next = i == 6 ? 0 : 1;
    l.overlay = 0;
    if (i == 0) l.apath = 0;
    pt += script_line_text(l) + "\n";
  }
  pt += "#SCRIPTEND\n#ALLPATHEND\n";
  sp += "#SPRITEALLEND\n";
}

// ---- contact sheets ---------------------------------------------------------------

struct Rgba {
  int w, h;
  std::vector<uint8_t> px;
  Rgba(int w_, int h_) : w(w_), h(h_), px((size_t)w_ * h_ * 4, 0) {
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = 70;
      px[i + 1] = 78;
      px[i + 2] = 92;
      px[i + 3] = 255;
    }
  }
  void set(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[((size_t)y * w + x) * 4];
    p[0] = (uint8_t)r;
    p[1] = (uint8_t)g;
    p[2] = (uint8_t)b;
  }
};

void put_figure(Rgba& img, const Figure& f, const uint8_t* rgb, int x0, int y0, int zoom) {
  for (int y = 0; y < f.h * zoom; y++)
    for (int x = 0; x < f.w * zoom; x++) {
      uint8_t c = f.px[(size_t)(y / zoom) * f.w + x / zoom];
      if (c) img.set(x0 + x, y0 + y, rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2]);
    }
}

void put_box(Rgba& img, const Box& b, int ax, int ay, int zoom, int r, int g, int bl) {
  if (b.hw == 0 && b.hh == 0) return;
  int x0 = ax + (b.cx - b.hw) * zoom, x1 = ax + (b.cx + b.hw) * zoom;
  int y0 = ay + (b.cy - b.hh) * zoom, y1 = ay + (b.cy + b.hh) * zoom;
  for (int x = x0; x <= x1; x++) {
    img.set(x, y0, r, g, bl);
    img.set(x, y1, r, g, bl);
  }
  for (int y = y0; y <= y1; y++) {
    img.set(x0, y, r, g, bl);
    img.set(x1, y, r, g, bl);
  }
}

bool poses_strike(const char* name) { return pose_list()[pose_index(name)].pose.strike != 0; }

bool write_shots(const CharDesc& d, const Rendered& r, const std::string& dir) {
  const int zoom = 2, cellw = FRAME_W * zoom, cell = FRAME_H * zoom, cols = 10;
  int n = (int)r.figs.size();
  int rows = (n + cols - 1) / cols;
  Rgba img(cols * cellw, (rows + 2) * cell);
  uint8_t pal[2][768];
  char_palette(d, 0, pal[0]);
  char_palette(d, 1, pal[1]);
  for (int i = 0; i < n; i++) {
    int x0 = (i % cols) * cellw, y0 = (i / cols) * cell;
    put_figure(img, r.figs[i], pal[0], x0, y0, zoom);
    int ax = x0 + FRAME_ANCHOR_X * zoom, ay = y0 + FRAME_ANCHOR_Y * zoom;
    put_box(img, r.figs[i].body, ax, ay, zoom, 60, 220, 90);
    if (frame_strike(r.numbers[i])) {
      put_box(img, r.figs[i].limb_hurt, ax, ay, zoom, 250, 220, 60);
      put_box(img, r.figs[i].limb, ax, ay, zoom, 240, 50, 50);
    }
    for (int x = -3; x <= 3; x++) img.set(ax + x, ay, 255, 255, 255);
  }
  // Side 2 colours of the main poses, the portrait and the icon.
  const char* main_poses[] = {"stand0", "walk1", "crouch", "jump_tuck",
                              "hp1",    "hk1",   "guard",  "hit_heavy"};
  int y0 = rows * cell;
  for (int k = 0; k < 8; k++)
    put_figure(img, r.fig(pose_index(main_poses[k])), pal[1], k * cellw, y0, zoom);
  Figure portrait, icon;
  portrait.w = 192;
  portrait.h = 192;
  icon.w = icon.h = 32;
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 192; x++)
      portrait.px.push_back(r.sheets[PORTRAIT_SHEET][(size_t)y * SHEET_PX + x]);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      icon.px.push_back(r.sheets[PORTRAIT_SHEET][(size_t)y * SHEET_PX + 192 + x]);
  put_figure(img, portrait, pal[0], 0, y0 + cell, 1);
  put_figure(img, portrait, pal[1], 200, y0 + cell, 1);
  put_figure(img, icon, pal[0], 400, y0 + cell, 3);
  put_figure(img, icon, pal[1], 500, y0 + cell, 3);
  return pl_image_write_png_rgba((dir + "/" + d.name + ".png").c_str(), img.w, img.h,
                                 img.px.data()) == 1;
}

// Close-ups for a person checking the faces: the cut-in portrait (x2), the
// face icon (x6) and the head of a few drawings (x6) in both colour schemes.
bool write_faces(const CharDesc& d, const Rendered& r, const std::string& dir) {
  Rgba img(384 + 192 + 4 * 240, 2 * 384);
  uint8_t pal[2][768];
  char_palette(d, 0, pal[0]);
  char_palette(d, 1, pal[1]);
  const std::vector<uint8_t>& ps = r.sheets[PORTRAIT_SHEET];
  const char* heads[4] = {"stand0", "hp1", "hit_heavy", "win0"};
  for (int side = 0; side < 2; side++) {
    const uint8_t* rgb = pal[side];
    int y0 = side * 384;
    for (int y = 0; y < 384; y++)
      for (int x = 0; x < 384; x++) {
        uint8_t c = ps[(size_t)(y / 2) * SHEET_PX + x / 2];
        if (c) img.set(x, y0 + y, rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2]);
      }
    for (int y = 0; y < 192; y++)
      for (int x = 0; x < 192; x++) {
        uint8_t c = ps[(size_t)(y / 6) * SHEET_PX + 192 + x / 6];
        if (c) img.set(384 + x, y0 + y, rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2]);
      }
    for (int k = 0; k < 4; k++) {
      const Figure& f = r.fig(pose_index(heads[k]));
      int hx = FRAME_ANCHOR_X + (int)f.head_x - 20, hy = FRAME_ANCHOR_Y + (int)f.head_y - 20;
      for (int y = 0; y < 240; y++)
        for (int x = 0; x < 240; x++) {
          int fx = hx + x / 6, fy = hy + y / 6;
          if (fx < 0 || fy < 0 || fx >= f.w || fy >= f.h) continue;
          uint8_t c = f.px[(size_t)fy * f.w + fx];
          if (c) img.set(576 + k * 240 + x, y0 + y, rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2]);
        }
    }
  }
  return pl_image_write_png_rgba((dir + "/faces_" + d.name + ".png").c_str(), img.w, img.h,
                                 img.px.data()) == 1;
}

// A fight-scale view (640 x 480, zoom 2.4 as the game draws fighters): side 1
// striking on the left, side 2 guarding on the right, with their boxes.
bool write_fight_shot(const CharDesc& d, const Rendered& r, const std::string& dir) {
  Rgba img(640, 480);
  for (int y = 440; y < 480; y++)
    for (int x = 0; x < 640; x++) img.set(x, y, 96, 84, 70);
  uint8_t pal[2][768];
  char_palette(d, 0, pal[0]);
  char_palette(d, 1, pal[1]);
  const float zoom = 2.4f;
  struct Who {
    const char* pose;
    int x, dir, side;
  };
  const Who who[3] = {{"hk1", 250, 1, 0}, {"guard", 400, -1, 1}, {"stand0", 560, -1, 1}};
  for (const Who& w : who) {
    const Figure& f = r.fig(pose_index(w.pose));
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++) {
        int fx = (int)floorf((x - w.x) * w.dir / zoom) + FRAME_ANCHOR_X;
        int fy = (int)floorf((y - 440) / zoom) + FRAME_ANCHOR_Y;
        if (fx < 0 || fy < 0 || fx >= f.w || fy >= f.h) continue;
        uint8_t c = f.px[(size_t)fy * f.w + fx];
        if (c) img.set(x, y, pal[w.side][3 * c], pal[w.side][3 * c + 1], pal[w.side][3 * c + 2]);
      }
    auto box = [&](const Box& b, int cr, int cg, int cb) {
      if (b.hw == 0 && b.hh == 0) return;
      int cx = w.x + w.dir * (int)(b.cx * zoom), cy = 440 + (int)(b.cy * zoom);
      int hw = (int)(b.hw * zoom), hh = (int)(b.hh * zoom);
      for (int x = cx - hw; x <= cx + hw; x++) {
        img.set(x, cy - hh, cr, cg, cb);
        img.set(x, cy + hh, cr, cg, cb);
      }
      for (int y = cy - hh; y <= cy + hh; y++) {
        img.set(cx - hw, y, cr, cg, cb);
        img.set(cx + hw, y, cr, cg, cb);
      }
    };
    box(f.body, 60, 220, 90);
    if (poses_strike(w.pose)) {
      box(f.limb_hurt, 250, 220, 60);
      box(f.limb, 240, 50, 50);
    }
  }
  return pl_image_write_png_rgba((dir + "/fight_" + d.name + ".png").c_str(), img.w, img.h,
                                 img.px.data()) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: chargen <datasrc/chars> <data tree> <shots folder>\n");
    return 2;
  }
  const std::string src = argv[1], out = argv[2], shots = argv[3];
  std::error_code ec;
  std::filesystem::create_directories(shots, ec);
  std::filesystem::create_directories(out + "/effect", ec);
  CharDesc chars[CHAR_COUNT];
  for (int c = 0; c < CHAR_COUNT; c++) {
    chars[c].name = kNames[c];
    chars[c].number = c;
    std::string fault = read_desc(src + "/" + kNames[c] + ".txt", &chars[c]);
    if (!fault.empty()) {
      fprintf(stderr, "chargen: %s\n", fault.c_str());
      return 1;
    }
  }
  // The scripts name the in-betweens they use; every fighter's sheets hold
  // the whole set, so the sprite numbers mean the same drawing for all.
  for (int c = 0; c < CHAR_COUNT; c++) build_scripts(chars[c]);
  // A throw reaches any two fighters standing body to body: the range is at
  // least this fighter's standing front plus the widest front of the cast
  // (in pixels, as the loader scales the boxes).
  int front[CHAR_COUNT], widest = 0;
  for (int c = 0; c < CHAR_COUNT; c++) {
    const int stand = pose_index("stand0");
    Figure f = render_pose(chars[c], frame_pose(chars[c], stand), FRAME_W, FRAME_H, FRAME_ANCHOR_X,
                           FRAME_ANCHOR_Y, 1);
    front[c] = std::max(0, (int)((float)f.body.cx * 2.4f)) + (int)((float)f.body.hw * 2.4f);
    widest = std::max(widest, front[c]);
  }
  Rgba overview(CHAR_COUNT * 192, 2 * 224);
  for (int c = 0; c < CHAR_COUNT; c++) {
    chars[c].throw_range = std::max(chars[c].throw_range, front[c] + widest + 6);
    const CharDesc& d = chars[c];
    const std::string dir = out + "/char/" + d.name;
    std::filesystem::create_directories(dir, ec);
    Rendered r = render_char(d);
    uint8_t rgb[2][768];
    char_palette(d, 0, rgb[0]);
    char_palette(d, 1, rgb[1]);
    for (int s = 0; s < CHAR_SHEETS; s++) {
      std::string p = dir + "/sheet" + std::to_string(s) + ".png";
      if (!pl_image_write_png_indexed(p.c_str(), SHEET_PX, SHEET_PX, r.sheets[s].data(), rgb[0],
                                      256, kTrns, 1)) {
        fprintf(stderr, "chargen: cannot write %s\n", p.c_str());
        return 1;
      }
    }
    uint8_t plte[PL_PLTE_BYTES];
    pl_image_make_plte(rgb[1], plte);
    bool ok = write_text(dir + "/side2.pal", std::string((const char*)plte, sizeof plte)) &&
              write_text(dir + "/sprite1p.txt", sprite_text(d, r, 0)) &&
              write_text(dir + "/sprite2p.txt", sprite_text(d, r, 1)) &&
              write_text(dir + "/path.txt", path_text(d)) &&
              write_text(dir + "/key.txt", key_text(d)) &&
              write_text(dir + "/configure.txt", configure_text(d));
    if (!ok || !write_shots(d, r, shots) || !write_fight_shot(d, r, shots) ||
        !write_faces(d, r, shots)) {
      fprintf(stderr, "chargen: cannot write the files of %s\n", d.name.c_str());
      return 1;
    }
    for (int side = 0; side < 2; side++)
      put_figure(overview, r.fig(pose_index("stand0")), rgb[side], c * 192, side * 224, 2);
  }
  EffectOut e;
  make_effects(chars, &e);
  if (!write_text(out + "/effect/sprite.txt", e.sprites) ||
      !write_text(out + "/effect/tobipath.txt", e.paths) ||
      !pl_image_write_png_indexed((out + "/effect/effect0.png").c_str(), SHEET_PX, SHEET_PX,
                                  e.sheet.px.data(), e.rgb, 256, e.alpha, EP_USED) ||
      !pl_image_write_png_rgba((shots + "/chars.png").c_str(), overview.w, overview.h,
                               overview.px.data())) {
    fprintf(stderr, "chargen: cannot write the effect files\n");
    return 1;
  }
  return 0;
}
