// scenegen: the story scenes. From the fighters and stages already in the data
// tree it derives the scenes' art: one sheet of acting poses per character,
// cut from its fight sheets, and one backdrop per stage, its layers flattened
// into a single picture. From the stories in datasrc/story/ it writes each
// scene's scenario script, the sprite set that scene loads and the shared
// motion scripts of the actors.
//
//   scenegen <datasrc/story> <data tree>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pl_files.h"
#include "pl_image.h"

namespace {

// Builds the scene data in one pass over the tree: pose sheets and backdrops first, then the
// motion script file that the scenes share, then the stories. Three files per scene have to agree
// on numbers: the position of a name in kPoses is its cell in the sheet, its sprite number inside
// an actor slot and the sprite the motion scripts name. While a story is read, Scene keeps a small
// model of where the actors stand and whether the text window is up, and stage words turn into
// scenario lines from that model. Errors end the program through fail or pose, so files already
// written stay behind.
const char* const kNames[8] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru", "ridiz", "raze"};
const char* const kShown[8] = {"Vidu", "Zore", "Voz", "Daderu", "Deroz", "Vuru", "Ridiz", "Raze"};
// Stories are read for indices 0 to 5; the two names after them can still appear as the other
// actor of a scene.
const int kHeroes = 6;

enum {
  SHEET = 512,
  // 96 x 112 texels is 6 x 7 cells of 16, the size fighter_cells insists on. Five columns take 480
  // of the 512 texels, and the 20 poses make four rows, 448 texels high.
  CELL_W = 96,   // one fighter pose: 6 x 7 cells of 16 texels
  CELL_H = 112,
  POSE_COLS = 5,
  // Backdrop: 20 x 15 cells, 768 x 576 design pixels at the scene zoom, over
  // all the design grid that the game's transforms show (about -54 to 694
  // across and -41 to 521 down).
  BACK_W = 320,
  BACK_H = 240,
  // The canvas is shown 2.4 times enlarged (768 / 320), so from -64 it reaches 704 across, and
  // from -48 it reaches 528 down, a little past the visible range on each side.
  BACK_X = -64,
  BACK_Y = -48,
  // Must not be less than the number of poses, or the second actor's sprites, which start at 20,
  // would overlap the first's.
  SLOT_SPRITES = 20,  // sprites of one actor slot
  // Must stay at or above S_KINDS (13 now), because script numbers are slot * 16 + kind; the
  // backdrop's 40 lies past the second slot's last number, 31.
  SLOT_SCRIPTS = 16,  // scripts of one actor slot
  BACKDROP_SPRITE = 60,
  BACKDROP_SCRIPT = 40,
  // "#TEXT " adds 6 characters, so a full page makes a line of 246.
  TEXT_MAX = 240,     // the longest page: a scenario line holds 254 characters
  SCENE_ENTRIES = 256,
};

// Poses of a scene sheet, in cell order, by the names the fighter sets give them.
const char* const kPoses[] = {"stand0", "stand1", "walk0", "walk1", "walk2", "walk3",
                              "hp0",    "hp1",    "hp2",   "win0",  "win1",  "hit_heavy",
                              "lying",  "guard",  "crouch", "proj0", "proj1", "getup0",
                              "getup1", "fall"};
const int kPoseCount = (int)(sizeof kPoses / sizeof kPoses[0]);
// The result serves both as cell index and as sprite offset, so reordering kPoses moves both
// together. An unknown name ends the program instead of yielding a wrong sprite.
int pose(const char* name) {
  for (int i = 0; i < kPoseCount; i++)
    if (strcmp(kPoses[i], name) == 0) return i;
  fprintf(stderr, "scenegen: no pose %s\n", name);
  exit(1);
}

// Scripts of an actor slot.
enum {
  // These values index kActTicks and are added to the slot's first script number, so a new kind
  // needs an entry in that table and a block in slot_scripts.
  S_STAND, S_WALKIN, S_ACT, S_WIN, S_HURT, S_DOWN, S_GUARD, S_WALKOUT, S_SPECIAL,
  S_CROUCH, S_RETREAT, S_RESTART, S_GETUP, S_KINDS
};
// Stepped paths.
enum { AP_HALT, AP_WALK, AP_BACK };
// After scaling (x 1.5 / 1.2) the walk moves 5 design pixels a tick and the retreat -2.5; see
// walked.
const float kWalkValue = 4.0f, kBackValue = -2.0f;  // file values; the loader scales them
// Fifty ticks of 5 pixels carry the hero from -60 to 190 and the other from 700 to 450, exactly
// the standing places below. Change one of these numbers and the rest must follow.
const int kWalkinTicks = 50, kRetreatTicks = 20;
// Ticks each script plays before it stands (or holds), for the scenes' pacing.
const int kActTicks[S_KINDS] = {0, kWalkinTicks, 21, 0, 24, 18, 0, 0, 28, 0, kRetreatTicks, 1, 20};

// Actors of a scene.
enum { A_BACKDROP = 0, A_HERO = 1, A_OTHER = 2 };
const int kGroundY = 330;
const int kHeroX = 190, kOtherX = 450;
const int kEnterHeroX = -60, kEnterOtherX = 700;

bool write_text(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends as the caller built them: scenario lines carry CR LF, the
  // other files a bare LF.
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the condition so that the file is closed even after a short write, and a
  // failure while flushing counts as a failed write too.
  return fclose(f) == 0 && ok;
}

[[noreturn]] void fail(const std::string& why) {
  fprintf(stderr, "scenegen: %s\n", why.c_str());
  exit(1);
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Four bytes per texel, rows from the top, with no range check: callers keep x and y inside the
  // image.
  const uint8_t* at(int x, int y) const { return &px[((size_t)y * w + x) * 4]; }
  uint8_t* at(int x, int y) { return &px[((size_t)y * w + x) * 4]; }
};

Image read_png(const std::string& path) {
  size_t size = 0;
  uint8_t* buf = pl_read_file(path.c_str(), &size);
  if (!buf) fail("cannot open " + path);
  Image img;
  uint8_t* rgba = pl_image_decode(buf, size, &img.w, &img.h);
  free(buf);
  if (!rgba) fail("cannot decode " + path);
  // The decoded pixels are copied into the vector, so both C buffers can be freed here and the
  // Image owns its own memory.
  img.px.assign(rgba, rgba + (size_t)img.w * img.h * 4);
  free(rgba);
  return img;
}

Image blank(int w, int h) {
  Image img;
  img.w = w;
  img.h = h;
  // Zero bytes mean transparent black, which is what unused parts of a sheet stay.
  img.px.assign((size_t)w * h * 4, 0);
  return img;
}

void write_png(const std::string& path, const Image& img) {
  if (!pl_image_write_png_rgba(path.c_str(), img.w, img.h, img.px.data())) fail("cannot write " + path);
}

// ---- art ---------------------------------------------------------------------

struct Cell {
  // The sprite file counts in cells of 16; these are already multiplied out.
  int sheet, x, y;  // texels
};

// Piece 0 of every named sprite of a fighter's side-1 set.
std::map<std::string, Cell> fighter_cells(const std::string& file) {
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) fail("cannot open " + file);
  std::map<std::string, Cell> cells;
  char line[512];
  std::string name;
  // Set by a "#SPRITE" line and cleared by the first piece line after it, so later pieces of the
  // same sprite are passed over.
  bool want_piece = false;
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    if (line[0] == ';') {
      // A comment line names the sprite that follows it. With several comments in a row the last
      // one counts, and trailing spaces would become part of the name.
      name = line + 1;
      while (!name.empty() && name[0] == ' ') name.erase(0, 1);
      continue;
    }
    int s, c;
    if (sscanf(line, "#SPRITE %d %d", &s, &c) == 2) {
      want_piece = true;
      continue;
    }
    int ox, oy, t, cx, cy, cw, ch;
    if (want_piece && sscanf(line, "%d %d %d %d %d %d %d", &ox, &oy, &t, &cx, &cy, &cw, &ch) == 7) {
      want_piece = false;
      // Only poses of the standard size and anchor fit the scene sheet, whose sprite lines all use
      // -48 -106 and 6 x 7 cells. The flag is already cleared, so a sprite whose first piece
      // differs is left out altogether.
      if (cw * 16 != CELL_W || ch * 16 != CELL_H || ox != -48 || oy != -106) continue;
      // A name that occurs twice keeps the last cell read.
      cells[name] = Cell{t, cx * 16, cy * 16};
    }
  }
  fclose(f);
  return cells;
}

