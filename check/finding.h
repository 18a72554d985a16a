// A finding of the level check: the level, the cell, what is wrong there and why.
#pragma once
#include <string>

// A cell of -1, -1 is the level as a whole (no start, a needed code missing).
struct Finding {
    int level = 0;
    int x = -1, y = -1;
    std::string text;
    bool ignored = false;  // set by apply_ignores (check/problem_ignores.h)
};

inline bool same_finding(const Finding& a, const Finding& b) {
    return a.level == b.level && a.x == b.x && a.y == b.y && a.text == b.text;
}
