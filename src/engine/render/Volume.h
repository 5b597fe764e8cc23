#pragma once
// Post-processing: a Volume in the scene points at a profile asset, which lists its effects.
//
//   {"kind": "LensDistortion", "name": "FlightLens", "intensity": 0},
//   {"kind": "VolumeProfile", "name": "FlightPost", "effects": ["@FlightLens"]}
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class VolumeEffect : public Asset {
    BOOSTER_KIND(VolumeEffect, Asset)
    bool active = true;
    void visitFields(FieldVisitor& v) override;
};

// Bends the image about its centre: negative intensity pulls the edges in (barrel), positive pushes
// them out (pincushion).
class LensDistortion : public VolumeEffect {
    BOOSTER_KIND(LensDistortion, VolumeEffect)

    // -1..1; setIntensity clamps, and the renderer clamps whatever was written directly.
    float intensity = 0;
    void setIntensity(float v);

    void visitFields(FieldVisitor& v) override;
};

class VolumeProfile : public Asset {
    BOOSTER_KIND(VolumeProfile, Asset)

    std::vector<Ref<VolumeEffect>> effects;

    void visitFields(FieldVisitor& v) override;

    // The profile's effect of class T, or none.
    template <class T> T* tryGet() const {
        for (const auto& e : effects)
            if (T* t = dynamic_cast<T*>(e.get())) return t;
        return nullptr;
    }
    template <class T> bool tryGet(T*& out) const {
        out = tryGet<T>();
        return out != nullptr;
    }
};

// Applies its profile to the camera image. The first enabled volume on an active object applies.
class Volume : public Component {
    BOOSTER_KIND(Volume, Component)

    Ref<VolumeProfile> profile;
    bool isGlobal = true;
    float weight = 1;

    void visitFields(FieldVisitor& v) override;
    // The lens-distortion intensity this volume gives the image (0 without the effect).
    float lensDistortion() const;
};

} // namespace booster
