#pragma once
// Sounds on the null audio backend, which keeps time as if it played.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/audio/Sound.h"
#include "game/core/SoundOptions.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <string>

namespace booster::test {

class AudioGame : public ::testing::Test {
  protected:
    AudioGame() { installNullBackends(e); }

    // A silent clip of `seconds`.
    AudioClip* clip(const std::string& name, float seconds) {
        auto* c = e.assets().create<AudioClip>(name);
        c->setData(std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f), 1, 1000);
        return c;
    }
    // Enabled (so subscribed to `options` when given), volume 0.8, pitch 1.
    Sound* sound(const std::string& name, SoundType type = SoundType::SFX, float seconds = 2,
                 SoundOptions* options = nullptr) {
        auto* s = e.assets().create<Sound>(name + "Sound");
        s->Name = name;
        s->clip = clip(name + "Clip", seconds);
        s->soundType = type;
        s->volume = 0.8f;
        s->pitch = 1;
        s->soundOptions = options;
        e.assets().enable(*s);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame(1.0 / 60);
    }

    Engine e;
};

} // namespace booster::test
