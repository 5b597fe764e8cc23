#include "game/core/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/PersistService.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"

#include <exception>
#include <map>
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
    // Not empty: the last write failed, for this reason (the next one tries again).
    std::string writeFailure;
    unsigned statusSerial = 0;
    // Files whose content on disk this run loaded completely or wrote itself: a write may keep
    // them as the backup. A file that loaded only in part never becomes the backup.
    std::set<fs::path> good;
    // Above 0 while a loaded file is applied: the saves that applying makes wait for its end.
    int applying = 0;
    // The file each save name leads to, once a link in its place was followed.
    std::map<std::string, fs::path, std::less<>> resolved;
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
    ++s.statusSerial;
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
        ++s.statusSerial;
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
    ++s.statusSerial;
    Log::warning(s.notSaving);
}

void noteWrite(SaveSession& s, const std::string& failure) {
    if (s.writeFailure == failure) return;
    s.writeFailure = failure;
    ++s.statusSerial;
}

// The data folder as the run first asked for it (which also made it): a load does not look it up
// on disk again. Writing makes the folder again should it have gone since.
struct SaveFolder {
    std::string path;
};

// The file the save name leads to: its path in the data folder, or where a symbolic link there
// points (followed once a run, so that replacing the file keeps the link and its target). Empty,
// and the run stops saving, when the link leads nowhere (a loop, an unreadable link).
fs::path fileFor(SaveSession& s, const std::string& SaveFile) {
    if (auto it = s.resolved.find(SaveFile); it != s.resolved.end()) return it->second;
    fs::path p = SaveManager::pathOf(SaveFile);
    std::error_code ec;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path target = fs::read_symlink(p, ec);
        if (ec || hops == 40) {
            stopSaving(s, "the save file " + SaveManager::pathOf(SaveFile).string() +
                              " is a symbolic link that leads nowhere (" +
                              (ec ? ec.message() : std::string("too many levels of links")) + ")");
            p.clear();
            break;
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    if (!p.empty() && p != SaveManager::pathOf(SaveFile))
        Log::info("Save file " + SaveManager::pathOf(SaveFile).string() + " is a link to " + p.string() +
                  "; the game saves there");
    s.resolved.emplace(SaveFile, p);
    return p;
}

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
    if (storageRefuses(s)) return s.notSaving;
    if (!s.writeFailure.empty()) return s.writeFailure + "; every later save tries again";
    return {};
}

bool SaveManager::writesThisRun() {
    return Engine::instance() && !storageRefuses(session());
}

unsigned SaveManager::savingStatusSerial() {
    if (!Engine::instance()) return 0;
    SaveSession& s = session();
    storageRefuses(s);
    return s.statusSerial;
}

bool SaveManager::lastWriteFailed() {
    return Engine::instance() && !session().writeFailure.empty();
}

void SaveManager::writeFailed(const std::string& reason) {
    if (!Engine::instance()) return;
    noteWrite(session(), "the last save could not be kept (" +
                             (reason.empty() ? std::string("the write did not last") : reason) + ")");
}

