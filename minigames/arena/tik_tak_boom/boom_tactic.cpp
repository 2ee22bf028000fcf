#include "minigames/arena/tik_tak_boom/boom_tactic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "characters/hyper_character.h"
#include "frame/kit/pixel_map.h"
#include "minigames/arena/tik_tak_boom/tik_tak_boom.h"
#include "minigames/arena/tik_tak_boom/ui_tik_tak_boom.h"
#include "ui/widgets.h"

namespace game {

namespace {

constexpr int kHeadings = 16;
// Seconds ahead an attentive player checks the floor under its run, and an absent-minded one.
constexpr float kLookAhead = 0.7f, kCarelessLookAhead = 0.15f;
// Standing tiles of the 25 round it that make a spot wide enough to wait on.
constexpr int kOpenEnough = 22;
// Seconds of running ahead it weighs when it gets away from a holder.
constexpr float kEscapeAhead = 1.0f;
// Metres from the holder within which another may be handed the bomb any moment.
constexpr float kBesideHolder = 2.5f;
// Metres it keeps from everyone else while nobody near has the bomb.
constexpr float kKeepClear = 2.5f;
// Metres a run must keep from the holder: out of its hands, and in the bomb's last seconds out of
// the blast, which takes the tile under the bomb and one beside it.
constexpr float kHandReach = 1.5f, kBlastReach = 3.5f, kLastSeconds = 3.0f;
// Beyond this distance a holder is no worry; the player only keeps to the middle.
constexpr float kSafeDistance = 7.0f;
// Absent-minded: how late it sees a new holder, and how often and how long it stands still.
constexpr float kLateMin = 0.8f, kLateMax = 1.8f;
constexpr float kDazeEvery = 4.0f, kDazeFor = 2.0f;

// The body's centre and four points round it a hand's width out: all on tiles, or the runner
// slips off an edge.
bool Footing(const FloorView& floor, float x, float z) {
    constexpr float kMargin = 0.45f;
    return floor.Stands(x, z) && floor.Stands(x + kMargin, z) && floor.Stands(x - kMargin, z) && floor.Stands(x, z + kMargin) &&
           floor.Stands(x, z - kMargin);
}

bool Dead(const HyperCharacter* c) { return !c || c->CurrentState == CharacterState::Die; }

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.z}; }

// The board's cell under the world point (x, z); false off the grid.
bool CellOf(const FloorView& floor, float x, float z, int& cx, int& cz) {
    const PixelMap3DController* board = floor.board;
    if (!board || board->realPixelSize <= 0) return false;
    const PixelGrid& g = board->ArrayPixels;
    const eng::Object* parent = board->board ? board->board.Get() : board->GetObject();
    eng::Vec3 origin = parent->GetTransform().Position();
    float pitch = board->realPixelSize;
    float ox = g.width % 2 == 0 ? pitch * 0.5f : 0, oz = g.height % 2 == 0 ? pitch * 0.5f : 0;
    cx = static_cast<int>(std::lround((x - origin.x - ox) / pitch)) + g.width / 2;
    cz = static_cast<int>(std::lround((z - origin.z - oz) / pitch)) + g.height / 2;
    return g.Inside(cx, cz);
}

// Steps over standing tiles (to any of the eight neighbours) from the cell under (x, z) to every
// cell; -1 where it cannot get.
void Steps(const FloorView& floor, float x, float z, std::vector<int>& out, std::vector<int>& queue) {
    const PixelGrid& g = floor.board->ArrayPixels;
    out.assign(static_cast<size_t>(g.width * g.height), -1);
    int cx = 0, cz = 0;
    if (!CellOf(floor, x, z, cx, cz)) return;
    queue.clear();
    queue.push_back(cz * g.width + cx);
    out[static_cast<size_t>(queue[0])] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        int c = queue[head], px = c % g.width, pz = c / g.width;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = px + dx, nz = pz + dz;
                const PixelCube* t = g(nx, nz);
                int n = nz * g.width + nx;
                if (!t || !t->IsPresent() || out[static_cast<size_t>(n)] >= 0) continue;
                out[static_cast<size_t>(n)] = out[static_cast<size_t>(c)] + 1;
                queue.push_back(n);
            }
    }
}

