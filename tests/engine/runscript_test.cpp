// The interpreter tick by tick on small hand-built scripts.
#include <math.h>

#include <vector>

#include "engine_fixture.h"

namespace {

using Runscript = Engine;

// With next 0 the frame repeats, and its damage is handed to the caller again on each tick, not
// just once.
TEST_F(Runscript, HeldFrameShowsItsSpriteAndReturnsItsDamageEveryTick) {
  make_script(p1script, 0, {{.sprite = 5, .damage = 7}});
  _OBJECT o = fighter(0);
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(7, tick(&o));
    EXPECT_EQ(0, o.frame);
    EXPECT_EQ(5, o.sprite);
    EXPECT_EQ(300, o.xpos);
    EXPECT_EQ(GROUND_Y, o.ypos);
  }
  // Both timers drop by one per tick and are not stopped at zero: 0 becomes -3 after three ticks.
  EXPECT_EQ(-3, o.timer_a);
  EXPECT_EQ(-3, o.timer_b);
}

// A frame with a non-zero loop_count loads the counter before its own loop_next is looked at, and
// a frame with 0 leaves the counter alone. loop_next is followed while the counter is above zero
// and uses up one; at zero next is followed instead.
TEST_F(Runscript, LoopJumpsAreCountedByTheLoadingFrame) {
  struct { const char* name; std::vector<int> sprites; } runs[2] = {
      {"counter loaded once: two loops then next", {10, 11, 12, 13, 11, 12, 13, 11, 12, 13, 14, 14}},
      {"counter reloaded by the jumping frame: always loops", {10, 11, 10, 11, 10, 11}},
  };
  // The counter is 2 when sprite 13 first shows: it jumps two lines back to 11 with 1 left, then
  // again with 0 left, and the third time goes on to 14.
  make_script(p1script, 0, {{.sprite = 10, .next = 1, .loop_count = 2},
                            {.sprite = 11, .next = 1},
                            {.sprite = 12, .next = 1},
                            {.sprite = 13, .next = 1, .loop_next = -2},
                            {.sprite = 14}});
  // The second line sets the counter to 1 each time it runs and spends it at once, so it never
  // gets to its next with an empty counter.
  make_script(p1script, 1, {{.sprite = 10, .next = 1},
                            {.sprite = 11, .next = 1, .loop_count = 1, .loop_next = -1}});
  for (int r = 0; r < 2; r++) {
    _OBJECT o = fighter(r);
    for (size_t t = 0; t < runs[r].sprites.size(); t++) {
      tick(&o);
      EXPECT_EQ(runs[r].sprites[t], o.sprite) << runs[r].name << ", tick " << t;
    }
  }
}

// A tick runs the current frame and moves the object, then leaves it with the index and status of
// the frame it goes to, while the sprite is still that of the frame that ran.
TEST_F(Runscript, BallisticPathRisesFallsAndLands) {
  p1path[3] = {0, 2.0f, -3.0f};
  make_script(p1script, 0, {{.sprite = 1, .next = 1, .path_no = 3, .status = STATUS_JP},
                            {.sprite = 2, .land_next = 1, .status = STATUS_JP | STATUS_SI},
                            {.sprite = 3, .status = STATUS_ST}});
  _OBJECT o = fighter(0, 100, 430);
  EXPECT_EQ(0, tick(&o));
  // Gravity adds 2.205 to the path's -3 first, so the first move is -0.795: 430 becomes 429.205
  // and is stored as 429.
  EXPECT_EQ(-3.0f + 2.205f, o.vy);  // gravity before the move
  EXPECT_NEAR(-0.795f, o.vy, 1e-6f);
  EXPECT_EQ(429, o.ypos);  // 429.205 truncated
  EXPECT_EQ(102, o.xpos);
  EXPECT_EQ(2, o.frame);
  EXPECT_EQ(3, o.path_no);
  EXPECT_EQ((int32_t)(STATUS_JP | STATUS_SI), o.status);

  int ticks = 1;
  while (o.frame == 2 && ticks < 50) {
    int32_t y = o.ypos;
    tick(&o);
    ticks++;
    EXPECT_LE(o.ypos, GROUND_Y);
    if (o.frame == 2) {
      EXPECT_TRUE(o.vy < 0 ? o.ypos <= y : o.ypos >= y);
    }
  }
  ASSERT_EQ(4, o.frame) << "never landed";
  EXPECT_EQ(GROUND_Y, o.ypos);
  EXPECT_EQ(0.0f, o.vx);  // the path does not keep its speed
  EXPECT_GT(o.vy, 0.0f);  // landing leaves vy alone
  EXPECT_EQ((int32_t)(STATUS_ST | STATUS_SI), o.status);  // SI carried over the landing
  EXPECT_EQ(2, o.sprite);
  int32_t x = o.xpos;
  tick(&o);  // the path stays in force, but the object sits on the ground
  EXPECT_EQ(GROUND_Y, o.ypos);
  EXPECT_EQ(x, o.xpos);
}

