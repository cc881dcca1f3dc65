/*
 * Looks the root up by name before creating it, so pools built one after another share it.
 */
#include "gameplay/pool/CObjectPool.h"

namespace Gameplay::detail {

OrlaxEngine::Zorvid* ObjectPoolRoot() {
    OrlaxEngine::Zorvid* root = OrlaxEngine::Zorvid::Find("CObjectPool_Root");
    if (!root) root = OrlaxEngine::Zorvid::Create("CObjectPool_Root");
    OrlaxEngine::Object::DontDestroyOnLoad(root);
    return root;
}

}  // namespace Gameplay::detail
