/*
 * Measures how far two pictures differ, in one pass over their colour channels.
 */
#include "platform/render/render_image.h"

#include <cstdlib>

namespace engine {

ImageDiff CompareImages(const PixelImage& a, const PixelImage& b, int threshold) {
    ImageDiff d;
    // Two empty images also count as a mismatch, which keeps the divisions below from dividing by
    // zero.
    d.sameSize = a.width == b.width && a.height == b.height && !a.empty();
    if (!d.sameSize) {
        d.fractionOver = 1;
        d.maxDelta = 255;
        d.meanDelta = 255;
        return d;
    }
    size_t over = 0;
    double sum = 0;
    size_t n = size_t(a.width) * size_t(a.height);
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int delta = std::abs(int(a.rgba[i * 4 + size_t(c)]) - int(b.rgba[i * 4 + size_t(c)]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        d.maxDelta = std::max(d.maxDelta, worst);
        // A pixel counts once, by its worst channel: differences 3, 9 and 4 exceed threshold 8,
        // while exactly 8 would not.
        over += worst > threshold ? 1 : 0;
    }
    d.meanDelta = sum / double(n * 3);
    d.fractionOver = double(over) / double(n);
    return d;
}

} // namespace engine
