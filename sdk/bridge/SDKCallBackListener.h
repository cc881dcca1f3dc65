#pragma once
// The host object "CallBackObject": the device pushes (method, text) to it unasked; each target
// hands the text to its facade slot, when one is set.
#include <optional>
#include <string>

#include "engine/objects/Component.h"
#include "sdk/bridge/JavaBridge.h"
#include "sdk/bridge/SDKAdapter.h"

namespace SDKFramework {

class SDKCallBackListener : public OrlaxEngine::Component, public Device::IHostMessageTarget {
public:
    using Text = std::optional<std::string>;
    CallBack sdkCallBack;

    void OnSDKCallBack(const Text& text);
    void Error_CB(const Text& text);
    void Log_CB(const Text& text);
    void RefreshSurvey_CB(const Text& text);
    void ReceiveRemoteNoteInfo_CB(const Text& text);
    void ReceiveRemoteNoteInfoClickCallBack_CB(const Text& text);
    void SendLocalNoteInfoCallBack_CB(const Text& text);
    void ReceiveLocalNoteInfo_CB(const Text& text);
    void ReceiveLocalNoteInfoClick_CB(const Text& text);
    void CopyFromClipboard_CB(const Text& text);
    void ReceiveStandAlonePayCallBack_CB(const Text& text);

    bool ReceiveHostMessage(const std::string& method, const Text& text) override;

protected:
    void Start() override;
};

}  // namespace SDKFramework
