/*
 * Ties the world, scene loader, input, preferences and background services into one engine and
 * drives them frame by frame. Building an Engine makes it the current one, which the free time and
 * random functions look up, so those need a live engine. A frame takes the queued input, runs the
 * hook and the world, ticks the services, and last loads a scene asked for meanwhile. The state
 * hash walks the object tree from the roots and folds names, transforms and component fields into
 * one number.
 */
#include "platform/engine/engine.h"

#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/engine/log.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

namespace {
// Not owned. The constructor and Frame both set it, so among several engines the last one built or
// run is current.
Engine* g_engine = nullptr;

// FNV-1a over the bytes of every visited value; references hash the path of their target, so the hash
// does not depend on slot numbers.
class HashVisitor : public FieldVisitor {
public:
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ b[i]) * 1099511628211ull;
        }
    }
    void Name(const char* n) {
        if (n) {
            Bytes(n, std::strlen(n));
        }
    }
    // Works in thousandths: 0.1234 and 0.1231 both become 123 and hash alike, while 0.1236 becomes
    // 124.
    void Float(float f) {
        // Quantised so that the hash is about the game's state, not float noise of the last bit.
        long long q = std::llround(double(f) * 1000.0);
        Bytes(&q, sizeof q);
    }
    void Value(const char* n, int& v) override {
        Name(n);
        Bytes(&v, sizeof v);
    }
    void Value(const char* n, float& v) override {
        Name(n);
        Float(v);
    }
    void Value(const char* n, double& v) override {
        Name(n);
        Float(float(v));
    }
    void Value(const char* n, bool& v) override {
        Name(n);
        char c = v ? 1 : 0;
        Bytes(&c, 1);
    }
    void Value(const char* n, std::string& v) override {
        Name(n);
        Bytes(v.data(), v.size());
    }
    void Value(const char* n, Vec2& v) override {
        Name(n);
        Float(v.x);
        Float(v.y);
    }
    void Value(const char* n, Vec3& v) override {
        Name(n);
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Value(const char* n, Quat& v) override {
        Name(n);
        Float(v.x);
        Float(v.y);
        Float(v.z);
        Float(v.w);
    }
    void Value(const char* n, Color& v) override {
        Name(n);
        Float(v.r);
        Float(v.g);
        Float(v.b);
        Float(v.a);
    }
    // A component's path ends in its type name, which keeps it apart from a reference to its
    // object. An id that resolves to neither adds only the field name.
    void Reference(const char* n, Id& id, AcceptsFn) override {
        Name(n);
        std::string p;
        if (GameObject* o = ResolveObject(id)) {
            p = o->Path();
        } else if (Component* c = ResolveComponent(id)) {
            p = c->gameObject().Path() + ":" + c->TypeName();
        }
        Bytes(p.data(), p.size());
    }
    bool BeginList(const char* n, size_t& count) override {
        Name(n);
        // Hashing the count keeps a list of one empty string apart from a list of two.
        Bytes(&count, sizeof count);
        return true;
    }
    void EndList() override {}
    bool BeginRecord(const char* n) override {
        Name(n);
        return true;
    }
    void EndRecord() override {}

    void Object(const GameObject& o) {
        // Returning here leaves out the children too, so a whole view-only subtree cannot change
        // the hash.
        if (o.viewOnly) {
            return;
        }
        Bytes(o.name().data(), o.name().size());
        bool a = o.activeSelf();
        Value("active", a);
        Vec3 p = o.transform().position();
        Value("p", p);
        Quat q = o.transform().rotation();
        Value("r", q);
        for (auto& c : o.components()) {
            // Destroyed components can still be in the list until they are flushed; disabled ones
            // are hashed with their fields.
            if (!c->destroyed()) {
                Name(c->TypeName());
                bool e = c->enabled();
                Value("enabled", e);
                c->VisitFields(*this);
            }
        }
        for (auto* ch : o.children()) {
            Object(*ch);
        }
    }
};
} // namespace

void RegisterEngineComponents(ComponentRegistry& r) {
    r.Register<SphereCollider>();
    r.Register<BoxCollider>();
    r.Register<Camera>();
    RegisterRenderComponents(r);
    RegisterAudioComponents(r);
}

