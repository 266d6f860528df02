#include <stdio.h>
#include "pl_gfx.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <png.h>
#include <stdlib.h>
#include <string.h>

#include "pl_window.h"

struct pl_texture {
  GLuint gl;
  int w, h;
  unsigned id;
  uint8_t* pixels;  // kept so the texture survives a lost context
  // Filters and wrapping belong to the GL texture object: what was last sent.
  GLint sent_mag, sent_min, sent_wrap_s, sent_wrap_t;
};

namespace {

typedef void(APIENTRY* PFN_GenFramebuffers)(GLsizei, GLuint*);
typedef void(APIENTRY* PFN_DeleteFramebuffers)(GLsizei, const GLuint*);
typedef void(APIENTRY* PFN_BindFramebuffer)(GLenum, GLuint);
typedef void(APIENTRY* PFN_FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
typedef GLenum(APIENTRY* PFN_CheckFramebufferStatus)(GLenum);
typedef void(APIENTRY* PFN_BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                            GLint, GLbitfield, GLenum);

// Everything GL is told before a draw, derived from the device's state. Draws
// whose keys are equal go to GL together, and only what differs from the key
// GL last received is sent again.
typedef struct gl_key {
  GLboolean blend, alpha_test, cull, has_tex;
  GLenum blend_src, blend_dst, alpha_func, front_face;
  GLfloat alpha_ref;
  pl_texture* tex;
  GLuint tex_gl;
  GLint mag, min, wrap_s, wrap_t;
  GLint rgb_mode, rgb_src0, rgb_src1, alpha_mode, alpha_src0, alpha_src1;
  pl_matrix proj, modelview;
} gl_key;

// One vertex as GL reads it from the batch: colour bytes in R, G, B, A order.
typedef struct gl_vertex {
  float x, y, z;
  uint8_t rgba[4];
  float u, v;
} gl_vertex;

enum { RS_MAX = 256, TSS_MAX = 8, SAMP_MAX = 8, REC_MAX = 200000, BATCH_MAX = 6 * 4096 };

struct Device {
  int exists;
  int backend;
  SDL_GLContext ctx;
  int bbw, bbh;
  GLuint fbo, fbo_tex;
  PFN_GenFramebuffers GenFramebuffers;
  PFN_DeleteFramebuffers DeleteFramebuffers;
  PFN_BindFramebuffer BindFramebuffer;
  PFN_FramebufferTexture2D FramebufferTexture2D;
  PFN_CheckFramebufferStatus CheckFramebufferStatus;
  PFN_BlitFramebuffer BlitFramebuffer;  // null where the driver has none
  int swap_interval;
  // A frame drawn while the window is as large as the back buffer goes straight
  // into the window's own buffer, and present has nothing to copy. That needs a
  // window buffer of 8 bits a colour channel, like the off-screen one.
  int direct_ok;
  int direct;  // the frame in progress is drawn into the window's buffer

  uint32_t rs[RS_MAX];
  uint32_t tss[TSS_MAX];
  uint32_t samp[SAMP_MAX];
  pl_matrix world, view, proj;
  pl_material material;
  uint32_t fvf;
  pl_texture* tex;
  int lost;
  int resets_fail;

  // The key of the state in force, worked out again only after a change.
  int key_dirty;
  gl_key key;
  // What GL holds now; nothing of it is trusted while `sent_valid` is 0.
  int sent_valid;
  gl_key sent;
  GLuint bound_tex;  // meaningful only while `sent_valid`
  // Triangles waiting to be drawn with `batch_key`.
  gl_key batch_key;
  int batch_count;
  gl_vertex batch[BATCH_MAX];
};

Device D;
int g_batching = 1;        // 0: every draw goes to GL by itself with every state
unsigned g_submissions;    // draws handed to GL since the program started
int g_refuse_vsync;
int g_force_offscreen;
unsigned g_next_tex_id = 1;

int g_recording;
pl_rec* g_rec;
int g_rec_count;

void rec_push(const pl_rec& r) {
  if (!g_recording) return;
  if (!g_rec) g_rec = (pl_rec*)calloc(REC_MAX, sizeof(pl_rec));
  if (!g_rec || g_rec_count >= REC_MAX) return;
  g_rec[g_rec_count++] = r;
}

pl_rec rec_of(int kind) {
  pl_rec r;
  memset(&r, 0, sizeof r);
  r.kind = kind;
  return r;
}

int gl_live(void) { return D.exists && D.backend == PL_GFX_GL && D.ctx; }

// The state a new or reset device starts with.
void default_state(void) {
  memset(D.rs, 0, sizeof D.rs);
  memset(D.tss, 0, sizeof D.tss);
  memset(D.samp, 0, sizeof D.samp);
  D.rs[PL_RS_ZENABLE] = 0;
  D.rs[PL_RS_SRCBLEND] = PL_BLEND_ONE;
  D.rs[PL_RS_DESTBLEND] = PL_BLEND_ZERO;
  D.rs[PL_RS_CULLMODE] = PL_CULL_CCW;
  D.rs[PL_RS_ALPHAREF] = 0;
  D.rs[PL_RS_ALPHAFUNC] = PL_CMP_ALWAYS;
  D.rs[PL_RS_ALPHABLENDENABLE] = 0;
  D.rs[PL_RS_ALPHATESTENABLE] = 0;
  D.rs[PL_RS_LIGHTING] = 1;
  D.tss[PL_TSS_COLOROP] = PL_TOP_MODULATE;
  D.tss[PL_TSS_COLORARG1] = PL_TA_TEXTURE;
  D.tss[PL_TSS_COLORARG2] = PL_TA_CURRENT;
  D.tss[PL_TSS_ALPHAOP] = PL_TOP_SELECTARG1;
  D.tss[PL_TSS_ALPHAARG1] = PL_TA_TEXTURE;
  D.tss[PL_TSS_ALPHAARG2] = PL_TA_CURRENT;
  D.samp[PL_SAMP_ADDRESSU] = PL_TADDRESS_WRAP;
  D.samp[PL_SAMP_ADDRESSV] = PL_TADDRESS_WRAP;
  D.samp[PL_SAMP_MAGFILTER] = PL_TEXF_POINT;
  D.samp[PL_SAMP_MINFILTER] = PL_TEXF_POINT;
  pl_matrix_identity(&D.world);
  pl_matrix_identity(&D.view);
  pl_matrix_identity(&D.proj);
  memset(&D.material, 0, sizeof D.material);
  D.fvf = 0;
  D.tex = nullptr;
}

void upload(pl_texture* t) {
  if (!gl_live()) return;
  glGenTextures(1, &t->gl);
  glBindTexture(GL_TEXTURE_2D, t->gl);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->w, t->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  t->sent_mag = t->sent_min = GL_NEAREST;
  t->sent_wrap_s = t->sent_wrap_t = GL_REPEAT;
}

int make_backbuffer(int w, int h) {
  if (!gl_live()) return 1;
  D.sent_valid = 0;
  if (D.fbo) {
    D.DeleteFramebuffers(1, &D.fbo);
    glDeleteTextures(1, &D.fbo_tex);
    D.fbo = D.fbo_tex = 0;
  }
  glGenTextures(1, &D.fbo_tex);
  glBindTexture(GL_TEXTURE_2D, D.fbo_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  D.GenFramebuffers(1, &D.fbo);
  D.BindFramebuffer(GL_FRAMEBUFFER, D.fbo);
  D.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, D.fbo_tex, 0);
  int ok = D.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  D.direct = 0;
  glViewport(0, 0, w, h);
  return ok;
}

// Where this frame draws: the window's buffer or the off-screen back buffer.
void bind_target(void) {
  D.BindFramebuffer(GL_FRAMEBUFFER, D.direct ? 0 : D.fbo);
  glViewport(0, 0, D.bbw, D.bbh);
}

// A frame starts: it goes into the window's buffer when nothing needs stretching.
void choose_target(void) {
  int ww = 0, wh = 0;
  pl_window_client_size(&ww, &wh);
  D.direct = D.direct_ok && !g_force_offscreen && ww == D.bbw && wh == D.bbh;
}

int window_buffer_fits(void) {
  D.BindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint r = 0, g = 0, b = 0, a = 0;
  glGetIntegerv(GL_RED_BITS, &r);
  glGetIntegerv(GL_GREEN_BITS, &g);
  glGetIntegerv(GL_BLUE_BITS, &b);
  glGetIntegerv(GL_ALPHA_BITS, &a);
  if (r != 8 || g != 8 || b != 8) return 0;
  if (a == 0) return 1;  // what the device reads as opaque, as the game expects
  // An alpha channel in a shown window would let a compositor see through the
  // picture where blending left alpha below one; off screen nobody sees it.
  const char* driver = SDL_GetCurrentVideoDriver();
  return a == 8 && driver && strcmp(driver, "offscreen") == 0;
}

GLenum gl_blend(uint32_t b) {
  switch (b) {
    case PL_BLEND_ZERO: return GL_ZERO;
    case PL_BLEND_ONE: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case PL_BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case PL_BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum gl_cmp(uint32_t c) {
  switch (c) {
    case PL_CMP_NEVER: return GL_NEVER;
    case PL_CMP_LESS: return GL_LESS;
    case PL_CMP_EQUAL: return GL_EQUAL;
    case PL_CMP_LESSEQUAL: return GL_LEQUAL;
    case PL_CMP_GREATER: return GL_GREATER;
    case PL_CMP_NOTEQUAL: return GL_NOTEQUAL;
    case PL_CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum combiner_source(uint32_t arg, int has_tex) {
  return arg == PL_TA_TEXTURE && has_tex ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

// Texture-stage operation -> fixed-function combiner mode and sources.
void combiner(uint32_t op, uint32_t a1, uint32_t a2, int has_tex, GLint* mode, GLint* src0,
              GLint* src1) {
  *src1 = GL_PRIMARY_COLOR;
  switch (op) {
    case PL_TOP_SELECTARG1:
      *mode = GL_REPLACE;
      *src0 = (GLint)combiner_source(a1, has_tex);
      break;
    case PL_TOP_SELECTARG2:
      *mode = GL_REPLACE;
      *src0 = (GLint)combiner_source(a2, has_tex);
      break;
    case PL_TOP_DISABLE:
      *mode = GL_REPLACE;
      *src0 = GL_PRIMARY_COLOR;
      break;
    default:  // modulate
      *mode = GL_MODULATE;
      *src0 = (GLint)combiner_source(a1, has_tex);
      *src1 = (GLint)combiner_source(a2, has_tex);
      break;
  }
}

// The GL state the device's state stands for.
void make_key(gl_key* k) {
  memset(k, 0, sizeof *k);
  k->blend = D.rs[PL_RS_ALPHABLENDENABLE] ? GL_TRUE : GL_FALSE;
  k->blend_src = gl_blend(D.rs[PL_RS_SRCBLEND]);
  k->blend_dst = gl_blend(D.rs[PL_RS_DESTBLEND]);
  k->alpha_test = D.rs[PL_RS_ALPHATESTENABLE] ? GL_TRUE : GL_FALSE;
  k->alpha_func = gl_cmp(D.rs[PL_RS_ALPHAFUNC]);
  k->alpha_ref = (GLfloat)((D.rs[PL_RS_ALPHAREF] & 0xFF) / 255.0f);
  // Winding is judged as the picture is seen. GL's window rows run upwards, but
  // a picture keeps its winding whichever way its rows are counted, so the
  // clockwise mode culls what GL calls clockwise: those become GL's back faces.
  k->cull = D.rs[PL_RS_CULLMODE] != PL_CULL_NONE ? GL_TRUE : GL_FALSE;
  k->front_face = D.rs[PL_RS_CULLMODE] == PL_CULL_CW ? GL_CCW : GL_CW;
  if (!k->cull) k->front_face = GL_CCW;
  int has_tex = D.tex && D.tex->gl;
  k->has_tex = has_tex ? GL_TRUE : GL_FALSE;
  if (has_tex) {
    k->tex = D.tex;
    k->tex_gl = D.tex->gl;
    k->mag = D.samp[PL_SAMP_MAGFILTER] == PL_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    k->min = D.samp[PL_SAMP_MINFILTER] == PL_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    k->wrap_s = D.samp[PL_SAMP_ADDRESSU] == PL_TADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    k->wrap_t = D.samp[PL_SAMP_ADDRESSV] == PL_TADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  }
  combiner(D.tss[PL_TSS_COLOROP], D.tss[PL_TSS_COLORARG1], D.tss[PL_TSS_COLORARG2], has_tex,
           &k->rgb_mode, &k->rgb_src0, &k->rgb_src1);
  combiner(D.tss[PL_TSS_ALPHAOP], D.tss[PL_TSS_ALPHAARG1], D.tss[PL_TSS_ALPHAARG2], has_tex,
           &k->alpha_mode, &k->alpha_src0, &k->alpha_src1);

  // Row-vector matrices load into GL unchanged (GL reads them column-major).
  // After the projection: clip depth 0..1 becomes -1..1, and the picture moves
  // half a pixel right and down, since the device the game was drawn for puts
  // pixel centres on whole coordinates where GL puts them on halves.
  pl_matrix fix;
  pl_matrix_multiply(&k->modelview, &D.world, &D.view);
  pl_matrix_identity(&fix);
  fix.m[2][2] = 2.0f;
  fix.m[3][2] = -1.0f;
  fix.m[3][0] = 1.0f / (float)D.bbw;
  fix.m[3][1] = -1.0f / (float)D.bbh;
  pl_matrix_multiply(&k->proj, &D.proj, &fix);
}

void enable(GLenum cap, GLboolean on) {
  if (on) glEnable(cap);
  else glDisable(cap);
}

// Brings GL in line with `k`, sending only what differs from what GL holds.
void send_state(const gl_key* k) {
  gl_key* s = &D.sent;
  const int all = !D.sent_valid || !g_batching;
  if (all) {
    glDisable(GL_DEPTH_TEST);  // there is no depth buffer
    glDisable(GL_LIGHTING);
    glCullFace(GL_BACK);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  if (all || s->blend != k->blend) enable(GL_BLEND, k->blend);
  if (all || s->blend_src != k->blend_src || s->blend_dst != k->blend_dst)
    glBlendFunc(k->blend_src, k->blend_dst);
  if (all || s->alpha_test != k->alpha_test) enable(GL_ALPHA_TEST, k->alpha_test);
  if (all || s->alpha_func != k->alpha_func || s->alpha_ref != k->alpha_ref)
    glAlphaFunc(k->alpha_func, k->alpha_ref);
  if (all || s->cull != k->cull) enable(GL_CULL_FACE, k->cull);
  if (all || s->front_face != k->front_face) glFrontFace(k->front_face);
  if (all || s->has_tex != k->has_tex) enable(GL_TEXTURE_2D, k->has_tex);
  if (k->has_tex) {
    if (all || D.bound_tex != k->tex_gl) glBindTexture(GL_TEXTURE_2D, k->tex_gl);
    D.bound_tex = k->tex_gl;
    pl_texture* t = k->tex;
    if (all || t->sent_mag != k->mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, k->mag);
    if (all || t->sent_min != k->min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, k->min);
    if (all || t->sent_wrap_s != k->wrap_s)
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, k->wrap_s);
    if (all || t->sent_wrap_t != k->wrap_t)
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, k->wrap_t);
    t->sent_mag = k->mag;
    t->sent_min = k->min;
    t->sent_wrap_s = k->wrap_s;
    t->sent_wrap_t = k->wrap_t;
  }
  if (all || s->rgb_mode != k->rgb_mode) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, k->rgb_mode);
  if (all || s->rgb_src0 != k->rgb_src0) glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, k->rgb_src0);
  if (all || s->rgb_src1 != k->rgb_src1) glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, k->rgb_src1);
  if (all || s->alpha_mode != k->alpha_mode)
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, k->alpha_mode);
  if (all || s->alpha_src0 != k->alpha_src0)
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, k->alpha_src0);
  if (all || s->alpha_src1 != k->alpha_src1)
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, k->alpha_src1);
  if (all || memcmp(&s->proj, &k->proj, sizeof k->proj) != 0) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&k->proj.m[0][0]);
  }
  if (all || memcmp(&s->modelview, &k->modelview, sizeof k->modelview) != 0) {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&k->modelview.m[0][0]);
  }
  *s = *k;
  s->tex = nullptr;  // only the GL name is GL's; the record may go
  D.sent_valid = 1;
}

