/*
 * Sorts the screen's aspect ratio into a class and derives from it the layout that a
 * ResolutionAdapter shows when it starts. Init writes the shared ResolutionAdapter::type, so it
 * has to run before the adapters start; one that has already started keeps its layout until Show
 * is called again.
 */
#include "core/extensions/ResolutionFitter.h"

#include <string>

#include "core/extensions/ResolutionAdapter.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"

namespace Framework::Utils::OrlaxEx {

const char* ResolutionFitTypeName(ResolutionFitType type) {
    switch (type) {
        case ResolutionFitType::UNKNOWN:
            return "UNKNOWN";
        case ResolutionFitType::LessThan_4_3:
            return "LessThan_4_3";
        case ResolutionFitType::Approach_4_3:
            return "Approach_4_3";
        case ResolutionFitType::Approach_3_2:
            return "Approach_3_2";
        case ResolutionFitType::Approach_16_9:
            return "Approach_16_9";
        case ResolutionFitType::Approach_2_1:
            return "Approach_2_1";
        case ResolutionFitType::Greater_2_1:
            return "Greater_2_1";
    }
    // Reached only by a value outside the listed enumerators.
    return "UNKNOWN";
}

// The limits are tested from the widest down, so the first match decides: 1920 x 1080 gives about
// 1.78, fails 2.01 and 1.9, and is Approach_16_9. A portrait 1080 x 1920 gives 0.5625 and ends as
// UNKNOWN.
ResolutionFitType ResolutionFitter::Classify(float aspect) {
    // Strict comparisons against single-precision constants: 1300 x 1000 gives exactly 1.3f.
    if (aspect > 2.01f) return ResolutionFitType::Greater_2_1;
    if (aspect > 1.9f) return ResolutionFitType::Approach_2_1;
    if (aspect > 1.65f) return ResolutionFitType::Approach_16_9;
    if (aspect > 1.45f) return ResolutionFitType::Approach_3_2;
    if (aspect > 1.3f) return ResolutionFitType::Approach_4_3;
    if (aspect > 0.99f) return ResolutionFitType::LessThan_4_3;
    return ResolutionFitType::UNKNOWN;
}

void ResolutionFitter::Init() {
    const float aspect =
        static_cast<float>(OrlaxEngine::Screen::width()) / static_cast<float>(OrlaxEngine::Screen::height());
    m_fitType = Classify(aspect);
    OrlaxEngine::Debug::Log(std::string("ResolutionFitType: ") + ResolutionFitTypeName(m_fitType));
    // Compares by the enum's order, so reordering ResolutionFitType changes which classes get the
    // tablet layout.
    UI::ResolutionAdapter::type = m_fitType < ResolutionFitType::Approach_16_9
                                      ? UI::ResolutionAdapter::Type::Pad
                                      : UI::ResolutionAdapter::Type::Reguler;
}

}  // namespace Framework::Utils::OrlaxEx
