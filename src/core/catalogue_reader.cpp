/*
 * Reads JSON into records by handing a field visitor to the caller's callback, which names the
 * fields it wants. ReadCatalogueAsset fetches the file and passes its text to ReadCatalogueText,
 * which parses it, attaches the ranges and runs the callback. A file that cannot be opened or
 * parsed ends with an error and the callback never runs. Problems met during the visit are logged
 * and counted, and the read still succeeds.
 */
#include "core/catalogue_reader.h"

#include "core/catalogue_ranges.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace ZORV {

using nlohmann::json;

namespace {

// Catalogue records are plain data: every problem is told with the asset and the entry's path.
class RecordReader : public engine::JsonRecordReader {
public:
    RecordReader(const json& root, std::string source, bool reportUnknown)
        : JsonRecordReader(root), source_(std::move(source)), reportUnknown_(reportUnknown) {}
    int problems() const { return problems_; }
    // Belongs after the visit: until the callback has asked for its fields, no key can be told to
    // be unknown.
    void Finish() { ReportUnknownTopKeys(); }

    using JsonRecordReader::Value;
    // The Id is left untouched whatever the file holds. A null value passes silently, anything
    // else is reported as a problem.
    void Reference(const char* name, engine::Id&, AcceptsFn) override {
        if (const json* j = Take(name); j && !j->is_null()) {
            JsonRecordReader::Problem(name, "catalogues cannot hold object references; ignored");
        }
    }

protected:
    bool ReportsUnknown() const override { return reportUnknown_; }
    void Problem(const std::string&, const std::string& path, const std::string& what) override {
        ++problems_;
        CatalogueWarning(source_, path, what);
    }

private:
    std::string source_;
    bool reportUnknown_;
    int problems_ = 0;
};

} // namespace

void CatalogueWarning(const std::string& asset, const std::string& where, const std::string& what) {
    engine::LogWarning(asset, ": ", where, ": ", what);
}

CatalogueRead ReadCatalogueText(const std::string& text, const std::string& source, const RecordVisit& visit,
                                bool reportUnknown) {
    CatalogueRead r;
    json root;
    if (!engine::ParseJson(text, root, r.error)) {
        return r;
    }
    if (!root.is_object()) {
        r.error = std::string("expected an object at the top, got ") + engine::JsonKindOf(root);
        return r;
    }
    RecordReader reader(root, source, reportUnknown);
    // Catalogues are read before any component is registered, by tools and tests too.
    static const bool ranged = (RegisterCoreFieldRanges(), true);
    (void)ranged;
    // The ranges of an asset are registered under its name; an older generation shares them.
    std::string type = source;
    // "DB/DamageTableDB_Obsolete" is cut to "DB/DamageTableDB" for the range lookup only; warnings
    // still carry the full source name. The size test keeps a name that is nothing but the suffix
    // from becoming empty.
    if (const std::string old = "_Obsolete"; type.size() > old.size() && type.ends_with(old)) {
        type.resize(type.size() - old.size());
    }
    // Ranges go in before the visit, because the fields are read while the callback runs.
    reader.UseRanges(engine::FieldRangesOf(type));
    visit(reader);
    reader.Finish();
    r.ok = true;
    r.problems = reader.problems();
    return r;
}

CatalogueRead ReadCatalogueAsset(const std::string& asset, const RecordVisit& visit, bool reportUnknown) {
    CatalogueRead r;
    if (!engine::IsValidAssetName(asset)) {
        r.error = "invalid asset name";
        return r;
    }
    engine::AssetRead file = engine::ReadAsset(asset + ".json");
    if (!file.ok()) {
        r.error = "cannot open " + file.where + ": " + file.error;
        return r;
    }
    r = ReadCatalogueText(file.bytes, asset, visit, reportUnknown);
    if (!r.ok) {
        // The text reader knows only what went wrong in the content, so the file's location is put
        // in front here.
        r.error = file.where + ": " + r.error;
    }
    return r;
}

} // namespace ZORV
