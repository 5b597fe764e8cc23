/*
 * Loads a whole file into a string under a byte limit and reports the outcome in a TextFileRead.
 * On POSIX systems the file is opened first and then checked through its descriptor, so type, size
 * and content belong to the same file even if the path is replaced meanwhile. Elsewhere a stream
 * is read to its end and the size is checked afterwards. When the status is not Read, the text
 * comes back empty.
 */
#include "engine/core/TextFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define BOOSTER_TEXT_POSIX 1
#endif

namespace booster {

namespace {
// Shifts exact multiples of 2^20 down: 16777216 gives "16 MB", while 1500000 stays "1500000
// bytes", so no limit is rounded.
std::string megabytes(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}
} // namespace

TextFileRead readTextFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    TextFileRead r;
    text.clear();
#if defined(BOOSTER_TEXT_POSIX)
    // Non-blocking, so that a FIFO in the file's place cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.status = TextFileRead::Status::Refused;
        r.error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return r;
    }
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    struct stat st {};
    // Set ahead of the checks, so that an early return below needs to fill in just the error.
    r.status = TextFileRead::Status::Refused;
    if (::fstat(fd, &st) != 0) {
        r.error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = S_ISFIFO(st.st_mode)  ? "is not a regular file (a FIFO)"
                  : S_ISDIR(st.st_mode) ? "is not a regular file (a folder)"
                                        : "is not a regular file";
        return r;
    }
    // The sign is tested first because a negative size would become huge in the unsigned cast.
    // Exactly maxBytes still passes.
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        r.error = "is larger than " + megabytes(maxBytes);
        return r;
    }
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One read may deliver fewer bytes than asked, so got marks where the next continues.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            r.error = std::string("cannot be read (") + std::strerror(errno) + ")";
            text.clear();
            return r;
        }
        if (n == 0) break; // shrank while read: what is there
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    r.status = TextFileRead::Status::Read;
    return r;
#else
    std::ifstream in(path, std::ios::binary);
    if (!in) return r;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    if (text.size() > maxBytes) {
        r.status = TextFileRead::Status::Refused;
        r.error = "is larger than " + megabytes(maxBytes);
        text.clear();
        return r;
    }
    r.status = TextFileRead::Status::Read;
    return r;
#endif
}

} // namespace booster
