/*
 * Holds the parts of the level frame that do real work: naming a kind of game, archiving the
 * template's fields, applying the sky and spreading the news of a noise.
 */
#include "frame/single_level_controller.h"

#include "core/log.h"
#include "render/render_settings.h"
#include "frame/sound_controller.h"

namespace game {

const char* GameName(Game g) {
    static const char* names[] = {"RedLight", "GlassBridge", "CarveCandy", "Tug", "MarblePlay",
                                  "DDakji", "CupsAndBalls", "SurvivalPusher", "TikTakBoom", "ColorSort",
                                  "BloodyFactory", "PartyMatch", "RockPaperScissors"};
    // `names` must follow the enum's order. 12 gives "RockPaperScissors"; Count itself (13) or a
    // negative value gives "Unknown" instead of reading past the table.
    int i = static_cast<int>(g);
    return i >= 0 && i < static_cast<int>(Game::Count) ? names[i] : "Unknown";
}

void SingleLevelController::Serialize(eng::Archive& a) {
    a("IsNewSeason", IsNewSeason);
    a("GameField", GameField);
    a("GameType", GameType);
    a("eConfetti", eConfetti);
    a("skybox", skybox);
    a("additionalLevelObjects", additionalLevelObjects);
    a("LevelName", LevelName);
    a("ListHumans", ListHumans);
    a("ListHuggyWuggys", ListHuggyWuggys);
    a("GameTitle", GameTitle);
    a("GameIconSprite", GameIconSprite);
    a("speedMultiplier", speedMultiplier);
}

void SingleLevelController::SetUp() {
    const eng::SkyGradient* sky = eng::AssetTable<eng::SkyGradient>::Find(skybox);
    if (!sky && !skybox.empty()) eng::Log::Error("level %s: no sky named \"%s\"", GetObject()->name.c_str(), skybox.c_str());
    // Assigned even when null, so a level without a sky does not keep the previous level's.
    eng::RenderSettings::skybox = sky;
}

void SingleLevelController::PlaySound(const eng::AudioClip* sfx, HyperCharacter* character) {
    if (sfx && SoundController::Instance()) SoundController::Instance()->PlaySingle(sfx);
    // Runs even when nothing was played. A listener must not add to or remove from OnSoundPlay
    // here, as that would invalidate the loop.
    for (auto& listener : OnSoundPlay) listener(character);
}

}  // namespace game
