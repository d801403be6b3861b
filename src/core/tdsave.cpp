/*
 * Reads and writes progress and settings as integers in the engine's preference store. Single
 * values go through Get and Set, lists are a count plus numbered keys, and the general progress is
 * written as one batch. Without a current engine there is no store: loads fall back to defaults
 * and writes only log a warning. CheckStore inspects the store and reports without changing it.
 */
#include "core/tdsave.h"

#include <charconv>
#include <filesystem>

#include "core/game_control.h"
#include "core/language.h"
#include "core/system_language.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

namespace {

engine::Prefs* Store() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->prefs() : nullptr;
}

int Get(const std::string& key, int def) {
    engine::Prefs* p = Store();
    return p ? p->GetInt(key, def) : def;
}

void Set(const std::string& key, int value) {
    if (engine::Prefs* p = Store()) {
        p->SetInt(key, value);
    } else {
        engine::LogWarning("TDSave: no preference store; \"", key, "\" not saved");
    }
}

// Accepts the prefix followed by a decimal index: "ZORV_Rsc_12" passes, while "ZORV_Rsc_",
// "ZORV_Rsc_012" and "ZORV_Rsc_1x" do not. The size test comes first, so there is at least one
// character when *b is read.
bool HasIndexSuffix(const std::string& key, const std::string& prefix) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const char* b = key.data() + prefix.size();
    const char* e = key.data() + key.size();
    unsigned v = 0;
    // Parsing as unsigned refuses a minus sign, and an index too large for the type fails through
    // ec.
    auto r = std::from_chars(b, e, v);
    // Plain decimal without padding, as the save writes it.
    return r.ec == std::errc() && r.ptr == e && !(*b == '0' && e - b > 1);
}

std::vector<int> LoadList(const char* countKey, const char* prefix) {
    int n = Get(countKey, 0);
    // The count is bounded before the reserve: a negative one would turn into a huge size_t, and
    // 5000 is cut to 1024.
    if (n < 0) {
        engine::LogWarning("TDSave: \"", countKey, "\" is ", n, "; read as no entries");
        n = 0;
    } else if (n > TDSave::kMaxListCount) {
        engine::LogWarning("TDSave: \"", countKey, "\" is ", n, "; only the first ", TDSave::kMaxListCount,
                           " entries are read");
        n = TDSave::kMaxListCount;
    }
    std::vector<int> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // A missing entry reads as 0 instead of being skipped, so later entries keep their index.
        out.push_back(Get(prefix + std::to_string(i), 0));
    }
    return out;
}

} // namespace

int TDSave::LoadFlag() {
    return Get(kFlag, -1);
}
void TDSave::StoreFlag(int value) {
    Set(kFlag, value);
}

int TDSave::LoadTargetLevel() {
    int v = Get(kTargetLevel, -1);
    // -1 stands for absent and passes without a warning.
    if (v != -1 && (v < 2 || v > GameControl::kMaxLevel)) {
        engine::LogWarning("TDSave: stored \"target_level\" ", v, " is not a level the game stores (2..",
                           GameControl::kMaxLevel, "); ignored");
        return -1;
    }
    return v;
}
void TDSave::StoreTargetLevel(int level) {
    Set(kTargetLevel, level);
}

bool TDSave::IsRateDisabled() {
    return Get(kRateDisabled, 0) != 0;
}
void TDSave::SetRateDisabled(bool disabled) {
    Set(kRateDisabled, disabled ? 1 : 0);
}

void TDSave::SaveGeneralProgress() {
    // An unset source saves as empty or 0, so sources must be filled before this call or the
    // stored counts drop to 0.
    SaveGeneralProgress(GameControl::highestLevelID,
                        sources.cachedRsc ? sources.cachedRsc() : std::vector<int>{},
                        sources.cachedPerkRsc ? sources.cachedPerkRsc() : 0,
                        sources.cachedPerks ? sources.cachedPerks() : std::vector<int>{});
}

