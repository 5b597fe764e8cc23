/*
 * Decodes a .NET binary serialization stream into a Graph of strings, class objects and arrays
 * that are found by id. GraphReader::read empties the graph and the scratch buffers, then
 * Parser::run walks the records by recursive descent and appends names, types, values and elements
 * to flat vectors, noting index ranges only. When the last record is read, makeViews turns the
 * ranges into pointers, indexIds builds the id table, and the collected references are checked
 * against it, in that order. Strings and names stay views into the input bytes, so those bytes
 * must outlive the graph. Any error empties the graph.
 */
#include "game/core/save/NrbfReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <tuple>
#include <type_traits>

namespace booster::save::nrbf {

namespace {

std::optional<double> parseDecimal(std::string_view text) {
    // The runtime writes decimals with the invariant culture: digits, an optional sign and '.'.
    if (text.empty() || text.size() > 64) return std::nullopt;
    // The character filter comes first because stream extraction has a wider idea of a number,
    // exponents for one.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return std::nullopt;
    std::istringstream in{std::string(text)};
    // The global locale may use a comma as its decimal mark, which would stop the reading of "1.5"
    // at the point.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // The whole text has to be one number: "1.2.3" passes the character filter but is refused
    // here.
    if (in.fail() || !in.eof()) return std::nullopt;
    return v;
}

bool isValidPrimitive(std::uint8_t t) {
    // Codes 0, 4 and anything above 16 are refused before a byte is cast to PrimitiveType.
    return t >= 1 && t <= 16 && t != 4;
}

// Metadata ids to positions in the graph's class table. A save stream has a dozen classes, found
// by a short scan; a stream with more spills into an ordered map, so no stream costs more than
// log n per lookup.
class MetadataIds {
  public:
    // Scans the small array first; the map is consulted only once it has entries. The result
    // points into this table, so callers copy the position out.
    const std::uint32_t* find(std::int32_t id) const {
        for (std::size_t k = 0; k < m_count; ++k)
            if (m_few[k].first == id) return &m_few[k].second;
        if (m_many.empty()) return nullptr;
        auto it = m_many.find(id);
        return it == m_many.end() ? nullptr : &it->second;
    }
    // The first 16 ids go into the array and the 17th starts the map. An id already present is
    // refused and its first position stays.
    bool insert(std::int32_t id, std::uint32_t position) {
        if (find(id)) return false;
        if (m_count < m_few.size())
            m_few[m_count++] = {id, position};
        else
            m_many.emplace(id, position);
        return true;
    }

  private:
    std::array<std::pair<std::int32_t, std::uint32_t>, 16> m_few{};
    std::size_t m_count = 0;
    std::map<std::int32_t, std::uint32_t> m_many;
};

} // namespace

// What reading needs besides the graph, kept between streams by a GraphReader.
struct GraphReader::Scratch {
    // Where each metadata's names and types sit in the storage, and each object's values or
    // elements: the views are made once the storage no longer grows.
    struct MetadataSpans {
        // Positions instead of pointers, because the vectors they index may move while they grow.
        // firstType means something only when typed is set.
        std::uint32_t firstName = 0, firstType = 0, count = 0;
        bool typed = false;
    };
    std::vector<MetadataSpans> metadataSpans;
    struct ObjectSpan {
        // object is a position in graph.objects and metadata one in the class table; array spans
        // leave metadata unused. first and count select the object's run in values or elements.
        std::uint32_t object = 0, metadata = 0, first = 0, count = 0;
    };
    std::vector<ObjectSpan> classSpans, arraySpans;
    // Ids of the references met so far. They can name objects that come later in the stream, so
    // they are resolved only after the end.
    std::vector<std::int32_t> references;
    // Members and elements of the records being read, innermost last: a record nested inside a
    // member is stored whole before the member list around it goes on.
    std::vector<Value> valueStack;
    // Each element travels with its array index, since null elements leave gaps.
    std::vector<std::pair<std::uint32_t, Value>> elementStack;

    // clear() on a vector keeps its capacity, so a reader used again can parse the next stream
    // without allocating these buffers anew.
    void clear() {
        metadataSpans.clear();
        classSpans.clear();
        arraySpans.clear();
        references.clear();
        valueStack.clear();
        elementStack.clear();
    }
    // Counts capacity and not size, because after clear() the sizes are 0 while the memory is
    // still held.
    std::size_t bytesHeld() const {
        return metadataSpans.capacity() * sizeof(MetadataSpans) +
               (classSpans.capacity() + arraySpans.capacity()) * sizeof(ObjectSpan) +
               references.capacity() * sizeof(std::int32_t) + valueStack.capacity() * sizeof(Value) +
               elementStack.capacity() * sizeof(std::pair<std::uint32_t, Value>);
    }
};

namespace {

// Recursive descent over one stream. Each step returns false on failure, and callers pass that
// straight up, so parsing stops at the first problem with the error text set. The buffers are
// references to those of the GraphReader and outlive the parser.
class Parser {
  public:
    Parser(const std::uint8_t* data, std::size_t size, std::string& error, const ReadOptions& options,
           Graph& graph, GraphReader::Scratch& scratch)
        : begin_(data), pos_(data), end_(data + size), error_(error), limits_(options), graph_(graph),
          store_(graph.storage), metadataSpans_(scratch.metadataSpans), classSpans_(scratch.classSpans),
          arraySpans_(scratch.arraySpans), references_(scratch.references), valueStack_(scratch.valueStack),
          elementStack_(scratch.elementStack) {}

