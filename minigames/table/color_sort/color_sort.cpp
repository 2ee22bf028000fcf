/*
 * Runs a ball-sorting puzzle against a clock. ColorSort clones one board for the season, waits for
 * the camera and a start tap, then turns screen taps into container taps; the board pairs them up,
 * the first lifting a ball and the second moving it or putting it back. Tween callbacks carry a
 * move along and finish in OnTargetMoveComplete, which unlocks the board and checks for a win.
 * Container lists change only when a ball lands, so they, not the ball positions, are the state to
 * trust. CoEnd handles winning, the single revival offer and the final loss.
 */
#include "minigames/table/color_sort/color_sort.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/procedural_model.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/table/color_sort/color_sort_models.h"
#include "minigames/table/color_sort/ui_color_sort.h"
#include "render/components.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "render/particles.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"

namespace game {

using eng::Vec3;

namespace {

// The guard's shot normally kills within a second; past this the player falls anyway, so a guard
// who cannot fire never leaves the level waiting.
constexpr float kExecutionTimeout = 1.5f;
// How far the hand floats above the tube's top slot while it bobs, metres.
constexpr float kHandBob = 0.12f;

}  // namespace

const char* ColorSortColorName(ColorSortColor c) {
    switch (c) {
    case ColorSortColor::Green: return "Green";
    case ColorSortColor::Pink: return "Pink";
    case ColorSortColor::Red: return "Red";
    case ColorSortColor::Yellow: return "Yellow";
    case ColorSortColor::Blue: return "Blue";
    case ColorSortColor::Cyan: return "Cyan";
    }
    // Reached only by a value outside the enumerators, such as a number cast to the type.
    return "?";
}

// ---- ColorSortTarget

void ColorSortTarget::Serialize(eng::Archive& a) {
    a("meshRenderer", meshRenderer);
    a("Color", Color);
    a("radius", radius);
    // The colour is later passed on as a number to pick a mesh, so a bad one is reported and
    // replaced while reading.
    if (a.Reading() && (static_cast<int>(Color) < 0 || static_cast<int>(Color) >= kColorSortColors)) {
        if (a.Context()) a.Context()->Error("Color", "expected a colour from 0 (Green) to 5 (Cyan)");
        Color = ColorSortColor::Green;
    }
}

void ColorSortTarget::Awake() {
    // A renderer assigned in the data is kept; otherwise one is made here. SetUp then gives either
    // kind the mesh for the current colour.
    if (!meshRenderer) meshRenderer = DressOnce(GetObject(), ColorSortBallMesh(static_cast<int>(Color), radius));
    SetUp(Color);
}

void ColorSortTarget::SetUp(ColorSortColor c) {
    Color = c;
    if (eng::MeshRenderer* r = meshRenderer.Get()) r->mesh = ColorSortBallMesh(static_cast<int>(c), radius);
}

// ---- ColorSortContainer

void ColorSortContainer::Serialize(eng::Archive& a) {
    a("Targets", Targets);
    a("Slots", Slots);
    a("Port", Port);
    a("ID", ID);
    a("Board", Board);
    a("Colors", Colors);
    a("ColorTargetTemplate", ColorTargetTemplate);
    a("PreinstalledSlots", PreinstalledSlots);
    // The checks below report through the read context and repair what was loaded, so they are
    // skipped when writing and when there is no context.
    if (!a.Reading() || !a.Context()) return;
    eng::ReadContext& ctx = *a.Context();
    for (ColorSortColor& c : Colors)
        if (static_cast<int>(c) < 0 || static_cast<int>(c) >= kColorSortColors) {
            ctx.Error("Colors", "expected colours from 0 (Green) to 5 (Cyan)");
            c = ColorSortColor::Green;
        }
    // The length of Colors is the container's capacity, and each ball it can hold needs a slot.
    // With five colours and three slots, two are added, 0.38 and 0.76 above the last.
    size_t needed = std::max<size_t>(kMinSlots, Colors.size());
    if (Slots.size() < needed) {
        ctx.Error("Slots", "expected at least " + std::to_string(needed) + " slots (4, and one for each of Colors)");
        // A ball never lands on a point that is not there: the missing ones stack on the last.
        Vec3 last = Slots.empty() ? Vec3{} : Slots.back();
        while (Slots.size() < needed) {
            last.y += 0.38f;
            Slots.push_back(last);
        }
    }
    // Surplus balls are reported but left in the list; Refresh is what destroys them.
    if (Targets.size() > Colors.size()) ctx.Error("Targets", "more balls than the container holds (the length of Colors)");
    if (PreinstalledSlots < 0 || PreinstalledSlots > static_cast<int>(Colors.size())) {
        ctx.Error("PreinstalledSlots", "expected 0 to the length of Colors");
        PreinstalledSlots = std::clamp(PreinstalledSlots, 0, static_cast<int>(Colors.size()));
    }
}

// Complete means filled to capacity with one colour, whichever that is; the entries of Colors are
// not compared. With a capacity of 4, three reds are not complete and four are. A container of no
// capacity and no balls counts as complete, and a lost ball reference makes the answer false.
bool ColorSortContainer::IsComplete() const {
    if (Targets.size() < Colors.size()) return false;
    if (Targets.empty()) return true;
    const ColorSortTarget* bottom = Targets.front().Get();
    if (!bottom) return false;
    return std::all_of(Targets.begin(), Targets.end(), [bottom](const eng::Ref<ColorSortTarget>& t) {
        return t && t->Color == bottom->Color;
    });
}

// Slots are stored in the container's local space and returned in world space. An index out of
// range is clamped, so -1 gives the lowest entry and 9 of 4 slots gives the last; without slots
// the port stands in.
Vec3 ColorSortContainer::SlotPosition(int index) const {
    if (Slots.empty()) return PortPosition();
    index = std::clamp(index, 0, static_cast<int>(Slots.size()) - 1);
    return GetTransform().TransformPoint(Slots[static_cast<size_t>(index)]);
}

Vec3 ColorSortContainer::PortPosition() const { return GetTransform().TransformPoint(Port); }

// Sends a ball along a straight line at a fixed speed and tells the board on arrival. The ball's
// earlier tween is stopped first, so that two do not pull it to different places. The callback
// holds a Ref to the board, which may be gone by then.
void ColorSortContainer::FlyBall(ColorSortTarget& ball, Vec3 to) {
    eng::Transform& t = ball.GetTransform();
    eng::TweenEngine().KillTarget(ball.GetObject()->GetId());
    eng::Ref<ColorSortBoard> board = Board;
    eng::TweenPosition(t, to, TargetMoveSpeed).SetSpeedBased().OnComplete([board] {
        if (ColorSortBoard* b = board.Get()) b->OnTargetMoveComplete();
    });
}

// Lifting is only for show: the ball stays in Targets, so the counts do not change until a move to
// another container lands.
void ColorSortContainer::BallRise() {
    if (ColorSortTarget* ball = Top()) FlyBall(*ball, PortPosition());
}

void ColorSortContainer::BallSet() {
    // The top ball is still counted, so its own slot is the size less one: with three balls it
    // returns to slot 2.
    if (ColorSortTarget* ball = Top()) FlyBall(*ball, SlotPosition(static_cast<int>(Targets.size()) - 1));
}

void ColorSortContainer::RemoveAllTargets() {
    for (auto& t : Targets)
        if (t) GetObject()->GetWorld().Destroy(t->GetObject());
    Targets.clear();
}

// Rebuilds the contents to the starting layout: the first PreinstalledSlots slots hold a ball in
// the colour listed for them, and the rest are empty. With four Colors, PreinstalledSlots at 3 and
// one existing ball, that ball is reused for slot 0, slots 1 and 2 get clones, and slot 3 stays
// free.
void ColorSortContainer::Refresh() {
    const int n = static_cast<int>(Colors.size());
    std::vector<eng::Ref<ColorSortTarget>> kept;
    for (int i = 0; i < n; ++i) {
        ColorSortTarget* ball = i < static_cast<int>(Targets.size()) ? Targets[static_cast<size_t>(i)].Get() : nullptr;
        if (i >= PreinstalledSlots) {
            if (ball) GetObject()->GetWorld().Destroy(ball->GetObject());
            continue;
        }
        if (!ball && ColorTargetTemplate) {
            eng::Object* o = GetObject()->GetWorld().Instantiate(*ColorTargetTemplate->GetObject(), &GetTransform(), false);
            o->name = "Ball" + std::to_string(i);
            // A template kept inactive in the scene would otherwise yield hidden balls.
            o->SetActive(true);
            ball = o->GetComponent<ColorSortTarget>();
        }
        if (!ball) continue;
        ball->GetTransform().SetPosition(SlotPosition(i));
        ball->SetUp(Colors[static_cast<size_t>(i)]);
        kept.emplace_back(ball);
    }
    // Balls past the capacity were not visited by the loop above and go here.
    for (size_t i = static_cast<size_t>(std::max(n, 0)); i < Targets.size(); ++i)
        if (Targets[i]) GetObject()->GetWorld().Destroy(Targets[i]->GetObject());
    // Replaced last, because both loops still read the old list.
    Targets = std::move(kept);
}

void ColorSortContainer::OnTap() {
    // A finished container keeps its balls.
    if (IsComplete()) return;
    // A tap ignored above does not reach the board, so it neither counts as a tutorial step nor
    // drops a ball that is already lifted.
    if (ColorSortBoard* board = Board.Get()) board->OnSelectContainer(this);
}

// ---- ColorSortBoard

void ColorSortBoard::Serialize(eng::Archive& a) {
    a("containers", containers);
    a("refresh", refresh);
    a("eComplete", eComplete);
    a("tutContainerIndexes", tutContainerIndexes);
    a("sfxTargetMove", sfxTargetMove);
    a("sfxContainerComplete", sfxContainerComplete);
    a("TheGame", TheGame);
}

void ColorSortBoard::Awake() {
    if (refresh) {
        refresh = false;
        std::vector<ColorSortContainer*> found;
        GetObject()->GetComponentsInChildren(found, true);
        containers.assign(found.begin(), found.end());
    }
    Refresh();
}

// Gives each container its way back to this board and its index as ID. An empty entry is skipped
// but keeps its number, so IDs still match positions in the list.
void ColorSortBoard::Refresh() {
    for (size_t i = 0; i < containers.size(); ++i)
        if (ColorSortContainer* c = containers[i].Get()) {
            c->Board = this;
            c->ID = static_cast<int>(i);
        }
}

// The colour of the lifted ball plays no part: it may land on a different one as long as there is
// room.
bool ColorSortBoard::IsMovingValidTarget(const ColorSortContainer& c) { return !c.IsComplete() && !c.IsFull(); }

// The board is won when each container is either empty or filled with a single colour. Two reds
// alone in a container for four still block the win; empty references do not.
bool ColorSortBoard::IsBoardComplete() const {
    return std::all_of(containers.begin(), containers.end(), [](const eng::Ref<ColorSortContainer>& c) {
        return !c || c->IsComplete() || c->IsEmpty();
    });
}

// Looks up twice: index picks an entry of tutContainerIndexes, and that entry picks the container.
// Either one out of range, or a lost container, falls back to the board's own position.
Vec3 ColorSortBoard::GetTutContainerPos(int index) const {
    if (index < 0 || index >= static_cast<int>(tutContainerIndexes.size())) return GetTransform().Position();
    int at = tutContainerIndexes[static_cast<size_t>(index)];
    if (at < 0 || at >= static_cast<int>(containers.size()) || !containers[static_cast<size_t>(at)])
        return GetTransform().Position();
    // Index 3 is the fourth slot, which the minimum of four slots provides.
    return containers[static_cast<size_t>(at)]->SlotPosition(3);
}

// Unlocks the board and then lets the game check for a win. Besides the arrival of a ball, the
// start of play, a revive and a first selection call it too, so it has to work with nothing in
// motion.
void ColorSortBoard::OnTargetMoveComplete() {
    // Once the end runs, a ball that lands keeps the board frozen; a revive frees it.
    if (ColorSort* game = TheGame.Get(); game && game->IsEnding()) return;
    isTargetMoving_ = false;
    if (ColorSort* game = TheGame.Get()) game->CheckBoardCompletion();
}

// Handles taps in pairs: the first remembers a container and lifts its top ball, the second
// decides where that ball goes. The lift does not set isTargetMoving_, so the second tap may come
// while the ball is still rising.
void ColorSortBoard::OnSelectContainer(ColorSortContainer* target) {
    if (!target) return;
    // Reported before the busy check, so a tap made while a ball is moving still advances the
    // tutorial count.
    if (ColorSort* game = TheGame.Get()) game->OnContainerSelect();
    if (isTargetMoving_) return;
    ColorSortContainer* selected = selectedContainer.Get();
    if (!selected) {
        OnTargetMoveComplete();
        target->BallRise();
        // An empty container can be selected as well; nothing rises, and the second tap simply
        // ends the pair.
        selectedContainer = target;
        return;
    }
    // Cleared before the branches, so whichever way the second tap goes, the next one begins a new
    // pair.
    selectedContainer = nullptr;
    if (selected == target) {
        // With no ball there is no flight whose end would clear isTargetMoving_, so the flag must
        // stay false here.
        if (!target->IsEmpty()) {
            isTargetMoving_ = true;
            target->BallSet();
        }
        return;
    }
    if (!selected->IsEmpty() && IsMovingValidTarget(*target)) {
        MoveBall(*selected, *target);
        return;
    }
    // Nowhere to drop it: the lifted ball goes back down into its own container, so what the
    // board shows is always what the containers hold.
    target->OnInvalidMove();
    // Nothing was lifted, so no tween will report back; the board is released directly.
    if (selected->IsEmpty()) {
        OnTargetMoveComplete();
        return;
    }
    isTargetMoving_ = true;
    selected->BallSet();
}

// First leg of a move: from wherever the lift has brought the ball to the port of the target;
// DropIntoTarget flies the second. The flight members carry the move between the callbacks, and
// isTargetMoving_ keeps further taps from overwriting them. Moving from a container of three to
// one of two, the ball ends in slot 2, and only then do the counts become two and three.
void ColorSortBoard::MoveBall(ColorSortContainer& from, ColorSortContainer& to) {
    ColorSortTarget* ball = from.Top();
    if (!ball) return;
    isTargetMoving_ = true;
    inFlight_ = true;
    flightFrom_ = &from;
    flightTo_ = &to;
    flightBall_ = ball;
    eng::TweenEngine().KillTarget(ball->GetObject()->GetId());
    eng::TweenPosition(ball->GetTransform(), to.PortPosition(), ColorSortContainer::TargetMoveSpeed)
        .SetSpeedBased()
        .SetEase(eng::Ease::InOutSine)
        .OnComplete([self = eng::Ref<ColorSortBoard>(this)] {
            if (self) self->DropIntoTarget();
        });
}

void ColorSortBoard::DropIntoTarget() {
    ColorSortTarget* ball = flightBall_.Get();
    ColorSortContainer* to = flightTo_.Get();
    if (!ball || !to) {
        // The ball or its target has gone during the first leg; finishing here clears the flight
        // so the board does not stay locked.
        OnBallLanded();
        return;
    }
    // The slot above the balls the target holds: its lists change only when the ball lands.
    eng::TweenPosition(ball->GetTransform(), to->SlotPosition(static_cast<int>(to->Targets.size())), ColorSortContainer::TargetMoveSpeed)
        .SetSpeedBased()
        .OnComplete([self = eng::Ref<ColorSortBoard>(this)] {
            if (self) self->OnBallLanded();
        });
}

// Completes the move: copies the flight members, clears them, then updates both lists. They are
// cleared before OnTargetMoveComplete so that the board no longer reports a flight when the game
// is told.
void ColorSortBoard::OnBallLanded() {
    ColorSortContainer* from = flightFrom_.Get();
    ColorSortContainer* to = flightTo_.Get();
    ColorSortTarget* ball = flightBall_.Get();
    inFlight_ = false;
    flightFrom_ = nullptr;
    flightTo_ = nullptr;
    flightBall_ = nullptr;
    if (!to || !ball) {
        OnTargetMoveComplete();
        return;
    }
    to->Targets.emplace_back(ball);
    if (from) {
        auto& list = from->Targets;
        // Removes the ball by identity, not by position, so the result does not depend on where it
        // stands in the list.
        list.erase(std::remove_if(list.begin(), list.end(), [ball](const eng::Ref<ColorSortTarget>& t) { return t.Get() == ball; }),
                   list.end());
    }
    // The ball belongs to the container it sits in, in the hierarchy as in the lists.
    ball->GetTransform().SetParent(&to->GetTransform(), true);
    // Must follow the list changes, because the win check it triggers reads them.
    OnTargetMoveComplete();
    if (to->IsComplete()) {
        if (eng::Object* fx = eComplete.Get()) {
            fx->GetTransform().SetPosition(to->PortPosition());
            PlayBursts(fx, true);
        }
        PlaySfx(sfxContainerComplete.Get(), 1, 1);
        Haptic(eng::HapticKind::Success);
        // The finished tube gives a little hop of joy.
        eng::Transform& tube = to->GetTransform();
        eng::TweenEngine().KillTarget(to->GetObject()->GetId());
        Vec3 size = tube.LocalScale();
        tube.SetLocalScale({size.x * 1.12f, size.y * 0.9f, size.z * 1.12f});
        // OutBack overshoots its goal, so the squashed tube springs a little past its resting size
        // before settling.
        eng::TweenLocalScale(tube, size, 0.35f).SetEase(eng::Ease::OutBack);
    } else {
        PlaySfx(sfxTargetMove.Get(), 1, 1);
        Haptic(eng::HapticKind::Selection);
    }
}

// ---- ColorSort

void ColorSort::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a.Required("boards", boards);
    a("camInit", camInit);
    a("camPlay", camPlay);
    a("camOver", camOver);
    a("board", board);
    a.Required("ui", ui);
    a.Required("player", player);
    a("guard", guard);
    a("tutHand", tutHand);
    a("timeLimit", timeLimit);
    if (a.Reading() && a.Context() && (timeLimit < 1 || timeLimit > 99)) {
        a.Context()->Error("timeLimit", "expected 1 to 99 seconds (the clock shows two digits)");
        timeLimit = std::clamp(timeLimit, 1, 99);
    }
}

