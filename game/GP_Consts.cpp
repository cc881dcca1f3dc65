/*
 * Answers scene-name lookups from a map built once out of the scene table.
 */
#include "game/GP_Consts.h"

#include <stdexcept>

#include "datapool/DataPoolProxy.h"

namespace Gameplay {

std::optional<std::string> GP_Consts::Get_SCENE_NAME(int32_t ID) {
    if (!sceneNameCacheDict) {
        // The map exists before the table is read, so a missing table leaves it empty and later
        // calls return nullopt without trying again.
        auto& dict = sceneNameCacheDict.emplace();
        if (auto table = DataPoolProxy::Instance().GetTable(E_DATA_POOL::MAIN, "global_scene")) {
            for (int32_t i = 0, n = table->GetLength(); i < n; ++i) {
                DataPoolVariable row = table->IndexOf(i);
                const int32_t key = row.MemberOf("templateID").ToInterger();
                if (!dict.emplace(key, row.MemberOf("battleScene").ToString()).second)
                    throw std::invalid_argument("global_scene: templateID " + std::to_string(key) +
                                                " is listed twice");
            }
        }
    }
    auto it = sceneNameCacheDict->find(ID);
    if (it == sceneNameCacheDict->end()) return std::nullopt;
    return it->second;
}

}  // namespace Gameplay
