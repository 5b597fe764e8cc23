/*
 * Steps the sprite of the object's Image through three frame lists, driven by lateUpdate. play()
 * and PlayRotate() only set the state; the first sprite change comes with a lateUpdate once
 * nextReplace has passed. From there activeSet and index say which frame is up, and stopPlaying()
 * puts DefaultSprite back, so that sprite has to be captured before the first frame is shown.
 */
#include "game/feedback/AnimatedImage.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace booster {

BOOSTER_DEFINE_KIND(AnimatedImage)
BOOSTER_METHOD(AnimatedImage, play)
BOOSTER_METHOD(AnimatedImage, PlayRotate)
BOOSTER_METHOD(AnimatedImage, finish)

void AnimatedImage::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "Continious", Continious);
    field(v, "CycleTime", CycleTime);
    field(v, "isPlaying", isPlaying);
    field(v, "nextReplace", nextReplace);
    field(v, "frequence", frequence);
    field(v, "index", index);
    field(v, "DefaultSprite", DefaultSprite);
    field(v, "begin", begin);
    field(v, "Mid", Mid);
    field(v, "end", end);
    field(v, "activeSet", activeSet);
}

Sprite* AnimatedImage::mainSprite() const {
    const Image* img = getComponent<Image>();
    return img ? img->sprite.get() : nullptr;
}

void AnimatedImage::setMainSprite(Sprite* s) {
    if (Image* img = getComponent<Image>()) img->sprite = s;
}

void AnimatedImage::play() {
    // Filled only when unset, so a restart in mid-sequence does not take an animation frame for
    // the resting sprite.
    if (!DefaultSprite) DefaultSprite = mainSprite();
    activeSet = Set::Begin;
    isPlaying = true;
    const int n = totalFrames();
    // The cycle is shared out over the frames of all three sets: 2 s over 8 frames gives 0.25 s
    // each. With no frames the division is avoided.
    frequence = n > 0 ? CycleTime / static_cast<float>(n) : CycleTime;
}

void AnimatedImage::PlayRotate() {
    DefaultSprite = mainSprite();
    activeSet = Set::Begin;
    isPlaying = true;
    Continious = true;
    const int n = totalFrames();
    frequence = n > 0 ? CycleTime / static_cast<float>(n) : CycleTime;
}

void AnimatedImage::nextSet() {
    switch (activeSet) {
    case Set::Begin:
        activeSet = Set::Mid;
        break;
    case Set::Mid:
        activeSet = Set::End;
        break;
    default:
        activeSet = Set::None;
        break;
    }
}

const std::vector<Ref<Sprite>>* AnimatedImage::set(Set s) const {
    switch (s) {
    case Set::Begin:
        return &begin;
    case Set::Mid:
        return &Mid;
    case Set::End:
        return &end;
    default:
        return nullptr;
    }
}

void AnimatedImage::show(const Ref<Sprite>& frame) {
    setMainSprite(frame.get());
    // Counted from now, not from when the frame was due, so a slow frame delays the sequence
    // instead of skipping sprites.
    nextReplace = Time::time() + frequence;
}

void AnimatedImage::stopPlaying() {
    isPlaying = false;
    activeSet = Set::None;
    setMainSprite(DefaultSprite.get());
}

void AnimatedImage::lateUpdate() {
    if (!isPlaying || !(Time::time() > nextReplace)) return;
    // Empty sets are passed over; running out of sets stops the animation.
    auto settle = [this]() -> const std::vector<Ref<Sprite>>* {
        // Ends because each nextSet() moves towards None, for which set() returns null.
        for (;;) {
            const auto* s = set(activeSet);
            if (!s) return nullptr;
            if (!s->empty()) return s;
            nextSet();
        }
    };
    const auto* frames = settle();
    if (!frames) return stopPlaying();
    ++index;
    if (index >= 0 && index < static_cast<int>(frames->size()))
        return show((*frames)[static_cast<std::size_t>(index)]);
    index = 0;
    if (activeSet == Set::Begin) {
        activeSet = Set::Mid;
    } else if (activeSet == Set::Mid) {
        // While Continious the set stays Mid and restarts at index 0; finish() clears the flag, so
        // the move to End waits for the last Mid frame.
        if (!Continious) activeSet = Set::End;
    } else {
        return stopPlaying();
    }
    // The set just entered may be empty too: with no Mid frames, the end of Begin leads straight
    // to the first End frame.
    frames = settle();
    if (!frames) return stopPlaying();
    show(frames->front());
}

} // namespace booster
