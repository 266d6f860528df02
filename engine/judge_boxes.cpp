// Box geometry shared by the hit, clash and push judgements. Sprite numbers
// come from data files, so every box read goes through the checked lookup.
#include "judge.h"
#include "judge_boxes.h"

const stype* judge_sprite(const _OBJECT* obj, const stype* table) {
  if (!obj || !table) return nullptr;
  const _SCRIPT* f = frame_in_force(obj);
  if (!f) return nullptr;
  const stype* sp = &table[f->sprite];
  if (sp->count == 0 || !sp->body) return nullptr;
  return sp;
}

const sbody* judge_piece0(const _OBJECT* obj, const stype* table) {
  const stype* sp = judge_sprite(obj, table);
  return sp ? &sp->body[0] : nullptr;
}

judge_box judge_place(const _OBJECT* obj, const int32_t box[4]) {
  // Widened before adding: the offsets and sizes come from the sprite files.
  judge_box b;
  b.x = obj->dir == 1 ? (int64_t)obj->xpos + box[0] : (int64_t)obj->xpos - box[0];
  b.y = (int64_t)obj->ypos + box[1];
  b.hw = box[2];
  b.hh = box[3];
  return b;
}

bool judge_touch(const judge_box& a, const judge_box& b) {
  const int64_t dx = a.x - b.x;
  const int64_t dy = a.y - b.y;
  return (dx < 0 ? -dx : dx) <= a.hw + b.hw && (dy < 0 ? -dy : dy) <= a.hh + b.hh;
}


bool at_view_edge(int32_t x) {
  const int64_t left = (int64_t)scrollx;
  return x <= left + VIEW_EDGE_NEAR || x >= left + VIEW_EDGE_FAR;
}