// A scene sheet: the poses in cells of 96 x 112, five to a row.
void make_pose_sheet(const std::string& tree, int chara) {
  const std::string dir = tree + "/char/" + kNames[chara];
  std::map<std::string, Cell> cells = fighter_cells(dir + "/sprite1p.txt");
  std::vector<Image> sheets;
  Image out = blank(SHEET, SHEET);
  for (int p = 0; p < kPoseCount; p++) {
    auto it = cells.find(kPoses[p]);
    if (it == cells.end()) fail(std::string(kNames[chara]) + " has no pose " + kPoses[p]);
    const Cell& c = it->second;
    // Sheets are loaded in order up to the one needed, so that sheets[n] is always sheet n, and
    // each is decoded once however many poses use it.
    while ((int)sheets.size() <= c.sheet)
      sheets.push_back(read_png(dir + "/sheet" + std::to_string(sheets.size()) + ".png"));
    // The reference is taken after the loop above because push_back may move the images.
    const Image& src = sheets[c.sheet];
    // Pose 13 (guard) goes to column 3, row 2: texel 288, 224. sprite_set uses the same division
    // in units of cells.
    const int dx = (p % POSE_COLS) * CELL_W, dy = (p / POSE_COLS) * CELL_H;
    for (int y = 0; y < CELL_H; y++)
      for (int x = 0; x < CELL_W; x++) memcpy(out.at(dx + x, dy + y), src.at(c.x + x, c.y + y), 4);
  }
  write_png(tree + "/scene/" + kNames[chara] + ".png", out);
}

