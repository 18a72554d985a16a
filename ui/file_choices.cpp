/*
 * Finds the names a prompt can offer for what has been typed, and extends the typed text as far as
 * they agree. matching_names puts the fixed names first and the folder's sorted entries after
 * them; completed_name works on such a list. Neither keeps state, so the folder is read anew at
 * each call.
 */
#include "ui/file_choices.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

bool has_control(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> matching_names(const FileChoices& choices, const std::string& typed, int limit) {
    std::vector<std::string> out;
    for (const std::string& f : choices.first)
        if (int(out.size()) < limit && f.rfind(typed, 0) == 0 && !has_control(f)) out.push_back(f);

    // With the folder data/, typed lev/ab splits into lev/ and ab: data/lev/ is read for names
    // starting with ab, and a hit is offered as lev/abc.lvl, which still extends the typed text.
    const std::size_t slash = typed.rfind('/');
    const std::string dir_part = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    const std::string start = typed.substr(dir_part.size());
    // An absolute name is its own folder; a relative one lies in the prompt's.
    const std::string folder =
        (!dir_part.empty() && dir_part[0] == '/') ? dir_part : choices.folder + dir_part;
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return out;
    std::vector<std::string> found;
    // A folder of a hundred thousand files is not listed whole.
    for (int read = 0; read < 100000; ++read) {
        const dirent* e = readdir(d);
        if (!e) break;
        const std::string name = e->d_name;
        if (name == "." || name == ".." || has_control(name) || name.rfind(start, 0) != 0) continue;
        if (name[0] == '.' && (start.empty() || start[0] != '.')) continue;
        struct stat st;
        // stat follows links, so a link to a folder is listed as a folder and a dangling one is
        // skipped.
        if (stat((folder + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            found.push_back(dir_part + name + "/");
        } else if (S_ISREG(st.st_mode)) {
            const bool kind = choices.extensions.empty() ||
                              std::any_of(choices.extensions.begin(), choices.extensions.end(),
                                          [&](const std::string& x) { return ends_with(name, x); });
            if (kind) found.push_back(dir_part + name);
        }
    }
    closedir(d);
    // readdir promises no order. Sorting before the limit applies keeps the first names in order,
    // not the first ones read.
    std::sort(found.begin(), found.end());
    for (const std::string& f : found) {
        if (int(out.size()) >= limit) break;
        if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    }
    return out;
}

std::string completed_name(const std::string& typed, const std::vector<std::string>& names) {
    if (names.empty()) return typed;
    // The common start can only shrink from the first name on: level1.lvl and level2.lvl leave
    // level, which completes le.
    std::string common = names.front();
    for (const std::string& n : names) {
        std::size_t i = 0;
        while (i < common.size() && i < n.size() && common[i] == n[i]) ++i;
        common.resize(i);
    }
    return common.size() > typed.size() && common.rfind(typed, 0) == 0 ? common : typed;
}
