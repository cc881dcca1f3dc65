#include "sdk/publisher/AIHelpUtil.h"

#include "sdk/bridge/SDKInterface.h"

namespace QVSDK {

using SDKFramework::SDKInterface;

void AIHelpUtil::SetAIHelpUserInfo(const Text& userId, const Text& userName, const Text& serverId,
                                   const Text& userTags, const Text& customDataJson) {
    SetAIHelpUserInfoV2(AIhelpUserInfo{userId.value_or(""), userName.value_or(""), serverId.value_or(""),
                                       userTags.value_or(""), customDataJson.value_or("")});
}

void AIHelpUtil::SetAIHelpUserInfoV2(const AIhelpUserInfo& info) {
    SDKInterface::SetAIHelpUserInfo(info);
}
void AIHelpUtil::ResetAIHelpUserInfo(const Text& content) {
    SDKInterface::ResetAIHelpUserInfo(content);
}
void AIHelpUtil::ShowAIHelp(const Text& content) {
    SDKInterface::ShowAIHelp(content);
}

}  // namespace QVSDK
