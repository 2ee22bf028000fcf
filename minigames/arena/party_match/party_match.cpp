/*
 * Plays rounds of picture matching on a square floor of tiles until the player or the crowd is
 * gone. SetUp lays the floor and the contestants, a tap leads to StartMatch, and CoReveal shows
 * the pictures and starts the clock. TimeUp then drops the tiles without the wanted picture, and
 * CoRematch raises them, picks the next match and calls StartMatch again. Deaths cut across this
 * loop: the last contestant's ends it with a win, the player's leads to a revive offer. The flags
 * dropDue_ and rematchHeld_ remember what the loop still owes while the player is down.
 */
#include "minigames/arena/party_match/party_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_source.h"
#include "characters/weapons.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/constants.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "frame/utilities.h"
#include "minigames/arena/party_match/ui_party_match.h"
#include "physics/character_controller.h"
#include "render/components.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

namespace {

// Life is read from CurrentState alone, so writing any other state over Die brings a character
// back into the counts. Null counts as dead.
bool Alive(const HyperCharacter* c) { return c && c->CurrentState != CharacterState::Die; }

const eng::Color kIndicatorGreen{0, 1, 0, 1};
// The trigger round a character that reports what it runs into.
constexpr const char* kHitBoxTag = "HitBox";

}  // namespace

// ---- PartyMatchInfo

void PartyMatchInfo::Serialize(eng::Archive& a) {
    a.Required("MatchSprite", MatchSprite);
    a("PartySprites", PartySprites);
    a("NumMatchTiles", NumMatchTiles);
    a("NumPictureTiles", NumPictureTiles);
    if (!a.Reading() || !a.Context()) return;
    // A match nobody can survive, or one that asks for more wanted pictures than pictures, is a
    // content mistake worth naming; the level still plays it held to what it can show.
    if (NumMatchTiles < 1) a.Context()->Error("NumMatchTiles", "at least one tile must show the wanted picture");
    // Equal numbers are allowed: then every picture on the floor is the wanted one and
    // PartySprites may be empty.
    if (NumPictureTiles < NumMatchTiles)
        a.Context()->Error("NumPictureTiles", "must be at least NumMatchTiles (the wanted pictures are among them)");
    if (NumPictureTiles > NumMatchTiles && PartySprites.empty())
        a.Context()->Error("PartySprites", "needs at least one picture for the tiles that do not match");
}

// ---- PartyMatchTile

void PartyMatchTile::Serialize(eng::Archive& a) {
    PixelCube::Serialize(a);
    a("meshRenderer", meshRenderer);
    a("emptySprite", emptySprite);
    a("mainTexSprite", mainTexSprite);
}

// Changes only what the face shows. The tile's own picture in mainTexSprite stays as it was, which
// lets a blank face be revealed later.
void PartyMatchTile::ShowTexture(const eng::Texture* t) {
    if (eng::MeshRenderer* face = meshRenderer.Get())
        if (eng::Material* m = face->GetMaterial()) m->mainTexture = t;
}

const eng::Texture* PartyMatchTile::Shown() const {
    const eng::MeshRenderer* face = meshRenderer.Get();
    return face && face->sharedMaterial ? face->sharedMaterial->mainTexture : nullptr;
}

// Blanks the face. An empty tile also forgets its picture, so a later Reveal shows blank; any
// other tile keeps it for Reveal.
void PartyMatchTile::SetTexEmpty() {
    if (IsEmpty) mainTexSprite = emptySprite;
    ShowTexture(emptySprite.Get());
}

// With changeTexImmediately false the picture is only stored and the face stays as it is until
// Reveal.
void PartyMatchTile::SetMainTexSprite(const eng::Texture* s, bool changeTexImmediately) {
    mainTexSprite = s;
    if (changeTexImmediately) ShowTexture(s);
}

void PartyMatchTile::Reveal() { ShowTexture(mainTexSprite.Get()); }

void PartyMatchTile::Collapse() {
    eng::Transform& t = GetTransform();
    // A rise may still be running on the same height, and two tweens would pull the tile both
    // ways.
    eng::TweenEngine().KillTarget(GetObject()->GetId());
    // A tile dropped again before it was back up returns to the floor, not to where it hung.
    if (!collapsed_) startPos = t.LocalPosition();
    // Stays true until ResetPos has finished its rise, which tells a second drop in between to
    // keep the old startPos.
    collapsed_ = true;
    eng::TweenLocalPositionAxis(t, eng::TweenAxis::Y, startPos.y - kDropDepth, kDropSeconds).SetEase(eng::Ease::InQuad);
}

