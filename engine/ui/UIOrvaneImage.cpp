/*
 * Adds the sprite's UV bounds and a wrap rule to the image's mesh for materials that have the
 * parallax property; other meshes stay as the base built them.
 */
#include "engine/ui/UIOrvaneImage.h"

#include <algorithm>

#include "engine/rendering/Material.h"
#include "engine/rendering/Shader.h"
#include "engine/ui/UIVertexHelper.h"

namespace OrlaxEngine::UI {

int OrvaneImage::PARALLAX_OFFSET() {
    // The id is looked up on the first call and kept.
    static const int id = Shader::PropertyToID("_ParallaxOffset");
    return id;
}

void OrvaneImage::PopulateMesh(VertexHelper& vh) const {
    Image::PopulateMesh(vh);
    if (!material || !material->HasProperty(PARALLAX_OFFSET())) return;
    constexpr float kUnset = -10000;
    float uMin = kUnset, vMin = kUnset, uMax = kUnset, vMax = kUnset;
    for (const UIVertex& v : vh.vertices()) {
        // The first vertex replaces the marker value; later ones widen the bounds.
        uMin = uMin == kUnset ? v.uv0.x : std::min(uMin, v.uv0.x);
        vMin = vMin == kUnset ? v.uv0.y : std::min(vMin, v.uv0.y);
        uMax = uMax == kUnset ? v.uv0.x : std::max(uMax, v.uv0.x);
        vMax = vMax == kUnset ? v.uv0.y : std::max(vMax, v.uv0.y);
    }
    const Vector4 wrap = wrapMode == WRAP_MODE::CLAMP ? Vector4(1, 0, 0, 0) : Vector4(2, -1, 0, 0);
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        UIVertex v = vh.PopulateUIVertex(i);
        // Each vertex gets the same bounds, so interpolation leaves them constant across the quad.
        v.uv1 = {uMin, vMin, 0, 0};
        v.uv2 = {uMax, vMax, 0, 0};
        v.uv3 = wrap;
        vh.SetUIVertex(v, i);
    }
}

}  // namespace OrlaxEngine::UI
