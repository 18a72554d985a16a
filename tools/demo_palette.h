// The demo game's 256-colour palette, shared by the tools that make the demo data set:
// "palette.def" itself, the title picture and the pictures of the demo resource file.
#pragma once
#include <array>
#include <cstdint>

namespace demo {

struct Rgb {
    uint8_t r, g, b;
};

// Families of 16 shades, lightest first, at these first indexes. The indexes the editor
// draws with by number fall where their family has the colour the screens need.
constexpr int GREY = 16, BROWN = 32, RED = 48, GOLD = 64, ORANGE = 80, GREEN = 96, SKY = 112, BLUE = 128,
              SEA = 144, PURPLE = 160, PINK = 176, TAN = 192, OLIVE = 208, STONE = 224, FIRE = 240;

// Indexes the editor itself draws with.
constexpr int BLACK = 0;        // map background, text
constexpr int WHITE = 1;        // text, bevel highlights
constexpr int GRID = 12;        // grid lines, dim on black
constexpr int LIGHT_GREY = 17;  // window interiors (GREY + 1)
constexpr int DARK_GREY = 24;   // bevels, borders (GREY + 8)
constexpr int SWITCH_LOW = 28;  // the knob of a switch that is down (GREY + 12)
constexpr int MARK_RED = 48;    // right-button selection, messages (RED + 0)
constexpr int YELLOW = 69;      // left-button selection, switch knob up (GOLD + 5)
constexpr int NO_DEF = 87;      // info values without a definition (ORANGE + 7)
constexpr int PICKED = 155;     // picked lines, picture background (SEA + 11)
constexpr int UI_BLUE = 159;    // pick area, map window, about box text (SEA + 15)
constexpr int MAGENTA = 255;

inline Rgb mix(Rgb a, Rgb b, int i, int n) {
    auto m = [&](uint8_t x, uint8_t y) { return uint8_t(x + (int(y) - int(x)) * i / n); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

inline std::array<Rgb, 256> palette() {
    std::array<Rgb, 256> p{};
    // Each family runs from its light shade through its middle shade (at `middle`) to its
    // dark shade.
    struct Family {
        int first;
        Rgb light;
        int middle;
        Rgb mid, dark;
    } families[] = {
        {GREY, {214, 214, 214}, 8, {100, 100, 100}, {8, 8, 8}},
        {BROWN, {224, 176, 120}, 7, {136, 92, 52}, {48, 28, 12}},
        {RED, {240, 24, 24}, 7, {152, 12, 12}, {64, 0, 0}},
        {GOLD, {255, 255, 200}, 5, {255, 224, 0}, {96, 64, 0}},
        {ORANGE, {255, 220, 160}, 7, {255, 128, 0}, {96, 40, 0}},
        {GREEN, {160, 240, 140}, 7, {60, 150, 60}, {0, 56, 8}},
        {SKY, {220, 236, 255}, 7, {130, 176, 232}, {40, 80, 140}},
        {BLUE, {176, 192, 255}, 7, {72, 88, 200}, {0, 0, 72}},
        {SEA, {200, 255, 255}, 11, {48, 176, 192}, {32, 64, 208}},
        {PURPLE, {220, 170, 255}, 7, {136, 72, 176}, {48, 0, 80}},
        {PINK, {255, 190, 220}, 7, {200, 90, 140}, {100, 0, 50}},
        {TAN, {255, 220, 190}, 7, {190, 140, 100}, {110, 60, 30}},
        {OLIVE, {200, 200, 130}, 7, {120, 124, 70}, {40, 44, 16}},
        {STONE, {200, 208, 224}, 7, {116, 122, 140}, {30, 34, 48}},
        {FIRE, {255, 255, 160}, 7, {255, 140, 20}, {140, 0, 0}},
    };
    for (const Family& f : families)
        for (int i = 0; i < 16; ++i)
            p[size_t(f.first + i)] = i <= f.middle ? mix(f.light, f.mid, i, f.middle)
                                                   : mix(f.mid, f.dark, i - f.middle, 15 - f.middle);
    // System colours: black, white, a grey ramp, the grid's dim blue-grey.
    p[BLACK] = {0, 0, 0};
    p[WHITE] = {255, 255, 255};
    for (int i = 2; i < 12; ++i) {
        uint8_t v = uint8_t(250 - 20 * i);
        p[size_t(i)] = {v, v, v};
    }
    p[GRID] = {44, 50, 66};
    p[13] = {30, 30, 34};
    p[14] = {20, 20, 24};
    p[15] = {12, 12, 14};
    p[LIGHT_GREY] = {200, 200, 200};
    p[MAGENTA] = {255, 0, 255};
    return p;
}

}  // namespace demo
