#pragma once
// The save file's content as plain data, decoupled from the live data assets: the eight members
// of SaveObject, where each of the seven lists holds indices into one table of assets, so an
// asset that sits in several lists (a prop in the catalogue, the earned and the selected list)
// is one entry of the table, as it is one object of the stream.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace booster::save {

// A name or class name of a save entry, in 32 bytes. Every text the game writes fits inline, so
// decoding a file makes no heap string per entry; a longer text (a file from elsewhere) is held on
// the heap. Reads as a std::string_view, and converts to std::string where one is needed.
class SaveText {
  public:
    static constexpr std::size_t inlineCapacity = 31;

    SaveText() { m_bytes[tagAt] = 0; }
    SaveText(std::string_view s) : SaveText() { assign(s); }
    SaveText(const char* s) : SaveText() { assign(std::string_view(s)); }
    SaveText(const std::string& s) : SaveText() { assign(std::string_view(s)); }
    SaveText(const SaveText& o) : SaveText() {
        if (o.onHeap())
            assign(o.view());
        else
            std::memcpy(m_bytes, o.m_bytes, sizeof m_bytes);
    }
    SaveText(SaveText&& o) noexcept {
        std::memcpy(m_bytes, o.m_bytes, sizeof m_bytes);
        o.m_bytes[tagAt] = 0;
    }
    ~SaveText() { release(); }

    SaveText& operator=(std::string_view s) { return assign(s); }
    SaveText& operator=(const char* s) { return assign(std::string_view(s)); }
    SaveText& operator=(const std::string& s) { return assign(std::string_view(s)); }
    SaveText& operator=(const SaveText& o) { return assign(o.view()); }
    SaveText& operator=(SaveText&& o) noexcept {
        if (this != &o) {
            release();
            std::memcpy(m_bytes, o.m_bytes, sizeof m_bytes);
            o.m_bytes[tagAt] = 0;
        }
        return *this;
    }

    // `s` may be a view into this text.
    SaveText& assign(std::string_view s) {
        char* old = onHeap() ? heap().data : nullptr;
        if (s.size() <= inlineCapacity) {
            if (!s.empty()) std::memmove(m_bytes, s.data(), s.size());
            m_bytes[tagAt] = static_cast<unsigned char>(s.size());
        } else {
            Heap h{new char[s.size()], s.size()};
            std::memcpy(h.data, s.data(), s.size());
            std::memcpy(m_bytes, &h, sizeof h);
            m_bytes[tagAt] = heapTag;
        }
        delete[] old;
        return *this;
    }
    void clear() { assign({}); }

    std::string_view view() const {
        if (!onHeap()) return {reinterpret_cast<const char*>(m_bytes), m_bytes[tagAt]};
        const Heap h = heap();
        return {h.data, h.size};
    }
    const char* data() const { return view().data(); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }

    bool operator==(const SaveText& other) const { return view() == other.view(); }
    friend bool operator==(const SaveText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const SaveText& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const SaveText& a, const std::string& b) {
        return a.view() == std::string_view(b);
    }

    friend std::string operator+(const char* a, const SaveText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const std::string& a, const SaveText& b) {
        return std::string(a).append(b.view());
    }
    friend std::string operator+(const SaveText& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const SaveText& a, const std::string& b) { return a.str().append(b); }
    friend std::ostream& operator<<(std::ostream& os, const SaveText& t) { return os << t.view(); }

  private:
    struct Heap {
        char* data;
        std::size_t size;
    };
    static constexpr std::size_t tagAt = inlineCapacity; // the inline length, or heapTag
    static constexpr unsigned char heapTag = 0xff;

    bool onHeap() const { return m_bytes[tagAt] == heapTag; }
    Heap heap() const {
        Heap h;
        std::memcpy(&h, m_bytes, sizeof h);
        return h;
    }
    void release() {
        if (onHeap()) delete[] heap().data;
        m_bytes[tagAt] = 0;
    }

    // Inline: the text, then its length in the last byte. On the heap: a Heap, and heapTag last.
    alignas(8) unsigned char m_bytes[inlineCapacity + 1];
};

// FloatVariable or FloatAlarmingVariable: members "Value" (Single) and "Name".
struct VariableEntry {
    SaveText className = "FloatVariable";
    float value = 0;
    SaveText name;
    bool operator==(const VariableEntry&) const = default;
};

// AirSupport, BoosterPower, BoosterTank or LaunchPad: "Name", "Value" (Single), "Step" (Int32).
struct AttributeEntry {
    SaveText className;
    SaveText name;
    float value = 0;
    std::int32_t step = 0;
    bool operator==(const AttributeEntry&) const = default;
};

// BoosterSkin, RocketSkin, LaunchpadTheme or ParkTheme: "seen" (Boolean), "Name".
struct PropEntry {
    SaveText className;
    bool seen = false;
    SaveText name;
    bool operator==(const PropEntry&) const = default;
};

// SoundOptions: the two multipliers (Single) and the two mute flags (Boolean).
struct SoundOptionsEntry {
    float SFXMultiplier = 0.5f;
    float MusicMultiplier = 0.5f;
    bool isSFXMute = false;
    bool isMusicMute = false;
    bool operator==(const SoundOptionsEntry&) const = default;
};

using SaveAsset = std::variant<VariableEntry, AttributeEntry, PropEntry>;

// The seven lists in the member order of SaveObject.
enum class SaveList : std::uint8_t { Base, Idle, Realtime, Attributes, Props, SelectedProps, EarnedProps };
inline constexpr std::size_t saveListCount = 7;

struct SaveDocument {
    // A list slot that holds no asset (a null entry of the game's list).
    static constexpr std::size_t nullEntry = static_cast<std::size_t>(-1);

    std::vector<SaveAsset> assets;

    // Indices into `assets` (or nullEntry), in list order. Variables belong in the three
    // variable lists, attributes in _Data_Attributes, props in the three prop lists; the
    // writer relies on that (a runtime reading the file would reject anything else), and
    // _Data_Realtime holds only the alarming kind.
    std::vector<std::size_t> _Data_Base;
    std::vector<std::size_t> _Data_Idle;
    std::vector<std::size_t> _Data_Realtime;
    std::vector<std::size_t> _Data_Attributes;
    std::vector<std::size_t> _Data_Props;
    std::vector<std::size_t> _Data_SelectedProps;
    std::vector<std::size_t> _Data_EarnedProps;
    std::optional<SoundOptionsEntry> sOptions; // none when the stream held null

    std::vector<std::size_t>& list(SaveList which);
    const std::vector<std::size_t>& list(SaveList which) const;

    // Adds an asset to the table and returns its index (for use in the lists).
    std::size_t add(SaveAsset asset);

    // The asset a list slot refers to, or nullptr for a null slot or a bad index.
    const SaveAsset* at(std::size_t index) const { return index < assets.size() ? &assets[index] : nullptr; }
};

// "_Data_Base", ... : the member names of SaveObject, which identify the lists in a stream.
const char* saveListMemberName(SaveList which);

// The class written as the list's type argument: "FloatVariable", "FloatAlarmingVariable",
// "Upgradableproperty" or "PropBase".
const char* saveListElementClass(SaveList which);

} // namespace booster::save
