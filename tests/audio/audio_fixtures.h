// Fixtures for the sound tests: a scratch folder as the current directory, WAV
// and MIDI files built byte by byte, and the mix pulled by hand.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio.h"

namespace audiotest {

using Bytes = std::string;

inline void put16(Bytes& b, uint32_t v) {
  b += (char)(v & 0xFF);
  b += (char)((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A chunk with its pad byte after an odd size.
inline Bytes chunk(const char* id, const Bytes& body) {
  Bytes b(id, 4);
  put32(b, (uint32_t)body.size());
  b += body;
  if (body.size() & 1) b += '\0';
  return b;
}

inline Bytes riff(const char* form, const Bytes& chunks) { return chunk("RIFF", Bytes(form, 4) + chunks); }

// The 16-byte PCM form of the format record.
inline Bytes fmt_body(uint16_t tag, uint16_t ch, uint32_t rate, uint16_t bits) {
  Bytes b;
  put16(b, tag);
  put16(b, ch);
  put32(b, rate);
  put32(b, rate * ch * bits / 8);
  put16(b, (uint16_t)(ch * bits / 8));
  put16(b, bits);
  return b;
}

inline Bytes pcm16(const std::vector<int16_t>& s) {
  Bytes b;
  for (int16_t v : s) put16(b, (uint16_t)v);
  return b;
}

inline Bytes wav16(const std::vector<int16_t>& samples, uint32_t rate = 44100, uint16_t ch = 1) {
  return riff("WAVE", chunk("fmt ", fmt_body(1, ch, rate, 16)) + chunk("data", pcm16(samples)));
}

inline Bytes wav8(const Bytes& samples, uint32_t rate = 44100, uint16_t ch = 1) {
  return riff("WAVE", chunk("fmt ", fmt_body(1, ch, rate, 8)) + chunk("data", samples));
}

inline std::vector<int16_t> constant(size_t frames, int16_t v) { return std::vector<int16_t>(frames, v); }

inline void write_file(const std::string& path, const Bytes& data) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  FILE* fp = fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr) << path;
  fwrite(data.data(), 1, data.size(), fp);
  fclose(fp);
}

// Pulls `frames` stereo frames from the mixer.
inline std::vector<int16_t> pull(int frames) {
  std::vector<int16_t> out((size_t)frames * 2);
  pl_audio_render(out.data(), frames);
  return out;
}

inline int peak(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
  int m = 0;
  for (size_t i = from; i < v.size() && i < to; i++) m = std::max(m, std::abs((int)v[i]));
  return m;
}

// A scratch folder that is the current directory for the test's time.
class ScratchDir : public ::testing::Test {
 protected:
  std::filesystem::path old_cwd, root;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/tv_audio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::current_path(root);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Voices with the mixer pulled by hand at 44100 Hz, no device.
class VoiceFixture : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    pl_audio_set_manual(44100);
    ASSERT_EQ(open_dsound(nullptr), 1);
    ASSERT_EQ(drivemode, 0);
    init_voice(systemvoice, VOICE_COUNT);
    init_voice(p1voice, VOICE_COUNT);
    init_voice(p2voice, VOICE_COUNT);
  }
  void TearDown() override {
    release_voice(p1voice, VOICE_COUNT);
    release_voice(p2voice, VOICE_COUNT);
    release_voice(systemvoice, VOICE_COUNT);
    close_dsound();
    pl_audio_set_manual(0);
    ScratchDir::TearDown();
  }
};

}  // namespace audiotest
