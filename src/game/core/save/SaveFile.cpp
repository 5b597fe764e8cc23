#include "game/core/save/SaveFile.h"

#include "game/core/save/SaveCodec.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#define BOOSTER_SAVE_POSIX 1
#endif

namespace booster::save {

namespace fs = std::filesystem;

namespace {

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#if defined(BOOSTER_SAVE_POSIX)
    gmtime_r(&now, &tm);
#else
    gmtime_s(&tm, &now);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

std::atomic<unsigned> g_temporarySerial{0};

// A name in the file's folder that no other write, in this process or another, uses.
fs::path temporaryFor(const fs::path& file) {
#if defined(BOOSTER_SAVE_POSIX)
    const long pid = static_cast<long>(::getpid());
#else
    const long pid = 0;
#endif
    return withSuffix(file, ".tmp-" + std::to_string(pid) + "-" + std::to_string(++g_temporarySerial));
}

#if defined(BOOSTER_SAVE_POSIX)
std::string failed(const std::string& operation, const fs::path& path) {
    return std::string("cannot ") + operation + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t n, const fs::path& path, std::string& error) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = failed("write", path);
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    // Makes the rename itself durable. Some file systems refuse fsync on a folder; the file's
    // content is already safe by then, so that is not an error.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `bytes` to a new file at `path` and syncs it. Leaves nothing behind on failure.
bool writeNewFile(const fs::path& path, const std::uint8_t* data, std::size_t n, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = failed("create", path);
        return false;
    }
    bool ok = writeAll(fd, data, n, path, error);
    if (ok && ::fsync(fd) != 0) {
        error = failed("sync", path);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = failed("close", path);
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Makes `file`'s current content `target`, replacing it only once the copy is complete: a hard
// link where the file system has them, a synced copy where it does not.
bool replaceWithCopyOf(const fs::path& file, const fs::path& target, std::string& error) {
    const fs::path tmp = temporaryFor(target);
    if (::link(file.c_str(), tmp.c_str()) != 0) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = failed("open", file);
            return false;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (in.bad()) {
            error = failed("read", file);
            return false;
        }
        if (!writeNewFile(tmp, bytes.data(), bytes.size(), error)) return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        error = failed("rename " + tmp.string() + " to", target);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}
#endif

} // namespace

fs::path backupOf(const fs::path& file) {
    return withSuffix(file, ".bak");
}

bool writeSaveFileAtomically(const fs::path& file, const std::vector<std::uint8_t>& bytes, std::string& error,
                             const AtomicWriteFault& fault) {
    WriteOptions options;
    options.fault = fault;
    return writeSaveFileAtomically(file, bytes, error, options);
}

bool writeSaveFileAtomically(const fs::path& file, const std::vector<std::uint8_t>& bytes, std::string& error,
                             const WriteOptions& options, std::string* warning) {
    error.clear();
    const fs::path tmp = temporaryFor(file);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const bool interrupted = options.fault.stopAfterBytes < bytes.size();
#if defined(BOOSTER_SAVE_POSIX)
    if (interrupted) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeAll(fd, bytes.data(), options.fault.stopAfterBytes, tmp, error);
            ::close(fd);
        }
        error = "write stopped after " + std::to_string(options.fault.stopAfterBytes) + " bytes";
        return false;
    }
    if (!writeNewFile(tmp, bytes.data(), bytes.size(), error)) return false;
    if (options.backupCurrent && fs::is_regular_file(file, ec)) {
        std::string why;
        if (!replaceWithCopyOf(file, backupOf(file), why) && warning) *warning = "no backup kept: " + why;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        error = failed("rename " + tmp.string() + " to", file);
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(file.parent_path());
    return true;
#else
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + tmp.string();
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(interrupted ? options.fault.stopAfterBytes : bytes.size()));
        if (interrupted) {
            error = "write stopped after " + std::to_string(options.fault.stopAfterBytes) + " bytes";
            return false;
        }
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    if (options.backupCurrent && fs::is_regular_file(file, ec)) {
        fs::copy_file(file, backupOf(file), fs::copy_options::overwrite_existing, ec);
        if (ec && warning) *warning = "no backup kept: " + ec.message();
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        error = "cannot rename " + tmp.string() + " to " + file.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
#endif
}

bool writeSaveFile(const fs::path& file, const SaveDocument& document, std::string& error) {
    return writeSaveFileAtomically(file, encodeSave(document), error);
}

fs::path keepCopyAside(const fs::path& file, const std::string& tag, std::string& error) {
    std::error_code ec;
    fs::path target = withSuffix(file, "." + tag + "-" + utcStamp());
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = withSuffix(file, "." + tag + "-" + utcStamp() + "-" + std::to_string(n));
#if defined(BOOSTER_SAVE_POSIX)
    if (!replaceWithCopyOf(file, target, error)) return {};
    syncFolder(file.parent_path());
#else
    fs::copy_file(file, target, ec);
    if (ec) {
        error = "cannot copy " + file.string() + " to " + target.string() + ": " + ec.message();
        return {};
    }
#endif
    return target;
}

void removeLeftTemporaries(const fs::path& file) {
    std::error_code ec;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + ".";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find(".tmp-", prefix.size() - 1) != std::string::npos) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

FolderLock::FolderLock(const fs::path& folder) : m_path(folder) {
#if defined(BOOSTER_SAVE_POSIX)
    // The lock is on the folder itself, so it leaves no file behind.
    std::error_code ec;
    fs::create_directories(folder, ec);
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_detail = failed("open", folder);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            m_state = State::HeldByAnother;
            m_detail = "another game";
        } else {
            m_detail = failed("lock", folder);
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = State::Held;
#else
    (void)folder;
    m_state = State::Held; // no advisory locks here: one game per folder is assumed
#endif
}

FolderLock::~FolderLock() {
#if defined(BOOSTER_SAVE_POSIX)
    if (m_fd >= 0) ::close(m_fd); // closing releases the lock
#endif
}

namespace {

// Decodes what was read; true when the file loaded (the result is complete then), false with the
// reason in `result.message`.
bool decodeInto(SaveFileResult& result, const std::vector<std::uint8_t>& bytes, const fs::path& file,
                const SaveLog& log) {
    std::string error;
    result.document = decodeSave(bytes.data(), bytes.size(), error, &result.warnings);
    if (!result.document) {
        result.message = error;
        return false;
    }
    result.status = SaveFileResult::Status::Loaded;
    if (log)
        for (const auto& w : result.warnings)
            log("Save file " + file.string() + ": " + w);
    return true;
}

// An undecodable file: moved aside (unless reading only) and loaded as if missing.
SaveFileResult rejected(SaveFileResult result, const fs::path& file, const SaveLog& log, bool readOnly) {
    std::error_code ec;
    result.status = SaveFileResult::Status::Rejected;
    result.warnings.clear();
    if (readOnly) {
        if (log) log("Save file " + file.string() + " could not be loaded (" + result.message + ")");
        return result;
    }
    fs::path target = withSuffix(file, ".corrupt-" + utcStamp());
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = withSuffix(file, ".corrupt-" + utcStamp() + "-" + std::to_string(n));
    fs::rename(file, target, ec);
    if (ec) {
        if (log)
            log("Save file " + file.string() + " could not be loaded (" + result.message +
                ") and could not be moved aside: " + ec.message());
        return result;
    }
    result.movedTo = target;
    if (log)
        log("Save file " + file.string() + " could not be loaded (" + result.message + "); kept as " +
            target.filename().string());
    return result;
}

#if defined(BOOSTER_SAVE_POSIX)
// The usual case in four system calls: a regular file that opens and reads whole. Anything else
// (no file, a folder, a file that cannot be opened, is too large or ends before its size) returns false
// with nothing read, and the careful path below finds out what it is.
bool readRegularFile(const fs::path& file, std::vector<std::uint8_t>& bytes) {
    // Non-blocking, so that a pipe in the file's place cannot stall the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::uintmax_t>(st.st_size) <= maxSaveFileSize;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                ok = false;
            else
                got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}
#endif

} // namespace

SaveFileResult loadSaveFile(const fs::path& file, const SaveLog& log, bool readOnly) {
    SaveFileResult result;
    std::error_code ec;
#if defined(BOOSTER_SAVE_POSIX)
    {
        // The bytes are read into room kept between loads (the decoded document copies what it
        // keeps), and the room goes back after an unusually large file.
        thread_local std::vector<std::uint8_t> bytes;
        struct Trim {
            std::vector<std::uint8_t>& bytes;
            ~Trim() {
                if (bytes.capacity() > (256u << 10)) std::vector<std::uint8_t>().swap(bytes);
            }
        } trim{bytes};
        if (readRegularFile(file, bytes)) {
            if (decodeInto(result, bytes, file, log)) return result;
            return rejected(std::move(result), file, log, readOnly);
        }
    }
#endif
    const auto st = fs::status(file, ec);
    if (ec || !fs::exists(st)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            // The folder itself cannot be searched: nothing about the content is known.
            result.status = SaveFileResult::Status::Unreadable;
            result.message = "cannot look up " + file.string() + ": " + ec.message();
            if (log) log("Save file " + file.string() + " cannot be read (" + ec.message() + ")");
        }
        return result;
    }

    if (!fs::is_regular_file(st)) {
        result.message = "not a regular file";
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            // Opening failed for a reason other than the content (permission denied, an I/O
            // error): the file may be perfectly good, so it is neither moved nor overwritten.
            const int err = errno;
            result.status = SaveFileResult::Status::Unreadable;
            result.message = "cannot open " + file.string() + ": " + std::strerror(err ? err : EACCES);
            if (log) log("Save file " + result.message);
            return result;
        }
        const auto size = fs::file_size(file, ec);
        if (ec) {
            result.status = SaveFileResult::Status::Unreadable;
            result.message = "cannot read the size of " + file.string() + ": " + ec.message();
            if (log) log("Save file " + result.message);
            return result;
        }
        if (size > maxSaveFileSize) {
            result.message = "file of " + std::to_string(size) + " bytes is too large";
        } else {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
                const int err = errno;
                result.status = SaveFileResult::Status::Unreadable;
                result.message = "cannot read " + file.string() + ": " + std::strerror(err ? err : EIO);
                if (log) log("Save file " + result.message);
                return result;
            }
            if (decodeInto(result, bytes, file, log)) return result;
        }
    }
    return rejected(std::move(result), file, log, readOnly);
}

} // namespace booster::save