// Being on the ground line counts as landing even without a move or a path, so land_next acts as a
// plain jump for a standing object. The lines have next 0, so only land_next advances them:
// records 0, 2, 4, then 4 holds.
TEST_F(Runscript, StandingObjectLandsEveryTick) {
  make_script(p1script, 0, {{.sprite = 0, .land_next = 1},
                            {.sprite = 1, .land_next = 1},
                            {.sprite = 2}});
  _OBJECT o = fighter(0);
  const int32_t shown[] = {0, 1, 2, 2};
  for (int32_t s : shown) {
    tick(&o);
    EXPECT_EQ(s, o.sprite);
  }
  EXPECT_EQ(4, o.frame);
}

// Landing comes after the move, puts y on the ground line, and clears vx unless the path in force
// says to keep it. A stepped path also moves its index by the landing value of the step it has
// reached.
TEST_F(Runscript, LandingKeepsOrStopsTheSpeedAndStepsThePath) {
  struct { const char* name; bool stepped; int32_t keep; float vx_after; int32_t step_after; } cases[] = {
      {"path, speed not kept", false, 0, 0.0f, 0},
      {"path, speed kept", false, 1, 4.0f, 0},
      {"stepped path, speed not kept", true, 0, 0.0f, 1 + 2},
      {"stepped path, speed kept", true, 1, 4.0f, 1 + 2},
  };
  for (const auto& c : cases) {
    reset();
    p1path[1] = {c.keep, 4.0f, 1.0f};
    ASSERT_NE(nullptr, apath_alloc(p1apath, 1, 4, c.keep));
    // Step 0 sets the speed and the index goes to 1; the landing then reads step 1 and adds its 2,
    // giving 3. The 5 in step 0 makes a mix-up visible: taking the landing value from the step
    // that ran would give 6.
    p1apath[1].steps[0] = {4.0f, 1.0f, 1, 0, 5};
    p1apath[1].steps[1] = {4.0f, 1.0f, 1, 0, 2};  // the step the landing meets
    make_script(p1script, 0, {{.next = 1, .path_no = c.stepped ? -1 : 1,
                               .apath_no = c.stepped ? 1 : -1},
                              {}});
    _OBJECT o = fighter(0, 100, GROUND_Y);
    tick(&o);
    EXPECT_EQ(104, o.xpos) << c.name;  // moved before it landed
    EXPECT_EQ(GROUND_Y, o.ypos) << c.name;
    EXPECT_EQ(c.vx_after, o.vx) << c.name;
    EXPECT_EQ(c.step_after, o.apath_step) << c.name;
  }
}

// The landing belongs to the frame the index moved to: its land_next is taken,
// and the SI and GD bits carried over are its own, not the object's old ones.
TEST_F(Runscript, LandingReadsTheFrameMovedTo) {
  struct { const char* name; uint32_t old_status, moved_status, want; } cases[] = {
      {"guard bit of the frame moved to kept", STATUS_SI, STATUS_GD | STATUS_JP, STATUS_ST | STATUS_GD},
      {"crouch bit of the frame moved to kept", STATUS_GD, STATUS_SI, STATUS_ST | STATUS_SI},
      {"old bits alone are not", STATUS_SI | STATUS_GD, STATUS_JP, STATUS_ST},
  };
  for (const auto& c : cases) {
    reset();
    make_script(p1script, 0, {{.sprite = 1, .next = 1, .land_next = 0},
                              {.sprite = 2, .land_next = 1, .status = c.moved_status},
                              {.sprite = 3, .status = STATUS_ST, .attack = ATTACK_SI}});
    _OBJECT o = fighter(0);
    o.status = (int32_t)c.old_status;
    tick(&o);
    EXPECT_EQ(4, o.frame) << c.name;  // 0 + next 2 + land_next 2 of the frame moved to
    EXPECT_EQ((int32_t)c.want, o.status) << c.name;
    EXPECT_EQ((int32_t)ATTACK_SI, o.attack) << c.name;
    EXPECT_EQ(1, o.sprite) << c.name;  // the frame that ran
  }
}

