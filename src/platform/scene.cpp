/*
 * Loads scenes and prefabs from JSON into live objects of a World. SceneLoader checks the name,
 * reads and parses the text, and hands it to a JsonSceneBuilder, which creates objects recursively
 * and lets each component describe its fields to a JsonFieldReader. Every component is visited
 * twice, first for plain values and then, once all objects of the file exist, for references. The
 * builder keeps pointers into the parsed JSON between the passes, so that document must outlive
 * it. Bad data is mostly logged and counted in the loader's problem counter while loading goes on
 * with defaults.
 */
#include "platform/scene.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

using nlohmann::json;

// An unregistered type gives null, which lets the caller report it with the object's path.
Component* ComponentRegistry::Add(GameObject& obj, const std::string& type) const {
    auto it = entries_.find(type);
    if (it == entries_.end()) {
        return nullptr;
    }
    return obj.AddComponent(it->second.make(), it->second.mask);
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : entries_) {
        out.push_back(k);
    }
    return out;
}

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
    // Integers, unsigned integers and floats are separate types in the JSON library; all of them
    // read as "number" in messages.
    default:
        return "number";
    }
}

// The list must have exactly n entries, which lets callers try one length after another. On
// failure `out` may be partly written, so it counts only when the result is true.
bool ReadFloats(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        out[i] = j[i].get<float>();
        // A JSON number can be finite as a double yet too large for a float, such as 1e39, so the
        // check follows the conversion.
        if (!std::isfinite(out[i])) {
            return false;
        }
    }
    return true;
}

bool ParseHexColor(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        return false;
    }
    // Alpha starts at 255 because the short form has no fourth pair. "#ff8000" yields 255, 128, 0
    // and that 255, so about (1, 0.5, 0, 1).
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        unsigned x = 0;
        std::istringstream in(s.substr(1 + i * 2, 2));
        if (!(in >> std::hex >> x)) {
            return false;
        }
        v[i] = x;
    }
    c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

} // namespace

// Reads a record's fields from JSON. The first pass takes values, the second only references, so that
// references can point at objects that come later in the file.
class JsonFieldReader : public FieldVisitor {
public:
    using Resolver = std::function<Id(const std::string& path, AcceptsFn accepts, std::string* why)>;
    JsonFieldReader(const json& root, bool refsPass, std::string where, Resolver resolve, int& problems)
        : refsPass_(refsPass), where_(std::move(where)), resolve_(std::move(resolve)), problems_(problems) {
        // The bottom frame is the record itself. It stays until the reader is gone, and
        // ReportUnused looks at it after the visit.
        stack_.push_back({&root, 0, {}});
    }
    // Keys of the top record that no field took; reported once, in the value pass.
    void ReportUnused(const std::set<std::string>& ignore) {
        if (refsPass_) {
            return;
        }
        const json& top = *stack_.front().node;
        for (auto& [k, v] : top.items()) {
            if (!stack_.front().used.count(k) && !ignore.count(k)) {
                Problem(k, "unknown field, ignored");
            }
        }
    }

