/*
 * Turns the bytes of a .NET binary-serialized save into a SaveDocument and back. On the way in,
 * decodeSave has the graph reader parse the bytes, then Decoder walks the root's lists and makes
 * one asset of each known object, so a list is a row of indices into a shared asset table. On the
 * way out, SaveLayout hands out the ids of listed assets before the first byte is written, because
 * records refer to objects that come later in the stream. An optional trailer after the stream
 * holds its length and a digest of part of the values; a mismatch on load gives a warning, not a
 * failure.
 */
#include "game/core/save/SaveCodec.h"

#include "engine/core/Assert.h"
#include "game/core/save/NrbfReader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>

namespace booster::save {

namespace {

using nrbf::ClassObject;
using nrbf::Graph;
using nrbf::Value;

// Says which alternative of SaveAsset an object is read into and which lists may hold it. Unknown
// comes from class names alone; kindOfList does not return it.
enum class AssetKind { Variable, Attribute, Prop, Unknown };

// Class names are matched without namespace, so a build that put the classes in one still loads.
std::string_view bareName(std::string_view name) {
    // "A.B.FloatVariable" gives "FloatVariable", and a name without a dot comes back whole. The
    // result is a view into the argument, so it lives no longer than that text.
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// The element class a list's class name gives ("System.Collections.Generic.List`1[[FloatVariable,
// Booster, ...]]" gives "FloatVariable"), or empty when the name does not say.
std::string_view listElementClass(std::string_view listClass) {
    const auto open = listClass.find("[[");
    if (open == std::string_view::npos) return {};
    std::string_view rest = listClass.substr(open + 2);
    // The element's name ends at the comma before its assembly, or at the bracket when no assembly
    // is given. Cutting there first matters: bareName looks for the last dot, which could
    // otherwise lie in the assembly part.
    const auto end = rest.find_first_of(",]");
    if (end == std::string_view::npos) return {};
    return bareName(rest.substr(0, end));
}

// The match is exact and case-sensitive. A class missing here is read as Unknown, and its entries
// are dropped with a warning instead of failing the load.
AssetKind kindOfClass(std::string_view name) {
    if (name == "FloatVariable" || name == "FloatAlarmingVariable") return AssetKind::Variable;
    if (name == "AirSupport" || name == "BoosterPower" || name == "BoosterTank" || name == "LaunchPad")
        return AssetKind::Attribute;
    if (name == "BoosterSkin" || name == "RocketSkin" || name == "LaunchpadTheme" || name == "ParkTheme")
        return AssetKind::Prop;
    return AssetKind::Unknown;
}

AssetKind kindOfList(SaveList list) {
    switch (list) {
    case SaveList::Base:
    case SaveList::Idle:
    case SaveList::Realtime:
        return AssetKind::Variable;
    case SaveList::Attributes:
        return AssetKind::Attribute;
    // The prop lists are not named one by one, so a new SaveList value lands here too unless it
    // gets a case of its own.
    default:
        return AssetKind::Prop;
    }
}

class Decoder {
  public:
    // The graph, the error text and the table are held by reference and must outlive the decoder.
    // A decoder serves one run, since run moves the document out.
    Decoder(const Graph& g, std::string& error, std::vector<std::string>* warnings,
            std::vector<std::size_t>& assetOfObject)
        : graph_(g), error_(error), warnings_(warnings), assetOfObject_(assetOfObject) {
        // The table keeps its storage between loads, so the indices of the previous save have to
        // be wiped here. One slot per object makes every graph position a valid index.
        assetOfObject_.assign(graph_.objects.size(), none);
    }

    std::optional<SaveDocument> run() {
        // An asset usually brings a name string of its own, so about half the objects are assets.
        // This is a reservation, not a limit.
        doc_.assets.reserve(graph_.objects.size() / 2);
        const ClassObject* root = graph_.findClass(graph_.rootId);
        if (!root || bareName(root->metadata->name) != "SaveObject")
            return failed("root object is not a SaveObject");
        for (std::size_t k = 0; k < saveListCount; ++k) {
            // The cast needs the SaveList values to run from 0 to saveListCount - 1 without gaps.
            // A missing member leaves its list empty and the load goes on.
            auto which = static_cast<SaveList>(k);
            const Value* v = root->member(saveListMemberName(which));
            if (!v) {
                warn(std::string("SaveObject has no member ") + saveListMemberName(which));
                continue;
            }
            if (!list(which, *v)) return std::nullopt;
        }
        // There are three outcomes: a missing member gives a warning, a null leaves sOptions unset
        // without one, and anything else has to be a complete SoundOptions record or the whole
        // load fails.
        const Value* opts = root->member("sOptions");
        if (!opts) warn("SaveObject has no member sOptions");
        if (opts && !opts->isNull()) {
            const ClassObject* c = classAt(*opts, "sOptions");
            if (!c) return std::nullopt;
            if (bareName(c->metadata->name) != "SoundOptions")
                return failed("sOptions is not a SoundOptions");
            SoundOptionsEntry s;
            if (!floatMember(*c, "SFXMultiplier", s.SFXMultiplier) ||
                !floatMember(*c, "MusicMultiplier", s.MusicMultiplier) ||
                !boolMember(*c, "isSFXMute", s.isSFXMute) || !boolMember(*c, "isMusicMute", s.isMusicMute))
                return std::nullopt;
            doc_.sOptions = s;
        }
        // doc_ is a member, so returning it without the move would copy the whole document.
        return std::move(doc_);
    }

  private:
    const Graph& graph_;
    std::string& error_;
    std::vector<std::string>* warnings_;
    SaveDocument doc_;
    // The lists read so far: no two members of a file the game writes share one.
    struct ListSeen {
        // Kept for the warning, which names the member that claimed the list first.
        const char* member;
        // The object ids of the list and of its array. An items of 0 means there is no array to
        // compare.
        std::int32_t list, items;
    };
    std::vector<ListSeen> listsSeen_;
    // The asset made of each object of the graph (by its position), or none yet.
    std::vector<std::size_t>& assetOfObject_;
    // The largest size_t, which no index into the asset table reaches.
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // Returning nullopt lets run write "return failed(...)". The helpers that return bool use
    // "return failed(...), false" for the same purpose.
    std::nullopt_t failed(const std::string& what) {
        error_ = what;
        return std::nullopt;
    }

    void warn(const std::string& what) {
        if (warnings_) warnings_->push_back(what);
    }

    // The error is already set when this returns null, so callers just pass the failure on.
    const ClassObject* classAt(const Value& v, const char* where) {
        const ClassObject* c = v.isReference() ? graph_.findClass(v.ref) : nullptr;
        if (!c) failed(std::string(where) + " is not a class record");
        return c;
    }

    // False means the load must stop. True also covers a list that was null or was passed over
    // with a warning, so the caller cannot take it to mean that entries were read.
    bool list(SaveList which, const Value& v) {
        const char* name = saveListMemberName(which);
        if (v.isNull()) return true;
        const ClassObject* l = classAt(v, name);
        if (!l) return false;
        const Value* items = l->member("_items");
        const Value* size = l->member("_size");
        if (!items || !size) return failed(std::string(name) + " is not a list"), false;
        // A damaged reference can make a member point at another list of the same file: its
        // entries are then not this list's, and the list itself is missing.
        const std::string_view element = listElementClass(l->metadata->name);
        // A list name that gives no element class is let through here. Its entries are still
        // checked one by one against the kind of the list in assetFor.
        if (!element.empty() && element != saveListElementClass(which)) {
            warn(std::string(name) + " refers to a list of " + std::string(element) + ", not of " +
                 saveListElementClass(which) + "; its entries are missing");
            return true;
        }
        // The negative case has to go before the casts to unsigned below, where -1 would turn into
        // a huge count.
        auto n = size->asInteger();
        if (!n || *n < 0) return failed(std::string(name) + " has a bad _size"), false;
        // Empty lists of one element class may share their empty array (the runtime does so).
        const std::int32_t itemsId = items->isReference() && *n > 0 ? items->ref : 0;
        // The list's own id is compared even when the list is empty, the array's id only when it
        // is not. Two empty lists over one array therefore both pass, while two members naming the
        // same list object do not.
        for (const ListSeen& seen : listsSeen_)
            if (seen.list == v.ref || (itemsId != 0 && seen.items == itemsId)) {
                warn(std::string(name) + " refers to the same list as " + seen.member +
                     "; its entries are missing");
                return true;
            }
        // Noted before the return for empty lists, so a later member that names this same list is
        // still caught.
        listsSeen_.push_back({name, v.ref, itemsId});
        if (*n == 0) return true;
        const nrbf::ArrayObject* arr = items->isReference() ? graph_.findArray(items->ref) : nullptr;
        if (!arr) return failed(std::string(name) + "._items is not an array"), false;
        // A _size smaller than the array is normal, since a list keeps spare room. A _size of 5
        // over an array of 4 stops the load.
        if (static_cast<std::uint64_t>(*n) > arr->length)
            return failed(std::string(name) + "._size exceeds its array"), false;
        auto& out = doc_.list(which);
        // Walk only the stored elements: a huge _size over a mostly-null array costs nothing
        // but the null slots it really holds.
        std::uint32_t next = 0;
        // next is the first slot not yet handled. With a count of 5 and elements at 1 and 3, the
        // calls with 1, 3 and 5 each add one null around the two entries. The elements must come
        // in ascending index order, or upTo - next would wrap around.
        auto addNulls = [&](std::uint32_t upTo) {
            out.insert(out.end(), upTo - next, SaveDocument::nullEntry);
            next = upTo;
        };
        const auto count = static_cast<std::uint32_t>(*n);
        // Counts the elements that lie below the size. Nulls the stream spelled out as elements
        // count as stored, so the limit below applies to the implied ones alone.
        std::size_t stored = 0;
        while (stored < arr->elements.size() && arr->elements[stored].first < count)
            ++stored;
        // No list of the game comes near this; it keeps a tiny file from asking for a huge one.
        if (count - stored > (1u << 16))
            return failed(std::string(name) + " holds too many null entries"), false;
        // Slots past the size are the list's spare room, which a writer leaves empty: an entry
        // there was counted out by a damaged size.
        std::size_t beyond = 0;
        // Explicit nulls in the spare room are not counted. With a size of 3 and elements at 0 to
        // 4, where 3 is null, beyond becomes 1.
        for (std::size_t k = stored; k < arr->elements.size(); ++k)
            beyond += arr->elements[k].second.isNull() ? 0 : 1;
        if (beyond > 0)
            warn(std::string(name) + " holds " + std::to_string(beyond) + " entries past its _size of " +
                 std::to_string(count) + "; they are missing");
        out.reserve(out.size() + count);
        for (const auto& [index, element] : arr->elements) {
            if (index >= count) break;
            addNulls(index);
            // Moved on before the entry is looked at, so a slot whose entry is skipped is not
            // filled with a null afterwards.
            ++next;
            if (element.isNull()) {
                out.push_back(SaveDocument::nullEntry);
                continue;
            }
            std::size_t asset = 0;
            int r = assetFor(which, element, asset);
            if (r < 0) return false;
            // A skipped entry adds nothing at all, not even a null, so the entries after it move
            // up and the list ends shorter than its _size.
            if (r > 0) out.push_back(asset);
        }
        // Fills the slots after the last stored element, up to the size.
        addNulls(count);
        return true;
    }

    // 1: mapped into `asset`; 0: skipped (unknown class or a kind this list does not hold);
    // -1: error.
    int assetFor(SaveList which, const Value& v, std::size_t& asset) {
        // Takes the member's name for messages; every failure and warning below says in which list
        // the entry stood.
        const char* where = saveListMemberName(which);
        const ClassObject* c = v.isReference() ? graph_.findClass(v.ref) : nullptr;
        if (!c) {
            failed(std::string(where) + " element is not a class record");
            return -1;
        }
        // One table slot per graph object keeps sharing intact: an object that two lists refer to
        // becomes one asset with one index. The slot is a reference, so setting known further down
        // fills the table.
        std::size_t& known = assetOfObject_[graph_.position(v.ref)];
        if (known != none) {
            asset = known;
            // The asset may have been made through a list of another kind, so having an index does
            // not yet mean that it belongs in this list.
            if (!fits(which, doc_.assets[asset])) {
                warn(std::string(where) + ": skipped an entry of another kind");
                return 0;
            }
            return 1;
        }
        // The shape may be the shared uncached_ slot, which a later call of shapeOf can overwrite.
        // It is not to be held past this entry.
        const Shape& shape = shapeOf(*c);
        const AssetKind kind = shape.kind;
        const std::string_view cls = shape.cls;
        // No index is noted for such an object, so each further reference to it warns again.
        if (kind == AssetKind::Unknown) {
            warn(std::string(where) + ": skipped an entry of unknown class " + std::string(cls));
            return 0;
        }
        // Built in place at the end of the table, and taken back out when a member is wrong.
        auto& assets = doc_.assets;
        if (kind == AssetKind::Variable) {
            // The reference e stays good because nothing else is added to the table until the
            // entry is filled. The same holds for the two branches below.
            auto& e = std::get<VariableEntry>(assets.emplace_back(std::in_place_type<VariableEntry>));
            e.className = cls;
            if (!floatMember(*c, shape.value, "Value", e.value) ||
                !stringMember(*c, shape.name, "Name", e.name))
                return assets.pop_back(), -1;
        } else if (kind == AssetKind::Attribute) {
            auto& e = std::get<AttributeEntry>(assets.emplace_back(std::in_place_type<AttributeEntry>));
            e.className = cls;
            if (!stringMember(*c, shape.name, "Name", e.name) ||
                !floatMember(*c, shape.value, "Value", e.value) || !intMember(*c, shape.step, "Step", e.step))
                return assets.pop_back(), -1;
        } else {
            // Only props are left here, as the unknown kind has returned above.
            auto& e = std::get<PropEntry>(assets.emplace_back(std::in_place_type<PropEntry>));
            e.className = cls;
            if (!stringMember(*c, shape.name, "Name", e.name)) return assets.pop_back(), -1;
            // The game never reads "seen" back; it is kept for tools, and optional.
            if (shape.seen >= 0)
                e.seen = c->values[static_cast<std::size_t>(shape.seen)].asBool().value_or(false);
        }
        // The index is noted before the kind is compared with the list. An asset first met in the
        // wrong list thus stays in the table, and the right list can still find it later. If none
        // does, it remains without a list, and encodeSave leaves it out.
        asset = assets.size() - 1;
        known = asset;
        if (kind != kindOfList(which)) {
            warn(std::string(where) + ": skipped an entry of class " + std::string(cls));
            return 0;
        }
        return 1;
    }

    // What the decoder needs of an asset's class record, worked out once per class: assets of one
    // class share their metadata.
    struct Shape {
        // The key of the cache. Records are matched by the address of their metadata, not by name,
        // so two classes with one name but different members get separate shapes.
        const nrbf::ClassMetadata* metadata = nullptr;
        AssetKind kind = AssetKind::Unknown;
        std::string_view cls;
        int value = -1, name = -1, step = -1, seen = -1; // member positions, -1 when missing
    };
    // Searched from the front, which is cheap for so few. Unknown classes take up slots as well.
    std::array<Shape, 16> shapes_;
    std::size_t shapeCount_ = 0;
    // Worked out anew for every object whose class found no free slot.
    Shape uncached_;

    const Shape& shapeOf(const ClassObject& c) {
        for (std::size_t k = 0; k < shapeCount_; ++k)
            if (shapes_[k].metadata == c.metadata) return shapes_[k];
        // A stream with many classes is no save of the game: past a few, nothing is kept.
        Shape& s = shapeCount_ < shapes_.size() ? shapes_[shapeCount_++] : uncached_;
        // Clears what an earlier class left in uncached_; a fresh slot is blank already.
        s = Shape{};
        s.metadata = c.metadata;
        s.cls = bareName(c.metadata->name);
        s.kind = kindOfClass(s.cls);
        const auto& names = c.metadata->memberNames;
        // The first match wins. A name counts only if this object also has a value at that place;
        // otherwise the result is -1 and required reports the member as missing.
        auto position = [&](std::string_view member) {
            for (std::size_t k = 0; k < names.size() && k < c.values.size(); ++k)
                if (names[k] == member) return static_cast<int>(k);
            return -1;
        };
        s.value = position("Value");
        s.name = position("Name");
        s.step = position("Step");
        s.seen = position("seen");
        return s;
    }

    // Tests the alternative that was stored, so an asset met again needs no second look at its
    // class name.
    static bool fits(SaveList which, const SaveAsset& a) {
        switch (kindOfList(which)) {
        case AssetKind::Variable:
            return std::holds_alternative<VariableEntry>(a);
        case AssetKind::Attribute:
            return std::holds_alternative<AttributeEntry>(a);
        default:
            return std::holds_alternative<PropEntry>(a);
        }
    }

    const Value* required(const ClassObject& c, const char* member) {
        const Value* v = c.member(member);
        if (!v) failed(std::string(bareName(c.metadata->name)) + " record has no " + member);
        return v;
    }

    // Assets come through here with positions worked out once per class, which saves a search by
    // name for each of them. The name serves only the message.
    const Value* required(const ClassObject& c, int position, const char* member) {
        if (position >= 0) return &c.values[static_cast<std::size_t>(position)];
        failed(std::string(bareName(c.metadata->name)) + " record has no " + member);
        return nullptr;
    }

    bool floatMember(const ClassObject& c, int position, const char* member, float& out) {
        return number(required(c, position, member), member, out);
    }
    bool floatMember(const ClassObject& c, const char* member, float& out) {
        return number(required(c, member), member, out);
    }
    bool number(const Value* v, const char* member, float& out) {
        // A null pointer means that required has already set the error, so nothing more is said
        // here.
        if (!v) return false;
        auto d = v->asNumber();
        if (!d) return failed(std::string(member) + " is not a number"), false;
        // Whichever numeric type the stream used, the value is narrowed to the 32-bit float that
        // encodeSave writes.
        out = static_cast<float>(*d);
        return true;
    }

    bool intMember(const ClassObject& c, int position, const char* member, std::int32_t& out) {
        const Value* v = required(c, position, member);
        if (!v) return false;
        // The wide value is compared before the cast, so 2147483648 is refused instead of turning
        // into a negative step.
        auto i = v->asInteger();
        if (!i || *i < std::numeric_limits<std::int32_t>::min() ||
            *i > std::numeric_limits<std::int32_t>::max())
            return failed(std::string(member) + " is not a 32-bit integer"), false;
        out = static_cast<std::int32_t>(*i);
        return true;
    }

    bool boolMember(const ClassObject& c, const char* member, bool& out) {
        const Value* v = required(c, member);
        if (!v) return false;
        auto b = v->asBool();
        if (!b) return failed(std::string(member) + " is not a Boolean"), false;
        out = *b;
        return true;
    }

    bool stringMember(const ClassObject& c, int position, const char* member, SaveText& out) {
        const Value* v = required(c, position, member);
        if (!v) return false;
        // A null string and an empty one both read as empty text. The difference is lost on the
        // next save, where writeAssets puts out a string object in either case.
        if (v->isNull()) {
            out.clear();
            return true;
        }
        const nrbf::StringObject* s = v->isReference() ? graph_.findString(v->ref) : nullptr;
        if (!s) return failed(std::string(member) + " is not a string"), false;
        out = s->value;
        return true;
    }
};

// ---- the check after the stream ------------------------------------------------------------

constexpr std::uint8_t checkTag[8] = {'B', 'S', 'T', 'C', 'H', 'E', 'C', 'K'};

// FNV-1a over the applied values in a fixed order. Any one changed byte changes the result.
class Digest {
  public:
    // The multiplier is odd, so for a given byte two different states stay different after the
    // step. That is why a single changed byte cannot be cancelled by the equal bytes after it.
    void byte(std::uint8_t b) { h_ = (h_ ^ b) * 0x100000001b3ull; }
    // Bytes are taken by shifting, lowest first, so the digest does not depend on the machine's
    // byte order. The value 1 goes in as 01 00 00 00.
    void u32(std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            byte(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    // Hashes the bit pattern rather than the number, so 0.0 and -0.0 give different digests.
    void f32(float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        u32(u);
    }
    // The length goes first so that neighbouring texts cannot trade letters: "ab" then "c" differs
    // from "a" then "bc".
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        for (char c : s)
            byte(static_cast<std::uint8_t>(c));
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Covers four lists and the sound options. The other lists, the class names and the seen flags
// stay out, so a change there goes unnoticed. The order, the tags and the choice of values are
// part of the file format: altering any of them makes files already written with a check draw a
// warning on load.
std::uint64_t appliedDigest(const SaveDocument& d) {
    Digest h;
    for (SaveList which :
         {SaveList::Idle, SaveList::Attributes, SaveList::EarnedProps, SaveList::SelectedProps}) {
        const auto& slots = d.list(which);
        // The list's number and slot count mark where one list ends and the next begins, so an
        // entry cannot move between lists unnoticed.
        h.byte(static_cast<std::uint8_t>(which));
        h.u32(static_cast<std::uint32_t>(slots.size()));
        for (std::size_t i : slots) {
            const SaveAsset* a = d.at(i);
            // A slot without an asset still adds a byte, so its place in the list counts. The
            // bytes 1 to 3 below keep the kinds apart.
            if (!a) {
                h.byte(0);
            } else if (const auto* v = std::get_if<VariableEntry>(a)) {
                h.byte(1), h.text(v->name), h.f32(v->value);
            } else if (const auto* at = std::get_if<AttributeEntry>(a)) {
                h.byte(2), h.text(at->name), h.f32(at->value), h.u32(static_cast<std::uint32_t>(at->step));
            } else if (const auto* p = std::get_if<PropEntry>(a)) {
                h.byte(3), h.text(p->name);
            }
        }
    }
    h.byte(d.sOptions ? 1 : 0);
    if (d.sOptions) {
        h.f32(d.sOptions->SFXMultiplier), h.f32(d.sOptions->MusicMultiplier);
        h.byte(d.sOptions->isSFXMute ? 1 : 0), h.byte(d.sOptions->isMusicMute ? 1 : 0);
    }
    return h.value();
}

void appendCheck(std::vector<std::uint8_t>& out, const SaveDocument& d) {
    // Has to be taken before the insert, as out grows with the trailer and the length is that of
    // the stream alone.
    const auto length = static_cast<std::uint32_t>(out.size());
    const std::uint64_t digest = appliedDigest(d);
    out.insert(out.end(), std::begin(checkTag), std::end(checkTag));
    // The trailer is 20 bytes: 8 of tag, 4 of length and 8 of digest, numbers lowest byte first. A
    // length of 4100 (0x1004) is stored as 04 10 00 00.
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
    for (int k = 0; k < 8; ++k)
        out.push_back(static_cast<std::uint8_t>(digest >> (8 * k)));
}

// An empty text when the file has no check or its check holds; else what is wrong.
std::string checkProblem(const std::uint8_t* data, std::size_t size, std::size_t streamEnd,
                         const SaveDocument& d) {
    // The first test keeps the subtraction from wrapping on a short file. The second sees to it
    // that bytes of the stream itself are not taken for a trailer.
    if (size < saveCheckSize || size - saveCheckSize < streamEnd) return {};
    const std::uint8_t* c = data + size - saveCheckSize;
    if (std::memcmp(c, checkTag, sizeof checkTag) != 0) return {};
    std::uint32_t length = 0;
    std::uint64_t digest = 0;
    // The offsets 8 and 12 mirror the order in which appendCheck writes; the two have to change
    // together.
    for (int k = 0; k < 4; ++k)
        length |= static_cast<std::uint32_t>(c[8 + k]) << (8 * k);
    for (int k = 0; k < 8; ++k)
        digest |= static_cast<std::uint64_t>(c[12 + k]) << (8 * k);
    // Compared before the digest, so a wrong length is reported as such. With a stream of 4100
    // bytes, a stored length of 4096 is a problem, and so are stray bytes between the stream and
    // the trailer.
    if (length != streamEnd || size - saveCheckSize != streamEnd)
        return "the file's check is for a stream of " + std::to_string(length) + " bytes, the stream has " +
               std::to_string(streamEnd);
    // The digest is computed anew from the decoded document, so entries skipped while reading one
    // of the covered lists also show up here.
    if (digest != appliedDigest(d))
        return "the stored values do not match the file's check (a damaged value)";
    return {};
}

// ---- writing ------------------------------------------------------------------------------

class Writer {
  public:
    // Only ever appended to. Nothing here checks the order of records, so that is up to the
    // callers.
    std::vector<std::uint8_t> out;

    void u8(std::uint8_t v) { out.push_back(v); }
    // Lowest byte first, as the format wants it. Going through unsigned keeps the shifts well
    // defined for negative values: -1 becomes FF FF FF FF.
    void i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    void f32(float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        i32(static_cast<std::int32_t>(u));
    }
    // The length prefix holds seven bits per byte, low group first, with the top bit set while
    // more follow. A length of 300 goes out as AC 02: 300 | 0x80 cut to a byte is AC, and 300 >> 7
    // is 2.
    void str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            u8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        u8(static_cast<std::uint8_t>(n));
        out.insert(out.end(), s.begin(), s.end());
    }
    void record(nrbf::RecordType t) { u8(static_cast<std::uint8_t>(t)); }
    // The id may belong to an object written later. The lists, for one, refer to their arrays this
    // way.
    void reference(std::int32_t id) {
        record(nrbf::RecordType::MemberReference);
        i32(id);
    }
    void string(std::int32_t id, std::string_view s) {
        record(nrbf::RecordType::BinaryObjectString);
        i32(id);
        str(s);
    }
    // Picks the shortest record for a run: nothing for 0, ObjectNull for 1, a one-byte count for 2
    // to 255 and a four-byte count from 256 on. A run of 300 takes five bytes.
    void nulls(std::size_t n) {
        while (n > 0) {
            if (n == 1) {
                record(nrbf::RecordType::ObjectNull);
                return;
            }
            // The count field is a signed 32-bit number, so a longer run is cut here and the loop
            // writes the rest.
            auto run = static_cast<std::int32_t>(std::min<std::size_t>(n, 0x7fffffff));
            if (run < 256) {
                record(nrbf::RecordType::ObjectNullMultiple256);
                u8(static_cast<std::uint8_t>(run));
            } else {
                record(nrbf::RecordType::ObjectNullMultiple);
                i32(run);
            }
            n -= static_cast<std::size_t>(run);
        }
    }
};

// Shares the number space of the object ids, which is why SaveLayout starts its lists at 3.
constexpr std::int32_t libraryId = 2;

struct Member {
    const char* name;
    nrbf::BinaryType type;
    // Written only when type is Primitive; for strings it is a filler.
    nrbf::PrimitiveType primitive;
};

// Writes a class record's metadata the first time a class is seen (ClassWithMembersAndTypes)
// and a ClassWithId pointing back at it afterwards, as the .NET runtime does.
class ClassTable {
  public:
    // `shape` tells apart records that share a class name but not their members, so a
    // mislabelled entry still yields a consistent stream.
    void begin(Writer& w, std::int32_t id, std::string_view cls, char shape,
               std::initializer_list<Member> members) {
        // Both the name and the shape must match, because a ClassWithId record takes over the
        // member list of the record it points at. After either form, the caller has to write the
        // values in the order of members.
        for (const Seen& c : seen_)
            if (c.shape == shape && c.cls == cls) {
                w.record(nrbf::RecordType::ClassWithId);
                w.i32(id);
                w.i32(c.firstId);
                return;
            }
        seen_.push_back({cls, shape, id});
        w.record(nrbf::RecordType::ClassWithMembersAndTypes);
        w.i32(id);
        w.str(cls);
        w.i32(static_cast<std::int32_t>(members.size()));
        // The format wants all names first, then all types, then the extra bytes of the primitive
        // members alone. A variable entry gives "Value", "Name", then Primitive, String, then
        // Single.
        for (const Member& m : members)
            w.str(m.name);
        for (const Member& m : members)
            w.u8(static_cast<std::uint8_t>(m.type));
        for (const Member& m : members)
            if (m.type == nrbf::BinaryType::Primitive) w.u8(static_cast<std::uint8_t>(m.primitive));
        w.i32(libraryId);
    }

  private:
    // The classes written so far. A document names a handful (the game's twelve at most), and
    // the names are views into it, which outlives the writer.
    struct Seen {
        std::string_view cls;
        char shape;
        // The object that carried the full metadata; later records of the class name it by this
        // id.
        std::int32_t firstId;
    };
    std::vector<Seen> seen_;
};

// listElementClass takes this name apart again on load, so the "[[" and the comma must stay where
// they are.
std::string listTypeName(SaveList which) {
    return std::string("System.Collections.Generic.List`1[[") + saveListElementClass(which) + ", " +
           saveLibraryName + "]]";
}

// The view points into the asset, so it holds only as long as the document is left unchanged.
std::string_view classNameOf(const SaveAsset& a) {
    return std::visit([](const auto& e) { return e.className.view(); }, a);
}

} // namespace

std::optional<SaveDocument> decodeSave(const std::uint8_t* data, std::size_t size, std::string& error,
                                       std::vector<std::string>* warnings) {
    // Drops the text of an earlier call, so that what error holds afterwards belongs to this load.
    error.clear();
    try {
        nrbf::ReadOptions options;
        // The list class's two counters, for streams written without member types.
        options.untypedPrimitive = [](std::string_view cls,
                                      std::string_view member) -> std::optional<nrbf::PrimitiveType> {
            // Compares only the start of the name, since the element type follows after "List`1"
            // and differs from list to list.
            if (cls.rfind("System.Collections.Generic.List`1", 0) == 0 &&
                (member == "_size" || member == "_version"))
                return nrbf::PrimitiveType::Int32;
            return std::nullopt;
        };
        // The graph and the table beside it keep their room from one load to the next.
        struct Room {
            nrbf::GraphReader reader;
            std::vector<std::size_t> assetOfObject;
        };
        // One per thread, so loads on different threads do not share a graph. The next load on
        // this thread reuses it, so nothing that outlives this call may point into it.
        thread_local Room room;
        struct Trim {
            Room& r;
            // Done in a destructor so that it runs on each way out, early returns and exceptions
            // included.
            ~Trim() {
                r.reader.trim(256u << 10);
                if (r.assetOfObject.capacity() > 4096) r.assetOfObject = {};
            }
        } trim{room};
        const nrbf::Graph* graph = room.reader.read(data, size, error, options);
        if (!graph) return std::nullopt;
        Decoder d(*graph, error, warnings, room.assetOfObject);
        std::optional<SaveDocument> doc = d.run();
        // A failed check only adds a warning, and the document is still returned. Without a place
        // for warnings the digest is not even computed.
        if (doc && warnings) {
            const std::string problem = checkProblem(data, size, graph->bytesRead, *doc);
            if (!problem.empty()) warnings->push_back(problem);
        }
        return doc;
    } catch (const std::exception& e) {
        // Running out of memory and other standard exceptions end up as an ordinary failed load
        // for the caller.
        error = std::string("decoding failed: ") + e.what();
        return std::nullopt;
    }
}

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Object ids are handed out breadth-first: the root, then (after the library's id, which no
// object shares, as in the runtime's own streams) its lists and sound options, the lists'
// arrays, the assets in order of first appearance, then the strings.
struct SaveLayout {
    // With N lists, the lists get the ids 3 to N + 2, the options N + 3, the arrays N + 4 to 2N +
    // 3, and the first asset 2N + 4. The id of the options stays reserved even when there are
    // none.
    static constexpr std::int32_t rootId = 1;
    static constexpr std::int32_t firstList = libraryId + 1;
    static constexpr std::int32_t optionsId = firstList + static_cast<std::int32_t>(saveListCount);
    static constexpr std::int32_t firstArray = optionsId + 1;
    // The next free id. The constructor uses it up for the assets, then writeAssets goes on from
    // there for the strings.
    std::int32_t nextId = firstArray + static_cast<std::int32_t>(saveListCount);
    std::vector<std::int32_t> idOfAsset; // 0: in no list, not written
    std::vector<std::size_t> assetOrder;

    explicit SaveLayout(const SaveDocument& doc) : idOfAsset(doc.assets.size(), 0) {
        assetOrder.reserve(doc.assets.size());
        // An asset keeps the id of its first appearance, so one that stands in two lists is
        // written once. Indices outside the table stand for null entries and get no id.
        for (std::size_t k = 0; k < saveListCount; ++k)
            for (std::size_t a : doc.list(static_cast<SaveList>(k)))
                if (a < doc.assets.size() && idOfAsset[a] == 0) {
                    idOfAsset[a] = nextId++;
                    assetOrder.push_back(a);
                }
    }
    static std::int32_t listId(std::size_t k) { return firstList + static_cast<std::int32_t>(k); }
    static std::int32_t arrayId(std::size_t k) { return firstArray + static_cast<std::int32_t>(k); }
};

void writeHeaderAndRoot(Writer& w, const SaveDocument& doc) {
    w.record(RecordType::SerializedStreamHeader);
    w.i32(SaveLayout::rootId);
    // The header id, followed by the format's major version 1 and minor version 0.
    w.i32(-1);
    w.i32(1);
    w.i32(0);
    w.record(RecordType::BinaryLibrary);
    // The library has to be declared before the records that name it by id.
    w.i32(libraryId);
    w.str(saveLibraryName);

    w.record(RecordType::ClassWithMembersAndTypes);
    w.i32(SaveLayout::rootId);
    w.str("SaveObject");
    // One more than the lists, for sOptions. Names, types, type details and values below must all
    // keep the same member order, because a reader matches them by position.
    w.i32(static_cast<std::int32_t>(saveListCount + 1));
    for (std::size_t k = 0; k < saveListCount; ++k)
        w.str(saveListMemberName(static_cast<SaveList>(k)));
    w.str("sOptions");
    for (std::size_t k = 0; k < saveListCount; ++k)
        w.u8(static_cast<std::uint8_t>(BinaryType::SystemClass));
    w.u8(static_cast<std::uint8_t>(BinaryType::Class));
    for (std::size_t k = 0; k < saveListCount; ++k)
        w.str(listTypeName(static_cast<SaveList>(k)));
    w.str("SoundOptions");
    // The first of these two belongs to the SoundOptions type just named; the second closes the
    // root's own class record. A system class has a name and no library, so the lists above need
    // none.
    w.i32(libraryId);
    w.i32(libraryId);
    for (std::size_t k = 0; k < saveListCount; ++k)
        w.reference(SaveLayout::listId(k));
    // The member always needs a value, or the reader would take the next record for it.
    if (doc.sOptions)
        w.reference(SaveLayout::optionsId);
    else
        w.record(RecordType::ObjectNull);
}

// The lists: the first of each element class carries the metadata, the other one of the same
// class (_Data_Base and _Data_Idle, the three prop lists) points back at it.
void writeListObjects(Writer& w, const SaveDocument& doc) {
    // ClassTable does not fit here: it writes class records that end in a library id, while a
    // system class has none.
    std::map<std::string, std::int32_t> listMetadata;
    for (std::size_t k = 0; k < saveListCount; ++k) {
        auto which = static_cast<SaveList>(k);
        const std::int32_t id = SaveLayout::listId(k);
        const std::string elementClass = saveListElementClass(which);
        auto it = listMetadata.find(elementClass);
        if (it != listMetadata.end()) {
            w.record(RecordType::ClassWithId);
            w.i32(id);
            w.i32(it->second);
        } else {
            listMetadata.emplace(elementClass, id);
            w.record(RecordType::SystemClassWithMembersAndTypes);
            w.i32(id);
            w.str(listTypeName(which));
            w.i32(3);
            w.str("_items");
            w.str("_size");
            w.str("_version");
            w.u8(static_cast<std::uint8_t>(BinaryType::Class));
            w.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
            w.u8(static_cast<std::uint8_t>(BinaryType::Primitive));
            // The type details in member order: class name and library for _items, then one byte
            // each for _size and _version.
            w.str(elementClass + "[]");
            w.i32(libraryId);
            w.u8(static_cast<std::uint8_t>(PrimitiveType::Int32));
            w.u8(static_cast<std::uint8_t>(PrimitiveType::Int32));
        }
        // The values follow both kinds of record alike. The size counts null entries too and so
        // equals the length writeListArrays gives the array.
        w.reference(SaveLayout::arrayId(k));
        w.i32(static_cast<std::int32_t>(doc.list(which).size()));
        w.i32(0);
    }
}

void writeSoundOptions(Writer& w, ClassTable& classes, const SoundOptionsEntry& o) {
    classes.begin(w, SaveLayout::optionsId, "SoundOptions", 's',
                  {{"SFXMultiplier", BinaryType::Primitive, PrimitiveType::Single},
                   {"MusicMultiplier", BinaryType::Primitive, PrimitiveType::Single},
                   {"isSFXMute", BinaryType::Primitive, PrimitiveType::Boolean},
                   {"isMusicMute", BinaryType::Primitive, PrimitiveType::Boolean}});
    // The values carry no names in the stream, so they have to follow the order declared just
    // above.
    w.f32(o.SFXMultiplier);
    w.f32(o.MusicMultiplier);
    w.u8(o.isSFXMute ? 1 : 0);
    w.u8(o.isMusicMute ? 1 : 0);
}

// Each list's array: references to its assets, an entry that names no asset as a null.
void writeListArrays(Writer& w, const SaveDocument& doc, const SaveLayout& layout) {
    for (std::size_t k = 0; k < saveListCount; ++k) {
        auto which = static_cast<SaveList>(k);
        const auto& entries = doc.list(which);
        w.record(RecordType::BinaryArray);
        w.i32(SaveLayout::arrayId(k));
        w.u8(0); // single
        // The number of dimensions, followed by the length of the one there is.
        w.i32(1);
        w.i32(static_cast<std::int32_t>(entries.size()));
        w.u8(static_cast<std::uint8_t>(BinaryType::Class));
        w.str(saveListElementClass(which));
        w.i32(libraryId);
        // Gathers neighbouring nulls into one record. The entries A, null, null, B become a
        // reference, a run of 2 and a reference.
        std::size_t pendingNulls = 0;
        for (std::size_t a : entries) {
            if (a >= doc.assets.size()) {
                ++pendingNulls;
                continue;
            }
            w.nulls(pendingNulls);
            pendingNulls = 0;
            BOOSTER_ASSERT(layout.idOfAsset[a] > SaveLayout::firstArray,
                           "every listed asset has an object id");
            w.reference(layout.idOfAsset[a]);
        }
        // Nulls at the end still need writing, as the elements have to add up to the length given
        // above.
        w.nulls(pendingNulls);
    }
}

// The assets, each once, in order of first appearance; their strings take the ids after them.
void writeAssets(Writer& w, ClassTable& classes, const SaveDocument& doc, SaveLayout& layout) {
    // Goes by the layout's order, not the table's, so ids rise through the stream and assets that
    // no list holds are left out.
    for (std::size_t a : layout.assetOrder) {
        const SaveAsset& asset = doc.assets[a];
        const std::int32_t id = layout.idOfAsset[a];
        BOOSTER_ASSERT(id > SaveLayout::firstArray && id < layout.nextId,
                       "an asset's id lies below its strings' ids");
        const std::string_view cls = classNameOf(asset);
        if (const auto* v = std::get_if<VariableEntry>(&asset)) {
            // The shape letter keeps a variable apart from a prop or attribute with the same class
            // name, whose members differ. The first of a class writes its metadata, the next ones
            // just point back at it.
            classes.begin(w, id, cls, 'v',
                          {{"Value", BinaryType::Primitive, PrimitiveType::Single},
                           {"Name", BinaryType::String, PrimitiveType::Null}});
            w.f32(v->value);
            w.string(layout.nextId++, v->name);
        } else if (const auto* at = std::get_if<AttributeEntry>(&asset)) {
            classes.begin(w, id, cls, 'a',
                          {{"Name", BinaryType::String, PrimitiveType::Null},
                           {"Value", BinaryType::Primitive, PrimitiveType::Single},
                           {"Step", BinaryType::Primitive, PrimitiveType::Int32}});
            w.string(layout.nextId++, at->name);
            w.f32(at->value);
            w.i32(at->step);
        } else if (const auto* p = std::get_if<PropEntry>(&asset)) {
            classes.begin(w, id, cls, 'p',
                          {{"seen", BinaryType::Primitive, PrimitiveType::Boolean},
                           {"Name", BinaryType::String, PrimitiveType::Null}});
            w.u8(p->seen ? 1 : 0);
            w.string(layout.nextId++, p->name);
        }
    }
}

} // namespace

std::vector<std::uint8_t> encodeSave(const SaveDocument& doc, SaveCheck check) {
    Writer w;
    // For 45 assets this reserves 4624 bytes, so that save fits without the buffer growing.
    w.out.reserve(1024 + doc.assets.size() * 80); // the default player: 4.1 kB for 45 assets
    // Built before anything is written, since the arrays refer to assets that come after them.
    SaveLayout layout(doc);
    writeHeaderAndRoot(w, doc);
    writeListObjects(w, doc);
    ClassTable classes;
    if (doc.sOptions) writeSoundOptions(w, classes, *doc.sOptions);
    writeListArrays(w, doc, layout);
    writeAssets(w, classes, doc, layout);
    w.record(RecordType::MessageEnd);
    // Comes after the end record, so the trailer lies outside the stream that the length
    // describes.
    if (check == SaveCheck::Appended) appendCheck(w.out, doc);
    return std::move(w.out);
}

} // namespace booster::save