// src over dst.
void blend(uint8_t* d, const uint8_t* s) {
  // The target is treated as opaque. With alpha 128, a source of 200 over 100 gives (200 * 128 +
  // 100 * 127) / 255 = 150.
  const unsigned a = s[3];
  if (a == 0) return;
  for (int k = 0; k < 3; k++) d[k] = (uint8_t)((s[k] * a + d[k] * (255 - a)) / 255);
  d[3] = 255;
}

// Rows [top, top + h) of `src` drawn into rows [y0, y0 + out_h) of `dst`,
// stretched over its whole width.
void layer(Image& dst, const Image& src, int top, int h, int y0, int out_h) {
  for (int y = 0; y < out_h; y++) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= dst.h) continue;
    // Nearest-row sampling. The last row, y = out_h - 1, still maps below top + h, so the band
    // never reads into the one beneath it; `src` must have at least top + h rows.
    const int sy = top + y * h / out_h;
    for (int x = 0; x < dst.w; x++) blend(dst.at(x, ty), src.at(x * src.w / dst.w, sy));
  }
}

// A stage flattened: sky, far hills, the two middle layers and the floor.
void make_backdrop(const std::string& tree, int map) {
  const std::string dir = tree + "/map/map" + std::to_string(map);
  const Image back = read_png(dir + "/back.png");
  const Image middle = read_png(dir + "/middle.png");
  const Image floor = read_png(dir + "/floor.png");
  Image out = blank(SHEET, SHEET);
  Image pic = blank(BACK_W, BACK_H);
  // The actors' feet (design y 330) fall on canvas row 157, just inside the floor.
  layer(pic, back, 0, 224, 0, BACK_H);
  // The layers go from back to front, since each is blended over what is already there. back.png
  // and middle.png each hold two bands, one above the other, cut by the row ranges given here.
  layer(pic, back, 224, 128, 60, 76);
  layer(pic, middle, 0, 192, 36, 108);
  layer(pic, middle, 192, 192, 46, 108);
  // The feet's row follows from the placement: (330 + 48) / 2.4 = 157.5, and the floor starts at
  // row 148.
  layer(pic, floor, 0, 256, 148, 92);
  for (int y = 0; y < BACK_H; y++)
    for (int x = 0; x < BACK_W; x++) {
      memcpy(out.at(x, y), pic.at(x, y), 4);
      // Texels that no layer covered would otherwise stay transparent and leave holes in the
      // backdrop.
      out.at(x, y)[3] = 255;
    }
  write_png(tree + "/scene/back" + std::to_string(map) + ".png", out);
}

// ---- motion scripts ----------------------------------------------------------

// One frame line: sprite, relative jump in lines, stepped path.
std::string frame(int sprite, int next, int apath) {
  // Lines::script reads the sprite and path back out of this text, so the field order here and the
  // pattern there have to change together.
  char b[200];
  snprintf(b, sizeof b, "0 %d 0 0 NP 0 0 0 %d 0 0 0 -1 %d -1 0 0 0 0 0 0 -1 0 0 0 0 NP 0 0 0 -1\n",
           sprite, next, apath);
  return b;
}

