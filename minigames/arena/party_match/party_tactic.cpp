#include "minigames/arena/party_match/party_tactic.h"

#include <cmath>

#include "characters/hyper_character.h"
#include "core/object.h"
#include "minigames/arena/party_match/party_match.h"
#include "minigames/arena/party_match/ui_party_match.h"
#include "ui/widgets.h"

namespace game {

namespace {
// Close enough to a tile's middle to let go: well inside a tile, whatever its size.
constexpr float kOnTile = 0.45f;
// Away from the middle of the floor by more than this, the wait is spent walking back to it.
constexpr float kOffCentre = 1.5f;
// Absent-minded, how long it stares at the host before it moves, and how often it then runs for a
// picture it mistook for the wanted one.
constexpr float kLateMin = 2.0f, kLateMax = 3.4f;
constexpr float kMistakeChance = 0.5f;
// The longest doubt, at skill 0, of an attentive level.
constexpr float kDoubtSeconds = 0.8f;

float Flat(eng::Vec3 a, eng::Vec3 b) { return eng::Vec2{a.x - b.x, a.z - b.z}.Length(); }

// Every tile stands in the floor: none is down in the pit or on its way back up.
bool FloorIsUp(const PartyMatch& game) {
    for (const auto& t : game.listTiles)
        if (t && !t->IsUp()) return false;
    return true;
}

class PartyMatchTactic : public BotTactic {
public:
    explicit PartyMatchTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
        }
        auto* game = dynamic_cast<PartyMatch*>(level_.Get());
        HyperCharacter* player = game ? game->playerCharacter.Get() : nullptr;
        UIPartyMatch* hud = game ? game->ui.Get() : nullptr;
        eng::Object* pad = hud && hud->touchPad ? hud->touchPad->GetObject() : nullptr;
        if (!game || !player || player->CurrentState == CharacterState::Die || !pad || !IsTouchable(pad)) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            seen_ = nullptr;
            return;
        }
        if (hand.IsTapping()) return;
        eng::Vec3 at = player->GetTransform().Position();
        eng::Vec3 goal;
        bool go = false;
        // The host shows the picture to find: when it is not the blank face, the hunt is on.
        const PartyMatchTile* host = game->hostTile.Get();
        const eng::Texture* wanted = host ? host->Shown() : nullptr;
        if (wanted && wanted != host->emptySprite.Get()) {
            if (wanted != seen_) {
                seen_ = wanted;
                t_ = 0;
                setOff_ = mind.Reaction() + (attentive_ ? mind.Hesitation(kDoubtSeconds) : mind.rng.Range(kLateMin, kLateMax));
                // The picture it makes for: the wanted one, or by mistake another it saw on the floor.
                aim_ = wanted;
                if (!attentive_ && mind.rng.Chance(kMistakeChance))
                    for (const auto& tile : game->listTiles)
                        if (tile && tile->Shown() != wanted && tile->Shown() != host->emptySprite.Get()) {
                            aim_ = tile->Shown();
                            break;
                        }
            }
            t_ += dt;
            if (t_ >= setOff_) {
                std::vector<eng::Vec3> spots;
                for (const auto& tile : game->listTiles)
                    if (tile && tile->IsUp() && tile->Shown() == aim_) spots.push_back(tile->GetTransform().Position());
                int k = NearestTile(at, spots);
                if (k >= 0) {
                    goal = spots[static_cast<size_t>(k)];
                    go = Flat(at, goal) > kOnTile;
                }
            }
        } else if (FloorIsUp(*game)) {
            seen_ = nullptr;
            // Blank tiles: wait in the middle of the floor, from where every tile is a short run.
            eng::Vec3 centre = game->GameField ? game->GameField->GetTransform().Position() : eng::Vec3{};
            float d = Flat(at, centre);
            if (d > kOffCentre || (running_ && d > kOnTile * 2)) {
                goal = centre;
                go = true;
            }
        }
        running_ = go;
        if (!go) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        // The pad covers the screen: the thumb goes down where it rests, and the stick follows it.
        Push(hand, ThumbPoint(), eng::Vec2{goal.x - at.x, goal.z - at.z}.Normalized());
    }

private:
    eng::Ref<SingleLevelController> level_;
    bool decided_ = false, attentive_ = true;
    const eng::Texture* seen_ = nullptr;  // the host's picture it reacted to
    const eng::Texture* aim_ = nullptr;   // the picture it runs for
    float t_ = 0, setOff_ = 0;
    bool running_ = false;
};

}  // namespace

int NearestTile(eng::Vec3 at, const std::vector<eng::Vec3>& wanted) {
    int best = -1;
    float bestD = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        float d = Flat(at, wanted[i]);
        if (best < 0 || d < bestD) {
            best = static_cast<int>(i);
            bestD = d;
        }
    }
    return best;
}

void RegisterPartyMatchTactic() {
    RegisterTactic(PartyMatch::kTypeName, [](SingleLevelController& level) { return std::make_unique<PartyMatchTactic>(level); });
}

}  // namespace game
