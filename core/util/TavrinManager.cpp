#include "core/util/TavrinManager.h"

namespace {
TavrinManager::BackendFactory& Factory() {
    static TavrinManager::BackendFactory factory;
    return factory;
}
}  // namespace

void TavrinManager::InstallBackend(BackendFactory factory) {
    Factory() = std::move(factory);
}

void TavrinManager::Awake() {
    if (Factory()) m_backend = Factory()(*this);
}

void TavrinManager::Update() {
    if (m_backend) m_backend->Step(*this);
}

void TavrinManager::OnDestroy() {
    m_backend.reset();
}
