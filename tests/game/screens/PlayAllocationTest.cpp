// A player's flight on the shipped game scene touches the heap only while loading: the launch, the
// boosts and their sounds, the aim line's flicker, the shake, the buzz, the messages and the
// recording of the run all use room made before play.
#include "HudFixture.h"

#include "engine/core/AllocCounter.h"
#include "engine/core/Input.h"

#include <algorithm>

namespace booster::test {

TEST_F(HudGame, APlayersPressesAndBoostsAfterTheFirstSecondAllocateNothing) {
    IngameUIManager* hud = play();
    ASSERT_NE(hud, nullptr);
    const Vec2 aim(static_cast<float>(e.screenWidth()) * 0.5f, static_cast<float>(e.screenHeight()) * 0.55f);
    // Frames of 1/60 s: a late launch (a player reads the pad first), then boosts held for a while.
    struct Step {
        int frame;
        InputEvent::Type type;
    };
    const Step steps[] = {
        {240, InputEvent::Type::Press}, {252, InputEvent::Type::Release}, // launch at 4 s
        {360, InputEvent::Type::Press}, {384, InputEvent::Type::Release}, // a boost aimed for 0.4 s
        {450, InputEvent::Type::Press}, {460, InputEvent::Type::Release},
        {500, InputEvent::Type::Press}, {530, InputEvent::Type::Release},
    };
    std::uint64_t worst = 0;
    int worstFrame = -1;
    std::size_t next = 0;
    for (int frame = 2; frame < 560; ++frame) {
        for (; next < std::size(steps) && steps[next].frame == frame; ++next) {
            InputEvent ev;
            ev.type = steps[next].type;
            ev.position = aim;
            e.input().queue(ev);
        }
        const alloc::Scope scope;
        e.frame(1.0 / 60);
        if (frame >= 60 && scope.allocations() > worst) worst = scope.allocations(), worstFrame = frame;
    }
    EXPECT_GT(var("CurrentDistance").value(), 20) << "the rocket was launched and flew";
    EXPECT_FALSE(hud->end) << "the run is still on (its settlement opens a panel, made then)";
    EXPECT_EQ(worst, 0u) << "frame " << worstFrame << " allocated";
    EXPECT_EQ(problems(), "");
}

} // namespace booster::test
