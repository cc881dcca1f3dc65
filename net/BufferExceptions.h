#pragma once
#include <stdexcept>
#include <string>

namespace Orvane::Buffer {

// Raised when a ring or an operator area has too little room; nothing was changed.
class BufferOutOfRangeException : public std::runtime_error {
public:
    BufferOutOfRangeException()
        : std::runtime_error("Exception of type 'Orvane.Buffer.BufferOutOfRangeException' was thrown.") {}
    explicit BufferOutOfRangeException(const std::string& message) : std::runtime_error(message) {}
};

// Raised by an operator that was never bound to a ring.
class NoBufferException : public std::runtime_error {
public:
    NoBufferException()
        : std::runtime_error("Exception of type 'Orvane.Buffer.NoBufferException' was thrown.") {}
};

}  // namespace Orvane::Buffer
