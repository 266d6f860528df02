// The synthesised sounds and the clean-up every sound goes through. All noise
// comes from a fixed-seed generator so that a rebuild gives the same bytes.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "voicegen.h"

namespace {

const double kPi = 3.14159265358979323846;

struct noise_gen {
  uint32_t state;
};

double noise_next(noise_gen* g) {
  uint32_t x = g->state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  g->state = x;
  return (double)x / 2147483648.0 - 1.0;
}

// RBJ biquad; coefficients may be changed between samples for sweeps.
struct biquad {
  double b0, b1, b2, a1, a2;
  double x1, x2, y1, y2;
};

enum { BQ_LOW, BQ_HIGH, BQ_BAND };

void bq_set(biquad* f, int kind, double freq, double q, int rate) {
  double w = 2.0 * kPi * freq / rate;
  double cw = cos(w), alpha = sin(w) / (2.0 * q);
  double a0 = 1.0 + alpha;
  double b0, b1, b2;
  if (kind == BQ_LOW) {
    b0 = (1.0 - cw) / 2.0;
    b1 = 1.0 - cw;
    b2 = b0;
  } else if (kind == BQ_HIGH) {
    b0 = (1.0 + cw) / 2.0;
    b1 = -(1.0 + cw);
    b2 = b0;
  } else {
    b0 = alpha;
    b1 = 0.0;
    b2 = -alpha;
  }
  f->b0 = b0 / a0;
  f->b1 = b1 / a0;
  f->b2 = b2 / a0;
  f->a1 = -2.0 * cw / a0;
  f->a2 = (1.0 - alpha) / a0;
}

biquad bq_make(int kind, double freq, double q, int rate) {
  biquad f;
  memset(&f, 0, sizeof f);
  bq_set(&f, kind, freq, q, rate);
  return f;
}

double bq_run(biquad* f, double x) {
  double y = f->b0 * x + f->b1 * f->x1 + f->b2 * f->x2 - f->a1 * f->y1 - f->a2 * f->y2;
  f->x2 = f->x1;
  f->x1 = x;
  f->y2 = f->y1;
  f->y1 = y;
  return y;
}

// Exponential decay with a short linear attack, so no sound starts with a click.
double env(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  double a = attack > 0.0 && t < attack ? t / attack : 1.0;
  return a * exp(-t / tau);
}

void make(vg_sound* out, double seconds) {
  out->rate = VG_SYNTH_RATE;
  out->s.assign((size_t)(seconds * VG_SYNTH_RATE), 0.0);
}

// A pitch drop from `f0` + `df` down to `f0`: the body of every impact.
void add_thump(vg_sound* o, double gain, double f0, double df, double drop_tau, double tau) {
  double phase = 0.0;
  for (size_t i = 0; i < o->s.size(); i++) {
    double t = (double)i / o->rate;
    double f = f0 + df * exp(-t / drop_tau);
    phase += 2.0 * kPi * f / o->rate;
    o->s[i] += gain * env(t, 0.0015, tau) * sin(phase);
  }
}

// Filtered noise burst starting at `start` seconds.
void add_noise(vg_sound* o, uint32_t seed, int kind, double freq, double q, double gain,
               double start, double tau) {
  noise_gen g = {seed};
  biquad f = bq_make(kind, freq, q, o->rate);
  for (size_t i = 0; i < o->s.size(); i++) {
    double t = (double)i / o->rate - start;
    double n = bq_run(&f, noise_next(&g));
    o->s[i] += gain * env(t, 0.0008, tau) * n;
  }
}

// A struck bell: a few partials, the higher ones dying faster.
void add_bell(vg_sound* o, double freq, double gain, double start, double tau) {
  static const double ratio[] = {1.0, 2.0, 2.76, 4.07};
  static const double level[] = {1.0, 0.45, 0.25, 0.12};
  for (size_t i = 0; i < o->s.size(); i++) {
    double t = (double)i / o->rate - start;
    if (t < 0.0) continue;
    double v = 0.0;
    for (int k = 0; k < 4; k++) v += level[k] * env(t, 0.002, tau / (1.0 + k)) * sin(2.0 * kPi * freq * ratio[k] * t);
    o->s[i] += gain * v;
  }
}

// A clean tone blip (menu sounds): fundamental with a soft octave.
void add_blip(vg_sound* o, double freq, double gain, double start, double tau) {
  for (size_t i = 0; i < o->s.size(); i++) {
    double t = (double)i / o->rate - start;
    if (t < 0.0) continue;
    double e = env(t, 0.001, tau);
    o->s[i] += gain * e * (sin(2.0 * kPi * freq * t) + 0.3 * sin(4.0 * kPi * freq * t));
  }
}

void soft_clip(vg_sound* o, double drive) {
  double norm = tanh(drive);
  for (double& v : o->s) v = tanh(drive * v) / norm;
}

void synth_guard(vg_sound* o) {  // a hard block: bright clack with a metallic ring
  make(o, 0.20);
  add_noise(o, 0x1234567u, BQ_HIGH, 2200.0, 0.7, 0.9, 0.0, 0.018);
  add_bell(o, 1450.0, 0.45, 0.0, 0.070);
  add_thump(o, 0.5, 260.0, 140.0, 0.010, 0.025);
}

void synth_hit(vg_sound* o) {  // the heavy smack: deep thump, a crack on top
  make(o, 0.34);
  add_thump(o, 1.0, 48.0, 120.0, 0.045, 0.110);
  add_noise(o, 0x2468ACEu, BQ_LOW, 1300.0, 0.7, 0.9, 0.0, 0.035);
  add_noise(o, 0x13579BDu, BQ_HIGH, 3200.0, 0.7, 0.6, 0.0, 0.007);
  add_noise(o, 0x3C3C3C3u, BQ_HIGH, 4500.0, 0.7, 2.2, 0.0, 0.0025);  // the crack
}

void synth_hitlight(vg_sound* o) {  // a quick slap
  make(o, 0.15);
  add_noise(o, 0x0BADF00u, BQ_BAND, 1900.0, 0.9, 1.6, 0.0, 0.016);
  add_thump(o, 0.6, 120.0, 150.0, 0.018, 0.040);
  add_noise(o, 0x4D4D4D4u, BQ_HIGH, 5000.0, 0.7, 1.6, 0.0, 0.0015);  // the snap
}

void synth_hitmid(vg_sound* o) {  // between the slap and the smack
  make(o, 0.24);
  add_thump(o, 0.9, 72.0, 140.0, 0.030, 0.070);
  add_noise(o, 0x5EED123u, BQ_LOW, 2100.0, 0.7, 0.8, 0.0, 0.026);
  add_noise(o, 0x7777777u, BQ_HIGH, 3000.0, 0.7, 0.45, 0.0, 0.005);
  add_noise(o, 0x5A5A5A5u, BQ_HIGH, 4800.0, 0.7, 1.9, 0.0, 0.002);  // the crack
}

void synth_cursor(vg_sound* o) {
  make(o, 0.07);
  add_blip(o, 1318.5, 1.0, 0.0, 0.018);
}

void synth_decide(vg_sound* o) {  // two rising bell notes
  make(o, 0.45);
  add_bell(o, 880.0, 0.8, 0.0, 0.14);
  add_bell(o, 1318.5, 1.0, 0.075, 0.16);
}

void synth_assign(vg_sound* o) {  // a short confirming double blip
  make(o, 0.17);
  add_blip(o, 1046.5, 0.8, 0.0, 0.016);
  add_blip(o, 1568.0, 1.0, 0.065, 0.022);
}

void synth_finish(vg_sound* o) {  // the tunnel: a boom and a rising rush of air
  make(o, 1.45);
  noise_gen g = {0x0F1E2D3u};
  biquad f = bq_make(BQ_BAND, 200.0, 2.5, o->rate);
  double len = 1.30;
  for (size_t i = 0; i < o->s.size(); i++) {
    double t = (double)i / o->rate;
    double u = t / len < 1.0 ? t / len : 1.0;
    if ((i & 31) == 0) bq_set(&f, BQ_BAND, 200.0 * pow(25.0, u), 2.5, o->rate);
    double shape = t < len ? sin(kPi * u) : 0.0;
    o->s[i] += 5.0 * shape * shape * bq_run(&f, noise_next(&g));
  }
  add_thump(o, 0.6, 32.0, 40.0, 0.200, 0.400);
  soft_clip(o, 1.2);
}

void synth_counter(vg_sound* o) {  // a sharp crack and a bright chord
  make(o, 0.48);
  add_noise(o, 0x00C0FFEu, BQ_HIGH, 2500.0, 0.7, 1.0, 0.0, 0.005);
  add_bell(o, 2093.0, 0.5, 0.004, 0.15);
  add_bell(o, 2637.0, 0.4, 0.004, 0.14);
  add_bell(o, 3136.0, 0.35, 0.004, 0.13);
}

void synth_gaugemax(vg_sound* o) {  // a rising arpeggio
  make(o, 0.75);
  static const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int k = 0; k < 4; k++) add_bell(o, notes[k], 0.6 + 0.1 * k, 0.07 * k, 0.22);
}

