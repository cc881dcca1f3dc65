/*
 * Checks how screen sizes are sorted into aspect-ratio classes and what follows from them: the
 * logged name, the pad or regular layout type, and the position a camera object takes. Screen size
 * and fit type are static state, so each case sets its resolution before it looks at a result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/extensions/ResolutionAdapter.h"
#include "core/extensions/ResolutionFitter.h"
#include "core/extensions/ResolutionUpdateCamera.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"

namespace coretest {
namespace {

using Framework::Utils::OrlaxEx::ResolutionFitter;
using Framework::Utils::OrlaxEx::ResolutionFitType;
using Framework::Utils::OrlaxEx::ResolutionUpdateCamera;

class ResolutionFitterTest : public ::testing::Test {
public:
    ResolutionFitterTest() { OrlaxEngine::Debug::SetEcho(false); }
    // Only the fit type is put back; the screen keeps the last resolution, so a test has to set
    // its own.
    ~ResolutionFitterTest() override { ResolutionFitter::m_fitType = ResolutionFitType::UNKNOWN; }

    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    OrlaxEngine::LogCapture log;
};

TEST_F(ResolutionFitterTest, ScreensAreSortedByAspectWithStrictSinglePrecisionBounds) {
    struct Case {
        int width, height;
        ResolutionFitType type;
        const char* name;
    };
    // The bounds are strict: 2160/1080 is exactly 2 and stays Approach_2_1, while 2340/1080, about
    // 2.17, is Greater_2_1. The classes are ranges, not nearest ratios: 1.65 falls under 3:2
    // although it lies closer to 16:9.
    const Case cases[] = {
        {1920, 1080, ResolutionFitType::Approach_16_9, "Approach_16_9"},
        {2340, 1080, ResolutionFitType::Greater_2_1, "Greater_2_1"},
        {2160, 1080, ResolutionFitType::Approach_2_1, "Approach_2_1"},
        {2048, 1536, ResolutionFitType::Approach_4_3, "Approach_4_3"},
        {1024, 768, ResolutionFitType::Approach_4_3, "Approach_4_3"},
        {2732, 2048, ResolutionFitType::Approach_4_3, "Approach_4_3"},
        {1320, 1000, ResolutionFitType::Approach_4_3, "Approach_4_3"},
        {1300, 1000, ResolutionFitType::LessThan_4_3, "LessThan_4_3"},  // exactly the constant 1.3f
        {1650, 1000, ResolutionFitType::Approach_3_2, "Approach_3_2"},
        {1080, 1920, ResolutionFitType::UNKNOWN, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        OrlaxEngine::Screen::SetResolution(c.width, c.height);
        ResolutionFitter::Init();
        EXPECT_EQ(ResolutionFitter::m_fitType, c.type) << c.width << " x " << c.height;
        EXPECT_TRUE(log.Has(OrlaxEngine::LogType::Log, std::string("ResolutionFitType: ") + c.name))
            << c.name;
        // Relies on the order of the enum: the values before Approach_16_9 are the ones that take
        // the pad layout.
        const bool tablet = c.type < ResolutionFitType::Approach_16_9;
        EXPECT_EQ(UI::ResolutionAdapter::type,
                  tablet ? UI::ResolutionAdapter::Type::Pad : UI::ResolutionAdapter::Type::Reguler)
            << c.width << " x " << c.height;
    }
}

TEST_F(ResolutionFitterTest, UpdateCameraPlacesItsObjectOnceForWideOrNarrowScreens) {
    // 1920 x 1000 gives 1.92 and takes Pos_Greater, 1650 x 1000 gives 1.65 and takes Pos_Smaller;
    // the x values 1 and 2 tell them apart.
    for (auto [width, expected] : {std::pair{1920, 1.0f}, std::pair{1650, 2.0f}}) {
        OrlaxEngine::Screen::SetResolution(width, 1000);
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("camera");
        // The object stays inactive while the component is added, so both positions are set before
        // the activation that applies them.
        z->SetActive(false);
        auto* placer = z->AddComponent<ResolutionUpdateCamera>();
        placer->Pos_Greater = {1, 0, 0};
        placer->Pos_Smaller = {2, 0, 0};
        z->SetActive(true);
        EXPECT_FLOAT_EQ(z->transform()->localPosition().x, expected) << width;
    }
}

}  // namespace
}  // namespace coretest
