#include "TestKinds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullBackends.h"
#include "platform/openal/AlAudio.h"

#include <gtest/gtest.h>

using namespace booster;
using namespace booster::test;

namespace {

// A live object in a scene, so that each add runs the component's awake and enable at once, as an
// add in play does. The name is longer than a string's own room: a copy of it would allocate.
struct ComponentStorage : ::testing::Test {
    Engine e;
    GameObject* effect = e.createGameObject("A celebration with a long name");
    ComponentStorage() { e.frame(1.0 / 60); }
    // What a level load leaves behind: objects and components of the kind made and gone, so that
    // the engine's tables and step lists have room (they grow once, then keep it).
    void warmUp(const Kind& kind, int count) {
        GameObject* scratch = e.createGameObject("scratch");
        for (int i = 0; i < count; ++i)
            scratch->addComponent(kind);
        e.frame(1.0 / 60);
        e.destroy(scratch);
        e.frame(1.0 / 60);
    }
};

TEST_F(ComponentStorage, AddsIntoReservedRoomAllocateNothingAndNoOtherObjectTakesIt) {
    warmUp(Counter::staticKind(), 8);
    effect->reserveComponents(Counter::staticKind(), 3);
    EXPECT_EQ(effect->heldStorage(Counter::staticKind()), 3u);
    // Another object making the same kind meanwhile uses storage of its own.
    e.createGameObject("other")->addComponent<Counter>();
    e.frame(1.0 / 60);

    alloc::Scope s;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(effect->addComponent<Counter>(), nullptr);
    EXPECT_EQ(s.allocations(), 0u);
    EXPECT_EQ(effect->heldStorage(Counter::staticKind()), 0u);

    // The components made in that room are whole ones: they run and are destroyed as any other.
    e.frame(1.0 / 60);
    std::vector<Counter*> counters;
    effect->getComponents(counters);
    ASSERT_EQ(counters.size(), 3u);
    for (Counter* c : counters)
        EXPECT_EQ(c->updates, 1);
    for (Counter* c : counters)
        e.destroy(c);
    e.frame(1.0 / 60);
    EXPECT_EQ(effect->getComponent<Counter>(), nullptr);
}

TEST_F(ComponentStorage, ADestroyedComponentsStorageServesTheNextOfItsSize) {
    warmUp(Counter::staticKind(), 8);
    effect->addComponent<Counter>();
    e.frame(1.0 / 60);
    e.destroy(effect->getComponent<Counter>());
    e.frame(1.0 / 60);
    ASSERT_GE(Component::spareStorage(Counter::staticKind()), 1u);

    alloc::Scope s;
    auto* again = effect->addComponent<Counter>();
    EXPECT_EQ(s.allocations(), 0u);
    e.frame(1.0 / 60);
    EXPECT_EQ(again->updates, 1);
}

TEST_F(ComponentStorage, HeldStorageGoesBackWhenTheObjectGoes) {
    GameObject* g = e.createGameObject("holder");
    g->reserveComponents(Inert::staticKind(), 2);
    const std::size_t spare = Component::spareStorage(Inert::staticKind());
    e.destroy(g);
    e.frame(1.0 / 60);
    EXPECT_EQ(Component::spareStorage(Inert::staticKind()), spare + 2);
}

TEST_F(ComponentStorage, AComponentIsNamedAfterItsObjectUntilGivenANameOfItsOwn) {
    auto* c = effect->addComponent<Inert>();
    EXPECT_EQ(c->name(), "A celebration with a long name");
    effect->setName("renamed");
    EXPECT_EQ(c->name(), "renamed");
    c->setName("own");
    effect->setName("renamed again");
    EXPECT_EQ(c->name(), "own");
    EXPECT_EQ(effect->name(), "renamed again");
}

// With a backend, a source's voice is part of what an add in play needs.
struct SourceStorage : ComponentStorage {
    SourceStorage() { installNullBackends(e); }
    NullAudio& audio() { return *nullAudio(e); }
};

TEST_F(SourceStorage, ReservedSourcesTakeVoicesMadeAhead) {
    warmUp(AudioSource::staticKind(), 8);
    effect->reserveComponents(AudioSource::staticKind(), 2);
    EXPECT_EQ(AudioSource::spareVoices(*effect), 2u);
    // A source added elsewhere meanwhile makes a voice of its own.
    e.createGameObject("other")->addComponent<AudioSource>();
    EXPECT_EQ(AudioSource::spareVoices(*effect), 2u);
    const int voices = audio().voiceCount();

    alloc::Scope s;
    auto* a = effect->addComponent<AudioSource>();
    auto* b = effect->addComponent<AudioSource>();
    EXPECT_EQ(s.allocations(), 0u);
    EXPECT_EQ(audio().voiceCount(), voices);
    EXPECT_EQ(AudioSource::spareVoices(*effect), 0u);

    // Each has a voice of its own.
    AudioClip* clip = e.assets().create<AudioClip>("Beep");
    clip->setData(std::vector<float>(4410, 0.0f), 1, 44100);
    a->clip = clip;
    a->play();
    e.frame(1.0 / 60);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
}

// The OpenAL backend keeps its voices in a table that grows with each new voice.
TEST_F(ComponentStorage, ReservedSourcesAddWithoutAllocatingOnTheOpenAlBackend) {
    std::unique_ptr<AlAudio> al = AlAudio::silent();
    e.setService<AudioBackend>(al.get());
    warmUp(AudioSource::staticKind(), 8);
    effect->reserveComponents(AudioSource::staticKind(), 1);
    const int voices = al->voiceCount();
    alloc::Scope s;
    effect->addComponent<AudioSource>();
    EXPECT_EQ(s.allocations(), 0u);
    EXPECT_EQ(al->voiceCount(), voices);
    e.destroy(effect);
    e.frame(1.0 / 60);
    e.setService<AudioBackend>(nullptr);
}

TEST(SpareVoices, BelongToTheirEngine) {
    {
        Engine first;
        installNullBackends(first);
        GameObject* g = first.createGameObject("g");
        g->reserveComponents(AudioSource::staticKind(), 3);
        EXPECT_EQ(AudioSource::spareVoices(*g), 3u);
    }
    // A later engine (its backend, and the object, perhaps at the same addresses) never gets the
    // first one's ids.
    Engine second;
    installNullBackends(second);
    GameObject* g = second.createGameObject("g");
    EXPECT_EQ(AudioSource::spareVoices(*g), 0u);
    g->addComponent<AudioSource>();
    EXPECT_EQ(nullAudio(second)->voiceCount(), 1); // a voice made by this backend, not a stale id
}

} // namespace
