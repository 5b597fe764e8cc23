/*
 * Keeps generated bytes between runs in one file, and computes the keys and checksums that guard
 * them. The first look-up or put indexes the whole file; find then checks an entry's checksum
 * before copying it out, and a maker that misses hands its result to put. finishStartup gathers
 * the reused and the new entries and, if anything changed, moves their bytes into a job that a
 * thread writes out. From then on the cache itself holds none of them, and the destructor waits
 * for the thread.
 */
#include "engine/core/GeneratedCache.h"

#include <system_error>

#include <memory>

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace booster {

namespace {

// Both constants feed the keys and the checksums: changing either makes the entries of existing
// files miss or read as damaged.
constexpr std::uint64_t kPrime = 0x100000001b3ull;
constexpr std::uint64_t kBasis = 0xcbf29ce484222325ull;

// The file: magic, format version, entry count, then per entry its key, size and checksum and its
// bytes. Numbers little-endian as the machine writes them (the cache never leaves its machine).
constexpr char kMagic[8] = {'B', 'S', 'T', 'R', 'G', 'E', 'N', '1'};
constexpr std::uint32_t kFormat = 1;
// 16 bytes: magic at 0, format at 8, entry count at 12. An entry header is 24: key at 0, size at
// 8, checksum at 16.
constexpr std::size_t kHeader = 8 + 4 + 4;
constexpr std::size_t kEntryHeader = 8 + 8 + 8;
constexpr std::uintmax_t kMaxFileBytes = 256u << 20; // a larger file is not ours

template <class T> T read(const std::uint8_t* p) {
    // Copied out because entries have any length, so a number in the file need not be aligned for
    // its type.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void append(std::vector<std::uint8_t>& out, T v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Borrows its bytes: their owner must outlive the entry.
struct Entry {
    std::uint64_t key;
    const std::uint8_t* bytes;
    std::size_t size;
};

// Writes a temporary file beside the target and renames it over the target at the end, so a
// failure on the way leaves the previous file as it was.
bool writeFile(const std::string& folder, const std::string& path, const std::vector<Entry>& entries,
               std::string& error) {
    std::error_code ec;
    // A failure here is not checked, as opening the file below then fails and reports it.
    std::filesystem::create_directories(folder, ec);
    // A name of its own, so that two games starting on one folder do not write into one file.
    const auto stamp =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        std::hash<std::thread::id>{}(std::this_thread::get_id());
    const std::string tmp = path + ".tmp-" + std::to_string(stamp);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
        std::vector<std::uint8_t> head(kMagic, kMagic + 8);
        append(head, kFormat);
        append(head, static_cast<std::uint32_t>(entries.size()));
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        for (const Entry& e : entries) {
            head.clear();
            append(head, e.key);
            append(head, static_cast<std::uint64_t>(e.size));
            append(head, contentChecksum(e.bytes, e.size));
            out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
            out.write(reinterpret_cast<const char*>(e.bytes), static_cast<std::streamsize>(e.size));
        }
        // Pushes out buffered bytes so that a full disk shows in the stream's state before the
        // rename. The block's end closes the file.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp;
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

// --- FieldHash ------------------------------------------------------------------------------------

FieldHash::FieldHash(std::uint64_t seed) : m_h(kBasis ^ (seed * kPrime)) {}

void FieldHash::add(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // Each byte is mixed into the running state, so the order of calls matters as much as the
    // values.
    for (std::size_t i = 0; i < n; ++i)
        m_h = (m_h ^ p[i]) * kPrime;
}

void FieldHash::add(const std::string& s) {
    // The length goes first, so that "ab" then "c" differs from "a" then "bc".
    add(static_cast<std::uint64_t>(s.size()));
    add(s.data(), s.size());
}

void FieldHash::name(const char* n) {
    if (n)
        add(std::string(n));
    else
        add(std::uint64_t{0x5eed});
}

void FieldHash::value(const char* n, bool& v) {
    name(n);
    add(std::uint64_t{v ? 1u : 0u});
}
void FieldHash::value(const char* n, int& v) {
    name(n);
    add(&v, sizeof v);
}
void FieldHash::value(const char* n, float& v) {
    name(n);
    // The bits are hashed, not the number: 0.0 and -0.0 give different keys.
    add(&v, sizeof v);
}
void FieldHash::value(const char* n, double& v) {
    name(n);
    add(&v, sizeof v);
}
void FieldHash::value(const char* n, std::string& v) {
    name(n);
    add(v);
}
void FieldHash::value(const char* n, Vec2& v) {
    name(n);
    // Member by member, so padding could not enter the hash.
    add(&v.x, sizeof(float)), add(&v.y, sizeof(float));
}
void FieldHash::value(const char* n, Vec3& v) {
    name(n);
    add(&v.x, sizeof(float)), add(&v.y, sizeof(float)), add(&v.z, sizeof(float));
}
void FieldHash::value(const char* n, Vec4& v) {
    name(n);
    add(&v.x, sizeof(float)), add(&v.y, sizeof(float)), add(&v.z, sizeof(float)), add(&v.w, sizeof(float));
}
void FieldHash::value(const char* n, Quat& v) {
    name(n);
    add(&v.x, sizeof(float)), add(&v.y, sizeof(float)), add(&v.z, sizeof(float)), add(&v.w, sizeof(float));
}
void FieldHash::value(const char* n, Color& v) {
    name(n);
    add(&v.r, sizeof(float)), add(&v.g, sizeof(float)), add(&v.b, sizeof(float)), add(&v.a, sizeof(float));
}
void FieldHash::enumValue(const char* n, int& v, const EnumNames&) {
    name(n);
    // The number counts, not the member's name: reordering an enum's members changes keys,
    // renaming one does not.
    add(&v, sizeof v);
}
void FieldHash::reference(const char* n, RefAccess& r) {
    name(n);
    const Object* o = r.get();
    // The name is the same from run to run, which a pointer is not. A null reference hashes like
    // an empty name.
    add(o ? o->name() : std::string());
}
void FieldHash::array(const char* n, ArrayAccess& a) {
    name(n);
    add(static_cast<std::uint64_t>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        a.element(i, *this);
}
void FieldHash::object(const char* n, StructAccess& s) {
    name(n);
    s.visit(*this);
}

std::uint64_t contentChecksum(const std::uint8_t* bytes, std::size_t n) {
    // The length is part of the start value. For 20 bytes the first loop takes two words of 8 and
    // the second the last 4 bytes singly.
    std::uint64_t h = kBasis ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        h ^= read<std::uint64_t>(bytes + i);
        h *= kPrime;
        // Multiplying carries changes only towards the high bits; the shift brings them back down.
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ bytes[i]) * kPrime;
    return h;
}

// --- the cache ------------------------------------------------------------------------------------

GeneratedCache::GeneratedCache(std::string folder) : m_folder(std::move(folder)) {}

GeneratedCache::~GeneratedCache() {
    // Destroying a std::thread that is still joinable would end the process.
    waitForWrite();
}

GeneratedCache& GeneratedCache::of(Engine& e) {
    GeneratedCache& c = e.runState<GeneratedCache>();
    if (!c.m_placed) {
        c.m_placed = true;
#ifndef __EMSCRIPTEN__
        c.m_folder = e.persistentDataPath() + "/cache";
#endif
    }
    return c;
}

void GeneratedCache::load() {
    // Set before anything can fail, so a bad file is tried once and not at each look-up.
    m_loaded = true;
    if (m_folder.empty()) return;
    const std::string p = path();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec) return; // none yet
    // Drops the entries indexed so far too, so a file is taken whole or not at all.
    auto damaged = [&](const char* what) {
        Log::info(p + ": " + what + "; what it held is made again");
        m_stored.clear();
        m_file.clear();
        m_changed = true; // written anew at the end of start-up
    };
    // Checked before the buffer is sized from it.
    if (size > kMaxFileBytes) return damaged("too large for a cache");
    std::ifstream in(p, std::ios::binary);
    m_file.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(m_file.data()), static_cast<std::streamsize>(size)))
        return damaged("cannot be read");
    // The length test comes first and keeps the two reads after it inside the buffer.
    if (m_file.size() < kHeader || std::memcmp(m_file.data(), kMagic, 8) != 0 ||
        read<std::uint32_t>(m_file.data() + 8) != kFormat)
        return damaged("not a cache of this version");
    // The count only bounds the loop; one that is too high ends in "cut short".
    const std::uint32_t count = read<std::uint32_t>(m_file.data() + 12);
    std::size_t at = kHeader;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (m_file.size() - at < kEntryHeader) return damaged("cut short");
        const auto key = read<std::uint64_t>(m_file.data() + at);
        const auto bytes = read<std::uint64_t>(m_file.data() + at + 8);
        const auto checksum = read<std::uint64_t>(m_file.data() + at + 16);
        at += kEntryHeader;
        // `at` never passes the file's size, so the subtraction cannot wrap, whereas at + bytes
        // could with a huge size.
        if (bytes > m_file.size() - at) return damaged("cut short");
        // The first entry's bytes start at 16 + 24 = 40; with 100 bytes the next header is at 140.
        // The checksum is only noted here and compared in find.
        m_stored[key] = Stored{at, static_cast<std::size_t>(bytes), checksum};
        at += static_cast<std::size_t>(bytes);
    }
}

