// The fighter generator: a character's description, its poses and the
// pieces of the data files it writes.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

enum { CHAR_COUNT = 8 };

// Frames are 96 x 112 texels (6 x 7 cells of 16) with the anchor (the object's
// position, between the feet on the ground) at (48, 106).
enum {
  FRAME_W = 96,
  FRAME_H = 112,
  FRAME_CELLS_W = 6,
  FRAME_CELLS_H = 7,
  FRAME_ANCHOR_X = 48,
  FRAME_ANCHOR_Y = 106,
  FRAMES_PER_ROW = 5,
  FRAMES_PER_SHEET = 20,
  SHEET_PX = 512,
  CHAR_SHEETS = 8,  // sheets 0..6 drawings, 7 portrait and icon
  PORTRAIT_SHEET = 7,
  FRAME_SHEETS = 7,
  BLANK_CELL = 31,  // cell (31, 31) of every sheet is left empty
};

// Palette indices of the fighter sheets; side 2 swaps the colours behind them.
enum {
  PAL_CLEAR = 0,
  PAL_OUTLINE = 1,
  PAL_SKIN = 2,  // dark, mid, light
  PAL_PRIMARY = 5,
  PAL_SECONDARY = 8,
  PAL_HAIR = 11,
  PAL_ACCENT = 14,
  PAL_EYE = 17,
  // The rim light along the silhouette, one entry for each ramp above in
  // their order (skin, primary, secondary, hair, accent): a pale edge inside
  // the dark outline keeps the figure apart from a dark stage.
  PAL_RIM = 18,
  PAL_USED = 23,
};

struct Rgb {
  int r, g, b;
};

struct CharDesc {
  std::string name;
  int number = 0;
  float height = 80, shoulders = 12, hips = 8, arm = 3.6f, leg = 4.6f, head = 7.5f;
  std::string hair = "short", sleeves = "short";
  Rgb skin{}, primary[2]{}, secondary[2]{}, accent[2]{}, haircolour[2]{};
  float walk_fwd = 3, walk_back = 2.5f, jump_vy = 20, jump_vx = 4.5f;
  int gauge = 100;
  std::string projectile = "none";  // style or "none"
  float proj_speed = 7;
  int proj_damage = 8;
  Rgb proj_colour{255, 255, 255};
  std::string flavour = "none";  // extra attack code of the specials: HC BU FZ PZ
  int evasive = 0;               // 1: the sweep slides under mid attacks (JS)
  float power = 1.0f;
  std::string antiair = "punch";  // punch: a rising uppercut; kick: a flip kick
  std::string super = "rush";     // rush: a dash and flurry; beam: a big projectile
  int throw_range = 84;           // pixels between the fighters
  int coat = 0;                   // 1: a long coat or robe over the thighs
  std::string unique = "palm";    // the move only this fighter has (script 25):
                                  // palm, dive, grab, charge or teleport
  // The style layer over the shared skeleton and poses.
  float stance_w = 1, stance_bend = 0;  // leg spread factor, extra knee bend (degrees)
  float guard = 0;                      // degrees the guarding arms ride higher
  float lean = 0;                       // degrees the upright poses lean forward
  float arm_len = 1, leg_len = 1;       // limb lengths against the shared skeleton
  int idle_ticks = 7;                   // ticks per breathing drawing
  // Timing of the body: ticks added to the start-up and to the recovery of the
  // blows, ticks of one walking stride (eight drawings), ticks of the squat
  // before a jump (the landing takes one more).
  int startup = 0, recovery = 0, stride = 20, squat = 3;
  float idle_depth = 1;                 // how deep the breath sinks
  std::string brows = "calm";           // calm, fierce or stern
  std::string expression = "firm";      // the look of the portraits (face.cpp names them)
  // Per-move pose overrides: pose name, then joint name / angle pairs.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, float>>>> overrides;
};

// Reads datasrc/chars/<name>.txt. Empty string on success, else the fault.
std::string read_desc(const std::string& path, CharDesc* d);
// The 256-entry palette of side 0 or 1 (the ramps below).
void char_palette(const CharDesc& d, int side, uint8_t rgb[768]);
// Lays the rim light on a drawing: every filled texel next to the outline
// where it meets the clear background takes its ramp's rim entry.
void add_rim(std::vector<uint8_t>& px, int w, int h);

// A face seen from the front (portraits, the face icon, the select pictures):
// palette indices into a w x h canvas, the face's centre at (cx, cy), `s` the
// face's half height in texels. `bust` adds neck and shoulders below it.
void paint_face(const CharDesc& d, std::vector<uint8_t>& px, int w, int h, float cx, float cy,
                float s, bool bust);
