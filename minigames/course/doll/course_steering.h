// How the auto-player picks its way up a course under the doll: the crates, bodies and other
// things in the way as seen from above, and a runner's thumb that passes them by the open lane
// and sidesteps when it makes no headway. Both red light kinds' tactics steer with it.
#pragma once
#include <vector>

#include "characters/hyper_character.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/autoplay.h"

namespace eng { class Object; }

namespace game {

// Something in the way, seen from above: centre and half extents in metres.
struct Crate {
    float x, z, halfWidth, halfDepth;
};

// Every shown object tagged "Obstacle" under `o`.
void CollectCrates(const eng::Object* o, std::vector<Crate>& out);
// The contestants the doll caught (struck still, or lying where they fell): they block the lane
// as a crate does, and a person steers round them as early.
void CollectFallen(const std::vector<eng::Ref<HyperCharacter>>& crowd, std::vector<Crate>& out);
// The crate in the runner's lane within `reach` metres ahead, or null.
const Crate* CrateAhead(const std::vector<Crate>& crates, float x, float z, float reach);

class CourseSteering {
public:
    // What blocks the way this frame.
    std::vector<Crate> obstacles;

    // The finger went down: give the runner a moment to get going before judging its progress.
    void Restart(eng::Vec3 at);
    // The way to push the thumb (x right, y forward) for a runner standing at `at`.
    eng::Vec2 Steer(eng::Vec3 at, BotMind& mind, float dt);

private:
    float FreerSide(eng::Vec3 at, BotMind& mind) const;
    eng::Vec2 OpenWay(eng::Vec3 at);

    eng::Vec3 lastRunner_;
    float sinceCheck_ = 0;
    float side_ = 0;        // -1 left, 1 right, 0 straight on
    bool backOff_ = false;  // the sidestep backs away too
    float aim_ = 0;         // the lane it makes for round what blocks the way
    bool aimed_ = false;
    float steerFromX_ = 0;
};

}  // namespace game
