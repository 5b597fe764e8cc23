/*
 * Runs one frame of a bare engine and expects it counted.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, EngineStarts) { booster::Engine e; e.frame(1.0 / 60); EXPECT_EQ(e.time().frameCount, 1); }
