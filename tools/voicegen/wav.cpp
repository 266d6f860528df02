// 16-bit PCM mono WAV files: the plain 44-byte layout the game's loader reads.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pl_files.h"
#include "voicegen.h"

namespace {

void put16(unsigned char* p, uint32_t v) {
  p[0] = (unsigned char)(v & 0xFF);
  p[1] = (unsigned char)((v >> 8) & 0xFF);
}
void put32(unsigned char* p, uint32_t v) {
  // The low half goes first, so the bytes come out little-endian as RIFF wants: 0x11223344 is
  // stored as 44 33 22 11.
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}
uint32_t get32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t get16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

}  // namespace

int vg_write_wav(const char* path, const vg_sound* snd) {
  size_t n = snd->s.size();
  uint32_t data = (uint32_t)(n * 2);
  std::vector<unsigned char> b(44 + data);
  memcpy(&b[0], "RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header, hence 44 - 8 = 36: 100 samples give data
  // = 200, 236 here and a 244-byte file.
  put32(&b[4], 36 + data);
  memcpy(&b[8], "WAVEfmt ", 8);
  put32(&b[16], 16);
  put16(&b[20], 1);  // PCM
  put16(&b[22], 1);  // mono
  put32(&b[24], (uint32_t)snd->rate);
  put32(&b[28], (uint32_t)snd->rate * 2);
  put16(&b[32], 2);
  put16(&b[34], 16);
  memcpy(&b[36], "data", 4);
  put32(&b[40], data);
  for (size_t i = 0; i < n; i++) {
    // Samples beyond full scale are clamped, since the 16-bit cast below would otherwise wrap them
    // to the opposite sign: 1.2 becomes 39320, then 32767.
    long v = lrint(snd->s[i] * 32767.0);
    if (v > 32767) v = 32767;
    if (v < -32767) v = -32767;
    put16(&b[44 + 2 * i], (uint32_t)(uint16_t)(int16_t)v);
  }
  FILE* fp = fopen(path, "wb");
  if (!fp) return 0;
  size_t put = fwrite(b.data(), 1, b.size(), fp);
  // Buffered bytes may reach the disk only at fclose, so its result counts as much as the fwrite
  // count.
  int ok = fclose(fp) == 0 && put == b.size();
  return ok;
}

// Reads what espeak-ng writes: RIFF/WAVE, a 16-bit mono PCM "fmt ", a "data"
// chunk whose size may overstate what is there (it is cut to the file).
int vg_read_wav(const char* path, vg_sound* out, std::string* why) {
  size_t size = 0;
  unsigned char* d = pl_read_file(path, &size);
  if (!d) {
    *why = "cannot read";
    return 0;
  }
  int ok = 0;
  int rate = 0, fmt_ok = 0;
  size_t pos = 12;
  if (size < 12 || memcmp(d, "RIFF", 4) != 0 || memcmp(d + 8, "WAVE", 4) != 0) {
    *why = "not a RIFF/WAVE file";
    // Keeps the chunk loop from running, so a bad header still reaches the free below.
    pos = size;
  }
  while (pos + 8 <= size) {
    uint32_t sz = get32(d + pos + 4);
    const unsigned char* body = d + pos + 8;
    size_t avail = size - pos - 8;
    if (memcmp(d + pos, "fmt ", 4) == 0) {
      if (sz < 16 || avail < 16 || get16(body) != 1 || get16(body + 2) != 1 || get16(body + 14) != 16) {
        *why = "not 16-bit mono PCM";
        break;
      }
      rate = (int)get32(body + 4);
      fmt_ok = 1;
    } else if (memcmp(d + pos, "data", 4) == 0) {
      if (!fmt_ok) {
        *why = "data before fmt";
        break;
      }
      // An odd last byte is dropped by the halving below: 7 bytes give 3 samples.
      size_t bytes = sz < avail ? sz : avail;
      out->rate = rate;
      out->s.resize(bytes / 2);
      for (size_t i = 0; i < bytes / 2; i++) out->s[i] = (int16_t)get16(body + 2 * i) / 32768.0;
      ok = 1;
      break;
    }
    if (sz > avail) break;
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    pos += 8 + (size_t)sz + (sz & 1);
  }
  // Keeps a more exact reason set in the loop; `why` must therefore arrive empty.
  if (!ok && why->empty()) *why = "no data chunk";
  free(d);
  return ok;
}
