/*
 * Drives the payout after a win and the rating prompt. RewardRoom::SetUp fills the payout labels
 * and starts a coroutine that drops banknotes; the payout canvas opens when that coroutine ends.
 * UIRewardRoom only reads the coin total, so the coins must be added before its count-up runs.
 * UIRateUs stands apart: a chosen star leads into Close, which stores the answer, fades out and
 * runs one of two callbacks.
 */
#include "shell/reward_room.h"

#include <algorithm>

#include "core/random.h"
#include "physics/rigidbody.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"
#include "frame/sound_controller.h"
#include "tween/tween_props.h"

namespace game {

void UIRewardRoom::Serialize(eng::Archive& a) {
    a("txtTotal", txtTotal);
    a("txtEarn", txtEarn);
    a("txtEarnX", txtEarnX);
    a.Required("canvas", canvas);
}

void UIRewardRoom::SetUp(int earn, int earnX) {
    int coins = DataController::Instance() ? DataController::Instance()->Data.Coin : 0;
    if (txtTotal) txtTotal->text = std::to_string(coins);
    if (txtEarn) txtEarn->text = std::to_string(earn);
    if (txtEarnX) txtEarnX->text = std::to_string(earnX);
}

void UIRewardRoom::Show() {
    if (eng::CanvasGroup* g = canvas.Get()) {
        g->GetObject()->SetActive(true);
        g->Fade(1, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
    }
}

// With 500 coins saved and `add` 100, the label counts from 400 to 500 in half a second. `add`
// must not be negative: std::clamp needs `from` to be no greater than `coins`.
void UIRewardRoom::UpdateCashAmount(int add, std::function<void()> callback) {
    if (canvas) canvas->GetObject()->SetActive(false);
    int coins = DataController::Instance() ? DataController::Instance()->Data.Coin : 0;
    // Widened before the subtraction, so the difference can't overflow an int.
    long long from = static_cast<long long>(coins) - add;
    shown_ = static_cast<float>(from);
    // A float holds a total near the coin limit only roughly: the label shows it held between the
    // two ends (read wide, as a float there may lie past what an int holds), and ends on the total.
    eng::TweenEngine()
        .TweenFloat(GetId(), [this] { return shown_; },
                    [this, from, coins](float v) {
                        shown_ = v;
                        if (txtTotal) txtTotal->text = std::to_string(std::clamp(static_cast<long long>(v), from, static_cast<long long>(coins)));
                    },
                    static_cast<float>(coins), 0.5f)
        .SetEase(eng::Ease::Linear)
        .OnComplete([this, coins, cb = std::move(callback)] {
            // Written from the int, as the last float can be off: 16,777,217 is held as
            // 16,777,216.
            if (txtTotal) txtTotal->text = std::to_string(coins);
            if (cb) cb();
        });
}

void RewardRoom::Serialize(eng::Archive& a) {
    a("banknote", banknote);
    a("moneyOut", moneyOut);
    a("cam", cam);
    a.Required("ui", ui);
}

void RewardRoom::SetUp(int earn, int earnX) {
    StartCoroutine("CoCashOut", CoCashOut());
    if (ui) ui->SetUp(earn, earnX);
    if (cam)
        if (auto* rig = CameraController::Instance()) rig->MoveAndRotateTo(&cam->GetTransform(), 0.2f, 0, nullptr, false);
}

eng::Co RewardRoom::CoCashOut() {
    // 30 to 39 notes, 0.03 to 0.06 seconds apart, put the payout screen about 0.9 to 2.3 seconds
    // away.
    int n = eng::Rng().RangeInclusive(30, 39);
    for (int i = 0; i < n; ++i) {
        if (banknote && moneyOut) {
            eng::Object* note = GetObject()->GetWorld().Instantiate(*banknote->root, &moneyOut->GetTransform());
            // A braced list is evaluated left to right, so the three draws reach x, y and z in a
            // fixed order.
            note->GetTransform().SetLocalEuler({static_cast<float>(eng::Rng().RangeInclusive(-180, 179)),
                                                static_cast<float>(eng::Rng().RangeInclusive(-180, 179)),
                                                static_cast<float>(eng::Rng().RangeInclusive(-180, 179))});
            // One draw sets the pace either way: the downward impulse, or a tween of 2 seconds at
            // 10 and about 0.67 at 30.
            float force = eng::Rng().Range(10.0f, 30.0f);
            if (auto* body = note->GetComponent<eng::Rigidbody>()) {
                body->AddForce({0, -force, 0}, eng::ForceMode::Impulse);
            } else {
                // A note without a body still falls, by tween.
                eng::TweenLocalPositionAxis(note->GetTransform(), eng::TweenAxis::Y, -8.0f, 20.0f / force)
                    .SetEase(eng::Ease::InQuad);
            }
            ++notes_;
        }
        Haptic(eng::HapticKind::Selection);
        co_await eng::Wait(eng::Rng().Range(0.03f, 0.06f));
    }
    if (ui) ui->Show();
}

void UIRateUs::Serialize(eng::Archive& a) {
    a.Required("canvas", canvas);
    a("content", content);
    a("txtSay", txtSay);
    a("stars", stars);
}

void UIRateUs::Show() {
    if (GlobalController::IsRated) return;
    if (content) {
        eng::Transform& t = content->GetTransform();
        t.SetLocalScale({0.6f, 0.6f, 0.6f});
        eng::TweenLocalScale(t, eng::Vec3::One(), 0.2f);
    }
    if (eng::CanvasGroup* g = canvas.Get()) {
        g->alpha = 0;
        g->Fade(1, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
    }
}

void UIRateUs::OnStarChosen(int rate) {
    if (rate >= 4) {
        Close(true);
        if (GlobalController::Instance()) GlobalController::Instance()->RateGame();
    } else {
        if (txtSay) txtSay->text = "Thank you for your rating!";
        // The thanks stay up for a second before the fade, and a further tap in that time would
        // run Close again.
        if (canvas) canvas->interactable = canvas->blocksRaycasts = false;
        Close(false);
    }
    // A `rate` of 3 lights stars 0 to 2 and turns the others off.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < rate);
}

// The answer is stored and flushed before the fade, so quitting during it loses nothing. Either
// kind of close sets IsRated, which keeps Show from opening the prompt again.
void UIRateUs::Close(bool positive) {
    GlobalController::IsRated = true;
    SettingsStore().SetInt("RateUs", 1);
    SettingsStore().Flush();
    auto finish = [this, positive] {
        GetObject()->SetActive(false);
        auto& action = positive ? OnRatePositive : OnClose;
        if (action) action();
    };
    // With nothing to fade, the callback still has to run.
    if (!canvas) {
        finish();
        return;
    }
    canvas->Fade(0, 0.2f).SetDelay(positive ? 0.0f : 1.0f).OnComplete(finish);
}

}  // namespace game
