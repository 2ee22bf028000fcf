/*
 * Runs the candy carving level from the first camera move to the win or the execution. Control
 * passes along camera moves: each leg ends in a callback that opens the next step, from the start
 * prompt to the boxes popping up, the chosen candy and the ending. Taps come in through TapAt or a
 * pointer press and go to a box or a piece; a breaking piece reports to its box, which decides
 * whether the level goes on, is won or is lost. IsLevelReady is the shared gate: it opens when the
 * camera reaches the chosen candy, and whichever of Complete and Fail comes first closes it, so
 * the level is decided once.
 */
#include "minigames/skill/candy_carve/candy_carve.h"

#include <algorithm>
#include <cmath>

#include "anim/animator.h"
#include "characters/character_anim.h"
#include "core/content.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/constants.h"
#include "frame/custom_events.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/skill/candy_carve/candy_models.h"
#include "minigames/skill/candy_carve/ui_carve_candy.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigidbody.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"

namespace game {

using eng::Vec3;

namespace {

// The guard's shot normally kills within a second; past this the player falls anyway, so a guard
// who cannot fire never leaves the level waiting.
constexpr float kExecutionTimeout = 3;
// How far behind the chosen box (along -z) the carving view sits, metres.
constexpr float kCarveBack = 3.8f;

int CandyLayer() { return eng::Layers::NameToLayer("CandyPiece"); }

template <class T>
bool Contains(const std::vector<eng::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const eng::Ref<T>& r) { return r.Get() == item; });
}

}  // namespace

// ---- CandyPiece

void CandyPiece::Refresh(CandyBox* owner) {
    box = owner;
    eng::Object* o = GetObject();
    auto* col = o->GetComponent<eng::MeshCollider>();
    if (!col) col = o->AddComponent<eng::MeshCollider>();
    // The collider keeps the exact mesh while the piece lies still; Break makes it convex just
    // before the piece gets a rigid body.
    col->convex = false;
    Col = col;
    Rend = o->GetComponent<eng::MeshRenderer>();
    if (int layer = CandyLayer(); layer >= 0) o->SetLayer(layer);
}

// The model's `inside` is relative to the piece's own pivot, so it goes through the piece's
// transform to reach world space. A piece without a model gives its pivot instead.
eng::Vec3 CandyPiece::TapPoint() const {
    const auto* model = GetObject()->GetComponent<CandyPieceModel>();
    return GetTransform().TransformPoint(model ? model->inside : Vec3{});
}

void CandyPiece::OnTap() {
    CandyBox* owner = box.Get();
    if (!owner) return;
    // Before the carving begins a tap changes nothing: a ring piece broken then could never be
    // counted, and the candy could not be won.
    if (CandyCarve* game = owner->theGame.Get(); game && !game->HasCarvingBegun) return;
    Break();
}

void CandyPiece::Break() {
    if (isBroken) return;
    // Set before the box is told. The last outline piece makes OnTouchPiece call Break on the
    // outer pieces, this one included, and the flag is what ends that second call at once.
    isBroken = true;
    if (CandyBox* owner = box.Get()) owner->OnTouchPiece(this);
    if (Col) Col->convex = true;
    auto* body = GetObject()->GetComponent<eng::Rigidbody>();
    if (!body) body = GetObject()->AddComponent<eng::Rigidbody>();
    body->mass = 0.2f;
    body->angularDrag = 0.5f;
    // It snaps off with a little hop and a turn before it drops.
    eng::Random& rng = eng::Rng();
    body->SetVelocity({rng.Range(-0.3f, 0.3f), rng.Range(0.8f, 1.4f), rng.Range(-0.3f, 0.3f)});
    body->SetAngularVelocity({rng.Range(-3.0f, 3.0f), rng.Range(-1.0f, 1.0f), rng.Range(-3.0f, 3.0f)});
    // Fades to mid grey over three seconds. The callbacks hold a Ref rather than the raw pointer,
    // so they can tell when the renderer has gone before the fade is over.
    if (eng::MeshRenderer* r = Rend.Get()) {
        eng::Ref<eng::MeshRenderer> ref(r);
        eng::TweenEngine().TweenColor(
            r->GetId(), [ref] { return ref ? ref->GetMaterial()->color : eng::Color{}; },
            [ref](eng::Color c) {
                if (ref) ref->GetMaterial()->color = c;
            },
            eng::Color{0.5f, 0.5f, 0.5f, 1}, 3);
    }
}

