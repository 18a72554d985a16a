#include "app/working_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef PLANDEX_DATA_FROM_BIN
#define PLANDEX_DATA_FROM_BIN "../share/plandex"
#endif

namespace fs = std::filesystem;

namespace {

const char* const start_files[] = {"mapdata.kvr", "objdata.kvr", "infodata.kvr", "pc6x8.fnt",
                                   "pc6x14.fnt",  "pc8x14.fnt",  "draw.fnt"};

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

bool has_start_data(const std::string& dir) {
    for (const char* name : start_files)
        if (!is_regular(fs::path(dir) / name)) return false;
    return true;
}

std::string installed_data_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path data = (exe.parent_path() / PLANDEX_DATA_FROM_BIN).lexically_normal();
    return has_start_data(data.string()) ? data.string() : "";
}

std::string user_working_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory specification asks for an absolute path; others are ignored.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "plandex").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local/share/plandex").string();
    return "";
}

int fill_working_folder(const std::string& data, const std::string& work, std::string* why) {
    std::error_code ec;
    fs::create_directories(work, ec);
    if (ec || !fs::is_directory(work)) {
        *why = work + ": making the folder: " + (ec ? ec.message() : "it is not a directory");
        return 0;
    }
    // The listing's own failures are told apart from those of the entries it names: a
    // dangling link in the data set is passed over, not taken for an unreadable folder.
    fs::directory_iterator it(data, ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec)) continue;
        const fs::path target = fs::path(work) / it->path().filename();
        if (fs::exists(fs::symlink_status(target, entry_ec))) continue;  // the user's own copy stays
        // Copied under a temporary name and renamed, so a copy cut short is never taken
        // for the file on the next start.
        const fs::path part = target.string() + ".part";
        fs::copy_file(it->path(), part, fs::copy_options::overwrite_existing, entry_ec);
        if (!entry_ec) fs::rename(part, target, entry_ec);
        if (entry_ec) {
            std::error_code ignored;
            fs::remove(part, ignored);
            *why = target.string() + ": copying from " + it->path().string() + ": " + entry_ec.message();
            return 0;
        }
    }
    if (ec) {
        *why = data + ": reading the installed data set: " + ec.message();
        return 0;
    }
    return 1;
}

int enter_working_folder(std::string* level_file) {
    if (has_start_data(".")) return 1;
    const std::string data = installed_data_dir();
    if (data.empty()) return 1;  // not installed: the start-up reports what is missing
    const std::string work = user_working_folder();
    if (work.empty()) {
        std::fprintf(stderr, "plandex: no working folder: neither XDG_DATA_HOME nor HOME is set\n");
        return 0;
    }
    const bool fresh = !has_start_data(work);
    std::string why;
    if (!fill_working_folder(data, work, &why)) {
        std::fprintf(stderr, "plandex: %s\n", why.c_str());
        return 0;
    }
    // A file named on the command line means the one beside the user, not one in the
    // working folder; a bare name that exists here is taken from here too. So does the
    // headless display's event script.
    std::error_code ec;
    const char* events = std::getenv("PLANDEX_EVENTS");
    if (events && *events && events[0] != '/')
        setenv("PLANDEX_EVENTS", fs::absolute(events, ec).string().c_str(), 1);
    if (level_file && !level_file->empty() && (*level_file)[0] != '/') {
        const bool has_dir = level_file->find('/') != std::string::npos;
        if (has_dir || is_regular(*level_file)) *level_file = fs::absolute(*level_file, ec).string();
    }
    if (chdir(work.c_str()) != 0) {
        std::perror(("plandex: " + work).c_str());
        return 0;
    }
    if (fresh) std::fprintf(stderr, "plandex: working in %s, made from %s\n", work.c_str(), data.c_str());
    return 1;
}