struct recipe {
  const char* name;
  void (*fn)(vg_sound*);
};

const recipe kRecipes[] = {
    {"guard", synth_guard},     {"hit", synth_hit},       {"hitlight", synth_hitlight},
    {"hitmid", synth_hitmid},   {"cursor", synth_cursor}, {"decide", synth_decide},
    {"assign", synth_assign},   {"finish", synth_finish}, {"counter", synth_counter},
    {"gaugemax", synth_gaugemax},
};

}  // namespace

int vg_synth_known(const char* name) {
  for (const recipe& r : kRecipes)
    if (strcmp(r.name, name) == 0) return 1;
  return 0;
}

int vg_synth(const char* name, vg_sound* out) {
  for (const recipe& r : kRecipes) {
    if (strcmp(r.name, name) == 0) {
      r.fn(out);
      return 1;
    }
  }
  return 0;
}

void vg_trim(vg_sound* snd, double threshold, double keep_ms) {
  size_t n = snd->s.size(), first = n, last = 0;
  for (size_t i = 0; i < n; i++) {
    if (fabs(snd->s[i]) >= threshold) {
      if (first == n) first = i;
      last = i;
    }
  }
  if (first == n) {  // nothing above the threshold: leave it for the caller to reject
    return;
  }
  size_t keep = (size_t)(keep_ms * snd->rate / 1000.0);
  first = first > keep ? first - keep : 0;
  last = last + keep < n - 1 ? last + keep : n - 1;
  snd->s = std::vector<double>(snd->s.begin() + first, snd->s.begin() + last + 1);
}

