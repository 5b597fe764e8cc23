#pragma once
// Encoding and decoding of the save stream (one SaveObject graph) to and from SaveDocument.
//
// Decoding accepts any stream the .NET runtime's BinaryFormatter writes for the graph, whatever
// its library name or the type-name text of its lists: the lists are found by the root's member
// names and the assets by their class names (namespace ignored). Only the game's own classes are
// mapped; an element of another class is skipped and reported in `warnings`. A list's `_items`
// may be longer than `_size` (the runtime writes the capacity); only the first `_size` slots
// count. Numbers may come as any numeric primitive: "Value" and the multipliers are narrowed to
// float, "Step" must be a whole number within Int32.
//
// Encoding writes the layout the game has always written: one library record, the root
// SaveObject with its eight members in order, one record per list (`_items` exactly `_size`
// long, `_size`, `_version` 0), each asset once under its own class name and referenced from
// every other place, and the end-of-message record.

#include "game/core/save/SaveDocument.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace booster::save {

// The library record's text for the game's classes.
inline constexpr const char* saveLibraryName =
    "Booster, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Decodes one stream from the start of `data`; bytes after its end-of-message record are
// ignored. On failure returns none with a one-line reason in `error`. Never throws.
std::optional<SaveDocument> decodeSave(const std::uint8_t* data, std::size_t size, std::string& error,
                                       std::vector<std::string>* warnings = nullptr);

// Encodes the document. List slots that refer to no asset are written as nulls. Each asset is
// written under its className, which must be one of its kind's game classes for a runtime to
// read the file back.
std::vector<std::uint8_t> encodeSave(const SaveDocument& document);

} // namespace booster::save
