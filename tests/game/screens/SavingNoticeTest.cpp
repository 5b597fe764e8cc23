/*
 * Runs the game's scenes on null backends and checks when the SavingNotice banner and its children
 * are active. One test fixes the outcome before the engine starts, by holding the data folder's
 * lock or leaving it free; the other makes one save fail in a running scene and then lets the next
 * succeed. Both keep the same order: backends and services, loadData, the scene's assets, the
 * scene itself, then a few frames before the banner is read.
 */
#include "TestDataFolder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/SaveHooks.h"
#include "game/core/SaveManager.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SaveFile.h"
#include "game/feedback/GameServices.h"
#include "game/screens/SavingNotice.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <memory>

namespace booster {
namespace {

// The banner in both scenes of the shipped game: hidden in a run that saves, and naming why in one
// that does not (here the folder is held, as a second game on the same folder finds it).
TEST(SavingNotice, ShowsWhyARunSavesNothingAndStaysHiddenOtherwise) {
    for (const bool held : {false, true}) {
        for (const char* scene : {"StartMenuScene", "GameScene"}) {
            LogCapture quiet;
            EngineConfig c;
            c.dataRoot = BOOSTER_SOURCE_DIR "/data";
            // Each pair of scene and lock state gets a folder of its own, so no case shares save
            // files with another.
            c.dataDir = (test::testDataHome() / (std::string(scene) + (held ? "_held" : "_free"))).string();
            // The folder is made here because the lock below is taken before the engine exists.
            std::filesystem::create_directories(c.dataDir);
            std::unique_ptr<save::FolderLock> other;
            // Declared ahead of the engine and so destroyed after it: the lock is held for as long
            // as the engine lives.
            if (held) other = std::make_unique<save::FolderLock>(c.dataDir);
            Engine e(c);
            installNullBackends(e);
            installGameServices(e);
            ASSERT_TRUE(e.loadData());
            e.enableAssets(scene);
            ASSERT_TRUE(e.loadSceneNow(scene));
            for (int i = 0; i < 3; ++i)
                e.frame(1.0 / 60);
            SavingNotice* notice = e.findObjectOfType<SavingNotice>(true);
            ASSERT_NE(notice, nullptr) << scene;
            EXPECT_EQ(notice->shown(), held) << scene;
            for (const auto& ch : notice->gameObject().children())
                EXPECT_EQ(ch->activeInHierarchy(), held) << scene << ": " << ch->name();
            if (held) {
                const Text* reason = nullptr;
                for (const auto& ch : notice->gameObject().children())
                    if (ch->name() == "Reason") reason = ch->getComponent<Text>();
                ASSERT_NE(reason, nullptr);
                EXPECT_NE(reason->text.find("another game is using the data folder"), std::string::npos)
                    << reason->text;
                EXPECT_EQ(reason->text.find("; "), std::string::npos) << "clauses go on lines of their own";
            }
            e.shutdown();
        }
    }
}

// A write that fails in the middle of a run shows the banner from the next frame on, with the
// reason; a later write that succeeds hides it again.
TEST(SavingNotice, ShowsAFailedWriteFromTheNextFrameUntilAWriteSucceeds) {
    LogCapture quiet;
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = (test::testDataHome() / "write_fails").string();
    Engine e(c);
    installNullBackends(e);
    installGameServices(e);
    ASSERT_TRUE(e.loadData());
    e.enableAssets("GameScene");
    ASSERT_TRUE(e.loadSceneNow("GameScene"));
    for (int i = 0; i < 3; ++i)
        e.frame(1.0 / 60);
    SavingNotice* notice = e.findObjectOfType<SavingNotice>(true);
    ASSERT_NE(notice, nullptr);
    ZepBooster* player = e.assets().find<ZepBooster>("PlayerZepBooster");
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(notice->shown());

    const std::filesystem::path file = SaveManager::pathOf(SaveHooks::SaveFile);
    // The regular file has to go first, since no directory can be created under a name that a file
    // already has.
    std::filesystem::remove(file);
    // A directory in the save file's place makes the next write fail with the system's "Is a
    // directory", which the reason text must carry.
    std::filesystem::create_directories(file / "in-the-way");
    SaveManager::SavePlayer(*player);
    e.frame(1.0 / 60);
    EXPECT_TRUE(notice->shown());
    const Text* reason = nullptr;
    for (const auto& ch : notice->gameObject().children()) {
        EXPECT_TRUE(ch->activeInHierarchy()) << ch->name();
        if (ch->name() == "Reason") reason = ch->getComponent<Text>();
    }
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(reason->text.find("could not be written (Is a directory)"), std::string::npos) << reason->text;

    // The directory has a child, so a plain remove would fail on it.
    std::filesystem::remove_all(file);
    SaveManager::SavePlayer(*player);
    e.frame(1.0 / 60);
    EXPECT_FALSE(notice->shown());
    e.shutdown();
}

} // namespace
} // namespace booster
