// The content loader's reports on bad files (naming the file, the object path and the field, then
// going on with the rest) and template copies with their overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bad_files.h"
#include "core/archive.h"
#include "core/content.h"
#include "core/log.h"
#include "core/world.h"

using namespace eng;

namespace {

// A nested value read through its own Serialize, both as a single field and as a list element of
// Gadget. The defaults matter: a key absent from the JSON leaves 1 and 0 in place, so the tests
// write other values to prove that a key was read.
struct Spring {
    float stiffness = 1;
    int coils = 0;
    void Serialize(Archive& a) {
        a("stiffness", stiffness);
        a("coils", coils);
    }
};

// The component every scene here carries, with one field for each way of reading: plain values, an
// optional and a required link, a nested struct, a list of structs and a key fetched by hand.
// Content names it by kTypeName, so the "type" texts in the JSON must match that.
struct Gadget : Behaviour<Gadget> {
    static constexpr const char* kTypeName = "Gadget";
    std::string label = "default";
    int number = 0;
    Ref<Object> target;
    Ref<Object> must;
    Spring spring;
    std::vector<Spring> springs;
    std::string freeForm;  // read by hand, as components with free-form data do
    bool numberGiven = false;
    void Serialize(Archive& a) override {
        a("label", label);
        a("number", number);
        numberGiven = a.Find("number") != nullptr;  // a key read twice still leaves others unread
        a("target", target);
        // A missing key and an explicit null end in the same "required, but not set" report,
        // whereas the plain link above may stay empty without one.
        a.Required("must", must);
        a("spring", spring);
        a("springs", springs);
        // Looking the key up with Find is enough for it to count as read, so "freeForm" raises no
        // unknown-key report. The is_string check comes first because get<std::string> throws on
        // any other JSON type.
        if (const Json* j = a.Find("freeForm"); j && j->is_string()) freeForm = j->get<std::string>();
    }
};

// A content folder of its own, with the errors logged while it is read.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Add<Gadget>();
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/recess-content-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_TRUE(d);
        dir = d;
        std::filesystem::create_directories(dir + "/scenes");
        savedRoot = Content::Root();
        Content::SetRoot(dir);
        // Only errors are kept, so warnings and plain lines don't disturb the exact counts the
        // tests make.
        Log::SetSink([this](LogLevel l, const std::string& s) {
            if (l == LogLevel::Error) errors.push_back(s);
        });
    }
    // The sink captures this fixture, so it is detached first, before anything it writes to goes
    // away. The root and the template cache belong to Content and outlive the fixture; both are
    // reset because the next test has its own folder and reuses names such as "Box".
    void TearDown() override {
        Log::SetSink(nullptr);
        world.Clear();
        Content::ClearCache();
        Content::SetRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    // Takes a path relative to the content folder, without ".json", and replaces a file already
    // there. The temporary stream closes at the end of the statement, so the text is on disk
    // before a loader opens it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(dir + "/" + path + ".json") << text;
    }
    // Null when the object is missing and also when it has no Gadget, so callers assert on the
    // result before using it.
    Gadget* GadgetAt(const std::string& name) {
        Object* o = world.Find(name);
        return o ? o->GetComponent<Gadget>() : nullptr;
    }
    std::string dir, savedRoot;
    std::vector<std::string> errors;
    World world;
};

// A node that loads cleanly; each bad case changes a part of it.
constexpr const char* kThing = R"({"name": "thing", "components": [{"type": "Gadget", "label": "ok", "must": "#anchor"}]})";
// Root and lid refer to each other by the template's own names, "Box/Lid" and "Box". A copy under
// another name must still resolve both within itself. Number 1 and label "lid" are the values the
// override test expects in an unchanged copy.
constexpr const char* kTemplate = R"({"name": "Box", "components": [{"type": "Gadget", "must": "Box/Lid", "number": 1}],
    "children": [{"name": "Lid", "components": [{"type": "Gadget", "label": "lid", "must": "Box"}]}]})";

