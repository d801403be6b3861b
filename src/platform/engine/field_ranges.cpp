/*
 * Keeps one process-wide map from type name to range table, filled by registration and searched by
 * field name with a linear scan. The pointers it hands out lead into that map, and registering a
 * type again replaces its table, which ends the life of every FieldRange pointer taken from the
 * old one.
 */
#include "platform/engine/field_ranges.h"

#include <cstring>
#include <map>

namespace engine {

namespace {
std::map<std::string, RangeTable>& Tables() {
    static std::map<std::string, RangeTable> tables;
    return tables;
}
} // namespace

void RegisterFieldRanges(const std::string& type, RangeTable table) {
    Tables()[type] = std::move(table);
}

const RangeTable* FieldRangesOf(const std::string& type) {
    auto it = Tables().find(type);
    return it == Tables().end() ? nullptr : &it->second;
}

const FieldRange* FindRange(const RangeTable* table, const char* field) {
    if (!table || !field) {
        return nullptr;
    }
    for (const FieldRange& r : *table) {
        if (std::strcmp(r.field, field) == 0) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace engine
