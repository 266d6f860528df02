// Matrix helpers with the results of the left-handed row-vector convention the
// game's transforms are written in: a point is a row vector, v' = v * M.
#pragma once

typedef struct pl_vec3 { float x, y, z; } pl_vec3;
typedef struct pl_matrix { float m[4][4]; } pl_matrix;

pl_matrix* pl_matrix_identity(pl_matrix* out);
pl_matrix* pl_matrix_translation(pl_matrix* out, float x, float y, float z);
pl_matrix* pl_matrix_rotation_z(pl_matrix* out, float angle);
// out = a * b (a applied first). out may alias a or b.
pl_matrix* pl_matrix_multiply(pl_matrix* out, const pl_matrix* a, const pl_matrix* b);
pl_matrix* pl_matrix_look_at_lh(pl_matrix* out, const pl_vec3* eye, const pl_vec3* at, const pl_vec3* up);
pl_matrix* pl_matrix_perspective_fov_lh(pl_matrix* out, float fovy, float aspect, float zn, float zf);
// v * M with the perspective divide; w is returned through `w` when given.
pl_vec3 pl_vec3_transform_coord(const pl_vec3* v, const pl_matrix* m, float* w);
