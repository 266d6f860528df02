// The eight trees against their bounds and against each fighter's own data:
// every pattern a tree can choose is playable with the character's loaded
// command list and scripts.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai.h"
#include "objects.h"

namespace {

// Checks the choice tables the computer fighters play from, first as pure structure and then by
// what they add up to. A tree leads from range to the opponent's stance to a pattern, and a
// pattern points at a step array, so the tests walk that path and match body addresses back to the
// named arrays from ai_step_arrays. The character index ties everything together: the same number
// picks the name here, the folder with its key and path files, the arrays and the tree. Only the
// fixture tests need the data folder; the later ones read the trees alone.
const char* const kChars[AI_CHARAS] = {"vidu",  "zore", "voz",   "daderu",
                                       "deroz", "vuru", "ridiz", "raze"};
const char* const kRanges[3] = {"far", "middle", "near"};
const char* const kStances[3] = {"jump", "sit", "stand"};

bool action_in_bounds(int32_t a) {
  // Has gaps on purpose of the check: 9, 11 and everything from 22 to 42 are refused, so a plain
  // range test could not replace the set.
  static const std::set<int32_t> ok = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 13, 14,
                                       15, 16, 17, 18, 19, 20, 21, 43, 44, 46, 48};
  return ok.count(a) != 0;
}

// The numbering must match kStances, and that of range_of must match kRanges, or failure messages
// would name the wrong branch. Any number other than 0 or 1 gives the last branch.
const _PTNTBL* stance_of(const _STTSTBL* r, int s) {
  return s == 0 ? r->jump : s == 1 ? r->sit : r->stand;
}
const _STTSTBL* range_of(const _AITBL* t, int r) {
  return r == 0 ? t->far : r == 1 ? t->middle : t->near;
}

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    // The character files are opened by relative path, so the working directory has to be the data
    // folder before any load. The old one is saved first because TearDown returns to it.
    ASSERT_EQ(chdir(TV_DATA_DIR), 0) << TV_DATA_DIR;
    initscript(p1script, SCRIPT_TABLE_SIZE);
    initapath(p1apath, SCRIPT_TABLE_SIZE);
  }
  void TearDown() override {
    freescript(p1script, SCRIPT_TABLE_SIZE);
    freeapath(p1apath, SCRIPT_TABLE_SIZE);
    ASSERT_EQ(chdir(old_cwd), 0);
  }
  char old_cwd[1024];
};

