#pragma once
// The UI-automation server component. The server belongs to the developer tools, which sit
// above core: they install a backend factory, and the component runs the backend it makes on
// the main thread, once per frame. Without a factory the component only keeps the queue of
// messages for the automation client.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/objects/Component.h"

class TavrinManager : public OrlaxEngine::Component {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void Step(TavrinManager& manager) = 0;
    };
    using BackendFactory = std::function<std::unique_ptr<Backend>(TavrinManager&)>;

    // Managers created from here on get a backend from this factory (an empty one: none).
    static void InstallBackend(BackendFactory factory);

    Backend* backend() const { return m_backend.get(); }

    std::deque<std::string> msgQuene;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Backend> m_backend;
};
