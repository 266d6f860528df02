// The notation reader. A source is read line by line into words; phrase and
// drum blocks collect their words until "end" and are then turned into notes.
// Every error names the line it was found on, so a typo in a long tune is
// found without guessing.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "midicompose.h"

namespace {

// One blank-delimited piece of the source with the line it came from. split_groups gives the
// pieces it cuts the same line, so an error found only at "end" still points at the right place.
struct word {
  std::string s;
  int line;
};

// Fills in err and hands back code, so a caller can report and leave in one return statement. The
// text is cut to the size of err->text if it is too long.
int fail(mc_error* err, int line, int code, const char* fmt, ...) {
  err->line = line;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(err->text, sizeof err->text, fmt, ap);
  va_end(ap);
  return code;
}

// A whole decimal number, optionally signed, and nothing else.
int parse_int(const std::string& s, int* out) {
  // Up to six digits are accepted, so the value stays within 999999 either way and the sum cannot
  // overflow. *out is written only on success, which lets callers keep a default in it.
  size_t i = 0;
  int neg = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  if (i >= s.size() || s.size() - i > 6) return 0;
  int v = 0;
  for (; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
  }
  *out = neg ? -v : v;
  return 1;
}

// Semitones above C for a lower-case letter. The caller must have checked that c is 'a' to 'g',
// since it indexes the table directly.
int letter_class(char c) {
  static const int pc[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  return pc[c - 'a'];
}

// "c4", "f#3", "bb2", "c-1": middle C is c4 = 60. 1 when it is a note in range.
int parse_note(const std::string& s, int* key) {
  // Returns 0 for text that is not a note and -1 for a well-formed note off the keyboard, so
  // read_token can give each its own error. "g9" is (9 + 1) * 12 + 7 = 127 and passes, while "g#9"
  // gives 128 and returns -1.
  size_t i = 0;
  if (s.empty() || s[0] < 'a' || s[0] > 'g') return 0;
  int pc = letter_class(s[i++]);
  if (i < s.size() && s[i] == '#') pc++, i++;
  else if (i + 1 < s.size() && s[i] == 'b' && (s[i + 1] == '-' || (s[i + 1] >= '0' && s[i + 1] <= '9'))) pc--, i++;
  int oct;
  // parse_int accepts a leading '+', but an octave may not have one, so "c+4" is refused here. The
  // length test comes first because s[i] is read afterwards.
  if (i >= s.size() || !parse_int(s.substr(i), &oct) || s[i] == '+') return 0;
  int k = (oct + 1) * 12 + pc;
  if (oct < -1 || oct > 9 || k < 0 || k > 127) return -1;
  *key = k;
  return 1;
}

// The quality as written after the root, the number of tones in use, and their distances from the
// root in semitones. The empty name is the plain major chord.
struct chord_kind {
  const char* name;
  int n;
  int iv[5];
};
const chord_kind kChords[] = {
    {"", 3, {0, 4, 7}},          {"m", 3, {0, 3, 7}},         {"5", 2, {0, 7}},
    {"7", 4, {0, 4, 7, 10}},     {"m7", 4, {0, 3, 7, 10}},    {"maj7", 4, {0, 4, 7, 11}},
    {"6", 4, {0, 4, 7, 9}},      {"m6", 4, {0, 3, 7, 9}},     {"dim", 3, {0, 3, 6}},
    {"dim7", 4, {0, 3, 6, 9}},   {"m7b5", 4, {0, 3, 6, 10}},  {"aug", 3, {0, 4, 8}},
    {"sus2", 3, {0, 2, 7}},      {"sus4", 3, {0, 5, 7}},      {"add9", 4, {0, 2, 4, 7}},
    {"madd9", 4, {0, 2, 3, 7}},  {"9", 5, {0, 2, 4, 7, 10}},  {"m9", 5, {0, 2, 3, 7, 10}},
    {"7sus4", 4, {0, 5, 7, 10}},
};

// "Am", "F#m7", "Bbmaj7": the chord's tones, each the lowest of its pitch class
// at or above `floor`, so a run of chords moves in close positions.
// 1 = a chord, 0 = not one, -1 = a chord that reaches above the top key.
int parse_chord(const std::string& s, int floor, std::vector<int>* keys) {
  // Notes start with a lower-case letter and chords with an upper-case one, so no text can be
  // both. Tones are appended to *keys, and some may already be there when -1 is returned.
  size_t i = 0;
  if (s.empty() || s[0] < 'A' || s[0] > 'G') return 0;
  int root = letter_class((char)(s[i++] - 'A' + 'a'));
  if (i < s.size() && s[i] == '#') root++, i++;
  else if (i < s.size() && s[i] == 'b') root--, i++;
  std::string q = s.substr(i);
  for (const chord_kind& c : kChords) {
    if (q != c.name) continue;
    for (int n = 0; n < c.n; n++) {
      // The root runs from -1 (Cb) to 12 (B#), so the remainder is brought back into 0..11 before
      // use.
      int pc = ((root + c.iv[n]) % 12 + 12) % 12;
      // Adds the distance from the floor up to the next key of this pitch class, 0 to 11
      // semitones. With floor 55, whose class is 7, a C chord gives C = 55 + 5 = 60, E = 55 + 9 =
      // 64 and G = 55 + 0 = 55.
      int k = floor + ((pc - floor % 12) + 12) % 12;
      if (k > 127) return -1;
      keys->push_back(k);
    }
    return 1;
  }
  return 0;
}

// Durations: 1 2 4 8 16 32 64 (whole to sixty-fourth), 't' for a triplet,
// dots, and '+' to add: "4.", "8t", "2+8". Ticks, 0 when malformed.
uint32_t parse_duration(const std::string& s) {
  // Each pass of the loop reads one term between '+' signs. Empty text falls straight through and
  // returns 0, which callers treat as malformed.
  uint32_t total = 0;
  size_t i = 0;
  while (i < s.size()) {
    int n = 0;
    size_t st = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - st < 3) n = n * 10 + (s[i++] - '0');
    if (i == st) return 0;
    if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32 && n != 64) return 0;
    // The lengths are fractions of a whole note of four quarters, so 4 gives MC_PPQN and 8 gives
    // half of it.
    uint32_t t = (uint32_t)(MC_PPQN * 4 / n);
    // A triplet lasts two thirds of its plain value, so "8t" is a third of a quarter. The 't' must
    // stand before any dots.
    if (i < s.size() && s[i] == 't') t = t * 2 / 3, i++;
    // Each dot adds half of what was added before it: "4." is one and a half quarters and "4.."
    // one and three quarters. A half that would not be a whole tick makes the duration malformed
    // instead of being rounded.
    uint32_t add = t;
    while (i < s.size() && s[i] == '.') {
      if (add % 2) return 0;
      add /= 2;
      t += add;
      i++;
    }
    total += t;
    if (total > MC_MAX_PHRASE_TICKS) return 0;
    if (i < s.size()) {
      if (s[i] != '+') return 0;
      i++;
      // A '+' with nothing after it would otherwise end the loop and pass as a finished sum.
      if (i == s.size()) return 0;
    }
  }
  return total;
}

