// MIDI music rendered offline: load, repeat, play, stop, and the file parser.
#include <atomic>
#include <thread>

#include "audio_fixtures.h"

using namespace audiotest;

namespace {

void be(Bytes& b, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; i--) b += (char)((v >> (8 * i)) & 0xFF);
}

Bytes vlq(uint32_t v) {
  Bytes b;
  b += (char)(v & 0x7F);
  while (v >>= 7) b.insert(b.begin(), (char)(0x80 | (v & 0x7F)));
  return b;
}

struct Ev {
  uint32_t delta;
  Bytes bytes;
};

Bytes track(const std::vector<Ev>& evs, bool end = true) {
  Bytes body;
  for (const Ev& e : evs) body += vlq(e.delta) + e.bytes;
  if (end) body += Bytes("\x00\xff\x2f\x00", 4);
  Bytes b("MTrk");
  be(b, (uint32_t)body.size(), 4);
  return b + body;
}

Bytes smf(uint16_t format, uint16_t division, const std::vector<Bytes>& tracks) {
  Bytes b("MThd");
  be(b, 6, 4);
  be(b, format, 2);
  be(b, (uint32_t)tracks.size(), 2);
  be(b, division, 2);
  for (const Bytes& t : tracks) b += t;
  return b;
}

Bytes msg(std::initializer_list<int> v) {
  Bytes b;
  for (int c : v) b += (char)c;
  return b;
}

// 96 ticks a beat at 120 beats a minute: a tick is 5208 microseconds.
// A short piano note at the start of a tune half a second long.
Bytes short_tune(uint32_t length_ticks = 96) {
  return smf(0, 96, {track({{0, msg({0xC0, 0})}, {0, msg({0x90, 60, 110})}, {24, msg({0x80, 60, 0})},
                            {length_ticks - 24, msg({0xB0, 7, 100})}})});
}

const int kRate = 44100;
int ms(int m) { return kRate * m / 1000; }

class AudioMusic : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    pl_audio_set_manual(kRate);
  }
  void TearDown() override {
    Close_Music();
    pl_midi_set_soundfont("/usr/share/sounds/sf2/TimGM6mb.sf2");
    pl_audio_set_manual(0);
    ScratchDir::TearDown();
  }
  void start() {
    InitMusic(nullptr);
    InitMIDILoader(nullptr);
  }
  bool has_synth() { return pl_midi_player_has_synth(lpPer); }
};

#define NEED_SYNTH() \
  if (!has_synth()) GTEST_SKIP() << "no SoundFont at " << pl_midi_soundfont()

TEST_F(AudioMusic, MissingTuneLoadsAndPlaysNothing) {
  start();
  EXPECT_EQ(LoadMIDI("music\\none.mid"), 0);
  EXPECT_EQ(lpSeg, nullptr);
  EXPECT_EQ(PlayMIDI(), 0);
  EXPECT_EQ(peak(pull(ms(50))), 0);
  write_file("music/bad.mid", "MThd but not really a MIDI file");
  EXPECT_EQ(LoadMIDI("music\\bad.mid"), 0);
  EXPECT_EQ(PlayMIDI(), 0);
  EXPECT_EQ(StopMIDI(), 1);
}

