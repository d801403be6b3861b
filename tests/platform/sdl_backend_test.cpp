/*
 * Checks the SDL platform code by its results: decoded code points, text sizes, image differences,
 * a rendered picture and the reported locale. The offscreen test joins most of these parts: a
 * world is built, rendered through the backend, saved as a PNG and read back for pixel checks. The
 * font and render tests need the data folder under ZORV_SOURCE_DIR. The locale test changes an
 * environment variable of the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/render_image.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/system_locale.h"
#include "platform/engine/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(ZORV_SOURCE_DIR) / "data";

TEST(Utf8Decoding, ReadsCodePointsAndReplacesBrokenBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> cps;
    };
    // Literals with an "a" after a hex escape are split in two, because the escape takes in each
    // hex digit that follows and would swallow the "a".
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"cyrillic", "Жё", {0x416, 0x451}},
        {"three bytes", "\xE2\x98\x85", {0x2605}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"lone continuation",
         "\x80"
         "a",
         {0xFFFD, 'a'}},
        {"cut short", "a\xD0", {'a', 0xFFFD}},
        {"bad continuation",
         "\xD0"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> got;
        // The loop has no step of its own: NextCodePoint moves i forward and must use up at least
        // one byte even on broken input, or the loop would not end. After a bad lead byte the "a"
        // must still come out as itself.
        for (size_t i = 0; i < c.text.size();) {
            got.push_back(NextCodePoint(c.text, i));
        }
        EXPECT_EQ(got, c.cps);
    }
}

TEST(GlyphCacheMetrics, MeasuresLatinAndCyrillicWithTheBundledFont) {
    GlyphCache fonts(kData);
    ASSERT_TRUE(fonts.ok()) << "the bundled font is missing from data/fonts";
    Vec2 one = fonts.Measure("Ж", 20, false), two = fonts.Measure("ЖЖ", 20, false);
    EXPECT_GT(one.x, 8);
    // Two letters are twice as wide as one, give or take about one unit.
    EXPECT_NEAR(two.x, 2 * one.x, 1.01f);
    EXPECT_GT(one.y, 20);
    Vec2 big = fonts.Measure("Привет, world", 40, false), small = fonts.Measure("Привет, world", 20, false);
    EXPECT_NEAR(big.x / small.x, 2.0f, 0.1f);
    EXPECT_GT(fonts.Measure("Hello", 20, true).x, fonts.Measure("Hello", 20, false).x);
    EXPECT_FLOAT_EQ(fonts.Measure("", 20, false).x, 0);
}

TEST(GlyphCacheMetrics, WithoutAFontFallsBackToTheApproximation) {
    GlyphCache fonts(fs::path(ZORV_SOURCE_DIR) / "no-such-folder");
    EXPECT_FALSE(fonts.ok());
    // A cache that failed to load still has to measure, with the same numbers as the approximate
    // measurer.
    Vec2 got = fonts.Measure("abcd", 10, false), want = ApproxTextMeasurer().Measure("abcd", 10, false);
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
}

TEST(ImageComparison, CountsPixelsBeyondTheThreshold) {
    PixelImage a;
    a.width = 4;
    a.height = 2;
    // Four bytes per pixel: 4 x 2 pixels make 32 bytes.
    a.rgba.assign(4 * 2 * 4, 100);
    PixelImage b = a;
    EXPECT_EQ(CompareImages(a, b, 0).maxDelta, 0);
    b.rgba[5 * 4 + 1] = 170; // one pixel's green off by 70
    b.rgba[2 * 4 + 3] = 0;   // alpha does not count
    ImageDiff d = CompareImages(a, b, 40);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.maxDelta, 70);
    EXPECT_DOUBLE_EQ(d.fractionOver, 1.0 / 8);
    // The threshold itself is still tolerated: a difference of 70 is not over 70.
    EXPECT_DOUBLE_EQ(CompareImages(a, b, 70).fractionOver, 0);
    // 8 x 1 has as many bytes as 4 x 2, so only comparing width and height tells the two apart. A
    // size mismatch counts as wholly different, fraction 1.
    PixelImage c = a;
    c.width = 8;
    c.height = 1;
    EXPECT_FALSE(CompareImages(a, c, 40).sameSize);
    EXPECT_DOUBLE_EQ(CompareImages(a, c, 40).fractionOver, 1);
}

// The whole software path without a display: paint, rasterise, write the PNG, read it back.
TEST(OffscreenBackend, DrawsTheWorldAndTextIntoAPicture) {
    BackendOptions bo;
    bo.width = 160;
    bo.height = 120;
    bo.dataDir = kData;
    std::string why;
    auto target = SdlBackend::OpenOffscreen(bo, &why);
    ASSERT_NE(target, nullptr) << why;
    World w;
    w.MakeCurrent();
    auto* cam = w.CreateObject("Cam")->AddComponent<Camera>();
    cam->backgroundColor = {1, 0, 0, 1};
    GameObject* box = w.CreateObject("Box");
    box->transform().SetPosition({0, -0.5f, 3});
    auto* m = box->AddComponent<MeshRenderer>();
    m->color = {0, 1, 0, 1};
    // Lighting could change the green, and the centre pixel is expected to be exactly 255.
    m->unlit = true;
    GameObject* label = w.CreateObject("Label");
    label->transform().SetPosition({0, 0.75f, 3});
    auto* t = label->AddComponent<FloatingText>();
    t->text = "Жёлтый";
    t->color = {1, 1, 0, 1};
    t->offset = {};
    t->height = 0.3f;
    target->Render(w);
    fs::path file = fs::path(testing::TempDir()) / "zorv_offscreen_test.png";
    ASSERT_TRUE(target->SaveScreenshot(file));
    PixelImage img;
    ASSERT_TRUE(ReadPng(file, img, &why)) << why;
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 120);
    const uint8_t* centre = img.At(80, 60);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    const uint8_t* corner = img.At(2, 2);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 0);
    // The label above the box: some pixels turn yellow where glyphs are, none where they are not.
    int yellow = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 160; ++x) {
            const uint8_t* p = img.At(x, y);
            // The pure red background fails the green test and the pure green box fails the red
            // one, so only label pixels are counted.
            yellow += p[0] > 200 && p[1] > 200 && p[2] < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 30) << "no text drawn: is the font loaded?";
    EXPECT_LT(yellow, 160 * 40 / 2);
    fs::remove(file);
}

TEST(SystemLocale, FollowsTheEnvironmentWhenSdlAnswersFromIt) {
    const char* saved = std::getenv("LANGUAGE");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string keep = saved ? saved : "";
    setenv("LANGUAGE", "ru_RU:en_US", 1);
    EXPECT_EQ(EnvironmentLocales().front(), "ru_RU");
    std::vector<std::string> all = SystemLocales();
    ASSERT_FALSE(all.empty());
    // Only the language is compared; the region part is left open.
    EXPECT_EQ(all.front().substr(0, 2), "ru");
    if (saved) {
        setenv("LANGUAGE", keep.c_str(), 1);
    } else {
        unsetenv("LANGUAGE");
    }
}

} // namespace