// Does nothing for a tile that never dropped. The duration is held to at least 0.01 seconds, so
// zero or a negative value still gives a very short rise that ends in OnComplete.
void PartyMatchTile::ResetPos(float duration) {
    if (!collapsed_) return;
    eng::TweenEngine().KillTarget(GetObject()->GetId());
    eng::Ref<PartyMatchTile> self(this);
    eng::TweenLocalPositionAxis(GetTransform(), eng::TweenAxis::Y, startPos.y, std::max(duration, 0.01f))
        .SetEase(eng::Ease::OutBack)
        .OnComplete([self] {
            if (self) self->collapsed_ = false;
        });
}

// ---- PartyMatch

void PartyMatch::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("camInit", camInit);
    a("camStart", camStart);
    a("camMove", camMove);
    a("camOver", camOver);
    a.Required("aiCharacterTemplate", aiCharacterTemplate);
    a.Required("playerCharacter", playerCharacter);
    a.Required("hostTile", hostTile);
    a.Required("ui", ui);
    a("numCharacters", numCharacters);
    a("tileFloorDimension", tileFloorDimension);
    a("tileSize", tileSize);
    a("tileGap", tileGap);
    a("levelRestartIndex", levelRestartIndex);
    a("characterGap", characterGap);
    a.Required("matchInfos", matchInfos);
    a.Required("partyMatchTileTemplate", partyMatchTileTemplate);
    a("bgmStart", bgmStart);
    a("bgmMain", bgmMain);
    a("sfxPop", sfxPop);
    a("sfxDrop", sfxDrop);
    a("timeFreeRun", timeFreeRun);
    a("timeMatchCountdown", timeMatchCountdown);
    a("timeMatchCooldown", timeMatchCooldown);
    a("timeResetTilesPos", timeResetTilesPos);
    a("matchTilesLessEvery", matchTilesLessEvery);
    a("matchTilesLeast", matchTilesLeast);
    if (!a.Reading() || !a.Context()) return;
    if (matchTilesLessEvery < 0) a.Context()->Error("matchTilesLessEvery", "seasons per step, 0 for none");
    if (matchTilesLeast < 1) a.Context()->Error("matchTilesLeast", "at least one tile must show the wanted picture");
    // Only x is used to lay the floor, so y has to agree with it.
    if (tileFloorDimension.x < 2 || tileFloorDimension.x != tileFloorDimension.y)
        a.Context()->Error("tileFloorDimension", "the floor is square, at least 2 x 2");
    if (!matchInfos.empty() && (levelRestartIndex < 0 || levelRestartIndex >= static_cast<int>(matchInfos.size())))
        a.Context()->Error("levelRestartIndex", "must name one of matchInfos");
}

// Names the first missing reference, or gives null when the level can be played. Cameras, music
// and sounds are not asked for, as the code that uses them checks for their absence.
const char* PartyMatch::MissingToPlay() const {
    if (!playerCharacter) return "playerCharacter";
    if (!aiCharacterTemplate) return "aiCharacterTemplate";
    if (!partyMatchTileTemplate) return "partyMatchTileTemplate";
    if (!hostTile) return "hostTile";
    if (!ui) return "ui";
    if (matchInfos.empty()) return "matchInfos";
    return nullptr;
}

// Gives n x n tile centres round the origin, x running fastest, so index i sits in column i % n
// and row i / n. For n 3, size 2 and gap 0.5 the span is 2.5 * 3 - 2 = 5.5, the pitch 5.5 / 2 =
// 2.75, and the centres lie at -2.75, 0 and 2.75. A single tile sits at the origin, which also
// avoids dividing by n - 1 = 0.
std::vector<Vec3> PartyMatch::FloorPositions(int n, float size, float gap) {
    std::vector<Vec3> out;
    if (n < 1) return out;
    float span = (size + gap) * static_cast<float>(n) - size;
    float pitch = n > 1 ? span / static_cast<float>(n - 1) : 0;
    float half = n > 1 ? span / 2 : 0;
    out.reserve(static_cast<size_t>(n * n));
    for (int i = 0; i < n * n; ++i)
        out.push_back({pitch * static_cast<float>(i % n) - half, 0, pitch * static_cast<float>(i / n) - half});
    return out;
}

// Steps through the matches once and then loops from restart to the end. With count 5 and restart
// 2 the order is 0, 1, 2, 3, 4, 2, 3, 4, 2. A restart outside the list is clamped into it.
int PartyMatch::NextMatchIndex(int index, int count, int restart) {
    if (count <= 0) return 0;
    int next = index + 1;
    if (next < count) return next;
    return std::clamp(restart, 0, count - 1);
}