// Runs one scene per fault, each with a good anchor before the bad node and a good object after
// it. Every fault must give exactly one error, and must cost neither the rest of its own node nor
// the object that follows.
TEST_F(ContentTest, BadContentIsReportedWithFileObjectAndFieldAndTheRestStillLoads) {
    Write("Box", kTemplate);
    struct Case {
        const char* what;
        // Must be named "bad" and set number to 3 on its Gadget in a part that is still valid,
        // since the loop checks both. In the template cases an override does this, placed after
        // the faulty one where there are two.
        const char* node;      // one bad object node of the scene
        const char* expected;  // the report, after "<file>: "
    };
    // List positions in the reports count from zero: with springs [{"coils": 1}, {"coil": 2}] the
    // fault is in springs[1]. For coils, 3000000000 passes the int limit of 2147483647 and the
    // report gives the range, while 1e300 fits no integer type and is only told to be a whole
    // number.
    const Case cases[] = {
        {"unknown component key",
         R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "lable": "x", "number": 3}]})",
         "bad/Gadget.lable: unknown key"},
        {"unknown node key", R"({"name": "bad", "colour": "red", "position": [1, 2, 3],
         "components": [{"type": "Gadget", "must": "#anchor", "number": 3}]})",
         "bad: colour: unknown key"},
        {"key inside a nested struct",
         R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "number": 3, "spring": {"coils": 2, "stiff": 4}}]})",
         "bad/Gadget.spring.stiff: unknown key"},
        {"key inside a list of structs",
         R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "number": 3, "springs": [{"coils": 1}, {"coil": 2}]}]})",
         "bad/Gadget.springs[1].coil: unknown key"},
        {"required link missing", R"({"name": "bad", "components": [{"type": "Gadget", "number": 3}]})",
         "bad/Gadget.must: required, but not set"},
        {"required link null", R"({"name": "bad", "components": [{"type": "Gadget", "must": null, "number": 3}]})",
         "bad/Gadget.must: required, but not set"},
        {"link to nothing", R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "target": "#nobody", "number": 3}]})",
         "bad/Gadget.target: no object at \"#nobody\""},
        {"override of a missing child", R"({"name": "bad", "prefab": "Box",
         "overrides": [{"path": "Lit", "component": "Gadget", "fields": {"label": "x"}}, {"component": "Gadget", "fields": {"number": 3}}]})",
         "bad: overrides[0].path: no object \"Lit\" in the template"},
        {"override of a missing component", R"({"name": "bad", "prefab": "Box",
         "overrides": [{"path": "Lid", "component": "Gizmo", "fields": {"label": "x"}}, {"component": "Gadget", "fields": {"number": 3}}]})",
         "bad: overrides[0].component: no component \"Gizmo\" on \"bad/Lid\""},
        {"unknown key in an override's fields", R"({"name": "bad", "prefab": "Box",
         "overrides": [{"component": "Gadget", "fields": {"number": 3, "numbr": 4}}]})",
         "bad/Gadget.numbr: unknown key"},
        {"component type not a text",
         R"({"name": "bad", "components": [{"type": 7}, {"type": "Gadget", "must": "#anchor", "number": 3}]})",
         "bad: components: type: expected a text"},
        {"override path not a text", R"({"name": "bad", "prefab": "Box",
         "overrides": [{"path": ["Lid"], "component": "Gadget", "fields": {"label": "x"}}, {"component": "Gadget", "fields": {"number": 3}}]})",
         "bad: overrides[0]: path: expected a text"},
        {"whole number beyond its field",
         R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "number": 3, "spring": {"coils": 3000000000}}]})",
         "bad/Gadget.spring.coils: expected a whole number from -2147483648 to 2147483647"},
        {"whole number written as a float beyond any integer",
         R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "number": 3, "spring": {"coils": 1e300}}]})",
         "bad/Gadget.spring.coils: expected a whole number"},
        {"number beyond a float",
         R"({"name": "bad", "components": [{"type": "Gadget", "must": "#anchor", "number": 3, "spring": {"stiffness": -1e300}}]})",
         "bad/Gadget.spring.stiffness: expected a number within the range of a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        // Objects of the previous case share the names "bad" and "thing", so a lookup could find a
        // stale one if the world were not emptied. The template cache can stay, as Box.json is the
        // same for all cases.
        world.Clear();
        Write("scenes/Case", std::string(R"({"objects": [{"name": "anchor", "id": "anchor"}, )") + c.node + ", " + kThing + "]}");
        // A fault inside a node doesn't make the build fail: the result is true and the fault
        // shows up only in the log.
        EXPECT_TRUE(Content::BuildScene(world, "Case"));
        // Asserted rather than expected, because the next line indexes the first error.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(errors[0], dir + "/scenes/Case.json: " + c.expected);
        // The bad object's good fields and the objects after it are read all the same.
        ASSERT_TRUE(GadgetAt("bad"));
        // 3 differs from both the field's default of 0 and the template's 1, so it can only have
        // come from the node itself.
        EXPECT_EQ(GadgetAt("bad")->number, 3);
        ASSERT_TRUE(GadgetAt("thing"));
        EXPECT_EQ(GadgetAt("thing")->label, "ok");
        EXPECT_EQ(GadgetAt("thing")->must.Get(), world.Find("anchor"));
    }
}