// Draws the waiting triangles, in the order they came.
void flush(void) {
  if (D.batch_count == 0) return;
  if (gl_live() && !D.lost) {
    send_state(&D.batch_key);
    glVertexPointer(3, GL_FLOAT, sizeof(gl_vertex), &D.batch[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gl_vertex), D.batch[0].rgba);
    glTexCoordPointer(2, GL_FLOAT, sizeof(gl_vertex), &D.batch[0].u);
    glDrawArrays(GL_TRIANGLES, 0, D.batch_count);
    g_submissions++;
  }
  D.batch_count = 0;
}

// Something other than a draw is about to use GL: the batch goes first, and
// what that something changes is no longer known.
void gl_touch(void) {
  flush();
  D.sent_valid = 0;
}

void state_changed(void) {
  D.key_dirty = 1;
}

void put_vertex(gl_vertex* o, const pl_lvertex* v) {
  o->x = v->x;
  o->y = v->y;
  o->z = v->z;
  o->rgba[0] = (uint8_t)(v->color >> 16);
  o->rgba[1] = (uint8_t)(v->color >> 8);
  o->rgba[2] = (uint8_t)v->color;
  o->rgba[3] = (uint8_t)(v->color >> 24);
  o->u = v->tu;
  o->v = v->tv;
}

}  // namespace

