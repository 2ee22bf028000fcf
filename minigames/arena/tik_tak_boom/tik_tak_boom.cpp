/*
 * Runs a round of pass-the-bomb on a floor of tiles, from building the floor and its characters to
 * the win or the loss. A tap moves the camera, a spinning arrow picks the first holder, and then
 * touches between hit boxes hand the bomb on while computer characters wander or chase. When time
 * is up the holder is thrown and the floor loses tiles; a death can bring a new holder, the revive
 * offer or the end. These steps share the holder (taggedCharacter with IsTagged), the living
 * (listCharacters) and the flags for ready, started and ended.
 */
#include "minigames/arena/tik_tak_boom/tik_tak_boom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "audio/audio_source.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/ads.h"
#include "frame/camera_controller.h"
#include "frame/constants.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/arena/tik_tak_boom/ui_tik_tak_boom.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "render/material.h"
#include "render/particles.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"
#include "ui/offscreen_arrow.h"
#include "ui/widgets.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

namespace {

// Both objects of a touch must carry this tag for the bomb to change hands.
constexpr const char* kHitBoxTag = "HitBox";

// A null character counts as dead, so callers can pass a reference that may be gone without
// testing it first.
bool IsDead(const HyperCharacter* c) { return !c || c->CurrentState == CharacterState::Die; }

// The camera to `marker`; without a camera rig (a small test world) the arrival still comes when
// it would have, as a call scheduled on `owner`.
void MoveCamera(eng::Component& owner, const char* name, eng::Object* marker, float duration, float delay,
                std::function<void()> arrived, bool onlyRotate = false) {
    // The callback is moved into one of the two paths, so the return must stay: the scheduled call
    // would otherwise get an emptied function and come a second time. A move of 1 s after a delay
    // of 0.5 s is scheduled for 1.5 s.
    CameraController* cam = CameraController::Instance();
    if (cam && marker) {
        cam->MoveAndRotateTo(&marker->GetTransform(), duration, delay, std::move(arrived), onlyRotate);
        return;
    }
    if (arrived) owner.Invoke(name, duration + delay, std::move(arrived));
}

// Loops play as music, so a later StopMusic ends them. Null comes back when there is no clip or no
// sound controller, and the level then goes on in silence.
eng::AudioSource* PlayLoop(const eng::AudioClip* clip) {
    SoundController* sound = SoundController::Instance();
    return clip && sound ? sound->PlayMusic(clip, true, 1) : nullptr;
}

// The object is woken before Play, for an effect may lie inactive until it is needed; stopping
// does not switch the object off again.
void Play(eng::ParticleSystem* ps, bool on) {
    if (!ps) return;
    if (on) {
        ps->GetObject()->SetActive(true);
        ps->Play();
    } else {
        ps->Stop();
    }
}

// The same height as `c`, so a character turned to face it stays upright.
void Face(HyperCharacter& c, const eng::Object* at) {
    if (!at) return;
    Vec3 here = c.GetTransform().Position(), there = at->GetTransform().Position();
    Vec3 d{there.x - here.x, 0, there.z - here.z};
    // Nearer than 0.001 across the floor there is no direction to speak of, so the old rotation
    // stays; normalizing so short a vector would give a useless heading.
    if (d.SqrLength() < 1e-6f) return;
    c.GetTransform().SetRotation(eng::Quat::LookRotation(d.Normalized(), Vec3::Up()));
    c.LookAt(Vec3{there.x, here.y, there.z});
}

// Null for a missing tile, a tile without neighbours or a neighbour that no longer exists, so
// callers must test the result. Range leaves out its upper end, which keeps the index inside the
// list.
PixelCube* RandomNeighbour(const PixelCube* tile) {
    if (!tile || tile->Neighbors.empty()) return nullptr;
    int i = eng::Rng().Range(0, static_cast<int>(tile->Neighbors.size()));
    return tile->Neighbors[static_cast<size_t>(i)].Get();
}

}  // namespace

// ---- TimedBomb

void TimedBomb::Serialize(eng::Archive& a) {
    a("eBoom", eBoom);
    a("eFire", eFire);
    a("meshRenderer", meshRenderer);
    a("sfxExplodes", sfxExplodes);
}

// Hides the mesh renderer's object and puts out the fire, but leaves the references alone, so the
// same bomb serves the whole round and Respawn can bring it back.
void TimedBomb::Explode() {
    Play(eBoom.Get(), true);
    Play(eFire.Get(), false);
    if (eng::MeshRenderer* r = meshRenderer.Get()) r->GetObject()->SetActive(false);
    if (!sfxExplodes.empty()) {
        int i = eng::Rng().Range(0, static_cast<int>(sfxExplodes.size()));
        PlaySfx(sfxExplodes[static_cast<size_t>(i)].Get());
    }
}

// Also called on a bomb that has not blown up, at set-up and at every hand-over; the mesh is then
// shown already and just the fire is started again.
void TimedBomb::Respawn() {
    Play(eFire.Get(), true);
    if (eng::MeshRenderer* r = meshRenderer.Get()) r->GetObject()->SetActive(true);
}

// Both tests are needed: Explode hides the mesh, while EndGame switches off the bomb's own object.
// A bomb without a mesh goes by its own object alone.
bool TimedBomb::IsShown() const {
    const eng::MeshRenderer* r = meshRenderer.Get();
    return GetObject()->ActiveInHierarchy() && (!r || r->GetObject()->ActiveInHierarchy());
}

// ---- OffScreenIndicatorBomb

void OffScreenIndicatorBomb::Serialize(eng::Archive& a) {
    a("arrow", arrow);
    a("clock", clock);
}

// An arrow set in the scene wins over one found on the same object, and the clock is handed on
// just to an arrow that has none of its own.
void OffScreenIndicatorBomb::Awake() {
    if (!arrow) arrow = GetObject()->GetComponent<eng::OffscreenArrow>();
    if (eng::OffscreenArrow* a = arrow.Get(); a && !a->clock) a->clock = clock;
}

void OffScreenIndicatorBomb::SetTarget(eng::Object* target) {
    if (eng::OffscreenArrow* a = arrow.Get()) a->SetTarget(target);
}

// The amount is the share of the clock to fill; values outside 0 to 1 are cut to that range.
void OffScreenIndicatorBomb::UpdateClock(float amount) {
    if (eng::Image* c = clock.Get()) c->fillAmount = eng::Clamp01(amount);
}

// ---- TikTakBoom: set-up

