/*
 * Runs scene decoration from the engine's start, frame and enable calls, with nothing passed
 * between the classes. The scrolling mesh carries its target's last position and the texture
 * offset from frame to frame, while the two backgrounds draw a random set on each ChangeColor.
 * ParticleRecycler relies on a named delayed call, and UIPulse on a looping tween that is killed
 * on disable.
 */
#include "frame/visual_components.h"

#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "tween/tween_props.h"

namespace game {

void ScrollingMesh::Serialize(eng::Archive& a) {
    a("meshRenderer", meshRenderer);
    a("scrollingDirection", scrollingDirection);
    a("target", target);
    a("targetFollowRatio", targetFollowRatio);
}

void ScrollingMesh::Start() {
    // A missing piece leaves isFollowingTarget false, so Update does nothing.
    if (!target || !meshRenderer || !meshRenderer->sharedMaterial) return;
    lastTargetPos = target->GetTransform().Position();
    isFollowingTarget = true;
    // The shared material: every object using it scrolls together.
    meshMat = meshRenderer->sharedMaterial.get();
    float screenX = GlobalController::ScreenResolution.x, sizeX = GlobalController::ScreenSize().x;
    // With ratio 1, a mesh scale of 20, ScreenResolution.x 1000 and ScreenSize().x 10 this gives
    // 20 / 1000 / 10 = 0.002, so a target moving 5 units shifts the texture by 0.01.
    moveRatio = targetFollowRatio * (meshRenderer->GetTransform().LocalScale().x / screenX) / sizeX;
    textureOffset = meshMat->mainTextureOffset;
}

void ScrollingMesh::Update() {
    if (!isFollowingTarget || !target || !meshMat) return;
    eng::Vec3 pos = target->GetTransform().Position();
    eng::Vec3 gap = pos - lastTargetPos;
    if (scrollingDirection == Direction::Horizontal) textureOffset.x += gap.x * moveRatio;
    else textureOffset.y += gap.y * moveRatio;
    meshMat->mainTextureOffset = textureOffset;
    lastTargetPos = pos;
}

void GradientBackground::Serialize(eng::Archive& a) {
    a("colorPairs", colorPairs);
    a("bgCamera", bgCamera);
    a("skyline", skyline);
}

void GradientBackground::ChangeColor() {
    if (colorPairs.empty()) return;
    // Both colours come from one draw, so they stay a matching pair.
    const auto& pair = colorPairs[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(colorPairs.size())))];
    if (bgCamera) bgCamera->backgroundColor = pair.CameraColor;
    if (skyline) skyline->GetMaterial()->color = pair.SkylineColor;
}

void PlaneBackground::Serialize(eng::Archive& a) {
    a("colorSpritePairs", colorSpritePairs);
    a("planeMesh", planeMesh);
    a("background", background);
    a("autoStart", autoStart);
}

void PlaneBackground::ChangeColor() {
    if (colorSpritePairs.empty()) return;
    const auto& pair =
        colorSpritePairs[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(colorSpritePairs.size())))];
    if (planeMesh) planeMesh->GetMaterial()->color = pair.PlaneColor;
    if (background) background->sprite = pair.Sprite;
}

void ParticleRecycler::Start() { ScheduleRecycle(); }

void ParticleRecycler::Play() {
    if (e) e->Play();
    ScheduleRecycle();
}

void ParticleRecycler::ScheduleRecycle() {
    // Zero stands for the effect's own length, which is then stored and used for later replays
    // too.
    if (duration == 0 && e) duration = e->duration;
    // Start and Play both schedule; dropping the earlier call gives a replay its full time.
    CancelInvoke("Recycle");
    Invoke("Recycle", duration, [this] {
        if (kept) GetObject()->SetActive(false);
        else GetObject()->GetWorld().Destroy(GetObject());
    });
}

void FacingCamera::Start() {
    CameraController* cam = CameraController::Instance();
    if (!cam || !cam->Tail) eng::Log::Error("Camera Tail transform not assigned.");
}

void FacingCamera::Update() {
    if (CameraController* cam = CameraController::Instance()) GetTransform().LookAt(cam->GetTransform().Position());
}

void QuickAnimPlayer::Serialize(eng::Archive& a) {
    a("anim", anim);
    a("animName", animName);
    a("triggerName", triggerName);
}

void QuickAnimPlayer::Start() {
    if (!anim) anim = GetObject()->GetComponent<eng::Animator>();
    if (!anim) return;
    anim->Play(animName, 0, 0);
    anim->SetTrigger(triggerName);
    anim->keepAnimatorStateOnDisable = true;
}

void LevelItem::Serialize(eng::Archive& a) {
    a("avatar", avatar);
    a("Level", Level);
    a("btnPlay", btnPlay);
    a("unknownMark", unknownMark);
    a("txtLevel", txtLevel);
}

void LevelItem::SetUp(int id) {
    Level = id;
    // With LevelIndex 4, item 4 shows its avatar and play button, and item 5 the unknown mark and
    // label. Without a DataController nothing counts as reached.
    bool reached = DataController::Instance() && DataController::Instance()->Data.LevelIndex >= id;
    if (btnPlay) btnPlay->SetActive(reached);
    if (avatar) avatar->GetObject()->SetActive(reached);
    if (unknownMark) unknownMark->SetActive(!reached);
    if (txtLevel) txtLevel->GetObject()->SetActive(!reached);
}

void UIPulse::OnEnable() {
    eng::Transform& t = GetTransform();
    // The yoyo swings between the scale it starts from and the target, so it must begin at one.
    // With the defaults a full breath takes 1.2 s.
    t.SetLocalScale(eng::Vec3::One());
    eng::TweenLocalScale(t, eng::Vec3::One() * scale, period).SetEase(eng::Ease::InOutSine).SetLoopsYoyo().SetRealTime();
}

void UIPulse::OnDisable() {
    eng::TweenEngine().KillTarget(GetObject()->GetId());
    GetTransform().SetLocalScale(eng::Vec3::One());
}

// Runs after the frame's Update calls, so a change made there shows in the same frame.
void TextMirror::LateUpdate() {
    eng::Text* own = GetObject()->GetComponent<eng::Text>();
    const eng::Text* from = source.Get();
    if (own && from && own->text != from->text) own->text = from->text;
}

}  // namespace game
