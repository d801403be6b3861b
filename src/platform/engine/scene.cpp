/*
 * Turns scene and prefab JSON into live game objects. LoadScene and Prefab read a file and hand
 * its text to LoadSceneText or PrefabFromText, which parse it and run a JsonSceneBuilder. The
 * builder works in two passes: Build creates objects and components and reads plain values, then
 * ResolveReferences visits the same components again to turn object paths into ids. Both passes
 * read the same parsed JSON, so it has to stay alive and unchanged until the second is done.
 * Problems within a file are logged and counted in the loader, and the rest of the file still
 * loads.
 */
#include "platform/engine/scene.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/assets.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

using nlohmann::json;

// Returns null for a type that was never registered, which the scene builder reports as a skipped
// component.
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

// Reads a component's fields from JSON. The first pass takes values, the second only references, so that
// references can point at objects that come later in the file.
class JsonFieldReader : public JsonRecordReader {
public:
    using Resolver = std::function<Id(const std::string& path, AcceptsFn accepts, std::string* why)>;
    // `problems` is kept by reference, so each problem adds straight to the caller's running
    // count.
    JsonFieldReader(const json& root, bool refsPass, std::string where, Resolver resolve, int& problems)
        : JsonRecordReader(root), refsPass_(refsPass), where_(std::move(where)), resolve_(std::move(resolve)),
          problems_(problems) {}
    // Keys of the top record that no field took; reported once, in the value pass.
    void ReportUnused(const std::set<std::string>& ignore) { ReportUnknownTopKeys(ignore); }

    using JsonRecordReader::Value;
    void Reference(const char* name, Id& id, AcceptsFn accepts) override {
        // Taken before the pass check, so that the value pass counts the key as used and
        // ReportUnused does not list it as unknown.
        const json* j = Take(name);
        if (!j || !refsPass_) {
            return;
        }
        // Null and a missing key differ: null clears the reference, while a missing key keeps what
        // the component already holds, such as an id that came with a prefab copy.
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
            JsonRecordReader::Problem(name, why);
            return;
        }
        id = found;
    }

protected:
    // The second pass must leave plain values alone and touch references only.
    bool SkipValues() const override { return refsPass_; }
    // By the path from the component ("statsList[2].speed"), so a nested entry can be found in the file.
    void Problem(const std::string&, const std::string& path, const std::string& what) override {
        ++problems_;
        LogWarning(where_, ".", path, ": ", what);
    }

private:
    bool refsPass_;
    std::string where_;
    Resolver resolve_;
    int& problems_;
};

// Builds objects from a file's JSON, then fills references once every object exists.
class JsonSceneBuilder {
public:
    JsonSceneBuilder(SceneLoader& loader, std::string file, bool asTemplate)
        : loader_(loader), world_(loader.world_), file_(std::move(file)), asTemplate_(asTemplate) {}