// Takes one wanted tile away for every lessEvery seasons, down to least. With 5 tiles, lessEvery 3
// and least 2, season 7 gives 5 - 2 = 3, and season 12 gives 5 - 4 = 1, raised to 2. The inner min
// keeps least from raising a match that starts below it: 1 tile stays 1.
int PartyMatch::SeasonMatchTiles(int tiles, int season, int lessEvery, int least) {
    if (lessEvery <= 0 || season <= 0) return tiles;
    return std::max(std::min(tiles, std::max(1, least)), tiles - season / lessEvery);
}

// The index is clamped, so the pointer is null only when there are no matches at all. It points
// into matchInfos and must not be kept across a change of that list.
const PartyMatchInfo* PartyMatch::CurrentMatch() const {
    if (matchInfos.empty()) return nullptr;
    return &matchInfos[static_cast<size_t>(std::clamp(currentMatchIndex, 0, static_cast<int>(matchInfos.size()) - 1))];
}

// Counts the contestants only. The player is not in listCharacters and is asked about through
// IsPlayerAlive.
int PartyMatch::AliveCharacters() const {
    int n = 0;
    for (const auto& c : listCharacters) n += Alive(c.Get());
    return n;
}

bool PartyMatch::IsPlayerAlive() const { return Alive(playerCharacter.Get()); }

// Builds the level in a fixed order: tiles, board, player, contestants, display, camera. The board
// needs the tiles, and the contestants copy the player's speed.
void PartyMatch::SetUp() {
    SingleLevelController::SetUp();
    eng::World& world = GetObject()->GetWorld();
    eng::Transform* field = GameField ? &GameField->GetTransform() : &GetTransform();

    // The floor.
    int n = std::max(2, static_cast<int>(tileFloorDimension.x));
    listPos = FloorPositions(n, tileSize, tileGap);
    listTiles.clear();
    if (PartyMatchTile* proto = partyMatchTileTemplate.Get()) {
        char name[24];
        for (size_t i = 0; i < listPos.size(); ++i) {
            eng::Object* o = world.Instantiate(*proto->GetObject(), field);
            if (!o) continue;
            std::snprintf(name, sizeof name, "Tile %02d", static_cast<int>(i));
            o->name = name;
            o->GetTransform().SetLocalPosition(listPos[i]);
            o->SetActive(true);
            if (auto* tile = o->GetComponent<PartyMatchTile>()) {
                tile->startPos = listPos[i];
                listTiles.emplace_back(tile);
            }
        }
    }
    SetUpBoard();

    // The player.
    HyperCharacter* player = playerCharacter.Get();
    if (player) {
        // The template keeps the player off the stage until the floor under it is laid.
        player->GetObject()->SetActive(true);
        // Kept for Revive, which puts the player back at this height after a fall.
        playerStartY = player->GetTransform().Position().y;
        player->MoveMode = MoveMode::CharacterMover;
        player->SetUp(true);
        player->ID = kPlayerId;
        player->RelyingOnSafeZone = true;
        player->OnDeath = [this](HyperCharacter* c) { OnPlayerDead(c); };
        if (HitBox* box = player->Box.Get()) {
            // The box may already have a listener, so it is moved out and called first. The
            // reference to this level is checked on each hit because the box could report one
            // after the level is gone.
            auto before = std::move(box->OnHit);
            box->OnHit = [self = eng::Ref<PartyMatch>(this), before](eng::Object* a, eng::Object* b) {
                if (before) before(a, b);
                if (self) self->OnCharacterCollide(a, b);
            };
        }
        Player = player;
    }

    // The contestants, on a ring round the middle.
    listCharacters.clear();
    if (HyperCharacter* proto = aiCharacterTemplate.Get()) {
        char name[24];
        for (int i = 0; i < numCharacters; ++i) {
            eng::Object* o = world.Instantiate(*proto->GetObject(), field);
            HyperCharacter* c = o ? o->GetComponent<HyperCharacter>() : nullptr;
            if (!c) continue;
            c->MoveMode = MoveMode::CharacterMover;
            if (player) c->MoveSpeed = player->MoveSpeed;
            std::snprintf(name, sizeof name, "Character AI %02d", i);
            o->name = name;
            c->OnDeath = [this](HyperCharacter* dead) { OnCharacterDead(dead); };
            // The ID also goes into the name of the timer that ends a knock-down, so it must
            // differ between contestants.
            c->ID = i;
            // Spreads the contestants evenly: with numCharacters 8, number 2 gets a quarter turn
            // and stands at x 0, z characterGap.
            float theta = static_cast<float>(i) * 2 * eng::kPi / static_cast<float>(std::max(1, numCharacters));
            o->GetTransform().SetLocalPosition({characterGap * std::cos(theta), 0, characterGap * std::sin(theta)});
            o->SetActive(true);
            c->SetUp(true);
            if (HitBox* box = c->Box.Get()) {
                auto before = std::move(box->OnHit);
                box->OnHit = [self = eng::Ref<PartyMatch>(this), before](eng::Object* a, eng::Object* b) {
                    if (before) before(a, b);
                    if (self) self->OnCharacterCollide(a, b);
                };
            }
            listCharacters.emplace_back(c);
        }
    }

    if (UIPartyMatch* hud = ui.Get()) {
        hud->theGame = this;
        hud->UpdateDeathsCount(0, static_cast<int>(listCharacters.size()));
    }
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;

    CameraController* cam = CameraController::Instance();
    if (cam && camInit) cam->MoveAndRotateTo(&camInit->GetTransform(), 0, 0, nullptr, false);
    eng::Ref<PartyMatch> self(this);
    auto ready = [self] {
        if (self) self->OnLevelReady();
    };
    // OnLevelReady must come by one way or the other, since it sets the flag that lets the level
    // start. Without a camera move to end, a one-second timer calls it.
    if (cam && camStart)
        cam->MoveAndRotateTo(&camStart->GetTransform(), 1, 0, ready, false);
    else
        Invoke("OnLevelReady", 1, ready);
}

