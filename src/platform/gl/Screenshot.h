#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace booster::gl {

// An RGBA8 picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

// Reads the bound read framebuffer's w x h pixels. GL returns rows bottom-up; the result is top
// row first. Alpha is forced to 255: the window's alpha channel carries no meaning.
Picture readFramebuffer(int width, int height);
// Writes a PNG; false with `error` set when the file cannot be written.
bool writePng(const std::string& path, const Picture& picture, std::string& error);
// The first "<dir>/screenshot-NNNN.png" that does not exist yet (the folder is created).
std::string nextNumberedPath(const std::string& dir);

} // namespace booster::gl
