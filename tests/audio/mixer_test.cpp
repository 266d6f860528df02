// The mixer pulled by hand: restart rules, summing, decoding and resampling.
#include "audio_fixtures.h"

using namespace audiotest;

namespace {

// Each test starts with its voice tables initialised and the mixer open at 44100 Hz, and teardown
// releases the tables. `put` overwrites the entry's buffer pointer without releasing the old one,
// so a test that reuses a number must call `release_voice` first.
class AudioMixer : public VoiceFixture {
 protected:
  // Loads `file` into table[number] straight from a WAV in the scratch folder.
  void put(vtp* table, int number, const Bytes& file) {
    // The table's address is part of the name, so number 0 in two tables gets two files.
    std::string name = "v" + std::to_string((uintptr_t)table) + "_" + std::to_string(number) + ".wav";
    write_file(name, file);
    int32_t err = -1;
    table[number].buffer = loadvoice(name.c_str(), &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(table[number].buffer, nullptr);
  }
};

// Starts at 10 rather than 0, so even the first frame differs from silence. Keep n at 3276 or
// less: the last value is then 32760, and one more would not fit 16 bits.
std::vector<int16_t> ramp(size_t n) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; i++) v[i] = (int16_t)(i * 10 + 10);
  return v;
}

TEST_F(AudioMixer, ReplayRewindsToOneInstance) {
  put(systemvoice, 4, wav16(ramp(1000)));
  voiceplay(systemvoice, 4);
  EXPECT_EQ(isvoiceplay(), 1);
  std::vector<int16_t> a = pull(300);
  EXPECT_EQ(a[0], 10);
  EXPECT_EQ(a[2 * 299], 3000);
  voiceplay(systemvoice, 4);  // still sounding: cut off and restarted
  std::vector<int16_t> b = pull(1000);
  // If the first instance were still mixed in, it would add its frame 300, so frame 0 would read
  // 10 + 3010 = 3020.
  for (int i = 0; i < 1000; i++) ASSERT_EQ(b[2 * i], (int16_t)(i * 10 + 10)) << i;
  EXPECT_EQ(b[1], 10);  // mono sounds on both sides
  // The pull above took exactly the voice's 1000 frames, which is enough for it to count as ended.
  EXPECT_EQ(isvoiceplay(), 0);
  EXPECT_EQ(peak(pull(100)), 0);
  // After its natural end it plays from the start again.
  voiceplay(systemvoice, 4);
  EXPECT_EQ(pull(1)[0], 10);
}

TEST_F(AudioMixer, VoicesSumAndSaturate) {
  struct Case {
    int16_t a, b, mixed;
  } const table[] = {
      {10000, 12000, 22000},
      {20000, 20000, 32767},
      {-20000, -20000, -32768},
      {32767, -32768, -1},
  };
  // 20000 + 20000 is 40000 and must stop at 32767 instead of wrapping negative, while 32767 -
  // 32768 passes through as -1.
  for (const Case& c : table) {
    SCOPED_TRACE(c.a);
    release_voice(systemvoice, VOICE_COUNT);
    release_voice(p1voice, VOICE_COUNT);
    // The same number in two tables, and two numbers in one, play together.
    put(systemvoice, 0, wav16(constant(64, c.a)));
    put(p1voice, 0, wav16(constant(64, c.b)));
    voiceplay(systemvoice, 0);
    voiceplay(p1voice, 0);
    std::vector<int16_t> m = pull(64);
    EXPECT_EQ(m[0], c.mixed);
    EXPECT_EQ(m[127], c.mixed);
    // Leaves only systemvoice to play, so the second half tests two numbers of one table. Voice 0
    // has run out and is started again.
    release_voice(p1voice, VOICE_COUNT);
    put(systemvoice, 1, wav16(constant(64, c.b)));
    voiceplay(systemvoice, 0);
    voiceplay(systemvoice, 1);
    EXPECT_EQ(pull(1)[0], c.mixed);
  }
}

