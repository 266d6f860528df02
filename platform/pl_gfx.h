// The drawing device. It keeps the calls and state model the game is written
// against: render states, texture-stage states, one sampler, three transforms, a
// vertex format, and triangle fans of 24-byte vertices drawn from client memory.
//
// Two back ends: PL_GFX_GL draws with OpenGL 2.1 into an off-screen back buffer
// that present stretches over the whole window; PL_GFX_NULL draws nothing (a
// machine without any GL). Either one can also record every call for tests.
//
// Like a real driver, the GL back end keeps what it last told GL and sends only
// changes, and holds consecutive draws of equal state back to hand them to GL
// as one; anything that must see the picture (present, a pixel read, a texture
// change) draws what is held first. While the window is as large as the back
// buffer, a frame is drawn straight into the window and present only swaps.
#pragma once
#include <stdint.h>
#include "pl_math.h"

enum { PL_OK = 0, PL_ERR_FAIL = 1, PL_ERR_DEVICELOST = 2 };

enum { PL_GFX_GL = 1, PL_GFX_NULL = 2 };

// Render states and their values (numbered as the game's state tables expect).
enum pl_rs {
  PL_RS_ZENABLE = 7,
  PL_RS_SRCBLEND = 19,
  PL_RS_DESTBLEND = 20,
  PL_RS_CULLMODE = 22,
  PL_RS_ALPHAREF = 24,
  PL_RS_ALPHAFUNC = 25,
  PL_RS_ALPHABLENDENABLE = 27,
  PL_RS_ALPHATESTENABLE = 15,
  PL_RS_LIGHTING = 137,
};
enum { PL_CULL_NONE = 1, PL_CULL_CW = 2, PL_CULL_CCW = 3 };
enum { PL_BLEND_ZERO = 1, PL_BLEND_ONE = 2, PL_BLEND_SRCALPHA = 5, PL_BLEND_INVSRCALPHA = 6 };
enum {
  PL_CMP_NEVER = 1, PL_CMP_LESS = 2, PL_CMP_EQUAL = 3, PL_CMP_LESSEQUAL = 4,
  PL_CMP_GREATER = 5, PL_CMP_NOTEQUAL = 6, PL_CMP_GREATEREQUAL = 7, PL_CMP_ALWAYS = 8
};

// Texture-stage states (stage 0 is the only one drawn with).
enum pl_tss { PL_TSS_COLOROP = 1, PL_TSS_COLORARG1 = 2, PL_TSS_COLORARG2 = 3,
              PL_TSS_ALPHAOP = 4, PL_TSS_ALPHAARG1 = 5, PL_TSS_ALPHAARG2 = 6 };
enum { PL_TOP_DISABLE = 1, PL_TOP_SELECTARG1 = 2, PL_TOP_SELECTARG2 = 3, PL_TOP_MODULATE = 4 };
enum { PL_TA_DIFFUSE = 0, PL_TA_CURRENT = 1, PL_TA_TEXTURE = 2 };

// Sampler states.
enum pl_samp { PL_SAMP_ADDRESSU = 1, PL_SAMP_ADDRESSV = 2, PL_SAMP_MAGFILTER = 5, PL_SAMP_MINFILTER = 6 };
enum { PL_TEXF_NONE = 0, PL_TEXF_POINT = 1, PL_TEXF_LINEAR = 2 };
enum { PL_TADDRESS_WRAP = 1, PL_TADDRESS_CLAMP = 3 };

enum pl_ts { PL_TS_WORLD = 256, PL_TS_VIEW = 2, PL_TS_PROJECTION = 3 };

enum { PL_FVF_XYZ = 0x002, PL_FVF_DIFFUSE = 0x040, PL_FVF_TEX1 = 0x100 };

typedef struct pl_lvertex {  // the one vertex layout, format 0x142, 24 bytes
  float x, y, z;
  uint32_t color;  // ARGB
  float tu, tv;
} pl_lvertex;

typedef struct pl_color4 { float r, g, b, a; } pl_color4;
typedef struct pl_material {
  pl_color4 diffuse, ambient, specular, emissive;
  float power;
} pl_material;

typedef struct pl_texture pl_texture;

// Device life cycle. `backend` is PL_GFX_GL (needs pl_window_create first) or
// PL_GFX_NULL. The back buffer is `width` x `height`; 0 takes the window's client size.
int pl_gfx_create(int backend, int width, int height);
// After a failed pl_gfx_create: what is missing and what to install or set.
const char* pl_gfx_why(void);
void pl_gfx_release(void);
int pl_gfx_exists(void);
// Resets a lost device with a new back-buffer size (0 = the window's client size).
// Returns PL_OK, or PL_ERR_DEVICELOST while the loss persists.
int pl_gfx_reset(int width, int height);
int pl_gfx_backbuffer_width(void);
int pl_gfx_backbuffer_height(void);

