#include "core/catalogue_reader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

namespace ZORV {

using nlohmann::json;

namespace {

const char* KindOf(const json& j) {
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

bool ReadFloats(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

class RecordReader : public engine::FieldVisitor {
public:
    RecordReader(const json& root, std::string source, bool reportUnknown)
        : source_(std::move(source)), reportUnknown_(reportUnknown) {
        stack_.push_back({&root, 0, {}, ""});
    }
    int problems() const { return problems_; }
    void Finish() { ReportUnknown(stack_.front()); }

    void Value(const char* name, int& v) override {
        const json* j = Take(name);
        if (!j) {
            return;
        }
        if (j->is_number_integer() ||
            (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>())) {
            double d = j->get<double>();
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
                Problem(name, "integer out of range; kept default");
                return;
            }
            v = int(d);
        } else {
            Wrong(name, "an integer", *j);
        }
    }
    void Value(const char* name, float& v) override {
        double d = v;
        Value(name, d);
        v = float(d);
    }
    void Value(const char* name, double& v) override {
        const json* j = Take(name);
        if (!j) {
            return;
        }
        if (j->is_number() && std::isfinite(j->get<double>())) {
            v = j->get<double>();
        } else {
            Wrong(name, "a number", *j);
        }
    }
    void Value(const char* name, bool& v) override {
        if (const json* j = Take(name)) {
            if (j->is_boolean()) {
                v = j->get<bool>();
            } else {
                Wrong(name, "true or false", *j);
            }
        }
    }
    void Value(const char* name, std::string& v) override {
        if (const json* j = Take(name)) {
            if (j->is_string()) {
                v = j->get<std::string>();
            } else {
                Wrong(name, "a string", *j);
            }
        }
    }
    void Value(const char* name, engine::Vec2& v) override {
        if (const json* j = Take(name)) {
            float f[2];
            if (ReadFloats(*j, f, 2)) {
                v = {f[0], f[1]};
            } else {
                Wrong(name, "[x, y]", *j);
            }
        }
    }
    void Value(const char* name, engine::Vec3& v) override {
        if (const json* j = Take(name)) {
            float f[3];
            if (ReadFloats(*j, f, 3)) {
                v = {f[0], f[1], f[2]};
            } else {
                Wrong(name, "[x, y, z]", *j);
            }
        }
    }
    void Value(const char* name, engine::Quat& v) override {
        if (const json* j = Take(name)) {
            float f[3];
            if (ReadFloats(*j, f, 3)) {
                v = engine::Quat::Euler(f[0], f[1], f[2]);
            } else {
                Wrong(name, "Euler angles [x, y, z]", *j);
            }
        }
    }
    void Value(const char* name, engine::Color& v) override {
        if (const json* j = Take(name)) {
            float f[4];
            if (ReadFloats(*j, f, 4)) {
                v = {f[0], f[1], f[2], f[3]};
            } else if (ReadFloats(*j, f, 3)) {
                v = {f[0], f[1], f[2], 1};
            } else {
                Wrong(name, "a colour [r, g, b] or [r, g, b, a]", *j);
            }
        }
    }
    void Reference(const char* name, engine::Id&, AcceptsFn) override {
        if (const json* j = Take(name); j && !j->is_null()) {
            Problem(name, "catalogues cannot hold object references; ignored");
        }
    }
    bool BeginList(const char* name, size_t& count) override {
        const json* j = Take(name);
        if (!j) {
            return false;
        }
        if (!j->is_array()) {
            Wrong(name, "a list", *j);
            return false;
        }
        count = j->size();
        stack_.push_back({j, 0, {}, Label(name)});
        return true;
    }
    void EndList() override { stack_.pop_back(); }
    bool BeginRecord(const char* name) override {
        const json* j = Take(name);
        if (!j) {
            return false;
        }
        if (!j->is_object()) {
            Wrong(name, "an object", *j);
            return false;
        }
        std::string label = Label(name);
        if (auto it = j->find("name"); !name && it != j->end() && it->is_string()) {
            label += " \"" + it->get<std::string>() + "\"";
        }
        stack_.push_back({j, 0, {}, label});
        return true;
    }
    void EndRecord() override {
        ReportUnknown(stack_.back());
        stack_.pop_back();
    }

private:
    struct Frame {
        const json* node;
        size_t cursor;
        std::set<std::string> used;
        std::string label;
    };
    // "towerList[3]" for the element about to be taken from a list, "stats" for a named field.
    std::string Label(const char* name) const {
        const Frame& f = stack_.back();
        std::string prefix = f.label.empty() ? "" : f.label + (name ? "." : "");
        if (name) {
            return prefix + name;
        }
        return prefix + "[" + std::to_string(f.cursor - 1) + "]";
    }
    const json* Take(const char* name) {
        Frame& f = stack_.back();
        if (!name) {
            if (f.node->is_array() && f.cursor < f.node->size()) {
                return &(*f.node)[f.cursor++];
            }
            return nullptr;
        }
        if (!f.node->is_object()) {
            return nullptr;
        }
        auto it = f.node->find(name);
        if (it == f.node->end()) {
            return nullptr;
        }
        f.used.insert(name);
        return &*it;
    }
    void ReportUnknown(const Frame& f) {
        if (!reportUnknown_ || !f.node->is_object()) {
            return;
        }
        for (auto& [k, v] : f.node->items()) {
            if (!f.used.count(k)) {
                ++problems_;
                CatalogueWarning(source_, f.label.empty() ? k : f.label + "." + k, "unknown field, ignored");
            }
        }
    }
    void Wrong(const char* name, const char* expected, const json& got) {
        Problem(name, std::string("expected ") + expected + ", got " + KindOf(got) + "; kept default");
    }
    void Problem(const char* name, const std::string& what) {
        ++problems_;
        std::string where;
        const Frame& f = stack_.back();
        if (name) {
            where = f.label.empty() ? name : f.label + "." + name;
        } else {
            where = f.label + "[" + std::to_string(f.cursor - 1) + "]";
        }
        CatalogueWarning(source_, where, what);
    }

    std::string source_;
    bool reportUnknown_;
    int problems_ = 0;
    std::vector<Frame> stack_;
};

bool ValidAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
        return false;
    }
    for (char c : name) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' ';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

std::filesystem::path CatalogueFile(const std::string& asset) {
    std::filesystem::path dir = "data";
    if (engine::Engine* e = engine::Engine::Current()) {
        dir = e->loader().dataDir();
    }
    return dir / (asset + ".json");
}

void CatalogueWarning(const std::string& asset, const std::string& where, const std::string& what) {
    engine::LogWarning(asset, ": ", where, ": ", what);
}

CatalogueRead ReadCatalogueText(const std::string& text, const std::string& source, const RecordVisit& visit,
                                bool reportUnknown) {
    CatalogueRead r;
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        r.error = "not valid JSON";
        return r;
    }
    if (!root.is_object()) {
        r.error = std::string("expected an object at the top, got ") + KindOf(root);
        return r;
    }
    RecordReader reader(root, source, reportUnknown);
    visit(reader);
    reader.Finish();
    r.ok = true;
    r.problems = reader.problems();
    return r;
}

CatalogueRead ReadCatalogueAsset(const std::string& asset, const RecordVisit& visit, bool reportUnknown) {
    CatalogueRead r;
    if (!ValidAssetName(asset)) {
        r.error = "invalid asset name";
        return r;
    }
    std::filesystem::path file = CatalogueFile(asset);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.error = "cannot open " + file.string();
        return r;
    }
    std::ostringstream s;
    s << in.rdbuf();
    r = ReadCatalogueText(s.str(), asset, visit, reportUnknown);
    if (!r.ok) {
        r.error = file.string() + ": " + r.error;
    }
    return r;
}

} // namespace ZORV