    bool run();

  private:
    using MetadataSpans = GraphReader::Scratch::MetadataSpans;
    using ObjectSpan = GraphReader::Scratch::ObjectSpan;
    const std::uint8_t* begin_;
    // The next unread byte; it stays between begin_ and end_ because bytes are taken only after
    // need() has agreed.
    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    std::string& error_;
    const ReadOptions& limits_;
    Graph& graph_;
    Graph::Storage& store_;
    MetadataIds metadata_;
    // Running total over the whole stream, not per object. countValue() compares it with the cap.
    std::size_t values_ = 0;
    std::vector<MetadataSpans>& metadataSpans_;
    std::vector<ObjectSpan>& classSpans_;
    std::vector<ObjectSpan>& arraySpans_;
    std::vector<std::int32_t>& references_;
    std::vector<Value>& valueStack_;
    std::vector<std::pair<std::uint32_t, Value>>& elementStack_;

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
    std::size_t offset() const { return static_cast<std::size_t>(pos_ - begin_); }

    // Keeps the first message, the one nearest the cause, and returns false so that a caller can
    // write "return fail(...)". Being cold and out of line, the string building stays off the fast
    // path.
    [[gnu::noinline, gnu::cold]] bool fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at offset " + std::to_string(offset());
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool endsEarly() { return fail("stream ends early"); }

    // Compares lengths instead of computing pos_ + n, which could point past the buffer when n
    // comes from the stream.
    bool need(std::size_t n) {
        if (remaining() < n) [[unlikely]]
            return endsEarly();
        return true;
    }

    bool u8(std::uint8_t& v) {
        if (!need(1)) return false;
        v = *pos_++;
        return true;
    }

    // Reads a little-endian T and widens it into the value's 64-bit slot.
    template <typename T, typename Wide> bool widened(Wide& out) {
        // Read at its own width first, so the sign survives: the byte 0xff becomes -1 as an int8
        // and 255 as a uint8. Float to double is exact.
        T x{};
        if (!le(x)) return false;
        out = static_cast<Wide>(x);
        return true;
    }

    template <typename T> bool le(T& v) {
        if (!need(sizeof(T))) return false;
        if constexpr (std::endian::native == std::endian::little) {
            // Copied with memcpy because a value can start at any offset, aligned or not.
            std::memcpy(&v, pos_, sizeof(T));
            pos_ += sizeof(T);
            return true;
        }
        // On other byte orders the value is put together by weight: the bytes 2a 01 give 0x2a +
        // 0x01 * 256 = 298.
        std::uint64_t x = 0;
        for (std::size_t k = 0; k < sizeof(T); ++k)
            x |= static_cast<std::uint64_t>(pos_[k]) << (8 * k);
        pos_ += sizeof(T);
        // A float needs its bits carried over; a cast would convert the integer's numeric value
        // instead.
        if constexpr (std::is_floating_point_v<T>) {
            if constexpr (sizeof(T) == 4) {
                std::uint32_t bits = static_cast<std::uint32_t>(x);
                std::memcpy(&v, &bits, 4);
            } else {
                std::memcpy(&v, &x, 8);
            }
        } else {
            v = static_cast<T>(x);
        }
        return true;
    }

    bool i32(std::int32_t& v) { return le(v); }

    // Lengths and counts are signed in the stream, so negatives are refused here, before a caller
    // converts them to unsigned.
    bool count(std::int32_t& v, const char* what) {
        if (!i32(v)) return false;
        if (v < 0) return fail(std::string("negative ") + what);
        return true;
    }

    // The length comes in groups of seven bits, lowest first, the top bit saying that another byte
    // follows: ac 02 gives 0x2c + (2 << 7) = 300.
    bool lengthPrefixedString(std::string_view& s) {
        std::uint32_t len = 0;
        for (int k = 0;; ++k) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            // A fifth byte may add only three more bits, 31 in all. The mask includes the
            // continuation bit, so the loop ends here at the latest and the shift stays below 32.
            if (k == 4 && (b & 0xf8) != 0) return fail("string length out of range");
            len |= static_cast<std::uint32_t>(b & 0x7f) << (7 * k);
            if ((b & 0x80) == 0) break;
        }
        if (!need(len)) return false;
        // No copy is made: the view points into the caller's buffer. An empty string is valid.
        s = std::string_view(reinterpret_cast<const char*>(pos_), len);
        pos_ += len;
        return true;
    }

