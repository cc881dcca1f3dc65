#pragma once
// Whole texts and bytes of text files by path. Main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/Delegate.h"

namespace Framework::Asset {

// Equal when bound to the same object and method (see Framework::Delegate).
using TextCallback = Framework::Delegate<void(const std::string&)>;

class ITextLoader {
public:
    virtual ~ITextLoader() = default;
    virtual std::string LoadAllText(std::string_view path) = 0;
    virtual void LoadAllTextAsync(std::string_view path, const TextCallback& callback) = 0;
    virtual void UnloadFile(std::string_view path) = 0;
    virtual std::optional<std::vector<std::uint8_t>> LoadAllBytes(std::string_view path) = 0;
};

}  // namespace Framework::Asset
