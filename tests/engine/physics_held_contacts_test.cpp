#include <gtest/gtest.h>

#include "core/world.h"
#include "physics/physics_world.h"

using namespace eng;

namespace {

// A body asleep on the floor keeps its contact without solving it again. When another body leaves
// the world, the bodies after it move up the list; the held contact must follow its own body and
// not start holding up the body that now sits where it used to.
TEST(PhysicsHeldContacts, ABodyLeavingTheWorldLeavesNoOtherBodyHeldUpByASleepersContact) {
    Physics().Clear();
    World world;
    Object* floor = world.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
    auto body = [&](const char* name, Vec3 at) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>();
        return o->AddComponent<Rigidbody>();
    };
    Rigidbody* leaving = body("Leaving", {-5, 0.5f, 0});
    Rigidbody* sleeper = body("Sleeper", {0, 0.5f, 0});
    for (int i = 0; i < 150; ++i) Physics().Step(0.02f);
    ASSERT_TRUE(sleeper->IsSleeping());

    Rigidbody* faller = body("Faller", {5, 8, 0});
    Physics().Step(0.02f);
    leaving->SetEnabled(false);
    for (int i = 0; i < 50; ++i) Physics().Step(0.02f);
    EXPECT_LT(faller->GetTransform().Position().y, 4.0f);  // a free fall of a second drops 4.9 m
    EXPECT_NEAR(sleeper->GetTransform().Position().y, 0.5f, 0.02f);
    world.Clear();
    Physics().Clear();
}

}  // namespace
