/*
 * Drives small interface effects frame by frame and checks what they leave on sprites, scales,
 * colours and active flags. The tests built on the shared fixture follow one order: build objects,
 * set their fields, run a frame so the components can start, then trigger the effect and step time
 * on. Time moves only through engine.frame, so a duration turns into a number of frames, such as
 * 60 for one second. The curve and short-number tests need no engine and check plain calculations.
 */
#include "engine/core/AllocCounter.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/StaticUtils.h"
#include "game/feedback/AnimatedImage.h"
#include "game/feedback/Flicker.h"
#include "game/feedback/FlyingIcon.h"
#include "game/feedback/ReadyPulse.h"
#include "game/feedback/TweenInOut.h"
#include "game/feedback/UIParticleControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace booster;

namespace {

// GoogleTest builds a new fixture object for each test, so no clock, asset or scene object carries
// over from one test to the next.
struct Widgets : ::testing::Test {
    Engine engine;
    // `dt` is in seconds, so by default 15 frames make a quarter of a second and 60 make one
    // second.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    // The tests compare sprites by address, so two sprites count as different even though neither
    // has any pixels set.
    Sprite* sprite(const char* name) { return engine.assets().create<Sprite>(name); }

    // An animated image whose picture at rest is `rest`.
    Image* img = nullptr;
    // Null until animated() runs; playOut() needs `img` to be set too.
    Sprite* rest = nullptr;
    // The picture is put on the Image before the AnimatedImage is added and before a frame runs,
    // so the animation finds it there as the one to return to.
    AnimatedImage* animated() {
        GameObject* g = engine.createGameObject("anim");
        img = g->addComponent<Image>();
        rest = sprite("Rest");
        img->sprite = rest;
        return g->addComponent<AnimatedImage>();
    }
    // The pictures shown, each once in order, until the animation stops.
    std::vector<Sprite*> playOut(const AnimatedImage& a) {
        std::vector<Sprite*> shown;
        // The limit of 120 frames, two seconds, keeps an animation that never stops from hanging
        // the test. The returned list doesn't tell which way the loop ended, so callers check
        // isPlaying themselves.
        for (int i = 0; i < 120 && a.isPlaying; ++i) {
            // The picture is read after the frame and kept only if it differs from the last one
            // kept. A sprite held for 15 frames is therefore listed once, and one replaced before
            // the first frame ends is not listed.
            frames(1);
            if (shown.empty() || shown.back() != img->sprite.get()) shown.push_back(img->sprite.get());
        }
        return shown;
    }
};

} // namespace

// Keys are given as time, value, arriving slope, leaving slope. The smoothstep at 0.25 gives 3 *
// 0.0625 - 2 * 0.015625 = 0.15625. In the hump, slopes are scaled by the segment length of 2, so
// the middle gives 0.125 * 4 + 0.125 * 4 = 1. An infinite leaving slope holds the value 1 until
// the next key is reached, where it becomes 3.
TEST(AnimationCurveTest, HermiteSegmentsClampedEndsAndSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});   // smoothstep
    const AnimationCurve slope({{0, 0, 0, 2}, {2, 0, -2, 0}}); // a hump leaving up, arriving down
    const AnimationCurve step({{0, 1, 0, inf}, {1, 3, 0, 0}});
    const AnimationCurve line = AnimationCurve::linear(0, 1, 1, 0);
    struct Case {
        const AnimationCurve* curve;
        float t, expected;
    } cases[] = {
        {&flat, -1, 0},    {&flat, 0, 0}, {&flat, 0.25f, 0.15625f}, {&flat, 0.5f, 0.5f},
        {&flat, 1, 1},     {&flat, 5, 1}, {&slope, 1, 1},           {&slope, 0.5f, 0.75f},
        {&step, 0.99f, 1}, {&step, 1, 3}, {&line, 0.25f, 0.75f},    {&line, 0.5f, 0.5f},
    };
    // The time is printed on failure because the cases share one assertion.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->evaluate(c.t), c.expected, 1e-5f) << c.t;
    // A curve without keys evaluates to 0, and one with a single key gives that key's value even
    // at a time away from it.
    EXPECT_EQ(AnimationCurve().evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({{0.3f, 7, 0, 0}}).evaluate(2), 7);
}