    void Value(const char* name, int& v) override {
        // Take runs before the pass is checked, here and in the other overloads. Even a pass that
        // ignores the value must mark the key as used and move a list's cursor on, or later
        // elements would be read from the wrong place.
        if (const json* j = Take(name)) {
            if (refsPass_) {
                return;
            }
            // A float without a fraction is accepted, so 3.0 reads as 3 while 3.5 is refused.
            if (j->is_number_integer() || (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>())) {
                double d = j->get<double>();
                // Tested as a double, which holds every 32-bit int exactly, because converting an
                // out-of-range double to int is undefined.
                if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
                    Problem(name, "integer out of range; kept default");
                    return;
                }
                v = int(d);
            } else {
                Wrong(name, "an integer", *j);
            }
        }
    }
    void Value(const char* name, float& v) override {
        // Goes through the double overload, starting from the current value, so a missing or wrong
        // field, or the reference pass, writes back what was there.
        double d = v;
        Value(name, d);
        v = float(d);
    }
    void Value(const char* name, double& v) override {
        if (const json* j = Take(name)) {
            if (refsPass_) {
                return;
            }
            if (j->is_number() && std::isfinite(j->get<double>())) {
                v = j->get<double>();
            } else {
                Wrong(name, "a number", *j);
            }
        }
    }
    void Value(const char* name, bool& v) override {
        if (const json* j = Take(name)) {
            if (refsPass_) {
                return;
            }
            if (j->is_boolean()) {
                v = j->get<bool>();
            } else {
                Wrong(name, "true or false", *j);
            }
        }
    }
    void Value(const char* name, std::string& v) override {
        if (const json* j = Take(name)) {
            if (refsPass_) {
                return;
            }
            if (j->is_string()) {
                v = j->get<std::string>();
            } else {
                Wrong(name, "a string", *j);
            }
        }
    }
    void Value(const char* name, Vec2& v) override {
        if (const json* j = Take(name)) {
            float f[2];
            if (!refsPass_ && ReadFloats(*j, f, 2)) {
                v = {f[0], f[1]};
            } else if (!refsPass_) {
                Wrong(name, "[x, y]", *j);
            }
        }
    }
    void Value(const char* name, Vec3& v) override {
        if (const json* j = Take(name)) {
            float f[3];
            if (!refsPass_ && ReadFloats(*j, f, 3)) {
                v = {f[0], f[1], f[2]};
            } else if (!refsPass_) {
                Wrong(name, "[x, y, z]", *j);
            }
        }
    }
    void Value(const char* name, Quat& v) override {
        if (const json* j = Take(name)) {
            if (refsPass_) {
                return;
            }
            float f[4];
            // Three numbers are Euler angles and four are the quaternion's own components,
            // normalised because hand-written ones are rarely of unit length.
            if (ReadFloats(*j, f, 3)) {
                v = Quat::Euler(f[0], f[1], f[2]);
            } else if (ReadFloats(*j, f, 4)) {
                v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
            } else {
                Wrong(name, "Euler angles [x, y, z]", *j);
            }
        }
    }
    void Value(const char* name, Color& v) override {
        if (const json* j = Take(name)) {
            if (refsPass_) {
                return;
            }
            float f[4];
            // Three numbers leave alpha at 1. The hex branch below has an empty body because
            // ParseHexColor has already written the result into `v`.
            if (ReadFloats(*j, f, 4)) {
                v = {f[0], f[1], f[2], f[3]};
            } else if (ReadFloats(*j, f, 3)) {
                v = {f[0], f[1], f[2], 1};
            } else if (j->is_string() && ParseHexColor(j->get<std::string>(), v)) {
            } else {
                Wrong(name, "a colour \"#rrggbb\" or [r, g, b, a]", *j);
            }
        }
    }
    void Reference(const char* name, Id& id, AcceptsFn accepts) override {
        const json* j = Take(name);
        // In the value pass the key is only taken, so that it is not reported as unknown; the
        // target may not exist yet.
        if (!j || !refsPass_) {
            return;
        }
        // An explicit null clears the reference, whereas a missing key or a failed lookup leaves
        // the current id alone. An override can thus empty a reference that came with its prefab.
        if (j->is_null()) {
            id = {};
            return;
        }
        if (!j->is_string()) {
            Wrong(name, "an object path or null", *j);
            return;
        }
        std::string why;
        Id found = resolve_(j->get<std::string>(), accepts, &why);
        if (!found) {
            Problem(name, why);
            return;
        }
        id = found;
    }
    // Opens a frame whose elements are then taken in order by nameless calls. EndList may follow
    // only a true result, since it pops whatever frame is on top.
    bool BeginList(const char* name, size_t& count) override {
        const json* j = Take(name);
        if (!j) {
            return false;
        }
        if (!j->is_array()) {
            // Both passes meet the same wrong type, so it is reported in the value pass alone.
            if (!refsPass_) {
                Wrong(name, "a list", *j);
            }
            return false;
        }
        count = j->size();
        stack_.push_back({j, 0, {}});
        return true;
    }
    void EndList() override { stack_.pop_back(); }
    bool BeginRecord(const char* name) override {
        const json* j = Take(name);
        if (!j) {
            return false;
        }
        if (!j->is_object()) {
            if (!refsPass_) {
                Wrong(name, "an object", *j);
            }
            return false;
        }
        stack_.push_back({j, 0, {}});
        return true;
    }
    void EndRecord() override {
        // Nested records check their own leftovers here, before the frame and its set of used keys
        // are dropped. The top record has no EndRecord and relies on ReportUnused.
        if (!refsPass_) {
            for (auto& [k, v] : stack_.back().node->items()) {
                if (!stack_.back().used.count(k)) {
                    Problem(k, "unknown field, ignored");
                }
            }
        }
        stack_.pop_back();
    }

