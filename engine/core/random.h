// The one seeded random source of a run. The same seed gives the same game on every platform,
// so the draws are computed here rather than by the standard library's distributions.
#pragma once
#include <cstdint>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();  // 64 random bits
    // Whole number from min to max, both included (min when max < min).
    int RangeInclusive(int min, int max);
    // Whole number from min up to max, max excluded (min when max <= min).
    int Range(int min, int maxExclusive) { return maxExclusive <= min ? min : RangeInclusive(min, maxExclusive - 1); }
    // Number from min to max, both included.
    float Range(float min, float max);
    float Value();  // 0 to 1, both included
    bool Chance(float p) { return Value() < p; }

private:
    uint64_t s_[4];
};

// The random source of the running game (seeded from --seed).
Random& Rng();

// Unbiased in-place shuffle: for each i, swap with a pick from i to the end.
template <class T>
void Shuffle(std::vector<T>& list, Random& rng = Rng()) {
    if (list.size() < 2) return;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        size_t j = static_cast<size_t>(rng.RangeInclusive(static_cast<int>(i), static_cast<int>(list.size() - 1)));
        std::swap(list[i], list[j]);
    }
}

}  // namespace eng