TEST_F(Widgets, AnimatedImageFirstPlaySkipsTheFirstBeginFrameAndEndsOnTheDefault) {
    AnimatedImage* a = animated();
    a->CycleTime = 1;
    a->begin = {sprite("B0")};
    a->Mid = {sprite("M0"), sprite("M1")};
    a->end = {sprite("E0")};
    frames(1);
    a->play();
    EXPECT_FLOAT_EQ(a->frequence, 0.25f);
    // B0 is absent although it counts towards the 0.25 seconds: M0 is already showing when the
    // first frame has run. The picture at rest closes the list.
    const std::vector<Sprite*> expected = {a->Mid[0].get(), a->Mid[1].get(), a->end[0].get(), rest};
    EXPECT_EQ(playOut(*a), expected);
    EXPECT_FALSE(a->isPlaying);
}

TEST_F(Widgets, AnimatedImageRotationLoopsUntilFinishThenPlaysTheEnd) {
    AnimatedImage* a = animated();
    a->CycleTime = 0.4f;
    a->Mid = {sprite("M0"), sprite("M1")};
    a->end = {sprite("E0")};
    frames(1);
    a->PlayRotate();
    // Five times the CycleTime of 0.4 seconds, so a single pass would have ended long before.
    frames(120); // two seconds: still looping
    EXPECT_TRUE(a->isPlaying);
    a->finish();
    const std::vector<Sprite*> after = playOut(*a);
    // Guards the index below: size() is unsigned, and subtracting 2 from a shorter list would wrap
    // round to a huge number.
    ASSERT_GE(after.size(), 2u);
    // Where the loop stood when finish() was called decides which middle sprites come first, so
    // only the last two pictures are fixed.
    EXPECT_EQ(after[after.size() - 2], a->end[0].get());
    EXPECT_EQ(after.back(), rest);
    EXPECT_FALSE(a->isPlaying);
}

// With begin, Mid and end left empty, one frame after play() is enough to clear isPlaying, and the
// picture at rest is still there.
TEST_F(Widgets, AnimatedImageWithoutFramesStopsAtItsFirstDueFrame) {
    AnimatedImage* a = animated();
    frames(1);
    a->play();
    frames(1);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(img->sprite.get(), rest);
}

TEST_F(Widgets, FlickerBlinksItsObjectAndStopLeavesTheAskedState) {
    GameObject* holder = engine.createGameObject("prompt");
    GameObject* text = engine.createGameObject("text", &holder->transform());
    // The Flicker sits on the parent and switches the child, so its own object stays active while
    // the text is hidden.
    auto* f = holder->addComponent<Flicker>();
    f->gObject = text;
    f->flickerPeriod = 0.25f;
    f->flickerOnStart = true;
    int toggles = 0;
    bool last = text->activeSelf();
    for (int i = 0; i < 60; ++i) {
        // Sampling after each frame catches each switch, because a period of 0.25 seconds spans
        // about 15 frames. The upper bound of 5 leaves room for one switch at the very start.
        frames(1);
        if (text->activeSelf() != last) ++toggles, last = text->activeSelf();
    }
    EXPECT_TRUE(f->flickering);
    EXPECT_GE(toggles, 4); // one second at four toggles a second
    EXPECT_LE(toggles, 5);
    // The argument is the active state to leave behind. The further second of frames shows that no
    // pending switch turns the text on again.
    f->stop(false);
    frames(60);
    EXPECT_FALSE(text->activeSelf());
    EXPECT_FALSE(f->flickering);
}

TEST_F(Widgets, TweenGrowsInAndCompletesOutInTheFirstFrameAfterItsTime) {
    GameObject* g = engine.createGameObject("panel");
    // The scale set before the first frame is the size the tween grows to, so full size here is 2
    // and not 1.
    g->transform().setLocalScale(Vec3(2));
    auto* t = g->addComponent<TweenInOut>();
    t->intime = 0.5f;
    t->outtime = 0.5f;
    frames(1); // start: scale 0
    EXPECT_EQ(g->transform().localScale(), Vec3(0));
    frames(15);
    // The expected scale comes from the tween's own start time, so it holds wherever the frames
    // fall. A quarter of a second into a tween of half a second gives 2 * 0.25 / 0.5 = 1.
    EXPECT_NEAR(g->transform().localScale().x, 2 * (Time::time() - t->startTime) / 0.5f, 1e-4f);
    frames(30);
    EXPECT_TRUE(t->inComplete);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 2);
    t->TweenOut();
    const float outAt = t->startTime;
    // Stepping one frame at a time brackets the moment of completion: at most 0.5 seconds had
    // passed at the frame before, and more than 0.5 at the frame that set outComplete.
    while (!t->outComplete) {
        const float before = Time::time();
        frames(1);
        if (t->outComplete) { // the previous frame was not yet past
            EXPECT_LE(before - outAt, 0.5f);
        }
    }
    EXPECT_GT(Time::time() - outAt, 0.5f);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 0);
}

