// Voices: the voice lists and their WAV files in the three voice tables.
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "audio.h"
#include "data_scan.h"
#include "pl_files.h"

vtp systemvoice[VOICE_COUNT];
vtp p1voice[VOICE_COUNT];
vtp p2voice[VOICE_COUNT];
pl_audio_out* lpDS;
int8_t drivemode;
vtp* nowplayptr;
pl_waveformat wfmt;
pl_sound* multibuffer[VOICE_POOL];

void transmes(void) {}

int32_t open_dsound(void* window) {
  drivemode = 0;
  lpDS = pl_audio_open();
  if (!lpDS) {
    drivemode = 1;
    return 0;
  }
  for (int i = 0; i < VOICE_POOL; i++) multibuffer[i] = nullptr;
  return 1;
}

void close_dsound(void) {
  for (int i = 0; i < VOICE_POOL; i++) {
    if (multibuffer[i]) {
      pl_sound_stop(multibuffer[i]);
      pl_sound_release(multibuffer[i]);
      multibuffer[i] = nullptr;
    }
  }
  if (lpDS) {
    pl_audio_close();
    lpDS = nullptr;
  }
}

int32_t init_voice(vtp* table, int32_t count) {
  nowplayptr = nullptr;
  for (int32_t i = 0; i < count; i++) {
    transmes();
    table[i].muted = 0;
    table[i].buffer = nullptr;
  }
  return 1;
}

void release_voice(vtp* table, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    transmes();
    if (table[i].buffer) {
      pl_sound_stop(table[i].buffer);
      pl_sound_release(table[i].buffer);
      table[i].buffer = nullptr;
    }
    // A released voice can no longer be the one started last.
    if (nowplayptr == &table[i]) nowplayptr = nullptr;
  }
}

// "%d %s": a number, then one word of at most 99 characters; what follows the
// word is ignored. 0 when either is missing.
static int scan_definition(const char* line, int32_t* number, char word[SCAN_WORD_MAX + 1]) {
  void* out[2] = {number, word};
  return scan_line(line, "ds", out) == 2;
}

int32_t loadvoicecfg(const char* path, vtp* table) {
  pl_lines in;
  if (!pl_lines_open(&in, path)) return VOICE_ERR_OPEN;
  uint8_t muted = 0;
  int defs = 0;
  char line[PL_LINE_MAX + 1];
  for (;;) {
    int got = pl_lines_next(&in, line);
    transmes();
    if (!got) {
      pl_lines_close(&in);
      return VOICE_ERR_FORMAT;
    }
    if (strcmp(line, "#VOICEALLEND") == 0) {
      pl_lines_close(&in);
      return VOICE_OK;
    }
    if (strcmp(line, "#VOICEON") == 0) {
      muted = 0;
      continue;
    }
    if (strcmp(line, "#VOICEOFF") == 0) {
      muted = 1;
      continue;
    }
    if (!defs) {
      if (strcmp(line, "#VOICEDEF") == 0) defs = 1;
      continue;
    }
    int32_t number;
    char word[SCAN_WORD_MAX + 1];
    if (!scan_definition(line, &number, word)) {
      pl_lines_close(&in);
      return VOICE_ERR_FORMAT;
    }
    if (number < 0 || number >= VOICE_COUNT) continue;  // no such voice: the line is ignored
    vtp* v = &table[number];
    v->muted = muted;
    if (v->buffer) {
      pl_sound_stop(v->buffer);
      pl_sound_release(v->buffer);
      if (nowplayptr == v) nowplayptr = nullptr;
    }
    int32_t err = 0;
    v->buffer = loadvoice(word, &err);
    if (err) {
      pl_lines_close(&in);
      return err;
    }
  }
}

static uint32_t le32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static uint16_t le16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

// Finds a chunk among the chunks from `pos` to `end` (each followed by its pad
// byte when its size is odd). Gives the offset of its data and its size as
// written; the size may reach past `end`.
static int find_chunk(const unsigned char* d, size_t pos, size_t end, const char* id,
                      size_t* off, uint32_t* size) {
  while (pos <= end && end - pos >= 8) {
    uint32_t sz = le32(d + pos + 4);
    if (memcmp(d + pos, id, 4) == 0) {
      *off = pos + 8;
      *size = sz;
      return 1;
    }
    uint64_t next = (uint64_t)pos + 8 + sz + (sz & 1);
    if (next > end) return 0;
    pos = (size_t)next;
  }
  return 0;
}

