/*
 * Runs a folder's rules script against one level and gathers what it declares and reports into a
 * CheckRules. The script engine calls back during the run: each rule call goes through take_rule,
 * which stores the codes or returns the refusal text, and each report becomes a finding. A failed
 * run leaves no partial rules behind.
 */
#include "check/check_rules.h"

#include <sys/stat.h>

#include "script/script_engine.h"

namespace {

// One plandex.rule call taken into `rules`; null, or why it is refused.
const char* take_rule(CheckRules& rules, const std::string& name, const std::vector<uint16_t>& codes) {
    if (name == "start") {
        if (codes.empty()) return "plandex.rule(\"start\", CODE, ...) names at least one object code";
        rules.starts.insert(rules.starts.end(), codes.begin(), codes.end());
        return nullptr;
    }
    if (name == "key") {
        if (codes.size() < 2) return "plandex.rule(\"key\", KEY, DOOR, ...) names a key and its doors";
        // The first code is the key and the rest are its doors: codes 5, 90, 91 give key 5 with
        // doors 90 and 91.
        rules.keys.push_back(CheckKey{codes[0], {codes.begin() + 1, codes.end()}});
        return nullptr;
    }
    if (name == "needs" || name == "passes") {
        // The plane must be checked first because it indexes rules.passes below.
        if (codes.size() < 2 || codes[0] >= PLANE_COUNT)
            return "plandex.rule(\"needs\" or \"passes\", PLANE, CODE, ...) names a plane 0..2 and codes";
        // Each "needs" call stays an entry of its own, while "passes" calls for the same plane add
        // to one list.
        if (name == "needs") rules.needs.push_back(CheckNeed{codes[0], {codes.begin() + 1, codes.end()}});
        else rules.passes[codes[0]].insert(rules.passes[codes[0]].end(), codes.begin() + 1, codes.end());
        return nullptr;
    }
    return "plandex.rule: the rules are \"start\", \"key\", \"passes\" and \"needs\"";
}

}  // namespace

// The folder must end with its separator, since none is added here.
std::string rules_path(const std::string& folder) { return folder + RULES_FILE_NAME; }

bool rules_script_exists(const std::string& folder) {
    struct stat st;
    return stat(rules_path(folder).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int run_rules_script(const std::string& path, const LevelFile& lf, const std::string& file_name, int n,
                     CheckRules& rules, std::string* why, uint64_t instructions) {
    rules = CheckRules{};
    ScriptRun run;
    run.name = RULES_FILE_NAME;
    run.file = &lf;
    run.file_name = file_name;
    run.current_level = n;
    run.instruction_budget = instructions;
    run.memory_budget = RULES_MEMORY_BUDGET;
    run.output = [](const std::string&) {};  // the rules print nowhere
    // Findings past 10000 are dropped silently, and the run goes on.
    run.report = [&](int level, int x, int y, const std::string& text) {
        // Findings of other levels wait for those levels' own run.
        if (level == n && rules.reported.size() < 10000)
            rules.reported.push_back(Finding{level, x, y, text, false});
    };
    run.rule = [&](const std::string& name, const std::vector<uint16_t>& codes) {
        return take_rule(rules, name, codes);
    };
    ScriptOutcome outcome;
    run_script_file(path, run, outcome);
    if (outcome.ok) return 1;
    // Discards whatever was gathered before the error.
    rules = CheckRules{};
    if (why) *why = outcome.error;
    return 0;
}
