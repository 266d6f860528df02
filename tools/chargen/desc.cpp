// A fighter's description (datasrc/chars/<name>.txt) and its palettes: read by
// chargen for the fighter's own files and by sysart for the select screen, so
// that both draw the same person.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "chargen.h"

namespace {

// Turns a fighter's text description into a CharDesc, and that into colours and pixel indices for
// its pictures. read_desc fills the fields line by line, then checks the chosen words and returns
// the first fault as text. char_palette writes the colours as ramps of three neighbouring shades
// and derives one rim colour from each ramp. add_rim works on finished pixels and counts on that
// same layout to swap a shade for its ramp's rim, so the two must change together.
bool read_rgb(const char* s, Rgb* c) { return sscanf(s, "%d %d %d", &c->r, &c->g, &c->b) == 3; }

}  // namespace

// A fault does not stop the reading: later lines still fill their fields, but the first message is
// the one returned. A field whose key is absent keeps what the caller put in d, so d must arrive
// with usable defaults, and after a fault it may be partly changed.
std::string read_desc(const std::string& path, CharDesc* d) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "cannot open " + path;
  char line[256];
  std::string fault;
  int n = 0;
  while (fgets(line, sizeof line, f)) {
    n++;
    char key[32];
    // %n stores how many characters the key and the blanks after it took, so the values begin at
    // line + used: 5 for "walk 3.5 2". A blank line yields no key and is skipped, but n has
    // already counted it, which keeps reported line numbers true to the file.
    int used = 0;
    if (line[0] == ';' || sscanf(line, "%31s %n", key, &used) < 1) continue;
    const char* v = line + used;
    char word[32] = "";
    bool ok = true;
    std::string k = key;
    // An unknown key ends in the last else and is a fault, so a misspelt key is reported. In the
    // word branches the comma operator runs last: ok takes the scan's result, then the field is
    // assigned even if the scan failed. Ranges are likewise tested after the fields are written.
    if (k == "height")
      ok = sscanf(v, "%f", &d->height) == 1;
    else if (k == "shoulders")
      ok = sscanf(v, "%f", &d->shoulders) == 1;
    else if (k == "hips")
      ok = sscanf(v, "%f", &d->hips) == 1;
    else if (k == "arm")
      ok = sscanf(v, "%f", &d->arm) == 1;
    else if (k == "leg")
      ok = sscanf(v, "%f", &d->leg) == 1;
    else if (k == "head")
      ok = sscanf(v, "%f", &d->head) == 1;
    else if (k == "hair")
      ok = sscanf(v, "%31s", word) == 1, d->hair = word;
    else if (k == "sleeves")
      ok = sscanf(v, "%31s", word) == 1, d->sleeves = word;
    else if (k == "skin")
      ok = read_rgb(v, &d->skin);
    else if (k == "primary")
      ok = read_rgb(v, &d->primary[0]);
    else if (k == "secondary")
      ok = read_rgb(v, &d->secondary[0]);
    else if (k == "accent")
      ok = read_rgb(v, &d->accent[0]);
    else if (k == "haircolour")
      ok = read_rgb(v, &d->haircolour[0]);
    else if (k == "primary2")
      ok = read_rgb(v, &d->primary[1]);
    else if (k == "secondary2")
      ok = read_rgb(v, &d->secondary[1]);
    else if (k == "accent2")
      ok = read_rgb(v, &d->accent[1]);
    else if (k == "haircolour2")
      ok = read_rgb(v, &d->haircolour[1]);
    else if (k == "walk")
      ok = sscanf(v, "%f %f", &d->walk_fwd, &d->walk_back) == 2;
    else if (k == "jump")
      ok = sscanf(v, "%f %f", &d->jump_vy, &d->jump_vx) == 2;
    else if (k == "gauge")
      ok = sscanf(v, "%d", &d->gauge) == 1;
    else if (k == "power")
      ok = sscanf(v, "%f", &d->power) == 1;
    else if (k == "evasive")
      ok = sscanf(v, "%d", &d->evasive) == 1;
    else if (k == "flavour")
      ok = sscanf(v, "%31s", word) == 1, d->flavour = word;
    else if (k == "antiair")
      ok = sscanf(v, "%31s", word) == 1, d->antiair = word;
    else if (k == "super")
      ok = sscanf(v, "%31s", word) == 1, d->super = word;
    else if (k == "throwrange")
      ok = sscanf(v, "%d", &d->throw_range) == 1;
    else if (k == "coat")
      ok = sscanf(v, "%d", &d->coat) == 1;
    else if (k == "unique")
      ok = sscanf(v, "%31s", word) == 1, d->unique = word;
    else if (k == "stance")
      ok = sscanf(v, "%f %f", &d->stance_w, &d->stance_bend) == 2;
    else if (k == "guard")
      ok = sscanf(v, "%f", &d->guard) == 1;
    else if (k == "lean")
      ok = sscanf(v, "%f", &d->lean) == 1;
    else if (k == "limbs")
      ok = sscanf(v, "%f %f", &d->arm_len, &d->leg_len) == 2 && d->arm_len > 0.5f &&
           d->arm_len < 1.6f && d->leg_len > 0.5f && d->leg_len < 1.6f;
    else if (k == "idle")
      ok = sscanf(v, "%d %f", &d->idle_ticks, &d->idle_depth) == 2 && d->idle_ticks >= 2 &&
           d->idle_ticks <= 20;
    else if (k == "timing")
      ok = sscanf(v, "%d %d %d %d", &d->startup, &d->recovery, &d->stride, &d->squat) == 4 &&
           d->startup >= -1 && d->startup <= 4 && d->recovery >= -3 && d->recovery <= 8 &&
           d->stride >= 16 && d->stride <= 40 && d->squat >= 1 && d->squat <= 8;
    else if (k == "expression")
      ok = sscanf(v, "%31s", word) == 1 && face_expression(word) != nullptr, d->expression = word;
    else if (k == "brows")
      ok = sscanf(v, "%31s", word) == 1, d->brows = word;
    else if (k == "pose") {
      // pose <name> <joint> <degrees> [<joint> <degrees> ...]
      char name[32];
      int at = 0;
      ok = sscanf(v, "%31s %n", name, &at) == 1;
      std::vector<std::pair<std::string, float>> set;
      const char* q = v + at;
      char joint[32];
      float val;
      int n2 = 0;
      // Each round reads one joint and its degrees, then moves q past them and the blanks behind:
      // for "knee 30 hip -12" n2 is 8 and q lands on "hip". The loop ends at the first text that
      // is not such a pair.
      while (ok && sscanf(q, "%31s %f %n", joint, &val, &n2) == 2) {
        set.push_back({joint, val});
        q += n2;
      }
      ok = ok && !set.empty();
      d->overrides.push_back({name, set});
    } else if (k == "projectile") {
      ok = sscanf(v, "%31s", word) == 1;
      d->projectile = word;
      // The word "none" needs no numbers. Otherwise the line is scanned again from the start; %*s
      // skips the word without counting it, so the expected result is 5: speed, damage and three
      // colour parts.
      if (ok && d->projectile != "none")
        ok = sscanf(v, "%*s %f %d %d %d %d", &d->proj_speed, &d->proj_damage, &d->proj_colour.r,
                    &d->proj_colour.g, &d->proj_colour.b) == 5;
    } else
      ok = false;
    if (!ok && fault.empty()) fault = path + ":" + std::to_string(n) + ": bad line";
  }
  fclose(f);
  // The words are checked after the whole file is read, so defaults are tested as well and the
  // order of the keys does not matter: the beam check below can see a projectile line that came
  // after the super line.
  const std::string styles[] = {"short", "long", "spiky", "bald", "topknot"};
  if (fault.empty() && std::find(std::begin(styles), std::end(styles), d->hair) == std::end(styles))
    fault = path + ": unknown hair style " + d->hair;
  const std::string flavours[] = {"none", "HC", "BU", "FZ", "PZ"};
  if (fault.empty() &&
      std::find(std::begin(flavours), std::end(flavours), d->flavour) == std::end(flavours))
    fault = path + ": unknown flavour " + d->flavour;
  if (fault.empty() && d->antiair != "punch" && d->antiair != "kick")
    fault = path + ": antiair is punch or kick";
  const std::string uniques[] = {"palm", "dive", "grab", "charge", "teleport"};
  if (fault.empty() &&
      std::find(std::begin(uniques), std::end(uniques), d->unique) == std::end(uniques))
    fault = path + ": unknown unique move " + d->unique;
  if (fault.empty() && d->brows != "calm" && d->brows != "fierce" && d->brows != "stern")
    fault = path + ": brows are calm, fierce or stern";
  if (fault.empty() && d->super != "rush" && d->super != "beam")
    fault = path + ": super is rush or beam";
  if (fault.empty() && d->super == "beam" && d->projectile == "none")
    fault = path + ": a beam super needs a projectile colour";
  return fault;
}

