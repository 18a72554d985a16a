// A run of the editor cut off at a chosen file step: the hook that writes down every step
// on the files of one folder and kills the process at the chosen one, for the tests that
// kill a run at every step it takes and look at what the next start finds.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/io_hook.h"

struct KillStep {
    IoStep step;
    std::string path;
};

namespace kill_steps {

// The hook's plan: the step numbered `kill_at` (from 1) kills the process; every step is
// written down in `seen`. Only the steps on files in `folder` count: settings elsewhere vary.
inline int kill_at = 0;
inline std::vector<KillStep>* seen = nullptr;
inline std::string folder;

inline int planned(IoStep step, const char* path) {
    if (std::strncmp(path, folder.c_str(), folder.size()) != 0) return 0;
    if (seen) seen->push_back({step, path});
    if (seen && int(seen->size()) == kill_at) ::kill(::getpid(), SIGKILL);
    return 0;
}

}  // namespace kill_steps

// The steps `work` takes on the files of `folder` (ending in '/'), run to its end.
template <class Work>
std::vector<KillStep> steps_of(const std::string& folder, Work work) {
    std::vector<KillStep> steps;
    kill_steps::folder = folder;
    kill_steps::seen = &steps;
    kill_steps::kill_at = 0;
    set_io_hook(kill_steps::planned);
    work();
    set_io_hook(nullptr);
    kill_steps::seen = nullptr;
    return steps;
}

// Runs `work` in a child process killed at its step n on the files of `folder`. Returns
// true when the child was killed there (false: it ended some other way).
template <class Work>
bool killed_at_step(int n, const std::string& folder, Work work) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        std::vector<KillStep> child_steps;
        kill_steps::folder = folder;
        kill_steps::seen = &child_steps;
        kill_steps::kill_at = n;
        set_io_hook(kill_steps::planned);
        work();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

inline bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
