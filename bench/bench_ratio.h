// Timing a piece of work against its baseline in the same run: each sample times the
// baseline and the work back to back, in alternating order, so that both see the same
// machine state; the ratio of each pair is kept and the median and spread reported.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

// Counters: "ratio" (median of work / baseline over the samples), "ratio_lo" and
// "ratio_hi" (the 10th and 90th percentile), "base_us" and "work_us" (medians of one run
// of each). `repeats` runs of each go into one sample, for work too short to time alone.
// The benchmark's own time is the work's (use UseManualTime).
template <class Work, class Base>
void time_ratio(benchmark::State& state, Work work, Base base, int repeats = 1) {
    using clock = std::chrono::steady_clock;
    std::vector<double> ratios, works, bases;
    bool work_first = false;
    auto time = [&](auto& f) {
        const auto t0 = clock::now();
        for (int i = 0; i < repeats; ++i) f();
        return std::chrono::duration<double>(clock::now() - t0).count();
    };
    for (auto _ : state) {
        double w, b;
        if (work_first) {
            w = time(work);
            b = time(base);
        } else {
            b = time(base);
            w = time(work);
        }
        work_first = !work_first;
        state.SetIterationTime(w / repeats);
        works.push_back(w / repeats);
        bases.push_back(b / repeats);
        ratios.push_back(b > 0 ? w / b : 0);
    }
    auto at = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
    };
    state.counters["ratio"] = at(ratios, 0.5);
    state.counters["ratio_lo"] = at(ratios, 0.1);
    state.counters["ratio_hi"] = at(ratios, 0.9);
    state.counters["base_us"] = at(bases, 0.5) * 1e6;
    state.counters["work_us"] = at(works, 0.5) * 1e6;
}
