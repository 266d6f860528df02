// Projectile clash and the push-apart of the fighters.
#include <errno.h>
#include <pthread.h>

#include <thread>

#include "app.h"
#include "judge_fixture.h"

namespace {

// Every shot runs script 2: frame 0 jumps 2 on a cancel, frame 2 jumps 4.
class Clash : public JudgeWorld {
 protected:
  void SetUp() override {
    JudgeWorld::SetUp();
    _SCRIPT* s = fx_script(tobiscript, 2, 4);
    for (int32_t i = 0; i < 8; i++) {
      s[i].sprite = 2;
      s[i].attack = ATTACK_ST;
    }
    s[0].hit_next = 2;
    s[2].hit_next = 4;
    const fx_box atk = {5, 0, 10, 10}, body = {0, 0, 10, 10};
    fx_sprite(tobisprite, 2, &atk, &body, 1);
    fx_sprite(tobisprite, 3, nullptr, nullptr, 0);
  }
  _OBJECT* shot(int32_t slot, int32_t owner, int32_t durability, int32_t x = 400) {
    _OBJECT* o = &tobiobject[slot];
    fx_place(o, tobiscript, 2, x, 300, owner == 1 ? 1 : -1);
    o->owner = owner;
    o->durability = durability;
    return o;
  }
  void clash() { sousai(tobiobject, tobisprite, TOBIOBJECT_SLOTS); }
};

TEST_F(Clash, DurabilityWearsDown) {
  // 3 against 3: both lose 2 per call (tested from each side), cancelled on
  // the second call.
  _OBJECT* a = shot(0, 1, 3);
  _OBJECT* b = shot(1, 2, 3);
  clash();
  EXPECT_EQ(a->durability, 1);
  EXPECT_EQ(b->durability, 1);
  EXPECT_EQ(a->attack, (int32_t)ATTACK_ST);
  EXPECT_EQ(b->attack, (int32_t)ATTACK_ST);
  clash();
  for (_OBJECT* o : {a, b}) {
    EXPECT_EQ(o->durability, 0);
    EXPECT_EQ(o->attack, (int32_t)ATTACK_NP);
    EXPECT_EQ(o->frame, 2);
  }

  // 1 against 1: one contact cancels both, there is no second test.
  fx_reset_world();
  SetUp();
  a = shot(0, 1, 1);
  b = shot(1, 2, 1);
  clash();
  EXPECT_EQ(a->durability, 0);
  EXPECT_EQ(b->durability, 0);
  EXPECT_EQ(a->frame, 2);
  EXPECT_EQ(b->frame, 2);
}

TEST_F(Clash, StrongShotAgainstTwoWeakOnesInEitherOrder) {
  struct row {
    const char* name;
    int32_t strong_slot, weak1, weak2;
  };
  const row rows[] = {{"strong first", 0, 1, 2}, {"strong last", 2, 0, 1}, {"between", 1, 0, 2}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    memset(tobiobject, 0, sizeof tobiobject);
    _OBJECT* s = shot(c.strong_slot, 1, 5);
    _OBJECT* w1 = shot(c.weak1, 2, 1);
    _OBJECT* w2 = shot(c.weak2, 2, 1);
    clash();
    EXPECT_EQ(s->durability, 3);
    EXPECT_EQ(s->attack, (int32_t)ATTACK_ST);
    EXPECT_EQ(w1->attack, (int32_t)ATTACK_NP);
    EXPECT_EQ(w2->attack, (int32_t)ATTACK_NP);
  }

  // A weak shot cancelled by the first opponent of its pass still meets the
  // second, and jumps again from the frame it jumped to.
  memset(tobiobject, 0, sizeof tobiobject);
  _OBJECT* weak = shot(0, 1, 1);
  _OBJECT* s1 = shot(1, 2, 5);
  _OBJECT* s2 = shot(2, 2, 5);
  clash();
  EXPECT_EQ(weak->durability, -1);
  EXPECT_EQ(weak->frame, 6);
  EXPECT_EQ(s1->durability, 4);
  EXPECT_EQ(s2->durability, 4);
}

// The first shot's box is taken once for its pass: after its first contact it
// stands on a frame whose sprite has no box at all, and still meets the second.
TEST_F(Clash, TheFirstShotsBoxIsTakenOnceForItsPass) {
  tobiscript[2][2].sprite = 3;  // no pieces: no attack box from here on
  tobiscript[2][3].sprite = 3;
  _OBJECT* weak = shot(0, 1, 1);
  _OBJECT* s1 = shot(1, 2, 5);
  _OBJECT* s2 = shot(2, 2, 5);
  clash();
  EXPECT_EQ(weak->durability, -1);
  EXPECT_EQ(weak->frame, 6);
  EXPECT_EQ(s1->durability, 4);
  EXPECT_EQ(s2->durability, 4);
}

TEST_F(Clash, WhatNeverClashes) {
  struct row {
    const char* name;
    int32_t owner_a, owner_b, attack_b, x_b;
    bool clashes;
  };
  const row rows[] = {
      {"two sides, touching", 1, 2, ATTACK_ST, 420, true},
      {"edges meet", 1, 2, ATTACK_ST, 430, true},
      {"one pixel apart", 1, 2, ATTACK_ST, 431, false},
      {"same side", 1, 1, ATTACK_ST, 400, false},
      {"same side 2", 2, 2, ATTACK_ST, 400, false},
      {"resting shot", 1, 2, ATTACK_NP, 400, false},
      {"effect", 3, 2, ATTACK_ST, 400, false},
      {"free slot", 0, 2, ATTACK_ST, 400, false},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    memset(tobiobject, 0, sizeof tobiobject);
    // a faces right: its box at 405; b faces left: its box at x_b - 5
    _OBJECT* a = shot(0, 1, 2);
    a->owner = c.owner_a;
    _OBJECT* b = shot(1, 2, 2, c.x_b);
    b->owner = c.owner_b;
    b->dir = -1;
    b->attack = c.attack_b;
    clash();
    EXPECT_EQ(a->durability, c.clashes ? 0 : 2);
    EXPECT_EQ(b->durability, c.clashes ? 0 : 2);
  }
}

TEST_F(Clash, BadDataClashesWithNothing) {
  // A slot with no script, a sprite without pieces, a frame past its block.
  struct row {
    const char* name;
    int32_t what;
  };
  const row rows[] = {{"null script", 0}, {"no pieces", 1}, {"frame outside", 2}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    memset(tobiobject, 0, sizeof tobiobject);
    _OBJECT* a = shot(0, 1, 2);
    _OBJECT* b = shot(1, 2, 2);
    _OBJECT* bad = c.what == 0 ? b : a;
    if (c.what == 0) bad->script = nullptr;
    if (c.what == 1) tobiscript[2][0].sprite = 3;
    if (c.what == 2) bad->frame = 8;
    clash();
    tobiscript[2][0].sprite = 2;
    EXPECT_EQ(a->durability, 2);
    EXPECT_EQ(b->durability, 2);
  }
}

TEST_F(Clash, CancelMovesTheSteppedPath) {
  _APATHSTEP* st = apath_alloc(tobiapath, 0, 2, 0);
  ASSERT_NE(st, nullptr);
  st[0].land_next = 3;
  st[1].land_next = 5;
  st[2].land_next = 9;  // room beyond count holds no data
  struct row {
    int32_t step, want;
  };
  const row rows[] = {{0, 3}, {1, 6}, {2, 2}, {-1, -1}, {40, 40}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.step);
    memset(tobiobject, 0, sizeof tobiobject);
    _OBJECT* a = shot(0, 1, 1);
    _OBJECT* b = shot(1, 2, 5);
    a->apath = &tobiapath[0];
    a->apath_step = c.step;
    clash();
    EXPECT_EQ(a->attack, (int32_t)ATTACK_NP);
    EXPECT_EQ(a->apath_step, c.want);
    EXPECT_EQ(b->apath_step, 0);
  }
}