// Why the last pl_gfx_create failed, in words a player can act on.
static char why_text[512];

const char* pl_gfx_why(void) { return why_text; }

int pl_gfx_create(int backend, int width, int height) {
  if (D.exists) return 1;
  why_text[0] = 0;
  memset(&D, 0, sizeof D);
  D.backend = backend;
  if (backend == PL_GFX_GL) {
    SDL_Window* win = (SDL_Window*)pl_window_sdl();
    if (!win) return 0;
    D.ctx = SDL_GL_CreateContext(win);
    if (!D.ctx) {
      snprintf(why_text, sizeof why_text,
               "no OpenGL 2.1 context (%s).\n  Install Mesa's drivers (apt-get install "
               "libgl1-mesa-dri), or set LIBGL_ALWAYS_SOFTWARE=1 for its software renderer.",
               SDL_GetError());
      return 0;
    }
    SDL_GL_MakeCurrent(win, D.ctx);
    // The default interval waits for the vertical retrace; a driver that will
    // not wait presents at once.
    D.swap_interval = 1;
    if (g_refuse_vsync || SDL_GL_SetSwapInterval(1) != 0) {
      SDL_GL_SetSwapInterval(0);
      D.swap_interval = 0;
    }
    D.GenFramebuffers = (PFN_GenFramebuffers)SDL_GL_GetProcAddress("glGenFramebuffers");
    D.DeleteFramebuffers = (PFN_DeleteFramebuffers)SDL_GL_GetProcAddress("glDeleteFramebuffers");
    D.BindFramebuffer = (PFN_BindFramebuffer)SDL_GL_GetProcAddress("glBindFramebuffer");
    D.FramebufferTexture2D =
        (PFN_FramebufferTexture2D)SDL_GL_GetProcAddress("glFramebufferTexture2D");
    D.CheckFramebufferStatus =
        (PFN_CheckFramebufferStatus)SDL_GL_GetProcAddress("glCheckFramebufferStatus");
    D.BlitFramebuffer = (PFN_BlitFramebuffer)SDL_GL_GetProcAddress("glBlitFramebuffer");
    if (!D.GenFramebuffers || !D.BindFramebuffer || !D.FramebufferTexture2D ||
        !D.CheckFramebufferStatus || !D.DeleteFramebuffers) {
      snprintf(why_text, sizeof why_text,
               "the OpenGL driver has no framebuffer objects.\n  Set LIBGL_ALWAYS_SOFTWARE=1 "
               "to use Mesa's software renderer (package libgl1-mesa-dri).");
      SDL_GL_DeleteContext(D.ctx);
      D.ctx = nullptr;
      return 0;
    }
  } else if (backend != PL_GFX_NULL) {
    return 0;
  }
  if (width <= 0 || height <= 0) pl_window_client_size(&width, &height);
  if (width <= 0 || height <= 0) { width = 640; height = 480; }
  D.bbw = width;
  D.bbh = height;
  D.exists = 1;
  default_state();
  D.key_dirty = 1;
  if (gl_live()) D.direct_ok = window_buffer_fits();
  if (!make_backbuffer(width, height)) {
    pl_gfx_release();
    return 0;
  }
  return 1;
}

