// The game's rules for the level checker, read from the rules script beside the definitions
// ("rules.lua", docs/scripting.md): the player starts, the keys and the doors they open, the
// cells that can be passed although their codes block, the codes every level needs, and the
// findings the script reports itself. The script runs through the script engine, under a
// budget of its own, for one level at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "check/finding.h"
#include "level/level_file.h"

constexpr const char* RULES_FILE_NAME = "rules.lua";
constexpr uint64_t RULES_INSTRUCTION_BUDGET = 20000000;       // Lua instructions for one level
constexpr uint64_t RULES_MEMORY_BUDGET = uint64_t(32) << 20;  // bytes
// The editor runs the script after every change it makes: a smaller budget keeps it live.
constexpr uint64_t RULES_LIVE_INSTRUCTION_BUDGET = 2000000;

struct CheckKey {
    uint16_t key = 0;             // object code
    std::vector<uint16_t> doors;  // wall codes it opens
};

struct CheckNeed {
    int plane = 0;
    std::vector<uint16_t> codes;  // at least one of them in the plane
};

struct CheckRules {
    std::vector<uint16_t> starts;  // object codes of the player's start
    std::vector<CheckKey> keys;
    std::vector<uint16_t> passes[PLANE_COUNT];  // codes that let a walker through
    std::vector<CheckNeed> needs;
    std::vector<Finding> reported;  // plandex.report of the level checked
};

// Runs the rules script `path` for level n of lf (plandex.current() is n) within
// `instructions` and RULES_MEMORY_BUDGET; file_name is what plandex.file() returns. Returns 1
// with the rules in `rules`; 0 with the reason in *why when the script cannot be read, fails
// or uses up its budget (rules then empty).
int run_rules_script(const std::string& path, const LevelFile& lf, const std::string& file_name, int n,
                     CheckRules& rules, std::string* why, uint64_t instructions = RULES_INSTRUCTION_BUDGET);

// Where the rules script of the definitions in `folder` ("" the current folder) is, and
// whether it is there: a regular file named RULES_FILE_NAME.
std::string rules_path(const std::string& folder);
bool rules_script_exists(const std::string& folder);
