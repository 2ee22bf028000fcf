/*
 * Offers three skins before play and starts the game with the chosen one. SetUpAndShow draws the
 * skins, dresses the previews and scales the offer up, while LateUpdate keeps each model in its
 * slot. OnOptionSelected only records the choice; OnButtonSelect leads to StartWithSkin, directly
 * or through a video, and that saves the skin, releases the stage and closes the offer.
 * `starting_` lets this happen once per opening.
 */
#include "shell/skin_options.h"

#include <cstdio>

#include "core/random.h"
#include "services/analytics_controller.h"
#include "frame/asset_controller.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"
#include "shell/stage_controller.h"
#include "tween/tween_props.h"
#include "ui/ui_system.h"

namespace game {

void SkinOptions::Serialize(eng::Archive& a) {
    a("options", options);
    a("selected", selected);
    a("clacs", clacs);
}

// For 10 skins `half` is 5, so one skin comes from 1 to 4 and the other from 5 to 9. The lower
// half begins at 1 because 0 is already in the offer.
std::vector<int> SkinOptions::PickSkins(int skins, const std::function<bool(int)>& offerable) {
    int half = skins / 2;
    // From the drawn skin onward through its half [from, to), wrapping round.
    auto within = [&](int drawn, int from, int to) {
        // Calling an empty std::function throws, so a missing test is dealt with before the loop.
        if (!offerable || to <= from) return drawn;
        for (int k = 0; k < to - from; ++k) {
            // In the half from 5 to 10, a drawn 8 tries 8, 9, 5, 6, 7.
            int id = from + (drawn - from + k) % (to - from);
            if (offerable(id)) return id;
        }
        return drawn;
    };
    int low = within(eng::Rng().Range(1, half), 1, half);
    int high = within(eng::Rng().Range(half, skins), half, skins);
    return {0, low, high};
}

void SkinOptions::LateUpdate() {
    const CameraController* cam = CameraController::Instance();
    if (!cam) return;
    eng::Vec2 screen = eng::Ui().ScreenSize();
    for (size_t i = 0; i < clacs.size() && i < options.size(); ++i)
        if (clacs[i] && options[i] && options[i]->LaidOut())
            cam->StandInScreenRect(clacs[i]->GetTransform(), options[i]->ScreenBounds(), screen, kPreviewFigure);
}

// Returns null for a slot out of range, an empty slot or one without a model, so callers must
// check.
CharacterLiveAssetController* SkinOptions::Preview(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(clacs.size()) || !clacs[static_cast<size_t>(slot)]) return nullptr;
    return clacs[static_cast<size_t>(slot)]->GetComponentInChildren<CharacterLiveAssetController>(true);
}

void SkinOptions::SetUpAndShow() {
    AssetController* cat = AssetController::Instance();
    // A skin that only a level unlocks is not offered: the level rule would show it locked again
    // in the shop after the player paid a video for it.
    skinIDs = PickSkins(cat ? static_cast<int>(cat->ListSkinItemData.size()) : 0, [cat](int id) {
        for (const ShopItemData& item : cat->ListSkinItemData)
            if (item.ID == id) return item.UnlockBy != UnlockConditions::Level;
        return false;
    });
    skinID = 0;
    starting_ = false;
    eng::Transform& t = GetObject()->GetTransform();
    // Scaled to nothing before it is activated, so the offer doesn't flash up at full size.
    t.SetLocalScale(eng::Vec3::Zero());
    GetObject()->SetActive(true);
    for (int i = 0; i < static_cast<int>(skinIDs.size()); ++i) {
        if (i < static_cast<int>(clacs.size()) && clacs[static_cast<size_t>(i)]) {
            // Small until the slots are laid out, as the offer itself is.
            clacs[static_cast<size_t>(i)]->GetTransform().SetLocalScale(eng::Vec3::One() * 1e-4f);
            clacs[static_cast<size_t>(i)]->SetActive(true);
        }
        if (CharacterLiveAssetController* model = Preview(i)) model->ChangeSkin(skinIDs[static_cast<size_t>(i)]);
    }
    if (selected) selected->GetObject()->SetActive(false);
    // The offer may be gone when the tween ends, so the callback holds a Ref and tests it instead
    // of using `this`.
    eng::Ref<SkinOptions> self = this;
    eng::TweenLocalScale(t, eng::Vec3::One(), 0.4f).OnComplete([self] {
        if (!self || !self->selected) return;
        self->selected->GetObject()->SetActive(true);
        self->OnOptionSelected(0);
    });
}

void SkinOptions::OnOptionSelected(int index) {
    if (index < 0 || index >= static_cast<int>(skinIDs.size())) return;
    if (selected && index < static_cast<int>(options.size()) && options[static_cast<size_t>(index)]) {
        selected->GetObject()->SetActive(true);
        // The position is an offset from the anchors, so all three are copied together.
        selected->anchorMin = options[static_cast<size_t>(index)]->anchorMin;
        selected->anchorMax = options[static_cast<size_t>(index)]->anchorMax;
        selected->anchoredPosition = options[static_cast<size_t>(index)]->anchoredPosition;
    }
    skinID = skinIDs[static_cast<size_t>(index)];
}

void SkinOptions::OnButtonSelect() {
    if (starting_) return;
    if (skinID == 0) {
        StartWithSkin();
        return;
    }
    // Without a controller there is no video to earn the skin, and the offer stays open.
    if (!GlobalController::Instance()) return;
    eng::Ref<SkinOptions> self = this;
    GlobalController::Instance()->ShowRewardedVideo([self] {
        if (self) self->StartWithSkin();
    });
}

void SkinOptions::StartWithSkin() {
    // Checked here as well as in OnButtonSelect, since a video's callback can come in after a
    // start has already been made.
    if (starting_) return;
    starting_ = true;
    if (DataController* dc = DataController::Instance()) {
        dc->Data.SkinID = skinID;
        dc->SaveData();
    }
    if (skinID != 0) {
        char digits[16];
        // Skin 7 is logged as "07" in the parameter but as plain 7 in the event name.
        std::snprintf(digits, sizeof digits, "%02d", skinID);
        if (auto* a = AnalyticsController::Instance())
            a->LogCustomEvent("start_unlock_skin_" + std::to_string(skinID), "skin_id", digits);
        if (AssetController* cat = AssetController::Instance())
            if (ShopItemData* item = cat->Skin(skinID)) cat->UpdateSkinItemUC(skinID - 1, item->UCTotal, true);
    }
    auto release = [] {
        if (StageController::Instance()) StageController::Instance()->IsWaitingForSkinOptions = false;
    };
    // The stage waits on this flag, so with no UI to run the callback it is cleared directly.
    if (auto* ui = GameUIController::Instance()) ui->ShowLevelBreak(release, 0.2f, 0);
    else release();
    eng::Ref<SkinOptions> self = this;
    eng::TweenLocalScale(GetObject()->GetTransform(), eng::Vec3::Zero(), 0.4f).OnComplete([self] {
        if (!self) return;
        self->GetObject()->SetActive(false);
        for (auto& model : self->clacs)
            if (model) model->SetActive(false);
        // Stored once the offer has shrunk away, whereas the skin itself was saved at the start.
        SettingsStore().SetInt("SkinOX", 1);
        SettingsStore().Flush();
    });
}

}  // namespace game
