#pragma once
// The five-star rating dialog. A posted rating is only remembered (and counted by an analytics event);
// what the player types is sent nowhere.
#include <array>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class InputField;
class Text;
} // namespace engine

class rate : public ZORV::UIScreen {
    ZORV_COMPONENT(rate)
public:
    std::array<ZORV::UIButton, 5> stars; // "Panel/Button1" … "Panel/Button5"
    ZORV::UIButton ButtonPost;           // "Panel/ButtonPost"
    engine::Ref<engine::InputField> Input; // "Panel/Input"
    engine::Ref<engine::Text> posted;      // the post button's label
    bool is_sent = false;
    int rate_value = 0; // 0: no star chosen; kept between dialogs
    ZORV::Callback callback_post;

    static inline engine::Singleton<rate> instance;
    static constexpr float kCloseDelay = 0.6f; // game seconds between posting and closing

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Show(ZORV::Callback callback);
    static void Hide();

    void OnStar(int k);
    void OnButtonPost();
    // The star row's texts for a rating: "★" up to k, "☆" after.
    static std::string StarText(int index, int k);

private:
    engine::Routine CloseAfterPost();
};