// Collects one script as text, one line per tick: a pose held for 10 ticks is 10 equal lines, each
// of which jumps to the next.
struct Lines {
  std::vector<std::string> v;
  void add(int sprite, int ticks, int apath) {
    for (int i = 0; i < ticks; i++) v.push_back(frame(sprite, 1, apath));
  }
  // The last line jumps back to line `to` (or holds itself with to = -1).
  std::string script(int n, int to) {
    if (v.empty()) fail("empty script");
    std::string& last = v.back();
    // Jumps are relative. For the act script, 21 action lines and 40 standing ones, the last line
    // is 60 and the loop starts at 21, so the jump is -39. Zero makes the line repeat itself.
    const int back = to < 0 ? 0 : to - ((int)v.size() - 1);
    int sprite, apath;
    // Only the jump of the last line changes; its sprite and path are recovered from the text and
    // written back.
    sscanf(last.c_str(), "0 %d 0 0 NP 0 0 0 %*d 0 0 0 -1 %d", &sprite, &apath);
    last = frame(sprite, back, apath);
    std::string s = "#SCRIPT " + std::to_string(n) + "\n" + std::to_string(v.size()) + "\n";
    for (auto& l : v) s += l;
    return s + "#SCRIPTEND\n";
  }
};

void walk_cycle(Lines& l, int base, int ticks, int apath, bool backwards) {
  static const char* const order[4] = {"walk0", "walk1", "walk2", "walk3"};
  for (int t = 0; t < ticks; t++) {
    // Each pose lasts 6 ticks, so a full cycle takes 24. Backwards plays the same four poses in
    // reverse order.
    const int k = (t / 6) % 4;
    l.add(base + pose(order[backwards ? 3 - k : k]), 1, apath);
  }
}

// Standing breath, looped from its first line: appended after an action.
int stand_loop(Lines& l, int base) {
  // Taken before the lines are added, this is the index the script's last line must jump back to,
  // so that the action itself is not repeated.
  const int from = (int)l.v.size();
  l.add(base + pose("stand0"), 20, AP_HALT);
  l.add(base + pose("stand1"), 20, AP_HALT);
  return from;
}

// Both slots get identical scripts; only the sprite and script numbers are shifted, by 20 and 16.
// The tick counts here have to match kActTicks, which decides how long a scene waits.
std::string slot_scripts(int slot) {
  const int b = slot * SLOT_SPRITES, s0 = slot * SLOT_SCRIPTS;
  std::string out;
  auto put = [&](int kind, Lines& l, int to) {
    out += "; " + std::string(slot ? "second" : "first") + " actor, script kind " +
           std::to_string(kind) + "\n" + l.script(s0 + kind, to);
  };
  {
    Lines l;
    // put takes the Lines by reference and its arguments are evaluated before its body runs, so
    // the standing lines are in place when the script is built.
    put(S_STAND, l, stand_loop(l, b));
  }
  {
    Lines l;
    walk_cycle(l, b, kWalkinTicks, AP_WALK, false);
    // After 50 walking lines the actor drops into the halted standing loop by itself, so no
    // further command is needed to stop it.
    put(S_WALKIN, l, stand_loop(l, b));
  }
  {
    Lines l;
    l.add(b + pose("hp0"), 5, AP_HALT);
    l.add(b + pose("hp1"), 10, AP_HALT);
    l.add(b + pose("hp2"), 6, AP_HALT);
    put(S_ACT, l, stand_loop(l, b));
  }
  {
    Lines l;
    l.add(b + pose("win0"), 16, AP_HALT);
    l.add(b + pose("win1"), 16, AP_HALT);
    put(S_WIN, l, 0);
  }
  {
    Lines l;
    l.add(b + pose("hit_heavy"), 24, AP_HALT);
    // The scene waits for the 24 ticks of the hit alone, so these 12 ticks of guard run on while
    // the next command is already being read.
    l.add(b + pose("guard"), 12, AP_HALT);
    put(S_HURT, l, stand_loop(l, b));
  }
  {
    Lines l;
    l.add(b + pose("fall"), 18, AP_HALT);
    l.add(b + pose("lying"), 1, AP_HALT);
    // The actor stays on the lying pose, since -1 makes the last line hold itself.
    put(S_DOWN, l, -1);
  }
  {
    Lines l;
    l.add(b + pose("guard"), 1, AP_HALT);
    put(S_GUARD, l, -1);
  }
  {
    Lines l;
    walk_cycle(l, b, 24, AP_WALK, false);
    put(S_WALKOUT, l, 0);
  }
  {
    Lines l;
    l.add(b + pose("proj0"), 8, AP_HALT);
    l.add(b + pose("proj1"), 20, AP_HALT);
    put(S_SPECIAL, l, stand_loop(l, b));
  }
  {
    Lines l;
    l.add(b + pose("crouch"), 1, AP_HALT);
    put(S_CROUCH, l, -1);
  }
  {
    Lines l;
    walk_cycle(l, b, kRetreatTicks, AP_BACK, true);
    put(S_RETREAT, l, stand_loop(l, b));
  }
  {
    Lines l;
    l.add(b + pose("stand0"), 1, AP_HALT);
    put(S_RESTART, l, -1);
  }
  {
    Lines l;
    l.add(b + pose("getup0"), 10, AP_HALT);
    l.add(b + pose("getup1"), 10, AP_HALT);
    put(S_GETUP, l, stand_loop(l, b));
  }
  return out;
}

