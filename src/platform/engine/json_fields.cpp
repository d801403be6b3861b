/*
 * Parses JSON text and fills a record's fields from it through the FieldVisitor calls. A stack of
 * frames follows the nesting: BeginList and BeginRecord push a node, the matching End call pops
 * it, and Take fetches the next value from the top frame, by name in an object or by cursor in a
 * list. A value of the wrong type or out of range is reported through Problem and the field keeps
 * what it held, so the caller's initial value is the default. Each frame also notes the names
 * asked for, from which unknown keys are found once a record has been visited.
 */
#include "platform/engine/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {

// Needs exactly n finite numbers. On failure the first elements of the output may already be
// written, so callers read into a local array and copy it only on success.
bool ReadFloats(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            return false;
        }
        out[i] = j[i].get<float>();
        // A number such as 1e300 is finite as a double but not as a float, so the narrowed value
        // is tested again.
        if (!std::isfinite(out[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

const char* JsonKindOf(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "bool";
    case json::value_t::string:
        return "string";
    case json::value_t::array:
        return "list";
    case json::value_t::object:
        return "object";
    default:
        return "number";
    }
}

bool ParseHexColor(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        return false;
    }
    // Alpha starts at 255, so the six-digit form is opaque: "#ff0000" becomes 1, 0, 0, 1.
    unsigned v[4] = {0, 0, 0, 255};
    // Seven characters give three rounds, nine give four, which also reads alpha.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        unsigned x = 0;
        std::istringstream in(s.substr(1 + i * 2, 2));
        if (!(in >> std::hex >> x)) {
            return false;
        }
        v[i] = x;
    }
    // The output is written only here, so a string rejected earlier leaves the caller's colour as
    // it was.
    c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool ParseJson(const std::string& text, json& out, std::string& error) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // The library counts the byte it stopped at from 1; past the end for a truncated file.
        size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string why = e.what();
        // The library's own text carries its error code and the place in front; keep only its reason.
        if (size_t col = why.find("column "); col != std::string::npos) {
            if (size_t colon = why.find(": ", col); colon != std::string::npos) {
                why = why.substr(colon + 2);
            }
        }
        error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": " + why;
    } catch (const json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
    }
    // After a failure the output is null, whatever it held before.
    out = json();
    return false;
}

// The bottom frame stands for the root, with an empty label. It holds a pointer, so the JSON value
// must outlive the reader.
JsonRecordReader::JsonRecordReader(const json& root) {
    stack_.push_back({&root, 0, {}, ""});
}

void JsonRecordReader::Value(const char* name, int& v) {
    // Take comes before the skip test, here and in the other overloads, so the key counts as used
    // and a list's cursor moves on even when the value itself is skipped.
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    // A whole number written as a fraction is accepted: 3.0 reads as 3, while 3.5 is reported as
    // the wrong type.
    if (j->is_number_integer() ||
        (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>())) {
        // Compared as a double because converting a value that does not fit in int is undefined;
        // 3000000000 is reported here instead.
        double d = j->get<double>();
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            Problem(name, "integer out of range; kept default");
            return;
        }
        if (InRange(name, d, true)) {
            v = int(d);
        }
    } else {
        Wrong(name, "an integer", *j);
    }
}

void JsonRecordReader::Value(const char* name, float& v) {
    // The current value goes through the double overload and back. Every float fits a double
    // exactly, so a default that is kept returns unchanged.
    double d = v;
    Value(name, d);
    v = float(d);
}

void JsonRecordReader::Value(const char* name, double& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    if (j->is_number() && std::isfinite(j->get<double>())) {
        if (InRange(name, j->get<double>(), false)) {
            v = j->get<double>();
        }
    } else {
        Wrong(name, "a number", *j);
    }
}

void JsonRecordReader::Value(const char* name, bool& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    if (j->is_boolean()) {
        v = j->get<bool>();
    } else {
        Wrong(name, "true or false", *j);
    }
}

void JsonRecordReader::Value(const char* name, std::string& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    if (j->is_string()) {
        v = j->get<std::string>();
    } else {
        Wrong(name, "a string", *j);
    }
}

void JsonRecordReader::Value(const char* name, Vec2& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    float f[2];
    if (ReadFloats(*j, f, 2)) {
        v = {f[0], f[1]};
    } else {
        Wrong(name, "[x, y]", *j);
    }
}

void JsonRecordReader::Value(const char* name, Vec3& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    float f[3];
    if (ReadFloats(*j, f, 3)) {
        v = {f[0], f[1], f[2]};
    } else {
        Wrong(name, "[x, y, z]", *j);
    }
}

void JsonRecordReader::Value(const char* name, Quat& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    float f[4];
    // The length alone picks the form: three numbers are Euler angles, four are quaternion
    // components, which are normalised because hand-written ones need not have unit length.
    if (ReadFloats(*j, f, 3)) {
        v = Quat::Euler(f[0], f[1], f[2]);
    } else if (ReadFloats(*j, f, 4)) {
        v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
    } else {
        Wrong(name, "Euler angles [x, y, z]", *j);
    }
}

void JsonRecordReader::Value(const char* name, Color& v) {
    const json* j = Take(name);
    if (!j || SkipValues()) {
        return;
    }
    float f[4];
    if (ReadFloats(*j, f, 4)) {
        v = {f[0], f[1], f[2], f[3]};
    } else if (ReadFloats(*j, f, 3)) {
        // Three numbers leave out alpha, which becomes 1.
        v = {f[0], f[1], f[2], 1};
    } else if (!j->is_string() || !ParseHexColor(j->get<std::string>(), v)) {
        Wrong(name, "a colour \"#rrggbb\" or [r, g, b, a]", *j);
    }
}

