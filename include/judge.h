// Command recognition and the per-tick judgements of the fight: hits and
// guards, throws, projectile clashes and the push-apart of the fighters.
#pragma once
#include <stdint.h>
#include "gamedata.h"
#include "objects.h"
#include "render.h"
#include "stagerec.h"

// Result of one hit or throw judgement. damage -1.0 = nothing to apply.
typedef struct _RETTYPE {
  int32_t reaction;       // row of the defender's reaction table
  int32_t level;          // column of that table
  int32_t kind;           // 0 ordinary, 1 HC held by a guard, 2 SA, 4 throw damage
  int32_t special;        // 0 none, 1 clash, 2 AJ / downed, 3 Aj, 4 NJ
  float damage;           // before the caller's life factor
  int32_t hitstop;
  int32_t pending_damage; // throw damage held on the victim
  int32_t stun;
  float gauge_gain;       // to the attacker
  float gauge_loss;       // from the defender
  int32_t hit_x;          // contact point
  int32_t hit_y;
} _RETTYPE;

// Per-side memory of the command completed last: calls left, its script, its
// level. Never reset between rounds.
extern int32_t cttime1, cttime2;
extern int32_t cttype1, cttype2;
extern int32_t ctlevel1, ctlevel2;

// 1 while the running throw has dealt super-art damage.
extern int32_t nage_category;

// Advances every command's matcher by one input word; returns the script to
// start or -1.
int32_t checkcontrol(int32_t key, _CONT* ctr, int32_t total, int32_t inflag,
                     int32_t chlevel, int32_t myx, int32_t myy, int32_t ex, int32_t ey,
                     float* mygauge, int32_t* mpflag, int32_t sw);

// Judges pobj's attack against eobj for this tick. target is 1 when the two
// fighters meet, 0 for any pairing with a pool object.
void normal_hantei(_STAGETYPE* stg, _OBJECT* pobj, stype* psp,
                   _OBJECT* eobj, stype* esp, _RETTYPE* ret,
                   int32_t target);

// One tick of a running throw: pobj throws eobj.
void nage_hantei(_STAGETYPE* stg, _OBJECT* pobj, stype* psp,
                 _OBJECT* eobj, stype* esp, _CONFIGURE* econf,
                 _RETTYPE* ret);

// Projectiles of the two sides that touch wear each other down.
void sousai(_OBJECT* obj, stype* sp, int32_t total);

// Keeps the fighters from standing inside each other.
void osiai(_OBJECT* p1obj, stype* p1sp, _OBJECT* p2obj,
           stype* p2sp);

// The sprite named by obj's frame in force, looked up in its 512-entry table,
// when that frame exists and the sprite has at least one piece; else null.
// Every box read of the judgements goes through here.
const stype* judge_sprite(const _OBJECT* obj, const stype* table);
// Piece 0 of that sprite, or null.
const sbody* judge_piece0(const _OBJECT* obj, const stype* table);
