#pragma once
// The framework's analytics call for its own "Internal_" events. Records go to the back end
// installed with SetBackend (the platform SDK layer installs the real one); without one they
// are dropped. Safe from any thread; a failing back end never reaches the caller.
// While a back end sends (see SendScope), further events of that thread are dropped, so an
// error the sending itself logs cannot come back as another event.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Debug.h"

namespace QVSDK {

class InternalGA {
public:
    static constexpr const char* Event_BeforeUpdate = "Internal_BeforeUpdate";
    static constexpr const char* Event_AfterUpdate = "Internal_AfterUpdate";
    static constexpr const char* Event_UpdateSpeed = "Internal_UpdateSpeed";
    static constexpr const char* Event_LogError = "Internal_LogError";
    static constexpr const char* Event_Exception = "Internal_Exception";
    static constexpr const char* Event_BeforeClickStart = "Internal_before_click_start";
    static constexpr const char* Event_AfterClickStart = "Internal_after_click_start";
    static constexpr const char* Event_BeforeResCheck = "Internal_before_res_check";
    static constexpr const char* Event_AfterResCheck = "Internal_after_res_check";
    static constexpr const char* Event_BeforeResUnZip = "Internal_before_res_unzip";
    static constexpr const char* Event_AfterResUnZip = "Internal_after_res_unzip";
    static constexpr const char* Event_BeforeLuaInit = "Internal_before_lua_init";
    static constexpr const char* Event_AfterLuaInit = "Internal_after_lua_init";
    static constexpr const char* Event_BeforeShaderWarmup = "Internal_before_shader_warmup";
    static constexpr const char* Event_AfterShaderWarmup = "Internal_after_shader_warmup";
    static constexpr const char* Event_GameInit_Start = "Internal_gameinit_start";
    static constexpr const char* Event_GameInit_Completed = "Internal_gameinit_completed";

    // (eventType, logEventKey, jsonInfo)
    using Backend = std::function<void(const std::string&, const std::string&, const std::string&)>;
    using Message = std::optional<std::string_view>;

    // One record of type "TRACK" under the key, its data {"param":"<message>"} (null when the
    // message is absent).
    static void GATrack(std::string_view logEventKey, Message message) noexcept;
    // The same with {"param1":...,"param2":...}.
    static void GATrack(std::string_view logEventKey, Message message1, Message message2) noexcept;

    // The application's log callback: errors and exceptions become "Internal_LogError" events,
    // every other level is ignored.
    static void LogCallback(const std::string& condition, const std::string& stackTrace,
                            OrlaxEngine::LogType type) noexcept;
    // The event text of a log line, or none for the levels that are not reported.
    static std::optional<std::string> LogErrorMessage(std::string_view condition, std::string_view stackTrace,
                                                      OrlaxEngine::LogType type);

    static void SetBackend(Backend backend);
    static bool HasBackend();

    // Held by a back end while it sends: events of this thread meanwhile are dropped.
    class SendScope {
    public:
        SendScope();
        ~SendScope();
        SendScope(const SendScope&) = delete;
        SendScope& operator=(const SendScope&) = delete;

    private:
        bool m_outer;
    };
    static bool Sending();

private:
    static void Send(std::string_view logEventKey, std::string json) noexcept;
};

}  // namespace QVSDK