void pl_gfx_release(void) {
  if (!D.exists) return;
  D.batch_count = 0;
  if (gl_live()) {
    if (D.fbo) D.DeleteFramebuffers(1, &D.fbo);
    if (D.fbo_tex) glDeleteTextures(1, &D.fbo_tex);
    SDL_GL_DeleteContext(D.ctx);
  }
  memset(&D, 0, sizeof D);
}

int pl_gfx_exists(void) { return D.exists; }

int pl_gfx_reset(int width, int height) {
  if (!D.exists) return PL_ERR_FAIL;
  if (D.lost && D.resets_fail) {
    if (g_recording) {
      pl_rec r = rec_of(PL_REC_RESET);
      r.value = PL_ERR_DEVICELOST;
      rec_push(r);
    }
    return PL_ERR_DEVICELOST;
  }
  gl_touch();
  if (width <= 0 || height <= 0) pl_window_client_size(&width, &height);
  if (width <= 0 || height <= 0) { width = 640; height = 480; }
  D.lost = 0;
  D.bbw = width;
  D.bbh = height;
  default_state();
  D.key_dirty = 1;
  make_backbuffer(width, height);
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_RESET);
    r.a = width;
    r.b = height;
    rec_push(r);
  }
  return PL_OK;
}

int pl_gfx_backbuffer_width(void) { return D.bbw; }
int pl_gfx_backbuffer_height(void) { return D.bbh; }

