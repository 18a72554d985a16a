// The region clipboard: the last region copied (or taken from the desktop clipboard). It
// outlives level switches and the closing and opening of files.
#pragma once
#include "level/region.h"

// The region held; the empty region before the first copy.
const Region& region_clipboard();
// Keeps `r` and puts its text form on the desktop clipboard. Returns 0 when the desktop
// refused the text (the region is kept all the same).
int keep_region(const Region& r);

// The region a paste writes, in *out: the desktop clipboard's when it holds the region
// text (it is then kept, too), else the one held. With text of another kind on the desktop
// clipboard a box says so first; a damaged region text is refused with its reason. Returns
// 0, after its box, when there is nothing to paste.
int region_to_paste(Region* out);
// 1 when a paste has something to start from: a region held, or text on the desktop
// clipboard (asking the desktop costs a round trip: not for every pass).
int paste_possible();
