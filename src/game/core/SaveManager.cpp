#include "game/core/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/PersistService.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"

#include <exception>

namespace booster {

std::filesystem::path SaveManager::pathOf(const std::string& SaveFile) {
    // The name begins with the slash: it is appended to the folder, never resolved on its own.
    return std::filesystem::path(Engine::get().persistentDataPath() + SaveFile);
}

void SaveManager::SaveData(const SaveObject& data, const std::string& SaveFile) {
    if (!Engine::instance()) {
        Log::error("no running engine, so no persistent data folder: the save file is not written");
        return;
    }
    try {
        std::string error;
        if (!save::writeSaveFileAtomically(pathOf(SaveFile), save::encodeSave(data.document()), error)) {
            Log::error(error);
            return;
        }
        if (PersistService* p = Engine::get().service<PersistService>()) p->persist();
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

std::optional<SaveObject> SaveManager::LoadData(const std::string& SaveFile) {
    if (!Engine::instance()) return std::nullopt;
    try {
        save::SaveFileResult r = save::loadSaveFile(pathOf(SaveFile), [](const std::string& line) { Log::warning(line); });
        if (r.status != save::SaveFileResult::Status::Loaded || !r.document) return std::nullopt;
        return SaveObject(std::move(*r.document));
    } catch (const std::exception& e) {
        Log::error(e.what());
        return std::nullopt;
    }
}

void SaveManager::SavePlayer(const ZepBooster& player) { SaveData(SaveObject(player), SaveHooks::SaveFile); }

namespace {

void saveHook(ZepBooster& player, const std::string& saveFile) { SaveManager::SaveData(SaveObject(player), saveFile); }

SaveHooks::LoadResult loadHook(ZepBooster& player, const std::string& saveFile) {
    std::optional<SaveObject> stored = SaveManager::LoadData(saveFile);
    if (!stored) return SaveHooks::LoadResult::NoFile;
    stored->Load(player);
    // The selections inside Load wrote the file before the sound options were restored; write the
    // fully restored state so that a crash before the next save keeps the player's settings.
    SaveManager::SaveData(SaveObject(player), saveFile);
    return SaveHooks::LoadResult::Applied;
}

[[maybe_unused]] const bool g_installed = (SaveHooks::install({&saveHook, &loadHook}), true);

} // namespace

} // namespace booster
