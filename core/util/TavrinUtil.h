#pragma once
// Switches the UI-automation server on and off (the root's useTavrin setting). Main thread.
#include <string_view>

namespace ThirdSDK {

class TavrinUtil {
public:
    static constexpr std::string_view OBJECT_NAME = "tavrinMgr";

    // Creates the scene object "tavrinMgr" with a TavrinManager, kept across scene loads,
    // unless one exists.
    static void Init();
    // Destroys that scene object when it exists.
    static void Release();
};

}  // namespace ThirdSDK