// ---- CandyBox

void CandyBox::Serialize(eng::Archive& a) {
    a("anim", anim);
    a("animEvent", animEvent);
    a("top", top);
    a("box", box);
    a.Required("CandyBase", CandyBase);
}

// Needs the candy to be under the box already, since the pieces are gathered from the box's
// children. The three lists are rebuilt from scratch, and each piece is sorted by its tag.
void CandyBox::SetUp(CandyCarve* game) {
    theGame = game;
    std::vector<CandyPiece*> found;
    GetObject()->GetComponentsInChildren(found, true);
    listPieces.assign(found.begin(), found.end());
    listPieceToBreak.clear();
    listOuterPieces.clear();
    eng::World& world = GetObject()->GetWorld();
    // The shape's pieces get a parent of their own so that OnComplete can hand the whole carved
    // shape to the player as one object, leaving the rest of the candy behind.
    eng::Object* core = world.CreateObject("CandyCore", CandyBase ? &CandyBase->GetTransform() : &GetTransform());
    core->GetTransform().SetLocalPosition({});
    core->GetTransform().SetLocalRotation({});
    CandyCore = core;
    for (CandyPiece* piece : found) {
        piece->Refresh(this);
        const std::string& tag = piece->GetObject()->tag;
        if (tag == Constants::Tag::CandyPiece) {
            // Keeps the world pose, so the piece stays in its place in the candy while its parent
            // changes.
            piece->GetTransform().SetParent(&core->GetTransform(), true);
        } else {
            // An outline piece goes into both lists: listPieceToBreak counts down to the win,
            // while listOuterPieces holds everything outside the shape, to be broken off once the
            // win is reached.
            if (tag == Constants::Tag::CandyPieceToBreak) listPieceToBreak.emplace_back(piece);
            listOuterPieces.emplace_back(piece);
        }
    }
    if (AnimationEventController* relay = animEvent.Get())
        relay->EventCallback = [self = eng::Ref<CandyBox>(this)](int id) {
            if (self && id == 0) self->OnLidOff();
        };
}

void CandyBox::OnLidOff() {
    if (top) top->SetActive(false);
    // With the closed box's collider off, taps reach the candy lying inside.
    if (box) box->SetEnabled(false);
}

Vec3 CandyBox::GetRandomPiecePos() const {
    std::vector<const CandyPiece*> live;
    for (auto& p : listOuterPieces)
        if (p) live.push_back(p.Get());
    // A candy with nothing round its shape has nowhere else to point: its middle.
    if (live.empty()) return CandyBase ? CandyBase->GetTransform().Position() : GetTransform().Position();
    const CandyPiece* piece = live[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(live.size())))];
    const eng::MeshRenderer* r = piece->Rend.Get();
    if (!r || !r->mesh || r->mesh->positions.empty()) return piece->GetTransform().Position();
    const auto& positions = r->mesh->positions;
    // Takes a vertex from the middle of the mesh's list, so the spot lies on the piece itself even
    // where its pivot does not. With 36 vertices it is number 18, counted from zero.
    return piece->GetTransform().TransformPoint(positions[positions.size() / 2]);
}

// isChosen also serves as the lock: DisableTouching sets it on the boxes that were not picked, so
// their taps end here too. IsReady stays false until StartLevel.
void CandyBox::OnTap() {
    if (isChosen || !IsReady) return;
    isChosen = true;
    if (eng::Animator* a = anim.Get(); a && a->Controller()) a->Play("Open", 0, 0);
    else OnLidOff();  // a box that cannot play its lid simply has none
    if (CandyCarve* game = theGame.Get()) game->OnBoxChosen(this);
}