// Opens the way for Update or a tap to start the level. Both wait for IsReadyToStart.
void PartyMatch::OnLevelReady() {
    if (StageBase::Over()) return;
    IsLevelReady = true;
    if (ui) ui->OnReadyToStart();
    IsReadyToStart = true;
    PlayLoop(bgmStart.Get());
}

// Without a controller or a clip it returns early and asks for no change, so music already playing
// is left alone.
void PartyMatch::PlayLoop(const eng::AudioClip* clip) {
    SoundController* sound = SoundController::Instance();
    if (!sound || !clip) return;
    asBgm = sound->PlayMusic(clip, true, 1);
    if (asBgm) asBgm->SetVolume(0.5f);
}

// Deals the next board face down. After the shuffle the first tiles get the wanted picture, the
// next ones another picture and the rest stay blank. On 16 tiles with 10 pictures and 4 wanted,
// tiles 0 to 3 match, 4 to 9 show something else and 10 to 15 are empty.
void PartyMatch::SetUpBoard() {
    isPictureRevealed = false;
    const PartyMatchInfo* match = CurrentMatch();
    if (PartyMatchTile* host = hostTile.Get()) {
        // The host must not be empty here, or SetTexEmpty below would wipe the picture it is to
        // reveal later.
        host->IsEmpty = false;
        host->IsMatch = true;
        host->SetMainTexSprite(match ? match->MatchSprite.Get() : nullptr, false);
        host->SetTexEmpty();
    }
    listMatchedTiles.clear();
    listPictureTiles.clear();
    Shuffle(listTiles);
    int count = static_cast<int>(listTiles.size());
    // Held to what the floor holds, and one wanted picture at the least: a match nobody could
    // survive would end the level for whoever is left.
    int pictures = match ? std::clamp(match->NumPictureTiles, 1, count) : 0;
    int wanted = match ? SeasonMatchTiles(match->NumMatchTiles, GlobalController::SeasonIndex, matchTilesLessEvery, matchTilesLeast) : 0;
    // Clamped against pictures, not the floor, because the wanted tiles are counted among the
    // picture tiles.
    int matches = match ? std::clamp(wanted, 1, pictures) : 0;
    for (int k = 0; k < count; ++k) {
        PartyMatchTile* tile = listTiles[static_cast<size_t>(k)].Get();
        if (!tile) continue;
        // Without a match, pictures is 0 and every tile turns empty, so the branch below can use
        // match without a check.
        tile->IsEmpty = k >= pictures;
        tile->IsMatch = !tile->IsEmpty && k < matches;
        if (!tile->IsEmpty) {
            const eng::Texture* picture = match->MatchSprite.Get();
            if (!tile->IsMatch && !match->PartySprites.empty())
                picture = match->PartySprites[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(match->PartySprites.size())))].Get();
            // With no other picture to show, a tile that does not match stays blank.
            if (!tile->IsMatch && match->PartySprites.empty()) tile->IsEmpty = true;
            tile->SetMainTexSprite(tile->IsEmpty ? nullptr : picture, false);
            // Matched tiles go into both lists, so listPictureTiles holds all of listMatchedTiles.
            if (tile->IsMatch) listMatchedTiles.emplace_back(tile);
            if (!tile->IsEmpty) listPictureTiles.emplace_back(tile);
        }
        tile->SetTexEmpty();
    }
}