void TikTakBoom::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a.Required("pixelMap", pixelMap);
    a("camInit", camInit);
    a("camOver", camOver);
    a("camStart", camStart);
    a("camRun", camRun);
    a.Required("bomb", bomb);
    a("bombDuration", bombDuration);
    a("bombPlaceholder", bombPlaceholder);
    a("bombArrow", bombArrow);
    a("arrowPointer", arrowPointer);
    a("chosen", chosen);
    a.Required("player", player);
    a.Required("aiCharacterTemplate", aiCharacterTemplate);
    a("maps", maps);
    a.Required("ui", ui);
    a("currentMapID", currentMapID);
    a("bombOsiTemplate", bombOsiTemplate);
    a("offscreenCanvas", offscreenCanvas);
    a("sfxRoulette", sfxRoulette);
    a("bgm", bgm);
    a("sfxTag", sfxTag);
    a("sfxPop", sfxPop);
    a("hitBoxDisableDuration", hitBoxDisableDuration);
    a("rayMask", rayMask);
    a("rayGroundMask", rayGroundMask);
    a("playerStalkRate", playerStalkRate);
    a("overFollowOffset", overFollowOffset);
    // The checks and repairs below are for values just read; writing ends here.
    if (!a.Reading()) return;
    eng::ReadContext* ctx = a.Context();
    if (maps.empty()) ctx->Error("maps", "expected at least one floor");
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].StartLocations.size() < 2)
            ctx->Error("maps", "floor " + std::to_string(i) + " has fewer than two StartLocations (the last one is the player's)");
    // Written as a negation so that NaN fails too. The error is reported and 10 takes the value's
    // place, so UpdateBombTime still has a sound number to divide by.
    if (!(bombDuration >= 1)) {
        ctx->Error("bombDuration", "expected whole seconds, 1 or more");
        bombDuration = 10;
    }
    // To the nearest whole second: 7.4 becomes 7 and 7.5 becomes 8.
    bombDuration = std::round(bombDuration);
    // A negative value or NaN is replaced without an error, unlike the bomb's duration.
    if (!(hitBoxDisableDuration >= 0)) hitBoxDisableDuration = 0.5f;
}

// Names the first field that keeps the level from being played, or gives null when nothing is
// missing. The names are literals, so the caller has nothing to free. Every floor is checked, not
// just the current one, because SetUp may pick any of them by season.
const char* TikTakBoom::MissingToPlay() const {
    if (!player) return "player";
    if (!pixelMap) return "pixelMap";
    if (!aiCharacterTemplate) return "aiCharacterTemplate";
    if (!bomb) return "bomb";
    if (!ui) return "ui";
    if (maps.empty()) return "maps";
    for (const PixelMap& m : maps)
        if (m.StartLocations.size() < 2 || !m.Texture) return "maps";
    return nullptr;
}

// Puts a character on its tile and ties it into the level: callbacks, the list of the living and a
// hit box record. `c` must not be null; without a tile it stays where it is and has no current
// tile.
void TikTakBoom::SetUpCharacter(HyperCharacter* c, PixelCube* tile) {
    Vec3 at = c->GetTransform().Position();
    if (tile) {
        Vec3 t = tile->GetTransform().Position();
        // The character's local height is kept as its height above the tile: 0.5 over a tile at 2
        // gives 2.5. A negative one counts as zero, so nobody starts sunk into the floor.
        at = {t.x, t.y + std::max(0.0f, c->GetTransform().LocalPosition().y), t.z};
    }
    c->GetTransform().SetPosition(at);
    c->MoveMode = MoveMode::CharacterMover;
    // The callbacks live on the characters, so they hold a Ref that tests false once this
    // component is gone, where a bare pointer would dangle.
    eng::Ref<TikTakBoom> self(this);
    // The level's touch comes before the character's own (its set-up adds the bomb and trap checks).
    if (HitBox* box = c->Box.Get())
        box->OnHit = [self](eng::Object* a, eng::Object* b) {
            if (self) self->OnCharacterCollide(a, b);
        };
    c->SetUp(true);
    c->OnDeath = [self](HyperCharacter* dead) {
        if (self) self->OnCharacterDeath(dead);
    };
    c->CurrentTile = tile;
    Face(*c, bombPlaceholder.Get());
    listCharacters.emplace_back(c);
    BoxState box;
    box.owner = c;
    if (HitBox* hb = c->Box.Get())
        if (auto* sphere = hb->GetObject()->GetComponent<eng::SphereCollider>()) {
            // Keeps the centre as it was set up, since switching the box off moves it. A box
            // without a sphere still gets a record and is switched by its object's active flag
            // instead.
            box.sphere = sphere;
            box.center = sphere->center;
        }
    boxes_.push_back(box);
}

// The order matters: the floor is made first because TileAt needs its tiles, then the computer
// characters are placed, then the player. The camera goes last, and its arrival makes the level
// ready.
void TikTakBoom::SetUp() {
    SingleLevelController::SetUp();
    HyperCharacter* p = player.Get();
    Player = p;
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = p;
    if (UITikTakBoom* hud = ui.Get()) hud->theGame = this;
    PixelMap3DController* board = pixelMap.Get();
    if (!p || !board || maps.empty()) return;

    // A negative id means a pick by season. The second modulo keeps the result from going below
    // zero: with three floors, seasons 1 and 4 both give floor 0, and season 0 gives -1, then 2.
    if (currentMapID < 0) {
        int n = static_cast<int>(maps.size());
        currentMapID = ((GlobalController::SeasonIndex - 1) % n + n) % n;
    }
    // An id set beyond the last floor comes down to the last one.
    currentMapID = std::clamp(currentMapID, 0, static_cast<int>(maps.size()) - 1);
    const PixelMap& map = maps[static_cast<size_t>(currentMapID)];
    board->GenerateMap(map);

    const int L = static_cast<int>(map.StartLocations.size());
    boxes_.reserve(static_cast<size_t>(L));
    eng::World& world = GetObject()->GetWorld();
    eng::Transform* field = GameField ? &GameField->GetTransform() : &GetTransform();
    aiCount_ = 0;
    // Stops one short, as the last start is the player's: six starts give computer characters 0 to
    // 4 and leave 5 for the player.
    for (int i = 0; i + 1 < L; ++i) {
        PixelCube* tile = board->TileAt(map.StartLocations[static_cast<size_t>(i)]);
        if (!tile) {
            eng::Log::Error("TikTakBoom \"%s\": maps[%d].StartLocations[%d] is not on a tile of the picture; nobody starts there",
                            LevelName.c_str(), currentMapID, i);
            continue;
        }
        eng::Object* o = world.Instantiate(*aiCharacterTemplate->GetObject(), field);
        HyperCharacter* c = o ? o->GetComponent<HyperCharacter>() : nullptr;
        if (!c) continue;
        // The template may be kept inactive in the scene, so its copy is switched on here.
        o->SetActive(true);
        char name[32];
        std::snprintf(name, sizeof name, "Character AI %02d", i);
        o->name = name;
        c->Type = CharacterType::AI;
        // Each one is slower than the player by its own random share: a player's speed of 5 gives
        // them between 3.5 and 4.5.
        c->MoveSpeed = p->MoveSpeed * eng::Rng().Range(0.7f, 0.9f);
        // The ID is the index of the start, so a skipped start leaves a gap but no two computer
        // characters share one; GetRandomTarget tells characters apart by it.
        c->ID = i;
        SetUpCharacter(c, tile);
        aiCharacters.emplace_back(c);
        // Counts the characters really placed, not the starts, for the death count shown by the
        // HUD.
        ++aiCount_;
    }
    cube = board->TileAt(map.StartLocations.back());
    if (!cube) {
        eng::Log::Error("TikTakBoom \"%s\": the player's start, maps[%d].StartLocations[%d], is not on a tile of the picture",
                        LevelName.c_str(), currentMapID, L - 1);
        // The player has to stand somewhere, so the first tile serves. The tile is kept in `cube`,
        // where RevivalTile looks first.
        if (!board->ListPixelCubes.empty()) cube = board->ListPixelCubes.front();
    }
    p->ID = kPlayerID;
    p->Type = CharacterType::Player;
    SetUpCharacter(p, cube.Get());

    if (bombPlaceholder) {
        Vec3 at = bombPlaceholder->GetTransform().Position();
        if (bomb) bomb->GetTransform().SetPosition(at);
        // The arrow keeps its own height and is moved just across the floor.
        if (bombArrow) bombArrow->GetTransform().SetPosition({at.x, bombArrow->GetTransform().Position().y, at.z});
    }
    if (bomb) bomb->Respawn();
    if (chosen) chosen->SetActive(false);

    eng::Ref<TikTakBoom> self(this);
    MoveCamera(*this, "ArriveInit", camInit.Get(), 1, 0.5f, [self] {
        if (self) self->OnLevelReady();
    });
    // The dead are those placed less those still listed, with one added for the player in the
    // list: five placed and six listed give 5 - 6 + 1 = 0, and one death later 5 - 5 + 1 = 1.
    if (UITikTakBoom* hud = ui.Get()) hud->UpdateDeathsCount(aiCount_ - static_cast<int>(listCharacters.size()) + 1, aiCount_);
}

