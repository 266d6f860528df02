// Throw ticks: the thrower's frame places the victim, reports damage, spawns
// its effect and releases.
#include "judge_fixture.h"

namespace {

// Runs nage_hantei one tick at a time on a small hand-built world and checks what it moves,
// reports and spawns. SetUp puts player 1 in the middle of a throw against player 2. A test then
// edits the script frame that t points at, calls tick, and reads the objects, stage and result.
// These persist between ticks, so loops over rows restore whatever an earlier row may have
// changed. A release clears stage.throw_state, which has to be 1 again before another throw tick.
class Throw : public JudgeWorld {
 protected:
  _SCRIPT* t = nullptr;  // thrower's script: frames 0, 2, 4
  _RETTYPE r;

  void SetUp() override {
    JudgeWorld::SetUp();
    t = fx_script(p1script, 1, 3);
    for (int32_t i = 0; i < 6; i++) t[i].attack = ATTACK_NS;
    fx_script(p2script, 1, 1);
    fx_place(&p1object, p1script, 1, 300, 440, -1);
    fx_place(&p2object, p2script, 1, 250, 440, 1);
    p2object.sprite = 42;
    // Gives each cell its own number, so the victim's sprite reveals which cell was read: pose 23
    // is row 2, column 3 and gives 123.
    for (int32_t row = 0; row < 4; row++)
      for (int32_t col = 0; col < 10; col++) p2config.damage_table[row][col] = 100 + row * 10 + col;
    stage.throw_state = 1;
    // Prefills the result with marker values such as 77, so a field the tick leaves alone can be
    // told from one it writes.
    r = fx_dirty_result();
  }
  void tick() {
    nage_hantei(&stage, &p1object, p1sprite, &p2object, p2sprite, &p2config, &r);
  }
};

// The offset is halved and, for x, multiplied by the thrower's facing. With dx 51 facing left, 51
// / 2 = 25 and 300 - 25 = 275; dy -21 gives 440 - 10 = 430. Only pose -1 means no placement: other
// poses outside 0 to 39 still move the victim but have no sprite to look up.
TEST_F(Throw, VictimPlacementAndPose) {
  struct row {
    const char* name;
    int32_t pose, dx, dy, dir;
    int32_t x, y, sprite;
  };
  const row rows[] = {
      {"facing left, halves truncate", 23, 51, -21, -1, 275, 430, 123},
      {"facing right", 23, 51, -21, 1, 325, 430, 123},
      {"negative offset truncates toward zero", 0, -51, 21, 1, 275, 450, 100},
      {"last pose", 39, 0, 0, 1, 300, 440, 139},
      {"pose past the table: placed, sprite kept", 40, 10, 0, 1, 305, 440, 42},
      {"negative pose: placed, sprite kept", -5, 10, 0, 1, 305, 440, 42},
      {"no pose: not placed", -1, 10, 10, 1, 250, 440, 42},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    // The row without a pose expects the starting position and sprite, so what the earlier rows
    // moved must be put back first.
    p2object.xpos = 250;
    p2object.ypos = 440;
    p2object.sprite = 42;
    p2object.dir = 1;
    p1object.dir = c.dir;
    t[0].victim_pose = c.pose;
    t[0].victim_dx = c.dx;
    t[0].victim_dy = c.dy;
    tick();
    EXPECT_EQ(p2object.xpos, c.x);
    EXPECT_EQ(p2object.ypos, c.y);
    EXPECT_EQ(p2object.sprite, c.sprite);
    EXPECT_EQ(p2object.dir, 1);  // facing, script and frame are the victim's own
    EXPECT_EQ(p2object.frame, 0);
    EXPECT_EQ(r.damage, -1.0f);
    EXPECT_EQ(stage.throw_state, 1);
  }
}

// Damage is the frame's value times power. The gain is twice that, or a sixteenth of it when the
// thrower's attack word has the SA bit: 10 gives 20 or 0.625. The kind is 4 for a damaging frame
// with plain throw bits and 0 once SA or HC is among them.
TEST_F(Throw, DamageKindAndGain) {
  struct row {
    const char* name;
    int32_t damage, frame_attack, word;
    float power;
    float want_damage, gain;
    int32_t kind, category;
  };
  const row rows[] = {
      {"plain throw damage", 10, ATTACK_NS, ATTACK_NS, 1.0f, 10, 20, 4, 0},
      {"NP and NS only", 10, ATTACK_NP | ATTACK_NS, ATTACK_NS, 1.0f, 10, 20, 4, 0},
      {"power scales", 10, ATTACK_NS, ATTACK_NS, 1.5f, 15, 30, 4, 0},
      // 2^24 + 1 becomes a float first; a double product would give 50331652
      {"single precision", 16777217, ATTACK_NS, ATTACK_NS, 3.0f, 50331648.0f, 100663296.0f, 4, 0},
      {"super-art throw", 10, ATTACK_NS | ATTACK_SA, ATTACK_NS | ATTACK_SA, 1.0f, 10, 0.625f, 0,
       1},
      {"spark bits make it ordinary", 10, ATTACK_NS | ATTACK_HC, ATTACK_NS, 1.0f, 10, 20, 0, 0},
      // the gain reads the thrower's attack word, the kind its frame's bits
      {"SA in the word alone", 10, ATTACK_NS, ATTACK_NS | ATTACK_SA, 1.0f, 10, 0.625f, 4, 1},
      {"SA in the frame alone", 10, ATTACK_NS | ATTACK_SA, ATTACK_NS, 1.0f, 10, 20, 0, 0},
      {"no damage: gain untouched", 0, ATTACK_NS | ATTACK_SA, ATTACK_NS | ATTACK_SA, 1.0f, -1, 77,
       0, 0},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    // The category is a global that outlives the tick, so a row expecting 0 must not inherit the 1
    // of a super-art row.
    nage_category = 0;
    r = fx_dirty_result();
    t[0].damage = c.damage;
    t[0].attack = c.frame_attack;
    p1object.attack = c.word;
    p1object.power = c.power;
    tick();
    EXPECT_EQ(r.damage, c.want_damage);
    EXPECT_EQ(r.gauge_gain, c.gain);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(nage_category, c.category);
    EXPECT_EQ(r.reaction, 0);
    EXPECT_EQ(r.level, 0);
    // Never written by a throw tick:
    EXPECT_EQ(r.gauge_loss, 77.0f);
    EXPECT_EQ(r.stun, 77);
    EXPECT_EQ(r.hitstop, 77);
    EXPECT_EQ(r.special, 77);
    EXPECT_EQ(p1object.hit_wait, 0);
  }
}

TEST_F(Throw, ReleaseAfterSuperArtDamage) {
  t[0].damage = 10;
  t[0].attack = ATTACK_NS | ATTACK_SA;
  p1object.attack = ATTACK_NS | ATTACK_SA;
  t[2].attack = ATTACK_NE;
  t[2].react_level = 4;
  t[2].throw_damage = 7;
  tick();
  EXPECT_EQ(nage_category, 1);
  EXPECT_EQ(r.pending_damage, 77);  // only a frame with throw damage writes it

  // Moving the frame by hand does not refresh the object's attack word, so both are set together.
  p1object.frame = 2;
  p1object.attack = ATTACK_NE;
  r = fx_dirty_result();
  tick();
  EXPECT_EQ(stage.throw_state, 0);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(nage_category, 0);
  EXPECT_EQ(r.reaction, 9);
  EXPECT_EQ(r.level, 4);
  EXPECT_EQ(r.damage, -1.0f);
  EXPECT_EQ(r.pending_damage, 7);

  // A release carrying damage reports both; the release's kind stands.
  stage.throw_state = 1;
  // The HC bit alone would make damage report kind 0, so the 4 comes from the release. The earlier
  // release started with nage_category at 1 and reported 2; this one starts with it at 0.
  t[2].damage = 5;
  t[2].attack = ATTACK_NE | ATTACK_HC;
  r = fx_dirty_result();
  tick();
  EXPECT_EQ(r.damage, 5.0f);
  EXPECT_EQ(r.gauge_gain, 10.0f);
  EXPECT_EQ(r.kind, 4);
  EXPECT_EQ(stage.throw_state, 0);
}

// While hit_wait is above zero, a tick only counts it down and reports no damage. The frame asks
// for damage, release, placement and pending damage at once, and the thrower stands where it would
// be nudged to 38, so any step that still ran would show.
TEST_F(Throw, ReHitDelaySkipsTheTick) {
  p1object.xpos = scrollx + 30;
  p1object.hit_wait = 2;
  t[0].damage = 10;
  t[0].attack = ATTACK_NE;
  t[0].victim_pose = 5;
  t[0].throw_damage = 3;
  tick();
  EXPECT_EQ(p1object.hit_wait, 1);
  EXPECT_EQ(p1object.xpos, scrollx + 30);
  EXPECT_EQ(p2object.xpos, 250);
  EXPECT_EQ(p2object.sprite, 42);
  EXPECT_EQ(r.damage, -1.0f);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.pending_damage, 77);
  EXPECT_EQ(stage.throw_state, 1);
}

