// Voice lists from anywhere, in a small folder with real WAV files: the list
// must stay inside the 48 voices, every voice it loaded must play, and the
// table must release cleanly.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio.h"

namespace {

void le(FILE* fp, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) fputc((int)((v >> (8 * i)) & 0xFF), fp);
}

// A PCM WAV of `frames` frames.
void wav(const char* name, int channels, int bits, int rate, int frames) {
  FILE* fp = fopen(name, "wb");
  if (!fp) return;
  const uint32_t data = (uint32_t)(frames * channels * bits / 8);
  fwrite("RIFF", 1, 4, fp);
  le(fp, 36 + data, 4);
  fwrite("WAVEfmt ", 1, 8, fp);
  le(fp, 16, 4);
  le(fp, 1, 2);
  le(fp, (uint32_t)channels, 2);
  le(fp, (uint32_t)rate, 4);
  le(fp, (uint32_t)(rate * channels * bits / 8), 4);
  le(fp, (uint32_t)(channels * bits / 8), 2);
  le(fp, (uint32_t)bits, 2);
  fwrite("data", 1, 4, fp);
  le(fp, data, 4);
  for (uint32_t i = 0; i < data; i++) fputc((int)(i * 37 & 0xFF), fp);
  fclose(fp);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char dir[64];
  snprintf(dir, sizeof dir, "/tmp/tv_fuzz_voice_%d", (int)getpid());
  mkdir(dir, 0700);
  if (chdir(dir) != 0) abort();
  mkdir("snd", 0700);
  wav("snd/a.wav", 1, 16, 22050, 400);
  wav("snd/b.wav", 2, 8, 11025, 300);
  wav("c.wav", 2, 16, 44100, 100);
  pl_audio_set_manual(22050);
  open_dsound(nullptr);
  init_voice(p1voice, VOICE_COUNT);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* fp = fopen("list.txt", "wb");
  if (!fp) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  loadvoicecfg("list.txt", p1voice);
  for (int32_t n = -2; n < VOICE_COUNT + 2; n++) {
    voiceplay(p1voice, n);
    // A voice the list loaded, and did not silence, is playing now.
    const bool loaded = n >= 0 && n < VOICE_COUNT && p1voice[n].buffer && !p1voice[n].muted;
    if (loaded && drivemode != 1 && !pl_sound_playing(p1voice[n].buffer)) __builtin_trap();
  }
  int16_t out[2 * 256];
  pl_audio_render(out, 256);
  release_voice(p1voice, VOICE_COUNT);
  init_voice(p1voice, VOICE_COUNT);
  return 0;
}