struct drum_name {
  const char* name;
  int key;
};
const drum_name kDrums[] = {
    {"kick", 36},  {"kick2", 35},  {"snare", 38}, {"rim", 37},     {"clap", 39},   {"snare2", 40},
    {"hat", 42},   {"phat", 44},   {"ohat", 46},  {"crash", 49},   {"ride", 51},   {"bell", 53},
    {"china", 52}, {"tamb", 54},   {"splash", 55}, {"cow", 56},    {"crash2", 57}, {"tom1", 50},
    {"tom2", 48},  {"tom3", 47},   {"tom4", 45},  {"tom5", 43},    {"ftom", 41},   {"bongo", 60},
    {"lbongo", 61}, {"conga", 63}, {"lconga", 64}, {"timbale", 65}, {"cabasa", 69}, {"maracas", 70},
    {"clave", 75}, {"block", 76},  {"triangle", 81}, {"shaker", 82}, {"taiko", 35},
};

// Names are tried first, then a plain key number from 27 to 87. Two names may share a key, as
// kick2 and taiko do, so finish_phrase compares keys and not names when it looks for double rows.
int drum_key(const std::string& s, int* key) {
  for (const drum_name& d : kDrums)
    if (s == d.name) return *key = d.key, 1;
  int n;
  if (parse_int(s, &n) && n >= 27 && n <= 87) return *key = n, 1;
  return 0;
}

// A key name and its signature: sharps count up from zero, flats down.
struct key_sig {
  const char* name;
  int sf;
};
const key_sig kKeys[] = {
    {"Cb", -7}, {"Gb", -6}, {"Db", -5}, {"Ab", -4}, {"Eb", -3}, {"Bb", -2}, {"F", -1}, {"C", 0},
    {"G", 1},   {"D", 2},   {"A", 3},   {"E", 4},   {"B", 5},   {"F#", 6},  {"C#", 7},
};

// "Am" is read as the relative major's signature three steps up the list.
int parse_key(const std::string& s, int* sf, int* minor) {
  // The trailing 'm' picks the table and is then removed, so "Bbm" looks up "Bb" among the minors
  // and gets -5, while plain "Bb" is -2. Both tables have 15 rows, which the loop relies on.
  std::string k = s;
  *minor = 0;
  if (k.size() > 1 && k.back() == 'm') *minor = 1, k.pop_back();
  static const key_sig kMinor[] = {
      {"Ab", -7}, {"Eb", -6}, {"Bb", -5}, {"F", -4}, {"C", -3}, {"G", -2}, {"D", -1}, {"A", 0},
      {"E", 1},   {"B", 2},   {"F#", 3},  {"C#", 4}, {"G#", 5}, {"D#", 6}, {"A#", 7},
  };
  const key_sig* tab = *minor ? kMinor : kKeys;
  for (int i = 0; i < 15; i++)
    if (k == tab[i].name) return *sf = tab[i].sf, 1;
  return 0;
}