// A thrower at 40 or less, or at 600 or more, from the view's left edge moves 8 inward per tick.
// From 30 it takes 38, then 46, because 38 is still in the zone; from 40 it reaches 48 and stays.
TEST_F(Throw, ThrowerKeptOffTheViewEdges) {
  struct row {
    int32_t from;                 // relative to scrollx
    int32_t after1, after2;
  };
  const row rows[] = {{30, 38, 46}, {40, 48, 48}, {41, 41, 41}, {605, 597, 597},
                      {600, 592, 592}, {599, 599, 599}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.from);
    p1object.xpos = scrollx + c.from;
    tick();
    EXPECT_EQ(p1object.xpos, scrollx + c.after1);
    tick();
    EXPECT_EQ(p1object.xpos, scrollx + c.after2);
  }
}

// The thrower is moved off the edge first; the victim is placed from where it
// then stands.
TEST_F(Throw, VictimPlacedAfterTheThrowerIsNudged) {
  struct row {
    int32_t from, dir, x;  // thrower relative to scrollx; victim x relative to scrollx
  };
  // The added 10 is half of victim_dx. From 30 the victim lands at 38 + 10 = 48; placing it before
  // the nudge would give 40.
  const row rows[] = {{30, 1, 38 + 10}, {605, -1, 597 - 10}, {300, 1, 310}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.from);
    p1object.xpos = scrollx + c.from;
    p1object.dir = c.dir;
    t[0].victim_pose = 0;
    t[0].victim_dx = 20;
    t[0].victim_dy = 0;
    tick();
    EXPECT_EQ(p2object.xpos, scrollx + c.x);
  }
}

