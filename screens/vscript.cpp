// Scenario scripts: one command a line, read into a table of command records
// that the scene player runs one a tick.
#include <stdio.h>
#include <string.h>

#include "data_scan.h"
#include "pl_files.h"
#include "scenario.h"

const _COMMANDLIST cl[CL_ROWS] = {
    {"#SLOAD", VSC_SLOAD},
    {"#MLOAD", VSC_MLOAD},
    {"#PUT", VSC_PUT},
    {"#TEXT", VSC_TEXT},
    {"#INPUT", VSC_INPUT},
    {"#RENDERING", VSC_RENDERING},
    {"#SETTPLEVEL", VSC_SETTPLEVEL},
    {"#DOWNTPLEVEL", VSC_DOWNTPLEVEL},
    {"#UPTPLEVEL", VSC_UPTPLEVEL},
    {"#SETDIR", VSC_SETDIR},
    {"#DELETE", VSC_DELETE},
    {"#WINON", VSC_WINON},
    {"#WINOFF", VSC_WINOFF},
    {"#MIDILOAD", VSC_MIDILOAD},
    {"#PLAYMIDI", VSC_PLAYMIDI},
    {"#STOPMIDI", VSC_STOPMIDI},
    {"#ENDSCENE", VSC_ENDSCENE},
    {"#TERMINATE", VSC_TERMINATE},
};

_VSCRIPTTYPE vsc_scenario[VSC_SCENARIO_SIZE];

void init_vscript(_VSCRIPTTYPE* table, int32_t n) {
  if (!table) return;
  for (int32_t i = 0; i < n; i++) {
    table[i].command = VSC_ENDSCENE;
    table[i].text[0] = 0;
  }
}

namespace {

const char SYNTAX_ERROR[] = "syntax error";

void set_text(_VSCRIPTTYPE* e, const char* s) {
  snprintf(e->text, sizeof e->text, "%s", s);
}

// The command's code, or 0 for a word that names none. The last row only
// marks the end of the table and is never matched.
int32_t command_code(const char* word) {
  for (int i = 0; i < CL_ROWS && cl[i].code != VSC_TERMINATE; i++)
    if (strcmp(word, cl[i].name) == 0) return cl[i].code;
  return 0;
}

// Column of the text operand: everything after the command word and one
// separator, counted from the start of the line.
int text_column(int32_t code) {
  switch (code) {
    case VSC_SLOAD:
    case VSC_MLOAD: return 7;
    case VSC_TEXT: return 6;
    case VSC_MIDILOAD: return 10;
    default: return -1;
  }
}

// Reads the operands of `line` into e. The entry's command is already set.
void read_operands(const char* line, int32_t code, _VSCRIPTTYPE* e) {
  char w0[SCAN_WORD_MAX + 1], w1[SCAN_WORD_MAX + 1];
  int32_t v[4] = {0, 0, 0, 0};
  const int col = text_column(code);
  if (col >= 0) {
    void* out[2] = {w0, w1};
    if (scan_line(line, "ss", out) == 2 && (size_t)col <= strlen(line))
      set_text(e, line + col);
    else
      set_text(e, SYNTAX_ERROR);
    return;
  }
  const char* fmt = nullptr;
  switch (code) {
    case VSC_PUT: fmt = "sdddd"; break;
    case VSC_RENDERING: fmt = "sd"; break;
    case VSC_SETTPLEVEL: fmt = "sdi"; break;
    case VSC_DOWNTPLEVEL:
    case VSC_UPTPLEVEL: fmt = "sdid"; break;
    case VSC_SETDIR: fmt = "sds"; break;
    case VSC_DELETE: fmt = "sd"; break;
    default: return;  // no operands; further words are ignored
  }
  void* out[5] = {w0, &v[0], &v[1], &v[2], &v[3]};
  if (code == VSC_SETDIR) out[2] = w1;
  const int want = (int)strlen(fmt);
  if (scan_line(line, fmt, out) != want) {
    if (code == VSC_PUT) set_text(e, SYNTAX_ERROR);
    return;  // the entry keeps the operands it held
  }
  if (code == VSC_SETDIR) v[1] = strcmp(w1, "RIGHT") == 0 ? 0 : 1;
  for (int i = 0; i < want - 1; i++) e->param[i] = v[i];
}

bool load_lines(pl_lines* l, _VSCRIPTTYPE* table, int32_t capacity) {
  char line[PL_LINE_MAX + 1];
  int32_t count = 0;
  bool dropped = false;
  while (pl_lines_next(l, line)) {
    const char* p = line;
    char word[SCAN_WORD_MAX + 1];
    if (!scan_word(&p, word)) continue;  // a line of blanks
    const int32_t code = command_code(word);
    if (code == 0) continue;
    const bool room = table && count < capacity;
    if (code == VSC_ENDSCENE) {
      if (room) table[count].command = VSC_ENDSCENE;
      pl_lines_close(l);
      // A scene cut short by the table's size is not a whole scene.
      return !dropped;
    }
    if (!room) {
      dropped = true;
      continue;
    }
    _VSCRIPTTYPE* e = &table[count];
    e->command = code;
    read_operands(line, code, e);
    count++;
  }
  pl_lines_close(l);
  return false;
}

}  // namespace

bool load_vscript(const char* file, _VSCRIPTTYPE* table, int32_t capacity) {
  pl_lines l;
  if (!file || !pl_lines_open(&l, file)) return false;
  return load_lines(&l, table, capacity);
}

bool load_vscript_mem(const void* data, size_t size, _VSCRIPTTYPE* table,
                      int32_t capacity) {
  pl_lines l;
  if (!data || !pl_lines_open_mem(&l, data, size)) return false;
  return load_lines(&l, table, capacity);
}
