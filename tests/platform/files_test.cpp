// The shared line reader and the files layer every loader goes through.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "pl_codepage.h"
#include "pl_files.h"

namespace {

std::vector<std::string> read_all(const std::string& text) {
  pl_lines l;
  pl_lines_open_mem(&l, text.data(), text.size());
  std::vector<std::string> out;
  char buf[PL_LINE_MAX + 1];
  while (pl_lines_next(&l, buf)) out.push_back(buf);
  pl_lines_close(&l);
  return out;
}

TEST(LineReader, SkipRulesAndOnlyTheLineEndRemoved) {
  std::string text = std::string("#A\n\n;comment\n  \n#B \nx") + '\0' + "y\n" + '\0' + "z\nlast";
  auto lines = read_all(text);
  std::vector<std::string> want = {"#A", "  ", "#B ", "x", "last"};
  EXPECT_EQ(lines, want);
}

TEST(LineReader, CrlfReadsTheSameAsLf) {
  std::string lf = "#BEGIN\n1 2 3\n;c\n\n#END\n";
  std::string crlf = "#BEGIN\r\n1 2 3\r\n;c\r\n\r\n#END\r\n";
  EXPECT_EQ(read_all(lf), read_all(crlf));
  // A lone CR is an ordinary character, as in a text-mode read.
  EXPECT_EQ(read_all("a\rb\n"), std::vector<std::string>{"a\rb"});
}

TEST(LineReader, LongLinesComeIn254CharacterPieces) {
  std::string a(254, 'a'), b(300, 'b');
  auto lines = read_all(a + "\n" + b + "\nend\n");
  // 254 characters fill a piece; the line end that follows is an empty line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], a);
  EXPECT_EQ(lines[1], std::string(254, 'b'));
  EXPECT_EQ(lines[2], std::string(46, 'b'));
  EXPECT_EQ(lines[3], "end");
}

TEST(Files, BackslashPathsAndTheParentRetry) {
  char tmpl[] = "/tmp/tv_files_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string root = tmpl;
  ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/system").c_str(), 0755), 0);
  FILE* fp = fopen((root + "/system/x.txt").c_str(), "w");
  fputs("hello\r\n", fp);
  fclose(fp);
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

  ASSERT_EQ(chdir(root.c_str()), 0);
  pl_lines l;
  char buf[PL_LINE_MAX + 1];
  ASSERT_TRUE(pl_lines_open(&l, "system\\x.txt"));
  ASSERT_TRUE(pl_lines_next(&l, buf));
  EXPECT_STREQ(buf, "hello");
  pl_lines_close(&l);

  // From a folder below, the "..\" retry finds it; plain opens do not retry.
  ASSERT_EQ(chdir((root + "/sub").c_str()), 0);
  EXPECT_TRUE(pl_lines_open(&l, "system\\x.txt"));
  pl_lines_close(&l);
  EXPECT_EQ(pl_fopen("system\\x.txt", "rb"), nullptr);
  EXPECT_FALSE(pl_lines_open(&l, "system\\missing.txt"));
  size_t size = 1;
  EXPECT_EQ(pl_read_file("..\\system", &size), nullptr);  // a folder is not a file
  EXPECT_EQ(size, 0u);
  unsigned char* whole = pl_read_file("..\\system\\x.txt", &size);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(size, 7u);
  free(whole);

  ASSERT_EQ(chdir(cwd), 0);
  unlink((root + "/system/x.txt").c_str());
  rmdir((root + "/system").c_str());
  rmdir((root + "/sub").c_str());
  rmdir(root.c_str());
}

// A name that points at a device, a FIFO or a folder opens as a missing file,
// for reading and for writing, without waiting: /dev/zero would read for ever,
// a FIFO would block the start-up until something wrote to it.
TEST(Files, OnlyRegularFilesOpen) {
  char tmpl[] = "/tmp/tv_files_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string fifo = root + "/pipe.txt", folder = root + "/folder", plain = root + "/plain.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  FILE* fp = fopen(plain.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  fputs("#A\n", fp);
  fclose(fp);

  // Should an open wait for a writer, this one frees it, so the test fails
  // instead of hanging.
  std::atomic<bool> done{false};
  std::thread unblock([&] {
    for (int i = 0; i < 100 && !done; i++) usleep(20000);
    while (!done) {
      int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
      usleep(20000);
    }
  });
  for (const std::string& name : {std::string("/dev/zero"), fifo, folder}) {
    SCOPED_TRACE(name);
    FILE* f = pl_fopen(name.c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
    pl_lines l;
    EXPECT_FALSE(pl_lines_open(&l, name.c_str()));
    size_t size = 1;
    unsigned char* whole = pl_read_file(name.c_str(), &size);
    EXPECT_EQ(whole, nullptr);
    free(whole);
    f = pl_fopen(name.c_str(), "wb");
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
  }
  done = true;
  unblock.join();

  // A regular file still opens both ways, and a new one is made.
  pl_lines l;
  char buf[PL_LINE_MAX + 1];
  ASSERT_TRUE(pl_lines_open(&l, plain.c_str()));
  ASSERT_TRUE(pl_lines_next(&l, buf));
  EXPECT_STREQ(buf, "#A");
  pl_lines_close(&l);
  fp = pl_fopen(plain.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  fclose(fp);
  fp = pl_fopen((root + "/new.bin").c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  fclose(fp);
  struct stat st;
  EXPECT_EQ(stat((root + "/new.bin").c_str(), &st), 0);

  unlink(fifo.c_str());
  unlink(plain.c_str());
  unlink((root + "/new.bin").c_str());
  rmdir(folder.c_str());
  rmdir(root.c_str());
}

TEST(CodePage, Cp932RoundTripsThroughUtf8AndUtf32) {
  // "アイ" (half-width katakana), a full-width space, "漢" and the yen-less backslash.
  const char cp[] = "\xB1\xB2\x81\x40\x8A\xBF\\";
  char utf8[64];
  int n = pl_cp932_to_utf8(cp, strlen(cp), utf8, sizeof utf8);
  ASSERT_GT(n, 0);
  EXPECT_STREQ(utf8, "\xEF\xBD\xB1\xEF\xBD\xB2\xE3\x80\x80\xE6\xBC\xA2\\");
  char back[64];
  ASSERT_EQ(pl_utf8_to_cp932(utf8, (size_t)n, back, sizeof back), (int)strlen(cp));
  EXPECT_STREQ(back, cp);
  uint32_t u32[16];
  ASSERT_EQ(pl_cp932_to_utf32(cp, strlen(cp), u32, 16), 5);
  EXPECT_EQ(u32[0], 0xFF71u);
  EXPECT_EQ(u32[2], 0x3000u);
  EXPECT_EQ(u32[3], 0x6F22u);
  // A lead byte with nothing after it is malformed, and a small buffer fails.
  EXPECT_EQ(pl_cp932_to_utf8("\x82", 1, utf8, sizeof utf8), -1);
  EXPECT_EQ(pl_cp932_to_utf8(cp, strlen(cp), utf8, 3), -1);
  EXPECT_TRUE(pl_cp932_lead(0x81));
  EXPECT_TRUE(pl_cp932_lead(0xFC));
  EXPECT_FALSE(pl_cp932_lead(0xA1));
  EXPECT_FALSE(pl_cp932_lead(0x80));
}

}  // namespace
