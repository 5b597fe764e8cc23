// Two games side by side in one process, each an engine of its own on the shipped data: the music
// box, the floating messages, the particle cache and the menu's list windows of one game are never
// the other's, whichever engine runs a frame or is current.
#include "TestDataFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicBox.h"
#include "game/core/GameSettings.h"
#include "game/feedback/GameServices.h"
#include "game/feedback/LiveMessage.h"
#include "game/feedback/MessageManager.h"
#include "game/feedback/ParticlesManager.h"
#include "game/feedback/RecordingVibrator.h"
#include "game/screens/AttributesViewerCallButton.h"
#include "game/screens/ProViewerCallButton.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace booster {
namespace {

// One game: an engine on the shipped data with null backends and a data folder of its own.
struct Game {
    // Services are registered before the data is loaded and the scenes are built. The load result
    // is kept in `loaded` because a constructor cannot use ASSERT; SetUp() checks it.
    explicit Game(const std::string& name) : e(config(name)) {
        installNullBackends(e);
        installGameServices(e);
        e.setService<GameSettings>(&settings);
        e.setService<Vibrator>(&vibrator);
        loaded = e.loadData();
        e.enableAssets(e.buildScenes().front());
    }
    // Static because it runs while `e` is being initialized. It empties the game's data folder so
    // nothing saved by an earlier run carries over. Two live games need different names, or the
    // second would delete the first's folder.
    static EngineConfig config(const std::string& name) {
        EngineConfig c;
        c.dataRoot = BOOSTER_SOURCE_DIR "/data";
        c.dataDir = test::testDataHome().string() + "/" + name;
        std::filesystem::remove_all(c.dataDir);
        return c;
    }
    void load(const std::string& scene) {
        ASSERT_TRUE(e.loadSceneNow(scene));
        run(5);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            e.frame(1.0 / 60);
    }
    // Presses the button directly, without pointer input, and runs no frame; callers run frames
    // afterwards to let the result show.
    void press(const char* path) {
        GameObject* g = e.findPath(path);
        ASSERT_NE(g, nullptr) << path;
        g->getComponent<Button>()->press();
    }
    // A list counts as closed both when there is no instance and when the instance is still
    // reachable but already destroyed.
    bool upgradesOpen() {
        GameObject* list = AttributesViewerCallButton::ListViewerInstance(e).get();
        return list && !list->destroyed();
    }
    // The messages of this game showing `text`.
    int showing(const std::string& text) {
        // Only messages whose label is enabled and whose text matches exactly count, so a message
        // object that exists without showing adds nothing.
        std::vector<LiveMessage*> messages;
        e.findObjectsOfType(messages, true);
        int n = 0;
        for (LiveMessage* m : messages)
            if (TextLabel* l = m->label(); l && l->enabled() && l->text == text) ++n;
        return n;
    }

