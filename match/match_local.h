// What the match tick's files share: one side of the match with its tables, and
// the checked look-ups every number taken from a character's files goes through.
#pragma once
#include <stdint.h>

#include "audio.h"
#include "gamedata.h"
#include "judge.h"
#include "objects.h"
#include "render.h"
#include "stagerec.h"

typedef struct _MATCHSIDE {
  int32_t side;          // 1 or 2
  _OBJECT* obj;
  _SCRIPT** script;
  _PATH* path;
  _APATH* apath;
  stype* sprite;
  int32_t* tl;
  _CONT* key;
  _CONFIGURE* config;
  vtp* voice;
  int32_t* freeze;
  int32_t* max_mode;
  int32_t* control;
  int32_t* chara;
  float* gauge_max;
  int32_t* combo;
  int32_t* combo_scale;
  int32_t* combo_time;
} _MATCHSIDE;

// The two sides, filled from the globals (the same every call).
void match_sides(_MATCHSIDE* s1, _MATCHSIDE* s2);

// Record 0 of entry n of a side's script table when it is loaded, else null.
const _SCRIPT* match_script_start(_SCRIPT** table, int32_t n);
// The reaction script of [row][level] of a side's reaction table, or -1 when the
// row or level lies outside the table.
int32_t match_reaction(const _CONFIGURE* cfg, int32_t row, int32_t level);
// This machine's side in network play: 1 on the hosting machine, 2 otherwise.
int32_t match_own_side(void);
// A spark effect (pool owner 3) at x, y; nothing when the pool is full.
void match_spark(int32_t spark, int32_t x, int32_t y, const _OBJECT* attacker);
// The spark and tint a hit with attack word `attack` gives: later codes win.
int32_t match_spark_for(int32_t attack, int32_t* tint);
// The first KO of a round: round over, slow motion, and the super-art finish
// when `sa` is set. Nothing when the round is already over.
void match_start_ko(int32_t sa);

// The contact jump: the frame (and the stepped path's step) move by the
// `hit_next` of the frame (and step) in force.
void match_contact_jump(_OBJECT* o);

// What a landed hit does to the gauges: the attacker's grows by r's gain up to
// its maximum, the defender's shrinks by r's loss down to 0.
void match_gauges(_MATCHSIDE* a, _MATCHSIDE* d, const _RETTYPE* r);
// Hit application (strike of a fighter, hit of a projectile).
void apply_strike(_MATCHSIDE* a, _MATCHSIDE* d, _RETTYPE* r);
void judge_projectile(_MATCHSIDE* a, _MATCHSIDE* d, _OBJECT* o, _RETTYPE* r);
// One tick of a running throw (the lock is held).
void throw_tick(_MATCHSIDE* s1, _MATCHSIDE* s2, _RETTYPE* r1, _RETTYPE* r2);
