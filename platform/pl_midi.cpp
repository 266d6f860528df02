#include "pl_midi.h"

#include <fluidsynth.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include "pl_audio.h"
#include "pl_files.h"

// One timed event of the merged tune. Status 0 marks a track's end.
typedef struct midi_ev {
  uint64_t us;
  uint8_t st, d1, d2;
  uint32_t sx_off, sx_len;  // system-exclusive bytes (without F0 / F7)
} midi_ev;

struct pl_midi_song {
  midi_ev* ev;
  size_t n;
  unsigned char* sysex;
  uint64_t length_us;
  int repeat;
};

struct pl_midi_player {
  fluid_settings_t* settings;
  fluid_synth_t* synth;  // set under the mixer's lock once the SoundFont is in
  // The SoundFont loads on a thread of its own, off the start-up path.
  pthread_t loader;
  int loader_running;
  fluid_synth_t* loading;
  int has_out;
  int rate;
  // Sequencer state, guarded by the mixer's lock.
  pl_midi_song* song;
  int playing;
  uint64_t pos;   // output frames since the start of the current pass
  size_t next;    // next event to send
};

static char g_soundfont[1024];
static int g_soundfont_set;

void pl_midi_set_soundfont(const char* path) {
  snprintf(g_soundfont, sizeof g_soundfont, "%s", path ? path : "");
  g_soundfont_set = 1;
}

// The copy the build puts into the data tree comes first, the system's second.
const char* pl_midi_soundfont(void) {
  if (!g_soundfont_set) {
    char cwd[900];
    if (access("music/sound.sf2", R_OK) == 0 && getcwd(cwd, sizeof cwd))
      snprintf(g_soundfont, sizeof g_soundfont, "%s/music/sound.sf2", cwd);
    else
      snprintf(g_soundfont, sizeof g_soundfont, "%s", "/usr/share/sounds/sf2/TimGM6mb.sf2");
    g_soundfont_set = 1;
  }
  return g_soundfont;
}

// A missing SoundFont is said once, however many players come and go.
static void name_missing_soundfont(const char* what) {
  static int named;
  if (named) return;
  named = 1;
  fprintf(stderr, "tovalune: %s %s; music stays silent\n", what, pl_midi_soundfont());
}

// ---- parsing ----

typedef struct raw_ev {
  uint64_t tick;
  uint64_t seq;  // file order, keeps simultaneous events in order
  uint8_t st, d1, d2;
  uint8_t is_tempo;
  uint32_t tempo;
  uint32_t sx_off, sx_len;
} raw_ev;

typedef struct parse_buf {
  raw_ev* ev;
  size_t n, cap;
  unsigned char* sx;
  size_t sxn, sxcap;
} parse_buf;

static int push_ev(parse_buf* b, const raw_ev* e) {
  if (b->n == b->cap) {
    size_t cap = b->cap ? b->cap * 2 : 256;
    raw_ev* ne = (raw_ev*)realloc(b->ev, cap * sizeof *ne);
    if (!ne) return 0;
    b->ev = ne;
    b->cap = cap;
  }
  b->ev[b->n] = *e;
  b->ev[b->n].seq = b->n;
  b->n++;
  return 1;
}

static int push_sysex(parse_buf* b, const unsigned char* p, size_t len, uint32_t* off) {
  if (b->sxn + len > 0xFFFFFFFFu) return 0;
  if (b->sxn + len > b->sxcap) {
    size_t cap = b->sxcap ? b->sxcap : 256;
    while (cap < b->sxn + len) cap *= 2;
    unsigned char* ns = (unsigned char*)realloc(b->sx, cap);
    if (!ns) return 0;
    b->sx = ns;
    b->sxcap = cap;
  }
  memcpy(b->sx + b->sxn, p, len);
  *off = (uint32_t)b->sxn;
  b->sxn += len;
  return 1;
}

static uint32_t be32(const unsigned char* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
static uint16_t be16(const unsigned char* p) { return (uint16_t)(p[0] << 8 | p[1]); }

// Variable-length quantity of at most four bytes; 0 when it runs past `end`.
static int read_vlq(const unsigned char** p, const unsigned char* end, uint32_t* out) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) {
    if (*p >= end) return 0;
    unsigned char c = *(*p)++;
    v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) {
      *out = v;
      return 1;
    }
  }
  return 0;
}

