// The one pseudo-random generator and the angle tables.
#include <math.h>

#include "gamedata.h"

uint32_t now_rand_seed = 0;
float sintbl[360];
float costbl[360];
int32_t cvttable[1001];
double ctable[91];

void set_rand(uint32_t seed) { now_rand_seed = seed; }

// The state wraps modulo 2^32, and the same seed repeats the same draws. Results lie in 0..32767;
// from seed 0 the state becomes 12345 and the draw is 0.
uint32_t tv_random(void) {
  now_rand_seed = now_rand_seed * 1103515245u + 12345u;
  return (now_rand_seed / 65535u) % 32768u;  // 65535, as the game always drew
}

void InitSinCosTable(void) {
  for (int d = 0; d < 360; d++) {
    float a = (float)d * 3.141592f;
    a = a / 180.0f;
    sintbl[d] = sinf(a);
    costbl[d] = cosf(a);
  }
}

void makecvttable(void) {
  for (int i = 0; i < 1000; i++) cvttable[i] = -1;
  for (int d = 0; d <= 90; d++) {
    double c = cos((double)d * 3.14159 / 180.0);
    // The index is the cosine in hundredths, cut down. Degrees 1 to 8 all land on 99, and the last
    // one written, 8, stays.
    int idx = (int)(c * 100.0);
    if (idx >= 0 && idx < 1000) cvttable[idx] = d;
    ctable[d] = c;
  }
  // Gaps take the nearest filled entry below them. Entry 0 holds 90, so the fill starts from a
  // real angle.
  int32_t last = cvttable[0];
  for (int i = 0; i < 1000; i++) {
    if (cvttable[i] == -1)
      cvttable[i] = last;
    else
      last = cvttable[i];
  }
}

static int32_t clamp_degree(int32_t r) { return r < 0 ? 0 : r > 359 ? 359 : r; }

float GetSinValue(int32_t r) { return sintbl[clamp_degree(r)]; }
float GetCosValue(int32_t r) { return costbl[clamp_degree(r)]; }

// Takes x as a cosine and only the sign of y, and needs makecvttable first. For x = 0.5 the entry
// is 60: y > 0 gives 300, otherwise 60.
int32_t getrad(double x, double y) {
  double a = fabs(x) * 100.0;
  int32_t idx = a >= 0.0 && a < 1000.0 ? (int32_t)a : a >= 1000.0 ? 1000 : 0;
  int32_t t = cvttable[idx];
  if (x >= 0.0) return y > 0.0 ? 360 - t : t;
  return y > 0.0 ? t + 180 : 180 - t;
}

pl_vec3 get_normalvector(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1;
  float dy = y2 - y1;
  float sq = dx * dx;
  sq = sq + dy * dy;
  float len = sqrtf(sq);
  pl_vec3 v = {1.0f, 0.0f, 0.0f};
  if (len != 0.0f) {
    v.x = dx / len;
    v.y = dy / len;
  }
  return v;
}

// Returns the share of use that the gauge could pay: 30 against 40 gives 0.75 and empties the
// gauge.
float gethosei(float* gauge, float use) {
  if (*gauge >= use) {
    *gauge -= use;
    return 1.0f;
  }
  float value = *gauge;
  *gauge = 0.0f;
  if (use == 0.0f) return 0.01f;
  return value / use;
}