    // Creates one object and, through recursion, its children. The order matters: the object must
    // exist before its values are set, its components before the overrides that look them up, and
    // itself before the children that take it as parent. Returns null when the object is skipped,
    // and then its children are skipped too. A root has depth 0, so depth 64 is still built and 65
    // is not.
    GameObject* Build(const json& obj, GameObject* parent, int depth = 0) {
        if (!obj.is_object()) {
            Problem("", std::string("expected an object, got ") + JsonKindOf(obj) + "; skipped");
            return nullptr;
        }
        // Deeper than any made scene; a bound keeps a hostile file from exhausting the stack.
        if (depth > kMaxDepth) {
            Problem(parent ? parent->Path() : "", "children nested deeper than " + std::to_string(kMaxDepth) +
                                                      " levels; skipped");
            return nullptr;
        }
        std::string name;
        if (auto it = obj.find("name"); it != obj.end()) {
            if (it->is_string()) {
                name = it->get<std::string>();
            } else {
                Problem("", std::string("\"name\" must be a string, got ") + JsonKindOf(*it) + "; left empty");
            }
        }
        GameObject* go = nullptr;
        if (auto p = obj.find("prefab"); p != obj.end()) {
            if (!p->is_string()) {
                Problem(name, "\"prefab\" must be a string; object skipped");
                return nullptr;
            }
            // Refusing the key here also means that a template is built from its own file alone.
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
            // Without a name in the file, the copy keeps the one Instantiate gave it.
            if (!name.empty()) {
                go->SetName(name);
            }
        } else {
            // Only the root of a prefab file is made as a template; its children are ordinary
            // objects created under that root.
            go = asTemplate_ && !parent ? world_.CreateTemplate(name) : world_.CreateObject(name, parent);
        }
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
        if (auto o = obj.find("overrides"); o != obj.end() && !o->is_object()) {
            Problem(go->Path(), "\"overrides\" must be an object; ignored");
        } else if (o != obj.end()) {
            for (auto& [type, fields] : o->items()) {
                // Looked up after "components" was handled, so an override can reach both the
                // components of the prefab copy and those added by this entry.
                Component* comp = go->GetComponentByType(type);
                if (!comp || !fields.is_object()) {
                    Problem(go->Path(), "override for missing component " + type + " ignored");
                    continue;
                }
                ReadFields(*comp, fields, false);
                // Stores the address of the entry inside the parsed JSON, not a copy, for the
                // reference pass.
                pending_.push_back({comp->id(), &fields});
            }
        }
        if (auto ch = obj.find("children"); ch != obj.end()) {
            if (!ch->is_array()) {
                Problem(go->Path(), "\"children\" must be a list");
            } else {
                for (auto& cj : *ch) {
                    Build(cj, go, depth + 1);
                }
            }
        }
        static const std::set<std::string> known = {"name",     "prefab",   "active", "layer",
                                                    "position", "rotation", "scale",  "components",
                                                    "children", "overrides"};
        // Object keys are checked here because ApplyObjectValues reads only some of them and does
        // not report the rest.
        for (auto& [k, v] : obj.items()) {
            if (!known.count(k)) {
                Problem(go->Path(), "unknown key \"" + k + "\" ignored");
            }
        }
        // Only roots are listed; children are reached through them.
        if (!parent) {
            built_.push_back(go);
        }
        return go;
    }

    // Call once, after the last Build, so that a path can name an object that comes later in the
    // file. Components are found again by id, and one that no longer exists is passed over.
    // Resolving may load further prefabs, but each of those uses its own builder, so pending_ does
    // not change during the loop.
    void ResolveReferences() {
        for (auto& [cid, j] : pending_) {
            if (Component* c = world_.GetComponent(cid)) {
                ReadFields(*c, *j, true);
            }
        }
    }
    const std::vector<GameObject*>& built() const { return built_; }

private:
    static constexpr int kMaxDepth = 64;