// The frame.
int pl_gfx_clear(uint32_t argb);
int pl_gfx_begin_scene(void);
int pl_gfx_end_scene(void);
int pl_gfx_present(void);  // PL_OK or PL_ERR_DEVICELOST

// State. Values are kept by the device (readable back) whatever the back end.
void pl_gfx_set_render_state(int state, uint32_t value);
uint32_t pl_gfx_get_render_state(int state);
void pl_gfx_set_texture_stage_state(int stage, int state, uint32_t value);
uint32_t pl_gfx_get_texture_stage_state(int stage, int state);
void pl_gfx_set_sampler_state(int sampler, int state, uint32_t value);
uint32_t pl_gfx_get_sampler_state(int sampler, int state);
void pl_gfx_set_transform(int which, const pl_matrix* m);
void pl_gfx_get_transform(int which, pl_matrix* m);
void pl_gfx_set_material(const pl_material* m);
void pl_gfx_set_fvf(uint32_t fvf);
void pl_gfx_set_texture(int stage, pl_texture* tex);  // null unbinds
pl_texture* pl_gfx_get_texture(int stage);
// Draws `primitives` triangles as a fan of primitives + 2 vertices. PL_OK or PL_ERR_FAIL.
int pl_gfx_draw_fan_up(int primitives, const void* vertices, int stride);

// Textures: RGBA8, rows top first. They survive a device reset.
pl_texture* pl_tex_create_rgba(int width, int height, const uint8_t* rgba);
// Replaces the texels of a texture of the same size (text caches).
int pl_tex_update_rgba(pl_texture* tex, const uint8_t* rgba);
void pl_tex_release(pl_texture* tex);
int pl_tex_width(const pl_texture* tex);
int pl_tex_height(const pl_texture* tex);
unsigned pl_tex_id(const pl_texture* tex);  // stable number for logs

// --- seams for tests ---------------------------------------------------------
// Makes the next present report a lost device, and resets fail until
// pl_gfx_test_restore() (or at once when `resets_fail` is 0).
void pl_gfx_test_lose_device(int resets_fail);
void pl_gfx_test_restore(void);
// Reads back-buffer pixels (RGBA8, rows top first, y 0 at the top). GL only; 1/0.
int pl_gfx_read_pixels(int x, int y, int w, int h, uint8_t* rgba);
// Writes the back buffer to a PNG file (for a person to look at). 1/0.
int pl_gfx_save_png(const char* path);
// Off: every draw goes to GL by itself, with every state sent again (the plain
// way, to compare pictures against). On by default.
void pl_gfx_test_batching(int on);
// On: frames from the next clear are drawn off screen and copied at present
// even while the window is as large as the back buffer.
void pl_gfx_test_offscreen(int force);
// Draw submissions handed to GL since the program started.
unsigned pl_gfx_test_submissions(void);
// Makes the next created device find the retrace wait refused by the driver.
void pl_gfx_test_refuse_vsync(int refuse);
// The present interval the device got: 1 waits for the retrace, 0 does not.
int pl_gfx_swap_interval(void);

// Recording: while on, every call above is appended to a log.
enum pl_rec_kind {
  PL_REC_RENDER_STATE = 1, PL_REC_TSS, PL_REC_SAMPLER, PL_REC_TRANSFORM, PL_REC_MATERIAL,
  PL_REC_FVF, PL_REC_TEXTURE, PL_REC_DRAW, PL_REC_CLEAR, PL_REC_BEGIN, PL_REC_END,
  PL_REC_PRESENT, PL_REC_RESET
};
typedef struct pl_rec {
  int kind;
  int a, b;          // state number / stage / transform; texture stage
  uint32_t value;    // state value, fvf, clear colour, texture id (0 = none), result
  int stage;         // texture-stage or sampler index
  pl_matrix matrix;  // PL_REC_TRANSFORM
  int nverts;        // PL_REC_DRAW: vertices
  pl_lvertex v[8];   // PL_REC_DRAW: the first 8 vertices
} pl_rec;
void pl_gfx_record(int on);  // on: clears the log and starts recording
int pl_gfx_rec_count(void);
const pl_rec* pl_gfx_rec_get(int i);