// Names the first missing piece the level cannot do without, or returns null when it can be
// played. A list holding nothing but empty references counts as no boards. The guard, cameras and
// hand are not asked for, since their uses check for them.
const char* ColorSort::MissingToPlay() const {
    if (std::none_of(boards.begin(), boards.end(), [](const eng::Ref<ColorSortBoard>& b) { return bool(b); })) return "boards";
    if (!ui) return "ui";
    if (!player) return "player";
    return nullptr;
}

// Seasons count from 1 and wrap around the boards: with three boards, seasons 1, 2, 3 and 4 give
// 0, 1, 2 and 0. Season 0 gives a remainder of -1, which becomes 0; -1 is returned only when there
// are no boards.
int ColorSort::BoardIndex(int season, int count) {
    if (count <= 0) return -1;
    int i = (season - 1) % count;
    return i < 0 ? 0 : i;
}

void ColorSort::MoveCamera(const char* name, eng::Object* marker, float duration, std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    if (cam && marker) {
        cam->MoveAndRotateTo(&marker->GetTransform(), duration, 0, std::move(arrived), false);
        return;
    }
    // No camera rig (a test's small world): arrive when the move would have.
    if (arrived) Invoke(name, duration, std::move(arrived));
}

void ColorSort::SetUp() {
    SingleLevelController::SetUp();
    if (Guard* g = guard.Get()) g->SetUp(true);
    if (HyperCharacter* p = player.Get()) {
        p->SetUp(true);
        p->SetIndicatorActive(false);
        Player = p;
    }
    if (tutHand) tutHand->SetActive(false);
    // Empty references are dropped before the pick, so the season's index lands on a board that
    // exists.
    std::vector<ColorSortBoard*> live;
    for (auto& b : boards)
        if (b) live.push_back(b.Get());
    int pick = BoardIndex(GlobalController::SeasonIndex, static_cast<int>(live.size()));
    if (pick >= 0) {
        ColorSortBoard* source = live[static_cast<size_t>(pick)];
        eng::Transform* parent = board ? &board->GetTransform() : &GetTransform();
        // Play happens on a copy, which leaves the source board in its starting state.
        eng::Object* copy = GetObject()->GetWorld().Instantiate(*source->GetObject(), parent, true);
        if (copy) {
            copy->name = source->GetObject()->name;
            ColorSortBoard* b = copy->GetComponent<ColorSortBoard>();
            if (b) b->TheGame = this;
            copy->SetActive(true);
            gameBoard = b;
            if (b) {
                // Links the copied containers to the copied board, so that their taps do not go to
                // the source.
                b->Refresh();
                b->DisableInteraction();
            }
        }
    }
    if (ui) ui->game = this;
    // The callback holds a Ref and checks it, as the level may be gone before the camera arrives.
    MoveCamera("ArriveInit", camInit.Get(), 1, [self = eng::Ref<ColorSort>(this)] {
        if (self) self->OnLevelReady();
    });
}