TEST_F(AudioMusic, RepeatForeverSoundsOnWhileOnceFallsSilent) {
  start();
  NEED_SYNTH();
  write_file("music/stage1.mid", short_tune());
  struct Case {
    std::vector<int> modes;  // given to SetRepeatMIDI after the load
    bool sounds_late;
  } const table[] = {
      {{0}, true}, {{1}, false}, {{}, false}, {{7}, false}, {{0, 7}, true}, {{0, -1}, true}, {{0, 1}, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(::testing::PrintToString(c.modes));
    ASSERT_EQ(LoadMIDI("music\\stage1.mid"), 1);
    for (int m : c.modes) SetRepeatMIDI(m);
    ASSERT_EQ(PlayMIDI(), 1);
    std::vector<int16_t> first = pull(ms(100));
    EXPECT_GT(peak(first), 1000);
    pull(ms(1900));
    std::vector<int16_t> late = pull(ms(100));  // 2.0 s: the fifth pass starts
    if (c.sounds_late) EXPECT_GT(peak(late), 1000);
    else EXPECT_EQ(peak(late), 0);
  }
}

TEST_F(AudioMusic, NewLoadResetsRepeatToOnce) {
  start();
  NEED_SYNTH();
  write_file("a.mid", short_tune());
  ASSERT_EQ(LoadMIDI("a.mid"), 1);
  SetRepeatMIDI(0);
  ASSERT_EQ(LoadMIDI("a.mid"), 1);
  ASSERT_EQ(PlayMIDI(), 1);
  pull(ms(2000));
  EXPECT_EQ(peak(pull(ms(100))), 0);
}

TEST_F(AudioMusic, SecondPlayRewindsAndStopIsImmediate) {
  start();
  NEED_SYNTH();
  // A short note, then three seconds of nothing.
  write_file("a.mid", short_tune(96 * 6));
  ASSERT_EQ(LoadMIDI("a.mid"), 1);
  SetRepeatMIDI(0);
  ASSERT_EQ(PlayMIDI(), 1);
  pull(ms(2000));
  EXPECT_EQ(peak(pull(ms(100))), 0);
  ASSERT_EQ(PlayMIDI(), 1);  // from the start, not from 2.1 s
  EXPECT_GT(peak(pull(ms(100))), 1000);

  // Held notes with the sustain pedal down: a stop still cuts everything.
  write_file("held.mid", smf(0, 96, {track({{0, msg({0xB0, 64, 127})}, {0, msg({0xC0, 48})},
                                            {0, msg({0x90, 60, 120})}, {0, msg({0x90, 67, 120})},
                                            {960, msg({0x80, 60, 0})}})}));
  ASSERT_EQ(LoadMIDI("held.mid"), 1);
  SetRepeatMIDI(0);
  ASSERT_EQ(PlayMIDI(), 1);
  EXPECT_GT(peak(pull(ms(300))), 1000);
  EXPECT_EQ(StopMIDI(), 1);
  pull(ms(5));
  EXPECT_EQ(peak(pull(ms(500))), 0);
  // Pause and resume: the tune starts again from its beginning.
  ASSERT_EQ(PlayMIDI(), 1);
  EXPECT_GT(peak(pull(ms(100))), 1000);
  EXPECT_EQ(ReleaseMIDI(), 1);
  EXPECT_EQ(lpSeg, nullptr);
  EXPECT_EQ(PlayMIDI(), 0);
  pull(ms(5));
  EXPECT_EQ(peak(pull(ms(200))), 0);
}

// Without a SoundFont the tune is parsed, loads, and "plays" silently for
// exactly its length, so every caller sees the same results.
TEST_F(AudioMusic, WithoutSoundFontTunesPlaySilently) {
  pl_midi_set_soundfont("/nonexistent/none.sf2");
  start();
  ASSERT_NE(lpPer, nullptr);
  EXPECT_FALSE(has_synth());
  write_file("a.mid", short_tune());
  ASSERT_EQ(LoadMIDI("a.mid"), 1);
  ASSERT_EQ(PlayMIDI(), 1);
  EXPECT_EQ(peak(pull(ms(400))), 0);
  EXPECT_TRUE(pl_midi_playing(lpPer));
  pull(ms(200));
  EXPECT_FALSE(pl_midi_playing(lpPer));  // once: over after half a second
  SetRepeatMIDI(0);
  ASSERT_EQ(PlayMIDI(), 1);
  pull(ms(1500));
  EXPECT_TRUE(pl_midi_playing(lpPer));
  EXPECT_EQ(StopMIDI(), 1);
  EXPECT_FALSE(pl_midi_playing(lpPer));
}

TEST_F(AudioMusic, WithoutPerformanceCallsStillAnswer) {
  InitMIDILoader(nullptr);  // no InitMusic
  write_file("a.mid", short_tune());
  EXPECT_EQ(LoadMIDI("a.mid"), 1);
  SetRepeatMIDI(0);
  EXPECT_EQ(PlayMIDI(), 1);
  EXPECT_EQ(StopMIDI(), 1);
  EXPECT_EQ(ReleaseMIDI(), 1);
  EXPECT_EQ(PlayMIDI(), 0);
  Close_Music();
  EXPECT_EQ(LoadMIDI("a.mid"), 0);  // the loader is gone
}

TEST_F(AudioMusic, LoaderLooksInTheFolderOfItsStart) {
  write_file("music/pselect.mid", short_tune());
  start();
  std::filesystem::create_directories("elsewhere");
  std::filesystem::current_path("elsewhere");
  EXPECT_EQ(LoadMIDI("music\\pselect.mid"), 1);
  EXPECT_EQ(LoadMIDI((root / "music/pselect.mid").string().c_str()), 1);
  EXPECT_EQ(LoadMIDI(std::string(300, 'a').c_str()), 0);
  // A sub-folder is appended to the folder as it stands.
  std::filesystem::current_path(root);
  InitMIDILoader("/music");
  EXPECT_EQ(LoadMIDI("pselect.mid"), 1);
  InitMIDILoader("music");
  EXPECT_EQ(LoadMIDI("pselect.mid"), 0);
}

// The real device with SDL's dummy driver: the audio thread renders the tune
// and the voices while the game thread starts, replaces and stops them.
TEST_F(AudioMusic, SharesTheDeviceWithTheVoices) {
  pl_audio_set_manual(0);
  if (open_dsound(nullptr) != 1) GTEST_SKIP() << "no SDL audio driver";
  start();
  write_file("a.mid", short_tune());
  write_file("a.wav", wav16(constant(500, 1000), 22050));
  int32_t err = -1;
  systemvoice[1].buffer = loadvoice("a.wav", &err);
  ASSERT_NE(systemvoice[1].buffer, nullptr);
  for (int round = 0; round < 10; round++) {
    ASSERT_EQ(LoadMIDI("a.mid"), 1);
    SetRepeatMIDI(0);
    ASSERT_EQ(PlayMIDI(), 1);
    voiceplay(systemvoice, 1);
    usleep(2000);
    EXPECT_EQ(StopMIDI(), 1);
  }
  Close_Music();
  release_voice(systemvoice, VOICE_COUNT);
  close_dsound();
  EXPECT_EQ(pl_audio_rate(), 0);  // the last user closed the device
}

// A second thread pulls the mix the whole time, as the audio thread does,
// while voices and tunes are loaded, started, replaced and released.
TEST_F(AudioMusic, MixerThreadAgainstEveryChange) {
  ASSERT_EQ(open_dsound(nullptr), 1);
  start();
  write_file("a.mid", short_tune());
  write_file("a.wav", wav16(constant(300, 1000), 22050));
  write_file("list.txt", "#VOICEDEF\n0 a.wav\n1 a.wav\n#VOICEALLEND\n");
  std::atomic<bool> done{false};
  std::thread mixer([&] {
    std::vector<int16_t> out(2 * 128);
    while (!done) {
      pl_audio_render(out.data(), 128);
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 100; round++) {
    ASSERT_EQ(loadvoicecfg("list.txt", p1voice), 0);
    voiceplay(p1voice, round & 1);
    voiceplay(p1voice, 0);
    if (round % 10 == 0) {
      ASSERT_EQ(LoadMIDI("a.mid"), 1);
      SetRepeatMIDI(0);
      PlayMIDI();
    }
    if (round % 10 == 5) StopMIDI();
    if (round % 25 == 24) release_voice(p1voice, VOICE_COUNT);
  }
  ReleaseMIDI();
  release_voice(p1voice, VOICE_COUNT);
  done = true;
  mixer.join();
  close_dsound();
}

struct ParseCase {
  const char* name;
  Bytes file;
  bool parses;
  size_t events;       // sent to the synthesiser
  uint64_t length_us;
};

std::vector<ParseCase> parse_cases() {
  const Bytes tempo_quarter = msg({0xFF, 0x51, 3, 0x03, 0xD0, 0x90});  // 250000 us a beat
  Bytes cut = smf(0, 96, {track({{0, msg({0x90, 60, 100})}, {96, msg({0x80, 60, 0})}})});
  cut.resize(cut.size() - 4);  // the end-of-track event is lost
  Bytes long_len = smf(0, 96, {track({{0, msg({0x90, 60, 100})}})});
  long_len[21] = 0x7F;  // a track length past the file end
  Bytes missing_track = smf(0, 96, {track({{0, msg({0x90, 60, 100})}})});
  missing_track[11] = 2;  // the header promises a second track
  Bytes unknown_chunk = smf(0, 96, {Bytes("XTRA\0\0\0\2ab", 10), track({{96, msg({0x80, 60, 0})}})});
  unknown_chunk[11] = 1;  // only track chunks count as tracks
  return {
      {"one beat", smf(0, 96, {track({{0, msg({0x90, 60, 100})}, {96, msg({0x80, 60, 0})}})}), true, 2, 500000},
      {"running status", smf(0, 96, {track({{0, msg({0x90, 60, 100})}, {48, msg({62, 100})}, {48, msg({60, 0})}})}), true, 3, 500000},
      {"tempo change", smf(0, 96, {track({{0, msg({0x90, 60, 100})}, {96, tempo_quarter}, {96, msg({0x80, 60, 0})}})}), true, 2, 750000},
      {"format 1 tempo track", smf(1, 96, {track({{0, tempo_quarter}}), track({{0, msg({0x90, 60, 100})}, {192, msg({0x80, 60, 0})}})}), true, 2, 500000},
      {"end of track sets the length", smf(0, 96, {track({{0, msg({0xC0, 5})}, {384, msg({0xFF, 0x2F, 0})}}, false)}), true, 1, 2000000},
      {"sysex and text metas", smf(0, 96, {track({{0, msg({0xF0, 5, 0x7E, 0x7F, 9, 1, 0xF7})}, {0, msg({0xFF, 1, 2, 'h', 'i'})}, {96, msg({0xD0, 40})}})}), true, 2, 500000},
      {"SMPTE division", smf(0, 0xE728, {track({{0, msg({0x90, 60, 100})}, {1000, msg({0x80, 60, 0})}})}), true, 2, 1000000},
      // Nothing to play, or tracks promised and missing: a damaged file, not a silent tune.
      {"no tracks", smf(0, 96, {}), false, 0, 0},
      {"a promised track missing", missing_track, false, 0, 0},
      {"only a tempo and the track end", smf(0, 96, {track({{0, tempo_quarter}, {96, msg({0xFF, 0x2F, 0})}}, false)}), false, 0, 0},
      {"two tracks, one with notes", smf(1, 96, {track({{0, tempo_quarter}}), track({{0, msg({0x90, 60, 100})}})}), true, 1, 0},
      {"unknown chunk skipped", unknown_chunk, true, 1, 500000},
      {"cut track keeps its events", cut, true, 2, 500000},
      {"track length past the file end", long_len, true, 1, 0},
      {"data byte without status", smf(0, 96, {track({{0, msg({60, 100})}})}), false, 0, 0},
      {"five-byte delta", smf(0, 96, {Bytes("MTrk\0\0\0\6\x81\x81\x81\x81\x81\x00", 14)}), false, 0, 0},
      {"meta length past the track", smf(0, 96, {Bytes("MTrk\0\0\0\5\x00\xff\x01\x7f\x41", 13)}), false, 0, 0},
      {"not MIDI", Bytes("RIFF\0\0\0\0RMIDdata"), false, 0, 0},
      {"short header", Bytes("MThd\0\0\0\4\0\0\0\1", 12), false, 0, 0},
      {"division 0", smf(0, 0, {}), false, 0, 0},
      {"format 3", smf(3, 96, {}), false, 0, 0},
      {"empty", Bytes(), false, 0, 0},
  };
}

TEST(AudioMidiParse, EventsAndTiming) {
  for (const ParseCase& c : parse_cases()) {
    SCOPED_TRACE(c.name);
    pl_midi_song* s = pl_midi_parse(c.file.data(), c.file.size());
    EXPECT_EQ(s != nullptr, c.parses);
    if (s && !c.parses) {
      pl_midi_song_free(s);
      continue;
    }
    if (!s) continue;
    EXPECT_EQ(pl_midi_song_events(s), c.events);
    EXPECT_EQ(pl_midi_song_length_us(s), c.length_us);
    EXPECT_EQ(pl_midi_song_repeat(s), 0);
    pl_midi_song_free(s);
  }
}

}  // namespace

namespace {

// Events sent while one output block of 1024 frames is mixed.
unsigned long events_in_block() {
  int16_t out[1024 * 2];
  const unsigned long before = pl_midi_test_events_sent();
  pl_audio_render(out, 1024);
  return pl_midi_test_events_sent() - before;
}

}  // namespace

// A repeating tune much shorter than a block (one tick at 960 a beat: 23 frames)
// plays one pass more per block at most instead of some forty-four; a crowd of
// events at one instant is spread over blocks, none of it lost.
TEST_F(AudioMusic, ShortLoopsAndCrowdedInstantsAreBoundedPerBlock) {
  start();
  Bytes t = smf(0, 960, {track({{0, msg({0xB0, 7, 100})}, {0, msg({0xB0, 10, 64})},
                                {1, msg({0xB0, 11, 127})}})});
  pl_midi_song* loop = pl_midi_parse(t.data(), t.size());
  ASSERT_NE(loop, nullptr);
  pl_midi_song_set_repeat(loop, 1);
  // Asked for while the SoundFont may still be loading: the tune waits at its
  // start, and nothing is sent until the synthesiser is there.
  pl_midi_play(lpPer, loop);
  if (!pl_midi_player_ready(lpPer)) {
    EXPECT_EQ(events_in_block(), 0u);
  }
  has_synth();  // waits for the load to end
  EXPECT_EQ(events_in_block(), 3u + 3u);  // from its start, and one pass more
  for (int b = 0; b < 3; b++) EXPECT_LE(events_in_block(), 6u) << "block " << b;
  EXPECT_GE(events_in_block(), 3u);  // it does go on playing
  pl_midi_unload(lpPer, loop);
  pl_midi_song_free(loop);

  std::vector<Ev> crowd;
  for (int i = 0; i < 5000; i++) crowd.push_back({0, msg({0xB0, 7, i % 128})});
  crowd.push_back({96, msg({0xB0, 7, 100})});
  Bytes c = smf(0, 96, {track(crowd)});
  pl_midi_song* many = pl_midi_parse(c.data(), c.size());
  ASSERT_NE(many, nullptr);
  pl_midi_play(lpPer, many);
  EXPECT_EQ(events_in_block(), (unsigned long)PL_MIDI_EVENTS_PER_BLOCK);
  EXPECT_EQ(events_in_block(), 5000u - PL_MIDI_EVENTS_PER_BLOCK);
  pl_midi_unload(lpPer, many);
  pl_midi_song_free(many);
}
