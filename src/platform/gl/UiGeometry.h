#pragma once
// CPU geometry of UI images: the rectangle, its fill (horizontal, vertical, radial 90/180/360) and
// its rotation, as triangles for the sprite shader. No GL here, so it is tested on its own.
#include "engine/render/RenderFrame.h"
#include "platform/gl/FontAtlas.h"

#include <vector>

namespace booster::gl {

// Appends the element's visible part as triangles (three vertices each), screen pixels, y up.
// Texture coordinates follow the element's uvRect; nothing is appended when the fill is empty.
void imageTriangles(const UiElement& e, std::vector<SpriteVertex>& out);

// Rotates vertices [first, end) by `degrees` counter-clockwise about `centre`.
void rotateVertices(std::vector<SpriteVertex>& v, std::size_t first, Vec2 centre, float degrees);

// The area of triangles [first, end), for tests.
float trianglesArea(const std::vector<SpriteVertex>& v, std::size_t first = 0);

} // namespace booster::gl
