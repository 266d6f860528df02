// The round flow drawn frame by frame over real data: the intro's checkpoints
// (round call, fight call, the fight and its tune), the round over's lengths
// with and without a win pose and after a double KO, and where a finished
// match goes.
#include <math.h>

#include "draw_fixture.h"

#include "net.h"

namespace {

using mdraw::Draw;
using mdraw::frame;
using mdraw::pose1;
using mdraw::pose2;
using mdraw::tick;
using mdraw::FightFrame;

enum { SPR_WIPE = 36, SPR_ROUND_LABEL = 20, SPR_FIGHT = 31, SPR_KO = 32 };
enum { VOICE_ROUND1 = 10, VOICE_FIGHT = 15, VOICE_KO = 16 };

class RoundFlow : public FightFrame {
 protected:
  struct Event {
    int frame, what;
  };
  // Draws intro frames until the fight starts (at most `limit`); records on
  // which frame each voice started and on which the tune began.
  int run_intro(std::vector<Event>* voices, int* tune_frame, int limit = 400,
                int pause_from = 0, int pause_to = 0, int offset = 0) {
    *tune_frame = 0;
    for (int f = 1; f <= limit; f++) {
      global_pause = (f >= pause_from && f < pause_to) ? 1 : 0;
      nowplayptr = nullptr;
      const bool was_playing = pl_midi_playing(lpPer);
      tick();
      if (voice_started() >= 0) voices->push_back({f + offset, voice_started()});
      if (!was_playing && pl_midi_playing(lpPer) && !*tune_frame) *tune_frame = f;
      if (runmode.mode != RUN_ROUND_INTRO) return f;
    }
    return -1;
  }
  // Draws round-over frames until the mode changes; the number of frames.
  int run_round_over(int limit = 1000) {
    for (int f = 1; f <= limit; f++) {
      tick();
      if (runmode.mode != RUN_ROUND_OVER) return f;
    }
    return -1;
  }
  void knock_out(float hp1, float hp2) {
    p1object.hp = hp1;
    p2object.hp = hp2;
    runmode.mode = RUN_ROUND_OVER;
    runmode.step = 0;
  }
};

TEST_F(RoundFlow, IntroCallsTheRoundThenTheFightAndStartsTheTuneOnItsLastFrame) {
  runmode.mode = RUN_ROUND_INTRO;
  std::vector<Event> voices;
  int tune = 0;
  EXPECT_EQ(run_intro(&voices, &tune), 138);
  EXPECT_EQ(runmode.mode, RUN_FIGHT);
  EXPECT_EQ(tune, 138);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].frame, 1);
  EXPECT_EQ(voices[0].what, VOICE_ROUND1);
  EXPECT_EQ(voices[1].frame, 83);  // the banner's zoom reaches 1.0
  EXPECT_EQ(voices[1].what, VOICE_FIGHT);
}

TEST_F(RoundFlow, APauseHoldsTheIntroButTheRoundCallStillComesOnTheFirstFrame) {
  stage.round = 3;
  runmode.mode = RUN_ROUND_INTRO;
  std::vector<Event> voices;
  int tune = 0;
  // Paused for the first 10 frames, then 15 more inside the banner's growth.
  global_pause = 1;
  int f = 1;
  for (; f <= 10; f++) {
    nowplayptr = nullptr;
    tick();
    if (voice_started() >= 0) voices.push_back({f, voice_started()});
  }
  const int rest = run_intro(&voices, &tune, 400, 80, 95, 10);
  EXPECT_EQ(rest, 138 + 15);
  EXPECT_EQ(tune, 138 + 15);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].frame, 1);
  EXPECT_EQ(voices[0].what, 9 + 3);
  // Unpaused frame 83 comes after both pauses.
  EXPECT_EQ(voices[1].frame, 10 + 83 + 15);
  EXPECT_EQ(voices[1].what, VOICE_FIGHT);
}