void PartyMatch::Update() {
    StageBase* stage = StageBase::Instance();
    // The home screen's tap starts the stage, before or after the camera arrived; the level then
    // starts without waiting for a second tap.
    if (IsReadyToStart && stage && stage->CurrentStage == StageScreen::InGame && !stage->IsOver) {
        if (ui) {
            ui->isLevelStarted = true;
            ui->HideTut(0);
            ui->ShowTut(1);
        }
        // Clears IsReadyToStart, so this block does not run again on the next frame.
        OnStartLevelTap();
    }
    if (stage && stage->IsOver && !hudCleared_) {
        // Set first, so the display is cleared once and not on each frame after the end.
        hudCleared_ = true;
        if (ui) ui->ClearPlayDisplay();
    }
}

// Serves a direct tap as well as Update. A call before the level is ready, or a second one after
// it, returns at once.
void PartyMatch::OnStartLevelTap() {
    if (!IsReadyToStart) return;
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    for (auto& c : listCharacters)
        if (c) c->IsAggressive = true;
    if (HyperCharacter* p = playerCharacter.Get()) p->IsAggressive = true;
    IsReadyToStart = false;
    if (ui) ui->HideTut(0);
    IsLevelReady = true;
    eng::Ref<PartyMatch> self(this);
    auto start = [self] {
        if (self) self->StartMatch();
    };
    // As in SetUp, either the end of the camera move or a one-second timer carries on, here to
    // StartMatch.
    CameraController* cam = CameraController::Instance();
    if (cam && camMove)
        cam->MoveAndRotateTo(&camMove->GetTransform(), 1, 0, start, false);
    else
        Invoke("StartMatch", 1, start);
}

// Begins a round, the first as well as each rematch, and expects SetUpBoard to have dealt the
// tiles. The living contestants set off for random tiles and CoReveal takes over the timing.
void PartyMatch::StartMatch() {
    if (StageBase::Over()) return;
    PlayLoop(bgmMain.Get());
    for (auto& c : listCharacters)
        if (Alive(c.Get()) && !listTiles.empty())
            WalkToTile(*c, listTiles[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(listTiles.size())))].Get());
    // The camera keeps the offset it has from the player at camMove, so the floor stays in view.
    if (CameraController* cam = CameraController::Instance(); cam && playerCharacter)
        cam->FollowTarget(&playerCharacter->GetTransform(), false);
    IsLevelStarted = true;
    if (ui) ui->ShowTimer();
    // Any earlier reveal is stopped first, as two running together would start the clock twice.
    StopCoroutine("CoReveal");
    StartCoroutine("CoReveal", CoReveal());
}

void PartyMatch::WalkToTile(HyperCharacter& c, PartyMatchTile* tile) {
    if (!tile) return;
    // MoveToTile is handed only the callback, so the goal is set on the character beforehand.
    c.CurrentTile = tile;
    // The crowd lives under this level's field and goes with it, so the plain pointer is safe; it
    // also keeps the callback small enough to sit in place, for the many arrivals of a free run.
    c.MoveToTile([this](HyperCharacter* who) { OnCharacterReachTile(who); });
}

// Keeps the free run going: each arrival picks another random tile until the host's picture is
// out. After that an arrival is the last, and the character stands still on the tile it reached.
void PartyMatch::OnCharacterReachTile(HyperCharacter* c) {
    if (!c || !Alive(c) || StageBase::Over()) return;
    if (isPictureRevealed) {
        c->OnRelease(0);
        return;
    }
    if (!listTiles.empty())
        WalkToTile(*c, listTiles[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(listTiles.size())))].Get());
}

