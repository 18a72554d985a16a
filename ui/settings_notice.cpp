#include "ui/settings_notice.h"

#include "shell/screen_globals.h"
#include "shell/user_settings.h"
#include "ui/dialog_boxes.h"

namespace {
bool told = false;
}

void tell_unread_settings() {
    Failure why;
    if (told || user_settings_readable(&why)) return;
    // Shown only when a screen is there to show it; before that the next call tells it.
    if (!screen_context) return;
    told = true;
    report_error("%s Not Used This Run", "plandex.conf", why.what.c_str());
}
