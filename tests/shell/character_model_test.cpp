/*
 * Checks the built character model and the animator controller that poses it. The fixture builds
 * one model per test, and a test fetches two components from its root: the Animator, which poses a
 * body through Play and Advance, and the CharacterLiveAssetController, which picks the body and
 * headset on show. No frames are run here, so a pose changes just when a test advances the
 * animator or switches the skin. The later tests need no fixture and read a content node or the
 * controller directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "content/character_model.h"
#include "core/content.h"
#include "core/world.h"
#include "render/components.h"
#include "frame/asset_controller.h"

namespace game {
namespace {

eng::Transform* FindDeep(eng::Transform* t, const std::string& name) { return t->FindInDescendants(name); }

// The absolute value is there because q and -q are the same rotation. For unit quaternions the
// result is the cosine of half the angle between them: 1 means equal, and under 0.99 means more
// than about 16 degrees apart.
float QuatDot(eng::Quat a, eng::Quat b) { return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w); }

class CharacterModelTest : public ::testing::Test {
protected:
    // The first two values are the skin and headset on show at the start. The tests index
    // skinMeshes[3] and headsets[2] to match, so a change here has to be carried through them.
    void SetUp() override { model = BuildCharacterModel(world, nullptr, {3, 2, 45}); }
    eng::World world;
    eng::Object* model = nullptr;
};

TEST_F(CharacterModelTest, HasTheNamedJointsAndTheAnimatorPosesThem) {
    for (const std::string& joint : CharacterJointNames())
        EXPECT_NE(FindDeep(&model->GetTransform(), joint), nullptr) << joint;
    auto* anim = model->GetComponent<eng::Animator>();
    ASSERT_NE(anim, nullptr);
    auto* assets = model->GetComponent<CharacterLiveAssetController>();
    // Bodies share joint names, so the search starts at the body on show: a hidden one is left
    // unposed, and its arm would still be at rest.
    eng::Transform* arm = FindDeep(&assets->skinMeshes[3]->GetTransform(), "armR");
    ASSERT_NE(arm, nullptr);
    anim->Play("pause0");
    anim->Advance(0.5f);
    // Arms straight up: the hand ends above the shoulder.
    EXPECT_GT(arm->TransformPoint({0, -0.5f, 0}).y, arm->Position().y + 0.3f);
    // Pivot at the feet, about 1.6-1.8 tall.
    anim->Play("idle00");
    anim->Advance(0.5f);
    eng::Transform* head = FindDeep(&assets->skinMeshes[3]->GetTransform(), "head");
    EXPECT_GT(head->Position().y + 0.4f, 1.6f);
    EXPECT_LT(head->Position().y + 0.4f, 1.85f);
}

TEST_F(CharacterModelTest, SkinsAndHeadsetsAreWiredAndShowOneAtATime) {
    auto* assets = model->GetComponent<CharacterLiveAssetController>();
    ASSERT_NE(assets, nullptr);
    ASSERT_EQ(assets->skinMeshes.size(), static_cast<size_t>(kCharacterSkinCount));
    ASSERT_EQ(assets->headsets.size(), 8u);
    for (auto& h : assets->headsets) EXPECT_TRUE(h);
    EXPECT_TRUE(assets->skinMeshes[3]->ActiveSelf());
    EXPECT_TRUE(assets->headsets[2]->ActiveSelf());

    std::set<std::vector<float>> looks;
    for (int skin = 0; skin < kCharacterSkinCount; ++skin) {
        SCOPED_TRACE(CharacterSkinName(skin));
        assets->ChangeSkin(skin);
        int shown = 0;
        for (auto& body : assets->skinMeshes) shown += body->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(assets->skinMeshes[static_cast<size_t>(skin)]->ActiveSelf());
        // These two skins must hide the headset and the others must show it, so a skin switch has
        // to set it both ways while headset 2 stays the chosen one.
        bool builtIn = skin == static_cast<int>(CharacterSkin::Ninja) || skin == static_cast<int>(CharacterSkin::Astronaut);
        EXPECT_EQ(assets->headsets[2]->ActiveSelf(), !builtIn);

        // Told apart by what is drawn: vertex count and colour totals per body.
        std::vector<eng::MeshRenderer*> renderers;
        assets->skinMeshes[static_cast<size_t>(skin)]->GetComponentsInChildren(renderers, true);
        EXPECT_GE(renderers.size(), 11u);
        float verts = 0, r = 0, g = 0, b = 0;
        for (auto* mr : renderers) {
            verts += static_cast<float>(mr->mesh->VertexCount());
            for (const eng::Color& c : mr->mesh->colors) r += c.r, g += c.g, b += c.b;
        }
        // The set merges equal looks: two skins with the same vertex count and the same rounded
        // red, green and blue totals would leave one entry fewer than there are skins. Rounding
        // drops fractions of a total, so a faint tint alone does not count as a new look.
        looks.insert({verts, std::round(r), std::round(g), std::round(b)});
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(kCharacterSkinCount));
}

// Only the shown body is posed, and a body switched in shows the pose at once.
TEST_F(CharacterModelTest, ABodySwitchedInTakesTheCurrentPoseAtOnce) {
    auto* anim = model->GetComponent<eng::Animator>();
    auto* assets = model->GetComponent<CharacterLiveAssetController>();
    eng::Transform* shownArm = FindDeep(&assets->skinMeshes[3]->GetTransform(), "armR");
    eng::Transform* hiddenArm = FindDeep(&assets->skinMeshes[5]->GetTransform(), "armR");
    eng::Quat rest = hiddenArm->LocalRotation();
    anim->Play("pause0");
    anim->Advance(0.5f);
    EXPECT_LT(QuatDot(shownArm->LocalRotation(), rest), 0.99f);
    EXPECT_NEAR(QuatDot(hiddenArm->LocalRotation(), rest), 1, 1e-5f);
    assets->ChangeSkin(5);
    // No Advance comes between the switch and this check, so ChangeSkin itself has to bring the
    // new body into the current pose. Otherwise the body would first appear at rest.
    EXPECT_NEAR(QuatDot(hiddenArm->LocalRotation(), shownArm->LocalRotation()), 1, 1e-5f);
}

// A copy of a posed character starts from the true rest pose, not the pose it was copied in.
TEST_F(CharacterModelTest, CopiesOfAPosedModelAnimateFromTheirRestPose) {
    auto* anim = model->GetComponent<eng::Animator>();
    anim->Play("pause2");
    anim->Advance(1);
    eng::Object* copy = world.Instantiate(*model);
    auto* copyAnim = copy->GetComponent<eng::Animator>();
    // Both animators play the same clip for the same time, so a difference between the joints
    // points to a different rest pose. Had the copy taken pause2 as its rest, joints placed
    // relative to rest would come out shifted.
    for (auto* a : {anim, copyAnim}) {
        a->Play("pause0");
        a->Advance(1);
    }
    auto* assets = copy->GetComponent<CharacterLiveAssetController>();
    // The copied component must point at the copy's own bodies. If it still held the original's,
    // changing the copy's skin would change the first character.
    EXPECT_EQ(assets->skinMeshes[3]->GetTransform().Parent(), &copy->GetTransform());
    for (const char* joint : {"hips", "legL", "armR"}) {
        SCOPED_TRACE(joint);
        eng::Transform* a = FindDeep(&model->GetTransform(), joint);
        eng::Transform* b = FindDeep(&copy->GetTransform(), joint);
        EXPECT_NEAR((a->LocalPosition() - b->LocalPosition()).Length(), 0, 1e-5f);
        EXPECT_NEAR(QuatDot(a->LocalRotation(), b->LocalRotation()), 1, 1e-5f);
    }
}

TEST(CharacterModelComponent, ContentPlacesACharacterByLook) {
    RegisterCharacterModelComponents();
    eng::World world;
    eng::Json node = {{"name", "Runner"}, {"components", {{{"type", "CharacterModel"}, {"skin", 5}, {"headset", 4}}}}};
    eng::Object* o = eng::Content::Build(world, node, "test");
    ASSERT_NE(o, nullptr);
    auto* cm = o->GetComponent<CharacterModel>();
    ASSERT_NE(cm, nullptr);
    ASSERT_TRUE(cm->model);
    auto* assets = cm->model->GetComponent<CharacterLiveAssetController>();
    EXPECT_EQ(assets->activeSkinID, 5);
    EXPECT_TRUE(assets->headsets[4]->ActiveSelf());
}

TEST(CharacterController, EveryNamedStateTriggerAndEventExists) {
    auto c = CharacterAnimatorController();
    ASSERT_TRUE(c);
    for (const std::string& s : CharacterStateNames()) {
        const eng::AnimatorState* state = c->FindState(s);
        ASSERT_NE(state, nullptr) << s;
        EXPECT_NE(c->FindClip(state->clip), nullptr) << s;
        if (!state->returnTo.empty()) {
            EXPECT_NE(c->FindState(state->returnTo), nullptr) << s;
        }
    }
    for (const std::string& t : CharacterTriggerNames()) {
        const eng::AnimatorTransition* tr = c->FindTransition(t);
        ASSERT_NE(tr, nullptr) << t;
        EXPECT_NE(c->FindState(tr->target), nullptr) << t;
    }
    const std::pair<const char*, std::vector<int>> events[] = {
        {"slash", {1, 2}}, {"punch", {3, 4}}, {"shoot", {0}},   {"shoot1", {0}}, {"throwdown", {20}},
        {"slap", {25}},    {"pull", {10}},    {"win00", {5}},   {"win01", {5}},  {"win02", {5}},
    };
    for (auto& [clipName, ids] : events) {
        const eng::AnimationClip* clip = c->FindClip(clipName);
        ASSERT_NE(clip, nullptr) << clipName;
        std::vector<int> got;
        // The ids are compared as an ordered list, so a missing, extra or swapped event fails:
        // slash has to give 1 and then 2.
        for (const eng::AnimationEvent& e : clip->events) got.push_back(e.id);
        EXPECT_EQ(got, ids) << clipName;
    }
}

// Seven freeze poses a player must tell apart at a glance: every pair differs somewhere by a lot.
TEST(CharacterController, FreezePosesAreDistinct) {
    auto c = CharacterAnimatorController();
    std::vector<eng::Pose> poses(7);
    for (int i = 0; i < 7; ++i) {
        poses[static_cast<size_t>(i)].Resize(c->joints.size());
        c->FindClip("pause" + std::to_string(i))->Sample(0.5f, poses[static_cast<size_t>(i)]);
    }
    for (size_t a = 0; a < poses.size(); ++a)
        for (size_t b = a + 1; b < poses.size(); ++b) {
            // Holds the largest gap on one axis of one joint. A single joint turned by 41 is
            // enough to pass, while many joints off by 30 are not.
            float most = 0;
            for (size_t j = 0; j < c->joints.size(); ++j) {
                eng::Vec3 d = poses[a].euler[j] - poses[b].euler[j];
                most = std::max({most, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
            }
            EXPECT_GT(most, 40.0f) << "pause" << a << " vs pause" << b;
        }
}

}  // namespace
}  // namespace game