    // Decodes one character of one to three bytes: c3 a9 gives (3 << 6) | 0x29 = 233.
    bool utf8Char(std::int64_t& cp) {
        std::uint8_t b0 = 0;
        if (!u8(b0)) return false;
        int extra = 0;
        std::uint32_t c = 0;
        if (b0 < 0x80) {
            cp = b0;
            return true;
        } else if ((b0 & 0xe0) == 0xc0) {
            extra = 1;
            c = b0 & 0x1f;
        } else if ((b0 & 0xf0) == 0xe0) {
            extra = 2;
            c = b0 & 0x0f;
        } else {
            // Four-byte sequences cannot be one UTF-16 unit, which is what a char member holds.
            return fail("invalid UTF-8 char");
        }
        for (int k = 0; k < extra; ++k) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            if ((b & 0xc0) != 0x80) return fail("invalid UTF-8 char");
            c = (c << 6) | (b & 0x3f);
        }
        // A character must use its shortest form: c1 81 would decode to 65, which fits one byte,
        // so it is refused.
        if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800)) return fail("overlong UTF-8 char");
        cp = c;
        return true;
    }

    bool countValue() {
        // Counts before comparing, so exactly maxValues values are accepted and the next one
        // fails.
        if (++values_ > limits_.maxValues) return fail("too many values");
        return true;
    }

    // Fills one slot according to the type: i for signed integers, booleans, characters and times,
    // u for unsigned integers, d for floating point, and decimal for the text. The other slots
    // keep the defaults set on the first line.
    bool primitive(PrimitiveType t, Value& v) {
        v = Value{};
        v.kind = Value::Kind::Primitive;
        v.type = t;
        switch (t) {
        case PrimitiveType::Boolean: {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            // Any non-zero byte is true and is stored as 1.
            v.i = b != 0;
            return true;
        }
        case PrimitiveType::Byte:
            return widened<std::uint8_t>(v.u);
        case PrimitiveType::SByte:
            return widened<std::int8_t>(v.i);
        case PrimitiveType::Char:
            return utf8Char(v.i);
        case PrimitiveType::Decimal:
            if (!lengthPrefixedString(v.decimal)) return false;
            // Checked here although the result is dropped: the value keeps the text, and asNumber
            // can later parse it without failing.
            if (!parseDecimal(v.decimal)) return fail("malformed decimal");
            return true;
        case PrimitiveType::Double:
            return le(v.d);
        case PrimitiveType::Single:
            return widened<float>(v.d);
        case PrimitiveType::Int16:
            return widened<std::int16_t>(v.i);
        case PrimitiveType::Int32:
            return widened<std::int32_t>(v.i);
        case PrimitiveType::Int64:
        // Times are kept as their raw 64 bits. asNumber and asInteger give nothing for them, so a
        // caller has to read i itself.
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return le(v.i);
        case PrimitiveType::UInt16:
            return widened<std::uint16_t>(v.u);
        case PrimitiveType::UInt32:
            return widened<std::uint32_t>(v.u);
        case PrimitiveType::UInt64:
            return le(v.u);
        default:
            return fail("invalid primitive type");
        }
    }

    bool primitiveType(PrimitiveType& t) {
        std::uint8_t b = 0;
        if (!u8(b)) return false;
        if (!isValidPrimitive(b)) return fail("invalid primitive type");
        t = static_cast<PrimitiveType>(b);
        return true;
    }

    // Ids are checked for uniqueness once the whole stream is read (see run()).
    template <typename T> std::uint32_t store(std::int32_t id, T&& o) {
        // Constructs the variant in place with the alternative T. The returned position stays
        // right while the vector grows, which an address would not.
        graph_.objects.emplace_back(
            std::piecewise_construct, std::forward_as_tuple(id),
            std::forward_as_tuple(std::in_place_type<std::decay_t<T>>, std::forward<T>(o)));
        return static_cast<std::uint32_t>(graph_.objects.size() - 1);
    }

    bool library() {
        std::int32_t id = 0;
        std::string_view name;
        if (!i32(id) || !lengthPrefixedString(name)) return false;
        // Libraries have a table of their own, so a library may carry the same id as an object
        // without failing here.
        if (!graph_.libraries.emplace(id, name).second)
            return fail("duplicate library id " + std::to_string(id));
        return true;
    }

    bool classInfo(std::int32_t& id, ClassMetadata& m, MetadataSpans& spans) {
        std::int32_t n = 0;
        if (!i32(id) || !lengthPrefixedString(m.name) || !count(n, "member count")) return false;
        // Every member name takes at least one byte, so this bounds the storage.
        if (static_cast<std::size_t>(n) > remaining()) return fail("member count exceeds stream");
        // No other record can stand between the names of one class, so a first position and a
        // count describe them fully.
        spans.firstName = static_cast<std::uint32_t>(store_.names.size());
        spans.count = static_cast<std::uint32_t>(n);
        for (std::int32_t k = 0; k < n; ++k) {
            std::string_view name;
            if (!lengthPrefixedString(name)) return false;
            store_.names.push_back(name);
        }
        return true;
    }

    bool memberTypeInfo(MetadataSpans& spans) {
        const std::size_t n = spans.count;
        // One check covers the whole block of type bytes, which is why the loop below takes them
        // without asking again.
        if (!need(n)) return false;
        spans.firstType = static_cast<std::uint32_t>(store_.types.size());
        spans.typed = true;
        for (std::size_t k = 0; k < n; ++k) {
            std::uint8_t b = *pos_++;
            if (b > 7) return fail("invalid member type");
            MemberType t;
            t.binaryType = static_cast<BinaryType>(b);
            store_.types.push_back(t);
        }
        // A second pass is needed because the stream lists all type bytes first and then the extra
        // details, in the same member order.
        for (std::size_t k = 0; k < n; ++k)
            if (!additionalInfo(store_.types[spans.firstType + k])) return false;
        return true;
    }

    // Reads what follows a type byte: a primitive code, a class name, or a name with a library id.
    // The remaining types carry nothing, and reading anything for them would shift the rest of the
    // stream.
    bool additionalInfo(MemberType& t) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return primitiveType(t.primitive);
        case BinaryType::SystemClass:
            return lengthPrefixedString(t.className);
        case BinaryType::Class:
            return lengthPrefixedString(t.className) && i32(t.libraryId);
        default:
            return true;
        }
    }

    // A record standing where a value is expected: a member of a class or an element of an
    // array. Library records may precede it. `nullRun`, when given, accepts runs of nulls and
    // receives their length (0 when the record was something else).
    //
    // The value is written where `slot()` points, after any record nested in it is read (that
    // may move the scratch stacks): read straight into its place, it is not copied on the way.
    template <typename Slot> bool valueRecord(Slot slot, int depth, std::uint32_t* nullRun) {
        if (nullRun) *nullRun = 0;
        for (;;) {
            std::uint8_t rt = 0;
            if (!u8(rt)) return false;
            switch (static_cast<RecordType>(rt)) {
            case RecordType::BinaryLibrary:
                if (!library()) return false;
                // A library record is no value, so the loop goes on to the next record byte for
                // the same slot.
                continue;
            case RecordType::ObjectNull:
                slot() = Value{};
                if (nullRun) *nullRun = 1;
                return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // Class members pass no nullRun: a member is one slot, and a run could cover
                // several.
                if (!nullRun) return fail("run of nulls outside an array");
                std::uint32_t n = 0;
                if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                    std::uint8_t b = 0;
                    if (!u8(b)) return false;
                    n = b;
                } else {
                    std::int32_t c = 0;
                    if (!count(c, "null count")) return false;
                    n = static_cast<std::uint32_t>(c);
                }
                slot() = Value{};
                *nullRun = n;
                return true;
            }
            case RecordType::MemberReference: {
                Value& out = slot();
                out = Value{};
                out.kind = Value::Kind::Reference;
                if (!i32(out.ref)) return false;
                // Only remembered here; run() checks that the object exists once the id table is
                // built.
                references_.push_back(out.ref);
                return true;
            }
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType t{};
                return primitiveType(t) && primitive(t, slot());
            }
            case RecordType::MessageEnd:
            case RecordType::SerializedStreamHeader:
                return fail("unexpected record where a value belongs");
            default: {
                std::int32_t id = 0;
                // The nested object is stored in the graph under its own id, and the slot gets a
                // reference to it. This id needs no later check, since the object has just been
                // stored.
                if (!objectRecord(rt, depth, id)) return false;
                Value& out = slot();
                out = Value{};
                out.kind = Value::Kind::Reference;
                out.ref = id;
                return true;
            }
            }
        }
    }

    // Records that define an object with an id: strings, classes and arrays. The record type
    // byte has been read.
    bool objectRecord(std::uint8_t rt, int depth, std::int32_t& id) {
        // Bounds the recursion, and with it the call stack, however the stream is nested.
        // Top-level records have depth 0, so a limit of 2 allows depths 0, 1 and 2.
        if (depth > limits_.maxDepth) return fail("records nested too deeply");
        switch (static_cast<RecordType>(rt)) {
        case RecordType::BinaryObjectString: {
            StringObject s;
            if (!i32(id) || !lengthPrefixedString(s.value)) return false;
            store(id, std::move(s));
            return true;
        }
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
            return classRecord(static_cast<RecordType>(rt), depth, id);
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return arrayRecord(static_cast<RecordType>(rt), depth, id);
        default:
            return fail("unsupported record type " + std::to_string(rt));
        }
    }

    // Reads the class description, or finds an earlier one, and then the member values. Values
    // gather on valueStack_ and move to the storage as one block when the object is complete.
    bool classRecord(RecordType rt, int depth, std::int32_t& id) {
        std::uint32_t meta = 0;
        if (rt == RecordType::ClassWithId) {
            // This form repeats no names or types: it points to the description that came with an
            // earlier object, by that object's id.
            std::int32_t metadataId = 0;
            if (!i32(id) || !i32(metadataId)) return false;
            const std::uint32_t* found = metadata_.find(metadataId);
            if (!found) return fail("class refers to unknown metadata " + std::to_string(metadataId));
            meta = *found;
        } else {
            ClassMetadata m;
            MetadataSpans spans;
            if (!classInfo(id, m, spans)) return false;
            m.systemClass =
                rt == RecordType::SystemClassWithMembers || rt == RecordType::SystemClassWithMembersAndTypes;
            if (rt == RecordType::SystemClassWithMembersAndTypes ||
                rt == RecordType::ClassWithMembersAndTypes)
                if (!memberTypeInfo(spans)) return false;
            // The library id stands after the member types in the stream, so it cannot be read
            // together with the rest of the class info.
            if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes)
                if (!i32(m.libraryId)) return false;
            meta = static_cast<std::uint32_t>(store_.classes.size());
            // Registered before the members are read, so that an object nested in this one can
            // already refer to the same description.
            if (!metadata_.insert(id, meta)) return fail("duplicate metadata id " + std::to_string(id));
            store_.classes.push_back(m);
            // Pushed together with the class, which keeps both lists in step: makeViews uses one
            // index for the two.
            metadataSpans_.push_back(spans);
        }
        // Copied: the storage grows while the members are read.
        const MetadataSpans spans = metadataSpans_[meta];
        const std::size_t n = spans.count;
        // Marks where this object's members begin; whatever lies below belongs to the enclosing
        // records.
        const std::size_t base = valueStack_.size();
        for (std::size_t k = 0; k < n; ++k) {
            // Members of a class that came through ClassWithId are not bounded by the names just
            // read, so each is checked against the value cap before it is stored.
            if (!countValue()) return false;
            // An index and not a reference, because a nested record can make the stack grow and
            // move.
            const std::size_t at = valueStack_.size();
            valueStack_.emplace_back();
            // A member declared primitive has no record byte in front of it, so it must not go
            // through valueRecord.
            if (spans.typed && store_.types[spans.firstType + k].binaryType == BinaryType::Primitive) {
                if (!primitive(store_.types[spans.firstType + k].primitive, valueStack_[at])) return false;
            } else if (auto t = untypedPrimitive(meta, spans, k)) {
                if (!primitive(*t, valueStack_[at])) return false;
            } else if (!valueRecord([this, at]() -> Value& { return valueStack_[at]; }, depth + 1, nullptr)) {
                return false;
            }
        }
        ObjectSpan span;
        span.metadata = meta;
        span.first = static_cast<std::uint32_t>(store_.values.size());
        span.count = static_cast<std::uint32_t>(n);
        // Inner objects are stored first. If an object has two members and the second is an object
        // with three, the inner values take positions 0 to 2 and the outer ones 3 and 4, so each
        // block stays contiguous.
        store_.values.insert(store_.values.end(), valueStack_.begin() + static_cast<std::ptrdiff_t>(base),
                             valueStack_.end());
        // Drops this object's members and leaves the stack as the enclosing record had it.
        valueStack_.resize(base);
        span.object = store(id, ClassObject{});
        classSpans_.push_back(span);
        return true;
    }

    std::optional<PrimitiveType> untypedPrimitive(std::uint32_t meta, const MetadataSpans& spans,
                                                  std::size_t k) const {
        // Nothing is asked when the class came with types or when the options have no such hook.
        if (spans.typed || !limits_.untypedPrimitive) return std::nullopt;
        auto t = limits_.untypedPrimitive(store_.classes[meta].name, store_.names[spans.firstName + k]);
        // An answer that is no readable primitive type counts as no answer, and the member is then
        // read as a record.
        if (t && !isValidPrimitive(static_cast<std::uint8_t>(*t))) return std::nullopt;
        return t;
    }

    // Reads the header of any of the four array forms into a length and an element type, then the
    // elements. Null elements are not stored, only skipped over.
    bool arrayRecord(RecordType rt, int depth, std::int32_t& id) {
        std::int32_t length = 0;
        MemberType element;
        if (rt == RecordType::BinaryArray) {
            std::uint8_t kind = 0;
            std::int32_t rank = 0;
            if (!i32(id) || !u8(kind) || !i32(rank)) return false;
            if (kind > 5) return fail("invalid array kind");
            if (rank != 1) return fail("only single-dimension arrays are supported");
            if (!count(length, "array length")) return false;
            // Kinds from 3 up carry a lower bound. It is read to reach the bytes behind it;
            // element indexes here start at 0.
            if (kind >= 3) {
                std::int32_t lowerBound = 0;
                if (!i32(lowerBound)) return false;
            }
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            if (b > 7) return fail("invalid array element type");
            element.binaryType = static_cast<BinaryType>(b);
            if (!additionalInfo(element)) return false;
        } else {
            if (!i32(id) || !count(length, "array length")) return false;
            if (rt == RecordType::ArraySinglePrimitive) {
                element.binaryType = BinaryType::Primitive;
                if (!primitiveType(element.primitive)) return false;
            } else {
                element.binaryType =
                    rt == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }

        ArrayObject arr;
        arr.length = static_cast<std::uint32_t>(length);
        const std::size_t base = elementStack_.size();
        if (element.binaryType == BinaryType::Primitive) {
            // Every primitive takes at least one byte.
            if (static_cast<std::size_t>(length) > remaining()) return fail("array length exceeds stream");
            for (std::uint32_t k = 0; k < arr.length; ++k) {
                Value v;
                if (!countValue() || !primitive(element.primitive, v)) return false;
                elementStack_.emplace_back(k, v);
            }
        } else {
            // The length is not compared with the remaining bytes here, because a few bytes can
            // stand for a long run of nulls. Memory grows with the elements present, not with the
            // length.
            std::uint32_t k = 0;
            while (k < arr.length) {
                std::uint32_t nulls = 0;
                const std::size_t at = elementStack_.size();
                elementStack_.emplace_back(k, Value{});
                if (!valueRecord([this, at]() -> Value& { return elementStack_[at].second; }, depth + 1,
                                 &nulls))
                    return false;
                if (nulls > 0) {
                    // The placeholder pushed for this index goes away again. In an array of five
                    // with a value, a run of three nulls and a value, only the indexes 0 and 4 are
                    // stored.
                    elementStack_.pop_back();
                    // k is below the length inside the loop, so the subtraction cannot wrap, and k
                    // never passes the length.
                    if (nulls > arr.length - k) return fail("run of nulls overflows the array");
                    k += nulls;
                    continue;
                }
                if (!countValue()) return false;
                ++k;
            }
        }
        ObjectSpan span;
        span.first = static_cast<std::uint32_t>(store_.elements.size());
        span.count = static_cast<std::uint32_t>(elementStack_.size() - base);
        // Elements arrive in rising index order and are copied in that order, which the binary
        // search in ArrayObject::at needs.
        store_.elements.insert(store_.elements.end(),
                               elementStack_.begin() + static_cast<std::ptrdiff_t>(base),
                               elementStack_.end());
        elementStack_.resize(base);
        span.object = store(id, std::move(arr));
        arraySpans_.push_back(span);
        return true;
    }

    // The storage is complete: point the metadata and objects at it.
    void makeViews() {
        // Runs once, after the last record: growth of a vector after this point would leave the
        // views dangling.
        for (std::size_t k = 0; k < store_.classes.size(); ++k) {
            const MetadataSpans& s = metadataSpans_[k];
            store_.classes[k].memberNames = {store_.names.data() + s.firstName, s.count};
            // Classes that came without types keep an empty memberTypes, so its size may differ
            // from that of memberNames.
            if (s.typed) store_.classes[k].memberTypes = {store_.types.data() + s.firstType, s.count};
        }
        for (const ObjectSpan& s : classSpans_) {
            auto& c = std::get<ClassObject>(graph_.objects[s.object].second);
            c.metadata = &store_.classes[s.metadata];
            c.values = {store_.values.data() + s.first, s.count};
        }
        for (const ObjectSpan& s : arraySpans_)
            std::get<ArrayObject>(graph_.objects[s.object].second).elements = {
                store_.elements.data() + s.first, s.count};
    }

    // The table from ids to positions; false with the error set when two objects share an id.
    bool indexIds() {
        // Picks one of two tables: a direct array when the ids lie close together, otherwise a
        // sorted list. Graph::position tells them apart by whether the array is empty.
        const auto& objects = graph_.objects;
        if (objects.empty()) return true;
        std::int32_t lo = objects[0].first, hi = lo;
        for (const auto& o : objects)
            lo = std::min(lo, o.first), hi = std::max(hi, o.first);
        // Computed in 64 bits, as the distance between a very low and a very high id does not fit
        // 32.
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
        // With 100 objects and ids from 1 to 150 the span is 150, within 264, so the array is
        // used. Two objects with ids 1 and 1000000 exceed 68 and get the sorted list, which keeps
        // the table in proportion to the objects.
        if (span <= 2 * objects.size() + 64) {
            store_.denseBase = lo;
            // All bits set marks an id that no object has; Graph::position reads it as not found.
            store_.dense.assign(static_cast<std::size_t>(span), static_cast<std::uint32_t>(-1));
            for (std::size_t k = 0; k < objects.size(); ++k) {
                std::uint32_t& slot = store_.dense[static_cast<std::size_t>(objects[k].first - lo)];
                if (slot != static_cast<std::uint32_t>(-1)) {
                    error_ = "duplicate object id " + std::to_string(objects[k].first);
                    return false;
                }
                slot = static_cast<std::uint32_t>(k);
            }
            return true;
        }
        auto& index = store_.sparse;
        index.reserve(objects.size());
        for (std::size_t k = 0; k < objects.size(); ++k)
            index.emplace_back(objects[k].first, static_cast<std::uint32_t>(k));
        // Sorting puts equal ids next to each other for the check below and prepares the list for
        // binary search.
        std::sort(index.begin(), index.end());
        for (std::size_t k = 1; k < index.size(); ++k) {
            if (index[k - 1].first == index[k].first) {
                error_ = "duplicate object id " + std::to_string(index[k].first);
                return false;
            }
        }
        return true;
    }
};