// Opens the level to the starting tap and to the stick, both of which are refused until
// IsLevelReady is set.
void TikTakBoom::OnLevelReady() {
    if (StageBase::Over()) return;
    IsLevelReady = true;
    if (UITikTakBoom* hud = ui.Get()) hud->OnReadyToStart();
}

// An ad over the screen stops the game beneath it, as a phone puts an app aside: the bomb's clock
// and the chase wait until the viewer is back.
void TikTakBoom::HoldForAd() {
    // With the player down the revive offer or the loss already keeps the time.
    if (IsDead(player.Get()) || StageBase::Over() || ended_) return;
    adHold_ = true;
    adSeen_ = false;
    // Real time, because game time stands still from the next line on and could not show that the
    // ad failed to come.
    adHeldAt_ = eng::GameClock().RealTime();
    eng::GameClock().SetTimeScale(0);
}

// Gives time back in two cases: an ad was seen and is gone again, or none was seen within
// kAdAppearSeconds. Without an ad service nothing counts as showing, so the second case ends the
// hold.
void TikTakBoom::UpdateAdHold() {
    if (!adHold_) return;
    AdService* ads = GlobalController::Ads;
    const bool showing = ads && ads->IsShowingFullscreen();
    adSeen_ = adSeen_ || showing;
    // The network tells of the ad a frame or so after it was asked for; one that never came
    // holds nothing for long.
    const bool never = !adSeen_ && eng::GameClock().RealTime() - adHeldAt_ > kAdAppearSeconds;
    if (showing || (!adSeen_ && !never)) return;
    adHold_ = false;
    // A death under the ad belongs to the revive offer, which keeps the time itself.
    if (!IsDead(player.Get()) && !StageBase::Over()) eng::GameClock().SetTimeScale(1);
}

// The home screen's tap may start the stage before or after the camera arrives: the game then
// starts without waiting for a second one.
void TikTakBoom::Update() {
    // Comes before every early return below, so a hold is ended whatever state the level is in.
    UpdateAdHold();
    StageBase* stage = StageBase::Instance();
    if (IsLevelReady && !startTapped_ && stage && stage->CurrentStage == StageScreen::InGame && !stage->IsOver) OnStartLevelTap();
    // Boxes come back on in game time: while the game stands still, they wait too.
    const float now = static_cast<float>(eng::GameClock().Time());
    // A negative onAt marks a box with no return planned, as after a death. TempDisableHitBox
    // alone sets a time to come back.
    for (BoxState& b : boxes_)
        if (!b.on && b.onAt >= 0 && now >= b.onAt && !IsDead(b.owner.Get())) SetHitBoxActive(b.owner.Get(), true);
    if (!IsLevelStarted || ended_) return;
    // The fall through a hole is over in a fifth of a second: a hit box switched off by a touch
    // just then misses the death zone, and a body can catch in a hole's rim below the tiles' tops;
    // either way it would live on out of everyone's reach, and a holder could never hand the bomb
    // on. Whoever is under the floor by more than a tile is thick has fallen, box or not.
    if (const PixelMap3DController* board = pixelMap.Get()) {
        const float floorY = (board->board ? board->board->GetTransform().Position() : board->GetTransform().Position()).y;
        for (size_t i = 0; i < listCharacters.size(); ++i) {
            HyperCharacter* c = listCharacters[i].Get();
            if (c && !IsDead(c) && c->GetTransform().Position().y < floorY - kFallenDepth) {
                // The same call as for a touch of the death zone, so the death goes on through
                // OnCharacterDeath in the usual way.
                c->GetHit({}, true);
                break;  // the death changes the list; the next frame sees the rest
            }
        }
    }
    // A computer holder whose victim is gone picks another.
    HyperCharacter* holder = taggedCharacter.Get();
    if (holder && holder->IsTagged && holder->Type == CharacterType::AI && !IsDead(holder)) {
        const eng::Object* chased = holder->followTarget.Get();
        const HyperCharacter* victim = chased ? chased->GetComponent<HyperCharacter>() : nullptr;
        // A target that carries no HyperCharacter gives a null victim, which IsDead counts as
        // dead, so it is replaced as well.
        if (!chased || IsDead(victim)) ChaseVictim(holder);
    }
}

// ---- the start and the arrow

