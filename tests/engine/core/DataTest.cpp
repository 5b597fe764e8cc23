/*
 * Tests loading from JSON data end to end. Each Data test writes files into a throw-away folder,
 * points an Engine at it, calls loadData, and then looks at the resulting objects, the recorded
 * events or the logged messages. The events() and enableOrder() records outlive a single step, so
 * tests empty them just before the part they measure. A LogCapture that is to hear loading
 * messages is made before loadData runs. The last test needs no files and compares Kind::isA
 * across differently built kinds.
 */
#include "TestKinds.h"

#include "engine/core/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace booster;
using namespace booster::test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr double kDt = 1.0 / 60.0;

// A throw-away data root with the given files.
struct DataRoot {
    fs::path dir;
    explicit DataRoot(const std::vector<std::pair<std::string, std::string>>& files) {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart the roots made within one process: the first ends in "-0", the next in "-1".
        dir = fs::temp_directory_path() /
              ("booster-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Process ids are reused, so a run that died early may have left a folder of this name,
        // and its files would be loaded along with ours.
        fs::remove_all(dir);
        for (auto& [name, text] : files) {
            // A name such as "assets/a.json" includes a folder, and ofstream does not create
            // folders. The stream is a temporary, so the file is flushed and closed by the end of
            // its statement, before an engine reads it.
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name) << text;
        }
    }
    // remove_all deletes symbolic links themselves and does not follow them, so roots holding
    // looping links are cleared as well.
    ~DataRoot() { fs::remove_all(dir); }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

// Only the path is handed over, so the DataRoot has to stay alive while the engine loads. The
// tests declare it before the engine, which also makes it the later of the two to be destroyed.
EngineConfig configFor(const DataRoot& d) {
    EngineConfig c;
    c.dataRoot = d.dir.string();
    return c;
}
} // namespace

TEST(Data, AssetsLoadWithReferencesAndEnableReferencedFirst) {
    // B comes first in the file and refers to A, which is defined after it, so a reference must
    // resolve whatever the order of entries. Scene S names B alone; A is reached through B's
    // "other" field.
    DataRoot d({{"assets/a.json",
                 R"([{"kind": "TestAsset", "name": "B", "other": "@A", "speed": 2.5, "values": [1, 2]},
                                      {"kind": "DerivedAsset", "name": "A", "count": 3, "title": "x"}])"},
                {"scenes/S.json",
                 R"({"objects": [{"name": "h", "components": [{"kind": "Holder", "asset": "@B"}]}]})"},
                {"build.json", R"({"scenes": ["S"]})"}});
    LogCapture log;
    Engine e(configFor(d));
    ASSERT_TRUE(e.loadData()) << (log.lines().empty() ? "" : log.lines()[0].text);
    auto* b = e.assets().find<TestAsset>("B");
    auto* a = e.assets().find<TestAsset>("A");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->other.get(), a);
    EXPECT_FLOAT_EQ(b->speed, 2.5f);
    EXPECT_EQ(b->values, (std::vector<float>{1, 2}));
    // The lookup asked for a TestAsset and got a DerivedAsset: find accepts subclasses, while
    // kind() still reports the actual class.
    EXPECT_EQ(&a->kind(), &DerivedAsset::staticKind()) << "the object's own class";
    EXPECT_TRUE(a->kind().isA(TestAsset::staticKind()));
    EXPECT_FALSE(b->kind().isA(DerivedAsset::staticKind()));
    // Emptied so that only the two enableAssets calls below count. The second call must add
    // nothing: the record stays A, B and does not become A, B, A, B.
    TestAsset::enableOrder().clear();
    e.enableAssets("S");
    e.enableAssets("S");
    EXPECT_EQ(TestAsset::enableOrder(), (std::vector<std::string>{"A", "B"}))
        << "A is referenced by B: enabled first, once";
}

