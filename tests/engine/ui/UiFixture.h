#pragma once
// A screen canvas at scale 1 (a 1080x1920 screen for a 1080x1920 reference), so UI units are pixels.
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <gtest/gtest.h>

namespace booster::test {

// The engine and its canvas, with helpers that put elements on it.
struct UiScreen {
    UiScreen() : e(config()) {
        installNullBackends(e);
        canvasObject = e.createGameObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
        canvas->layout();
    }
    static EngineConfig config() {
        EngineConfig c;
        c.screenWidth = 1080;
        c.screenHeight = 1920;
        return c;
    }
    // A child element with the given anchors, pivot, anchored position and size delta.
    RectTransform* element(const char* name, Transform* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos,
                           Vec2 size) {
        GameObject* g = e.createGameObject(name, parent ? parent : &canvasObject->transform());
        auto* r = g->addComponent<RectTransform>();
        r->setAnchorMin(aMin);
        r->setAnchorMax(aMax);
        r->setPivot(pivot);
        r->setSizeDelta(size);
        r->setAnchoredPosition(pos);
        return r;
    }
    Image* image(const char* name, Transform* parent, Vec2 centre, Vec2 size) {
        RectTransform* r = element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
        return r->gameObject().addComponent<Image>();
    }
    Engine e;
    GameObject* canvasObject;
    Canvas* canvas;
};

class UiFixture : public ::testing::Test, protected UiScreen {};

} // namespace booster::test
