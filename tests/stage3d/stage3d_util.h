// Shared helpers of the stage tests: a scratch folder for stage files and
// images, a clean set of polygon tables, and readers of the device log.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pl_gfx.h"
#include "render.h"
#include "stage3d.h"
#include "texture_slots.h"

namespace s3d {

// A folder under /tmp that lives as long as the object.
struct Scratch {
  std::string dir;
  Scratch() {
    char tmpl[] = "/tmp/tv_stage3d_XXXXXX";
    const char* d = mkdtemp(tmpl);
    dir = d ? d : "/tmp";
  }
  ~Scratch() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (dir != "/tmp") (void)!system(cmd.c_str());
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
      fwrite(text.data(), 1, text.size(), f);
      fclose(f);
    }
    return path;
  }
};

// Frees every set and puts the tables back to their state at program start.
inline void reset_tables() {
  closepolygonsrc(NULL, 0);
  closepolygonsrc(superarts_bg, SUPERARTS_BG_MAX);
  memset(polyset, 0, sizeof polyset);
  memset(polyobj, 0, sizeof polyobj);
  memset(superarts_bg, 0, sizeof superarts_bg);
  polyinitflag = 0;
  polystrinit = 0;
}

using ::release_slots;

// A 512 x 512 sheet of one colour (RGBA bytes).
inline pl_texture* solid_sheet(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> px(512 * 512 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  return pl_tex_create_rgba(512, 512, px.data());
}

// Makes sure a device exists for the recording tests (any back end records).
inline void ensure_device() {
  if (!pl_gfx_exists()) pl_gfx_create(PL_GFX_NULL, 640, 480);
}

inline std::vector<pl_rec> log_of(int kind) {
  std::vector<pl_rec> out;
  for (int i = 0; i < pl_gfx_rec_count(); i++)
    if (pl_gfx_rec_get(i)->kind == kind) out.push_back(*pl_gfx_rec_get(i));
  return out;
}

inline int count_render_state(int state) {
  int n = 0;
  for (int i = 0; i < pl_gfx_rec_count(); i++) {
    const pl_rec* r = pl_gfx_rec_get(i);
    if (r->kind == PL_REC_RENDER_STATE && r->a == state) n++;
  }
  return n;
}

}  // namespace s3d