// Opens the level for its start tap once the camera has arrived. If the stage is already in play,
// it starts at once, which makes up for the StartLevel call that was ignored before IsReadyToStart
// was set.
void ColorSort::OnLevelReady() {
    if (started_ || StageBase::Over()) return;
    IsReadyToStart = true;
    // The home screen's tap may have come while the camera was on its way: that was the start.
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage == StageScreen::InGame) {
        OnStartLevelTap();
        return;
    }
    if (ui) {
        ui->SetTutActive(0, true);
        ui->SetTouchPadActive(true);
    }
}

void ColorSort::StartLevel() {
    if (IsReadyToStart) OnStartLevelTap();
}

// The single start of the level, reached from the stage, from this display or from OnLevelReady;
// started_ lets it through once.
void ColorSort::OnStartLevelTap() {
    if (!IsReadyToStart || started_) return;
    started_ = true;
    // Both flags change before the stage is told, so a call that comes back through StartLevel
    // does nothing.
    IsReadyToStart = false;
    if (ui) {
        ui->levelStarted = true;
        ui->SetTutActive(0, false);
    }
    IsLevelReady = true;
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    MoveCamera("ArrivePlay", camPlay.Get(), 1, [self = eng::Ref<ColorSort>(this)] {
        if (self) self->OnLevelStart();
    });
}

