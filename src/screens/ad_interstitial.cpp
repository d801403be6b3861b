/*
 * Puts a short overlay, which a press can skip, between a request and the action that follows it.
 * ShowAdThen hands the action to the scene's overlay, or runs it at once when there is none. In
 * the overlay the timed wait and the skip both end in Finish, which asks the ads service, hides
 * the overlay and runs the action.
 */
#include "screens/ad_interstitial.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "screens/screen_parts.h"
#include "ui/ui_actions.h"

namespace ZORV {

namespace {

constexpr const char* kSkip = "ad.skip";
bool ads_inited = false;

} // namespace

void InitAds() {
    if (ads_inited) {
        return;
    }
    if (engine::Engine* eng = engine::Engine::Current()) {
        // A failed Initialize leaves the flag false, so the next call tries again.
        ads_inited = eng->ads().Initialize();
    }
}

void ShowAdThen(std::function<void()> then) {
    if (AdInterstitial* ad = AdInterstitial::instance.get()) {
        ad->Run(std::move(then));
        return;
    }
    // No overlay in this scene: the service is still asked, and the level change follows at once.
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->ads().ShowInterstitial([] {});
    }
    if (then) {
        then();
    }
}

void AdInterstitial::Awake() {
    UIScreen::Awake();
    instance.Set(this);
}

void AdInterstitial::OnDestroy() {
    instance.Release(this);
    UIActions::Unregister(kSkip);
}

void AdInterstitial::Start() {
    BindButton(gameObject(), "Panel/Skip", kSkip);
    UIActions::Register(kSkip, [this] { Skip(); });
    gameObject().SetActive(false);
}

void AdInterstitial::Run(std::function<void()> then) {
    if (running_) {
        engine::LogInfo("ads: an interstitial is already up; the later request is dropped");
        return;
    }
    then_ = std::move(then);
    running_ = true;
    _Show(true, 0);
    // The routine runs on this object, which is active from here until the level changes.
    wait_ = StartRoutine(Wait());
}

engine::Routine AdInterstitial::Wait() {
    co_await engine::WaitRealSeconds(kWaitSeconds);
    Finish();
}

void AdInterstitial::Skip() {
    if (!running_) {
        return;
    }
    // Without this the wait would still run out and call Finish a second time.
    StopRoutine(wait_);
    engine::LogInfo("ads: interstitial skipped");
    Finish();
}

void AdInterstitial::Finish() {
    running_ = false;
    if (engine::Engine* eng = engine::Engine::Current()) {
        if (!eng->ads().ShowInterstitial([] {})) {
            engine::LogInfo("ads: the service was not ready; going on");
        }
    }
    _Hide(true, 0);
    // The member is emptied before the call, because the action may start another Run, whose
    // stored action must not be wiped afterwards.
    std::function<void()> then = std::move(then_);
    then_ = {};
    if (then) {
        then();
    }
}

} // namespace ZORV