TEST_F(RoundFlow, TheFrameThatSwitchesToTheBannerDrawsBothPhases) {
  runmode.mode = RUN_ROUND_INTRO;
  // The fight banner turns back 10 degrees a frame from 350 and, from frame 79,
  // grows 0.1 a frame from 0.5 to 2.4: its top edge tells both.
  struct Banner {
    int frame;
    float zoom;
    int rotation;
  } const banner[] = {{60, 0.5f, 350}, {61, 0.5f, 340}, {78, 0.5f, 170}, {79, 0.6f, 160},
                      {83, 1.0f, 120}, {95, 2.2f, 0},   {97, 2.4f, 0},   {138, 2.4f, 0}};
  const sbody& fb = systemsprite[SPR_FIGHT].body[0];
  const float texels = (float)(fb.src_right - fb.src_left);
  size_t next = 0;
  for (int f = 1; f <= 138; f++) {
    std::vector<Draw> now = frame();
    if (next < sizeof banner / sizeof banner[0] && banner[next].frame == f) {
      SCOPED_TRACE(f);
      const Draw* b = find_sprite(now, systemsprite, SPR_FIGHT);
      ASSERT_NE(b, nullptr);
      const float dx = b->x1 - b->x0, dy = b->y1 - b->y0;
      EXPECT_NEAR(sqrtf(dx * dx + dy * dy), banner[next].zoom * texels, 0.01f);
      const float deg = atan2f(dy, dx) * 180.0f / 3.14159265f;
      const float off = fmodf(deg - (float)banner[next].rotation + 540.0f, 360.0f) - 180.0f;
      EXPECT_NEAR(off, 0.0f, 0.05f) << "rotation";
      next++;
    }
  }
  EXPECT_EQ(next, sizeof banner / sizeof banner[0]);
  ASSERT_EQ(runmode.mode, RUN_FIGHT);
  // Again from the start, for what each phase draws.
  SetUp();
  runmode.mode = RUN_ROUND_INTRO;
  std::vector<Draw> d;
  for (int f = 1; f <= 60; f++) d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_WIPE), 1);
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_ROUND_LABEL), 1);
  EXPECT_EQ(count_sprite(d, systemsprite, 22), 1);  // the digit of round 1
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_FIGHT), 1);
  d = frame();  // 61: the banner alone
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_ROUND_LABEL), 0);
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_FIGHT), 1);
  for (int f = 62; f <= 138; f++) d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_FIGHT), 1);
  EXPECT_EQ(runmode.mode, RUN_FIGHT);
  d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_FIGHT), 0);
  // The intro lies over everything: its sprites are the last draws.
  for (int i = 0; i < 60; i++) d = frame();
  runmode.mode = RUN_ROUND_INTRO;
  stage.work[0] = 0;
  d = frame();
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(mdraw::is_sprite(d.back(), systemsprite, 22));
}

