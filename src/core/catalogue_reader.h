#pragma once
// Reads catalogue assets (data/NAME.json) into records through their field lists. Strict about types,
// lenient about content: a missing field keeps its default, a value of the wrong type keeps the default
// with a warning naming the asset, the entry and the field.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/fields.h"

namespace ZORV {

struct CatalogueRead {
    bool ok = false;   // the asset exists and is a JSON object
    std::string error; // why not, when !ok
    int problems = 0;  // values repaired while reading
};

using RecordVisit = std::function<void(engine::FieldVisitor&)>;

// `reportUnknown` false: keys no field takes are ignored silently (a record type that reads only part of
// an entry, until the subsystem that owns the full type registers it).
CatalogueRead ReadCatalogueAsset(const std::string& asset, const RecordVisit& visit,
                                 bool reportUnknown = true);
CatalogueRead ReadCatalogueText(const std::string& text, const std::string& source, const RecordVisit& visit,
                                bool reportUnknown = true);

// A repair made after reading, in the same form as the reader's own warnings.
void CatalogueWarning(const std::string& asset, const std::string& where, const std::string& what);

} // namespace ZORV
