#pragma once
// The ad shown before a level is left. The ads service is a local stand-in, so the "ad" is a short
// overlay of our own that says what it is; it is logged, can be skipped with a press, and the level
// change follows after one real second whether or not anything was shown.
#include <functional>

#include "platform/engine/singleton.h"
#include "ui/ui_screen.h"

namespace ZORV {

// Initialises the ads service once per run.
void InitAds();
// Waits one real second with the overlay up (a press skips the wait), asks the service for its
// interstitial, then runs `then`.
void ShowAdThen(std::function<void()> then);

class AdInterstitial : public UIScreen {
    ZORV_COMPONENT(AdInterstitial)
public:
    static inline engine::Singleton<AdInterstitial> instance;
    static constexpr float kWaitSeconds = 1.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Run(std::function<void()> then);
    void Skip();

private:
    engine::Routine Wait();
    void Finish();
    std::function<void()> then_;
    engine::RoutineHandle wait_;
    bool running_ = false;
};

} // namespace ZORV
