/*
 * Sets a layer down a whole hierarchy with an explicit stack, and builds a path by climbing parent
 * links.
 */
#include "core/extensions/ZorvidExtensiton.h"

#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

using OrlaxEngine::Transform;
using OrlaxEngine::Zorvid;

void ZorvidExtensiton::SetLayer(OrlaxEngine::Object* obj, int layer) {
    // The cast gives null for a null obj as well as for another type.
    auto* root = dynamic_cast<Zorvid*>(obj);
    if (!root) return;
    std::vector<Zorvid*> stack{root};
    while (!stack.empty()) {
        Zorvid* z = stack.back();
        stack.pop_back();
        z->SetLayer(layer);
        const Transform* t = z->transform();
        for (int i = 0, n = t->childCount(); i < n; ++i) stack.push_back(t->GetChild(i)->zorvid());
    }
}

std::string ZorvidExtensiton::GetUIPathInHierarchy(const Zorvid* go) {
    std::string path = go->name();
    // Each parent goes in front: "C", then "B/C", then "A/B/C".
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->name() + "/" + path;
    return path;
}
