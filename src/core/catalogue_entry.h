#pragma once
// What the tower and creep catalogues need to know of a unit template. The unit components derive from
// it, so core can look units up by id and label them without depending on the units library.
#include <string>

namespace ZORV {

class CatalogueEntry {
public:
    virtual ~CatalogueEntry() = default;
    // The template's catalogue id (the unit's `prefabID`).
    virtual int GetCatalogueID() const = 0;
    // The display name (the unit's `unitName`; may carry language tags).
    virtual std::string GetCatalogueName() const = 0;

protected:
    CatalogueEntry() = default;
    CatalogueEntry(const CatalogueEntry&) = default;
    CatalogueEntry& operator=(const CatalogueEntry&) = default;
};

} // namespace ZORV
