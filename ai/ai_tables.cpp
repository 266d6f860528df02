// The computer opponent's eight trees. Each range (far, middle, near) holds its
// step arrays; every stance of a range picks five patterns from them, a pattern
// playing the first `count` steps of its array. Steps are {action, frames,
// on_branch1, on_fail, on_branch2}; the numbers of the actions are those of
// datasrc/chars/NUMBERING.txt, the same move for every fighter.
#include "ai.h"

// An entry of a character's list of step arrays: its name, its steps, its length.
#define AI_STEPS(array) {#array, array, (int32_t)(sizeof array / sizeof array[0])}

// ---- vidu: the balanced all-rounder: a little of everything at every range

static const _AIBODY vidu_far_ptn1_1[6] = {
    {3, 20, 0, 0, 0}, {7, 10, 0, 0, 0}, {14, 10, 0, 0, 0}, {0, 20, 0, 0, 0},
    {6, 20, 0, 0, 0}, {13, 10, 0, 0, 0}
};
// The step a pattern starts on is offered for exactly its frames; a step advanced into gets one
// tick more, because the tick that enters it already asks before any countdown. Started at step 1
// with step_end 3, action 17 is offered on 30 ticks and action 19 on 41, and the tick after that
// ends the pattern.
static const _AIBODY vidu_far_ptn1_2[5] = {
    {1, 50, 0, 0, 0}, {17, 30, 0, 0, 0}, {19, 40, 0, 0, 0}, {18, 10, 0, 0, 0},
    {2, 30, 0, 0, 0}
};
// A refused step is not skipped. When look_command answers 1, the on_fail offset of 0 keeps the
// pattern on the same step while its countdown goes on, so action 19 is offered for its 27 ticks
// and the pattern then moves on whether or not the move came out. An answer of 2 during the
// countdown drops the pattern instead.
static const _AIBODY vidu_far_ptn1_3[5] = {
    {19, 27, 0, 0, 0}, {6, 29, 0, 0, 0}, {18, 50, 0, 0, 0}, {19, 20, 0, 0, 0},
    {2, 20, 0, 0, 0}
};
// The first step has 0 frames, so a pattern started on it has nothing to wait for and advances in
// the same tick. With step_end 3 the first offer is then action 16, with its wait set to 15. With
// step_end 0 or 1 the advance ends the pattern at once, and action 0 is offered for that single
// tick.
static const _AIBODY vidu_middle_ptn1_1[5] = {
    {0, 0, 0, 0, 0}, {16, 15, 0, 0, 0}, {13, 10, 0, 0, 0}, {15, 30, 0, 0, 0},
    {17, 15, 0, 0, 0}
};
// Holds the same numbers as vidu_far_ptn1_2 in an array of its own. A change to the far version
// leaves the middle range as it was, and a change meant for both has to be made twice.
static const _AIBODY vidu_middle_ptn1_2[5] = {
    {1, 50, 0, 0, 0}, {17, 30, 0, 0, 0}, {19, 40, 0, 0, 0}, {18, 10, 0, 0, 0},
    {2, 30, 0, 0, 0}
};
// start_pattern draws step_end as r % (count - start) + start, so for these four steps it is at
// most 3, and reaching it ends the pattern. Action 16 in the last place is therefore played only
// when the start draw itself is 3. With the zero offsets of these tables the last step of a
// pattern is a start-only step, so the order of the steps decides how often a move is seen.
static const _AIBODY vidu_middle_ptn1_3[4] = {
    {17, 10, 0, 0, 0}, {19, 40, 0, 0, 0}, {1, 50, 0, 0, 0}, {16, 20, 0, 0, 0}
};
// Two equal steps in a row act as one long step that can also be entered halfway. From step 0 with
// step_end 2, action 18 is offered on 14 + 15 = 29 ticks; from step 1 it is offered on 14.
static const _AIBODY vidu_middle_ptn2_1[3] = {
    {18, 14, 0, 0, 0}, {18, 14, 0, 0, 0}, {0, 30, 0, 0, 0}
};
// When a pattern runs out, end_pattern puts the step back to 0 before ai_decide reads the array,
// so the first action is offered once more on the closing tick. Here that is action 0; another
// move in first place would also become the closing offer of patterns that started further on.
static const _AIBODY vidu_middle_ptn2_2[3] = {
    {0, 14, 0, 0, 0}, {19, 24, 0, 0, 0}, {0, 30, 0, 0, 0}
};
// Action 6 is also one of ai_decide's own answers to a nearby projectile. Such an answer, when
// accepted, returns before the pattern's countdown is touched, so it does not use up the 7 frames
// of this step and the pattern resumes where it stood.
static const _AIBODY vidu_middle_ptn2_3[3] = {
    {6, 7, 0, 0, 0}, {13, 24, 0, 0, 0}, {20, 30, 0, 0, 0}
};
// Shared by five patterns: the first standing slot, the fifth sitting slot and the third to fifth
// jumping slots. A change to one step here changes how vidu answers all three stances of an
// opponent in the near range.
static const _AIBODY vidu_near_ptn1_1[4] = {
    {0, 10, 0, 0, 0}, {1, 10, 0, 0, 0}, {8, 20, 0, 0, 0}, {17, 10, 0, 0, 0}
};
// The distance is measured only when a pattern starts. A start on the first step keeps offering
// action 1 for 50 ticks even if the opponent leaves the near range meanwhile, unless look_command
// answers 2, which sends the next tick back to start_pattern and a fresh distance.
static const _AIBODY vidu_near_ptn1_2[5] = {
    {1, 50, 0, 0, 0}, {4, 50, 0, 0, 0}, {5, 10, 0, 0, 0}, {10, 10, 0, 0, 0},
    {16, 10, 0, 0, 0}
};
// While the fighter is stunned, ai_decide returns before the countdown, so the waits stand still.
// Twelve ticks of stun in the middle of action 15 leave the rest of its 40 frames untouched, and
// the step simply finishes 12 ticks later.
static const _AIBODY vidu_near_ptn1_3[4] = {
    {18, 10, 0, 0, 0}, {5, 10, 0, 0, 0}, {15, 40, 0, 0, 0}, {17, 10, 0, 0, 0}
};
// Action 15 stands here twice, as third and as sixth step. The third can be reached by playing on
// from an earlier step; the sixth is last and needs a start draw of 5.
static const _AIBODY vidu_near_ptn1_4[6] = {
    {21, 14, 0, 0, 0}, {43, 20, 0, 0, 0}, {15, 40, 0, 0, 0}, {6, 30, 0, 0, 0},
    {1, 20, 0, 0, 0}, {15, 40, 0, 0, 0}
};
// With two steps a pattern plays just one of them. A start draw of 0 gives a step_end of 0 or 1,
// and both end the pattern as soon as the step would become 1; a start draw of 1 offers action 44
// for 20 ticks. So 44 does not follow 5 here; a third step behind it would make that possible.
static const _AIBODY vidu_near_ptn1_5[2] = {
    {5, 20, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY vidu_near_ptn2_1[4] = {
    {7, 15, 0, 0, 0}, {14, 10, 0, 0, 0}, {20, 14, 0, 0, 0}, {18, 14, 0, 0, 0}
};
static const _AIBODY vidu_near_ptn2_2[4] = {
    {15, 30, 0, 0, 0}, {20, 14, 0, 0, 0}, {20, 14, 0, 0, 0}, {0, 30, 0, 0, 0}
};
// The longest of vidu's arrays, so the two draws spread the most. A start of 3 and a second draw
// with remainder 4 out of 8 - 3 = 5 give step_end 7. Actions 3, 14, 15 and 17 then run for 15 + 11
// + 41 + 21 = 88 ticks, and the next tick ends the pattern and offers action 18 once.
static const _AIBODY vidu_near_ptn3_1[8] = {
    {18, 20, 0, 0, 0}, {12, 30, 0, 0, 0}, {16, 20, 0, 0, 0}, {3, 15, 0, 0, 0},
    {14, 10, 0, 0, 0}, {15, 40, 0, 0, 0}, {17, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY vidu_near_ptn3_2[6] = {
    {12, 20, 0, 0, 0}, {16, 30, 0, 0, 0}, {2, 30, 0, 0, 0}, {20, 15, 0, 0, 0},
    {8, 20, 0, 0, 0}, {18, 40, 0, 0, 0}
};
// The branch offsets are 0 like the others. While set_AIstatus has left branch at 1 or 2,
// ai_decide moves by 0 steps and reloads the wait on each tick it plays, so the pattern stays on
// its step, here with 14 or 30 frames always back in full, until branch changes or an answer of 2
// drops the pattern. Init_AI does not clear branch.
static const _AIBODY vidu_near_ptn3_3[3] = {
    {18, 14, 0, 0, 0}, {19, 14, 0, 0, 0}, {0, 30, 0, 0, 0}
};
static const _AIBODY vidu_near_ptn3_4[3] = {
    {2, 14, 0, 0, 0}, {10, 24, 0, 0, 0}, {0, 30, 0, 0, 0}
};

// The count must not exceed the length of the array beside it, and nothing at compile time
// compares the two. step_inside tests against the count alone, so a 7 here would let the step
// reach a seventh element that does not exist. A smaller count plays only the front of the array.
const _AIDATA vidu_far_jump_ptn1 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_far_jump_ptn2 = {5, vidu_far_ptn1_2};
// Names the same array as the slot before it, which is how weights are expressed. start_pattern
// draws one of five slots, so against a jumping opponent at far range vidu_far_ptn1_1 and
// vidu_far_ptn1_2 hold two slots each and vidu_far_ptn1_3 one.
const _AIDATA vidu_far_jump_ptn3 = {5, vidu_far_ptn1_2};
const _AIDATA vidu_far_jump_ptn4 = {5, vidu_far_ptn1_3};
const _AIDATA vidu_far_jump_ptn5 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_far_sit_ptn1 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_far_sit_ptn2 = {5, vidu_far_ptn1_2};
const _AIDATA vidu_far_sit_ptn3 = {5, vidu_far_ptn1_3};
const _AIDATA vidu_far_sit_ptn4 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_far_sit_ptn5 = {6, vidu_far_ptn1_1};
// The standing slots repeat the sitting ones pick for pick: three times vidu_far_ptn1_1 and once
// each of the other two. They are separate records, so one stance can be retuned without the
// other.
const _AIDATA vidu_far_stand_ptn1 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_far_stand_ptn2 = {5, vidu_far_ptn1_2};
const _AIDATA vidu_far_stand_ptn3 = {5, vidu_far_ptn1_3};
const _AIDATA vidu_far_stand_ptn4 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_far_stand_ptn5 = {6, vidu_far_ptn1_1};
const _AIDATA vidu_middle_jump_ptn1 = {3, vidu_middle_ptn2_1};
const _AIDATA vidu_middle_jump_ptn2 = {3, vidu_middle_ptn2_2};
const _AIDATA vidu_middle_jump_ptn3 = {3, vidu_middle_ptn2_3};
const _AIDATA vidu_middle_jump_ptn4 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_jump_ptn5 = {5, vidu_middle_ptn1_1};
// All five sitting slots name the same array, so the slot draw makes no difference to what is
// played. It is still made and takes a number from tv_random, as for the other stances; variety
// comes only from the start and step_end draws.
const _AIDATA vidu_middle_sit_ptn1 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_sit_ptn2 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_sit_ptn3 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_sit_ptn4 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_sit_ptn5 = {5, vidu_middle_ptn1_1};
// Against a standing opponent vidu_middle_ptn1_1 holds slots 1, 4 and 5, so the other two arrays
// share the remaining two fifths of the draws.
const _AIDATA vidu_middle_stand_ptn1 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_stand_ptn2 = {5, vidu_middle_ptn1_2};
const _AIDATA vidu_middle_stand_ptn3 = {4, vidu_middle_ptn1_3};
const _AIDATA vidu_middle_stand_ptn4 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_middle_stand_ptn5 = {5, vidu_middle_ptn1_1};
const _AIDATA vidu_near_jump_ptn1 = {4, vidu_near_ptn2_1};
const _AIDATA vidu_near_jump_ptn2 = {4, vidu_near_ptn2_2};
const _AIDATA vidu_near_jump_ptn3 = {4, vidu_near_ptn1_1};
const _AIDATA vidu_near_jump_ptn4 = {4, vidu_near_ptn1_1};
const _AIDATA vidu_near_jump_ptn5 = {4, vidu_near_ptn1_1};
// The five slots name five different arrays, so the arrays weigh the same, but their steps do not:
// the start is drawn modulo the pattern's own count, so a given step of this pattern is the start
// in one draw of 8, and one of the third slot's in one of 3.
const _AIDATA vidu_near_sit_ptn1 = {8, vidu_near_ptn3_1};
const _AIDATA vidu_near_sit_ptn2 = {6, vidu_near_ptn3_2};
const _AIDATA vidu_near_sit_ptn3 = {3, vidu_near_ptn3_3};
const _AIDATA vidu_near_sit_ptn4 = {3, vidu_near_ptn3_4};
const _AIDATA vidu_near_sit_ptn5 = {4, vidu_near_ptn1_1};
const _AIDATA vidu_near_stand_ptn1 = {4, vidu_near_ptn1_1};
const _AIDATA vidu_near_stand_ptn2 = {5, vidu_near_ptn1_2};
const _AIDATA vidu_near_stand_ptn3 = {4, vidu_near_ptn1_3};
const _AIDATA vidu_near_stand_ptn4 = {6, vidu_near_ptn1_4};
const _AIDATA vidu_near_stand_ptn5 = {2, vidu_near_ptn1_5};

// The outer braces open the struct and the inner ones its array of pointers. start_pattern indexes
// that array with tv_random() % AI_PATTERNS, so the order of the five entries has no meaning
// beyond which random number picks which.
const _PTNTBL vidu_far_jump = {{
    &vidu_far_jump_ptn1, &vidu_far_jump_ptn2, &vidu_far_jump_ptn3,
    &vidu_far_jump_ptn4, &vidu_far_jump_ptn5}};
// Used for an opponent with STATUS_SI or STATUS_DW set. start_pattern tests these bits after
// STATUS_JP and overwrites the earlier choice, so a status that carries both kinds of bit ends up
// here and not in the jump table.
const _PTNTBL vidu_far_sit = {{
    &vidu_far_sit_ptn1, &vidu_far_sit_ptn2, &vidu_far_sit_ptn3,
    &vidu_far_sit_ptn4, &vidu_far_sit_ptn5}};
// The stand table is the default: start_pattern keeps it when the opponent has none of the
// STATUS_JP, STATUS_SI and STATUS_DW bits, so any other state is answered as if the opponent
// stood. The stance read is the opponent's, not the fighter's own.
const _PTNTBL vidu_far_stand = {{
    &vidu_far_stand_ptn1, &vidu_far_stand_ptn2, &vidu_far_stand_ptn3,
    &vidu_far_stand_ptn4, &vidu_far_stand_ptn5}};
const _PTNTBL vidu_middle_jump = {{
    &vidu_middle_jump_ptn1, &vidu_middle_jump_ptn2, &vidu_middle_jump_ptn3,
    &vidu_middle_jump_ptn4, &vidu_middle_jump_ptn5}};
const _PTNTBL vidu_middle_sit = {{
    &vidu_middle_sit_ptn1, &vidu_middle_sit_ptn2, &vidu_middle_sit_ptn3,
    &vidu_middle_sit_ptn4, &vidu_middle_sit_ptn5}};
const _PTNTBL vidu_middle_stand = {{
    &vidu_middle_stand_ptn1, &vidu_middle_stand_ptn2, &vidu_middle_stand_ptn3,
    &vidu_middle_stand_ptn4, &vidu_middle_stand_ptn5}};
const _PTNTBL vidu_near_jump = {{
    &vidu_near_jump_ptn1, &vidu_near_jump_ptn2, &vidu_near_jump_ptn3,
    &vidu_near_jump_ptn4, &vidu_near_jump_ptn5}};
const _PTNTBL vidu_near_sit = {{
    &vidu_near_sit_ptn1, &vidu_near_sit_ptn2, &vidu_near_sit_ptn3,
    &vidu_near_sit_ptn4, &vidu_near_sit_ptn5}};
const _PTNTBL vidu_near_stand = {{
    &vidu_near_stand_ptn1, &vidu_near_stand_ptn2, &vidu_near_stand_ptn3,
    &vidu_near_stand_ptn4, &vidu_near_stand_ptn5}};

// The three entries are matched to the stances by position and have the same type. Two of them
// swapped would still compile and would show only as a fighter who answers a jump with the
// patterns meant for a sitting opponent.
const _STTSTBL vidu_farrange = {&vidu_far_jump, &vidu_far_sit, &vidu_far_stand};
const _STTSTBL vidu_middlerange = {&vidu_middle_jump, &vidu_middle_sit, &vidu_middle_stand};
const _STTSTBL vidu_nearrange = {&vidu_near_jump, &vidu_near_sit, &vidu_near_stand};
// start_pattern begins with the far table, takes the middle one below AI_FAR_RANGE and the near
// one below AI_MIDDLE_RANGE; a distance equal to a limit stays with the farther table. Only x is
// measured, so an opponent high overhead counts as near. ai_decide.cpp builds the name
// vidu_AI_data from the character list, so it cannot be renamed here alone.
const _AITBL vidu_AI_data = {&vidu_farrange, &vidu_middlerange, &vidu_nearrange};

// Twenty entries, each with the full length of its array taken by sizeof. These lengths follow the
// arrays by themselves, while the counts in the _AIDATA records are typed by hand. An array added
// above is reported by ai_step_arrays only once it has an entry here.
static const _AISTEPS vidu_steps[] = {
    AI_STEPS(vidu_far_ptn1_1),
    AI_STEPS(vidu_far_ptn1_2),
    AI_STEPS(vidu_far_ptn1_3),
    AI_STEPS(vidu_middle_ptn1_1),
    AI_STEPS(vidu_middle_ptn1_2),
    AI_STEPS(vidu_middle_ptn1_3),
    AI_STEPS(vidu_middle_ptn2_1),
    AI_STEPS(vidu_middle_ptn2_2),
    AI_STEPS(vidu_middle_ptn2_3),
    AI_STEPS(vidu_near_ptn1_1),
    AI_STEPS(vidu_near_ptn1_2),
    AI_STEPS(vidu_near_ptn1_3),
    AI_STEPS(vidu_near_ptn1_4),
    AI_STEPS(vidu_near_ptn1_5),
    AI_STEPS(vidu_near_ptn2_1),
    AI_STEPS(vidu_near_ptn2_2),
    AI_STEPS(vidu_near_ptn3_1),
    AI_STEPS(vidu_near_ptn3_2),
    AI_STEPS(vidu_near_ptn3_3),
    AI_STEPS(vidu_near_ptn3_4),
};

// ---- zore: the long-limbed kicker: keeps the fast wave going from afar, long kicks and
//    the overhead in the middle, anti-airs a jumper

static const _AIBODY zore_far_ptn1_1[5] = {
    {19, 20, 0, 0, 0}, {0, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 15, 0, 0, 0},
    {19, 20, 0, 0, 0}
};
static const _AIBODY zore_far_ptn1_2[4] = {
    {1, 30, 0, 0, 0}, {12, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 15, 0, 0, 0}
};
// Played whole by the second sitting and the third standing slot and cut to three steps by the
// fifth sitting slot. In the cut version action 12 is the last step and comes only from a start
// draw of 2, while in the whole one it can also follow action 13.
static const _AIBODY zore_far_ptn1_3[4] = {
    {6, 20, 0, 0, 0}, {13, 15, 0, 0, 0}, {12, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
// The first jumping slot plays three steps of this, the fourth only two. With two, a start on
// action 2 ends after its 20 ticks because step_end is at most 1; with three, a step_end of 2 lets
// action 19 follow it.
static const _AIBODY zore_far_ptn2_1[3] = {
    {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 10, 0, 0, 0}
};
static const _AIBODY zore_far_ptn2_2[3] = {
    {19, 14, 0, 0, 0}, {1, 20, 0, 0, 0}, {20, 10, 0, 0, 0}
};
// Four patterns of the middle range use this array: jumping slot 4, sitting slot 5 and standing
// slots 1 and 5, the last with three steps only. An edit here is felt whatever the opponent's
// stance.
static const _AIBODY zore_middle_ptn1_1[4] = {
    {12, 15, 0, 0, 0}, {19, 20, 0, 0, 0}, {10, 10, 0, 0, 0}, {2, 20, 0, 0, 0}
};
static const _AIBODY zore_middle_ptn1_2[4] = {
    {1, 20, 0, 0, 0}, {12, 14, 0, 0, 0}, {16, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY zore_middle_ptn1_3[3] = {
    {46, 20, 0, 0, 0}, {10, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
// Action 19 stands second and fourth. The longest run starts at step 0 with step_end 3 and takes
// 10 + 21 + 11 = 42 ticks for actions 48, 19 and 0; the fourth step is left out even then.
static const _AIBODY zore_middle_ptn1_4[4] = {
    {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
// On the tick that enters a step an answer of 2 only keeps the step, as an answer of 1 does; from
// the next tick, inside the countdown, it drops the pattern. So action 2, entered after action 20,
// is offered a second time even when look_command finds the opponent too far away for it.
static const _AIBODY zore_middle_ptn2_1[3] = {
    {20, 14, 0, 0, 0}, {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY zore_middle_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {12, 14, 0, 0, 0}
};
static const _AIBODY zore_middle_ptn3_1[3] = {
    {46, 20, 0, 0, 0}, {15, 14, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY zore_near_ptn1_1[4] = {
    {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 15, 0, 0, 0}
};
static const _AIBODY zore_near_ptn1_2[4] = {
    {7, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {21, 20, 0, 0, 0}, {48, 10, 0, 0, 0}
};
static const _AIBODY zore_near_ptn1_3[3] = {
    {12, 20, 0, 0, 0}, {18, 20, 0, 0, 0}, {2, 20, 0, 0, 0}
};
// Used by the fourth standing slot and the fourth sitting slot, whole in both. Action 44 in last
// place comes only from a start draw of 3, so a pattern that begins with 43 stops after action 12
// at the latest.
static const _AIBODY zore_near_ptn1_4[4] = {
    {43, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY zore_near_ptn1_5[3] = {
    {46, 15, 0, 0, 0}, {21, 14, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY zore_near_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {2, 20, 0, 0, 0}
};
static const _AIBODY zore_near_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {20, 14, 0, 0, 0}
};
static const _AIBODY zore_near_ptn3_1[4] = {
    {46, 20, 0, 0, 0}, {12, 14, 0, 0, 0}, {15, 20, 0, 0, 0}, {21, 14, 0, 0, 0}
};
static const _AIBODY zore_near_ptn3_2[4] = {
    {3, 10, 0, 0, 0}, {15, 15, 0, 0, 0}, {16, 20, 0, 0, 0}, {18, 14, 0, 0, 0}
};

const _AIDATA zore_far_jump_ptn1 = {3, zore_far_ptn2_1};
const _AIDATA zore_far_jump_ptn2 = {3, zore_far_ptn2_2};
const _AIDATA zore_far_jump_ptn3 = {5, zore_far_ptn1_1};
const _AIDATA zore_far_jump_ptn4 = {2, zore_far_ptn2_1};
// Cuts the five steps to three, leaving actions 19, 0 and 19. The second 19 becomes the last step
// and needs a start draw of 2; in the whole version, used by the third slot, it can also follow
// action 0.
const _AIDATA zore_far_jump_ptn5 = {3, zore_far_ptn1_1};
const _AIDATA zore_far_sit_ptn1 = {5, zore_far_ptn1_1};
const _AIDATA zore_far_sit_ptn2 = {4, zore_far_ptn1_3};
const _AIDATA zore_far_sit_ptn3 = {4, zore_far_ptn1_2};
const _AIDATA zore_far_sit_ptn4 = {5, zore_far_ptn1_1};
const _AIDATA zore_far_sit_ptn5 = {3, zore_far_ptn1_3};
const _AIDATA zore_far_stand_ptn1 = {5, zore_far_ptn1_1};
const _AIDATA zore_far_stand_ptn2 = {4, zore_far_ptn1_2};
const _AIDATA zore_far_stand_ptn3 = {4, zore_far_ptn1_3};
const _AIDATA zore_far_stand_ptn4 = {4, zore_far_ptn1_1};
// The same array as the second jumping slot. An array's name does not tie it to a stance; only the
// record that points to it does, so a change to zore_far_ptn2_2 reaches both stances.
const _AIDATA zore_far_stand_ptn5 = {3, zore_far_ptn2_2};
const _AIDATA zore_middle_jump_ptn1 = {3, zore_middle_ptn2_1};
const _AIDATA zore_middle_jump_ptn2 = {3, zore_middle_ptn2_2};
const _AIDATA zore_middle_jump_ptn3 = {3, zore_middle_ptn2_1};
const _AIDATA zore_middle_jump_ptn4 = {4, zore_middle_ptn1_1};
const _AIDATA zore_middle_jump_ptn5 = {2, zore_middle_ptn2_2};
const _AIDATA zore_middle_sit_ptn1 = {3, zore_middle_ptn3_1};
const _AIDATA zore_middle_sit_ptn2 = {3, zore_middle_ptn1_3};
const _AIDATA zore_middle_sit_ptn3 = {4, zore_middle_ptn1_2};
const _AIDATA zore_middle_sit_ptn4 = {3, zore_middle_ptn3_1};
const _AIDATA zore_middle_sit_ptn5 = {4, zore_middle_ptn1_1};
const _AIDATA zore_middle_stand_ptn1 = {4, zore_middle_ptn1_1};
const _AIDATA zore_middle_stand_ptn2 = {4, zore_middle_ptn1_2};
const _AIDATA zore_middle_stand_ptn3 = {3, zore_middle_ptn1_3};
const _AIDATA zore_middle_stand_ptn4 = {4, zore_middle_ptn1_4};
const _AIDATA zore_middle_stand_ptn5 = {3, zore_middle_ptn1_1};
const _AIDATA zore_near_jump_ptn1 = {3, zore_near_ptn2_1};
const _AIDATA zore_near_jump_ptn2 = {3, zore_near_ptn2_2};
const _AIDATA zore_near_jump_ptn3 = {3, zore_near_ptn2_1};
const _AIDATA zore_near_jump_ptn4 = {3, zore_near_ptn1_3};
// Two steps are left, actions 3 and 14, and a draw plays one of them: 3 for 10 ticks or 14 for 20.
// Only the whole version in the second slot can run action 14 straight after action 3.
const _AIDATA zore_near_jump_ptn5 = {2, zore_near_ptn2_2};
const _AIDATA zore_near_sit_ptn1 = {4, zore_near_ptn3_1};
const _AIDATA zore_near_sit_ptn2 = {4, zore_near_ptn3_2};
const _AIDATA zore_near_sit_ptn3 = {4, zore_near_ptn3_1};
const _AIDATA zore_near_sit_ptn4 = {4, zore_near_ptn1_4};
const _AIDATA zore_near_sit_ptn5 = {3, zore_near_ptn1_5};
const _AIDATA zore_near_stand_ptn1 = {4, zore_near_ptn1_1};
const _AIDATA zore_near_stand_ptn2 = {4, zore_near_ptn1_2};
const _AIDATA zore_near_stand_ptn3 = {3, zore_near_ptn1_3};
const _AIDATA zore_near_stand_ptn4 = {4, zore_near_ptn1_4};
const _AIDATA zore_near_stand_ptn5 = {3, zore_near_ptn1_5};

// All five slots are filled, but an empty one would be tolerated: start_pattern checks the
// pointer, clears the pattern and marks it inactive, so that tick brings no pattern action and the
// next one draws again.
const _PTNTBL zore_far_jump = {{
    &zore_far_jump_ptn1, &zore_far_jump_ptn2, &zore_far_jump_ptn3,
    &zore_far_jump_ptn4, &zore_far_jump_ptn5}};
const _PTNTBL zore_far_sit = {{
    &zore_far_sit_ptn1, &zore_far_sit_ptn2, &zore_far_sit_ptn3,
    &zore_far_sit_ptn4, &zore_far_sit_ptn5}};
const _PTNTBL zore_far_stand = {{
    &zore_far_stand_ptn1, &zore_far_stand_ptn2, &zore_far_stand_ptn3,
    &zore_far_stand_ptn4, &zore_far_stand_ptn5}};
const _PTNTBL zore_middle_jump = {{
    &zore_middle_jump_ptn1, &zore_middle_jump_ptn2, &zore_middle_jump_ptn3,
    &zore_middle_jump_ptn4, &zore_middle_jump_ptn5}};
const _PTNTBL zore_middle_sit = {{
    &zore_middle_sit_ptn1, &zore_middle_sit_ptn2, &zore_middle_sit_ptn3,
    &zore_middle_sit_ptn4, &zore_middle_sit_ptn5}};
const _PTNTBL zore_middle_stand = {{
    &zore_middle_stand_ptn1, &zore_middle_stand_ptn2, &zore_middle_stand_ptn3,
    &zore_middle_stand_ptn4, &zore_middle_stand_ptn5}};
const _PTNTBL zore_near_jump = {{
    &zore_near_jump_ptn1, &zore_near_jump_ptn2, &zore_near_jump_ptn3,
    &zore_near_jump_ptn4, &zore_near_jump_ptn5}};
const _PTNTBL zore_near_sit = {{
    &zore_near_sit_ptn1, &zore_near_sit_ptn2, &zore_near_sit_ptn3,
    &zore_near_sit_ptn4, &zore_near_sit_ptn5}};
const _PTNTBL zore_near_stand = {{
    &zore_near_stand_ptn1, &zore_near_stand_ptn2, &zore_near_stand_ptn3,
    &zore_near_stand_ptn4, &zore_near_stand_ptn5}};

// The stance is read once, when the pattern starts. An opponent who lands a few ticks later is
// still answered with the jump pattern until it runs out or an answer of 2 drops it, so long
// patterns in a jump table react late.
const _STTSTBL zore_farrange = {&zore_far_jump, &zore_far_sit, &zore_far_stand};
const _STTSTBL zore_middlerange = {&zore_middle_jump, &zore_middle_sit, &zore_middle_stand};
const _STTSTBL zore_nearrange = {&zore_near_jump, &zore_near_sit, &zore_near_stand};
// The tree is constant and holds no playing state. Step, wait and the chosen tables live in the
// _AISTATUS record, of which each character has one per side, so a zore on side 1 and a zore on
// side 2 can play from this one tree without disturbing each other.
const _AITBL zore_AI_data = {&zore_farrange, &zore_middlerange, &zore_nearrange};

// The order of the entries matters only to callers of ai_step_arrays. Play follows the pointers
// from zore_AI_data down to the arrays and does not read this list.
static const _AISTEPS zore_steps[] = {
    AI_STEPS(zore_far_ptn1_1),
    AI_STEPS(zore_far_ptn1_2),
    AI_STEPS(zore_far_ptn1_3),
    AI_STEPS(zore_far_ptn2_1),
    AI_STEPS(zore_far_ptn2_2),
    AI_STEPS(zore_middle_ptn1_1),
    AI_STEPS(zore_middle_ptn1_2),
    AI_STEPS(zore_middle_ptn1_3),
    AI_STEPS(zore_middle_ptn1_4),
    AI_STEPS(zore_middle_ptn2_1),
    AI_STEPS(zore_middle_ptn2_2),
    AI_STEPS(zore_middle_ptn3_1),
    AI_STEPS(zore_near_ptn1_1),
    AI_STEPS(zore_near_ptn1_2),
    AI_STEPS(zore_near_ptn1_3),
    AI_STEPS(zore_near_ptn1_4),
    AI_STEPS(zore_near_ptn1_5),
    AI_STEPS(zore_near_ptn2_1),
    AI_STEPS(zore_near_ptn2_2),
    AI_STEPS(zore_near_ptn3_1),
    AI_STEPS(zore_near_ptn3_2),
};

// ---- voz: the grappler: walks in from every range, rushes the gap, throws whenever close

static const _AIBODY voz_far_ptn1_1[4] = {
    {1, 40, 0, 0, 0}, {1, 40, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}
};
static const _AIBODY voz_far_ptn1_2[4] = {
    {6, 20, 0, 0, 0}, {13, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {43, 10, 0, 0, 0}
};
// The sitting and standing slots play all five steps; the fifth jumping slot takes the first
// three. In the whole version action 6 can be reached from an earlier step, while action 13 in
// last place needs a start draw of 4.
static const _AIBODY voz_far_ptn1_3[5] = {
    {1, 30, 0, 0, 0}, {0, 10, 0, 0, 0}, {1, 40, 0, 0, 0}, {6, 20, 0, 0, 0},
    {13, 14, 0, 0, 0}
};
// First and last step share an action, so the closing tick carries it on. Started at step 2, the
// pattern offers action 1 for 30 ticks, runs out, and offers it once more from step 0, which makes
// 31 in a row.
static const _AIBODY voz_far_ptn2_1[3] = {
    {1, 30, 0, 0, 0}, {3, 14, 0, 0, 0}, {1, 30, 0, 0, 0}
};
static const _AIBODY voz_far_ptn2_2[3] = {
    {2, 14, 0, 0, 0}, {1, 40, 0, 0, 0}, {19, 20, 0, 0, 0}
};
// The frames are a window for a move to come out, not the length of the move. Each tick of the 30
// asks look_command anew with the fighter's current status, cancel level and distance, so an
// action refused at first may be accepted later in the same step.
static const _AIBODY voz_middle_ptn1_1[4] = {
    {1, 30, 0, 0, 0}, {43, 10, 0, 0, 0}, {8, 14, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY voz_middle_ptn1_2[4] = {
    {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {43, 10, 0, 0, 0}, {12, 14, 0, 0, 0}
};
static const _AIBODY voz_middle_ptn1_3[4] = {
    {6, 20, 0, 0, 0}, {13, 20, 0, 0, 0}, {43, 10, 0, 0, 0}, {16, 20, 0, 0, 0}
};
static const _AIBODY voz_middle_ptn1_4[4] = {
    {1, 40, 0, 0, 0}, {12, 14, 0, 0, 0}, {1, 20, 0, 0, 0}, {43, 10, 0, 0, 0}
};
// Whole in the first jumping slot, three steps in the third. Without the fourth step, action 20
// becomes the start-only step; with it, action 20 can follow action 3 and action 1 takes the last
// place.
static const _AIBODY voz_middle_ptn2_1[4] = {
    {14, 14, 0, 0, 0}, {3, 10, 0, 0, 0}, {20, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY voz_middle_ptn2_2[3] = {
    {2, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {20, 14, 0, 0, 0}
};
static const _AIBODY voz_middle_ptn3_1[4] = {
    {1, 30, 0, 0, 0}, {43, 14, 0, 0, 0}, {46, 20, 0, 0, 0}, {16, 20, 0, 0, 0}
};
// Action 43 surrounds action 8. A start at 0 with step_end 3 offers 43 for 14 ticks, 8 for 15 and
// 43 again for 15, 44 ticks in all, and the closing tick offers 43 once more because it is also
// the first step.
static const _AIBODY voz_near_ptn1_1[4] = {
    {43, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {43, 14, 0, 0, 0}, {1, 10, 0, 0, 0}
};
static const _AIBODY voz_near_ptn1_2[4] = {
    {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {12, 14, 0, 0, 0}, {16, 20, 0, 0, 0}
};
static const _AIBODY voz_near_ptn1_3[5] = {
    {43, 10, 0, 0, 0}, {7, 10, 0, 0, 0}, {8, 14, 0, 0, 0}, {21, 20, 0, 0, 0},
    {43, 14, 0, 0, 0}
};
static const _AIBODY voz_near_ptn1_4[4] = {
    {8, 14, 0, 0, 0}, {20, 20, 0, 0, 0}, {43, 14, 0, 0, 0}, {44, 20, 0, 0, 0}
};
// If the side's command list puts a cost on an action such as 44, look_command accepts it only in
// MAX mode and clears the mode as it does so. The remaining ticks of the 20 are then refused,
// unless MAX mode has been switched on again.
static const _AIBODY voz_near_ptn1_5[3] = {
    {1, 14, 0, 0, 0}, {43, 20, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY voz_near_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY voz_near_ptn2_2[4] = {
    {3, 14, 0, 0, 0}, {14, 20, 0, 0, 0}, {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY voz_near_ptn3_1[4] = {
    {43, 20, 0, 0, 0}, {46, 20, 0, 0, 0}, {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY voz_near_ptn3_2[4] = {
    {1, 14, 0, 0, 0}, {43, 20, 0, 0, 0}, {16, 20, 0, 0, 0}, {18, 14, 0, 0, 0}
};
static const _AIBODY voz_near_ptn3_3[3] = {
    {46, 14, 0, 0, 0}, {43, 20, 0, 0, 0}, {8, 14, 0, 0, 0}
};

const _AIDATA voz_far_jump_ptn1 = {3, voz_far_ptn2_1};
const _AIDATA voz_far_jump_ptn2 = {3, voz_far_ptn2_2};
const _AIDATA voz_far_jump_ptn3 = {4, voz_far_ptn1_1};
const _AIDATA voz_far_jump_ptn4 = {3, voz_far_ptn2_1};
// The first three steps leave actions 1, 0 and 1. None of the other jumping slots holds action 6
// or 13 either, so voz does not play them from a pattern against a jumping opponent at far range.
const _AIDATA voz_far_jump_ptn5 = {3, voz_far_ptn1_3};
const _AIDATA voz_far_sit_ptn1 = {4, voz_far_ptn1_2};
const _AIDATA voz_far_sit_ptn2 = {4, voz_far_ptn1_1};
const _AIDATA voz_far_sit_ptn3 = {5, voz_far_ptn1_3};
const _AIDATA voz_far_sit_ptn4 = {4, voz_far_ptn1_2};
const _AIDATA voz_far_sit_ptn5 = {3, voz_far_ptn1_1};
const _AIDATA voz_far_stand_ptn1 = {4, voz_far_ptn1_1};
const _AIDATA voz_far_stand_ptn2 = {4, voz_far_ptn1_2};
const _AIDATA voz_far_stand_ptn3 = {5, voz_far_ptn1_3};
const _AIDATA voz_far_stand_ptn4 = {4, voz_far_ptn1_1};
const _AIDATA voz_far_stand_ptn5 = {3, voz_far_ptn2_2};
const _AIDATA voz_middle_jump_ptn1 = {4, voz_middle_ptn2_1};
const _AIDATA voz_middle_jump_ptn2 = {3, voz_middle_ptn2_2};
const _AIDATA voz_middle_jump_ptn3 = {3, voz_middle_ptn2_1};
const _AIDATA voz_middle_jump_ptn4 = {4, voz_middle_ptn1_1};
const _AIDATA voz_middle_jump_ptn5 = {3, voz_middle_ptn2_2};
const _AIDATA voz_middle_sit_ptn1 = {4, voz_middle_ptn3_1};
const _AIDATA voz_middle_sit_ptn2 = {4, voz_middle_ptn1_3};
const _AIDATA voz_middle_sit_ptn3 = {4, voz_middle_ptn3_1};
const _AIDATA voz_middle_sit_ptn4 = {4, voz_middle_ptn1_1};
const _AIDATA voz_middle_sit_ptn5 = {4, voz_middle_ptn1_4};
const _AIDATA voz_middle_stand_ptn1 = {4, voz_middle_ptn1_1};
const _AIDATA voz_middle_stand_ptn2 = {4, voz_middle_ptn1_2};
const _AIDATA voz_middle_stand_ptn3 = {4, voz_middle_ptn1_3};
const _AIDATA voz_middle_stand_ptn4 = {4, voz_middle_ptn1_4};
// Two steps of voz_middle_ptn1_1: a start draw of 0 offers action 1 for 30 ticks, a draw of 1
// offers action 43 at once for 10. The whole array in the first slot can run from 1 into 43.
const _AIDATA voz_middle_stand_ptn5 = {2, voz_middle_ptn1_1};
const _AIDATA voz_near_jump_ptn1 = {3, voz_near_ptn2_1};
const _AIDATA voz_near_jump_ptn2 = {4, voz_near_ptn2_2};
const _AIDATA voz_near_jump_ptn3 = {3, voz_near_ptn2_1};
const _AIDATA voz_near_jump_ptn4 = {4, voz_near_ptn1_4};
// Drops action 43 from the end of voz_near_ptn2_2, which makes action 1 the step that needs its
// own start draw. The second slot keeps the whole array, so both versions are in play against a
// jumping opponent.
const _AIDATA voz_near_jump_ptn5 = {3, voz_near_ptn2_2};
const _AIDATA voz_near_sit_ptn1 = {4, voz_near_ptn3_1};
const _AIDATA voz_near_sit_ptn2 = {4, voz_near_ptn3_2};
const _AIDATA voz_near_sit_ptn3 = {3, voz_near_ptn3_3};
const _AIDATA voz_near_sit_ptn4 = {4, voz_near_ptn3_1};
const _AIDATA voz_near_sit_ptn5 = {3, voz_near_ptn1_5};
const _AIDATA voz_near_stand_ptn1 = {4, voz_near_ptn1_1};
const _AIDATA voz_near_stand_ptn2 = {4, voz_near_ptn1_2};
const _AIDATA voz_near_stand_ptn3 = {5, voz_near_ptn1_3};
const _AIDATA voz_near_stand_ptn4 = {4, voz_near_ptn1_4};
const _AIDATA voz_near_stand_ptn5 = {3, voz_near_ptn1_5};

// Choosing a pattern takes three numbers from tv_random in a fixed order: the slot in this table,
// the start step, and the step_end. The last two are drawn only when the slot holds something
// playable.
const _PTNTBL voz_far_jump = {{
    &voz_far_jump_ptn1, &voz_far_jump_ptn2, &voz_far_jump_ptn3,
    &voz_far_jump_ptn4, &voz_far_jump_ptn5}};
const _PTNTBL voz_far_sit = {{
    &voz_far_sit_ptn1, &voz_far_sit_ptn2, &voz_far_sit_ptn3,
    &voz_far_sit_ptn4, &voz_far_sit_ptn5}};
const _PTNTBL voz_far_stand = {{
    &voz_far_stand_ptn1, &voz_far_stand_ptn2, &voz_far_stand_ptn3,
    &voz_far_stand_ptn4, &voz_far_stand_ptn5}};
const _PTNTBL voz_middle_jump = {{
    &voz_middle_jump_ptn1, &voz_middle_jump_ptn2, &voz_middle_jump_ptn3,
    &voz_middle_jump_ptn4, &voz_middle_jump_ptn5}};
const _PTNTBL voz_middle_sit = {{
    &voz_middle_sit_ptn1, &voz_middle_sit_ptn2, &voz_middle_sit_ptn3,
    &voz_middle_sit_ptn4, &voz_middle_sit_ptn5}};
const _PTNTBL voz_middle_stand = {{
    &voz_middle_stand_ptn1, &voz_middle_stand_ptn2, &voz_middle_stand_ptn3,
    &voz_middle_stand_ptn4, &voz_middle_stand_ptn5}};
const _PTNTBL voz_near_jump = {{
    &voz_near_jump_ptn1, &voz_near_jump_ptn2, &voz_near_jump_ptn3,
    &voz_near_jump_ptn4, &voz_near_jump_ptn5}};
const _PTNTBL voz_near_sit = {{
    &voz_near_sit_ptn1, &voz_near_sit_ptn2, &voz_near_sit_ptn3,
    &voz_near_sit_ptn4, &voz_near_sit_ptn5}};
const _PTNTBL voz_near_stand = {{
    &voz_near_stand_ptn1, &voz_near_stand_ptn2, &voz_near_stand_ptn3,
    &voz_near_stand_ptn4, &voz_near_stand_ptn5}};

const _STTSTBL voz_farrange = {&voz_far_jump, &voz_far_sit, &voz_far_stand};
const _STTSTBL voz_middlerange = {&voz_middle_jump, &voz_middle_sit, &voz_middle_stand};
const _STTSTBL voz_nearrange = {&voz_near_jump, &voz_near_sit, &voz_near_stand};
// A pattern is chosen before ai_decide tests for stun, so a fighter who is stunned when the last
// pattern ends already picks the next one, by the distance and stance of that moment, and plays it
// when the stun is over.
const _AITBL voz_AI_data = {&voz_farrange, &voz_middlerange, &voz_nearrange};

// Twenty-two entries, one more than zore has. The lists may differ in length because
// ai_step_arrays takes each count from the list itself.
static const _AISTEPS voz_steps[] = {
    AI_STEPS(voz_far_ptn1_1),
    AI_STEPS(voz_far_ptn1_2),
    AI_STEPS(voz_far_ptn1_3),
    AI_STEPS(voz_far_ptn2_1),
    AI_STEPS(voz_far_ptn2_2),
    AI_STEPS(voz_middle_ptn1_1),
    AI_STEPS(voz_middle_ptn1_2),
    AI_STEPS(voz_middle_ptn1_3),
    AI_STEPS(voz_middle_ptn1_4),
    AI_STEPS(voz_middle_ptn2_1),
    AI_STEPS(voz_middle_ptn2_2),
    AI_STEPS(voz_middle_ptn3_1),
    AI_STEPS(voz_near_ptn1_1),
    AI_STEPS(voz_near_ptn1_2),
    AI_STEPS(voz_near_ptn1_3),
    AI_STEPS(voz_near_ptn1_4),
    AI_STEPS(voz_near_ptn1_5),
    AI_STEPS(voz_near_ptn2_1),
    AI_STEPS(voz_near_ptn2_2),
    AI_STEPS(voz_near_ptn3_1),
    AI_STEPS(voz_near_ptn3_2),
    AI_STEPS(voz_near_ptn3_3),
};

// ---- daderu: the brawler: a fireball to open, then walks in and presses with heavy
//    hands, slides and throws

static const _AIBODY daderu_far_ptn1_1[4] = {
    {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}
};
// Used by four patterns: sitting slots 1 and 4 and standing slots 2 and 5. Only the fourth sitting
// slot shortens it, so an edit to action 8 at the end leaves that one slot as it is.
static const _AIBODY daderu_far_ptn1_2[4] = {
    {1, 40, 0, 0, 0}, {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {8, 14, 0, 0, 0}
};
static const _AIBODY daderu_far_ptn1_3[4] = {
    {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {21, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
// deroz_far_ptn2_2 has the same numbers, but nothing links the two arrays, so tuning daderu here
// does not change deroz.
static const _AIBODY daderu_far_ptn2_1[3] = {
    {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {0, 10, 0, 0, 0}
};
static const _AIBODY daderu_far_ptn2_2[3] = {
    {1, 30, 0, 0, 0}, {3, 10, 0, 0, 0}, {1, 30, 0, 0, 0}
};
// The first and fifth standing slots play all four steps; the fourth jumping slot takes the first
// two and so offers either action 1 or action 8 in one draw, not both in turn.
static const _AIBODY daderu_middle_ptn1_1[4] = {
    {1, 20, 0, 0, 0}, {8, 14, 0, 0, 0}, {21, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY daderu_middle_ptn1_2[4] = {
    {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {17, 10, 0, 0, 0}, {14, 14, 0, 0, 0}
};
static const _AIBODY daderu_middle_ptn1_3[4] = {
    {21, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {12, 14, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY daderu_middle_ptn1_4[4] = {
    {1, 30, 0, 0, 0}, {46, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY daderu_middle_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY daderu_middle_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY daderu_middle_ptn3_1[4] = {
    {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {46, 14, 0, 0, 0}, {16, 20, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn1_1[4] = {
    {7, 10, 0, 0, 0}, {8, 14, 0, 0, 0}, {19, 14, 0, 0, 0}, {1, 10, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn1_2[4] = {
    {17, 10, 0, 0, 0}, {14, 14, 0, 0, 0}, {21, 20, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn1_3[4] = {
    {43, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {12, 14, 0, 0, 0}, {18, 20, 0, 0, 0}
};
// Five steps with action 44 at the end. The longest run, from step 0 with step_end 4, takes 10 +
// 11 + 11 + 15 = 47 ticks for actions 1, 7, 10 and 12; action 44 comes from a start draw of 4, one
// in five.
static const _AIBODY daderu_near_ptn1_4[5] = {
    {1, 10, 0, 0, 0}, {7, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0},
    {44, 20, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn1_5[3] = {
    {46, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {44, 20, 0, 0, 0}
};
// raze_near_ptn2_1 repeats these numbers for its own fighter. Both fighters use theirs in jumping
// slots 1 and 3, so a change meant for both has to be made in two places.
static const _AIBODY daderu_near_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {8, 14, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn2_2[4] = {
    {2, 14, 0, 0, 0}, {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {1, 10, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn3_1[4] = {
    {46, 14, 0, 0, 0}, {43, 14, 0, 0, 0}, {17, 10, 0, 0, 0}, {16, 20, 0, 0, 0}
};
static const _AIBODY daderu_near_ptn3_2[5] = {
    {3, 10, 0, 0, 0}, {17, 10, 0, 0, 0}, {15, 10, 0, 0, 0}, {16, 20, 0, 0, 0},
    {21, 20, 0, 0, 0}
};

const _AIDATA daderu_far_jump_ptn1 = {3, daderu_far_ptn2_1};
const _AIDATA daderu_far_jump_ptn2 = {3, daderu_far_ptn2_2};
const _AIDATA daderu_far_jump_ptn3 = {4, daderu_far_ptn1_1};
const _AIDATA daderu_far_jump_ptn4 = {3, daderu_far_ptn2_1};
// Takes the front half of daderu_far_ptn1_3, so the draw decides between action 1 for 30 ticks and
// action 19 for 20. Action 21 in the third step is out of reach from this slot.
const _AIDATA daderu_far_jump_ptn5 = {2, daderu_far_ptn1_3};
const _AIDATA daderu_far_sit_ptn1 = {4, daderu_far_ptn1_2};
const _AIDATA daderu_far_sit_ptn2 = {4, daderu_far_ptn1_1};
const _AIDATA daderu_far_sit_ptn3 = {4, daderu_far_ptn1_3};
// The cut removes more than action 8. With three steps, step_end is at most 2, so a start on
// action 6 ends before action 13, which is now last. In the whole version of the first slot, a
// start of 1 with step_end 3 runs 6 for 20 ticks and then 13 for 15.
const _AIDATA daderu_far_sit_ptn4 = {3, daderu_far_ptn1_2};
const _AIDATA daderu_far_sit_ptn5 = {3, daderu_far_ptn2_2};
const _AIDATA daderu_far_stand_ptn1 = {4, daderu_far_ptn1_1};
const _AIDATA daderu_far_stand_ptn2 = {4, daderu_far_ptn1_2};
const _AIDATA daderu_far_stand_ptn3 = {4, daderu_far_ptn1_3};
const _AIDATA daderu_far_stand_ptn4 = {3, daderu_far_ptn1_1};
const _AIDATA daderu_far_stand_ptn5 = {4, daderu_far_ptn1_2};
const _AIDATA daderu_middle_jump_ptn1 = {3, daderu_middle_ptn2_1};
const _AIDATA daderu_middle_jump_ptn2 = {3, daderu_middle_ptn2_2};
const _AIDATA daderu_middle_jump_ptn3 = {3, daderu_middle_ptn2_1};
const _AIDATA daderu_middle_jump_ptn4 = {2, daderu_middle_ptn1_1};
const _AIDATA daderu_middle_jump_ptn5 = {3, daderu_middle_ptn2_2};
const _AIDATA daderu_middle_sit_ptn1 = {4, daderu_middle_ptn3_1};
const _AIDATA daderu_middle_sit_ptn2 = {4, daderu_middle_ptn1_4};
const _AIDATA daderu_middle_sit_ptn3 = {4, daderu_middle_ptn1_2};
const _AIDATA daderu_middle_sit_ptn4 = {4, daderu_middle_ptn3_1};
const _AIDATA daderu_middle_sit_ptn5 = {4, daderu_middle_ptn1_3};
const _AIDATA daderu_middle_stand_ptn1 = {4, daderu_middle_ptn1_1};
const _AIDATA daderu_middle_stand_ptn2 = {4, daderu_middle_ptn1_2};
const _AIDATA daderu_middle_stand_ptn3 = {4, daderu_middle_ptn1_3};
const _AIDATA daderu_middle_stand_ptn4 = {4, daderu_middle_ptn1_4};
// Here the fifth slot repeats the first one whole, so the two are the same pattern with double
// weight and no shorter variant exists in this stance.
const _AIDATA daderu_middle_stand_ptn5 = {4, daderu_middle_ptn1_1};
const _AIDATA daderu_near_jump_ptn1 = {3, daderu_near_ptn2_1};
const _AIDATA daderu_near_jump_ptn2 = {4, daderu_near_ptn2_2};
const _AIDATA daderu_near_jump_ptn3 = {3, daderu_near_ptn2_1};
// Two steps of daderu_near_ptn1_1, action 7 for 10 ticks or action 8 for 14. Whichever is played,
// the closing tick offers action 7, the first step, once more.
const _AIDATA daderu_near_jump_ptn4 = {2, daderu_near_ptn1_1};
const _AIDATA daderu_near_jump_ptn5 = {4, daderu_near_ptn2_2};
const _AIDATA daderu_near_sit_ptn1 = {4, daderu_near_ptn3_1};
// The only sitting slot here with five steps. The count matches the array; if a step is taken out
// of daderu_near_ptn3_2, this number has to go down with it, or the start draw could land behind
// the end.
const _AIDATA daderu_near_sit_ptn2 = {5, daderu_near_ptn3_2};
const _AIDATA daderu_near_sit_ptn3 = {4, daderu_near_ptn3_1};
const _AIDATA daderu_near_sit_ptn4 = {4, daderu_near_ptn1_3};
const _AIDATA daderu_near_sit_ptn5 = {3, daderu_near_ptn1_5};
const _AIDATA daderu_near_stand_ptn1 = {4, daderu_near_ptn1_1};
const _AIDATA daderu_near_stand_ptn2 = {4, daderu_near_ptn1_2};
const _AIDATA daderu_near_stand_ptn3 = {4, daderu_near_ptn1_3};
const _AIDATA daderu_near_stand_ptn4 = {5, daderu_near_ptn1_4};
const _AIDATA daderu_near_stand_ptn5 = {3, daderu_near_ptn1_5};

const _PTNTBL daderu_far_jump = {{
    &daderu_far_jump_ptn1, &daderu_far_jump_ptn2, &daderu_far_jump_ptn3,
    &daderu_far_jump_ptn4, &daderu_far_jump_ptn5}};
const _PTNTBL daderu_far_sit = {{
    &daderu_far_sit_ptn1, &daderu_far_sit_ptn2, &daderu_far_sit_ptn3,
    &daderu_far_sit_ptn4, &daderu_far_sit_ptn5}};
const _PTNTBL daderu_far_stand = {{
    &daderu_far_stand_ptn1, &daderu_far_stand_ptn2, &daderu_far_stand_ptn3,
    &daderu_far_stand_ptn4, &daderu_far_stand_ptn5}};
const _PTNTBL daderu_middle_jump = {{
    &daderu_middle_jump_ptn1, &daderu_middle_jump_ptn2, &daderu_middle_jump_ptn3,
    &daderu_middle_jump_ptn4, &daderu_middle_jump_ptn5}};
const _PTNTBL daderu_middle_sit = {{
    &daderu_middle_sit_ptn1, &daderu_middle_sit_ptn2, &daderu_middle_sit_ptn3,
    &daderu_middle_sit_ptn4, &daderu_middle_sit_ptn5}};
const _PTNTBL daderu_middle_stand = {{
    &daderu_middle_stand_ptn1, &daderu_middle_stand_ptn2, &daderu_middle_stand_ptn3,
    &daderu_middle_stand_ptn4, &daderu_middle_stand_ptn5}};
const _PTNTBL daderu_near_jump = {{
    &daderu_near_jump_ptn1, &daderu_near_jump_ptn2, &daderu_near_jump_ptn3,
    &daderu_near_jump_ptn4, &daderu_near_jump_ptn5}};
const _PTNTBL daderu_near_sit = {{
    &daderu_near_sit_ptn1, &daderu_near_sit_ptn2, &daderu_near_sit_ptn3,
    &daderu_near_sit_ptn4, &daderu_near_sit_ptn5}};
const _PTNTBL daderu_near_stand = {{
    &daderu_near_stand_ptn1, &daderu_near_stand_ptn2, &daderu_near_stand_ptn3,
    &daderu_near_stand_ptn4, &daderu_near_stand_ptn5}};

const _STTSTBL daderu_farrange = {&daderu_far_jump, &daderu_far_sit, &daderu_far_stand};
const _STTSTBL daderu_middlerange = {&daderu_middle_jump, &daderu_middle_sit, &daderu_middle_stand};
const _STTSTBL daderu_nearrange = {&daderu_near_jump, &daderu_near_sit, &daderu_near_stand};
// ai_decide is handed this table by daderu_AI, while the kind beside the name in the character
// list picks only the reaction to projectiles. Changing the patterns here leaves that reaction as
// it is.
const _AITBL daderu_AI_data = {&daderu_farrange, &daderu_middlerange, &daderu_nearrange};

static const _AISTEPS daderu_steps[] = {
    AI_STEPS(daderu_far_ptn1_1),
    AI_STEPS(daderu_far_ptn1_2),
    AI_STEPS(daderu_far_ptn1_3),
    AI_STEPS(daderu_far_ptn2_1),
    AI_STEPS(daderu_far_ptn2_2),
    AI_STEPS(daderu_middle_ptn1_1),
    AI_STEPS(daderu_middle_ptn1_2),
    AI_STEPS(daderu_middle_ptn1_3),
    AI_STEPS(daderu_middle_ptn1_4),
    AI_STEPS(daderu_middle_ptn2_1),
    AI_STEPS(daderu_middle_ptn2_2),
    AI_STEPS(daderu_middle_ptn3_1),
    AI_STEPS(daderu_near_ptn1_1),
    AI_STEPS(daderu_near_ptn1_2),
    AI_STEPS(daderu_near_ptn1_3),
    AI_STEPS(daderu_near_ptn1_4),
    AI_STEPS(daderu_near_ptn1_5),
    AI_STEPS(daderu_near_ptn2_1),
    AI_STEPS(daderu_near_ptn2_2),
    AI_STEPS(daderu_near_ptn3_1),
    AI_STEPS(daderu_near_ptn3_2),
};

// ---- deroz: the stalker: creeps in behind the slow poison cloud, backs off and dashes
//    away when pressed

static const _AIBODY deroz_far_ptn1_1[4] = {
    {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY deroz_far_ptn1_2[4] = {
    {1, 40, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 14, 0, 0, 0}, {1, 30, 0, 0, 0}
};
static const _AIBODY deroz_far_ptn1_3[5] = {
    {0, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {6, 20, 0, 0, 0},
    {13, 14, 0, 0, 0}
};
// The first jumping slot uses all three steps and the fourth only actions 2 and 0. Action 19 is
// thus left to the first slot, and there only to a start draw of 2, since it is the last step.
static const _AIBODY deroz_far_ptn2_1[3] = {
    {2, 20, 0, 0, 0}, {0, 14, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY deroz_far_ptn2_2[3] = {
    {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {0, 10, 0, 0, 0}
};
// Used by four patterns of the middle range: jumping slot 4, sitting slot 3 and standing slots 1
// and 5. The fifth standing slot stops before the second 19, which makes action 2 its start-only
// step.
static const _AIBODY deroz_middle_ptn1_1[4] = {
    {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY deroz_middle_ptn1_2[4] = {
    {12, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 10, 0, 0, 0}
};
static const _AIBODY deroz_middle_ptn1_3[4] = {
    {2, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {16, 20, 0, 0, 0}, {48, 10, 0, 0, 0}
};
// Action 19 comes before and after action 5. From step 0 with step_end 3 the run is 20 + 21 + 21 =
// 62 ticks, and the closing tick offers 19 again because it is the first step.
static const _AIBODY deroz_middle_ptn1_4[4] = {
    {19, 20, 0, 0, 0}, {5, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 20, 0, 0, 0}
};
static const _AIBODY deroz_middle_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY deroz_middle_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {2, 20, 0, 0, 0}
};
static const _AIBODY deroz_middle_ptn3_1[4] = {
    {46, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 14, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn1_1[4] = {
    {48, 10, 0, 0, 0}, {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {12, 14, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn1_2[4] = {
    {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn1_3[3] = {
    {5, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 20, 0, 0, 0}
};
// Action 44 in the last place needs a start draw of 4. A run that begins with action 1 can get as
// far as action 48 in the fourth step, after 10 + 15 + 21 = 46 ticks.
static const _AIBODY deroz_near_ptn1_4[5] = {
    {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {18, 20, 0, 0, 0}, {48, 10, 0, 0, 0},
    {44, 20, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn1_5[3] = {
    {12, 14, 0, 0, 0}, {21, 20, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {48, 10, 0, 0, 0}, {14, 14, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn2_2[4] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {20, 20, 0, 0, 0}, {2, 14, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn3_1[4] = {
    {46, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {16, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY deroz_near_ptn3_2[4] = {
    {3, 10, 0, 0, 0}, {16, 20, 0, 0, 0}, {18, 20, 0, 0, 0}, {48, 10, 0, 0, 0}
};
// Only the third sitting slot uses this array, so it can be changed without touching the answers
// to the other stances.
static const _AIBODY deroz_near_ptn3_3[4] = {
    {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {5, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};

const _AIDATA deroz_far_jump_ptn1 = {3, deroz_far_ptn2_1};
const _AIDATA deroz_far_jump_ptn2 = {3, deroz_far_ptn2_2};
const _AIDATA deroz_far_jump_ptn3 = {4, deroz_far_ptn1_1};
const _AIDATA deroz_far_jump_ptn4 = {2, deroz_far_ptn2_1};
const _AIDATA deroz_far_jump_ptn5 = {4, deroz_far_ptn1_2};
const _AIDATA deroz_far_sit_ptn1 = {4, deroz_far_ptn1_1};
const _AIDATA deroz_far_sit_ptn2 = {4, deroz_far_ptn1_2};
const _AIDATA deroz_far_sit_ptn3 = {5, deroz_far_ptn1_3};
const _AIDATA deroz_far_sit_ptn4 = {3, deroz_far_ptn1_1};
const _AIDATA deroz_far_sit_ptn5 = {3, deroz_far_ptn2_2};
const _AIDATA deroz_far_stand_ptn1 = {4, deroz_far_ptn1_1};
const _AIDATA deroz_far_stand_ptn2 = {4, deroz_far_ptn1_2};
const _AIDATA deroz_far_stand_ptn3 = {5, deroz_far_ptn1_3};
const _AIDATA deroz_far_stand_ptn4 = {4, deroz_far_ptn1_1};
// Four of five steps. Action 13 is not offered from this slot at all, and action 6, now last,
// needs a start draw of 3; in the third slot, which plays the whole array, action 6 can also
// follow action 1.
const _AIDATA deroz_far_stand_ptn5 = {4, deroz_far_ptn1_3};
const _AIDATA deroz_middle_jump_ptn1 = {3, deroz_middle_ptn2_1};
const _AIDATA deroz_middle_jump_ptn2 = {3, deroz_middle_ptn2_2};
const _AIDATA deroz_middle_jump_ptn3 = {3, deroz_middle_ptn2_1};
const _AIDATA deroz_middle_jump_ptn4 = {4, deroz_middle_ptn1_1};
// With two steps the pattern offers action 3 for 10 ticks or action 14 for 20 and then ends. This
// gives the jump table a short answer after which distance and stance are soon read again.
const _AIDATA deroz_middle_jump_ptn5 = {2, deroz_middle_ptn2_2};
const _AIDATA deroz_middle_sit_ptn1 = {4, deroz_middle_ptn3_1};
const _AIDATA deroz_middle_sit_ptn2 = {4, deroz_middle_ptn1_3};
const _AIDATA deroz_middle_sit_ptn3 = {4, deroz_middle_ptn1_1};
const _AIDATA deroz_middle_sit_ptn4 = {4, deroz_middle_ptn3_1};
const _AIDATA deroz_middle_sit_ptn5 = {4, deroz_middle_ptn1_4};
const _AIDATA deroz_middle_stand_ptn1 = {4, deroz_middle_ptn1_1};
const _AIDATA deroz_middle_stand_ptn2 = {4, deroz_middle_ptn1_2};
const _AIDATA deroz_middle_stand_ptn3 = {4, deroz_middle_ptn1_3};
const _AIDATA deroz_middle_stand_ptn4 = {4, deroz_middle_ptn1_4};
// The three remaining steps are actions 48, 19 and 2. A start at 0 with step_end 2 plays 48 for 10
// ticks and 19 for 21; action 2 is not reached from there.
const _AIDATA deroz_middle_stand_ptn5 = {3, deroz_middle_ptn1_1};
const _AIDATA deroz_near_jump_ptn1 = {3, deroz_near_ptn2_1};
const _AIDATA deroz_near_jump_ptn2 = {4, deroz_near_ptn2_2};
const _AIDATA deroz_near_jump_ptn3 = {3, deroz_near_ptn2_1};
const _AIDATA deroz_near_jump_ptn4 = {3, deroz_near_ptn1_3};
const _AIDATA deroz_near_jump_ptn5 = {3, deroz_near_ptn2_2};
const _AIDATA deroz_near_sit_ptn1 = {4, deroz_near_ptn3_1};
const _AIDATA deroz_near_sit_ptn2 = {4, deroz_near_ptn3_2};
const _AIDATA deroz_near_sit_ptn3 = {4, deroz_near_ptn3_3};
const _AIDATA deroz_near_sit_ptn4 = {4, deroz_near_ptn3_1};
// Borrowed whole from the standing stance, where it fills the fifth slot as well. The first and
// fourth sitting slots share deroz_near_ptn3_1, so that array weighs twice as much as this one.
const _AIDATA deroz_near_sit_ptn5 = {3, deroz_near_ptn1_5};
const _AIDATA deroz_near_stand_ptn1 = {4, deroz_near_ptn1_1};
const _AIDATA deroz_near_stand_ptn2 = {4, deroz_near_ptn1_2};
const _AIDATA deroz_near_stand_ptn3 = {3, deroz_near_ptn1_3};
const _AIDATA deroz_near_stand_ptn4 = {5, deroz_near_ptn1_4};
const _AIDATA deroz_near_stand_ptn5 = {3, deroz_near_ptn1_5};

const _PTNTBL deroz_far_jump = {{
    &deroz_far_jump_ptn1, &deroz_far_jump_ptn2, &deroz_far_jump_ptn3,
    &deroz_far_jump_ptn4, &deroz_far_jump_ptn5}};
const _PTNTBL deroz_far_sit = {{
    &deroz_far_sit_ptn1, &deroz_far_sit_ptn2, &deroz_far_sit_ptn3,
    &deroz_far_sit_ptn4, &deroz_far_sit_ptn5}};
const _PTNTBL deroz_far_stand = {{
    &deroz_far_stand_ptn1, &deroz_far_stand_ptn2, &deroz_far_stand_ptn3,
    &deroz_far_stand_ptn4, &deroz_far_stand_ptn5}};
const _PTNTBL deroz_middle_jump = {{
    &deroz_middle_jump_ptn1, &deroz_middle_jump_ptn2, &deroz_middle_jump_ptn3,
    &deroz_middle_jump_ptn4, &deroz_middle_jump_ptn5}};
const _PTNTBL deroz_middle_sit = {{
    &deroz_middle_sit_ptn1, &deroz_middle_sit_ptn2, &deroz_middle_sit_ptn3,
    &deroz_middle_sit_ptn4, &deroz_middle_sit_ptn5}};
const _PTNTBL deroz_middle_stand = {{
    &deroz_middle_stand_ptn1, &deroz_middle_stand_ptn2, &deroz_middle_stand_ptn3,
    &deroz_middle_stand_ptn4, &deroz_middle_stand_ptn5}};
const _PTNTBL deroz_near_jump = {{
    &deroz_near_jump_ptn1, &deroz_near_jump_ptn2, &deroz_near_jump_ptn3,
    &deroz_near_jump_ptn4, &deroz_near_jump_ptn5}};
const _PTNTBL deroz_near_sit = {{
    &deroz_near_sit_ptn1, &deroz_near_sit_ptn2, &deroz_near_sit_ptn3,
    &deroz_near_sit_ptn4, &deroz_near_sit_ptn5}};
const _PTNTBL deroz_near_stand = {{
    &deroz_near_stand_ptn1, &deroz_near_stand_ptn2, &deroz_near_stand_ptn3,
    &deroz_near_stand_ptn4, &deroz_near_stand_ptn5}};

const _STTSTBL deroz_farrange = {&deroz_far_jump, &deroz_far_sit, &deroz_far_stand};
const _STTSTBL deroz_middlerange = {&deroz_middle_jump, &deroz_middle_sit, &deroz_middle_stand};
const _STTSTBL deroz_nearrange = {&deroz_near_jump, &deroz_near_sit, &deroz_near_stand};
// Nothing in start_pattern checks the range, stance or tree pointers; only the pattern in the slot
// is tested. So all three ranges, and all three stances in each, have to be filled even if a
// fighter is meant to act the same in several of them.
const _AITBL deroz_AI_data = {&deroz_farrange, &deroz_middlerange, &deroz_nearrange};

static const _AISTEPS deroz_steps[] = {
    AI_STEPS(deroz_far_ptn1_1),
    AI_STEPS(deroz_far_ptn1_2),
    AI_STEPS(deroz_far_ptn1_3),
    AI_STEPS(deroz_far_ptn2_1),
    AI_STEPS(deroz_far_ptn2_2),
    AI_STEPS(deroz_middle_ptn1_1),
    AI_STEPS(deroz_middle_ptn1_2),
    AI_STEPS(deroz_middle_ptn1_3),
    AI_STEPS(deroz_middle_ptn1_4),
    AI_STEPS(deroz_middle_ptn2_1),
    AI_STEPS(deroz_middle_ptn2_2),
    AI_STEPS(deroz_middle_ptn3_1),
    AI_STEPS(deroz_near_ptn1_1),
    AI_STEPS(deroz_near_ptn1_2),
    AI_STEPS(deroz_near_ptn1_3),
    AI_STEPS(deroz_near_ptn1_4),
    AI_STEPS(deroz_near_ptn1_5),
    AI_STEPS(deroz_near_ptn2_1),
    AI_STEPS(deroz_near_ptn2_2),
    AI_STEPS(deroz_near_ptn3_1),
    AI_STEPS(deroz_near_ptn3_2),
    AI_STEPS(deroz_near_ptn3_3),
};

// ---- vuru: the quick rushdown: runs and jumps in from afar, long strings of light hits
//    close, short waits (-1) between them

static const _AIBODY vuru_far_ptn1_1[6] = {
    {1, 30, 0, 0, 0}, {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {1, 20, 0, 0, 0},
    {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}
};
// An action of -1 is a pause: whatever look_command says about it, the tick returns -1, the value
// ai_decide also uses for no action. Entered after action 19, its 10 frames make 11 ticks without
// an offer from the pattern. A nearby projectile is still answered during the pause, since that
// test comes first.
static const _AIBODY vuru_far_ptn1_2[6] = {
    {19, 20, 0, 0, 0}, {-1, 10, 0, 0, 0}, {1, 30, 0, 0, 0}, {6, 20, 0, 0, 0},
    {13, 14, 0, 0, 0}, {21, 20, 0, 0, 0}
};
// Two stretches of action 1 with a pause between them. From step 0 with step_end 3 they run for 40
// + 9 + 41 = 90 ticks; the fifth jumping slot stops after these three steps, so there the second
// stretch needs a start draw of 2.
static const _AIBODY vuru_far_ptn1_3[5] = {
    {1, 40, 0, 0, 0}, {-1, 8, 0, 0, 0}, {1, 40, 0, 0, 0}, {21, 20, 0, 0, 0},
    {7, 10, 0, 0, 0}
};
static const _AIBODY vuru_far_ptn2_1[4] = {
    {1, 30, 0, 0, 0}, {-1, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY vuru_far_ptn2_2[4] = {
    {3, 14, 0, 0, 0}, {1, 30, 0, 0, 0}, {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}
};
// Eight steps, of which the fifth standing slot plays five. The cut leaves out action 21, the
// pause and the closing action 1, and makes action 15 the start-only step.
static const _AIBODY vuru_middle_ptn1_1[8] = {
    {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {7, 10, 0, 0, 0}, {17, 10, 0, 0, 0},
    {15, 10, 0, 0, 0}, {21, 20, 0, 0, 0}, {-1, 10, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY vuru_middle_ptn1_2[7] = {
    {1, 20, 0, 0, 0}, {46, 14, 0, 0, 0}, {7, 10, 0, 0, 0}, {-1, 8, 0, 0, 0},
    {21, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY vuru_middle_ptn1_3[6] = {
    {21, 20, 0, 0, 0}, {-1, 10, 0, 0, 0}, {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0},
    {10, 10, 0, 0, 0}, {18, 20, 0, 0, 0}
};
static const _AIBODY vuru_middle_ptn1_4[6] = {
    {1, 30, 0, 0, 0}, {7, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {19, 20, 0, 0, 0},
    {-1, 10, 0, 0, 0}, {1, 20, 0, 0, 0}
};
// The pause can also be the start. A draw of 1 then opens the pattern with 10 ticks of doing
// nothing, and a step_end of 3 follows it with action 14 for 15 ticks.
static const _AIBODY vuru_middle_ptn2_1[4] = {
    {20, 20, 0, 0, 0}, {-1, 10, 0, 0, 0}, {14, 14, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY vuru_middle_ptn2_2[5] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {6, 20, 0, 0, 0},
    {13, 14, 0, 0, 0}
};
static const _AIBODY vuru_middle_ptn3_1[6] = {
    {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {46, 14, 0, 0, 0}, {-1, 8, 0, 0, 0},
    {16, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
// The longest run goes from step 0 to step_end 8: the first eight steps hold 90 frames, and the
// seven entered by advancing add a tick each, which makes 97 ticks. Action 18 is not part of it
// and needs a start draw of 8.
static const _AIBODY vuru_near_ptn1_1[9] = {
    {7, 10, 0, 0, 0}, {17, 10, 0, 0, 0}, {15, 10, 0, 0, 0}, {21, 20, 0, 0, 0},
    {-1, 10, 0, 0, 0}, {1, 10, 0, 0, 0}, {7, 10, 0, 0, 0}, {10, 10, 0, 0, 0},
    {18, 20, 0, 0, 0}
};
static const _AIBODY vuru_near_ptn1_2[8] = {
    {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {7, 10, 0, 0, 0}, {10, 10, 0, 0, 0},
    {46, 14, 0, 0, 0}, {-1, 10, 0, 0, 0}, {15, 10, 0, 0, 0}, {16, 20, 0, 0, 0}
};
static const _AIBODY vuru_near_ptn1_3[8] = {
    {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {18, 20, 0, 0, 0}, {-1, 8, 0, 0, 0},
    {1, 10, 0, 0, 0}, {7, 10, 0, 0, 0}, {8, 14, 0, 0, 0}, {44, 20, 0, 0, 0}
};
// The longest array of the eight fighters. A start of 2 and a remainder of 6 out of 11 - 2 = 9
// give step_end 8, so actions 7, 17, 21, 1, 43 and 15 run for 10 + 11 + 21 + 11 + 15 + 11 = 79
// ticks, and the closing tick offers action 46.
static const _AIBODY vuru_near_ptn1_4[11] = {
    {46, 14, 0, 0, 0}, {-1, 6, 0, 0, 0}, {7, 10, 0, 0, 0}, {17, 10, 0, 0, 0},
    {21, 20, 0, 0, 0}, {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {15, 10, 0, 0, 0},
    {16, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY vuru_near_ptn1_5[4] = {
    {4, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {7, 10, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY vuru_near_ptn2_1[4] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {-1, 10, 0, 0, 0}, {7, 10, 0, 0, 0}
};
static const _AIBODY vuru_near_ptn2_2[4] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {1, 10, 0, 0, 0}, {20, 20, 0, 0, 0}
};
// Ten steps with a pause of 14 frames in the fourth place. The first and third sitting slots both
// play it whole, so against a sitting opponent in the near range it has two of the five slots.
static const _AIBODY vuru_near_ptn3_1[10] = {
    {18, 20, 0, 0, 0}, {12, 30, 0, 0, 0}, {7, 10, 0, 0, 0}, {-1, 14, 0, 0, 0},
    {16, 20, 0, 0, 0}, {3, 15, 0, 0, 0}, {14, 10, 0, 0, 0}, {15, 40, 0, 0, 0},
    {17, 24, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY vuru_near_ptn3_2[6] = {
    {46, 14, 0, 0, 0}, {7, 10, 0, 0, 0}, {-1, 10, 0, 0, 0}, {43, 14, 0, 0, 0},
    {17, 10, 0, 0, 0}, {15, 10, 0, 0, 0}
};

const _AIDATA vuru_far_jump_ptn1 = {4, vuru_far_ptn2_1};
const _AIDATA vuru_far_jump_ptn2 = {4, vuru_far_ptn2_2};
const _AIDATA vuru_far_jump_ptn3 = {6, vuru_far_ptn1_1};
const _AIDATA vuru_far_jump_ptn4 = {4, vuru_far_ptn2_1};
const _AIDATA vuru_far_jump_ptn5 = {3, vuru_far_ptn1_3};
const _AIDATA vuru_far_sit_ptn1 = {6, vuru_far_ptn1_1};
const _AIDATA vuru_far_sit_ptn2 = {6, vuru_far_ptn1_2};
const _AIDATA vuru_far_sit_ptn3 = {5, vuru_far_ptn1_3};
const _AIDATA vuru_far_sit_ptn4 = {4, vuru_far_ptn2_2};
// Four of six steps, so the pattern holds actions 1, 6, 13 and 1. Action 19 is left to the whole
// version in the first slot.
const _AIDATA vuru_far_sit_ptn5 = {4, vuru_far_ptn1_1};
const _AIDATA vuru_far_stand_ptn1 = {6, vuru_far_ptn1_1};
const _AIDATA vuru_far_stand_ptn2 = {6, vuru_far_ptn1_2};
const _AIDATA vuru_far_stand_ptn3 = {5, vuru_far_ptn1_3};
const _AIDATA vuru_far_stand_ptn4 = {6, vuru_far_ptn1_1};
// Drops only the last step, action 21. That makes action 13 the last one, so it no longer follows
// action 6 here, although it can in the second slot.
const _AIDATA vuru_far_stand_ptn5 = {5, vuru_far_ptn1_2};
const _AIDATA vuru_middle_jump_ptn1 = {4, vuru_middle_ptn2_1};
const _AIDATA vuru_middle_jump_ptn2 = {5, vuru_middle_ptn2_2};
const _AIDATA vuru_middle_jump_ptn3 = {4, vuru_middle_ptn2_1};
// The first four steps of an array that the standing and sitting stances play whole: action 21,
// the pause, 6 and 13. It is the only jumping slot here with action 21.
const _AIDATA vuru_middle_jump_ptn4 = {4, vuru_middle_ptn1_3};
const _AIDATA vuru_middle_jump_ptn5 = {5, vuru_middle_ptn2_2};
const _AIDATA vuru_middle_sit_ptn1 = {6, vuru_middle_ptn3_1};
const _AIDATA vuru_middle_sit_ptn2 = {7, vuru_middle_ptn1_2};
const _AIDATA vuru_middle_sit_ptn3 = {8, vuru_middle_ptn1_1};
const _AIDATA vuru_middle_sit_ptn4 = {6, vuru_middle_ptn3_1};
const _AIDATA vuru_middle_sit_ptn5 = {6, vuru_middle_ptn1_3};
const _AIDATA vuru_middle_stand_ptn1 = {8, vuru_middle_ptn1_1};
const _AIDATA vuru_middle_stand_ptn2 = {7, vuru_middle_ptn1_2};
const _AIDATA vuru_middle_stand_ptn3 = {6, vuru_middle_ptn1_3};
const _AIDATA vuru_middle_stand_ptn4 = {6, vuru_middle_ptn1_4};
// Keeps actions 6, 13, 7, 17 and 15. A run from step 0 with step_end 4 takes 20 + 15 + 11 + 11 =
// 57 ticks and stops before action 15.
const _AIDATA vuru_middle_stand_ptn5 = {5, vuru_middle_ptn1_1};
const _AIDATA vuru_near_jump_ptn1 = {4, vuru_near_ptn2_1};
const _AIDATA vuru_near_jump_ptn2 = {4, vuru_near_ptn2_2};
const _AIDATA vuru_near_jump_ptn3 = {4, vuru_near_ptn2_1};
const _AIDATA vuru_near_jump_ptn4 = {4, vuru_near_ptn1_5};
const _AIDATA vuru_near_jump_ptn5 = {3, vuru_near_ptn2_2};
const _AIDATA vuru_near_sit_ptn1 = {10, vuru_near_ptn3_1};
const _AIDATA vuru_near_sit_ptn2 = {6, vuru_near_ptn3_2};
const _AIDATA vuru_near_sit_ptn3 = {10, vuru_near_ptn3_1};
const _AIDATA vuru_near_sit_ptn4 = {8, vuru_near_ptn1_2};
// Shares its eleven steps with the fourth standing slot. The count is written in both records, so
// a change to the length of vuru_near_ptn1_4 has to be carried into two places.
const _AIDATA vuru_near_sit_ptn5 = {11, vuru_near_ptn1_4};
const _AIDATA vuru_near_stand_ptn1 = {9, vuru_near_ptn1_1};
const _AIDATA vuru_near_stand_ptn2 = {8, vuru_near_ptn1_2};
const _AIDATA vuru_near_stand_ptn3 = {8, vuru_near_ptn1_3};
const _AIDATA vuru_near_stand_ptn4 = {11, vuru_near_ptn1_4};
const _AIDATA vuru_near_stand_ptn5 = {4, vuru_near_ptn1_5};

const _PTNTBL vuru_far_jump = {{
    &vuru_far_jump_ptn1, &vuru_far_jump_ptn2, &vuru_far_jump_ptn3,
    &vuru_far_jump_ptn4, &vuru_far_jump_ptn5}};
const _PTNTBL vuru_far_sit = {{
    &vuru_far_sit_ptn1, &vuru_far_sit_ptn2, &vuru_far_sit_ptn3,
    &vuru_far_sit_ptn4, &vuru_far_sit_ptn5}};
const _PTNTBL vuru_far_stand = {{
    &vuru_far_stand_ptn1, &vuru_far_stand_ptn2, &vuru_far_stand_ptn3,
    &vuru_far_stand_ptn4, &vuru_far_stand_ptn5}};
const _PTNTBL vuru_middle_jump = {{
    &vuru_middle_jump_ptn1, &vuru_middle_jump_ptn2, &vuru_middle_jump_ptn3,
    &vuru_middle_jump_ptn4, &vuru_middle_jump_ptn5}};
const _PTNTBL vuru_middle_sit = {{
    &vuru_middle_sit_ptn1, &vuru_middle_sit_ptn2, &vuru_middle_sit_ptn3,
    &vuru_middle_sit_ptn4, &vuru_middle_sit_ptn5}};
const _PTNTBL vuru_middle_stand = {{
    &vuru_middle_stand_ptn1, &vuru_middle_stand_ptn2, &vuru_middle_stand_ptn3,
    &vuru_middle_stand_ptn4, &vuru_middle_stand_ptn5}};
const _PTNTBL vuru_near_jump = {{
    &vuru_near_jump_ptn1, &vuru_near_jump_ptn2, &vuru_near_jump_ptn3,
    &vuru_near_jump_ptn4, &vuru_near_jump_ptn5}};
const _PTNTBL vuru_near_sit = {{
    &vuru_near_sit_ptn1, &vuru_near_sit_ptn2, &vuru_near_sit_ptn3,
    &vuru_near_sit_ptn4, &vuru_near_sit_ptn5}};
const _PTNTBL vuru_near_stand = {{
    &vuru_near_stand_ptn1, &vuru_near_stand_ptn2, &vuru_near_stand_ptn3,
    &vuru_near_stand_ptn4, &vuru_near_stand_ptn5}};

const _STTSTBL vuru_farrange = {&vuru_far_jump, &vuru_far_sit, &vuru_far_stand};
const _STTSTBL vuru_middlerange = {&vuru_middle_jump, &vuru_middle_sit, &vuru_middle_stand};
const _STTSTBL vuru_nearrange = {&vuru_near_jump, &vuru_near_sit, &vuru_near_stand};
// vuru's patterns are longer, so range and stance are read less often than with three-step
// patterns. What can still cut in is the projectile reaction, the way out while being hit, and an
// answer of 2.
const _AITBL vuru_AI_data = {&vuru_farrange, &vuru_middlerange, &vuru_nearrange};

static const _AISTEPS vuru_steps[] = {
    AI_STEPS(vuru_far_ptn1_1),
    AI_STEPS(vuru_far_ptn1_2),
    AI_STEPS(vuru_far_ptn1_3),
    AI_STEPS(vuru_far_ptn2_1),
    AI_STEPS(vuru_far_ptn2_2),
    AI_STEPS(vuru_middle_ptn1_1),
    AI_STEPS(vuru_middle_ptn1_2),
    AI_STEPS(vuru_middle_ptn1_3),
    AI_STEPS(vuru_middle_ptn1_4),
    AI_STEPS(vuru_middle_ptn2_1),
    AI_STEPS(vuru_middle_ptn2_2),
    AI_STEPS(vuru_middle_ptn3_1),
    AI_STEPS(vuru_near_ptn1_1),
    AI_STEPS(vuru_near_ptn1_2),
    AI_STEPS(vuru_near_ptn1_3),
    AI_STEPS(vuru_near_ptn1_4),
    AI_STEPS(vuru_near_ptn1_5),
    AI_STEPS(vuru_near_ptn2_1),
    AI_STEPS(vuru_near_ptn2_2),
    AI_STEPS(vuru_near_ptn3_1),
    AI_STEPS(vuru_near_ptn3_2),
};

// ---- ridiz: the disciplined zoner: bolts from every range, backs off and dashes away,
//    reversal against a jump

static const _AIBODY ridiz_far_ptn1_1[5] = {
    {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 14, 0, 0, 0},
    {19, 20, 0, 0, 0}
};
// The same pair of steps twice. A start at 0 with step_end 3 plays action 1, 19 and 1 for 30 + 21
// + 31 = 82 ticks; the second 19 comes only from a start draw of 3.
static const _AIBODY ridiz_far_ptn1_2[4] = {
    {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_far_ptn1_3[5] = {
    {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0},
    {48, 10, 0, 0, 0}
};
static const _AIBODY ridiz_far_ptn2_1[3] = {
    {0, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {3, 10, 0, 0, 0}
};
static const _AIBODY ridiz_far_ptn2_2[3] = {
    {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 10, 0, 0, 0}
};
static const _AIBODY ridiz_middle_ptn1_1[4] = {
    {19, 20, 0, 0, 0}, {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {0, 10, 0, 0, 0}
};
static const _AIBODY ridiz_middle_ptn1_2[4] = {
    {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}, {12, 14, 0, 0, 0}, {19, 20, 0, 0, 0}
};
// ridiz_near_ptn1_1 has the same four steps in its own array, so middle and near range can drift
// apart if only one of them is edited.
static const _AIBODY ridiz_middle_ptn1_3[4] = {
    {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_middle_ptn1_4[3] = {
    {2, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {21, 20, 0, 0, 0}
};
static const _AIBODY ridiz_middle_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {2, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_middle_ptn2_2[4] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_middle_ptn3_1[3] = {
    {46, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {2, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn1_1[4] = {
    {10, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn1_2[4] = {
    {7, 10, 0, 0, 0}, {8, 14, 0, 0, 0}, {19, 14, 0, 0, 0}, {2, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn1_3[3] = {
    {48, 10, 0, 0, 0}, {5, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn1_4[5] = {
    {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0},
    {44, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn1_5[3] = {
    {8, 14, 0, 0, 0}, {20, 20, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {48, 10, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {20, 20, 0, 0, 0}
};
// Fills the first and third sitting slots. Action 19 closes the array and so needs a start draw of
// 4; a run from action 1 can reach action 48 at most.
static const _AIBODY ridiz_near_ptn3_1[5] = {
    {1, 10, 0, 0, 0}, {43, 14, 0, 0, 0}, {46, 14, 0, 0, 0}, {48, 10, 0, 0, 0},
    {19, 20, 0, 0, 0}
};
static const _AIBODY ridiz_near_ptn3_2[4] = {
    {15, 10, 0, 0, 0}, {16, 20, 0, 0, 0}, {48, 10, 0, 0, 0}, {19, 20, 0, 0, 0}
};

const _AIDATA ridiz_far_jump_ptn1 = {3, ridiz_far_ptn2_1};
const _AIDATA ridiz_far_jump_ptn2 = {3, ridiz_far_ptn2_2};
const _AIDATA ridiz_far_jump_ptn3 = {5, ridiz_far_ptn1_1};
const _AIDATA ridiz_far_jump_ptn4 = {3, ridiz_far_ptn2_1};
// Either action 1 for 30 ticks or action 19 for 20. Both halves of ridiz_far_ptn1_2 are alike, so
// the cut does not remove an action; it only shortens the run.
const _AIDATA ridiz_far_jump_ptn5 = {2, ridiz_far_ptn1_2};
const _AIDATA ridiz_far_sit_ptn1 = {5, ridiz_far_ptn1_1};
const _AIDATA ridiz_far_sit_ptn2 = {4, ridiz_far_ptn1_2};
const _AIDATA ridiz_far_sit_ptn3 = {5, ridiz_far_ptn1_3};
const _AIDATA ridiz_far_sit_ptn4 = {3, ridiz_far_ptn1_1};
const _AIDATA ridiz_far_sit_ptn5 = {3, ridiz_far_ptn2_2};
const _AIDATA ridiz_far_stand_ptn1 = {5, ridiz_far_ptn1_1};
const _AIDATA ridiz_far_stand_ptn2 = {4, ridiz_far_ptn1_2};
const _AIDATA ridiz_far_stand_ptn3 = {5, ridiz_far_ptn1_3};
const _AIDATA ridiz_far_stand_ptn4 = {5, ridiz_far_ptn1_1};
// Keeps actions 19, 1 and 6 of the five steps. With action 6 now last, a start on 19 plays at most
// 20 + 31 = 51 ticks and ends before it.
const _AIDATA ridiz_far_stand_ptn5 = {3, ridiz_far_ptn1_3};
const _AIDATA ridiz_middle_jump_ptn1 = {3, ridiz_middle_ptn2_1};
const _AIDATA ridiz_middle_jump_ptn2 = {4, ridiz_middle_ptn2_2};
const _AIDATA ridiz_middle_jump_ptn3 = {3, ridiz_middle_ptn2_1};
// Leaves action 19 or action 2, each for 20 ticks. Since 19 is the first step, the closing tick
// offers it even after a pattern that played only action 2.
const _AIDATA ridiz_middle_jump_ptn4 = {2, ridiz_middle_ptn1_1};
const _AIDATA ridiz_middle_jump_ptn5 = {4, ridiz_middle_ptn2_2};
const _AIDATA ridiz_middle_sit_ptn1 = {3, ridiz_middle_ptn3_1};
const _AIDATA ridiz_middle_sit_ptn2 = {4, ridiz_middle_ptn1_3};
const _AIDATA ridiz_middle_sit_ptn3 = {4, ridiz_middle_ptn1_1};
const _AIDATA ridiz_middle_sit_ptn4 = {3, ridiz_middle_ptn3_1};
const _AIDATA ridiz_middle_sit_ptn5 = {3, ridiz_middle_ptn1_4};
const _AIDATA ridiz_middle_stand_ptn1 = {4, ridiz_middle_ptn1_1};
const _AIDATA ridiz_middle_stand_ptn2 = {4, ridiz_middle_ptn1_2};
const _AIDATA ridiz_middle_stand_ptn3 = {4, ridiz_middle_ptn1_3};
const _AIDATA ridiz_middle_stand_ptn4 = {3, ridiz_middle_ptn1_4};
const _AIDATA ridiz_middle_stand_ptn5 = {3, ridiz_middle_ptn1_2};
const _AIDATA ridiz_near_jump_ptn1 = {3, ridiz_near_ptn2_1};
const _AIDATA ridiz_near_jump_ptn2 = {3, ridiz_near_ptn2_2};
const _AIDATA ridiz_near_jump_ptn3 = {3, ridiz_near_ptn2_1};
const _AIDATA ridiz_near_jump_ptn4 = {3, ridiz_near_ptn1_3};
// The shortened twin of the second slot. Without action 20, action 14 becomes last, so the move
// from 3 into 14 is possible only in the second slot.
const _AIDATA ridiz_near_jump_ptn5 = {2, ridiz_near_ptn2_2};
const _AIDATA ridiz_near_sit_ptn1 = {5, ridiz_near_ptn3_1};
const _AIDATA ridiz_near_sit_ptn2 = {4, ridiz_near_ptn3_2};
const _AIDATA ridiz_near_sit_ptn3 = {5, ridiz_near_ptn3_1};
const _AIDATA ridiz_near_sit_ptn4 = {5, ridiz_near_ptn1_4};
const _AIDATA ridiz_near_sit_ptn5 = {3, ridiz_near_ptn1_5};
const _AIDATA ridiz_near_stand_ptn1 = {4, ridiz_near_ptn1_1};
const _AIDATA ridiz_near_stand_ptn2 = {4, ridiz_near_ptn1_2};
const _AIDATA ridiz_near_stand_ptn3 = {3, ridiz_near_ptn1_3};
const _AIDATA ridiz_near_stand_ptn4 = {5, ridiz_near_ptn1_4};
const _AIDATA ridiz_near_stand_ptn5 = {3, ridiz_near_ptn1_5};

const _PTNTBL ridiz_far_jump = {{
    &ridiz_far_jump_ptn1, &ridiz_far_jump_ptn2, &ridiz_far_jump_ptn3,
    &ridiz_far_jump_ptn4, &ridiz_far_jump_ptn5}};
const _PTNTBL ridiz_far_sit = {{
    &ridiz_far_sit_ptn1, &ridiz_far_sit_ptn2, &ridiz_far_sit_ptn3,
    &ridiz_far_sit_ptn4, &ridiz_far_sit_ptn5}};
const _PTNTBL ridiz_far_stand = {{
    &ridiz_far_stand_ptn1, &ridiz_far_stand_ptn2, &ridiz_far_stand_ptn3,
    &ridiz_far_stand_ptn4, &ridiz_far_stand_ptn5}};
const _PTNTBL ridiz_middle_jump = {{
    &ridiz_middle_jump_ptn1, &ridiz_middle_jump_ptn2, &ridiz_middle_jump_ptn3,
    &ridiz_middle_jump_ptn4, &ridiz_middle_jump_ptn5}};
const _PTNTBL ridiz_middle_sit = {{
    &ridiz_middle_sit_ptn1, &ridiz_middle_sit_ptn2, &ridiz_middle_sit_ptn3,
    &ridiz_middle_sit_ptn4, &ridiz_middle_sit_ptn5}};
const _PTNTBL ridiz_middle_stand = {{
    &ridiz_middle_stand_ptn1, &ridiz_middle_stand_ptn2, &ridiz_middle_stand_ptn3,
    &ridiz_middle_stand_ptn4, &ridiz_middle_stand_ptn5}};
const _PTNTBL ridiz_near_jump = {{
    &ridiz_near_jump_ptn1, &ridiz_near_jump_ptn2, &ridiz_near_jump_ptn3,
    &ridiz_near_jump_ptn4, &ridiz_near_jump_ptn5}};
const _PTNTBL ridiz_near_sit = {{
    &ridiz_near_sit_ptn1, &ridiz_near_sit_ptn2, &ridiz_near_sit_ptn3,
    &ridiz_near_sit_ptn4, &ridiz_near_sit_ptn5}};
const _PTNTBL ridiz_near_stand = {{
    &ridiz_near_stand_ptn1, &ridiz_near_stand_ptn2, &ridiz_near_stand_ptn3,
    &ridiz_near_stand_ptn4, &ridiz_near_stand_ptn5}};

const _STTSTBL ridiz_farrange = {&ridiz_far_jump, &ridiz_far_sit, &ridiz_far_stand};
const _STTSTBL ridiz_middlerange = {&ridiz_middle_jump, &ridiz_middle_sit, &ridiz_middle_stand};
const _STTSTBL ridiz_nearrange = {&ridiz_near_jump, &ridiz_near_sit, &ridiz_near_stand};
// Tables and arrays are initialised with constants and addresses only, so the whole tree is in
// place before any code runs and does not depend on the order in which source files are
// initialised.
const _AITBL ridiz_AI_data = {&ridiz_farrange, &ridiz_middlerange, &ridiz_nearrange};

static const _AISTEPS ridiz_steps[] = {
    AI_STEPS(ridiz_far_ptn1_1),
    AI_STEPS(ridiz_far_ptn1_2),
    AI_STEPS(ridiz_far_ptn1_3),
    AI_STEPS(ridiz_far_ptn2_1),
    AI_STEPS(ridiz_far_ptn2_2),
    AI_STEPS(ridiz_middle_ptn1_1),
    AI_STEPS(ridiz_middle_ptn1_2),
    AI_STEPS(ridiz_middle_ptn1_3),
    AI_STEPS(ridiz_middle_ptn1_4),
    AI_STEPS(ridiz_middle_ptn2_1),
    AI_STEPS(ridiz_middle_ptn2_2),
    AI_STEPS(ridiz_middle_ptn3_1),
    AI_STEPS(ridiz_near_ptn1_1),
    AI_STEPS(ridiz_near_ptn1_2),
    AI_STEPS(ridiz_near_ptn1_3),
    AI_STEPS(ridiz_near_ptn1_4),
    AI_STEPS(ridiz_near_ptn1_5),
    AI_STEPS(ridiz_near_ptn2_1),
    AI_STEPS(ridiz_near_ptn2_2),
    AI_STEPS(ridiz_near_ptn3_1),
    AI_STEPS(ridiz_near_ptn3_2),
};

// ---- raze: the burning pressure fighter: walks in behind the flame rush, heavy hits, the
//    overhead and the throw up close

static const _AIBODY raze_far_ptn1_1[4] = {
    {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY raze_far_ptn1_2[4] = {
    {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {1, 30, 0, 0, 0}, {8, 14, 0, 0, 0}
};
// Action 1 fills three of the four steps. From step 0 with step_end 2 the first two give 40 + 21 =
// 61 ticks of it; action 21 follows only when step_end is 3.
static const _AIBODY raze_far_ptn1_3[4] = {
    {1, 40, 0, 0, 0}, {1, 20, 0, 0, 0}, {21, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY raze_far_ptn2_1[3] = {
    {1, 30, 0, 0, 0}, {0, 10, 0, 0, 0}, {1, 30, 0, 0, 0}
};
static const _AIBODY raze_far_ptn2_2[3] = {
    {3, 14, 0, 0, 0}, {1, 30, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY raze_middle_ptn1_1[4] = {
    {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {8, 14, 0, 0, 0}, {12, 14, 0, 0, 0}
};
static const _AIBODY raze_middle_ptn1_2[4] = {
    {1, 20, 0, 0, 0}, {46, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 20, 0, 0, 0}
};
static const _AIBODY raze_middle_ptn1_3[4] = {
    {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY raze_middle_ptn1_4[4] = {
    {1, 30, 0, 0, 0}, {12, 14, 0, 0, 0}, {21, 20, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY raze_middle_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {1, 20, 0, 0, 0}, {14, 14, 0, 0, 0}
};
static const _AIBODY raze_middle_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {19, 20, 0, 0, 0}
};
// Serves the first and fourth sitting slots. Action 13 stands last behind action 6, so here it
// comes from a start draw of 3 and not as a follow-up.
static const _AIBODY raze_middle_ptn3_1[4] = {
    {46, 14, 0, 0, 0}, {1, 20, 0, 0, 0}, {6, 20, 0, 0, 0}, {13, 14, 0, 0, 0}
};
static const _AIBODY raze_near_ptn1_1[4] = {
    {8, 14, 0, 0, 0}, {12, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {1, 10, 0, 0, 0}
};
static const _AIBODY raze_near_ptn1_2[4] = {
    {43, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {46, 14, 0, 0, 0}, {19, 20, 0, 0, 0}
};
static const _AIBODY raze_near_ptn1_3[4] = {
    {7, 10, 0, 0, 0}, {8, 14, 0, 0, 0}, {21, 20, 0, 0, 0}, {43, 14, 0, 0, 0}
};
static const _AIBODY raze_near_ptn1_4[4] = {
    {1, 10, 0, 0, 0}, {12, 14, 0, 0, 0}, {19, 20, 0, 0, 0}, {44, 20, 0, 0, 0}
};
// The same numbers as daderu_near_ptn1_5, and like it used by the fifth slot of both the standing
// and the sitting stance. Action 44 needs a start draw of 2.
static const _AIBODY raze_near_ptn1_5[3] = {
    {46, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {44, 20, 0, 0, 0}
};
static const _AIBODY raze_near_ptn2_1[3] = {
    {20, 20, 0, 0, 0}, {14, 14, 0, 0, 0}, {8, 14, 0, 0, 0}
};
static const _AIBODY raze_near_ptn2_2[3] = {
    {3, 10, 0, 0, 0}, {14, 20, 0, 0, 0}, {20, 20, 0, 0, 0}
};
static const _AIBODY raze_near_ptn3_1[4] = {
    {46, 14, 0, 0, 0}, {43, 14, 0, 0, 0}, {8, 14, 0, 0, 0}, {16, 20, 0, 0, 0}
};
static const _AIBODY raze_near_ptn3_2[4] = {
    {1, 10, 0, 0, 0}, {46, 20, 0, 0, 0}, {19, 20, 0, 0, 0}, {43, 14, 0, 0, 0}
};

const _AIDATA raze_far_jump_ptn1 = {3, raze_far_ptn2_1};
const _AIDATA raze_far_jump_ptn2 = {3, raze_far_ptn2_2};
const _AIDATA raze_far_jump_ptn3 = {4, raze_far_ptn1_1};
const _AIDATA raze_far_jump_ptn4 = {3, raze_far_ptn2_1};
// Both remaining steps are action 1, so the start draw decides only how long it is offered: 40
// ticks from step 0 or 20 from step 1, plus the closing tick, which offers action 1 again.
const _AIDATA raze_far_jump_ptn5 = {2, raze_far_ptn1_3};
const _AIDATA raze_far_sit_ptn1 = {4, raze_far_ptn1_2};
const _AIDATA raze_far_sit_ptn2 = {4, raze_far_ptn1_1};
const _AIDATA raze_far_sit_ptn3 = {4, raze_far_ptn1_3};
const _AIDATA raze_far_sit_ptn4 = {4, raze_far_ptn1_2};
const _AIDATA raze_far_sit_ptn5 = {3, raze_far_ptn2_2};
const _AIDATA raze_far_stand_ptn1 = {4, raze_far_ptn1_1};
const _AIDATA raze_far_stand_ptn2 = {4, raze_far_ptn1_2};
const _AIDATA raze_far_stand_ptn3 = {4, raze_far_ptn1_3};
const _AIDATA raze_far_stand_ptn4 = {3, raze_far_ptn1_1};
const _AIDATA raze_far_stand_ptn5 = {4, raze_far_ptn1_2};
const _AIDATA raze_middle_jump_ptn1 = {3, raze_middle_ptn2_1};
const _AIDATA raze_middle_jump_ptn2 = {3, raze_middle_ptn2_2};
const _AIDATA raze_middle_jump_ptn3 = {3, raze_middle_ptn2_1};
// Cut to actions 19 and 1, each for 20 ticks, of which one draw plays one. The first standing slot
// plays the same array whole and can go on to action 8.
const _AIDATA raze_middle_jump_ptn4 = {2, raze_middle_ptn1_1};
const _AIDATA raze_middle_jump_ptn5 = {3, raze_middle_ptn2_2};
const _AIDATA raze_middle_sit_ptn1 = {4, raze_middle_ptn3_1};
const _AIDATA raze_middle_sit_ptn2 = {4, raze_middle_ptn1_2};
const _AIDATA raze_middle_sit_ptn3 = {4, raze_middle_ptn1_3};
const _AIDATA raze_middle_sit_ptn4 = {4, raze_middle_ptn3_1};
const _AIDATA raze_middle_sit_ptn5 = {4, raze_middle_ptn1_4};
const _AIDATA raze_middle_stand_ptn1 = {4, raze_middle_ptn1_1};
const _AIDATA raze_middle_stand_ptn2 = {4, raze_middle_ptn1_2};
const _AIDATA raze_middle_stand_ptn3 = {4, raze_middle_ptn1_3};
const _AIDATA raze_middle_stand_ptn4 = {4, raze_middle_ptn1_4};
const _AIDATA raze_middle_stand_ptn5 = {3, raze_middle_ptn1_1};
const _AIDATA raze_near_jump_ptn1 = {3, raze_near_ptn2_1};
const _AIDATA raze_near_jump_ptn2 = {3, raze_near_ptn2_2};
const _AIDATA raze_near_jump_ptn3 = {3, raze_near_ptn2_1};
// Either action 8 or action 12 for 14 ticks. After action 12 the closing tick still offers action
// 8, the first step of the array.
const _AIDATA raze_near_jump_ptn4 = {2, raze_near_ptn1_1};
const _AIDATA raze_near_jump_ptn5 = {3, raze_near_ptn2_2};
const _AIDATA raze_near_sit_ptn1 = {4, raze_near_ptn3_1};
const _AIDATA raze_near_sit_ptn2 = {4, raze_near_ptn3_2};
const _AIDATA raze_near_sit_ptn3 = {4, raze_near_ptn3_1};
const _AIDATA raze_near_sit_ptn4 = {4, raze_near_ptn1_2};
const _AIDATA raze_near_sit_ptn5 = {3, raze_near_ptn1_5};
const _AIDATA raze_near_stand_ptn1 = {4, raze_near_ptn1_1};
const _AIDATA raze_near_stand_ptn2 = {4, raze_near_ptn1_2};
const _AIDATA raze_near_stand_ptn3 = {4, raze_near_ptn1_3};
const _AIDATA raze_near_stand_ptn4 = {4, raze_near_ptn1_4};
const _AIDATA raze_near_stand_ptn5 = {3, raze_near_ptn1_5};

const _PTNTBL raze_far_jump = {{
    &raze_far_jump_ptn1, &raze_far_jump_ptn2, &raze_far_jump_ptn3,
    &raze_far_jump_ptn4, &raze_far_jump_ptn5}};
const _PTNTBL raze_far_sit = {{
    &raze_far_sit_ptn1, &raze_far_sit_ptn2, &raze_far_sit_ptn3,
    &raze_far_sit_ptn4, &raze_far_sit_ptn5}};
const _PTNTBL raze_far_stand = {{
    &raze_far_stand_ptn1, &raze_far_stand_ptn2, &raze_far_stand_ptn3,
    &raze_far_stand_ptn4, &raze_far_stand_ptn5}};
const _PTNTBL raze_middle_jump = {{
    &raze_middle_jump_ptn1, &raze_middle_jump_ptn2, &raze_middle_jump_ptn3,
    &raze_middle_jump_ptn4, &raze_middle_jump_ptn5}};
const _PTNTBL raze_middle_sit = {{
    &raze_middle_sit_ptn1, &raze_middle_sit_ptn2, &raze_middle_sit_ptn3,
    &raze_middle_sit_ptn4, &raze_middle_sit_ptn5}};
const _PTNTBL raze_middle_stand = {{
    &raze_middle_stand_ptn1, &raze_middle_stand_ptn2, &raze_middle_stand_ptn3,
    &raze_middle_stand_ptn4, &raze_middle_stand_ptn5}};
const _PTNTBL raze_near_jump = {{
    &raze_near_jump_ptn1, &raze_near_jump_ptn2, &raze_near_jump_ptn3,
    &raze_near_jump_ptn4, &raze_near_jump_ptn5}};
const _PTNTBL raze_near_sit = {{
    &raze_near_sit_ptn1, &raze_near_sit_ptn2, &raze_near_sit_ptn3,
    &raze_near_sit_ptn4, &raze_near_sit_ptn5}};
const _PTNTBL raze_near_stand = {{
    &raze_near_stand_ptn1, &raze_near_stand_ptn2, &raze_near_stand_ptn3,
    &raze_near_stand_ptn4, &raze_near_stand_ptn5}};

const _STTSTBL raze_farrange = {&raze_far_jump, &raze_far_sit, &raze_far_stand};
const _STTSTBL raze_middlerange = {&raze_middle_jump, &raze_middle_sit, &raze_middle_stand};
const _STTSTBL raze_nearrange = {&raze_near_jump, &raze_near_sit, &raze_near_stand};
// The last of the eight trees. A further fighter needs the whole chain above, down to a tree with
// this form of name, because ai_decide.cpp takes the address of one tree for each name in the
// character list.
const _AITBL raze_AI_data = {&raze_farrange, &raze_middlerange, &raze_nearrange};

static const _AISTEPS raze_steps[] = {
    AI_STEPS(raze_far_ptn1_1),
    AI_STEPS(raze_far_ptn1_2),
    AI_STEPS(raze_far_ptn1_3),
    AI_STEPS(raze_far_ptn2_1),
    AI_STEPS(raze_far_ptn2_2),
    AI_STEPS(raze_middle_ptn1_1),
    AI_STEPS(raze_middle_ptn1_2),
    AI_STEPS(raze_middle_ptn1_3),
    AI_STEPS(raze_middle_ptn1_4),
    AI_STEPS(raze_middle_ptn2_1),
    AI_STEPS(raze_middle_ptn2_2),
    AI_STEPS(raze_middle_ptn3_1),
    AI_STEPS(raze_near_ptn1_1),
    AI_STEPS(raze_near_ptn1_2),
    AI_STEPS(raze_near_ptn1_3),
    AI_STEPS(raze_near_ptn1_4),
    AI_STEPS(raze_near_ptn1_5),
    AI_STEPS(raze_near_ptn2_1),
    AI_STEPS(raze_near_ptn2_2),
    AI_STEPS(raze_near_ptn3_1),
    AI_STEPS(raze_near_ptn3_2),
};

#undef AI_STEPS

// Hands out the raw step arrays with their real lengths, which the playing code does not need: a
// caller can compare them with the counts in the tree that ai_tree returns. n is written on both
// paths and must not be null. The returned list has static storage, so it stays valid and must not
// be freed.
const _AISTEPS* ai_step_arrays(int32_t chara, int32_t* n) {
// AI_CHARA_LIST applies this to each character. Joining the name to _steps finds the lists above,
// so a character added without such a list in this file stops the build. The kind is not needed
// here and is dropped.
#define AI_LIST(name, kind) name##_steps,
// sizeof counts entries only while it sees the array itself, so the count has to be taken in this
// file; from the pointers in tables it could not be recovered. It gives 20 for vidu and 22 for
// voz.
#define AI_COUNT(name, kind) (int32_t)(sizeof name##_steps / sizeof name##_steps[0]),
  // Both arrays here expand from the same list as kTrees in ai_decide.cpp, so one chara value
  // means the same fighter in all of them, and reordering the list moves them together.
  static const _AISTEPS* const tables[AI_CHARAS] = {AI_CHARA_LIST(AI_LIST)};
  static const int32_t counts[AI_CHARAS] = {AI_CHARA_LIST(AI_COUNT)};
#undef AI_LIST
#undef AI_COUNT
  // Tested before either array is indexed; chara equal to AI_CHARAS is already one past the last
  // entry. The count of 0 lets a caller that loops up to n skip the null result without a test of
  // its own.
  if (chara < 0 || chara >= AI_CHARAS) {
    *n = 0;
    return nullptr;
  }
  *n = counts[chara];
  return tables[chara];
}
