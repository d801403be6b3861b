#pragma once
// Pictures as plain RGBA pixels, and a tolerant comparison of two of them: golden-image tests pass when few
// pixels differ by more than a threshold, so small font or rounding changes between machines still pass
// while a broken renderer or a missing font fails.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the top, 4 bytes a pixel
    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

struct ImageDiff {
    bool sameSize = false;
    int maxDelta = 0;        // largest channel difference of any pixel
    double meanDelta = 0;    // mean channel difference over every pixel and colour channel
    double fractionOver = 0; // share of pixels with a channel differing by more than the threshold
};

// Alpha is ignored: screenshots are opaque.
ImageDiff CompareImages(const PixelImage& a, const PixelImage& b, int threshold);

// PNG through SDL2_image; false with the reason in `why`.
bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string* why = nullptr);

} // namespace engine