private:
    // One open list or record. `cursor` is the next element of a list, `used` holds the keys taken
    // from a record, and `node` points into JSON the reader does not own.
    struct Frame {
        const json* node;
        size_t cursor;
        std::set<std::string> used;
    };
    // Without a name it hands out the next list element, with a name it looks up a key. Null means
    // absent or past the end, and callers then keep the current value without a warning.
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
    void Wrong(const char* name, const char* expected, const json& got) {
        Problem(name ? name : "[]", std::string("expected ") + expected + ", got " + KindOf(got) + "; kept default");
    }
    void Problem(const std::string& field, const std::string& what) {
        ++problems_;
        LogWarning(where_, ".", field, ": ", what);
    }

    bool refsPass_;
    std::string where_;
    Resolver resolve_;
    int& problems_;
    std::vector<Frame> stack_;
};

// Builds objects from a file's JSON, then fills references once every object exists.
class JsonSceneBuilder {
public:
    JsonSceneBuilder(SceneLoader& loader, std::string file, bool asTemplate)
        : loader_(loader), world_(loader.world_), file_(std::move(file)), asTemplate_(asTemplate) {}

    // Creates one object with its components and children, and returns null when the object is
    // skipped. Children are built by the same call, so a skipped child does not stop its siblings.
    GameObject* Build(const json& obj, GameObject* parent) {
        if (!obj.is_object()) {
            Problem("", std::string("expected an object, got ") + KindOf(obj) + "; skipped");
            return nullptr;
        }
        std::string name = obj.value("name", std::string());
        if (auto it = obj.find("name"); it != obj.end() && !it->is_string()) {
            Problem("", "\"name\" must be a string");
        }
        GameObject* go = nullptr;
        if (auto p = obj.find("prefab"); p != obj.end()) {
            if (!p->is_string()) {
                Problem(name, "\"prefab\" must be a string; object skipped");
                return nullptr;
            }
            // Only nesting by "prefab" is refused here; components of a prefab can still refer to
            // another one through a "prefab:" path.
            if (asTemplate_) {
                Problem(name, "a prefab inside a prefab is not supported; object skipped");
                return nullptr;
            }
            GameObject* tpl = loader_.Prefab(p->get<std::string>());
            if (!tpl) {
                Problem(name, "prefab \"" + p->get<std::string>() + "\" not found; object skipped");
                return nullptr;
            }
            go = world_.Instantiate(*tpl, parent);
            if (!name.empty()) {
                go->SetName(name);
            }
        } else {
            // Only the root of a prefab file becomes a template; its children are ordinary objects
            // created under it.
            go = asTemplate_ && !parent ? world_.CreateTemplate(name) : world_.CreateObject(name, parent);
        }
        // Runs after instantiation, so the values in the file are laid over those copied from the
        // prefab.
        ApplyObjectValues(*go, obj);
        if (auto c = obj.find("components"); c != obj.end()) {
            if (!c->is_array()) {
                Problem(go->Path(), "\"components\" must be a list");
            } else {
                for (auto& cj : *c) {
                    AddComponent(*go, cj);
                }
            }
        }
        if (auto o = obj.find("overrides"); o != obj.end() && o->is_object()) {
            for (auto& [type, fields] : o->items()) {
                Component* comp = go->GetComponentByType(type);
                if (!comp || !fields.is_object()) {
                    Problem(go->Path(), "override for missing component " + type + " ignored");
                    continue;
                }
                // Only the listed fields change; the others keep what the prefab gave them. The
                // same JSON is queued so that references inside the override are filled later too.
                ReadFields(*comp, fields, false);
                pending_.push_back({comp->id(), &fields});
            }
        }
        if (auto ch = obj.find("children"); ch != obj.end()) {
            if (!ch->is_array()) {
                Problem(go->Path(), "\"children\" must be a list");
            } else {
                for (auto& cj : *ch) {
                    Build(cj, go);
                }
            }
        }
        static const std::set<std::string> known = {"name",  "prefab",     "active",    "layer",   "position",
                                                    "rotation", "scale",   "components", "children", "overrides"};
        for (auto& [k, v] : obj.items()) {
            if (!known.count(k)) {
                Problem(go->Path(), "unknown key \"" + k + "\" ignored");
            }
        }
        // Children are reached through their parents, so only top-level objects are collected for
        // the caller.
        if (!parent) {
            built_.push_back(go);
        }
        return go;
    }