TEST(Data, SceneLoadOrder) {
    DataRoot d({{"scenes/One.json",
                 R"({"objects": [{"name": "old", "components": [{"kind": "Recorder", "label": "old"}]},
                                                     {"name": "keep", "components": [{"kind": "Recorder", "label": "keep"}]}]})"},
                {"scenes/Two.json",
                 R"({"objects": [{"name": "new", "components": [{"kind": "Recorder", "label": "new"}]}]})"},
                {"build.json", R"({"scenes": ["One", "Two"]})"}});
    Engine e(configFor(d));
    ASSERT_TRUE(e.loadData());
    ASSERT_TRUE(e.loadSceneNow("One"));
    // This frame uses up the start events of "old" and "keep"; without it they would turn up in
    // the sequence checked below.
    e.frame(kDt);
    e.dontDestroyOnLoad(e.find("keep"));
    e.addSceneLoaded([&](Scene& s) { events().push_back("loaded:" + s.name()); });
    events().clear();
    // The argument is an index into the scenes of build.json: "One" is 0 and "Two" is 1.
    e.loadScene(1);
    EXPECT_TRUE(events().empty()) << "a load happens at the end of the frame";
    // The outgoing scene still gets its full update in this frame. The swap follows: "old" is
    // disabled before it is destroyed, "new" is awake and enabled before the loaded callback hears
    // of it, and "keep" sees neither a disable nor a destroy.
    e.frame(kDt);
    EXPECT_EQ(events(), (std::vector<std::string>{"old:update", "keep:update", "old:disable", "old:destroy",
                                                  "new:awake", "new:enable", "loaded:Two"}));
    events().clear();
    e.frame(kDt);
    // The start of "new" was held back until this frame, where it runs ahead of the updates, even
    // that of the older "keep".
    EXPECT_EQ(events(), (std::vector<std::string>{"new:start", "keep:update", "new:update"}));
    EXPECT_EQ(e.activeScene().buildIndex(), 1);
    EXPECT_NE(e.find("keep"), nullptr);
    EXPECT_EQ(e.find("old"), nullptr);
}

TEST(Data, TemplateInstantiatesExactly) {
    // Paths in the component data are relative to the object that holds the component: "." is the
    // Rocket itself and "Nose/Tip" its grandchild. "@Tune" names an asset, which clones share
    // instead of copying.
    DataRoot d({{"assets/a.json", R"([{"kind": "TestAsset", "name": "Tune"}])"},
                {"templates/Rocket.json", R"({"name": "Rocket", "position": [0, 1, 0], "rotation": [0, 90, 0],
                    "components": [{"kind": "Holder", "speed": 4, "offset": [1, 2, 3], "tint": "#ff000080",
                                    "target": "Nose", "recorder": "Nose/Tip", "asset": "@Tune", "list": [".", "Nose"]}],
                    "children": [{"name": "Nose", "position": [0, 0, 2], "children": [
                        {"name": "Tip", "active": false, "components": [{"kind": "Recorder", "label": "tip"}]}]}]})"}});
    Engine e(configFor(d));
    ASSERT_TRUE(e.loadData());
    GameObject* t = e.findTemplate("Rocket");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isTemplate());
    events().clear();
    GameObject* a = e.instantiate(*t);
    // The references in `a` already point at live objects of its own tree, so this clone has to
    // redirect them to their counterparts in `b`. A plain copy would leave b's Holder pointing
    // into `a`.
    GameObject* b = e.instantiate(*a); // a clone of a live clone
    EXPECT_TRUE(events().empty()) << "the inactive child is not awoken";
    for (GameObject* g : {a, b}) {
        auto* h = g->getComponent<Holder>();
        ASSERT_NE(h, nullptr);
        EXPECT_FLOAT_EQ(h->speed, 4);
        EXPECT_EQ(h->offset, Vec3(1, 2, 3));
        // In "#ff000080" the last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is
        // about 0.502.
        EXPECT_NEAR(h->tint.a, 128.0f / 255.0f, 1e-6);
        GameObject* nose = &g->transform().find("Nose")->gameObject();
        EXPECT_EQ(h->target.get(), nose) << "in-tree references point into the clone";
        EXPECT_EQ(h->recorder.get(), nose->transform().find("Tip")->gameObject().getComponent<Recorder>());
        EXPECT_EQ(h->asset.get(), e.assets().find("Tune"));
        ASSERT_EQ(h->list.size(), 2u);
        EXPECT_EQ(h->list[0].get(), g);
        EXPECT_EQ(h->list[1].get(), nose);
        // The nose sits at (0, 0, 2) in the Rocket's space. Turning 90 degrees about y carries +z
        // to +x, giving (2, 0, 0), and the Rocket's own position (0, 1, 0) makes it (2, 1, 0).
        EXPECT_NEAR(nose->transform().position().x, 2.0f, 1e-5) << "the 90 degree turn moves the nose to +x";
        EXPECT_NEAR(nose->transform().position().y, 1.0f, 1e-5);
        EXPECT_FALSE(nose->transform().find("Tip")->gameObject().activeSelf());
        EXPECT_FALSE(g->isTemplate());
    }
}

