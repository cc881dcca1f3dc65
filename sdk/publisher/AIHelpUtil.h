#pragma once
// The customer-support screens: the user shown to support and the screens themselves. Texts
// pass through unchanged; nothing is logged. Main thread only.
#include <optional>
#include <string>

#include "sdk/bridge/Records.h"

namespace QVSDK {

class AIHelpUtil {
public:
    using Text = std::optional<std::string>;

    static void SetAIHelpUserInfo(const Text& userId, const Text& userName, const Text& serverId,
                                  const Text& userTags, const Text& customDataJson);
    static void SetAIHelpUserInfoV2(const AIhelpUserInfo& info);
    static void ResetAIHelpUserInfo(const Text& content);
    static void ShowAIHelp(const Text& content);
};

}  // namespace QVSDK