TEST_F(RoundFlow, RoundOverLastsByHowTheRoundEnded) {
  struct Case {
    const char* name;
    float hp1, hp2;
    bool loser_down, winner_airborne;
    int frames, wins1, wins2;
    bool posed;
    int banner_last;  // the last frame that draws the KO banner
  } cases[] = {
      {"pose on its first possible frame", 60.0f, 0.0f, true, false, 280, 1, 0, true, 200},
      {"loser still standing: no pose", 60.0f, 0.0f, false, false, 260, 1, 0, false, 180},
      {"winner in the air: no pose", 60.0f, 0.0f, true, true, 260, 1, 0, false, 180},
      {"side 2 wins and poses", 0.0f, 10.0f, true, false, 280, 0, 1, true, 200},
      {"equal lives: both win, nobody poses", 40.0f, 40.0f, true, false, 260, 1, 1, false, 180},
      // Step 1 runs on to frame 260, but the banner is drawn up to frame 200.
      {"double KO", 0.0f, 0.0f, true, false, 340, 0, 0, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
    _OBJECT* winner = c.hp1 >= c.hp2 ? &p1object : &p2object;
    _OBJECT* loser = winner == &p1object ? &p2object : &p1object;
    knock_out(c.hp1, c.hp2);
    loser->status = c.loser_down ? (int32_t)STATUS_DW : 0;
    winner->status = c.winner_airborne ? (int32_t)STATUS_JP : 0;
    winner->last_script = 0;
    const _CONFIGURE& cfg = winner == &p1object ? p1config : p2config;
    // One round-over frame; true when it drew the KO banner.
    auto banner_tick = []() {
      pl_gfx_record(1);
      tick();
      const bool drawn = count_sprite(mdraw::recorded_draws(), systemsprite, SPR_KO) > 0;
      pl_gfx_record(0);
      return drawn;
    };
    nowplayptr = nullptr;
    int banner_last = banner_tick() ? 1 : 0;
    EXPECT_EQ(voice_started(), VOICE_KO);
    EXPECT_EQ(stage.wins1, c.wins1);
    EXPECT_EQ(stage.wins2, c.wins2);
    int frames = 1, pose_frame = 0;
    while (runmode.mode == RUN_ROUND_OVER && frames < 1000) {
      const bool drawn = banner_tick();
      frames++;
      if (drawn) banner_last = frames;
      // The winner stood, so its pose is cut-in entry 4.
      if (!pose_frame && runmode.mode == RUN_ROUND_OVER && winner->last_script == cfg.cutin_table[4])
        pose_frame = frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(runmode.mode, RUN_ROUND_INTRO);
    EXPECT_EQ(pose_frame, c.posed ? 120 : 0);
    EXPECT_EQ(banner_last, c.banner_last);
    // The next round: counted, everything else back at its start.
    EXPECT_EQ(stage.round, 2);
    EXPECT_EQ(p1object.xpos, 360);
    EXPECT_EQ(p2object.xpos, 640);
    EXPECT_EQ(p1object.hp, 128.0f);
    EXPECT_EQ(stage.hp_disp1, 128.0f);
    EXPECT_EQ(scrollx, 160);
  }
}

TEST_F(RoundFlow, KoBannerFadesAndTheWipeClosesBeforeTheNextRound) {
  knock_out(50.0f, 0.0f);
  p2object.status = 0;  // no pose: the wipe begins on frame 180
  std::vector<Draw> d = frame();
  const Draw* ko = find_sprite(d, systemsprite, SPR_KO);
  ASSERT_NE(ko, nullptr);
  EXPECT_EQ(ko->colour, 0x22FFFFFFu);  // alpha 34 on the first frame
  for (int f = 2; f <= 8; f++) d = frame();
  ko = find_sprite(d, systemsprite, SPR_KO);
  ASSERT_NE(ko, nullptr);
  EXPECT_EQ(ko->colour, 0xFFFFFFFFu);
  for (int f = 9; f <= 111; f++) d = frame();
  EXPECT_EQ(find_sprite(d, systemsprite, SPR_KO)->colour, 0xBBFFFFFFu);  // 187
  // Without a pose the banner goes with step 1, on frame 180.
  for (int f = 112; f <= 180; f++) d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_KO), 1);
  d = frame();  // 181
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_KO), 0);
  // Step 2 began on frame 180; the wipe shows from its 40th frame (219).
  for (int f = 182; f <= 218; f++) d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_WIPE), 0);
  d = frame();
  EXPECT_EQ(count_sprite(d, systemsprite, SPR_WIPE), 1);
  EXPECT_EQ(runmode.mode, RUN_ROUND_OVER);
}

