// Frame cost of the tween engine with the game's full load (2000 live tweens), beside the same
// workload on tweeny, and the heap allocations made per frame (the goal is none).
// Allocations are counted by the replaced global operator new in alloc_counter.cpp.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "level_frame.h"
#include "core/id.h"
#include "tween/tweens.h"

#ifdef RECESS_HAS_TWEENY
#include <tweeny.h>
#endif


namespace {

// Also the capacity given to Init, so the pool is sized for the full load before any tween starts.
constexpr int kTweens = 2000;
constexpr float kFrame = 1.0f / 60.0f;
// An integer on purpose: tweeny's step reads an int as milliseconds but a float as a fraction of
// the whole tween.
constexpr int kFrameMs = 16;

// The id from GetId is handed to each tween as its owner, while the lambdas reach the value
// through a raw pointer. The target vectors are therefore created at full size and never grow, as
// a reallocation would leave those pointers dangling.
struct Target : eng::Tracked {
    float f = 0;
    eng::Vec3 p;
};

// Durations spread over 1..3 s so tweens turn round on different frames, as in play.
float DurationOf(int i) { return 1.0f + static_cast<float>(i % 200) * 0.01f; }

// The first counter inverts a rate of kTweens per iteration, giving the time per tween per frame:
// a frame of 100 microseconds shows as 50 nanoseconds. The second divides the total allocations of
// the run by its iterations.
void Report(benchmark::State& state, long allocations) {
    state.counters["per_tween"] =
        benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Ours_Float(benchmark::State& state) {
    eng::Tweens tweens;
    tweens.Init(kTweens);
    std::vector<Target> targets(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        Target* t = &targets[static_cast<size_t>(i)];
        tweens.TweenFloat(
            t->GetId(), [t] { return t->f; }, [t](float v) { t->f = v; }, 100.0f, DurationOf(i))
            .SetLoopsYoyo();
    }
    // Ten updates run before the count starts, so work done only in a tween's first frames is not
    // charged to the steady state.
    for (int i = 0; i < 10; ++i) tweens.Update(kFrame, kFrame);
    long before = bench::AllocationCount();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, bench::AllocationCount() - before);
    // The yoyo loops should keep all the tweens alive however many iterations run. If some had
    // ended, the time would belong to a smaller load, so the result is marked as failed.
    if (tweens.ActiveCount() != kTweens) state.SkipWithError("tweens ended during the run");
}
BENCHMARK(BM_Ours_Float);

// Same steps as the float benchmark, but each tween moves three components, so comparing the two
// shows the cost of the wider value.
void BM_Ours_Vec3(benchmark::State& state) {
    eng::Tweens tweens;
    tweens.Init(kTweens);
    std::vector<Target> targets(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        Target* t = &targets[static_cast<size_t>(i)];
        tweens.TweenVec3(
            t->GetId(), [t] { return t->p; }, [t](eng::Vec3 v) { t->p = v; }, eng::Vec3{10, 20, 30}, DurationOf(i))
            .SetLoopsYoyo();
    }
    for (int i = 0; i < 10; ++i) tweens.Update(kFrame, kFrame);
    long before = bench::AllocationCount();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, bench::AllocationCount() - before);
    if (tweens.ActiveCount() != kTweens) state.SkipWithError("tweens ended during the run");
}
BENCHMARK(BM_Ours_Vec3);

