#include "io/failure.h"

#include <cstring>

int failed(Failure* why, std::string_view name, std::string_view step, std::string_view reason) {
    if (!why) return 0;
    // "./" is how the editor spells the current directory; it tells the reader nothing.
    if (name.substr(0, 2) == "./") name.remove_prefix(2);
    why->what.assign(name);
    if (!why->what.empty()) why->what += ": ";
    why->what += step;
    if (!reason.empty()) {
        why->what += ": ";
        why->what += reason;
    }
    return 0;
}

int failed(Failure* why, std::string_view name, std::string_view step, int error) {
    return failed(why, name, step, std::string_view(error ? std::strerror(error) : "unknown error"));
}