int pl_gfx_clear(uint32_t argb) {
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_CLEAR);
    r.value = argb;
    rec_push(r);
  }
  if (!D.exists) return PL_ERR_FAIL;
  if (gl_live() && !D.lost) {
    flush();
    choose_target();
    bind_target();
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return PL_OK;
}

int pl_gfx_begin_scene(void) {
  if (g_recording) rec_push(rec_of(PL_REC_BEGIN));
  if (gl_live() && !D.lost) {
    flush();
    bind_target();
  }
  return D.exists ? PL_OK : PL_ERR_FAIL;
}

int pl_gfx_end_scene(void) {
  if (g_recording) rec_push(rec_of(PL_REC_END));
  flush();
  return D.exists ? PL_OK : PL_ERR_FAIL;
}

namespace {

// The back buffer over the whole client area: a straight copy when the sizes
// agree, else stretched with linear filtering.
void show_backbuffer(void) {
  int ww = 0, wh = 0;
  pl_window_client_size(&ww, &wh);
  if (ww == D.bbw && wh == D.bbh && D.BlitFramebuffer) {
    D.BindFramebuffer(GL_READ_FRAMEBUFFER, D.fbo);
    D.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    D.BlitFramebuffer(0, 0, D.bbw, D.bbh, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return;
  }
  // The quad covers every pixel of the window, so nothing needs clearing first.
  D.BindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, ww, wh);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, D.fbo_tex);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_TRIANGLE_FAN);
  glTexCoord2f(0, 0); glVertex2f(-1, -1);
  glTexCoord2f(1, 0); glVertex2f(1, -1);
  glTexCoord2f(1, 1); glVertex2f(1, 1);
  glTexCoord2f(0, 1); glVertex2f(-1, 1);
  glEnd();
}

}  // namespace

