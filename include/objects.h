// The objects of a fight or story screen (fighters,
// projectiles and effects, scene actors), their tables, the afterimage rings
// and the motion-script interpreter.
#pragma once
#include <stdint.h>
#include "gamedata.h"

// One fighter, projectile, effect or scene actor.
typedef struct _OBJECT {
  int32_t attack;          // attack bits of the frame in force; 1 (NP) = not attacking
  int32_t status;          // status bits
  int32_t reserved0;
  int32_t dir;             // 1 faces right; any other value faces left
  int32_t xpos;            // stage pixels
  int32_t ypos;            // stage pixels, downwards; ground line 440
  float vx;                // along the facing
  float vy;                // positive downwards
  _PATH* path;             // ballistic path in force, or null
  int32_t net_path_no;
  int32_t path_no;         // -1 none
  _APATH* apath;           // stepped path in force, or null
  int32_t apath_no;        // -1 none
  int32_t apath_step;
  _SCRIPT* script;         // frame array in force; null = the object stands still
  int32_t script_no;
  int32_t frame;           // index of the frame in force in script
  int32_t loop_count;
  float gravity_scale;
  int32_t timer_a;
  int32_t timer_b;
  int32_t last_script;
  int32_t hit_wait;
  int32_t path_keep_vx;
  float power;             // damage multiplier
  int32_t owner;           // pool slot: 0 free, 1 side 1, 2 side 2, 3 neutral effect
  int32_t durability;
  int32_t sprite;          // sprite drawn: that of the frame that ran this tick
  int32_t pending_damage;
  int32_t stun;
  float gauge;
  float hp;
  int32_t hit_effect;
  int32_t reserved1;
  int32_t afterimage;
  int32_t alpha;
  int32_t rgb;
  int32_t fade_step;
  int32_t fade_ticks;
  int32_t pull_ticks;
  int32_t pull_px;
} _OBJECT;

// Physics constants of a scene.
typedef struct _ENVIRONMENT {
  float gravity;     // pixels per tick per tick, times the object's gravity_scale
  int32_t reserved;
} _ENVIRONMENT;

extern const _ENVIRONMENT testenvironment;  // fights
extern const _ENVIRONMENT vsc_environment;  // story scenes

enum {
  TOBIOBJECT_SLOTS = 32,
  VSC_OBJECTS = 256,
  CAPTURE_RING = 15,
  GROUND_Y = 440,
  VIEW_REMOVE_MARGIN = 50,
};

// Every object stands within STAGE_POS_LIMIT pixels of the stage origin on
// both axes: a dozen views either way, far past anything a round reaches, and
// small enough that any sum of positions, offsets and sizes the game forms
// fits an int (and a float still counts every pixel). Whatever moves an
// object by a distance from a data file goes through stage_coord.
enum { STAGE_POS_LIMIT = 8192 };
// A full life: every fighter starts a round with it.
enum { FIGHTER_LIFE_MAX = 128 };
int32_t stage_coord(int64_t v);

// Pool owners.
enum { OWNER_FREE = 0, OWNER_SIDE1 = 1, OWNER_SIDE2 = 2, OWNER_EFFECT = 3 };

extern _OBJECT p1object;
extern _OBJECT p2object;
extern _OBJECT tobiobject[TOBIOBJECT_SLOTS];
extern _OBJECT vsc_obj[VSC_OBJECTS];

// The camera: stage x of the left edge of the 640-wide view (0 to 320).
extern int32_t scrollx;

// One afterimage sample.
typedef struct _CAPTURETYPE {
  int32_t x;
  int32_t y;
  int32_t sprite;
  int32_t dir;
} _CAPTURETYPE;

extern _CAPTURETYPE p1cap[CAPTURE_RING];
extern _CAPTURETYPE p2cap[CAPTURE_RING];
extern int32_t p1capindex;
extern int32_t p2capindex;

void initobject(_OBJECT* obj, _SCRIPT** script, int32_t x, int32_t y, int32_t dir);
// Takes the first free slot of newobj[0..total-1]; nothing when all are taken or
// when `frames` is not a loaded script block.
void create_obj(int32_t scriptnumber, _OBJECT* newobj, _SCRIPT* frames, int32_t x,
                int32_t y, int32_t total, int32_t owner, float rate, int32_t dir,
                int32_t hp);

void initscript(_SCRIPT** script, int32_t total);  // entries := null (not freed)
void freescript(_SCRIPT** script, int32_t total);  // frees every block, := null
void initapath(_APATH* apath, int32_t total);      // step pointers := null
void freeapath(_APATH* apath, int32_t total);      // frees every step array
void initcapture(_CAPTURETYPE* cap, int32_t total);

// THE way to the frame in force: element `frame` of the object's `script`, or
// null when the script is null, not a loaded block, the index lies outside it,
// the frame's sprite lies outside its set's sprite table (256 for a scene
// actor, 512 otherwise) or its spawn is neither -1 (none) nor a projectile
// script number. Every reader of the frame in force goes through here.
const _SCRIPT* frame_in_force(const _OBJECT* obj);
// One of the two fighters, p1object or p2object.
bool is_fighter(const _OBJECT* obj);
// A slot of the projectile and effect pool, tobiobject.
bool is_pool_object(const _OBJECT* obj);
// Record `index` of a loaded block, or null (same rules).
const _SCRIPT* script_frame(const _SCRIPT* frames, int32_t index, int32_t hint);
// Step `index` of a stepped path (room for 2 * count steps), or null when the
// path is null, not loaded, or the index lies outside its array.
const _APATHSTEP* apath_step_at(const _APATH* apath, int32_t index);

// Starts script n of `table` on obj at frame 0 (script, script_no, frame); a
// number outside the table or an unloaded entry leaves a null script. 1 when
// a script was started.
int32_t obj_setscript(_OBJECT* obj, _SCRIPT** table, int32_t n);

// One tick of obj's motion script; the damage of the frame that ran, or 0.
// An end frame always ends (a pool slot is freed), whatever else it names.
// Data that would lead outside a table holds a fighter or a scene actor for
// the tick and frees a pool object.
int32_t runscript(const _ENVIRONMENT* env, _OBJECT* mac, _PATH* path, _APATH* apath,
                  _SCRIPT** script);
