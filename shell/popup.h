// A modal box over a dimmed screen that hides the banner while it is open; every step runs on
// real time, so it works while the game is frozen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "ui/button.h"
#include "ui/widgets.h"

namespace game {

class PopUp : public eng::Behaviour<PopUp> {
public:
    static constexpr const char* kTypeName = "PopUp";
    eng::Ref<eng::Image> bg;
    eng::Ref<eng::CanvasGroup> content;
    eng::Ref<eng::Text> txtContent;
    eng::Ref<eng::Button> callButton;
    eng::Ref<eng::Button> yesButton;
    std::vector<std::function<void()>> onShown;

    void Serialize(eng::Archive& a) override;
    virtual void Show();
    virtual void Hide();
    void SetContent(const std::string& text);
    void SetCallback(std::function<void()> callback) { onYesCallback = std::move(callback); }
    // Runs the kept callback once, then forgets it.
    void OnCallback();

protected:
    std::function<void()> onYesCallback;
};

}  // namespace game