// Clones after the first are built from the template's prepared prototype: each must be its own
// tree, with references resolved into itself as a path in the data would (the first of two
// same-named children, the second component of a kind), woken in the same order.
TEST(Data, EveryCloneOfATemplateIsTheSameTreeWithItsOwnReferences) {
    // The data is ambiguous on purpose: two children are called "Slot", and the first of them has
    // two Recorders. The index in "Slot#Recorder[1]" counts from 0, so it means the one labelled
    // "b".
    DataRoot d(
        {{"assets/a.json", R"([{"kind": "TestAsset", "name": "Tune"}])"},
         {"templates/Rack.json", R"({"name": "Rack", "tag": "Rack", "layer": 3, "rotation": [10, 20, 30],
                    "components": [{"kind": "Holder", "speed": 1.5, "tint": [0.1, 0.2, 0.3, 0.4], "asset": "@Tune",
                                    "target": "Slot", "recorder": "Slot#Recorder[1]", "list": ["Slot/Pin", null, "."]},
                                   {"kind": "Recorder", "label": "rack", "enabled": false}],
                    "children": [{"name": "Slot", "scale": [2, 2, 2], "components": [{"kind": "Recorder", "label": "a"},
                                                                                      {"kind": "Recorder", "label": "b"}],
                                  "children": [{"name": "Pin", "components": [{"kind": "Recorder", "label": "pin"}]}]},
                                 {"name": "Slot", "components": [{"kind": "Recorder", "label": "second"}]}]})"}});
    Engine e(configFor(d));
    ASSERT_TRUE(e.loadData());
    GameObject* t = e.findTemplate("Rack");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> firstEvents;
    json firstTree;
    Quat firstRotation;
    // Pass 0 stores its events, fields and rotation as the reference; passes 1 and 2 are compared
    // with it. The position differs with k, so it is checked against k instead.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        events().clear();
        GameObject* g = e.instantiate(*t, Vec3(k, 0, 0), math::identity());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->name(), "Rack(Clone)");
        EXPECT_EQ(g->tag(), "Rack");
        EXPECT_EQ(g->layer, 3);
        EXPECT_EQ(g->transform().position(), Vec3(k, 0, 0));
        auto* h = g->getComponent<Holder>();
        ASSERT_NE(h, nullptr);
        // Taken by index, since the name "Slot" would not say which of the two children is meant.
        GameObject* slot = g->children().at(0).get();
        GameObject* pin = slot->children().at(0).get();
        EXPECT_EQ(h->target.get(), slot);
        EXPECT_EQ(h->recorder.get(), slot->components().at(1).get())
            << "the second Recorder of the first Slot";
        EXPECT_EQ(h->recorder->label, "b");
        EXPECT_EQ(h->asset.get(), e.assets().find("Tune"));
        ASSERT_EQ(h->list.size(), 3u);
        EXPECT_EQ(h->list[0].get(), pin);
        // A null entry in the data keeps its place. Dropping it would shift the Rack's own
        // reference from index 2 to 1.
        EXPECT_EQ(h->list[1].get(), nullptr);
        EXPECT_EQ(h->list[2].get(), g);
        EXPECT_FALSE(g->getComponent<Recorder>()->enabled());
        // Passing g as the root has references written as paths within its tree. Object addresses
        // would differ from clone to clone and could not be compared.
        const json tree = writeFields(*h, g);
        if (k == 0) {
            firstEvents = events();
            firstTree = tree;
            // Parents come before children, and each component is enabled right after its own
            // awake. A child's subtree is finished before its next sibling, so "pin" precedes
            // "second". The disabled "rack" Recorder is awoken but has no enable event.
            EXPECT_EQ(firstEvents,
                      (std::vector<std::string>{"rack:awake", "a:awake", "a:enable", "b:awake", "b:enable",
                                                "pin:awake", "pin:enable", "second:awake", "second:enable"}));
        } else {
            EXPECT_EQ(events(), firstEvents);
            EXPECT_EQ(tree, firstTree) << "same field values, references as the same paths in its own tree";
        }
        if (k == 0) firstRotation = g->transform().localRotation();
        EXPECT_EQ(g->transform().localRotation(), firstRotation) << "to the bit";
    }
}

