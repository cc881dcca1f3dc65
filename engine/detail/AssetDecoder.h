#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/Object.h"

namespace OrlaxEngine::detail {

// The objects a bundle entry holds, main object first, chosen by the entry name's extension
// (docs/asset-records.md); each is named after the entry's file name without extension.
// Empty, with the reason in error, when a record is malformed.
std::vector<std::shared_ptr<Object>> DecodeAsset(std::string_view entryName, std::string bytes,
                                                 std::string& error);

}  // namespace OrlaxEngine::detail
