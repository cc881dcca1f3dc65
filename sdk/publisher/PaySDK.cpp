/*
 * Packs the scripts' payment arguments into records, with absent texts turned into empty ones, and
 * starts each SDK call through Requested, which logs it and returns the request.
 */
#include "sdk/publisher/PaySDK.h"

#include "sdk/bridge/SDKInterface.h"
#include "sdk/publisher/detail/Wrapper.h"

namespace QVSDK {

using SDKFramework::OrlaxCallBack;
using SDKFramework::SDKInterface;
using namespace detail;

RequestPtr PaySDK::GetPayTypes(const Text& prodId, const Text& prodName) {
    ChargeInfo info{prodId.value_or(""), prodName.value_or("")};
    return Requested("GetPayTypes", "GetPayTypesCallback code: ", false,
                     [&info](OrlaxCallBack cb) { SDKInterface::GetPayTypes(info, std::move(cb)); });
}

RequestPtr PaySDK::Pay(const Text& prodId, const Text& prodName, int prodCount, const Text& orderId,
                       const Text& payType) {
    PayInfo info{prodId.value_or(""), prodName.value_or(""), prodCount, orderId.value_or(""),
                 payType.value_or("")};
    // The lambda may hold info by reference because Requested runs it before returning. Pay is the
    // one call here whose answer text is masked in the log.
    return Requested("Pay", "PayCallback code: ", true,
                     [&info](OrlaxCallBack cb) { SDKInterface::Pay(info, std::move(cb)); });
}

RequestPtr PaySDK::GetSkuDetailsList() {
    return Requested("GetSkuDetailsList", "GetSkuDetailsListCallback code: ", false,
                     [](OrlaxCallBack cb) { SDKInterface::GetSkuDetailsList(std::move(cb)); });
}

}  // namespace QVSDK
