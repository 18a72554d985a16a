// Holds every #include of the product to the order of the layers and keeps the units of the
// product free of cycles. Run on each build by the layer_check target:
//
//   check_layers <root> <name>=<folder>,...
//
// The layers are given lowest first. A file belongs to the layer of the deepest layer folder
// that holds it; files outside every layer folder (tests, tools, benchmarks) are not checked.
// An include names a file of the project when, read against the including file's folder and
// then against the root, it is a file there: "x.h", "../x.h" and <x.h> alike, since all of
// them compile while the root is an include directory. Such an include fails when it reaches
// a layer after the file's own.
//
// A unit is a header and its source (the path without its extension). Units that include
// each other, directly or around a loop, fail the build.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string name;
    std::string folder;  // relative to the root, no trailing slash
};

struct Include {
    std::string file;  // the including file, relative to the root
    int line = 0;
    std::string text;    // as written, with its quotes or brackets
    std::string target;  // the project file it names, relative to the root
};

// The layer index of a path relative to the root (the deepest layer folder holding it), or
// -1 when no layer folder holds it.
int layer_of(const std::vector<Layer>& layers, const std::string& path) {
    int best = -1;
    size_t best_length = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string head = layers[i].folder + "/";
        if (path.compare(0, head.size(), head) == 0 && head.size() > best_length) {
            best = static_cast<int>(i);
            best_length = head.size();
        }
    }
    return best;
}

std::string unit_of(const std::string& path) { return fs::path(path).replace_extension().generic_string(); }

// The project file an include names, relative to the root, if there is one. A name that
// climbs out of the root names no project file.
std::optional<std::string> resolve(const fs::path& root, const std::string& including,
                                   const std::string& name) {
    const fs::path bases[] = {fs::path(including).parent_path(), fs::path()};
    for (const fs::path& base : bases) {
        const fs::path relative = (base / name).lexically_normal();
        const std::string text = relative.generic_string();
        if (relative.empty() || relative.is_absolute() || text == ".." || text.compare(0, 3, "../") == 0)
            continue;
        std::error_code error;
        if (fs::is_regular_file(root / relative, error)) return text;
    }
    return std::nullopt;
}

// The includes of one file: the name between the quotes or brackets of each #include line.
std::vector<std::pair<int, std::string>> includes_of(const fs::path& path) {
    std::vector<std::pair<int, std::string>> found;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#') continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        at = line.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) continue;
        const char close = line[at] == '"' ? '"' : '>';
        const size_t end = line.find(close, at + 1);
        if (end == std::string::npos) continue;
        found.emplace_back(number, line.substr(at, end - at + 1));
    }
    return found;
}

std::vector<Layer> parse_layers(const std::string& text) {
    std::vector<Layer> layers;
    std::stringstream list(text);
    std::string entry;
    while (std::getline(list, entry, ',')) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) return {};
        std::string folder = entry.substr(equals + 1);
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        layers.push_back({entry.substr(0, equals), folder});
    }
    return layers;
}

// Tarjan's strongly connected components over the units; only knots of two or more units
// are returned (a unit's own header and source are one node, so none loops on itself).
std::vector<std::vector<std::string>> knots_of(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> knots;
    int next = 0;
    // Iterative, so that a long chain of units cannot exhaust the call stack.
    struct Frame {
        std::string unit;
        std::set<std::string>::const_iterator edge, end;
    };
    static const std::set<std::string> none;
    auto successors = [&](const std::string& unit) -> const std::set<std::string>& {
        auto found = edges.find(unit);
        return found == edges.end() ? none : found->second;
    };
    for (const auto& [start, unused] : edges) {
        if (index.count(start)) continue;
        std::vector<Frame> frames;
        auto enter = [&](const std::string& unit) {
            index[unit] = low[unit] = next++;
            stack.push_back(unit);
            on_stack.insert(unit);
            const auto& out = successors(unit);
            frames.push_back({unit, out.begin(), out.end()});
        };
        enter(start);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frame.edge != frame.end) {
                const std::string next_unit = *frame.edge++;
                if (!index.count(next_unit)) enter(next_unit);
                else if (on_stack.count(next_unit))
                    low[frame.unit] = std::min(low[frame.unit], index[next_unit]);
                continue;
            }
            const std::string unit = frame.unit;
            frames.pop_back();
            if (!frames.empty()) low[frames.back().unit] = std::min(low[frames.back().unit], low[unit]);
            if (low[unit] != index[unit]) continue;
            std::vector<std::string> knot;
            std::string member;
            do {
                member = stack.back();
                stack.pop_back();
                on_stack.erase(member);
                knot.push_back(member);
            } while (member != unit);
            if (knot.size() > 1) {
                std::sort(knot.begin(), knot.end());
                knots.push_back(std::move(knot));
            }
        }
    }
    std::sort(knots.begin(), knots.end());
    return knots;
}