// Whether an object leaving the view is freed depends on the attack word of
// the frame it moved to, not on the frame that ran.
TEST_F(Runscript, RemovalFromViewReadsTheAttackOfTheFrameMovedTo) {
  struct { const char* name; uint32_t ran, moved_to; int32_t owner_after; } cases[] = {
      {"starts attacking: freed", ATTACK_NP, ATTACK_ST, OWNER_FREE},
      {"stops attacking: kept", ATTACK_ST, ATTACK_NP, OWNER_SIDE1},
  };
  for (const auto& c : cases) {
    reset();
    make_script(tobiscript, 0, {{.next = 1, .attack = c.ran}, {.attack = c.moved_to}});
    // With scrollx at 160 the object stands at 700 on screen, 10 beyond the 690 limit on the
    // right.
    create_obj(0, tobiobject, tobiscript[0], 160 + 700, 300, TOBIOBJECT_SLOTS, OWNER_SIDE1,
               1.0f, 1, 1);
    tick_pool(&tobiobject[0]);
    EXPECT_EQ(c.owner_after, tobiobject[0].owner) << c.name;
  }
}

// A switch ends the tick early. The sprite, the loop counter and the camera shake of the switching
// frame still take effect, but its path is not started, nothing moves, the timers stand still and
// the return value is 0 in spite of damage 9.
TEST_F(Runscript, ScriptSwitchKeepsGuardBitsAndDoesNotMove) {
  p1path[1] = {1, 4.0f, -6.0f};
  make_script(p1script, 0, {{.sprite = 3, .damage = 9, .loop_count = 4, .path_no = 1,
                             .status = STATUS_CS | STATUS_EQ, .next_script = 5}});
  make_script(p1script, 5, {{.sprite = 8, .status = STATUS_ST, .attack = ATTACK_ST}});
  _OBJECT o = fighter(0, 200, 400);
  // SI and GD should survive the switch while JP gives way to the new script's status. Of the
  // fields set below, the switch must clear afterimage, hit_effect and hit_wait but leave vx
  // alone.
  o.status = (int32_t)(STATUS_GD | STATUS_SI | STATUS_JP);
  o.afterimage = 7;
  o.hit_effect = 0x40;
  o.hit_wait = 4;
  o.vx = 5.0f;
  EXPECT_EQ(0, tick(&o));
  EXPECT_EQ(3, o.sprite);
  EXPECT_EQ((int32_t)(STATUS_ST | STATUS_SI | STATUS_GD), o.status);
  EXPECT_EQ((int32_t)ATTACK_ST, o.attack);
  EXPECT_EQ(p1script[5], o.script);
  EXPECT_EQ(5, o.script_no);
  EXPECT_EQ(0, o.last_script);
  EXPECT_EQ(0, o.frame);
  EXPECT_EQ(0, o.hit_wait);
  EXPECT_EQ(0, o.afterimage);
  EXPECT_EQ(0, o.hit_effect);
  EXPECT_EQ(4, o.loop_count);
  EXPECT_EQ(5, scrolly);
  // no path started, no move, no timers
  EXPECT_EQ(nullptr, o.path);
  EXPECT_EQ(5.0f, o.vx);
  EXPECT_EQ(200, o.xpos);
  EXPECT_EQ(400, o.ypos);
  EXPECT_EQ(0, o.timer_a);
}