// The counterpart of the bad cases: valid node keys, nested structs, lists and a key read by hand
// must log nothing. The link here uses the object's name, "anchor", where the other scenes use its
// id, "#anchor".
TEST_F(ContentTest, EveryKeyReadIsQuietWhetherReadByAFieldOrByHand) {
    Write("scenes/Clean", R"({"objects": [{"name": "anchor", "id": "anchor", "tag": "Player", "active": true,
        "euler": [0, 90, 0], "scale": [1, 1, 1], "children": [],
        "components": [{"type": "Gadget", "must": "anchor", "freeForm": "by hand", "spring": {"coils": 4},
                        "springs": [{"stiffness": 2, "coils": 1}]}]}]})");
    EXPECT_TRUE(Content::BuildScene(world, "Clean"));
    // The message after << is evaluated only when the check fails, so errors[0] is never touched
    // while the list is empty.
    EXPECT_TRUE(errors.empty()) << errors[0];
    Gadget* g = GadgetAt("anchor");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->freeForm, "by hand");
    EXPECT_EQ(g->spring.coils, 4);
    ASSERT_EQ(g->springs.size(), 1u);
    EXPECT_EQ(g->springs[0].stiffness, 2);
}

TEST_F(ContentTest, OverridesChangeOneCopyAndLeaveTheTemplateAndOtherCopiesAlone) {
    Write("Box", kTemplate);
    // The lid of "first" links to "#plain", the id of an object listed after it, so the link can
    // be settled only once the later object exists.
    Write("scenes/Copies", R"({"objects": [
        {"name": "first", "prefab": "Box", "overrides": [
            {"component": "Gadget", "fields": {"number": 7, "spring": {"coils": 3}}},
            {"path": "Lid", "component": "Gadget", "fields": {"label": "open", "target": "#plain"}}]},
        {"name": "second", "id": "plain", "prefab": "Box"}]})");
    EXPECT_TRUE(Content::BuildScene(world, "Copies"));
    EXPECT_TRUE(errors.empty()) << errors[0];
    Object* first = world.Find("first");
    Object* second = world.Find("second");
    ASSERT_TRUE(first && second);
    // Looks the lid up below the given object, not by name in the world, where both copies have a
    // "Lid". It checks nothing for null, so a copy without its lid would crash here.
    auto lidOf = [](Object* o) { return o->GetTransform().Find("Lid")->GetObject()->GetComponent<Gadget>(); };
    EXPECT_EQ(first->GetComponent<Gadget>()->number, 7);
    EXPECT_EQ(first->GetComponent<Gadget>()->spring.coils, 3);
    EXPECT_EQ(lidOf(first)->label, "open");
    EXPECT_EQ(lidOf(first)->target.Get(), second);
    // The copy's own references still point inside the copy.
    EXPECT_EQ(first->GetComponent<Gadget>()->must.Get(), first->GetTransform().Find("Lid")->GetObject());

    EXPECT_EQ(second->GetComponent<Gadget>()->number, 1);
    EXPECT_EQ(second->GetComponent<Gadget>()->spring.coils, 0);
    EXPECT_EQ(lidOf(second)->label, "lid");
    EXPECT_FALSE(lidOf(second)->target);

    // Asked for after the scene is built, so an override written into the shared template instead
    // of the copy would show up here as number 7 or label "open".
    const Prefab* box = Content::LoadPrefab(world, "Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->root->GetComponent<Gadget>()->number, 1);
    EXPECT_EQ(lidOf(box->root)->label, "lid");
}

