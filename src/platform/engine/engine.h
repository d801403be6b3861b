#pragma once
// The engine: one world, the scene loader, the clocks, input, preferences, randomness and the local
// services, driven one frame at a time by a backend (a window, or nothing when headless).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "platform/services/prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/services/services.h"
#include "platform/engine/world.h"

namespace engine {

struct EngineOptions {
    std::filesystem::path dataDir = "data";
    std::filesystem::path prefsDir;      // empty: preferences in memory only
    std::filesystem::path analyticsFile; // empty: events in memory only
    std::filesystem::path notificationsDir;
    uint64_t seed = 1;
    std::string openedIntent;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; game code reaches the platform through it.
    static Engine* Current();

    World& world() { return *world_; }
    ComponentRegistry& registry() { return registry_; }
    SceneLoader& loader() { return *loader_; }
    Input& input() { return input_; }
    Prefs& prefs() { return *prefs_; }
    Random& random() { return random_; }
    AdsService& ads() { return ads_; }
    AnalyticsService& analytics() { return analytics_; }
    NotificationService& notifications() { return notifications_; }
    StorePage& store() { return store_; }
    const EngineOptions& options() const { return options_; }

    // Loads a scene now when no frame is running, else at the end of the current frame. Statics survive;
    // every scene object is destroyed and rebuilt from the file.
    bool LoadScene(const std::string& name);
    void ReloadScene() { LoadScene(activeScene_); }
    const std::string& activeSceneName() const { return activeScene_; }

    // Input events for the next frame (a window backend or a replayed script).
    void QueueInput(const InputEvent& e) { pendingInput_.push_back(e); }
    // Runs every frame once the input snapshot is applied, before any component callback. The widget
    // toolkit's event system sits here, so that game code reads this frame's "pointer over UI".
    void SetInputHook(std::function<void(Engine&)> hook) { inputHook_ = std::move(hook); }
    // One frame of `realDelta` seconds; headless runs pass the simulated frame time.
    void Frame(double realDelta);
    void Frame() { Frame(world_->clock().SimulatedFrameTime()); }
    bool inFrame() const { return inFrame_; }

    // A hash of the scene state: object names, active flags, transforms and component fields.
    uint64_t StateHash() const;
    // One line per object that the hash covers: the hash of the object's own fields and its path. Two
    // runs that should agree are compared line by line to find where they part.
    std::string StateListing() const;

private:
    bool LoadNow(const std::string& name);
    EngineOptions options_;
    std::unique_ptr<World> world_;
    ComponentRegistry registry_;
    std::unique_ptr<SceneLoader> loader_;
    Input input_;
    std::unique_ptr<Prefs> prefs_;
    Random random_;
    AdsService ads_;
    AnalyticsService analytics_;
    NotificationService notifications_;
    StorePage store_;
    std::vector<InputEvent> pendingInput_, frameInput_;
    std::function<void(Engine&)> inputHook_;
    std::string activeScene_;
    std::string pendingScene_;
    bool inFrame_ = false;
    Engine* previous_ = nullptr;
};

// Clock shortcuts for game code.
namespace Time {
double time();
double deltaTime();
double unscaledDeltaTime();
double realtimeSinceStartup();
double fixedDeltaTime();
double timeScale();
void SetTimeScale(double s);
int64_t frameCount();
int targetFrameRate();
void SetTargetFrameRate(int fps);
} // namespace Time

// The engine's generator: integer ranges exclude the upper end, float ranges include both.
Random& Rand();

} // namespace engine
