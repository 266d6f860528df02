// The built voice tree: every voice list loads with the game's loader and fills
// every number it lists and every number the game plays, and every WAV is clean
// 16-bit mono PCM, mixed by what it does, that neither clips nor clicks.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio.h"
#include "pl_files.h"

namespace {

const char* const kFighters[] = {"vidu", "zore", "voz", "daderu", "deroz", "vuru", "ridiz", "raze"};

// Numbers the game plays from the system table, and the numbers every fighter's
// scripts may name (datasrc/voices/NUMBERING.txt).
const std::set<int> kSystemPlayed = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
const std::set<int> kFighterNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct VoiceList {
  std::string path;                 // game path of the list
  std::set<int> needed;
  std::map<int, std::string> defs;  // number -> WAV game path, as the list names it
};

std::vector<VoiceList> all_lists() {
  std::vector<VoiceList> v;
  v.push_back({"voice\\sysvoice.txt", kSystemPlayed, {}});
  for (const char* f : kFighters) v.push_back({std::string("char\\") + f + "\\voice.txt", kFighterNumbers, {}});
  return v;
}

std::string read_all(const std::string& game_path) {
  size_t size = 0;
  unsigned char* d = pl_read_file(game_path.c_str(), &size);
  if (!d) return std::string();
  std::string s((const char*)d, size);
  free(d);
  return s;
}

uint32_t le32(const std::string& b, size_t p) {
  return (uint32_t)(uint8_t)b[p] | (uint32_t)(uint8_t)b[p + 1] << 8 | (uint32_t)(uint8_t)b[p + 2] << 16 |
         (uint32_t)(uint8_t)b[p + 3] << 24;
}
uint16_t le16(const std::string& b, size_t p) { return (uint16_t)((uint8_t)b[p] | (uint8_t)b[p + 1] << 8); }

// Loudness of a 16-bit mono WAV as laid out above: RMS and peak in dBFS.
struct Level {
  double rms_db, peak_db;
};
Level level_of(const std::string& b) {
  size_t frames = (b.size() - 44) / 2;
  int peak = 0;
  double sum = 0;
  for (size_t i = 0; i < frames; i++) {
    int s = (int16_t)le16(b, 44 + 2 * i);
    peak = std::max(peak, std::abs(s));
    sum += (double)s * s;
  }
  return {20.0 * log10(sqrt(sum / (double)frames) / 32768.0 + 1e-12), 20.0 * log10(peak / 32768.0 + 1e-12)};
}

class DataVoices : public ::testing::Test {
 protected:
  std::filesystem::path old_cwd;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << "no data tree at " << TV_DATA_DIR << " (build the data target)";
    pl_audio_set_manual(44100);
    ASSERT_EQ(open_dsound(nullptr), 1);
    init_voice(p1voice, VOICE_COUNT);
  }
  void TearDown() override {
    release_voice(p1voice, VOICE_COUNT);
    close_dsound();
    pl_audio_set_manual(0);
    std::filesystem::current_path(old_cwd);
  }

  // Reads a list's definitions the plain way, checking the file's own form on
  // the way: LF lines, no trailing blanks, each number once and in the table.
  void read_defs(VoiceList* l) {
    std::string text = read_all(l->path);
    ASSERT_FALSE(text.empty()) << l->path;
    ASSERT_EQ(text.find('\r'), std::string::npos) << l->path;
    ASSERT_EQ(text.back(), '\n') << l->path;
    bool in_defs = false;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t nl = text.find('\n', pos);
      std::string line = text.substr(pos, nl - pos);
      pos = nl + 1;
      ASSERT_FALSE(line.empty()) << l->path << ": empty line";
      ASSERT_TRUE(line.back() != ' ' && line.back() != '\t') << l->path << ": trailing blank in '" << line << "'";
      if (line[0] == ';' || line == "#VOICEALLEND") continue;
      if (line == "#VOICEDEF") {
        in_defs = true;
        continue;
      }
      ASSERT_TRUE(in_defs) << l->path << ": '" << line << "' before #VOICEDEF";
      char* end;
      long n = strtol(line.c_str(), &end, 10);
      ASSERT_TRUE(end != line.c_str() && *end == ' ') << l->path << ": '" << line << "'";
      ASSERT_TRUE(n >= 0 && n < VOICE_COUNT) << l->path << ": '" << line << "'";
      ASSERT_EQ(l->defs.count((int)n), 0u) << l->path << ": number " << n << " twice";
      l->defs[(int)n] = end + 1;
    }
  }
};

