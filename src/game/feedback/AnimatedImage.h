#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace booster {

class Image;

// Plays a sprite sequence on the UI image of its object: the `begin` frames, the `Mid` frames
// (looped while Continious), then the `end` frames, and shows DefaultSprite again when it stops.
// Frames advance on the game clock, one every CycleTime / (all frames) seconds.
class AnimatedImage : public Component {
    BOOSTER_KIND(AnimatedImage, Component)

    enum class Set { Begin, Mid, End, None };

    bool Continious = false;
    float CycleTime = 1; // seconds for one pass through the three sets
    bool isPlaying = false;
    float nextReplace = 0; // game time at which the next frame is due
    float frequence = 0;   // seconds per frame
    int index = 0;         // position in the active set of the frame shown last
    Ref<Sprite> DefaultSprite;
    std::vector<Ref<Sprite>> begin;
    std::vector<Ref<Sprite>> Mid;
    std::vector<Ref<Sprite>> end;
    Set activeSet = Set::None;

    void visitFields(FieldVisitor& v) override;
    void lateUpdate() override;

    // The sprite of the UI image on this object (none without an image).
    Sprite* mainSprite() const;
    void setMainSprite(Sprite* s);

    // Starts the sequence from `begin`; index and nextReplace carry over from the last animation.
    void play();
    // Like play(), and loops the middle set until finish(); the current sprite becomes the default.
    void PlayRotate();
    // Lets a looping middle set run to its end, then the end set plays.
    void finish() { Continious = false; }
    // begin -> Mid -> end -> none.
    void nextSet();

  private:
    const std::vector<Ref<Sprite>>* set(Set s) const;
    void show(const Ref<Sprite>& frame);
    void stopPlaying();
    int totalFrames() const { return static_cast<int>(begin.size() + Mid.size() + end.size()); }
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::AnimatedImage::Set, "Begin", "Mid", "End", "None")
