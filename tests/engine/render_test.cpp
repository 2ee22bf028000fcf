/*
 * Checks the engine's rendering side without a window: generated meshes are tested as plain data,
 * and scenes are built in a World and drawn through a null renderer whose queue and statistics are
 * then read back. Scene tests share a fixture that resets the clock and random generator,
 * registers meshes and components, and offers helpers for adding cameras, boxes and particle
 * systems. Time moves in fixed steps through the fixture's Frames, so particle and trail counts
 * can be worked out from the number of frames. A typical test builds objects, steps or renders,
 * and compares the result with hand-computed values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/content.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "render/components.h"
#include "render/mesh_builders.h"
#include "render/particles.h"
#include "render/render_assets.h"
#include "render/renderer.h"
#include "time/clock.h"

using namespace eng;

namespace {

// Fixed step for World::Frame. Frame counts below convert through it: 30 frames are 0.5 s and 6
// frames are 0.1 s.
constexpr float kFrame = 1.0f / 60.0f;

// Every triangle must wind so its face normal agrees with its vertex normals (clockwise from the
// front); a flipped one is culled away as a hole in the model.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    // A failed ASSERT returns from this helper alone, so the calling test carries on with its next
    // check; the name in `what` tells which mesh failed.
    ASSERT_GT(m.VertexCount(), 0) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    for (const Vec3& n : m.normals) ASSERT_NEAR(n.Length(), 1.0f, 1e-4f) << what;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // The largest of the three indices is checked first because the next lines use all of them
        // to read positions and normals.
        ASSERT_LT(std::max({a, b, c}), static_cast<uint32_t>(m.VertexCount())) << what;
        // The cross product points to the side the winding faces. Requiring a dot product strictly
        // above zero also rejects triangles with no area, whose cross product is zero. Summing the
        // three vertex normals lets smooth meshes pass, where no single normal has to match the
        // face.
        Vec3 face = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        ASSERT_GT(Dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0) << what << " triangle " << t / 3;
    }
}

// Compares both corners, so a mesh that is too large fails just like one that is too small. EXPECT
// keeps going after a mismatch, and one run reports every axis that is off.
void ExpectBounds(const Mesh& m, Vec3 lo, Vec3 hi, const std::string& what) {
    Vec3 min, max;
    m.Bounds(min, max);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&min.x)[i], (&lo.x)[i], 1e-4f) << what << " min axis " << i;
        EXPECT_NEAR((&max.x)[i], (&hi.x)[i], 1e-4f) << what << " max axis " << i;
    }
}

TEST(MeshBuilders, ShapesAreClosedWoundAndSized) {
    struct Case {
        const char* name;
        Mesh mesh;
        Vec3 lo, hi;
        int triangles;  // 0: not checked
    };
    // Counts are written as their working. The cylinder has 16 segments with two triangles each on
    // the side, plus 16 for each of two caps: 64. The plane has 4 x 4 cells of two triangles: 32.
    // Bounds are half the size on each side, so a 10 by 6 plane spans -5..5 and -3..3, but the
    // cone stands on y = 0 and is not centred.
    const Case cases[] = {
        {"box", BuildBox(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 12},
        {"sphere", BuildSphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0},
        {"smooth sphere", BuildSphere({1, 12, 8, true}), {-1, -1, -1}, {1, 1, 1}, 0},
        {"capsule", BuildCapsule(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 0},
        {"cylinder", BuildCylinder({0.5f, 2, 16}), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 16 * 2 + 16 * 2},
        {"cone", BuildCone(), {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 16 + 16},
        {"plane 4x4", BuildPlane({{10, 6}, 4}), {-5, 0, -3}, {5, 0, 3}, 2 * 4 * 4},
        {"quad", BuildQuad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 2},
        {"disc", BuildDisc({0.5f, 24}), {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, 24},
    };
    for (const Case& c : cases) {
        ExpectWellFormed(c.mesh, c.name);
        ExpectBounds(c.mesh, c.lo, c.hi, c.name);
        if (c.triangles) {
            EXPECT_EQ(static_cast<int>(c.mesh.indices.size() / 3), c.triangles) << c.name;
        }
    }
    // Facing: the quad faces a camera looking along +z, the plane faces up.
    EXPECT_EQ(BuildQuad().normals[0], (Vec3{0, 0, -1}));
    EXPECT_EQ(BuildPlane().normals[0], Vec3::Up());
    // A smooth sphere's normals point straight out from the centre.
    Mesh smooth = BuildSphere({1, 12, 8, true});
    // With radius 1 and the centre at the origin, a position is itself a unit vector. The dot
    // product of two unit vectors reaches 1 when they point the same way, so this compares
    // directions without a division.
    for (size_t i = 0; i < smooth.positions.size(); ++i) EXPECT_NEAR(Dot(smooth.normals[i], smooth.positions[i]), 1.0f, 1e-3f);
}

TEST(MeshBuilders, MergeMovesTintsAndKeepsWindingUnderMirror) {
    Mesh box = BuildBox();
    Mesh noNormals;
    // This part has no normals or uvs, yet the merged mesh must have one of each per vertex, so
    // the merge has to fill them in. The winding gives the direction: (0,1,0) x (1,0,0) =
    // (0,0,-1), the same way the quad faces.
    noNormals.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    noNormals.indices = {0, 1, 2};
    // The second box is scaled by -1 in x. A mirror reverses the winding of each triangle, so the
    // merge must swap it back or the box would show its inside.
    std::vector<MeshPart> parts = {
        {&box, Mat4::TRS({2, 0, 0}, {}, {1, 2, 1}), Color{1, 0, 0, 1}},
        {&box, Mat4::TRS({-2, 0, 0}, Quat::Euler({0, 45, 0}), {-1, 1, 1}), Color{0, 0, 1, 1}},
        {&noNormals, Mat4::TRS({0, 5, 0}, {}, {1, 1, 1}), Color{}},
    };
    Mesh merged = MergeMeshes(parts);
    ExpectWellFormed(merged, "merged");
    EXPECT_EQ(merged.VertexCount(), 24 + 24 + 3);
    ASSERT_EQ(merged.colors.size(), merged.positions.size());
    EXPECT_EQ(merged.colors[0], (Color{1, 0, 0, 1}));
    // Parts are appended in list order and a box has 24 vertices, so index 24 is the first vertex
    // of the second part.
    EXPECT_EQ(merged.colors[24], (Color{0, 0, 1, 1}));
    Vec3 min, max;
    // Each limit comes from a known part: the first box reaches 2 + 0.5 = 2.5 in x and, at double
    // height, -1 in y, while the triangle lifted by 5 has its tip at 5 + 1 = 6.
    merged.Bounds(min, max);
    EXPECT_NEAR(max.x, 2.5f, 1e-4f);
    EXPECT_NEAR(max.y, 6.0f, 1e-4f);
    EXPECT_NEAR(min.y, -1.0f, 1e-4f);
}

// Fixture for tests that need a scene. GoogleTest builds a new one for each test, so `world`
// starts empty, but the clock, random generator, content cache and log sink live outside it and
// are reset by hand.
class RenderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        GameClock().Reset();
        Rng().Seed(7);
        // AddBox finds its mesh by name and the content tests name component types in JSON, so
        // both registrations have to come before a test body runs.
        RegisterPrimitiveMeshes();
        RegisterRenderComponents();
    }
    void TearDown() override {
        world.Clear();
        Content::ClearCache();
        // One test installs a sink that captures a local vector by reference. Removing it here
        // keeps later log lines from reaching a vector that is gone.
        Log::SetSink(nullptr);
    }
    // Position is set before LookAt because the direction to the target depends on where the
    // camera stands. The world owns the object; the returned pointer is good until that object is
    // destroyed.
    Camera* AddCamera(Vec3 pos, Vec3 lookAt, int depth = 0) {
        Object* o = world.CreateObject("Camera");
        o->GetTransform().SetPosition(pos);
        o->GetTransform().LookAt(lookAt);
        Camera* c = o->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    // A null material leaves the renderer with whatever it starts with. `pos` is set after the
    // parent is given.
    MeshRenderer* AddBox(const std::string& name, Vec3 pos, std::shared_ptr<Material> m = nullptr, Transform* parent = nullptr) {
        Object* o = world.CreateObject(name, parent);
        o->GetTransform().SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = FindMesh("Cube");
        if (m) r->SetSharedMaterial(std::move(m));
        return r;
    }
    static std::shared_ptr<Material> Paint(Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        return m;
    }
    // Builds a particle system that waits for Play. Settings go in between BeginBuild and
    // EndBuild, so playOnAwake is already false when the build ends. `setUp` runs after the preset
    // and can override any of its fields.
    ParticleSystem* AddSystem(const std::function<void(ParticleSystem&)>& setUp) {
        Object* o = world.CreateObject("Effect");
        world.BeginBuild();
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->ApplyPreset(ParticlePreset::Sparks);
        ps->playOnAwake = false;
        setUp(*ps);
        world.EndBuild(o);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    // Turns draw items into object names, in draw order. An item is matched by the address of its
    // renderer's mesh field, so a test must fill `all` first: an item from a renderer not listed
    // there adds no name.
    std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const DrawItem& d : items)
            for (const MeshRenderer* r : all)
                if (d.owner == &r->mesh) out.push_back(r->GetObject()->name);
        return out;
    }
    World world;
    // Plain pointers for Names to search; the objects belong to `world`.
    std::vector<MeshRenderer*> all;
};

// Turns a pixel into a ray, walks along it and projects the point back, expecting the same pixel
// at each distance. The pixels include the centre, two opposite corners of the 540 x 960 screen
// and off-centre points, so an error in aspect or offset shows up.
TEST_F(RenderWorld, CameraRayAndScreenPointRoundTrip) {
    Camera* cam = AddCamera({1, 6, -9}, {0, 0, 4});
    cam->fieldOfView = 50;
    const Vec2 screen{540, 960};
    for (Vec2 px : {Vec2{270, 480}, Vec2{0, 0}, Vec2{540, 960}, Vec2{33, 901}, Vec2{500, 120}}) {
        Ray ray = cam->ScreenPointToRay(px, screen);
        EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
        for (float d : {1.0f, 12.0f, 80.0f}) {
            Vec3 s = cam->WorldToScreenPoint(ray.origin + ray.direction * d, screen);
            EXPECT_NEAR(s.x, px.x, 0.05f) << px.x << "," << px.y << " at " << d;
            EXPECT_NEAR(s.y, px.y, 0.05f) << px.x << "," << px.y << " at " << d;
            // A slanted ray covers less depth than its length, so depth is not compared with d
            // itself; half of d is a loose lower bound.
            EXPECT_GT(s.z, d * 0.5f);
        }
    }
    Ray centre = cam->ScreenPointToRay({270, 480}, screen);
    EXPECT_NEAR(Dot(centre.direction, cam->GetTransform().Forward()), 1.0f, 1e-5f);
    // Up on screen is up in the world; behind the camera reads as negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({0, 3, 4}, screen).y, cam->WorldToScreenPoint({0, 0, 4}, screen).y);
    EXPECT_LT(cam->WorldToScreenPoint({1, 6, -20}, screen).z, 0);
}

TEST_F(RenderWorld, MainCameraIsTheLowestEnabledDepth) {
    Camera* a = AddCamera({0, 0, 0}, {0, 0, 1}, 2);
    Camera* b = AddCamera({0, 0, 0}, {0, 0, 1}, -1);
    EXPECT_EQ(Camera::Main(world), b);
    // A camera can drop out in two ways, through its own enabled flag or through its object's
    // active flag, and both are tried. With none left the result is null.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), a);
    a->GetObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(RenderWorld, QueueSortsAndSkipsWhatIsNotShown) {
    AddCamera({0, 1, -10}, {0, 1, 0});
    auto glass = Paint({1, 1, 1, 0.5f});
    // Added as far, near, mid so that insertion order cannot pass for sorting. Opaque boxes are
    // expected nearest first, transparent ones farthest first so that blending builds up from the
    // back.
    all = {AddBox("far", {0, 0, 20}), AddBox("near", {0, 0, 2}), AddBox("mid", {1, 0, 8})};
    all.push_back(AddBox("glassNear", {0, 0, 1}, glass));
    all.push_back(AddBox("glassFar", {0, 0, 15}, glass));
    all.push_back(AddBox("glassOnTop", {0, 0, 0}, glass));
    all.back()->sortingOrder = 5;
    // The camera stands at z = -10 looking along +z, so z = -30 is behind it. This is the one box
    // counted as culled; the disabled and inactive ones are left out without being counted.
    all.push_back(AddBox("behind", {0, 0, -30}));
    all.push_back(AddBox("disabled", {0, 0, 3}));
    all.back()->SetEnabled(false);
    all.push_back(AddBox("hidden", {0, 0, 4}));
    all.back()->GetObject()->SetActive(false);
    // The child is itself enabled and active. It must vanish because its parent is off, which
    // shows that the whole chain of parents matters.
    Object* parent = world.CreateObject("off");
    all.push_back(AddBox("childOfInactive", {0, 0, 5}, nullptr, &parent->GetTransform()));
    parent->SetActive(false);

    auto renderer = CreateNullRenderer();
    renderer->Render(world, nullptr, 540, 960);
    const RenderQueue& q = renderer->Queue();
    EXPECT_EQ(Names(q.Opaque()), (std::vector<std::string>{"near", "mid", "far"}));
    EXPECT_EQ(Names(q.Transparent()), (std::vector<std::string>{"glassFar", "glassNear", "glassOnTop"}));
    EXPECT_EQ(q.Stats().culled, 1);
    // The first opaque item is the box at (0, 0, 2), so a zero translation would mean its
    // transform had not reached the draw item.
    EXPECT_NE(q.Opaque()[0].model.Translation(), Vec3{});
    // Sky, three opaque, three transparent: 12 triangles a box, 1 for the sky.
    EXPECT_EQ(renderer->Stats().drawCalls, 7);
    EXPECT_EQ(renderer->Stats().triangles, 6 * 12 + 1);
}

TEST_F(RenderWorld, BlobShadowsAndUiAreCounted) {
    AddCamera({0, 5, -10}, {0, 0, 0});
    AddBox("a", {0, 0.5f, 0})->blobShadow = true;
    AddBox("b", {2, 0.5f, 0})->blobShadow = true;
    AddBox("plain", {-2, 0.5f, 0});
    UiDrawList ui;
    ui.vertices.resize(8);
    // Two quads of six indices over eight vertices. The commands split them as indices 0-5 and
    // 6-11 with different textures, so they count as two UI draws.
    ui.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ui.commands = {{nullptr, 0, 6}, {GetBuiltinTexture(BuiltinTexture::Soft), 6, 6}};
    auto renderer = CreateNullRenderer();
    renderer->Render(world, &ui, 540, 960);
    ASSERT_EQ(renderer->Queue().Shadows().size(), 1u);  // every shadow in one batch
    EXPECT_EQ(renderer->Queue().Stats().shadows, 2);
    // Two shadows of one quad each: 2 x 6 = 12 indices in the single batch.
    EXPECT_EQ(renderer->Queue().Shadows()[0].indexCount, 12u);
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 2);
    // One sky, three boxes, one shadow batch and two UI commands: 7.
    EXPECT_EQ(renderer->Stats().drawCalls, 1 + 3 + 1 + 2);
}

TEST_F(RenderWorld, TintingOwnMaterialLeavesTheSharedOneAlone) {
    auto shared = Paint({0, 1, 0, 1});
    MeshRenderer* a = AddBox("a", {}, shared);
    MeshRenderer* b = AddBox("b", {}, shared);
    // GetMaterial gives this renderer its own copy and points its sharedMaterial at that copy, so
    // the red shows on `a` while `b` still holds the original pointer.
    a->GetMaterial()->color = {1, 0, 0, 1};
    EXPECT_EQ(b->sharedMaterial, shared);
    EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(a->sharedMaterial->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(a->GetMaterial(), a->GetMaterial());  // copied once, then kept
    // A clone gets its own copy of a material the source made its own.
    Object* copy = world.Instantiate(*a->GetObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    // The clone must make a fresh copy here. If it took the source's private material for its own,
    // this blue would show up on `a` as well.
    c->GetMaterial()->color = {0, 0, 1, 1};
    EXPECT_EQ(a->sharedMaterial->color, (Color{1, 0, 0, 1}));
    // Editing the shared material itself is seen by everyone who still shares it.
    shared->color = {1, 1, 0, 1};
    EXPECT_EQ(b->sharedMaterial->color, (Color{1, 1, 0, 1}));
}

TEST_F(RenderWorld, MeshRendererReadsContent) {
    AddMaterial("TestTeal", Paint(Color::Rgb255(46, 178, 160)));
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel l, const std::string& line) {
        if (l == LogLevel::Error) errors.push_back(line);
    });
    // The first component names a registered material, the second describes one inline, and the
    // third has three bad fields: an unknown mesh, a colour that is a word and not hex, and an
    // unknown texture.
    Json node = Json::parse(R"({"name": "Prop", "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "material": "TestTeal", "blobShadow": true, "sortingOrder": 3},
        {"type": "MeshRenderer", "mesh": "Cube", "material": {"color": "#FF0000", "scale": [2, 3], "unlit": true, "additive": true}},
        {"type": "MeshRenderer", "mesh": "Teapot", "material": {"color": "red", "texture": "Nope"}}]})");
    Object* o = Content::Build(world, node, "test.json");
    ASSERT_NE(o, nullptr);
    // The component with bad fields still counts, since a bad field is logged and does not drop
    // the component. All three have the same type, so they are picked by index.
    ASSERT_EQ(o->Components().size(), 3u);
    auto* shared = dynamic_cast<MeshRenderer*>(o->Components()[0].get());
    auto* inlineOne = dynamic_cast<MeshRenderer*>(o->Components()[1].get());
    auto* bad = dynamic_cast<MeshRenderer*>(o->Components()[2].get());
    EXPECT_EQ(shared->mesh, FindMesh("Sphere"));
    EXPECT_EQ(shared->sharedMaterial, FindMaterial("TestTeal"));
    EXPECT_TRUE(shared->blobShadow);
    EXPECT_EQ(shared->sortingOrder, 3);
    EXPECT_EQ(inlineOne->sharedMaterial->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(inlineOne->sharedMaterial->mainTextureScale, (Vec2{2, 3}));
    EXPECT_TRUE(inlineOne->sharedMaterial->unlit && inlineOne->sharedMaterial->additive);
    EXPECT_EQ(bad->mesh, nullptr);
    ASSERT_EQ(errors.size(), 3u);  // the mesh, the colour and the texture
    for (const char* field : {"mesh", "material.color", "material.texture"}) {
        bool named = false;
        // File name and field path must stand in the same log line, so that whoever edits the
        // content can find the mistake.
        for (auto& e : errors) named |= e.find("test.json") != std::string::npos && e.find(field) != std::string::npos;
        EXPECT_TRUE(named) << field;
    }
}

TEST_F(RenderWorld, ParticleLifecycle) {
    // Equal range ends take chance out of the counts: exactly 10 particles at time 0, each living
    // exactly 0.5 s. With the rate at zero the burst is the sole source.
    ParticleSystem* ps = AddSystem([](ParticleSystem& p) {
        p.duration = 1;
        p.loop = false;
        p.bursts = {{0, 10, 10}};
        p.rateOverTime = 0;
        p.startLifetime = {0.5f, 0.5f};
    });
    EXPECT_FALSE(ps->IsPlaying());
    Frames(5);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 10);
    Frames(36);  // 0.6 s: the burst has died, the cycle goes on
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    // 1 + 36 + 30 = 67 frames, about 1.12 s, is past the 1 s duration, and with loop off the
    // system ends by itself.
    Frames(30);  // past the duration
    EXPECT_FALSE(ps->IsPlaying());

    // Stop ends emission at once but lets the live particles finish.
    ps->loop = true;
    ps->Play();
    Frames(1);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 10);
    // By now the burst is 11 frames old, about 0.18 s, well within its 0.5 s life, so all 10 must
    // still be there until Clear removes them.
    Frames(10);
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);

    // Looping bursts fire again each cycle.
    ps->duration = 0.2f;
    // A 2 s life outlasts the 31 frames, so no particle dies and the count is simply three bursts
    // of 10.
    ps->startLifetime = {2, 2};
    ps->Play();
    Frames(31);  // a bit over 0.5 s: cycles starting at 0, 0.2 and 0.4
    EXPECT_EQ(ps->ParticleCount(), 30);
}

TEST_F(RenderWorld, ParticlesFreezeAtTimeScaleZeroAndReplayFromTheSeed) {
    // Seeds, plays 10 frames and copies the positions out before the system is destroyed. The
    // extra frame after Destroy lets the object go before the next run starts.
    auto run = [&](uint64_t seed) {
        Rng().Seed(seed);
        ParticleSystem* ps = AddSystem([](ParticleSystem& p) { p.rateOverTime = 100; });
        ps->Play();
        Frames(10);
        std::vector<Vec3> at;
        for (const Particle& p : ps->Particles()) at.push_back(p.position);
        world.Destroy(ps->GetObject());
        Frames(1);
        return at;
    };
    std::vector<Vec3> first = run(42);
    EXPECT_FALSE(first.empty());
    // Compared without tolerance: the same seed must give bit-equal positions, while another seed
    // must not.
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);

    ParticleSystem* ps = AddSystem([](ParticleSystem& p) { p.rateOverTime = 100; });
    ps->Play();
    Frames(5);
    GameClock().SetTimeScale(0);
    // A copy, not a reference, so the later frames cannot change what is compared. The count is
    // asserted before the loop because the loop indexes the live list by the old size.
    std::vector<Particle> before = ps->Particles();
    float t = ps->Time();
    Frames(30);
    ASSERT_EQ(ps->ParticleCount(), static_cast<int>(before.size()));
    EXPECT_EQ(ps->Time(), t);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->Particles()[i].position, before[i].position);
    GameClock().SetTimeScale(1);
    // Moving again after one frame shows that the clock held the system still and that it had not
    // stopped.
    Frames(1);
    EXPECT_GT(ps->Time(), t);
}

TEST_F(RenderWorld, SimulationSpaceDecidesWhatParticlesFollow) {
    Object* platform = world.CreateObject("Platform");
    struct Case {
        SimulationSpace space;
        Vec3 expectedShift;  // where a particle goes when the emitter moves by +10 x and the platform by +5 z
    };
    for (Case c : {Case{SimulationSpace::Local, {10, 0, 0}}, Case{SimulationSpace::World, {0, 0, 0}},
                   Case{SimulationSpace::Custom, {0, 0, 5}}}) {
        // The previous case left the platform at z = 5, so it goes back to the origin before the
        // next particle is emitted.
        platform->GetTransform().SetPosition({});
        ParticleSystem* ps = AddSystem([&](ParticleSystem& p) {
            p.simulationSpace = c.space;
            p.customSpace = platform;
            p.startSpeed = {0, 0};
            p.startLifetime = {10, 10};
        });
        ps->Emit(1);
        // Asks for the matrix anew on each call, so it sees the moved transforms. No frame runs
        // between the two calls; the shift comes from the space alone, such as (0, 0, 5) for
        // Custom, which follows the platform and ignores the emitter's 10.
        auto worldPos = [&] { return ps->SimulationToWorld().MultiplyPoint(ps->Particles()[0].position); };
        Vec3 before = worldPos();
        ps->GetTransform().SetPosition({10, 0, 0});
        platform->GetTransform().SetPosition({0, 0, 5});
        Vec3 shift = worldPos() - before;
        EXPECT_NEAR(Distance(shift, c.expectedShift), 0, 1e-4f) << static_cast<int>(c.space);
        // No frame runs in this loop, so the system is removed at once.
        world.DestroyImmediate(ps->GetObject());
    }
}

TEST_F(RenderWorld, PresetsFromContentAndTheirDraws) {
    AddCamera({0, 3, -8}, {0, 1, 0});
    Json node = Json::parse(R"({"name": "Win", "components": [{"type": "ParticleSystem", "preset": "confetti", "maxParticles": 50}]})");
    Object* o = Content::Build(world, node, "fx.json");
    auto* ps = o->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->maxParticles, 50);  // fields after the preset refine it
    EXPECT_EQ(ps->renderMode, ParticleRenderMode::Oriented);
    EXPECT_TRUE(ps->IsPlaying());      // playOnAwake
    Frames(2);
    // The count equals the cap exactly, which shows that maxParticles limits what the preset
    // emits.
    EXPECT_EQ(ps->ParticleCount(), 50);
    auto renderer = CreateNullRenderer();
    renderer->Render(world, nullptr, 540, 960);
    ASSERT_EQ(renderer->Queue().Transparent().size(), 1u);
    // The whole system is one transparent item, with a quad of six indices per particle: 300.
    EXPECT_EQ(renderer->Queue().Transparent()[0].indexCount, 50u * 6);
    for (const char* name : {"dust", "blood", "confetti", "sparks", "muzzle", "smoke", "cash"}) {
        ParticlePreset p;
        EXPECT_TRUE(ParticleSystem::PresetFromName(name, p)) << name;
    }
}

TEST_F(RenderWorld, TrailRecordsWhileEmittingAndClears) {
    AddCamera({0, 3, -8}, {0, 0, 0});
    Object* o = world.CreateObject("Runner");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    for (int i = 0; i < 10; ++i) {
        o->GetTransform().SetPosition({static_cast<float>(i) * 0.5f, 0, 0});
        Frames(1);
    }
    // Ten moves take 10 / 60 = 0.17 s, less than the 0.25 s trail time, so no point has aged out
    // yet.
    EXPECT_EQ(trail->PointCount(), 10);
    auto renderer = CreateNullRenderer();
    renderer->Render(world, nullptr, 540, 960);
    EXPECT_EQ(renderer->Queue().Stats().trails, 1);
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0);
    trail->emitting = false;
    o->GetTransform().SetPosition({9, 0, 0});
    Frames(1);
    EXPECT_EQ(trail->PointCount(), 0);
    trail->emitting = true;
    // 20 frames are 0.33 s, longer than the trail time, so anything but the newest point is old
    // enough to go.
    Frames(20);  // standing still: old points age out, the newest stays
    EXPECT_EQ(trail->PointCount(), 1);
}

}  // namespace
