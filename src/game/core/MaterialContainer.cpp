/*
 * Keeps a name-to-material table made from an authored list, filled when the asset is enabled and
 * again by a lookup that finds it empty.
 */
#include "game/core/MaterialContainer.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"

namespace booster {

BOOSTER_DEFINE_KIND(MaterialContainer)

void NamedMaterial::visitFields(FieldVisitor& v) {
    kindField(v, "mat", mat, "Material");
    field(v, "name", name);
}

void MaterialContainer::build() {
    materialsByName.clear();
    for (std::size_t i = 0; i < namedMaterials.size(); ++i) {
        const NamedMaterial& m = namedMaterials[i];
        // emplace leaves an existing key alone, so the first entry keeps the name: the names a, b,
        // a, c give a table of a and b.
        if (!materialsByName.emplace(m.name, m.mat.get()).second) {
            Log::error(name() + ": namedMaterials[" + std::to_string(i) + "]: the name \"" + m.name +
                       "\" is already taken; this entry and the ones after it are left out");
            return;
        }
    }
}

Asset* MaterialContainer::getMaterialByName(std::string_view n) {
    if (materialsByName.empty()) build();
    auto it = materialsByName.find(n);
    return it == materialsByName.end() ? nullptr : it->second;
}

void MaterialContainer::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "namedMaterials", namedMaterials);
}

} // namespace booster
