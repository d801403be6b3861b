#pragma once
// Saved progress: the one list of preference keys, and the general-progress store under "ZORV_".
// Every write reaches the disk before it returns (the platform's store writes through at once).
#include <functional>
#include <string>
#include <vector>

namespace ZORV {

class TDSave {
public:
    static constexpr const char* kFlag = "flag";
    static constexpr const char* kTargetLevel = "target_level";
    static constexpr const char* kRateDisabled = "is_rate_disabled";
    static constexpr const char* kHighestLvlID = "ZORV_HighestLvlID";
    static constexpr const char* kRscCount = "ZORV_RscCount";
    static constexpr const char* kRscPrefix = "ZORV_Rsc_";
    static constexpr const char* kPerkRsc = "ZORV_PerkRsc";
    static constexpr const char* kPerkCount = "ZORV_PerkCount";
    static constexpr const char* kPerkIDPrefix = "ZORV_PerkID_";
    // The language the player chose in a menu: 1 Russian, 0 English; absent until a menu switches it.
    static constexpr const char* kLanguage = "ZORV_Language";
    // Longest list read back; a larger stored count is damage, not progress.
    static constexpr int kMaxListCount = 1024;

    // First-launch marker: -1 until the first start-up stores 1.
    static int LoadFlag();
    static void StoreFlag(int value);
    // The level to play next, -1 when absent. Values the game never writes (below 2) read as absent.
    static int LoadTargetLevel();
    static void StoreTargetLevel(int level);
    static bool IsRateDisabled();
    static void SetRateDisabled(bool disabled);
    // "ru", "en", or empty when no menu has chosen one yet (the device's language then decides).
    static std::string LoadLanguage();
    // The language switch of every menu: the other language at once, and kept for later runs.
    static void ToggleLanguage();

    // The caches the save reads (the money manager's carry-over list, the perk manager's currency and
    // purchases). Their subsystems fill these; empty ones save nothing (0 entries, 0 currency).
    struct Sources {
        std::function<std::vector<int>()> cachedRsc;
        std::function<int()> cachedPerkRsc;
        std::function<std::vector<int>()> cachedPerks;
    };
    static inline Sources sources;

    static void SaveGeneralProgress();
    static void SaveGeneralProgress(int highestLevelID, const std::vector<int>& rsc, int perkRsc,
                                    const std::vector<int>& perkIDs);
    static std::vector<int> LoadRsc();
    static int LoadPerkRsc();
    static std::vector<int> LoadPerk();

    // One of the keys above (indexed keys included).
    static bool IsKnownKey(const std::string& key);

    // What the store looked like when the game started; each finding is logged as a warning.
    struct StoreReport {
        bool fresh = false;                   // no preference file yet
        bool corruptSetAside = false;         // an unreadable file was kept beside the store
        std::vector<std::string> unknownKeys; // from a later version; kept untouched
    };
    static StoreReport CheckStore();
};

} // namespace ZORV
