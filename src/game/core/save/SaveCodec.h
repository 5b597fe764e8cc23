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

// The check the game writes after the stream's end-of-message record, where every reader of the
// format stops: a tag, the stream's length and a 64-bit digest of the values a load applies (the
// lasting variables, the attributes, the earned and selected props, the sound options). A single
// damaged byte of one of those values, which still decodes as a well-formed number or name,
// then no longer matches. Files without it (earlier versions, other writers) load unchecked.
inline constexpr std::size_t saveCheckSize = 20;

// Decodes one stream from the start of `data`; bytes after its end-of-message record are
// ignored, except the check when the file ends with one. On failure returns none with a one-line
// reason in `error`. Never throws. `warnings` gets a line for every part of the file that is
// missing or was skipped (a list member that is absent or refers to another list, an entry of
// another class, sound options that are absent, values that do not match the check): the
// document then holds less than the file was written with.
std::optional<SaveDocument> decodeSave(const std::uint8_t* data, std::size_t size, std::string& error,
                                       std::vector<std::string>* warnings = nullptr);

enum class SaveCheck { Appended, None };

// Encodes the document, followed by the check unless told not to (SaveCheck::None: the stream
// alone, as a runtime writes it). List slots that refer to no asset are written as nulls. Each
// asset is written under its className, which must be one of its kind's game classes for a
// runtime to read the file back.
std::vector<std::uint8_t> encodeSave(const SaveDocument& document, SaveCheck check = SaveCheck::Appended);

} // namespace booster::save
