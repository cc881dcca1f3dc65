#pragma once
// A message body read by the schema alone, independent of the classes: every field with its
// value (containers element by element), fields the schema does not know, the required fields
// that are missing and where the structure ends. For the text and JSON views of msgtool.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/SchemaInfo.h"

namespace msgtool {

struct WireView {
    std::string text;                // Name(field: value, ...)
    nlohmann::ordered_json json;     // the fields as MsgJson::Encode reads them
    std::size_t consumed = 0;        // bytes up to and including the structure's field stop
    std::vector<std::string> notes;  // skipped fields, values outside their enumeration
};

class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws WireError naming the place (truncated data, a missing required field, bad sizes).
WireView ViewMessage(const orvane::msg::StructInfo& cls, const std::uint8_t* data, std::size_t size);

}  // namespace msgtool
