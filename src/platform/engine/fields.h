#pragma once
// One description of a record's fields serves loading from data files, remapping references when a template
// is copied, and hashing state. A record lists its fields once:
//     void VisitFields(engine::FieldVisitor& v) { v.Field("speed", speed); v.Field("target", target); }
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace engine {

class FieldVisitor;

template <class T>
concept VisitableRecord = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // A null name addresses the next element of the list being visited.
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vec2& v) = 0;
    virtual void Value(const char* name, Vec3& v) = 0;
    virtual void Value(const char* name, Quat& v) = 0;
    virtual void Value(const char* name, Color& v) = 0;
    // `accepts` tells whether a component is of the type a Ref<T> holds; null for object references.
    using AcceptsFn = bool (*)(const Component*);
    virtual void Reference(const char* name, Id& id, AcceptsFn accepts) = 0;

    // Lists and nested records: return false to skip the contents. `count` is in/out.
    virtual bool BeginList(const char* name, size_t& count) = 0;
    virtual void EndList() = 0;
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;

    template <class T> void Field(const char* name, T& v) {
        if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(v);
            Value(name, i);
            v = static_cast<T>(i);
        } else if constexpr (VisitableRecord<T>) {
            if (BeginRecord(name)) {
                v.VisitFields(*this);
                EndRecord();
            }
        } else {
            Value(name, v);
        }
    }
    void Field(const char* name, ObjectRef& r) {
        Id id = r.id();
        Reference(name, id, nullptr);
        r = ObjectRef::FromId(id);
    }
    template <class T> void Field(const char* name, Ref<T>& r) {
        Id id = r.id();
        Reference(name, id, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        r = Ref<T>::FromId(id);
    }
    template <class T> void Field(const char* name, std::vector<T>& list) { Field(name, list, T{}); }
    // New elements start as `fill`, the value an element the reader cannot take keeps.
    template <class T> void Field(const char* name, std::vector<T>& list, const T& fill) {
        size_t n = list.size();
        if (!BeginList(name, n)) {
            return;
        }
        list.resize(n, fill);
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = list[i];
                Value(nullptr, b);
                list[i] = b;
            } else {
                Field(nullptr, list[i]);
            }
        }
        EndList();
    }
};

// A visitor that does nothing for the values; subclasses override what they care about.
class NullFieldVisitor : public FieldVisitor {
public:
    void Value(const char*, int&) override {}
    void Value(const char*, float&) override {}
    void Value(const char*, double&) override {}
    void Value(const char*, bool&) override {}
    void Value(const char*, std::string&) override {}
    void Value(const char*, Vec2&) override {}
    void Value(const char*, Vec3&) override {}
    void Value(const char*, Quat&) override {}
    void Value(const char*, Color&) override {}
    void Reference(const char*, Id&, AcceptsFn) override {}
    bool BeginList(const char*, size_t&) override { return true; }
    void EndList() override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
};

} // namespace engine
