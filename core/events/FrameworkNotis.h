#pragma once
// The framework's notification names, all dispatched process-wide with pooling. Each value is
// its own name. The data fields each one carries are listed with it.
#include <string_view>

#include "core/events/Notification.h"
#include "engine/maths/Vector2.h"

namespace Framework::Noti {

struct FrameworkNotis {
    // Notification<std::string>: DLC name.
    static constexpr std::string_view FILE_SYS_DLC_DOWNLOAD_STARTED = "FILE_SYS_DLC_DOWNLOAD_STARTED";
    static constexpr std::string_view FILE_SYS_DLC_DOWNLOAD_COMPLETE = "FILE_SYS_DLC_DOWNLOAD_COMPLETE";
    static constexpr std::string_view FILE_SYS_DLC_DOWNLOAD_INTERRUPTED = "FILE_SYS_DLC_DOWNLOAD_INTERRUPTED";
    // Notification<std::string, float, std::string, float, int, int>: DLC name, total progress,
    // path of the file being downloaded, its progress, number of files, one-based file index.
    static constexpr std::string_view FILE_SYS_DLC_DOWNLOAD_PROGRESS = "FILE_SYS_DLC_DOWNLOAD_PROGRESS";
    // Notification<std::string, std::string>: DLC name, error text.
    static constexpr std::string_view FILE_SYS_DLC_DOWNLOAD_FAILED = "FILE_SYS_DLC_DOWNLOAD_FAILED";
    // Notification<asset request>: the finished request.
    static constexpr std::string_view ASSET_REQUEST_FINISHED = "ASSET_REQUEST_FINISHED";
    // Notification<int, Vector2>: pointer id, screen position. The _IGNORE_UI twins are sent for
    // every touch, the plain names only for touches not over a UI element.
    static constexpr std::string_view SCREEN_TOUCH_DOWN = "SCREEN_TOUCH_DOWN";
    static constexpr std::string_view SCREEN_TOUCH_DOWN_IGNORE_UI = "SCREEN_TOUCH_DOWN_IGNORE_UI";
    static constexpr std::string_view SCREEN_TOUCH_UP = "SCREEN_TOUCH_UP";
    static constexpr std::string_view SCREEN_TOUCH_UP_IGNORE_UI = "SCREEN_TOUCH_UP_IGNORE_UI";
    static constexpr std::string_view SCREEN_TOUCH_CLICK = "SCREEN_TOUCH_CLICK";
    static constexpr std::string_view SCREEN_TOUCH_CLICK_IGNORE_UI = "SCREEN_TOUCH_CLICK_IGNORE_UI";
    // Notification<int, Vector2, Vector2>: pointer id, screen position, movement since the last report.
    static constexpr std::string_view SCREEN_TOUCH_MOVE = "SCREEN_TOUCH_MOVE";
};

// The touch notifications as listeners cast them: pointer id and screen position; a move adds its
// movement.
using TouchNotification = Notification<int, OrlaxEngine::Vector2>;
using TouchMoveNotification = Notification<int, OrlaxEngine::Vector2, OrlaxEngine::Vector2>;

}  // namespace Framework::Noti
