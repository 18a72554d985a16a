// What a run of the level tool costs: `plandex-levels list` and `check` of the demo level
// file, each against `cat` of the same file, each a process started and waited for, output
// to /dev/null. The two alternate within the run; "ratio" is the median of their ratios (bench_ratio.h).
// PLANDEX_LEVELS_TOOL names another build's tool to measure instead (an older one, say).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"

extern char** environ;

namespace {

const std::string level_file = std::string(PLANDEX_DATA_DIR) + "/velkrin.rtl";

std::string tool() {
    const char* other = std::getenv("PLANDEX_LEVELS_TOOL");
    return other && *other ? other : PLANDEX_LEVELS_TOOL_BIN;
}

// Runs argv to its end with its output thrown away; false when it could not be started or
// did not succeed, which ends the benchmark rather than timing a failure.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void against_cat(benchmark::State& state, const char* command) {
    const std::vector<std::string> list = {tool(), command, level_file};
    const std::vector<std::string> cat = {"/bin/cat", level_file};
    if (!run(list) || !run(cat)) {
        state.SkipWithError(("cannot run " + list[0] + " " + command + " or cat on " + level_file).c_str());
        return;
    }
    time_ratio(
        state, [&] { run(list); }, [&] { run(cat); });
}
void BM_ListAgainstCat(benchmark::State& state) { against_cat(state, "list"); }
// check reads and expands every plane of every used level.
void BM_CheckAgainstCat(benchmark::State& state) { against_cat(state, "check"); }
BENCHMARK(BM_ListAgainstCat)->UseManualTime()->Iterations(samples(400))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAgainstCat)->UseManualTime()->Iterations(samples(400))->Unit(benchmark::kMillisecond);

}  // namespace