int pl_gfx_present(void) {
  int result = PL_OK;
  if (!D.exists) result = PL_ERR_FAIL;
  else if (D.lost) result = PL_ERR_DEVICELOST;
  else if (gl_live()) {
    gl_touch();
    if (!D.direct) show_backbuffer();
    SDL_GL_SwapWindow((SDL_Window*)pl_window_sdl());
    bind_target();
  }
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_PRESENT);
    r.value = (uint32_t)result;
    rec_push(r);
  }
  return result;
}

namespace {
// Records one state call and keeps the shadow copy: a state that really changes
// ends the batch. `table` holds `count` states; other stages than 0 are kept by nobody.
void set_state(int kind, int stage, int state, uint32_t value, uint32_t* table, int count) {
  if (g_recording) {
    pl_rec r = rec_of(kind);
    r.stage = stage;
    r.a = state;
    r.value = value;
    rec_push(r);
  }
  if (stage == 0 && state >= 0 && state < count && table[state] != value) {
    table[state] = value;
    state_changed();
  }
}
}  // namespace

void pl_gfx_set_render_state(int state, uint32_t value) {
  set_state(PL_REC_RENDER_STATE, 0, state, value, D.rs, RS_MAX);
}

uint32_t pl_gfx_get_render_state(int state) {
  return state >= 0 && state < RS_MAX ? D.rs[state] : 0;
}