// Unlike victim offsets, spawn offsets are not halved, and a positive dy goes up: x is 300 - 10 =
// 290 facing left, and y is 440 - 20 = 420. Facing and power are taken from the thrower.
TEST_F(Throw, SpawnedEffectTakesTheOffsetUpward) {
  _SCRIPT* fx = fx_script(tobiscript, 5, 1);
  fx[0].sprite = 7;
  fx[0].attack = ATTACK_ST;
  t[0].spawn_no = 5;
  t[0].spawn_dx = 10;
  t[0].spawn_dy = 20;
  t[0].spawn_durability = 3;
  p1object.power = 1.5f;
  tick();
  const _OBJECT& o = tobiobject[0];
  EXPECT_EQ(o.owner, (int32_t)OWNER_EFFECT);
  EXPECT_EQ(o.script, fx);
  EXPECT_EQ(o.script_no, 5);
  EXPECT_EQ(o.xpos, 290);
  EXPECT_EQ(o.ypos, 420);
  EXPECT_EQ(o.dir, -1);
  EXPECT_EQ(o.power, 1.5f);
  EXPECT_EQ(o.durability, 3);
  EXPECT_EQ(o.sprite, 7);

  // A number outside the table or naming no script spawns nothing.
  for (int32_t bad : {255, 300, 6}) {
    SCOPED_TRACE(bad);
    // Clears the effect spawned above, which would otherwise still hold its slot and look like a
    // new spawn.
    memset(tobiobject, 0, sizeof tobiobject);
    t[0].spawn_no = bad;
    tick();
    for (const _OBJECT& slot : tobiobject) EXPECT_EQ(slot.owner, 0);
  }
}