    // Call once after the last Build, while the parsed JSON is still alive. Components are looked
    // up by id again, so one that no longer exists is passed over.
    void ResolveReferences() {
        for (auto& [cid, j] : pending_) {
            if (Component* c = world_.GetComponent(cid)) {
                ReadFields(*c, *j, true);
            }
        }
    }
    const std::vector<GameObject*>& built() const { return built_; }

private:
    // Starts from the object's current state, so a key missing from the JSON keeps it. A prefab
    // instance without "position" stays where its template had it.
    void ApplyObjectValues(GameObject& go, const json& obj) {
        struct ObjectFields {
            GameObject& go;
            bool active;
            int layer;
            Vec3 pos, scale;
            Quat rot;
            void VisitFields(FieldVisitor& v) {
                v.Field("active", active);
                v.Field("layer", layer);
                v.Field("position", pos);
                v.Field("rotation", rot);
                v.Field("scale", scale);
            }
        } f{go, go.activeSelf(), go.layer(), go.transform().localPosition(), go.transform().localScale(),
            go.transform().localRotation()};
        // The resolver is empty because this reader makes only the value pass and has no
        // references. Unknown keys are left to Build, which knows the full set.
        JsonFieldReader r(obj, false, file_ + ": object \"" + go.Path() + "\"", {}, loader_.problems_);
        f.VisitFields(r);
        // The whole layer value is refused rather than clamped: 40 keeps the previous layer.
        if (f.layer < 0 || f.layer > 31) {
            Problem(go.Path(), "layer " + std::to_string(f.layer) + " out of 0..31; kept " +
                                   std::to_string(go.layer()));
        } else {
            go.SetLayer(f.layer);
        }
        go.transform().SetLocalPosition(f.pos);
        go.transform().SetLocalRotation(f.rot);
        go.transform().SetLocalScale(f.scale);
        go.SetActive(f.active);
    }

    void AddComponent(GameObject& go, const json& cj) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Problem(go.Path(), "a component needs a \"type\" string; skipped");
            return;
        }
        std::string type = cj["type"].get<std::string>();
        Component* c = loader_.registry_.Add(go, type);
        if (!c) {
            Problem(go.Path(), "unknown component \"" + type + "\" skipped");
            return;
        }
        ReadFields(*c, cj, false);
        // Stores the address of the element inside the parsed document, not a copy, for
        // ResolveReferences to read again.
        pending_.push_back({c->id(), &cj});
    }

    void ReadFields(Component& c, const json& j, bool refs) {
        std::string where = file_ + ": object \"" + c.gameObject().Path() + "\": " + c.TypeName();
        GameObject* root = built_.empty() ? nullptr : built_.front();
        JsonFieldReader r(
            j, refs, where,
            [this, &c, root](const std::string& path, FieldVisitor::AcceptsFn accepts, std::string* why) {
                return Resolve(c.gameObject(), root, path, accepts, why);
            },
            loader_.problems_);
        c.VisitFields(r);
        if (!refs) {
            // "type" sits among the component's own fields but was consumed by AddComponent, so it
            // must not be reported as unknown.
            r.ReportUnused({"type"});
        }
    }

    // Turns a path into an id. Without `accepts` the object itself is meant; otherwise the first
    // live component that `accepts` approves is taken. On failure `why` receives the text for the
    // warning and the id is empty.
    Id Resolve(GameObject& from, GameObject*, const std::string& path, FieldVisitor::AcceptsFn accepts,
               std::string* why) {
        GameObject* target = nullptr;
        // The rest after the seven characters of "prefab:" is an asset name, and looking it up may
        // load that prefab on the spot.
        if (path.rfind("prefab:", 0) == 0) {
            target = loader_.Prefab(path.substr(7));
        } else if (path == ".") {
            target = &from;
        } else if (asTemplate_) {
            GameObject* root = &from;
            while (root->parent()) {
                root = root->parent();
            }
            target = root->name() == path ? root : root->Find(path);
            // Paths may also begin with the root's name: under a root "Tank", "Tank/Turret" is cut
            // after 4 + 1 characters and searched as "Turret".
            if (!target && path.rfind(root->name() + "/", 0) == 0) {
                target = root->Find(path.substr(root->name().size() + 1));
            }
        } else {
            target = world_.FindPath(path);
        }
        if (!target) {
            *why = "no object \"" + path + "\"; left empty";
            return {};
        }
        if (!accepts) {
            return target->id();
        }
        for (auto& comp : target->components()) {
            if (!comp->destroyed() && accepts(comp.get())) {
                return comp->id();
            }
        }
        *why = "object \"" + path + "\" has no component of the needed type; left empty";
        return {};
    }

    void Problem(const std::string& object, const std::string& what) {
        ++loader_.problems_;
        LogWarning(file_, ": object \"", object, "\": ", what);
    }

    SceneLoader& loader_;
    World& world_;
    std::string file_;
    bool asTemplate_;
    std::vector<std::pair<Id, const json*>> pending_;
    std::vector<GameObject*> built_;
};

