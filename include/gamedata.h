// The character data files: motion scripts and paths ("path.txt"),
// the command list ("key.txt"), the tables and parameters ("configure.txt"),
// the two-letter flag codes, the random generator and the angle tables.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "pl_math.h"

// ---- motion scripts and paths ------------------------------------------------------

// One frame record. A script line k fills records 2k and 2k+1; objects only ever
// stand on even records (every stored jump is even), the odd twin never runs.
typedef struct _SCRIPT {
  int32_t cancel_level;
  int32_t sprite;
  int32_t damage;
  int32_t hit_wait;         // 2v (odd twin 2v-1)
  int32_t attack;           // attack bits (ck with attackname)
  int32_t hitstop;          // 2v in both records
  int32_t react_level;
  int32_t loop_count;
  int32_t next;             // relative jumps, in records: 2v (odd twin 2v+1)
  int32_t hit_next;
  int32_t loop_next;
  int32_t land_next;
  int32_t path_no;          // -1 none
  int32_t apath_no;         // -1 none
  int32_t victim_pose;      // row * 10 + column, -1 = victim not placed
  int32_t victim_dx;
  int32_t victim_dy;
  int32_t overlay_sprite;
  int32_t spawn_durability;
  int32_t spawn_dx;
  int32_t spawn_dy;
  int32_t spawn_no;         // projectile script, -1 none
  int32_t reserved1;
  int32_t reserved2;
  int32_t reserved3;
  int32_t reserved4;
  int32_t status;           // status bits (ck with statusname)
  int32_t next_script;      // started by a CS frame
  int32_t throw_damage;
  int32_t stun;
  int32_t voice;            // -1 none
} _SCRIPT;

// One ballistic path.
typedef struct _PATH {
  int32_t keep_vx;  // non-zero: vx kept on landing
  float vx;
  float vy;
} _PATH;

// One step of a stepped path.
typedef struct _APATHSTEP {
  float vx;
  float vy;
  int32_t next;
  int32_t hit_next;
  int32_t land_next;
} _APATHSTEP;

// One stepped path: `steps` has room for 2 * count steps (the second half zero),
// of which the first count come from the file. steps null = not loaded.
typedef struct _APATH {
  int32_t count;
  int32_t keep_vx;
  _APATHSTEP* steps;
} _APATH;

enum {
  SCRIPT_TABLE_SIZE = 255,      // side 1, side 2, projectiles and effects
  VSC_SCRIPT_TABLE_SIZE = 256,  // story scene
  // Largest script (lines) and stepped path (steps) a file may give: far beyond
  // any action, small enough that a corrupt count cannot ask for gigabytes.
  SCRIPT_LINES_MAX = 65536,
  APATH_STEPS_MAX = 65536,
  // What one file may ask for in all its scripts and in all its stepped paths
  // together: some fifty times a fighter's whole set, about 16 MB of frames at
  // most, where every section at its own limit would ask for gigabytes.
  PATH_FILE_LINES_MAX = 65536,
  PATH_FILE_STEPS_MAX = 65536,
};

// The four sets. An entry owns its heap block; null = not loaded.
extern _PATH p1path[SCRIPT_TABLE_SIZE];
extern _APATH p1apath[SCRIPT_TABLE_SIZE];
extern _SCRIPT* p1script[SCRIPT_TABLE_SIZE];
extern int32_t p1tl[SCRIPT_TABLE_SIZE];
extern _PATH p2path[SCRIPT_TABLE_SIZE];
extern _APATH p2apath[SCRIPT_TABLE_SIZE];
extern _SCRIPT* p2script[SCRIPT_TABLE_SIZE];
extern int32_t p2tl[SCRIPT_TABLE_SIZE];
extern _PATH tobipath[SCRIPT_TABLE_SIZE];
extern _APATH tobiapath[SCRIPT_TABLE_SIZE];
extern _SCRIPT* tobiscript[SCRIPT_TABLE_SIZE];
extern int32_t totl[SCRIPT_TABLE_SIZE];
extern _PATH vsc_path[VSC_SCRIPT_TABLE_SIZE];
extern _APATH vsc_apath[VSC_SCRIPT_TABLE_SIZE];
extern _SCRIPT* vsc_script[VSC_SCRIPT_TABLE_SIZE];
extern int32_t vsc_tl[VSC_SCRIPT_TABLE_SIZE];