std::string motion_file(void) {
  char b[256];
  std::string s = "; story scene actors: scripts of the first actor 0..15 (sprites 0..19),\n"
                  "; of the second 16..31 (sprites 20..39), the backdrop 40 (sprite 60)\n";
  // The path numbers are the AP_ values that frame writes; the speed stands first in the data
  // line, and halt has all zeros.
  snprintf(b, sizeof b, "#APATH %d\n1 0\n0 0 0 0 0\n#APATHEND\n", AP_HALT);
  s += b;
  snprintf(b, sizeof b, "#APATH %d\n1 0\n%g 0 0 0 0\n#APATHEND\n", AP_WALK, kWalkValue);
  s += b;
  snprintf(b, sizeof b, "#APATH %d\n1 0\n%g 0 0 0 0\n#APATHEND\n", AP_BACK, kBackValue);
  s += b;
  s += slot_scripts(0);
  s += slot_scripts(1);
  Lines l;
  l.add(BACKDROP_SPRITE, 1, AP_HALT);
  s += "; the backdrop\n" + l.script(BACKDROP_SCRIPT, -1);
  return s + "#ALLPATHEND\n";
}

// Where the game's stepped path puts an actor after `ticks` ticks: the file
// value scaled as the loader scales it, added as the interpreter adds it.
int walked(int x, int ticks, float value, bool right) {
  const float a = value * 1.5f;
  const float v = a / 1.2f;
  for (int i = 0; i < ticks; i++) {
    const float f = right ? (float)x + v : (float)x - v;
    // The fraction is dropped on every tick, so the distance is not speed times ticks. A retreat
    // of 20 ticks from 190 facing right loses 3 a tick and ends at 130; from 450 facing left it
    // gains 2 a tick and ends at 490.
    x = (int)f;
  }
  return x;
}

// ---- sprite sets -------------------------------------------------------------

std::string sprite_set(int hero, int other, int map) {
  std::string s = "; a story scene: " + std::string(kNames[hero]) +
                  (other >= 0 ? std::string(" and ") + kNames[other] : std::string()) +
                  " before stage " + std::to_string(map) + "\n#BMPDEFINE\n";
  // The number at the end is the sheet index that the sprite lines use as their third value: the
  // slot for an actor, 2 for the backdrop even when there is no second actor.
  s += std::string("#PURELOAD scene\\") + kNames[hero] + ".png 0\n";
  if (other >= 0) s += std::string("#PURELOAD scene\\") + kNames[other] + ".png 1\n";
  s += "#PURELOAD scene\\back" + std::to_string(map) + ".png 2\n#BMPDEFINEEND\n";
  char b[160];
  for (int slot = 0; slot < (other >= 0 ? 2 : 1); slot++)
    for (int p = 0; p < kPoseCount; p++) {
      snprintf(b, sizeof b, "; %s\n#SPRITE %d 1\n-48 -106 %d %d %d 6 7 0 0 0 0 0 0 0 0\n", kPoses[p],
               slot * SLOT_SPRITES + p, slot, (p % POSE_COLS) * 6, (p / POSE_COLS) * 7);
      s += b;
    }
  snprintf(b, sizeof b, "; backdrop\n#SPRITE %d 1\n0 0 2 0 0 %d %d 0 0 0 0 0 0 0 0\n",
           BACKDROP_SPRITE, BACK_W / 16, BACK_H / 16);
  return s + b + "#SPRITEALLEND\n";
}

