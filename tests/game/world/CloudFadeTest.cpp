// A cloud fades out as it comes near the main camera, by its depth ahead of it.
#include "game/world/CloudFade.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

namespace booster::test {
namespace {

TEST(CloudFade, EveryPuffFadesLinearlyBetweenFarAndNear) {
    Engine e;
    installNullBackends(e);
    GameObject* cam = e.createGameObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    GameObject* cloud = e.createGameObject("Cloud");
    MeshRenderer* puffs[2];
    // The loop variable is a reference to the pointer, so the array itself is filled.
    for (auto*& p : puffs) {
        p = e.createGameObject("Puff", &cloud->transform())->addComponent<MeshRenderer>();
        p->setMeshName("Quad");
        p->color = Color(0.9f, 0.9f, 0.9f, 1);
    }
    auto* fade = cloud->addComponent<CloudFade>();
    fade->fadeNear = 6;
    fade->fadeFar = 40;
    struct Case {
        float depth, alpha;
    };
    // Alpha is (depth - 6) / (40 - 6), held between 0 and 1: depth 23 gives 17 / 34 = 0.5, and a
    // cloud behind the camera stays at 0.
    for (const Case c : {Case{60, 1}, Case{40, 1}, Case{23, 0.5f}, Case{6, 0}, Case{-5, 0}}) {
        cam->transform().setPosition(Vec3(3, 10, 100));
        // The cloud is 23 to the side and 35 above the camera. At depth 23 its straight distance
        // is about 48, beyond fadeFar, so a fade by distance would leave it opaque and fail.
        cloud->transform().setPosition(Vec3(-20, 45, 100 + c.depth));
        e.frame(1.0 / 60);
        for (MeshRenderer* p : puffs) {
            EXPECT_NEAR(p->color.a, c.alpha, 1e-5) << c.depth;
            EXPECT_FLOAT_EQ(p->color.r, 0.9f) << "only the alpha is the fade's";
        }
    }
}

} // namespace
} // namespace booster::test
