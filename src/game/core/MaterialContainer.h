#pragma once
#include "engine/core/Asset.h"
#include "game/core/KindRef.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace booster {

struct NamedMaterial {
    KindRef<Asset> mat; // a "Material"
    std::string name;
    void visitFields(FieldVisitor& v);
};

// Highlight materials fetched by name by the upgrade and prop buttons.
class MaterialContainer : public Asset {
    BOOSTER_KIND(MaterialContainer, Asset)

    std::vector<NamedMaterial> namedMaterials;

    // Replaces the table with the entries in order; a duplicate name stops the build at that entry
    // (the ones before it stay) and is logged.
    void build();
    // Builds first when the table is empty; none for a name that is not in it.
    Asset* getMaterialByName(std::string_view name);
    std::size_t tableSize() const { return materialsByName.size(); }

    void onEnable() override { build(); }
    void visitFields(FieldVisitor& v) override;

  private:
    std::map<std::string, Asset*, std::less<>> materialsByName;
};

} // namespace booster
