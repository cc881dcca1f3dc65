/*
 * Turns a runtime type into a readable class name. Both functions start from the demangled name:
 * one rewrites each "::" as a dot, the other keeps what follows the last qualifier.
 */
#include "core/reflection/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Framework {
namespace {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the buffer with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string FullClassName(const std::type_info& type) {
    std::string name = Demangle(type);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string SimpleClassName(const std::type_info& type) {
    std::string name = Demangle(type);
    // The last "::" outside template arguments starts the simple name.
    int depth = 0;
    // Qualifiers inside angle brackets are skipped: "A::B<C::D>" gives "B<C::D>", not "D>".
    // Without any "::" the whole name is kept.
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2;
    }
    return name.substr(start);
}

}  // namespace Framework