bool GeneratedCache::find(std::uint64_t key, std::vector<std::uint8_t>& out) {
    out.clear();
    if (m_folder.empty()) return false;
    if (!m_loaded) load();
    const auto it = m_stored.find(key);
    if (it == m_stored.end()) return false;
    const Stored& s = it->second;
    const std::uint8_t* bytes = m_file.data() + s.offset;
    if (contentChecksum(bytes, s.size) != s.checksum) {
        Log::info(path() + ": a damaged entry; what it held is made again");
        // With the key gone from m_stored, the remade bytes given to put are not skipped in
        // finishStartup.
        m_stored.erase(it);
        m_changed = true;
        return false;
    }
    out.assign(bytes, bytes + s.size);
    // Each key is listed once, because finishStartup compares this list's length with the number
    // of stored entries.
    if (std::find(m_reused.begin(), m_reused.end(), key) == m_reused.end()) m_reused.push_back(key);
    return true;
}

void GeneratedCache::put(std::uint64_t key, std::vector<std::uint8_t> bytes) {
    if (m_folder.empty() || m_finished) return;
    // finishStartup writes nothing for a cache that was never loaded, so a put has to load as
    // well.
    if (!m_loaded) load();
    m_fresh[key] = std::move(bytes);
    m_changed = true;
}

