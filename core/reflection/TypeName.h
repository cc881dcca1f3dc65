#pragma once
// Class names as the logs and object names use them: namespaces joined by ".".
#include <string>
#include <typeinfo>

namespace Framework {

// "Gameplay.CGame" for Gameplay::CGame.
std::string FullClassName(const std::type_info& type);
// "CGame" for Gameplay::CGame.
std::string SimpleClassName(const std::type_info& type);

template <class T>
std::string FullClassName() {
    return FullClassName(typeid(T));
}
template <class T>
std::string SimpleClassName() {
    return SimpleClassName(typeid(T));
}

}  // namespace Framework
