// Compares what an X window shows with a colour screen shot (PNG), for the idle benchmark:
// it proves that the window measured shows the main screen, not a screen before it.
// Usage: bench_window_shot WINDOW_ID SHOT.png   (the window at scale 1, on $DISPLAY)
// Prints "same" and exits 0 when every pixel matches; otherwise how many differ, exit 1;
// exit 2 when the window or the shot cannot be read.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool read_png(const char* path, std::vector<uint8_t>& rgb, unsigned& w, unsigned& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path)) return false;
    img.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    w = img.width;
    h = img.height;
    return true;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_window_shot WINDOW_ID SHOT.png\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (!*argv[1] || *end) {
        std::fprintf(stderr, "bench_window_shot: not a window id: %s\n", argv[1]);
        return 2;
    }
    std::vector<uint8_t> want;
    unsigned w = 0, h = 0;
    if (!read_png(argv[2], want, w, h)) {
        std::fprintf(stderr, "bench_window_shot: cannot read %s\n", argv[2]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_window_shot: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    XWindowAttributes a;
    XImage* img = nullptr;
    if (XGetWindowAttributes(d, window, &a) && unsigned(a.width) == w && unsigned(a.height) == h)
        img = XGetImage(d, window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "bench_window_shot: window %s is not %u x %u or cannot be read\n", argv[1], w,
                     h);
        XCloseDisplay(d);
        return 2;
    }
    long differ = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(img, int(x), int(y));
            const uint8_t* q = &want[(size_t(y) * w + x) * 3];
            const unsigned long rgb = (unsigned long)q[0] << 16 | (unsigned long)q[1] << 8 | q[2];
            if ((p & 0xffffff) != rgb) ++differ;
        }
    XDestroyImage(img);
    XCloseDisplay(d);
    if (differ) {
        std::printf("%ld of %u pixels differ\n", differ, w * h);
        return 1;
    }
    std::printf("same\n");
    return 0;
}
