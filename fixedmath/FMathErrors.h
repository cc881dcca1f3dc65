#pragma once
// Failures raised by the text forms of the fixed-point values.
#include <stdexcept>

namespace FIXEDMATH {

// Text that is not a number of the expected form.
class FormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A number outside the range of its type.
class OverflowException : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// A piece of a composite text form is missing, or an empty byte array was given.
class IndexOutOfRangeException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace FIXEDMATH