TEST_F(Clash, FileValuesAtTheEndsOfTheIntRange) {
  // A durability as low as an int goes wears no lower.
  _OBJECT* lo = shot(0, 1, INT32_MIN);
  _OBJECT* one = shot(1, 2, 1);
  clash();
  EXPECT_EQ(lo->durability, INT32_MIN);
  EXPECT_EQ(lo->attack, (int32_t)ATTACK_NP);
  EXPECT_EQ(one->attack, (int32_t)ATTACK_NP);

  // Jumps come from the file: one that cannot even be added leaves the index.
  memset(tobiobject, 0, sizeof tobiobject);
  tobiscript[2][2].hit_next = INT32_MAX - 1;
  _APATHSTEP* st = apath_alloc(tobiapath, 0, 2, 0);
  ASSERT_NE(st, nullptr);
  st[1].land_next = INT32_MAX;
  _OBJECT* a = shot(0, 1, 1);
  _OBJECT* b = shot(1, 2, 1);
  a->frame = 2;
  a->apath = &tobiapath[0];
  a->apath_step = 1;
  clash();
  EXPECT_EQ(a->attack, (int32_t)ATTACK_NP);
  EXPECT_EQ(a->frame, 2);
  EXPECT_EQ(a->apath_step, 1);
  EXPECT_EQ(b->frame, 2);  // the other one's ordinary jump
}