TEST_F(RoundFlow, AFinishedMatchGoesWhereItsKindOfGameLeads) {
  struct Case {
    const char* name;
    int game_type, netplay, wins1, wins2, round;
    float hp1, hp2;
    int mode;
  } cases[] = {
      {"versus, side 1 takes its second round", 3, 0, 1, 0, 2, 90.0f, 0.0f, RUN_TITLE},
      {"versus over the network", 3, 1, 0, 1, 2, 0.0f, 90.0f, RUN_SELECT},
      {"versus, first round only", 3, 0, 0, 0, 1, 90.0f, 0.0f, RUN_ROUND_INTRO},
      {"round 4 ends without two wins: a fifth follows", 3, 0, 1, 1, 4, 0.0f, 0.0f,
       RUN_ROUND_INTRO},
      {"round 5 ends without two wins", 3, 0, 1, 1, 5, 0.0f, 0.0f, RUN_TITLE},
      {"story lost to the computer", 4, 0, 0, 1, 2, 0.0f, 90.0f, RUN_GAME_OVER},
      {"story won", 4, 0, 1, 0, 2, 90.0f, 0.0f, RUN_STORY},
      {"story, fifth round drawn", 4, 0, 1, 1, 5, 0.0f, 0.0f, RUN_STORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
    stage.game_type = c.game_type;
    stage.wins1 = c.wins1;
    stage.wins2 = c.wins2;
    stage.round = c.round;
    runmode.netplay = c.netplay;
    runmode.return_mode = RUN_STORY;
    knock_out(c.hp1, c.hp2);
    run_round_over();
    EXPECT_EQ(runmode.mode, c.mode);
    EXPECT_EQ(stage.round, c.round + 1);
    if (c.mode != RUN_ROUND_INTRO) {
      EXPECT_EQ(runmode.step, 0);  // the next screen's set-up tick
    }
  }
  runmode.netplay = 0;
}

TEST_F(RoundFlow, RoundOverEndsARunningCutInAndStopsTheTune) {
  PlayMIDI();
  ASSERT_TRUE(pl_midi_playing(lpPer));
  super_owner = 0x3;
  superarts_flag1 = 2;
  superarts_flag2 = 3;
  knock_out(50.0f, 0.0f);
  tick();
  EXPECT_EQ(super_owner, 0);
  EXPECT_EQ(superarts_flag1, 0);
  EXPECT_EQ(superarts_flag2, 0);
  EXPECT_FALSE(pl_midi_playing(lpPer));
}

TEST_F(RoundFlow, APauseHoldsTheRoundOverButItsBannerStillShows) {
  knock_out(50.0f, 0.0f);
  p2object.status = 0;
  tick();
  global_pause = 1;
  for (int i = 0; i < 500; i++) {
    std::vector<Draw> d = frame();
    ASSERT_EQ(count_sprite(d, systemsprite, SPR_KO), 1);
  }
  global_pause = 0;
  EXPECT_EQ(run_round_over(), 259);
}

TEST_F(RoundFlow, AWinPoseNamingNoLoadedScriptIsNotStarted) {
  for (int bad : {-1, (int)SCRIPT_TABLE_SIZE, 100000}) {
    SCOPED_TRACE(bad);
    initstage_versus(0, &stage, &p1config, &p2config, &p1object, &p2object);
    const int32_t keep = p1config.cutin_table[4];
    p1config.cutin_table[4] = bad;
    knock_out(70.0f, 0.0f);
    p2object.status = STATUS_DW;
    p1object.status = 0;
    p1object.last_script = 0;
    EXPECT_EQ(run_round_over(), 260);  // as if nobody posed
    EXPECT_EQ(p1object.last_script, 0);
    p1config.cutin_table[4] = keep;
  }
}

}  // namespace

namespace {

// The whole flow through the window procedure, with the match tick: the intro
// into the fight, a KO by side 1's punches, the round over into round 2's intro.
TEST_F(RoundFlow, ThroughTheWindowProcedureAKnockOutLeadsIntoTheNextRound) {
  runmode.mode = RUN_ROUND_INTRO;
  runmode.step = 1;
  EXPECT_EQ(mh_run_until_mode(RUN_FIGHT, 400), 138);
  p1object.xpos = 560;
  p2object.xpos = 620;
  p2object.hp = 1.0f;
  int ticks = 0;
  for (; runmode.mode == RUN_FIGHT && ticks < 300; ticks++) mh_tick(ticks % 8 == 0 ? 0x10 : 0, 0);
  ASSERT_EQ(runmode.mode, RUN_ROUND_OVER) << "no KO in " << ticks << " ticks";
  // The KO tick drew the round over's first frame; the loser lies down by
  // frame 120, so the winner poses then and the round over lasts 280 frames.
  EXPECT_EQ(mh_run_until_mode(RUN_ROUND_INTRO, 600), 279);
  EXPECT_EQ(stage.wins1, 1);
  EXPECT_EQ(stage.wins2, 0);
  EXPECT_EQ(stage.round, 2);
  EXPECT_EQ(p2object.hp, 128.0f);
  // The frame that ended the round over already drew the intro's first frame.
  EXPECT_EQ(stage.work[0], 1);
  EXPECT_EQ(mh_run_until_mode(RUN_FIGHT, 400), 137);
}

}  // namespace
