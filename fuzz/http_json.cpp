// The JSON replies of the HTTP manager's login and payment requests. Each record fills from any
// text or refuses it with ArgumentException; nothing else may escape.
#include "FuzzSupport.h"
#include "net/HttpManager.h"
#include "net/PlatformExceptions.h"

using namespace Orvane::Network;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json = fuzz::AsText(data, size);
    try {
        (void)QueryLoginServerRetInfo::CreateFromJSON(json);
    } catch (const Orvane::ArgumentException&) {
    }
    try {
        (void)RegisterSDKRetInfo::CreateFromJSON(json);
    } catch (const Orvane::ArgumentException&) {
    }
    try {
        (void)QuerySDKPayMerchantRetInfo::CreateFromJSON(json);
    } catch (const Orvane::ArgumentException&) {
    }
    return 0;
}
