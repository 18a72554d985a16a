// Standard error silenced for a scope, around SDL calls whose libraries complain there.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace gfx::sdl_detail {

// The sound libraries under SDL report a missing sound card or sound server on standard
// error, a screenful at a time, and the video drivers SDL tries and rejects their own
// failures; for a beep that then stays silent, or a driver that was not the one, that is
// only noise.
struct QuietStderr {
    int kept = -1;
    QuietStderr() {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        kept = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (kept >= 0) dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        if (kept < 0) return;
        std::fflush(stderr);
        dup2(kept, 2);
        close(kept);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

}  // namespace gfx::sdl_detail