// Times the first half of a round: free run, then the floor's pictures, and one second later the
// host's. During that second the contestants still wander, as isPictureRevealed is not yet set.
eng::Co PartyMatch::CoReveal() {
    co_await eng::Wait(timeFreeRun);
    for (auto& t : listTiles)
        if (t && !t->IsEmpty) t->Reveal();
    co_await eng::Wait(1.0f);
    // Set before the new walks begin, so that arriving at the chosen tile ends the walk instead of
    // starting another.
    isPictureRevealed = true;
    if (PartyMatchTile* host = hostTile.Get()) host->Reveal();
    for (auto& c : listCharacters) {
        if (!Alive(c.Get())) continue;
        // One in ten goes straight for a wanted picture; the others for any picture, which may be
        // one of the wanted ones too.
        const auto& pool = eng::Rng().RangeInclusive(0, 9) == 9 ? listMatchedTiles : listPictureTiles;
        if (!pool.empty()) WalkToTile(*c, pool[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(pool.size())))].Get());
    }
    // Marks that this round still owes a drop. If the player's death stops the clock, Revive sees
    // the flag and resumes the clock or drops the tiles itself.
    dropDue_ = true;
    if (ui) ui->StartClock(timeMatchCountdown);
}

// Drops every tile that does not match, blank ones included. Nobody is killed here: a character
// that falls dies when its hit box meets a zone, through OnCharacterCollide, and CoRematch waits
// before it counts who is left.
void PartyMatch::TimeUp() {
    if (StageBase::Over()) return;
    dropDue_ = false;
    for (auto& t : listTiles)
        if (t && !t->IsMatch) t->Collapse();
    if (sfxDrop) PlaySfx(sfxDrop.Get());
    if (CameraController* cam = CameraController::Instance()) cam->Shake();
    if (ui) ui->Stop();
    StopCoroutine("CoRematch");
    StartCoroutine("CoRematch", CoRematch(true));
}

// Decides whether another round follows and prepares it. TimeUp passes true to leave time for the
// falls; Revive passes false, because that wait has already passed.
eng::Co PartyMatch::CoRematch(bool cooldown) {
    if (cooldown) co_await eng::Wait(timeMatchCooldown);
    // Counted after the wait, so deaths from the drop are included.
    int alive = AliveCharacters();
    bool player = IsPlayerAlive();
    // The player has won, and OnCharacterDead has seen to the ending.
    if (alive == 0 && player) co_return;
    if (alive == 1 && !player) {
        // The revive offer decides; a revived player plays on from here.
        rematchHeld_ = true;
        // With the player dead and two or more contestants left, the rounds go on without the
        // player; only this case of a single survivor waits.
        co_return;
    }
    if (ui) ui->Stop();
    for (auto& t : listTiles) {
        if (!t) continue;
        if (!t->IsMatch) t->ResetPos(timeResetTilesPos);
        // Marked empty before the call, so that SetTexEmpty also forgets the old picture.
        t->IsEmpty = true;
        t->SetTexEmpty();
    }
    if (PartyMatchTile* host = hostTile.Get()) host->SetTexEmpty();
    // Lasts a second longer than the rise, so the tiles are back in place before the next deal.
    // With timeResetTilesPos 0.5 the wait is 1.5 seconds.
    co_await eng::Wait(timeResetTilesPos + 1);
    // The index moves on before SetUpBoard, which reads the current match through it.
    currentMatchIndex = NextMatchIndex(currentMatchIndex, static_cast<int>(matchInfos.size()), levelRestartIndex);
    SetUpBoard();
    StartMatch();
}

// Handles hits from the boxes of the player and the contestants alike. The zones kill either; the
// knock-over further down is the player's alone. Object a is the hit box and b is what it touched.
void PartyMatch::OnCharacterCollide(eng::Object* a, eng::Object* b) {
    if (!a || !b || a->tag != kHitBoxTag) return;
    HyperCharacter* owner = a->GetComponentInParent<HyperCharacter>();
    if (!owner) return;
    if (b->tag == Constants::Tag::DeathZone) {
        owner->GetHit({}, true);
        return;
    }
    if (b->tag == Constants::Tag::FallZone) {
        owner->GetHit({}, false);
        return;
    }
    // A body's mover: only the player, running, knocks a living contestant over.
    if (!b->GetComponent<eng::CharacterController>()) return;
    HyperCharacter* target = b->GetComponentInParent<HyperCharacter>();
    if (!target || target == owner || owner != playerCharacter.Get()) return;
    // A dead target must be left out, since marking it Stunned would make it count as alive again.
    if (owner->CurrentState != CharacterState::Move || target->Type != CharacterType::AI || !Alive(target)) return;
    // Someone already down is not hit again, so one knock starts one timer.
    if (target->CurrentState == CharacterState::Stunned) return;
    Vec3 d = (target->GetTransform().Position() - owner->GetTransform().Position()).Normalized();
    d.y = 0;
    // The push goes away from the player with a fixed lift. For a direction of 0.6, 0, 0.8 it is
    // 72, 180, 96.
    target->OnCollideHit({120 * d.x, 180, 120 * d.z});
    target->CurrentState = CharacterState::Stunned;
    Haptic(eng::HapticKind::LightImpact);
    if (sfxPop) PlaySfx(sfxPop.Get());
    // The target may be gone when the two seconds are over, so the timer holds a checked reference
    // and not the bare pointer.
    eng::Ref<HyperCharacter> knocked(target);
    Invoke("UnStun" + std::to_string(target->ID), 2, [this, knocked] { UnStun(knocked); });
}