// Readying a template makes its prototype without making anything in the scene; the first clone
// after it is the tree an unreadied template's first clone is, woken the same way.
TEST(Data, AReadiedTemplateClonesAsBeforeAndReadyingMakesNothing) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"templates/Panel.json",
         R"({"name": "Panel", "components": [{"kind": "Holder", "speed": 2, "target": "Box"}],
                    "children": [{"name": "Box", "components": [{"kind": "Recorder", "label": "box"}]}]})"}};
    json trees[2];
    std::vector<std::string> woken[2];
    // Index 0 is the run without readying and index 1 the run with it. Each has its own data root
    // and engine, so nothing prepared in one can carry over into the other.
    for (int readied = 0; readied < 2; ++readied) {
        SCOPED_TRACE(readied);
        DataRoot d(files);
        Engine e(configFor(d));
        ASSERT_TRUE(e.loadData());
        GameObject* t = e.findTemplate("Panel");
        ASSERT_NE(t, nullptr);
        const std::size_t roots = e.activeScene().roots().size();
        events().clear();
        if (readied) {
            // Called twice because repeating it must be harmless: still no events and no new root
            // objects.
            e.prepareTemplate(*t);
            e.prepareTemplate(*t);
            EXPECT_TRUE(events().empty()) << "readying wakes nothing";
            EXPECT_EQ(e.activeScene().roots().size(), roots) << "readying adds nothing to the scene";
        }
        GameObject* g = e.instantiate(*t);
        ASSERT_NE(g, nullptr);
        auto* h = g->getComponent<Holder>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->target.get(), g->children().at(0).get()) << "the reference points into the clone";
        trees[readied] = writeFields(*h, g);
        woken[readied] = events();
    }
    EXPECT_EQ(trees[1], trees[0]);
    EXPECT_EQ(woken[1], woken[0]);
}

TEST(Data, AComponentVisitedAnotherWayThanItsTapeIsReadFromData) {
    DataRoot d({{std::string("templates/F.json"),
                 std::string(R"({"name": "F", "components": [{"kind": "Fickle", "a": 1, "b": 2}]})")}});
    Engine e(configFor(d));
    ASSERT_TRUE(e.loadData());
    GameObject* t = e.findTemplate("F");
    ASSERT_NE(t, nullptr);
    // Capturing starts after the load, so the warning count below covers the cloning alone.
    LogCapture log;
    // Several clones are needed to get beyond the first one. All of them must carry the values 1
    // and 2 from the data, and the single warning must not be repeated for each clone.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        auto* f = e.instantiate(*t)->getComponent<Fickle>();
        EXPECT_EQ(f->a, 1);
        EXPECT_EQ(f->b, 2);
    }
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("(clone of F): a component's fields are not visited the same way twice"))
        << "said once";
}

