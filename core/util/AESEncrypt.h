#pragma once
// AES-256 in ECB mode with PKCS#7 padding over whole byte arrays. The key and the initialisation
// vector are settings of the application's configuration (Configure), never part of the
// program: until the key is set, Encrypt and Decrypt fail. The vector is kept for the cipher's
// set-up but has no effect in this mode. Any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Aes.h"

class AESEncrypt {
public:
    using CryptographicException = Orvane::Platform::CryptographicException;

    // PUBLIC_KEY: 32 characters whose UTF-8 bytes are the key; IV: 16 characters. Throws
    // CryptographicException for a key that is not 32 bytes.
    static void Configure(std::string_view PUBLIC_KEY, std::string_view IV);
    static bool IsConfigured();

    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> toEncryptArray);
    // CryptographicException for a length that is not a multiple of 16 or wrong padding.
    static std::vector<uint8_t> Decrypt(std::span<const uint8_t> toDecryptArray);
};
