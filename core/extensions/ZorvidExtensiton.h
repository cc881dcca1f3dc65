#pragma once
// Operations on a scene object and its hierarchy.
#include <string>

namespace OrlaxEngine {
class Object;
class Zorvid;
}  // namespace OrlaxEngine

class ZorvidExtensiton {
public:
    // Every object of obj's hierarchy, obj included, gets the layer; anything but a scene object
    // is left alone.
    static void SetLayer(OrlaxEngine::Object* obj, int layer);
    // The names from the top of the hierarchy down to go, joined by "/".
    static std::string GetUIPathInHierarchy(const OrlaxEngine::Zorvid* go);
};
