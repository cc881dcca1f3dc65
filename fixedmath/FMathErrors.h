#pragma once
// Failures raised by the text forms of the fixed-point values: the platform's exceptions, under
// the names the library's callers use.
#include "errors/PlatformExceptions.h"

namespace FIXEDMATH {

// Text that is not a number of the expected form.
using System::FormatException;
// A number outside the range of its type.
using System::OverflowException;
// A piece of a composite text form is missing, or an empty byte array was given.
using System::IndexOutOfRangeException;

}  // namespace FIXEDMATH
