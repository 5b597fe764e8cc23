#pragma once
// Reading a whole input file (authored data, a script, a replay, the settings) without letting it
// stall or swamp the game: only a regular file is read (a FIFO or a device in its place is
// refused at once, never waited on), and only up to a size.
#include <cstddef>
#include <string>

namespace booster {

struct TextFileRead {
    enum class Status {
        Read,    // `text` holds the whole file
        Missing, // no file there
        Refused, // there is something there that is not read (see `error`)
    };
    Status status = Status::Missing;
    // Why it was not read, for a message after the path: "cannot be opened (Permission
    // denied)", "is not a regular file (a FIFO)", "is larger than 16 MB", ...
    std::string error;
    bool read() const { return status == Status::Read; }
};

TextFileRead readTextFile(const std::string& path, std::size_t maxBytes, std::string& text);

} // namespace booster
