#pragma once
// A generic reader of the binary remoting stream the save file is written in. It turns a byte
// stream into a table of plain records (classes, arrays, strings) keyed by object id; it never
// creates game objects, so what a class record names does not matter here. Mapping records onto
// the game's save model is SaveCodec's job.
//
// The input is untrusted: every malformed stream yields an error, never an exception, a crash or
// a hang. Counts are checked against the bytes that remain, inline nesting is limited, and the
// number of stored values is capped, so memory stays proportional to the input and bounded.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace booster::save::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// One member or array element: null, an inline primitive, or a reference to an object of the
// graph by id (strings, classes and arrays are all objects with ids).
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Null; // when Primitive
    std::int32_t ref = 0;                     // when Reference
    union {                                   // by type:
        std::int64_t i = 0; // Boolean, Char (code point), signed integers, TimeSpan, DateTime
        std::uint64_t u;    // unsigned integers
        double d;           // Single, Double
    };
    std::string_view decimal; // Decimal, as its invariant-culture text (in the stream)

    bool isNull() const { return kind == Kind::Null; }
    bool isReference() const { return kind == Kind::Reference; }
    // Any integer, floating or decimal primitive as a double (none for the other kinds).
    std::optional<double> asNumber() const;
    // An integer primitive, or a floating/decimal one holding a whole number, within int64.
    std::optional<std::int64_t> asInteger() const;
    // A Boolean, or a number (non-zero is true).
    std::optional<bool> asBool() const;
};

struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null; // Primitive and PrimitiveArray
    std::string_view className;                    // SystemClass and Class
    std::int32_t libraryId = 0;                    // Class
};

struct ClassMetadata {
    std::string_view name;
    bool systemClass = false;
    std::int32_t libraryId = 0; // 0 for system classes
    std::span<const std::string_view> memberNames;
    std::span<const MemberType> memberTypes; // empty when the record carried no type information
};

struct ClassObject {
    const ClassMetadata* metadata = nullptr;
    std::span<const Value> values; // one per member name, same order

    // The value of the member with this exact name, or nullptr.
    const Value* member(std::string_view name) const;
};

// A single-dimension array. Only the elements that are not null are stored (runs of nulls are
// common and cost a few bytes in the stream), sorted by index.
struct ArrayObject {
    std::uint32_t length = 0;
    std::span<const std::pair<std::uint32_t, Value>> elements;

    Value at(std::uint32_t index) const;
};

struct StringObject {
    std::string_view value; // UTF-8 as stored
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

// The records of one stream. Texts (strings, names) are views into the bytes that were read, and
// members, elements and metadata views into the graph's own storage: keep the bytes alive while
// the graph is used; a graph moves but does not copy.
struct Graph {
    Graph() = default;
    Graph(Graph&&) = default;
    Graph& operator=(Graph&&) = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    std::int32_t rootId = 0;
    std::vector<std::pair<std::int32_t, Object>> objects; // in stream order, ids unique
    std::map<std::int32_t, std::string_view> libraries;
    std::size_t bytesRead = 0; // up to and including the end-of-message record

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // The position in `objects` of the object with this id, or npos.
    std::size_t position(std::int32_t id) const;
    const Object* find(std::int32_t id) const;
    const ClassObject* findClass(std::int32_t id) const;
    const ArrayObject* findArray(std::int32_t id) const;
    const StringObject* findString(std::int32_t id) const;

    // Ids given both to a library and to an object, in increasing order. The runtime's writer never
    // does this and a decoder that keeps one table of record ids rejects such a stream; this reader
    // accepts it, since earlier versions of the game wrote the first list under the library's id.
    std::vector<std::int32_t> idsSharedWithALibrary() const;

    // Empty, keeping the room its storage has.
    void clear();

    // Storage the objects' views point into (filled by the reader).
    struct Storage {
        std::vector<ClassMetadata> classes;
        std::vector<std::string_view> names;
        std::vector<MemberType> types;
        std::vector<Value> values;
        std::vector<std::pair<std::uint32_t, Value>> elements;
        // Ids to positions: a table indexed by id - base when the ids are dense, else (id,
        // position) pairs sorted by id.
        std::int32_t denseBase = 0;
        std::vector<std::uint32_t> dense;
        std::vector<std::pair<std::int32_t, std::uint32_t>> sparse;
    } storage;
};

struct ReadOptions {
    int maxDepth = 32;                // records nested inline inside members or elements
    std::size_t maxValues = 1u << 20; // members plus stored array elements, whole stream

    // Class records written without member types (ClassWithMembers, SystemClassWithMembers)
    // carry primitive members as bare bytes, which only the class's definition can tell apart.
    // Given the class and member name, returns the primitive type of such a member, or none when
    // the member is a record. Without it every untyped member is read as a record.
    std::function<std::optional<PrimitiveType>(std::string_view className, std::string_view member)>
        untypedPrimitive;
};

// Reads one stream from the start of `data` up to its end-of-message record; bytes after it are
// not looked at. The graph refers into `data`. On failure returns none and sets `error` to a short
// description with the offset.
std::optional<Graph> readGraph(const std::uint8_t* data, std::size_t size, std::string& error,
                               const ReadOptions& options = {});

// Reads streams one after another into the same graph, reusing its room: after the first stream
// of a size, reading another allocates nothing.
class GraphReader {
  public:
    GraphReader();
    ~GraphReader();
    GraphReader(const GraphReader&) = delete;
    GraphReader& operator=(const GraphReader&) = delete;

    // As readGraph: the graph read (valid until the next read, trim or take), or nullptr with
    // `error` set.
    const Graph* read(const std::uint8_t* data, std::size_t size, std::string& error,
                      const ReadOptions& options = {});
    // Gives the room back when it has grown past `keepBytes` (after an unusually large stream).
    void trim(std::size_t keepBytes);
    Graph take() { return std::move(m_graph); }

    struct Scratch;

  private:
    Graph m_graph;
    std::unique_ptr<Scratch> m_scratch;
};

} // namespace booster::save::nrbf