// ---- scenario scripts -------------------------------------------------------------

int chara_of(const std::string& name) {
  // Searches all eight names, not just the heroes, and gives -1 for an unknown one.
  for (int i = 0; i < 8; i++)
    if (name == kNames[i]) return i;
  return -1;
}

// What the generator believes about an actor at this point of the scene; nothing is read back from
// the game, so each command that moves an actor has to update it as well.
struct Actor {
  bool live = false;
  int x = 0;
  bool right = true;  // facing
  // Set to 0 by fadeout and to 255 by fadein; end_scene tests it.
  int alpha = 255;
};

struct Scene {
  std::string hero_name;
  int hero = -1, other = -1, number = 0, map = 0;
  std::vector<std::string> out;  // scenario lines
  Actor actor[3];
  // Whether the text window is up, so that "#WINON" and "#WINOFF" are written on a change only.
  bool window = false;
  std::string where;  // for messages

  void cmd(const std::string& s) { out.push_back(s); }
  void wait(int ticks) {
    // One line per tick, and each line counts towards the limit of SCENE_ENTRIES: a walk-in alone
    // costs 50.
    for (int i = 0; i < ticks; i++) cmd("#RENDERING -1");
  }
  int slot_script(int who, int kind) const { return (who == A_HERO ? 0 : SLOT_SCRIPTS) + kind; }
  void window_off() {
    if (window) cmd("#WINOFF");
    window = false;
  }
  void face(int who, bool right) {
    actor[who].right = right;
    cmd("#SETDIR " + std::to_string(who) + (right ? " RIGHT" : " LEFT"));
  }
  // Gives the actor a script from its first frame: a one-line script first,
  // so that the frame it stood on is not carried over.
  void play(int who, int kind) {
    // The position comes from the model, so x has to hold the starting point when play is called
    // and may move on only afterwards.
    const std::string at = " " + std::to_string(actor[who].x) + " " + std::to_string(kGroundY);
    cmd("#PUT " + std::to_string(who) + " " + std::to_string(slot_script(who, S_RESTART)) + at);
    cmd("#PUT " + std::to_string(who) + " " + std::to_string(slot_script(who, kind)) + at);
    actor[who].live = true;
  }
};

[[noreturn]] void line_fault(const Scene& s, const std::string& why) { fail(s.where + ": " + why); }

int who_of(Scene& s, const std::string& w) {
  if (w == "hero") return A_HERO;
  // In a scene without a second actor "other" is an error, which also keeps kShown from being
  // indexed with -1.
  if (w == "other" && s.other >= 0) return A_OTHER;
  line_fault(s, "no actor " + w);
}

void begin_scene(Scene& s, const std::string& tune) {
  // finish leaves this first line, a comment, out of its count of entries.
  s.cmd("; " + std::string(kNames[s.hero]) + ", scene " + std::to_string(s.number));
  s.cmd("#SLOAD scene\\" + s.hero_name + "-" + std::to_string(s.number) + ".txt");
  s.cmd("#MLOAD scene\\motion.txt");
  if (tune != "-") {
    s.cmd("#MIDILOAD music\\" + tune + ".mid");
    s.cmd("#PLAYMIDI");
  }
  s.cmd("#RENDERING -1");
  s.cmd("#SETTPLEVEL 0 0");
  // The backdrop is put while its level is 0 and raised after that, so the picture fades in during
  // the 16 ticks below.
  s.cmd("#PUT 0 " + std::to_string(BACKDROP_SCRIPT) + " " + std::to_string(BACK_X) + " " +
        std::to_string(BACK_Y));
  s.cmd("#UPTPLEVEL 0 17 15");
  s.actor[A_BACKDROP].live = true;
  s.wait(16);
}

void end_scene(Scene& s) {
  s.window_off();
  for (int a = 0; a < 3; a++)
    if (s.actor[a].live && s.actor[a].alpha > 0) s.cmd("#DOWNTPLEVEL " + std::to_string(a) + " 17 15");
  s.wait(16);
  s.cmd("#STOPMIDI");
  s.cmd("#ENDSCENE");
}

