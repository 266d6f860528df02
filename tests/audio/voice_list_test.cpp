// Voice lists: keywords, sections, result codes and what stays in the table.
#include <set>

#include "audio_fixtures.h"

using namespace audiotest;

namespace {

// a.wav is 100 frames long, b.wav 50: an entry's length tells which it holds.
constexpr uint32_t A = 100, B = 50;

class AudioVoiceList : public VoiceFixture {
 protected:
  // The base set-up must run first: it makes the scratch folder current, and the relative names
  // below are written there.
  void SetUp() override {
    VoiceFixture::SetUp();
    write_file("a.wav", wav16(constant(A, 1000)));
    write_file("b.wav", wav16(constant(B, 1000)));
  }
  // Returns the numbers of all filled entries, so a comparison catches a voice that loaded
  // unexpectedly as well as one that is absent.
  std::set<int> loaded(const vtp* t) {
    std::set<int> s;
    for (int i = 0; i < VOICE_COUNT; i++)
      if (t[i].buffer) s.insert(i);
    return s;
  }
  // Looks at the flag alone, whether or not the entry holds a voice.
  std::set<int> muted(const vtp* t) {
    std::set<int> s;
    for (int i = 0; i < VOICE_COUNT; i++)
      if (t[i].muted) s.insert(i);
    return s;
  }
};

// One list text with the result code and the table contents it must leave. Code 0 means the end
// keyword was reached, 40 that the text ran out or a line did not scan before it. Entries read
// before a 40 stay loaded, so `loaded` can be filled in a failing case.
struct ListCase {
  const char* name;
  const char* text;
  int32_t code;
  std::set<int> loaded;
  std::set<int> muted;
};

// Keywords match the whole line, and a trailing blank has different results by place. After
// `#VOICEDEF ` the section never opens, so the entry is passed over as header text, yet the end
// keyword still gives 0. Inside the section a keyword with a blank is a line that does not scan
// and gives 40.
const ListCase kLists[] = {
    {"complete", "#VOICEDEF\n0 a.wav\n7 a.wav\n#VOICEALLEND\n", 0, {0, 7}, {}},
    {"no end keyword keeps all", "#VOICEDEF\n0 a.wav\n1 a.wav\n", 40, {0, 1}, {}},
    {"number without name", "#VOICEDEF\n0 a.wav\n12\n3 a.wav\n#VOICEALLEND\n", 40, {0}, {}},
    {"second VOICEDEF does not scan", "#VOICEDEF\n1 a.wav\n#VOICEDEF\n2 a.wav\n#VOICEALLEND\n", 40, {1}, {}},
    {"off and on", "#VOICEDEF\n#VOICEOFF\n2 a.wav\n#VOICEON\n3 a.wav\n#VOICEALLEND\n", 0, {2, 3}, {2}},
    {"off in the header", "#VOICEOFF\n#VOICEDEF\n4 a.wav\n#VOICEALLEND\n", 0, {4}, {4}},
    {"header junk ignored", "my voices\n5 a.wav\n#VOICEDEFX\n#VOICEDEF\n6 a.wav\n#VOICEALLEND\n", 0, {6}, {}},
    {"comments and empty lines", ";list\n\n#VOICEDEF\n;1 a.wav\n\n8 a.wav\n#VOICEALLEND\n", 0, {8}, {}},
    {"a line of blanks does not scan", "#VOICEDEF\n9 a.wav\n   \n#VOICEALLEND\n", 40, {9}, {}},
    {"VOICEDEF with a trailing blank", "#VOICEDEF \n1 a.wav\n#VOICEALLEND\n", 0, {}, {}},
    {"end keyword with a trailing blank", "#VOICEDEF\n1 a.wav\n#VOICEALLEND \n", 40, {1}, {}},
    {"VOICEOFF with a trailing blank", "#VOICEDEF\n#VOICEOFF \n", 40, {}, {}},
    {"CRLF reads as LF", "#VOICEDEF\r\n#VOICEOFF\r\n2 a.wav\r\n#VOICEON\r\n3 a.wav\r\n#VOICEALLEND\r\n", 0, {2, 3}, {2}},
    {"end keyword without line end", "#VOICEDEF\n0 a.wav\n#VOICEALLEND", 0, {0}, {}},
    {"numbers outside the table", "#VOICEDEF\n48 a.wav\n-1 a.wav\n4 a.wav\n#VOICEALLEND\n", 0, {4}, {}},
    // A number beyond an int is a bad number, not a voice that wraps to 10.
    {"number beyond an int", "#VOICEDEF\n4 a.wav\n4294967306 a.wav\n5 a.wav\n#VOICEALLEND\n", 40, {4}, {}},
    {"number far beyond an int", "#VOICEDEF\n99999999999999999999 a.wav\n#VOICEALLEND\n", 40, {}, {}},
    {"last entry", "#VOICEDEF\n47 a.wav\n#VOICEALLEND\n", 0, {47}, {}},
    {"text after the name ignored", "#VOICEDEF\n10 a.wav hit sound\n11\ta.wav\n#VOICEALLEND\n", 0, {10, 11}, {}},
    {"missing WAV is no error", "#VOICEDEF\n1 nothere.wav\n2 a.wav\n#VOICEALLEND\n", 0, {2}, {}},
    {"backslash in a name", "#VOICEDEF\n3 snd\\a.wav\n#VOICEALLEND\n", 0, {3}, {}},
    {"empty file", "", 40, {}, {}},
};

TEST_F(AudioVoiceList, KeywordsSectionsAndCodes) {
  // Needed by the backslash case, where `snd\a.wav` in the list must find this file.
  write_file("snd/a.wav", wav16(constant(A, 1000)));
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.name);
    // All cases share p1voice, so a buffer or muted flag left by the previous case would show up
    // in the sets compared below.
    release_voice(p1voice, VOICE_COUNT);
    init_voice(p1voice, VOICE_COUNT);
    write_file("list.txt", c.text);
    EXPECT_EQ(loadvoicecfg("list.txt", p1voice), c.code);
    EXPECT_EQ(loaded(p1voice), c.loaded);
    EXPECT_EQ(muted(p1voice), c.muted);
  }
}

