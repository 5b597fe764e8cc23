/*
 * Checks the lookup of materials by name. Entries are added to a list, and a table is built from
 * it either when the container is enabled or at the first lookup that finds the table empty.
 */
#include "game/core/MaterialContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/SoundOptions.h"

#include <gtest/gtest.h>

using namespace booster;

namespace {

class MaterialContainerTest : public ::testing::Test {
  protected:
    Engine e;
    MaterialContainer* c = e.assets().create<MaterialContainer>("MaterialHolder");
    Asset* strong = e.assets().create<SoundOptions>("StrongMat"); // any asset stands in for a material
    Asset* low = e.assets().create<SoundOptions>("LowMat");
    Asset* glitter = e.assets().create<SoundOptions>("GlitterMat");
    // Appends to the list only; the table is not touched until it is built.
    void add(Asset* m, const char* name) {
        NamedMaterial n;
        n.mat = m;
        n.name = name;
        c->namedMaterials.push_back(n);
    }
};

TEST_F(MaterialContainerTest, LookupBuildsAnEmptyTableFirst) {
    add(strong, "ButtonFireStrong");
    add(low, "ButtonFireLow");
    EXPECT_EQ(c->tableSize(), 0u) << "not enabled yet";
    // This lookup fills the table from both entries before it searches.
    EXPECT_EQ(c->getMaterialByName("ButtonFireLow"), low);
    EXPECT_EQ(c->tableSize(), 2u);
    EXPECT_EQ(c->getMaterialByName("Glitter"), nullptr);
    EXPECT_EQ(c->tableSize(), 2u) << "a miss changes nothing";
}

TEST_F(MaterialContainerTest, ADuplicateNameStopsTheBuildAtThatEntry) {
    add(strong, "ButtonFireStrong");
    add(low, "ButtonFireLow");
    // Entry 2 repeats the name of entry 0, so the build logs one error and stops. Entries 0 and 1
    // stay usable, the first holder of the name wins, and entry 3 is never reached.
    add(glitter, "ButtonFireStrong");
    add(glitter, "Glitter");
    LogCapture log;
    e.assets().enable(*c);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("namedMaterials[2]"));
    EXPECT_EQ(c->getMaterialByName("ButtonFireStrong"), strong);
    EXPECT_EQ(c->getMaterialByName("ButtonFireLow"), low);
    EXPECT_EQ(c->getMaterialByName("Glitter"), nullptr) << "after the duplicate: left out";
}

} // namespace