// Beside every script pointer the game keeps the number of records its block
// holds (2 x its line count), so that no frame read can leave the block. The
// entries are written only together with the pointers (script_alloc, the table
// init/free functions of objects.h); 0 beside a null pointer.
extern int32_t p1script_frames[SCRIPT_TABLE_SIZE];
extern int32_t p2script_frames[SCRIPT_TABLE_SIZE];
extern int32_t tobiscript_frames[SCRIPT_TABLE_SIZE];
extern int32_t vsc_script_frames[VSC_SCRIPT_TABLE_SIZE];

// Entries of one of the eight tables above (script, path or stepped-path table of
// a set), found by its address; 0 for an array that is none of them.
int32_t script_table_size(_SCRIPT* const* table);
int32_t path_table_size(const _PATH* table);
int32_t apath_table_size(const _APATH* table);
// The frame counts kept beside a script table, or null for an unknown array.
int32_t* script_table_frames(_SCRIPT* const* table);

// Records in the block `frames`, looked up among the four script tables (`hint`,
// usually the object's script number, is tried first): 0 when the block is null
// or belongs to no table entry (freed, replaced, or never one of ours).
int32_t script_frames_of(const _SCRIPT* frames, int32_t hint);
// The script table whose entry holds `frames` (same lookup), with the block's
// record count in *records (may be null); null and 0 for a block of none.
_SCRIPT** script_table_of(const _SCRIPT* frames, int32_t hint, int32_t* records);

// Gives entry n of a script table a new zero-filled block of 2 * lines records,
// freeing the old one, and records its size. Null (entry untouched) when the
// table is unknown, n is outside it, lines is below 1, 2 * lines overflows or
// the allocation fails.
_SCRIPT* script_alloc(_SCRIPT** table, int32_t n, int32_t lines);
// Gives stepped path n a new zero-filled array of 2 * count steps, freeing the
// old one; stores count and keep_vx. Null (entry untouched) on the same faults.
_APATHSTEP* apath_alloc(_APATH* table, int32_t n, int32_t count, int32_t keep_vx);

// Reads a scripts-and-paths file into one set (tl may be null). 0 when read to
// "#ALLPATHEND", -1 otherwise; what was stored before the failing line stays.
// A file whose scripts ask for more than PATH_FILE_LINES_MAX lines, or whose
// stepped paths for more than PATH_FILE_STEPS_MAX steps, fails at the section
// that goes past.
int32_t loadpath(const char* fname, _PATH* path, _APATH* apath, _SCRIPT** script,
                 int32_t* tl);
// The same over a text held in memory (fuzzers, tests).
int32_t loadpath_mem(const void* data, size_t size, _PATH* path, _APATH* apath,
                     _SCRIPT** script, int32_t* tl);

// ---- command list ---------------------------------------------------------------------

enum { CONT_STEPS = 8, CONT_TABLE_SIZE = 256, CONT_IN_USE = 255, CONT_END_KEY = 65535 };

// One command and its matcher state.
typedef struct _CONT {
  float max_dx;
  float max_dy;
  int32_t level;        // -1 = never by this rule
  int32_t level_eq;     // -1 = never by this rule
  int32_t script_no;
  float cost;
  int32_t need_status;  // status bits that must all be set; -1 = empty entry
  int32_t step;
  int32_t timer;
  int32_t min_wait[CONT_STEPS];
  int32_t max_wait[CONT_STEPS];
  int32_t key_value[CONT_STEPS];  // CONT_END_KEY ends the sequence
  int32_t key_mask[CONT_STEPS];
} _CONT;

extern _CONT p1key[CONT_TABLE_SIZE];
extern _CONT p2key[CONT_TABLE_SIZE];

// Empties `total` entries, then reads the list. 0 when read to "#ALLCONTROLEND",
// -1 otherwise (also for a command line that would not fit the table, and for a
// sequence with no end marker in its eight steps).
int32_t loadcontrol(const char* fname, _CONT* ctr, int32_t total);
int32_t loadcontrol_mem(const void* data, size_t size, _CONT* ctr, int32_t total);