void pl_gfx_set_texture_stage_state(int stage, int state, uint32_t value) {
  set_state(PL_REC_TSS, stage, state, value, D.tss, TSS_MAX);
}

uint32_t pl_gfx_get_texture_stage_state(int stage, int state) {
  return stage == 0 && state >= 0 && state < TSS_MAX ? D.tss[state] : 0;
}

void pl_gfx_set_sampler_state(int sampler, int state, uint32_t value) {
  set_state(PL_REC_SAMPLER, sampler, state, value, D.samp, SAMP_MAX);
}

uint32_t pl_gfx_get_sampler_state(int sampler, int state) {
  return sampler == 0 && state >= 0 && state < SAMP_MAX ? D.samp[state] : 0;
}

void pl_gfx_set_transform(int which, const pl_matrix* m) {
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_TRANSFORM);
    r.a = which;
    r.matrix = *m;
    rec_push(r);
  }
  pl_matrix* to = which == PL_TS_WORLD ? &D.world
                  : which == PL_TS_VIEW ? &D.view
                  : which == PL_TS_PROJECTION ? &D.proj : nullptr;
  if (to && memcmp(to, m, sizeof *m) != 0) {
    *to = *m;
    state_changed();
  }
}

void pl_gfx_get_transform(int which, pl_matrix* m) {
  if (which == PL_TS_WORLD) *m = D.world;
  else if (which == PL_TS_VIEW) *m = D.view;
  else if (which == PL_TS_PROJECTION) *m = D.proj;
  else pl_matrix_identity(m);
}

void pl_gfx_set_material(const pl_material* m) {
  if (g_recording) rec_push(rec_of(PL_REC_MATERIAL));
  D.material = *m;
}

void pl_gfx_set_fvf(uint32_t fvf) {
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_FVF);
    r.value = fvf;
    rec_push(r);
  }
  D.fvf = fvf;
}

void pl_gfx_set_texture(int stage, pl_texture* tex) {
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_TEXTURE);
    r.stage = stage;
    r.value = tex ? tex->id : 0;
    rec_push(r);
  }
  if (stage == 0 && D.tex != tex) {
    D.tex = tex;
    state_changed();
  }
}

pl_texture* pl_gfx_get_texture(int stage) { return stage == 0 ? D.tex : nullptr; }

int pl_gfx_draw_fan_up(int primitives, const void* vertices, int stride) {
  int n = primitives + 2;
  if (g_recording) {
    pl_rec r = rec_of(PL_REC_DRAW);
    r.nverts = n;
    r.value = D.tex ? D.tex->id : 0;
    for (int i = 0; i < n && i < 8 && vertices; i++)
      memcpy(&r.v[i], (const char*)vertices + (size_t)i * (size_t)stride, sizeof(pl_lvertex));
    rec_push(r);
  }
  if (!D.exists || !vertices || primitives <= 0 || stride < (int)sizeof(pl_lvertex) ||
      D.fvf != (PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1))
    return PL_ERR_FAIL;
  if (!gl_live() || D.lost) return PL_OK;
  if (D.key_dirty) {
    make_key(&D.key);
    D.key_dirty = 0;
  }
  // A fan of n vertices is the triangles (0, i, i + 1), which GL draws in the
  // same order and with the same pixels as the fan itself.
  if (D.batch_count > 0 && memcmp(&D.key, &D.batch_key, sizeof D.key) != 0) flush();
  if (D.batch_count == 0) D.batch_key = D.key;
  const char* base = (const char*)vertices;
  const pl_lvertex* v0 = (const pl_lvertex*)base;
  for (int i = 1; i + 1 < n; i++) {
    if (D.batch_count + 3 > BATCH_MAX) flush();
    gl_vertex* o = &D.batch[D.batch_count];
    put_vertex(&o[0], v0);
    put_vertex(&o[1], (const pl_lvertex*)(base + (size_t)i * (size_t)stride));
    put_vertex(&o[2], (const pl_lvertex*)(base + (size_t)(i + 1) * (size_t)stride));
    D.batch_count += 3;
  }
  if (!g_batching) flush();
  return PL_OK;
}

