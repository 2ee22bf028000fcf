// After a win: the reward room (a burst of banknotes, then the payout screen with the plain and
// five-fold earnings) and the rating prompt that asks for one to five stars after certain wins.
#pragma once
#include <functional>
#include <vector>

#include "core/archive.h"
#include "core/content.h"
#include "core/ref.h"
#include "ui/widgets.h"

namespace game {

class UIRewardRoom : public eng::Behaviour<UIRewardRoom> {
public:
    static constexpr const char* kTypeName = "UIRewardRoom";
    eng::Ref<eng::Text> txtTotal, txtEarn, txtEarnX;
    eng::Ref<eng::CanvasGroup> canvas;
    void Serialize(eng::Archive& a) override;
    void SetUp(int earn, int earnX);
    void Show();
    // The caller has already added `add` coins; the total counts up to the saved value.
    void UpdateCashAmount(int add, std::function<void()> callback);

private:
    float shown_ = 0;
};

class RewardRoom : public eng::Behaviour<RewardRoom> {
public:
    static constexpr const char* kTypeName = "RewardRoom";
    eng::Asset<eng::Prefab> banknote;
    eng::Ref<eng::Object> moneyOut;
    eng::Ref<eng::Object> cam;
    eng::Ref<UIRewardRoom> ui;
    void Serialize(eng::Archive& a) override;
    void SetUp(int earn, int earnX);
    int NotesDropped() const { return notes_; }

private:
    eng::Co CoCashOut();
    int notes_ = 0;
};

class UIRateUs : public eng::Behaviour<UIRateUs> {
public:
    static constexpr const char* kTypeName = "UIRateUs";
    eng::Ref<eng::CanvasGroup> canvas;
    eng::Ref<eng::Object> content;
    eng::Ref<eng::Text> txtSay;
    std::vector<eng::Ref<eng::Object>> stars;
    std::function<void()> OnClose;
    std::function<void()> OnRatePositive;
    void Serialize(eng::Archive& a) override;
    void Show();
    void OnStarChosen(int rate);
    void Close(bool positive);
};

}  // namespace game