// Splits "(a2:8" into "(" "a2:8" and "a3)*4)*2" into "a3" ")*4" ")*2".
void split_groups(const word& w, std::vector<word>* out) {
  // Only opening brackets at the front of a word are split off. One in the middle stays in its
  // word, and read_token then refuses it as a pitch.
  std::string s = w.s;
  while (!s.empty() && s[0] == '(') {
    out->push_back({"(", w.line});
    s.erase(0, 1);
  }
  while (!s.empty()) {
    // The search starts at 1 so that a ')' already at the front stays with the "*N" behind it and
    // the cut falls at the next one. Without that the loop would never advance.
    size_t c = s.find(')', 1);
    out->push_back({s.substr(0, c), w.line});
    if (c == std::string::npos) break;
    s.erase(0, c);
  }
}

// Running state of a phrase as it is read.
struct phrase_state {
  uint32_t dur = MC_PPQN;
  int vel = 96;
  int gate = 90;
  int floor = 55;  // g3
  uint32_t t = 0;
  std::vector<mc_note>* notes;
  uint32_t bar;
};

int read_sequence(const std::vector<word>& w, size_t* i, int depth, phrase_state* ps, mc_error* err);

// Handles one word that is not a bracket: a bar line, a setting, a rest or a set of pitches. Only
// rests and pitches move ps->t.
int read_token(const word& tok, phrase_state* ps, mc_error* err) {
  const std::string& s = tok.s;
  int v;
  if (s == "|") {
    // A bar line makes no sound; it checks that the notes so far fill whole bars. Inside a
    // repeated group it is checked on the first pass only, because the repeats are copied and not
    // read again.
    if (ps->t % ps->bar) return fail(err, tok.line, MC_ERR_BARS, "bar line %u ticks into a bar", ps->t % ps->bar);
    return MC_OK;
  }
  if (!s.compare(0, 2, "v=") || !s.compare(0, 2, "g=")) {
    if (!parse_int(s.substr(2), &v)) return fail(err, tok.line, MC_ERR_SYNTAX, "bad number in '%s'", s.c_str());
    if (s[0] == 'v') {
      if (v < 1 || v > 127) return fail(err, tok.line, MC_ERR_RANGE, "velocity %d is not 1..127", v);
      ps->vel = v;
    } else {
      if (v < 10 || v > 100) return fail(err, tok.line, MC_ERR_RANGE, "gate %d%% is not 10..100", v);
      ps->gate = v;
    }
    return MC_OK;
  }
  if (!s.compare(0, 6, "floor=")) {
    // The floor is given as a note, so "floor=c4" sets 60, and it affects only chords that come
    // later.
    if (parse_note(s.substr(6), &v) != 1) return fail(err, tok.line, MC_ERR_RANGE, "bad chord floor '%s'", s.c_str());
    ps->floor = v;
    return MC_OK;
  }
  // pitches[:duration][!|?]
  std::string body = s;
  // Marks add up and apply to this word alone. From velocity 96, "!" gives 120 and "?" gives 66,
  // while "!!" would give 144 and is clamped to 127 further down.
  int accent = 0;
  while (!body.empty() && (body.back() == '!' || body.back() == '?')) {
    accent += body.back() == '!' ? 24 : -30;
    body.pop_back();
  }
  std::string pitches = body, dur;
  size_t colon = body.find(':');
  if (colon != std::string::npos) {
    pitches = body.substr(0, colon);
    dur = body.substr(colon + 1);
    uint32_t d = parse_duration(dur);
    if (!d) return fail(err, tok.line, MC_ERR_SYNTAX, "bad duration '%s'", dur.c_str());
    // The new duration is kept for the words that follow, including when this word is a rest.
    ps->dur = d;
  }
  if (pitches == "r") {
    if (accent) return fail(err, tok.line, MC_ERR_SYNTAX, "a rest cannot be accented");
    if (ps->t + ps->dur > MC_MAX_PHRASE_TICKS) return fail(err, tok.line, MC_ERR_RANGE, "the phrase is too long");
    ps->t += ps->dur;
    return MC_OK;
  }
  std::vector<int> keys;
  size_t p = 0;
  if (pitches.empty()) return fail(err, tok.line, MC_ERR_SYNTAX, "'%s' has no pitch", s.c_str());
  // The loop also runs when p equals the length, so a trailing slash as in "c4/" yields an empty
  // last pitch, which is refused as not a note, chord or rest.
  while (p <= pitches.size()) {
    size_t slash = pitches.find('/', p);
    if (slash == std::string::npos) slash = pitches.size();
    std::string one = pitches.substr(p, slash - p);
    int k;
    int r = parse_note(one, &k);
    if (r == 1) keys.push_back(k);
    else if (r < 0) return fail(err, tok.line, MC_ERR_RANGE, "note '%s' is outside the keyboard", one.c_str());
    else {
      r = parse_chord(one, ps->floor, &keys);
      if (r < 0) return fail(err, tok.line, MC_ERR_RANGE, "chord '%s' reaches above the keyboard", one.c_str());
      if (r == 0) return fail(err, tok.line, MC_ERR_SYNTAX, "'%s' is not a note, chord or rest", one.c_str());
    }
    p = slash + 1;
  }
  // A note-off names only its channel and key, so two notes on one key at one tick could not be
  // ended separately. Chord tones count too: with the floor at 55, "C/g3" is refused because the
  // chord already holds key 55.
  for (size_t a = 0; a < keys.size(); a++)
    for (size_t b = a + 1; b < keys.size(); b++)
      if (keys[a] == keys[b]) return fail(err, tok.line, MC_ERR_DUPLICATE, "key %d sounds twice in '%s'", keys[a], s.c_str());
  if (ps->t + ps->dur > MC_MAX_PHRASE_TICKS || ps->notes->size() + keys.size() > MC_MAX_PHRASE_NOTES)
    return fail(err, tok.line, MC_ERR_RANGE, "the phrase is too long");
  int vel = ps->vel + accent;
  vel = vel < 1 ? 1 : vel > 127 ? 127 : vel;
  // The gate shortens the sound but not the step: at gate 90 a note of 240 ticks sounds for 216
  // and the next one still starts at 240. A length that rounds down to nothing is raised to one
  // tick.
  uint32_t len = ps->dur * (uint32_t)ps->gate / 100;
  if (len < 1) len = 1;
  for (int k : keys) ps->notes->push_back({ps->t, len, (uint8_t)k, (uint8_t)vel});
  ps->t += ps->dur;
  return MC_OK;
}