// Two late copies, the way a call sounds in a hall; the tail is added on.
void vg_echo(vg_sound* snd, int strength) {
  if (strength <= 0) return;
  double g = strength / 100.0;
  size_t d1 = (size_t)(0.085 * snd->rate), d2 = (size_t)(0.190 * snd->rate);
  size_t n = snd->s.size();
  std::vector<double> out(n + d2, 0.0);
  for (size_t i = 0; i < n; i++) {
    out[i] += snd->s[i];
    out[i + d1] += 0.45 * g * snd->s[i];
    out[i + d2] += 0.22 * g * snd->s[i];
  }
  snd->s.swap(out);
}

void vg_drive(vg_sound* snd, int amount) {
  if (amount <= 0) return;
  double peak = 0.0;
  for (double v : snd->s) peak = fabs(v) > peak ? fabs(v) : peak;
  if (peak <= 0.0) return;
  double d = 1.0 + amount / 25.0;
  double norm = tanh(d);
  for (double& v : snd->s) v = tanh(d * v / peak) / norm * peak;
}

void vg_fade(vg_sound* snd, double in_ms, double out_ms) {
  size_t n = snd->s.size();
  size_t fi = (size_t)(in_ms * snd->rate / 1000.0), fo = (size_t)(out_ms * snd->rate / 1000.0);
  for (size_t i = 0; i < fi && i < n; i++) snd->s[i] *= (double)i / fi;
  for (size_t i = 0; i < fo && i < n; i++) snd->s[n - 1 - i] *= (double)i / fo;
}

// A gentle high-pass at about 20 Hz: no offset, no sub-sonic rumble.
void vg_dc_block(vg_sound* snd) {
  double r = 1.0 - 2.0 * kPi * 20.0 / snd->rate;
  double x1 = 0.0, y1 = 0.0;
  for (double& v : snd->s) {
    double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = y;
  }
}

void vg_normalise(vg_sound* snd, double peak) {
  double m = 0.0;
  for (double v : snd->s) m = fabs(v) > m ? fabs(v) : m;
  if (m <= 0.0) return;
  double k = peak / m;
  for (double& v : snd->s) v *= k;
}

// ---- the fighters' own voices ------------------------------------------------
//
// A glottal pulse train through three formant resonators, with breath noise:
// grunts, shouts and cries that are a fighter's own (its pitch, the size of its
// throat, how breathy it is) instead of words.

