#pragma once
// Render targets. Temporary targets come from a pool keyed by their description, so a released
// target is handed out again to the next request of the same size and format.
#include <memory>
#include <vector>

#include "engine/rendering/Texture.h"

namespace OrlaxEngine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, DefaultHDR = 9, R8 = 16 };

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    int depthBufferBits = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;
    int msaaSamples = 1;
    bool useMipMap = false;
    bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public Texture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& desc);
    RenderTexture(int w, int h, int depth, RenderTextureFormat format = RenderTextureFormat::Default);

    RenderTextureDescriptor descriptor() const;
    int depth = 0;
    RenderTextureFormat format = RenderTextureFormat::Default;
    int antiAliasing = 1;
    bool useMipMap = false;

    bool IsCreated() const { return m_created; }
    bool Create();
    void Release();

    // The target that draws and ReadPixels use; none is the screen.
    static RenderTexture* active();
    static void SetActive(RenderTexture* rt);

    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& desc);
    static std::shared_ptr<RenderTexture> GetTemporary(
        int w, int h, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    // Back to the pool; a target that is not a pooled temporary in use is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt);
    // Pool figures, for tests and the leak check: targets made, and how many are lent out.
    static int TemporaryCount();
    static int TemporaryInUse();
    static void ReleaseAllTemporaries();

    bool isTemporary() const { return m_temporary; }

private:
    bool m_created = false;
    bool m_temporary = false;
    bool m_inUse = false;
};

}  // namespace OrlaxEngine