// A warm pool: starting and killing a tween each frame must not allocate either.
void BM_Ours_CreateKill(benchmark::State& state) {
    eng::Tweens tweens;
    tweens.Init(kTweens);
    Target target;
    Target* t = &target;
    long before = bench::AllocationCount();
    for (auto _ : state) {
        // The ease and the completion callback are part of the measured work, as both are set on
        // every tween created.
        eng::TweenId id = tweens.TweenFloat(
            t->GetId(), [t] { return t->f; }, [t](float v) { t->f = v; }, 1.0f, 0.5f)
            .SetEase(eng::Ease::OutBack)
            .OnComplete([t] { t->f = 0; });
        // The tween is killed before any Update, so at most one is alive at a time and the loop
        // measures creation and removal without stepping.
        tweens.Kill(id);
    }
    state.counters["allocs_per_create"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Ours_CreateKill);

#ifdef RECESS_HAS_TWEENY
// tweeny has no loops, so the yoyo is turned by hand; its value is written to the target.
void BM_Tweeny_Float(benchmark::State& state) {
    std::vector<Target> targets(kTweens);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    // The duration is turned into the whole milliseconds tweeny expects, from 1000 up to about
    // 2990, repeating every 200 tweens as in our own load.
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f)
                             .to(100.0f)
                             .during(static_cast<int>(DurationOf(i) * 1000))
                             .via(tweeny::easing::quadraticOut));
    // Steps each tween, stores its value, then flips the direction at either end, which takes
    // effect on the next step. A tween of 1000 ms stands at 992 after 62 steps of 16, reaches its
    // end on the 63rd and runs backward from the 64th.
    auto frame = [&] {
        for (size_t i = 0; i < tweens.size(); ++i) {
            tweeny::tween<float>& tw = tweens[i];
            targets[i].f = tw.step(kFrameMs);
            if (tw.progress() >= 1.0f)
                tw.backward();
            else if (tw.progress() <= 0.0f)
                tw.forward();
        }
    };
    for (int i = 0; i < 10; ++i) frame();
    long before = bench::AllocationCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, bench::AllocationCount() - before);
}
BENCHMARK(BM_Tweeny_Float);

void BM_Tweeny_Vec3(benchmark::State& state) {
    std::vector<Target> targets(kTweens);
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                             .to(10.0f, 20.0f, 30.0f)
                             .during(static_cast<int>(DurationOf(i) * 1000))
                             .via(tweeny::easing::quadraticOut));
    auto frame = [&] {
        for (size_t i = 0; i < tweens.size(); ++i) {
            auto& tw = tweens[i];
            // With three values of one type, step returns them as an array, which is copied into
            // the target's vector straight away.
            const auto& v = tw.step(kFrameMs);
            targets[i].p = {v[0], v[1], v[2]};
            if (tw.progress() >= 1.0f)
                tw.backward();
            else if (tw.progress() <= 0.0f)
                tw.forward();
        }
    };
    for (int i = 0; i < 10; ++i) frame();
    long before = bench::AllocationCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    Report(state, bench::AllocationCount() - before);
}
BENCHMARK(BM_Tweeny_Vec3);
#endif

// Keeps each benchmark's time per frame (the mean when repeated) for the ours/tweeny ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Collects times on the way through and then hands the same runs to the console reporter, so
    // the usual table still prints. Failed runs are skipped, which keeps them out of the ratios.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            Time& t = times_[r.run_name.function_name];
            // With repetitions the library also reports aggregates such as median and deviation.
            // Only the mean is kept, apart from the sum of the single runs.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean") {
                t.mean = r.GetAdjustedRealTime();
            } else if (r.run_type == Run::RT_Iteration) {
                t.sum += r.GetAdjustedRealTime();
                ++t.count;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints nothing unless both names have a time, which covers a benchmark filtered out on the
    // command line or a build without tweeny.
    void PrintRatio(const char* ours, const char* theirs) const {
        double a = TimeOf(ours), b = TimeOf(theirs);
        if (a > 0 && b > 0) std::printf("ratio %s / %s = %.3f (below 1: ours is faster)\n", ours, theirs, a / b);
    }

private:
    struct Time {
        double mean = 0, sum = 0;
        int count = 0;
    };
    // Prefers the reported mean and otherwise averages the single runs: 90, 100 and 110 give 100.
    // An unknown name gives 0, which PrintRatio takes as no result.
    double TimeOf(const std::string& name) const {
        auto it = times_.find(name);
        if (it == times_.end()) return 0;
        return it->second.mean > 0 ? it->second.mean : (it->second.count ? it->second.sum / it->second.count : 0);
    }
    std::map<std::string, Time> times_;
};

}  // namespace

// Weak, so a shared main added to bench/ later takes over (this file's ratio lines and the level
// frames' closing table then go too).
__attribute__((weak)) int main(int argc, char** argv) {
    // Initialize removes the flags it knows from argv, so whatever is left for the next check is a
    // mistake and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios need the times gathered during the run, so they can only be printed after
    // RunSpecifiedBenchmarks returns.
    reporter.PrintRatio("BM_Ours_Float", "BM_Tweeny_Float");
    reporter.PrintRatio("BM_Ours_Vec3", "BM_Tweeny_Vec3");
    bench::PrintLevelFrameSummary();
    benchmark::Shutdown();
    return 0;
}