    void ApplyObjectValues(GameObject& go, const json& obj) {
        // Starts out with the object's current values, so a key absent from the file changes
        // nothing; this is how a prefab copy keeps its template's scale. The initializer below
        // goes by position, with scale before rotation, and must follow the member order.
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
        } f{go,
            go.activeSelf(),
            go.layer(),
            go.transform().localPosition(),
            go.transform().localScale(),
            go.transform().localRotation()};
        // The resolver can stay empty: this is a value pass, and none of these fields is a
        // reference.
        JsonFieldReader r(obj, false, file_ + ": object \"" + go.Path() + "\"", {}, loader_.problems_);
        f.VisitFields(r);
        // A layer outside the range is reported and not applied: with 40 in the file, the object
        // keeps the layer it had.
        if (f.layer < 0 || f.layer > 31) {
            Problem(go.Path(),
                    "layer " + std::to_string(f.layer) + " out of 0..31; kept " + std::to_string(go.layer()));
        } else {
            go.SetLayer(f.layer);
        }
        go.transform().SetLocalPosition(f.pos);
        go.transform().SetLocalRotation(f.rot);
        go.transform().SetLocalScale(f.scale);
        go.SetActive(f.active);
    }

    // The component's kind is its "type" key, or its "component" key for a component that has a field named
    // "type" of its own (a projectile's kind).
    static const char* KindKey(const json& cj) { return cj.contains("component") ? "component" : "type"; }

    void AddComponent(GameObject& go, const json& cj) {
        const char* key = cj.is_object() ? KindKey(cj) : "type";
        // The tests run in this order because indexing a const JSON object with a key it lacks is
        // undefined, as is looking up a key in something that is not an object.
        if (!cj.is_object() || !cj.contains(key) || !cj[key].is_string()) {
            Problem(go.Path(), "a component needs a \"type\" string; skipped");
            return;
        }
        std::string type = cj[key].get<std::string>();
        Component* c = loader_.registry_.Add(go, type);
        if (!c) {
            Problem(go.Path(), "unknown component \"" + type + "\" skipped");
            return;
        }
        ReadFields(*c, cj, false);
        // Queued for the second pass; `cj` belongs to the parsed document and must outlive it.
        pending_.push_back({c->id(), &cj});
    }

    // Runs once per pass for every component entry and every override entry. With `refs` false it
    // reads values and reports unused keys; with `refs` true it fills references and then lets the
    // component repair itself. Unused keys are reported in the first pass only, so each is logged
    // once.
    void ReadFields(Component& c, const json& j, bool refs) {
        std::string where = file_ + ": object \"" + c.gameObject().Path() + "\": " + c.TypeName();
        GameObject* root = built_.empty() ? nullptr : built_.front();
        JsonFieldReader r(
            j, refs, where,
            [this, &c, root](const std::string& path, FieldVisitor::AcceptsFn accepts, std::string* why) {
                return Resolve(c.gameObject(), root, path, accepts, why);
            },
            loader_.problems_);
        r.UseRanges(FieldRangesOf(c.TypeName()));
        // An override record names no kind; a numeric "type" there is the field itself.
        const char* key = KindKey(j);
        const auto kind = j.find(key);
        const bool named = kind != j.end() && kind->is_string();
        if (named) {
            // Hides the kind from the component's own fields. In {"component": "A", "type": 2} the
            // key "component" is hidden and "type" is read as a field; in an override {"type": 2}
            // the number is not a kind, so nothing is hidden.
            r.HideTopKey(key);
        }
        c.VisitFields(r);
        // After the reference pass, the last to touch the fields.
        if (refs) {
            // The lambda captures nothing and gets the builder through `user`, which is why the
            // location text has to travel in repairWhere_.
            auto warn = [](void* user, const char* field, const std::string& what) {
                auto* self = static_cast<JsonSceneBuilder*>(user);
                ++self->loader_.problems_;
                LogWarning(self->repairWhere_, ".", field, ": ", what);
            };
            repairWhere_ = where;
            c.RepairLoaded(warn, this);
        }
        // A hidden kind key is taken by no field, so it is passed as one to ignore.
        if (!refs && named) {
            r.ReportUnused({key});
        } else if (!refs) {
            r.ReportUnused({});
        }
    }

    // Finds what a path means for the component's object `from`. "prefab:name" gives a template,
    // loaded on demand, and "." gives the object itself. Other paths are searched inside the
    // template while a prefab is being built, and in the whole world for a scene. On failure it
    // returns an empty id and puts the reason in `why`.
    Id Resolve(GameObject& from, GameObject*, const std::string& path, FieldVisitor::AcceptsFn accepts,
               std::string* why) {
        GameObject* target = nullptr;
        if (path.rfind("prefab:", 0) == 0) {
            target = loader_.Prefab(path.substr(7));
        } else if (path == ".") {
            target = &from;
        } else if (asTemplate_) {
            // The path may be the root's name, a path below the root, or one that begins with the
            // root's name. With root "Ship", "Ship/Gun" is first tried as it stands; if that
            // fails, the first 5 characters are cut and "Gun" is looked up.
            GameObject* root = &from;
            while (root->parent()) {
                root = root->parent();
            }
            target = root->name() == path ? root : root->Find(path);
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
        // No filter means that the field refers to the object itself. Otherwise the first live
        // component that passes the filter is taken, so component order decides between several
        // matches.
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
    // Set just before RepairLoaded, for its warning callback.
    std::string repairWhere_;
    // Component ids with pointers into the parsed JSON, valid only as long as that document is.
    std::vector<std::pair<Id, const json*>> pending_;
    std::vector<GameObject*> built_;
};

SceneLoader::SceneLoader(World& world, const ComponentRegistry& registry, std::filesystem::path dataDir)
    : world_(world), registry_(registry), dataDir_(std::move(dataDir)) {}

// Names become part of a file path, so only letters, digits, '_', '-', '/' and spaces pass, with
// no leading slash. "enemies/boss 1" is accepted; "boss.json" is refused for its dot, since
// callers add the extension themselves.
bool IsValidAssetName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        return false;
    }
    for (char ch : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/' ||
              ch == ' ')) {
            return false;
        }
    }
    return true;
}

