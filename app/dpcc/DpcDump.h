#pragma once
// ".dpc" bytes -> the JSON source form that dpcc compiles (docs/dpc-format.md): the code page,
// one named type per record type below the root, and per table its row type, keys and rows.
#include <cstdint>
#include <string>

namespace dpcc {

struct DumpStats {
    std::size_t tables = 0;
    std::size_t rows = 0;
};

// Throws varnhold::DpcError when the file cannot be used, naming the reason.
std::string DumpJson(const std::string& path, DumpStats* stats = nullptr);

}  // namespace dpcc
