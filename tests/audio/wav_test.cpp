// WAV files: the chunks read, their bounds, and the formats taken.
#include "audio_fixtures.h"

using namespace audiotest;

namespace {

// Builds a 40-byte fmt body: the 16 bytes of fmt_body, then 2 + 2 + 4 + 2 + 14 more. tag is the
// outer format and sub_tag the one inside the GUID, so a case can set 0xFFFE outside and PCM or
// float inside.
Bytes fmt40(uint16_t tag, uint16_t sub_tag) {
  Bytes b = fmt_body(tag, 1, 44100, 16);
  put16(b, 22);      // extra-size count
  put16(b, 16);      // valid bits
  put32(b, 4);       // channel mask
  put16(b, sub_tag); // sub-format GUID: tag, then the fixed tail
  static const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  // The explicit length keeps all 14 bytes; built from the pointer alone, the string would end at
  // the first zero.
  b += Bytes((const char*)tail, 14);
  return b;
}

// Works on its own copy and overwrites bytes 4 to 7, the little-endian RIFF size, leaving the
// chunks as they were. The file must have at least 8 bytes.
Bytes with_riff_size(Bytes file, uint32_t size) {
  file[4] = (char)(size & 0xFF);
  file[5] = (char)((size >> 8) & 0xFF);
  file[6] = (char)((size >> 16) & 0xFF);
  file[7] = (char)(size >> 24);
  return file;
}

struct WavCase {
  const char* name;
  Bytes file;
  uint32_t frames;  // 0 = no voice
  // The table expects 43 where a fmt chunk is read but its format is refused, and 0 where the
  // layout is at fault, so no voice with error 0 is a valid outcome.
  int32_t error;
};

std::vector<WavCase> cases() {
  const Bytes fmt16 = chunk("fmt ", fmt_body(1, 1, 44100, 16));
  const Bytes data8 = chunk("data", pcm16(constant(8, 500)));
  // The header claims 1000 bytes but only the 8 samples, 16 bytes, follow.
  Bytes data_big("data", 4);
  put32(data_big, 1000);
  data_big += pcm16(constant(8, 500));
  // The stated size matches the 14 bytes present, so this chunk is whole and only too short for
  // the bits-per-sample field.
  Bytes fmt14("fmt ", 4);
  put32(fmt14, 14);
  fmt14 += fmt_body(1, 1, 44100, 16).substr(0, 14);
  Bytes fmt_cut("fmt ", 4);  // the file ends inside the chunk
  put32(fmt_cut, 16);
  fmt_cut += fmt_body(1, 1, 44100, 16).substr(0, 10);
  // Frames are samples divided by channels: 8 samples in stereo give 4. The size 4 + 24 + 8 + 4
  // counts the form type, the fmt chunk, the data header and only 4 of the 16 data bytes, so the
  // data overruns the RIFF chunk although the file itself goes on.
  return {
      {"16-bit mono", wav16(constant(8, 500)), 8, 0},
      {"16-bit stereo", wav16(constant(8, 500), 22050, 2), 4, 0},
      {"8-bit mono", wav8(Bytes(9, '\x90'), 11025), 9, 0},
      {"8-bit stereo", wav8(Bytes(10, '\x90'), 8000, 2), 5, 0},
      {"not RIFF", "RIFX" + wav16(constant(8, 500)).substr(4), 0, 0},
      {"form not WAVE", riff("AVI ", fmt16 + data8), 0, 0},
      {"WAVE after another RIFF", riff("AVI ", Bytes(3, 'x')) + wav16(constant(6, 500)), 6, 0},
      {"no fmt", riff("WAVE", data8), 0, 0},
      {"no data", riff("WAVE", fmt16), 0, 0},
      {"data before fmt", riff("WAVE", data8 + fmt16), 0, 0},
      {"fmt of 40, PCM with extra bytes", riff("WAVE", chunk("fmt ", fmt40(1, 1)) + data8), 8, 0},
      {"fmt of 40, extensible PCM", riff("WAVE", chunk("fmt ", fmt40(0xFFFE, 1)) + data8), 8, 0},
      {"fmt of 40, extensible float", riff("WAVE", chunk("fmt ", fmt40(0xFFFE, 3)) + data8), 0, 43},
      {"fmt of 14", riff("WAVE", fmt14 + data8), 0, 0},
      {"fmt cut by the file end", Bytes("RIFF\x1e\0\0\0WAVE", 12) + fmt_cut, 0, 0},
      {"odd chunk before data", riff("WAVE", fmt16 + chunk("LIST", "abc") + data8), 8, 0},
      {"odd chunk before fmt", riff("WAVE", chunk("junk", "x") + fmt16 + data8), 8, 0},
      {"data larger than the file", riff("WAVE", fmt16 + data_big), 0, 0},
      {"data larger than the RIFF chunk", with_riff_size(wav16(constant(8, 500)), 4 + 24 + 8 + 4) + Bytes(32, '\0'), 0, 0},
      {"RIFF size past the file end", with_riff_size(wav16(constant(8, 500)), 100000), 8, 0},
      {"empty data", riff("WAVE", fmt16 + chunk("data", "")), 0, 0},
      {"less than one frame", riff("WAVE", fmt16 + chunk("data", "z")), 0, 0},
      {"odd data size drops the half frame", riff("WAVE", fmt16 + chunk("data", pcm16(constant(4, 1)) + "z")), 4, 0},
      {"float format", riff("WAVE", chunk("fmt ", fmt_body(3, 1, 44100, 32)) + data8), 0, 43},
      {"24-bit", riff("WAVE", chunk("fmt ", fmt_body(1, 1, 44100, 24)) + chunk("data", Bytes(12, '\0'))), 0, 43},
      {"three channels", riff("WAVE", chunk("fmt ", fmt_body(1, 3, 44100, 16)) + data8), 0, 43},
      {"rate 0", riff("WAVE", chunk("fmt ", fmt_body(1, 1, 0, 16)) + data8), 0, 43},
      {"empty file", "", 0, 0},
      {"header only", "RIFF", 0, 0},
  };
}

class AudioWav : public VoiceFixture {};

TEST_F(AudioWav, ChunksBoundsAndFormats) {
  for (const WavCase& c : cases()) {
    SCOPED_TRACE(c.name);
    write_file("v.wav", c.file);
    // No case expects -1, so the check on err also fails if the loader leaves it unwritten.
    int32_t err = -1;
    pl_sound* s = loadvoice("v.wav", &err);
    EXPECT_EQ(err, c.error);
    EXPECT_EQ(pl_sound_frames(s), c.frames);
    pl_sound_release(s);
  }
  // A missing file must look like a bad layout: no voice, and error 0 rather than 43.
  int32_t err = -1;
  EXPECT_EQ(loadvoice("missing.wav", &err), nullptr);
  EXPECT_EQ(err, 0);
}

// The 40-byte chunk must end up in wfmt as plain PCM: the tag 0xFFFE is replaced by the
// sub-format's and cbSize is 0 although the file says 22. Block align is 1 channel x 16 bits / 8 =
// 2.
TEST_F(AudioWav, LongFormatChunkFillsOnlyTheRecord) {
  write_file("v.wav", riff("WAVE", chunk("fmt ", fmt40(0xFFFE, 1)) + chunk("data", pcm16(constant(8, 500)))));
  int32_t err = -1;
  pl_sound* s = loadvoice("v.wav", &err);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(wfmt.wFormatTag, PL_WAVE_FORMAT_PCM);
  EXPECT_EQ(wfmt.nChannels, 1);
  EXPECT_EQ(wfmt.nSamplesPerSec, 44100u);
  EXPECT_EQ(wfmt.nBlockAlign, 2);
  EXPECT_EQ(wfmt.wBitsPerSample, 16);
  EXPECT_EQ(wfmt.cbSize, 0);
  pl_sound_release(s);
}

}  // namespace
