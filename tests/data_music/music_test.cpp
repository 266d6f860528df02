// The built tunes: each is a strict Standard MIDI File that the game's own
// player loads, a whole-bar loop of at least 30 s with drums on channel 10 and
// three more instruments, exactly what its notation source says; and the
// notation reader points at the line of every mistake.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio.h"
#include "../../tools/midicompose/midicompose.h"
#include "pl_files.h"

namespace {

// The tunes the game loads: the character select's and one per stage, as the
// character file table names them.
const char* const kTunes[] = {"pselect", "stage1", "stage2", "stage3", "stage4",
                              "stage5",  "stage6", "stage7", "stage8"};

struct smf_note {
  uint32_t tick, len;
  int channel, key, vel;
};

// What the checker learns about a file that passes it.
struct smf_facts {
  int format = -1, tracks = 0, ppqn = 0;
  uint32_t end_tick = 0;       // where every track ends
  uint32_t bar_ticks = 0;      // from the time signature
  uint64_t length_us = 0;      // by the tempo map
  uint32_t first_uspq = 0;
  int key_sf = 99, key_minor = 0;
  std::set<int> channels;      // channels that sound notes
  std::vector<smf_note> notes;
};

uint32_t be(const std::vector<uint8_t>& b, size_t p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; i++) v = v << 8 | b[p + i];
  return v;
}

// A strict reading: every event has its own status byte, every chunk is
// consumed exactly, every track ends once with end-of-track at the same tick,
// every note is switched off before the end, tempo and signatures sit in the
// first track at tick 0, and a melodic channel picks its instrument first.
bool check_smf(const std::vector<uint8_t>& b, smf_facts* f, std::string* why) {
  auto bad = [&](const std::string& s) {
    *why = s;
    return false;
  };
  if (b.size() < 14 || memcmp(b.data(), "MThd", 4) || be(b, 4, 4) != 6) return bad("no 6-byte MThd");
  f->format = (int)be(b, 8, 2);
  f->tracks = (int)be(b, 10, 2);
  f->ppqn = (int)be(b, 12, 2);
  if (f->format != 0 && f->format != 1) return bad("format " + std::to_string(f->format));
  if (f->tracks < 1 || (f->format == 0 && f->tracks != 1)) return bad("track count");
  if (f->ppqn <= 0 || f->ppqn & 0x8000) return bad("division is not pulses per quarter");
  size_t p = 14;
  std::vector<std::pair<uint32_t, uint32_t>> tempo;  // tick, us per quarter
  std::set<int> programmed;
  for (int t = 0; t < f->tracks; t++) {
    if (p + 8 > b.size() || memcmp(&b[p], "MTrk", 4)) return bad("missing MTrk " + std::to_string(t));
    size_t len = be(b, p + 4, 4), q = p + 8, end = q + len;
    if (end > b.size()) return bad("MTrk runs past the file");
    std::string where = "track " + std::to_string(t) + ": ";
    uint32_t tick = 0;
    bool ended = false;
    std::map<int, smf_note> on;  // channel * 128 + key -> sounding note
    while (q < end) {
      if (ended) return bad(where + "events after end-of-track");
      uint32_t d = 0;
      int n = 0;
      do {
        if (q >= end || ++n > 4) return bad(where + "bad delta time");
        d = d << 7 | (b[q] & 0x7F);
      } while (b[q++] & 0x80);
      tick += d;
      if (q >= end) return bad(where + "event cut off");
      uint8_t st = b[q++];
      if (st < 0x80) return bad(where + "running status at tick " + std::to_string(tick));
      if (st == 0xFF) {
        if (q + 2 > end) return bad(where + "meta cut off");
        uint8_t type = b[q++];
        uint32_t ml = 0;
        n = 0;
        do {
          if (q >= end || ++n > 4) return bad(where + "bad meta length");
          ml = ml << 7 | (b[q] & 0x7F);
        } while (b[q++] & 0x80);
        if (ml > end - q) return bad(where + "meta runs past the track");
        static const std::map<int, uint32_t> fixed = {{0x2F, 0}, {0x51, 3}, {0x58, 4}, {0x59, 2}};
        auto fl = fixed.find(type);
        if (fl != fixed.end() && fl->second != ml) return bad(where + "meta length");
        if ((type == 0x51 || type == 0x58 || type == 0x59) && (t != 0 || tick != 0))
          return bad(where + "tempo or signature outside the first track's start");
        if (type == 0x51) tempo.push_back({tick, be(b, q, 3)});
        if (type == 0x58) f->bar_ticks = (uint32_t)(b[q] * 4 * f->ppqn >> b[q + 1]);
        if (type == 0x59) f->key_sf = (int8_t)b[q], f->key_minor = b[q + 1];
        if (type == 0x2F) {
          ended = true;
          if (t == 0) f->end_tick = tick;
          else if (tick != f->end_tick) return bad(where + "ends at another tick than the first track");
        }
        q += ml;
        continue;
      }
      if (st == 0xF0 || st == 0xF7 || st > 0xF0) return bad(where + "system message in a tune");
      int kind = st & 0xF0, ch = st & 0x0F;
      int nd = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (q + nd > end) return bad(where + "event cut off");
      for (int i = 0; i < nd; i++)
        if (b[q + i] & 0x80) return bad(where + "data byte with the top bit set");
      int d1 = b[q], d2 = nd == 2 ? b[q + 1] : 0;
      q += nd;
      if (kind == 0xC0) programmed.insert(ch);
      if (kind == 0x90 && d2 > 0) {
        if (ch != 9 && !programmed.count(ch)) return bad(where + "a note before the channel's program");
        if (on.count(ch * 128 + d1)) return bad(where + "key struck again while sounding");
        on[ch * 128 + d1] = {tick, 0, ch, d1, d2};
        f->channels.insert(ch);
      } else if (kind == 0x80 || kind == 0x90) {
        auto it = on.find(ch * 128 + d1);
        if (it == on.end()) return bad(where + "note-off without a note");
        it->second.len = tick - it->second.tick;
        f->notes.push_back(it->second);
        on.erase(it);
      }
    }
    if (!ended) return bad(where + "no end-of-track");
    if (!on.empty()) return bad(where + "a note still sounds at the end");
    p = end;
  }
  if (p != b.size()) return bad("bytes after the last track");
  if (tempo.empty() || tempo[0].first != 0) return bad("no tempo at the start");
  if (!f->bar_ticks) return bad("no time signature");
  f->first_uspq = tempo[0].second;
  uint64_t us = 0;
  for (size_t i = 0; i < tempo.size(); i++) {
    uint32_t to = i + 1 < tempo.size() ? tempo[i + 1].first : f->end_tick;
    us += (uint64_t)(to - tempo[i].first) * tempo[i].second / (uint64_t)f->ppqn;
  }
  f->length_us = us;
  return true;
}

