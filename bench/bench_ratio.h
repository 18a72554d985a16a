// Timing a piece of work against its baseline in the same run: each sample times the
// baseline and the work back to back, in alternating order, so that both see the same
// machine state; the ratio of each pair is kept and the median and spread reported.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

// Samples for a benchmark of a fixed number of them: n, or at most 3 when PLANDEX_BENCH_SHORT
// is set (bench/report --short, the test suite's run: every figure, none worth quoting).
inline int samples(int n) {
    static const bool short_run = [] {
        const char* v = std::getenv("PLANDEX_BENCH_SHORT");
        return v && *v;
    }();
    return short_run && n > 3 ? 3 : n;
}

namespace bench_detail {

// The median (q 0.5) or another quantile of v; 0 for none.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

template <class Work, class Base>
void time_pairs(benchmark::State& state, Work& work, Base& base, int repeats, bool warm_base) {
    using clock = std::chrono::steady_clock;
    std::vector<double> ratios, works, bases;
    bool work_first = false;
    auto time = [&](auto& f) {
        const auto t0 = clock::now();
        for (int i = 0; i < repeats; ++i) f();
        return std::chrono::duration<double>(clock::now() - t0).count();
    };
    auto time_base = [&] {
        if (warm_base) base();
        return time(base);
    };
    for (auto _ : state) {
        double w, b;
        if (work_first) {
            w = time(work);
            b = time_base();
        } else {
            b = time_base();
            w = time(work);
        }
        work_first = !work_first;
        state.SetIterationTime(w / repeats);
        works.push_back(w / repeats);
        bases.push_back(b / repeats);
        ratios.push_back(b > 0 ? w / b : 0);
    }
    state.counters["ratio"] = quantile(ratios, 0.5);
    state.counters["ratio_lo"] = quantile(ratios, 0.1);
    state.counters["ratio_hi"] = quantile(ratios, 0.9);
    state.counters["base_us"] = quantile(bases, 0.5) * 1e6;
    state.counters["work_us"] = quantile(works, 0.5) * 1e6;
}

}  // namespace bench_detail

// Counters: "ratio" (median of work / baseline over the samples), "ratio_lo" and
// "ratio_hi" (the 10th and 90th percentile), "base_us" and "work_us" (medians of one run
// of each). `repeats` runs of each go into one sample, for work too short to time alone.
// The benchmark's own time is the work's (use UseManualTime).
template <class Work, class Base>
void time_ratio(benchmark::State& state, Work work, Base base, int repeats = 1) {
    bench_detail::time_pairs(state, work, base, repeats, false);
}

// The unit every "N fills" figure is counted in: `fill` (one fill of the rows the work
// draws, e.g. gfx::clear_context of its context) timed warm, right after an untimed fill of
// the same rows, so that what the work before it left in the caches does not change the
// unit from one benchmark to the next (bench_fill measures how much it would). Counters
// as time_ratio's; "ratio" is the number of fills, "base_us" the fill.
template <class Work, class Fill>
void time_against_fill(benchmark::State& state, Work work, Fill fill, int repeats = 1) {
    bench_detail::time_pairs(state, work, fill, repeats, true);
}
