// The starting-skin offer shown on the first run, before the first level: three preview models,
// the starting skin for free and two random ones for a rewarded video. The stage waits while it
// is open; once a choice is made it never opens again.
#pragma once
#include <functional>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "ui/rect_transform.h"

namespace game {

class CharacterLiveAssetController;

class SkinOptions : public eng::Behaviour<SkinOptions> {
public:
    static constexpr const char* kTypeName = "SkinOptions";
    std::vector<eng::Ref<eng::RectTransform>> options;  // the three slots; each model stands in its own
    eng::Ref<eng::RectTransform> selected;              // the frame, moved onto the chosen slot
    // One preview per slot: objects whose children hold a CharacterLiveAssetController.
    std::vector<eng::Ref<eng::Object>> clacs;
    std::vector<int> skinIDs;
    int skinID = 0;  // the chosen skin; 0 until a slot with another skin is chosen

    void Serialize(eng::Archive& a) override;
    // The models keep standing in their slots whatever the screen's aspect, and grow and shrink
    // with the offer.
    void LateUpdate() override;
    void SetUpAndShow();
    void OnOptionSelected(int index);
    // With the free skin chosen, starts at once; otherwise after a rewarded video.
    void OnButtonSelect();
    void StartWithSkin();
    CharacterLiveAssetController* Preview(int slot) const;

    // The offer's three skins for a catalogue of `skins`: 0, one from the lower half, one from
    // the upper half (an empty half gives its lower bound). A drawn skin that `offerable` refuses
    // gives way to the next one in its half that it takes (none: the drawn one stays).
    static std::vector<int> PickSkins(int skins, const std::function<bool(int)>& offerable = {});

private:
    bool starting_ = false;  // a choice was confirmed: later taps wait for the offer to close
};

}  // namespace game