void PartyMatch::UnStun(eng::Ref<HyperCharacter> c) {
    HyperCharacter* who = c.Get();
    // Covers a contestant that is gone and one that died while lying stunned. The dead one must
    // keep its Die state, or the win would never be counted.
    if (!Alive(who)) return;
    if (eng::CharacterController* mover = who->Controller()) mover->SetEnabled(true);
    who->CurrentState = CharacterState::Idle;
    who->PlayAnimState(CharacterAnimationState::Idle);
    who->OnRelease(0);
    who->UnToss();
}

// Counts on the dying contestant's state already being Die; otherwise the last one would still be
// counted as alive. If the player is down at that moment no win is given here, and Revive checks
// again.
void PartyMatch::OnCharacterDead(HyperCharacter*) {
    ++deathsCount;
    if (ui) ui->UpdateDeathsCount(deathsCount, static_cast<int>(listCharacters.size()));
    if (AliveCharacters() == 0 && IsPlayerAlive()) Complete();
}

// Stops the clock and takes the stick away but leaves dropDue_ as it is, so the round can be
// picked up after a revive. The offer follows a second later.
void PartyMatch::OnPlayerDead(HyperCharacter* c) {
    if (c) c->OnDeath = nullptr;
    IsLevelReady = false;
    if (ui) {
        ui->Stop();
        ui->SetTouchPadActive(false);
    }
    StopCoroutine("CoWaitForRevive");
    StartCoroutine("CoWaitForRevive", CoWaitForRevive());
}

eng::Co PartyMatch::CoWaitForRevive() {
    co_await eng::Wait(1.0f);
    // The stage may have ended during the wait, and then no offer should appear.
    if (StageBase::Over()) co_return;
    if (ui && ui->canvasRevive) {
        ui->ShowRevivalOption();
        co_return;
    }
    // A display without the offer has nothing to wait for.
    StartCoroutine("CoEnd", CoEnd(false));
}

// The player is revived only from the video's callback. That may come much later, so the level is
// checked there and Revive asks once more whether the stage is over.
void PartyMatch::WatchAdsRevive() {
    if (StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<PartyMatch>(this)] {
            if (self) self->Revive();
        });
}

// Brings the player back and then settles what was left open while it was down: a win, a drop that
// is due or a rematch on hold.
void PartyMatch::Revive() {
    if (StageBase::Over()) return;
    IsLevelReady = true;
    HyperCharacter* player = playerCharacter.Get();
    if (ui) ui->HideRevivalOption();
    if (player) {
        // From here IsPlayerAlive is true. It must be set before CoRematch starts again below,
        // which would otherwise hold the rematch a second time.
        player->CurrentState = CharacterState::Idle;
        player->CurrentVelocity = {};
        // Back on its feet first: the ragdoll's pivot returns to the feet before the body is moved.
        player->PlayAnimState(CharacterAnimationState::Idle);
        // Matched tiles do not drop in this round, so the player comes back on ground that stays.
        // If there are none, it gets up where it lies.
        if (!listMatchedTiles.empty()) {
            PartyMatchTile* tile =
                listMatchedTiles[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(listMatchedTiles.size())))].Get();
            if (tile) {
                Vec3 at = tile->GetTransform().Position();
                // A hand's breadth up: a mover that starts touching the tile's top would not see it.
                player->GetTransform().SetPosition({at.x, playerStartY + 0.15f, at.z});
            }
        }
        player->SetMapIndicatorColor(kIndicatorGreen);
        StopCoroutine("CoStandUp");
        // The body itself is revived in the coroutine, not here, because time may still be slowed.
        StartCoroutine("CoStandUp", CoStandUp());
    }
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    if (ui) {
        ui->SetTouchPadActive(true);
        ui->ShowTimer();
    }
    if (AliveCharacters() == 0) {
        // The last contestant fell while the player was down, when OnCharacterDead could not give
        // the win. Returning here leaves the clock and the rematch alone.
        Complete();
        return;
    }
    // A death during the countdown stopped the clock: the match still drops when it runs out.
    if (dropDue_ && ui && !ui->isTimeRunning && !ui->ResumeClock()) TimeUp();
    // A rematch that waited on this revive comes now.
    if (rematchHeld_) {
        // TimeUp cleared dropDue_ before the rematch could be held, so a held rematch has no drop
        // to catch up on.
        rematchHeld_ = false;
        StopCoroutine("CoRematch");
        StartCoroutine("CoRematch", CoRematch(false));
    }
}

