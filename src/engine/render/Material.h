#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Sprite.h"

#include <string>
#include <vector>

namespace booster {

struct MaterialFloat {
    std::string name;
    float value = 0;
    void visitFields(FieldVisitor& v) {
        field(v, "name", name);
        field(v, "value", value);
    }
};

// How a surface looks: colour, emission, an optional picture, and named shader values (such as the
// glow's "_RandomIteration"). Shared by every renderer and image that refers to it, so a change
// shows on all of them.
class Material : public Asset {
    BOOSTER_KIND(Material, Asset)

    Color color = Color::white();
    Color emission = Color::black();
    Ref<Sprite> texture;
    bool transparent = false;
    bool unlit = false;
    std::vector<MaterialFloat> floats;

    void visitFields(FieldVisitor& v) override;

    void setFloat(const std::string& name, float value);
    // 0 when the material has no such value.
    float getFloat(const std::string& name) const;
    bool hasProperty(const std::string& name) const;

    // The values for a render frame.
    void fill(RenderMaterial& out) const;
};

} // namespace booster