// Reads words up to the end (depth 0) or up to the group's ")" / ")*N".
int read_sequence(const std::vector<word>& w, size_t* i, int depth, phrase_state* ps, mc_error* err) {
  while (*i < w.size()) {
    const word& tok = w[*i];
    if (tok.s == "(") {
      if (depth + 1 > MC_MAX_NEST) return fail(err, tok.line, MC_ERR_RANGE, "groups nest deeper than %d", MC_MAX_NEST);
      ++*i;
      // Remember where the group starts in time and in the note list, so that everything added
      // after these two marks is the group's content.
      uint32_t t0 = ps->t;
      size_t n0 = ps->notes->size();
      int r = read_sequence(w, i, depth + 1, ps, err);
      if (r) return r;
      // The nested call also returns MC_OK when the words run out, so this is where an open group
      // is noticed. The error names the line of the "(".
      if (*i >= w.size()) return fail(err, tok.line, MC_ERR_SYNTAX, "'(' is never closed");
      const word& close = w[*i];
      int times = 1;
      if (close.s.size() > 1) {
        if (close.s[1] != '*' || !parse_int(close.s.substr(2), &times) || close.s.size() < 3)
          return fail(err, close.line, MC_ERR_SYNTAX, "bad group end '%s'", close.s.c_str());
        if (times < 1 || times > 64) return fail(err, close.line, MC_ERR_RANGE, "group repeat %d is not 1..64", times);
      }
      ++*i;
      uint32_t span = ps->t - t0;
      size_t n1 = ps->notes->size();
      // The full size is worked out in 64 bits before anything is copied, so a large repeat cannot
      // wrap round the limits or fill the list first.
      if ((uint64_t)t0 + (uint64_t)span * (uint64_t)times > MC_MAX_PHRASE_TICKS ||
          n0 + (uint64_t)(n1 - n0) * (uint64_t)times > MC_MAX_PHRASE_NOTES)
        return fail(err, close.line, MC_ERR_RANGE, "the group makes the phrase too long");
      // The first pass is already in the list, so copies start at 1. n1 was taken beforehand and
      // stays fixed, which keeps the loop from copying its own copies. A group of 960 ticks with
      // "*3" is laid down again at 960 and 1920 past its start.
      for (int k = 1; k < times; k++)
        for (size_t n = n0; n < n1; n++) {
          // Copied by value first, since push_back may move the vector's storage.
          mc_note c = (*ps->notes)[n];
          c.tick += span * (uint32_t)k;
          ps->notes->push_back(c);
        }
      ps->t = t0 + span * (uint32_t)times;
      continue;
    }
    if (tok.s[0] == ')') {
      if (depth == 0) return fail(err, tok.line, MC_ERR_SYNTAX, "')' without '('");
      return MC_OK;
    }
    int r = read_token(tok, ps, err);
    if (r) return r;
    ++*i;
  }
  return MC_OK;
}