// ---- palettes --------------------------------------------------------------------

static void ramp(uint8_t* rgb, int base, Rgb c) {
  // Palette entry i occupies bytes 3i to 3i + 2. The cap at 255 comes before the cast because a
  // larger float does not fit a byte; components must not be negative, since the low end has no
  // such cap.
  auto put = [&](int i, float r, float g, float b) {
    rgb[3 * i] = (uint8_t)std::min(255.0f, r);
    rgb[3 * i + 1] = (uint8_t)std::min(255.0f, g);
    rgb[3 * i + 2] = (uint8_t)std::min(255.0f, b);
  };
  // Dark, plain and light, in that order: 62% of the colour, the colour, and 38% of the way to
  // white. A component of 200 gives 124, 200 and 220.
  put(base, c.r * 0.62f, c.g * 0.62f, c.b * 0.62f);
  put(base + 1, (float)c.r, (float)c.g, (float)c.b);
  put(base + 2, c.r + (255 - c.r) * 0.38f, c.g + (255 - c.g) * 0.38f, c.b + (255 - c.b) * 0.38f);
}

// `side` picks the first or second outfit and must be 0 or 1; the skin is the same for both.
// Entries not written here stay black.
void char_palette(const CharDesc& d, int side, uint8_t rgb[768]) {
  memset(rgb, 0, 768);
  rgb[3 * PAL_OUTLINE] = 20;
  rgb[3 * PAL_OUTLINE + 1] = 16;
  rgb[3 * PAL_OUTLINE + 2] = 24;
  ramp(rgb, PAL_SKIN, d.skin);
  ramp(rgb, PAL_PRIMARY, d.primary[side]);
  ramp(rgb, PAL_SECONDARY, d.secondary[side]);
  ramp(rgb, PAL_HAIR, d.haircolour[side]);
  ramp(rgb, PAL_ACCENT, d.accent[side]);
  rgb[3 * PAL_EYE] = rgb[3 * PAL_EYE + 1] = rgb[3 * PAL_EYE + 2] = 250;
  // The rim: each ramp's light shade washed towards a cool white, pale enough
  // to read against a night stage whatever the outfit's own colour.
  const Rgb light{236, 236, 248};
  for (int k = 0; k < 5; k++) {
    // Entry + 2 is a ramp's light shade, so the ramps must already be filled and lie three apart
    // from PAL_SKIN on. A light red of 220 moves 60% of the way to 236 and becomes 229.
    const uint8_t* lit = rgb + 3 * (PAL_SKIN + 3 * k + 2);
    uint8_t* rim = rgb + 3 * (PAL_RIM + k);
    rim[0] = (uint8_t)(lit[0] + (light.r - lit[0]) * 0.6f);
    rim[1] = (uint8_t)(lit[1] + (light.g - lit[1]) * 0.6f);
    rim[2] = (uint8_t)(lit[2] + (light.b - lit[2]) * 0.6f);
  }
}