// Break calls this for a piece that has just come loose. Outside the carving it returns at once,
// so pieces broken after the level is decided make no crack sound and cannot change the result.
void CandyBox::OnTouchPiece(CandyPiece* piece) {
    CandyCarve* game = theGame.Get();
    if (!game || !game->IsLevelReady) return;
    game->PlaySfxCrack();
    auto at = std::find_if(listPieceToBreak.begin(), listPieceToBreak.end(),
                           [piece](const eng::Ref<CandyPiece>& r) { return r.Get() == piece; });
    if (at != listPieceToBreak.end()) {
        listPieceToBreak.erase(at);
        if (listPieceToBreak.empty()) {
            // Must come before the loop below. Complete closes IsLevelReady, so the Break calls
            // that follow are turned away at the top of this method instead of sounding and
            // counting as taps.
            game->Complete();
            // The loop walks a copy, because each Break calls back into this box while the loop is
            // running.
            std::vector<eng::Ref<CandyPiece>> outer = listOuterPieces;
            // Pieces already broken ignore the call; the shape's pieces are not in this list and
            // stay whole.
            for (auto& p : outer)
                if (p) p->Break();
            Haptic(eng::HapticKind::Success);
            return;
        }
    }
    if (piece && piece->GetObject()->tag == Constants::Tag::CandyPiece) {
        game->Fail();
        if (CameraController* cam = CameraController::Instance()) cam->Shake();
        Haptic(eng::HapticKind::Failure);
        return;
    }
    // Reached by an outline piece with others still to go, or by an outer piece, which costs
    // nothing to break.
    Haptic(eng::HapticKind::Selection);
    game->OnPieceBroken();
}

// ---- CandyCarve

void CandyCarve::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("duration", duration);
    a("durationLessPerSeason", durationLessPerSeason);
    a("durationLeast", durationLeast);
    a("camInitPlaceholder", camInitPlaceholder);
    a.Required("listCandyTemplates", listCandyTemplates);
    a("camChoosePlaceholder", camChoosePlaceholder);
    a("camFailPlaceholder", camFailPlaceholder);
    a("camWinPlaceholder", camWinPlaceholder);
    a("camCarvePlaceholder", camCarvePlaceholder);
    a.Required("listCandyBoxes", listCandyBoxes);
    a("listAICharacters", listAICharacters);
    a("listGuards", listGuards);
    a.Required("playerCharacter", playerCharacter);
    a.Required("ui", ui);
    a("executor", executor);
    a("sfxCracks", sfxCracks);
    a("tutHand", tutHand);
}

// Gives the name of the first field that keeps the level from being played, or null when it can
// run. One live entry in a list is enough, since SetUp skips the empty ones.
const char* CandyCarve::MissingToPlay() const {
    if (!playerCharacter) return "playerCharacter";
    if (std::none_of(listCandyBoxes.begin(), listCandyBoxes.end(), [](auto& b) { return bool(b); })) return "listCandyBoxes";
    if (std::none_of(listCandyTemplates.begin(), listCandyTemplates.end(), [](auto& t) { return bool(t); }))
        return "listCandyTemplates";
    return nullptr;
}

// The level moves on only through `arrived`, so it has to run even when there is nothing to move.
// A missing placeholder therefore takes the timed path as well: Fail's one second after a one
// second delay becomes a call two seconds later.
void CandyCarve::MoveCamera(eng::Object* placeholder, float seconds, float delay, std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    if (cam && placeholder) {
        cam->MoveAndRotateTo(&placeholder->GetTransform(), seconds, delay, std::move(arrived), false);
        return;
    }
    // No camera (a test's small world): arrive when the move would have.
    if (arrived) Invoke("CameraArrived", seconds + delay, std::move(arrived));
}

