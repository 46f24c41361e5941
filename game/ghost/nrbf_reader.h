#pragma once
// Decodes any valid [MS-NRBF] stream into an NrbfDocument, whatever record kinds the writer chose:
// class records with or without member types or reusing an earlier layout by id, strings, general and
// single-dimension arrays, references in either direction (resolved after the message end), nulls and
// null runs, typed primitives and library records anywhere a record may start. Structural faults
// (truncation, undefined enumeration values, a record kind that is illegal where it appears, duplicate
// ids, unresolved references, nesting deeper than 64) throw GhostFileError naming the record and offset.
//
// Records without member types carry no schema; `schema` supplies the member types of classes that the
// caller knows by name (for the ghost file: its four classes).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "game/ghost/ghost_file_error.h"
#include "game/ghost/nrbf_document.h"

namespace vk::game {

class NrbfReader {
 public:
  // Member types of a class without member types, from its name and member names; nullopt when unknown.
  using Schema = std::function<std::optional<std::vector<NrbfMemberType>>(
      std::string_view className, std::span<const std::string_view> memberNames)>;

  static constexpr int maxDepth = 64;

  static NrbfDocument Read(std::span<const uint8_t> bytes, const Schema& schema);
};

}  // namespace vk::game