TEST_F(AudioVoiceList, LongNameIsCutNotOverrun) {
  // The first piece is `5 ` and 252 x's, which scans but names no file. The second, 48 x's and
  // `.wav`, has no number, so reading stops with 40 before entry 6.
  std::string line = "#VOICEDEF\n5 " + std::string(300, 'x') + ".wav\n6 a.wav\n#VOICEALLEND\n";
  write_file("list.txt", line);
  // The 300-character line comes in pieces of 254: its tail is a line of its
  // own that does not scan.
  EXPECT_EQ(loadvoicecfg("list.txt", p1voice), 40);
  EXPECT_EQ(loaded(p1voice), std::set<int>{});
  // At 152 characters this line is read whole. Its file does not exist, which is no error, so
  // reading goes on to entry 6.
  write_file("list.txt", "#VOICEDEF\n5 " + std::string(150, 'y') + "\n6 a.wav\n#VOICEALLEND\n");
  EXPECT_EQ(loadvoicecfg("list.txt", p1voice), 0);
  EXPECT_EQ(loaded(p1voice), std::set<int>{6});
}

TEST_F(AudioVoiceList, MissingListAndParentRetry) {
  EXPECT_EQ(loadvoicecfg("voice\\none.txt", systemvoice), 39);

  // The list is found one folder up; the WAV names in it are opened from the
  // current folder as written, without the retry.
  write_file("voice/sysvoice.txt", "#VOICEDEF\n1 a.wav\n2 up.wav\n#VOICEALLEND\n");
  write_file("up.wav", wav16(constant(A, 1000)));
  std::filesystem::create_directories("game");
  std::filesystem::current_path("game");
  // Same name as the file one folder up but 50 frames instead of 100, so the length below tells
  // which of the two was opened.
  write_file("a.wav", wav16(constant(B, 1000)));
  EXPECT_EQ(loadvoicecfg("voice\\sysvoice.txt", systemvoice), 0);
  ASSERT_NE(systemvoice[1].buffer, nullptr);
  EXPECT_EQ(pl_sound_frames(systemvoice[1].buffer), B);
  // up.wav exists only in the parent folder, so the entry stays empty while the list still returns
  // 0.
  EXPECT_EQ(systemvoice[2].buffer, nullptr);
}

TEST_F(AudioVoiceList, ShorterSecondListKeepsWhatItDoesNotName) {
  write_file("first.txt",
             "#VOICEDEF\n#VOICEOFF\n0 a.wav\n#VOICEON\n1 a.wav\n2 a.wav\n3 a.wav\n#VOICEALLEND\n");
  // A number named again with a file that does not load loses its old voice.
  write_file("second.txt", "#VOICEDEF\n1 b.wav\n3 none.wav\n#VOICEALLEND\n");
  ASSERT_EQ(loadvoicecfg("first.txt", p2voice), 0);
  // Comparing this pointer after the second list shows that entry 2 was left alone, not loaded
  // again from the same file.
  pl_sound* kept = p2voice[2].buffer;
  // Started before the second list, so that list replaces a voice that is sounding.
  voiceplay(p2voice, 1);
  ASSERT_EQ(loadvoicecfg("second.txt", p2voice), 0);
  EXPECT_EQ(p2voice[2].buffer, kept);
  EXPECT_EQ(pl_sound_frames(p2voice[1].buffer), B);
  EXPECT_EQ(loaded(p2voice), (std::set<int>{0, 1, 2}));
  // Entry 0 was muted by the first list, and loading a second one does not clear the flag of an
  // entry it does not name.
  EXPECT_EQ(muted(p2voice), std::set<int>{0});
  // The replaced voice was the one started last: it no longer counts as playing.
  EXPECT_EQ(isvoiceplay(), 0);
  // Entry 2 still sounds the first list's voice.
  voiceplay(p2voice, 2);
  // 120 frames reach past the voice's 100, so frame 99 is its last and frame 100 is silent. The
  // replaced voice 1 was also 100 frames long; if it were still mixed, frame 99 would read 2000.
  std::vector<int16_t> mix = pull(120);
  EXPECT_EQ(mix[2 * (A - 1)], 1000);
  EXPECT_EQ(mix[2 * A], 0);
}