// Play begins here, when the camera reaches the play view, not at the start tap: from now on taps
// count and the board can be won.
void ColorSort::OnLevelStart() {
    if (StageBase::Over() || ending_) return;
    playing_ = true;
    if (ui) {
        ui->SetTutActive(1, true);
        ui->SetTouchPadActive(false);
    }
    ShowHandAt(0, -0.22f);
    // Opens the board for taps. It has to come after playing_ is set, because the win check inside
    // it ignores a board that is not being played.
    if (ColorSortBoard* b = gameBoard.Get()) b->OnTargetMoveComplete();
}

// Puts the hand over the container for a tutorial step, or hides it when there is no such step.
// towardsCamera shifts it along z, negative in both calls.
void ColorSort::ShowHandAt(int step, float towardsCamera) {
    eng::Object* hand = tutHand.Get();
    ColorSortBoard* b = gameBoard.Get();
    if (!hand || !b || step >= static_cast<int>(b->tutContainerIndexes.size())) {
        if (hand) hand->SetActive(false);
        return;
    }
    hand->SetActive(true);
    eng::Transform& t = hand->GetTransform();
    Vec3 at = b->GetTutContainerPos(step) + Vec3{0, 0, towardsCamera};
    // The yoyo loop does not end by itself, so the previous one must be stopped before the hand
    // moves to another container.
    eng::TweenEngine().KillTarget(hand->GetId());
    // Starts 0.12 above the spot and swings up to 0.12 * 2.5 = 0.30 above it: over a slot at
    // height 1, between 1.12 and 1.30.
    t.SetPosition(at + Vec3{0, kHandBob, 0});
    // It taps the air over the tube until the player does.
    eng::TweenPositionAxis(t, eng::TweenAxis::Y, at.y + kHandBob * 2.5f, 0.4f).SetEase(eng::Ease::InOutSine).SetLoopsYoyo();
}