TEST(Data, BadFilesNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // Each case is one file with one mistake. The message is only a part of the logged text: some
    // leave out the file name, and one stops before the column number. For the number cases, 1e400
    // exceeds a double's largest value of about 1.8e308, while 4e38 fits a double but exceeds a
    // float's largest of about 3.4e38, so the two are caught at different stages and worded
    // differently.
    const Case cases[] = {
        {"assets/a.json", "{", "assets/a.json: not valid JSON"},
        {"assets/a.json", R"({"kind": "TestAsset"})", "assets/a.json: (top): expected an array of assets"},
        {"assets/a.json", R"([{"kind": "TestAset", "name": "X"}])",
         "[0].kind: unknown asset kind \"TestAset\" (did you mean \"TestAsset\"?)"},
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X", "sped": 1}])",
         "[0]: unknown field \"sped\" (did you mean \"speed\"?)"},
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X", "speed": "fast"}])",
         "[0].speed: expected a number, got a string"},
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X", "count": 1.5}])",
         "[0].count: expected a whole number"},
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X", "other": "@Y"}])",
         "[0].other: unknown asset \"Y\""},
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X"}, {"kind": "TestAsset", "name": "X"}])",
         "[1].name: the asset name \"X\" is used twice"},
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X", "values": [1, "a"]}])",
         "[0].values[1]: expected a number, got a string"},
        {"templates/T.json", R"({"name": "T", "components": [{"kind": "Holdr"}]})",
         "components[0].kind: unknown component kind \"Holdr\" (did you mean \"Holder\"?)"},
        {"templates/T.json", R"({"name": "T", "components": [{"kind": "Holder", "target": "Nope"}]})",
         "components[0].target: no object at path \"Nope\""},
        {"templates/T.json", R"({"name": "T", "components": [{"kind": "Holder", "offset": [1, 2]}]})",
         "components[0].offset: expected [x, y, z]"},
        {"templates/T.json", R"({"name": "T", "colour": 1})", "unknown field \"colour\""},
        {"build.json", R"({"scenes": ["Nowhere"]})", "scenes[0]: no scene \"Nowhere\" in scenes/"},
        // Every exception of the JSON reader is an error with its place, a number too big for a double too.
        {"assets/a.json", "[{\"kind\": \"TestAsset\",\n \"speed\": 1e400}]",
         "assets/a.json: not valid JSON at line 2, column "},
        {"assets/a.json", "[1e400]", "number overflow parsing '1e400'"},
        // A number a 32-bit float cannot hold would be infinite.
        {"assets/a.json", R"([{"kind": "TestAsset", "name": "X", "speed": 4e38}])",
         "[0].speed: expected a number within a 32-bit float's range"},
        {"templates/T.json", R"({"name": "T", "components": [{"kind": "Holder", "offset": [1, -4e38, 0]}]})",
         "components[0].offset: expected a number within a 32-bit float's range"},
        // A UI call that could never work is found at load, not when it is tapped.
        {"templates/T.json",
         R"({"name": "T", "components": [{"kind": "Button", "onClick": [{"target": ".", "component": "Button", "method": "pres"}]}]})",
         "components[0].onClick[0]: Button has no method \"pres\" callable by name (did you mean "
         "\"press\"?)"},
        {"templates/T.json",
         R"({"name": "T", "components": [{"kind": "Button", "onClick": [{"target": ".", "component": "Buton", "method": "press"}]}]})",
         "components[0].onClick[0]: unknown component kind \"Buton\""},
        // A scene is checked whether or not this run starts it.
        {"scenes/Later.json", "{\"objects\": [", "scenes/Later.json: not valid JSON at line 1"},
        {"scenes/Later.json", R"({"objects": [{"name": "o", "components": [{"kind": "Nope"}]}]})",
         "Later.json: objects[0].components[0].kind: unknown component kind \"Nope\""},
        // Shapes that cannot be simulated.
        {"templates/T.json", R"({"name": "T", "components": [{"kind": "BoxCollider", "size": [1, 0, 1]}]})",
         "components[0].size: expected three sizes above 0"},
        {"templates/T.json", R"({"name": "T", "components": [{"kind": "SphereCollider", "radius": -2}]})",
         "components[0].radius: expected a radius above 0"},
        {"templates/T.json",
         R"({"name": "T", "components": [{"kind": "CapsuleCollider", "radius": 1, "height": -1}]})",
         "components[0].height: expected a height of 0 or more"},
        {"templates/T.json",
         R"({"name": "T", "scale": [1, -1, 1], "components": [{"kind": "SphereCollider"}]})",
         "T.json: scale: expected a scale above 0 on every axis for the SphereCollider"},
    };
    // A new root, log and engine for every case, so that no file, asset or message of an earlier
    // case can satisfy or disturb a later one.
    for (const Case& c : cases) {
        DataRoot d({{std::string(c.file), std::string(c.text)}});
        LogCapture log;
        Engine e(configFor(d));
        // Logging the mistake is not enough: loadData must also report failure to its caller.
        EXPECT_FALSE(e.loadData()) << c.file << " " << c.text;
        EXPECT_TRUE(log.contains(c.message))
            << "expected: " << c.message
            << "\ngot: " << (log.lines().empty() ? "(nothing)" : log.lines()[0].text);
    }
}

