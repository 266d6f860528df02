// Scenario scripts: what each line of a file turns into, the end word, line
// ends, and the table's capacity.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scenario.h"

namespace {

std::vector<_VSCRIPTTYPE> fresh_table(size_t n = VSC_SCENARIO_SIZE) {
  std::vector<_VSCRIPTTYPE> t(n);
  for (auto& e : t)
    for (int i = 0; i < VSC_PARAMS; i++) e.param[i] = 900 + i;  // stale operands
  init_vscript(t.data(), (int32_t)n);
  return t;
}

bool load_text(const std::string& text, std::vector<_VSCRIPTTYPE>& t, int32_t cap = 256) {
  return load_vscript_mem(text.data(), text.size(), t.data(), cap);
}

struct LineCase {
  const char* line;
  int32_t command;      // expected code of entry 0; 255 = the line used no entry
  const char* text;     // expected text, or null when not checked
  int32_t p[4];         // expected p0..p3 (900.. = left as they were)
};

const LineCase kLines[] = {
    {"#TEXT hello world", 4, "hello world", {900, 901, 902, 903}},
    {"#TEXT  two blanks", 4, " two blanks", {900, 901, 902, 903}},
    {"#SLOAD  scene\\a.txt", 1, " scene\\a.txt", {900, 901, 902, 903}},
    {"#SLOAD scene\\vidu.txt", 1, "scene\\vidu.txt", {900, 901, 902, 903}},
    {"#MLOAD scene\\vidu-path.txt", 2, "scene\\vidu-path.txt", {900, 901, 902, 903}},
    {"#MIDILOAD music\\town.mid", 14, "music\\town.mid", {900, 901, 902, 903}},
    // The text column counts from the start of the line, blanks included.
    {"  #TEXT abc", 4, "T abc", {900, 901, 902, 903}},
    {"#TEXT", 4, "syntax error", {900, 901, 902, 903}},
    {"#PUT 3 4 100 440", 3, "", {3, 4, 100, 440}},
    {"    #PUT 1 -2 -30 7 trailing", 3, "", {1, -2, -30, 7}},
    {"#PUT 1 2 3", 3, "syntax error", {900, 901, 902, 903}},
    {"#SETTPLEVEL 2 0x80", 7, nullptr, {2, 128, 902, 903}},
    {"#SETTPLEVEL 2 010", 7, nullptr, {2, 8, 902, 903}},
    {"#SETTPLEVEL 2 255", 7, nullptr, {2, 255, 902, 903}},
    // The actor is decimal only: "0x2" reads as 0 and the alpha fails.
    {"#SETTPLEVEL 0x2 5", 7, nullptr, {900, 901, 902, 903}},
    {"#DOWNTPLEVEL 1 0x11 15", 8, nullptr, {1, 17, 15, 903}},
    {"#UPTPLEVEL 1 021 010", 9, nullptr, {1, 17, 10, 903}},
    {"#UPTPLEVEL 1 5", 9, nullptr, {900, 901, 902, 903}},
    {"#RENDERING -1", 6, nullptr, {-1, 901, 902, 903}},
    {"#RENDERING 060", 6, nullptr, {60, 901, 902, 903}},
    {"#RENDERING", 6, nullptr, {900, 901, 902, 903}},
    {"#SETDIR 0 RIGHT", 10, nullptr, {0, 0, 902, 903}},
    {"#SETDIR 5 right", 10, nullptr, {5, 1, 902, 903}},
    {"#SETDIR 5 LEFT", 10, nullptr, {5, 1, 902, 903}},
    {"#SETDIR 5 RIGHTWARD", 10, nullptr, {5, 1, 902, 903}},
    {"#SETDIR 5", 10, nullptr, {900, 901, 902, 903}},
    {"#DELETE 7", 11, nullptr, {7, 901, 902, 903}},
    {"#INPUT 1 2 3", 5, "", {900, 901, 902, 903}},
    {"#WINON", 12, nullptr, {900, 901, 902, 903}},
    {"#WINOFF", 13, nullptr, {900, 901, 902, 903}},
    {"#PLAYMIDI", 15, nullptr, {900, 901, 902, 903}},
    {"#STOPMIDI now", 16, nullptr, {900, 901, 902, 903}},
    // Lines that use no entry.
    {"#text lower case", 255, "", {900, 901, 902, 903}},
    {"; #TEXT a remark", 255, "", {900, 901, 902, 903}},
    {"   ", 255, "", {900, 901, 902, 903}},
    {"#TERMINATE", 255, "", {900, 901, 902, 903}},
    {"#NOSUCH 1 2", 255, "", {900, 901, 902, 903}},
};

TEST(ScenarioFile, EachLineBecomesItsEntry) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.line);
    auto t = fresh_table();
    ASSERT_TRUE(load_text(std::string(c.line) + "\n#ENDSCENE\n", t));
    EXPECT_EQ(c.command, t[0].command);
    if (c.text) {
      EXPECT_STREQ(c.text, t[0].text);
    }
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.p[i], t[0].param[i]) << "p" << i;
    // The end word uses no entry of its own beyond the reset state.
    EXPECT_EQ(VSC_ENDSCENE, t[1].command);
  }
}