bool JsonRecordReader::BeginList(const char* name, size_t& count) {
    const json* j = Take(name);
    if (!j) {
        return false;
    }
    if (!j->is_array()) {
        if (!SkipValues()) {
            Wrong(name, "a list", *j);
        }
        return false;
    }
    // The visitor resizes its list to this count, so the file's list replaces the default one.
    // When the field is absent or not a list, the function returns false and the default elements
    // stay.
    count = j->size();
    // The label is built from the parent frame before the push. The list's name is stored as well,
    // because its elements arrive without one and InRange needs it to find their bounds.
    stack_.push_back({j, 0, {}, Label(name), name});
    return true;
}

void JsonRecordReader::EndList() {
    stack_.pop_back();
}

bool JsonRecordReader::BeginRecord(const char* name) {
    const json* j = Take(name);
    if (!j) {
        return false;
    }
    if (!j->is_object()) {
        if (!SkipValues()) {
            Wrong(name, "an object", *j);
        }
        return false;
    }
    std::string label = Label(name);
    // A list element is easier to find in the file by its name than by its index.
    if (auto it = j->find("name"); !name && it != j->end() && it->is_string()) {
        label += " \"" + it->get<std::string>() + "\"";
    }
    stack_.push_back({j, 0, {}, label});
    return true;
}

void JsonRecordReader::EndRecord() {
    // Runs while the record's frame is still on the stack, after its fields have been visited; a
    // key not asked for by then counts as unknown.
    ReportUnknown(stack_.back(), {});
    stack_.pop_back();
}

// The root frame is not closed by an EndRecord of its own, so its leftover keys are reported only
// on this call. Make it after the top-level fields are read, passing the keys to keep quiet about.
void JsonRecordReader::ReportUnknownTopKeys(const std::set<std::string>& ignore) {
    ReportUnknown(stack_.front(), ignore);
}

const json* JsonRecordReader::Take(const char* name) {
    Frame& f = stack_.back();
    if (!name) {
        if (f.node->is_array() && f.cursor < f.node->size()) {
            // The cursor now stands one past the element handed out, which is why Label and
            // Problem subtract 1.
            return &(*f.node)[f.cursor++];
        }
        return nullptr;
    }
    // The hidden key is treated as absent only at the root, where the stack has one frame; a
    // nested record can still read a field of that name.
    if (!f.node->is_object() || (stack_.size() == 1 && !hiddenTopKey_.empty() && hiddenTopKey_ == name)) {
        return nullptr;
    }
    auto it = f.node->find(name);
    if (it == f.node->end()) {
        return nullptr;
    }
    // Marked before the caller checks the type, so a value of the wrong type is not reported a
    // second time as an unknown field.
    f.used.insert(name);
    return &*it;
}

bool JsonRecordReader::InRange(const char* name, double v, bool whole) {
    const char* field = name ? name : stack_.back().listField;
    const FieldRange* r = FindRange(ranges_, field);
    if (!r && whole) {
        return true; // already within int, which is the bound of an integer no table names
    }
    // Both ends are allowed. Without a table entry, a fractional field given 2e9 exceeds 1e9 and
    // keeps its default, while an integer field given 2000000000 has already passed above because
    // it fits in int.
    const double lo = r ? r->lo : -kAnyNumber, hi = r ? r->hi : kAnyNumber;
    if (v >= lo && v <= hi) {
        return true;
    }
    std::ostringstream what;
    what << v << " is out of " << lo << " .. " << hi << "; kept default";
    Problem(name, what.str());
    return false;
}

void JsonRecordReader::Wrong(const char* name, const char* expected, const json& got) {
    Problem(name, std::string("expected ") + expected + ", got " + JsonKindOf(got) + "; kept default");
}

void JsonRecordReader::Problem(const char* name, const std::string& what) {
    const Frame& f = stack_.back();
    std::string path;
    if (name) {
        path = f.label.empty() ? name : f.label + "." + name;
    } else {
        // For the third element of "towerList" the cursor is 3 and the path reads "towerList[2]".
        path = f.label + "[" + std::to_string(f.cursor - 1) + "]";
    }
    Problem(name ? name : "[]", path, what);
}

// "towerList[3]" for the element about to be taken from a list, "stats" for a named field.
std::string JsonRecordReader::Label(const char* name) const {
    const Frame& f = stack_.back();
    // The dot goes only before a name: "stats" and "damage" give "stats.damage", while an index
    // follows its list directly. At the root there is no prefix at all.
    std::string prefix = f.label.empty() ? "" : f.label + (name ? "." : "");
    if (name) {
        return prefix + name;
    }
    return prefix + "[" + std::to_string(f.cursor - 1) + "]";
}

void JsonRecordReader::ReportUnknown(const Frame& f, const std::set<std::string>& ignore) {
    if (SkipValues() || !ReportsUnknown() || !f.node->is_object()) {
        return;
    }
    for (auto& [k, v] : f.node->items()) {
        // Keys the caller chose to ignore are passed over; the rest are reported but do not stop
        // the load.
        if (!f.used.count(k) && !ignore.count(k)) {
            Problem(k, f.label.empty() ? k : f.label + "." + k, "unknown field, ignored");
        }
    }
}

} // namespace engine