// What is not a regular file, or cannot be looked up, where the data has its files is an error
// naming it: a link that loops, a FIFO (never opened, so it cannot stall the load), a folder that
// is a loop itself. Lists longer than any authored one are refused too.
TEST(Data, WhatIsNotARegularFileIsAnErrorNotACrashOrAHang) {
    std::string longList = R"([{"kind": "TestAsset", "name": "X", "values": [)";
    // The first entry gets no comma, giving "1, 1, 1" and so on up to 5000 entries, which is above
    // the limit of 4096 but otherwise valid JSON.
    for (int i = 0; i < 5000; ++i)
        longList += i ? ", 1" : "1";
    longList += "]}]";
    DataRoot d(
        {{"assets/ok.json", R"([{"kind": "TestAsset", "name": "Ok"}])"}, {"assets/long.json", longList}});
    // A relative link target is looked up from the link's own folder, so this link leads to itself
    // and resolving it fails with the system's "too many levels" error.
    fs::create_symlink("loop.json", d.dir / "assets" / "loop.json");
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here does. A loader that opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((d.dir / "assets" / "pipe.json").c_str(), 0600), 0);
    // The root was made without a templates folder, so the name is free, and here the folder
    // itself is the loop.
    fs::create_symlink("templates", d.dir / "templates");
    fs::create_symlink("settings.json", d.dir / "settings.json");
    LogCapture log;
    Engine e(configFor(d));
    EXPECT_FALSE(e.loadData());
    // One load must report all of these: a bad entry does not end the scan, and the good asset
    // beside them is still available afterwards.
    for (const std::string text : {"assets/loop.json: cannot be read (Too many levels of symbolic links)",
                                   "assets/pipe.json: is not a regular file (a FIFO)",
                                   "templates: cannot be read (Too many levels of symbolic links)",
                                   "settings.json: cannot be read (Too many levels of symbolic links)",
                                   "long.json: [0].values: expected at most 4096 entries, got 5000"})
        EXPECT_TRUE(log.contains(text)) << text;
    EXPECT_NE(e.assets().find("Ok"), nullptr) << "the rest loads";
}

TEST(Data, UnknownSceneIsAnErrorNotACrash) {
    DataRoot d({{std::string("scenes/S.json"), std::string(R"({"objects": [{"name": 3}]})")}});
    LogCapture log;
    Engine e(configFor(d));
    e.loadData();
    EXPECT_FALSE(e.loadSceneNow("Missing"));
    // A scene that does not exist gives false. One that exists with a wrongly typed field still
    // loads, and the mistake is found in the log.
    EXPECT_TRUE(e.loadSceneNow("S"));
    EXPECT_TRUE(log.contains("objects[0].name: expected a string, got a number"));
}

