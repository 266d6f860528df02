// Image files: the scrambling, the palette swap, decoding and damaged files.
#include "render_util.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A paletted PNG of 256 entries (index = x + 16 y), as the palette swap expects.
std::string paletted_png(const ScratchDir& dir, const char* name, int entries) {
  std::vector<uint8_t> idx(16 * 16);
  for (int i = 0; i < 256; i++) idx[i] = (uint8_t)(i % entries);
  uint8_t rgb[768];
  for (int i = 0; i < 256; i++) {
    rgb[i * 3] = (uint8_t)i;
    rgb[i * 3 + 1] = 0;
    rgb[i * 3 + 2] = (uint8_t)(255 - i);
  }
  std::string p = dir.path(name);
  EXPECT_TRUE(pl_image_write_png_indexed(p.c_str(), 16, 16, idx.data(), rgb, entries, nullptr, 0));
  return p;
}

TEST(Scramble, IsItsOwnInverseAndTouchesOnlyItsBytes) {
  // Where the data tag sits decides which bytes after the first three change: the
  // 39 right after a tag found at 0..199, none for a later tag (a PNG with a full
  // palette ahead of its data) or without one.
  const struct { long tag; bool found; } cases[] = {
      {120, true}, {199, true}, {200, false}, {-1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<uint8_t> buf(300);
    for (size_t i = 0; i < buf.size(); i++) buf[i] = (uint8_t)(i * 37 + 11);
    if (c.tag >= 0) memcpy(&buf[c.tag], "IDAT", 4);
    std::vector<uint8_t> orig = buf;
    pl_image_scramble(buf.data(), buf.size());
    const size_t from = (size_t)c.tag + 4;
    for (size_t i = 3; i < buf.size(); i++) {
      bool in_span = c.found && i >= from && i < from + PL_SCRAMBLE_SPAN;
      if (!in_span) {
        EXPECT_EQ(buf[i], orig[i]) << i;
      }
    }
    EXPECT_NE(memcmp(buf.data(), orig.data(), 3), 0);
    if (c.found) {
      EXPECT_NE(memcmp(&buf[from], &orig[from], PL_SCRAMBLE_SPAN), 0);
    }
    pl_image_scramble(buf.data(), buf.size());
    EXPECT_EQ(buf, orig);
  }
}

TEST(Scramble, TagSearchEndsAtOffset199AndAtTheBuffersEnd) {
  const struct { size_t size; size_t at; bool found; } cases[] = {
      {400, 199, true}, {400, 200, false}, {400, 0, true}, {203, 199, true}, {202, 198, true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> buf(c.size, 'x');
    memcpy(&buf[c.at], "IDAT", 4);
    uint8_t* after = searchIDAT(buf.data(), buf.size());
    EXPECT_EQ(after != nullptr, c.found) << c.at;
    if (after) {
      EXPECT_EQ(after - buf.data(), (long)(c.at + 4));
    }
  }
  // A tag cut off by the end of the buffer is not read past it; tiny buffers are safe.
  std::vector<uint8_t> cut = {'x', 'I', 'D', 'A'};
  EXPECT_EQ(searchIDAT(cut.data(), cut.size()), nullptr);
  for (size_t n : {0u, 1u, 2u, 3u}) {
    std::vector<uint8_t> tiny(n + 1, 0);
    pl_image_scramble(tiny.data(), n);
    EXPECT_EQ(searchPLTE(tiny.data(), n), nullptr);
  }
  // Bytes right after a late tag: only those up to the end are changed.
  std::vector<uint8_t> late(210, 0);
  memcpy(&late[199], "IDAT", 4);
  std::vector<uint8_t> big(late);
  pl_image_scramble(late.data(), late.size());
  pl_image_scramble(late.data(), late.size());
  EXPECT_EQ(late, big);
}

TEST(ImageLoad, ScrambledCopyReadsBackToTheSamePixels) {
  ScratchDir dir;
  auto px = make_rgba(32, 8, [](int x, int y) { return 0xFF000000u | (uint32_t)(x * 8) << 16 | (uint32_t)(y * 30); });
  InFolder in(dir.path(""));
  ASSERT_TRUE(in.ok);
  std::string plain = "sheet.png";  // the copy is written only inside the data tree
  ASSERT_TRUE(pl_image_write_png_rgba(plain.c_str(), 32, 8, px.data()));
  pl_texture* t = nullptr;
  ASSERT_EQ(loadsprite(plain.c_str(), &t, nullptr, LOADMODE_EXPORT), 1);
  EXPECT_EQ(pl_tex_width(t), 32);
  pl_tex_release(t);

  std::string copy = ScratchDir::read(plain + ".zqf"), orig = ScratchDir::read(plain);
  ASSERT_EQ(copy.size(), orig.size());
  EXPECT_NE(copy, orig);
  // The copy is what mode 0 reads: unscrambled it is the original byte for byte.
  std::vector<uint8_t> back = bytes_of(copy);
  pl_image_scramble(back.data(), back.size());
  EXPECT_EQ(back, bytes_of(orig));
  int w, h;
  EXPECT_EQ(decode_file(std::string(back.begin(), back.end()), &w, &h), px);

  t = nullptr;
  EXPECT_EQ(loadsprite((plain + ".zqf").c_str(), &t, nullptr, LOADMODE_SCRAMBLED), 1);
  pl_tex_release(t);
  t = nullptr;
  EXPECT_EQ(loadsprite((plain + ".zqf").c_str(), &t, nullptr, LOADMODE_PLAIN), 0);
  EXPECT_EQ(t, nullptr);
}

TEST(ImageLoad, PaletteSwapReplacesTheColoursOfA256EntryPalette) {
  ScratchDir dir;
  std::string file = ScratchDir::read(paletted_png(dir, "p.png", 256));
  uint8_t rgb[768], pal[PALETTE_BYTES];
  for (int i = 0; i < 256; i++) {
    rgb[i * 3] = 0;
    rgb[i * 3 + 1] = (uint8_t)i;
    rgb[i * 3 + 2] = 9;
  }
  pl_image_make_plte(rgb, pal);
  std::vector<uint8_t> buf = bytes_of(file);
  loadpalette(buf.data(), buf.size(), pal);
  int w, h;
  std::vector<uint8_t> px = decode_file(std::string(buf.begin(), buf.end()), &w, &h);
  ASSERT_EQ(px.size(), 16u * 16 * 4);
  for (int i : {0, 5, 255}) {
    EXPECT_EQ(px[i * 4 + 0], 0);
    EXPECT_EQ(px[i * 4 + 1], i);
    EXPECT_EQ(px[i * 4 + 2], 9);
    EXPECT_EQ(px[i * 4 + 3], 255);
  }
  // The same palette with a damaged CRC fails the image.
  pal[770] ^= 0x40;
  buf = bytes_of(file);
  loadpalette(buf.data(), buf.size(), pal);
  EXPECT_TRUE(decode_file(std::string(buf.begin(), buf.end()), &w, &h).empty());
}

TEST(ImageLoad, PaletteLeavesSmallerPalettesAndShortFilesAlone) {
  ScratchDir dir;
  uint8_t rgb[768] = {}, pal[PALETTE_BYTES];
  pl_image_make_plte(rgb, pal);
  // 16 entries: writing 772 bytes would run over the image data.
  std::vector<uint8_t> buf = bytes_of(ScratchDir::read(paletted_png(dir, "p16.png", 16)));
  std::vector<uint8_t> before = buf;
  loadpalette(buf.data(), buf.size(), pal);
  EXPECT_EQ(buf, before);
  // A file cut right after its palette tag.
  std::vector<uint8_t> full = bytes_of(ScratchDir::read(paletted_png(dir, "p256.png", 256)));
  long tag = pl_image_find_tag(full.data(), full.size(), "PLTE");
  ASSERT_GT(tag, 0);
  std::vector<uint8_t> cut(full.begin(), full.begin() + tag + 100);
  before = cut;
  loadpalette(cut.data(), cut.size(), pal);
  EXPECT_EQ(cut, before);
}

TEST(ImageLoad, DamagedFilesFailInEveryMode) {
  ScratchDir dir;
  auto px = make_rgba(64, 64, [](int x, int y) { return (x ^ y) & 1 ? 0xFFFFFFFFu : 0x80000000u; });
  std::string good = dir.path("g.png");
  ASSERT_TRUE(pl_image_write_png_rgba(good.c_str(), 64, 64, px.data()));
  std::string bytes = ScratchDir::read(good);
  ASSERT_GT(bytes.size(), 150u);
  uint8_t pal[PALETTE_BYTES] = {};
  for (size_t n : {0u, 2u, 150u}) {
    std::string p = dir.write("cut" + std::to_string(n) + ".png", bytes.substr(0, n));
    for (int mode = 0; mode <= 3; mode++) {
      pl_texture* t = nullptr;
      EXPECT_EQ(loadsprite(p.c_str(), &t, mode == 2 ? pal : nullptr, mode), 0) << n << " " << mode;
      EXPECT_EQ(t, nullptr);
    }
  }
  pl_texture* t = nullptr;
  EXPECT_EQ(loadsprite(dir.path("missing.png").c_str(), &t, nullptr, LOADMODE_PLAIN), 0);
  EXPECT_EQ(loadsprite(dir.path("").c_str(), &t, nullptr, LOADMODE_EXPORT), 0);  // a folder
  std::string flipped = bytes;
  flipped[40] ^= 0x01;  // inside the first chunk: its CRC no longer matches
  std::string p = dir.write("crc.png", flipped);
  EXPECT_EQ(loadsprite(p.c_str(), &t, nullptr, LOADMODE_PLAIN), 0);
  std::string garbage(1000, '\x5A');
  p = dir.write("junk.png", garbage);
  EXPECT_EQ(loadsprite(p.c_str(), &t, nullptr, LOADMODE_SCRAMBLED), 0);
}

TEST(ImageLoad, JpegDecodesToOpaqueRgba) {
  ScratchDir dir;
  auto px = make_rgba(16, 16, [](int, int) { return 0xFFC08040u; });
  std::string jpg = dir.path("a.jpg");
  ASSERT_TRUE(pl_image_write_jpeg(jpg.c_str(), 16, 16, px.data(), 95));
  pl_texture* t = nullptr;
  ASSERT_EQ(loadsprite(jpg.c_str(), &t, nullptr, LOADMODE_PLAIN), 1);
  EXPECT_EQ(pl_tex_width(t), 16);
  pl_tex_release(t);
  int w, h;
  std::vector<uint8_t> out = decode_file(ScratchDir::read(jpg), &w, &h);
  ASSERT_EQ(out.size(), 16u * 16 * 4);
  EXPECT_NEAR(out[0], 0xC0, 6);
  EXPECT_NEAR(out[1], 0x80, 6);
  EXPECT_NEAR(out[2], 0x40, 6);
  EXPECT_EQ(out[3], 255);
}

// A texture slot holds at most 2048 texels a side: a larger image is refused
// whole (an 8192-square one would decode 256 MB), in both formats.
TEST(ImageLoad, ImagesLargerThanATextureSlotAreRefused) {
  ScratchDir dir;
  struct { int w, h, result; } cases[] = {
      {2048, 1, 1}, {1, 2048, 1}, {2049, 1, 0}, {1, 2049, 0}, {8192, 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    auto px = make_rgba(c.w, c.h, [](int, int) { return 0xFF204080u; });
    for (bool jpeg : {false, true}) {
      std::string p = dir.path(jpeg ? "big.jpg" : "big.png");
      if (jpeg)
        ASSERT_TRUE(pl_image_write_jpeg(p.c_str(), c.w, c.h, px.data(), 90));
      else
        ASSERT_TRUE(pl_image_write_png_rgba(p.c_str(), c.w, c.h, px.data()));
      pl_texture* t = nullptr;
      EXPECT_EQ(loadsprite(p.c_str(), &t, nullptr, LOADMODE_PLAIN), c.result) << jpeg;
      EXPECT_EQ(t != nullptr, c.result == 1);
      if (t) pl_tex_release(t);
    }
  }
}

// A JPEG cut short is a damaged file, as a PNG cut short is; the whole one loads.
TEST(ImageLoad, JpegCutShortIsRefused) {
  ScratchDir dir;
  auto px = make_rgba(64, 64, [](int x, int y) { return 0xFF000000u | (uint32_t)(x * 4) << 8 | (uint32_t)(y * 4); });
  std::string jpg = dir.path("a.jpg");
  ASSERT_TRUE(pl_image_write_jpeg(jpg.c_str(), 64, 64, px.data(), 95));
  const std::string bytes = ScratchDir::read(jpg);
  for (size_t keep : {bytes.size() * 3 / 4, bytes.size() / 2, bytes.size() - 2}) {
    SCOPED_TRACE(keep);
    std::string p = dir.write("cut.jpg", bytes.substr(0, keep));
    pl_texture* t = nullptr;
    EXPECT_EQ(loadsprite(p.c_str(), &t, nullptr, LOADMODE_PLAIN), 0);
    EXPECT_EQ(t, nullptr);
    int w = -1, h = -1;
    std::vector<uint8_t> out = decode_file(bytes.substr(0, keep), &w, &h);
    EXPECT_TRUE(out.empty());
  }
  pl_texture* t = nullptr;
  ASSERT_EQ(loadsprite(jpg.c_str(), &t, nullptr, LOADMODE_PLAIN), 1);
  pl_tex_release(t);
}

// A data file does not choose where the game writes: an "#EXLOAD" name that
// is absolute or climbs out with ".." loads its image but gets no copy.
TEST(ImageLoad, ScrambledCopyIsWrittenOnlyInsideTheDataTree) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.path("tree").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.path("tree/sub").c_str(), 0755), 0);
  auto px = make_rgba(8, 8, [](int, int) { return 0xFF102030u; });
  const std::string img = dir.path("tree/sub/a.png");
  ASSERT_TRUE(pl_image_write_png_rgba(img.c_str(), 8, 8, px.data()));
  InFolder in(dir.path("tree"));
  ASSERT_TRUE(in.ok);
  struct { std::string name; bool copy; } cases[] = {
      {"sub\\a.png", true},
      {"sub/a.png", true},
      {"./sub/a.png", true},
      {img, false},
      {"..\\tree\\sub\\a.png", false},
      {"sub\\..\\sub\\a.png", false},
      {"sub/../sub/a.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink((img + ".zqf").c_str());
    pl_texture* t = nullptr;
    EXPECT_EQ(loadsprite(c.name.c_str(), &t, nullptr, LOADMODE_EXPORT), 1);
    pl_tex_release(t);
    EXPECT_EQ(access((img + ".zqf").c_str(), F_OK) == 0, c.copy);
  }
}

}  // namespace
