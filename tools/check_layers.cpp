// Holds every #include of the product to the order of the layers and keeps the units of the
// product free of cycles. Run on each build by the layer_check target:
//
//   check_layers <root> <name>=<folder>,... [<nm> <folder>=<library>...]
//
// The layers are given lowest first. A file belongs to the layer of the deepest layer folder
// that holds it; files outside every layer folder (tests, tools, benchmarks) are not checked.
// An include names a file of the project when, read against the including file's folder and
// then against the root, it is a file there: "x.h", "../x.h" and <x.h> alike, since all of
// them compile while the root is an include directory. Such an include fails when it reaches
// a layer after the file's own.
//
// A unit is a header together with every source file that defines what it declares: its
// own source (the path without its extension) and, with the built libraries given, every
// other source whose object defines a symbol the header declares (the libraries' symbols
// read with nm; each library holds the objects of the sources directly in its folder). A
// header that declares what another file defines thus cannot hide a loop. Units that
// include each other, directly or around a loop, fail the build.
#include <cxxabi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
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

// What a program run without a shell wrote on its standard output; false when it could not
// be run or failed.
bool output_of(const std::vector<std::string>& args, std::string& out) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        return false;
    }
    if (child == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool is_identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The qualified name of a symbol as its parts ({"map_tiles_internal", "layer_entry"}); empty
// for what no header declares by name: operators, destructors, template instances, and the
// compiler's own (vtables, guard variables, thunks).
std::vector<std::string> name_parts(const std::string& symbol) {
    if (symbol.compare(0, 2, "_Z") != 0)
        return is_identifier(symbol) ? std::vector<std::string>{symbol} : std::vector<std::string>{};
    int status = 0;
    char* text = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !text) return {};
    std::string name(text);
    std::free(text);
    name = name.substr(0, name.find('('));
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t end = name.find("::", at);
        parts.push_back(name.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    for (const std::string& part : parts)
        if (!is_identifier(part) || part == "operator") return {};
    return parts;
}

// What a header declares: the qualified names ("gfx::draw_text", "PushButton::check",
// "map_view") of what it names at namespace or class scope, outside parentheses and
// bodies, followed by "(", ";", "[", "=", "," or "{". Comments and texts in quotes are
// left out, so are inline bodies (what they call is not declared here).
std::set<std::string> declared_in(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string raw = whole.str();
    std::string code;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 2, "//") == 0) {
            while (i < raw.size() && raw[i] != '\n') ++i;
            code += '\n';
        } else if (raw.compare(i, 2, "/*") == 0) {
            const size_t end = raw.find("*/", i + 2);
            i = end == std::string::npos ? raw.size() : end + 1;
            code += ' ';
        } else if (raw[i] == '"' || raw[i] == '\'') {
            const char quote = raw[i];
            for (++i; i < raw.size() && raw[i] != quote && raw[i] != '\n'; ++i)
                if (raw[i] == '\\') ++i;
            code += ' ';
        } else if (raw[i] == '#') {  // a preprocessor line
            while (i < raw.size() && raw[i] != '\n') ++i;
            code += '\n';
        } else {
            code += raw[i];
        }
    }
    // The tokens: words, "::" and single characters.
    std::vector<std::string> tokens;
    for (size_t i = 0; i < code.size();) {
        const auto word_char = [&](size_t k) {
            return k < code.size() && (std::isalnum(static_cast<unsigned char>(code[k])) || code[k] == '_');
        };
        if (std::isspace(static_cast<unsigned char>(code[i]))) {
            ++i;
        } else if (word_char(i)) {
            size_t end = i;
            while (word_char(end)) ++end;
            tokens.push_back(code.substr(i, end - i));
            i = end;
        } else if (code.compare(i, 2, "::") == 0) {
            tokens.push_back("::");
            i += 2;
        } else {
            tokens.push_back(std::string(1, code[i++]));
        }
    }
    struct Scope {
        bool named = false;  // a namespace or class: what it holds is declared by name
        std::string name;    // empty for extern "C" (whose names are the namespace's)
    };
    std::vector<Scope> scopes;
    std::set<std::string> declared;
    int parens = 0;
    // Of the statement so far: what opens a scope at its "{".
    std::string key, key_name;
    bool saw_paren = false;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        if (token == "(") {
            ++parens;
            saw_paren = true;
        } else if (token == ")") {
            parens = std::max(0, parens - 1);
        } else if (token == "{") {
            Scope scope;
            if (parens == 0 && key == "namespace") scope = {!key_name.empty(), key_name};
            else if (parens == 0 && key == "extern") scope = {true, ""};
            else if (parens == 0 && (key == "struct" || key == "class" || key == "union") && !saw_paren)
                scope = {true, key_name};
            scopes.push_back(scope);
            key.clear();
            key_name.clear();
            saw_paren = false;
        } else if (token == "}") {
            if (!scopes.empty()) scopes.pop_back();
            key.clear();
            key_name.clear();
            saw_paren = false;
        } else if (token == ";") {
            key.clear();
            key_name.clear();
            saw_paren = false;
        } else if (token == "namespace" || token == "struct" || token == "class" || token == "union" ||
                   token == "extern" || token == "enum") {
            if (key.empty() || token != "extern") key = token;
        } else if (is_identifier(token)) {
            if (!key.empty() && key != "extern" && key_name.empty() && parens == 0) key_name = token;
            const std::string next = t + 1 < tokens.size() ? tokens[t + 1] : "";
            const bool qualified =
                t > 0 && (tokens[t - 1] == "::" || tokens[t - 1] == "." || tokens[t - 1] == ">");
            const bool all_named =
                std::all_of(scopes.begin(), scopes.end(), [](const Scope& s) { return s.named; });
            if (parens == 0 && all_named && !qualified && !next.empty() &&
                std::string("(;[=,{").find(next) != std::string::npos) {
                std::string name;
                for (const Scope& s : scopes)
                    if (!s.name.empty()) name += s.name + "::";
                declared.insert(name + token);
            }
        }
    }
    return declared;
}