// The phrase or drum block being collected. Drum rows are kept apart because the first word of
// each row is the drum's name, while phrase words run on across lines. step is used by drum blocks
// alone.
struct block {
  int kind;  // 0 none, 1 phrase, 2 drums
  std::string name;
  int line;
  uint32_t step;
  std::vector<word> words;              // phrase body
  std::vector<std::vector<word>> rows;  // drum rows
};

// Gives an index and not a pointer, so that what read_song stores stays valid when later phrases
// make the vector grow. The -1 for "not found" is also the value that marks silence in a song.
int find_phrase(const mc_tune* t, const std::string& n) {
  for (size_t i = 0; i < t->phrases.size(); i++)
    if (t->phrases[i].name == n) return (int)i;
  return -1;
}

// Turns the collected words or rows into notes and adds the phrase to the tune only when every
// check has passed.
int finish_phrase(mc_tune* t, block* b, int end_line, mc_error* err) {
  mc_phrase ph;
  ph.name = b->name;
  ph.line = b->line;
  uint32_t bar = mc_bar_ticks(t);
  if (b->kind == 1) {
    phrase_state ps;
    ps.notes = &ph.notes;
    ps.bar = bar;
    std::vector<word> w;
    // All lines are split into one list before reading, so a group may open on one line and close
    // on another.
    for (const word& x : b->words) split_groups(x, &w);
    size_t i = 0;
    int r = read_sequence(w, &i, 0, &ps, err);
    if (r) return r;
    if (i < w.size()) return fail(err, w[i].line, MC_ERR_SYNTAX, "')' without '('");
    ph.ticks = ps.t;
  } else {
    uint32_t steps = 0;
    std::vector<int> seen;
    for (size_t r = 0; r < b->rows.size(); r++) {
      const std::vector<word>& row = b->rows[r];
      int key;
      if (!drum_key(row[0].s, &key)) return fail(err, row[0].line, MC_ERR_UNKNOWN, "unknown drum '%s'", row[0].s.c_str());
      // Keys are compared, so a drum named once and numbered once, such as "kick" and "36", still
      // counts as two rows for one drum.
      for (int k : seen)
        if (k == key) return fail(err, row[0].line, MC_ERR_DUPLICATE, "drum '%s' has two rows", row[0].s.c_str());
      seen.push_back(key);
      uint32_t n = 0;
      // Steps may be spread over several words, and '|' can stand anywhere between them for the
      // eye; it takes no time and its place is not checked.
      for (size_t c = 1; c < row.size(); c++)
        for (char ch : row[c].s) {
          int vel;
          if (ch == '|') continue;
          if (ch == '.') vel = 0;
          else if (ch == 'X') vel = 118;
          else if (ch == 'x') vel = 92;
          else if (ch == 'o') vel = 56;
          else return fail(err, row[c].line, MC_ERR_SYNTAX, "'%c' is not a drum step (X x o .)", ch);
          // Tested before each step is counted, in 64 bits, so neither the product nor the note
          // list can run past its limit.
          if ((uint64_t)(n + 1) * b->step > MC_MAX_PHRASE_TICKS || ph.notes.size() >= MC_MAX_PHRASE_NOTES)
            return fail(err, row[c].line, MC_ERR_RANGE, "the drum row is too long");
          // A hit lasts half a step. Rests add no note but still count in n, which is what places
          // the next hit.
          if (vel) ph.notes.push_back({n * b->step, b->step / 2, (uint8_t)key, (uint8_t)vel});
          n++;
        }
      // The first row sets the length of the pattern and the others must match it. With the
      // default step of a quarter of a beat, one bar of four beats needs 16 steps.
      if (r == 0) steps = n;
      else if (n != steps)
        return fail(err, row[0].line, MC_ERR_BARS, "row has %u steps, the first row %u", n, steps);
    }
    if (b->rows.empty()) return fail(err, b->line, MC_ERR_MISSING, "drums '%s' has no rows", b->name.c_str());
    ph.ticks = steps * b->step;
  }
  // Whole bars here mean that every phrase in a song starts on a bar line. A phrase without any
  // notes or rests has zero ticks and is refused too.
  if (ph.ticks == 0 || ph.ticks % bar)
    return fail(err, b->line, MC_ERR_BARS, "'%s' lasts %u ticks, not whole bars of %u", b->name.c_str(), ph.ticks, bar);
  (void)end_line;
  t->phrases.push_back(ph);
  return MC_OK;
}

int part_option(const word& w, mc_part* p, mc_error* err) {
  static const struct {
    const char* key;
    int mc_part::*field;
  } opts[] = {{"vol=", &mc_part::volume}, {"pan=", &mc_part::pan}, {"rev=", &mc_part::reverb}, {"cho=", &mc_part::chorus}};
  for (const auto& o : opts) {
    size_t n = strlen(o.key);
    // compare returns nonzero when the prefix differs, so this moves on to the next setting.
    if (w.s.compare(0, n, o.key)) continue;
    int v;
    if (!parse_int(w.s.substr(n), &v)) return fail(err, w.line, MC_ERR_SYNTAX, "bad number in '%s'", w.s.c_str());
    if (v < 0 || v > 127) return fail(err, w.line, MC_ERR_RANGE, "'%s' is not 0..127", w.s.c_str());
    // The field comes from the table through a member pointer, so a new setting needs only a new
    // row with its own int member.
    p->*o.field = v;
    return MC_OK;
  }
  return fail(err, w.line, MC_ERR_SYNTAX, "unknown part setting '%s'", w.s.c_str());
}

