#pragma once
// Class indirection files: a text file of the working folder (such as "DI/Logger.txt") whose text
// is the full name of the class a facade creates; without the file the facade's default is used.
#include <cstddef>
#include <string>
#include <string_view>

namespace Framework {

// The name is a short text; a larger file is read only this far.
inline constexpr std::size_t kMaxClassIndirectionBytes = 4096;

// Whole: the text exactly as stored. Trimmed: white space around it dropped, so an editor's line
// end does not make the name unknown.
enum class ClassNameText { Whole, Trimmed };

// The class name in `file` when it can be opened (at most kMaxClassIndirectionBytes of it), else
// `defaultName`. Whether the name is known is for the caller to decide.
std::string ReadClassIndirection(std::string_view file, std::string_view defaultName, ClassNameText form);

}  // namespace Framework