// The WAV layout: a RIFF chunk of form "WAVE" holding "fmt " and, after it,
// "data". Returns 1 with the format and the sample's place, 0 when the file is
// not a readable WAV.
static int parse_wav(const unsigned char* d, size_t size, pl_waveformat* fmt,
                     size_t* data_off, uint32_t* data_size) {
  size_t pos = 0, off = 0, riff_end = 0;
  uint32_t sz = 0;
  for (;;) {
    if (!find_chunk(d, pos, size, "RIFF", &off, &sz)) return 0;
    riff_end = (uint64_t)off + sz < size ? off + sz : size;
    if (riff_end - off >= 4 && memcmp(d + off, "WAVE", 4) == 0) break;
    uint64_t next = (uint64_t)off + sz + (sz & 1);
    if (next >= size) return 0;
    pos = (size_t)next;
  }
  size_t foff;
  uint32_t fsize;
  if (!find_chunk(d, off + 4, riff_end, "fmt ", &foff, &fsize)) return 0;
  if (fsize < 16 || fsize > riff_end - foff) return 0;
  // Only the record's own 18 bytes are taken; an extensible chunk's tail is
  // looked at for its sub-format only.
  unsigned char rec[PL_WAVEFORMAT_BYTES];
  memset(rec, 0, sizeof rec);
  memcpy(rec, d + foff, fsize < sizeof rec ? fsize : sizeof rec);
  pl_waveformat f;
  f.wFormatTag = le16(rec);
  f.nChannels = le16(rec + 2);
  f.nSamplesPerSec = le32(rec + 4);
  f.nAvgBytesPerSec = le32(rec + 8);
  f.nBlockAlign = le16(rec + 12);
  f.wBitsPerSample = le16(rec + 14);
  f.cbSize = 0;  // nothing of the record reaches past its 18 bytes
  if (f.wFormatTag == PL_WAVE_FORMAT_EXTENSIBLE && fsize >= 40) {
    static const unsigned char pcm_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    const unsigned char* sub = d + foff + 24;
    if (le16(sub) == PL_WAVE_FORMAT_PCM && memcmp(sub + 2, pcm_tail, 14) == 0)
      f.wFormatTag = PL_WAVE_FORMAT_PCM;
  }
  size_t after = foff + fsize + (fsize & 1);
  if (after > riff_end) after = riff_end;
  size_t doff;
  uint32_t dsize;
  if (!find_chunk(d, after, riff_end, "data", &doff, &dsize)) return 0;
  if (dsize > riff_end - doff) return 0;  // more than the RIFF chunk and the file hold
  *fmt = f;
  *data_off = doff;
  *data_size = dsize;
  return 1;
}

pl_sound* loadvoice(const char* path, int32_t* error) {
  int32_t unused;
  if (!error) error = &unused;
  *error = 0;
  if (drivemode == 1) return nullptr;
  size_t size;
  unsigned char* file = pl_read_file(path, &size);
  if (!file) return nullptr;
  pl_waveformat f;
  size_t off;
  uint32_t dsize;
  if (!parse_wav(file, size, &f, &off, &dsize)) {
    free(file);
    return nullptr;
  }
  // An empty sample (or less than one frame of it) is no voice, not an error.
  if (dsize == 0 || (f.nBlockAlign && dsize < f.nBlockAlign)) {
    free(file);
    return nullptr;
  }
  wfmt = f;
  pl_sound* s = pl_sound_create(&wfmt, file + off, dsize);
  free(file);
  if (!s) *error = VOICE_ERR_BUFFER;
  return s;
}

void voiceplay(vtp* table, int32_t number) {
  if (drivemode == 1 || !table) return;
  if (number < 0 || number >= VOICE_COUNT) return;
  vtp* v = &table[number];
  if (v->muted || !v->buffer) return;
  if (pl_sound_playing(v->buffer)) {
    pl_sound_stop(v->buffer);
    pl_sound_rewind(v->buffer);
  }
  pl_sound_play(v->buffer);
  nowplayptr = v;
}

int32_t isvoiceplay(void) {
  if (!nowplayptr || !nowplayptr->buffer) return 0;
  return pl_sound_playing(nowplayptr->buffer) ? 1 : 0;
}

void multiplexvoice(pl_sound* buffer) {
  for (int i = 0; i < VOICE_POOL; i++) {
    if (multibuffer[i] && !pl_sound_playing(multibuffer[i])) {
      pl_sound_stop(multibuffer[i]);
      pl_sound_release(multibuffer[i]);
      multibuffer[i] = nullptr;
    }
  }
}