int read_part(mc_tune* t, const std::vector<word>& w, mc_error* err) {
  int line = w[0].line;
  if (w.size() < 4) return fail(err, line, MC_ERR_SYNTAX, "part needs a name, a channel and a program");
  if ((int)t->parts.size() >= MC_MAX_PARTS) return fail(err, line, MC_ERR_RANGE, "more than %d parts", MC_MAX_PARTS);
  mc_part p;
  p.name = w[1].s;
  p.line = line;
  p.volume = 100;
  p.pan = 64;
  p.reverb = 40;
  p.chorus = 0;
  // Zero means that no song has been read for this part; mc_parse refuses a part that still has it
  // at the end.
  p.song_line = 0;
  int ch, prog;
  if (!parse_int(w[2].s, &ch) || !parse_int(w[3].s, &prog)) return fail(err, line, MC_ERR_SYNTAX, "channel and program are numbers");
  if (ch < 1 || ch > 16) return fail(err, line, MC_ERR_RANGE, "channel %d is not 1..16", ch);
  if (prog < 1 || prog > 128) return fail(err, line, MC_ERR_RANGE, "program %d is not 1..128", prog);
  // Names must be unique for read_song to find its part, and a channel shared by two parts would
  // let one part's program and controllers override the other's.
  for (const mc_part& o : t->parts) {
    if (o.name == p.name) return fail(err, line, MC_ERR_DUPLICATE, "part '%s' is defined twice", p.name.c_str());
    if (o.channel == ch - 1) return fail(err, line, MC_ERR_DUPLICATE, "channel %d is taken by '%s'", ch, o.name.c_str());
  }
  // The source counts channels and programs from 1, the MIDI bytes from 0, so channel 10 is stored
  // as 9, the value tested for drums elsewhere.
  p.channel = ch - 1;
  p.program = prog - 1;
  for (size_t i = 4; i < w.size(); i++) {
    int r = part_option(w[i], &p, err);
    if (r) return r;
  }
  t->parts.push_back(p);
  return MC_OK;
}

// "song PART verse*2 verse^5 - -*3 ending chorus@120": phrases by name, ^N
// transposes by N semitones, *N repeats, @N plays it at N percent of its
// velocities (last, after ^ and *), "-" is a bar of silence.
int read_song(mc_tune* t, const std::vector<word>& w, mc_error* err) {
  int line = w[0].line;
  if (w.size() < 3) return fail(err, line, MC_ERR_SYNTAX, "song needs a part and at least one phrase");
  mc_part* p = nullptr;
  for (mc_part& o : t->parts)
    if (o.name == w[1].s) p = &o;
  if (!p) return fail(err, line, MC_ERR_UNKNOWN, "unknown part '%s'", w[1].s.c_str());
  for (size_t i = 2; i < w.size(); i++) {
    std::string s = w[i].s;
    // The starting values are a bar of silence, no transposition, one pass and full level; each
    // suffix found changes one of them.
    mc_use u = {-1, 0, 1, 100};
    // Suffixes are cut from the right. "verse^5*2@80" gives level 80 and leaves "verse^5*2", then
    // repeat 2, then transposition 5, and "verse" is left to look up. In "verse*2^5" the repeat
    // would be "2^5", which is no number, so that order is refused.
    size_t at = s.find('@');
    if (at != std::string::npos) {
      if (!parse_int(s.substr(at + 1), &u.level) || at + 1 == s.size())
        return fail(err, line, MC_ERR_SYNTAX, "bad level in '%s'", w[i].s.c_str());
      if (u.level < 10 || u.level > 200) return fail(err, line, MC_ERR_RANGE, "level %d is not 10..200", u.level);
      s.erase(at);
    }
    size_t star = s.find('*');
    if (star != std::string::npos) {
      if (!parse_int(s.substr(star + 1), &u.repeat) || star + 1 == s.size())
        return fail(err, line, MC_ERR_SYNTAX, "bad repeat in '%s'", s.c_str());
      if (u.repeat < 1 || u.repeat > 64) return fail(err, line, MC_ERR_RANGE, "repeat %d is not 1..64", u.repeat);
      s.erase(star);
    }
    size_t caret = s.find('^');
    if (caret != std::string::npos) {
      if (!parse_int(s.substr(caret + 1), &u.transpose) || caret + 1 == s.size())
        return fail(err, line, MC_ERR_SYNTAX, "bad transposition in '%s'", w[i].s.c_str());
      if (u.transpose < -48 || u.transpose > 48) return fail(err, line, MC_ERR_RANGE, "transposition %d is not -48..48", u.transpose);
      s.erase(caret);
    }
    if (s != "-") {
      u.phrase = find_phrase(t, s);
      if (u.phrase < 0) return fail(err, line, MC_ERR_UNKNOWN, "unknown phrase '%s'", s.c_str());
      if (p->channel == 9 && u.transpose) return fail(err, line, MC_ERR_SYNTAX, "drums cannot be transposed");
      // The writer stores key plus transposition in one byte, so every note is checked here, where
      // the source line can still be named.
      for (const mc_note& n : t->phrases[u.phrase].notes)
        if (n.key + u.transpose < 0 || n.key + u.transpose > 127)
          return fail(err, line, MC_ERR_RANGE, "'%s' moves a note off the keyboard", w[i].s.c_str());
    } else if (u.transpose) {
      return fail(err, line, MC_ERR_SYNTAX, "silence cannot be transposed");
    }
    p->song.push_back(u);
  }
  p->song_line = line;
  return MC_OK;
}