// Running from a holder: of the sixteen headings whose curve stays on the floor and out of the
// holder's reach (it comes straight on at its own speed), the one that ends with the most floor
// the player reaches before the holder can, and the furthest from it.
// Those standing beside the holder may have the bomb a moment later: they must stay out of reach too.
struct Threats {
    eng::Vec3 at[4];
    int count = 0;
};

eng::Vec2 Escape(const FloorView& floor, eng::Vec3 at, eng::Vec2 facing, float speed, eng::Vec3 holder, float holderSpeed,
                 const Threats& near, float seconds, float reach) {
    constexpr float kStep = 0.02f, kTurnPerStep = 9 * kStep;
    const int steps = std::max(1, static_cast<int>(seconds / kStep));
    const float face = facing.Length() > 1e-4f ? std::atan2(facing.x, facing.y) : 0;
    std::vector<int> mine, theirs, queue;
    eng::Vec2 best;
    float bestScore = -1e9f;
    for (int k = 0; k < kHeadings; ++k) {
        float a = 2 * 3.14159265f * static_cast<float>(k) / kHeadings;
        float heading = face, x = at.x, z = at.z, hx = holder.x, hz = holder.z, closest = 1e9f;
        float tx[4], tz[4];
        for (int i = 0; i < near.count; ++i) tx[i] = near.at[i].x, tz[i] = near.at[i].z;
        bool safe = true;
        for (int s = 0; s < steps && safe; ++s) {
            heading += std::remainder(a - heading, 2 * 3.14159265f) * kTurnPerStep;
            x += std::sin(heading) * speed * kStep;
            z += std::cos(heading) * speed * kStep;
            eng::Vec2 chase{x - hx, z - hz};
            float d = chase.Length();
            if (d > 1e-3f) {
                hx += chase.x / d * holderSpeed * kStep;
                hz += chase.y / d * holderSpeed * kStep;
            }
            closest = std::min(closest, d);
            for (int i = 0; i < near.count; ++i) {
                eng::Vec2 e{x - tx[i], z - tz[i]};
                float de = e.Length();
                if (de > 1e-3f) tx[i] += e.x / de * holderSpeed * kStep, tz[i] += e.y / de * holderSpeed * kStep;
                closest = std::min(closest, de + 0.5f);
            }
            if (s % 3 == 2 || s == steps - 1) safe = Footing(floor, x, z);
        }
        if (!safe || closest < reach) continue;
        Steps(floor, x, z, mine, queue);
        Steps(floor, hx, hz, theirs, queue);
        int owned = 0;
        for (size_t c = 0; c < mine.size(); ++c)
            if (mine[c] >= 0 && (theirs[c] < 0 || static_cast<float>(mine[c]) * holderSpeed < static_cast<float>(theirs[c]) * speed)) ++owned;
        float score = static_cast<float>(owned) + 2 * std::min(closest, 6.0f) + 0.5f * static_cast<float>(Openness(floor, x, z));
        if (score > bestScore) {
            bestScore = score;
            best = {std::sin(a), std::cos(a)};
        }
    }
    return best;
}