void say(Scene& s, const std::string& name, const std::string& text) {
  // The name and the colon count towards the limit: "Vidu: " leaves 234 characters for the text.
  const std::string page = name.empty() ? text : name + ": " + text;
  if (page.size() > TEXT_MAX) line_fault(s, "a page of " + std::to_string(page.size()) + " characters");
  for (unsigned char c : page)
    if (c < 0x20 || c > 0x7E) line_fault(s, "a page with a character outside plain ASCII");
  // The text is set before the window opens, so a new window never shows an earlier page. The
  // window then stays up between pages until window_off.
  s.cmd("#TEXT " + page);
  if (!s.window) s.cmd("#WINON");
  s.window = true;
  s.cmd("#INPUT");
}

void stage_cmd(Scene& s, const std::string& verb, const std::string& rest) {
  char w[64] = "";
  int used = 0;
  // %n records where the text after the first word begins. On an empty line nothing is converted
  // and both keep their initial values.
  sscanf(rest.c_str(), "%63s %n", w, &used);
  const std::string arg = w, text = rest.substr(used <= (int)rest.size() ? used : rest.size());
  if (verb == "say") {
    const int who = who_of(s, arg);
    say(s, kShown[who == A_HERO ? s.hero : s.other], text);
  } else if (verb == "note") {
    // A note has no speaker, so the whole rest is the page, first word included.
    say(s, "", rest);
  } else if (verb == "wait") {
    s.wait(atoi(arg.c_str()));
  } else if (verb == "walkin") {
    const int who = who_of(s, arg);
    s.window_off();
    Actor& a = s.actor[who];
    const bool right = who == A_HERO;
    a.x = right ? kEnterHeroX : kEnterOtherX;
    s.face(who, right);
    s.play(who, S_WALKIN);
    // Only now does the model jump to the end of the walk; play needed the starting point. The
    // hero ends at -60 + 50 * 5 = 190.
    a.x = walked(a.x, kWalkinTicks, kWalkValue, right);
    s.wait(kWalkinTicks);
  } else if (verb == "place") {
    const int who = who_of(s, arg);
    Actor& a = s.actor[who];
    // Places the actor at once, with no wait and without closing the text window.
    a.x = who == A_HERO ? kHeroX : kOtherX;
    s.face(who, who == A_HERO);
    s.play(who, S_STAND);
  } else if (verb == "fadein") {
    const int who = who_of(s, arg);
    s.window_off();
    Actor& a = s.actor[who];
    a.x = who == A_HERO ? kHeroX : kOtherX;
    // The level goes to 0 before the actor is put, so that it does not appear at full strength
    // before the fade starts.
    s.cmd("#SETTPLEVEL " + std::to_string(who) + " 0");
    s.face(who, who == A_HERO);
    s.play(who, S_STAND);
    s.cmd("#UPTPLEVEL " + std::to_string(who) + " 17 15");
    a.alpha = 255;
    s.wait(16);
  } else if (verb == "fadeout") {
    const int who = who_of(s, arg);
    s.window_off();
    s.cmd("#DOWNTPLEVEL " + std::to_string(who) + " 17 15");
    // The actor is deleted only after the fade has had its 16 ticks.
    s.wait(16);
    s.cmd("#DELETE " + std::to_string(who));
    s.actor[who].alpha = 0;
    s.actor[who].live = false;
  } else if (verb == "turn") {
    const int who = who_of(s, arg);
    s.face(who, !s.actor[who].right);
  } else if (verb == "walkout") {
    const int who = who_of(s, arg);
    s.window_off();
    Actor& a = s.actor[who];
    s.play(who, S_WALKOUT);
    int ticks = 0;
    // The walk is simulated to learn how long it takes, in the direction the actor faces. From 190
    // facing left, -80 is reached after 270 / 5 = 54 ticks.
    while (a.x > -80 && a.x < 720) {
      a.x = walked(a.x, 1, kWalkValue, a.right);
      ticks++;
    }
    s.wait(ticks);
    s.cmd("#DELETE " + std::to_string(who));
    a.live = false;
  } else {
    static const struct { const char* verb; int kind; } kinds[] = {
        {"stand", S_STAND}, {"act", S_ACT},         {"win", S_WIN},       {"hurt", S_HURT},
        {"down", S_DOWN},   {"guard", S_GUARD},     {"special", S_SPECIAL}, {"crouch", S_CROUCH},
        {"retreat", S_RETREAT}, {"getup", S_GETUP}};
    for (const auto& k : kinds)
      if (verb == k.verb) {
        const int who = who_of(s, arg);
        s.play(who, k.kind);
        // A retreat is the one action in this table that moves the actor, so its end has to be
        // recorded for the next command.
        if (k.kind == S_RETREAT)
          s.actor[who].x = walked(s.actor[who].x, kRetreatTicks, kBackValue, s.actor[who].right);
        s.wait(kActTicks[k.kind]);
        return;
      }
    line_fault(s, "no stage word " + verb);
  }
}

