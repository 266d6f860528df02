// The chat line: the log ring, the cuts of what is typed and received, and
// composition sequences from the input method that must never overflow.
#include <chrono>
#include <future>
#include <thread>

#include "net_fixture.h"
#include "pl_window.h"

using net_test::Bytes;
using net_test::NetGame;

namespace {

class Chat : public NetGame {
 protected:
  void add(int n) {
    char line[16];
    snprintf(line, sizeof line, "line%d", n);
    ime_ring_add(line);
  }
  // What the panel's ten rows show, as chat_draw reads them.
  std::string row(int k) { return ime_get_ring_buffer(ime_get_ring_index() + k); }
  void commit(const char* utf8) {
    pl_ime_set_text(PL_GCS_RESULTSTR, utf8);
    IME_compo(PL_GCS_RESULTSTR);
  }
  void compose(const char* utf8) {
    pl_ime_set_text(PL_GCS_COMPSTR, utf8);
    IME_compo(PL_GCS_COMPSTR);
  }
};

TEST_F(Chat, TheEighthLineScrollsAndTheTwentyFirstOverwritesTheFirst) {
  IME_init_buffers();
  struct Row {
    int lines;
    int top;
    int write;
    const char* row0;
  } rows[] = {
      {1, 0, 1, "line1"}, {7, 0, 7, "line1"}, {8, 1, 8, "line2"},
      {9, 2, 9, "line3"}, {20, 13, 0, "line14"}, {21, 14, 1, "line15"},
  };
  int added = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lines);
    while (added < r.lines) add(++added);
    EXPECT_EQ(ime_get_ring_index(), r.top);
    EXPECT_EQ(ime_ring_write, r.write);
    EXPECT_EQ(row(0), r.row0);
    if (r.lines == 8) {
      EXPECT_EQ(row(6), "line8");  // rows 0 to 6 show lines 2 to 8
      EXPECT_EQ(row(7), "");
    }
  }
  EXPECT_STREQ(ime_ring_buffer[0], "line21");
}

TEST_F(Chat, ReceivedLinesAreCutAt99OnACharacter) {
  std::string l(120, 'x');
  ime_ring_add(l.c_str());
  EXPECT_EQ(strlen(ime_ring_buffer[0]), 99u);
  std::string d = std::string(98, 'y') + "\x82\xA0";  // a double-byte character at 98-99
  ime_ring_add(d.c_str());
  EXPECT_EQ(std::string(ime_ring_buffer[1]), std::string(98, 'y'));
}

TEST_F(Chat, TypedTextIsSentAndLoggedAsItsFirst40Bytes) {
  std::string t(45, 'k');
  ime_ring_send(t.c_str());
  ASSERT_EQ(sent.size(), 1u);
  const std::string want = std::string("ME\x81\x46") + std::string(40, 'k');
  EXPECT_EQ(std::string(ime_ring_buffer[0]), want);
  EXPECT_EQ(std::string((const char*)&sent[0].bytes[16]), want);
  // A line of 39 single bytes and a double-byte character: the character goes whole.
  std::string u = std::string(39, 'm') + "\x82\xA0";
  ime_ring_send(u.c_str());
  EXPECT_EQ(std::string(ime_ring_buffer[1]), std::string("ME\x81\x46") + std::string(39, 'm'));
  // An empty line sends the name and the colon.
  ime_ring_send("");
  EXPECT_STREQ(ime_ring_buffer[2], "ME\x81\x46");
  EXPECT_EQ(sent.back().bytes[16 + 4], 0);
}

TEST_F(Chat, SendingClearsTheTenSlotsAhead) {
  for (int r = 0; r < IME_RING; r++) strcpy(ime_ring_buffer[r], "old");
  ime_ring_write = 5;
  ime_ring_top = 0;
  ime_ring_send("hi");
  EXPECT_STREQ(ime_ring_buffer[5], "ME\x81\x46hi");
  // The new write slot is 6; the ten after it (7 to 16) are emptied.
  EXPECT_STREQ(ime_ring_buffer[6], "old");
  for (int k = 1; k <= 10; k++) EXPECT_STREQ(ime_ring_buffer[(6 + k) % 20], "") << k;
  EXPECT_STREQ(ime_ring_buffer[17], "old");
}

