#pragma once
// Finds the device's public address and its country: at creation it asks a public-IP echo
// service for the address, then an IP-information service for the country's ISO code.
#include <cstdint>
#include <string>

#include "engine/objects/Component.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Routine.h"

namespace Orvane::Network {

class IPHelper : public OrlaxEngine::Component {
public:
    // The request record of the country lookup, written as {"appId":..,"ip":".."}.
    struct IPData {
        std::int32_t appId = 10350;
        std::string ip = "8.8.8.8";
        std::string ToJson() const;
    };

    static inline IPHelper* Instance = nullptr;  // the component created last, while it lives
    static inline std::string iSOCode;
    static inline std::string requestText;
    static inline std::string currentIp;
    // Deployment addresses: an echo service answering the caller's address as plain text, and
    // an IP-information service answering {"data":{"country":{"isoCode":..}}}.
    static inline std::string GetIp = "https://api.ipify.org";
    static inline std::string Ip2Code = "https://ipinfo.orvane.example/tools/ip_info";
    static inline std::int32_t APPID = 10350;
    // Bound on each of the two requests.
    static constexpr std::int32_t REQUEST_TIMEOUT_MS = 30000;

    // Replaces the running lookup with a new address lookup.
    void GetISOCode(std::string publiceIP, std::string Ip2Code);
    void Post(std::string url, std::int32_t appId, std::string ip);
    // Replaces the running lookup with the country request carrying json.
    void Post(std::string url, std::string json);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Routine LookupAddress(std::string publiceIP, std::string ip2Code);
    OrlaxEngine::Routine RequestCountry(std::string url, std::string body);
    void Replace(OrlaxEngine::Routine routine);

    OrlaxEngine::Coroutine m_routine;
};

}  // namespace Orvane::Network