bool declares(const std::set<std::string>& declared, const std::vector<std::string>& parts) {
    std::string name;
    for (const std::string& part : parts) name += (name.empty() ? "" : "::") + part;
    return declared.count(name) > 0;
}

// A symbol a source file of the product defines, for the header that declares it.
struct Definition {
    std::string source;  // relative to the root
    std::string symbol;  // as the object holds it
    std::vector<std::string> parts;
};

// The symbols the objects of `library` define and export, each with the source in
// `folder` it was built from. False, with a message, when nm cannot read the library.
bool definitions_of(const std::string& nm, const std::string& folder, const std::string& library,
                    std::vector<Definition>& out) {
    std::string listing;
    if (!output_of({nm, "-A", "-g", "--defined-only", library}, listing)) {
        std::fprintf(stderr, "check_layers: %s cannot list the symbols of %s\n", nm.c_str(), library.c_str());
        return false;
    }
    std::stringstream lines(listing);
    std::string line;
    const std::string head = library + ":";
    while (std::getline(lines, line)) {
        // library:member.cpp.o:value type symbol
        if (line.compare(0, head.size(), head) != 0) continue;
        const size_t member_end = line.find(':', head.size());
        const size_t symbol_at = line.rfind(' ');
        if (member_end == std::string::npos || symbol_at == std::string::npos || symbol_at < 2) continue;
        const char type = line[symbol_at - 1];
        // Code and data the object owns; weak and unique symbols (inline functions and
        // templates) are everybody's.
        if (std::string("TDBRGSC").find(type) == std::string::npos) continue;
        std::string member = line.substr(head.size(), member_end - head.size());
        if (member.size() > 2 && member.compare(member.size() - 2, 2, ".o") == 0)
            member.resize(member.size() - 2);
        const std::string symbol = line.substr(symbol_at + 1);
        std::vector<std::string> parts = name_parts(symbol);
        if (!parts.empty()) out.push_back({folder + "/" + member, symbol, std::move(parts)});
    }
    return true;
}