// The way from `at` to `to` over standing tiles: towards the next tile of a shortest walk, or
// straight at `to` once beside it or when no walk gets there.
eng::Vec2 WayTo(const FloorView& floor, eng::Vec3 at, eng::Vec3 to, std::vector<int>& steps, std::vector<int>& queue) {
    const eng::Vec2 straight = Flat(to - at);
    int cx = 0, cz = 0;
    if (!CellOf(floor, at.x, at.z, cx, cz)) return straight;
    Steps(floor, to.x, to.z, steps, queue);
    const PixelGrid& g = floor.board->ArrayPixels;
    const int here = steps[static_cast<size_t>(cz * g.width + cx)];
    if (here <= 1) return straight;
    const PixelCube* next = nullptr;
    int fewest = here;
    float nearest = 1e9f;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            const PixelCube* t = g(cx + dx, cz + dz);
            if (!t || !t->IsPresent()) continue;
            int n = steps[static_cast<size_t>((cz + dz) * g.width + cx + dx)];
            if (n < 0 || n > fewest) continue;
            float d = Flat(t->GetTransform().Position() - to).Length();
            if (n < fewest || d < nearest) {
                fewest = n;
                nearest = d;
                next = t;
            }
        }
    return next && fewest < here ? Flat(next->GetTransform().Position() - at) : straight;
}