void TDSave::SaveGeneralProgress(int highestLevelID, const std::vector<int>& rsc, int perkRsc,
                                 const std::vector<int>& perkIDs) {
    // One write for the whole progress: a kill part-way must not leave a count with the old entries.
    std::vector<std::pair<std::string, int>> values = {{kHighestLvlID, highestLevelID},
                                                       {kRscCount, int(rsc.size())},
                                                       {kPerkRsc, perkRsc},
                                                       {kPerkCount, int(perkIDs.size())}};
    // For rsc {50, 7} the batch holds a count of 2, ZORV_Rsc_0 = 50 and ZORV_Rsc_1 = 7. Entries of
    // an earlier, longer list are not removed here; LoadList stops at the count and does not read
    // them.
    for (size_t i = 0; i < rsc.size(); ++i) {
        values.emplace_back(kRscPrefix + std::to_string(i), rsc[i]);
    }
    for (size_t i = 0; i < perkIDs.size(); ++i) {
        values.emplace_back(kPerkIDPrefix + std::to_string(i), perkIDs[i]);
    }
    if (engine::Prefs* p = Store()) {
        p->SetInts(values);
    } else {
        engine::LogWarning("TDSave: no preference store; the progress is not saved");
    }
}

std::vector<int> TDSave::LoadRsc() {
    return LoadList(kRscCount, kRscPrefix);
}
int TDSave::LoadPerkRsc() {
    return Get(kPerkRsc, 0);
}
std::vector<int> TDSave::LoadPerk() {
    return LoadList(kPerkCount, kPerkIDPrefix);
}

std::string TDSave::LoadLanguage() {
    engine::Prefs* p = Store();
    // The key test tells "no choice yet" from a stored 0, which means English.
    if (!p || !p->HasKey(kLanguage)) {
        return {};
    }
    return p->GetInt(kLanguage) == 1 ? "ru" : "en";
}

void TDSave::ToggleLanguage() {
    // Taken before the switch, because ApplyGameLanguage changes the current language and the
    // stored value must match the new one.
    const bool russian = CurrentLanguage() == Language::Russian;
    ApplyGameLanguage(russian ? "en" : "ru");
    Set(kLanguage, russian ? 0 : 1);
}

// A new preference key must be added here, or CheckStore reports it as unknown.
bool TDSave::IsKnownKey(const std::string& key) {
    for (const char* k :
         {kFlag, kTargetLevel, kRateDisabled, kHighestLvlID, kRscCount, kPerkRsc, kPerkCount, kLanguage}) {
        if (key == k) {
            return true;
        }
    }
    return HasIndexSuffix(key, kRscPrefix) || HasIndexSuffix(key, kPerkIDPrefix);
}

TDSave::StoreReport TDSave::CheckStore() {
    StoreReport r;
    engine::Prefs* p = Store();
    if (!p) {
        return r;
    }
    const std::filesystem::path& file = p->File();
    // The error_code overloads keep a file system error from throwing; a failed query counts as
    // not existing.
    std::error_code ec;
    if (!file.empty()) {
        std::filesystem::path aside = file;
        aside += ".corrupt";
        if (std::filesystem::exists(aside, ec)) {
            r.corruptSetAside = true;
            engine::LogWarning("saved progress: an unreadable preference file is kept at ", aside.string(),
                               "; its progress could not be read");
        }
        // A missing file alone does not mean a new game: values already held by the store rule it
        // out.
        if (!std::filesystem::exists(file, ec) && p->All().empty()) {
            r.fresh = true;
            engine::LogWarning("saved progress: none found at ", file.string(),
                               "; a new game starts at level 1");
        }
    }
    for (auto& [key, value] : p->All()) {
        if (!IsKnownKey(key)) {
            r.unknownKeys.push_back(key);
            engine::LogWarning("saved progress: unknown key \"", key,
                               "\" (from a later version?) kept as it is");
        }
    }
    return r;
}

} // namespace ZORV
