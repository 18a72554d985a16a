// The game's pictures as the first-person view draws them: decoded once from the resource
// file, kept column after column, with the pixels a sprite leaves see-through.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// Pictures are kept at most this many texels a side; a larger one is thinned evenly.
constexpr int WALK_PICTURE_MAX_SIDE = 256;

struct WalkPicture {
    int width = 0, height = 0;    // texels, 1..WALK_PICTURE_MAX_SIDE once loaded
    std::vector<uint8_t> texels;  // palette indexes, column after column: x * height + y
    std::vector<uint8_t> opaque;  // same layout: 1 where the picture has a pixel of its own
};

// Finds a picture by a definition's name (lump name plus kind character). Returns false,
// leaving *out alone, when there is none to draw.
using PictureLoader = std::function<bool(const char* name, WalkPicture* out)>;

// The loader of the open resource file (resources/wad.h): false for an empty name, a name
// of kind '?', a lump the directory does not hold, or bytes that make no picture of the
// name's kind. Pixels the picture does not cover keep the viewer's background colour and
// are marked see-through.
bool load_wad_picture(const char* name, WalkPicture* out);