TEST_F(Widgets, FlyingIconHalfWayThenRemoved) {
    GameObject* g = engine.createGameObject("icon");
    Image* img = g->addComponent<Image>();
    GameObject* label = engine.createGameObject("label", &g->transform());
    Text* txt = label->addComponent<Text>();
    auto* icon = g->addComponent<FlyingIcon>();
    img->color = Color{0.2f, 0.4f, 0.6f, 1};
    frames(1); // start: startscale = (1, 1, 1)
    Sprite* pic = sprite("Pic");
    icon->fly(Vec3(100, 200, 0), Vec3(0, 0, 0), 1.5f, pic, 4);
    EXPECT_EQ(img->sprite.get(), pic);
    // Quarter seconds are exact in binary, so three of them make exactly 0.75 of the 1.5 seconds,
    // a progress of one half. The position is then midway between the two points, (50, 100), and
    // an opacity of 1 has dropped to 0.5.
    engine.frame(0.25);
    engine.frame(0.25);
    engine.frame(0.25);
    EXPECT_NEAR(icon->progress, 0.5f, 1e-4f);
    EXPECT_NEAR(g->transform().position().x, 50, 1e-2f);
    EXPECT_NEAR(g->transform().position().y, 100, 1e-2f);
    EXPECT_NEAR(g->transform().localScale().x, 2, 1e-3f);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(txt->color.a, 0.5f, 1e-4f);
    // The label on the child takes part too: its blue is the 0.6 given to the icon's image.
    EXPECT_FLOAT_EQ(txt->color.b, 0.6f);
    // The Ref turns empty once the object is destroyed, whereas the raw pointer `g` would dangle.
    // Four more steps bring the flight to 1.75 seconds, past its 1.5.
    Ref<GameObject> ref(g);
    for (int i = 0; i < 4; ++i)
        engine.frame(0.25);
    EXPECT_FALSE(ref);
}

TEST_F(Widgets, BounceGrowsInStepsShrinksBackAndEndsExactly) {
    GameObject* host = engine.createGameObject("host");
    host->addComponent<Image>();
    GameObject* g = engine.createGameObject("button");
    const Vec3 start(1, 2, 0.5f);
    g->transform().setLocalScale(start);
    frames(1);
    // Starts with the resting factor, so the first change lands at index 1. The loop reads the
    // scale before it runs a frame, which catches the step made inside the call itself.
    std::vector<float> factors = {1};
    StaticUtils::bounceGameObject(g, host, 1, 0.05f, 1.2f, 0.1f); // the first step runs at once
    for (int i = 0; i < 60; ++i) {
        // Divided by the starting height of 2, so the list holds plain factors. They run 1, 1.1,
        // 1.21, 1.1, 1: each step multiplies by 1.1 until 1.2 is reached, then the way back undoes
        // it.
        const float f = g->transform().localScale().y / start.y;
        if (std::fabs(factors.back() - f) > 1e-6f) factors.push_back(f);
        frames(1);
    }
    ASSERT_GE(factors.size(), 5u);
    EXPECT_NEAR(factors[1], 1.1f, 1e-5f);
    EXPECT_NEAR(factors[2], 1.21f, 1e-5f); // the first step at or past 1.2
    EXPECT_NEAR(factors[3], 1.1f, 1e-5f);
    // Compared exactly, because multiplying and dividing by 1.1 may leave rounding errors; the
    // bounce has to end on the starting scale itself.
    EXPECT_EQ(g->transform().localScale(), start);
    EXPECT_EQ(StaticUtils::SetVector3Parameters(Vec3(9), 1, 2, 3), Vec3(1, 2, 3));
}