void TikTakBoom::OnStartLevelTap() {
    // Update asks for the start in each frame until startTapped_ is set. The flag goes up before
    // StartLevel changes the screen, so a second start is turned away even while the first is
    // under way.
    if (startTapped_ || !IsLevelReady || StageBase::Over()) return;
    startTapped_ = true;
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    if (UITikTakBoom* hud = ui.Get()) {
        hud->isLevelStarted = true;
        hud->HideTut(0);
        hud->ShowTut(1);
    }
    eng::Ref<TikTakBoom> self(this);
    MoveCamera(*this, "ArriveStart", camStart.Get(), 1, 0, [self] {
        if (self) self->StartSpinning();
    });
}

void TikTakBoom::StartSpinning() {
    // spinning_ holds while the arrow turns and spun_ from the moment it stops; between them they
    // allow one spin a level.
    if (StageBase::Over() || spinning_ || spun_) return;
    spinning_ = true;
    PlayLoop(sfxRoulette.Get());
    eng::Object* arrow = bombArrow.Get();
    if (!arrow) {
        // Nobody has been picked at this point, so StartGame draws a holder at random.
        StartGame();
        return;
    }
    // Three full turns plus 0 to 359 degrees. The rest alone decides where the arrow stops: 1080 +
    // 90 ends a quarter turn from where it began.
    float turn = 1080.0f + static_cast<float>(eng::Rng().RangeInclusive(0, 359));
    eng::TweenRotateBy(arrow->GetTransform(), Vec3::Up(), turn, 4)
        .SetEase(eng::Ease::InOutQuad)
        .OnUpdate([this] { ArrowStep(); })
        .OnComplete([this] { StartGame(); });
}

// Casts a ray of 20 units along the pointer at each step of the turn and takes the living
// character it hits as the candidate. Over a gap the last candidate stays, so the pick is whoever
// was swept last. IsTagged is not touched yet; CoStartGame sets it once the pick is final.
void TikTakBoom::ArrowStep() {
    eng::Object* pointer = arrowPointer.Get();
    if (!pointer || !spinning_) return;
    eng::RaycastHit hit;
    eng::Transform& t = pointer->GetTransform();
    if (!eng::Physics().Raycast(t.Position(), t.Forward(), 20, rayMask, hit) || !hit.collider) return;
    eng::Object* o = hit.collider->GetObject();
    if (o->tag != Constants::Tag::Player) return;
    // The collider may sit on a child of the character, so the search goes up through the parents.
    HyperCharacter* c = o->GetComponentInParent<HyperCharacter>();
    if (!c || IsDead(c)) return;
    if (chosen) chosen->SetActive(true);
    // Without this the mark would blink and the sound would play at every step that the ray stays
    // on one character.
    if (taggedCharacter.Get() == c) return;
    taggedCharacter = c;
    if (eng::Object* mark = chosen.Get()) {
        eng::Transform& m = mark->GetTransform();
        if (m.ChildCount() > 0)
            if (auto* r = m.Child(0)->GetObject()->GetComponent<eng::MeshRenderer>())
                if (eng::Material* mat = r->GetMaterial()) {
                    eng::Id id = r->GetObject()->GetId();
                    // A blink left from the character before is ended first, or two tweens would
                    // write the same alpha. The new one fades out in 0.05 s and back in over the
                    // next 0.05 s.
                    eng::TweenEngine().KillTarget(id);
                    auto get = [mat] { return mat->color.a; };
                    auto set = [mat](float v) { mat->color.a = v; };
                    eng::TweenEngine().TweenFloat(id, get, set, 0, 0.05f).OnComplete([id, get, set] {
                        eng::TweenEngine().TweenFloat(id, get, set, 1, 0.05f);
                    });
                }
        eng::TweenPosition(m, c->GetTransform().Position() + Vec3{0, 0.03f, 0}, 0.05f);
    }
    PlaySfx(sfxTag.Get());
}

void TikTakBoom::StartGame() {
    // Once: the arrow's pick is final when it stops.
    if (StageBase::Over() || spun_) return;
    spinning_ = false;
    spun_ = true;
    HyperCharacter* holder = taggedCharacter.Get();
    if (!holder || IsDead(holder)) {
        // An arrow that swept over nobody still hands the bomb to someone.
        if (listCharacters.empty()) return;
        holder = listCharacters[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(listCharacters.size())))].Get();
        taggedCharacter = holder;
    }
    if (eng::Object* arrow = bombArrow.Get()) {
        eng::Transform& t = arrow->GetTransform();
        Vec3 s = t.LocalScale();
        eng::Ref<eng::Object> ref(arrow);
        // Swells for 0.1 s, waits 0.3 s and shrinks for 0.3 s, so the arrow is gone 0.7 s after
        // the pick. The Ref is tested at each stage because the object may be destroyed in
        // between.
        eng::TweenLocalScale(t, s * 1.1f, 0.1f).OnComplete([ref, s] {
            if (!ref) return;
            eng::TweenLocalScale(ref->GetTransform(), s, 0.3f).SetDelay(0.3f).OnComplete([ref] {
                if (ref) ref->SetActive(false);
            });
        });
    }
    if (eng::Object* mark = chosen.Get()) {
        eng::Transform& t = mark->GetTransform();
        Vec3 s = t.LocalScale();
        eng::Ref<eng::Object> ref(mark);
        eng::TweenLocalScale(t, s * 1.1f, 0.1f).OnComplete([ref, s] {
            if (!ref) return;
            // Set back in one step, so that the second swell starts from the first size again and
            // the two do not add up to 1.21.
            ref->GetTransform().SetLocalScale(s);
            eng::TweenLocalScale(ref->GetTransform(), s * 1.1f, 0.1f).OnComplete([ref, s] {
                if (ref) eng::TweenLocalScale(ref->GetTransform(), s, 0.3f);
            });
        });
    }
    if (TimedBomb* b = bomb.Get(); b && holder->CarryPoint) {
        eng::Transform& bt = b->GetTransform();
        // The bomb keeps its place in the world while it changes parents; the tween to local zero
        // then flies it from there to the holder's carry point in half a second.
        bt.SetParent(&holder->CarryPoint->GetTransform(), true);
        eng::Ref<TimedBomb> bref(b);
        eng::Ref<HyperCharacter> href(holder);
        eng::TweenLocalPosition(bt, Vec3::Zero(), 0.5f).OnComplete([bref, href] {
            // IsTagged is still false when the tween is made; CoStartGame sets it before the bomb
            // lands. Asking here keeps the bomb from one who no longer holds it.
            if (bref && href && href->IsTagged) href->CarryObject(*bref->GetObject());
        });
    }
    MoveCamera(*this, "ArriveRun", camRun.Get(), 1, 0, nullptr);
    if (SoundController* sound = SoundController::Instance()) sound->StopMusic();
    // Stopped by name before it is started, here and for the other coroutines, so a second start
    // replaces the first and does not run beside it.
    StopCoroutine("CoStartGame");
    StartCoroutine("CoStartGame", CoStartGame());
}

