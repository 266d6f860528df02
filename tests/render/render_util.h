// Shared fixture pieces of the rendering tests: a scratch folder, small images
// written into it, and the recorded draws of the device.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pl_gfx.h"
#include "pl_image.h"
#include "render.h"
#include "texture_slots.h"

// A fresh folder under /tmp, removed again with its files.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/tv_render_XXXXXX";
    const char* d = mkdtemp(tmpl);
    dir_ = d ? d : "/tmp";
  }
  ~ScratchDir() {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (dir_ != "/tmp") (void)system(cmd.c_str());
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = path(name);
    FILE* fp = fopen(p.c_str(), "wb");
    if (fp) {
      fwrite(bytes.data(), 1, bytes.size(), fp);
      fclose(fp);
    }
    return p;
  }
  static std::string read(const std::string& p) {
    std::string out;
    FILE* fp = fopen(p.c_str(), "rb");
    if (!fp) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
    fclose(fp);
    return out;
  }

 private:
  std::string dir_;
};

// Works in `dir` for its lifetime, as the game works in its data tree.
struct InFolder {
  explicit InFolder(const std::string& dir) {
    if (!getcwd(old_, sizeof old_)) old_[0] = 0;
    ok = chdir(dir.c_str()) == 0;
  }
  ~InFolder() {
    if (old_[0]) (void)!chdir(old_);
  }
  bool ok = false;

 private:
  char old_[4096];
};

// A w x h RGBA image filled by `fn(x, y)` returning ARGB.
template <class F>
std::vector<uint8_t> make_rgba(int w, int h, F fn) {
  std::vector<uint8_t> px((size_t)w * h * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t c = fn(x, y);
      uint8_t* p = &px[((size_t)y * w + x) * 4];
      p[0] = (uint8_t)(c >> 16);
      p[1] = (uint8_t)(c >> 8);
      p[2] = (uint8_t)c;
      p[3] = (uint8_t)(c >> 24);
    }
  return px;
}

inline std::vector<uint8_t> decode_file(const std::string& bytes, int* w, int* h) {
  uint8_t* px = pl_image_decode((const uint8_t*)bytes.data(), bytes.size(), w, h);
  std::vector<uint8_t> out;
  if (px) out.assign(px, px + (size_t)*w * *h * 4);
  free(px);
  return out;
}

// The draws of the recording, in order.
inline std::vector<pl_rec> recorded(int kind) {
  std::vector<pl_rec> out;
  for (int i = 0; i < pl_gfx_rec_count(); i++)
    if (pl_gfx_rec_get(i)->kind == kind) out.push_back(*pl_gfx_rec_get(i));
  return out;
}