TEST_F(AudioMixer, DecodesEightBitAndStereo) {
  put(systemvoice, 0, wav8(Bytes("\xff\x00\x80\x81", 4)));
  voiceplay(systemvoice, 0);
  std::vector<int16_t> m = pull(4);
  // Eight-bit samples are unsigned around 0x80 and scaled by 256: 0xFF gives 127 * 256 = 32512,
  // 0x00 gives -32768. Each value appears twice because mono goes to both sides.
  EXPECT_EQ(m, (std::vector<int16_t>{32512, 32512, -32768, -32768, 0, 0, 256, 256}));
  put(systemvoice, 1, wav16({1000, -1000, 2000, -2000}, 44100, 2));
  voiceplay(systemvoice, 1);
  EXPECT_EQ(pull(2), (std::vector<int16_t>{1000, -1000, 2000, -2000}));
  put(systemvoice, 2, wav8(Bytes("\xc0\x40", 2), 44100, 2));
  voiceplay(systemvoice, 2);
  EXPECT_EQ(pull(1), (std::vector<int16_t>{16384, -16384}));
}

TEST_F(AudioMixer, MutedEmptyAndOutOfRangeNeverSound) {
  write_file("a.wav", wav16(constant(100, 5000)));
  write_file("list.txt", "#VOICEDEF\n#VOICEOFF\n3 a.wav\n#VOICEON\n#VOICEALLEND\n");
  ASSERT_EQ(loadvoicecfg("list.txt", systemvoice), 0);
  ASSERT_NE(systemvoice[3].buffer, nullptr);
  // 3 is loaded but muted, 5 and 47 are empty, and the rest lie outside the table.
  for (int n : {3, 5, 47, 48, -1, 1000, INT32_MIN}) voiceplay(systemvoice, n);
  voiceplay(nullptr, 0);
  EXPECT_EQ(peak(pull(200)), 0);
  EXPECT_EQ(isvoiceplay(), 0);
}

TEST_F(AudioMixer, ResamplingKeepsTheLength) {
  struct Case {
    uint32_t rate;
    size_t frames;
    int expect;  // output frames at 44100
  } const table[] = {
      {22050, 2205, 4410},
      {11025, 1000, 4000},
      {48000, 4800, 4410},
      {8000, 800, 4410},
      {44100, 777, 777},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.rate);
    release_voice(systemvoice, VOICE_COUNT);
    put(systemvoice, 0, wav16(constant(c.frames, 7000), c.rate));
    voiceplay(systemvoice, 0);
    // The 100 extra frames let a voice that runs too long show itself.
    std::vector<int16_t> m = pull(c.expect + 100);
    int sounding = 0;
    for (int i = 0; i < c.expect + 100; i++) {
      if (m[2 * i] == 0) break;
      EXPECT_EQ(m[2 * i], 7000) << i;  // interpolating a constant keeps it
      sounding++;
    }
    EXPECT_NEAR(sounding, c.expect, 1);
    // `peak` counts samples, not frames, hence the factor of 2. The start lies past the one frame
    // of tolerance allowed above.
    EXPECT_EQ(peak(m, 2 * (size_t)(c.expect + 2)), 0);
  }
}

TEST_F(AudioMixer, ResamplingInterpolatesBetweenFrames) {
  put(systemvoice, 0, wav16({0, 1000, 2000, 3000}, 22050));
  voiceplay(systemvoice, 0);
  std::vector<int16_t> m = pull(8);
  std::vector<int16_t> left;
  for (int i = 0; i < 8; i++) left.push_back(m[2 * i]);
  // Each output frame advances half a source frame, so odd ones fall midway: 500 between 0 and
  // 1000. The last, at 3.5, has no following frame and holds 3000.
  EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));
}

TEST_F(AudioMixer, ReleasingAPlayingVoiceSilencesIt) {
  put(p2voice, 9, wav16(constant(1000, 3000)));
  voiceplay(p2voice, 9);
  EXPECT_EQ(pull(10)[0], 3000);
  // 990 frames are still unplayed here, so the silence below comes from the release and not from
  // the voice's end.
  release_voice(p2voice, VOICE_COUNT);
  EXPECT_EQ(p2voice[9].buffer, nullptr);
  EXPECT_EQ(isvoiceplay(), 0);
  EXPECT_EQ(peak(pull(100)), 0);
}

}  // namespace
