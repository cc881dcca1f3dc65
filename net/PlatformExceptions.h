#pragma once
// Argument errors with the platform's usual texts, so that logs and scripts see the same wording
// whichever layer raised them.
#include <stdexcept>
#include <string>

namespace Orvane {

class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), m_ParamName(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return m_ParamName; }

private:
    std::string m_ParamName;
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(const std::string& paramName)
        : ArgumentException("Value cannot be null. (Parameter '" + paramName + "')", paramName) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(const std::string& paramName)
        : ArgumentException(
              "Specified argument was out of the range of valid values. (Parameter '" + paramName + "')",
              paramName) {}
};

}  // namespace Orvane
