/*
 * Checks the vision shapes, a fan and a disc whose meshes are shortened where rays meet walls and
 * which report a victim in view. The fixture builds hunters, walls and victims on named layers and
 * advances the world by exactly one physics step per frame. Tests place objects, run a few steps,
 * then read vertices, texture coordinates, the mesh version or the ray pass count. Each shape
 * works on every second step, with a parity drawn at random, so the step counts passed to the
 * fixture matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "characters/vision.h"
#include "core/archive.h"
#include "core/content.h"
#include "core/random.h"
#include "core/world.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "render/mesh.h"
#include "frame/constants.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

namespace game {
namespace {

using eng::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Hunters stand at eye height 0.5 above an empty floor; walls and victims are boxes and spheres
// on the game's own layers.
class VisionScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameClock().Reset();
        // Parity comes from a random draw, so a fixed seed gives the same shapes in each run.
        eng::Rng().Seed(5);
        // The layers have to be defined before the name lookups below can find them.
        Constants::DefineLayers();
        wallLayer = eng::Layers::NameToLayer("Wall");
        victimLayer = eng::Layers::NameToLayer("Victim");
        // Without this hook the world's frames would not step physics.
        world.SetPhysicsStep([](float dt) { eng::Physics().Step(dt); });
    }
    void TearDown() override {
        world.Clear();
        // Physics, sequencer and tweens are reached through global accessors and outlive this
        // fixture's world, so they are emptied by hand to keep one test from leaking into the
        // next.
        eng::Physics().Clear();
        eng::GameSequencer().Clear();
        eng::TweenEngine().KillAll();
    }
    // One physics step per frame, so step counts are exact.
    void Steps(int n) {
        // A frame of exactly one fixed step triggers one physics step; a longer or shorter one
        // would upset the pass counts the tests compare.
        for (int i = 0; i < n; ++i) world.Frame(eng::Clock::kFixedStep);
    }
    template <class T>
    T* Hunter(Vec3 at, float yaw = 0) {
        eng::Object* o = world.CreateObject("Hunter");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEuler({0, yaw, 0});
        auto* v = o->AddComponent<T>();
        // Walls go in one mask and victims in the other: the first shortens rays, the second
        // decides what can be reported as seen.
        v->layerMask = eng::Layers::Mask(wallLayer);
        v->targetLayerMask = eng::Layers::Mask(victimLayer);
        return v;
    }
    eng::Object* Wall(Vec3 centre, Vec3 size, eng::Quat rotation = {}) {
        eng::Object* o = world.CreateObject("Wall");
        o->SetLayer(wallLayer);
        o->GetTransform().SetPosition(centre);
        o->GetTransform().SetRotation(rotation);
        o->AddComponent<eng::BoxCollider>()->size = size;
        return o;
    }
    eng::Collider* Victim(Vec3 at) {
        eng::Object* o = world.CreateObject("Victim");
        o->SetLayer(victimLayer);
        o->GetTransform().SetPosition(at);
        auto* c = o->AddComponent<eng::SphereCollider>();
        c->radius = 0.3f;
        return c;
    }

    eng::World world;
    int wallLayer = -1, victimLayer = -1;
};

const std::vector<Vec3>& Positions(const VisionShape& v) { return v.GetMesh()->positions; }

TEST_F(VisionScene, BuiltShapesFaceUpWithFullEdges) {
    auto* fov = Hunter<FOV>({0, 0.5f, 0});
    auto* circle = Hunter<CircleFOV>({10, 0.5f, 0});
    for (VisionShape* v : {static_cast<VisionShape*>(fov), static_cast<VisionShape*>(circle)}) {
        const eng::Mesh* m = v->GetMesh();
        ASSERT_NE(m, nullptr);
        auto* renderer = v->GetObject()->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh.get(), m);
        ASSERT_NE(renderer->sharedMaterial, nullptr);
        EXPECT_TRUE(renderer->sharedMaterial->Transparent());
        EXPECT_TRUE(renderer->sharedMaterial->unlit);
        // The renderer keeps faces wound clockwise from their side, which for a floor fan seen from
        // above is a cross product pointing up.
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
            EXPECT_GT(eng::Cross(b - a, c - a).y, 0) << v->TypeName() << " triangle " << t / 3;
        }
    }

    const eng::Mesh& f = *fov->GetMesh();
    // One apex plus 9 edge vertices, joined into 8 triangles.
    ASSERT_EQ(f.VertexCount(), 10);
    EXPECT_EQ(f.indices.size(), 8u * 3);
    EXPECT_FLOAT_EQ(f.uvs[0].x, 0.5f);
    EXPECT_FLOAT_EQ(f.uvs[0].y, 0.0f);
    for (int i = 1; i <= 9; ++i) {
        // The far edge is flat, not an arc: x runs from -2.5 at i = 1 through 0 at i = 5 to 2.5 at
        // i = 9, with z fixed at 4.5.
        ExpectNear(f.positions[i], {(-1 + 0.25f * (i - 1)) * 2.5f, 0, 4.5f}, "fan edge");
        EXPECT_NEAR(f.uvs[i].x, 0.125f * (i - 1), 1e-6f);
        EXPECT_FLOAT_EQ(f.uvs[i].y, 1.0f);
    }

    const eng::Mesh& c = *circle->GetMesh();
    ASSERT_EQ(c.VertexCount(), 11);
    ASSERT_EQ(c.indices.size(), 10u * 3);
    // Ten triangles of three indices put the last one at 27; it joins vertex 10 to vertex 1, so
    // the disc has no gap.
    EXPECT_EQ(c.indices[27 + 1], 10u);  // the last triangle closes back to the first outer vertex
    EXPECT_EQ(c.indices[27 + 2], 1u);
    for (int k = 0; k < 10; ++k) {
        float angle = 2 * eng::kPi * k / 10;
        ExpectNear(c.positions[k + 1], {3 * std::sin(angle), 0, 3 * std::cos(angle)}, "disc edge");
        EXPECT_NEAR(c.uvs[k + 1].x, std::sin(angle) * 0.5f + 0.5f, 1e-6f);
        EXPECT_NEAR(c.uvs[k + 1].y, std::cos(angle) * 0.5f + 0.5f, 1e-6f);
    }
}

// A narrow wall across the middle ray, halfway out, with the hunter turned so local and world
// frames differ. Victims: one behind the wall on the middle ray, one in front on the next rays.
TEST_F(VisionScene, WallHalfwayShortensTheConeAndHidesWhatIsBehindIt) {
    auto* fov = Hunter<FOV>({1, 0.5f, -2}, 90);
    const eng::Transform& t = fov->GetTransform();
    // Centre 2.35 less half the 0.2 depth puts the near face at 2.25, half of the 4.5 reach. The
    // wall takes the hunter's rotation so that this face is square to the middle ray. Its half
    // width of 0.3 just misses the neighbouring rays, which are 0.3125 off centre at that
    // distance.
    eng::Object* wall = Wall(t.TransformPoint({0, 0.5f, 2.35f}), {0.6f, 2, 0.2f}, t.Rotation());
    eng::Collider* behind = Victim(t.TransformPoint({0, 0, 3.5f}));
    Steps(4);

    // This reference is read again after later steps, so the test relies on the shape changing its
    // vertices in place.
    const std::vector<Vec3>& p = Positions(*fov);
    const std::vector<eng::Vec2>& uv = fov->GetMesh()->uvs;
    ExpectNear(p[5], {0, 0, 2.25f}, "middle vertex stops at the wall");
    EXPECT_NEAR(uv[5].x, 0.5f, 1e-4f);
    // The texture coordinate shrinks with the ray, 2.25 / 4.5 = 0.5, so the texture is cut off at
    // the wall and not squeezed into the shorter fan.
    EXPECT_NEAR(uv[5].y, 0.5f, 1e-4f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9})
        ExpectNear(p[static_cast<size_t>(i)], {(-1 + 0.25f * (i - 1)) * 2.5f, 0, 4.5f}, "rays past the wall stay full");
    EXPECT_EQ(fov->GetSeenVictim(), nullptr);

    // At 1.8 ahead this victim's centre is 0.5 to the side with radius 0.3: clear of the middle
    // ray, but on the next two rays to that side, which pass at 0.25 and 0.5.
    eng::Collider* front = Victim(t.TransformPoint({0.5f, 0, 1.8f}));
    // Two steps hold one working step for either parity.
    Steps(2);
    EXPECT_EQ(fov->GetSeenVictim(), front);

    // With the wall gone the middle ray, cast before the ones through the front victim, reaches
    // the one behind.
    world.Destroy(wall);
    Steps(4);
    ExpectNear(p[5], {0, 0, 4.5f}, "middle vertex back at full length");
    EXPECT_NEAR(uv[5].y, 1.0f, 1e-6f);
    EXPECT_EQ(fov->GetSeenVictim(), behind);
}

TEST_F(VisionScene, DiscClippedByAWallOnOneSideAndFreedWhenItIsSwitchedOff) {
    auto* circle = Hunter<CircleFOV>({0, 0.5f, 0});
    // Its near face is the plane x = 1.5: outer vertices with sin(angle) > 0.5 end on it.
    eng::Object* wall = Wall({2, 1, 0}, {1, 2, 10});
    Steps(4);

    const std::vector<Vec3>& p = Positions(*circle);
    const std::vector<eng::Vec2>& uv = circle->GetMesh()->uvs;
    int clipped = 0;
    for (int k = 0; k < 10; ++k) {
        float angle = 2 * eng::kPi * k / 10;
        Vec3 dir{std::sin(angle), 0, std::cos(angle)};
        // At full radius 3 a ray reaches x = 3 * dir.x, which passes the face at 1.5 only when
        // dir.x is above 0.5.
        bool blocked = dir.x > 0.5f;
        // Scaling the direction to reach x = 1.5 gives the clipped point: for k = 1, dir.x is
        // about 0.588 and the length about 2.55.
        Vec3 expected = blocked ? dir * (1.5f / dir.x) : dir * 3.0f;
        Vec3 got = p[static_cast<size_t>(k + 1)];
        ExpectNear(got, expected, blocked ? "blocked vertex" : "free vertex");
        EXPECT_NEAR(uv[static_cast<size_t>(k + 1)].x, got.x / 3 * 0.5f + 0.5f, 1e-5f);
        EXPECT_NEAR(uv[static_cast<size_t>(k + 1)].y, got.z / 3 * 0.5f + 0.5f, 1e-5f);
        clipped += blocked;
    }
    // Vertices at 36, 72, 108 and 144 degrees have a sine above 0.5.
    EXPECT_EQ(clipped, 4);

    wall->SetActive(false);
    Steps(4);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(p[static_cast<size_t>(k + 1)].Length(), 3.0f, 1e-4f) << k;
}

TEST_F(VisionScene, MeshIsTouchedOnlyWhenAClippingDistanceChanges) {
    auto* fov = Hunter<FOV>({0, 0.5f, 0});
    // The version stands for mesh changes here: equal values before and after mean that the mesh
    // was left alone.
    uint32_t built = fov->GetMesh()->version;
    Steps(20);
    EXPECT_EQ(fov->GetMesh()->version, built);
    EXPECT_EQ(fov->RayPasses(), 0) << "no wall near and nothing clipped: no rays";

    eng::Object* wall = Wall({0, 1, 2.35f}, {0.6f, 2, 0.2f});
    Steps(4);
    uint32_t clippedVersion = fov->GetMesh()->version;
    EXPECT_GT(clippedVersion, built);
    int passes = fov->RayPasses();
    Steps(20);
    EXPECT_EQ(fov->GetMesh()->version, clippedVersion) << "the wall stands still";
    // Looking and rewriting are separate: 20 steps still cost 10 ray passes, yet the version stays
    // put because the distances come out the same.
    EXPECT_EQ(fov->RayPasses(), passes + 10) << "a wall in view is checked every second step";

    // Moving the wall 1 further out moves its near face from 2.25 to 3.25, still inside the 4.5
    // reach.
    wall->GetTransform().SetPosition({0, 1, 3.35f});
    Steps(4);
    EXPECT_GT(fov->GetMesh()->version, clippedVersion);
    ExpectNear(Positions(*fov)[5], {0, 0, 3.25f}, "follows the moved wall");
}

TEST_F(VisionScene, ShapesOfOppositeParityWorkOnAlternateSteps) {
    // The parity is drawn at random: make hunters until both kinds exist.
    VisionShape* even = nullptr;
    VisionShape* odd = nullptr;
    for (int i = 0; i < 64 && !(even && odd); ++i) {
        auto* v = Hunter<CircleFOV>({0, 0.5f, 0});
        // A reference to the pointer for this parity, so the assignment below fills even or odd
        // itself; a hunter whose slot is taken is removed at once.
        VisionShape*& slot = v->IsEven() ? even : odd;
        if (slot) world.DestroyImmediate(v->GetObject());
        else slot = v;
    }
    ASSERT_TRUE(even && odd);
    // Both shapes need a wall in view, since a shape with nothing near and nothing clipped casts
    // no rays and would count no passes.
    Wall({2, 1, 0}, {1, 2, 10});

    int evenBefore = even->RayPasses(), oddBefore = odd->RayPasses();
    int previous = -1;
    for (int step = 0; step < 12; ++step) {
        int e = even->RayPasses(), o = odd->RayPasses();
        Steps(1);
        int evenWorked = even->RayPasses() - e, oddWorked = odd->RayPasses() - o;
        // A sum of 1 means exactly one of the two worked. The next check then demands that the
        // even shape's 0 or 1 flips each step; the starting -1 lets either go first.
        EXPECT_EQ(evenWorked + oddWorked, 1) << "step " << step;
        EXPECT_NE(evenWorked, previous) << "step " << step;
        previous = evenWorked;
    }
    EXPECT_EQ(even->RayPasses() - evenBefore, 6);
    EXPECT_EQ(odd->RayPasses() - oddBefore, 6);
}

TEST_F(VisionScene, ContentValuesAndCopiesWithTheirOwnMesh) {
    eng::ReadContext ctx;
    eng::Json fovJson = {{"layerMask", 256}, {"targetLayerMask", 512}, {"_size", {1.5, 2}}};
    eng::Json circleJson = {{"layerMask", 256}, {"_radius", 2}, {"_segments", 6}};
    // These two shapes belong to no object, so reading their fields from content must work without
    // a world.
    FOV fov;
    eng::Archive fovArchive(fovJson, ctx);
    fov.Serialize(fovArchive);
    CircleFOV circle;
    eng::Archive circleArchive(circleJson, ctx);
    circle.Serialize(circleArchive);
    EXPECT_EQ(ctx.errors, 0);
    EXPECT_EQ(fov.layerMask, 256u);
    EXPECT_EQ(fov.targetLayerMask, 512u);
    EXPECT_FLOAT_EQ(fov._size.x, 1.5f);
    EXPECT_FLOAT_EQ(fov._size.y, 2.0f);
    EXPECT_EQ(circle.layerMask, 256u);
    EXPECT_FLOAT_EQ(circle._radius, 2.0f);
    EXPECT_EQ(circle._segments, 6);

    // A copied hunter clips its own fan, not the original's.
    auto* original = Hunter<FOV>({0, 0.5f, 0});
    Steps(1);
    eng::Object* copy = world.Instantiate(*original->GetObject());
    copy->GetTransform().SetPosition({20, 0.5f, 0});
    auto* copied = copy->GetComponent<FOV>();
    ASSERT_NE(copied->GetMesh(), nullptr);
    EXPECT_NE(copied->GetMesh(), original->GetMesh());
    std::vector<eng::MeshRenderer*> renderers;
    copy->GetComponentsInChildren(renderers);
    // A single renderer shows that the copy did not gain a second one beside the one it was cloned
    // with.
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0]->mesh.get(), copied->GetMesh());
    // Stands in front of the original; the copy is 20 units away, far beyond its 4.5 reach, so a
    // shared mesh would show up as a clipped copy.
    Wall({0, 1, 2.35f}, {0.6f, 2, 0.2f});
    Steps(4);
    ExpectNear(Positions(*original)[5], {0, 0, 2.25f}, "original clipped");
    ExpectNear(Positions(*copied)[5], {0, 0, 4.5f}, "copy far from the wall");
}

}  // namespace
}  // namespace game