TEST_F(Tables, EveryTreeKeepsItsBoundsAndFitsItsFighter) {
  for (int c = 0; c < AI_CHARAS; c++) {
    SCOPED_TRACE(kChars[c]);
    std::string dir = std::string("char\\") + kChars[c] + "\\";
    // Each character is loaded into the same player one tables, so the step checks below must run
    // before the next turn of the loop replaces them.
    ASSERT_EQ(loadcontrol((dir + "key.txt").c_str(), p1key, CONT_IN_USE), 0);
    ASSERT_EQ(loadpath((dir + "path.txt").c_str(), p1path, p1apath, p1script, p1tl), 0);

    int32_t n = 0;
    const _AISTEPS* arrays = ai_step_arrays(c, &n);
    ASSERT_NE(arrays, nullptr);
    EXPECT_GE(n, 20);
    EXPECT_LE(n, 23);
    // Keyed by the address of the first step, since that address is all a pattern holds. It gives
    // the pattern check below the array's name and length.
    std::map<const _AIBODY*, const _AISTEPS*> by_body;
    for (int i = 0; i < n; i++) {
      const _AISTEPS& a = arrays[i];
      SCOPED_TRACE(a.name);
      // rfind with position 0 can match only at the start, so a result of 0 means the name begins
      // with the character's prefix.
      EXPECT_EQ(std::string(a.name).rfind(std::string(kChars[c]) + "_", 0), 0u);
      by_body[a.body] = &a;
      EXPECT_GE(a.length, 2);
      EXPECT_LE(a.length, 11);
      for (int k = 0; k < a.length; k++) {
        const _AIBODY& b = a.body[k];
        SCOPED_TRACE(testing::Message() << "step " << k << " action " << b.action);
        EXPECT_TRUE(action_in_bounds(b.action));
        if (b.action == -1) {
          EXPECT_EQ(c, 5) << "only vuru waits with -1";
        }
        EXPECT_GE(b.frames, 0);
        EXPECT_LE(b.frames, 50);
        EXPECT_EQ(b.on_branch1, 0);
        EXPECT_EQ(b.on_fail, 0);
        EXPECT_EQ(b.on_branch2, 0);
        // A wait has no command or script, and a negative action would index before the start of
        // p1script.
        if (b.action < 0) continue;
        bool listed = false;
        // One used entry is enough, whichever slot it is in; entries whose need_status is -1 don't
        // count even if their script number matches.
        for (int e = 0; e < CONT_IN_USE; e++)
          listed |= p1key[e].need_status != -1 && p1key[e].script_no == b.action;
        EXPECT_TRUE(listed) << "no command in key.txt";
        EXPECT_NE(p1script[b.action], nullptr) << "no script in path.txt";
      }
    }
    // A second call must return the same arrays, because by_body is keyed by addresses inside
    // them.
    ASSERT_EQ(ai_step_arrays(c, &n), arrays);

    const _AITBL* tree = ai_tree(c);
    ASSERT_NE(tree, nullptr);
    std::set<const _AIBODY*> used;
    for (int r = 0; r < 3; r++) {
      const _STTSTBL* range = range_of(tree, r);
      ASSERT_NE(range, nullptr) << kRanges[r];
      for (int s = 0; s < 3; s++) {
        const _PTNTBL* st = stance_of(range, s);
        ASSERT_NE(st, nullptr) << kRanges[r] << " " << kStances[s];
        for (int p = 0; p < AI_PATTERNS; p++) {
          SCOPED_TRACE(testing::Message() << kRanges[r] << "_" << kStances[s] << "_ptn" << p + 1);
          const _AIDATA* d = st->ptn[p];
          ASSERT_NE(d, nullptr);
          auto it = by_body.find(d->body);
          // Must stop the test here, as the checks below read through the iterator.
          ASSERT_NE(it, by_body.end()) << "reads no step array of this character";
          // A pattern reads the arrays of its own range only.
          EXPECT_EQ(std::string(it->second->name)
                        .rfind(std::string(kChars[c]) + "_" + kRanges[r] + "_ptn", 0),
                    0u)
              << it->second->name;
          EXPECT_GE(d->count, 2);
          EXPECT_LE(d->count, 11);
          // A pattern may play just the first steps of its array, but must never run past its end.
          EXPECT_LE(d->count, it->second->length);
          used.insert(d->body);
        }
      }
    }
    // Every address in used was found in by_body above, so equal sizes mean the two sets are the
    // same.
    EXPECT_EQ(used.size(), by_body.size()) << "a step array no pattern reads";
  }
  // Starts at a value other than 0 so that the check proves the call wrote it. Index 8 is the
  // first one past the last fighter.
  int32_t none = 5;
  EXPECT_EQ(ai_step_arrays(8, &none), nullptr);
  EXPECT_EQ(none, 0);
}

