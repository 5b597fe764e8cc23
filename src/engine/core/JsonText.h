#pragma once
// Places in a JSON text, for messages that point a person at the line and column to fix.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace booster::json_text {

// "line L, column C" of a byte offset (both from 1; the column counts bytes).
std::string place(std::string_view text, std::size_t offset);

// Where the JSON reader stops on `text`, with what is wrong there ("syntax error while parsing
// value - invalid literal", without the reader's own place); none when the text reads. Every
// error of the reader stops here: syntax, bad UTF-8, a number beyond a double (1e400).
struct ReadError {
    std::size_t offset = 0;
    std::string what;
};
std::optional<ReadError> readError(const std::string& text);

// The byte offsets where the elements of the array under `key` of the top-level object start, in
// order (empty when there is no such array). For texts that read.
std::vector<std::size_t> arrayElementOffsets(std::string_view text, std::string_view key);

} // namespace booster::json_text
