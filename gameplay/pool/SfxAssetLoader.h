#pragma once
// Shows a named user-interface effect under its own object while enabled; on disable the effect
// goes back to the effect pool, parked (cache) or destroyed. Main thread only.
#include <string>

#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Gameplay::Pool {

class SfxAssetLoader : public OrlaxEngine::Component {
public:
    static inline std::string RootPath = "Assets/InBundle/UI/Sfx/UI_Moldel/{0}.moldel";

    bool cache = true;
    std::string SfxName;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> sfxNode;
    OrlaxEngine::Vector3 localPos;
    OrlaxEngine::Vector3 localEulerAngles;
    OrlaxEngine::Vector3 localScale = OrlaxEngine::Vector3::one();

    // RootPath with SfxName in place of "{0}".
    std::string SfxPath() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_shownPath;  // the path sfxNode was taken under: its reference is of that path
    bool m_taken = false;     // an effect was taken from the pool and not handed back yet
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> m_takenNode;
};

}  // namespace Gameplay::Pool