// vidu's tree equals its table: every step array with its steps, and the array
// that each range, stance and pattern of the tree reads.
TEST(Vidu, TreeEqualsItsTable) {
  // Each pair is action, then frames: far_ptn1_1 opens with action 3 for 20 frames. The "vidu_"
  // prefix is added at lookup.
  const std::map<std::string, std::vector<std::pair<int, int>>> arrays = {
      {"far_ptn1_1", {{3, 20}, {7, 10}, {14, 10}, {0, 20}, {6, 20}, {13, 10}}},
      {"far_ptn1_2", {{1, 50}, {17, 30}, {19, 40}, {18, 10}, {2, 30}}},
      {"far_ptn1_3", {{19, 27}, {6, 29}, {18, 50}, {19, 20}, {2, 20}}},
      {"middle_ptn1_1", {{0, 0}, {16, 15}, {13, 10}, {15, 30}, {17, 15}}},
      {"middle_ptn1_2", {{1, 50}, {17, 30}, {19, 40}, {18, 10}, {2, 30}}},
      {"middle_ptn1_3", {{17, 10}, {19, 40}, {1, 50}, {16, 20}}},
      {"middle_ptn2_1", {{18, 14}, {18, 14}, {0, 30}}},
      {"middle_ptn2_2", {{0, 14}, {19, 24}, {0, 30}}},
      {"middle_ptn2_3", {{6, 7}, {13, 24}, {20, 30}}},
      {"near_ptn1_1", {{0, 10}, {1, 10}, {8, 20}, {17, 10}}},
      {"near_ptn1_2", {{1, 50}, {4, 50}, {5, 10}, {10, 10}, {16, 10}}},
      {"near_ptn1_3", {{18, 10}, {5, 10}, {15, 40}, {17, 10}}},
      {"near_ptn1_4", {{21, 14}, {43, 20}, {15, 40}, {6, 30}, {1, 20}, {15, 40}}},
      {"near_ptn1_5", {{5, 20}, {44, 20}}},
      {"near_ptn2_1", {{7, 15}, {14, 10}, {20, 14}, {18, 14}}},
      {"near_ptn2_2", {{15, 30}, {20, 14}, {20, 14}, {0, 30}}},
      {"near_ptn3_1",
       {{18, 20}, {12, 30}, {16, 20}, {3, 15}, {14, 10}, {15, 40}, {17, 20}, {19, 20}}},
      {"near_ptn3_2", {{12, 20}, {16, 30}, {2, 30}, {20, 15}, {8, 20}, {18, 40}}},
      {"near_ptn3_3", {{18, 14}, {19, 14}, {0, 30}}},
      {"near_ptn3_4", {{2, 14}, {10, 24}, {0, 30}}},
  };
  // The row is range * 3 + stance and the column is the pattern. Near is 2 and sit is 1, so row 7
  // holds near_sit and its first pattern reads near_ptn3_1.
  const char* const rows[9][5] = {
      {"far_ptn1_1", "far_ptn1_2", "far_ptn1_2", "far_ptn1_3", "far_ptn1_1"},
      {"far_ptn1_1", "far_ptn1_2", "far_ptn1_3", "far_ptn1_1", "far_ptn1_1"},
      {"far_ptn1_1", "far_ptn1_2", "far_ptn1_3", "far_ptn1_1", "far_ptn1_1"},
      {"middle_ptn2_1", "middle_ptn2_2", "middle_ptn2_3", "middle_ptn1_1", "middle_ptn1_1"},
      {"middle_ptn1_1", "middle_ptn1_1", "middle_ptn1_1", "middle_ptn1_1", "middle_ptn1_1"},
      {"middle_ptn1_1", "middle_ptn1_2", "middle_ptn1_3", "middle_ptn1_1", "middle_ptn1_1"},
      {"near_ptn2_1", "near_ptn2_2", "near_ptn1_1", "near_ptn1_1", "near_ptn1_1"},
      {"near_ptn3_1", "near_ptn3_2", "near_ptn3_3", "near_ptn3_4", "near_ptn1_1"},
      {"near_ptn1_1", "near_ptn1_2", "near_ptn1_3", "near_ptn1_4", "near_ptn1_5"},
  };
  int32_t n = 0;
  const _AISTEPS* a = ai_step_arrays(0, &n);
  // The table above has 20 entries too, so finding each of them by name leaves no array unchecked.
  ASSERT_EQ(n, 20);
  std::map<std::string, const _AISTEPS*> by_name;
  std::map<const _AIBODY*, std::string> name_of;
  for (int i = 0; i < n; i++) {
    by_name[a[i].name] = &a[i];
    name_of[a[i].body] = a[i].name;
  }
  for (const auto& kv : arrays) {
    SCOPED_TRACE(kv.first);
    auto it = by_name.find("vidu_" + kv.first);
    ASSERT_NE(it, by_name.end());
    // Lengths must agree before the loop, which indexes the array by the table's step count.
    ASSERT_EQ(it->second->length, (int32_t)kv.second.size());
    for (size_t k = 0; k < kv.second.size(); k++) {
      EXPECT_EQ(it->second->body[k].action, kv.second[k].first) << "step " << k;
      EXPECT_EQ(it->second->body[k].frames, kv.second[k].second) << "step " << k;
    }
  }
  for (int r = 0; r < 3; r++)
    for (int s = 0; s < 3; s++)
      for (int p = 0; p < AI_PATTERNS; p++) {
        SCOPED_TRACE(testing::Message() << kRanges[r] << "_" << kStances[s] << "_ptn" << p + 1);
        const _AIDATA* d = stance_of(range_of(&vidu_AI_data, r), s)->ptn[p];
        // An address that belongs to no array yields an empty name, so it fails the comparison
        // instead of crashing.
        EXPECT_EQ(name_of[d->body], std::string("vidu_") + rows[r * 3 + s][p]);
        EXPECT_EQ(d->count, (int32_t)arrays.at(rows[r * 3 + s][p]).size());  // all of it
      }
}