bool SceneLoader::LoadScene(const std::string& name) {
    if (!IsValidAssetName(name)) {
        LogError("scene name \"", name, "\" is not a valid asset name");
        return false;
    }
    AssetRead file = ReadAssetAt(dataDir_, "scenes/" + name + ".json");
    if (!file.ok()) {
        LogError("scene \"", name, "\" not found at ", file.where, ": ", file.error);
        return false;
    }
    return LoadSceneText(file.bytes, file.where);
}

// Returns false only when the text as a whole is unusable, and in that case before the world is
// touched. Objects skipped on the way still give true. `source` is used only to label messages.
bool SceneLoader::LoadSceneText(const std::string& text, const std::string& source) {
    json j;
    if (std::string why; !ParseJson(text, j, why)) {
        LogError(source, ": ", why);
        return false;
    }
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        LogError(source, ": not a scene file (expected an object with an \"objects\" list)");
        return false;
    }
    // The batch spans both passes, so EndWakeBatch gets the roots only after their references have
    // been filled.
    world_.BeginWakeBatch();
    JsonSceneBuilder b(*this, source, false);
    for (auto& o : j["objects"]) {
        b.Build(o, nullptr);
    }
    b.ResolveReferences();
    world_.EndWakeBatch(b.built());
    return true;
}

// Gives the template for a name, loading its file on first use. A cached entry whose object is
// gone reads as null and leads to a fresh load. Failures are not cached, so the next request tries
// the file again.
GameObject* SceneLoader::Prefab(const std::string& name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) {
        if (GameObject* g = it->second.get()) {
            return g;
        }
    }
    if (!IsValidAssetName(name)) {
        LogWarning("prefab name \"", name, "\" is not a valid asset name");
        return nullptr;
    }
    AssetRead file = ReadAssetAt(dataDir_, "prefabs/" + name + ".json");
    // A missing file is only logged, while one that exists but cannot be used is also recorded for
    // PrefabProblem.
    if (file.status == AssetStatus::Missing) {
        LogWarning("prefab \"", name, "\" not found at ", file.where);
        return nullptr;
    }
    if (!file.ok()) {
        BrokenPrefab(name, "cannot read " + file.where + ": " + file.error);
        return nullptr;
    }
    return PrefabFromText(name, file.bytes);
}

void SceneLoader::BrokenPrefab(const std::string& name, const std::string& why) {
    LogWarning("prefab \"", name, "\": ", why);
    brokenPrefabs_[name] = why;
}

// An empty string means that no failure was recorded, which is also the answer for a prefab whose
// file is missing.
std::string SceneLoader::PrefabProblem(const std::string& name) const {
    auto it = brokenPrefabs_.find(name);
    return it == brokenPrefabs_.end() ? std::string() : it->second;
}

GameObject* SceneLoader::PrefabFromText(const std::string& name, const std::string& text) {
    // Resolving "prefab:" references loads other prefabs while this one is unfinished and not yet
    // cached. If A refers to B and B back to A, the second request for A ends here with null
    // instead of recursing without end.
    if (std::find(loadingPrefabs_.begin(), loadingPrefabs_.end(), name) != loadingPrefabs_.end()) {
        LogWarning("prefab \"", name, "\" contains itself; the inner copy is skipped");
        return nullptr;
    }
    json j;
    if (std::string why; !ParseJson(text, j, why)) {
        BrokenPrefab(name, why);
        return nullptr;
    }
    if (!j.is_object()) {
        BrokenPrefab(name, std::string("expected an object at the top, got ") + JsonKindOf(j));
        return nullptr;
    }
    // The name stays listed through ResolveReferences, because that is the step that can ask for
    // this prefab again.
    loadingPrefabs_.push_back(name);
    JsonSceneBuilder b(*this, "prefab " + name, true);
    GameObject* root = b.Build(j, nullptr);
    b.ResolveReferences();
    loadingPrefabs_.pop_back();
    // Cached only after both passes, and only if a root was built. A root without a name takes the
    // prefab's.
    if (root) {
        if (root->name().empty()) {
            root->SetName(name);
        }
        prefabs_[name] = root->ref();
    }
    return root;
}

} // namespace engine