eng::Co PartyMatch::CoStandUp() {
    // Time is still frozen, or easing back, under the closing offer: a mover switched on before
    // it runs at full speed again gathers the fall of the slow steps and drops through the tile.
    co_await eng::WaitUntil([] { return eng::GameClock().TimeScale() >= 1; });
    if (HyperCharacter* player = playerCharacter.Get()) {
        player->CurrentVelocity = {};
        player->Revive();
    }
}

// Turning the offer down loses the level, by the same CoEnd that a display without an offer uses.
void PartyMatch::SkipRevive() {
    if (ui) ui->HideRevivalOption();
    StopCoroutine("CoEnd");
    StartCoroutine("CoEnd", CoEnd(false));
}

// The win. It can be asked for by the last contestant's death or by a revive, and returns early
// once an ending has begun.
void PartyMatch::Complete() {
    if (ended_ || StageBase::Over()) return;
    IsLevelReady = false;
    if (CameraController* cam = CameraController::Instance(); cam && camOver) {
        // The camera lets go of the player first, or following would work against the move to
        // camOver.
        cam->FollowTarget(nullptr, false);
        cam->MoveAndRotateTo(&camOver->GetTransform(), 1, 1, nullptr, true);
        eng::TweenPositionAxis(cam->GetTransform(), eng::TweenAxis::Y, camOver->GetTransform().Position().y, 1)
            .SetEase(eng::Ease::OutQuad);
    }
    StartCoroutine("CoEnd", CoEnd(true));
    if (ui) ui->Stop();
}

// Ends the level once: whichever call gets here first sets ended_ and decides between win and
// loss, and later ones leave at once. The result is given after a second, and on a win the
// confetti follows half a second after that.
eng::Co PartyMatch::CoEnd(bool win) {
    if (ended_) co_return;
    ended_ = true;
    co_await eng::Wait(1.0f);
    if (SoundController* sound = SoundController::Instance()) sound->StopMusic();
    if (win) {
        Haptic(eng::HapticKind::Success);
        if (HyperCharacter* p = playerCharacter.Get()) p->Celebrate();
        if (StageBase* stage = StageBase::Instance()) stage->End(true);
        co_await eng::Wait(0.5f);
        PlayConfetti(*this);
    } else {
        if (StageBase* stage = StageBase::Instance()) stage->End(false);
    }
}

void PartyMatch::StopLevel() {
    SingleLevelController::StopLevel();
    IsLevelReady = false;
    if (ui) ui->ClearPlayDisplay();
}

// Until the first StartMatch sets IsLevelStarted the player's speed is scaled to 0; from then on a
// drag restores the normal scale.
void PartyMatch::OnControlDrag(Vec2 delta) {
    HyperCharacter* player = playerCharacter.Get();
    if (!player) return;
    if (ui) ui->HideTut(1);
    player->HandleControl(delta);
    if (IsLevelStarted)
        player->RevertMoveSpeedScale();
    else
        player->MoveSpeedScale = 0;
}

void PartyMatch::OnControlRelease() {
    HyperCharacter* player = playerCharacter.Get();
    // Letting go of the stick after death must not write Idle over Die, which would make the
    // player count as alive without a revive.
    if (!IsLevelReady || !Alive(player) || StageBase::Over()) return;
    player->CurrentVelocity = {};
    player->CurrentState = CharacterState::Idle;
    player->OnRelease(0);
}

// Raises IsReadyToStart, so Update starts the level on its next pass with the stage in game.
void PartyMatch::OnWeaponChosen(int id) {
    if (HyperCharacter* p = playerCharacter.Get()) p->GetWeaponReady(id);
    IsReadyToStart = true;
    if (ui) ui->ShowTut(0);
    if (CameraController* cam = CameraController::Instance(); cam && playerCharacter)
        cam->FollowTarget(&playerCharacter->GetTransform(), false);
}

// The chosen id travels with the callback, so the weapon is given only when the video calls back
// and the level still exists.
void PartyMatch::WatchAdsToGetWeapon(int id) {
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<PartyMatch>(this), id] {
            if (self) self->OnWeaponChosen(id);
        });
}

}  // namespace game