bool Parser::run() {
    // Objects take at least five bytes each; a save stream averages about forty, with two
    // members or elements each.
    const std::size_t expected = std::min<std::size_t>(remaining() / 32, 4096);
    graph_.objects.reserve(expected);
    store_.values.reserve(expected * 2);
    store_.elements.reserve(expected);
    store_.names.reserve(64);
    store_.types.reserve(64);
    store_.classes.reserve(16);
    metadataSpans_.reserve(16);
    classSpans_.reserve(expected);
    arraySpans_.reserve(16);
    references_.reserve(expected);
    valueStack_.reserve(32);
    elementStack_.reserve(64);
    std::uint8_t rt = 0;
    if (!u8(rt)) return false;
    if (rt != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        fail("not a serialization stream");
        return false;
    }
    std::int32_t headerId = 0, major = 0, minor = 0;
    // The four numbers stand in this order; the header id is read to step over it and is not used.
    if (!i32(graph_.rootId) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
    if (major != 1 || minor != 0) {
        fail("unsupported stream version");
        return false;
    }
    // Goes on until the end record. A stream that stops without one fails in u8(), even if the
    // objects so far were whole.
    for (;;) {
        if (!u8(rt)) return false;
        if (rt == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
        if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
            if (!library()) return false;
            continue;
        }
        std::int32_t id = 0;
        // Only records that define an object are accepted at this level; a bare reference or null
        // ends in the unsupported record error.
        if (!objectRecord(rt, 0, id)) return false;
    }
    // Counts up to and including the end record; bytes behind it are neither read nor refused.
    graph_.bytesRead = offset();
    makeViews();
    if (!indexIds()) return false;
    // Needs the table from indexIds. Once it passes, every reference stored in a value leads to an
    // object in the graph.
    for (std::int32_t ref : references_) {
        if (!graph_.find(ref)) {
            error_ = "reference to missing object " + std::to_string(ref);
            return false;
        }
    }
    if (!graph_.find(graph_.rootId)) {
        error_ = "root object " + std::to_string(graph_.rootId) + " is missing";
        return false;
    }
    return true;
}

} // namespace

