// Picture checks for the end-to-end tests:
//   zorv_image_tool diff ACTUAL EXPECTED THRESHOLD MAX_FRACTION   passes when few pixels differ much
//   zorv_image_tool probe FILE X Y                                prints the pixel's "R G B"
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/render_image.h"

// The exit status is the result a caller acts on: 0 for a pass, 1 for pictures that differ too
// much, 2 for unreadable input, a point outside the picture or wrong usage.
int main(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    std::string why;
    if (cmd == "diff" && argc == 6) {
        engine::PixelImage a, b;
        // The expected picture is not read once the actual one fails, so the message belongs to
        // the first failure.
        if (!engine::ReadPng(argv[2], a, &why) || !engine::ReadPng(argv[3], b, &why)) {
            std::fprintf(stderr, "cannot read: %s\n", why.c_str());
            return 2;
        }
        engine::ImageDiff d = engine::CompareImages(a, b, std::atoi(argv[4]));
        double limit = std::atof(argv[5]);
        std::printf("size %dx%d vs %dx%d, max channel delta %d, mean %.3f, pixels over threshold %.4f%% "
                    "(limit %.4f%%)\n",
                    a.width, a.height, b.width, b.height, d.maxDelta, d.meanDelta, d.fractionOver * 100,
                    limit * 100);
        // MAX_FRACTION is a fraction, not a percentage: 0.01 prints as 1.0000%. A fraction equal
        // to the limit still passes, while differing sizes fail whatever the limit.
        return d.sameSize && d.fractionOver <= limit ? 0 : 1;
    }
    if (cmd == "probe" && argc == 5) {
        engine::PixelImage a;
        if (!engine::ReadPng(argv[2], a, &why)) {
            std::fprintf(stderr, "cannot read: %s\n", why.c_str());
            return 2;
        }
        int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        // Must come before At: valid coordinates run from 0 to width - 1 and height - 1.
        if (x < 0 || y < 0 || x >= a.width || y >= a.height) {
            std::fprintf(stderr, "(%d, %d) is outside the %dx%d picture\n", x, y, a.width, a.height);
            return 2;
        }
        const uint8_t* p = a.At(x, y);
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
        return 0;
    }
    std::fprintf(stderr, "usage: %s diff ACTUAL EXPECTED THRESHOLD MAX_FRACTION | probe FILE X Y\n", argv[0]);
    return 2;
}