namespace {
// A template whose children nest `depth` levels.
std::string nestedTemplate(int depth) {
    // Built with loops, so a huge depth costs no stack here. A depth of 2 gives n, n, leaf: depth
    // + 1 objects in all. Each "]}" closes one children array and the object around it.
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return s;
}
} // namespace

// Deep nesting is an error with a clear message, never a stack overflow; real depths load.
TEST(Data, TemplatesNestedTooDeeplyAreRefused) {
    {
        // Far beyond the limit, so that code recursing once per level without a check would be
        // likely to exhaust the stack. The file name and the reason are looked for separately,
        // which leaves the wording between them open.
        DataRoot d({{"templates/Deep.json", nestedTemplate(20000)}});
        LogCapture log;
        Engine e(configFor(d));
        EXPECT_FALSE(e.loadData());
        EXPECT_TRUE(log.contains("Deep.json"));
        EXPECT_TRUE(log.contains("expected a tree at most 256 levels deep"));
    }
    // 200 levels and the leaf make 201, which is within the 256 allowed.
    DataRoot d({{"templates/Deep.json", nestedTemplate(200)}});
    LogCapture log;
    Engine e(configFor(d));
    EXPECT_TRUE(e.loadData()) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_NE(e.assets().findTemplate("Deep"), nullptr);
}

// Templates that contain each other are a cycle, named as one; the templates do exist.
TEST(Data, ATemplateCycleIsNamedAsACycle) {
    // Neither template nests the other as a child. The cycle runs through "template:" references
    // in component fields, so those have to be followed as well.
    DataRoot d(
        {{"templates/A.json", R"({"name": "A", "components": [{"kind": "Holder", "target": "template:B"}]})"},
         {"templates/B.json",
          R"({"name": "B", "components": [{"kind": "Holder", "target": "template:A"}]})"}});
    LogCapture log;
    Engine e(configFor(d));
    EXPECT_FALSE(e.loadData());
    EXPECT_TRUE(log.contains("template \"A\" contains itself: the cycle A -> B -> A")) << log.lines()[0].text;
    EXPECT_FALSE(log.contains("unknown template"));
}

// Defined kinds answer isA from their chain of ancestors; kinds made by hand (no chain) walk their
// bases; the answers agree either way.
TEST(Kinds, SubclassTestsAgreeForDefinedAndHandMadeKinds) {
    // The hand-made kinds set only a name and a base, giving HandMadeChild, then HandMade, then
    // DerivedAsset. Bases are raw pointers, so handMade has to live as long as handMadeChild is
    // asked about its ancestors.
    Kind handMade;
    handMade.name = "HandMade";
    handMade.base = &DerivedAsset::staticKind();
    Kind handMadeChild;
    handMadeChild.name = "HandMadeChild";
    handMadeChild.base = &handMade;
    const Kind& object = Object::staticKind();
    // The pairs cover a kind against itself, ancestors one or more steps up, and the reverse
    // direction, which must be false. HandMadeChild against TestAsset climbs through hand-made
    // kinds into defined ones, and DerivedAsset against HandMade asks a defined kind about one
    // that merely derives from it.
    const struct {
        const Kind* kind;
        const Kind* of;
        bool expected;
    } cases[] = {
        {&DerivedAsset::staticKind(), &TestAsset::staticKind(), true},
        {&DerivedAsset::staticKind(), &object, true},
        {&TestAsset::staticKind(), &DerivedAsset::staticKind(), false},
        {&object, &TestAsset::staticKind(), false},
        {&object, &object, true},
        {&handMade, &DerivedAsset::staticKind(), true},
        {&handMadeChild, &TestAsset::staticKind(), true},
        {&handMadeChild, &object, true},
        {&handMadeChild, &handMade, true},
        {&DerivedAsset::staticKind(), &handMade, false},
        {&handMade, &handMadeChild, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind->isA(*c.of), c.expected) << c.kind->name << " isA " << c.of->name;
}
