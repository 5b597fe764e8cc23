#pragma once
// Reading and writing the save file on disk.
//
// Writing never touches the existing file until the new content is complete and on disk: the
// bytes go to a temporary "<file>.tmp-<pid>-<n>" in the same folder (a name no other writer
// uses), which is flushed and synced, renamed over the file, and the folder is synced. A crash at
// any point leaves either the old or the new file. Asked to, the write first makes the file it
// replaces the backup "<file>.bak" (after the new content is on disk), so the last good save
// survives a damaged file.
//
// Loading treats a file whose content cannot be decoded like a missing one, but first renames it
// to "<file>.corrupt-<UTC timestamp>" so a later save cannot overwrite progress that might still
// be recovered by hand. A file that cannot be opened for another reason (permission denied, an
// I/O error) is left where it is: the caller must not write over it.

#include "game/core/save/SaveDocument.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace booster::save {

// Files larger than this are not save files of this game and are not read into memory.
inline constexpr std::uintmax_t maxSaveFileSize = 16u << 20;

struct SaveFileResult {
    enum class Status {
        Loaded,     // `document` holds the file's content
        None,       // no file
        Rejected,   // undecodable: load as if missing; the file was renamed to `movedTo`
                    // (empty when even the rename failed, or when reading only)
        Unreadable, // exists but cannot be opened or read (see `message`): left untouched
    };
    Status status = Status::None;
    std::optional<SaveDocument> document;
    std::string message; // why the file was rejected; empty otherwise
    std::filesystem::path movedTo;
    std::vector<std::string> warnings; // entries the decoder skipped
};

using SaveLog = std::function<void(const std::string& line)>;

// Reads and decodes the file. `log`, when given, receives one line when a file is moved aside
// (or cannot be moved) and one per skipped entry. With `readOnly`, nothing on disk changes: an
// undecodable file stays where it is.
SaveFileResult loadSaveFile(const std::filesystem::path& file, const SaveLog& log = {},
                            bool readOnly = false);

// "<file>.bak", the backup a write keeps of the file it replaced.
std::filesystem::path backupOf(const std::filesystem::path& file);

// Keeps a copy of `file` beside it as "<file>.<tag>-<UTC timestamp>" (a durable copy, made
// through a temporary file). Returns the copy's path, or empty with the reason in `error`.
std::filesystem::path keepCopyAside(const std::filesystem::path& file, const std::string& tag,
                                    std::string& error);

// Removes the temporary files that writes of `file` left behind when the process died. Only for
// the holder of the folder's lock: another live writer's file would go too.
void removeLeftTemporaries(const std::filesystem::path& file);

// An advisory lock on a data folder (on the folder itself, no lock file), held while this object
// lives: one game at a time writes the folder. A second game finds it held.
class FolderLock {
  public:
    enum class State { Held, HeldByAnother, Unavailable };
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }
    // Unavailable: why the lock could not be taken.
    const std::string& detail() const { return m_detail; }
    const std::filesystem::path& path() const { return m_path; }

  private:
    State m_state = State::Unavailable;
    std::string m_detail;
    std::filesystem::path m_path;
    int m_fd = -1;
};

// Test hook: stops the write after this many bytes of the temporary file, as a crash would,
// leaving the temporary file behind and the save file untouched.
struct AtomicWriteFault {
    std::size_t stopAfterBytes = static_cast<std::size_t>(-1);
};

struct WriteOptions {
    // Before the new file replaces it, the current file becomes "<file>.bak". Only for a file
    // known to be good (loaded completely, or written by this game).
    bool backupCurrent = false;
    AtomicWriteFault fault;
};

// Replaces the file's content with `bytes` as described above. On failure returns false with
// the reason in `error` (the operation and the full path, "cannot create PATH: REASON"); the
// previous file is then unchanged. A backup that cannot be made does not stop the write; its
// reason goes to `warning` when given.
bool writeSaveFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                             std::string& error, const AtomicWriteFault& fault = {});
bool writeSaveFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                             std::string& error, const WriteOptions& options, std::string* warning = nullptr);

// encodeSave followed by writeSaveFileAtomically.
bool writeSaveFile(const std::filesystem::path& file, const SaveDocument& document, std::string& error);

} // namespace booster::save
