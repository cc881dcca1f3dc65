/*
 * Searches down a hierarchy with a stack, and builds paths by climbing parent links from the node
 * found.
 */
#include "core/extensions/TransformExtensiton.h"

#include <vector>

#include "engine/objects/Transform.h"

using OrlaxEngine::Transform;

// The root must not be null, as its name is read first.
Transform* TransformExtensiton::FindChildExt(Transform* root, std::string_view childName) {
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->name() == childName) return t;
        for (int i = 0, n = t->childCount(); i < n; ++i) stack.push_back(t->GetChild(i));
    }
    return nullptr;
}

std::string TransformExtensiton::GetChildPath(Transform* root, std::string_view childName) {
    const Transform* found = FindChildExt(root, childName);
    if (!found) return {};
    std::string path = found->name();
    // For C under B under A the result is "C/B/A".
    for (const Transform* t = found->parent(); t; t = t->parent()) path += "/" + t->name();
    return path;
}