TEST(ShortNumberBuffer, WritesTheSameTextWithoutAllocating) {
    char buf[32];
    for (float v : {0.0f, 999.6f, 1234.0f, 99999.0f, 2500000.0f, -12.6f}) {
        // The string version runs before the allocation scope opens, so its own memory isn't
        // counted against the buffer version.
        const std::string s = StaticUtils::numberToShortSTR(v);
        alloc::Scope scope;
        const std::size_t n = StaticUtils::numberToShortSTR(v, buf, sizeof buf);
        EXPECT_EQ(scope.allocations(), 0u);
        EXPECT_EQ(std::string(buf, n), s);
    }
    // Four bytes hold three characters and the terminator. The return value is the number of
    // characters written, not the length of the uncut text.
    EXPECT_EQ(StaticUtils::numberToShortSTR(2500000, buf, 4), 3u); // cut, still terminated
    EXPECT_STREQ(buf, "250");
}

TEST_F(Widgets, UIParticleCameraRendersOnlyWhileTheEffectPlays) {
    GameObject* g = engine.createGameObject("shower");
    auto* ctl = g->addComponent<UIParticleControl>();
    // The particle system and the camera sit on a child and are never handed to the control, which
    // has to find them below its own object.
    GameObject* fx = engine.createGameObject("fx", &g->transform());
    auto* ps = fx->addComponent<ParticleSystem>();
    // Without this the effect could start in the first frame, before play() is called.
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    // Emission for 0.2 seconds plus a particle life of 0.1 ends the effect after roughly 0.3
    // seconds. Six frames, 0.1 seconds, are therefore still inside it, and sixty more are well
    // past it.
    ps->main.duration = 0.2f;
    ps->main.startLifetime = Vec2(0.1f);
    auto* cam = fx->addComponent<Camera>();
    cam->setEnabled(false);
    frames(1);
    Sprite* coin = sprite("Coin");
    ctl->play(coin, Color{1, 0, 0, 1});
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(ps->textureSheetAnimation.getSprite(0), coin);
    EXPECT_EQ(ps->main.startColor, (Color{1, 0, 0, 1}));
    frames(6);
    EXPECT_TRUE(cam->enabled());
    frames(60);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(cam->enabled());
    // Without arguments the colour goes back to white instead of keeping the red of the earlier
    // call, and the camera comes on again for the second run.
    ctl->play();
    EXPECT_EQ(ps->main.startColor, Color::white());
    EXPECT_TRUE(cam->enabled());
}

TEST_F(Widgets, AWaitingButtonIsAGreySlabThatPopsWhenItCanBePressed) {
    GameObject* g = engine.createGameObject("Continue");
    Image* picture = g->addComponent<Image>();
    Sprite* bright = sprite("Bright");
    Sprite* grey = sprite("Grey");
    picture->sprite = bright;
    Button* b = g->addComponent<Button>();
    b->interactable = false;
    Text* caption = engine.createGameObject("Caption", &g->transform())->addComponent<Text>();
    // Set before the first frame, as this is the colour the pulse must bring back after the
    // waiting colour has replaced it.
    caption->color = Color(0, 0, 0, 1);
    auto* pulse = g->addComponent<ReadyPulse>();
    pulse->waitingSprite = grey;
    pulse->captionDisabled = Color(1, 1, 1, 0.5f);
    frames(2);
    EXPECT_EQ(picture->sprite.get(), grey) << "waiting";
    EXPECT_EQ(caption->color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(g->transform().localScale(), Vec3(1, 1, 1));

    b->interactable = true;
    frames(10); // a sixth of a second: the top of the pop
    EXPECT_EQ(picture->sprite.get(), bright) << "ready";
    EXPECT_EQ(caption->color, Color(0, 0, 0, 1)) << "the caption's own colour";
    EXPECT_GT(g->transform().localScale().x, 1.1f) << "it pops";
    frames(60);
    // The bound comes from the `breathe` field: once the pop is over, the scale may exceed 1 by no
    // more than that amount.
    EXPECT_LT(g->transform().localScale().x, 1 + pulse->breathe + 1e-4f) << "then only breathes";

    // Going back to waiting takes one frame and doesn't ease out: the scale is exactly 1 again,
    // even in the middle of a breath.
    b->interactable = false;
    frames(1);
    EXPECT_EQ(picture->sprite.get(), grey);
    EXPECT_EQ(g->transform().localScale(), Vec3(1, 1, 1));
}
