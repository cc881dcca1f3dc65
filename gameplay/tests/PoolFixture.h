#pragma once
// The asset fixture with the console lines kept and the references the manager records per path.
#include <string>
#include <vector>

#include "engine/runtime/Debug.h"
#include "testing/assets/AssetTestFixture.h"

namespace gameplaytest {

class PoolTest : public assettest::AssetTest {
protected:
    PoolTest() {
        m_listener = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
    }
    ~PoolTest() override { OrlaxEngine::Debug::RemoveListener(m_listener); }

    // References the asset manager records on the path (0 when it keeps no request).
    int Refs(const std::string& path) {
        const auto& loaded = mgr().factory().bundleAssetRequestPool().loadedDict();
        auto it = loaded.find(path);
        return it == loaded.end() ? 0
                                  : dynamic_cast<Framework::Asset::IReference&>(*it->second).referenceCount();
    }
    bool Logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }

    std::vector<std::string> console;

private:
    int m_listener = 0;
};

}  // namespace gameplaytest
