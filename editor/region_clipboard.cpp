/*
 * Keeps one region in memory beside its text form on the desktop clipboard, so a copy still pastes
 * here when the desktop refuses it. A paste asks the desktop first and falls back on the held
 * region; a desktop region that parses replaces the held one.
 */
#include "editor/region_clipboard.h"

#include <cstdio>
#include <string>

#include "gfx/clipboard.h"
#include "ui/dialog_boxes.h"

namespace {

Region held;

}  // namespace

const Region& region_clipboard() { return held; }

int keep_region(const Region& r) {
    held = r;
    if (gfx::put_clipboard_text(region_text(r))) return 1;
    // The copy still works within this editor; only another program misses it.
    std::fputs("the desktop clipboard did not take the region\n", stderr);
    return 0;
}

int region_to_paste(Region* out) {
    std::string text;
    bool too_large = false;
    if (gfx::clipboard_text(&text, &too_large)) {
        Region r;
        std::string why;
        switch (parse_region_text(text, &r, &why)) {
            case REGION_TEXT_OK:
                // Copied before the move below, which may leave r emptied; later pastes can then
                // fall back on this region.
                held = r;
                *out = std::move(r);
                return 1;
            case REGION_TEXT_DAMAGED:
                report_error("Damaged Region on the %s", "Clipboard", why.c_str());
                // No fallback here: the held region is kept, but not pasted in place of the
                // damaged one.
                return 0;
            default:
                if (region_empty(held)) {
                    message_box("The Clipboard Holds No Region");
                    return 0;
                }
                message_box("Clipboard Holds Other Text: Pasting the Last Region Copied");
                break;
        }
    }
    if (too_large && region_empty(held)) {
        const std::string reason = "it holds more than " + std::to_string(gfx::CLIPBOARD_TEXT_LIMIT) +
                                   " bytes of text, more than any region";
        report_error("The Text on the %s Is Too Large to Paste", "Clipboard", reason.c_str());
        return 0;
    }
    if (too_large) message_box("Clipboard Text Too Large: Pasting the Last Region Copied");
    if (region_empty(held)) {
        message_box("Nothing to Paste: Select and Copy a Region First");
        return 0;
    }
    *out = held;
    return 1;
}

// Text is not parsed here, so 1 does not promise that region_to_paste succeeds; a held region
// answers without asking the desktop.
int paste_possible() {
    if (!region_empty(held)) return 1;
    std::string text;
    bool too_large = false;
    // Too large still enables Paste, which then says so.
    return gfx::clipboard_text(&text, &too_large) || too_large ? 1 : 0;
}
