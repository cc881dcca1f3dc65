#pragma once
// JSON table sources -> ".dpc" bytes. The source form is described in docs/dpc-format.md.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dpcc {

// Not JSON at all: the message begins "<line>:<column>: ", to follow the file's name.
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws varnhold::DpcError with a message naming the bad place, or JsonSyntaxError.
std::vector<uint8_t> CompileJson(const std::string& jsonText);

}  // namespace dpcc
