/*
 * Copies the bound framebuffer into memory as a top-down opaque picture, encodes such a picture as
 * a PNG, and picks a free numbered name for one. A size of zero or less gives an empty Picture,
 * which writePng then reports as an error. A name is chosen but not reserved, so asking twice
 * without writing in between gives the same path.
 */
#include "platform/gl/Screenshot.h"

#include "platform/gl/GlApi.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace booster::gl {

Picture readFramebuffer(int width, int height) {
    Picture p;
    if (width <= 0 || height <= 0) return p;
    p.width = width;
    p.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Rows must arrive without gaps to fit the buffer: with an alignment of 8, a 3 pixel row of 12
    // bytes would take 16. The setting stays at 1 afterwards.
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    api.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    p.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 comes from GL row 2 and row 2 from GL row 0.
        const std::uint8_t* src = bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::uint8_t* dst = p.rgba.data() + static_cast<std::size_t>(y) * row;
        for (std::size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    return p;
}

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = path + ": nothing rendered to write";
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has no parent to create. A failure here is not reported on its own; the
    // write below then fails.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4)) {
        error = path + ": cannot write the screenshot";
        return false;
    }
    return true;
}

std::string nextNumberedPath(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 1;; ++i) {
        char name[32];
        // Four digits are a minimum width: 7 gives 0007, and 10000 keeps all five.
        std::snprintf(name, sizeof name, "screenshot-%04d.png", i);
        const std::filesystem::path p = std::filesystem::path(dir) / name;
        if (!std::filesystem::exists(p, ec)) return p.string();
    }
}

} // namespace booster::gl
