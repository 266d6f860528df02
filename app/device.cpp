// The drawing device: creation, reset after a loss, and the frame pattern that
// every screen follows.
#include <stdio.h>
#include <string.h>

#include "app.h"
#include "pl_gfx.h"
#include "pl_window.h"
#include "render.h"

_PRESENTPARAMS d3dppApp;
void* pD3D;
void* pD3DDevice;
int32_t devlostsw;
int32_t drawableflag;
pl_matrix world, view, proj, mapcamera;

static char device_layer_token, device_token;

// The four fixed transforms: world, the stage camera, the 2D view, projection.
static void compute_matrices(void) {
  pl_matrix_translation(&world, -1.0f, -1.0f, 0.0f);
  pl_vec3 eye = {0.0f, -0.5f, 2.0f}, at = {0.0f, 0.0f, -2.0f}, up = {0.0f, -1.0f, 0.0f};
  pl_matrix_look_at_lh(&mapcamera, &eye, &at, &up);
  eye.y = 0.0f;
  pl_matrix_look_at_lh(&view, &eye, &at, &up);
  // 1.0471967 is what the transforms were tuned with, not pi/3 (1.0471976).
  pl_matrix_perspective_fov_lh(&proj, 1.0471967f, 1.0f, 0.01f, 10.0f);
}

void app_set_matrices(void) {
  compute_matrices();
  pl_gfx_set_transform(PL_TS_WORLD, &world);
  pl_gfx_set_transform(PL_TS_VIEW, &view);
  pl_gfx_set_transform(PL_TS_PROJECTION, &proj);
}

int InitDevices(void) {
  pD3D = &device_layer_token;
  memset(&d3dppApp, 0, sizeof d3dppApp);
  d3dppApp.Windowed = 1;
  d3dppApp.BackBufferCount = 1;
  int backend = app_headless ? PL_GFX_NULL : PL_GFX_GL;
  // A second attempt stands for the software-vertex-processing fall-back; GL
  // itself falls back to software rendering when there is no acceleration.
  if (!pl_gfx_create(backend, d3dppApp.BackBufferWidth, d3dppApp.BackBufferHeight) &&
      !pl_gfx_create(backend, d3dppApp.BackBufferWidth, d3dppApp.BackBufferHeight))
    return 0;
  pD3DDevice = &device_token;
  return 1;
}

void app_release_device(void) {
  if (pD3DDevice) {
    pl_gfx_release();
    pD3DDevice = nullptr;
  }
  pD3D = nullptr;
}

bool Resetdev(void) {
  if (!pD3DDevice) return false;
  ReleaseFont();
  ReleaseDInput(&DIinput);
  if (!Initinput(hInstApp, hwndApp, &DIinput)) {
    // Everything is released now; the program cannot go on, so it ends through
    // the quit request and reports the failure in its exit code.
    fprintf(stderr, "tovalune: cannot create the input devices again\n");
    EndApp(&DIinput);
    pl_post_quit(1);
    return false;
  }
  InitFont();
  if (pl_gfx_reset(d3dppApp.BackBufferWidth, d3dppApp.BackBufferHeight) != PL_OK) return false;
  pl_material mat;
  memset(&mat, 0, sizeof mat);
  mat.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  mat.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
  mat.specular = {0.8f, 0.0f, 0.0f, 0.0f};
  mat.emissive = {0.0f, 0.0f, 0.0f, 0.0f};
  mat.power = 50.0f;
  pl_gfx_set_material(&mat);
  app_set_matrices();
  pl_gfx_set_render_state(PL_RS_LIGHTING, 0);
  return true;
}

int frame_begin(void) {
  if (!drawableflag) return 0;
  if (!pD3D || !pD3DDevice) return -1;
  pl_gfx_clear(0xFF000000u);
  pl_gfx_begin_scene();
  return 1;
}

void frame_end(void) {
  pl_gfx_end_scene();
  if (pl_gfx_present() == PL_ERR_DEVICELOST) devlostsw = 1;
}
