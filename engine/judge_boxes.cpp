// Box geometry shared by the hit, clash and push judgements. Sprite numbers
// come from data files, so every box read goes through the checked lookup.
#include "judge.h"
#include "judge_boxes.h"

const stype* judge_sprite(const _OBJECT* obj, const stype* table) {
  if (!obj || !table) return nullptr;
  const _SCRIPT* f = frame_in_force(obj);
  if (!f) return nullptr;
  if (f->sprite < 0 || f->sprite >= SPRITE_TABLE_SIZE) return nullptr;
  const stype* sp = &table[f->sprite];
  if (sp->count == 0 || !sp->body) return nullptr;
  return sp;
}

const sbody* judge_piece0(const _OBJECT* obj, const stype* table) {
  const stype* sp = judge_sprite(obj, table);
  return sp ? &sp->body[0] : nullptr;
}

judge_box judge_place(const _OBJECT* obj, const int32_t box[4]) {
  judge_box b;
  b.x = obj->dir == 1 ? obj->xpos + box[0] : obj->xpos - box[0];
  b.y = obj->ypos + box[1];
  b.hw = box[2];
  b.hh = box[3];
  return b;
}

bool judge_touch(const judge_box& a, const judge_box& b) {
  // Widen before subtracting: positions and sizes come from data.
  const int64_t dx = (int64_t)a.x - b.x;
  const int64_t dy = (int64_t)a.y - b.y;
  return (dx < 0 ? -dx : dx) <= (int64_t)a.hw + b.hw &&
         (dy < 0 ? -dy : dy) <= (int64_t)a.hh + b.hh;
}
