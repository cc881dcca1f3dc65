#pragma once
// Argument errors with the platform's usual texts, so that logs and scripts see the same wording
// whichever layer raised them.
#include "errors/PlatformExceptions.h"

namespace Orvane {

using System::ArgumentException;
using System::ArgumentNullException;
using System::ArgumentOutOfRangeException;

}  // namespace Orvane
