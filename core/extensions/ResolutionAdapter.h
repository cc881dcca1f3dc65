#pragma once
// The UI layout adapter: an element with two stored layouts, phone (Reguler) and tablet (Pad).
// The shared layout class is set once by ResolutionFitter::Init. Main thread only.
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class RectTransform;
}

namespace UI {

class ResolutionAdapter : public OrlaxEngine::Component {
public:
    enum class Type { Reguler = 0, Pad = 1 };
    using e_Type_Resolution = Type;

    static inline Type type = Type::Reguler;

    OrlaxEngine::Ref<OrlaxEngine::RectTransform> trans;
    OrlaxEngine::Vector2 m_src_Pos;
    float m_src_Width = 0, m_src_Height = 0;
    OrlaxEngine::Vector3 m_src_Scale = OrlaxEngine::Vector3::one();
    OrlaxEngine::Vector2 m_Pad_Pos;
    float m_Pad_Width = 0, m_Pad_Height = 0;
    OrlaxEngine::Vector3 m_Pad_Scale = OrlaxEngine::Vector3::one();

    // Lays the element out with the stored layout of t.
    void Show(Type t);
    // Stores the element's current layout as the layout of t.
    void Apply(Type t);

protected:
    void Awake() override;
    void Start() override { Show(type); }
};

}  // namespace UI
