// WAV voice files from outside: every chunk size is checked before use, and
// whatever loads must mix.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "audio.h"

static char path[64];

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pl_audio_set_manual(44100);
  open_dsound(nullptr);
  snprintf(path, sizeof path, "/tmp/tv_fuzz_wav_%d.wav", (int)getpid());
  atexit([] { unlink(path); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* fp = fopen(path, "wb");
  if (!fp) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  int32_t err = 0;
  systemvoice[0].buffer = loadvoice(path, &err);
  voiceplay(systemvoice, 0);
  int16_t out[2 * 256];
  pl_audio_render(out, 256);
  release_voice(systemvoice, 1);
  return 0;
}