Engine* Engine::Current() {
    return g_engine;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), world_(std::make_unique<World>()), random_(options_.seed) {
    // Engines nest: the destructor hands the current place back to this pointer, so an inner
    // engine must be destroyed before the outer one.
    previous_ = g_engine;
    g_engine = this;
    RegisterEngineComponents(registry_);
    InstallUi(*this);
    loader_ = std::make_unique<SceneLoader>(*world_, registry_, options_.dataDir);
    prefs_ =
        options_.prefsDir.empty() ? std::make_unique<Prefs>() : std::make_unique<Prefs>(options_.prefsDir);
    if (!options_.analyticsFile.empty()) {
        analytics_.Start(options_.analyticsFile);
    }
    if (!options_.notificationsDir.empty()) {
        notifications_.Start(options_.notificationsDir);
    }
    notifications_.SetOpenedIntent(options_.openedIntent);
}

Engine::~Engine() {
    // The world goes first, while the engine's other members still exist for components that are
    // being torn down.
    world_.reset();
    if (g_engine == this) {
        g_engine = previous_;
    }
}

bool Engine::LoadScene(const std::string& name) {
    // Clearing the world in mid-frame would destroy objects whose callbacks are running, so the
    // name is kept until the frame ends. True then means only that the request was taken; a later
    // request in the same frame replaces it, and a failed load shows up only in the log.
    if (inFrame_) {
        pendingScene_ = name;
        return true;
    }
    return LoadNow(name);
}

bool Engine::LoadNow(const std::string& name) {
    world_->MakeCurrent();
    world_->ClearScene();
    // The old scene's objects go before the new one wakes, so singletons find their place free.
    world_->FlushDestroyed();
    // Set before loading, so code run by the load sees the new name; it stays set even when the
    // load fails.
    activeScene_ = name;
    bool ok = loader_->LoadScene(name);
    if (!ok) {
        LogError("scene \"", name, "\" could not be loaded; the scene is empty");
    }
    return ok;
}

void Engine::Frame(double realDelta) {
    g_engine = this;
    world_->MakeCurrent();
    // Whatever is added to pendingInput_ after this point waits for the next frame.
    frameInput_.swap(pendingInput_);
    pendingInput_.clear();
    input_.BeginFrame(frameInput_);
    frameInput_.clear();
    // Set before the hook runs, so a scene load asked for by the hook is deferred as well.
    inFrame_ = true;
    if (inputHook_) {
        inputHook_(*this);
    }
    world_->Frame(realDelta);
    inFrame_ = false;
    // Real time ignores the time scale, so the services keep advancing while the game is paused at
    // scale 0.
    double now = world_->clock().realtimeSinceStartup();
    ads_.Tick(now);
    analytics_.Tick(now);
    notifications_.Tick(now);
    if (!pendingScene_.empty()) {
        std::string next;
        // The swap empties the request, otherwise the same scene would load again after every
        // frame.
        next.swap(pendingScene_);
        LoadNow(next);
    }
}

uint64_t Engine::StateHash() const {
    HashVisitor v;
    for (auto* r : world_->roots()) {
        v.Object(*r);
    }
    return v.h;
}

namespace Time {
// Looked up on each call, so answers follow the current engine. Inside a physics step the clock
// gives fixed time and a delta of 0.02.
static Clock& C() {
    return Engine::Current()->world().clock();
}
double time() {
    return C().time();
}
double deltaTime() {
    return C().deltaTime();
}
double unscaledDeltaTime() {
    return C().unscaledDeltaTime();
}
double realtimeSinceStartup() {
    return C().realtimeSinceStartup();
}
double fixedDeltaTime() {
    return C().fixedDeltaTime();
}
double timeScale() {
    return C().timeScale();
}
void SetTimeScale(double s) {
    C().SetTimeScale(s);
}
int64_t frameCount() {
    return C().frameCount();
}
int targetFrameRate() {
    return C().targetFrameRate();
}
void SetTargetFrameRate(int fps) {
    C().SetTargetFrameRate(fps);
}
} // namespace Time

Random& Rand() {
    return Engine::Current()->random();
}

} // namespace engine
