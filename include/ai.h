// The computer opponent: per-character trees of timed action
// patterns, chosen by distance and by the opponent's stance, plus a reflex
// while being hit and one when an opponent projectile comes near.
#pragma once
#include <stdint.h>
#include "gamedata.h"
#include "objects.h"
#include "stagerec.h"

// One step of a pattern.
typedef struct _AIBODY {
  int32_t action;      // script number asked for (_CONT.script_no); -1 asks for nothing
  int32_t frames;      // calls the step lasts
  int32_t on_branch1;  // step offset on every call in branch mode 1
  int32_t on_fail;     // step offset when the action is refused
  int32_t on_branch2;  // step offset on every call in branch mode 2
} _AIBODY;

// One pattern: the first `count` steps of a step array.
typedef struct _AIDATA {
  int32_t count;
  const _AIBODY* body;
} _AIDATA;

// The five patterns of one range and stance, drawn with equal chance.
typedef struct _PTNTBL {
  const _AIDATA* ptn[5];
} _PTNTBL;

// The patterns of one range by the opponent's stance.
typedef struct _STTSTBL {
  const _PTNTBL* jump;   // opponent airborne
  const _PTNTBL* sit;    // opponent crouching or lying (wins over jump)
  const _PTNTBL* stand;  // otherwise
} _STTSTBL;

// The root of a character's tree, by distance to the opponent.
typedef struct _AITBL {
  const _STTSTBL* far;     // 240 pixels or more
  const _STTSTBL* middle;  // 140 to 239
  const _STTSTBL* near;    // below 140
} _AITBL;

// The running pattern of one character on one side.
typedef struct _AISTATUS {
  int32_t active;    // 0: choose a new pattern on the next call
  int32_t wait;      // calls left in the current step
  int32_t step;      // index of the current step
  int32_t step_end;  // the pattern ends when step reaches this
  int32_t branch;    // branch mode 0, 1 or 2
  const _AIDATA* pattern;
  const _STTSTBL* range_table;  // kept with the pattern, never consulted
  const _PTNTBL* stance_table;  // kept with the pattern, never consulted
} _AISTATUS;

enum {
  AI_CHARAS = 8,
  AI_FAR_RANGE = 240,     // this far apart or more: the far table
  AI_MIDDLE_RANGE = 140,  // this far apart or more: the middle table
  AI_PATTERNS = 5,
  AI_COMMANDS_SCANNED = 256,
};

// How a character answers a projectile coming near.
enum { AI_REFLEX_A = 0, AI_REFLEX_B = 1 };

// ---- the trees -------------------------------------------------------------------

// The eight characters in number order (0 to 7), each with the kind of its
// projectile reflex: X(name, kind) for every one.
#define AI_CHARA_LIST(X)                                                            \
  X(vidu, AI_REFLEX_A)                                                              \
  X(zore, AI_REFLEX_A)                                                              \
  X(voz, AI_REFLEX_B)                                                               \
  X(daderu, AI_REFLEX_B)                                                            \
  X(deroz, AI_REFLEX_B)                                                             \
  X(vuru, AI_REFLEX_A)                                                              \
  X(ridiz, AI_REFLEX_A)                                                             \
  X(raze, AI_REFLEX_A)

// For each character: its tree name_AI_data, its two state records
// name_aistatus1 (side 1) and name_aistatus2 (side 2), and its member name_AI.
// A member: state is the side's record, opp and self the fighters, cmds the
// side's command list with n entries to scan, side 1 or 2.
#define AI_DECLARE_CHARA(name, kind)                                                \
  extern const _AITBL name##_AI_data;                                               \
  extern _AISTATUS name##_aistatus1, name##_aistatus2;                              \
  int32_t name##_AI(_AISTATUS* state, _STAGETYPE* stg, _OBJECT* opp, _OBJECT* self, \
                    _CONT* cmds, int32_t n, int32_t side);
AI_CHARA_LIST(AI_DECLARE_CHARA)
#undef AI_DECLARE_CHARA

// One step array of a tree with the number of steps it holds, so that every
// pattern's count can be held against the array it reads.
typedef struct _AISTEPS {
  const char* name;
  const _AIBODY* body;
  int32_t length;
} _AISTEPS;

// The step arrays of character chara (0 to 7); null and *n = 0 for any other.
const _AISTEPS* ai_step_arrays(int32_t chara, int32_t* n);
// The tree of character chara, or null.
const _AITBL* ai_tree(int32_t chara);

// ---- the decision ------------------------------------------------------------------

void Init_AI(int32_t chara, int32_t side);

// The script number the computer starts for a side this tick, or -1.
int32_t AI(int32_t chara, int32_t side);

// The body the eight members share: one decision over `tree`, with the
// projectile reflex of `kind` (AI_REFLEX_A or AI_REFLEX_B).
int32_t ai_decide(const _AITBL* tree, int32_t kind, _AISTATUS* state, _STAGETYPE* stg,
                  _OBJECT* opp, _OBJECT* self, _CONT* cmds, int32_t n, int32_t side);

// 0: the action can start now (and has been paid for); 1: not available;
// 2: available only at another distance.
int32_t look_command(_CONT* cmds, int32_t action, int32_t n, int32_t status, int32_t level,
                     int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* gauge,
                     int32_t* maxflag);

// The first of n slots of objs owned by `owner`, attacking, and nearer than
// `range` to self in x: its attack bits go to attr. False when there is none.
bool search_tobi(const _OBJECT* objs, const _OBJECT* self, int32_t n, float range,
                 int32_t owner, int32_t* attr);

// |a.xpos - b.xpos| in pixels.
int32_t getdistance(const _OBJECT* a, const _OBJECT* b);

// Sets the branch mode of character chara on side.
void set_AIstatus(int32_t chara, int32_t side, int32_t value);
