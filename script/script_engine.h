// Running a Lua script on a level file: the plandex.* interface (docs/scripting.md), in a
// sandbox of Lua's base (without files or binary chunks), string, table, math and utf8
// libraries, under a budget of instructions and of memory. The script changes copies of
// the levels only (script/script_levels.h); the caller takes them after a run that ended
// well.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "level/region.h"
#include "script/script_levels.h"

constexpr uint64_t SCRIPT_INSTRUCTION_BUDGET = 1000000000;      // Lua instructions
constexpr uint64_t SCRIPT_MEMORY_BUDGET = uint64_t(256) << 20;  // bytes Lua may hold
constexpr uint64_t SCRIPT_FILE_LIMIT = uint64_t(4) << 20;       // a longer script is refused

struct ScriptRun {
    std::string name;                 // the script's file as named in messages
    const LevelFile* file = nullptr;  // required; read through ScriptLevels, never changed
    std::string file_name;            // what plandex.file() returns
    int current_level = -1;           // plandex.current(): the editor's level; -1 none
    bool has_selection = false;       // plandex.selection()
    CellRect selection;
    const Region* clipboard = nullptr;  // plandex.clipboard(); null or empty: none
    std::vector<std::string> args;      // arg[1] and on
    uint64_t instruction_budget = SCRIPT_INSTRUCTION_BUDGET;
    uint64_t memory_budget = SCRIPT_MEMORY_BUDGET;
    // Each line print writes, without its line break.
    std::function<void(const std::string&)> output;
    // plandex.report(level, x, y, text).
    std::function<void(int level, int x, int y, const std::string& text)> report;
    // plandex.rule(name, code, ...): a rule of the level checker (check/check_rules.h).
    // Returns null when taken, else why not (the script's error). Null: no rules here.
    std::function<const char*(const std::string& name, const std::vector<uint16_t>& codes)> rule;
    // Asked every few thousand instructions; true stops the script ("stopped").
    std::function<bool()> should_stop;
};

struct ScriptOutcome {
    bool ok = false;       // ended without an error: its changes may be taken
    bool stopped = false;  // should_stop said so
    std::string error;     // "name:line: what", or what stopped it
    ScriptLevels levels;   // the copies, changed or not
};

// Reads the script file `path` (a regular file of at most SCRIPT_FILE_LIMIT bytes) and
// runs it. out.ok is false, with the reason in out.error, when it cannot be read, does
// not compile, raises an error, uses up a budget or is stopped.
void run_script_file(const std::string& path, const ScriptRun& run, ScriptOutcome& out);
// The same for script text held in memory.
void run_script_text(const std::string& text, const ScriptRun& run, ScriptOutcome& out);
