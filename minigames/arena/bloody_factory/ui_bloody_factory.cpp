/*
 * Runs the bloody factory's display: it hides the panels at the start, lights the dots for caught
 * humans and hands button presses to the game. The handlers decide nothing themselves and do
 * nothing while theGame is unset. Hiding is free, while the other role, the speed and the revive
 * go through the game's video calls.
 */
#include "minigames/arena/bloody_factory/ui_bloody_factory.h"

#include "characters/hyper_character.h"
#include "frame/single_level_controller.h"
#include "ui/widgets.h"

namespace game {

void UIBloodyFactory::Serialize(eng::Archive& a) {
    UISingleLevel::Serialize(a);
    a("humanCaughtDots", humanCaughtDots);
    a("txtHintSub", txtHintSub);
    a("hunterHint", hunterHint);
}

void UIBloodyFactory::Start() {
    UISingleLevel::Start();
    // The panels wait out of sight until their moment.
    for (eng::CanvasGroup* g : {canvasRoleOption.Get(), canvasRevive.Get()}) {
        if (!g) continue;
        // Alpha alone would leave an unseen panel that still takes touches, so both input flags go
        // off with it.
        g->alpha = 0;
        g->interactable = g->blocksRaycasts = false;
    }
    if (timer) timer->SetActive(false);
    if (txtCountDown) txtCountDown->GetObject()->SetActive(false);
    if (timeOutText) timeOutText->GetObject()->SetActive(false);
    for (auto& t : tut)
        if (t) t->SetActive(false);
}

// Sets each dot both ways, so a smaller count puts dots out again: with five dots and numCaught 2,
// dots 0 and 1 show and 2 to 4 are hidden.
void UIBloodyFactory::UpdateHumanCaught(int numCaught) {
    for (size_t i = 0; i < humanCaughtDots.size(); ++i)
        if (eng::Object* dot = humanCaughtDots[i].Get()) dot->SetActive(static_cast<int>(i) < numCaught);
}

void UIBloodyFactory::OnButtonHide() {
    if (theGame) theGame->ChooseRole(static_cast<int>(CharacterRole::Hide));
}

void UIBloodyFactory::OnButtonPlayAsHuggy() {
    if (theGame) theGame->WatchAdsChooseRole(static_cast<int>(CharacterRole::Killer));
}

void UIBloodyFactory::OnButtonSpeedUp(float speed) {
    if (theGame) theGame->WatchAdsSpeedUp(speed);
}

void UIBloodyFactory::OnButtonRevive() {
    if (theGame) theGame->WatchAdsRevive();
}

void UIBloodyFactory::OnButtonSkipRevive() {
    if (theGame) theGame->SkipRevive();
}

// A panel still fading in does not count, hence the 0.99 on alpha.
bool UIBloodyFactory::IsRoleOptionShown() const {
    const eng::CanvasGroup* g = canvasRoleOption.Get();
    return g && g->GetObject()->ActiveInHierarchy() && g->interactable && g->blocksRaycasts && g->alpha > 0.99f;
}

void UIBloodyFactory::ShowHunterHint() {
    if (txtHintSub) txtHintSub->text = hunterHint;
}

void UIBloodyFactory::Hide() {
    Stop();
    GetObject()->SetActive(false);
}

}  // namespace game
