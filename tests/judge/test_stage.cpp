// Set-up of a match and of its next round.
#include <stddef.h>

#include "judge_fixture.h"

namespace {

// Checks which stage fields initstage_versus writes for a new match (sw 0) and for the next round
// (sw 1). ROUND fields are written in both cases, MATCH fields only for a new match, and LEAVE
// fields in neither. The first test fills memory with a marker pattern and compares the stage with
// a table of these rules; the second plays the two calls in order and checks what carries over.
enum reset { ROUND, MATCH, LEAVE };

// Offset and raw bits let one loop compare int and float fields alike, as 32-bit words.
struct field {
  const char* name;
  size_t offset;
  reset when;
  uint32_t value;  // raw bits written when reset
};

// Copies the bit pattern instead of converting the value: 128.0f gives 0x43000000, not 128.
uint32_t bits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

#define F(name, when, value) {#name, offsetof(_STAGETYPE, name), when, value}

class StageSetup : public JudgeWorld {};

TEST_F(StageSetup, ResetsRoundAndMatchFieldsOnly) {
  // The two sides get different values, so reading the wrong player's config would show.
  p1config.gauge_disp_start = 33.0f;
  p1config.gauge_max = 150.0f;
  p2config.gauge_disp_start = 44.0f;
  p2config.gauge_max = 200.0f;
  const field fields[] = {
      F(hp_disp1, ROUND, bits(128.0f)),   F(hp_disp2, ROUND, bits(128.0f)),
      F(gauge_disp1, MATCH, bits(33.0f)), F(gauge_disp2, MATCH, bits(44.0f)),
      F(gauge_max1, MATCH, bits(150.0f)), F(gauge_max2, MATCH, bits(200.0f)),
      F(max_timer1, MATCH, 0),            F(max_timer2, MATCH, 0),
      F(max_mode1, MATCH, 0),             F(max_mode2, MATCH, 0),
      F(max_zoom1, ROUND, 100),           F(max_zoom2, ROUND, 100),
      F(wins1, MATCH, 0),                 F(wins2, MATCH, 0),
      F(frame_count, ROUND, 99),          F(blink, LEAVE, 0),
      F(round, MATCH, 1),                 F(freeze1, ROUND, 0),
      F(freeze2, ROUND, 0),               F(throw_state, ROUND, 0),
      F(combo1, LEAVE, 0),                F(combo2, LEAVE, 0),
      F(combo_scale1, LEAVE, 0),          F(combo_scale2, LEAVE, 0),
      F(combo_time1, LEAVE, 0),           F(combo_time2, LEAVE, 0),
      F(p1_control, LEAVE, 0),            F(p2_control, LEAVE, 0),
      F(p1_chara, LEAVE, 0),              F(p2_chara, LEAVE, 0),
      F(bg_color, LEAVE, 0),              F(p1_flash_color, LEAVE, 0),
      F(p2_flash_color, LEAVE, 0),        F(aimg_color1, ROUND, 0),
      F(aimg_color2, ROUND, 0),           F(aimg_alpha1, ROUND, 0),
      F(aimg_alpha2, ROUND, 0),           F(aimg_pulse1, ROUND, 200),
      F(aimg_pulse2, ROUND, 200),         F(aimg_dir1, ROUND, 0),
      F(aimg_dir2, ROUND, 0),             F(slowmo, LEAVE, 0),
      F(sa_finish, ROUND, 0),             F(push_apart, MATCH, 0),
      F(overlay_alpha, LEAVE, 0),         F(game_type, LEAVE, 0),
      F(flash, LEAVE, 0),                 F(flash_alpha, LEAVE, 0),
      F(defeat_received, ROUND, 0),
  };
  // The table's 49 one-word fields plus the 32 words of work make 81. A field added to the struct
  // stops the build here until the table and these counts follow.
  static_assert(sizeof(_STAGETYPE) == 81 * 4, "50 fields, work being 32 words");
  EXPECT_EQ(sizeof fields / sizeof fields[0] + 1, 50u);

  _SCRIPT* s1 = fx_script(p1script, 0, 1);
  _SCRIPT* s2 = fx_script(p2script, 0, 1);
  // Equals four bytes of the 0x5A fill below, so a field still holding it was not written. For
  // LEAVE rows this is the expected value, and the table's 0 is not used.
  const uint32_t sentinel = 0x5A5A5A5Au;
  for (int32_t sw : {0, 1}) {
    SCOPED_TRACE(sw ? "next round" : "new match");
    memset(&stage, 0x5A, sizeof stage);
    memset(&p1object, 0x5A, sizeof p1object);
    memset(&p2object, 0x5A, sizeof p2object);
    memset(tobiobject, 0x5A, sizeof tobiobject);
    // A nonzero owner makes the slots look occupied, so the zeros checked later must come from the
    // call.
    for (_OBJECT& o : tobiobject) o.owner = 2;
    scrollx = 7;
    initstage_versus(sw, &stage, &p1config, &p2config, &p1object, &p2object);

    for (const field& f : fields) {
      uint32_t got;
      memcpy(&got, (const char*)&stage + f.offset, 4);
      // With sw 1 a MATCH field must still hold the marker.
      const bool written = f.when == ROUND || (f.when == MATCH && sw == 0);
      EXPECT_EQ(got, written ? f.value : sentinel) << f.name;
    }
    for (int32_t w : stage.work) EXPECT_EQ(w, 0);

    EXPECT_EQ(p1object.xpos, 360);
    EXPECT_EQ(p1object.ypos, 440);
    EXPECT_EQ(p1object.dir, 1);
    EXPECT_EQ(p1object.script, s1);
    EXPECT_EQ(p2object.xpos, 640);
    EXPECT_EQ(p2object.ypos, 440);
    EXPECT_EQ(p2object.dir, -1);
    EXPECT_EQ(p2object.script, s2);
    for (const _OBJECT* o : {&p1object, &p2object}) {
      EXPECT_EQ(o->hp, 128.0f);
      EXPECT_EQ(o->gauge, 50.0f);
      EXPECT_EQ(o->afterimage, 0);
      EXPECT_EQ(o->script_no, 0);
    }
    for (const _OBJECT& o : tobiobject) {
      EXPECT_EQ(o.owner, 0);
      EXPECT_EQ(o.xpos, 9999);
      EXPECT_EQ(o.ypos, 9999);
      EXPECT_EQ(o.dir, 1);
    }
    EXPECT_EQ(scrollx, 160);
  }
}

// Changes the state after a new match, then starts the next round. Round number, wins, MAX mode,
// push_apart and the gauge limit stay as they were, while hp, gauge and afterimage return to their
// starting values.
TEST_F(StageSetup, NextRoundKeepsTheMatchGoing) {
  initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
  stage.round = 2;
  stage.wins1 = 1;
  stage.max_mode1 = 1;
  stage.push_apart = 4;
  stage.gauge_max1 = 123.0f;
  p1object.hp = 3.0f;
  p2object.gauge = 0.0f;
  p1object.afterimage = 9;
  initstage_versus(1, &stage, &p1config, &p2config, &p1object, &p2object);
  EXPECT_EQ(stage.round, 2);
  EXPECT_EQ(stage.wins1, 1);
  EXPECT_EQ(stage.wins2, 0);
  EXPECT_EQ(stage.max_mode1, 1);
  EXPECT_EQ(stage.push_apart, 4);
  EXPECT_EQ(stage.gauge_max1, 123.0f);
  EXPECT_EQ(p1object.hp, 128.0f);
  EXPECT_EQ(p2object.gauge, 50.0f);
  EXPECT_EQ(p1object.afterimage, 0);
}

}  // namespace
