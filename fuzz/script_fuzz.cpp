// Scripts: the input is a script's text, run on a level file of two levels under small
// budgets, its changes saved when it ended well, as plandex-levels run does. Asserts: a
// run that failed (an error, a budget, the sandbox) names the script and leaves the file
// byte for byte as it was, with no backup; one that ended well and changed nothing leaves
// it so too; one that changed levels leaves a file whose changed levels hold exactly the
// script's copies and whose other levels are as they were, its backup the old file.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "io/file_io.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "script/script_engine.h"

namespace {

std::vector<uint8_t> file_bytes(const char* name) {
    std::vector<uint8_t> bytes;
    fuzz::check(read_whole_file(name, uint64_t(1) << 26, bytes) == 1, "the level file cannot be read");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_directory();
    game_path = export_path = work_path = "";
    static std::vector<uint8_t> original;
    static std::unique_ptr<ThreePlanes> levels[LEVEL_COUNT];
    if (original.empty()) {
        fuzz::read_demo_definitions();
        std::unique_ptr<LevelFile> f = new_level_file("made.rtl");
        for (int n : {0, 3}) {
            fuzz::check(switch_level(*f, n, 1) == 1, "making the level file");
            for (int p = 0; p < PLANE_COUNT; ++p)
                for (std::size_t i = 0; i < PLANE_CELLS; ++i)
                    f->planes[p].cells[i] = uint16_t((i * (n + 1) + p) % 7);
            fuzz::check(mark_modified(*f) == 1, "making the level file");
            levels[n] = std::make_unique<ThreePlanes>();
            std::memcpy(levels[n]->planes, f->planes, sizeof f->planes);
        }
        fuzz::check(save_level_file(*f, "made.rtl") == 1, "making the level file");
        original = file_bytes("made.rtl");
    }
    fuzz::check(replace_file("run.rtl", original) == 1, "writing the level file");
    std::filesystem::remove("run.bak");

    std::unique_ptr<LevelFile> lf = open_level_file("run.rtl");
    fuzz::check(lf && lf->is_open, "the level file cannot be opened");
    ScriptRun run;
    run.name = "fuzz.lua";
    run.file = lf.get();
    run.file_name = "run.rtl";
    run.args = {"0", "1", "2", "3", "3"};
    run.instruction_budget = 2000000;
    run.memory_budget = 8 << 20;
    ScriptOutcome outcome;
    run_script_text(std::string(reinterpret_cast<const char*>(data), size), run, outcome);
    if (!outcome.ok) {
        fuzz::check(outcome.error.rfind("fuzz.lua", 0) == 0, "an error that does not name the script");
        fuzz::check(file_bytes("run.rtl") == original, "a failed script changed the file");
        fuzz::check(!std::filesystem::exists("run.bak"), "a failed script made a backup");
        return 0;
    }
    const std::vector<int> changed = changed_levels(outcome.levels);
    int saved = -1;
    Failure why;
    fuzz::check(save_script_changes(*lf, outcome.levels, "run.rtl", &why, &saved) == 1, "the save failed");
    fuzz::check(saved == int(changed.size()), "the save took other levels than those changed");
    if (changed.empty()) {
        fuzz::check(file_bytes("run.rtl") == original, "a script that changed nothing changed the file");
        return 0;
    }
    fuzz::check(file_bytes("run.bak") == original, "the backup is not the old file");
    std::unique_ptr<LevelFile> again = open_level_file("run.rtl");
    fuzz::check(again && again->is_open, "the saved file cannot be opened");
    auto planes = std::make_unique<ThreePlanes>();
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        fuzz::check((again->directory[n].used != 0) == (levels[n] != nullptr), "the used levels changed");
        if (!levels[n]) continue;
        fuzz::check(load_level_planes(*again, n, planes->planes) == 1, "a saved level cannot be read");
        const bool was_changed = std::find(changed.begin(), changed.end(), n) != changed.end();
        const MapPlane* want = was_changed ? outcome.levels.copies[n]->planes : levels[n]->planes;
        fuzz::check(fuzz::same_planes(planes->planes, want), "a saved level is not what it should be");
    }
    return 0;
}