TEST_F(Throw, SpawnOffsetsAtTheEndsOfTheIntRangeStopAtTheStageRange) {
  // The offsets come from the file: the effect is placed at most at the edge
  // of the stage range, however far an int would go.
  fx_script(tobiscript, 5, 1);
  t[0].spawn_no = 5;
  struct row {
    int32_t dir, dx, dy;
    int32_t x, y;
  };
  const int32_t L = STAGE_POS_LIMIT;
  // Adding or negating these extremes in 32 bits would overflow: 440 minus INT32_MIN must end at
  // L, not wrap. The last two rows sit on the limit and one past it: 300 + (L - 300) is exactly L,
  // while L - 299 would reach L + 1 and is held at L.
  const row rows[] = {{1, INT32_MAX, INT32_MIN, L, L},
                      {-1, INT32_MAX, INT32_MAX, -L, -L},
                      {-1, INT32_MIN, 0, L, 440},
                      {1, L - 300, 440 + L, L, -L},        // exactly at the edges
                      {1, L - 299, 441 + L, L, -L}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.dx);
    memset(tobiobject, 0, sizeof tobiobject);
    p1object.dir = c.dir;
    t[0].spawn_dx = c.dx;
    t[0].spawn_dy = c.dy;
    tick();
    EXPECT_EQ(tobiobject[0].owner, (int32_t)OWNER_EFFECT);
    EXPECT_EQ(tobiobject[0].xpos, c.x);
    EXPECT_EQ(tobiobject[0].ypos, c.y);
  }
}

// Victim offsets from the file at the ends of the int range place the victim
// at the edge of the stage range.
TEST_F(Throw, VictimOffsetsAtTheEndsOfTheIntRangeStopAtTheStageRange) {
  const int32_t L = STAGE_POS_LIMIT;
  struct row {
    int32_t dir, dx, dy, tx;
    int32_t x, y;
  };
  // Facing left turns a negative dx into a move right, so INT32_MIN ends at L. The last row lands
  // on the edge without being cut: half of 2 * (L - 300) added to 300 is L.
  const row rows[] = {{1, INT32_MIN, INT32_MIN, 300, -L, -L},
                      {-1, INT32_MIN, INT32_MAX, 300, L, L},
                      {-1, INT32_MIN, 0, L - 100, L, 440},
                      {1, 2 * (L - 300), 0, 300, L, 440}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.dx);
    p1object.dir = c.dir;
    p1object.xpos = c.tx;
    t[0].victim_pose = 0;
    t[0].victim_dx = c.dx;
    t[0].victim_dy = c.dy;
    tick();
    EXPECT_EQ(p2object.xpos, c.x);
    EXPECT_EQ(p2object.ypos, c.y);
  }
}

// A release adds 12 to push_apart when the victim is at 40 or less, or 600 or more, from the
// view's left edge, the same bounds as the thrower's nudge. Starting from 1 shows that it adds
// rather than assigns: 1 becomes 13.
TEST_F(Throw, ReleaseNearAViewEdgePushesApart) {
  t[0].attack = ATTACK_NE;
  struct row {
    int32_t victim_from;  // relative to scrollx
    int32_t add;
  };
  const row rows[] = {{620, 12}, {600, 12}, {599, 0}, {40, 12}, {41, 0}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.victim_from);
    stage.throw_state = 1;
    stage.push_apart = 1;
    p2object.xpos = scrollx + c.victim_from;
    tick();
    EXPECT_EQ(stage.push_apart, 1 + c.add);
  }
}

}  // namespace
