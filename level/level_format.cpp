/*
 * Compares the end of a file name with an extension, ignoring case.
 */
#include "level/level_format.h"

#include <cctype>

int has_extension(std::string_view name, std::string_view extension) {
    // Sizes are unsigned, so the subtraction below would wrap for a shorter name.
    if (name.size() < extension.size()) return 0;
    const std::string_view tail = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return 0;
    return 1;
}
