#pragma once
// Fills a record from JSON through its field list: strict about types, lenient about content. A missing
// field keeps its default; a value of the wrong type keeps the default and is reported with where it sits.
// Scenes and data catalogues both read this way; they differ in references and in how a problem is told.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/field_ranges.h"
#include "platform/engine/fields.h"

namespace engine {

const char* JsonKindOf(const nlohmann::json& j);
// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(const std::string& s, Color& c);
// Parses outside text without letting a library exception out. On failure `error` says where, as
// "not valid JSON at line 3, column 14: ...", so a hand-edited file can be mended.
bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);

class JsonRecordReader : public FieldVisitor {
public:
    explicit JsonRecordReader(const nlohmann::json& root);

    void Value(const char* name, int& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, bool& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, Vec2& v) override;
    void Value(const char* name, Vec3& v) override;
    void Value(const char* name, Quat& v) override;
    void Value(const char* name, Color& v) override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;

    // Reports the keys of the top record that no field took, but for `ignore`.
    void ReportUnknownTopKeys(const std::set<std::string>& ignore = {});
    // A key of the top record that belongs to the container, not to the record: no field reads it, so a
    // component may have a field of the same name.
    void HideTopKey(std::string key) { hiddenTopKey_ = std::move(key); }
    // The valid ranges of the record type being read; numbers outside are repaired with a warning.
    void UseRanges(const RangeTable* ranges) { ranges_ = ranges; }

protected:
    // The JSON of the field `name` of the current record (or the next list element when null), marked as
    // used; null when absent.
    const nlohmann::json* Take(const char* name);
    void Wrong(const char* name, const char* expected, const nlohmann::json& got);
    // `field` is the key as written ("[]" for a list element); `path` names it from the top record, as
    // "towerList[3] \"Cannon\".stats[0].hp".
    virtual void Problem(const std::string& field, const std::string& path, const std::string& what) = 0;
    void Problem(const char* name, const std::string& what);
    // While true, values are taken (so they do not count as unknown) but not read: a pass that fills
    // only references.
    virtual bool SkipValues() const { return false; }
    virtual bool ReportsUnknown() const { return true; }

private:
    struct Frame {
        const nlohmann::json* node;
        size_t cursor;
        std::set<std::string> used;
        std::string label;
        const char* listField = nullptr; // the field a list frame was opened for
    };
    // False (and told) when `v` lies outside the range of the field, or of any fractional number.
    bool InRange(const char* name, double v, bool whole);
    std::string Label(const char* name) const;
    void ReportUnknown(const Frame& f, const std::set<std::string>& ignore);
    std::vector<Frame> stack_;
    std::string hiddenTopKey_;
    const RangeTable* ranges_ = nullptr;
};

} // namespace engine