TEST(ScenarioFile, ResetLeavesOperandsAndAShortPutKeepsThem) {
  auto t = fresh_table();
  ASSERT_TRUE(load_text("#PUT 1 2 3 4\n#PUT 5 6 7 8\n#ENDSCENE\n", t));
  EXPECT_EQ(5, t[1].param[0]);
  // The next scene: the reset clears codes and texts only.
  init_vscript(t.data(), VSC_SCENARIO_SIZE);
  EXPECT_EQ(VSC_ENDSCENE, t[0].command);
  EXPECT_EQ(1, t[0].param[0]);
  ASSERT_TRUE(load_text("#WINON\n#PUT 9 9 9\n#ENDSCENE\n", t));
  EXPECT_EQ(VSC_WINON, t[0].command);
  EXPECT_EQ(VSC_PUT, t[1].command);
  EXPECT_STREQ("syntax error", t[1].text);
  const int32_t stale[4] = {5, 6, 7, 8};
  for (int i = 0; i < 4; i++) EXPECT_EQ(stale[i], t[1].param[i]);
}

TEST(ScenarioFile, FileOrderFillsFromEntryZero) {
  auto t = fresh_table();
  const std::string text =
      "; a scene\n#SLOAD scene\\a.txt\n\n#WINON\n#TEXT Hi.\n#INPUT\n#ENDSCENE\n#TEXT after\n";
  ASSERT_TRUE(load_text(text, t));
  const int32_t want[] = {1, 12, 4, 5, 255, 255};
  for (int i = 0; i < 6; i++) EXPECT_EQ(want[i], t[i].command) << i;
  EXPECT_STREQ("Hi.", t[2].text);
  EXPECT_STREQ("", t[4].text);  // nothing after the end word is read
}

TEST(ScenarioFile, MissingEndWordKeepsWhatWasRead) {
  auto t = fresh_table();
  EXPECT_FALSE(load_text("#WINON\n#TEXT no end\n", t));
  EXPECT_EQ(VSC_WINON, t[0].command);
  EXPECT_STREQ("no end", t[1].text);
  EXPECT_EQ(VSC_ENDSCENE, t[2].command);
  // The command word is scanned, so blanks after the end word do not hide it;
  // a longer word is another word.
  auto u = fresh_table();
  EXPECT_TRUE(load_text("#WINON\n#ENDSCENE   \n", u));
  auto v = fresh_table();
  EXPECT_FALSE(load_text("#WINON\n#ENDSCENEX\n", v));
}

TEST(ScenarioFile, CrlfLinesReadAsLf) {
  const std::string lf =
      "#TEXT two words\n#SLOAD scene\\a.txt\n#SETDIR 1 RIGHT\n#PUT 1 2 3 4\n#ENDSCENE\n";
  std::string crlf;
  for (char ch : lf) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  auto a = fresh_table(), b = fresh_table();
  ASSERT_TRUE(load_text(lf, a));
  ASSERT_TRUE(load_text(crlf, b));
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(a[i].command, b[i].command) << i;
    EXPECT_STREQ(a[i].text, b[i].text) << i;
    for (int k = 0; k < 4; k++) EXPECT_EQ(a[i].param[k], b[i].param[k]);
  }
  EXPECT_STREQ("two words", b[0].text);
  EXPECT_STREQ("scene\\a.txt", b[1].text);
  EXPECT_EQ(0, b[2].param[1]);
}

TEST(ScenarioFile, CapacityBoundsTheEntriesFilled) {
  // 300 commands into room for 256: the rest is passed over and the scene is
  // reported as not whole; nothing past the room is written.
  std::string text;
  for (int i = 0; i < 300; i++) text += "#DELETE " + std::to_string(i) + "\n";
  text += "#ENDSCENE\n";
  auto t = fresh_table();
  EXPECT_FALSE(load_text(text, t, 256));
  EXPECT_EQ(VSC_DELETE, t[255].command);
  EXPECT_EQ(255, t[255].param[0]);
  EXPECT_EQ(VSC_ENDSCENE, t[256].command);
  EXPECT_EQ(900, t[256].param[0]);
  // A table of exactly the room: no write past its end (ASan watches).
  std::vector<_VSCRIPTTYPE> small(4);
  init_vscript(small.data(), 4);
  EXPECT_FALSE(load_vscript_mem(text.data(), text.size(), small.data(), 4));
  EXPECT_EQ(3, small[3].param[0]);
  // Exactly full, then the end word: whole.
  std::string four = "#WINON\n#WINON\n#WINON\n#WINON\n#ENDSCENE\n";
  std::vector<_VSCRIPTTYPE> s4(4);
  init_vscript(s4.data(), 4);
  EXPECT_TRUE(load_vscript_mem(four.data(), four.size(), s4.data(), 4));
}

TEST(ScenarioFile, LongWordsAndLinesStayInsideTheirRecords) {
  // A 300-character word: read in pieces and as words of at most 99.
  std::string longw(300, 'A');
  auto t = fresh_table();
  std::string text = "#SETDIR 2 " + longw + "\n#TEXT " + std::string(400, 'b') + "\n#ENDSCENE\n";
  ASSERT_TRUE(load_text(text, t));
  EXPECT_EQ(VSC_SETDIR, t[0].command);
  EXPECT_EQ(1, t[0].param[1]);
  EXPECT_EQ(VSC_TEXT, t[1].command);
  EXPECT_EQ(248u, strlen(t[1].text));  // 254 characters of the first piece, less 6
}

TEST(ScenarioFile, ReadsAFileAndReportsAMissingOne) {
  char dir[] = "/tmp/tv_scenario_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string path = std::string(dir) + "/scene.txt";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs("#WINON\r\n#TEXT from a file\r\n#ENDSCENE\r\n", f);
  fclose(f);
  auto t = fresh_table();
  EXPECT_TRUE(load_vscript(path.c_str(), t.data(), 256));
  EXPECT_STREQ("from a file", t[1].text);
  auto u = fresh_table();
  EXPECT_FALSE(load_vscript((std::string(dir) + "/none.txt").c_str(), u.data(), 256));
  EXPECT_EQ(VSC_ENDSCENE, u[0].command);
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