class TikTakBoomTactic : public BotTactic {
public:
    explicit TikTakBoomTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        auto* game = dynamic_cast<TikTakBoom*>(level_.Get());
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
        }
        HyperCharacter* me = game ? game->player.Get() : nullptr;
        const UITikTakBoom* hud = game ? game->ui.Get() : nullptr;
        eng::Object* pad = hud && hud->touchPad ? hud->touchPad->GetObject() : nullptr;
        if (!game || !me || Dead(me) || !game->IsLevelReady || !pad || !IsTouchable(pad)) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        if (hand.IsTapping()) return;
        // Before play: one tap starts it if the stage's own tap has not.
        if (!game->IsStarted()) {
            if (!hand.IsDown()) hand.Tap(ThumbPoint());
            return;
        }
        if (!game->IsLevelStarted) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        t_ += dt;
        // Who holds the bomb, as the player takes it in.
        HyperCharacter* holder = game->taggedCharacter.Get();
        if (holder != seenHolder_.Get()) {
            pendingHolder_ = holder;
            noticeAt_ = t_ + mind.Reaction() + (attentive_ ? 0 : mind.rng.Range(kLateMin, kLateMax));
            seenHolder_ = holder;
        }
        if (t_ >= noticeAt_) noticed_ = pendingHolder_;
        if (!attentive_ && t_ >= nextDaze_) {
            dazedUntil_ = t_ + mind.rng.Range(0.5f, kDazeFor);
            nextDaze_ = t_ + mind.rng.Range(kDazeEvery * 0.5f, kDazeEvery * 1.5f);
        }
        // Dazed, the thumb stays where it was: the runner keeps on, holes or not.
        if (t_ < dazedUntil_) {
            if (hand.IsDown()) Push(hand, ThumbPoint(), lastDir_);
            return;
        }
        FloorView floor{game->pixelMap.Get()};
        eng::Vec3 at = me->GetTransform().Position();
        eng::Vec2 goal;
        bool chased = false;
        if (game->IsHolder(me)) {
            // Run at the nearest one to hand the bomb over, nearest over the floor: across a hole
            // the straight line leads to its edge, so the way goes round it, tile by tile.
            Steps(floor, at.x, at.z, mine_, queue_);
            float best = 1e9f;
            const HyperCharacter* prey = nullptr;
            for (auto& ref : game->listCharacters) {
                const HyperCharacter* c = ref.Get();
                if (!c || c == me || Dead(c)) continue;
                eng::Vec3 p = c->GetTransform().Position();
                int cx = 0, cz = 0;
                float steps = -1;
                if (CellOf(floor, p.x, p.z, cx, cz)) steps = static_cast<float>(mine_[static_cast<size_t>(cz * floor.board->ArrayPixels.width + cx)]);
                // Out of reach over the floor (or off it) counts as far as the straight line is.
                float d = steps >= 0 ? steps * floor.board->realPixelSize : 100 + Flat(p - at).Length();
                if (d < best) {
                    best = d;
                    prey = c;
                }
            }
            if (prey) goal = WayTo(floor, at, prey->GetTransform().Position(), mine_, queue_);
        } else {
            const HyperCharacter* threat = noticed_.Get();
            if (threat && !Dead(threat) && threat != me) {
                eng::Vec2 away = Flat(at - threat->GetTransform().Position());
                float d = away.Length();
                if (d < kSafeDistance && d > 1e-3f) {
                    goal = away.Normalized() * (kSafeDistance / std::max(d, 0.5f));
                    chased = true;
                }
            }
            // Nobody near with the bomb: keep clear of the others (any of them may be handed the
            // next one), and stand still where the floor is wide, else make for it.
            if (!chased) {
                float nearest = kKeepClear;
                for (auto& ref : game->listCharacters) {
                    const HyperCharacter* c = ref.Get();
                    if (!c || c == me || Dead(c)) continue;
                    eng::Vec2 away = Flat(at - c->GetTransform().Position());
                    if (away.Length() < nearest && away.Length() > 1e-3f) {
                        nearest = away.Length();
                        goal = away.Normalized() * (kKeepClear / std::max(nearest, 0.5f) - 1);
                    }
                }
            }
            if (!chased && goal.Length() < 0.05f && Openness(floor, at.x, at.z) >= kOpenEnough) {
                if (hand.IsDown()) hand.Release();
                return;
            }
        }
        const float speed = me->MoveSpeed * std::max(me->MoveSpeedScale, 1.0f);
        const HyperCharacter* threat = noticed_.Get();
        if (chased && attentive_) {
            const float theirs = threat->MoveSpeed * std::max(threat->MoveSpeedScale, 1.0f);
            Threats near;
            eng::Vec3 h = threat->GetTransform().Position();
            for (auto& ref : game->listCharacters) {
                const HyperCharacter* c = ref.Get();
                if (!c || c == me || c == threat || Dead(c) || near.count == 4) continue;
                eng::Vec3 p = c->GetTransform().Position();
                if (Flat(p - h).Length() < kBesideHolder) near.at[near.count++] = p;
            }
            // In the bomb's last seconds, as the clock on screen shows them, a hand's reach is not
            // enough: the blast takes a tile beside the bomb's too, and a touch then leaves no
            // time to pass it on.
            const bool lastSeconds = hud->isTimeRunning && hud->totalMiliseconds < kLastSeconds * 100;
            const float reach = lastSeconds ? kBlastReach : kHandReach;
            // Hemmed in between holes, a shorter run may still get it out; failing that, any run
            // out of its hands.
            eng::Vec2 away;
            for (float ahead = kEscapeAhead; ahead > 0.1f && away.Length() < 0.5f; ahead *= 0.5f)
                away = Escape(floor, at, Flat(me->GetTransform().Forward()), speed, h, theirs, near, ahead, reach);
            if (away.Length() < 0.5f && lastSeconds)
                away = Escape(floor, at, Flat(me->GetTransform().Forward()), speed, h, theirs, near, kEscapeAhead * 0.5f, kHandReach);
            if (away.Length() > 0.5f) {
                lastDir_ = away;
                Push(hand, ThumbPoint(), away);
                return;
            }
        }
        eng::Vec2 dir;
        for (float ahead = attentive_ ? kLookAhead : kCarelessLookAhead; ahead > 0.1f && dir.Length() < 0.5f; ahead *= 0.5f)
            dir = SafeHeading(floor, at, Flat(me->GetTransform().Forward()), speed, goal, ahead);
        // Standing at a hole's very edge no run keeps the whole body clear of it, not even the
        // first step: a player steps back onto the middle of the tile first.
        if (dir.Length() < 0.5f && attentive_) dir = EdgeRetreat(floor, at);
        if (dir.Length() < 0.5f) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        lastDir_ = dir;
        Push(hand, ThumbPoint(), dir);
    }

