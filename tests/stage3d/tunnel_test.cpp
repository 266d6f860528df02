// The super-art tunnel: the rings close, the flight lasts 110 unpaused frames
// with its voice once, a pause holds it, a missing tunnel ends it, and the
// network thread's writes of sa_finish wait for the lock.
#include <gtest/gtest.h>

#include <math.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "app.h"
#include "audio.h"
#include "stage3d_util.h"
#include "stagerec.h"

namespace {

// Voice 9 of the system table as a real sample on a device-less output, so a
// play can be seen and counted.
struct FinishVoice {
  pl_sound* sound = NULL;
  int plays = 0;
  FinishVoice() {
    pl_audio_set_manual(22050);
    open_dsound(NULL);
    pl_waveformat f = {PL_WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    const int16_t samples[64] = {1000};
    sound = pl_sound_create(&f, samples, sizeof samples);
    systemvoice[9].buffer = sound;
    systemvoice[9].muted = 0;
  }
  ~FinishVoice() {
    systemvoice[9].buffer = NULL;
    if (nowplayptr == &systemvoice[9]) nowplayptr = NULL;
    pl_sound_release(sound);
    close_dsound();
    pl_audio_set_manual(0);
  }
  void poll() {
    if (sound && pl_sound_playing(sound)) {
      plays++;
      pl_sound_stop(sound);
      pl_sound_rewind(sound);
    }
  }
};

double angle_deg(const float* p) { return atan2((double)p[1], (double)p[0]) * 180.0 / M_PI; }

class Tunnel : public ::testing::Test {
 protected:
  void SetUp() override {
    s3d::ensure_device();
    s3d::reset_tables();
    s3d::release_slots();
    pTexture[2] = s3d::solid_sheet(255, 255, 255, 255);
    initpolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
    superz = -1.0f;
    superrotate = 0.0f;
    global_pause = 0;
    stage.sa_finish = 0;
  }
  void TearDown() override {
    pl_gfx_record(0);
    global_pause = 0;
    stage.sa_finish = 0;
    superz = -1.0f;
    superrotate = 0.0f;
    s3d::reset_tables();
    s3d::release_slots();
  }
};

TEST_F(Tunnel, RingsCloseAndOnlyThreeSetsAreEnabled) {
  EXPECT_FALSE(create_sa_map(NULL, 2));
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  for (int s = 0; s < 5; s++) {
    SCOPED_TRACE(s);
    EXPECT_EQ(superarts_bg[s].enable, s < 3 ? 1 : 0);
    ASSERT_EQ(superarts_bg[s].celnum, 16);
    ASSERT_NE(superarts_bg[s].cel, nullptr);
    EXPECT_EQ(superarts_bg[s].cel[0].texno, 2);
    EXPECT_EQ(superarts_bg[s].cel[0].tex, pTexture[2]);
  }
  EXPECT_EQ(superarts_bg[5].cel, nullptr);
  EXPECT_EQ(superarts_bg[254].enable, 0);
  // Corner 0 of each ring's start edge as the tunnel is laid out.
  const float start[3][2] = {{1.34375f, 1.0f}, {2.09375f, 1.0f}, {1.375f, 0.0f}};
  for (int s = 0; s < 3; s++) {
    SCOPED_TRACE(s);
    const _POLYCELTYPE* c = superarts_bg[s].cel;
    const double a0 = angle_deg(start[s]);
    for (int i = 0; i < 16; i++) {
      const int j = (i + 1) % 16;
      for (int a = 0; a < 3; a++) {
        EXPECT_EQ(c[j].pos[0][a], c[i].pos[1][a]) << i;
        EXPECT_EQ(c[j].pos[3][a], c[i].pos[2][a]) << i;
      }
    }
    // 22-degree steps: cell 0 spans from -8 to +22 degrees, the rest 22 each.
    EXPECT_NEAR(angle_deg(c[0].pos[0]) - a0, -8.0, 1e-3);
    EXPECT_NEAR(angle_deg(c[0].pos[1]) - a0, 22.0, 1e-3);
    EXPECT_NEAR(angle_deg(c[5].pos[1]) - angle_deg(c[5].pos[0]), 22.0, 1e-3);
  }
  for (int i = 0; i < 16; i++) {
    const float* tip = superarts_bg[2].cel[i].pos[3];
    EXPECT_EQ(tip[0], 0.0f);
    EXPECT_EQ(tip[1], 0.0f);
    EXPECT_EQ(tip[2], -0.9375f);
  }
  const _POLYCELTYPE* cone = superarts_bg[2].cel;
  EXPECT_NEAR((cone[0].pos[1][0] + cone[7].pos[1][0]) / 2, -0.04839, 1e-4);
  EXPECT_NEAR((cone[0].pos[1][1] + cone[7].pos[1][1]) / 2, 0.30550, 1e-4);
  EXPECT_EQ(superarts_bg[1].cel[3].color, 0xAAFFFFFFu);
  EXPECT_EQ(superarts_bg[2].cel[3].tv, 0.15625f);
}

TEST_F(Tunnel, FlightLasts110FramesWithTheVoiceOnlyFromAKnockout) {
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  FinishVoice voice;
  // 1: the knockout on this machine; 2: the peer's value, its voice played there.
  for (int32_t start : {1, 2}) {
    SCOPED_TRACE(start);
    voice.plays = 0;
    stage.sa_finish = start;
    int frames = 0;
    while (stage.sa_finish != 0 && frames < 200) {
      if (frames == 109) {
        EXPECT_EQ(superrotate, 1090.0f);  // the last frame's roll
      }
      pl_gfx_record(1);
      superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
      frames++;
      voice.poll();
      if (frames == 1) {
        // The first frame looks from z 3.0 along the axis, without roll.
        std::vector<pl_rec> views = s3d::log_of(PL_REC_TRANSFORM);
        ASSERT_EQ(views.size(), 1u);
        const _POLYCELTYPE* cone = superarts_bg[2].cel;
        const pl_vec3 eye = {(cone[0].pos[1][0] + cone[7].pos[1][0]) / 2,
                             (cone[0].pos[1][1] + cone[7].pos[1][1]) / 2, 3.0f};
        pl_vec3 e = pl_vec3_transform_coord(&eye, &views[0].matrix, NULL);
        EXPECT_NEAR(e.x, 0, 1e-5);
        EXPECT_NEAR(e.y, 0, 1e-5);
        EXPECT_NEAR(e.z, 0, 1e-5);
        EXPECT_EQ(stage.sa_finish, 2);
      }
      EXPECT_EQ(s3d::log_of(PL_REC_DRAW).size(), 48u);
    }
    EXPECT_EQ(frames, 110);
    EXPECT_EQ(voice.plays, start == 1 ? 1 : 0);
    EXPECT_EQ(superz, -1.0f);
    EXPECT_EQ(superrotate, 0.0f);
  }
}

// A view built here by hand, the D3D way (row vectors, left-handed look-at):
// the roll about z first, then the look-at from the centre c along the axis.
void hand_view(float cx, float cy, float z, double roll_deg, double out[4][4]) {
  const double eye[3] = {cx, cy, 2.0 - z}, at[3] = {cx, cy, -2.0 - z}, up[3] = {0, -1, 0};
  double zx[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  double n = sqrt(zx[0] * zx[0] + zx[1] * zx[1] + zx[2] * zx[2]);
  for (double& v : zx) v /= n;
  double xx[3] = {up[1] * zx[2] - up[2] * zx[1], up[2] * zx[0] - up[0] * zx[2],
                  up[0] * zx[1] - up[1] * zx[0]};
  n = sqrt(xx[0] * xx[0] + xx[1] * xx[1] + xx[2] * xx[2]);
  for (double& v : xx) v /= n;
  const double yx[3] = {zx[1] * xx[2] - zx[2] * xx[1], zx[2] * xx[0] - zx[0] * xx[2],
                        zx[0] * xx[1] - zx[1] * xx[0]};
  double v[4][4] = {{xx[0], yx[0], zx[0], 0}, {xx[1], yx[1], zx[1], 0}, {xx[2], yx[2], zx[2], 0},
                    {0, 0, 0, 1}};
  for (int c = 0; c < 3; c++) {
    const double* axis = c == 0 ? xx : c == 1 ? yx : zx;
    v[3][c] = -(axis[0] * eye[0] + axis[1] * eye[1] + axis[2] * eye[2]);
  }
  const double a = roll_deg * 3.141592 / 180.0;
  const double r[4][4] = {{cos(a), sin(a), 0, 0}, {-sin(a), cos(a), 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      out[i][j] = 0;
      for (int k = 0; k < 4; k++) out[i][j] += r[i][k] * v[k][j];
    }
}

// Midway through a flight, with the roll at 130 degrees: the view drawn with
// is the roll followed by the look-at, as built independently here.
TEST_F(Tunnel, ViewWithARollMatchesAHandBuiltMatrix) {
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  struct { float z, roll; } cases[] = {{0.2f, 130.0f}, {5.0f, 570.0f}, {-1.0f, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roll);
    stage.sa_finish = 2;
    superz = c.z;
    superrotate = c.roll;
    pl_gfx_record(1);
    superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
    std::vector<pl_rec> views = s3d::log_of(PL_REC_TRANSFORM);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].a, PL_TS_VIEW);
    const _POLYCELTYPE* cone = superarts_bg[2].cel;
    const float cx = (cone[0].pos[1][0] + cone[7].pos[1][0]) / 2;
    const float cy = (cone[0].pos[1][1] + cone[7].pos[1][1]) / 2;
    double want[4][4];
    hand_view(cx, cy, c.z, c.roll, want);
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) EXPECT_NEAR(views[0].matrix.m[i][j], want[i][j], 2e-5) << i << j;
    // The step after the frame: 10 more degrees and 0.1 further.
    EXPECT_EQ(superrotate, c.roll + 10.0f);
  }
}

TEST_F(Tunnel, PauseHoldsTheFlightAndTheVoice) {
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  FinishVoice voice;
  stage.sa_finish = 1;
  global_pause = 1;
  std::vector<pl_matrix> seen;
  for (int k = 0; k < 4; k++) {
    pl_gfx_record(1);
    superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
    voice.poll();
    std::vector<pl_rec> views = s3d::log_of(PL_REC_TRANSFORM);
    ASSERT_EQ(views.size(), 1u);
    seen.push_back(views[0].matrix);
    EXPECT_EQ(s3d::log_of(PL_REC_DRAW).size(), 48u);
  }
  EXPECT_EQ(stage.sa_finish, 1);
  EXPECT_EQ(superz, -1.0f);
  EXPECT_EQ(voice.plays, 0);
  for (const pl_matrix& m : seen) EXPECT_EQ(memcmp(&m, &seen[0], sizeof m), 0);
  global_pause = 0;
  superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
  voice.poll();
  EXPECT_EQ(voice.plays, 1);
}

TEST_F(Tunnel, WithoutItsConeTheFinishEndsAtOnce) {
  // Nothing built, or a cone of too few cells: no tunnel to fly through.
  for (int cells : {0, 7}) {
    SCOPED_TRACE(cells);
    s3d::reset_tables();
    if (cells) {
      superarts_bg[2].cel = (_POLYCELTYPE*)calloc(cells, sizeof(_POLYCELTYPE));
      superarts_bg[2].celnum = cells;
      superarts_bg[2].enable = 1;
    }
    stage.sa_finish = 1;
    superz = 3.0f;
    pl_gfx_record(1);
    superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
    EXPECT_EQ(stage.sa_finish, 0);
    EXPECT_EQ(superz, -1.0f);
    EXPECT_TRUE(s3d::log_of(PL_REC_DRAW).empty());
  }
}

// The network thread holds the lock while it takes over the peer's sa_finish;
// the flight step must see its value, not race it.
TEST_F(Tunnel, FlightStepWaitsForTheNetworkThread) {
  ASSERT_TRUE(create_sa_map(superarts_bg, 2));
  FinishVoice voice;
  pl_lock_init(&global_cs);
  stage.sa_finish = 1;
  static std::atomic<int> holding;
  holding = 0;
  pthread_t peer;
  pthread_create(
      &peer, NULL,
      [](void*) -> void* {
        pl_lock_enter(&global_cs);
        holding = 1;
        usleep(50000);
        stage.sa_finish = 0;  // the peer's round reset arrives
        pl_lock_leave(&global_cs);
        return NULL;
      },
      NULL);
  while (holding == 0) usleep(100);
  superartsfinish(superarts_bg, SUPERARTS_BG_MAX);
  pthread_join(peer, NULL);
  voice.poll();
  EXPECT_EQ(voice.plays, 0);
  EXPECT_EQ(stage.sa_finish, 0);
  pl_lock_delete(&global_cs);
}

}  // namespace
