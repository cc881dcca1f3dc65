#pragma once
// Sorts the screen's aspect ratio once, at start-up, into a fit type that the root's resolution
// scale, the UI adapters and the scripts read to choose between phone and tablet layouts.
// Main thread only.
#include "engine/maths/Vector3.h"

namespace Framework::Utils::OrlaxEx {

enum class ResolutionFitType : int {
    UNKNOWN = 0,
    LessThan_4_3 = 1,
    Approach_4_3 = 2,
    Approach_3_2 = 3,
    Approach_16_9 = 4,
    Approach_2_1 = 5,
    Greater_2_1 = 6,
};

const char* ResolutionFitTypeName(ResolutionFitType type);

class ResolutionFitter {
public:
    static inline ResolutionFitType m_fitType = ResolutionFitType::UNKNOWN;

    // The type for a width-to-height ratio (single precision, as the screen gives it).
    static ResolutionFitType Classify(float aspect);
    // Classifies the current screen, logs "ResolutionFitType: <name>" and sets the UI
    // adapters' layout (Pad below Approach_16_9).
    static void Init();

    static ResolutionFitType GetCurrentResolutionType() { return m_fitType; }
    static int GetCurrentResolutionTypeInt() { return static_cast<int>(m_fitType); }
    static int GetCurrentCanvasScaler() { return -1; }
    static OrlaxEngine::Vector3 GetCurrentAdjustForwardDist(OrlaxEngine::Vector3 /*forward*/,
                                                            ResolutionFitType /*type*/) {
        return OrlaxEngine::Vector3();
    }
};

}  // namespace Framework::Utils::OrlaxEx
