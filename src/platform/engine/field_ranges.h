#pragma once
// The valid range of each numeric field of a record type (a component type, a catalogue asset), by field
// name. The JSON reader repairs a value outside it like a value of the wrong type: the default stays and
// the file, entry and field are told. A name applies in the records nested in the type too, and to the
// elements of a list of that name.
#include <string>
#include <vector>

namespace engine {

struct FieldRange {
    const char* field;
    double lo, hi;
};
using RangeTable = std::vector<FieldRange>;

// A bound for every fractional number no table names: beyond it no value of this game means anything,
// and a float made from it can leave int. Integers no table names are bound by int itself.
inline constexpr double kAnyNumber = 1e9;

void RegisterFieldRanges(const std::string& type, RangeTable table);
// Null when the type has no table.
const RangeTable* FieldRangesOf(const std::string& type);
const FieldRange* FindRange(const RangeTable* table, const char* field);

} // namespace engine