// An end frame gives back a pool slot, whereas a fighter, which is not in the pool, stays on the
// frame. In both cases the sprite is shown and the frame's damage is not returned.
TEST_F(Runscript, EndFrameFreesAPoolSlotAndHoldsAFighter) {
  make_script(tobiscript, 2, {{.sprite = 4, .damage = 3, .status = STATUS_ED}});
  create_obj(2, tobiobject, tobiscript[2], 300, 300, TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 1);
  ASSERT_EQ(OWNER_SIDE1, tobiobject[0].owner);
  EXPECT_EQ(0, tick_pool(&tobiobject[0]));
  EXPECT_EQ(OWNER_FREE, tobiobject[0].owner);
  EXPECT_EQ(4, tobiobject[0].sprite);

  p1path[0] = {0, 3.0f, 0.0f};
  make_script(p1script, 0, {{.sprite = 1, .next = 1, .path_no = 0},
                            {.sprite = 6, .damage = 3, .status = STATUS_ED}});
  _OBJECT f = fighter(0);
  tick(&f);
  const int32_t x = f.xpos;
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(0, tick(&f));
    EXPECT_EQ(2, f.frame);
    EXPECT_EQ(6, f.sprite);
    EXPECT_EQ(x, f.xpos);
  }
}

// The end step does not depend on what else the frame names: an ending
// effect whose sprite or spawn is out of range still frees its slot.
TEST_F(Runscript, EndFrameEndsWhateverItsSpriteOrSpawn) {
  struct { int32_t sprite, spawn; } cases[] = {{512, -1}, {-1, -1}, {4, 255}, {4, -2}};
  for (const auto& c : cases) {
    reset();
    make_script(tobiscript, 2, {{.sprite = 1, .next = 1}, {.sprite = 4, .status = STATUS_ED}});
    create_obj(2, tobiobject, tobiscript[2], 300, 300, TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 1);
    // The first tick only moves the index to the end frame; the slot is released when that frame
    // itself runs.
    tick_pool(&tobiobject[0]);
    ASSERT_EQ(OWNER_SIDE1, tobiobject[0].owner);
    tobiscript[2][2].sprite = c.sprite;
    tobiscript[2][2].spawn_no = c.spawn;
    EXPECT_EQ(0, tick_pool(&tobiobject[0])) << c.sprite << " " << c.spawn;
    EXPECT_EQ(OWNER_FREE, tobiobject[0].owner) << c.sprite << " " << c.spawn;
    EXPECT_EQ(1, tobiobject[0].sprite);  // the last sprite that could be shown
  }
}

// A projectile whose data leads outside a table is freed at once; held, it
// would go on attacking until the round ends. A fighter holds instead (see
// DataLeadingOutsideATableHoldsTheObject).
TEST_F(Runscript, PoolObjectWithBadDataIsFreed) {
  struct Case {
    const char* name;
    void (*spoil)(_SCRIPT* f0, _OBJECT* o);
  };
  const Case cases[] = {
      {"next past the block", [](_SCRIPT* f, _OBJECT*) { f->next = 4; }},
      {"switch to an unloaded script", [](_SCRIPT* f, _OBJECT*) { f->status = STATUS_CS; f->next_script = 7; }},
      {"path past the table", [](_SCRIPT* f, _OBJECT*) { f->path_no = 255; }},
      {"unloaded stepped path", [](_SCRIPT* f, _OBJECT*) { f->apath_no = 9; }},
      {"sprite past the table", [](_SCRIPT* f, _OBJECT*) { f->sprite = 512; }},
      {"spawn below none", [](_SCRIPT* f, _OBJECT*) { f->spawn_no = -2; }},
      {"frame index past the block", [](_SCRIPT*, _OBJECT* o) { o->frame = 4; }},
  };
  for (const Case& c : cases) {
    reset();
    tobipath[0] = {1, 2.0f, -1.0f};
    make_script(tobiscript, 0, {{.sprite = 1, .damage = 5, .next = 1, .path_no = 0, .attack = ATTACK_ST},
                                {.sprite = 2, .attack = ATTACK_ST}});
    create_obj(0, tobiobject, tobiscript[0], 300, 300, TOBIOBJECT_SLOTS, OWNER_SIDE2, 1.0f, 1, 1);
    _OBJECT* o = &tobiobject[0];
    c.spoil(&tobiscript[0][0], o);
    // A tick that ran in full would move x by 2 and return 5; an unchanged x and a 0 show that the
    // checks come before the effects.
    const int32_t x = o->xpos;
    EXPECT_EQ(0, tick_pool(o)) << c.name;
    EXPECT_EQ(OWNER_FREE, o->owner) << c.name;
    EXPECT_EQ(x, o->xpos) << c.name;
  }
}

