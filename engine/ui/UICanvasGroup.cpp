/*
 * Combines group settings by walking from a component's object up through its parents, nearest
 * first. The callback folds one group in and returns whether to go on.
 */
#include "engine/ui/UICanvasGroup.h"

#include "engine/objects/Transform.h"

namespace OrlaxEngine::UI {
namespace {
template <class F>
void Walk(const Component& c, F&& f) {
    for (Transform* t = c.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->GetComponents<CanvasGroup>()) {
            // A disabled group neither counts nor stops the walk.
            if (!g->isActiveAndEnabled()) continue;
            // The group's own value is folded in before ignoreParentGroups can end the walk.
            if (!f(*g) || g->ignoreParentGroups) return;
        }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Component& c) {
    float a = 1.0f;
    Walk(c, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Component& c) {
    bool ok = true;
    // The assignment is also the callback's result, so the first group that refuses ends the walk.
    Walk(c, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Component& c) {
    bool ok = true;
    Walk(c, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace OrlaxEngine::UI
