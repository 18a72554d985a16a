// The preferences reader on any text. Asserts: no setting is longer than its field, and
// what it kept, written and read again, stays the same.
#include <string>
#include <string_view>

#include "app/preferences.h"
#include "fuzz/fuzz_support.h"
#include "level/paths.h"
#include "ui/menu_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool menus = false;
    if (!menus) {
        build_menu_items();
        menus = true;
    }
    set_default_preferences();
    apply_preference_text(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::check(game_path.size() <= DIRECTORY_SETTING_LENGTH + 1 &&
                    export_path.size() <= DIRECTORY_SETTING_LENGTH + 1 &&
                    swap_drive.size() <= SWAP_DRIVE_LENGTH + 1,
                "a setting longer than its field");
    const std::string written = preference_text();
    set_default_preferences();
    apply_preference_text(written);
    fuzz::check(preference_text() == written, "the written preferences read back different");
    return 0;
}