TEST_F(Clash, TakesTheLockAgainAndLeavesTheCallersHold) {
  pl_lock_init(&global_cs);
  pl_lock_enter(&global_cs);
  shot(0, 1, 1);
  shot(1, 2, 1);
  clash();  // would deadlock on a lock that is not re-entrant
  int other = 0;
  std::thread([&] { other = pthread_mutex_trylock(&global_cs.m); }).join();
  EXPECT_EQ(other, EBUSY);
  pl_lock_leave(&global_cs);
  std::thread([&] {
    other = pthread_mutex_trylock(&global_cs.m);
    if (other == 0) pthread_mutex_unlock(&global_cs.m);
  }).join();
  EXPECT_EQ(other, 0);
  pl_lock_delete(&global_cs);
}

class Push : public JudgeWorld {};

TEST_F(Push, PushApart) {
  struct row {
    const char* name;
    int32_t x1, x2, y1, y2;
    int32_t hh1, hh2;
    int32_t status1, status2;
    int32_t want1, want2;
  };
  const row rows[] = {
      {"overlap 30", 300, 310, 440, 440, 50, 50, 0, 0, 270, 340},
      {"side 1 on the right", 310, 300, 440, 440, 50, 50, 0, 0, 340, 270},
      {"equal x: side 1 goes left", 300, 300, 440, 440, 50, 50, 0, 0, 260, 340},
      {"just touching: no move", 300, 340, 440, 440, 50, 50, 0, 0, 300, 340},
      {"apart", 300, 341, 440, 440, 50, 50, 0, 0, 300, 341},
      {"50 apart, larger half height 60", 300, 310, 440, 390, 60, 40, 0, 0, 270, 340},
      {"60 apart, larger half height 60", 300, 310, 440, 380, 60, 40, 0, 0, 300, 310},
      {"side 1 lying", 300, 310, 440, 440, 50, 50, STATUS_DW, 0, 300, 310},
      {"side 2 lying", 300, 310, 440, 440, 50, 50, 0, STATUS_DW, 300, 310},
      {"side 1 jumping (JS)", 300, 310, 440, 440, 50, 50, STATUS_JS, 0, 300, 310},
      {"side 2 ducking (GS)", 300, 310, 440, 440, 50, 50, 0, STATUS_GS, 300, 310},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    fx_reset_world();
    _SCRIPT* s1 = fx_script(p1script, 0, 1);
    _SCRIPT* s2 = fx_script(p2script, 0, 1);
    s1[0].sprite = 3;
    s2[0].sprite = 4;
    // box dx is mirrored and large: the push must not use it
    const fx_box b1 = {100, -50, 20, c.hh1}, b2 = {-70, -50, 20, c.hh2};
    fx_sprite(p1sprite, 3, &b1, &b1, 1);
    fx_sprite(p2sprite, 4, &b2, &b2, 1);
    fx_place(&p1object, p1script, 0, c.x1, c.y1, 1);
    fx_place(&p2object, p2script, 0, c.x2, c.y2, -1);
    p1object.status = c.status1;
    p2object.status = c.status2;
    osiai(&p1object, p1sprite, &p2object, p2sprite);
    EXPECT_EQ(p1object.xpos, c.want1);
    EXPECT_EQ(p2object.xpos, c.want2);
  }
}

