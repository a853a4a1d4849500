// Tables by UID that stand in blocks while a document's UIDs are dense and keep far UIDs apart: what
// they hold must not depend on where it stands, as the document grows or a file names UIDs far apart.
#include "UIDTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
using host::UIDSet;
using host::UIDTable;

// Every case runs the same puts and erases on the table and on a std::map; the two must agree on every
// UID asked about, whatever the table covered when each came.
struct Step {
    enum Kind { kPut, kErase, kCover } kind;
    uint32 uid;     // kCover: the end to cover
    size_t objects; // kCover only
};

void RunAgainstMap(const std::vector<Step>& steps, const std::vector<uint32>& asked) {
    UIDTable<std::string> table;
    UIDSet set;
    std::map<uint32, std::string> expected;
    for (const Step& step : steps) {
        if (step.kind == Step::kCover) {
            table.Cover(step.uid, step.objects);
            set.Cover(step.uid, step.objects);
        } else if (step.kind == Step::kPut) {
            const std::string value = "v" + std::to_string(step.uid);
            const bool fresh = expected.emplace(step.uid, value).second;
            const auto placed = table.Emplace(step.uid, value);
            EXPECT_EQ(placed.second, fresh) << step.uid;
            EXPECT_EQ(*placed.first, expected[step.uid]);
            EXPECT_EQ(set.Insert(step.uid), fresh) << step.uid;
        } else {
            expected.erase(step.uid);
            table.Erase(step.uid);
            set.Erase(step.uid);
        }
    }
    for (const uint32 uid : asked) {
        const auto found = expected.find(uid);
        const std::string* value = table.Find(uid);
        if (found == expected.end()) {
            EXPECT_EQ(value, nullptr) << uid;
            EXPECT_FALSE(set.Has(uid)) << uid;
        } else {
            ASSERT_NE(value, nullptr) << uid;
            EXPECT_EQ(*value, found->second);
            EXPECT_TRUE(set.Has(uid)) << uid;
        }
    }
}

TEST(UIDTables, HoldTheSameWhereverTheValuesStand) {
    const uint32 far = 4000000000u;
    const std::vector<uint32> asked{0,   1,    2,    63,    64,    255, 256,    257,
                                    700, 5000, 9999, 10000, 70000, far, far + 1};
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"dense, covered first",
         {{Step::kCover, 10000, 10000},
          {Step::kPut, 1},
          {Step::kPut, 256},
          {Step::kPut, 9999},
          {Step::kPut, 1},
          {Step::kErase, 256},
          {Step::kPut, 257}}},
        // A document growing page by page: values come before the blocks reach them and move in later.
        {"values before the cover that reaches them",
         {{Step::kPut, 700},
          {Step::kPut, 5000},
          {Step::kPut, 63},
          {Step::kCover, 1024, 1000},
          {Step::kPut, 64},
          {Step::kCover, 6000, 6000},
          {Step::kErase, 700},
          {Step::kPut, 9999},
          {Step::kCover, 10000, 10000}}},
        // A file may name any UID: far ones never make blocks reach them.
        {"far UIDs stay apart",
         {{Step::kCover, 256, 10},
          {Step::kPut, far},
          {Step::kPut, 2},
          {Step::kCover, far, 10},
          {Step::kPut, far + 1},
          {Step::kErase, far},
          {Step::kPut, 70000},
          {Step::kCover, 70001, 10}}},
        {"nothing covered", {{Step::kPut, 0}, {Step::kPut, 255}, {Step::kErase, 0}, {Step::kPut, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunAgainstMap(c.steps, asked);
    }
}

TEST(UIDTables, AValueKeepsItsPlaceWhileOthersCome) {
    UIDTable<int> table;
    table.Cover(1 << 16, 1 << 16);
    int* first = table.Emplace(3, 7).first;
    for (uint32 uid = 4; uid < (1 << 16); uid += 3)
        table.Emplace(uid, static_cast<int>(uid));
    EXPECT_EQ(table.Find(3), first);
    EXPECT_EQ(*first, 7);
}
} // namespace