// What each fighter's tree leans on, counted over the steps its patterns can play,
// weighted by frames: the character shows in the mix.
double share(int chara, int range, std::initializer_list<int> actions) {
  const _AITBL* t = ai_tree(chara);
  double hit = 0, all = 0;
  for (int s = 0; s < 3; s++)
    for (int p = 0; p < AI_PATTERNS; p++) {
      const _AIDATA* d = stance_of(range_of(t, range), s)->ptn[p];
      for (int k = 0; k < d->count; k++) {
        // The added 1 lets steps of 0 frames count. Vidu's middle_ptn1_1 weighs 1 + 16 + 11 + 31 +
        // 16 = 75, so action 16 makes up 16 / 75 of it, about 0.21. An array read by several
        // patterns is counted once for each of them.
        double w = d->body[k].frames + 1;
        all += w;
        // An action listed twice would be added twice, so callers pass each one once.
        for (int a : actions)
          if (d->body[k].action == a) hit += w;
      }
    }
  return hit / all;
}

TEST(Trees, EachFighterPlaysToItsMoves) {
  // The order must be that of range_of, which takes these values as its range number.
  enum { FAR, MIDDLE, NEAR };
  // The grappler walks in from afar and throws up close, more than anyone.
  EXPECT_GT(share(2, FAR, {1}), 0.5);
  for (int c = 0; c < AI_CHARAS; c++) {
    // Voz can't have more than twice its own share, so it is left out.
    if (c == 2) continue;
    EXPECT_GT(share(2, NEAR, {43}), 2 * share(c, NEAR, {43})) << kChars[c];
  }
  // The projectile users shoot from afar; the keep-away ones back off up close
  // more than the pressure fighters do.
  for (int c : {1, 4, 6}) EXPECT_GT(share(c, FAR, {19}), 0.3) << kChars[c];
  for (int c : {4, 6})
    for (int p : {2, 3, 5, 7})
      EXPECT_GT(share(c, NEAR, {48, 2, 5}), 2 * share(p, NEAR, {48, 2, 5}))
          << kChars[c] << " against " << kChars[p];
  // The pressure fighters walk and jump in.
  for (int c : {3, 5, 7}) EXPECT_GT(share(c, FAR, {1, 6, 13}), 0.5) << kChars[c];
  // Everyone has the super art and an answer to a jump up close.
  for (int c = 0; c < AI_CHARAS; c++) {
    EXPECT_GT(share(c, NEAR, {44}), 0.0) << kChars[c];
    const _AITBL* t = ai_tree(c);
    bool anti_air = false;
    // One pattern with action 20 is enough. Vidu passes through near_ptn2_1 and near_ptn2_2, the
    // first two patterns of its near_jump row.
    for (int p = 0; p < AI_PATTERNS; p++) {
      const _AIDATA* d = t->near->jump->ptn[p];
      for (int k = 0; k < d->count; k++) anti_air |= d->body[k].action == 20;
    }
    EXPECT_TRUE(anti_air) << kChars[c];
  }
}

}  // namespace
