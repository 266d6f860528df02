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
};

namespace {

typedef void(APIENTRY* PFN_GenFramebuffers)(GLsizei, GLuint*);
typedef void(APIENTRY* PFN_DeleteFramebuffers)(GLsizei, const GLuint*);
typedef void(APIENTRY* PFN_BindFramebuffer)(GLenum, GLuint);
typedef void(APIENTRY* PFN_FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
typedef GLenum(APIENTRY* PFN_CheckFramebufferStatus)(GLenum);

enum { RS_MAX = 256, TSS_MAX = 8, SAMP_MAX = 8, REC_MAX = 200000 };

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

  uint32_t rs[RS_MAX];
  uint32_t tss[TSS_MAX];
  uint32_t samp[SAMP_MAX];
  pl_matrix world, view, proj;
  pl_material material;
  uint32_t fvf;
  pl_texture* tex;
  int lost;
  int resets_fail;
};

Device D;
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
}

int make_backbuffer(int w, int h) {
  if (!gl_live()) return 1;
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
  glViewport(0, 0, w, h);
  return ok;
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

// Texture-stage operation -> fixed-function combiner.
void combiner(GLenum which_mode, GLenum src0, GLenum src1, uint32_t op, uint32_t a1,
              uint32_t a2, int has_tex) {
  auto source = [&](uint32_t arg) -> GLenum {
    if (arg == PL_TA_TEXTURE && has_tex) return GL_TEXTURE;
    return GL_PRIMARY_COLOR;
  };
  switch (op) {
    case PL_TOP_SELECTARG1:
      glTexEnvi(GL_TEXTURE_ENV, which_mode, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, src0, (GLint)source(a1));
      break;
    case PL_TOP_SELECTARG2:
      glTexEnvi(GL_TEXTURE_ENV, which_mode, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, src0, (GLint)source(a2));
      break;
    case PL_TOP_DISABLE:
      glTexEnvi(GL_TEXTURE_ENV, which_mode, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, src0, GL_PRIMARY_COLOR);
      break;
    default:  // modulate
      glTexEnvi(GL_TEXTURE_ENV, which_mode, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, src0, (GLint)source(a1));
      glTexEnvi(GL_TEXTURE_ENV, src1, (GLint)source(a2));
      break;
  }
}

// Brings GL in line with the device state before a draw.
void apply_state(void) {
  if (D.rs[PL_RS_ALPHABLENDENABLE]) glEnable(GL_BLEND);
  else glDisable(GL_BLEND);
  glBlendFunc(gl_blend(D.rs[PL_RS_SRCBLEND]), gl_blend(D.rs[PL_RS_DESTBLEND]));
  if (D.rs[PL_RS_ALPHATESTENABLE]) glEnable(GL_ALPHA_TEST);
  else glDisable(GL_ALPHA_TEST);
  glAlphaFunc(gl_cmp(D.rs[PL_RS_ALPHAFUNC]), (GLclampf)((D.rs[PL_RS_ALPHAREF] & 0xFF) / 255.0f));
  if (D.rs[PL_RS_CULLMODE] == PL_CULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    // Winding is judged on screen with y down; GL judges it with y up.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(D.rs[PL_RS_CULLMODE] == PL_CULL_CW ? GL_CW : GL_CCW);
  }
  glDisable(GL_DEPTH_TEST);  // there is no depth buffer
  glDisable(GL_LIGHTING);

  int has_tex = D.tex && D.tex->gl;
  if (has_tex) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, D.tex->gl);
    GLint mag = D.samp[PL_SAMP_MAGFILTER] == PL_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    GLint min = D.samp[PL_SAMP_MINFILTER] == PL_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    D.samp[PL_SAMP_ADDRESSU] == PL_TADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    D.samp[PL_SAMP_ADDRESSV] == PL_TADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  combiner(GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB, D.tss[PL_TSS_COLOROP], D.tss[PL_TSS_COLORARG1],
           D.tss[PL_TSS_COLORARG2], has_tex);
  combiner(GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA, D.tss[PL_TSS_ALPHAOP],
           D.tss[PL_TSS_ALPHAARG1], D.tss[PL_TSS_ALPHAARG2], has_tex);

  // Row-vector matrices load into GL unchanged (GL reads them column-major).
  // After the projection: clip depth 0..1 becomes -1..1, and the picture moves
  // half a pixel right and down, since the device the game was drawn for puts
  // pixel centres on whole coordinates where GL puts them on halves.
  pl_matrix wv, fix, pf;
  pl_matrix_multiply(&wv, &D.world, &D.view);
  pl_matrix_identity(&fix);
  fix.m[2][2] = 2.0f;
  fix.m[3][2] = -1.0f;
  fix.m[3][0] = 1.0f / (float)D.bbw;
  fix.m[3][1] = -1.0f / (float)D.bbh;
  pl_matrix_multiply(&pf, &D.proj, &fix);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(&pf.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&wv.m[0][0]);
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
    SDL_GL_SetSwapInterval(0);
    D.GenFramebuffers = (PFN_GenFramebuffers)SDL_GL_GetProcAddress("glGenFramebuffers");
    D.DeleteFramebuffers = (PFN_DeleteFramebuffers)SDL_GL_GetProcAddress("glDeleteFramebuffers");
    D.BindFramebuffer = (PFN_BindFramebuffer)SDL_GL_GetProcAddress("glBindFramebuffer");
    D.FramebufferTexture2D =
        (PFN_FramebufferTexture2D)SDL_GL_GetProcAddress("glFramebufferTexture2D");
    D.CheckFramebufferStatus =
        (PFN_CheckFramebufferStatus)SDL_GL_GetProcAddress("glCheckFramebufferStatus");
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
  if (!make_backbuffer(width, height)) {
    pl_gfx_release();
    return 0;
  }
  return 1;
}