void ColorSort::OnContainerSelect() {
    // Taps before the play view count for nothing: the clock starts on the second tap of play,
    // so a level tapped early can still be lost.
    if (!IsPlaying()) return;
    // The count never goes back, so each equality test below fires once per level. The first tap
    // moves the hand to step 1, the second starts the clock and removes the hand, and the fifth
    // takes hint 1 away.
    ++tutStepIndex;
    if (tutStepIndex <= 1) ShowHandAt(tutStepIndex, -0.12f);
    if (tutStepIndex == 2) {
        if (ui) ui->StartClock(timeLimit);
        if (tutHand) {
            eng::TweenEngine().KillTarget(tutHand->GetId());
            tutHand->SetActive(false);
        }
    }
    if (tutStepIndex == 5 && ui) ui->SetTutActive(1, false);
}

// Casts a ray from the camera through the tapped pixel, up to 500 units. The container is sought
// among the parents of what was hit, so a ball or any part of the tube will do.
void ColorSort::TapAt(eng::Vec2 pixel, eng::Vec2 screen) {
    eng::Camera* cam = eng::Camera::Main(GetObject()->GetWorld());
    if (!cam) return;
    eng::Ray ray = cam->ScreenPointToRay(pixel, screen);
    eng::RaycastHit hit;
    if (!eng::Physics().Raycast(ray.origin, ray.direction, 500, hit) || !hit.collider) return;
    if (auto* c = hit.collider->GetObject()->GetComponentInParent<ColorSortContainer>()) c->OnTap();
}