// Starts play in stages. At once the holder is tagged and the bomb's off-screen arrow made; after
// 1 s touches count, the camera follows the player and the others wander; at 1.5 s the clock
// starts and a computer holder begins its chase, so the others have half a second's lead on it.
eng::Co TikTakBoom::CoStartGame() {
    HideChosen();
    HyperCharacter* holder = taggedCharacter.Get();
    if (holder) holder->IsTagged = true;
    if (bombOsiTemplate && offscreenCanvas) {
        eng::Object* o = GetObject()->GetWorld().Instantiate(*bombOsiTemplate->GetObject(), &offscreenCanvas->GetTransform());
        if (o) {
            o->SetActive(true);
            bombOsi = o->GetComponent<OffScreenIndicatorBomb>();
            if (bombOsi && holder) bombOsi->SetTarget(holder->GetObject());
        }
    }
    co_await eng::Wait(1.0f);
    if (StageBase::Over()) co_return;
    PlayLoop(bgm.Get());
    // From here touches pass the bomb, the stick moves the player and Update looks for falls.
    IsLevelStarted = true;
    if (CameraController* cam = CameraController::Instance(); cam && player) cam->FollowTarget(&player->GetTransform(), false);
    for (auto& c : aiCharacters)
        if (c && !IsDead(c.Get()) && c.Get() != holder) WanderFrom(c.Get());
    co_await eng::Wait(0.5f);
    if (StageBase::Over() || ended_) co_return;
    if (UITikTakBoom* hud = ui.Get(); hud && !IsDead(player.Get())) hud->StartClock(bombDuration);
    // Read again, since a touch in the last half second may already have passed the bomb to
    // someone else.
    holder = taggedCharacter.Get();
    if (holder && holder->IsTagged && holder->Type == CharacterType::AI && !IsDead(holder)) {
        if (CharAnimController* front = holder->Anim()) front->PlayAnim("bombrun");
        ChaseVictim(holder);
        ShowChosenOn(holder);
    } else if (holder && holder->IsTagged) {
        ShowChosenOn(holder);
        // A player with the bomb needs to find the others, so each of them gets an off-screen
        // arrow.
        for (auto& c : listCharacters)
            if (c && c.Get() != holder) ShowIndicator(c.Get());
    }
}

// ---- wandering, chasing and passing

void TikTakBoom::WanderFrom(HyperCharacter* c) {
    // A wanderer goes one random tile at a time: the next tile is stored as CurrentTile,
    // MoveToTile walks there, and the arrival leads through OnTileReach back to here. The chain
    // ends when the character dies, takes the bomb or has no neighbour to go to; TagBombTo starts
    // a new one for a computer character that hands the bomb on.
    if (!c || IsDead(c) || c->IsTagged) return;
    PixelCube* next = RandomNeighbour(c->CurrentTile.Get());
    if (!next) return;
    c->CurrentTile = next;
    eng::Ref<TikTakBoom> self(this);
    c->MoveToTile([self](HyperCharacter* who) {
        if (self) self->OnTileReach(who);
    });
}

void TikTakBoom::OnTileReach(HyperCharacter* c) {
    // A walk that ends after the character took the bomb stops here: TagBombTo has tagged it and
    // cleared its tile.
    if (!c || !c->CurrentTile || c->IsTagged || StageBase::Over()) return;
    WanderFrom(c);
}

void TikTakBoom::ChaseVictim(HyperCharacter* holder) {
    HyperCharacter* victim = GetRandomTarget(holder);
    if (!victim) {
        // With no target set, Update finds nobody being chased and asks again in the next frame.
        holder->followTarget.Reset();
        return;
    }
    holder->CurrentState = CharacterState::Move;
    eng::Ref<TikTakBoom> self(this);
    // On reaching it the holder keeps after someone: a stop would leave it walking on blind.
    holder->FollowTarget(*victim->GetObject(), [self] {
        // The bomb may have changed hands on the way, so the arrival asks who holds it now and
        // does not rely on the holder it was set up for.
        HyperCharacter* who = self ? self->taggedCharacter.Get() : nullptr;
        if (who && self->IsHolder(who) && who->Type == CharacterType::AI && !IsDead(who)) self->ChaseVictim(who);
    });
}

HyperCharacter* TikTakBoom::GetRandomTarget(const HyperCharacter* holder) {
    HyperCharacter* p = player.Get();
    if (IsDead(p)) {
        bool other = false;
        for (auto& c : listCharacters) other = other || (c && c.Get() != holder && !IsDead(c.Get()));
        // The loop below draws until it meets a living character other than the holder, so it
        // would never end if there were none.
        if (!other) return nullptr;
        for (;;) {
            randomTargetIndex = eng::Rng().Range(0, static_cast<int>(listCharacters.size()));
            HyperCharacter* c = listCharacters[static_cast<size_t>(randomTargetIndex)].Get();
            // Compares IDs where the check above compares pointers; the two agree as long as no
            // listed characters share an ID.
            if (c && !IsDead(c) && (!holder || c->ID != holder->ID)) return c;
        }
    }
    // Goes through the computer characters in order and passes each over with the chance
    // playerStalkRate; the player is what remains. At a rate of 0.5 with three others, they are
    // taken with 0.5, 0.25 and 0.125, and the player with the last 0.125. A rate of 1 sends every
    // holder after the player.
    for (auto& ref : aiCharacters) {
        HyperCharacter* c = ref.Get();
        if (!c || c == holder || IsHolder(c) || IsDead(c)) continue;
        if (eng::Rng().Value() > playerStalkRate) return c;
    }
    // The holder is never its own victim, so a holding player for whom all others were passed over
    // gets null.
    return p == holder ? nullptr : p;
}

HyperCharacter* TikTakBoom::OwnerOf(eng::Object* box) {
    return box ? box->GetComponentInParent<HyperCharacter>() : nullptr;
}

// `a` is the box that reports and `b` what it touched. A fall into the death zone kills even
// before play has started, while the passing further down waits for IsLevelStarted and for both
// boxes to be on.
void TikTakBoom::OnCharacterCollide(eng::Object* a, eng::Object* b) {
    if (!a || !b || a->tag != kHitBoxTag || ended_) return;
    HyperCharacter* owner = OwnerOf(a);
    if (b->tag == Constants::Tag::DeathZone) {
        if (owner && !IsDead(owner)) owner->GetHit({}, true);
        return;
    }
    if (b->tag != kHitBoxTag) return;
    HyperCharacter* other = OwnerOf(b);
    if (!owner || !other || owner == other || !IsLevelStarted || !IsHitBoxOn(owner) || !IsHitBoxOn(other)) return;
    // Both boxes report the one touch; the first report switches them off, so the bomb that just
    // changed hands cannot go straight back on the second.
    TempDisableHitBox(owner);
    TempDisableHitBox(other);
    // Either side may be the holder, as either box may report first. A dead or shielded receiver
    // leaves the bomb where it is, though both boxes stay off for the usual time. A touch between
    // two who do not hold it has the same effect.
    if (IsHolder(owner) && !IsDead(other) && !other->ShieldOn) TagBombTo(owner, other);
    else if (IsHolder(other) && !IsDead(owner) && !owner->ShieldOn) TagBombTo(other, owner);
}

