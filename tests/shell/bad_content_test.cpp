// Content that cannot play: each fault is told with its file and field, and the game goes on
// instead of waiting for a level that never ends.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "game_fixture.h"
#include "shell/level_controller.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

// A kind whose level needs one link to be played, as red light needs its player's character.
class RunnerLevel : public eng::Behaviour<RunnerLevel, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "RunnerLevel";
    eng::Ref<eng::Object> runner;
    void Serialize(eng::Archive& a) override {
        SingleLevelController::Serialize(a);
        a.Required("runner", runner);
    }
    const char* MissingToPlay() const override { return runner ? nullptr : "runner"; }
};

std::string RunnerTemplate(int n, bool linked) {
    nlohmann::json level = {{"type", "RunnerLevel"}, {"GameType", 0}};
    if (linked) level["runner"] = "#runner";
    nlohmann::json node = {{"name", "Level_" + std::to_string(n)},
                           {"components", {level}},
                           {"children", {{{"name", "Runner"}, {"id", "runner"}}}}};
    return node.dump();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Collects the error lines logged while it lives.
struct Errors {
    std::vector<std::string> lines;
    Errors() {
        eng::Log::SetSink([this](eng::LogLevel level, const std::string& line) {
            if (level == eng::LogLevel::Error) lines.push_back(line);
        });
    }
    ~Errors() { eng::Log::SetSink(nullptr); }
    std::string All() const {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }
};

// A position or angle past a float's range, or a scale of zero on an axis, is refused with the
// file, the object and the field; the object keeps its default there and takes the rest.
TEST(BadContent, TransformValuesThatCannotPlayAreRefused) {
    struct Case {
        const char* node;
        const char* message;  // "" when taken
        eng::Vec3 position, euler, scale;
    } cases[] = {
        {R"({"name":"Crate","position":[0,1e39,0],"scale":[2,2,2]})", "Crate: position: [0,1e+39,0] is past the range of a float",
         {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
        {R"({"name":"Crate","position":[-1e300,0,0]})", "Crate: position: ", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {R"({"name":"Crate","euler":[0,1e300,0],"position":[1,2,3]})", "Crate: euler: ", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
        {R"({"name":"Crate","scale":[0,0,0]})", "Crate: scale: [0,0,0] is zero on an axis", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {R"({"name":"Crate","scale":[3,0.0,3]})", "Crate: scale: ", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        // Mirrored, far out and flat-but-not-zero all play.
        {R"({"name":"Crate","position":[1e30,0,-5],"scale":[-1,1e-3,1]})", "", {1e30f, 0, -5}, {0, 0, 0}, {-1, 1e-3f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        eng::World world;
        Errors errors;
        eng::Object* o = eng::Content::Build(world, nlohmann::json::parse(c.node), "bad/Crate.json");
        ASSERT_TRUE(o);
        const eng::Transform& t = o->GetTransform();
        EXPECT_EQ(t.LocalPosition(), c.position);
        EXPECT_EQ(t.LocalScale(), c.scale);
        eng::Vec3 euler = t.LocalEuler();
        EXPECT_NEAR(euler.x, c.euler.x, 1e-3f);
        EXPECT_NEAR(euler.y, c.euler.y, 1e-3f);
        if (*c.message == 0) {
            EXPECT_TRUE(errors.lines.empty()) << errors.All();
            continue;
        }
        ASSERT_EQ(errors.lines.size(), 1u) << errors.All();
        EXPECT_NE(errors.lines[0].find(std::string("bad/Crate.json: ") + c.message), std::string::npos) << errors.lines[0];
    }
}

class UnplayableLevels : public ::testing::Test {
protected:
    void SetUp() override {
        eng::ComponentRegistry::Add<RunnerLevel>();
        content = MakeTempDir();
        ASSERT_EQ(std::system(("mkdir -p '" + content + "/StageLevel'").c_str()), 0);
        eng::Content::SetRoot(content);
        levels = world.CreateObject("Levels")->AddComponent<LevelController>();
    }
    void TearDown() override {
        world.Clear();
        eng::Content::ClearCache();
        LevelController::SetInstance(nullptr);
        SingleLevelController::SetCurrent(nullptr);
        (void)std::system(("rm -rf '" + content + "'").c_str());
    }
    void Templates(const std::vector<bool>& linked) {
        for (size_t i = 0; i < linked.size(); ++i)
            WriteFile(content + "/StageLevel/Level_" + std::to_string(i + 1) + ".json", RunnerTemplate(int(i) + 1, linked[i]));
    }
    std::string content;
    eng::World world;
    LevelController* levels = nullptr;
};

// A template that lacks what its level needs is reported and passed over for the next level, round
// the templates if need be; with none playable the level stays as asked, with nothing to set up.
TEST_F(UnplayableLevels, ArePassedOverForTheNextLevel) {
    Templates({false, true, false});
    struct Case {
        int asked, played;
        std::vector<int> passedOver;
    } cases[] = {{1, 2, {1}}, {2, 2, {}}, {3, 5, {3, 4}}, {6, 8, {6, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Errors errors;
        EXPECT_EQ(levels->LoadLevel(c.asked, 3, false), c.played);
        EXPECT_EQ(levels->CurrentLevel, c.played);
        ASSERT_TRUE(levels->LoadedLevel);
        EXPECT_EQ(levels->LoadedLevel->GetObject()->name, "Level_2");
        std::string all = errors.All();
        for (int n : c.passedOver) {
            int index = LevelController::TemplateIndex(n, 3);
            std::string line = content + "/StageLevel/Level_" + std::to_string(index) + ".json: Level_" +
                               std::to_string(index) + "/RunnerLevel.runner: required to play, but not set; level " +
                               std::to_string(n) + " is passed over";
            EXPECT_NE(all.find(line), std::string::npos) << all;
        }
        int told = 0;
        for (const std::string& l : errors.lines) told += l.find("required to play") != std::string::npos;
        EXPECT_EQ(told, static_cast<int>(c.passedOver.size())) << all;
    }

    // A template that will not read, or reads without a level on its root, is passed over too.
    Templates({true, true, true});
    WriteFile(content + "/StageLevel/Level_1.json", "{\"name\": \"Level_1\", \"components\": []}");
    ASSERT_EQ(std::system(("rm '" + content + "/StageLevel/Level_2.json'").c_str()), 0);
    eng::Content::ClearCache();
    {
        Errors errors;
        EXPECT_EQ(levels->LoadLevel(1, 3, false), 3);
        ASSERT_TRUE(levels->LoadedLevel);
        EXPECT_EQ(levels->LoadedLevel->GetObject()->name, "Level_3");
        EXPECT_NE(errors.All().find("Level_1.json: the template's root has no level controller; level 1 is passed over"),
                  std::string::npos) << errors.All();
        EXPECT_NE(errors.All().find("Level_2.json: level 2 is passed over"), std::string::npos) << errors.All();
    }

    Templates({false, false, false});
    eng::Content::ClearCache();
    Errors errors;
    EXPECT_EQ(levels->LoadLevel(2, 3, false), 2);
    EXPECT_EQ(levels->CurrentLevel, 2);
    EXPECT_FALSE(levels->LoadedLevel);
    int told = 0;
    for (const std::string& l : errors.lines) told += l.find("required to play") != std::string::npos;
    EXPECT_EQ(told, 3) << "each template once";
}

// Booted on content whose first level cannot be played, the game reports it and opens on the
// second level's home screen instead of a level that would never end.
class UnplayableFirstLevel : public GameFixture {};

TEST_F(UnplayableFirstLevel, TheGameOpensOnTheNextLevel) {
    std::string content = MakeTempDir();
    ASSERT_EQ(std::system(("cp -r '" RECESS_CONTENT_DIR "'/. '" + content + "'").c_str()), 0);
    WriteFile(content + "/StageLevel/Level_1.json", RunnerTemplate(1, false));
    AnswerSkinOfferEarlier();
    Errors errors;
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.contentDir = content;
    ASSERT_TRUE(Boot(o));
    eng::ComponentRegistry::Add<RunnerLevel>();
    ToHomeScreen();
    EXPECT_EQ(Stage()->currentLevel, 2);
    EXPECT_EQ(LevelController::Instance()->Level->GetObject()->name, "Level_2");
    EXPECT_NE(errors.All().find("Level_1.json: Level_1/RunnerLevel.runner: required to play, but not set; level 1 is passed over"),
              std::string::npos)
        << errors.All();
    (void)std::system(("rm -rf '" + content + "'").c_str());
}

TEST_F(UnplayableFirstLevel, ARedLightWithoutItsPlayerIsPassedOver) {
    std::string content = MakeTempDir();
    ASSERT_EQ(std::system(("cp -r '" RECESS_CONTENT_DIR "'/. '" + content + "'").c_str()), 0);
    const std::string level1 = content + "/StageLevel/Level_1.json";
    ASSERT_EQ(std::system(("sed -i '/\"playerCharacter\": \"#player\",/d' '" + level1 + "'").c_str()), 0);
    AnswerSkinOfferEarlier();
    Errors errors;
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.contentDir = content;
    ASSERT_TRUE(Boot(o));
    ToHomeScreen();
    EXPECT_EQ(Stage()->currentLevel, 2);
    EXPECT_NE(errors.All().find("playerCharacter: required to play, but not set; level 1 is passed over"), std::string::npos)
        << errors.All();
    (void)std::system(("rm -rf '" + content + "'").c_str());
}

// What the game ships reads clean: every template builds without a single content error (an
// override naming a component the prop no longer has, a link to nothing), so a renamed piece is
// caught here and not as a prop quietly left at its defaults.
class ShippedContent : public GameFixture {};

TEST_F(ShippedContent, EveryTemplateLoadsWithoutAContentError) {
    Launch();
    Errors errors;
    int loaded = 0;
    for (int n = 1;; ++n) {
        std::string path = "StageLevel/Level_" + std::to_string(n);
        std::ifstream file(std::string(RECESS_CONTENT_DIR) + "/" + path + ".json");
        if (!file) break;
        EXPECT_TRUE(eng::Content::LoadPrefab(eng::GameWorld(), path)) << path;
        ++loaded;
    }
    EXPECT_GT(loaded, 20);
    EXPECT_TRUE(errors.lines.empty()) << errors.All();
}

}  // namespace
}  // namespace game::testing