TEST_F(DataVoices, EveryListLoadsAndFillsItsNumbers) {
  for (VoiceList& l : all_lists()) {
    SCOPED_TRACE(l.path);
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    release_voice(p1voice, VOICE_COUNT);
    init_voice(p1voice, VOICE_COUNT);
    EXPECT_EQ(loadvoicecfg(l.path.c_str(), p1voice), VOICE_OK);
    for (int n : l.needed) EXPECT_EQ(l.defs.count(n), 1u) << "voice " << n << " is not defined";
    for (int n = 0; n < VOICE_COUNT; n++) {
      if (!l.defs.count(n)) {
        EXPECT_EQ(p1voice[n].buffer, nullptr) << "voice " << n;
        continue;
      }
      EXPECT_EQ(p1voice[n].muted, 0) << "voice " << n;
      ASSERT_NE(p1voice[n].buffer, nullptr) << "voice " << n << " (" << l.defs[n] << ") did not load";
      // The whole sample went into the buffer.
      std::string wav = read_all(l.defs[n]);
      ASSERT_GE(wav.size(), 44u);
      EXPECT_EQ(pl_sound_frames(p1voice[n].buffer), le32(wav, 40) / 2) << l.defs[n];
    }
  }
}

// The plain 44-byte PCM layout, mono 16-bit at 22050 or 44100 Hz, short, loud
// without clipping, and starting and ending near silence so it does not click.
TEST_F(DataVoices, EveryWavIsCleanMonoPcm) {
  std::set<std::string> wavs;
  for (VoiceList& l : all_lists()) {
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    for (auto& d : l.defs) wavs.insert(d.second);
  }
  ASSERT_FALSE(wavs.empty());
  for (const std::string& w : wavs) {
    SCOPED_TRACE(w);
    std::string b = read_all(w);
    ASSERT_GE(b.size(), 46u);
    EXPECT_EQ(b.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(b.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);  // PCM
    EXPECT_EQ(le16(b, 22), 1);  // mono
    uint32_t rate = le32(b, 24);
    EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
    EXPECT_EQ(le32(b, 28), rate * 2);
    EXPECT_EQ(le16(b, 32), 2);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(b.compare(36, 4, "data"), 0);
    uint32_t bytes = le32(b, 40);
    ASSERT_EQ(bytes, b.size() - 44);
    ASSERT_EQ(bytes % 2, 0u);
    size_t frames = bytes / 2;
    EXPECT_GE(frames, rate / 25) << "shorter than 40 ms";
    EXPECT_LE(frames, rate * 2) << "longer than 2 s";
    Level lv = level_of(b);
    // Nothing clips over the music: the loudest hit crack stays at or under -1 dBFS.
    EXPECT_LE(lv.peak_db, -1.0) << "peaks above -1 dBFS";
    EXPECT_GE(lv.rms_db, -30.0) << "too quiet to be heard over a fight";
    EXPECT_GE(lv.peak_db - lv.rms_db, 6.0) << "peaks no higher than its average: a flattened sound";
    EXPECT_LT(std::abs((int16_t)le16(b, 44)), 1500) << "starts with a click";
    EXPECT_LT(std::abs((int16_t)le16(b, b.size() - 2)), 1500) << "ends with a click";
  }
}

// The mix by role. The menu's blips are the quietest sounds of the game; the hits,
// the announcer and the KO call stand 4 to 8 dB above them, and a hit keeps the
// sharp crack of its first milliseconds (its peak at least 12 dB over its RMS).
TEST_F(DataVoices, VoicesAreMixedByWhatTheyDo) {
  enum { MENU, HIT, CALL, OTHER };
  std::map<int, int> role = {{4, MENU}, {6, MENU}, {7, MENU},  {0, HIT},   {1, HIT},   {2, HIT},
                             {3, HIT},  {17, HIT}, {10, CALL}, {11, CALL}, {12, CALL}, {13, CALL},
                             {14, CALL}, {15, CALL}, {16, CALL}};
  std::vector<std::pair<std::string, Level>> menu, others, loud;
  for (VoiceList& l : all_lists()) {
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    bool system = l.path == "voice\\sysvoice.txt";
    for (auto& d : l.defs) {
      std::string b = read_all(d.second);
      ASSERT_GE(b.size(), 46u) << d.second;
      Level lv = level_of(b);
      int r = system && role.count(d.first) ? role[d.first] : OTHER;
      (r == MENU ? menu : others).push_back({d.second, lv});
      if (r == HIT || r == CALL) loud.push_back({d.second, lv});
      if (r == HIT) {
        EXPECT_GE(lv.peak_db - lv.rms_db, 12.0) << d.second << ": a hit without a sharp transient";
      }
    }
  }
  ASSERT_EQ(menu.size(), 3u);
  ASSERT_EQ(loud.size(), 12u);
  double menu_db = 0;
  for (auto& m : menu) menu_db += m.second.rms_db / menu.size();
  for (auto& m : menu)
    for (auto& o : others)
      EXPECT_LT(m.second.rms_db, o.second.rms_db) << m.first << " is not quieter than " << o.first;
  for (auto& h : loud) {
    EXPECT_GE(h.second.rms_db - menu_db, 4.0) << h.first << " is too close to the menu sounds";
    EXPECT_LE(h.second.rms_db - menu_db, 8.0) << h.first << " is too far above the menu sounds";
  }
}

// A fighter's grunts (light and heavy blows, the jump, both hurt cries) are a
// person's, not a buzz: each starts or ends on audible breath, and its vowel
// moves while it is voiced. 20 ms frames every 10 ms; breath is a noisy frame
// (more than 3500 zero crossings a second) at most 18 dB under the loudest; the
// vowel is the balance of the first formant's band (250-900 Hz) against the
// second's (900-2500 Hz), which must swing by 6 dB over the voiced frames.
TEST_F(DataVoices, FightersGruntsBreatheAndMoveTheirVowel) {
  const int kGrunts[] = {0, 1, 5, 6, 7};
  for (const char* f : kFighters) {
    for (int n : kGrunts) {
      VoiceList l = {std::string("char\\") + f + "\\voice.txt", {}, {}};
      ASSERT_NO_FATAL_FAILURE(read_defs(&l));
      ASSERT_EQ(l.defs.count(n), 1u);
      std::string b = read_all(l.defs[n]);
      SCOPED_TRACE(l.defs[n]);
      ASSERT_GE(b.size(), 46u);
      uint32_t rate = le32(b, 24);
      std::vector<double> s((b.size() - 44) / 2);
      for (size_t i = 0; i < s.size(); i++) s[i] = (int16_t)le16(b, 44 + 2 * i) / 32768.0;
      const size_t len = rate / 50, hop = rate / 100;
      ASSERT_GE(s.size(), 4 * len);
      struct Frame {
        double db, crossings, balance_db;
      };
      std::vector<Frame> fr;
      double loudest = -200;
      for (size_t at = 0; at + len <= s.size(); at += hop) {
        double e = 0, lo = 0, mid = 0;
        int zc = 0;
        std::vector<double> w(len);
        for (size_t k = 0; k < len; k++) {
          double x = s[at + k];
          e += x * x;
          if (k && (x < 0) != (s[at + k - 1] < 0)) zc++;
          w[k] = x * (0.5 - 0.5 * cos(2 * M_PI * k / (len - 1)));
        }
        for (size_t bin = 250 * len / rate; bin < 2500 * len / rate; bin++) {
          double re = 0, im = 0;
          for (size_t k = 0; k < len; k++) {
            re += w[k] * cos(2 * M_PI * bin * k / len);
            im += w[k] * sin(2 * M_PI * bin * k / len);
          }
          (bin < 900 * len / rate ? lo : mid) += re * re + im * im;
        }
        Frame x = {10 * log10(e / len + 1e-12), zc * (double)rate / len, 10 * log10((lo + 1e-12) / (mid + 1e-12))};
        loudest = std::max(loudest, x.db);
        fr.push_back(x);
      }
      bool breath = false;
      for (size_t i = 0; i < fr.size(); i++)
        if ((i < 3 || i + 6 >= fr.size()) && fr[i].crossings > 3500 && fr[i].db >= loudest - 18) breath = true;
      EXPECT_TRUE(breath) << "no breath at its start or end";
      double lo = 1e9, hi = -1e9;
      for (const Frame& x : fr)
        if (x.db >= loudest - 12 && x.crossings < 4500) {
          lo = std::min(lo, x.balance_db);
          hi = std::max(hi, x.balance_db);
        }
      EXPECT_GE(hi - lo, 6.0) << "a held vowel: it buzzes";
    }
  }
}

// Each fighter has a voice of its own: no two share a recording.
TEST_F(DataVoices, FightersDoNotShareRecordings) {
  std::map<std::string, std::string> seen;  // WAV bytes -> first list naming them
  for (VoiceList& l : all_lists()) {
    ASSERT_NO_FATAL_FAILURE(read_defs(&l));
    if (l.path.rfind("char\\", 0) != 0) continue;
    for (auto& d : l.defs) {
      std::string bytes = read_all(d.second);
      auto it = seen.find(bytes);
      if (it != seen.end())
        ADD_FAILURE() << d.second << " is the same recording as " << it->second;
      else
        seen.emplace(bytes, d.second);
    }
  }
}

}  // namespace
