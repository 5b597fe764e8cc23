/*
 * Keeps a material's settings and flattens them into the record a render frame carries. Named
 * floats are found by a linear search, and setFloat overwrites the first match or appends, so it
 * adds no second entry for a name.
 */
#include "engine/render/Material.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Material)

void Material::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "color", color);
    field(v, "emission", emission);
    field(v, "texture", texture);
    field(v, "transparent", transparent);
    field(v, "unlit", unlit);
    field(v, "floats", floats);
}

void Material::setFloat(const std::string& name, float value) {
    for (MaterialFloat& f : floats)
        if (f.name == name) {
            f.value = value;
            return;
        }
    floats.push_back({name, value});
}

float Material::getFloat(const std::string& name) const {
    for (const MaterialFloat& f : floats)
        if (f.name == name) return f.value;
    return 0;
}

bool Material::hasProperty(const std::string& name) const {
    for (const MaterialFloat& f : floats)
        if (f.name == name) return true;
    return false;
}

void Material::fill(RenderMaterial& out) const {
    out.id = static_cast<std::uint32_t>(id());
    out.color = color;
    out.emission = emission;
    Sprite* s = texture.get();
    out.texture = s ? s->texture() : nullptr;
    out.uvRect = s ? s->uvRect() : Vec4(0, 0, 1, 1);
    // An alpha below 1 is enough by itself: colour alpha 0.5 with the flag off still yields true.
    out.transparent = transparent || color.a < 1;
    out.unlit = unlit;
    // Each entry is overwritten below, so nothing is left from an earlier fill of the same record.
    out.floats.resize(floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        out.floats[i].first = floats[i].name;
        out.floats[i].second = floats[i].value;
    }
}

} // namespace booster
