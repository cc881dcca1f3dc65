/*
 * Encrypts and decrypts with a key held in one settings object for the whole process. Configure
 * has to come first; each later call fetches the key through Key. One mutex guards the settings.
 */
#include "core/util/AESEncrypt.h"

#include <mutex>

namespace {

struct Settings {
    std::mutex mutex;
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

Settings& TheSettings() {
    static Settings s;
    return s;
}

// Returns a copy made under the lock, so the cipher runs without holding it and a concurrent
// Configure cannot change the key halfway.
std::vector<uint8_t> Key() {
    Settings& s = TheSettings();
    std::lock_guard lock(s.mutex);
    if (s.key.empty()) throw AESEncrypt::CryptographicException("AES key is not configured.");
    return s.key;
}

}  // namespace

void AESEncrypt::Configure(std::string_view PUBLIC_KEY, std::string_view IV) {
    // Checked before anything is stored, so a refused key leaves the earlier settings in place.
    if (PUBLIC_KEY.size() != 32)
        throw CryptographicException("Specified key is not a valid size for this algorithm.");
    Settings& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.key.assign(PUBLIC_KEY.begin(), PUBLIC_KEY.end());
    s.iv.assign(IV.begin(), IV.end());
}

bool AESEncrypt::IsConfigured() {
    Settings& s = TheSettings();
    std::lock_guard lock(s.mutex);
    return !s.key.empty();
}

std::vector<uint8_t> AESEncrypt::Encrypt(std::span<const uint8_t> toEncryptArray) {
    return Orvane::Platform::Aes::EncryptEcb(Key(), toEncryptArray);
}

std::vector<uint8_t> AESEncrypt::Decrypt(std::span<const uint8_t> toDecryptArray) {
    return Orvane::Platform::Aes::DecryptEcb(Key(), toDecryptArray);
}
