/*
 * Builds 4x4 transforms and carries points through them. Each builder fills the caller's whole
 * matrix and returns the same pointer, so calls can be nested. Translation sits in row 3, and the
 * perspective matrix copies view z into w, by which pl_vec3_transform_coord then divides.
 */
#include "pl_math.h"

#include <math.h>
#include <string.h>

pl_matrix* pl_matrix_identity(pl_matrix* out) {
  memset(out, 0, sizeof *out);
  out->m[0][0] = out->m[1][1] = out->m[2][2] = out->m[3][3] = 1.0f;
  return out;
}

pl_matrix* pl_matrix_translation(pl_matrix* out, float x, float y, float z) {
  pl_matrix_identity(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

pl_matrix* pl_matrix_rotation_z(pl_matrix* out, float angle) {
  float s = sinf(angle), c = cosf(angle);
  pl_matrix_identity(out);
  // A quarter turn takes (1, 0) to (0, 1), as x picks up row 0, (c, s).
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
  return out;
}

pl_matrix* pl_matrix_multiply(pl_matrix* out, const pl_matrix* a, const pl_matrix* b) {
  // Collected in a local, since writing straight to out would spoil an input sharing its storage.
  pl_matrix r;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      float s = a->m[i][0] * b->m[0][j];
      s += a->m[i][1] * b->m[1][j];
      s += a->m[i][2] * b->m[2][j];
      s += a->m[i][3] * b->m[3][j];
      r.m[i][j] = s;
    }
  *out = r;
  return out;
}

static pl_vec3 sub(pl_vec3 a, pl_vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
static pl_vec3 cross(pl_vec3 a, pl_vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static float dot(pl_vec3 a, pl_vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static pl_vec3 normalize(pl_vec3 v) {
  float len = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len == 0.0f) return v;
  float inv = 1.0f / len;
  return {v.x * inv, v.y * inv, v.z * inv};
}

pl_matrix* pl_matrix_look_at_lh(pl_matrix* out, const pl_vec3* eye, const pl_vec3* at,
                                const pl_vec3* up) {
  // eye and at must differ and up must not run parallel to the view line, or the cross products
  // give no usable axes.
  pl_vec3 z = normalize(sub(*at, *eye));
  pl_vec3 x = normalize(cross(*up, z));
  pl_vec3 y = cross(z, x);
  pl_matrix_identity(out);
  out->m[0][0] = x.x; out->m[1][0] = x.y; out->m[2][0] = x.z;
  out->m[0][1] = y.x; out->m[1][1] = y.y; out->m[2][1] = y.z;
  out->m[0][2] = z.x; out->m[1][2] = z.y; out->m[2][2] = z.z;
  out->m[3][0] = -dot(x, *eye);
  out->m[3][1] = -dot(y, *eye);
  out->m[3][2] = -dot(z, *eye);
  return out;
}

pl_matrix* pl_matrix_perspective_fov_lh(pl_matrix* out, float fovy, float aspect, float zn,
                                        float zf) {
  float yscale = 1.0f / tanf(fovy / 2.0f);
  float xscale = yscale / aspect;
  memset(out, 0, sizeof *out);
  out->m[0][0] = xscale;
  out->m[1][1] = yscale;
  // After the divide, depth runs from 0 at zn to 1 at zf: with 1 and 2, z = 2 gives (2 * 2 - 2) /
  // 2 = 1.
  out->m[2][2] = zf / (zf - zn);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zn * zf / (zf - zn);
  return out;
}

pl_vec3 pl_vec3_transform_coord(const pl_vec3* v, const pl_matrix* m, float* wout) {
  float x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
  float y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
  float z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
  float w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
  if (wout) *wout = w;
  // With w at 0 the point comes back undivided, so callers tell that case by wout.
  if (w != 0.0f && w != 1.0f) {
    x /= w; y /= w; z /= w;
  }
  return {x, y, z};
}