// The look a face wears, by name; null for a name the table does not hold.
struct Expression {
  const char* name;
  float eye;        // size of the eyes against the plain face (1)
  float pupil;      // size of the pupils
  float lid;        // how far the upper lids come down over the eyes (0 to 0.7)
  float lid_slant;  // lids lower toward the nose (> 0) or toward the ears (< 0)
  float mouth_w;    // half width of the mouth in face units
  float curve;      // corners up (> 0, a smile) or down (< 0)
  float tilt;       // one corner higher than the other (a smirk or a sneer)
  float open;       // height of the open mouth (0: closed)
  int teeth;        // 0 none, 1 the upper row, 2 both rows
};
const Expression* face_expression(const std::string& name);

// ---- poses -------------------------------------------------------------------

// Joint angles in degrees. Limbs: 0 points down, +90 forward, 180 up.
// Torso and head: 0 upright, positive leans forward.
struct Pose {
  float torso = 5, head = 0;
  float fa_sh = 30, fa_el = 60, ba_sh = 20, ba_el = 70;          // front / back arm
  float fl_hip = 15, fl_knee = -10, bl_hip = -15, bl_knee = -5;  // legs
  float lift = 0;    // < 0: on the ground (lowest point on the ground line);
                     // >= 0: the hip this far above its standing height
  float shift = 0;   // hip moved forward (texels)
  int strike = 0;    // 0 none, 1 front hand, 2 front foot, 3 back hand
  bool air = false;  // placed by lift instead of on the ground
  float reach = 3;   // texels the attack box reaches past the striking limb
};

struct Box {
  int cx = 0, cy = 0, hw = 0, hh = 0;
};

// One rendered figure: texels relative to the anchor, and its boxes.
struct Figure {
  std::vector<uint8_t> px;  // w * h palette indices
  int w = 0, h = 0;
  Box body;                                  // torso, head and legs: the hurt and push box
  Box limb;                                  // the attack box (when strike != 0)
  Box limb_hurt;                             // the striking forearm or shin, a hurt box
  float head_x = 0, head_y = 0, head_r = 0;  // for the portrait crops
};

// Draws `p` for character `d` into a w x h canvas, anchor at (ax, ay), at
// `scale` texels per skeleton unit.
Figure render_pose(const CharDesc& d, const Pose& p, int w, int h, float ax, float ay, float scale,
                   int face = 0);
enum { FACE_PLAIN = 0, FACE_SHOUT = 1, FACE_HURT = 2, FACE_GRIN = 3 };

// The drawing of sprite n for character d: its key pose with the style layer
// and the character's overrides applied, or an eased in-between of two.
Pose frame_pose(const CharDesc& d, int n);
int frame_face(int n);
bool frame_strike(int n);
const char* frame_name(int n);
int frame_count();

struct NamedPose {
  const char* name;
  Pose pose;
};
// The pose list: sprite n is entry n.
const std::vector<NamedPose>& pose_list();
int pose_index(const char* name);  // aborts on an unknown name
// The sprite of the in-between at `t` (0..1, eased) from key pose a to b; made
// on first use, numbered after the key poses' block (see NUMBERING.txt).
int tween(const char* a, const char* b, float t);

enum { SPRITE_PORTRAIT = 90, SPRITE_ICON = 91, SPRITE_BLANK = 99, SPRITE_TWEEN = 100 };

// ---- scripts -----------------------------------------------------------------

// One script line; jumps are in lines and may name labels instead.
struct Line {
  int cancel = 0, sprite = 0, damage = 0, hit_wait = 0;
  std::string attack = "NP";
  int hitstop = 0, react = 0, loop_count = 0;
  int next = 1, hit_next = 0, loop_next = 0, land_next = 0;
  int path = -1, apath = -1;
  int victim_pose = -1, victim_dx = 0, victim_dy = 0, overlay = SPRITE_BLANK;
  int spawn_dur = 0, spawn_dx = 0, spawn_dy = 0, spawn = -1;
  std::string status = "ST";
  int next_script = 0, throw_damage = 0, stun = 0, voice = -1;
  std::string next_label, hit_label, land_label;
};

struct Script {
  int number = 0;
  std::string what;
  std::vector<Line> lines;
  std::vector<std::pair<std::string, int>> labels;
  void label(const std::string& name) { labels.push_back({name, (int)lines.size()}); }
  // Appends `ticks` copies of l; path, apath, voice and spawn only on the first.
  void add(const Line& l, int ticks = 1);
  // Ends with a switch to script `to` (shown with sprite `sprite`).
  void cs(int to, int sprite, const std::string& status = "ST");
  // Resolves labels; an unknown label aborts.
  void resolve();
};

std::string script_line_text(const Line& l);