// Null for a character that never went through SetUpCharacter; the callers then go by the box
// object's active flag. The list grows during set-up alone, so the pointer holds during play.
TikTakBoom::BoxState* TikTakBoom::BoxOf(const HyperCharacter* c) {
    for (BoxState& b : boxes_)
        if (b.owner.Get() == c) return &b;
    return nullptr;
}

const TikTakBoom::BoxState* TikTakBoom::BoxOf(const HyperCharacter* c) const {
    for (const BoxState& b : boxes_)
        if (b.owner.Get() == c) return &b;
    return nullptr;
}

// The record comes first, because a sunk sphere's object is still active and would pass for a box
// that is on.
bool TikTakBoom::IsHitBoxOn(const HyperCharacter* c) const {
    const BoxState* b = BoxOf(c);
    if (b) return b->on;
    return c && c->Box && c->Box->GetObject()->ActiveInHierarchy();
}

// Switches a box off by sinking its sphere far below the floor, while its object stays active.
void TikTakBoom::SetHitBoxActive(HyperCharacter* c, bool on) {
    BoxState* b = BoxOf(c);
    if (!b) {
        if (c && c->Box) c->Box->GetObject()->SetActive(on);
        return;
    }
    b->on = on;
    // Going off clears any planned return, so TempDisableHitBox must write its time after this
    // call. While the box is on the value is not looked at.
    b->onAt = on ? 0 : -1;
    // Each sunk box at a depth of its own, so two switched off together do not meet down there.
    float depth = 1000 + 5 * static_cast<float>(b - boxes_.data());
    // Reckoned from the saved centre and not from the present one, so switching off twice does not
    // sink it twice. The first record goes down by 1000, the second by 1005.
    if (eng::SphereCollider* sphere = b->sphere.Get()) sphere->center = on ? b->center : b->center + Vec3{0, -depth, 0};
    else if (c->Box) c->Box->GetObject()->SetActive(on);
}

void TikTakBoom::TempDisableHitBox(HyperCharacter* c) {
    SetHitBoxActive(c, false);
    // In game time: switched off at 12.0 with a duration of 0.5, the box comes back in the first
    // frame at or after 12.5.
    if (BoxState* b = BoxOf(c)) b->onAt = static_cast<float>(eng::GameClock().Time()) + hitBoxDisableDuration;
}

// Once play runs, this is where the bomb changes hands. `previous` is null when a new bomb comes
// in after a holder's death; the first part, which sends the old holder off, is then skipped.
void TikTakBoom::TagBombTo(HyperCharacter* previous, HyperCharacter* target) {
    if (!target) return;
    if (previous) {
        // Cleared before the walk below starts, since OnTileReach turns away anyone tagged and the
        // wandering would stop after one tile.
        previous->IsTagged = false;
        // Taking the bomb here set the holder's tile to null, and it has moved freely since, so
        // the tile under it is looked up before a neighbour can be drawn.
        previous->UpdateCurrentTile();
        if (PixelCube* next = RandomNeighbour(previous->CurrentTile.Get())) previous->CurrentTile = next;
        if (previous->Type == CharacterType::AI) {
            previous->followTarget.Reset();
            previous->CurrentState = CharacterState::Idle;
            previous->PlayAnimState(CharacterAnimationState::Run);
            eng::Ref<TikTakBoom> self(this);
            if (previous->CurrentTile)
                previous->MoveToTile([self](HyperCharacter* who) {
                    if (self) self->OnTileReach(who);
                });
        } else {
            // The stick still steers the player, so just the pose changes, to match running or
            // standing without the bomb.
            previous->PlayAnimState(previous->CurrentState == CharacterState::Move ? CharacterAnimationState::Run
                                                                                  : CharacterAnimationState::Idle);
        }
    }
    if (target->Type == CharacterType::Player) target->UpdateCurrentTile();
    PlaySfx(sfxPop.Get());
    taggedCharacter = target;
    if (bombOsi) bombOsi->SetTarget(target->GetObject());
    ShowChosenOn(target);
    target->IsTagged = true;
    // Clearing the tile and the flag ends a walk under way, which would otherwise pull against the
    // chase or the stick.
    target->CurrentTile = nullptr;
    target->IsMovingToTile = false;
    if (target->Type == CharacterType::AI) {
        target->CurrentState = CharacterState::Move;
        if (CharAnimController* front = target->Anim()) front->PlayAnim("bombrun");
        ChaseVictim(target);
    } else {
        // From Idle the next drag starts the bomb run: OnControlDrag plays that animation just
        // when an idle player holds the bomb.
        target->CurrentState = CharacterState::Idle;
        for (auto& c : listCharacters)
            if (c && c.Get() != target) ShowIndicator(c.Get());
    }
    if (TimedBomb* b = bomb.Get()) {
        target->CarryObject(*b->GetObject());
        // After a blast the mesh is still hidden and the fire out, so a new bomb would be carried
        // unseen without this.
        b->Respawn();
    }
}

void TikTakBoom::ShowIndicator(HyperCharacter* c) {
    // The dead get no arrow, which also keeps one that HideIndicator put away from coming back.
    if (!c || !offscreenCanvas || IsDead(c)) return;
    // One arrow a character, made the first time and woken after.
    if (eng::OffscreenArrow* osi = c->osi.Get()) {
        osi->GetObject()->SetActive(true);
        osi->SetTarget(c->GetObject());
        return;
    }
    c->ShowOffscreenIndicator(*offscreenCanvas);
}

void TikTakBoom::HideIndicator(HyperCharacter* c) {
    if (eng::OffscreenArrow* osi = c ? c->osi.Get() : nullptr) osi->GetObject()->SetActive(false);
}

void TikTakBoom::ShowChosenOn(HyperCharacter* c) {
    eng::Object* mark = chosen.Get();
    if (!mark || !c) return;
    mark->SetActive(true);
    eng::Transform& t = mark->GetTransform();
    // As a child the mark follows the character without any work per frame. Position and rotation
    // are set anew, since the values left from the last owner or from the arrow's spin do not fit
    // this one.
    t.SetParent(&c->GetTransform(), false);
    t.SetLocalPosition({0, 0.03f, 0});
    t.SetLocalRotation({});
}

