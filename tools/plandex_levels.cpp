// plandex-levels: look inside a level file without the editor.
//   plandex-levels list FILE    used slots with their names and compressed plane sizes
//   plandex-levels check FILE   expands every used level; exit status 1 if any cannot be read
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "level/level_file.h"
#include "level/paths.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: plandex-levels list FILE\n"
                         "       plandex-levels check FILE\n");
    return 2;
}

// Names are raw bytes from the file; keep the terminal safe.
std::string printable(const char* name)
{
    std::string out;
    for (std::size_t i = 0; i < LEVEL_NAME_SIZE && name[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    }
    return out;
}

int list(LevelFile& lf)
{
    int used = 0;
    std::printf("slot  %-24s  %6s %6s %6s\n", "name", "map", "obj", "lhv");
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelHeader& h = lf.directory[n];
        if (!h.used) continue;
        ++used;
        std::printf("%4d  %-24s  %6u %6u %6u\n", n, printable(h.name).c_str(),
                    unsigned(h.plane_length[0]), unsigned(h.plane_length[1]),
                    unsigned(h.plane_length[2]));
    }
    std::printf("%d used level%s\n", used, used == 1 ? "" : "s");
    return 0;
}

int check(LevelFile& lf)
{
    int used = 0, bad = 0;
    auto planes = std::make_unique<MapPlane[]>(PLANE_COUNT);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelHeader& h = lf.directory[n];
        if (!h.used) continue;
        ++used;
        LevelReadReport report;
        std::string name = printable(h.name);
        if (!load_level_planes(lf, n, planes.get(), &report)) {
            ++bad;
            std::printf("level %3d (%s): cannot be read: %s\n", n, name.c_str(), report.error.c_str());
            continue;
        }
        // Readable, but the editor drops or zero-fills cells to make a whole plane.
        for (int p = 0; p < PLANE_COUNT; ++p)
            if (report.cells[p] != PLANE_CELLS)
                std::printf("level %3d (%s): note: plane %d describes %zu cells, not %zu\n", n,
                            name.c_str(), p, report.cells[p], PLANE_CELLS);
    }
    std::printf("%d used level%s, %d cannot be read\n", used, used == 1 ? "" : "s", bad);
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return usage();
    const std::string command = argv[1];
    if (command != "list" && command != "check") return usage();
    game_path = "";  // FILE is used as given
    Failure why;
    std::unique_ptr<LevelFile> lf = open_level_file(argv[2], &why);
    if (!lf || !lf->is_open) {
        // The reason names the file and what could not be done with it.
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    return command == "list" ? list(*lf) : check(*lf);
}