void CandyCarve::SetUp() {
    SingleLevelController::SetUp();
    // The pieces of a candy never knock each other: they fit edge to edge, and their boxes overlap.
    if (int layer = CandyLayer(); layer >= 0) eng::Physics().SetLayerCollision(layer, layer, false);
    HyperCharacter* player = playerCharacter.Get();
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;
    MoveCamera(camInitPlaceholder.Get(), 1, 0, [self = eng::Ref<CandyCarve>(this)] {
        if (self) self->OnStartLevel();
    });
    if (player) {
        player->SetUp(true);
        player->SetIndicatorActive(false);
    }
    eng::Random& rng = eng::Rng();
    for (auto& ref : listAICharacters) {
        HyperCharacter* c = ref.Get();
        if (!c) continue;
        eng::Transform& t = c->GetTransform();
        Vec3 p = t.LocalPosition();
        float dx = rng.Range(-5.0f, 5.0f), dz = rng.Range(-5.0f, 5.0f);
        // Scatters the crowd by up to five units each way on the ground plane, keeping each
        // character's height.
        t.SetLocalPosition({p.x + dx, p.y, p.z + dz});
        // Passes true for a draw of 6 to 9 out of 1 to 9, and only once SeasonIndex is above 1;
        // before that it is false whatever the draw.
        c->SetUp(rng.RangeInclusive(1, 9) >= 6 && GlobalController::SeasonIndex > 1);
    }
    for (auto& g : listGuards)
        if (g) g->SetUp(true);
    std::vector<eng::Object*> candies;
    for (auto& t : listCandyTemplates)
        if (t) candies.push_back(t.Get());
    eng::World& world = GetObject()->GetWorld();
    for (auto& ref : listCandyBoxes) {
        CandyBox* box = ref.Get();
        if (!box) continue;
        // Boxes draw on their own: two may well hold the same candy.
        eng::Object* pick = candies.empty() ? nullptr : candies[static_cast<size_t>(rng.Range(0, static_cast<int>(candies.size())))];
        // A box with no template to draw or no CandyBase gets no candy, but is still set up below.
        if (pick && box->CandyBase) {
            eng::Object* candy = world.Instantiate(*pick, &box->CandyBase->GetTransform());
            if (candy) {
                candy->name = pick->name;
                eng::Transform& t = candy->GetTransform();
                t.SetLocalPosition({});
                t.SetLocalRotation({});
                t.SetLocalScale(Vec3::One());
                // The templates are kept inactive, so the copy has to be switched on.
                candy->SetActive(true);
            }
        }
        // Comes after the candy is placed, because the box finds its pieces among its children.
        box->SetUp(this);
        box->CandyName = pick ? pick->name : std::string();
        // Hidden until OnCandyBoxPickUp brings the boxes up onto the table.
        box->GetObject()->SetActive(false);
    }
    if (ui) ui->theGame = this;
    if (tutHand) tutHand->SetActive(false);
}

void CandyCarve::OnStartLevel() {
    // The home screen's tap may have started the level while the camera was still on its way.
    if (started_) return;
    IsReadyToStart = true;
    if (ui) ui->ShowTut(2);
}

// Without a stage, or with one already in game, the level starts itself; otherwise the start is
// asked of the stage.
void CandyCarve::OnStartLevelTap() {
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    else StartLevel();
}

// Safe to reach by more than one route: started_ lets the first call through, and also silences
// OnStartLevel if the opening camera move arrives later.
void CandyCarve::StartLevel() {
    if (started_) return;
    started_ = true;
    IsReadyToStart = false;
    for (auto& b : listCandyBoxes)
        if (b) b->IsReady = true;
    if (ui) ui->BeginPlay();
    MoveCamera(camChoosePlaceholder.Get(), 0.5f, 0, [self = eng::Ref<CandyCarve>(this)] {
        if (self) self->OnCandyBoxPickUp();
    });
}

void CandyCarve::OnCandyBoxPickUp() {
    if (ui) ui->ShowTut(0);
    for (auto& ref : listCandyBoxes) {
        CandyBox* box = ref.Get();
        if (!box) continue;
        box->GetObject()->SetActive(true);
        // They pop up onto the table one after another.
        eng::Transform& t = box->GetTransform();
        // The size is read before the box is shrunk, since it is what the tween grows back to.
        Vec3 size = t.LocalScale();
        t.SetLocalScale(size * 0.01f);
        // The delay comes from the entry's place in the list: the third box, index 2, starts after
        // 0.12 s and is full size at 0.42 s. `ref` must stay a reference into the vector for this
        // subtraction to work, and an empty entry still uses up its turn.
        eng::TweenLocalScale(t, size, 0.3f).SetEase(eng::Ease::OutBack).SetDelay(0.06f * static_cast<float>(&ref - listCandyBoxes.data()));
    }
}

