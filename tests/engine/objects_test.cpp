// Object set-up, the projectile pool's slot rule, the tables' init and free
// functions and the frame accessor.
#include "engine_fixture.h"

namespace {

using Objects = Engine;

// What the memory held before must not show through after set-up. The path numbers and afterimage
// are the exception: initobject leaves them, so a caller that wants them cleared must do it first,
// as fighter does with memset.
TEST_F(Objects, InitobjectResetsItsFieldsAndKeepsThePathNumbers) {
  make_script(p1script, 0, {{.sprite = 9}});
  _OBJECT o;
  // A non-zero fill makes a field that initobject skips show up; on zeroed memory the zero checks
  // below would pass without it writing anything.
  memset(&o, 0x33, sizeof o);
  o.path_no = 12;
  o.apath_no = 13;
  o.afterimage = 14;
  initobject(&o, p1script, 360, 440, -1);
  EXPECT_EQ(p1script[0], o.script);
  EXPECT_EQ(360, o.xpos);
  EXPECT_EQ(440, o.ypos);
  EXPECT_EQ(-1, o.dir);
  const int32_t zero[] = {o.attack, o.status, o.reserved0, o.apath_step, o.script_no, o.frame,
                          o.loop_count, o.timer_a, o.timer_b, o.last_script, o.hit_wait,
                          o.path_keep_vx, o.owner, o.durability, o.sprite, o.pending_damage,
                          o.stun, o.hit_effect, o.fade_step, o.fade_ticks, o.pull_ticks,
                          o.pull_px};
  for (size_t i = 0; i < sizeof zero / sizeof zero[0]; i++) EXPECT_EQ(0, zero[i]) << i;
  EXPECT_EQ(nullptr, o.path);
  EXPECT_EQ(nullptr, o.apath);
  EXPECT_EQ(-1, o.net_path_no);
  EXPECT_EQ(-1, o.reserved1);
  EXPECT_EQ(0.0f, o.vx);
  EXPECT_EQ(1.0f, o.gravity_scale);
  EXPECT_EQ(1.0f, o.power);
  EXPECT_EQ(50.0f, o.gauge);
  EXPECT_EQ(128.0f, o.hp);
  EXPECT_EQ(255, o.alpha);
  EXPECT_EQ(0xFFFFFF, o.rgb);
  EXPECT_EQ(12, o.path_no);
  EXPECT_EQ(13, o.apath_no);
  // The comma operator makes the tick run before o.attack is read.
  EXPECT_EQ(14, o.afterimage);
  // The interpreter gives the frame's bits on the first tick.
  EXPECT_EQ((int32_t)ATTACK_NP, (tick(&o), o.attack));
}

// The owner alone decides whether a slot can be taken. Each object's x is its slot number, so the
// position shows where it went.
TEST_F(Objects, PoolTakesTheLowestFreeSlotAndDropsWhenFull) {
  make_script(tobiscript, 6, {{.sprite = 21, .status = STATUS_JP, .attack = ATTACK_SI}});
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++)
    create_obj(6, tobiobject, tobiscript[6], i, 0, TOBIOBJECT_SLOTS, OWNER_SIDE2, 1.0f, 1, 1);
  for (int i = 0; i < TOBIOBJECT_SLOTS; i++) ASSERT_EQ(i, tobiobject[i].xpos);

  _OBJECT before[TOBIOBJECT_SLOTS];
  memcpy(before, tobiobject, sizeof before);
  // With no free slot the call must change no byte of the pool, so no live object gives up its
  // place to a new one.
  create_obj(6, tobiobject, tobiscript[6], 777, 0, TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 1);
  EXPECT_EQ(0, memcmp(before, tobiobject, sizeof before));

  // Freed in the order 20, 3, 11: the next objects go to 3, 11, 20.
  const int freed[] = {20, 3, 11};
  for (int i : freed) tobiobject[i].owner = OWNER_FREE;
  const int taken[] = {3, 11, 20};
  for (int i : taken) {
    create_obj(6, tobiobject, tobiscript[6], 1000 + i, 0, TOBIOBJECT_SLOTS, OWNER_EFFECT, 1.0f,
               1, 1);
    EXPECT_EQ(1000 + i, tobiobject[i].xpos);
  }
}