TEST_F(Chat, APeersLineArrivingWhileTheOwnLineIsSentTakesTheNextSlot) {
  // The peer's line comes in on the network thread while this machine's line
  // is being handed to the network: the handler waits for the log, it does not
  // write into the slot the own line is in.
  Bytes peer = Bytes::head(8);
  peer.i32(0).i32(0).text("PEER\x81\x46yo", 256);
  std::thread arrival;
  on_send = [&](const net_test::Sent&) {
    if (arrival.joinable()) return;
    std::promise<void> done;
    std::future<void> handled = done.get_future();
    arrival = std::thread([this, &peer, p = std::move(done)]() mutable {
      deliver(peer);
      p.set_value();
    });
    // Long enough for a handler that is let in to finish.
    handled.wait_for(std::chrono::milliseconds(300));
  };
  ime_ring_send("hi");
  ASSERT_TRUE(arrival.joinable());
  arrival.join();
  EXPECT_STREQ(ime_ring_buffer[0], "ME\x81\x46hi");
  EXPECT_STREQ(ime_ring_buffer[1], "PEER\x81\x46yo");
  EXPECT_EQ(ime_ring_write, 2);
}

TEST_F(Chat, CommittedTextStopsAt40BytesOnACharacter) {
  commit("abcdefghijklmnopqrstuvwxyz0123456789ABC");  // 39 bytes
  EXPECT_EQ(ime_input_index, 39);
  commit("\xE3\x81\x82");  // one double-byte character: does not fit
  EXPECT_EQ(ime_input_index, 39);
  commit("Z");
  EXPECT_EQ(ime_input_index, 40);
  commit("more");
  EXPECT_EQ(ime_input_index, 40);
  EXPECT_EQ(strlen(ime_input_string), 40u);
  // The composition has no room left at all.
  compose("\xE3\x81\x8B\xE3\x81\x8B");
  EXPECT_EQ(strlen(ime_input_string), 40u);
}

TEST_F(Chat, CompositionShowsBehindTheTextAndIsReplaced) {
  commit("ab");
  compose("\xE3\x81\x8B");  // one kana being typed
  EXPECT_STREQ(ime_input_string, "ab\x82\xA9");
  EXPECT_EQ(ime_input_index, 2);
  compose("x");  // a new composition replaces the old one
  EXPECT_STREQ(ime_input_string, "abx");
  // A long composition gets only the room left.
  std::string longcomp;
  for (int i = 0; i < 60; i++) longcomp += "\xE3\x81\x82";
  compose(longcomp.c_str());
  EXPECT_EQ(strlen(ime_input_string), 40u);
  // Composition and result in one message: the result is taken, then the rest.
  pl_ime_set_text(PL_GCS_RESULTSTR, "cd");
  IME_compo(PL_GCS_RESULTSTR | PL_GCS_COMPSTR);
  EXPECT_STREQ(ime_input_string, "abcd");
  EXPECT_EQ(ime_input_index, 4);
}

TEST_F(Chat, BackspaceRemovesOneCharacter) {
  commit("a\xE3\x81\x82z");  // 'a', a double-byte kana, 'z'
  ASSERT_EQ(ime_input_index, 4);
  const int after[] = {3, 1, 0, 0};
  for (int want : after) {
    ime_delete_string();
    EXPECT_EQ(ime_input_index, want);
    EXPECT_EQ((int)strlen(ime_input_string), want);
  }
}

TEST_F(Chat, DrawingWithoutASessionClosesTheChatAgain) {
  netmode = 0;
  chatsw = 1;
  global_pause = 1;
  void* d3d = pD3D;
  void* dev = pD3DDevice;
  static char token;
  pD3D = pD3DDevice = &token;
  int32_t gate = drawableflag;
  drawableflag = 1;
  EXPECT_FALSE(chat_draw());
  EXPECT_EQ(chatsw, 0);
  EXPECT_EQ(global_pause, 0);
  // With a session the first call sets the chat up and empties the log.
  netmode = 2;
  chatsw = 1;
  strcpy(ime_ring_buffer[3], "before");
  ime_ring_write = 4;
  runmode.chat_ime_opened = 0;
  EXPECT_TRUE(chat_draw());
  EXPECT_EQ(runmode.chat_ime_opened, 1);
  EXPECT_STREQ(ime_ring_buffer[3], "");
  EXPECT_EQ(ime_ring_write, 0);
  drawableflag = gate;
  pD3D = d3d;
  pD3DDevice = dev;
}

}  // namespace
