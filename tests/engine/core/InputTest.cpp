/*
 * Queues pointer and touch events, steps Input frame by frame and checks what each frame shows.
 * The rule under test is that a frame takes at most one edge (press, release or cancel) of a
 * pointer or touch. An event that would be a second edge waits for the next beginFrame, and later
 * events wait behind it. Game code that looks once a frame therefore misses no tap, however short.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace booster;

namespace {

// What each frame shows of the primary pointer: 'D' pressed, 'U' released, 'C' cancelled (let go
// without a release), 'H' held, '.' idle.
std::string framesSeen(Input& in, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        in.beginFrame();
        // The edges are asked before held, so a frame with a press reads 'D' even if the pointer
        // also counts as held in it.
        out += in.pointerDown()        ? 'D'
               : in.pointerUp()        ? 'U'
               : in.pointerCancelled() ? 'C'
               : in.pointerHeld()      ? 'H'
                                       : '.';
    }
    return out;
}

} // namespace

TEST(InputFrames, EveryPressAndReleaseGetsAFrameOfItsOwnWhateverArrivesTogether) {
    using T = InputEvent::Type;
    struct Case {
        const char* what;
        std::vector<T> queued; // all before the first frame
        // One letter per frame; the length also decides how many frames are run.
        const char* seen;
    };
    // Two taps queued together hold four edges and so take four frames, "DUDU", with a '.' to show
    // that nothing follows. An event that changes nothing costs no frame: a release before the
    // press still gives 'D' in the first.
    const Case cases[] = {
        {"a press alone", {T::Press}, "DHH"},
        {"a tap in one frame", {T::Press, T::Release}, "DU."},
        {"two taps in one frame", {T::Press, T::Release, T::Press, T::Release}, "DUDU."},
        {"a second press while held changes nothing", {T::Press, T::Press}, "DHH"},
        {"a release with nothing held changes nothing", {T::Release, T::Press}, "DHH"},
        {"moves between edges stay with their frame", {T::Press, T::Move, T::Release, T::Move}, "DU."},
        {"a press taken back in its frame", {T::Press, T::Cancel}, "DC."},
        {"a cancel with nothing held changes nothing", {T::Cancel, T::Press}, "DHH"},
        {"a release after the cancel is no release", {T::Press, T::Cancel, T::Release}, "DC."},
    };
    for (const Case& c : cases) {
        Input in;
        for (T t : c.queued)
            in.queue({t, Vec2(1, 2), 0});
        EXPECT_EQ(framesSeen(in, static_cast<int>(std::string(c.seen).size())), c.seen) << c.what;
        EXPECT_EQ(in.pending(), 0u) << c.what;
    }
}

TEST(InputFrames, AReleaseThatWaitsKeepsItsOwnPositionAndLaterEventsKeepTheirOrder) {
    Input in;
    in.queue({InputEvent::Type::Press, Vec2(10, 10), 0});
    in.queue({InputEvent::Type::Move, Vec2(20, 20), 0});
    in.queue({InputEvent::Type::Release, Vec2(30, 30), 0});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    // The press used up this frame's edge, so the queue stops at the release, whose own position
    // must not show yet.
    EXPECT_EQ(in.pointerPosition(), Vec2(20, 20)) << "the move before the waiting release is applied";
    // The release is still waiting, so this press has to line up behind it: up at (30, 30) next,
    // down at (40, 40) only after that.
    in.queue({InputEvent::Type::Press, Vec2(40, 40), 0}); // arrives during the frame
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_EQ(in.pointerPosition(), Vec2(30, 30));
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(40, 40));
}

TEST(InputFrames, ATouchThatBeginsAndEndsInOneFrameIsSeenBeganThenEnded) {
    Input in;
    in.queue({InputEvent::Type::TouchDown, Vec2(5, 5), 7});
    in.queue({InputEvent::Type::TouchDown, Vec2(6, 6), 8});
    in.queue({InputEvent::Type::TouchUp, Vec2(5, 5), 7});
    in.beginFrame();
    // Two touches may begin in one frame, since the limit holds for each id. Only the end of touch
    // 7 has to wait.
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, Touch::Phase::Began);
    EXPECT_EQ(in.touch(1).phase, Touch::Phase::Began);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, Touch::Phase::Ended);
    EXPECT_EQ(in.touch(1).phase, Touch::Phase::Stationary);
    // An ended touch stays listed for the one frame that shows its end. Then it is dropped and
    // touch 8 moves to index 0.
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).id, 8);
}