// Notation source to a checked file: parses, writes and reads back strictly.
void compose(const char* src, smf_facts* f) {
  mc_tune t;
  mc_error err;
  ASSERT_EQ(mc_parse(src, strlen(src), &t, &err), MC_OK) << err.line << ": " << err.text;
  std::vector<uint8_t> smf;
  ASSERT_EQ(mc_write_smf(&t, &smf), MC_OK);
  std::string why;
  ASSERT_TRUE(check_smf(smf, f, &why)) << why;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  size_t size = 0;
  unsigned char* d = pl_read_file(path.c_str(), &size);
  std::vector<uint8_t> v;
  if (d) v.assign(d, d + size);
  free(d);
  return v;
}

std::string built(const char* tune) { return std::string(TV_DATA_DIR) + "/music/" + tune + ".mid"; }
std::string source(const char* tune) { return std::string(TV_SOURCE_DIR) + "/datasrc/music/" + tune + ".txt"; }

std::vector<uint8_t> smf_file(int format, const std::vector<std::vector<uint8_t>>& tracks, int extra_len = 0) {
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, (uint8_t)format, 0, (uint8_t)tracks.size(), 0x01, 0xE0};
  for (const std::vector<uint8_t>& t : tracks) {
    uint32_t n = (uint32_t)t.size() + (uint32_t)(&t == &tracks.back() ? extra_len : 0);
    f.insert(f.end(), {'M', 'T', 'r', 'k', (uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

// The checker must refuse what a lenient player would still play.
TEST(DataMusic, StrictCheckerRefusesSloppyFiles) {
  const std::vector<uint8_t> conductor = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x51, 0x03,
                                          0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x2F, 0x00};
  const std::vector<uint8_t> good = {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60, 0x83, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* why;  // "" = accepted
  } cases[] = {
      {"a clean file", smf_file(1, {conductor, good}), ""},
      {"running status", smf_file(1, {conductor, {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60, 0x00, 0x3E, 0x60, 0x83, 0x60,
                                                  0x80, 0x3C, 0x40, 0x00, 0x80, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00}}), "running status"},
      {"a note never released", smf_file(1, {conductor, {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60, 0x83, 0x60, 0xFF, 0x2F, 0x00}}), "still sounds"},
      {"no program before the note", smf_file(1, {conductor, {0x00, 0x90, 0x3C, 0x60, 0x83, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}}), "before the channel's program"},
      {"tracks ending apart", smf_file(1, {conductor, {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60, 0x83, 0x60, 0x80, 0x3C, 0x40, 0x0A, 0xFF, 0x2F, 0x00}}), "ends at another tick"},
      {"no end-of-track", smf_file(1, {conductor, {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60, 0x83, 0x60, 0x80, 0x3C, 0x40}}), "no end-of-track"},
      {"a chunk length past the end", smf_file(1, {conductor, good}, 1), "runs past the file"},
      {"tempo outside the first track", smf_file(1, {conductor, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x60,
                                                                 0x83, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}}), "outside the first track"},
      {"format 2", smf_file(2, {conductor, good}), "format 2"},
  };
  for (const Case& c : cases) {
    smf_facts f;
    std::string why;
    EXPECT_EQ(check_smf(c.file, &f, &why), c.why[0] == 0) << c.what << ": " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

TEST(DataMusic, EveryTuneIsAStrictLoopOfThirtySecondsWithDrumsAndThreeInstruments) {
  std::set<std::pair<uint32_t, int>> characters;  // tempo and key of each tune
  for (const char* tune : kTunes) {
    SCOPED_TRACE(tune);
    std::vector<uint8_t> b = read_bytes(built(tune));
    ASSERT_FALSE(b.empty()) << "missing " << built(tune) << " (build the data target)";
    smf_facts f;
    std::string why;
    ASSERT_TRUE(check_smf(b, &f, &why)) << why;
    EXPECT_GE(f.length_us, 30000000u);
    EXPECT_EQ(f.end_tick % f.bar_ticks, 0u) << "the loop does not end on a bar line";
    EXPECT_TRUE(f.channels.count(9)) << "no drums on channel 10";
    EXPECT_GE(f.channels.size() - f.channels.count(9), 3u) << "fewer than three instruments besides drums";
    // The loop starts on its downbeat: drums and bass strike at tick 0.
    std::set<int> at_zero;
    for (const smf_note& n : f.notes)
      if (n.tick == 0) at_zero.insert(n.channel);
    EXPECT_TRUE(at_zero.count(9));
    EXPECT_GE(at_zero.size(), 2u);
    EXPECT_TRUE(characters.insert({f.first_uspq, f.key_sf * 2 + f.key_minor}).second)
        << "another tune has the same tempo and key";
  }
}

// The game's music, started in its data tree as the game starts it.
class DataMusicPlayer : public ::testing::Test {
 protected:
  std::filesystem::path old_cwd;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << "no data tree at " << TV_DATA_DIR;
    pl_audio_set_manual(44100);
    InitMusic(nullptr);
    InitMIDILoader(nullptr);
  }
  void TearDown() override {
    Close_Music();
    pl_audio_set_manual(0);
    std::filesystem::current_path(old_cwd);
  }
};

TEST_F(DataMusicPlayer, LoadsEveryTuneAtItsFullLength) {
  for (const char* tune : kTunes) {
    SCOPED_TRACE(tune);
    smf_facts f;
    std::string why;
    ASSERT_TRUE(check_smf(read_bytes(built(tune)), &f, &why)) << why;
    std::string game_path = std::string("music\\") + tune + ".mid";
    ASSERT_EQ(LoadMIDI(game_path.c_str()), 1);
    ASSERT_NE(lpSeg, nullptr);
    // The player loops at the length it measures: it must be the whole loop.
    uint64_t len = pl_midi_song_length_us(lpSeg);
    EXPECT_LE(len > f.length_us ? len - f.length_us : f.length_us - len, 2000u);
    SetRepeatMIDI(0);
    EXPECT_EQ(pl_midi_song_repeat(lpSeg), 1);
    EXPECT_EQ(PlayMIDI(), 1);
    if (lpPer && pl_midi_player_has_synth(lpPer)) {
      // A quarter second from the start sounds, and does not sit at full scale.
      std::vector<int16_t> pcm(44100 / 4 * 2);
      pl_audio_render(pcm.data(), (int)pcm.size() / 2);
      int peak = 0, pinned = 0;
      for (int16_t s : pcm) {
        int a = s < 0 ? -s : s;
        if (a > peak) peak = a;
        if (a >= 32767) pinned++;
      }
      EXPECT_GT(peak, 300);
      EXPECT_LT(pinned, (int)pcm.size() / 100);
    }
    EXPECT_EQ(StopMIDI(), 1);
  }
}

TEST(DataMusic, BuiltTunesAreWhatTheirSourcesSay) {
  for (const char* tune : kTunes) {
    SCOPED_TRACE(tune);
    std::vector<uint8_t> text = read_bytes(source(tune));
    ASSERT_FALSE(text.empty());
    std::vector<uint8_t> smf;
    mc_error err;
    ASSERT_EQ(mc_compose((const char*)text.data(), text.size(), &smf, &err), MC_OK) << err.line << ": " << err.text;
    EXPECT_TRUE(smf == read_bytes(built(tune))) << "the built file is stale or the tool is not deterministic";
  }
}

// What the notation means, on one bar: pitches, lengths, gate, chords from the
// floor, accents, groups, swing, drums and transposition in the song.
TEST(DataMusic, NotationMeansWhatItSays) {
  const char* src =
      "tempo 120\n"
      "swing 50\n"
      "part d 10 1\n"
      "part m 1 81\n"
      "drums k\n"
      "  kick X...x...|x...o...\n"
      "end\n"
      "phrase p\n"
      "  g=50 c4:4 r:8 e4:16! (f#3:16)*3 v=80 g=100 Am:4.\n"
      "end\n"
      "song d k\n"
      "song m p^2\n";
  smf_facts f;
  ASSERT_NO_FATAL_FAILURE(compose(src, &f));
  EXPECT_EQ(f.first_uspq, 500000u);
  EXPECT_EQ(f.end_tick, 1920u);
  // {channel, tick, length, key, velocity}; swing 50 bends each eighth so its
  // second sixteenth starts 60 ticks late and the first lasts that much longer.
  std::multiset<std::vector<int>> got, want = {
      // drums: sixteenth steps, X x o velocities
      {9, 0, 90, 36, 118}, {9, 480, 90, 36, 92}, {9, 960, 90, 36, 92}, {9, 1440, 90, 36, 56},
      // c4 moved up 2, a quarter at half gate
      {0, 0, 240, 62, 96},
      // an accented sixteenth after an eighth rest
      {0, 720, 90, 66, 120},
      // the group three times, off-beat, on-beat, off-beat
      {0, 900, 30, 56, 96}, {0, 960, 90, 56, 96}, {0, 1140, 30, 56, 96},
      // A minor upwards from g3 (A3 C4 E4, moved up 2), a dotted quarter at full gate
      {0, 1200, 720, 59, 80}, {0, 1200, 720, 62, 80}, {0, 1200, 720, 66, 80}};
  for (const smf_note& n : f.notes) got.insert({n.channel, (int)n.tick, (int)n.len, n.key, n.vel});
  EXPECT_EQ(got, want);
}

// Levels: "@N" plays one use of a phrase at N percent of its velocities, and
// "dynamics" splits the loop into equal sections played at their own levels;
// both multiply, and the result stays within 1..127.
TEST(DataMusic, SectionLevelsScaleTheVelocities) {
  const char* src =
      "tempo 120\n"
      "dynamics 50 150\n"
      "part d 10 1\n"
      "part m 1 81\n"
      "drums k\n"
      "  kick x...............\n"
      "end\n"
      "phrase p\n"
      "  v=100 c4:1\n"
      "end\n"
      "song d k*4\n"
      "song m p p@50 p@120 p\n";
  smf_facts f;
  ASSERT_NO_FATAL_FAILURE(compose(src, &f));
  std::vector<int> melody, drums;
  for (const smf_note& n : f.notes) (n.channel == 9 ? drums : melody).push_back(n.vel);
  // Bars 1-2 at 50 %, bars 3-4 at 150 %: 100 x 0.5, 100 x 0.5 x 0.5,
  // 100 x 1.2 x 1.5 = 180 (kept at 127), 100 x 1.5.
  EXPECT_EQ(melody, (std::vector<int>{50, 25, 127, 127}));
  EXPECT_EQ(drums, (std::vector<int>{46, 46, 127, 127}));  // x is 92: 46, then 138 kept at 127
  mc_tune t;
  mc_error err;
  const char* bad = "tempo 120\ndynamics 5\npart d 10 1\ndrums k\nkick x...\nend\nsong d k\n";
  EXPECT_NE(mc_parse(bad, strlen(bad), &t, &err), MC_OK);
  EXPECT_EQ(err.line, 2);
}

TEST(DataMusic, NotationMistakesNameTheirLine) {
  const std::string head = "tempo 120\npart d 10 1\npart b 2 34\n";  // lines 1-3
  const std::string ok_drums = "drums k\nkick x...x...x...x...\nend\n";  // lines 4-6
  struct Case {
    std::string body;  // from line 4 on
    int line, code;
  } cases[] = {
      {"tempi 120\n", 4, MC_ERR_SYNTAX},
      {"part c 2 5\n", 4, MC_ERR_DUPLICATE},                       // channel 2 is taken
      {"part c 17 5\n", 4, MC_ERR_RANGE},
      {"phrase p\n c4:4 d4 e4 f4\n h4:1\nend\n", 6, MC_ERR_SYNTAX},  // no such note
      {"phrase p\n a9:1\nend\n", 5, MC_ERR_RANGE},                  // above key 127
      {"phrase p\n c4:4 d4 e4\n | f4\nend\n", 6, MC_ERR_BARS},      // bar line mid-bar
      {"phrase p\n c4:4 d4 e4 f4 g4\nend\n", 4, MC_ERR_BARS},       // a bar and a beat
      {"phrase p\n (c4:4 d4\nend\n", 5, MC_ERR_SYNTAX},             // '(' never closed
      {"phrase p\n c4/e4/c4:1\nend\n", 5, MC_ERR_DUPLICATE},
      {"phrase p\n c4:1\n", 4, MC_ERR_MISSING},                     // no end
      {"phrase p\n ((((c4:1)*64)*64)*64)*64\nend\n", 5, MC_ERR_RANGE},  // runaway groups
      {"drums k\nkick x...x...\nsnare x...x...x...x...\nend\n", 6, MC_ERR_BARS},
      {"drums k\nkick x...y...x...x...\nend\n", 5, MC_ERR_SYNTAX},
      {"drums k\ncowbell x...x...x...x...\nend\n", 5, MC_ERR_UNKNOWN},
      {ok_drums + "song d k\nsong b kk\n", 8, MC_ERR_UNKNOWN},
      {ok_drums + "song d k\nsong b - k\n", 8, MC_ERR_BARS},       // 2 bars against 1
      {ok_drums + "phrase p\n g9:1\nend\nsong d k\nsong b p^1\n", 11, MC_ERR_RANGE},
      {ok_drums + "song d k\n", 3, MC_ERR_MISSING},                // part b has no song
  };
  for (const Case& c : cases) {
    for (int crlf = 0; crlf < 2; crlf++) {
      std::string src = head + c.body;
      if (crlf) {
        std::string w;
        for (char ch : src) w += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        src = w;
      }
      SCOPED_TRACE(c.body + (crlf ? " (CRLF)" : ""));
      mc_tune t;
      mc_error err;
      EXPECT_EQ(mc_parse(src.data(), src.size(), &t, &err), c.code) << err.text;
      EXPECT_EQ(err.line, c.line) << err.text;
    }
  }
  // A tune without a tempo is refused as a whole.
  std::string no_tempo = "part d 10 1\n" + ok_drums + "song d k\n";
  mc_tune t;
  mc_error err;
  EXPECT_EQ(mc_parse(no_tempo.data(), no_tempo.size(), &t, &err), MC_ERR_MISSING);
}

}  // namespace

namespace {

// Dynamics: within every tune the notes' loudness changes, both note to note
// and section to section (the loop's quarters do not all play at one level),
// so that a tune breathes instead of hammering at one velocity.
TEST(DataMusic, EveryTuneHasDynamics) {
  for (const char* tune : kTunes) {
    SCOPED_TRACE(tune);
    std::vector<uint8_t> b = read_bytes(built(tune));
    ASSERT_FALSE(b.empty());
    smf_facts f;
    std::string why;
    ASSERT_TRUE(check_smf(b, &f, &why)) << why;
    std::set<int> velocities;
    double sum[4] = {0, 0, 0, 0};
    int count[4] = {0, 0, 0, 0};
    for (const smf_note& n : f.notes) {
      if (n.channel == 9) continue;
      velocities.insert(n.vel);
      int q = (int)((uint64_t)n.tick * 4 / f.end_tick);
      sum[q] += n.vel;
      count[q]++;
    }
    EXPECT_GE(velocities.size(), 6u) << "too few loudness steps";
    double lo = 1e9, hi = 0;
    for (int q = 0; q < 4; q++) {
      ASSERT_GT(count[q], 0);
      lo = std::min(lo, sum[q] / count[q]);
      hi = std::max(hi, sum[q] / count[q]);
    }
    EXPECT_GE(hi - lo, 12.0) << "every section at one level";
  }
}

}  // namespace
