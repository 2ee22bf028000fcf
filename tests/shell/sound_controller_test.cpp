/*
 * Runs the sound controller in a small world with its own audio system, without booting the game.
 * SetUp registers that system before it creates the controller, and TearDown takes back the
 * globals so that no test sees another's. Time moves only when a test updates the audio, the
 * tweens or the world, so clip lengths and fades are exact.
 */
#include <gtest/gtest.h>

#include "audio/synth.h"
#include "core/world.h"
#include "frame/global_controller.h"
#include "frame/sound_controller.h"
#include "tween/tweens.h"

namespace game {
namespace {

class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalController::IsSoundOn = true;
        eng::TweenEngine().Init(64);
        SetGameAudio(&audio);
        sound = world.CreateObject("sound")->AddComponent<SoundController>();
    }
    void TearDown() override {
        // The world goes first, while the audio system its sources use is still registered.
        world.Clear();
        SoundController::SetInstance(nullptr);
        SetGameAudio(nullptr);
        GlobalController::IsSoundOn = false;
    }
    eng::AudioSystem audio;
    eng::World world;
    SoundController* sound = nullptr;
    // 0.1 s each.
    eng::AudioClip clip{"beep", std::vector<float>(4410, 0.5f)};
    eng::AudioClip clip2{"loop", std::vector<float>(4410, 0.5f)};
};

TEST_F(SoundControllerTest, PoolTakesFreeSourcesInOrderAndCutsTheLastWhenFull) {
    std::vector<eng::AudioSource*> used;
    // Ten sounds for nine sources: the tenth has to take over the last one.
    for (int i = 0; i < 10; ++i) used.push_back(sound->PlaySingle(&clip));
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(used[i], sound->efxSources[i]) << i;
    EXPECT_EQ(used[9], sound->efxSources[8]);
    audio.Update(0.2f);  // 0.1 s clips are over
    EXPECT_EQ(sound->PlaySingle(&clip), sound->efxSources[0]);
}

TEST_F(SoundControllerTest, VolumeFollowsDistanceAndTheSoundSwitchGatesEffects) {
    // The volume is 1 / distance held between 0.1 and 1: 20 gives 0.05, raised to 0.1, and 0.5
    // gives 2, cut to 1.
    struct Case { float distance, volume; } cases[] = {{2, 0.5f}, {20, 0.1f}, {0.5f, 1.0f}, {1, 1.0f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(sound->GetSoundVolumnOnDistance(c.distance), c.volume) << c.distance;
    EXPECT_FLOAT_EQ(sound->PlaySingle(&clip, 1, false, 1, 2)->Volume(), 0.5f);
    GlobalController::IsSoundOn = false;
    EXPECT_EQ(sound->PlaySingle(&clip), nullptr);
    EXPECT_EQ(sound->PlaySingleExclusive(&clip), nullptr);
    // Music is not refused when sound is off: it plays at volume 0.
    eng::AudioSource* music = sound->PlayMusic(&clip2, true);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Volume(), 0);
}

TEST_F(SoundControllerTest, ExclusiveChainRefusesALoopItAlreadyHolds) {
    eng::AudioSource* first = sound->PlaySingleExclusive(&clip2, 1, true);
    EXPECT_EQ(first, sound->exclusiveSources[0]);
    EXPECT_EQ(sound->PlaySingleExclusive(&clip2, 1, true), nullptr);
    // A different clip is accepted and takes the next source in the chain.
    EXPECT_EQ(sound->PlaySingleExclusive(&clip), sound->exclusiveSources[1]);
    sound->StopLoopSound(&clip2);  // only the effect pool is searched
    EXPECT_TRUE(first->Loop());
}

TEST_F(SoundControllerTest, FadingMusicToSilenceStopsItAndKeepsItForReplay) {
    eng::AudioSource* music = sound->PlayMusic(&clip2, true);
    sound->FadeMusic(0, 0.5f, true, 1);
    // 40 frames are about 0.67 s, past the 0.5 s fade.
    for (int i = 0; i < 40; ++i) eng::TweenEngine().Update(1 / 60.f, 1 / 60.f);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(sound->StoppedMusic, &clip2);
    EXPECT_FLOAT_EQ(music->Volume(), 1);  // reverted to the volume at the start
    sound->ReplayMusic();
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundControllerTest, ASecondControllerRemovesItself) {
    eng::Object* second = world.CreateObject("sound2");
    second->AddComponent<SoundController>();
    // The duplicate is gone only after a frame has run.
    world.Frame(1 / 60.f);
    EXPECT_EQ(SoundController::Instance(), sound);
    EXPECT_EQ(world.Find("sound2"), nullptr);
    EXPECT_TRUE(sound->GetObject()->IsPersistent());
}

}  // namespace
}  // namespace game