void add_rim(std::vector<uint8_t>& px, int w, int h) {
  // Outside the picture counts as clear, so a figure cut off by the border gets its rim there too.
  auto at = [&](int x, int y) -> uint8_t {
    return x < 0 || y < 0 || x >= w || y >= h ? (uint8_t)PAL_CLEAR : px[(size_t)y * w + x];
  };
  const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // The outline texels of the silhouette: those touching the clear
  // background, and those behind them where two capsules' outlines meet.
  std::vector<uint8_t> outer((size_t)w * h, 0);
  for (int pass = 0; pass < 2; pass++)
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        // The first pass marks outline texels beside the clear background with 1, the second marks
        // their outline neighbours with 2. Since `behind` asks for exactly 1, marks made in the
        // second pass do not spread: an outline three texels deep is marked 1, 2, 0 from outside
        // in.
        if (at(x, y) != PAL_OUTLINE || outer[(size_t)y * w + x]) continue;
        for (auto& s : step) {
          int nx = x + s[0], ny = y + s[1];
          bool open = at(nx, ny) == PAL_CLEAR;
          bool behind = pass == 1 && at(nx, ny) == PAL_OUTLINE && outer[(size_t)ny * w + nx] == 1;
          if (open || behind) {
            outer[(size_t)y * w + x] = (uint8_t)(pass + 1);
            break;
          }
        }
      }
  auto outer_outline = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && outer[(size_t)y * w + x] != 0;
  };
  std::vector<uint8_t> out = px;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t c = at(x, y);
      if (c < PAL_SKIN || c >= PAL_EYE) continue;
      for (auto& s : step)
        if (outer_outline(x + s[0], y + s[1])) {
          // Dividing by 3 turns any shade of a ramp into the ramp's number: index PAL_SKIN + 4
          // gives 1, the rim char_palette built from the second ramp.
          out[(size_t)y * w + x] = (uint8_t)(PAL_RIM + (c - PAL_SKIN) / 3);
          break;
        }
    }
  px = out;
}

