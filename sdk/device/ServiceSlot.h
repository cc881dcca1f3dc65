#pragma once
// A process-wide outside service behind its narrow interface: installed by start-up or tests,
// a fresh recording stand-in when none is. Any thread.
#include <memory>
#include <mutex>

namespace ThirdSDK {

template <class Interface, class StandIn>
class ServiceSlot {
public:
    std::shared_ptr<Interface> Get() {
        std::lock_guard lock(m_mutex);
        if (!m_service) m_service = std::make_shared<StandIn>();
        return m_service;
    }
    void Install(std::shared_ptr<Interface> service) {
        std::lock_guard lock(m_mutex);
        m_service = std::move(service);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<Interface> m_service;
};

}  // namespace ThirdSDK
