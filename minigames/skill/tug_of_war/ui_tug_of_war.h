// Tug of war's head-up display, standing alone: the power bar with a pointer sweeping to and fro
// and a green zone drifting along it, a hint before the first press and one during play, and a
// panel over the screen that takes presses. A press while the pointer lies in the zone is a good
// tap: it slows the pointer to a third for 0.2 s and heaves the rope.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/kit/hints.h"
#include "time/co.h"
#include "tween/tweens.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace eng { class AudioClip; }

namespace game {

class TugOfWar;

class UITugOfWar : public eng::Behaviour<UITugOfWar>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UITugOfWar";
    // Its width W bounds the pointer and the zone's centre to -W/2..W/2 about the bar's centre.
    eng::Ref<eng::RectTransform> rectPower;
    eng::Ref<eng::RectTransform> rectPowerGreenArea;  // width G; a tap lands within G/2 of its centre
    eng::Ref<eng::RectTransform> rectPowerPointer;
    HintList tut;  // 0 before the first press, 1 during play
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;  // empty: the one on this object
    eng::Ref<eng::Image> panel;    // takes the presses while the level is played
    eng::Asset<eng::AudioClip> sfxGoodTap;
    eng::Ref<TugOfWar> theGame;
    float pointerMoveSpeed = 0;     // display units per second
    float pointerSpeedCurrent = 0;
    int direction = 1;              // +1 sweeping right, -1 left
    bool levelStarted = false;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // the sweep, and whether the panel listens

    void SetUp(TugOfWar* game, float pointerSpeed);
    // The first press's work, whether it came here or to the home screen: hint 1 replaces hint 0
    // and the zone starts drifting 2 to 4 s later. Once per level.
    void BeginPlay();
    // The zone slides at 100 units per second to a random spot of the bar, and again every 2 to 3 s.
    void MoveGreenBar();
    // The contest is decided: the bar, the zone, the pointer and hint 1 go.
    void Stop();

    float PointerX() const;
    float GreenX() const;
    float BarWidth() const;
    float GreenWidth() const;
    // The pointer lies within the zone, both edges included.
    bool IsPointerInGreen() const;

    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent& e) override;

private:
    bool Running() const;
    void PulsePointer();
    eng::Co CoResetSpeed();
    eng::TweenId slide_{};
};

}  // namespace game