// One track; a track cut short keeps the events before the cut.
static int parse_track(parse_buf* b, const unsigned char* p, const unsigned char* end) {
  uint64_t tick = 0;
  uint8_t running = 0;
  raw_ev e;
  while (p < end) {
    uint32_t delta;
    if (!read_vlq(&p, end, &delta)) break;
    tick += delta;
    if (p >= end) break;
    uint8_t c = *p;
    memset(&e, 0, sizeof e);
    e.tick = tick;
    if (c == 0xFF) {  // meta event
      p++;
      if (p >= end) break;
      uint8_t type = *p++;
      uint32_t len;
      if (!read_vlq(&p, end, &len) || len > (size_t)(end - p)) break;
      if (type == 0x51 && len >= 3) {
        e.is_tempo = 1;
        e.tempo = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        if (e.tempo == 0) e.tempo = 1;
        if (!push_ev(b, &e)) return 0;
      }
      p += len;
      if (type == 0x2F) break;
      continue;
    }
    if (c == 0xF0 || c == 0xF7) {  // system exclusive
      p++;
      uint32_t len;
      if (!read_vlq(&p, end, &len) || len > (size_t)(end - p)) break;
      running = 0;
      uint32_t n = len;
      if (c == 0xF0 && n && p[n - 1] == 0xF7) n--;
      if (c == 0xF0 && n) {
        e.st = 0xF0;
        if (!push_sysex(b, p, n, &e.sx_off)) return 0;
        e.sx_len = n;
        if (!push_ev(b, &e)) return 0;
      }
      p += len;
      continue;
    }
    if (c & 0x80) {
      if (c >= 0xF0) break;  // system common/real-time bytes do not belong in a file
      running = c;
      p++;
    }
    if (!running) break;
    int nd = ((running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0) ? 1 : 2;
    if ((size_t)(end - p) < (size_t)nd) break;
    e.st = running;
    e.d1 = p[0] & 0x7F;
    e.d2 = nd == 2 ? (p[1] & 0x7F) : 0;
    p += nd;
    if (!push_ev(b, &e)) return 0;
  }
  memset(&e, 0, sizeof e);  // the track's end counts towards the tune's length
  e.tick = tick;
  return push_ev(b, &e);
}

static int cmp_raw(const void* a, const void* b) {
  const raw_ev* x = (const raw_ev*)a;
  const raw_ev* y = (const raw_ev*)b;
  if (x->tick != y->tick) return x->tick < y->tick ? -1 : 1;
  return x->seq < y->seq ? -1 : x->seq > y->seq;
}

pl_midi_song* pl_midi_parse(const void* data, size_t size) {
  const unsigned char* p = (const unsigned char*)data;
  if (!p || size < 14 || memcmp(p, "MThd", 4) != 0) return nullptr;
  uint32_t hlen = be32(p + 4);
  if (hlen < 6 || hlen > size - 8) return nullptr;
  uint16_t format = be16(p + 8), ntracks = be16(p + 10), division = be16(p + 12);
  if (format > 2 || division == 0) return nullptr;
  double us_per_tick_smpte = 0;
  if (division & 0x8000) {
    int fps = -(int)(int8_t)(division >> 8);
    int tpf = division & 0xFF;
    if (fps <= 0 || tpf == 0) return nullptr;
    us_per_tick_smpte = 1000000.0 / ((fps == 29 ? 29.97 : fps) * tpf);
  }

  parse_buf b;
  memset(&b, 0, sizeof b);
  size_t off = 8 + (size_t)hlen;
  int tracks = 0;
  while (tracks < ntracks && size - off >= 8) {
    uint32_t clen = be32(p + off + 4);
    const unsigned char* body = p + off + 8;
    size_t avail = size - off - 8;
    size_t len = clen < avail ? clen : avail;  // a cut file keeps what it holds
    if (memcmp(p + off, "MTrk", 4) == 0) {
      if (!parse_track(&b, body, body + len)) {
        free(b.ev);
        free(b.sx);
        return nullptr;
      }
      tracks++;
    }
    off += 8 + len;
  }
  // A header that promises tracks the file does not hold, or tracks with
  // nothing to play, is a damaged file, not a silent tune.
  size_t playable = 0;
  for (size_t i = 0; i < b.n; i++) playable += b.ev[i].st != 0;
  if (tracks < ntracks || playable == 0) {
    free(b.ev);
    free(b.sx);
    return nullptr;
  }
  if (b.n) qsort(b.ev, b.n, sizeof *b.ev, cmp_raw);

  pl_midi_song* s = (pl_midi_song*)calloc(1, sizeof *s);
  if (!s) {
    free(b.ev);
    free(b.sx);
    return nullptr;
  }
  s->ev = (midi_ev*)calloc(b.n ? b.n : 1, sizeof(midi_ev));
  if (!s->ev) {
    free(s);
    free(b.ev);
    free(b.sx);
    return nullptr;
  }
  s->sysex = b.sx;
  // Tempo map: times count from the last tempo change, so nothing accumulates.
  uint64_t base_tick = 0, base_us = 0;
  uint32_t tempo = 500000;
  size_t n = 0;
  for (size_t i = 0; i < b.n; i++) {
    const raw_ev* r = &b.ev[i];
    uint64_t us;
    if (division & 0x8000) {
      double t = (double)r->tick * us_per_tick_smpte;
      us = t < 1.8e19 ? (uint64_t)t : UINT64_MAX / 2;
    } else {
      unsigned __int128 d = (unsigned __int128)(r->tick - base_tick) * tempo / division;
      unsigned __int128 t = d + base_us;
      us = t < (unsigned __int128)(UINT64_MAX / 2) ? (uint64_t)t : UINT64_MAX / 2;
    }
    if (us > s->length_us) s->length_us = us;
    if (r->is_tempo) {
      if (!(division & 0x8000)) {
        base_tick = r->tick;
        base_us = us;
        tempo = r->tempo;
      }
      continue;
    }
    if (r->st == 0) continue;
    midi_ev* e = &s->ev[n++];
    e->us = us;
    e->st = r->st;
    e->d1 = r->d1;
    e->d2 = r->d2;
    e->sx_off = r->sx_off;
    e->sx_len = r->sx_len;
  }
  s->n = n;
  free(b.ev);
  return s;
}

pl_midi_song* pl_midi_load(const pl_midi_loader* ld, const char* path) {
  if (!ld || !path) return nullptr;
  char mapped[1024], full[2100];
  if (!pl_path_map(path, mapped, sizeof mapped)) return nullptr;
  if (mapped[0] == '/') snprintf(full, sizeof full, "%s", mapped);
  else snprintf(full, sizeof full, "%s/%s", ld->dir, mapped);
  size_t size;
  unsigned char* data = pl_read_file(full, &size);
  if (!data) return nullptr;
  pl_midi_song* s = pl_midi_parse(data, size);
  free(data);
  return s;
}

void pl_midi_song_free(pl_midi_song* s) {
  if (!s) return;
  free(s->ev);
  free(s->sysex);
  free(s);
}

uint64_t pl_midi_song_length_us(const pl_midi_song* s) { return s ? s->length_us : 0; }
size_t pl_midi_song_events(const pl_midi_song* s) { return s ? s->n : 0; }

void pl_midi_song_set_repeat(pl_midi_song* s, int forever) {
  if (!s) return;
  pl_audio_lock();
  s->repeat = forever ? 1 : 0;
  pl_audio_unlock();
}

int pl_midi_song_repeat(const pl_midi_song* s) { return s ? s->repeat : 0; }

// ---- the performance ----

static void send_event(fluid_synth_t* syn, const pl_midi_song* s, const midi_ev* e) {
  int ch = e->st & 0x0F;
  switch (e->st & 0xF0) {
    case 0x80: fluid_synth_noteoff(syn, ch, e->d1); break;
    case 0x90:
      if (e->d2) fluid_synth_noteon(syn, ch, e->d1, e->d2);
      else fluid_synth_noteoff(syn, ch, e->d1);
      break;
    case 0xA0: fluid_synth_key_pressure(syn, ch, e->d1, e->d2); break;
    case 0xB0: fluid_synth_cc(syn, ch, e->d1, e->d2); break;
    case 0xC0: fluid_synth_program_change(syn, ch, e->d1); break;
    case 0xD0: fluid_synth_channel_pressure(syn, ch, e->d1); break;
    case 0xE0: fluid_synth_pitch_bend(syn, ch, e->d1 | (e->d2 << 7)); break;
    case 0xF0:
      if (e->sx_len)
        fluid_synth_sysex(syn, (const char*)s->sysex + e->sx_off, (int)e->sx_len, nullptr,
                          nullptr, nullptr, 0);
      break;
  }
}

static uint64_t frame_of(uint64_t us, int rate) {
  return (uint64_t)((unsigned __int128)us * (unsigned)rate / 1000000u);
}

static unsigned long g_events_sent;

unsigned long pl_midi_test_events_sent(void) {
  pl_audio_lock();
  unsigned long n = g_events_sent;
  pl_audio_unlock();
  return n;
}

// Runs under the mixer's lock on the audio thread (or a hand pull). A block
// takes one pass of a loop at most and a bounded number of events: a loop
// shorter than a block, or a crowd of events at one instant, waits for the
// next block instead of holding the lock (and the game thread) for long.
static void render_source(int32_t* mix, int frames, void* ctx) {
  pl_midi_player* p = (pl_midi_player*)ctx;
  float lbuf[256], rbuf[256];
  int done = 0;
  int wraps = 0;
  size_t sent = 0;
  if (p->loading) return;  // a tune started meanwhile waits at its start
  while (done < frames) {
    uint64_t chunk = (uint64_t)(frames - done);
    if (chunk > 256) chunk = 256;
    pl_midi_song* s = p->song;
    int hold = 0;  // the tune waits where it is for the rest of the block
    while (p->playing && s) {
      if (p->next < s->n) {
        uint64_t f = frame_of(s->ev[p->next].us, p->rate);
        if (f <= p->pos) {
          if (sent >= PL_MIDI_EVENTS_PER_BLOCK) {
            hold = 1;
            break;
          }
          if (p->synth) send_event(p->synth, s, &s->ev[p->next]);
          sent++;
          g_events_sent++;
          p->next++;
          continue;
        }
        if (f - p->pos < chunk) chunk = f - p->pos;
        break;
      }
      uint64_t endf = frame_of(s->length_us, p->rate);
      if (p->pos >= endf) {
        if (s->repeat && endf > 0) {
          if (wraps++ > 0) {
            hold = 1;
            break;
          }
          p->pos = 0;
          p->next = 0;
          continue;
        }
        p->playing = 0;
        break;
      }
      if (endf - p->pos < chunk) chunk = endf - p->pos;
      break;
    }
    int n = (int)chunk;
    if (p->synth) {
      fluid_synth_write_float(p->synth, n, lbuf, 0, 1, rbuf, 0, 1);
      for (int i = 0; i < n; i++) {
        float l = lbuf[i] * 32767.0f, r = rbuf[i] * 32767.0f;
        l = l > 65536.0f ? 65536.0f : l < -65536.0f ? -65536.0f : l;
        r = r > 65536.0f ? 65536.0f : r < -65536.0f ? -65536.0f : r;
        mix[(done + i) * 2] += (int32_t)lrintf(l);
        mix[(done + i) * 2 + 1] += (int32_t)lrintf(r);
      }
    }
    if (p->playing && !hold) p->pos += chunk;
    done += n;
  }
}

static void quiet_log(int, const char*, void*) {}

// OpenMP, where the synthesiser was built with it, would load the samples on a
// team of threads that then spin waiting for work that never comes: the
// loading thread asks for a team of one.
static void one_thread_for_sample_loading(void) {
  void (*set_threads)(int) = (void (*)(int))dlsym(RTLD_DEFAULT, "omp_set_num_threads");
  if (set_threads) set_threads(1);
}

static void* load_soundfont(void* ctx) {
  pl_midi_player* p = (pl_midi_player*)ctx;
  one_thread_for_sample_loading();
  fluid_synth_t* syn = p->loading;
  if (fluid_synth_sfload(syn, pl_midi_soundfont(), 1) == FLUID_FAILED) {
    name_missing_soundfont("cannot load the SoundFont");
    delete_fluid_synth(syn);
    syn = nullptr;
  }
  pl_audio_lock();
  p->loading = nullptr;
  // A tune asked for while the SoundFont loaded has waited at its start.
  p->synth = syn;
  pl_audio_unlock();
  return nullptr;
}

// Joins the loading thread, if one is still out.
static void wait_loaded(pl_midi_player* p) {
  if (!p->loader_running) return;
  pthread_join(p->loader, nullptr);
  p->loader_running = 0;
}

pl_midi_player* pl_midi_player_create(void) {
  pl_midi_player* p = (pl_midi_player*)calloc(1, sizeof *p);
  if (!p) return nullptr;
  p->has_out = pl_audio_open() != nullptr;
  p->rate = p->has_out ? pl_audio_rate() : PL_AUDIO_RATE;
  if (p->has_out) {
    fluid_set_log_function(FLUID_WARN, quiet_log, nullptr);
    fluid_set_log_function(FLUID_INFO, quiet_log, nullptr);
    fluid_set_log_function(FLUID_DBG, quiet_log, nullptr);
    const char* sf = pl_midi_soundfont();
    if (!sf[0] || access(sf, R_OK) != 0) {
      name_missing_soundfont("no SoundFont at");
    } else {
      p->settings = new_fluid_settings();
      if (p->settings) {
        fluid_settings_setnum(p->settings, "synth.sample-rate", (double)p->rate);
        fluid_settings_setnum(p->settings, "synth.gain", 0.3);
        fluid_settings_setint(p->settings, "synth.cpu-cores", 1);
        p->loading = new_fluid_synth(p->settings);
        if (p->loading &&
            pthread_create(&p->loader, nullptr, load_soundfont, p) == 0) {
          p->loader_running = 1;
        } else if (p->loading) {
          load_soundfont(p);  // no thread to be had: load here
        }
        if (!p->loader_running && !p->synth) {
          delete_fluid_settings(p->settings);
          p->settings = nullptr;
        }
      }
    }
    pl_audio_set_source(render_source, p);
  }
  return p;
}

void pl_midi_player_destroy(pl_midi_player* p) {
  if (!p) return;
  wait_loaded(p);
  if (p->has_out) {
    pl_audio_set_source(nullptr, nullptr);
    pl_audio_close();
  }
  if (p->synth) delete_fluid_synth(p->synth);
  if (p->settings) delete_fluid_settings(p->settings);
  free(p);
}

int pl_midi_player_has_synth(pl_midi_player* p) {
  if (!p) return 0;
  wait_loaded(p);
  return p->synth != nullptr;
}

int pl_midi_player_ready(pl_midi_player* p) {
  if (!p) return 1;
  pl_audio_lock();
  int r = p->loading == nullptr;
  pl_audio_unlock();
  return r;
}

// Cuts every voice at once and puts the channels back to their General MIDI
// defaults. The synthesiser takes the cut at its next block, so one block is
// rendered (and dropped) before the reset, which would otherwise revive them.
// Reverb keeps a tail that no reset clears: it is switched off while stopped.
static void silence(pl_midi_player* p, int reverb) {
  if (!p->synth) return;
  float l[64], r[64];
  fluid_synth_all_sounds_off(p->synth, -1);
  fluid_synth_write_float(p->synth, 64, l, 0, 1, r, 0, 1);
  fluid_synth_system_reset(p->synth);
  fluid_synth_write_float(p->synth, 64, l, 0, 1, r, 0, 1);
  fluid_synth_reverb_on(p->synth, -1, reverb);
}

void pl_midi_play(pl_midi_player* p, pl_midi_song* s) {
  if (!p) return;
  pl_audio_lock();
  // Every start is clean: what the last pass left set (programs, controllers,
  // held notes) must not leak into the new one.
  silence(p, 1);
  p->song = s;
  p->pos = 0;
  p->next = 0;
  p->playing = s != nullptr;
  pl_audio_unlock();
}

void pl_midi_stop(pl_midi_player* p) {
  if (!p) return;
  pl_audio_lock();
  p->playing = 0;
  silence(p, 0);
  pl_audio_unlock();
}

void pl_midi_unload(pl_midi_player* p, pl_midi_song* s) {
  if (!p || !s) return;
  pl_audio_lock();
  if (p->song == s) {
    p->song = nullptr;
    p->playing = 0;
    silence(p, 0);
  }
  pl_audio_unlock();
}

int pl_midi_playing(const pl_midi_player* p) {
  if (!p) return 0;
  pl_audio_lock();
  int r = p->playing;
  pl_audio_unlock();
  return r;
}

void pl_midi_loader_dir(pl_midi_loader* ld, const char* subfolder) {
  if (!ld) return;
  ld->dir[0] = 0;
  if (!getcwd(ld->dir, sizeof ld->dir)) ld->dir[0] = 0;
  if (subfolder) {
    size_t n = strlen(ld->dir);
    snprintf(ld->dir + n, sizeof ld->dir - n, "%s", subfolder);
  }
}
