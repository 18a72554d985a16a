// The graphic viewer: one picture of the resource file, scaled to fit the picture box and
// centred in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/context.h"

constexpr int WAD_PICTURE_SIDE = 800;   // pixels a picture can hold in each direction
constexpr int WAD_BACKGROUND = 155;     // palette index of pixels no picture wrote
constexpr int PATCH_MAX_COLUMNS = 320;  // columns of a patch that are decoded

// A working picture: palette indexes, row after row with a stride of 800.
struct WadPicture {
    uint8_t pixels[WAD_PICTURE_SIDE * WAD_PICTURE_SIDE];
    int32_t height;
    int32_t width;
};

// Fixed when the viewer is set up.
struct WadViewerGeometry {
    int view_width = 0, view_height = 0;   // the view area, 4 inside the given rectangle
    int fit_width = 0, fit_height = 0;     // the largest size a picture is scaled to
    gfx::Context* view_context = nullptr;  // owned; null until the resource file opened
};
extern WadViewerGeometry wad_viewer;

// Opens file_name as the resource file (setting wad_available) and, when that works, sets
// the view area up inside (x1, y1)-(x2, y2) of the screen and clears it to colour 24.
// Returns 0 when the file cannot be opened; the viewer then draws nothing.
int open_wad_viewer(const char* file_name, int x1, int y1, int x2, int y2, gfx::Context* parent);

// Shows the picture a definition name stands for (lump name plus kind character).
// Returns 1 when a picture was drawn, 0 when a message was drawn instead (or the viewer
// is not set up).
int show_wad_graphic(const char* name);

// The pieces of show_wad_graphic.
// Every pixel to the background, width and height 0.
void clear_picture(WadPicture& picture);
// Decodes the bytes of one lump by its kind character into a cleared picture. Returns 1,
// or 0 when the bytes make no picture of that kind (an unknown kind, a header cut short,
// a width or height that is not positive). Nothing is read outside `lump`.
int decode_wad_picture(char kind, std::span<const uint8_t> lump, WadPicture& picture);
// The size a w x h picture is scaled to for a fit size of fit_w x fit_h (each at least 1).
void fit_picture_size(int w, int h, int fit_w, int fit_h, int* tw, int* th);
// Resamples n elements of src (every src_step bytes) to m elements of dst (every dst_step).
void resample_line(const uint8_t* src, int n, int src_step, uint8_t* dst, int m, int dst_step);
// Scales the picture to tw x th (at most 800 x 800), columns first, then rows.
void scale_picture(WadPicture& picture, int tw, int th);