SceneLoader::SceneLoader(World& world, const ComponentRegistry& registry, std::filesystem::path dataDir)
    : world_(world), registry_(registry), dataDir_(std::move(dataDir)) {}

static bool ReadFile(const std::filesystem::path& p, std::string& out) {
    // Binary mode keeps the bytes as they are, without line-end translation on Windows.
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

static bool ValidAssetName(const std::string& name) {
    // Names come from data and the command line; keep them inside the data folder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        return false;
    }
    for (char ch : name) {
        // A slash is allowed for subfolders, while dots, backslashes and colons are not, so names
        // carry no extension; the callers append ".json". The cast is needed because isalnum is
        // undefined for negative char values.
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/' || ch == ' ')) {
            return false;
        }
    }
    return true;
}

bool SceneLoader::LoadScene(const std::string& name) {
    if (!ValidAssetName(name)) {
        LogError("scene name \"", name, "\" is not a valid asset name");
        return false;
    }
    auto path = dataDir_ / "scenes" / (name + ".json");
    std::string text;
    if (!ReadFile(path, text)) {
        LogError("scene \"", name, "\" not found at ", path.string());
        return false;
    }
    return LoadSceneText(text, path.string());
}

// Returns false only when the text is not a scene at all. Objects that were skipped or fields that
// kept defaults still give true and show up in the problem count.
bool SceneLoader::LoadSceneText(const std::string& text, const std::string& source) {
    // With exceptions turned off, malformed text comes back as a discarded value, tested on the
    // next line.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        LogError(source, ": not a scene file (expected an object with an \"objects\" list)");
        return false;
    }
    world_.BeginWakeBatch();
    JsonSceneBuilder b(*this, source, false);
    for (auto& o : j["objects"]) {
        b.Build(o, nullptr);
    }
    // Must come after the loop, so that an object can refer to one listed later, and before the
    // wake batch ends, so that the batch closes with references already filled in.
    b.ResolveReferences();
    world_.EndWakeBatch(b.built());
    return true;
}

// Returns the cached template while it still exists. If the stored reference no longer yields an
// object, the file is read and built again.
GameObject* SceneLoader::Prefab(const std::string& name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) {
        if (GameObject* g = it->second.get()) {
            return g;
        }
    }
    if (!ValidAssetName(name)) {
        LogWarning("prefab name \"", name, "\" is not a valid asset name");
        return nullptr;
    }
    std::string text;
    auto path = dataDir_ / "prefabs" / (name + ".json");
    if (!ReadFile(path, text)) {
        LogWarning("prefab \"", name, "\" not found at ", path.string());
        return nullptr;
    }
    return PrefabFromText(name, text);
}

GameObject* SceneLoader::PrefabFromText(const std::string& name, const std::string& text) {
    // Guards against endless recursion through references. If A refers to "prefab:B" and B to
    // "prefab:A", A is not cached yet when B asks for it, so it would be loaded again; this
    // returns null and B's reference stays empty.
    if (std::find(loadingPrefabs_.begin(), loadingPrefabs_.end(), name) != loadingPrefabs_.end()) {
        LogWarning("prefab \"", name, "\" contains itself; the inner copy is skipped");
        return nullptr;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogWarning("prefab \"", name, "\": not a JSON object");
        return nullptr;
    }
    // The name stays on the list while references resolve, since that step is where other prefabs
    // get loaded.
    loadingPrefabs_.push_back(name);
    JsonSceneBuilder b(*this, "prefab " + name, true);
    GameObject* root = b.Build(j, nullptr);
    b.ResolveReferences();
    loadingPrefabs_.pop_back();
    if (root) {
        if (root->name().empty()) {
            root->SetName(name);
        }
        // Cached only when complete, so a later request never gets a template whose references are
        // still unfilled.
        prefabs_[name] = root->ref();
    }
    return root;
}

} // namespace engine
