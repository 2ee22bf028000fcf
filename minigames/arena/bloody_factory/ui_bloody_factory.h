// Bloody factory's display on the shared mini-game display: the role panel's buttons (hide, hide
// quicker for a video, play the lead huggy for a video), the countdown, the clock, the stick, the
// revive offer, and a row of dots, one per human, lit for each human caught.
#pragma once
#include <string>
#include <vector>

#include "core/ref.h"
#include "frame/ui_single_level.h"

namespace game {

class UIBloodyFactory : public eng::Behaviour<UIBloodyFactory, UISingleLevel> {
public:
    static constexpr const char* kTypeName = "UIBloodyFactory";
    std::vector<eng::Ref<eng::Object>> humanCaughtDots;
    // The stick hint's second line, and what it says to the player who hunts instead of hiding.
    eng::Ref<eng::Text> txtHintSub;
    std::string hunterHint = "catch the humans!";

    void Serialize(eng::Archive& a) override;
    void Start() override;

    // Dot i shows exactly when i < numCaught.
    void UpdateHumanCaught(int numCaught);
    void OnButtonHide();
    void OnButtonPlayAsHuggy();
    void OnButtonSpeedUp(float speed);
    void OnButtonRevive();
    void OnButtonSkipRevive();
    // The role panel shows and takes touches.
    bool IsRoleOptionShown() const;
    // The stick hint speaks to the hunter.
    void ShowHunterHint();
    // The display goes away at the level's end.
    void Hide();
};

}  // namespace game
