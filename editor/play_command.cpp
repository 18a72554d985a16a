#include "editor/play_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/level_commands.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "shell/user_settings.h"
#include "ui/dialog_boxes.h"
#include "ui/settings_notice.h"

extern char** environ;

namespace {

pid_t running = -1;  // the command last started, until it has ended
std::string running_name;

// Joins a relative path to the working directory, dropping one leading "./": "./maps/a" under
// /home becomes /home/maps/a. The path comes back unchanged if the directory cannot be read.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    std::string p = path;
    if (p.rfind("./", 0) == 0) p.erase(0, 2);
    return std::string(cwd) + "/" + p;
}

void report(const char* text, const std::string& reason) { report_error("%s", text, reason.c_str()); }

}  // namespace

// Splits first and substitutes while copying a word, so blanks in the file name do not split it:
// "game %f -l%l" with file "/m/a b" and level 3 gives "game", "/m/a b" and "-l3". Quotes have no
// special meaning.
std::vector<std::string> play_arguments(const std::string& command, const std::string& file, int level) {
    std::vector<std::string> args;
    const std::string number = std::to_string(level);
    std::size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
        if (i >= command.size()) break;
        std::string word;
        while (i < command.size() && command[i] != ' ' && command[i] != '\t') {
            // Any other use of %, including one at the end of the command, is copied as it stands.
            if (command[i] == '%' && i + 1 < command.size() &&
                (command[i + 1] == 'f' || command[i + 1] == 'l')) {
                word += command[i + 1] == 'f' ? file : number;
                i += 2;
            } else {
                word += command[i++];
            }
        }
        args.push_back(word);
    }
    return args;
}

int play_command() {
    const LevelFile* lf = open_file();
    if (!lf) return 0;
    // A play_command put in while the editor runs is the one used.
    refresh_user_settings();
    tell_unread_settings();
    if (user_settings.play_command.empty()) {
        report("No Play Command Set", "put play_command=... in " + user_settings_path());
        return 0;
    }
    // The game reads the file from disk: what is only in memory would not be played.
    if (save_changes_question() == 3) return 0;
    lf = open_file();
    if (!lf) return 0;
    const std::vector<std::string> args = play_arguments(
        user_settings.play_command, absolute(level_path(lf->file_name)), int(lf->current_level));
    if (args.empty()) return 0;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Its own session, so that it outlives the editor and no key of the terminal reaches
    // both; no input from the editor's terminal.
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        report("Cannot Start the Play Command", args[0] + ": " + std::strerror(error));
        return 0;
    }
    // An earlier command still running is no longer watched; the system reaps it when the
    // editor ends.
    running = pid;
    running_name = args[0];
    return 1;
}

int play_command_pass() {
    if (running <= 0) return 0;
    int status = 0;
    // With WNOHANG the result is 0 while the process still runs, its id once it has ended, and -1
    // on an error.
    const pid_t done = waitpid(running, &status, WNOHANG);
    if (done == 0) return 0;
    running = -1;
    // A failed wait leaves no status to read, so it counts as ended and nothing is reported.
    if (done < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return 1;
    const std::string how = WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                              : "was ended by signal " + std::to_string(WTERMSIG(status));
    report("The Play Command Failed", running_name + " " + how);
    return 1;
}