void TikTakBoom::HideChosen() {
    if (eng::Object* mark = chosen.Get()) mark->SetActive(false);
}

void TikTakBoom::UpdateBombTime(float miliseconds) {
    // The clock is full at a hundred times bombDuration: for a duration of 10, a value of 1000
    // fills it and 250 fills a quarter.
    if (bombOsi && bombDuration > 0) bombOsi->UpdateClock(miliseconds / (bombDuration * 100));
}

// ---- the player's stick

void TikTakBoom::OnControlDrag(Vec2 movement) {
    HyperCharacter* p = player.Get();
    if (!IsLevelReady || IsDead(p)) return;
    // Asked before HandleControl, which may change the state; the animation is thus started when
    // the player sets off and not at every drag.
    if (p->CurrentState == CharacterState::Idle && p->IsTagged)
        if (CharAnimController* front = p->Anim()) front->PlayAnim("bombrun");
    p->HandleControl(movement);
    // Before play the stick turns the player on the spot.
    if (IsLevelStarted) p->RevertMoveSpeedScale();
    else p->MoveSpeedScale = 0;
}

void TikTakBoom::OnControlRelease() {
    HyperCharacter* p = player.Get();
    if (!IsLevelReady || IsDead(p)) return;
    // The vertical speed is kept, so letting go of the stick in a fall does not hold the player in
    // the air.
    p->CurrentVelocity = {0, p->CurrentVelocity.y, 0};
    p->CurrentState = CharacterState::Idle;
    if (p->IsTagged) {
        if (CharAnimController* front = p->Anim()) front->TriggerAnim("bomb idle", 1);
    } else {
        p->PlayAnimState(CharacterAnimationState::Idle);
    }
}

// ---- the blast and the deaths

void TikTakBoom::TimeUp() {
    // Sets off the blast: floor first, while the bomb is still over it, then the mark and the
    // bomb's arrow, and the holder last, because its death may bring a new bomb, the revive offer
    // or the end.
    if (StageBase::Over() || ended_) return;
    TimedBomb* b = bomb.Get();
    if (b) {
        b->Explode();
        eng::RaycastHit hit;
        // The ray starts one unit above the bomb, so a tile that the bomb touches or dips into is
        // still met from above.
        Vec3 from = b->GetTransform().Position() + Vec3::Up();
        if (eng::Physics().Raycast(from, {0, -1, 0}, 10, rayGroundMask, hit) && hit.collider &&
            hit.collider->GetObject()->tag == Constants::Tag::PixelTile)
            if (PixelCube* tile = PixelCube::Of(hit.collider->GetObject())) {
                tile->GetObject()->SetActive(false);
                auto& around = tile->Neighbors;
                if (!around.empty()) {
                    int i = eng::Rng().Range(0, static_cast<int>(around.size()));
                    // Besides the tile under the bomb, one neighbour goes. Neighbours that are
                    // gone already are struck from the tile's list and the draw repeated, until a
                    // standing one comes up or a single entry is left. That last entry is taken
                    // without the test, so the list never runs empty and the index stays valid.
                    while (around.size() >= 2 && !(around[static_cast<size_t>(i)] && around[static_cast<size_t>(i)]->IsPresent())) {
                        around.erase(around.begin() + i);
                        i = eng::Rng().Range(0, static_cast<int>(around.size()));
                    }
                    if (PixelCube* n = around[static_cast<size_t>(i)].Get()) n->GetObject()->SetActive(false);
                }
            }
    }
    if (CameraController* cam = CameraController::Instance()) cam->Shake();
    if (bombOsi) bombOsi->GetObject()->SetActive(false);
    HideChosen();
    HyperCharacter* holder = taggedCharacter.Get();
    Haptic(holder && holder->Type == CharacterType::Player ? eng::HapticKind::Failure : eng::HapticKind::Selection);
    // The last one left is not thrown.
    if (holder && listCharacters.size() > 1) {
        // The blast throws the holder up and away before it drops through the hole.
        float x = static_cast<float>(eng::Rng().RangeInclusive(10, 19)) * (eng::Rng().Chance(0.5f) ? 1.0f : -1.0f);
        float y = static_cast<float>(eng::Rng().RangeInclusive(200, 299));
        float z = static_cast<float>(eng::Rng().RangeInclusive(-2, 1));
        holder->GetHit({x, y, z}, false);
    }
}

void TikTakBoom::OnCharacterDeath(HyperCharacter* c) {
    if (!c) return;
    // Taken off the list before anything else, so that the counts and the test for the last one
    // left no longer include it. References to destroyed characters go with it.
    listCharacters.erase(std::remove_if(listCharacters.begin(), listCharacters.end(),
                                        [c](const eng::Ref<HyperCharacter>& r) { return !r || r.Get() == c; }),
                         listCharacters.end());
    // No return time is set, so the box stays off; for the player, Revive switches it on again.
    SetHitBoxActive(c, false);
    HideIndicator(c);
    c->followTarget.Reset();
    c->IsMovingToTile = false;
    if (UITikTakBoom* hud = ui.Get()) hud->UpdateDeathsCount(aiCount_ - static_cast<int>(listCharacters.size()) + 1, aiCount_);
    // The way ends here for the player, with IsTagged left as it was: Revive reads it to learn
    // whether a new bomb is needed.
    if (c->Type == CharacterType::Player) {
        StopCoroutine("CoOnEnd");
        StartCoroutine("CoOnEnd", CoOnEnd());
        return;
    }
    bool held = IsHolder(c);
    if (held) {
        if (bombOsi) bombOsi->GetObject()->SetActive(false);
        HideChosen();
        // A holder that fell before its time: that clock is over with it.
        if (UITikTakBoom* hud = ui.Get()) hud->Stop();
    }
    // One left is the win if that one is the player; EndGame itself refuses when the player is
    // dead.
    if (listCharacters.size() == 1) {
        EndGame();
        return;
    }
    if (held) {
        StopCoroutine("CoRespawnBomb");
        StartCoroutine("CoRespawnBomb", CoRespawnBomb());
    } else if (GlobalController* g = GlobalController::Instance()) {
        AdService* ads = GlobalController::Ads;
        // An ad is asked for just when the dead one did not hold the bomb, the round goes on and
        // no other ad is up. The game is held only if the request went through.
        if (!(ads && ads->IsShowingFullscreen()) && g->ShowInterstitial()) HoldForAd();
    }
    c->IsTagged = false;
}

