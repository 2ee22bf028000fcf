// Frame cost of the 3D renderer for a busy level: about 150 mesh renderers (some with blob
// shadows), a confetti burst and a smoke column, under a UI list of about 200 quads. The null
// backend shows the CPU work every backend shares (the render queue); the GL backend draws into
// an offscreen GL ES context. The first GL run also saves the look check, /tmp/render_check.png.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "alloc_counter.h"
#include "core/world.h"
#include "render/components.h"
#include "render/particles.h"
#include "render/render_assets.h"
#include "render/render_settings.h"
#include "render/renderer.h"
#include "time/clock.h"
#include "ui/draw_list.h"

#ifdef RECESS_HAS_PLATFORM
#include <GLES3/gl3.h>

#include "render/offscreen_gl.h"
#include "render/png.h"
#endif

namespace {

using namespace eng;

// Both the offscreen context and each Render call take this size, so they must stay equal. The UI
// rectangles are laid out against it too: ten columns 54 wide fill the 540.
constexpr int kWidth = 540, kHeight = 960;

// Each call makes a new material, so meshes share one only when the caller passes the same pointer
// to several Prim calls.
std::shared_ptr<Material> Paint(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// The mesh name is also the object's name. FindMesh looks it up, which is why both scene builders
// call RegisterPrimitiveMeshes before their first Prim.
Object* Prim(World& w, const char* mesh, Vec3 pos, Vec3 scale, std::shared_ptr<Material> mat, bool shadow = false,
             Vec3 euler = {}) {
    Object* o = w.CreateObject(mesh);
    o->GetTransform().SetLocalPosition(pos);
    o->GetTransform().SetLocalScale(scale);
    o->GetTransform().SetLocalEuler(euler);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = FindMesh(mesh);
    r->SetSharedMaterial(std::move(mat));
    r->blobShadow = shadow;
    return o;
}

void AddCamera(World& w) {
    Object* cam = w.CreateObject("Main Camera");
    // The camera sits 11 behind the origin and aims at the ground 11 beyond it, so it drops 7.5
    // over 22, a downward tilt of about 19 degrees.
    cam->GetTransform().SetPosition({0, 7.5f, -11});
    cam->GetTransform().LookAt({0, 0, 11});
    cam->AddComponent<Camera>()->fieldOfView = 55;
}

// One static texture serves every caller and is filled on the first call only, so the returned
// pointer stays valid for the rest of the run.
Texture* Checker() {
    static Texture t;
    if (t.rgba.empty()) {
        t.name = "checker";
        t.width = t.height = 8;
        // Repeat is needed because the check scene scales the texture by 2, which takes its
        // coordinates past 1.
        t.repeat = true;
        t.filterLinear = false;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Dividing by 4 groups the texels into a two by two board: (0,0) sums to 0 and is
                // bright, (5,2) sums to 1 and is dark. The corner is one of the bright squares, so
                // it comes out as 255, 80, 80.
                bool on = ((x / 4) + (y / 4)) % 2 == 0, corner = x < 4 && y < 4;
                uint8_t v = on ? 255 : 120;
                // One quarter tinted, so a flipped picture shows.
                t.rgba.insert(t.rgba.end(), {v, static_cast<uint8_t>(corner ? 80 : v), static_cast<uint8_t>(corner ? 80 : v), 255});
            }
    }
    return &t;
}

// The preset is applied between BeginBuild and EndBuild, so the component is already configured
// when the object's build is closed.
ParticleSystem* AddEffect(World& w, ParticlePreset preset, Vec3 pos) {
    Object* o = w.CreateObject("Effect");
    o->GetTransform().SetPosition(pos);
    w.BeginBuild();
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->ApplyPreset(preset);
    w.EndBuild(o);
    return ps;
}

// The four corners go round from (x, y), and the two triangles share the diagonal from the first
// to the third. Indices count from the start of the whole vertex list, hence the base offset.
void Rect(UiDrawList& ui, float x, float y, float w, float h, Color c, const Texture* tex = nullptr) {
    uint32_t base = static_cast<uint32_t>(ui.vertices.size());
    ui.vertices.push_back({{x, y}, {0, 0}, c});
    ui.vertices.push_back({{x + w, y}, {1, 0}, c});
    ui.vertices.push_back({{x + w, y + h}, {1, 1}, c});
    ui.vertices.push_back({{x, y + h}, {0, 1}, c});
    uint32_t first = static_cast<uint32_t>(ui.indices.size());
    ui.indices.insert(ui.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Only the last command is tried for merging, which keeps the quads in the order they were
    // added. Its index range stays unbroken because each call appends exactly six indices at the
    // end, so 200 untextured quads become one command of 1200 indices.
    if (!ui.commands.empty() && ui.commands.back().texture == tex) ui.commands.back().indexCount += 6;
    else ui.commands.push_back({tex, first, 6});
}

// The look check: a sand course with teal runners, pink guards, props and a confetti burst.
void BuildCheckScene(World& w, UiDrawList& ui) {
    RegisterPrimitiveMeshes();
    RegisterRenderComponents();
    // Static, because RenderSettings::skybox still points at it after this function returns.
    static SkyGradient sky{"check", Color::Rgb255(120, 190, 240), Color::Rgb255(255, 222, 190), Color::Rgb255(250, 210, 170)};
    RenderSettings::skybox = &sky;
    AddCamera(w);
    auto sand = Paint(Color::Rgb255(240, 214, 164)), sandDark = Paint(Color::Rgb255(222, 186, 128));
    auto teal = Paint(Color::Rgb255(46, 178, 160)), pink = Paint(Color::Rgb255(245, 90, 140));
    auto yellow = Paint(Color::Rgb255(255, 205, 70)), white = Paint(Color::Rgb255(250, 246, 240));
    auto blue = Paint(Color::Rgb255(90, 150, 235)), orange = Paint(Color::Rgb255(255, 150, 80));
    auto finish = Paint(Color::Rgb255(255, 80, 100));
    auto glass = Paint(Color{0.55f, 0.85f, 1.0f, 0.45f});

    Prim(w, "Plane", {0, 0, 20}, {3, 1, 8}, sand);
    // The strips are centred at z 2, 10, 18 and so on up to 42, each 4 deep, leaving 4 of plain
    // sand between them. Their small lift over the plane keeps the two surfaces from coinciding.
    for (int i = 0; i < 6; ++i) Prim(w, "Cube", {0, -0.04f, 2.0f + i * 8.0f}, {30, 0.1f, 4}, sandDark);
    Prim(w, "Cube", {0, 0.02f, 16}, {14, 0.06f, 0.8f}, finish);
    // Stepping by 2 visits just -1 and 1, giving one row of walls at x -7.5 and one at 7.5.
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 5; ++i) Prim(w, "Cube", {side * 7.5f, 0.75f, i * 6.0f}, {1, 1.5f, 4}, white);
    for (int i = 0; i < 5; ++i) {
        // Runners stand at x -4 to 4, with every second one 1.5 further back. Only the body asks
        // for a blob shadow, so the head above it does not add a second one at the same spot.
        Object* runner = Prim(w, "Capsule", {-4.0f + i * 2.0f, 0.8f, 2.0f + (i % 2) * 1.5f}, {0.8f, 0.8f, 0.8f}, teal, true);
        Prim(w, "Sphere", {-4.0f + i * 2.0f, 1.85f, 2.0f + (i % 2) * 1.5f}, {0.6f, 0.6f, 0.6f}, teal);
        (void)runner;
    }
    for (int i = 0; i < 2; ++i) {
        Prim(w, "Capsule", {-3.0f + i * 6.0f, 1.1f, 13}, {1.1f, 1.1f, 1.1f}, pink, true);
        Prim(w, "Cone", {-3.0f + i * 6.0f, 2.3f, 13}, {0.7f, 0.6f, 0.7f}, pink);
    }
    Prim(w, "Cylinder", {5, 0.5f, 7}, {1.2f, 0.5f, 1.2f}, yellow, true);
    Prim(w, "Sphere", {-5.5f, 0.9f, 9}, {1.8f, 1.8f, 1.8f}, blue, true);
    Prim(w, "Cube", {2.5f, 0.6f, 9}, {1.2f, 1.2f, 1.2f}, orange, true, {0, 30, 0});
    // This pane stands between the camera and the confetti's starting point at z 9, so the picture
    // shows blending over things behind it.
    Prim(w, "Cube", {0, 1.5f, 5}, {2, 3, 0.2f}, glass);
    auto tiles = Paint(Color{1, 1, 1, 1});
    tiles->mainTexture = Checker();
    tiles->mainTextureScale = {2, 2};
    Prim(w, "Cube", {-2.5f, 0.6f, 8}, {1.2f, 1.2f, 1.2f}, tiles, true);
    AddEffect(w, ParticlePreset::Confetti, {0, 0.5f, 9});
    AddEffect(w, ParticlePreset::Smoke, {5, 1.0f, 7});
    Object* comet = Prim(w, "Sphere", {0, 1, 0}, {0.4f, 0.4f, 0.4f}, yellow);
    auto* trail = comet->AddComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.35f;
    trail->startColor = Color{1.0f, 0.9f, 0.4f, 0.9f};
    trail->endColor = Color{1.0f, 0.5f, 0.6f, 0};
    // Let the burst rise and the comet swing round before the picture is taken.
    for (int i = 0; i < 50; ++i) {
        // Fifty steps of 0.06 reach 2.94 radians, nearly half a circle: the comet goes from z 8.5
        // to about 3.5, swinging out to x 3.5 on the way. It is moved before each Frame so the
        // trail has a changing path to follow.
        float a = static_cast<float>(i) * 0.06f;
        comet->GetTransform().SetPosition({std::sin(a) * 3.5f, 1.2f + 0.6f * std::sin(a * 2), 6 + std::cos(a) * 2.5f});
        w.Frame(1.0f / 60);
    }

    Rect(ui, 0, 0, kWidth, 70, Color{0.1f, 0.1f, 0.25f, 0.2f});
    Rect(ui, 30, 14, 200, 42, Color::Rgb255(255, 205, 70));
    Rect(ui, 120, 800, 300, 100, Color::Rgb255(46, 178, 160));
    // Added after the button it lies on, since a see-through quad must be drawn later to blend
    // over it.
    Rect(ui, 130, 810, 280, 40, Color{1, 1, 1, 0.25f});
}

// The benchmark's level: a grid of ~150 mixed props over a ground plane, two effects, 200 UI quads.
void BuildBenchScene(World& w, UiDrawList& ui) {
    RegisterPrimitiveMeshes();
    AddCamera(w);
    const char* meshes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Cone"};
    // Meshes and paints are both picked by i % 5, so a shape keeps one colour: every cube is teal
    // and the 30 cones are the half-transparent ones.
    std::shared_ptr<Material> paints[] = {Paint(Color::Rgb255(46, 178, 160)), Paint(Color::Rgb255(245, 90, 140)),
                                          Paint(Color::Rgb255(255, 205, 70)), Paint(Color::Rgb255(90, 150, 235)),
                                          Paint(Color{1, 1, 1, 0.5f})};
    Prim(w, "Plane", {0, 0, 20}, {3, 1, 8}, paints[2]);
    for (int i = 0; i < 150; ++i) {
        // Ten columns run from x -7 to 7.4 and fifteen rows from z 0 to 35.
        float x = -7.0f + static_cast<float>(i % 10) * 1.6f, z = static_cast<float>(i / 10) * 2.5f;
        // Every third prop, 50 of the 150, gets a blob shadow.
        Prim(w, meshes[i % 5], {x, 0.6f, z}, {0.8f, 0.8f, 0.8f}, paints[i % 5], i % 3 == 0);
    }
    AddEffect(w, ParticlePreset::Confetti, {0, 0.5f, 9});
    AddEffect(w, ParticlePreset::Smoke, {3, 1.0f, 7});
    // Half a second of world time gets the effects going. The render benchmarks do not step the
    // world after this, so each timed frame draws the same scene.
    for (int i = 0; i < 30; ++i) w.Frame(1.0f / 60);
    // Twenty rows of ten end at x 536 and y 796, inside the frame, and share one draw command
    // because none has a texture.
    for (int i = 0; i < 200; ++i)
        Rect(ui, static_cast<float>(i % 10) * 54, 200 + static_cast<float>(i / 10) * 30, 50, 26, Color{1, 1, 1, 0.3f});
}

void BM_Render_Null(benchmark::State& state) {
    World world;
    UiDrawList ui;
    BuildBenchScene(world, ui);
    auto renderer = CreateNullRenderer();
    // An untimed first frame, so one-off buffer growth stays out of the allocation count.
    renderer->Render(world, &ui, kWidth, kHeight);
    long before = bench::AllocationCount();
    for (auto _ : state) {
        renderer->Render(world, &ui, kWidth, kHeight);
        benchmark::DoNotOptimize(renderer->Stats().drawCalls);
    }
    // These come from the last frame, which stands for all of them because the scene does not
    // change.
    state.counters["draws"] = renderer->Stats().drawCalls;
    state.counters["tris"] = renderer->Stats().triangles;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    world.Clear();
}
BENCHMARK(BM_Render_Null)->Unit(benchmark::kMicrosecond);

#ifdef RECESS_HAS_PLATFORM

// The lambda runs on the first call only. A failed Create leaves a null pointer stored, so later
// calls return null at once and do not try again.
OffscreenContext* Context() {
    static std::unique_ptr<OffscreenContext> ctx = [] {
        auto c = std::make_unique<OffscreenContext>();
        std::string error;
        if (!c->Create({kWidth, kHeight}, &error)) {
            std::fprintf(stderr, "render bench: no offscreen context: %s\n", error.c_str());
            c.reset();
        }
        return c;
    }();
    return ctx.get();
}

// The benchmark library may enter a benchmark function several times while it settles the
// iteration count, hence the flag. It is set before the work, so a failed attempt is not repeated
// either. The caller must have checked that Context() is not null.
void WriteCheckPictureOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    World world;
    UiDrawList ui;
    BuildCheckScene(world, ui);
    auto renderer = CreateGLRenderer();
    if (!renderer) return;
    Context()->Bind();
    // A few frames, so state one frame leaves behind shows up in the picture.
    for (int i = 0; i < 3; ++i) renderer->Render(world, &ui, kWidth, kHeight);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The file is written only if the pixels were read, and the message appears only if the write
    // succeeded.
    if (renderer->ReadPixels(rgba, w, h) && WritePng("/tmp/render_check.png", w, h, rgba))
        std::fprintf(stderr, "render bench: wrote /tmp/render_check.png (%dx%d, %s)\n", w, h, Context()->Description().c_str());
    world.Clear();
}

