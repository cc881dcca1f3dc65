#pragma once
// Searches below a hierarchy node.
#include <string>
#include <string_view>

namespace OrlaxEngine {
class Transform;
}

class TransformExtensiton {
public:
    // Depth first with an explicit stack, root included, children pushed in order (so the last
    // child is searched first); the exact name. Null when none.
    static OrlaxEngine::Transform* FindChildExt(OrlaxEngine::Transform* root, std::string_view childName);
    // The names from the found node up to the top of the whole hierarchy (past root too), child
    // first, joined by "/"; empty when none is found.
    static std::string GetChildPath(OrlaxEngine::Transform* root, std::string_view childName);
};
