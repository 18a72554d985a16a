// What the name prompts offer: the files of the folder a prompt looks in that match what
// has been typed, and the completion of a name.
#pragma once
#include <string>
#include <vector>

struct FileChoices {
    std::string folder;                   // where a bare name is looked for: "" here, else ending in "/"
    std::vector<std::string> extensions;  // ".rtl", ".lvl" ...; empty: any file
    std::vector<std::string> first;       // names shown before the folder's (recent files), as typed
    // A name with a directory part is taken as given, relative to the current directory,
    // as the level file's name is; otherwise it lies in `folder` too.
    bool paths_as_given = false;
};

// The names the prompt may take for `typed`: the entries of `first` that start with it,
// then the regular files and folders (shown with a "/" after them) of the folder that
// `typed` names (its directory part joined to choices.folder, or as given with
// paths_as_given) whose names start with its
// last part, of the right extensions, in name order; names with control characters and
// hidden files (unless typed with their dot) are left out. At most `limit` names; none
// when the folder cannot be read.
std::vector<std::string> matching_names(const FileChoices& choices, const std::string& typed,
                                        int limit = 200);

// `typed` completed as far as every name of `names` agrees (their longest common start),
// or `typed` itself when they do not go further.
std::string completed_name(const std::string& typed, const std::vector<std::string>& names);
