/*
 * Finds places in a JSON text by two separate means. readError() runs the library's event-driven
 * reader with a handler that builds no values and keeps just the error. arrayElementOffsets() uses
 * a small scanner of its own, whose skip functions share one index and move it past a piece of
 * text without checking the grammar. Both give byte offsets, which place() turns into a line and
 * column.
 */
#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace booster::json_text {

namespace {

using json = nlohmann::json;

// The reader's message without its own prefix and place ("[json.exception.parse_error.101] parse
// error at line 1, column 5: ") and without the text it last read, which may span lines: the
// caller gives the place once, in its own words.
std::string reason(std::string what) {
    // A syntax error carries a column, and all up to the colon after it goes. An error without one
    // loses just its bracketed tag, which leaves "number overflow parsing '1e400'" for that
    // number.
    if (const auto column = what.find(", column "); column != std::string::npos) {
        if (const auto colon = what.find(": ", column); colon != std::string::npos) what.erase(0, colon + 2);
    } else if (what.rfind("[json.exception.", 0) == 0) {
        if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    }
    if (const auto read = what.find("; last read: '"); read != std::string::npos) {
        const auto end = what.find("'; ", read + 14);
        // Cuts through the closing quote but keeps the "; " after it, so an "expected ..." part
        // still follows the message properly.
        what.erase(read, end == std::string::npos ? std::string::npos : end + 1 - read);
    }
    for (char& c : what)
        if (c == '\n' || c == '\r') c = ' ';
    return what;
}

// Each value callback returns true to keep the reader going and stores nothing, so a text that
// reads leaves `error` empty.
class StopAtError : public nlohmann::json_sax<json> {
  public:
    std::optional<ReadError> error;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the read at the first error. In {"a":x} the reader has taken 6 bytes
    // when it refuses the x, so the offset is 5.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // The reader counts the bytes it has read, the offending one included.
        error = ReadError{position > 0 ? position - 1 : 0, reason(ex.what())};
        return false;
    }
};

void skipSpace(std::string_view t, std::size_t& i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r'))
        ++i;
}

// Past a string starting at t[i] == '"'.
void skipString(std::string_view t, std::size_t& i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"') {
            ++i;
            return;
        }
    }
}

// Past one value starting at t[i].
void skipValue(std::string_view t, std::size_t& i) {
    skipSpace(t, i);
    if (i >= t.size()) return;
    if (t[i] == '"') {
        skipString(t, i);
        return;
    }
    if (t[i] == '{' || t[i] == '[') {
        // One counter serves both bracket kinds, since in a text that reads they pair up. Strings
        // are jumped over whole, so a bracket inside quotes doesn't count.
        int depth = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == '"') {
                skipString(t, i);
                // skipString() stops after the closing quote and the loop adds one more, so this
                // step back keeps the next character from being missed.
                --i;
            } else if (t[i] == '{' || t[i] == '[') {
                ++depth;
            } else if (t[i] == '}' || t[i] == ']') {
                if (--depth == 0) {
                    ++i;
                    return;
                }
            }
        }
        return;
    }
    // A number, true, false or null runs to the next delimiter, taking any space before it along.
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']')
        ++i;
}

} // namespace

std::string place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<ReadError> readError(const std::string& text) {
    StopAtError sax;
    try {
        json::sax_parse(text, &sax);
    } catch (const std::exception& e) {
        if (!sax.error) sax.error = ReadError{0, reason(e.what())};
    }
    return sax.error;
}

// Walks the top-level members and skips the other values whole, so the same key deeper down isn't
// matched. For {"v":1,"events":[{},{}]} and "events" it gives 17 and 20. If the text breaks off,
// the offsets found so far are returned.
std::vector<std::size_t> arrayElementOffsets(std::string_view t, std::string_view key) {
    std::vector<std::size_t> out;
    std::size_t i = 0;
    skipSpace(t, i);
    if (i >= t.size() || t[i] != '{') return out;
    ++i;
    for (;;) {
        skipSpace(t, i);
        if (i >= t.size() || t[i] != '"') return out;
        const std::size_t nameStart = i + 1;
        skipString(t, i);
        const std::string_view name = t.substr(nameStart, i - 1 - nameStart);
        skipSpace(t, i);
        if (i >= t.size() || t[i] != ':') return out;
        ++i;
        skipSpace(t, i);
        if (name == key && i < t.size() && t[i] == '[') {
            ++i;
            for (;;) {
                skipSpace(t, i);
                if (i >= t.size() || t[i] == ']') return out;
                out.push_back(i);
                skipValue(t, i);
                skipSpace(t, i);
                if (i < t.size() && t[i] == ',')
                    ++i;
                else
                    return out;
            }
        }
        skipValue(t, i);
        skipSpace(t, i);
        if (i < t.size() && t[i] == ',')
            ++i;
        else
            return out;
    }
}

} // namespace booster::json_text