void CandyCarve::OnBoxChosen(CandyBox* box) {
    if (!box) return;
    if (ui) ui->HideTut(0);
    // Locks every box, so a second one cannot be opened while the camera is on its way.
    for (auto& b : listCandyBoxes)
        if (b) b->DisableTouching();
    if (camCarvePlaceholder) {
        eng::Transform& t = camCarvePlaceholder->GetTransform();
        Vec3 at = box->GetTransform().Position();
        // Lines the view up with the box in x, keeps its height and steps back along z: a box at z
        // = 2 puts the camera at z = -1.8. This has to be done before the move below is given its
        // target.
        t.SetPosition({at.x, t.Position().y, at.z - kCarveBack});
    }
    MoveCamera(camCarvePlaceholder.Get(), 0.5f, 0.25f, [self = eng::Ref<CandyCarve>(this)] {
        if (!self) return;
        // The stage may have ended during the camera move; carving must not open then.
        if (StageBase* stage = StageBase::Instance(); stage && stage->IsOver) return;
        if (self->ui) self->ui->ShowTut(1);
        // From here breaks count. IsLevelReady drops again when the level is decided, while
        // HasCarvingBegun stays true, so leftover pieces can still be tapped off afterwards.
        self->IsLevelReady = true;
        self->HasCarvingBegun = true;
        self->OnGameStart();
    });
    // Read later by OnGameStart for the hint hand, by OnComplete for the carved shape and by Fail
    // for the candy's name.
    currentCandyBox = box;
}

// With 30 seconds, season 3 and 2.5 less per season, floor(7.5) takes 7 off and leaves 23. A least
// of 25 raises that to 25; a least of 40 is first cut to the duration, giving 30. Season 0 or
// below, or no reduction, returns the duration unchanged.
int CandyCarve::SeasonDuration(int duration, int season, float lessPerSeason, int least) {
    if (season <= 0 || lessPerSeason <= 0) return duration;
    int shortened = duration - static_cast<int>(std::floor(lessPerSeason * static_cast<float>(season)));
    return std::max(std::min(duration, least), shortened);
}

void CandyCarve::OnGameStart() {
    // The clock starts only now, so the time spent choosing a box and moving the camera is not
    // counted.
    if (ui) ui->StartClock(SeasonDuration(duration, GlobalController::SeasonIndex, durationLessPerSeason, durationLeast));
    if (eng::Object* hand = tutHand.Get(); hand && currentCandyBox) {
        hand->SetActive(true);
        eng::Transform& t = hand->GetTransform();
        t.SetPosition(currentCandyBox->GetRandomPiecePos() + Vec3{0, 0.4f, 0});
        // It taps the air over the candy until the first good break.
        eng::TweenEngine().KillTarget(hand->GetId());
        // Swings between 0.4 and 0.65 above the chosen spot, as the hand was just placed 0.4 over
        // it.
        eng::TweenPositionAxis(t, eng::TweenAxis::Y, t.Position().y + 0.25f, 0.4f).SetEase(eng::Ease::InOutSine).SetLoopsYoyo();
    }
}

// Takes the hints away after a break that leaves the level undecided; Complete and Fail clear them
// for themselves.
void CandyCarve::OnPieceBroken() {
    if (ui) ui->HideTut(1);
    if (tutHand) tutHand->SetActive(false);
}

void CandyCarve::PlaySfxCrack() {
    if (sfxCracks.empty()) return;
    const eng::AudioClip* clip = sfxCracks[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(sfxCracks.size())))].Get();
    PlaySfx(clip, 1, 1);
}

// Walks the hits in the order the raycast gives them and relies on the nearest coming first. At
// most 16 are looked at, so loose pieces in front can use up places.
void CandyCarve::TapAt(eng::Vec2 pixel, eng::Vec2 screen) {
    eng::Camera* cam = eng::Camera::Main(GetObject()->GetWorld());
    if (!cam) return;
    eng::Ray ray = cam->ScreenPointToRay(pixel, screen);
    constexpr int kMost = 16;
    eng::RaycastHit hits[kMost];
    unsigned mask = eng::Layers::Mask(CandyLayer()) | eng::Layers::Mask(0);
    int n = eng::Physics().RaycastAll(ray.origin, ray.direction, 500, mask, hits, kMost);
    for (int i = 0; i < n; ++i) {
        eng::Object* o = hits[i].collider->GetObject();
        if (auto* piece = o->GetComponent<CandyPiece>()) {
            if (piece->isBroken) continue;  // on its way down: the finger reaches past it
            piece->OnTap();
            return;
        }
        // Only the box's closed collider counts as the box; a hit on another collider of the same
        // object stops the tap.
        if (auto* box = o->GetComponent<CandyBox>(); box && hits[i].collider == box->box.Get()) {
            box->OnTap();
            return;
        }
        return;  // something solid in the way
    }
}

