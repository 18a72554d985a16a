// Writes the demo game's "palette.def": 256 entries of red, green, blue.
// Usage: make_demo_palette [OUTPUT]   (default palette.def)
#include <cstdio>

#include "tools/demo_palette.h"

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "palette.def";
    FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::perror(out);
        return 1;
    }
    for (const demo::Rgb& c : demo::palette()) {
        const unsigned char rgb[3] = {c.r, c.g, c.b};
        std::fwrite(rgb, 1, 3, f);
    }
    if (std::fclose(f) != 0) {
        std::perror(out);
        return 1;
    }
    return 0;
}