// A stepped path takes its speeds from the current step and adds no gravity: the second tick goes
// up by exactly 2, from 440 to 438. The second line names no path, and the one in force carries
// on.
TEST_F(Runscript, SteppedPathSetsSpeedsAndStepsOn) {
  ASSERT_NE(nullptr, apath_alloc(p1apath, 2, 2, 0));
  p1apath[2].steps[0] = {3.0f, 0.0f, 1, 0, 0};
  p1apath[2].steps[1] = {1.0f, -2.0f, 1, 0, 0};
  p1path[2] = {1, 50.0f, 50.0f};
  make_script(p1script, 0, {{.next = 1, .path_no = 2, .apath_no = 2}, {}});
  _OBJECT o = fighter(0, 100, GROUND_Y, -1);
  tick(&o);
  EXPECT_EQ(nullptr, o.path);  // naming both starts only the stepped path
  EXPECT_EQ(-1, o.path_no);
  EXPECT_EQ(&p1apath[2], o.apath);
  EXPECT_EQ(1, o.apath_step);
  EXPECT_EQ(97, o.xpos);  // facing left
  EXPECT_EQ(0.0f, o.vx);  // landed on the ground line, speed not kept
  tick(&o);
  EXPECT_EQ(2, o.apath_step);
  EXPECT_EQ(96, o.xpos);
  EXPECT_EQ(438, o.ypos);
  tick(&o);  // past the last step: the speeds stay, the empty room holds the index
  EXPECT_EQ(2, o.apath_step);
  EXPECT_EQ(95, o.xpos);
  EXPECT_EQ(436, o.ypos);
}

// The test uses the screen position, x minus scrollx, after the move. Values from -50 to 690 are
// kept and the next pixel on either side is freed, but only for an object whose attack word says
// it is attacking.
TEST_F(Runscript, AttackingObjectsLeavingTheViewAreFreed) {
  struct { int32_t script, x, dir, owner_after; } cases[] = {
      {0, 160 + 686, 1, OWNER_SIDE1},  // 690: still inside the margin
      {0, 160 + 687, 1, OWNER_FREE},   // 691
      {0, 160 - 46, -1, OWNER_SIDE1},  // -50
      {0, 160 - 47, -1, OWNER_FREE},   // -51
      {1, 160 + 900, 1, OWNER_SIDE1},  // not attacking: never removed
  };
  for (const auto& c : cases) {
    reset();
    // The path moves each object 4 pixels the way it faces before the test: 686 ends at 690 and
    // stays, 687 ends at 691 and goes.
    tobipath[0] = {1, 4.0f, 0.0f};
    make_script(tobiscript, 0, {{.next = 1, .path_no = 0, .attack = ATTACK_ST},
                                {.attack = ATTACK_ST}});
    make_script(tobiscript, 1, {{.next = 1, .path_no = 0}, {}});
    create_obj(c.script, tobiobject, tobiscript[c.script], c.x, 300, TOBIOBJECT_SLOTS,
               OWNER_SIDE1, 1.0f, c.dir, 1);
    tick_pool(&tobiobject[0]);
    EXPECT_EQ(c.owner_after, tobiobject[0].owner) << "x " << c.x;
  }
}

// Converting a float outside the int range is undefined in C++, so the position has to be limited
// before it is stored. Infinity and 1e30 end at the limit with their sign, and NaN leaves the
// coordinate as it was.
TEST_F(Runscript, RunawaySpeedsAndCountersStayInRange) {
  p1path[0] = {1, 1e30f, -INFINITY};
  p1path[1] = {1, NAN, NAN};
  make_script(p1script, 0, {{.next = 1, .path_no = 0}, {}});
  make_script(p1script, 1, {{.next = 1, .path_no = 1}, {}});
  _OBJECT o = fighter(0);
  // Counting down from the smallest value must wrap to INT32_MAX without a signed overflow, which
  // C++ leaves undefined.
  o.timer_a = INT32_MIN;
  tick(&o);
  EXPECT_EQ(STAGE_POS_LIMIT, o.xpos);
  EXPECT_EQ(-STAGE_POS_LIMIT, o.ypos);
  EXPECT_EQ(INT32_MAX, o.timer_a);
  o = fighter(1, 123, 321);
  tick(&o);
  EXPECT_EQ(123, o.xpos);
  EXPECT_EQ(321, o.ypos);
}

