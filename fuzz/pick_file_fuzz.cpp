// The pick file reader against the demo definitions' full lists, and the lists it makes.
// Asserts: a refused file gives a reason; the lists made stay within their size, and
// written out they read back.
#include <memory>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "pick/pick_file.h"
#include "pick/pick_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<PickLists> base;
    if (!base) {
        fuzz::read_demo_definitions();
        base.reset(new PickLists);
        build_full_lists(*base);
        reset_pick_views(*base, 20);
    }
    PickFileBlocks blocks;
    std::string error;
    if (!parse_pick_file(std::span<const uint8_t>(data, size), *base, blocks, error)) {
        fuzz::check(!error.empty(), "a refused pick file gave no reason");
        return 0;
    }
    static std::unique_ptr<PickLists> lists(new PickLists);
    *lists = *base;
    apply_pick_file(*lists, blocks);
    for (int p = 0; p < PICK_PLANES; ++p) {
        fuzz::check(lists->pick_view[p].count >= 0 && lists->pick_view[p].count <= PICK_LIST_SIZE,
                    "a pick list outside its size");
    }
    // What it made is written back as a file that reads the same.
    const std::string text = format_pick_file(*lists);
    PickFileBlocks again;
    fuzz::check(
        parse_pick_file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                        *base, again, error) == 1,
        "a written pick file cannot be read");
    return 0;
}
