#pragma once
// The exceptions that carry the platform's names, defined once for every layer: the fixed-point
// library, the core, the platform adapters and the network raise these same types (their old
// homes keep aliases), so a catch of one layer's name catches another layer's throw. Texts are
// the platform's own wording where the platform gives one.
#include <stdexcept>
#include <string>
#include <utility>

namespace System {

// An argument the callee does not accept; ParamName names it when the thrower knows it.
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

// A text (a number, an address, a composite format) that is not of the expected form.
class FormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A number outside the range of its type.
class OverflowException : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// An index outside its sequence: a missing piece of a composite text, an empty byte array.
class IndexOutOfRangeException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A read past the end of a stream.
class EndOfStreamException : public std::runtime_error {
public:
    EndOfStreamException() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

class NotImplementedException : public std::logic_error {
public:
    NotImplementedException() : std::logic_error("not implemented") {}
};

class NullReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key of the wrong size, input of the wrong length, or wrong padding.
class CryptographicException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An XML text that is missing or not well-formed.
class XmlException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace System
