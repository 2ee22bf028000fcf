/*
 * Drives a World through short scripted scenarios and checks what its components logged. A Probe
 * component appends each lifecycle call to one global list, so most tests act on objects, advance
 * with Frame and compare the list, or a count over it, with the expected calls. The fixture owns
 * the World, empties the list before each test and clears the global clock, sequencer and content
 * cache around it. Objects come from the fixture's own helper, from CreateObject, from a cloned
 * template, from a scene builder or from JSON.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "core/archive.h"
#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "time/clock.h"
#include "time/sequencer.h"

using namespace eng;

namespace {

// Entries read "label.Method" in call order. The list is global, so SetUp must empty it, and a
// test that cares only about later calls clears it again midway.
std::vector<std::string> gEvents;

struct Probe : Behaviour<Probe> {
    static constexpr const char* kTypeName = "Probe";
    std::string label = "p";
    Ref<Object> target;
    Ref<Probe> peer;
    std::vector<Ref<Object>> list;
    int number = 0;
    // The names passed here are the keys the content test uses in its JSON, and a bad value is
    // reported under the same name, as in "Probe.number".
    void Serialize(Archive& a) override {
        a("label", label);
        a("target", target);
        a("peer", peer);
        a("list", list);
        a("number", number);
    }
    void Awake() override { gEvents.push_back(label + ".Awake"); }
    void OnEnable() override { gEvents.push_back(label + ".OnEnable"); }
    void Start() override { gEvents.push_back(label + ".Start"); }
    void Update() override { gEvents.push_back(label + ".Update"); }
    void OnDisable() override { gEvents.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        GameClock().Reset();
        // Lets JSON name the type as "Probe". Stepper needs no such entry because it is only added
        // from code.
        ComponentRegistry::Add<Probe>();
    }
    void TearDown() override {
        world.Clear();
        GameSequencer().Clear();
        Content::ClearCache();
    }
    // The label is set between BeginBuild and EndBuild because Awake and OnEnable log it; woken
    // any earlier, the probe would log the default "p.Awake".
    Probe* Make(const std::string& label, Transform* parent = nullptr) {
        world.BeginBuild();
        Object* o = world.CreateObject(label, parent);
        Probe* p = o->AddComponent<Probe>();
        p->label = label;
        world.EndBuild(o);
        return p;
    }
    World world;
};

TEST_F(WorldTest, LifecycleRunsInOrderAndDestructionWaitsForTheFrameEnd) {
    // This outer build encloses the ones inside Make, and the two roots are then woken by hand, a
    // before b. Start is not expected until the first Frame.
    world.BeginBuild();
    Probe* a = Make("a");
    Probe* b = Make("b");
    world.EndBuild(nullptr);
    world.WakeRoot(a->GetObject());
    world.WakeRoot(b->GetObject());
    world.Frame(1 / 60.f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                 "b.Start", "a.Update", "b.Update"}));
    Ref<Object> ref = a->GetObject();
    gEvents.clear();
    // Destroy only marks the object: a still gets its Update in the next frame, and OnDisable and
    // OnDestroy follow after b.Update. The Ref turns false once that frame is over.
    world.Destroy(a->GetObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    world.Frame(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy"}));
}

// Counts its fixed steps only: its Update and LateUpdate are the empty defaults.
struct Stepper : Behaviour<Stepper> {
    static constexpr const char* kTypeName = "Stepper";
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(WorldTest, ComponentsLeaveAndRejoinTheFramesWorkWithoutEverRunningTwice) {
    Probe* p = Make("p");
    Object* o = world.CreateObject("stepper");
    auto* s = o->AddComponent<Stepper>();
    // A frame of 0.02 s is expected to give exactly one fixed step, so two frames make steps 2 and
    // the later third one makes it 3.
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(s->steps, 2);  // its idle Update does not keep it from its steps
    // Switched off and on, and its object too, within one frame: still one Update per frame.
    for (int i = 0; i < 3; ++i) {
        // Each pass leaves and rejoins twice, once through the component and once through its
        // object, so six rejoins must still end in a single Update.
        p->SetEnabled(false);
        p->SetEnabled(true);
        p->GetObject()->SetActive(false);
        p->GetObject()->SetActive(true);
    }
    gEvents.clear();
    world.Frame(0.02f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "p.Update"), 1);
    EXPECT_EQ(s->steps, 3);
    // Off for a frame, then back: it rejoins.
    p->SetEnabled(false);
    gEvents.clear();
    world.Frame(0.02f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "p.Update"), 0);
    p->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "p.Update"), 1);
    // A parent switched off takes its children out of the frame and back in with it.
    Probe* child = Make("child", &p->GetTransform());
    world.Frame(0.02f);
    p->GetObject()->SetActive(false);
    // The child's own switches were not touched; it counts as inactive because its parent is.
    EXPECT_FALSE(child->IsActiveAndEnabled());
    gEvents.clear();
    world.Frame(0.02f);
    EXPECT_TRUE(gEvents.empty() || std::count(gEvents.begin(), gEvents.end(), "child.Update") == 0);
    p->GetObject()->SetActive(true);
    EXPECT_TRUE(child->IsActiveAndEnabled());
    gEvents.clear();
    world.Frame(0.02f);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "child.Update"), 1);
}

TEST_F(WorldTest, InactiveObjectsWakeOnFirstActivationAndComponentsAreFoundAcrossTheHierarchy) {
    Probe* root = Make("root");
    Object* child = world.CreateObject("child", &root->GetTransform());
    // Switched off before deep is added beneath it, so deep is built in an inactive branch and
    // logs nothing until line-up with an active parent.
    child->SetActive(false);
    Probe* deep = Make("deep", &child->GetTransform());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"root.Awake", "root.OnEnable"}));
    EXPECT_EQ(root->GetObject()->GetComponentInChildren<Probe>(), root);
    std::vector<Probe*> all;
    root->GetObject()->GetComponentsInChildren<Probe>(all);
    // By default the search skips inactive branches and finds only root; passing true adds deep.
    EXPECT_EQ(all.size(), 1u);
    all.clear();
    root->GetObject()->GetComponentsInChildren<Probe>(all, true);
    EXPECT_EQ(all.size(), 2u);
    // The upward search begins at the object itself, so deep finds its own Probe.
    EXPECT_EQ(deep->GetObject()->GetComponentInParent<Probe>(), deep);
    child->SetActive(true);
    EXPECT_EQ(gEvents.back(), "deep.OnEnable");
    child->SetActive(false);
    EXPECT_EQ(gEvents.back(), "deep.OnDisable");
}

TEST_F(WorldTest, TransformsComposeAndReparentKeepsWorldPose) {
    Object* parent = world.CreateObject("parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEuler({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    Object* child = world.CreateObject("child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0), then
    // moved by 10 to (12, 0, 0).
    Vec3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_NEAR(child->GetTransform().Forward().x, 1, 1e-4);
    // With true the world pose is kept, so the parent's scale of 2 has to move into the child's
    // local scale.
    child->GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child->GetTransform().Position().x, 12, 1e-4);
    EXPECT_NEAR(child->GetTransform().LocalScale().x, 2, 1e-4);
    child->GetTransform().SetLocalEuler({0, 270, 0});
    // Compared exactly: the angle must read back as it was set, not as the equivalent -90.
    EXPECT_EQ(child->GetTransform().LocalEuler().y, 270);
    Vec3 back = parent->GetTransform().InverseTransformPoint(parent->GetTransform().TransformPoint({1, 2, 3}));
    EXPECT_NEAR(back.y, 2, 1e-4);
}

TEST_F(WorldTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    Object* outside = world.CreateObject("outside");
    Object* tmpl = world.CreateAsset("tmpl");
    world.BeginBuild();
    Object* inner = world.CreateObject("inner", &tmpl->GetTransform());
    Probe* a = tmpl->AddComponent<Probe>();
    a->label = "t";
    a->target = inner;
    // One reference inside the template and one outside it, so a single list exercises both rules
    // of cloning.
    a->list = {Ref<Object>(inner), Ref<Object>(outside)};
    Probe* b = inner->AddComponent<Probe>();
    b->label = "u";
    a->peer = b;
    world.EndBuild(nullptr);
    EXPECT_TRUE(gEvents.empty());  // templates never wake

    Object* clone = world.Instantiate(*tmpl);
    Probe* ca = clone->GetComponent<Probe>();
    Object* cInner = clone->GetTransform().Find("inner")->GetObject();
    EXPECT_EQ(ca->target.Get(), cInner);
    EXPECT_EQ(ca->peer.Get(), cInner->GetComponent<Probe>());
    EXPECT_EQ(ca->list[0].Get(), cInner);
    EXPECT_EQ(ca->list[1].Get(), outside);
    EXPECT_NE(clone->GetInstanceID(), tmpl->GetInstanceID());
    // The labels are already copied when the clone wakes, and the parent wakes before its child.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"t.Awake", "t.OnEnable", "u.Awake", "u.OnEnable"}));
}

TEST_F(WorldTest, ScenesReplaceNonPersistentObjectsAndAsyncLoadsWaitForActivation) {
    int builds = 0;
    world.SetSceneBuilder([&](World& w, const std::string& name) {
        ++builds;
        Make(name + "-obj");
        (void)w;
        return true;
    });
    // Builds at once, without a Frame: Splash-obj can be looked up straight afterwards.
    world.SwitchScene("Splash");
    Probe* keeper = Make("keeper");
    world.DontDestroyOnLoad(keeper->GetObject());
    Ref<Object> splashObj = world.Find("Splash-obj");
    auto op = world.LoadSceneAsync("Game");
    op->allowSceneActivation = false;
    // With activation held back, no number of these frames may finish the load or remove the old
    // scene's objects.
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(splashObj);
    op->allowSceneActivation = true;
    world.Frame(1 / 60.f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(splashObj);
    EXPECT_TRUE(world.Find("Game-obj"));
    EXPECT_TRUE(world.Find("keeper"));
    EXPECT_EQ(world.ActiveSceneName(), "Game");
    world.LoadScene("Game");
    world.Frame(1 / 60.f);
    // Splash, Game and Game again: loading the active scene by name rebuilds it.
    EXPECT_EQ(builds, 3);
    // The keeper and one Game-obj; the first Game-obj went with the reload.
    EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(WorldTest, ContentBuildsObjectsWithFieldsAndReportsBadOnes) {
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel l, const std::string& s) { if (l == LogLevel::Error) errors.push_back(s); });
    Json node = Json::parse(R"({"name":"root","components":[{"type":"Probe","label":"r","target":"#kid","number":"x"}],
        "children":[{"name":"kid","id":"kid","position":[1,2,3],"components":[{"type":"Nope"}]}]})");
    Object* root = Content::Build(world, node, "test.json");
    // The sink captures a local by reference, so it is removed before the ASSERT below, which can
    // leave the test early.
    Log::SetSink(nullptr);
    ASSERT_TRUE(root);
    Probe* p = root->GetComponent<Probe>();
    EXPECT_EQ(p->label, "r");
    EXPECT_EQ(p->target->name, "kid");
    EXPECT_EQ(p->target->GetTransform().LocalPosition().y, 2);
    ASSERT_EQ(errors.size(), 2u);
    // The child's unknown type is reported before the root's bad field, although the root comes
    // first in the JSON: fields are read after the objects exist, which also lets "#kid" find a
    // child. Neither error stops the build or the other fields.
    EXPECT_NE(errors[0].find("test.json: root/kid: unknown component type \"Nope\""), std::string::npos);
    EXPECT_NE(errors[1].find("test.json: root/Probe.number: expected a whole number"), std::string::npos);
}

}  // namespace