// A tick is all or nothing for a fighter: the checks on frame, jumps, path, sprite and spawn come
// before the first write, so bad data leaves the object byte for byte as it was and returns no
// damage.
TEST_F(Runscript, DataLeadingOutsideATableHoldsTheObject) {
  struct Case {
    const char* name;
    void (*spoil)(_SCRIPT* f0, _OBJECT* o);
  };
  // The landing row spoils record 2 because a landing reads the frame moved to: 0 + 2 + 6 is 8,
  // past the four records. In the step rows path_no becomes -1 so that the frame does not start a
  // path over the one put in by hand.
  const Case cases[] = {
      {"next past the block", [](_SCRIPT* f, _OBJECT*) { f->next = 4; }},
      {"next before the block", [](_SCRIPT* f, _OBJECT*) { f->next = -2; }},
      {"huge next", [](_SCRIPT* f, _OBJECT*) { f->next = INT32_MAX; }},
      {"loop jump past the block", [](_SCRIPT* f, _OBJECT*) { f->loop_count = 1; f->loop_next = 40; }},
      {"landing jump past the block", [](_SCRIPT* f, _OBJECT*) { f[2].land_next = 6; }},
      {"switch to a script past the table", [](_SCRIPT* f, _OBJECT*) { f->status = STATUS_CS; f->next_script = 255; }},
      {"switch to an unloaded script", [](_SCRIPT* f, _OBJECT*) { f->status = STATUS_CS; f->next_script = 7; }},
      {"path past the table", [](_SCRIPT* f, _OBJECT*) { f->path_no = 255; }},
      {"negative path", [](_SCRIPT* f, _OBJECT*) { f->path_no = -7; }},
      {"unloaded stepped path", [](_SCRIPT* f, _OBJECT*) { f->apath_no = 9; }},
      {"stepped path past the table", [](_SCRIPT* f, _OBJECT*) { f->apath_no = 255; }},
      {"sprite past the table", [](_SCRIPT* f, _OBJECT*) { f->sprite = 512; }},
      {"negative sprite", [](_SCRIPT* f, _OBJECT*) { f->sprite = -1; }},
      {"spawn past the table", [](_SCRIPT* f, _OBJECT*) { f->spawn_no = 255; }},
      {"frame index past the block", [](_SCRIPT*, _OBJECT* o) { o->frame = 4; }},
      {"negative frame index", [](_SCRIPT*, _OBJECT* o) { o->frame = -2; }},
      {"step index past the steps", [](_SCRIPT* f, _OBJECT* o) { f->path_no = -1; o->apath = &p1apath[1]; o->apath_step = 4; }},
      {"negative step index", [](_SCRIPT* f, _OBJECT* o) { f->path_no = -1; o->apath = &p1apath[1]; o->apath_step = -1; }},
      {"stepped path whose steps were freed", [](_SCRIPT* f, _OBJECT* o) { f->path_no = -1; o->apath = &p1apath[3]; }},
      {"block replaced under the object", [](_SCRIPT*, _OBJECT* o) { o->script = nullptr; o->script = p1script[0]; make_script(p1script, 0, {{}, {}}); }},
  };
  for (const Case& c : cases) {
    reset();
    ASSERT_NE(nullptr, apath_alloc(p1apath, 1, 2, 0));
    p1apath[3].count = 2;  // a count left behind, its array gone
    // Gravity turns the -1 into 1.205, so the fighter, already on the ground line, still lands in
    // this tick; the landing row depends on that.
    p1path[0] = {1, 2.0f, -1.0f};
    make_script(p1script, 0, {{.sprite = 1, .damage = 5, .next = 1, .path_no = 0}, {.sprite = 2}});
    _OBJECT o = fighter(0);
    c.spoil(&p1script[0][0], &o);
    // The copy is taken after the spoiling, so changes made by the case itself do not count as
    // changes by the tick.
    _OBJECT before = o;
    EXPECT_EQ(0, tick(&o)) << c.name;
    EXPECT_EQ(0, memcmp(&before, &o, sizeof o)) << c.name;
    EXPECT_EQ(0, scrolly) << c.name;
  }
}