pl_texture* pl_tex_create_rgba(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !rgba) return nullptr;
  pl_texture* t = (pl_texture*)calloc(1, sizeof(pl_texture));
  if (!t) return nullptr;
  size_t bytes = (size_t)width * (size_t)height * 4;
  t->pixels = (uint8_t*)malloc(bytes);
  if (!t->pixels) { free(t); return nullptr; }
  memcpy(t->pixels, rgba, bytes);
  t->w = width;
  t->h = height;
  t->id = g_next_tex_id++;
  if (gl_live()) gl_touch();
  upload(t);
  return t;
}

int pl_tex_update_rgba(pl_texture* t, const uint8_t* rgba) {
  if (!t || !rgba) return 0;
  memcpy(t->pixels, rgba, (size_t)t->w * (size_t)t->h * 4);
  if (gl_live() && t->gl) {
    gl_touch();  // waiting draws take the old texels
    glBindTexture(GL_TEXTURE_2D, t->gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->w, t->h, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return 1;
}

void pl_tex_release(pl_texture* t) {
  if (!t) return;
  if (gl_live()) gl_touch();
  if (D.tex == t) {
    D.tex = nullptr;
    state_changed();
  }
  if (D.key.tex == t) D.key_dirty = 1;
  if (gl_live() && t->gl) glDeleteTextures(1, &t->gl);
  free(t->pixels);
  free(t);
}

int pl_tex_width(const pl_texture* t) { return t ? t->w : 0; }
int pl_tex_height(const pl_texture* t) { return t ? t->h : 0; }
unsigned pl_tex_id(const pl_texture* t) { return t ? t->id : 0; }

void pl_gfx_test_lose_device(int resets_fail) {
  D.lost = 1;
  D.resets_fail = resets_fail;
}

void pl_gfx_test_restore(void) { D.resets_fail = 0; }

int pl_gfx_read_pixels(int x, int y, int w, int h, uint8_t* rgba) {
  if (!gl_live() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > D.bbw || y + h > D.bbh)
    return 0;
  gl_touch();
  bind_target();
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts rows from the bottom; callers count from the top.
  uint8_t* tmp = (uint8_t*)malloc((size_t)w * (size_t)h * 4);
  if (!tmp) return 0;
  glReadPixels(x, D.bbh - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tmp);
  for (int row = 0; row < h; row++)
    memcpy(rgba + (size_t)row * (size_t)w * 4, tmp + (size_t)(h - 1 - row) * (size_t)w * 4,
           (size_t)w * 4);
  free(tmp);
  return 1;
}

int pl_gfx_save_png(const char* path) {
  int w = D.bbw, h = D.bbh;
  uint8_t* px = (uint8_t*)malloc((size_t)w * (size_t)h * 4);
  if (!px) return 0;
  if (!pl_gfx_read_pixels(0, 0, w, h, px)) { free(px); return 0; }
  FILE* fp = fopen(path, "wb");
  if (!fp) { free(px); return 0; }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  int ok = 0;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, fp);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) png_write_row(png, px + (size_t)y * (size_t)w * 4);
    png_write_end(png, nullptr);
    ok = 1;
  }
  png_destroy_write_struct(&png, &info);
  fclose(fp);
  free(px);
  return ok;
}

void pl_gfx_test_batching(int on) {
  flush();
  g_batching = on ? 1 : 0;
}

unsigned pl_gfx_test_submissions(void) { return g_submissions; }

void pl_gfx_test_offscreen(int force) { g_force_offscreen = force ? 1 : 0; }

void pl_gfx_test_refuse_vsync(int refuse) { g_refuse_vsync = refuse ? 1 : 0; }

int pl_gfx_swap_interval(void) { return D.swap_interval; }

void pl_gfx_record(int on) {
  g_recording = on;
  g_rec_count = 0;
}

int pl_gfx_rec_count(void) { return g_rec_count; }
const pl_rec* pl_gfx_rec_get(int i) { return i >= 0 && i < g_rec_count ? &g_rec[i] : nullptr; }
