// The Standard MIDI File writer. Every event carries its own status byte (some
// players mishandle running status after meta events), note-offs are real
// note-offs, and every track ends at the loop's last tick so the tune repeats
// on the beat.
#include <stdio.h>

#include <algorithm>

#include "midicompose.h"

namespace {

// Events are gathered in any order and sorted when the track is written. b holds the status and
// data bytes, n of them; for a meta event those are only FF and the type, and the text follows
// with its own length.
struct event {
  uint32_t tick;
  int order;  // at one tick: set-up first, then note-offs, then note-ons
  uint32_t seq;
  uint8_t b[8];
  uint8_t n;
  std::string meta;  // meta event text (b holds FF type)
};

// Most significant byte first, as the file format wants.
void put32(std::vector<uint8_t>* o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o->push_back((uint8_t)(v >> s));
}

// Seven bits a byte, highest group first, with the top bit set on all but the last. The loop
// collects them from the low end and then empties tmp backwards: 200 gives 0x48 and 0x81, written
// as 81 48. Zero still writes one byte.
void put_vlq(std::vector<uint8_t>* o, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = (uint8_t)(v & 0x7F);
  while (v >>= 7) tmp[n++] = (uint8_t)(0x80 | (v & 0x7F));
  while (n) o->push_back(tmp[--n]);
}

struct track {
  std::vector<event> ev;
  void add(uint32_t tick, int order, std::initializer_list<uint8_t> bytes) {
    event e;
    e.tick = tick;
    e.order = order;
    // The position in the list, so events equal in tick and order keep the sequence in which they
    // were added.
    e.seq = (uint32_t)ev.size();
    e.n = 0;
    for (uint8_t x : bytes) e.b[e.n++] = x;
    ev.push_back(e);
  }
  void meta(uint32_t tick, uint8_t type, const std::string& data) {
    add(tick, 0, {0xFF, type});
    ev.back().meta = data;
  }
};

void write_track(track* t, uint32_t end, std::vector<uint8_t>* o) {
  // At one tick a note-off must precede a note-on, or a key struck again at once would be silenced
  // by the end of the note before it.
  std::stable_sort(t->ev.begin(), t->ev.end(), [](const event& a, const event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  std::vector<uint8_t> body;
  uint32_t now = 0;
  for (const event& e : t->ev) {
    put_vlq(&body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.b, e.b + e.n);
    if (e.b[0] == 0xFF) {
      put_vlq(&body, (uint32_t)e.meta.size());
      body.insert(body.end(), e.meta.begin(), e.meta.end());
    }
  }
  // The end marker waits out any silence after the last event. The difference is unsigned, so no
  // event may lie beyond end.
  put_vlq(&body, end - now);
  body.push_back(0xFF);
  body.push_back(0x2F);
  body.push_back(0x00);
  o->insert(o->end(), {'M', 'T', 'r', 'k'});
  put32(o, (uint32_t)body.size());
  o->insert(o->end(), body.begin(), body.end());
}

// Swing bends time inside every eighth: its first sixteenth stretches by
// `late` ticks and its second shrinks by as much. The bend keeps the order of
// all events, so notes that did not overlap still do not.
uint32_t swung(uint32_t t, uint32_t late) {
  const uint32_t s = MC_PPQN / 4;
  // The ends of each eighth stay put and only its middle moves. With s = 100 and late = 30, tick
  // 50 goes to 65, 100 to 130 and 150 to 130 + 50 * 70 / 100 = 165. late must stay below s.
  uint32_t base = t - t % (2 * s), r = t % (2 * s);
  if (r <= s) return base + r * (s + late) / s;
  return base + s + late + (r - s) * (s - late) / s;
}

}  // namespace

int mc_write_smf(const mc_tune* t, std::vector<uint8_t>* out) {
  out->clear();
  uint32_t end = mc_loop_ticks(t);
  uint32_t bar = mc_bar_ticks(t);
  if (t->parts.empty() || end == 0 || end % bar) return MC_ERR_MISSING;

  out->insert(out->end(), {'M', 'T', 'h', 'd'});
  put32(out, 6);
  // One more than the parts, for the leading track with the title, tempo and signatures.
  uint16_t ntracks = (uint16_t)(t->parts.size() + 1);
  out->insert(out->end(), {0, 1, (uint8_t)(ntracks >> 8), (uint8_t)ntracks, MC_PPQN >> 8, MC_PPQN & 0xFF});

  track conductor;
  conductor.meta(0, 0x03, t->title);
  // The denominator is stored as a power of two, so 2 means quarters; then come 24 clocks a click
  // and 8 thirty-seconds a quarter.
  conductor.meta(0, 0x58, std::string({(char)t->beats, 2, 24, 8}));
  if (t->has_key) conductor.meta(0, 0x59, std::string({(char)(int8_t)t->key_sf, (char)t->key_minor}));
  // Microseconds a quarter, with half the divisor added to round to the nearest: 110 bpm gives
  // 545455.
  uint32_t uspq = (uint32_t)((60000000u + (uint32_t)t->bpm / 2) / (uint32_t)t->bpm);
  conductor.meta(0, 0x51, std::string({(char)(uspq >> 16), (char)(uspq >> 8), (char)uspq}));
  write_track(&conductor, end, out);

  const uint32_t late = (MC_PPQN / 4) * (uint32_t)t->swing / 100;
  for (const mc_part& p : t->parts) {
    track tr;
    uint8_t ch = (uint8_t)p.channel;
    tr.meta(0, 0x03, p.name);
    tr.add(0, 0, {(uint8_t)(0xC0 | ch), (uint8_t)p.program});
    tr.add(0, 0, {(uint8_t)(0xB0 | ch), 7, (uint8_t)p.volume});
    tr.add(0, 0, {(uint8_t)(0xB0 | ch), 10, (uint8_t)p.pan});
    tr.add(0, 0, {(uint8_t)(0xB0 | ch), 91, (uint8_t)p.reverb});
    tr.add(0, 0, {(uint8_t)(0xB0 | ch), 93, (uint8_t)p.chorus});
    // Counts straight, unswung ticks, so the bend is always worked out from the true place in the
    // bar.
    uint32_t at = 0;
    for (const mc_use& u : p.song) {
      if (u.phrase < 0) {
        at += bar * (uint32_t)u.repeat;
        continue;
      }
      const mc_phrase& ph = t->phrases[u.phrase];
      for (int r = 0; r < u.repeat; r++, at += ph.ticks)
        for (const mc_note& n : ph.notes) {
          uint32_t on = swung(at + n.tick, late), off = swung(at + n.tick + n.len, late);
          // Rounding in swung can put both ends of a very short note on one tick, and its note-off
          // would then sort before its note-on.
          if (off <= on) off = on + 1;
          uint8_t key = (uint8_t)(n.key + (p.channel == 9 ? 0 : u.transpose));
          int level = u.level;
          if (!t->dynamics.empty() && end > 0) {
            // Splits the loop into equal sections, one for each level. With four levels, a note
            // five eighths of the way through gives 2.5 and takes the third level.
            size_t sec = (size_t)((uint64_t)(at + n.tick) * t->dynamics.size() / end);
            level = level * t->dynamics[std::min(sec, t->dynamics.size() - 1)] / 100;
          }
          // The levels multiply as percentages and the result is rounded: velocity 96 at level 80
          // in a section of 70 becomes 96 * 56 / 100 = 54. It stays at least 1 because a note-on
          // with velocity 0 means note-off.
          int vel = (n.vel * level + 50) / 100;
          vel = vel < 1 ? 1 : vel > 127 ? 127 : vel;
          tr.add(on, 2, {(uint8_t)(0x90 | ch), key, (uint8_t)vel});
          tr.add(off, 1, {(uint8_t)(0x80 | ch), key, 64});
        }
    }
    write_track(&tr, end, out);
  }
  return MC_OK;
}

// Goes from source text to file bytes. If parsing fails, *out is left as it was; if writing fails,
// it is empty.
int mc_compose(const char* text, size_t size, std::vector<uint8_t>* out, mc_error* err) {
  mc_tune t;
  int r = mc_parse(text, size, &t, err);
  if (r) return r;
  r = mc_write_smf(&t, out);
  if (r) {
    err->line = 0;
    snprintf(err->text, sizeof err->text, "the tune has no bars");
  }
  return r;
}