// `finish` waits for the driver to draw the frame (llvmpipe rasterises on worker threads, so that
// variant is timed on the wall clock); without it only the submission is timed.
void RenderGL(benchmark::State& state, bool finish) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    WriteCheckPictureOnce();
    World world;
    UiDrawList ui;
    BuildBenchScene(world, ui);
    auto renderer = CreateGLRenderer();
    if (!renderer) {
        state.SkipWithError("GL renderer failed to start");
        return;
    }
    Context()->Bind();
    renderer->Render(world, &ui, kWidth, kHeight);
    // Waits out the warm-up frame, so its drawing does not spill into the timed loop.
    glFinish();
    for (auto _ : state) {
        renderer->Render(world, &ui, kWidth, kHeight);
        if (finish) glFinish();
    }
    // Without a wait in the loop, submitted frames may still be queued here. They are drained
    // after timing ends and before the renderer is destroyed.
    if (!finish) glFinish();
    state.counters["draws"] = renderer->Stats().drawCalls;
    state.counters["tris"] = renderer->Stats().triangles;
    world.Clear();
}

void BM_Render_GL_Submit(benchmark::State& state) { RenderGL(state, false); }
void BM_Render_GL_Finish(benchmark::State& state) { RenderGL(state, true); }
BENCHMARK(BM_Render_GL_Submit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render_GL_Finish)->Unit(benchmark::kMicrosecond)->UseRealTime();

#endif

}  // namespace