// A template file that no content file could be is a content error naming it; the scene that
// uses it still loads the rest.
TEST_F(ContentTest, TemplateFileThatCannotBeReadIsReportedAndTheRestLoads) {
    const std::string bad = dir + "/Bad.json";
    Write("scenes/Case", std::string(R"({"objects": [{"name": "anchor", "id": "anchor"}, {"name": "bad", "prefab": "Bad"}, )") + kThing + "]}");
    for (const badfiles::BadFile& b : badfiles::kAll) {
        SCOPED_TRACE(b.what);
        badfiles::Make(b, bad);
        errors.clear();
        world.Clear();
        // The same file name holds something different in each round, so the cache is emptied to
        // have it read anew.
        Content::ClearCache();
        // The build runs on another thread, but WithoutHanging returns only once that thread is
        // done, so world and errors are never used from both at once.
        badfiles::WithoutHanging(bad, [&] { EXPECT_TRUE(Content::BuildScene(world, "Case")); });
        EXPECT_TRUE(badfiles::Told(errors, bad, b.reason)) << (errors.empty() ? "nothing logged" : errors[0]);
        // Unlike a node with one bad field, a node whose template can't be read leaves no object
        // at all.
        EXPECT_FALSE(world.Find("bad"));
        ASSERT_TRUE(GadgetAt("thing"));
        EXPECT_EQ(GadgetAt("thing")->must.Get(), world.Find("anchor"));
    }
}

// A template that reaches itself must be cut at the node that closes the circle, with one report,
// while its siblings still load.
TEST_F(ContentTest, TemplateThatIncludesItselfIsReportedWithTheWayRoundAndTheRestLoads) {
    struct Case {
        const char* what;
        const char* a;       // template A, used by the scene
        const char* b;       // template B, when A reaches itself through it
        const char* report;  // after "<folder>/"
        const char* built;   // below the scene's copy of A: the part that loads
        const char* cut;     // the node that would close the circle
    };
    // In the second case A's child "toB" loads B, whose child "back" asks for A while A is still
    // being read. The report names A.json and lists the way round as B -> A; "toB/back" is dropped
    // and "toB/kept" stays.
    const Case cases[] = {
        {"directly", R"({"name": "A", "children": [{"name": "self", "prefab": "A"}, {"name": "kept"}]})", nullptr,
         "A.json: prefab: includes itself", "kept", "self"},
        {"through another", R"({"name": "A", "children": [{"name": "toB", "prefab": "B"}]})",
         R"({"name": "B", "children": [{"name": "back", "prefab": "A"}, {"name": "kept"}]})",
         "A.json: prefab: includes itself through B -> A", "toB/kept", "toB/back"},
    };
    Write("scenes/Case", std::string(R"({"objects": [{"name": "anchor", "id": "anchor"}, {"name": "a", "prefab": "A"}, )") + kThing + "]}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("A", c.a);
        if (c.b) Write("B", c.b);
        errors.clear();
        world.Clear();
        // A.json is rewritten for each case, so a template kept from the case before would hide
        // the new text.
        Content::ClearCache();
        EXPECT_TRUE(Content::BuildScene(world, "Case"));
        // Compares the whole list, so a second report of the same circle, for instance from B's
        // side, fails as well.
        EXPECT_EQ(errors, std::vector<std::string>{dir + "/" + c.report});
        Object* a = world.Find("a");
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->GetTransform().Find(c.built));
        EXPECT_FALSE(a->GetTransform().Find(c.cut));
        ASSERT_TRUE(GadgetAt("thing"));
        EXPECT_EQ(GadgetAt("thing")->must.Get(), world.Find("anchor"));
    }
}

}  // namespace