// Reads one hero's story and writes its seven scenes and their sprite sets.
void make_story(const std::string& src_dir, const std::string& tree, int hero) {
  const std::string path = src_dir + "/" + kNames[hero] + ".txt";
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) fail("cannot open " + path);
  char line[1024];
  int n = 0;
  Scene s;
  bool in_scene = false;
  int scenes = 0;
  auto finish = [&]() {
    // Runs when the next "#SCENE" line or the end of the file closes a scene; it must come before
    // s is reset.
    end_scene(s);
    if ((int)s.out.size() - 1 > SCENE_ENTRIES) line_fault(s, "the scene is too long");
    std::string text;
    for (auto& l : s.out) text += l + "\r\n";
    const std::string base = std::string(kNames[hero]) + "-";
    if (!write_text(tree + "/scenario/" + base + "1-" + std::to_string(s.number) + ".txt", text) ||
        !write_text(tree + "/scene/" + base + std::to_string(s.number) + ".txt",
                    sprite_set(hero, s.other, s.map)))
      fail("cannot write scene " + std::to_string(s.number) + " of " + kNames[hero]);
    // One bit per scene number. A number used twice overwrites the earlier files and sets the same
    // bit again.
    scenes |= 1 << s.number;
  };
  while (fgets(line, sizeof line, f)) {
    n++;
    line[strcspn(line, "\r\n")] = 0;
    const char* p = line;
    while (*p == ' ') p++;
    if (!*p || *p == ';') continue;
    char verb[32] = "";
    int used = 0;
    sscanf(p, "%31s %n", verb, &used);
    const std::string rest = p + used;
    const std::string where = path + ":" + std::to_string(n);
    if (strcmp(verb, "#SCENE") == 0) {
      if (in_scene) finish();
      char other[32], tune[32];
      int number, map;
      if (sscanf(rest.c_str(), "%d %31s %d %31s", &number, other, &map, tune) != 4 || number < 1 ||
          number > 7 || map < 1 || map > 7)
        fail(where + ": #SCENE <1..7> <other or -> <map 1..7> <tune or ->");
      // A fresh Scene clears the actors, window state and output of the one before.
      s = Scene();
      s.where = where;
      s.hero = hero;
      s.hero_name = kNames[hero];
      s.number = number;
      s.map = map;
      s.other = strcmp(other, "-") == 0 ? -1 : chara_of(other);
      // The hero cannot also be the other actor, and an unknown name is refused here rather than
      // later in sprite_set.
      if (strcmp(other, "-") != 0 && (s.other < 0 || s.other == hero)) fail(where + ": other " + other);
      in_scene = true;
      begin_scene(s, tune);
      continue;
    }
    if (!in_scene) fail(where + ": a line before the first #SCENE");
    // Errors in a stage line are reported with its own line number; those found in finish name the
    // last line read.
    s.where = where;
    stage_cmd(s, verb, rest);
  }
  fclose(f);
  // No "#SCENE" line follows the last scene, so it is written here.
  if (in_scene) finish();
  // 0xFE is bits 1 to 7, one for each required scene.
  if (scenes != 0xFE) fail(path + ": scenes 1 to 7 are not all there");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: scenegen <datasrc/story> <data tree>\n");
    return 2;
  }
  const std::string src = argv[1], tree = argv[2];
  std::error_code ec;
  // The writers only open files, so the folders must exist first. An error here is not checked; it
  // shows when the first file cannot be written.
  std::filesystem::create_directories(tree + "/scene", ec);
  std::filesystem::create_directories(tree + "/scenario", ec);
  for (int c = 0; c < 8; c++)
    if (c != 6) make_pose_sheet(tree, c);
  // The same range that a "#SCENE" line accepts as its map.
  for (int m = 1; m <= 7; m++) make_backdrop(tree, m);
  if (!write_text(tree + "/scene/motion.txt", motion_file())) fail("cannot write the motion scripts");
  for (int h = 0; h < kHeroes; h++) make_story(src, tree, h);
  return 0;
}
