// A small fight laboratory inside a real match: both sides play vidu from the
// data tree, and the tests add scripts, sprites and reaction rows of their own
// (numbers the character files leave free), so that every expected value can
// be worked out by hand from the few frames a test writes.
#pragma once
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <set>
#include <vector>

#include "app.h"
#include "audio.h"
#include "gamedata.h"
#include "judge.h"
#include "match.h"
#include "match_harness.h"
#include "objects.h"
#include "pl_audio.h"
#include "render.h"
#include "stage3d.h"
#include "stagerec.h"

namespace lab {

// Sprites: 500 a standing body (its attack box far behind, so that an attack
// word on it reaches nobody), 501 the same body with a punch in front.
enum { SPR_BODY = 500, SPR_PUNCH = 501 };
// Scripts: free numbers in both fighters' tables and in the pool's.
enum {
  SC_IDLE = 200,   // stands still
  SC_STRIKE = 201, // wind-up, the strike frame (record 2), recovery
  SC_HURT = 202,   // a long chain: the frame index counts the ticks it ran
  SC_GUARD = 203,
  SC_KO = 204,
  SC_RELEASE = 205,
  SC_CHAIN = 206,  // a long chain for the attacker
  SC_THROW = 207,
  SC_SHOT = 200,   // in tobiscript
};
enum { CHAIN_LINES = 200 };

inline _SCRIPT line(int32_t sprite = SPR_BODY) {
  _SCRIPT f{};
  f.sprite = sprite;
  f.attack = (int32_t)ATTACK_NP;
  f.status = (int32_t)STATUS_ST;
  f.path_no = -1;
  f.apath_no = -1;
  f.victim_pose = -1;
  f.spawn_no = -1;
  f.voice = -1;
  return f;
}

// Line k of `lines` becomes records 2k and 2k + 1; `next` etc. are in records.
inline void put_script(_SCRIPT** table, int32_t n, const std::vector<_SCRIPT>& lines) {
  _SCRIPT* b = script_alloc(table, n, (int32_t)lines.size());
  ASSERT_NE(b, nullptr);
  for (size_t k = 0; k < lines.size(); k++) b[2 * k] = b[2 * k + 1] = lines[k];
}

inline std::vector<_SCRIPT> chain(int32_t lines_n) {
  std::vector<_SCRIPT> v;
  for (int32_t k = 0; k < lines_n; k++) {
    _SCRIPT f = line();
    f.next = k + 1 < lines_n ? 2 : 0;
    f.cancel_level = 20;  // above the auto-facing's 16
    v.push_back(f);
  }
  return v;
}

inline void put_sprite(stype* table, int32_t n, const int32_t attack[4], const int32_t body[4]) {
  free(table[n].body);
  table[n].body = (sbody*)calloc(1, sizeof(sbody));
  table[n].count = 1;
  memcpy(table[n].body->attack_box, attack, sizeof(int32_t) * 4);
  memcpy(table[n].body->body_box, body, sizeof(int32_t) * 4);
}

// Puts a fighter on frame `frame` of script n of its table.
inline void place(_OBJECT* o, _SCRIPT** table, int32_t n, int32_t x, int32_t dir,
                  int32_t frame = 0) {
  o->script = table[n];
  o->script_no = n;
  o->last_script = n;
  o->frame = frame;
  o->status = o->script[frame].status;
  o->attack = o->script[frame].attack;
  o->xpos = x;
  o->ypos = GROUND_Y;
  o->dir = dir;
  o->path = nullptr;
  o->apath = nullptr;
  o->vx = o->vy = 0.0f;
}

inline void silence() {
  for (int i = 0; i < VOICE_COUNT; i++) {
    for (vtp* t : {systemvoice, p1voice, p2voice}) {
      if (t[i].buffer) {
        pl_sound_stop(t[i].buffer);
        pl_sound_rewind(t[i].buffer);
      }
    }
  }
}

// The system voices started since the last silence().
inline std::set<int> system_voices() {
  std::set<int> s;
  for (int i = 0; i < VOICE_COUNT; i++)
    if (systemvoice[i].buffer && pl_sound_playing(systemvoice[i].buffer)) s.insert(i);
  return s;
}

// Spark effects in the pool, by their script number.
inline std::vector<int32_t> sparks() {
  std::vector<int32_t> v;
  for (auto& o : tobiobject)
    if (o.owner == OWNER_EFFECT) v.push_back(o.script_no);
  return v;
}

class Lab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(mh_boot(MH_DATA_DIR)); }
  // Other fixtures of this program set the game up by themselves.
  static void TearDownTestSuite() { mh_shutdown(); }

  void SetUp() override {
    ASSERT_TRUE(mh_start_versus(0, 0, 1, 1));
    mh_skip_intro();
    // Only the match tick: the frame's round flow and cut-in camera stay out.
    mh_inner.fight_draw = [](_STAGETYPE*, float, float) -> int32_t { return 1; };
    // The matcher's memory outlives matches; a command of an earlier test must
    // not start here.
    cttime1 = cttime2 = 0;
    ctlevel1 = ctlevel2 = -1;
    for (auto* keys : {p1key, p2key})
      for (int i = 0; i < CONT_TABLE_SIZE; i++) keys[i].need_status = -1;
    const int32_t far_box[4] = {-300, -50, 1, 1};
    const int32_t punch_box[4] = {40, -50, 20, 10};
    const int32_t body[4] = {0, -50, 20, 50};
    for (stype* t : {p1sprite, p2sprite, tobisprite}) {
      put_sprite(t, SPR_BODY, far_box, body);
      put_sprite(t, SPR_PUNCH, punch_box, body);
    }
    for (_SCRIPT** t : {p1script, p2script}) {
      put_script(t, SC_IDLE, {line()});
      std::vector<_SCRIPT> strike = {line(), line(SPR_PUNCH), line()};
      strike[0].next = 2;
      strike[1].next = 2;
      strike[1].attack = (int32_t)ATTACK_ST;
      strike[1].damage = 10;
      put_script(t, SC_STRIKE, strike);
      std::vector<_SCRIPT> hurt = chain(CHAIN_LINES);
      for (auto& f : hurt) f.status = (int32_t)(STATUS_ST | STATUS_DM);
      put_script(t, SC_HURT, hurt);
      put_script(t, SC_GUARD, chain(CHAIN_LINES));
      put_script(t, SC_KO, chain(CHAIN_LINES));
      put_script(t, SC_RELEASE, chain(CHAIN_LINES));
      put_script(t, SC_CHAIN, chain(CHAIN_LINES));
    }
    for (_CONFIGURE* c : {&p1config, &p2config})
      for (int r = 0; r < 10; r++)
        for (int l = 0; l < 10; l++) c->path_table[r][l] = r <= 2 ? SC_GUARD : SC_HURT;
    p1config.path_table[6][2] = p2config.path_table[6][2] = SC_KO;
    for (int l = 0; l < 10; l++) p1config.path_table[9][l] = p2config.path_table[9][l] = SC_RELEASE;
    place(&p1object, p1script, SC_IDLE, 400, 1);
    place(&p2object, p2script, SC_IDLE, 450, -1);
    for (auto& o : tobiobject) o.owner = OWNER_FREE;
    stage.freeze1 = stage.freeze2 = 0;
    stage.push_apart = 0;
    stage.throw_state = 0;
    scrollx = 160;
    silence();
  }

  void TearDown() override { mh_inner.fight_draw = default_tick_handlers.fight_draw; }

  // The strike frame of side s's strike script (record 2).
  _SCRIPT& strike_frame(_SCRIPT** table) { return table[SC_STRIKE][2]; }
};

}  // namespace lab