// ---- configure file ---------------------------------------------------------------------

typedef struct _CONFIGURE {
  int32_t path_table[10][10];   // reaction scripts by [row][level]
  int32_t damage_table[4][10];  // thrown-pose sprites by [pose / 10][pose % 10]
  int32_t cutin_table[10];      // 1 cut-in sprite, 2 face icon, 3/4 win poses
  float hp_disp_start;
  float gauge_max;
  float gauge_disp_start;
} _CONFIGURE;

extern _CONFIGURE p1config;
extern _CONFIGURE p2config;

// 0 when read to "#CONFIGUREEND", -1 otherwise; the record is not cleared first.
int32_t loadconfigure(const char* fname, _CONFIGURE* cfg);
int32_t loadconfigure_mem(const void* data, size_t size, _CONFIGURE* cfg);

// ---- flag codes -----------------------------------------------------------------------------

typedef struct mtp {
  const char* name;  // two characters; the table ends with "ee"
  uint32_t bit;
} mtp;

enum {
  STATUSNAME_ROWS = 23,
  ATTACKNAME_ROWS = 20,
};
extern const mtp statusname[STATUSNAME_ROWS];
extern const mtp attackname[ATTACKNAME_ROWS];

// Status bits.
enum : uint32_t {
  STATUS_NP = 0x1,
  STATUS_ST = 0x2,
  STATUS_SI = 0x4,
  STATUS_JP = 0x8,
  STATUS_FW = 0x10,
  STATUS_BK = 0x20,
  STATUS_GD = 0x40,
  STATUS_CS = 0x80,
  STATUS_AD = 0x100,
  STATUS_Sc = 0x200,
  STATUS_IV = 0x400,
  STATUS_ED = 0x800,
  STATUS_SS = 0x1000,
  STATUS_DW = 0x2000,
  STATUS_JS = 0x4000,
  STATUS_GS = 0x8000,
  STATUS_ES = 0x10000,
  STATUS_CD = 0x20000,
  STATUS_EQ = 0x40000,
  STATUS_DM = 0x80000,
  STATUS_TN = 0x100000,
  STATUS_GM = 0x200000,
};

// Attack bits.
enum : uint32_t {
  ATTACK_NP = 0x1,
  ATTACK_ST = 0x2,
  ATTACK_SI = 0x4,
  ATTACK_JP = 0x8,
  ATTACK_SE = 0x10,
  ATTACK_SS = 0x20,
  ATTACK_BU = 0x40,
  ATTACK_HC = 0x80,
  ATTACK_SA = 0x100,
  ATTACK_At = 0x200,
  ATTACK_AJ = 0x400,
  ATTACK_Aj = 0x800,
  ATTACK_RF = 0x1000,
  ATTACK_NS = 0x2000,
  ATTACK_NE = 0x4000,
  ATTACK_FZ = 0x8000,
  ATTACK_PZ = 0x10000,
  ATTACK_NJ = 0x20000,
  ATTACK_HK = 0x40000,
};

// The bits of a word of two-letter codes (stname: statusname or attackname).
uint32_t ck(const char* motion, const mtp* stname);

// ---- random numbers and angle tables ----------------------------------------------------

extern uint32_t now_rand_seed;
extern float sintbl[360];
extern float costbl[360];
extern int32_t cvttable[1001];
extern double ctable[91];

void set_rand(uint32_t seed);
// The game's generator, 0 to 32767. (libc's random() holds the plain name.)
uint32_t tv_random(void);

void InitSinCosTable(void);
void makecvttable(void);
// Indexes are clamped into the tables (degrees 0..359; |x| * 100 into 0..1000).
float GetSinValue(int32_t r);
float GetCosValue(int32_t r);
int32_t getrad(double x, double y);
// Unit direction from (x1, y1) toward (x2, y2) in x and y (z 0); (1, 0) when
// the points meet.
pl_vec3 get_normalvector(float x1, float y1, float x2, float y2);
float gethosei(float* gauge, float use);
