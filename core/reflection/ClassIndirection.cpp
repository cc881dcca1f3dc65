/*
 * Reads a class name from a file, using the default only when the file cannot be opened; an empty
 * file therefore gives an empty name.
 */
#include "core/reflection/ClassIndirection.h"

#include <fstream>

#include "core/reflection/NumberText.h"

namespace Framework {

std::string ReadClassIndirection(std::string_view file, std::string_view defaultName, ClassNameText form) {
    std::ifstream in{std::string(file), std::ios::binary};
    if (!in) return std::string(defaultName);
    std::string text(kMaxClassIndirectionBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The buffer starts at full size, so it is cut to the bytes really read.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (form == ClassNameText::Trimmed) return std::string(TrimWhite(text));
    return text;
}

}  // namespace Framework
