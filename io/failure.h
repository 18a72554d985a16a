// Why an operation failed, in words a person can act on.
#pragma once
#include <string>
#include <string_view>

// "name: step: reason", as in "velkrin.rtl: writing the temporary file: No space left on
// device". Operations that can fail take an optional Failure* (null: no reason wanted).
struct Failure {
    std::string what;
};

// Fills *why, when given, with the name, the step and the system's text for `error` (an
// errno value). Always returns 0, so a failing exit can be `return failed(...)`.
int failed(Failure* why, std::string_view name, std::string_view step, int error);
// The same with a reason in words of our own.
int failed(Failure* why, std::string_view name, std::string_view step, std::string_view reason);
