// The synthesised sounds and the clean-up every sound goes through. All noise
// comes from a fixed-seed generator so that a rebuild gives the same bytes.
#include <math.h>
#include <string.h>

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
  soft_clip(o, 1.8);
}

void synth_hitlight(vg_sound* o) {  // a quick slap
  make(o, 0.15);
  add_noise(o, 0x0BADF00u, BQ_BAND, 1900.0, 0.9, 1.6, 0.0, 0.016);
  add_thump(o, 0.6, 120.0, 150.0, 0.018, 0.040);
  soft_clip(o, 1.4);
}

void synth_hitmid(vg_sound* o) {  // between the slap and the smack
  make(o, 0.24);
  add_thump(o, 0.9, 72.0, 140.0, 0.030, 0.070);
  add_noise(o, 0x5EED123u, BQ_LOW, 2100.0, 0.7, 0.8, 0.0, 0.026);
  add_noise(o, 0x7777777u, BQ_HIGH, 3000.0, 0.7, 0.45, 0.0, 0.005);
  soft_clip(o, 1.6);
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