// Gives a double for the numeric types and nothing for the others, booleans, characters and times
// included. Integers beyond 2^53 are rounded to the nearest double.
std::optional<double> Value::asNumber() const {
    if (kind != Kind::Primitive) return std::nullopt;
    switch (type) {
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
        return static_cast<double>(u);
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
        return static_cast<double>(i);
    case PrimitiveType::Single:
    case PrimitiveType::Double:
        return d;
    case PrimitiveType::Decimal:
        return parseDecimal(decimal);
    default:
        return std::nullopt;
    }
}

// Gives a value only when it is a whole number within the signed 64-bit range: 3.0 gives 3, while
// 3.5, infinity and NaN give nothing. Decimals take the way through double.
std::optional<std::int64_t> Value::asInteger() const {
    if (kind != Kind::Primitive) return std::nullopt;
    switch (type) {
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
        // The upper half of the unsigned range has no signed counterpart and would turn negative
        // in the cast.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
        return i;
    case PrimitiveType::Single:
    case PrimitiveType::Double:
    case PrimitiveType::Decimal: {
        auto n = asNumber();
        // 2^63 is exactly representable, so the range test below is exact.
        if (!n || !std::isfinite(*n) || std::floor(*n) != *n || *n < -9223372036854775808.0 ||
            *n >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(*n);
    }
    default:
        return std::nullopt;
    }
}

// Accepts numbers as well as booleans: 0 is false and any other number true. What asNumber cannot
// turn into a number gives nothing.
std::optional<bool> Value::asBool() const {
    if (kind != Kind::Primitive) return std::nullopt;
    if (type == PrimitiveType::Boolean) return i != 0;
    auto n = asNumber();
    if (!n) return std::nullopt;
    return *n != 0;
}

const Value* ClassObject::member(std::string_view name) const {
    if (!metadata) return nullptr;
    // Linear, with the first of two equal names winning. Both sizes bound the loop, so a name
    // without a value is not found.
    for (std::size_t k = 0; k < metadata->memberNames.size() && k < values.size(); ++k)
        if (metadata->memberNames[k] == name) return &values[k];
    return nullptr;
}

Value ArrayObject::at(std::uint32_t index) const {
    // Binary search over the stored elements, since gaps make the position differ from the index.
    auto it = std::lower_bound(
        elements.begin(), elements.end(), index,
        [](const std::pair<std::uint32_t, Value>& e, std::uint32_t i) { return e.first < i; });
    if (it != elements.end() && it->first == index) return it->second;
    // The empty value stands for a null element, and an index past the array's length gives the
    // same. Compare with length to tell the two apart.
    return Value{};
}

std::size_t Graph::position(std::int32_t id) const {
    if (!storage.dense.empty()) {
        // Widened before subtracting, so an id far below denseBase cannot overflow. With a base of
        // 5, id 7 looks at entry 2.
        const std::int64_t k = static_cast<std::int64_t>(id) - storage.denseBase;
        if (k < 0 || k >= static_cast<std::int64_t>(storage.dense.size())) return npos;
        const std::uint32_t p = storage.dense[static_cast<std::size_t>(k)];
        return p == static_cast<std::uint32_t>(-1) ? npos : p;
    }
    const auto& index = storage.sparse;
    auto it = std::lower_bound(
        index.begin(), index.end(), id,
        [](const std::pair<std::int32_t, std::uint32_t>& e, std::int32_t i) { return e.first < i; });
    return it != index.end() && it->first == id ? it->second : npos;
}

// The pointer leads into the objects vector and lasts only until the graph is cleared or read into
// again.
const Object* Graph::find(std::int32_t id) const {
    const std::size_t p = position(id);
    return p == npos ? nullptr : &objects[p].second;
}

std::vector<std::int32_t> Graph::idsSharedWithALibrary() const {
    std::vector<std::int32_t> shared;
    // Reading accepts such ids because objects and libraries are kept in separate tables; this
    // lets a caller find them afterwards.
    for (const auto& [id, name] : libraries)
        if (find(id)) shared.push_back(id);
    return shared;
}

const ClassObject* Graph::findClass(std::int32_t id) const {
    const Object* o = find(id);
    // None covers two cases, an unknown id and an object of another kind. findArray and findString
    // do the same.
    return o ? std::get_if<ClassObject>(o) : nullptr;
}

const ArrayObject* Graph::findArray(std::int32_t id) const {
    const Object* o = find(id);
    return o ? std::get_if<ArrayObject>(o) : nullptr;
}

const StringObject* Graph::findString(std::int32_t id) const {
    const Object* o = find(id);
    return o ? std::get_if<StringObject>(o) : nullptr;
}

// Empties the vectors but keeps their capacity for the next read. Objects hold views into the
// storage, so both have to be cleared together.
void Graph::clear() {
    rootId = 0;
    objects.clear();
    libraries.clear();
    bytesRead = 0;
    storage.classes.clear();
    storage.names.clear();
    storage.types.clear();
    storage.values.clear();
    storage.elements.clear();
    storage.denseBase = 0;
    storage.dense.clear();
    storage.sparse.clear();
}

GraphReader::GraphReader() : m_scratch(std::make_unique<Scratch>()) {}
// Defined here because destroying the unique_ptr needs the complete Scratch type, which the header
// does not have.
GraphReader::~GraphReader() = default;

// The returned graph belongs to the reader and is overwritten by the next read. Its strings point
// into data, so the caller must keep those bytes as long as the graph is used.
const Graph* GraphReader::read(const std::uint8_t* data, std::size_t size, std::string& error,
                               const ReadOptions& options) {
    error.clear();
    m_graph.clear();
    m_scratch->clear();
    // A null pointer with size 0 is let through and fails in the parser as a stream that ends
    // early.
    if (!data && size) {
        error = "no data";
        return nullptr;
    }
    try {
        Parser p(data, size, error, options, m_graph, *m_scratch);
        if (p.run()) return &m_graph;
    } catch (const std::exception& e) {
        // Allocation failure is the only thing that can throw here.
        error = std::string("out of memory while reading: ") + e.what();
    }
    // Reached on any failure: the half-built graph may hold objects whose views were never set, so
    // nothing of it is kept.
    m_graph.clear();
    return nullptr;
}

// Empties the reader after use, and also gives its memory back when it holds more than keepBytes.
// Either way a graph returned by read() is gone afterwards.
void GraphReader::trim(std::size_t keepBytes) {
    const Graph::Storage& st = m_graph.storage;
    const std::size_t held =
        m_scratch->bytesHeld() + m_graph.objects.capacity() * sizeof(m_graph.objects[0]) +
        st.values.capacity() * sizeof(Value) +
        st.elements.capacity() * sizeof(std::pair<std::uint32_t, Value>) +
        st.names.capacity() * sizeof(std::string_view) + st.types.capacity() * sizeof(MemberType) +
        st.classes.capacity() * sizeof(ClassMetadata) + st.dense.capacity() * sizeof(std::uint32_t) +
        st.sparse.capacity() * sizeof(std::pair<std::int32_t, std::uint32_t>);
    if (held <= keepBytes) {
        m_graph.clear();
        return;
    }
    // Assigning fresh objects releases the buffers, which clear() would keep.
    m_graph = Graph();
    *m_scratch = Scratch();
}

// One-off form for a caller that keeps no reader: the buffers are built and dropped with each
// call. The graph is handed over, but its strings still point into data, which must stay alive as
// long as it does.
std::optional<Graph> readGraph(const std::uint8_t* data, std::size_t size, std::string& error,
                               const ReadOptions& options) {
    GraphReader reader;
    if (!reader.read(data, size, error, options)) return std::nullopt;
    return reader.take();
}

} // namespace booster::save::nrbf
