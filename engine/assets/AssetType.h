#pragma once
// The class a typed asset load asks for. An asset "is a T" when it is a T or derives from one,
// so AssetType::Of<Object>() accepts any asset and AssetType::Of<Texture>() any texture.
#include <memory>
#include <type_traits>

#include "engine/objects/Object.h"

namespace OrlaxEngine {

class AssetType {
public:
    template <class T>
    static AssetType Of() {
        static_assert(std::is_base_of_v<Object, T>, "assets are engine objects");
        return AssetType(&Test<T>);
    }

    bool Matches(const Object* asset) const { return asset && m_test(*asset); }
    // The asset when it matches, else null.
    std::shared_ptr<Object> Filter(std::shared_ptr<Object> asset) const {
        return Matches(asset.get()) ? std::move(asset) : nullptr;
    }

    friend bool operator==(const AssetType& a, const AssetType& b) { return a.m_test == b.m_test; }

private:
    using TestFn = bool (*)(const Object&);
    explicit AssetType(TestFn test) : m_test(test) {}
    template <class T>
    static bool Test(const Object& o) {
        if constexpr (std::is_same_v<T, Object>)
            return true;
        else
            return dynamic_cast<const T*>(&o) != nullptr;
    }
    TestFn m_test;
};

}  // namespace OrlaxEngine
