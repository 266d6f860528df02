/*
 * Builds small fight worlds directly in the game's global tables, so judgements can run without
 * data files. A test resets the world, fills scripts and sprites, then places objects; scripts
 * must come before placing, which copies status and attack from a script's first record. Sprite
 * pieces come from one static pool that the reset rewinds, so earlier sprites do not outlive it.
 */
#include "judge_fixture.h"

namespace {
sbody piece_pool[256];
int32_t pieces_used = 0;

// Pointers are dropped, not freed, because the bodies lie in piece_pool.
void clear_sprites(stype* table) {
  for (int32_t i = 0; i < SPRITE_TABLE_SIZE; i++) {
    table[i].count = 0;
    table[i].body = nullptr;
  }
}
}  // namespace

void fx_reset_world() {
  freescript(p1script, SCRIPT_TABLE_SIZE);
  freescript(p2script, SCRIPT_TABLE_SIZE);
  freescript(tobiscript, SCRIPT_TABLE_SIZE);
  freeapath(tobiapath, SCRIPT_TABLE_SIZE);
  clear_sprites(p1sprite);
  clear_sprites(p2sprite);
  clear_sprites(tobisprite);
  memset(piece_pool, 0, sizeof piece_pool);
  pieces_used = 0;
  memset(&p1object, 0, sizeof p1object);
  memset(&p2object, 0, sizeof p2object);
  memset(tobiobject, 0, sizeof tobiobject);
  memset(&stage, 0, sizeof stage);
  memset(&p1config, 0, sizeof p1config);
  memset(&p2config, 0, sizeof p2config);
  scrollx = 160;
  nage_category = 0;
  cttime1 = cttime2 = cttype1 = cttype2 = ctlevel1 = ctlevel2 = 0;
}

_SCRIPT* fx_script(_SCRIPT** table, int32_t n, int32_t lines) {
  _SCRIPT* s = script_alloc(table, n, lines);
  EXPECT_NE(s, nullptr);
  if (!s) return nullptr;
  // Two records per line, so 3 lines fill 6. The -1 values mean "none", since 0 is a usable
  // number.
  for (int32_t i = 0; i < 2 * lines; i++) {
    s[i].attack = ATTACK_NP;
    s[i].path_no = -1;
    s[i].apath_no = -1;
    s[i].victim_pose = -1;
    s[i].spawn_no = -1;
    s[i].voice = -1;
  }
  return s;
}

void fx_sprite(stype* table, int32_t n, const fx_box* attack, const fx_box* body,
               int32_t count) {
  sbody* p = &piece_pool[pieces_used];
  pieces_used += count;
  for (int32_t i = 0; i < count; i++) {
    // A null array gives every piece an all-zero box of that kind.
    const fx_box a = attack ? attack[i] : fx_box{0, 0, 0, 0};
    const fx_box b = body ? body[i] : fx_box{0, 0, 0, 0};
    p[i].attack_box[0] = a.dx;
    p[i].attack_box[1] = a.dy;
    p[i].attack_box[2] = a.hw;
    p[i].attack_box[3] = a.hh;
    p[i].body_box[0] = b.dx;
    p[i].body_box[1] = b.dy;
    p[i].body_box[2] = b.hw;
    p[i].body_box[3] = b.hh;
  }
  table[n].count = (uint16_t)count;
  table[n].body = count ? p : nullptr;
}

void fx_place(_OBJECT* obj, _SCRIPT** table, int32_t n, int32_t x, int32_t y, int32_t dir) {
  obj->script = table[n];
  obj->script_no = n;
  obj->frame = 0;
  obj->xpos = x;
  obj->ypos = y;
  obj->dir = dir;
  obj->power = 1.0f;
  obj->gauge = 50.0f;
  obj->hp = 128.0f;
  obj->path_no = -1;
  obj->apath_no = -1;
  // With no script n, status and attack keep their old values.
  if (obj->script) {
    obj->status = obj->script[0].status;
    obj->attack = obj->script[0].attack;
  }
}

// A field still reading 77 after a call was most likely left unwritten.
_RETTYPE fx_dirty_result() {
  _RETTYPE r;
  r.reaction = 77;
  r.level = 77;
  r.kind = 77;
  r.special = 77;
  r.damage = 77.0f;
  r.hitstop = 77;
  r.pending_damage = 77;
  r.stun = 77;
  r.gauge_gain = 77.0f;
  r.gauge_loss = 77.0f;
  r.hit_x = 77;
  r.hit_y = 77;
  return r;
}
