#include "game/core/save/SaveFile.h"

#include "game/core/save/SaveCodec.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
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

#if defined(BOOSTER_SAVE_POSIX)
std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, const std::uint8_t* data, std::size_t n, std::string& error) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = errnoText("write");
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
#endif

} // namespace

bool writeSaveFileAtomically(const fs::path& file, const std::vector<std::uint8_t>& bytes, std::string& error,
                             const AtomicWriteFault& fault) {
    error.clear();
    const fs::path tmp = withSuffix(file, ".tmp");
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const bool interrupted = fault.stopAfterBytes < bytes.size();
    const std::size_t toWrite = interrupted ? fault.stopAfterBytes : bytes.size();
#if defined(BOOSTER_SAVE_POSIX)
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errnoText(("open " + tmp.filename().string()).c_str());
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), toWrite, error);
    if (interrupted) {
        ::close(fd);
        error = "write stopped after " + std::to_string(toWrite) + " bytes";
        return false;
    }
    if (ok && ::fsync(fd) != 0) {
        error = errnoText("fsync");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errnoText("close");
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        error = errnoText("rename");
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(file.parent_path());
    return true;
#else
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot open " + tmp.filename().string();
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(toWrite));
        if (interrupted) {
            error = "write stopped after " + std::to_string(toWrite) + " bytes";
            return false;
        }
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.filename().string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        error = "rename: " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
#endif
}

bool writeSaveFile(const fs::path& file, const SaveDocument& document, std::string& error) {
    return writeSaveFileAtomically(file, encodeSave(document), error);
}

SaveFileResult loadSaveFile(const fs::path& file, const SaveLog& log) {
    SaveFileResult result;
    std::error_code ec;
    const auto st = fs::status(file, ec);
    if (ec || !fs::exists(st)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            result.message = "cannot stat: " + ec.message();
        } else {
            return result;
        }
    }

    if (result.message.empty()) {
        if (!fs::is_regular_file(st)) {
            result.message = "not a regular file";
        } else {
            const auto size = fs::file_size(file, ec);
            if (ec) {
                result.message = "cannot read size: " + ec.message();
            } else if (size > maxSaveFileSize) {
                result.message = "file of " + std::to_string(size) + " bytes is too large";
            } else {
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
                std::ifstream in(file, std::ios::binary);
                if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
                    result.message = "cannot read the file";
                } else {
                    std::string error;
                    result.document = decodeSave(bytes.data(), bytes.size(), error, &result.warnings);
                    if (result.document) {
                        result.status = SaveFileResult::Status::Loaded;
                        if (log)
                            for (const auto& w : result.warnings) log("Save file: " + w);
                        return result;
                    }
                    result.message = error;
                }
            }
        }
    }

    result.status = SaveFileResult::Status::Rejected;
    result.warnings.clear();
    fs::path target = withSuffix(file, ".corrupt-" + utcStamp());
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = withSuffix(file, ".corrupt-" + utcStamp() + "-" + std::to_string(n));
    fs::rename(file, target, ec);
    if (ec) {
        if (log)
            log("Save file " + file.filename().string() + " could not be loaded (" + result.message +
                ") and could not be moved aside: " + ec.message());
        return result;
    }
    result.movedTo = target;
    if (log)
        log("Save file " + file.filename().string() + " could not be loaded (" + result.message + "); kept as " +
            target.filename().string() + ", starting fresh");
    return result;
}

} // namespace booster::save
