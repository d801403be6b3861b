#pragma once
// The colour-blind palette as a player setting: kept in the preference store, applied to the painter's
// side palette. View only, so a recorded game replays to the same state whatever the setting.
namespace ZORV {

struct PaletteSetting {
    static constexpr const char* kColorBlindKey = "ZORV_ColorBlind";
    static bool IsColorBlind();
    // Stores the choice and draws with it from the next frame on.
    static void SetColorBlind(bool on);
    // The stored choice onto the painter (a new scene, a new run).
    static void Apply();
};

} // namespace ZORV
