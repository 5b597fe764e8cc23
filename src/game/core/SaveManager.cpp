#include "game/core/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/PersistService.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"

#include <exception>
#include <memory>
#include <set>

namespace booster {

namespace fs = std::filesystem;

namespace {

// What the save layer keeps for one run of the engine.
struct SaveSession {
    bool opened = false;
    std::unique_ptr<save::FolderLock> lock;
    // Not empty: this run writes nothing, and this says why.
    std::string notSaving;
    // Files whose content on disk this run loaded completely or wrote itself: a write may keep
    // them as the backup. A file that loaded only in part never becomes the backup.
    std::set<fs::path> good;
    // Above 0 while a loaded file is applied: the saves that applying makes wait for its end.
    int applying = 0;
};

// The storage behind the folder takes no writes (a browser page whose data another page of the
// game holds): the run does not save, as when another game holds the folder. Asked at every save,
// since a browser's stand-in for the lock can be lost while the page lives.
bool storageRefuses(SaveSession& s) {
    if (!s.notSaving.empty()) return true;
    const PersistService* p = Engine::get().service<PersistService>();
    std::string why = p ? p->notSavingReason() : std::string();
    if (why.empty()) return false;
    s.notSaving = std::move(why);
    Log::warning(s.notSaving);
    return true;
}

SaveSession& session() {
    SaveSession& s = Engine::get().runState<SaveSession>();
    if (s.opened) return s;
    s.opened = true;
    const fs::path folder(Engine::get().persistentDataPath());
    s.lock = std::make_unique<save::FolderLock>(folder);
    switch (s.lock->state()) {
    case save::FolderLock::State::Held:
        save::removeLeftTemporaries(folder / fs::path(SaveHooks::SaveFile).relative_path());
        break;
    case save::FolderLock::State::HeldByAnother:
        s.notSaving = "another game is using the data folder " + folder.string() +
                      "; this one runs without saving until it is closed";
        Log::warning(s.notSaving);
        break;
    case save::FolderLock::State::Unavailable:
        // Without the lock the game still saves: the folder is most likely its own alone.
        Log::warning("the data folder cannot be locked (" + s.lock->detail() + ")");
        break;
    }
    storageRefuses(s);
    return s;
}

void stopSaving(SaveSession& s, const std::string& why) {
    if (!s.notSaving.empty()) return;
    s.notSaving = why + "; this run does not save";
    Log::warning(s.notSaving);
}

} // namespace

namespace {
// The data folder as the run first asked for it (which also made it): a load does not look it up
// on disk again. Writing makes the folder again should it have gone since.
struct SaveFolder {
    std::string path;
};
} // namespace

std::filesystem::path SaveManager::pathOf(const std::string& SaveFile) {
    SaveFolder& folder = Engine::get().runState<SaveFolder>();
    if (folder.path.empty()) folder.path = Engine::get().persistentDataPath();
    // The name begins with the slash: it is appended to the folder, never resolved on its own.
    std::string path;
    path.reserve(folder.path.size() + SaveFile.size());
    path.append(folder.path).append(SaveFile);
    return std::filesystem::path(std::move(path));
}

std::string SaveManager::notSavingReason() {
    if (!Engine::instance()) return {};
    SaveSession& s = session();
    storageRefuses(s);
    return s.notSaving;
}

void SaveManager::SaveData(const SaveObject& data, const std::string& SaveFile) {
    if (!Engine::instance()) {
        Log::error("no running engine, so no persistent data folder: the save file is not written");
        return;
    }
    try {
        SaveSession& s = session();
        if (s.applying > 0 || storageRefuses(s)) return;
        const fs::path file = pathOf(SaveFile);
        save::WriteOptions options;
        options.backupCurrent = s.good.count(file) > 0;
        std::string error, warning;
        if (!save::writeSaveFileAtomically(file, save::encodeSave(data.document()), error, options,
                                           &warning)) {
            Log::error(error);
            return;
        }
        if (!warning.empty()) Log::warning(warning);
        s.good.insert(file);
        if (PersistService* p = Engine::get().service<PersistService>()) p->persist();
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

std::optional<SaveObject> SaveManager::LoadData(const std::string& SaveFile) {
    if (!Engine::instance()) return std::nullopt;
    try {
        Loaded l = load(SaveFile);
        if (!l.object) return std::nullopt;
        return std::move(l.object);
    } catch (const std::exception& e) {
        Log::error(e.what());
        return std::nullopt;
    }
}

SaveManager::Loaded SaveManager::load(const std::string& SaveFile) {
    SaveSession& s = session();
    const bool readOnly = !s.notSaving.empty();
    fs::path file = pathOf(SaveFile);
    auto log = [](const std::string& line) { Log::warning(line); };
    Loaded out;
    save::SaveFileResult r = save::loadSaveFile(file, log, readOnly);
    if (r.status == save::SaveFileResult::Status::Unreadable)
        stopSaving(s, "the save file " + file.string() + " cannot be read (" + r.message + ")");
    if (r.status == save::SaveFileResult::Status::Loaded && r.document) {
        out.object.emplace(std::move(*r.document));
        out.from = std::move(file);
        out.complete = r.warnings.empty();
        return out;
    }
    if (r.status == save::SaveFileResult::Status::None) return out;
    // The file is damaged or out of reach: the backup of the last good save stands in for it.
    const fs::path backup = save::backupOf(file);
    save::SaveFileResult b = save::loadSaveFile(backup, log, readOnly);
    if (b.status == save::SaveFileResult::Status::Loaded && b.document) {
        Log::warning("Save file: loading the backup " + backup.string());
        out.object.emplace(std::move(*b.document));
        out.from = backup;
        out.complete = b.warnings.empty();
        return out;
    }
    Log::warning("Save file: no readable save or backup in " + file.parent_path().string() +
                 "; starting fresh");
    return out;
}

void SaveManager::SavePlayer(const ZepBooster& player) {
    SaveData(SaveObject(player), SaveHooks::SaveFile);
}

namespace {

void saveHook(ZepBooster& player, const std::string& saveFile) {
    SaveManager::SaveData(SaveObject(player), saveFile);
}

SaveHooks::LoadResult loadHook(ZepBooster& player, const std::string& saveFile) {
    if (!Engine::instance()) return SaveHooks::LoadResult::NoFile;
    SaveManager::Loaded stored;
    try {
        stored = SaveManager::load(saveFile);
    } catch (const std::exception& e) {
        Log::error(e.what());
        return SaveHooks::LoadResult::NoFile;
    }
    if (!stored.object) return SaveHooks::LoadResult::NoFile;
    SaveSession& s = session();
    const fs::path file = SaveManager::pathOf(saveFile);

    // Applying selects props, and each selection saves: none of those writes happens until the
    // whole file is applied, so a crash meanwhile leaves the file as it was.
    ++s.applying;
    SaveObject::LoadReport report;
    try {
        report = stored.object->Load(player);
    } catch (...) {
        --s.applying;
        throw;
    }
    --s.applying;

    const bool complete = stored.complete && report.complete();
    if (stored.from == file) {
        if (complete) {
            s.good.insert(file);
        } else if (s.good.erase(file), s.notSaving.empty()) {
            // The next write would replace a file that held more than was applied: keep it first.
            std::string error;
            const fs::path copy = save::keepCopyAside(file, "partial", error);
            if (copy.empty())
                stopSaving(s, "the save file " + file.string() +
                                  " loaded only in part and cannot be kept aside (" + error + ")");
            else
                Log::warning("Save file " + file.string() +
                             " loaded only in part; the file as it was is kept as " +
                             copy.filename().string());
        }
    }
    SaveManager::SaveData(SaveObject(player), saveFile);
    return SaveHooks::LoadResult::Applied;
}

} // namespace

void SaveManager::install(Engine& engine) {
    SaveHooks::install(engine, {&saveHook, &loadHook});
}

} // namespace booster