TEST_F(Push, BoxesAtTheEndsOfTheIntRange) {
  // Box values come from the sprite files: sums of them must not overflow.
  struct row {
    const char* name;
    fx_box b1, b2;
    bool moves;
  };
  const int32_t big = INT32_MAX - 10;
  const row rows[] = {
      {"centre far below", {0, big, 20, 50}, {0, -50, 20, 50}, false},
      {"centre far above", {0, -big, 20, 50}, {0, big, 20, 50}, false},
      {"huge half widths", {0, -50, big, 50}, {0, -50, big, 50}, true},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    fx_reset_world();
    _SCRIPT* s1 = fx_script(p1script, 0, 1);
    _SCRIPT* s2 = fx_script(p2script, 0, 1);
    s1[0].sprite = 3;
    s2[0].sprite = 4;
    fx_sprite(p1sprite, 3, &c.b1, &c.b1, 1);
    fx_sprite(p2sprite, 4, &c.b2, &c.b2, 1);
    fx_place(&p1object, p1script, 0, 300, 440, 1);
    fx_place(&p2object, p2script, 0, 310, 440, -1);
    osiai(&p1object, p1sprite, &p2object, p2sprite);
    if (c.moves) {
      EXPECT_LT(p1object.xpos, 300);
      EXPECT_GT(p2object.xpos, 310);
    } else {
      EXPECT_EQ(p1object.xpos, 300);
      EXPECT_EQ(p2object.xpos, 310);
    }
  }
}

// A body box half as wide as an int: the push-apart would throw the fighters
// to the ends of the int range, where every later distance overflows. They
// stop at the edges of the stage range, and the matcher still measures them.
TEST_F(Push, HugeBoxesPushNoFurtherThanTheStageRange) {
  _SCRIPT* s1 = fx_script(p1script, 0, 1);
  _SCRIPT* s2 = fx_script(p2script, 0, 1);
  s1[0].sprite = 3;
  s2[0].sprite = 4;
  const fx_box b = {0, -50, 894784800, 50};
  fx_sprite(p1sprite, 3, &b, &b, 1);
  fx_sprite(p2sprite, 4, &b, &b, 1);
  fx_place(&p1object, p1script, 0, 300, 440, 1);
  fx_place(&p2object, p2script, 0, 310, 440, -1);
  osiai(&p1object, p1sprite, &p2object, p2sprite);
  EXPECT_EQ(p1object.xpos, -STAGE_POS_LIMIT);
  EXPECT_EQ(p2object.xpos, STAGE_POS_LIMIT);
}

TEST_F(Push, NoPushWithoutAPushBox) {
  _SCRIPT* s1 = fx_script(p1script, 0, 1);
  fx_script(p2script, 0, 1);
  const fx_box b = {0, -50, 20, 50};
  fx_sprite(p2sprite, 0, &b, &b, 1);
  fx_sprite(p1sprite, 0, nullptr, nullptr, 0);
  fx_place(&p1object, p1script, 0, 300, 440, 1);
  fx_place(&p2object, p2script, 0, 310, 440, -1);
  for (int32_t sprite : {0, 512, -3}) {
    SCOPED_TRACE(sprite);
    s1[0].sprite = sprite;
    osiai(&p1object, p1sprite, &p2object, p2sprite);
    EXPECT_EQ(p1object.xpos, 300);
    EXPECT_EQ(p2object.xpos, 310);
  }
  p1object.script = nullptr;
  osiai(&p1object, p1sprite, &p2object, p2sprite);
  EXPECT_EQ(p1object.xpos, 300);
}

}  // namespace

// A shot cancelled in a pass jumps to a frame whose box would reach across the
// stage; cancelled, it meets nobody more in that pass, as the box it had when
// the pass began is the only one the pass knows.
TEST_F(Clash, ACancelledShotsNewBoxPlaysNoPartInThePass) {
  const fx_box wide = {0, 0, 2000, 2000};
  fx_sprite(tobisprite, 4, &wide, &wide, 1);
  tobiscript[2][2].sprite = 4;
  _OBJECT* a = shot(0, 1, 1);
  _OBJECT* b = shot(1, 2, 1, 420);
  b->dir = -1;
  _OBJECT* far1 = shot(2, 2, 5, 1500);
  _OBJECT* far2 = shot(3, 1, 5, 1600);
  clash();
  EXPECT_EQ(a->attack, (int32_t)ATTACK_NP);
  EXPECT_EQ(b->attack, (int32_t)ATTACK_NP);
  EXPECT_EQ(a->frame, 2);
  EXPECT_EQ(far1->durability, 5);
  EXPECT_EQ(far2->durability, 5);
}
