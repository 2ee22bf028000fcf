// Small behaviours that scenes and templates attach for looks: a texture that scrolls with a
// moving target, random background colour sets, self-removing effects, billboards, an animation
// starter and a level list. None of them changes game state.
#pragma once
#include <string>
#include <vector>

#include "anim/animator.h"
#include "core/archive.h"
#include "core/ref.h"
#include "frame/singleton.h"
#include "render/components.h"
#include "render/particles.h"
#include "ui/widgets.h"

namespace game {

enum class Direction { Horizontal = 0, Vertical = 1 };

class ScrollingMesh : public eng::Behaviour<ScrollingMesh> {
public:
    static constexpr const char* kTypeName = "ScrollingMesh";
    eng::Ref<eng::MeshRenderer> meshRenderer;
    Direction scrollingDirection = Direction::Horizontal;
    eng::Ref<eng::Object> target;
    float targetFollowRatio = 1;
    void Serialize(eng::Archive& a) override;
    void Start() override;
    void Update() override;

private:
    eng::Vec3 lastTargetPos;
    bool isFollowingTarget = false;
    float moveRatio = 0;
    eng::Material* meshMat = nullptr;
    eng::Vec2 textureOffset;
};

struct CameraColorPair {
    eng::Color CameraColor, SkylineColor;
    void Serialize(eng::Archive& a) { a("CameraColor", CameraColor); a("SkylineColor", SkylineColor); }
};

class GradientBackground : public eng::Behaviour<GradientBackground, Singleton<GradientBackground>> {
public:
    static constexpr const char* kTypeName = "GradientBackground";
    std::vector<CameraColorPair> colorPairs;
    eng::Ref<eng::Camera> bgCamera;
    eng::Ref<eng::MeshRenderer> skyline;
    void Serialize(eng::Archive& a) override;
    void Awake() override { Register(); }
    void Start() override { ChangeColor(); }
    void ChangeColor();
};

struct SpriteColorPair {
    std::string Sprite;
    eng::Color PlaneColor;
    void Serialize(eng::Archive& a) { a("Sprite", Sprite); a("PlaneColor", PlaneColor); }
};

class PlaneBackground : public eng::Behaviour<PlaneBackground, Singleton<PlaneBackground>> {
public:
    static constexpr const char* kTypeName = "PlaneBackground";
    std::vector<SpriteColorPair> colorSpritePairs;
    eng::Ref<eng::MeshRenderer> planeMesh;
    eng::Ref<eng::Image> background;
    bool autoStart = true;
    void Serialize(eng::Archive& a) override;
    void Awake() override { Register(); }
    void Start() override {
        if (autoStart) ChangeColor();
    }
    void ChangeColor();
};

// Removes its object a while after it starts: the effect's own duration unless one is set.
class ParticleRecycler : public eng::Behaviour<ParticleRecycler> {
public:
    static constexpr const char* kTypeName = "ParticleRecycler";
    eng::Ref<eng::ParticleSystem> e;
    float duration = 0;
    bool kept = false;  // owned by a pool: switched off once played, to be played again
    void Serialize(eng::Archive& a) override { a("e", e); a("duration", duration); }
    void Start() override;
    // Plays the burst; its object goes once it has run.
    void Play();

private:
    void ScheduleRecycle();
};

// Turns to face the camera rig every frame (numbers and marks over characters).
class FacingCamera : public eng::Behaviour<FacingCamera> {
public:
    static constexpr const char* kTypeName = "FacingCamera";
    void Start() override;
    void Update() override;
};

// Starts a prop's animation once, as the scene wants it (a state and a trigger), and keeps the
// pose it reached when the prop is switched off and on again.
class QuickAnimPlayer : public eng::Behaviour<QuickAnimPlayer> {
public:
    static constexpr const char* kTypeName = "QuickAnimPlayer";
    eng::Ref<eng::Animator> anim;  // the object's own when not set
    std::string animName;
    std::string triggerName;
    void Serialize(eng::Archive& a) override;
    void Start() override;
};

// Shows another label's text as it changes (the shop's coin pill shows the home screen's
// counter while it counts).
class TextMirror : public eng::Behaviour<TextMirror> {
public:
    static constexpr const char* kTypeName = "TextMirror";
    eng::Ref<eng::Text> source;
    void Serialize(eng::Archive& a) override { a.Required("source", source); }
    void LateUpdate() override;
};

class LevelItem : public eng::Behaviour<LevelItem> {
public:
    static constexpr const char* kTypeName = "LevelItem";
    eng::Ref<eng::Image> avatar;
    int Level = 0;
    eng::Ref<eng::Object> btnPlay, unknownMark;
    eng::Ref<eng::Text> txtLevel;
    void Serialize(eng::Archive& a) override;
    void SetUp(int id);
    void OnPlay() {}
};

// Breathes in and out while shown, to draw the eye ("tap to start").
class UIPulse : public eng::Behaviour<UIPulse> {
public:
    static constexpr const char* kTypeName = "UIPulse";
    float scale = 1.08f;   // at the top of a breath
    float period = 0.6f;   // seconds of one half breath
    void Serialize(eng::Archive& a) override { a("scale", scale); a("period", period); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