// A shortest loop through the first unit of a knot, as the units along it (first again at
// the end): the quickest way for a reader to see the knot.
std::vector<std::string> loop_through(const std::vector<std::string>& knot,
                                      const std::map<std::string, std::set<std::string>>& edges) {
    const std::set<std::string> members(knot.begin(), knot.end());
    const std::string& start = knot.front();
    std::map<std::string, std::string> came_from;
    std::vector<std::string> frontier{start};
    while (!frontier.empty()) {
        std::vector<std::string> following;
        for (const std::string& unit : frontier) {
            auto out = edges.find(unit);
            if (out == edges.end()) continue;
            for (const std::string& next : out->second) {
                if (!members.count(next)) continue;
                if (next == start) {
                    std::vector<std::string> loop{start};
                    for (std::string at = unit; at != start; at = came_from[at]) loop.push_back(at);
                    loop.push_back(start);
                    std::reverse(loop.begin(), loop.end());
                    return loop;
                }
                if (!came_from.count(next)) {
                    came_from[next] = unit;
                    following.push_back(next);
                }
            }
        }
        frontier = std::move(following);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <root> <name>=<folder>,...\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<Layer> layers = parse_layers(argv[2]);
    if (layers.empty()) {
        std::fprintf(stderr, "check_layers: the layers must be given as name=folder,...\n");
        return 2;
    }
    // Every header and source of every layer folder, each once: a folder inside another
    // layer's folder is walked twice but kept once.
    std::set<std::string> files;
    for (const Layer& layer : layers) {
        std::error_code error;
        const fs::path folder = root / layer.folder;
        if (!fs::is_directory(folder, error)) continue;
        for (auto it = fs::recursive_directory_iterator(folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::path& path = it->path();
            const std::string extension = path.extension().string();
            if (it->is_regular_file(error) && (extension == ".h" || extension == ".cpp"))
                files.insert(fs::relative(path, root).generic_string());
        }
    }

    int upward = 0;
    std::map<std::string, std::set<std::string>> edges;  // unit -> units it includes
    std::map<std::pair<std::string, std::string>, std::vector<Include>> edge_includes;
    for (const std::string& file : files) {
        const int own = layer_of(layers, file);
        const std::string unit = unit_of(file);
        edges[unit];
        for (const auto& [line, text] : includes_of(root / file)) {
            const std::string name = text.substr(1, text.size() - 2);
            const std::optional<std::string> target = resolve(root, file, name);
            if (!target) continue;  // a system or generated header
            const int used = layer_of(layers, *target);
            if (used > own) {
                std::fprintf(stderr,
                             "%s:%d: error: #include %s reaches %s of the layer %s, above "
                             "this file's layer %s\n",
                             file.c_str(), line, text.c_str(), target->c_str(), layers[used].name.c_str(),
                             layers[own].name.c_str());
                ++upward;
            }
            if (used < 0) continue;  // product code including test or tool code: not a unit of the product
            const std::string used_unit = unit_of(*target);
            if (used_unit == unit) continue;
            edges[unit].insert(used_unit);
            edge_includes[{unit, used_unit}].push_back({file, line, text, *target});
        }
    }

    int failing_knots = 0;
    for (const std::vector<std::string>& knot : knots_of(edges)) {
        const std::set<std::string> members(knot.begin(), knot.end());
        std::string loop;
        for (const std::string& unit : loop_through(knot, edges)) loop += (loop.empty() ? "" : " -> ") + unit;
        ++failing_knots;
        std::string units;
        for (const std::string& unit : knot) units += " " + unit;
        std::fprintf(stderr, "error: cycle of %zu units:%s\n  for example %s\n", knot.size(), units.c_str(),
                     loop.c_str());
        // Every include between two units of the knot lies on some loop of it.
        for (const std::string& from : knot)
            for (const std::string& to : edges[from])
                if (members.count(to))
                    for (const Include& include : edge_includes[{from, to}])
                        std::fprintf(stderr, "  %s:%d: #include %s\n", include.file.c_str(), include.line,
                                     include.text.c_str());
    }
    if (upward > 0) std::fprintf(stderr, "%d include(s) point up the layers\n", upward);
    if (failing_knots > 0) std::fprintf(stderr, "%d cycle(s) of units\n", failing_knots);
    return upward > 0 || failing_knots > 0 ? 1 : 0;
}
