#pragma once
// Small component and asset classes that record what the engine does to them.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace booster::test {

// The events every Recorder saw, in order ("name:step").
std::vector<std::string>& events();

class Recorder : public Component {
    BOOSTER_KIND(Recorder, Component)
    std::string label;
    void awake() override { events().push_back(label + ":awake"); }
    void onEnable() override { events().push_back(label + ":enable"); }
    void start() override { events().push_back(label + ":start"); }
    void update() override { events().push_back(label + ":update"); }
    void onDisable() override { events().push_back(label + ":disable"); }
    void onDestroy() override { events().push_back(label + ":destroy"); }
    void visitFields(FieldVisitor& v) override {
        Super::visitFields(v);
        field(v, "label", label);
    }
};

// Counts its steps; has no onEnable etc.
class Counter : public Component {
    BOOSTER_KIND(Counter, Component)
    int updates = 0, fixedUpdates = 0;
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
};

class Thrower : public Component {
    BOOSTER_KIND(Thrower, Component)
    int updates = 0;
    void update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

// No steps at all: must never be visited.
class Inert : public Component {
    BOOSTER_KIND(Inert, Component)
};

class TestAsset : public Asset {
    BOOSTER_KIND(TestAsset, Asset)
    float speed = 0;
    int count = 0;
    std::string title;
    Ref<TestAsset> other;
    std::vector<float> values;
    bool enabledOnce = false;
    int enableCalls = 0;
    void onEnable() override {
        ++enableCalls;
        enableOrder().push_back(name());
    }
    void visitFields(FieldVisitor& v) override {
        Super::visitFields(v);
        field(v, "speed", speed);
        field(v, "count", count);
        field(v, "title", title);
        field(v, "other", other);
        field(v, "values", values);
    }
    static std::vector<std::string>& enableOrder();
};

class DerivedAsset : public TestAsset {
    BOOSTER_KIND(DerivedAsset, TestAsset)
};

// Fields of every kind, for templates and clones.
class Holder : public Component {
    BOOSTER_KIND(Holder, Component)
    float speed = 0;
    Vec3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> target;
    Ref<Recorder> recorder;
    Ref<TestAsset> asset;
    std::vector<Ref<GameObject>> list;
    void visitFields(FieldVisitor& v) override {
        Super::visitFields(v);
        field(v, "speed", speed);
        field(v, "offset", offset);
        field(v, "tint", tint);
        field(v, "target", target);
        field(v, "recorder", recorder);
        field(v, "asset", asset);
        field(v, "list", list);
    }
};

// Visits its two fields in an order that flips at every visit: a component whose visit depends on
// something besides its own fields.
class Fickle : public Component {
    BOOSTER_KIND(Fickle, Component)
    float a = 0, b = 0;
    static inline int visits = 0;
    void visitFields(FieldVisitor& v) override {
        Super::visitFields(v);
        if (visits++ % 2 == 0)
            field(v, "a", a), field(v, "b", b);
        else
            field(v, "b", b), field(v, "a", a);
    }
};

} // namespace booster::test
