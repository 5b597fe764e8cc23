#pragma once
// Reading and writing the save file on disk.
//
// Writing never touches the existing file until the new content is complete and on disk: the
// bytes go to "<file>.tmp" in the same folder, which is flushed and synced, renamed over the
// file, and the folder is synced. A crash at any point leaves either the old or the new file.
//
// Loading treats a file that cannot be read or decoded like a missing one, but first renames it
// to "<file>.corrupt-<UTC timestamp>" so a later save cannot overwrite progress that might still
// be recovered by hand.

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
        Rejected,   // unreadable or undecodable: load as if missing; the file was renamed to
                    // `movedTo` (empty when even the rename failed)
    };
    Status status = Status::None;
    std::optional<SaveDocument> document;
    std::string message; // why the file was rejected; empty otherwise
    std::filesystem::path movedTo;
    std::vector<std::string> warnings; // entries the decoder skipped
};

using SaveLog = std::function<void(const std::string& line)>;

// Reads and decodes the file. `log`, when given, receives one line when a file is moved aside
// (or cannot be moved) and one per skipped entry.
SaveFileResult loadSaveFile(const std::filesystem::path& file, const SaveLog& log = {});

// Test hook: stops the write after this many bytes of the temporary file, as a crash would,
// leaving the temporary file behind and the save file untouched.
struct AtomicWriteFault {
    std::size_t stopAfterBytes = static_cast<std::size_t>(-1);
};

// Replaces the file's content with `bytes` as described above. On failure returns false with
// the reason in `error`; the previous file is then unchanged.
bool writeSaveFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                             std::string& error, const AtomicWriteFault& fault = {});

// encodeSave followed by writeSaveFileAtomically.
bool writeSaveFile(const std::filesystem::path& file, const SaveDocument& document, std::string& error);

} // namespace booster::save
