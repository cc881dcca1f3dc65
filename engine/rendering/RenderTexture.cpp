/*
 * Implements render targets, the pool of temporary ones and the single active target. The pool
 * holds shared ownership of each temporary it makes and marks it as lent or free, so releasing one
 * keeps the object for the next matching request. The active target is only a raw pointer, which
 * is why the release paths reset it when it names the target being given up.
 */
#include "engine/rendering/RenderTexture.h"

#include <algorithm>

#include "engine/rendering/Recorder.h"

namespace OrlaxEngine {
namespace {
struct Pool {
    std::vector<std::shared_ptr<RenderTexture>> all;
    RenderTexture* active = nullptr;
};
Pool& P() {
    static Pool p;
    return p;
}
std::string DescText(const RenderTextureDescriptor& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height) + " depth " +
           std::to_string(d.depthBufferBits) + " format " + std::to_string(static_cast<int>(d.colorFormat));
}
}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& d)
    : Texture("RenderTexture"),
      depth(d.depthBufferBits),
      format(d.colorFormat),
      antiAliasing(d.msaaSamples),
      useMipMap(d.useMipMap) {
    // Sizes are limited rather than rejected, so a width of -5 becomes 0. descriptor() then
    // reports the limited size.
    width = std::clamp(d.width, 0, kMaxSide);
    height = std::clamp(d.height, 0, kMaxSide);
}

RenderTexture::RenderTexture(int w, int h, int depth_, RenderTextureFormat format_)
    : RenderTexture(RenderTextureDescriptor{w, h, depth_, format_, 1, false}) {}

RenderTextureDescriptor RenderTexture::descriptor() const {
    return {width, height, depth, format, antiAliasing, useMipMap};
}

// A target with a zero side cannot be created, and the call returns false.
bool RenderTexture::Create() {
    m_created = width > 0 && height > 0;
    return m_created;
}

void RenderTexture::Release() {
    m_created = false;
    m_pixels.clear();
    if (P().active == this) P().active = nullptr;
}

RenderTexture* RenderTexture::active() {
    return P().active;
}
void RenderTexture::SetActive(RenderTexture* rt) {
    P().active = rt;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& desc) {
    auto& p = P();
    // The whole description has to match: a free 256x256 target with depth 24 does not serve a
    // request for depth 0. A reused target is handed out as its last borrower left it, pixels
    // included.
    for (auto& rt : p.all)
        if (!rt->m_inUse && rt->descriptor() == desc) {
            rt->m_inUse = true;
            Recorder::Add("rendertexture", rt->name(), "GetTemporary", DescText(desc) + " reused");
            return rt;
        }
    auto rt = std::make_shared<RenderTexture>(desc);
    // The number is the pool size after adding, so the first target is TempBuffer 1.
    rt->SetName("TempBuffer " + std::to_string(p.all.size() + 1));
    rt->m_temporary = true;
    rt->m_inUse = true;
    rt->Create();
    p.all.push_back(rt);
    Recorder::Add("rendertexture", rt->name(), "GetTemporary", DescText(desc));
    return rt;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depth,
                                                           RenderTextureFormat format) {
    return GetTemporary(RenderTextureDescriptor{w, h, depth, format, 1, false});
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    // This also makes a second release of the same target harmless, with no second record.
    if (!rt || !rt->m_temporary || !rt->m_inUse) return;
    rt->m_inUse = false;
    if (P().active == rt.get()) P().active = nullptr;
    Recorder::Add("rendertexture", rt->name(), "ReleaseTemporary");
}

int RenderTexture::TemporaryCount() {
    return static_cast<int>(P().all.size());
}
int RenderTexture::TemporaryInUse() {
    return static_cast<int>(
        std::count_if(P().all.begin(), P().all.end(), [](auto& r) { return r->m_inUse; }));
}
// Drops the pool's ownership even of targets still lent out. A borrower's pointer keeps its target
// alive, but the counts no longer include it. An active target from outside the pool stays active.
void RenderTexture::ReleaseAllTemporaries() {
    auto& p = P();
    for (auto& rt : p.all)
        if (p.active == rt.get()) p.active = nullptr;
    p.all.clear();
}

}  // namespace OrlaxEngine
