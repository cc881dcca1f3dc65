#pragma once
// AES in ECB mode with PKCS#7 padding (OpenSSL), the whole input in one call. Any thread.
#include <cstdint>
#include <span>
#include <vector>

#include "errors/PlatformExceptions.h"

namespace Orvane::Platform {

// A key of the wrong size, input of the wrong length, or wrong padding.
using System::CryptographicException;

class Aes {
public:
    // The key is 16, 24 or 32 bytes (AES-128, -192, -256).
    static std::vector<std::uint8_t> EncryptEcb(std::span<const std::uint8_t> key,
                                                std::span<const std::uint8_t> data);
    static std::vector<std::uint8_t> DecryptEcb(std::span<const std::uint8_t> key,
                                                std::span<const std::uint8_t> data);
};

}  // namespace Orvane::Platform