// Summed in 64 bits so that mc_parse can compare the true length with its limit before it is
// narrowed.
uint64_t song_ticks(const mc_tune* t, const mc_part* p) {
  uint64_t n = 0;
  for (const mc_use& u : p->song)
    n += (uint64_t)u.repeat * (u.phrase < 0 ? mc_bar_ticks(t) : t->phrases[u.phrase].ticks);
  return n;
}

// The value is stored before its range is tested; that does no harm to a finished tune because the
// error ends the parse.
int one_number(const std::vector<word>& w, int lo, int hi, int* out, mc_error* err) {
  if (w.size() != 2 || !parse_int(w[1].s, out))
    return fail(err, w[0].line, MC_ERR_SYNTAX, "'%s' takes one number", w[0].s.c_str());
  if (*out < lo || *out > hi) return fail(err, w[0].line, MC_ERR_RANGE, "%s %d is not %d..%d", w[0].s.c_str(), *out, lo, hi);
  return MC_OK;
}

int read_line(mc_tune* t, block* b, std::vector<word>& w, int* have_tempo, mc_error* err) {
  const std::string& k = w[0].s;
  int line = w[0].line;
  // Inside a block every line except "end" is collected unread. Mistakes in it, or a forgotten
  // "end", come to light when the block is finished or the source runs out.
  if (b->kind) {
    if (k == "end") {
      if (w.size() != 1) return fail(err, line, MC_ERR_SYNTAX, "'end' stands alone");
      // The block is emptied only after finish_phrase has read it, and it is emptied even on
      // failure.
      int r = finish_phrase(t, b, line, err);
      b->kind = 0;
      b->words.clear();
      b->rows.clear();
      return r;
    }
    if (b->kind == 1) b->words.insert(b->words.end(), w.begin(), w.end());
    else b->rows.push_back(w);
    return MC_OK;
  }
  if (k == "title") {
    t->title.clear();
    // Words are joined by single spaces, so longer runs of blanks in the source are not kept.
    for (size_t i = 1; i < w.size(); i++) t->title += (i > 1 ? " " : "") + w[i].s;
    return MC_OK;
  }
  if (k == "tempo") {
    *have_tempo = 1;
    return one_number(w, 40, 300, &t->bpm, err);
  }
  if (k == "beats") {
    // Phrases are checked against the bar length as they finish, so changing it later would leave
    // them with a wrong check.
    if (!t->phrases.empty()) return fail(err, line, MC_ERR_SYNTAX, "beats must come before the first phrase");
    return one_number(w, 1, 12, &t->beats, err);
  }
  if (k == "swing") return one_number(w, 0, 75, &t->swing, err);
  if (k == "dynamics") {  // dynamics 80 100 70 110: the loop's sections and their levels
    if (w.size() < 2 || w.size() > 17)
      return fail(err, line, MC_ERR_SYNTAX, "dynamics takes 1 to 16 levels");
    // A later dynamics line replaces the earlier one.
    t->dynamics.clear();
    for (size_t i = 1; i < w.size(); i++) {
      int v;
      if (!parse_int(w[i].s, &v)) return fail(err, line, MC_ERR_SYNTAX, "dynamics takes numbers");
      if (v < 10 || v > 200) return fail(err, line, MC_ERR_RANGE, "level %d is not 10..200", v);
      t->dynamics.push_back(v);
    }
    return MC_OK;
  }
  if (k == "key") {
    if (w.size() != 2 || !parse_key(w[1].s, &t->key_sf, &t->key_minor))
      return fail(err, line, MC_ERR_SYNTAX, "key is one name such as C, Bb, F#m");
    t->has_key = 1;
    return MC_OK;
  }
  if (k == "part") return read_part(t, w, err);
  if (k == "song") return read_song(t, w, err);
  if (k == "phrase" || k == "drums") {
    if (w.size() < 2 || w.size() > (k == "drums" ? 3u : 2u))
      return fail(err, line, MC_ERR_SYNTAX, "'%s' takes a name%s", k.c_str(), k == "drums" ? " and a step length" : "");
    // "-" already means silence, and read_song cuts names at '*' and '^', so a phrase with such a
    // name could not be found.
    if (w[1].s == "-" || w[1].s.find_first_of("*^") != std::string::npos)
      return fail(err, line, MC_ERR_SYNTAX, "'%s' cannot name a phrase", w[1].s.c_str());
    if (find_phrase(t, w[1].s) >= 0) return fail(err, line, MC_ERR_DUPLICATE, "phrase '%s' is defined twice", w[1].s.c_str());
    b->kind = k == "phrase" ? 1 : 2;
    b->name = w[1].s;
    b->line = line;
    b->step = MC_PPQN / 4;
    if (w.size() == 3) {
      b->step = parse_duration(w[2].s);
      if (!b->step) return fail(err, line, MC_ERR_SYNTAX, "bad step length '%s'", w[2].s.c_str());
    }
    return MC_OK;
  }
  if (k == "end") return fail(err, line, MC_ERR_SYNTAX, "'end' outside a phrase");
  return fail(err, line, MC_ERR_SYNTAX, "unknown keyword '%s'", k.c_str());
}

}  // namespace

