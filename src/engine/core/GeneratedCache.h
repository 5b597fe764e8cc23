#pragma once
// What the game makes from its own recipes at start-up (synthesised sounds, painted sprite pictures),
// kept in the persistent data folder (cache/generated.bin) so that the next start reads it instead of
// making it again. One file for the whole cache, read once at the first look-up.
//
// An entry is found by a key made from everything its maker reads (the asset's kind, its fields and
// the maker's version: see FieldHash) and checked against the checksum stored with it when it is
// looked up. The file is outside input: a damaged, truncated or foreign file, or a damaged entry,
// reads as missing, and the content is made again; nothing in it is ever trusted without its check.
//
// At the end of start-up (Engine::enableAssets) the entries looked up or made in this run are
// written back when anything changed, the file replaced atomically, and the file's bytes are let go.
// Later look-ups (a rebuilt sound) make their content and store nothing. One per engine
// (GeneratedCache::of); main thread only.
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace booster {

// A 64-bit hash over a value's authored fields, names included, and any extra words the caller adds
// (a maker's version). References count by the referenced object's name.
class FieldHash final : public FieldVisitor {
  public:
    explicit FieldHash(std::uint64_t seed = 0);
    void add(const void* bytes, std::size_t n);
    void add(std::uint64_t word) { add(&word, sizeof word); }
    void add(const std::string& s);
    std::uint64_t value() const { return m_h; }

    void value(const char* name, bool& v) override;
    void value(const char* name, int& v) override;
    void value(const char* name, float& v) override;
    void value(const char* name, double& v) override;
    void value(const char* name, std::string& v) override;
    void value(const char* name, Vec2& v) override;
    void value(const char* name, Vec3& v) override;
    void value(const char* name, Vec4& v) override;
    void value(const char* name, Quat& v) override;
    void value(const char* name, Color& v) override;
    void enumValue(const char* name, int& v, const EnumNames& names) override;
    void reference(const char* name, RefAccess& r) override;
    void array(const char* name, ArrayAccess& a) override;
    void object(const char* name, StructAccess& s) override;

  private:
    void name(const char* n);
    std::uint64_t m_h;
};

// A checksum of bytes, 8 at a time (cheap over megabytes; it finds damage, not forgery).
std::uint64_t contentChecksum(const std::uint8_t* bytes, std::size_t n);

class GeneratedCache {
  public:
    // The cache file under `folder` (the persistent data folder); empty: no file (nothing is read
    // or written, every look-up misses).
    explicit GeneratedCache(std::string folder = {});
    ~GeneratedCache(); // waits for a write still under way
    GeneratedCache(const GeneratedCache&) = delete;
    GeneratedCache& operator=(const GeneratedCache&) = delete;

    // The engine's cache, in <persistent data folder>/cache/ (no file in a browser build, whose
    // data folder is synchronised to the page's storage); made at the first call.
    static GeneratedCache& of(Engine& e);
    // The engine's cache if something used it already (never makes one).
    static GeneratedCache* existing(Engine& e) { return e.findRunState<GeneratedCache>(); }

    // The stored bytes under `key`, checked; false (and `out` empty) when missing or damaged.
    bool find(std::uint64_t key, std::vector<std::uint8_t>& out);
    // Keeps `bytes` under `key` for the next write.
    void put(std::uint64_t key, std::vector<std::uint8_t> bytes);
    // Writes the entries of this run when they differ from the file (in the background: the game
    // goes on), then lets the file's bytes go. Later look-ups miss and store nothing.
    void finishStartup();
    // Waits for the background write (tests, and the destructor).
    void waitForWrite();

    std::string path() const { return m_folder.empty() ? std::string() : m_folder + "/" + kFileName; }
    static constexpr const char* kFileName = "generated.bin";

  private:
    struct Stored {
        std::size_t offset = 0, size = 0;
        std::uint64_t checksum = 0;
    };
    void load();

    std::string m_folder;
    bool m_placed = false; // of() has given it its folder
    bool m_loaded = false, m_finished = false, m_changed = false;
    std::vector<std::uint8_t> m_file;
    std::unordered_map<std::uint64_t, Stored> m_stored;
    std::vector<std::uint64_t> m_reused; // stored entries looked up in this run
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> m_fresh; // made in this run
    std::thread m_writer;
};

} // namespace booster