// A slot is reused, so create_obj has to clear what would steer the new object wrongly: the path,
// the frame, the loop counter and the pull. The hp, gauge, afterimage and stun keep the values of
// the slot's previous user. Odd values are put in first so that the two groups can be told apart.
TEST_F(Objects, CreateObjWritesItsFieldsAndKeepsTheRest) {
  make_script(tobiscript, 6, {{.sprite = 21, .status = STATUS_JP, .attack = ATTACK_SI}});
  _OBJECT& s = tobiobject[0];
  s.hp = 3.5f;
  s.gauge = 77.0f;
  s.afterimage = 9;
  s.stun = 4;
  s.path_no = 8;
  s.apath = &tobiapath[1];
  s.frame = 6;
  s.loop_count = 3;
  s.pull_ticks = 2;
  create_obj(6, tobiobject, tobiscript[6], 120, 330, TOBIOBJECT_SLOTS, OWNER_SIDE2, 1.5f, -1, 3);
  EXPECT_EQ(OWNER_SIDE2, s.owner);
  EXPECT_EQ((int32_t)ATTACK_SI, s.attack);
  EXPECT_EQ((int32_t)STATUS_JP, s.status);
  // Sprite, status and attack come from the script's first frame at once, before any tick.
  EXPECT_EQ(21, s.sprite);
  EXPECT_EQ(6, s.script_no);
  EXPECT_EQ(tobiscript[6], s.script);
  EXPECT_EQ(0, s.frame);
  EXPECT_EQ(0, s.loop_count);
  EXPECT_EQ(-1, s.path_no);
  EXPECT_EQ(-1, s.apath_no);
  EXPECT_EQ(nullptr, s.apath);
  EXPECT_EQ(1.5f, s.power);
  EXPECT_EQ(-1, s.dir);
  EXPECT_EQ(3, s.durability);
  EXPECT_EQ(0, s.pull_ticks);
  EXPECT_EQ(3.5f, s.hp);
  EXPECT_EQ(77.0f, s.gauge);
  EXPECT_EQ(9, s.afterimage);
  EXPECT_EQ(4, s.stun);

  // A spawn of a script that is not loaded (or a block that is not ours) makes nothing.
  _SCRIPT foreign[2] = {};
  _OBJECT before[TOBIOBJECT_SLOTS];
  memcpy(before, tobiobject, sizeof before);
  // After reset tobiscript[7] is null. The second block is readable but sits in no table, so being
  // non-null is not enough to be accepted.
  create_obj(7, tobiobject, tobiscript[7], 0, 0, TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 1);
  create_obj(7, tobiobject, foreign, 0, 0, TOBIOBJECT_SLOTS, OWNER_SIDE1, 1.0f, 1, 1);
  EXPECT_EQ(0, memcmp(before, tobiobject, sizeof before));
}

TEST_F(Objects, TablesFreeTwiceAndInitLeavesCounts) {
  make_script(p1script, 4, {{}, {}});
  ASSERT_NE(nullptr, apath_alloc(p1apath, 4, 3, 1));
  // Two lines take four records, because make_script writes each line twice.
  EXPECT_EQ(4, p1script_frames[4]);
  freescript(p1script, SCRIPT_TABLE_SIZE);
  freescript(p1script, SCRIPT_TABLE_SIZE);
  freeapath(p1apath, SCRIPT_TABLE_SIZE);
  freeapath(p1apath, SCRIPT_TABLE_SIZE);
  EXPECT_EQ(nullptr, p1script[4]);
  EXPECT_EQ(0, p1script_frames[4]);
  // The steps pointer, not the count, tells whether a stepped path is loaded.
  EXPECT_EQ(nullptr, p1apath[4].steps);
  EXPECT_EQ(3, p1apath[4].count);  // count and keep flag stay

  // A total beyond a table of ours stops at its end.
  make_script(vsc_script, 255, {{}});
  freescript(vsc_script, 100000);
  EXPECT_EQ(nullptr, vsc_script[255]);
  // No expectation follows: these two calls pass by returning when given a total larger than the
  // table.
  initscript(p1script, 1000);
  initapath(p1apath, 1000);

  _CAPTURETYPE cap[CAPTURE_RING];
  memset(cap, 0x77, sizeof cap);
  initcapture(cap, CAPTURE_RING);
  for (const auto& c : cap) {
    EXPECT_EQ(0, c.x);
    EXPECT_EQ(0, c.sprite);
    EXPECT_EQ(1, c.dir);
  }
}