// A beat is a quarter note, so four beats make a bar of 4 * MC_PPQN ticks.
uint32_t mc_bar_ticks(const mc_tune* t) { return (uint32_t)(t->beats * MC_PPQN); }

// The first part can stand for all of them because mc_parse accepts only parts of equal length.
uint32_t mc_loop_ticks(const mc_tune* t) {
  return t->parts.empty() ? 0 : (uint32_t)song_ticks(t, &t->parts[0]);
}

// Reads the whole source in one pass, then checks what can be known only at its end. After an
// error *out may hold part of a tune and should not be used. The text needs no closing zero, as
// size bounds every read.
int mc_parse(const char* text, size_t size, mc_tune* out, mc_error* err) {
  *out = mc_tune();
  out->bpm = 120;
  out->beats = 4;
  err->line = 0;
  err->text[0] = 0;
  block b;
  b.kind = 0;
  int have_tempo = 0, line = 1;
  size_t pos = 0;
  while (pos < size) {
    size_t eol = pos;
    while (eol < size && text[eol] != '\n') eol++;
    std::vector<word> w;
    size_t i = pos;
    while (i < eol) {
      char c = text[i];
      // A ';' starts a comment, also directly behind a word.
      if (c == ';') break;
      if (c == ' ' || c == '\t' || c == '\r') {
        i++;
        continue;
      }
      if ((unsigned char)c < 0x20 || (unsigned char)c > 0x7E)
        return fail(err, line, MC_ERR_SYNTAX, "character 0x%02X is not plain text", (unsigned char)c);
      size_t st = i;
      while (i < eol && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != ';') i++;
      w.push_back({std::string(text + st, i - st), line});
    }
    if (!w.empty()) {
      int r = read_line(out, &b, w, &have_tempo, err);
      if (r) return r;
    }
    pos = eol + 1;
    line++;
  }
  if (b.kind) return fail(err, b.line, MC_ERR_MISSING, "'%s' has no 'end'", b.name.c_str());
  if (!have_tempo) return fail(err, 0, MC_ERR_MISSING, "no tempo");
  if (out->parts.empty()) return fail(err, 0, MC_ERR_MISSING, "no parts");
  uint64_t len0 = 0;
  for (size_t i = 0; i < out->parts.size(); i++) {
    const mc_part& p = out->parts[i];
    if (!p.song_line) return fail(err, p.line, MC_ERR_MISSING, "part '%s' has no song", p.name.c_str());
    // Repeats are multiplied out here, because the writer lays down every pass in full.
    uint64_t len = song_ticks(out, &p), notes = 0;
    for (const mc_use& u : p.song)
      if (u.phrase >= 0) notes += (uint64_t)u.repeat * out->phrases[u.phrase].notes.size();
    // The limit keeps len within 28 bits, so narrowing it to uint32_t in mc_loop_ticks loses
    // nothing.
    if (len > 0x0FFFFFFF || notes > MC_MAX_PART_NOTES)
      return fail(err, p.song_line, MC_ERR_RANGE, "part '%s' is too long", p.name.c_str());
    // All parts must last as long as the first, or they would drift apart when the tune loops.
    // Phrases and silences are whole bars, so both lengths in the message divide evenly.
    if (i == 0) len0 = len;
    else if (len != len0)
      return fail(err, p.song_line, MC_ERR_BARS, "part '%s' lasts %u bars, '%s' %u", p.name.c_str(),
                  (unsigned)(len / mc_bar_ticks(out)), out->parts[0].name.c_str(), (unsigned)(len0 / mc_bar_ticks(out)));
  }
  return MC_OK;
}
