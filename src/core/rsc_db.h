#pragma once
// The resource types. Entry 0 is the money that buys cards; every per-resource list has one entry per type.
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"

namespace ZORV {

class Rsc_DB {
public:
    static constexpr const char* kAsset = "DB/RscDB";
    std::vector<RscItem> rscList;
    std::vector<std::string> rsclb;
    bool copiedFromOldDB = false;

    static Rsc_DB* Init();
    static Rsc_DB* GetDB() { return Init(); }
    static std::unique_ptr<Rsc_DB> LoadDB();
    static std::unique_ptr<Rsc_DB> LoadText(const std::string& text, const std::string& source);
    static std::vector<RscItem>* GetList();
    // 0 when the catalogue is missing.
    static int GetCount();
    // "" when `idx` is out of range.
    static std::string GetName(int idx);
    static std::string GetIcon(int idx);
    static void UpdateLabel();
    static bool UpdatedToPost_2018_3();
    // Takes the list of "DB/RscDB_Obsolete"; nothing changes when it cannot be read.
    static void CopyFromOldDB();
    static void Reset();

private:
    void Check(const std::string& source);
    static inline std::unique_ptr<Rsc_DB> instance;
    static inline std::string loadedDir;
    static inline bool failed = false;
};

} // namespace ZORV
