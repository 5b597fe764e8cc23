#pragma once
// A picture that UI images, particles and props show: either a region of another sprite's picture
// (an atlas) or a picture of its own, described in data as shapes and rasterised on the CPU into
// RGBA for a backend to upload (a RoundFrame is the rim of a RoundRect, `thickness` wide, its
// middle left clear):
//
//   {"kind": "Sprite", "name": "CoinIcon", "width": 64, "height": 64, "shapes": [
//     {"type": "Ellipse", "rect": [0.05, 0.05, 0.9, 0.9], "color": [1, 0.8, 0, 1],
//      "color2": [1, 0.5, 0, 1], "gradient": "Vertical"}]}
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/render/MeshData.h"

#include <memory>

namespace booster {

enum class SpriteShapeType { Rect, Ellipse, Triangle, RoundRect, Ring, RoundFrame };
enum class SpriteGradient { None, Vertical, Horizontal, Radial };

struct SpriteShape {
    SpriteShapeType type = SpriteShapeType::Rect;
    Vec4 rect{0, 0, 1, 1}; // x, y, width, height as fractions of the picture, from its lower-left
    Color color = Color::white();
    Color color2 = Color::white(); // the gradient's far end (top, right or rim)
    SpriteGradient gradient = SpriteGradient::None;
    float cornerRadius = 0.2f; // RoundRect, RoundFrame: fraction of the shorter side
    float thickness = 0.2f;    // Ring: fraction of the radius; RoundFrame: fraction of the shorter side
    std::vector<Vec2> points;  // Triangle: three points as fractions of `rect` (default: pointing up)
    void visitFields(FieldVisitor& v);
};

class Sprite : public Asset {
    BOOSTER_KIND(Sprite, Asset)

    // Own picture.
    int width = 64;
    int height = 64;
    Color background = Color::clear();
    std::vector<SpriteShape> shapes;
    // Or a region of another sprite's picture, in its pixels from its lower-left corner.
    Ref<Sprite> atlas;
    Vec4 region{0, 0, 0, 0};
    // The edges a sliced image keeps at their size while it stretches the middle: texels from the
    // left, bottom, right and top edge of the sprite's part of the picture. Round corners stay round
    // on a button of any shape.
    Vec4 border{0, 0, 0, 0};

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;

    // The picture this sprite shows (its own or its atlas's), rasterised on first use.
    const TextureData* texture();
    // Where in texture() the sprite lies, in texture coordinates (x, y, width, height).
    Vec4 uvRect();
    // Size in pixels of the sprite's part of the picture.
    Vec2 pixelSize();
    // Draws the picture again after its fields changed.
    void rebuild();

  private:
    // The key of the own picture in the engine's GeneratedCache, from the fields.
    std::uint64_t pictureKey();

    std::unique_ptr<TextureData> m_texture;
    int m_depth = 0; // guards against atlas cycles
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::SpriteShapeType, "Rect", "Ellipse", "Triangle", "RoundRect", "Ring", "RoundFrame")
BOOSTER_ENUM_NAMES(booster::SpriteGradient, "None", "Vertical", "Horizontal", "Radial")