TEST_F(Runscript, ShakingFramesShakeTheCameraHoweverTheTickEnds) {
  make_script(p1script, 3, {{}});
  struct { const char* name; uint32_t status; int32_t scrolly_after; } cases[] = {
      {"plain frame", STATUS_ST | STATUS_EQ, 5},
      {"end frame", STATUS_ED | STATUS_EQ, 5},
      {"switch frame", STATUS_CS | STATUS_EQ, 5},
      {"no shake", STATUS_ST, 0},
  };
  for (const auto& c : cases) {
    // reset is not called between rows because it would also free script 3, the target of the
    // switch row; the camera is put back by hand.
    scrolly = 0;
    make_script(p1script, 0, {{.next = 1, .status = c.status, .next_script = 3}, {}});
    _OBJECT o = fighter(0);
    tick(&o);
    EXPECT_EQ(c.scrolly_after, scrolly) << c.name;
  }
}

TEST_F(Runscript, NullScriptDoesNothing) {
  _OBJECT o = fighter(0);  // script 0 is not loaded
  ASSERT_EQ(nullptr, o.script);
  _OBJECT before = o;
  EXPECT_EQ(0, tick(&o));
  EXPECT_EQ(0, memcmp(&before, &o, sizeof o));
}

// A jump read from a file, tick by tick: up, down, landing, back to standing.
TEST_F(Runscript, JumpFromALoadedFile) {
  // The path gives 7 across and 21 up and does not keep its speed. Script 4 starts it on its first
  // line, stays on its second until the landing jump, and switches to script 0 on its third.
  const char text[] =
      "#PATH 1\n0 7 -21\n#PATHEND\n"
      "#SCRIPT 0\n1\n"
      "0 0 0 0 NP 0 0 0 0 0 0 0 -1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 ST 0 0 0 -1\n#SCRIPTEND\n"
      "#SCRIPT 4\n3\n"
      "32 40 0 0 NP 0 0 0 1 0 0 0 1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 JP 0 0 0 -1\n"
      "32 41 0 0 NP 0 0 0 0 0 0 1 -1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 JP 0 0 0 -1\n"
      "0 42 0 0 NP 0 0 0 0 0 0 0 -1 -1 -1 0 0 0 0 0 0 -1 0 0 0 0 STCS 0 0 0 -1\n"
      "#SCRIPTEND\n#ALLPATHEND\n";
  ASSERT_EQ(0, loadpath_mem(text, sizeof text - 1, p1path, p1apath, p1script, p1tl));
  _OBJECT o = fighter(4, 400);
  int32_t top = GROUND_Y;
  int airborne = 0;
  // The loop ends with the switch out of script 4; the 40 ticks bound it if that never happens.
  for (int t = 0; t < 40 && o.script_no == 4; t++) {
    tick(&o);
    if (o.ypos < GROUND_Y) airborne++;
    if (o.ypos < top) top = o.ypos;
  }
  EXPECT_EQ(0, o.script_no);   // the landing frame switched back to standing
  EXPECT_EQ(4, o.last_script);
  EXPECT_EQ(GROUND_Y, o.ypos);
  // The switching tick still shows the landing frame's sprite; script 0 has not run yet.
  EXPECT_EQ(42, o.sprite);
  EXPECT_GT(airborne, 10);
  EXPECT_LT(top, 340);
  // Each airborne tick moves 7. The landing tick moves 7 as well but ends on the ground line and
  // is not counted, so x is strictly more.
  EXPECT_GT(o.xpos, 400 + airborne * 7);
}

}  // namespace

namespace {

// Scene actors draw from a table of 256 sprites, fighters from one of 512.
TEST_F(Runscript, SpriteLimitFollowsTheSet) {
  // Sprite 300 lies within 512 but beyond 256, so the same line runs for the fighter and is
  // refused for the actor, whose tick returns 0 and leaves the sprite at the 0 from initobject.
  make_script(p1script, 0, {{.sprite = 300, .damage = 2}});
  make_script(vsc_script, 0, {{.sprite = 300, .damage = 2}});
  _OBJECT f = fighter(0);
  EXPECT_EQ(2, tick(&f));
  EXPECT_EQ(300, f.sprite);
  _OBJECT a;
  initobject(&a, vsc_script, 580, 440, 1);
  EXPECT_EQ(0, runscript(&vsc_environment, &a, vsc_path, vsc_apath, vsc_script));
  EXPECT_EQ(0, a.sprite);
  freescript(vsc_script, VSC_SCRIPT_TABLE_SIZE);
}

}  // namespace
