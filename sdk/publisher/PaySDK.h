#pragma once
// Store payment for the scripts: channels, the charge itself and product details, each a
// request to poll. The outcome is the SDK's raw answer (code 0 success, -1 otherwise); the
// scripts settle the purchase with the game server. Main thread only.
#include <optional>
#include <string>

#include "core/util/Singleton.h"
#include "sdk/publisher/AggregationSDKRequest.h"

namespace QVSDK {

class PaySDK : public Framework::Utils::NonOrlax::Singleton<PaySDK> {
public:
    using Text = std::optional<std::string>;

    PaySDK() = default;
    static PaySDK& GetInstance() { return Instance(); }

    RequestPtr GetPayTypes(const Text& prodId, const Text& prodName);
    RequestPtr Pay(const Text& prodId, const Text& prodName, int prodCount, const Text& orderId,
                   const Text& payType);
    RequestPtr GetSkuDetailsList();
};

}  // namespace QVSDK
