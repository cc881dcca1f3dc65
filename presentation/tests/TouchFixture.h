/*
 * Gives touch tests a controlled world and turns the notifications they cause into text lines that
 * are easy to compare. A test sets which fingers are over the UI with OverUI, calls Record to
 * start listening, and then feeds touches with Touches, which queues the input and steps one
 * frame. OnNoti appends each notification received to lines, in order of arrival. Notifications
 * sent before Record are not kept.
 */
#pragma once
// A player of its own on fixed frames, an event system whose UI hits the test sets, and every
// touch notification recorded as a line ("DOWN_IGNORE_UI 1 10,20"; moves add their change).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "engine/events/EventSystem.h"
#include "engine/events/Input.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "presentation/input/ScreenToucher.h"

namespace touchtest {

using Framework::Noti::FrameworkNotis;
using Framework::Noti::INotification;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;
using OrlaxEngine::TouchPhase;
using OrlaxEngine::Vector2;

// %g drops trailing zeros, so 10.0 and 20.0 print as "10,20" and the expected lines stay short.
inline std::string Xy(Vector2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g", v.x, v.y);
    return buf;
}

inline OrlaxEngine::Touch Finger(int id, Vector2 pos, TouchPhase phase) {
    OrlaxEngine::Touch t;
    t.fingerId = id;
    t.position = pos;
    t.phase = phase;
    return t;
}

class TouchTest : public ::testing::Test {
protected:
    // The closing Frame lets the new event system go through a first step before a test feeds any
    // touch.
    TouchTest() {
        OrlaxEngine::Debug::SetEcho(false);
        OrlaxEngine::Input::SetDeviceSupport(true, true, false, false);
        events = OrlaxEngine::Zorvid::Create("EventSystem")
                     ->AddComponent<OrlaxEngine::EventSystems::EventSystem>();
        ui = OrlaxEngine::Zorvid::Create("panel");
        Frame();
    }
    // The static listeners hold a pointer to this fixture, so they have to go before it does;
    // nothing is removed if Record was never called.
    ~TouchTest() override {
        if (m_recording)
            for (std::string_view n : kNames) NotiCenter::RemoveStaticListener(n, Recorder());
    }

    void Frame(float seconds = 1.0f / 60) { player.Step(seconds, seconds); }
    // One frame with these touches.
    void Touches(std::vector<OrlaxEngine::Touch> touches, float seconds = 1.0f / 60) {
        OrlaxEngine::InputFrame f;
        f.touches = std::move(touches);
        OrlaxEngine::Input::Feed(std::move(f));
        Frame(seconds);
    }
    // Passing false sets an empty hit list for that finger, which takes back an earlier true.
    void OverUI(int fingerId, bool over) {
        events->SetFakeHits(fingerId, over ? std::vector{ui} : std::vector<OrlaxEngine::Zorvid*>{});
    }

    void Record() {
        m_recording = true;
        for (std::string_view n : kNames) NotiCenter::AddStaticListener(n, Recorder());
    }
    void OnNoti(INotification& n) {
        // Expects each name to start with SCREEN_TOUCH_; a name shorter than that prefix would
        // make substr throw. A move of finger 1 to 10,20 by 3,4 becomes "MOVE 1 10,20 d3,4".
        std::string line = n.name().substr(std::string_view("SCREEN_TOUCH_").size());
        if (auto* t = dynamic_cast<Framework::Utils::OrlaxEx::TouchNotification*>(&n))
            line += " " + std::to_string(t->data1) + " " + Xy(t->data2);
        if (auto* m = dynamic_cast<Framework::Utils::OrlaxEx::TouchMoveNotification*>(&n))
            line += " " + std::to_string(m->data1) + " " + Xy(m->data2) + " d" + Xy(m->data3);
        lines.push_back(line);
    }

    static constexpr std::string_view kNames[] = {
        FrameworkNotis::SCREEN_TOUCH_DOWN,  FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI,
        FrameworkNotis::SCREEN_TOUCH_UP,    FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI,
        FrameworkNotis::SCREEN_TOUCH_CLICK, FrameworkNotis::SCREEN_TOUCH_CLICK_IGNORE_UI,
        FrameworkNotis::SCREEN_TOUCH_MOVE};

    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
    OrlaxEngine::EventSystems::EventSystem* events = nullptr;
    OrlaxEngine::Zorvid* ui = nullptr;
    std::vector<std::string> lines;

    // Binds the same method and object on each call, so the listener given for removal matches the
    // one that was added.
    NotiListener Recorder() { return NotiListener::Bind<&TouchTest::OnNoti>(this); }

private:
    bool m_recording = false;
};

}  // namespace touchtest