TEST_F(AudioVoiceList, UnsupportedFormatEndsTheListWith43) {
  // Format tag 3 is floating-point PCM. The chunks are otherwise well formed, so the format alone
  // causes the refusal.
  write_file("float.wav", riff("WAVE", chunk("fmt ", fmt_body(3, 1, 44100, 32)) + chunk("data", Bytes(40, '\0'))));
  write_file("list.txt", "#VOICEDEF\n1 a.wav\n2 float.wav\n3 a.wav\n#VOICEALLEND\n");
  // Unlike a missing WAV, which is skipped, this stops the reading: entry 3 names a good file but
  // is never loaded.
  EXPECT_EQ(loadvoicecfg("list.txt", p1voice), 43);
  EXPECT_EQ(loaded(p1voice), std::set<int>{1});
}

// Built on ScratchDir and not VoiceFixture, because these tests need the real opening path. Each
// one must therefore open, initialise, release and close by itself.
class AudioDevice : public ScratchDir {};

TEST_F(AudioDevice, NoDeviceReadsListsButLoadsAndPlaysNothing) {
  const char* old = getenv("SDL_AUDIODRIVER");
  // Copied at once, since the `setenv` below may invalidate the pointer that `getenv` returned.
  std::string keep = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  pl_audio_set_manual(0);
  EXPECT_EQ(open_dsound(nullptr), 0);
  EXPECT_EQ(drivemode, 1);
  EXPECT_EQ(lpDS, nullptr);
  setenv("SDL_AUDIODRIVER", keep.c_str(), 1);

  init_voice(systemvoice, VOICE_COUNT);
  auto dir = root;
  write_file((dir / "a.wav").string(), wav16(constant(A, 1000)));
  write_file((dir / "list.txt").string(), "#VOICEDEF\n1 " + (dir / "a.wav").string() + "\n#VOICEALLEND\n");
  EXPECT_EQ(loadvoicecfg((dir / "list.txt").string().c_str(), systemvoice), 0);
  EXPECT_EQ(systemvoice[1].buffer, nullptr);
  int32_t err = -1;
  EXPECT_EQ(loadvoice((dir / "a.wav").string().c_str(), &err), nullptr);
  // Without a device the result is null but the error stays 0, so a caller has to check the
  // pointer and not only the code.
  EXPECT_EQ(err, 0);
  voiceplay(systemvoice, 1);
  voiceplay(systemvoice, 48);
  EXPECT_EQ(isvoiceplay(), 0);
  release_voice(systemvoice, VOICE_COUNT);
  close_dsound();
  // A global that the failed open set to 1. It is put back so that the value does not carry over
  // into later tests.
  drivemode = 0;
}

// The real device path with SDL's dummy driver: the audio thread mixes while
// voices start and are released; nothing here depends on its timing.
TEST_F(AudioDevice, DummyDeviceOpensPlaysAndCloses) {
  pl_audio_set_manual(0);
  if (open_dsound(nullptr) != 1) GTEST_SKIP() << "no SDL audio driver";
  EXPECT_EQ(drivemode, 0);
  EXPECT_EQ(pl_audio_rate(), PL_AUDIO_RATE);
  init_voice(systemvoice, VOICE_COUNT);
  auto dir = root;
  std::string wav = (dir / "a.wav").string();
  // 2000 frames at 22050 Hz last about 90 ms, far longer than the 1 ms sleep, so a release
  // normally comes while the voice is still playing.
  write_file(wav, wav16(constant(2000, 1000), 22050));
  int32_t err = -1;
  for (int round = 0; round < 20; round++) {
    // Loaded anew in every round because the release at the end of the round empties the entry.
    systemvoice[4].buffer = loadvoice(wav.c_str(), &err);
    ASSERT_NE(systemvoice[4].buffer, nullptr);
    voiceplay(systemvoice, 4);
    voiceplay(systemvoice, 4);
    usleep(1000);
    release_voice(systemvoice, VOICE_COUNT);
  }
  close_dsound();
}

}  // namespace
