#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/world.h"
#include "tween/ease.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"

namespace eng {
namespace {

TEST(EaseTest, EndpointsAndShapes) {
    struct Case {
        Ease ease;
        float at25, at50, at75;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
        {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
        {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
        {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
        {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at75, 1e-5f);
    }
}

TEST(EaseTest, CurveIsHermiteAndAutoTangentsDoNotOvershoot) {
    // Flat tangents at both ends make the segment a smoothstep.
    EaseCurve smooth{{0, 0, 0, 0}, {1, 1, 0, 0}};
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    // Slopes are per unit of time: a slope of 1 at both ends of a unit segment is a straight line.
    EaseCurve straight{{0, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_NEAR(straight.Evaluate(0.3f), 0.3f, 1e-6f);
    EXPECT_EQ(smooth.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(smooth.Evaluate(2.0f), 1.0f);

    // Keys given out of order are sorted; the curve passes through every point.
    EaseCurve punch = EaseCurve::FromPoints({{0, 0}, {1, 0}, {0.3f, 1}, {0.7f, 0.4f}});
    ASSERT_EQ(punch.KeyCount(), 4);
    EXPECT_NEAR(punch.Evaluate(0.3f), 1.0f, 1e-6f);
    EXPECT_NEAR(punch.Evaluate(0.7f), 0.4f, 1e-6f);
    EXPECT_EQ(punch.Key(1).outTangent, 0.0f);  // the peak
    float highest = 0;
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, punch.Evaluate(static_cast<float>(i) / 100));
    EXPECT_LE(highest, 1.0f + 1e-6f);
}

struct Box : Tracked {
    float f = 0;
    Vec2 v2;
    Vec3 v3;
    Color color;
};

class TweensTest : public ::testing::Test {
protected:
    void SetUp() override { tweens.Init(16); }

    TweenHandle Float(Box& b, float to, float duration) {
        return tweens.TweenFloat(
            b.GetId(), [&b] { return b.f; }, [&b](float v) { b.f = v; }, to, duration);
    }
    TweenHandle Move(Box& b, Vec3 to, float duration) {
        return tweens.TweenVec3(
            b.GetId(), [&b] { return b.v3; }, [&b](Vec3 v) { b.v3 = v; }, to, duration);
    }
    // Steps of 1/8 s add up exactly, so times in the checks are exact.
    void Run(float seconds, float scale = 1.0f) {
        for (float t = 0; t < seconds; t += 0.125f) tweens.Update(0.125f * scale, 0.125f);
    }

    Tweens tweens;
    Box box;
    int completions = 0;
};

TEST_F(TweensTest, DefaultEaseStartsFromTheValueWhenTheDelayEnds) {
    Float(box, 10, 1).SetDelay(0.5f).OnComplete([this] { ++completions; });
    tweens.Update(0.25f, 0.25f);
    box.f = 4;  // someone else moves it while the tween waits
    tweens.Update(0.5f, 0.5f);  // 0.25 s of delay left, the rest runs the tween
    EXPECT_FLOAT_EQ(box.f, 4 + 6 * 0.4375f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(box.f, 4 + 6 * 0.75f);  // OutQuad at one half
    tweens.Update(0.6f, 0.6f);
    EXPECT_EQ(box.f, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, TimeScaleZeroFreezesGameTweensButNotRealTimeOnes) {
    Box ui;
    Float(box, 1, 1).SetEase(Ease::Linear);
    Float(ui, 1, 1).SetEase(Ease::Linear).SetRealTime();
    Box late;
    Float(late, 1, 1).SetEase(Ease::Linear).SetDelay(0.25f);
    Run(0.5f, 0.0f);
    EXPECT_EQ(box.f, 0.0f);
    EXPECT_EQ(late.f, 0.0f);
    EXPECT_FLOAT_EQ(ui.f, 0.5f);
    Run(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(box.f, 0.5f);
    EXPECT_FLOAT_EQ(late.f, 0.25f);
    EXPECT_EQ(ui.f, 1.0f);
}

TEST_F(TweensTest, YoyoGoesBackAndForthAndNeverCompletes) {
    TweenHandle h = Float(box, 1, 1).SetEase(Ease::Linear).SetLoopsYoyo().OnComplete([this] { ++completions; });
    const float expected[] = {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f};
    for (float e : expected) {
        tweens.Update(0.25f, 0.25f);
        EXPECT_FLOAT_EQ(box.f, e);
    }
    tweens.Update(100.5f, 100.5f);  // a long hitch lands on the right leg too
    EXPECT_FLOAT_EQ(box.f, 1.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweensTest, KillsLeaveTheValueAndRunNoCompletion) {
    Box other;
    auto done = [this] { ++completions; };
    TweenHandle byId = Float(box, 1, 1).SetEase(Ease::Linear).OnComplete(done);
    Move(box, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(done);
    Float(other, 1, 1).SetEase(Ease::Linear).OnComplete(done);
    Run(0.5f);

    EXPECT_TRUE(tweens.Kill(byId));
    EXPECT_FALSE(tweens.Kill(byId));
    EXPECT_FALSE(byId.IsActive());
    EXPECT_EQ(tweens.KillTarget(box.GetId()), 1);  // the Vec3 tween is all that is left on box
    Run(2);
    EXPECT_EQ(box.f, 0.5f);
    EXPECT_FLOAT_EQ(box.v3.x, 2.0f);
    EXPECT_EQ(other.f, 1.0f);
    EXPECT_EQ(completions, 1);  // only `other` finished
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, StaleIdsNeverTouchTheSlotsNextTween) {
    tweens.Init(1);
    TweenId first = Float(box, 1, 1);
    tweens.Kill(first);
    TweenHandle second = Float(box, 2, 1).SetEase(Ease::Linear);
    ASSERT_EQ(second.GetId().index, first.index);
    EXPECT_NE(second.GetId(), first);
    EXPECT_FALSE(tweens.IsActive(first));
    EXPECT_FALSE(tweens.Kill(first));
    TweenHandle(&tweens, first).SetDelay(5).SetLoopsYoyo();
    Run(1);
    EXPECT_EQ(box.f, 2.0f);  // neither the delay nor the loop reached it
    EXPECT_FALSE(second.IsActive());

    TweenHandle third = Float(box, 3, 1);
    EXPECT_EQ(third.GetId().index, first.index);
    EXPECT_FALSE(tweens.Kill(second));
    EXPECT_TRUE(third.IsActive());
}

TEST_F(TweensTest, DestroyedTargetEndsWithoutTouchingIt) {
    auto doomed = std::make_unique<Box>();
    int setterCalls = 0, updates = 0;
    Box* raw = doomed.get();
    tweens.TweenFloat(
        raw->GetId(), [raw] { return raw->f; },
        [raw, &setterCalls](float v) {
            raw->f = v;  // would be a use-after-free below (the sanitizer build reports it)
            ++setterCalls;
        },
        1, 1)
        .OnUpdate([&updates] { ++updates; })
        .OnComplete([this] { ++completions; });
    Run(0.25f);
    EXPECT_EQ(setterCalls, 2);
    doomed.reset();
    Run(2);
    EXPECT_EQ(setterCalls, 2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, FullPoolLogsAndReturnsAnInvalidHandle) {
    std::vector<std::string> errors;
    Log::SetSink([&errors](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    tweens.Init(2);
    Box a, b, c;
    Float(a, 1, 0.25f);
    Float(b, 1, 1);
    TweenHandle refused = Float(c, 1, 1).SetEase(Ease::InQuad).SetDelay(1).OnComplete([this] { ++completions; });
    Log::SetSink(nullptr);
    EXPECT_FALSE(refused.GetId());
    EXPECT_FALSE(refused.IsActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("pool full"), std::string::npos);
    EXPECT_EQ(tweens.DroppedCount(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 2);

    Run(0.25f);  // a's tween completes and gives its slot back
    EXPECT_TRUE(Float(c, 1, 1).GetId());
    Run(1);
    EXPECT_EQ(c.f, 1.0f);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweensTest, CompletionMayChainIntoItsOwnSlot) {
    tweens.Init(1);  // the chained tween can only fit where the finished one was
    TweenId first;
    first = Float(box, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        EXPECT_FALSE(tweens.IsActive(first));
        TweenHandle next = Float(box, 3, 0.25f).SetEase(Ease::Linear).OnComplete([this] { ++completions; });
        EXPECT_EQ(next.GetId().index, first.index);
        EXPECT_FALSE(tweens.Kill(first));
    });
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(box.f, 1.0f);  // the new tween first moves next frame
    EXPECT_EQ(completions, 1);
    tweens.Update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(box.f, 2.0f);
    tweens.Update(0.125f, 0.125f);
    EXPECT_EQ(box.f, 3.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweensTest, CallbacksMayKillOthersAndThemselves) {
    Box a, b, c;
    TweenHandle self, victim;
    self = Float(a, 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
        tweens.Kill(self);
        tweens.Kill(victim);  // later in this frame's pass: it must not move at all
        Float(c, 1, 0.5f).SetEase(Ease::Linear);
    });
    victim = Float(b, 1, 1).SetEase(Ease::Linear).OnComplete([this] { ++completions; });
    TweenHandle quitter;
    quitter = Float(box, 1, 0.125f).OnComplete([&] {
        ++completions;
        quitter.Kill();  // already ended: nothing happens
        tweens.KillAll();
    });
    tweens.Update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(a.f, 0.125f);  // its own value was written before it killed itself
    EXPECT_EQ(box.f, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);  // KillAll took the tween made for c as well
    Run(1);
    EXPECT_FLOAT_EQ(a.f, 0.125f);
    EXPECT_EQ(b.f, 0.0f);
    EXPECT_EQ(c.f, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, RelativeSpeedBasedAndEveryValueType) {
    box.f = 5;
    Float(box, 10, 1).SetEase(Ease::Linear).SetRelative();
    box.v3 = {1, 1, 1};
    Move(box, {3, 4, 0}, 10).SetEase(Ease::Linear).SetSpeedBased().SetRelative();  // 5 units at 10/s
    tweens.TweenVec2(
        box.GetId(), [this] { return box.v2; }, [this](Vec2 v) { box.v2 = v; }, Vec2{2, -2}, 1)
        .SetEase(Ease::Linear);
    box.color = {1, 1, 1, 1};
    tweens.TweenColor(
        box.GetId(), [this] { return box.color; }, [this](Color c) { box.color = c; }, Color{0, 0.5f, 1, 0}, 1)
        .SetEase(Ease::Linear);

    Run(0.25f);
    EXPECT_FLOAT_EQ(box.f, 7.5f);
    EXPECT_FLOAT_EQ(box.v3.x, 1 + 3 * 0.5f);
    EXPECT_EQ(box.v2, (Vec2{0.5f, -0.5f}));
    EXPECT_EQ(box.color, (Color{0.75f, 0.875f, 1, 0.75f}));
    Run(0.25f);
    EXPECT_EQ(box.v3, (Vec3{4, 5, 1}));
    Run(0.5f);
    EXPECT_EQ(box.f, 15.0f);
    EXPECT_EQ(box.color, (Color{0, 0.5f, 1, 0}));
}

TEST_F(TweensTest, EaseCurveDrivesTheValue) {
    static const EaseCurve kPunch = EaseCurve::FromPoints({{0, 0}, {0.25f, 1}, {1, 0}});
    box.f = 2;
    Float(box, 4, 1).SetEase(kPunch);
    Run(0.25f);
    EXPECT_FLOAT_EQ(box.f, 4.0f);
    Run(0.75f);
    EXPECT_EQ(box.f, 2.0f);  // a curve that ends at 0 returns the value to where it started
}

TEST_F(TweensTest, BezierPathMovesAtAnEvenSpeed) {
    // Control points bunched at the start: the raw curve parameter crawls there and races later.
    const Bezier path{{0, 0, 0}, {0.5f, 3, 0}, {1, 3, 0}, {10, 0, 2}};
    auto spread = [](const std::vector<float>& steps) {
        float lo = steps[0], hi = steps[0];
        for (float s : steps) lo = std::min(lo, s), hi = std::max(hi, s);
        return (hi - lo) / hi;
    };
    std::vector<float> raw;
    for (int i = 0; i < 32; ++i) raw.push_back(Distance(path.At(i / 32.0f), path.At((i + 1) / 32.0f)));
    ASSERT_GT(spread(raw), 0.5f);  // the case is a real test of even speed

    tweens.TweenPath(
        box.GetId(), [this] { return box.v3; }, [this](Vec3 p) { box.v3 = p; }, path, 1)
        .SetEase(Ease::Linear);
    std::vector<float> even;
    Vec3 prev = path.p0;
    for (int i = 0; i < 32; ++i) {
        tweens.Update(1 / 32.0f, 1 / 32.0f);
        even.push_back(Distance(prev, box.v3));
        prev = box.v3;
    }
    EXPECT_LT(spread(even), 0.01f);
    EXPECT_EQ(box.v3, path.p3);

    // Relative: the path is carried to where the object stands; speed-based uses its length.
    box.v3 = {0, 10, 0};
    const Bezier hop{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    ArcLengthTable table;
    table.Build(hop);
    tweens.TweenPath(
        box.GetId(), [this] { return box.v3; }, [this](Vec3 p) { box.v3 = p; }, hop, table.Total() * 4)
        .SetRelative()
        .SetSpeedBased();
    Run(0.25f);
    EXPECT_NEAR(box.v3.x, 1.0f, 1e-5f);
    EXPECT_NEAR(box.v3.y, 10.0f, 1e-5f);
}

class TweenPropsTest : public TweensTest {
protected:
    World world;
    Object* obj = world.CreateObject("crate");
    Transform& tr = obj->GetTransform();
};

TEST_F(TweenPropsTest, PositionScaleAndSingleAxis) {
    Object* shelf = world.CreateObject("shelf");
    shelf->GetTransform().SetPosition({0, 10, 0});
    tr.SetParent(&shelf->GetTransform(), false);
    TweenPositionAxis(tr, TweenAxis::X, 4, 1, tweens).SetEase(Ease::Linear);
    TweenLocalPositionAxis(tr, TweenAxis::Z, 6, 1, tweens).SetEase(Ease::Linear);
    TweenLocalScale(tr, {2, 2, 2}, 1, tweens).SetEase(Ease::Linear);
    Run(0.5f);
    // Each axis tween leaves the other axes alone.
    EXPECT_NEAR(Distance(tr.Position(), {2, 10, 3}), 0, 1e-5f);
    EXPECT_EQ(tr.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    Run(0.5f);
    EXPECT_NEAR(Distance(tr.Position(), {4, 10, 6}), 0, 1e-5f);

    TweenPosition(tr, {0, 0, 0}, 1, tweens);  // world goal, written through the parent
    Run(1);
    EXPECT_NEAR(Distance(tr.LocalPosition(), {0, -10, 0}), 0, 1e-5f);

    TweenPositionAxis(tr, TweenAxis::Y, 0, 1, tweens);
    TweenLocalPosition(tr, {9, 9, 9}, 1, tweens);
    TweenPosition(shelf->GetTransform(), {0, 0, 0}, 1, tweens);
    EXPECT_EQ(tweens.KillTarget(obj->GetId()), 2);
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenPropsTest, RotateByTurnsTheLongWayAndAccumulates) {
    TweenRotateBy(tr, Vec3::Up(), 270, 1, RotateSpace::Self, tweens).SetEase(Ease::Linear);
    Run(0.5f);
    Vec3 f = tr.Forward();  // 135 degrees of yaw; the shortest way would be at -45
    EXPECT_NEAR(f.x, 0.7071068f, 1e-4f);
    EXPECT_NEAR(f.z, -0.7071068f, 1e-4f);
    Run(0.5f);
    EXPECT_NEAR(tr.Forward().x, -1, 1e-4f);

    // Three full turns: every frame must turn the same way, and it ends where it began.
    tr.SetLocalRotation({});
    TweenRotateBy(tr, Vec3::Up(), 1080, 1, RotateSpace::Self, tweens).SetEase(Ease::InOutSine);
    Vec3 prev = tr.Forward();
    for (int i = 0; i < 64; ++i) {
        tweens.Update(1 / 64.0f, 1 / 64.0f);
        Vec3 now = tr.Forward();
        EXPECT_GE(Cross(prev, now).y, 0) << "frame " << i;
        prev = now;
    }
    EXPECT_NEAR(Distance(tr.Forward(), Vec3::Forward()), 0, 1e-4f);
    EXPECT_EQ(tweens.ActiveCount(), 0);

    // Euler goals are numbers too: 0 to 270 of yaw passes 135.
    tr.SetLocalEuler({0, 0, 0});
    TweenLocalEuler(tr, {0, 270, 0}, 1, tweens).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(tr.LocalEuler().y, 135, 1e-3f);
}

TEST_F(TweenPropsTest, DestroyedObjectsTweensEndSilently) {
    TweenHandle move = TweenLocalPosition(tr, {5, 0, 0}, 1, tweens).OnComplete([this] { ++completions; });
    Run(0.25f);
    world.DestroyImmediate(obj);
    Run(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace eng