void pl_gfx_release(void) {
  if (!D.exists) return;
  if (gl_live()) {
    if (D.fbo) D.DeleteFramebuffers(1, &D.fbo);
    if (D.fbo_tex) glDeleteTextures(1, &D.fbo_tex);
    SDL_GL_DeleteContext(D.ctx);
  }
  memset(&D, 0, sizeof D);
}

int pl_gfx_exists(void) { return D.exists; }

int pl_gfx_reset(int width, int height) {
  pl_rec r = rec_of(PL_REC_RESET);
  if (!D.exists) return PL_ERR_FAIL;
  if (D.lost && D.resets_fail) {
    r.value = PL_ERR_DEVICELOST;
    rec_push(r);
    return PL_ERR_DEVICELOST;
  }
  if (width <= 0 || height <= 0) pl_window_client_size(&width, &height);
  if (width <= 0 || height <= 0) { width = 640; height = 480; }
  D.lost = 0;
  D.bbw = width;
  D.bbh = height;
  default_state();
  make_backbuffer(width, height);
  r.a = width;
  r.b = height;
  rec_push(r);
  return PL_OK;
}

int pl_gfx_backbuffer_width(void) { return D.bbw; }
int pl_gfx_backbuffer_height(void) { return D.bbh; }

int pl_gfx_clear(uint32_t argb) {
  pl_rec r = rec_of(PL_REC_CLEAR);
  r.value = argb;
  rec_push(r);
  if (!D.exists) return PL_ERR_FAIL;
  if (gl_live() && !D.lost) {
    D.BindFramebuffer(GL_FRAMEBUFFER, D.fbo);
    glViewport(0, 0, D.bbw, D.bbh);
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return PL_OK;
}

int pl_gfx_begin_scene(void) {
  rec_push(rec_of(PL_REC_BEGIN));
  if (gl_live() && !D.lost) {
    D.BindFramebuffer(GL_FRAMEBUFFER, D.fbo);
    glViewport(0, 0, D.bbw, D.bbh);
  }
  return D.exists ? PL_OK : PL_ERR_FAIL;
}

int pl_gfx_end_scene(void) {
  rec_push(rec_of(PL_REC_END));
  return D.exists ? PL_OK : PL_ERR_FAIL;
}

int pl_gfx_present(void) {
  pl_rec r = rec_of(PL_REC_PRESENT);
  int result = PL_OK;
  if (!D.exists) result = PL_ERR_FAIL;
  else if (D.lost) result = PL_ERR_DEVICELOST;
  else if (gl_live()) {
    // Stretch the back buffer over the whole client area.
    int ww = 0, wh = 0;
    pl_window_client_size(&ww, &wh);
    D.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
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
    SDL_GL_SwapWindow((SDL_Window*)pl_window_sdl());
    D.BindFramebuffer(GL_FRAMEBUFFER, D.fbo);
    glViewport(0, 0, D.bbw, D.bbh);
  }
  r.value = (uint32_t)result;
  rec_push(r);
  return result;
}

void pl_gfx_set_render_state(int state, uint32_t value) {
  pl_rec r = rec_of(PL_REC_RENDER_STATE);
  r.a = state;
  r.value = value;
  rec_push(r);
  if (state >= 0 && state < RS_MAX) D.rs[state] = value;
}

uint32_t pl_gfx_get_render_state(int state) {
  return state >= 0 && state < RS_MAX ? D.rs[state] : 0;
}

void pl_gfx_set_texture_stage_state(int stage, int state, uint32_t value) {
  pl_rec r = rec_of(PL_REC_TSS);
  r.stage = stage;
  r.a = state;
  r.value = value;
  rec_push(r);
  if (stage == 0 && state >= 0 && state < TSS_MAX) D.tss[state] = value;
}

uint32_t pl_gfx_get_texture_stage_state(int stage, int state) {
  return stage == 0 && state >= 0 && state < TSS_MAX ? D.tss[state] : 0;
}

void pl_gfx_set_sampler_state(int sampler, int state, uint32_t value) {
  pl_rec r = rec_of(PL_REC_SAMPLER);
  r.stage = sampler;
  r.a = state;
  r.value = value;
  rec_push(r);
  if (sampler == 0 && state >= 0 && state < SAMP_MAX) D.samp[state] = value;
}

uint32_t pl_gfx_get_sampler_state(int sampler, int state) {
  return sampler == 0 && state >= 0 && state < SAMP_MAX ? D.samp[state] : 0;
}

void pl_gfx_set_transform(int which, const pl_matrix* m) {
  pl_rec r = rec_of(PL_REC_TRANSFORM);
  r.a = which;
  r.matrix = *m;
  rec_push(r);
  if (which == PL_TS_WORLD) D.world = *m;
  else if (which == PL_TS_VIEW) D.view = *m;
  else if (which == PL_TS_PROJECTION) D.proj = *m;
}

void pl_gfx_get_transform(int which, pl_matrix* m) {
  if (which == PL_TS_WORLD) *m = D.world;
  else if (which == PL_TS_VIEW) *m = D.view;
  else if (which == PL_TS_PROJECTION) *m = D.proj;
  else pl_matrix_identity(m);
}

void pl_gfx_set_material(const pl_material* m) {
  rec_push(rec_of(PL_REC_MATERIAL));
  D.material = *m;
}

void pl_gfx_set_fvf(uint32_t fvf) {
  pl_rec r = rec_of(PL_REC_FVF);
  r.value = fvf;
  rec_push(r);
  D.fvf = fvf;
}

void pl_gfx_set_texture(int stage, pl_texture* tex) {
  pl_rec r = rec_of(PL_REC_TEXTURE);
  r.stage = stage;
  r.value = tex ? tex->id : 0;
  rec_push(r);
  if (stage == 0) D.tex = tex;
}

pl_texture* pl_gfx_get_texture(int stage) { return stage == 0 ? D.tex : nullptr; }

int pl_gfx_draw_fan_up(int primitives, const void* vertices, int stride) {
  pl_rec r = rec_of(PL_REC_DRAW);
  int n = primitives + 2;
  r.nverts = n;
  r.value = D.tex ? D.tex->id : 0;
  for (int i = 0; i < n && i < 8 && vertices; i++)
    memcpy(&r.v[i], (const char*)vertices + (size_t)i * (size_t)stride, sizeof(pl_lvertex));
  rec_push(r);
  if (!D.exists || !vertices || primitives <= 0 || stride < (int)sizeof(pl_lvertex) ||
      D.fvf != (PL_FVF_XYZ | PL_FVF_DIFFUSE | PL_FVF_TEX1))
    return PL_ERR_FAIL;
  if (!gl_live() || D.lost) return PL_OK;
  apply_state();
  glBegin(GL_TRIANGLE_FAN);
  for (int i = 0; i < n; i++) {
    const pl_lvertex* v = (const pl_lvertex*)((const char*)vertices + (size_t)i * (size_t)stride);
    glColor4ub((v->color >> 16) & 0xFF, (v->color >> 8) & 0xFF, v->color & 0xFF, v->color >> 24);
    glTexCoord2f(v->tu, v->tv);
    glVertex3f(v->x, v->y, v->z);
  }
  glEnd();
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
  upload(t);
  return t;
}

int pl_tex_update_rgba(pl_texture* t, const uint8_t* rgba) {
  if (!t || !rgba) return 0;
  memcpy(t->pixels, rgba, (size_t)t->w * (size_t)t->h * 4);
  if (gl_live() && t->gl) {
    glBindTexture(GL_TEXTURE_2D, t->gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->w, t->h, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return 1;
}

void pl_tex_release(pl_texture* t) {
  if (!t) return;
  if (D.tex == t) D.tex = nullptr;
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
  D.BindFramebuffer(GL_FRAMEBUFFER, D.fbo);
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

void pl_gfx_record(int on) {
  g_recording = on;
  g_rec_count = 0;
}

int pl_gfx_rec_count(void) { return g_rec_count; }
const pl_rec* pl_gfx_rec_get(int i) { return i >= 0 && i < g_rec_count ? &g_rec[i] : nullptr; }
