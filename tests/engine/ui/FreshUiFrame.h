#pragma once
// Compares the UI of the frame the game last showed with the UI of a frame built from nothing for
// the same scene (a render system of its own, after the tree's version was moved on, so no canvas
// hands out a kept walk). The UI keeps its elements between frames; this is what they must equal.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace booster::test {

inline std::string describe(const UiElement& el) {
    std::string s = el.type == UiElementType::Text ? "text '" + el.text + "'" : "image";
    char buf[280];
    std::snprintf(buf, sizeof buf,
                  " [%g %g]-[%g %g] rot %g col %g %g %g %g size %g fill %d %g %s mat %u%s slice %g %g %g %g",
                  el.min.x, el.min.y, el.max.x, el.max.y, el.rotation, el.color.r, el.color.g, el.color.b,
                  el.color.a, el.fontSize, static_cast<int>(el.fillMethod), el.fillAmount,
                  el.texture ? "pictured" : "plain", el.materialId,
                  el.materialFloats.empty() ? "" : " with values", el.slice.x, el.slice.y, el.slice.z,
                  el.slice.w);
    return s + buf;
}

inline bool same(const UiElement& a, const UiElement& b) {
    return a.type == b.type && a.min == b.min && a.max == b.max && a.rotation == b.rotation &&
           a.color == b.color && a.texture == b.texture && a.uvRect == b.uvRect &&
           a.materialId == b.materialId && a.emission == b.emission && a.materialFloats == b.materialFloats &&
           a.filled == b.filled && a.fillMethod == b.fillMethod && a.fillAmount == b.fillAmount &&
           a.fillOrigin == b.fillOrigin && a.fillClockwise == b.fillClockwise && a.text == b.text &&
           a.fontSize == b.fontSize && a.alignment == b.alignment && a.clipped == b.clipped &&
           a.clipMin == b.clipMin && a.clipMax == b.clipMax && a.sliced == b.sliced && a.slice == b.slice &&
           a.sliceUv == b.sliceUv;
}

inline std::vector<std::string> shown(const std::vector<UiElement>& els) {
    std::vector<std::string> out;
    for (const UiElement& el : els)
        out.push_back(describe(el));
    return out;
}

inline void expectSameAsFresh(Engine& e, const std::string& what) {
    const std::vector<UiElement> kept = nullRenderer(e)->lastFrame().uiElements;
    Transform::noteHierarchyChange();
    RenderSystem fresh;
    RenderFrame f;
    fresh.build(e, f);
    EXPECT_EQ(shown(kept), shown(f.uiElements)) << what;
    ASSERT_EQ(kept.size(), f.uiElements.size()) << what;
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(same(kept[i], f.uiElements[i])) << what << " #" << i;
}

} // namespace booster::test