// Runs whenever the board is released. won_ is set before the coroutine starts, so from here on a
// revive or a skip is refused.
void ColorSort::CheckBoardCompletion() {
    ColorSortBoard* b = gameBoard.Get();
    if (!b || ending_ || !playing_ || !b->IsBoardComplete()) return;
    won_ = true;
    if (ui) ui->Stop();
    StopCoroutine("CoEnd");
    StartCoroutine("CoEnd", CoEnd(true));
}

// Ignored once an end is under way, so a clock running out late cannot replace a win with a loss.
void ColorSort::TimeOut() {
    if (ending_ || StageBase::Over()) return;
    StopCoroutine("CoEnd");
    StartCoroutine("CoEnd", CoEnd(false));
}

// Plays the end in three forms: a win, a first loss that stops at the revival offer, and a final
// loss with the guard's shot. Setting ending_ at the top shuts out a second win check or timeout
// while it waits.
eng::Co ColorSort::CoEnd(bool win) {
    ending_ = true;
    IsLevelReady = false;
    if (ColorSortBoard* b = gameBoard.Get()) b->DisableInteraction();
    if (tutHand) tutHand->SetActive(false);
    if (ui) ui->SetTutActive(1, false);
    co_await eng::Wait(0.5f);
    co_await eng::Wait(0.5f);
    if (win) {
        PlayConfetti(*this);
        if (HyperCharacter* p = player.Get()) p->Celebrate();
        if (CameraController* cam = CameraController::Instance(); cam && camOver)
            cam->MoveAndRotateTo(&camOver->GetTransform(), 0.5f, 0, nullptr, false);
        co_await eng::Wait(0.5f);
        if (StageBase* stage = StageBase::Instance()) stage->End(true);
        co_return;
    }
    // isRevived records that the offer was made, not that it was taken. The coroutine ends here
    // without telling the stage, leaving the level to wait for Revive or SkipRevive; the next loss
    // passes this block.
    if (!isRevived) {
        isRevived = true;
        if (ui) ui->ShowRevivalOption();
        co_return;
    }
    if (CameraController* cam = CameraController::Instance(); cam && camOver)
        cam->MoveAndRotateTo(&camOver->GetTransform(), 0.5f, 0, nullptr, false);
    co_await eng::Wait(0.5f);
    HyperCharacter* p = player.Get();
    if (Guard* g = guard.Get(); g && p) {
        // Square on to the player, so the shot leaves the gun towards it.
        Vec3 d = p->GetTransform().Position() - g->GetTransform().Position();
        // The angle about y comes from atan2(x, z) in degrees: a player straight along +x gives
        // 90, one equally far along x and z gives 45. Almost on the same spot there is no
        // direction to face, so the turn is skipped.
        if (d.x * d.x + d.z * d.z > 1e-6f) g->GetTransform().SetRotation(eng::Quat::Euler({0, std::atan2(d.x, d.z) * 57.2957795f, 0}));
        g->ShootTarget(p);
        co_await eng::Wait(kExecutionTimeout);
    }
    Haptic(eng::HapticKind::Failure);
    // Whoever the bullet missed is down all the same (a fall ends the level itself).
    if (p && p->CurrentState != CharacterState::Die) p->Die();
    // The player's death may already have ended the level, and the result must not be reported
    // twice.
    if (StageBase* stage = StageBase::Instance(); stage && !stage->IsOver) stage->End(false);
}