private:
    eng::Ref<SingleLevelController> level_;
    bool decided_ = false, attentive_ = true;
    float t_ = 0, noticeAt_ = 0, nextDaze_ = 3, dazedUntil_ = 0;
    eng::Ref<HyperCharacter> seenHolder_, pendingHolder_, noticed_;
    eng::Vec2 lastDir_{0, 1};
    std::vector<int> mine_, queue_;
};

}  // namespace

bool FloorView::Stands(float x, float z) const {
    if (!board || board->realPixelSize <= 0) return false;
    const PixelGrid& g = board->ArrayPixels;
    const eng::Object* parent = board->board ? board->board.Get() : board->GetObject();
    eng::Vec3 origin = parent->GetTransform().Position();
    float pitch = board->realPixelSize;
    float ox = g.width % 2 == 0 ? pitch * 0.5f : 0, oz = g.height % 2 == 0 ? pitch * 0.5f : 0;
    int cx = static_cast<int>(std::lround((x - origin.x - ox) / pitch)) + g.width / 2;
    int cz = static_cast<int>(std::lround((z - origin.z - oz) / pitch)) + g.height / 2;
    const PixelCube* tile = g(cx, cz);
    return tile && tile->IsPresent();
}

int Openness(const FloorView& floor, float x, float z) {
    const float pitch = floor.board ? floor.board->realPixelSize : 1;
    int n = 0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) n += floor.Stands(x + pitch * static_cast<float>(i), z + pitch * static_cast<float>(j));
    return n;
}

eng::Vec2 SafeHeading(const FloorView& floor, eng::Vec3 at, eng::Vec2 facing, float speed, eng::Vec2 goal, float seconds) {
    // The characters' turn: a share of the way to the stick's heading each physics step.
    constexpr float kStep = 0.02f, kTurnPerStep = 9 * kStep;
    const float weight = std::min(2.0f, goal.Length());
    const eng::Vec2 want = goal.Length() > 1e-4f ? goal.Normalized() : eng::Vec2{};
    const float face = facing.Length() > 1e-4f ? std::atan2(facing.x, facing.y) : 0;
    const int steps = std::max(1, static_cast<int>(seconds / kStep));
    eng::Vec2 best;
    float bestScore = -1e9f;
    for (int k = 0; k < kHeadings; ++k) {
        float a = 2 * 3.14159265f * static_cast<float>(k) / kHeadings;
        eng::Vec2 d{std::sin(a), std::cos(a)};
        float heading = face, x = at.x, z = at.z;
        bool safe = true;
        for (int s = 0; s < steps && safe; ++s) {
            float delta = std::remainder(a - heading, 2 * 3.14159265f);
            heading += delta * kTurnPerStep;
            x += std::sin(heading) * speed * kStep;
            z += std::cos(heading) * speed * kStep;
            if (s % 3 == 2 || s == steps - 1) safe = Footing(floor, x, z);
        }
        if (!safe) continue;
        float score = weight * (d.x * want.x + d.y * want.y) + 0.04f * static_cast<float>(Openness(floor, x, z));
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

eng::Vec2 EdgeRetreat(const FloorView& floor, eng::Vec3 at) {
    const PixelMap3DController* board = floor.board;
    int cx = 0, cz = 0;
    if (!board || !CellOf(floor, at.x, at.z, cx, cz)) return {};
    const PixelGrid& g = board->ArrayPixels;
    const PixelCube* best = nullptr;
    float bestDistance = 1e9f;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            const PixelCube* t = g(cx + dx, cz + dz);
            if (!t || !t->IsPresent()) continue;
            float d = Flat(t->GetTransform().Position() - at).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = t;
            }
        }
    if (!best || bestDistance < 0.1f) return {};
    return Flat(best->GetTransform().Position() - at).Normalized();
}

void RegisterTikTakBoomTactic() {
    RegisterTactic(TikTakBoom::kTypeName, [](SingleLevelController& level) { return std::make_unique<TikTakBoomTactic>(level); });
}

}  // namespace game
