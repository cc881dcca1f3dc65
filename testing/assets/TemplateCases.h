#pragma once
// A table of one-component templates, each built in a player on a manual clock and checked: the
// module's factory made the component (no record component) and read every field without a
// warning. For the tests of the modules' content component registrations.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/Moldel.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace templatetest {

struct Case {
    const char* type;
    const char* fields;    // the component's field lines, four spaces in
    const char* children;  // lines below the root, two spaces in
    std::function<void(OrlaxEngine::Zorvid&)> check;
};

inline OrlaxEngine::Zorvid* Instantiate(const std::string& text) {
    std::string error;
    auto m = OrlaxEngine::Moldel::Parse("T", text, error);
    EXPECT_TRUE(m) << error;
    return m ? m->Instantiate() : nullptr;
}

// The component T on the object at path below z ("" is z itself).
template <class T>
T* On(OrlaxEngine::Zorvid& z, const char* path = "") {
    OrlaxEngine::Transform* t = *path ? z.transform()->Find(path) : z.transform();
    return t ? t->GetComponent<T>() : nullptr;
}

inline OrlaxEngine::Zorvid* Obj(OrlaxEngine::Zorvid& z, const char* path) {
    return z.transform()->Find(path)->zorvid();
}

inline void RunCases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        OrlaxEngine::LogCapture log;
        OrlaxEngine::Zorvid* z =
            Instantiate(std::string("zorvid: Z\n  component: ") + c.type + "\n" + c.fields + c.children);
        ASSERT_NE(z, nullptr);
        ASSERT_EQ(z->GetComponent<OrlaxEngine::RecordComponent>(), nullptr);
        c.check(*z);
        EXPECT_EQ(log.Count(OrlaxEngine::LogType::Warning), 0u) << (log.Count() ? log.Lines()[0].text : "");
        OrlaxEngine::Object::DestroyImmediate(z);
    }
}

class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() { OrlaxEngine::Debug::SetEcho(false); }

    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
};

}  // namespace templatetest
