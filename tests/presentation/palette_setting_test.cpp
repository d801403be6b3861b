// The colour-blind palette: the choice is kept in the preferences, and while it is on the sides' colours
// are drawn as blue and amber with larger side marks; other colours and the state hash are left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"
#include "presentation/palette_setting.h"
#include "support/temp_dir.h"

using namespace engine;
using ZORV::PaletteSetting;

namespace {

EngineOptions FreshPrefs() {
    EngineOptions o;
    o.prefsDir = zorv_test::UniqueTempDir("palette_prefs");
    std::filesystem::remove_all(o.prefsDir);
    std::filesystem::create_directories(o.prefsDir);
    return o;
}

struct PaletteTest : ::testing::Test {
    ~PaletteTest() override {
        SidePalette::colorBlind = false;
        std::filesystem::remove_all(opts.prefsDir);
    }
    // The parts a renderer of one side draws: body, then its spike mark.
    std::vector<MeshPart> Parts(Color side) {
        GameObject* o = eng.world().CreateObject("Unit");
        auto* r = o->AddComponent<MeshRenderer>();
        r->color = side;
        r->detail = "spike";
        r->detailColor = side;
        std::vector<MeshPart> out;
        r->GetParts(out);
        return out;
    }
    EngineOptions opts = FreshPrefs();
    Engine eng{opts};
};

constexpr Color kBlue{0.184f, 0.486f, 0.965f, 1}, kOrange{0.949f, 0.549f, 0.157f, 1};
constexpr Color kGrey{0.8f, 0.8f, 0.8f, 1};

} // namespace

TEST_F(PaletteTest, SwapsOnlyTheSideColoursAndGrowsTheMarks) {
    const std::vector<MeshPart> before = Parts(kOrange);
    ASSERT_EQ(before.size(), 2u);
    PaletteSetting::SetColorBlind(true);
    struct Case {
        const char* name;
        Color from;
        bool changes;
    };
    for (const Case& c : {Case{"blue", kBlue, true}, Case{"orange", kOrange, true}, Case{"grey", kGrey, false}}) {
        SCOPED_TRACE(c.name);
        const std::vector<MeshPart> parts = Parts(c.from);
        EXPECT_EQ(parts[0].color == c.from, !c.changes);
        EXPECT_EQ(parts[1].color, parts[0].color); // the mark follows its side
    }
    // Orange becomes amber: far from red, with much more green than before.
    const Color amber = Parts(kOrange)[0].color;
    EXPECT_GT(amber.g, kOrange.g + 0.15f);
    EXPECT_NEAR(Parts(kOrange)[1].size.y, before[1].size.y * 2, 1e-5f);
    PaletteSetting::SetColorBlind(false);
    EXPECT_EQ(Parts(kOrange)[0].color, kOrange);
    EXPECT_NEAR(Parts(kOrange)[1].size.y, before[1].size.y, 1e-5f);
}

TEST_F(PaletteTest, TheChoiceIsKeptForTheNextRunAndIsNoState) {
    Parts(kOrange);
    const uint64_t hash = eng.StateHash();
    PaletteSetting::SetColorBlind(true);
    EXPECT_EQ(eng.StateHash(), hash);
    EXPECT_TRUE(PaletteSetting::IsColorBlind());
    {
        SidePalette::colorBlind = false; // a new process starts plain
        Engine next(opts);
        PaletteSetting::Apply();
        EXPECT_TRUE(SidePalette::colorBlind);
        EXPECT_EQ(next.prefs().GetInt(PaletteSetting::kColorBlindKey), 1);
    }
}