namespace {

struct vowel {
  double f1, f2, f3;
};
const vowel kA = {750, 1200, 2500}, kE = {550, 1800, 2500}, kI = {320, 2200, 2900},
            kO = {500, 900, 2400}, kU = {400, 1000, 2300}, kSchwa = {560, 1400, 2450};

struct shout {
  const char* name;
  double seconds, aspirate;  // length of the voice, the breathy "h" before it (seconds)
  double exhale;             // the breath let out after the voice stops (seconds)
  vowel from, mid, to;       // the mouth opens and closes through three vowels
  double p0, p1, p2;         // pitch at start, middle and end, times the fighter's pitch
  double rough;              // jitter and growl, 0..1
  double drive;              // saturation
};

// Every sound starts or ends on breath and moves its vowel: a held vowel through
// fixed formants is heard as a buzz, not as somebody shouting.
const shout kShouts[] = {
    {"hah", 0.17, 0.035, 0.060, kSchwa, kA, kO, 1.10, 1.00, 0.82, 0.10, 1.2},  // a light blow
    {"hyah", 0.30, 0.025, 0.070, kI, kA, kO, 1.00, 1.30, 0.90, 0.20, 1.8},     // a heavy blow
    {"hup", 0.13, 0.030, 0.050, kE, kA, kU, 1.00, 1.08, 1.10, 0.05, 1.1},  // a jump
    {"ugh", 0.22, 0.015, 0.070, kO, kA, kU, 0.92, 0.85, 0.70, 0.45, 1.6},  // a light hit taken
    {"gwah", 0.42, 0.015, 0.090, kU, kA, kO, 1.25, 1.10, 0.78, 0.60, 2.0},     // a heavy hit taken
    {"noo", 0.70, 0.010, 0.110, kU, kO, kSchwa, 1.12, 1.00, 0.68, 0.35, 1.3},  // knocked down
    {"hmph", 0.20, 0.040, 0.060, kE, kSchwa, kU, 0.95, 1.05, 0.85, 0.15, 1.4}, // a throw's heave
};

const shout* find_shout(const char* kind) {
  for (const shout& s : kShouts)
    if (strcmp(s.name, kind) == 0) return &s;
  return nullptr;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The vowel at `a` (0..1) along from -> mid -> to, eased at both ends.
vowel vowel_at(const shout* sh, double a) {
  const vowel& x = a < 0.5 ? sh->from : sh->mid;
  const vowel& y = a < 0.5 ? sh->mid : sh->to;
  double u = a < 0.5 ? a * 2 : a * 2 - 1;
  u = 0.5 - 0.5 * cos(kPi * u);
  return vowel{lerp(x.f1, y.f1, u), lerp(x.f2, y.f2, u), lerp(x.f3, y.f3, u)};
}

}  // namespace

int vg_voice_known(const char* kind) { return find_shout(kind) != nullptr; }

int vg_voice(const char* kind, double f0, double formant, double breath, uint32_t seed,
             vg_sound* out) {
  const shout* sh = find_shout(kind);
  if (!sh) return 0;
  const double voiced_end = sh->aspirate + sh->seconds;
  make(out, voiced_end + sh->exhale + 0.02);
  noise_gen g = {seed ? seed : 1u};
  biquad f1 = bq_make(BQ_BAND, 500, 6, out->rate), f2 = bq_make(BQ_BAND, 1500, 8, out->rate),
         f3 = bq_make(BQ_BAND, 2500, 10, out->rate);
  biquad hiss = bq_make(BQ_BAND, 1800 * formant, 1.2, out->rate);
  double phase = 0, jitter = 0, shimmer = 1, tilt = 0;
  // The breath is never quite absent, however clear the fighter's voice.
  const double air = 0.15 + 0.85 * breath;
  for (size_t i = 0; i < out->s.size(); i++) {
    double t = (double)i / out->rate;
    double v = t - sh->aspirate;  // time into the voiced part
    double k = v <= 0 ? 0 : std::min(1.0, v / sh->seconds);
    // Pitch: start to middle to end, a slight vibrato, and a little wander.
    double p = k < 0.5 ? lerp(sh->p0, sh->p1, k * 2) : lerp(sh->p1, sh->p2, k * 2 - 1);
    if ((i & 255) == 0) {
      jitter = noise_next(&g) * 0.03 * (0.3 + sh->rough);
      shimmer = 1.0 + noise_next(&g) * 0.12 * (0.3 + sh->rough);
    }
    double f = f0 * p * (1 + jitter + 0.012 * sin(2 * kPi * 5.5 * t));
    phase += f / out->rate;
    if (phase >= 1) phase -= 1;
    // Glottal pulse: a quick opening, a sharper closing, then closed; a gentle
    // low-pass takes the edge off its upper harmonics.
    double pulse = phase < 0.45 ? 0.5 - 0.5 * cos(kPi * phase / 0.45)
                                : (phase < 0.6 ? cos(kPi * 0.5 * (phase - 0.45) / 0.15) : 0.0);
    pulse -= 0.33;
    if (sh->rough > 0.3 && ((int)(t * f) & 1)) pulse *= 1 - 0.5 * (sh->rough - 0.3);
    tilt += 0.6 * (pulse * shimmer - tilt);
    double voiced = v > 0 && t < voiced_end ? 1.0 : 0.0;
    double n = noise_next(&g);
    double src = voiced * tilt + (voiced ? air * 0.18 : 0.35) * n;
    if ((i & 31) == 0) {
      vowel w = vowel_at(sh, k);
      bq_set(&f1, BQ_BAND, w.f1 * formant, 5, out->rate);
      bq_set(&f2, BQ_BAND, w.f2 * formant, 8, out->rate);
      bq_set(&f3, BQ_BAND, w.f3 * formant, 10, out->rate);
    }
    double y = bq_run(&f1, src) + 0.55 * bq_run(&f2, src) + 0.3 * bq_run(&f3, src);
    y += (voiced ? air * 0.15 : 0.8) * bq_run(&hiss, n);
    // Envelope: the breath rises, the voice swells and dies away, the breath
    // runs out after it.
    double e;
    if (t < sh->aspirate) {
      e = 0.3 * t / sh->aspirate;
    } else if (t < voiced_end) {
      double att = std::min(1.0, v / 0.012);
      double rel = k > 0.6 ? pow(1 - (k - 0.6) / 0.4, 1.5) : 1.0;
      e = att * (0.25 + 0.75 * rel);
    } else {
      double u = (t - voiced_end) / sh->exhale;
      e = u < 1.0 ? 0.14 * (1 - u) * (1 - u) : 0.0;
    }
    out->s[i] = y * e;
  }
  vg_normalise(out, 1.0);
  soft_clip(out, sh->drive);
  return 1;
}

// The level of one voice: the RMS brought to `rms_db` dBFS while a
// limiter (fast attack, slow release) keeps the peak at or under `peak_db`.
void vg_level(vg_sound* snd, double rms_db, double peak_db) {
  const double target = pow(10.0, rms_db / 20.0), ceiling = pow(10.0, peak_db / 20.0);
  size_t n = snd->s.size();
  if (n == 0) return;
  const size_t look = (size_t)(0.002 * snd->rate);
  const double release = exp(-1.0 / (0.040 * snd->rate));
  for (int pass = 0; pass < 6; pass++) {
    double sum = 0;
    for (double v : snd->s) sum += v * v;
    double rms = sqrt(sum / n);
    if (rms <= 0) return;
    double k = target / rms;
    for (double& v : snd->s) v *= k;
    // Gain each sample needs, held over the look-ahead and released slowly.
    std::vector<double> need(n, 1.0);
    for (size_t i = 0; i < n; i++) {
      double a = fabs(snd->s[i]);
      if (a > ceiling * 0.97) need[i] = ceiling * 0.97 / a;
    }
    std::vector<double> held(n, 1.0);
    for (size_t i = 0; i < n; i++) {
      double m = 1.0;
      size_t lo = i > look ? i - look : 0, hi = std::min(n - 1, i + look);
      for (size_t j = lo; j <= hi; j++) m = std::min(m, need[j]);
      held[i] = m;
    }
    double gcur = 1.0;
    for (size_t i = 0; i < n; i++) {
      gcur = held[i] < gcur ? held[i] : held[i] + (gcur - held[i]) * release;
      snd->s[i] *= gcur;
    }
  }
  // The ceiling holds whatever the passes left.
  double peak = 0;
  for (double v : snd->s) peak = std::max(peak, fabs(v));
  if (peak > ceiling * 0.98)
    for (double& v : snd->s) v *= ceiling * 0.98 / peak;
}