void CandyCarve::Complete() {
    // Only the first ending gets through, so a win cannot follow a loss or be played twice.
    if (!IsLevelReady) return;
    IsLevelReady = false;
    PlayConfetti(*this);
    if (ui) {
        ui->Stop();
        ui->HideTut(1);
    }
    if (tutHand) tutHand->SetActive(false);
    StartCoroutine("CoComplete", CoComplete());
}

eng::Co CandyCarve::CoComplete() {
    // A short pause in which the outer pieces are seen to drop before the camera leaves.
    co_await eng::Wait(0.5f);
    MoveCamera(camWinPlaceholder.Get(), 1, 0, [self = eng::Ref<CandyCarve>(this)] {
        if (self) self->OnComplete();
    });
}

void CandyCarve::OnComplete() {
    HyperCharacter* player = playerCharacter.Get();
    if (player && currentCandyBox && currentCandyBox->CandyCore) {
        eng::Object* core = currentCandyBox->CandyCore.Get();
        // A character without a hand of its own holds it at the end of its right forearm.
        eng::Transform* forearm = player->hand ? nullptr : player->GetTransform().FindInDescendants("forearmR");
        // Lends the forearm to the player as its hand before TakeObject is called. `forearm` stays
        // null when the character has its own hand, and that later decides whether the offset is
        // needed.
        if (forearm) player->hand = forearm->GetObject();
        player->TakeObject(*core);
        eng::Transform& t = core->GetTransform();
        // Resizes and turns the shape only if TakeObject really moved it to a new parent; one
        // still lying under CandyBase keeps its size and pose.
        if (t.Parent() && t.Parent() != &currentCandyBox->CandyBase->GetTransform()) {
            // The candy is a tray's width across: in the hand it shows at a size a hand can hold,
            // upright and facing out.
            t.SetLocalScale(Vec3::One() * kHeldScale);
            if (forearm) t.SetLocalPosition({0, -0.3f, 0.12f});
            t.SetLocalRotation(eng::Quat::Euler({-90, 0, 0}));
        }
    }
    if (player) player->Celebrate();
    if (StageBase* stage = StageBase::Instance()) stage->End(true);
}

// Closes the gate and stops the clock first, then lets the camera wait a second and travel for
// one, so the execution begins about two seconds after the mistake.
void CandyCarve::Fail() {
    if (!IsLevelReady) return;
    IsLevelReady = false;
    if (ui) {
        ui->Stop();
        ui->HideTut(1);
    }
    if (tutHand) tutHand->SetActive(false);
    MoveCamera(camFailPlaceholder.Get(), 1, 1, [self = eng::Ref<CandyCarve>(this)] {
        if (self) self->StartCoroutine("CoExecute", self->CoExecute());
    });
    // The candy's name is part of the event's name: a template called Star logs candy_fail_Star.
    // With no box chosen, the name ends at the underscore.
    LogCustomEvent("candy_fail_" + (currentCandyBox ? currentCandyBox->CandyName : std::string()), "", "");
}

eng::Co CandyCarve::CoExecute() {
    co_await eng::Wait(0.5f);
    HyperCharacter* player = playerCharacter.Get();
    Guard* guard = executor.Get();
    if (guard && player) {
        // The guard turns to the player before the shot.
        Vec3 d = player->GetTransform().Position() - guard->GetTransform().Position();
        // Turns about the vertical axis only, with atan2 giving radians and the factor making them
        // degrees: a player straight along +x gives 90. When the two stand on the same spot there
        // is no direction, so the guard keeps its facing.
        if (d.x * d.x + d.z * d.z > 1e-6f)
            guard->GetTransform().SetRotation(eng::Quat::Euler({0, std::atan2(d.x, d.z) * 57.2957795f, 0}));
        guard->ShootTarget(player);
        // Waits the full three seconds, however soon the shot lands.
        co_await eng::Wait(kExecutionTimeout);
    }
    StageBase* stage = StageBase::Instance();
    // The stage may have been ended during the wait, and then there is nothing left to settle.
    if (stage && stage->IsOver) co_return;
    // Covers a shot that did not kill, and a level with no guard to fire one.
    if (player && player->CurrentState != CharacterState::Die) player->Die();
    // IsOver is read again because Die runs in between and the stage must not be ended twice.
    if (stage && !stage->IsOver) stage->End(false);
}

}  // namespace game