    Engine e;
    GameSettings settings;
    test::RecordingVibrator vibrator;
    bool loaded = false;
};

class TwoGames : public ::testing::Test {
  protected:
    // Declared before the games, so it captures what they log while being built and is destroyed
    // after them.
    LogCapture log;
    std::unique_ptr<Game> a = std::make_unique<Game>("a"), b = std::make_unique<Game>("b");
    void SetUp() override {
        ASSERT_TRUE(a->loaded);
        ASSERT_TRUE(b->loaded);
    }
};

TEST_F(TwoGames, EachPlaysTheMusicOfItsOwnMusicBox) {
    a->load("StartMenuScene");
    b->load("StartMenuScene");
    MusicBox* inA = MusicBox::current(a->e);
    MusicBox* inB = MusicBox::current(b->e);
    ASSERT_NE(inA, nullptr);
    ASSERT_NE(inB, nullptr) << "the second game's music box does not give way to the first's";
    EXPECT_EQ(&inA->engine(), &a->e);
    EXPECT_EQ(&inB->engine(), &b->e);
    // The pointer taken before the scene change is compared again below, so b's first music box
    // has to survive the change as well as stay current.
    b->load("GameScene"); // brings a music box of its own, which gives way to b's
    a->run(5);
    EXPECT_EQ(MusicBox::current(b->e), inB);
    EXPECT_EQ(MusicBox::current(a->e), inA);
    EXPECT_TRUE(inA->source()->isPlaying());
    EXPECT_TRUE(inB->source()->isPlaying()) << "a's frames leave b's music playing";
}

TEST_F(TwoGames, MessagesAndEffectsShowInTheGameThatAskedForThem) {
    a->load("GameScene");
    b->load("GameScene");
    ASSERT_NE(MessageManager::getInstance(a->e), nullptr);
    ASSERT_NE(MessageManager::getInstance(b->e), nullptr) << "b's manager serves b, not a's";
    // With a current, code that used the current engine instead of the one passed in would put the
    // message in a, and both counts below would be wrong.
    a->e.makeCurrent();
    MessageManager::show(b->e, "FlickerMessage", "ONLY B");
    b->run(1);
    a->run(1);
    EXPECT_EQ(b->showing("ONLY B"), 1);
    EXPECT_EQ(a->showing("ONLY B"), 0);

    ParticlesManager* cacheA = ParticlesManager::getInstance(a->e);
    ParticlesManager* cacheB = ParticlesManager::getInstance(b->e);
    ASSERT_NE(cacheA, nullptr);
    ASSERT_NE(cacheB, nullptr);
    ASSERT_NE(cacheA, cacheB);
    GameObject* burst = b->e.findTemplate("ImpactBurst");
    ASSERT_NE(burst, nullptr);
    // The same trap for effects: a is current while the instance is requested for b.
    a->e.makeCurrent();
    ParticleSystem* fx = ParticlesManager::GetParticleInstance(b->e, burst->getComponent<ParticleSystem>());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->gameObject().engine(), &b->e) << "made in b's scene, though a was current";
    // Asking again with the same template must return the cached instance, not a second one.
    EXPECT_EQ(ParticlesManager::GetParticleInstance(b->e, burst->getComponent<ParticleSystem>()), fx);
    for (ParticlesManager* cache : {cacheA, cacheB})
        for (const auto& [name, instance] : cache->cached()) {
            // A cache entry may no longer hold a live instance; such entries are skipped.
            if (const ParticleSystem* p = instance.get()) {
                EXPECT_EQ(p->gameObject().engine(), cache->gameObject().engine()) << name;
            }
        }
    // The capture spans both games from their construction, so an error from either one fails
    // here.
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(TwoGames, EachMenuOpensAndClosesItsOwnListsAndChoosers) {
    a->load("StartMenuScene");
    b->load("StartMenuScene");
    a->press("Menu/Upgrades");
    a->run(2);
    b->press("Menu/Upgrades");
    b->run(2);
    // Gives a frames after b's list has opened, so that any effect of b's list on a's would have
    // shown before the check.
    a->run(1);
    EXPECT_TRUE(a->upgradesOpen()) << "opening b's list leaves a's open";
    EXPECT_TRUE(b->upgradesOpen());
    // The same button opens and closes the list, so this second press closes it.
    a->press("Menu/Upgrades");
    a->run(2);
    EXPECT_FALSE(a->upgradesOpen()) << "a's button closes a's list";
    EXPECT_TRUE(b->upgradesOpen()) << "and only a's";

    // The two games open different choosers, b first. If the open kind were shared, a's later
    // LaunchpadTheme would replace b's RocketSkin and the name checks would fail.
    b->press("Menu/RocketSkins");
    b->run(2);
    a->press("Menu/PadThemes");
    a->run(2);
    ASSERT_NE(ProViewerCallButton::openKind(b->e), nullptr);
    EXPECT_EQ(ProViewerCallButton::openKind(b->e)->name, "RocketSkin");
    ASSERT_NE(ProViewerCallButton::openKind(a->e), nullptr);
    EXPECT_EQ(ProViewerCallButton::openKind(a->e)->name, "LaunchpadTheme");
    // Pressing the button of the open chooser closes it, and openKind() is then null. That is why
    // the checks above assert a non-null kind before reading its name.
    b->press("Menu/RocketSkins");
    b->run(2);
    EXPECT_EQ(ProViewerCallButton::openKind(b->e), nullptr);
    ASSERT_NE(ProViewerCallButton::openKind(a->e), nullptr) << "closing b's chooser leaves a's open";
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

} // namespace
} // namespace booster