void SaveManager::SaveData(const SaveObject& data, const std::string& SaveFile) {
    if (!Engine::instance()) {
        Log::error("no running engine, so no persistent data folder: the save file is not written");
        return;
    }
    try {
        SaveSession& s = session();
        if (s.applying > 0 || storageRefuses(s)) return;
        const fs::path file = fileFor(s, SaveFile);
        if (file.empty()) return;
        save::WriteOptions options;
        options.backupCurrent = s.good.count(file) > 0;
        std::string error, warning;
        if (!save::writeSaveFileAtomically(file, save::encodeSave(data.document()), error, options,
                                           &warning)) {
            Log::error(error);
            // For the player: the file and the system's reason, not the temporary file's name.
            const auto colon = error.rfind(": ");
            noteWrite(s, "the save file " + file.string() + " could not be written (" +
                             (colon == std::string::npos ? error : error.substr(colon + 2)) + ")");
            return;
        }
        noteWrite(s, {});
        if (!warning.empty()) Log::warning(warning);
        s.good.insert(file);
        if (PersistService* p = Engine::get().service<PersistService>()) p->persist();
    } catch (const std::exception& e) {
        Log::error(e.what());
        if (Engine::instance()) noteWrite(session(), std::string("the last save failed (") + e.what() + ")");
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

namespace {
auto warnLine = [](const std::string& line) { Log::warning(line); };

// One file as the load finds it: decoded, with whether the decoder found everything.
bool loadOne(const fs::path& file, bool readOnly, SaveManager::Loaded& out, save::SaveFileResult& r) {
    r = save::loadSaveFile(file, warnLine, readOnly);
    if (r.status != save::SaveFileResult::Status::Loaded || !r.document) return false;
    out.object.emplace(std::move(*r.document));
    out.from = file;
    out.complete = r.warnings.empty();
    return true;
}
} // namespace

SaveManager::Loaded SaveManager::load(const std::string& SaveFile) {
    SaveSession& s = session();
    const bool readOnly = !s.notSaving.empty();
    Loaded out;
    const fs::path file = fileFor(s, SaveFile);
    if (file.empty()) return out;
    save::SaveFileResult r;
    if (loadOne(file, readOnly, out, r)) return out;
    if (r.status == save::SaveFileResult::Status::Unreadable)
        stopSaving(s, "the save file " + file.string() + " cannot be read (" + r.message + ")");
    if (r.status == save::SaveFileResult::Status::None) return out;
    // The file is damaged or out of reach: the backup of the last good save stands in for it.
    const fs::path backup = save::backupOf(file);
    if (loadOne(backup, readOnly, out, r)) {
        Log::warning("Save file: loading the backup " + backup.string());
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

// Keeps the file as it is now beside it, before anything writes over it; it never becomes the backup.
void keepPartial(SaveSession& s, const fs::path& file) {
    s.good.erase(file);
    if (!s.notSaving.empty()) return; // this run writes nothing over it
    std::string error;
    const fs::path copy = save::keepCopyAside(file, "partial", error);
    if (copy.empty())
        stopSaving(s, "the save file " + file.string() + " loaded only in part and cannot be kept aside (" +
                          error + ")");
    else
        Log::warning("Save file " + file.string() + " loaded only in part; the file as it was is kept as " +
                     copy.filename().string());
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
    const fs::path file = fileFor(s, saveFile);

    // What the file lacks for this player, before anything of it applies.
    SaveObject::LoadReport report = stored.object->check(player);
    for (const std::string& line : report.lines)
        Log::warning("Save file " + stored.from.string() + ": " + line);
    bool complete = stored.complete && report.complete();
    if (!complete) {
        keepPartial(s, stored.from);
        // The backup of the last good save, when it has all the file lacks.
        const fs::path backup = save::backupOf(file);
        SaveManager::Loaded b;
        save::SaveFileResult r;
        if (stored.from == file && loadOne(backup, !s.notSaving.empty(), b, r)) {
            if (b.complete && b.object->check(player).complete()) {
                Log::warning("Save file: loading the backup " + backup.string() + ", which is complete");
                stored = std::move(b);
                complete = true;
            } else {
                Log::warning("Save file: the backup " + backup.string() +
                             " loads only in part too; keeping " + file.string());
            }
        }
    }

    // Applying selects props, and each selection saves: none of those writes happens until the
    // whole file is applied, so a crash meanwhile leaves the file as it was.
    ++s.applying;
    try {
        stored.object->Load(player, false);
    } catch (...) {
        --s.applying;
        throw;
    }
    --s.applying;
    if (complete) s.good.insert(stored.from);
    SaveManager::SaveData(SaveObject(player), saveFile);
    return SaveHooks::LoadResult::Applied;
}

} // namespace

void SaveManager::install(Engine& engine) {
    SaveHooks::install(engine, {&saveHook, &loadHook});
}

} // namespace booster
