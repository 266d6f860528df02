// stagegen <stages.txt> <data folder>
//
// Paints the sheets of the seven stages and writes each stage file with its
// layers: a sky wall at the back, a far ridge, two middle layers, props standing
// behind the fighters, the floor they stand on and a low strip right in front.
// Layers at different depths slide past each other as the camera moves, which is
// all the parallax there is.
//
// Geometry is worked out in world units (what the camera sees) and written in
// file units. The eye stands 2 in front of world depth 0, 0.5 above world y 0,
// and moves one world unit sideways per 160 pixels of camera; the view's half
// angle has a tangent of 0.57735. Fighters are drawn under the fixed 2D view, so
// the one distance at which the stage slides exactly with them is 4: that is
// where the floor has to meet their ground line.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "paint.h"
#include "pl_files.h"
#include "pl_image.h"

namespace {

const float kTan = 0.57735027f;  // tangent of the half view angle
const float kEyeY = -0.5f;
// World y of the floor: the ground line (design y 440) seen at distance 4.
const float kFightDistance = 4.0f;
const float kFloorY = kEyeY + ((440.0f / 240.0f - 1.0f) / 2.0f) * kFightDistance;

enum { STAGES = 7, PROPS_MAX = 8, SHEETS = 3 };

// Distances from the eye, back to front.
const float kSkyD = 9.6f, kFarD = 8.6f, kBackD = 7.3f, kMiddleD = 6.2f, kPropD = 4.9f, kNearD = 2.7f;
const float kFloorNearD = 1.9f, kFloorFarD = 9.6f;
const float kMargin = 0.35f;  // beyond the widest view, either side
// The projection's aspect is 1 on a 640 x 480 view: a world unit across shows
// 4/3 as long as one up and down, so square texels are 4/3 as tall as wide.
const float kTexelAspect = 640.0f / 480.0f;

typedef struct layer_src {
  char kind[32];
  uint32_t c[3];
  int set;
} layer_src;

typedef struct stage_src {
  int number;
  char name[64];
  uint32_t sky[3];
  int has_sky;
  int has_orb, orb_moon;
  uint32_t orb_colour, orb_glow;
  float orb_x, orb_y, orb_r;
  int stars;
  int has_clouds;
  uint32_t cloud_colour;
  int cloud_alpha, cloud_count;
  layer_src far_l, back_l, middle_l, floor_l, near_l;
  layer_src props[PROPS_MAX];
  int prop_count;
} stage_src;

stage_src stages[STAGES];
uint8_t sheets[SHEETS][SHEET * SHEET * 4];

// A grid rectangle on a sheet, in 16-texel units.
typedef struct cell_uv {
  int tex, u, v, w, h;
} cell_uv;

const cell_uv kSkyUV = {0, 0, 0, 32, 14};
const cell_uv kFarUV = {0, 0, 14, 32, 8};
const cell_uv kNearUV = {0, 0, 22, 32, 2};
const cell_uv kBackUV = {1, 0, 0, 32, 12};
const cell_uv kMiddleUV = {1, 0, 12, 32, 12};
const cell_uv kFloorUV = {2, 0, 0, 32, 16};
cell_uv prop_uv(int k) { return cell_uv{2, k * 4, 16, 4, 10}; }

int parse_colours(const char* rest, uint32_t* out, int n) {
  char w[3][16];
  const int got = sscanf(rest, "%15s %15s %15s", w[0], w[1], w[2]);
  if (got < n) return 0;
  for (int i = 0; i < n; i++) {
    char* end = nullptr;
    out[i] = (uint32_t)strtoul(w[i], &end, 16);
    if (!end || *end || strlen(w[i]) != 6) return 0;
  }
  return 1;
}

int parse_layer(const char* rest, layer_src* l, int colours) {
  char kind[32];
  int used = 0;
  if (sscanf(rest, "%31s %n", kind, &used) < 1) return 0;
  strcpy(l->kind, kind);
  l->set = 1;
  return parse_colours(rest + used, l->c, colours);
}

int read_source(const char* path) {
  pl_lines lines;
  if (!pl_lines_open(&lines, path)) {
    fprintf(stderr, "stagegen: cannot open %s\n", path);
    return 0;
  }
  char buf[PL_LINE_MAX + 1];
  stage_src* s = nullptr;
  int line_no = 0, ok = 1;
  while (ok && pl_lines_next(&lines, buf)) {
    line_no++;
    char key[32];
    int used = 0;
    if (sscanf(buf, "%31s %n", key, &used) < 1) continue;
    const char* rest = buf + used;
    if (strcmp(key, "stage") == 0) {
      int n = 0, nu = 0;
      if (sscanf(rest, "%d %n", &n, &nu) < 1 || n < 1 || n > STAGES) {
        ok = 0;
        break;
      }
      s = &stages[n - 1];
      memset(s, 0, sizeof *s);
      s->number = n;
      snprintf(s->name, sizeof s->name, "%s", rest + nu);
      continue;
    }
    if (!s) {
      ok = 0;
      break;
    }
    if (strcmp(key, "sky") == 0) {
      ok = parse_colours(rest, s->sky, 3);
      s->has_sky = 1;
    } else if (strcmp(key, "orb") == 0) {
      char a[16], b[16];
      ok = sscanf(rest, "%15s %15s %f %f %f %d", a, b, &s->orb_x, &s->orb_y, &s->orb_r, &s->orb_moon) == 6;
      s->orb_colour = (uint32_t)strtoul(a, nullptr, 16);
      s->orb_glow = (uint32_t)strtoul(b, nullptr, 16);
      s->has_orb = 1;
    } else if (strcmp(key, "stars") == 0) {
      ok = sscanf(rest, "%d", &s->stars) == 1;
    } else if (strcmp(key, "clouds") == 0) {
      char a[16];
      ok = sscanf(rest, "%15s %d %d", a, &s->cloud_alpha, &s->cloud_count) == 3;
      s->cloud_colour = (uint32_t)strtoul(a, nullptr, 16);
      s->has_clouds = 1;
    } else if (strcmp(key, "far") == 0) {
      ok = parse_layer(rest, &s->far_l, 3) && find_painter(layer_painters, s->far_l.kind);
    } else if (strcmp(key, "back") == 0) {
      ok = parse_layer(rest, &s->back_l, 3) && find_painter(layer_painters, s->back_l.kind);
    } else if (strcmp(key, "middle") == 0) {
      ok = parse_layer(rest, &s->middle_l, 3) && find_painter(layer_painters, s->middle_l.kind);
    } else if (strcmp(key, "near") == 0) {
      ok = parse_layer(rest, &s->near_l, 3) && find_painter(layer_painters, s->near_l.kind);
    } else if (strcmp(key, "floor") == 0) {
      ok = parse_layer(rest, &s->floor_l, 3) && find_painter(floor_painters, s->floor_l.kind);
    } else if (strcmp(key, "prop") == 0) {
      ok = s->prop_count < PROPS_MAX && parse_layer(rest, &s->props[s->prop_count], 2) &&
           find_painter(prop_painters, s->props[s->prop_count].kind);
      if (ok) s->prop_count++;
    } else {
      ok = 0;
    }
  }
  pl_lines_close(&lines);
  if (!ok) {
    fprintf(stderr, "stagegen: %s: bad line %d: %s\n", path, line_no, buf);
    return 0;
  }
  for (int i = 0; i < STAGES; i++) {
    const stage_src& st = stages[i];
    if (st.number != i + 1 || !st.has_sky || !st.far_l.set || !st.back_l.set || !st.middle_l.set ||
        !st.floor_l.set || !st.near_l.set || st.prop_count == 0) {
      fprintf(stderr, "stagegen: %s: stage %d is missing or incomplete\n", path, i + 1);
      return 0;
    }
  }
  return 1;
}

region region_of(const cell_uv& uv, int wrap) {
  region r = {sheets[uv.tex], uv.u * 16, uv.v * 16, uv.w * 16, uv.h * 16, wrap};
  return r;
}

void paint_layer(const painter_entry* table, const layer_src& l, const cell_uv& uv, uint32_t seed) {
  const region r = region_of(uv, 1);
  col3 c[3] = {hex_colour(l.c[0]), hex_colour(l.c[1]), hex_colour(l.c[2])};
  find_painter(table, l.kind)(&r, c, seed);
}

void paint_stage(const stage_src& s) {
  memset(sheets, 0, sizeof sheets);
  const uint32_t seed = 0x5107A6E0u + (uint32_t)s.number * 7919u;
  const region sky = region_of(kSkyUV, 0);
  col3 sc[3] = {hex_colour(s.sky[0]), hex_colour(s.sky[1]), hex_colour(s.sky[2])};
  paint_sky(&sky, sc, seed);
  if (s.stars > 0) paint_stars(&sky, s.stars, seed + 1);
  if (s.has_orb)
    paint_orb(&sky, hex_colour(s.orb_colour), hex_colour(s.orb_glow), s.orb_x, s.orb_y, s.orb_r, s.orb_moon);
  if (s.has_clouds) paint_clouds(&sky, hex_colour(s.cloud_colour), s.cloud_alpha / 100.0f, s.cloud_count, seed + 2);
  paint_layer(layer_painters, s.far_l, kFarUV, seed + 10);
  paint_layer(layer_painters, s.back_l, kBackUV, seed + 20);
  paint_layer(layer_painters, s.middle_l, kMiddleUV, seed + 30);
  paint_layer(layer_painters, s.near_l, kNearUV, seed + 40);
  paint_layer(floor_painters, s.floor_l, kFloorUV, seed + 50);
  for (int k = 0; k < s.prop_count; k++) {
    const region r = region_of(prop_uv(k), 0);
    col3 c[3] = {hex_colour(s.props[k].c[0]), hex_colour(s.props[k].c[1]), hex_colour(0)};
    find_painter(prop_painters, s.props[k].kind)(&r, c, seed + 60 + (uint32_t)k);
  }
}

// ---- the stage file ---------------------------------------------------------------------------

typedef struct wpos {
  float x, y, z;  // world
} wpos;

// World to file units (the placement adds nothing: every #PUT offset is in file units).
void to_file(const wpos& p, float* out) {
  out[0] = (p.x + 1.0f) * 320.0f / 1.4f;
  out[1] = (p.y + 1.0f) * 240.0f / 1.4f;
  out[2] = (p.z + 0.7f) * 320.0f / 1.4f;
}

void append(std::string* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void append(std::string* s, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  *s += buf;
}

// One cell line: corners in drawing order (top left, top right, bottom right,
// bottom left of the texture rectangle); dx is subtracted from x so that a
// template can be centred on 0 and moved by its placement.
void cell_line(std::string* out, const wpos q[4], const cell_uv& uv, float dx_file) {
  for (int k = 0; k < 4; k++) {
    float f[3];
    to_file(q[k], f);
    // Adding 0 turns a negative zero into a plain one.
    append(out, "%s%.2f %.2f %.2f", k ? " " : "", f[0] - dx_file + 0.0f, f[1] + 0.0f, f[2] + 0.0f);
  }
  append(out, " 0xFFFFFFFF %d %d %d %d %d\n", uv.tex, uv.u, uv.v, uv.w, uv.h);
}

float xmin_at(float d) { return -kTan * d - kMargin; }
float xmax_at(float d) { return 2.0f + kTan * d + kMargin; }

// A wall of the layer at distance d whose foot stands on the floor and whose
// texels come out square.
void upright_layer(std::string* out, int templ, float d, const cell_uv& uv) {
  const float x0 = xmin_at(d), x1 = xmax_at(d), z = 2.0f - d;
  const float texel = (x1 - x0) / (uv.w * 16);
  const float y1 = kFloorY, y0 = y1 - texel * kTexelAspect * (uv.h * 16);
  const wpos q[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  append(out, "#OBJECT %d 1\n", templ);
  cell_line(out, q, uv, 0.0f);
}

std::string stage_file(const stage_src& s) {
  std::string out;
  const int n = s.number;
  append(&out, "; %s\n", s.name);
  append(&out, "; back to front: sky, floor, far, back and middle layers, props, near strip\n");
  append(&out, "#BMPDEFINE\n");
  append(&out, "#PURELOAD map\\map%d\\back.png 0\n", n);
  append(&out, "#PURELOAD map\\map%d\\middle.png 1\n", n);
  append(&out, "#PURELOAD map\\map%d\\floor.png 2\n", n);
  append(&out, "#BMPDEFINEEND\n");
  append(&out, "#POLYDEFINE\n");

  // Sky: a wall at the back from above the top of the view down below the
  // horizon, where the floor covers it, so the two overlap instead of touching.
  {
    const float x0 = xmin_at(kSkyD), x1 = xmax_at(kSkyD), z = 2.0f - kSkyD;
    const float y0 = kEyeY - kTan * kSkyD - 0.45f, y1 = kFloorY + 0.3f;
    const wpos q[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    append(&out, "#OBJECT 0 1\n");
    cell_line(&out, q, kSkyUV, 0.0f);
  }
  // Floor: three sheets side by side from just in front of the view's lower
  // edge back to the sky wall; neighbours share their corners exactly.
  {
    const float x0 = xmin_at(kFloorFarD), x1 = xmax_at(kFloorFarD);
    const float zn = 2.0f - kFloorNearD, zf = 2.0f - kFloorFarD;
    append(&out, "#OBJECT 1 3\n");
    for (int k = 0; k < 3; k++) {
      const float a = x0 + (x1 - x0) * k / 3.0f, b = x0 + (x1 - x0) * (k + 1) / 3.0f;
      const wpos q[4] = {{a, kFloorY, zf}, {b, kFloorY, zf}, {b, kFloorY, zn}, {a, kFloorY, zn}};
      cell_line(&out, q, kFloorUV, 0.0f);
    }
  }
  upright_layer(&out, 2, kFarD, kFarUV);
  upright_layer(&out, 3, kBackD, kBackUV);
  upright_layer(&out, 4, kMiddleD, kMiddleUV);
  upright_layer(&out, 5, kNearD, kNearUV);
  // Props: one template per kind, centred on file x 0, texels at 1.6 pixels.
  const float prop_texel = 1.6f * kTan * kPropD / 320.0f;
  for (int k = 0; k < s.prop_count; k++) {
    const cell_uv uv = prop_uv(k);
    const float w = prop_texel * 64, h = prop_texel * kTexelAspect * 160, z = 2.0f - kPropD;
    const float y1 = kFloorY, y0 = y1 - h;
    // Centred on world x -1, which is file x 0.
    const wpos q[4] = {{-1.0f - w / 2, y0, z}, {-1.0f + w / 2, y0, z}, {-1.0f + w / 2, y1, z}, {-1.0f - w / 2, y1, z}};
    append(&out, "#OBJECT %d 1\n", 10 + k);
    cell_line(&out, q, uv, 0.0f);
  }
  append(&out, "#POLYDEFINEEND\n");

  // Placement order is drawing order.
  for (int t = 0; t <= 4; t++) append(&out, "#PUT %d 0 0 0\n", t);
  const float px0 = xmin_at(kPropD) + 0.7f, px1 = xmax_at(kPropD);
  // Props at uneven gaps (1.3 to 2.4 world units, 1.85 on average) and in an
  // order that is not a fixed rotation, so they do not stand on one beat.
  int k = 0;
  for (float x = px0; x < px1; k++) {
    const float dx = (x + 1.0f) * 320.0f / 1.4f;
    const uint32_t h = hash3((uint32_t)k, (uint32_t)s.number, 977u);
    const int kind = s.prop_count > 1 && (h >> 20) % 3 == 0 ? (k + 1) % s.prop_count : k % s.prop_count;
    append(&out, "#PUT %d %.2f 0 0\n", 10 + kind, dx);
    x += 1.3f + 1.1f * hashf((uint32_t)k, (uint32_t)s.number, 978u);
  }
  append(&out, "#PUT 5 0 0 0\n");
  return out;
}

int make_dir(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); i++) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return 0;
    }
    if (i < path.size()) part += path[i];
  }
  return 1;
}

int write_text(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  const size_t n = fwrite(text.data(), 1, text.size(), f);
  return fclose(f) == 0 && n == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: stagegen <stages.txt> <data folder>\n");
    return 2;
  }
  if (!read_source(argv[1])) return 1;
  static const char* const kSheetNames[SHEETS] = {"back.png", "middle.png", "floor.png"};
  for (int i = 0; i < STAGES; i++) {
    const stage_src& s = stages[i];
    const std::string dir = std::string(argv[2]) + "/map/map" + std::to_string(s.number);
    if (!make_dir(dir)) {
      fprintf(stderr, "stagegen: cannot make %s\n", dir.c_str());
      return 1;
    }
    paint_stage(s);
    for (int t = 0; t < SHEETS; t++) {
      const std::string p = dir + "/" + kSheetNames[t];
      if (!pl_image_write_png_rgba(p.c_str(), SHEET, SHEET, sheets[t])) {
        fprintf(stderr, "stagegen: cannot write %s\n", p.c_str());
        return 1;
      }
    }
    if (!write_text(dir + "/mappoly1.txt", stage_file(s))) {
      fprintf(stderr, "stagegen: cannot write %s/mappoly1.txt\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