// The reward arrives later through a callback, so Revive tests the state again instead of relying
// on this check. Without a GlobalController nothing happens and the offer stays.
void ColorSort::WatchAdsRevive() {
    if (StageBase::Over() || won_) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<ColorSort>(this)] {
            if (self) self->Revive();
        });
}

// Takes the level back into play with a fresh clock of kReviveSeconds. A repeated reward finds
// ending_ already false and does nothing. Clearing ending_ first matters: the board's release
// below is ignored while the end runs. That release also checks for a win, so a ball that
// completed the board after time ran out counts now.
void ColorSort::Revive() {
    if (StageBase::Over() || won_ || !ending_) return;
    ending_ = false;
    IsLevelReady = true;
    if (ui) {
        ui->HideRevivalOption();
        ui->StartClock(kReviveSeconds);
    }
    // A ball still on its way frees the board when it lands; two in the air could share a slot.
    if (ColorSortBoard* b = gameBoard.Get(); b && !b->IsBallInFlight()) b->OnTargetMoveComplete();
}

void ColorSort::SkipRevive() {
    // Only the offer's skip: the losing end it stands for.
    if (StageBase::Over() || won_ || !isRevived || !ending_) return;
    if (ui) ui->HideRevivalOption();
    StopCoroutine("CoEnd");
    // Runs the losing end again from the top; with isRevived set it passes the offer and goes on
    // to the guard.
    StartCoroutine("CoEnd", CoEnd(false));
}

}  // namespace game