// Two lines make records 0 to 3. Indices 2 and 3 are the twins of the second line and both give
// sprite 2; 4 and -1 lie outside and give null.
TEST_F(Objects, FrameInForceOnlyInsideItsBlock) {
  make_script(p1script, 2, {{.sprite = 1}, {.sprite = 2}});
  _OBJECT o = fighter(2);
  struct { int32_t frame; int32_t sprite; } cases[] = {{0, 1}, {2, 2}, {3, 2}, {4, -1}, {-1, -1}};
  for (const auto& c : cases) {
    o.frame = c.frame;
    const _SCRIPT* f = frame_in_force(&o);
    if (c.sprite < 0)
      EXPECT_EQ(nullptr, f) << c.frame;
    else
      ASSERT_NE(nullptr, f) << c.frame;
    if (f) {
      EXPECT_EQ(c.sprite, f->sprite);
    }
  }
  // Found without its number too (a scene actor given a block directly).
  o.frame = 0;
  // Number 99 names an unloaded script, so the block has to be found by its address.
  o.script_no = 99;
  EXPECT_NE(nullptr, frame_in_force(&o));
  // Freed under the object: nothing.
  freescript(p1script, SCRIPT_TABLE_SIZE);
  // o.script still holds the old address, so the answer must come from the tables and not from
  // reading through that pointer.
  EXPECT_EQ(nullptr, frame_in_force(&o));
  // A number outside the table also clears o.script, so the object is left with no script instead
  // of its old one.
  EXPECT_EQ(0, obj_setscript(&o, p1script, 300));
  EXPECT_EQ(nullptr, o.script);
}

// The frame's sprite and spawn are checked where every reader finds the frame:
// sprite 0..511 (0..255 for a scene actor), spawn -1 (none) or 0..254.
TEST_F(Objects, FrameInForceRefusesASpriteOrSpawnOutsideItsTable) {
  struct { const char* name; int32_t sprite, spawn; bool fighter_ok, actor_ok; } cases[] = {
      {"first sprite, no spawn", 0, -1, true, true},
      {"last scene sprite", 255, 0, true, true},
      {"first sprite past the scene's table", 256, 254, true, false},
      {"last sprite", 511, -1, true, false},
      {"sprite past the table", 512, -1, false, false},
      {"negative sprite", -1, -1, false, false},
      {"spawn past the table", 0, 255, false, false},
      {"spawn below none", 0, -2, false, false},
      {"spawn far below", 0, INT32_MIN, false, false},
  };
  // The same line goes into both tables, so a differing answer comes from the set the block
  // belongs to: sprite 256 passes for the fighter and fails for the actor.
  for (const auto& c : cases) {
    make_script(p1script, 2, {{.sprite = c.sprite, .spawn_no = c.spawn}});
    make_script(vsc_script, 2, {{.sprite = c.sprite, .spawn_no = c.spawn}});
    _OBJECT f = fighter(2);
    _OBJECT a;
    initobject(&a, vsc_script, 0, 0, 1);
    obj_setscript(&a, vsc_script, 2);
    EXPECT_EQ(c.fighter_ok, frame_in_force(&f) != nullptr) << c.name;
    EXPECT_EQ(c.actor_ok, frame_in_force(&a) != nullptr) << c.name;
  }
}

}  // namespace