// The units as sets of paths without extension: each starts alone and takes in the
// sources that define what it declares.
struct Units {
    std::map<std::string, std::string> parent;
    std::string find(const std::string& u) {
        auto it = parent.find(u);
        if (it == parent.end() || it->second == u) return u;
        return it->second = find(it->second);
    }
    void join(const std::string& a, const std::string& b) {
        const std::string ra = find(a), rb = find(b);
        if (ra == rb) return;
        // The unit is named after the first of its paths.
        if (ra < rb) parent[rb] = ra, parent[ra] = ra;
        else parent[ra] = rb, parent[rb] = rb;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc == 4) {
        std::fprintf(stderr, "usage: %s <root> <name>=<folder>,... [<nm> <folder>=<library>...]\n", argv[0]);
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

    // A source that defines what a header of another name declares is of that header's
    // unit; why, for the report of a knot.
    Units units;
    std::map<std::string, std::vector<std::string>> joined_because;  // unit -> reasons
    if (argc > 3) {
        const std::string nm = argv[3];
        std::vector<Definition> definitions;
        for (int i = 4; i < argc; ++i) {
            const std::string entry = argv[i];
            const size_t equals = entry.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) {
                std::fprintf(stderr, "check_layers: a library must be given as folder=library, not %s\n",
                             entry.c_str());
                return 2;
            }
            if (!definitions_of(nm, entry.substr(0, equals), entry.substr(equals + 1), definitions)) return 2;
        }
        for (const std::string& header : files) {
            if (fs::path(header).extension() != ".h") continue;
            const std::set<std::string> declared = declared_in(root / header);
            std::set<std::string> sources;
            std::map<std::string, std::string> example;
            for (const Definition& d : definitions)
                if (unit_of(d.source) != unit_of(header) && files.count(d.source) &&
                    declares(declared, d.parts)) {
                    sources.insert(d.source);
                    example.emplace(d.source, d.parts.back());
                }
            for (const std::string& source : sources) {
                units.join(unit_of(header), unit_of(source));
                joined_because[unit_of(header)].push_back(source + " defines what " + header + " declares (" +
                                                          example[source] + ")");
            }
        }
    }
    // A unit's name in the reports: its paths without extension, the first naming it.
    std::map<std::string, std::set<std::string>> members_of;
    for (const std::string& file : files) members_of[units.find(unit_of(file))].insert(unit_of(file));
    const auto unit_name = [&](const std::string& unit) {
        std::string name = unit;
        for (const std::string& member : members_of[unit])
            if (member != unit) name += "+" + member;
        return name;
    };

    int upward = 0;
    std::map<std::string, std::set<std::string>> edges;  // unit -> units it includes
    std::map<std::pair<std::string, std::string>, std::vector<Include>> edge_includes;
    for (const std::string& file : files) {
        const int own = layer_of(layers, file);
        const std::string unit = units.find(unit_of(file));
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
            const std::string used_unit = units.find(unit_of(*target));
            if (used_unit == unit) continue;
            edges[unit].insert(used_unit);
            edge_includes[{unit, used_unit}].push_back({file, line, text, *target});
        }
    }

    int failing_knots = 0;
    for (const std::vector<std::string>& knot : knots_of(edges)) {
        const std::set<std::string> members(knot.begin(), knot.end());
        std::string loop;
        for (const std::string& unit : loop_through(knot, edges))
            loop += (loop.empty() ? "" : " -> ") + unit_name(unit);
        ++failing_knots;
        std::string names;
        for (const std::string& unit : knot) {
            names += ' ';
            names += unit_name(unit);
        }
        std::fprintf(stderr, "error: cycle of %zu units:%s\n  for example %s\n", knot.size(), names.c_str(),
                     loop.c_str());
        // A unit of several paths is one because of what its sources define.
        for (const std::string& unit : knot)
            for (const std::string& member : members_of[unit])
                for (const std::string& reason : joined_because[member])
                    std::fprintf(stderr, "  %s: %s\n", unit_name(unit).c_str(), reason.c_str());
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
