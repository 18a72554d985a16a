// The one box of a run that says why plandex.conf is not used.
#pragma once

// When the last read of plandex.conf failed and no box has said so yet this run: an error
// box naming the file, with the reason as its second line. Nothing otherwise.
void tell_unread_settings();
