// Copies of template objects. References inside the copied tree are redirected to the copy, the way a
// tower's muzzle reference must point at the new tower's own muzzle.
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

// Swaps the id of an original for the id of its copy. An id found in neither tree map is left
// alone, so a reference to something outside the copied tree still points at that same thing. The
// base class enters lists and nested records, so references inside them are redirected too.
class RemapVisitor : public NullFieldVisitor {
public:
    // Objects and components number their slots separately, so each has its own map.
    RemapVisitor(const std::unordered_map<Id, Id>& objects, const std::unordered_map<Id, Id>& components)
        : objects_(objects), components_(components) {}
    void Reference(const char*, Id& id, AcceptsFn accepts) override {
        const auto& map = accepts ? components_ : objects_;
        if (auto it = map.find(id); it != map.end()) {
            id = it->second;
        }
    }

private:
    const std::unordered_map<Id, Id>& objects_;
    const std::unordered_map<Id, Id>& components_;
};

} // namespace

// Keeps the original's local position and rotation, so under a different parent the copy may stand
// elsewhere in the world.
GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
    return Instantiate(original, original.transform().localPosition(), original.transform().localRotation(),
                       parent);
}

GameObject* World::Instantiate(const GameObject& original, Vec3 pos, Quat rot, GameObject* parent) {
    if (original.destroyed()) {
        LogWarning("cannot copy a destroyed object");
        return nullptr;
    }
    // The batch stays open while the tree is built, posed and remapped. Closing it sooner would
    // hand over a root whose components still refer to the original's parts. The destroyed check
    // returns before this point, so every begin here meets its end.
    BeginWakeBatch();
    std::unordered_map<Id, Id> map, componentMap;
    std::vector<Component*> copies;
    auto copy = [&](auto&& self, const GameObject& src, GameObject* into) -> GameObject* {
        // Whether the copy is a template depends on where it goes, not on the source: a copy of a
        // template made without a parent is an ordinary object.
        GameObject* o = NewObject(src.name(), into, into ? into->isTemplate() : false);
        map[src.id()] = o->id();
        o->layer_ = src.layer_;
        o->transform_.localPos_ = src.transform_.localPos_;
        o->transform_.localRot_ = src.transform_.localRot_;
        o->transform_.localScale_ = src.transform_.localScale_;
        o->transform_.MarkDirty();
        for (auto& c : src.components_) {
            if (c->destroyed()) {
                continue;
            }
            std::unique_ptr<Component> dup = c->CloneComponent();
            if (!dup) {
                LogWarning("object \"", src.name(), "\": component ", c->TypeName(), " cannot be copied; left out");
                continue;
            }
            Component* added = o->Attach(std::move(dup), c->callbacks_);
            componentMap[c->id()] = added->id();
            copies.push_back(added);
        }
        for (auto* ch : src.children_) {
            if (!ch->destroyed()) {
                self(self, *ch, o);
            }
        }
        o->SetActive(src.activeSelf_);
        return o;
    };
    GameObject* root = copy(copy, original, parent);
    // Replaces the local pose that the recursive copy took from the source; the scale stays as
    // copied.
    root->transform_.localPos_ = pos;
    root->transform_.localRot_ = rot.Normalized();
    root->transform_.MarkDirty();
    root->UpdateActiveInHierarchy();
    // Remapping waits until the whole tree exists. A component on the root may refer to a child,
    // and children are copied after the root's components, so the maps would not yet hold that
    // child's new id.
    RemapVisitor remap(map, componentMap);
    for (Component* c : copies) {
        c->VisitFields(remap);
    }
    EndWakeBatch({root});
    return root;
}

} // namespace engine
