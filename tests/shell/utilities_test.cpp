/*
 * Checks the value ranges, the list shuffle and the singleton base. Seeding the shared random
 * generator makes the sampled draws repeatable, while the singleton test works in the shared game
 * world and so has to empty it at the end.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/world.h"
#include "frame/utilities.h"

namespace game {
namespace {

TEST(Ranges, DrawsIncludeBothEndsAndValuesClamp) {
    eng::Rng().Seed(11);
    rint r(2, 4);
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) ++seen[r.RandomValue()];
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, 2);
    EXPECT_EQ(seen.rbegin()->first, 4);
    rfloat f(0.5f, 2.0f);
    for (int i = 0; i < 300; ++i) {
        float v = f.RandomValue();
        EXPECT_GE(v, 0.5f);
        EXPECT_LE(v, 2.0f);
    }
    // The range is 2 to 4, so 1 is raised to 2 and 9 is lowered to 4. The last case leaves 4
    // stored, which the Percent check after the loop relies on.
    struct Case { int set, value; bool isMin, isMax; } cases[] = {{1, 2, true, false}, {3, 3, false, false}, {9, 4, false, true}};
    for (auto c : cases) {
        r.SetValue(c.set);
        EXPECT_EQ(r.Value(), c.value) << c.set;
        EXPECT_EQ(r.IsMin(), c.isMin) << c.set;
        EXPECT_EQ(r.IsMax(), c.isMax) << c.set;
    }
    EXPECT_FLOAT_EQ(r.Percent(), 1.0f);
}

TEST(Shuffle, KeepsTheItemsAndIsUnbiased) {
    eng::Rng().Seed(5);
    std::vector<int> empty, one{7};
    Extensions::Shuffle(empty);
    Extensions::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
    std::map<std::vector<int>, int> counts;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{1, 2, 3};
        Extensions::Shuffle(v);
        ++counts[v];
    }
    EXPECT_EQ(counts.size(), 6u);
    // Three items have 6 orderings, so 6000 shuffles should give about 1000 of each.
    for (auto& [perm, n] : counts) EXPECT_NEAR(n, 1000, 150);
}

struct Solo : eng::Behaviour<Solo, Singleton<Solo>> {
    static constexpr const char* kTypeName = "Solo";
};

TEST(SingletonBase, FirstWinsAndLookupFindsTheActiveOne) {
    eng::World& w = eng::GameWorld();
    eng::Object* a = w.CreateObject("a");
    a->SetActive(false);
    Solo* first = a->AddComponent<Solo>();
    EXPECT_FALSE(Solo::HasInstance());
    a->SetActive(true);
    EXPECT_EQ(Solo::Instance(), first);
    w.CreateObject("b")->AddComponent<Solo>();
    // The duplicate's whole object is gone after this frame, not just its component.
    w.Frame(1 / 60.f);
    EXPECT_EQ(w.Find("b"), nullptr);
    EXPECT_EQ(Solo::Instance(), first);
    w.Destroy(a);
    w.Frame(1 / 60.f);
    EXPECT_FALSE(Solo::HasInstance());
    w.Clear();
}

}  // namespace
}  // namespace game