eng::Co TikTakBoom::CoRespawnBomb() {
    // Waits in game time, so the new bomb is also held back while an ad or the revive offer has
    // stopped the clock.
    co_await eng::Wait(0.5f);
    // Asked again after the wait, since the round may have ended or the list shrunk meanwhile.
    // This also keeps the draw below from an empty list.
    if (StageBase::Over() || ended_ || listCharacters.size() <= 1) co_return;
    if (bombOsi) bombOsi->GetObject()->SetActive(true);
    HyperCharacter* target = listCharacters[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(listCharacters.size())))].Get();
    TagBombTo(nullptr, target);
    // The new holder gets the full time, whatever the last one had left. With the player dead no
    // clock is started.
    if (UITikTakBoom* hud = ui.Get(); hud && !IsDead(player.Get())) hud->StartClock(bombDuration);
}

// ---- the player's death, the revive and the win

eng::Co TikTakBoom::CoOnEnd() {
    // The first death stops the game and makes the offer. isRevived is set when the offer is made,
    // not when it is taken, so the next run, after a second death or through SkipRevive, goes on
    // to the loss.
    if (!isRevived) {
        isRevived = true;
        eng::GameClock().SetTimeScale(0);
        // Counted in real time, since a wait in game time would never end with the scale at zero.
        co_await eng::WaitReal(1.0f);
        if (StageBase::Over()) co_return;
        if (UITikTakBoom* hud = ui.Get()) {
            hud->ClearPlayDisplay();
            hud->ShowRevivalOption();
        }
        co_return;
    }
    co_await eng::WaitReal(1.0f);
    // Closes the stick a second before the level is finished as lost.
    IsLevelReady = false;
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    co_await eng::WaitReal(1.0f);
    FinishLevel(*this, false);
}

void TikTakBoom::WatchAdsRevive() {
    if (StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<TikTakBoom>(this)] {
            if (self) self->Revive();
        });
}

// The player's start if it still stands, otherwise the standing tile nearest to it across the
// floor; null when none stands. Without a start tile the distance is taken from where the player
// is.
PixelCube* TikTakBoom::RevivalTile() const {
    PixelCube* start = cube.Get();
    if (start && start->IsPresent()) return start;
    const PixelMap3DController* board = pixelMap.Get();
    if (!board) return nullptr;
    Vec3 from = start ? start->GetTransform().Position() : player ? player->GetTransform().Position() : Vec3{};
    PixelCube* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : board->ListPixelCubes) {
        PixelCube* t = ref.Get();
        if (!t || !t->IsPresent()) continue;
        Vec3 d = t->GetTransform().Position() - from;
        // Squared and without the height, which is enough to compare. Of two tiles equally far
        // away the one earlier in the list wins.
        float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    }
    return best;
}

void TikTakBoom::Revive() {
    if (StageBase::Over()) return;
    HyperCharacter* p = player.Get();
    if (UITikTakBoom* hud = ui.Get()) {
        hud->HideRevivalOption();
        hud->OnReadyToStart();
        if (hud->isTimeRunning) hud->ShowTut(2);
    }
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    if (!p) return;
    // Back on the list before a new bomb is drawn, so the revived player can be picked for it too.
    listCharacters.emplace_back(p);
    // The player died holding the bomb, and OnCharacterDeath left before planning a new one, so
    // that is made up for here. The coroutine waits half a second before it tags anyone, so
    // clearing the old tag after starting it does not undo its choice.
    if (p->IsTagged) {
        StopCoroutine("CoRespawnBomb");
        StartCoroutine("CoRespawnBomb", CoRespawnBomb());
        p->IsTagged = false;
    }
    p->UnToss();
    p->Revive();
    // A blast may have taken the start tile: the revived player stands where the floor still holds.
    PixelCube* tile = RevivalTile();
    // With no tile standing, the place of the start tile is used even though that tile is gone,
    // and without a start tile the player stays put.
    Vec3 at = tile ? tile->GetTransform().Position() : cube ? cube->GetTransform().Position() : p->GetTransform().Position();
    p->PlayAnimState(CharacterAnimationState::Idle);
    p->GetTransform().SetPosition({at.x, at.y, at.z});
    p->GetTransform().SetRotation({});
    Face(*p, bombPlaceholder.Get());
    p->CurrentTile = tile;
    p->CurrentState = CharacterState::Idle;
    p->CurrentVelocity = {};
    // Its box went off with its death; without it the revived player could neither take the bomb
    // nor die in a fall.
    SetHitBoxActive(p, true);
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = p;
    if (UITikTakBoom* hud = ui.Get()) hud->UpdateDeathsCount(aiCount_ - static_cast<int>(listCharacters.size()) + 1, aiCount_);
}

// Runs CoOnEnd a second time; as isRevived is set by then, it goes to the loss without another
// offer.
void TikTakBoom::SkipRevive() {
    if (UITikTakBoom* hud = ui.Get()) hud->HideRevivalOption();
    StopCoroutine("CoOnEnd");
    StartCoroutine("CoOnEnd", CoOnEnd());
}

void TikTakBoom::EndGame() {
    HyperCharacter* p = player.Get();
    // The win is the player's alone. ended_ goes up first, so that a blast, a touch or a waiting
    // new bomb, each of which tests it, can no longer change the result during the celebration.
    if (IsDead(p) || ended_) return;
    ended_ = true;
    if (IsHolder(p))
        if (TimedBomb* b = bomb.Get()) b->GetObject()->SetActive(false);
    if (UITikTakBoom* hud = ui.Get()) {
        hud->HideTut(2);
        hud->Stop();
        hud->ClearPlayDisplay();
    }
    IsLevelReady = false;
    p->CurrentVelocity = {};
    p->Celebrate();
    Haptic(eng::HapticKind::Success);
    eng::Ref<TikTakBoom> self(this);
    // The camera turns without moving, after a delay of 1 s, so the level finishes about 2 s after
    // the last rival's death.
    MoveCamera(*this, "ArriveOver", camOver.Get(), 1, 1, [self] {
        if (self) self->OnGameEnd();
    }, true);
}

void TikTakBoom::OnGameEnd() {
    if (CameraController* cam = CameraController::Instance()) cam->SetFollowOffset(overFollowOffset, 1);
    FinishLevel(*this, true);
}

// Brings a running level to rest: the clock and a waiting new bomb are called off, so no blast
// follows, and the living computer characters stop where they are.
void TikTakBoom::StopLevel() {
    SingleLevelController::StopLevel();
    IsLevelReady = false;
    if (UITikTakBoom* hud = ui.Get()) {
        hud->Stop();
        hud->ClearPlayDisplay();
    }
    StopCoroutine("CoRespawnBomb");
    for (auto& c : aiCharacters) {
        HyperCharacter* ch = c.Get();
        if (!ch || IsDead(ch)) continue;
        // Chase and walk are both cleared before Stop, as a character may be in either and would
        // otherwise set off again.
        ch->followTarget.Reset();
        ch->IsMovingToTile = false;
        ch->Stop();
        ch->PlayAnimState(CharacterAnimationState::Idle);
    }
}

}  // namespace game