void GeneratedCache::finishStartup() {
    if (m_finished) return;
    m_finished = true;
    if (m_folder.empty() || !m_loaded) return;
    // Entries nobody asked for belong to recipes that changed: they go at the next write.
    if (m_reused.size() != m_stored.size()) m_changed = true;
    if (!m_changed) {
        m_file = {};
        m_stored.clear();
        return;
    }
    // The write (checksums and all) runs beside the game; the thread owns what it writes.
    std::vector<Entry> entries;
    entries.reserve(m_reused.size() + m_fresh.size());
    for (std::uint64_t key : m_reused) {
        const Stored& s = m_stored[key];
        entries.push_back({key, m_file.data() + s.offset, s.size});
    }
    // Marks where the new entries begin; only they are sorted. Reused keys 9, 4 and new keys 7, 3
    // are written as 9, 4, 3, 7.
    const std::size_t reused = entries.size();
    for (const auto& [key, bytes] : m_fresh)
        if (!m_stored.count(key)) entries.push_back({key, bytes.data(), bytes.size()});
    // The same file for the same content, whatever the table's order.
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(reused), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // The job owns the bytes `entries` point into; it is shared, not copied, so they stay put.
    struct Job {
        std::string folder, path;
        std::vector<std::uint8_t> file;
        std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> fresh;
        std::vector<Entry> entries;
        void run() const {
            std::string error;
            if (!writeFile(folder, path, entries, error))
                std::fprintf(stderr, "booster: %s\n", error.c_str());
        }
    };
    // Moving a vector or a map hands over its storage, so the pointers in `entries` stay valid; a
    // copy would leave them pointing at the old bytes.
    auto job = std::make_shared<Job>(
        Job{m_folder, path(), std::move(m_file), std::move(m_fresh), std::move(entries)});
    // A process without room for a thread (a tight address-space limit) writes in place instead.
    try {
        // The lambda's own shared_ptr keeps the job alive after this function returns.
        m_writer = std::thread([job] { job->run(); });
    } catch (const std::system_error&) {
        job->run();
    }
    // Moved-from containers have no promised content, so they are emptied explicitly.
    m_file = {};
    m_stored.clear();
    m_reused.clear();
    m_fresh.clear();
}

void GeneratedCache::waitForWrite() {
    // Not joinable when no thread was started or it was already joined, so repeated calls do
    // nothing.
    if (m_writer.joinable()) m_writer.join();
}

} // namespace booster
