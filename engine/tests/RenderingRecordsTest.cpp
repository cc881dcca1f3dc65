/*
 * Exercises meshes, textures, materials, the pipeline and volumes by reading back computed values
 * and the text lines that rendering calls leave in the Recorder. The fixture empties the recorder,
 * the temporary target pool and the shader globals before a test body runs, because these are
 * static and shared between tests. In the pipeline test, Frame() renders the cameras, the feature
 * enqueues its pass, and the pass runs a command buffer whose commands appear in order in the
 * "commandbuffer" channel. Tests that change the decode limit or the recorder window put them back
 * themselves.
 */
#include <cstring>

#include "EngineFixture.h"
#include "MathExpect.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/CommandBuffer.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/Recorder.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/Shader.h"
#include "engine/rendering/Texture.h"
#include "engine/rendering/Volume.h"
#include "engine/runtime/Screen.h"

using namespace OrlaxEngine;
using namespace OrlaxEngine::Rendering;
using enginetest::EngineTest;
using enginetest::ExpectNear;

namespace {

class RenderTest : public EngineTest {
protected:
    RenderTest() {
        OrlaxEngine::Recorder::Clear();
        RenderTexture::ReleaseAllTemporaries();
        Shader::ResetGlobals();
    }
    // Runs before the base fixture's destructor, so a pipeline that a test created on its own
    // stack is already unset when the engine is torn down.
    ~RenderTest() override {
        RenderPipeline::SetCurrent(nullptr);
        RenderTexture::ReleaseAllTemporaries();
    }
    // Gives one channel's records as "subject action detail" strings. They are copies, so a stored
    // result does not change when more is recorded.
    static std::vector<std::string> Lines(std::string_view channel) {
        std::vector<std::string> out;
        for (const auto& r : OrlaxEngine::Recorder::Of(channel))
            out.push_back(r.subject + " " + r.action + " " + r.detail);
        return out;
    }
};

}  // namespace

TEST_F(RenderTest, MeshRecalculatesNormalsAndBoundsOfAQuad) {
    // A unit quad in the xy plane, wound to face -z (towards a camera looking along +z), and a
    // tent whose shared ridge vertices average both faces.
    Mesh quad;
    // The edges (0, 1, 0) and (1, 1, 0) of the first triangle have the cross product (0, 0, -1).
    // Swapping two of its indices would flip the sign.
    quad.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    quad.RecalculateNormals();
    for (Vector3 n : quad.normals()) ExpectNear(n, {0, 0, -1});
    ExpectNear(quad.bounds.center, {0.5f, 0.5f, 0});
    ExpectNear(quad.bounds.size(), {1, 1, 0});

    Mesh tent;
    tent.SetVertices({{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {-1, 0, 1}, {1, 0, 0}, {1, 0, 1}});
    // The first two triangles form the left slope, with normal (-1, 1, 0) before scaling, and the
    // last two the right slope, with (1, 1, 0). All four have the same area, so this shape cannot
    // tell a plain average from one weighted by area.
    tent.SetTriangles({0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5});
    tent.RecalculateNormals();
    // Ridge vertices: each face they touch counts once (1 is in one left and two right faces).
    ExpectNear(tent.normals()[1], Vector3{1, 3, 0}.normalized());
    // Vertex 2 has the mirrored share: 2 * (-1, 1, 0) + (1, 1, 0) = (-1, 3, 0).
    ExpectNear(tent.normals()[2], Vector3{-1, 3, 0}.normalized());
    const float s = 1 / std::sqrt(2.0f);
    ExpectNear(tent.normals()[0], {-s, s, 0});
    ExpectNear(tent.normals()[4], {s, s, 0});
    ExpectNear(tent.bounds.min(), {-1, 0, 0});
    ExpectNear(tent.bounds.max(), {1, 1, 1});
}

TEST_F(RenderTest, MeshRefusesBadIndicesAndReadsWritableData) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2, so 3 is one past the end. The next list fails because
    // its length is not a multiple of three.
    EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_TRUE(m.triangles().empty());  // nothing half-applied

    // Two streams: positions in 0, uv and an 8-bit colour in 1; two sub-meshes.
    auto data = Mesh::AllocateWritableMeshData();
    // An entry gives attribute, format, component count and stream. Stream 0 packs three floats
    // into 12 bytes; stream 1 packs two floats and four bytes, 8 + 4 = 12, so the colour starts at
    // byte 8. The offsets written by hand below depend on there being no padding.
    data->SetVertexBufferParams(4, {{VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0},
                                    {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 2, 1},
                                    {VertexAttribute::Color, VertexAttributeFormat::UNorm8, 4, 1}});
    EXPECT_EQ(data->GetVertexBufferStride(0), 12);
    EXPECT_EQ(data->GetVertexBufferStride(1), 12);
    auto* pos = data->GetVertexDataAs<float>(0);
    const float p[] = {0, 0, 0, 2, 0, 0, 2, 3, 0, 0, 3, 1};
    std::copy(std::begin(p), std::end(p), pos);
    auto& s1 = data->GetVertexData(1);
    for (int v = 0; v < 4; ++v) {
        const float uv[2] = {v * 0.25f, 1.0f};
        // Copying bytes avoids treating the byte stream as a float array. Vertex v starts at byte
        // v * 12, so vertex 3 gets u = 0.75 at byte 36.
        std::memcpy(&s1[static_cast<std::size_t>(v) * 12], uv, 8);
        s1[static_cast<std::size_t>(v) * 12 + 8] = 255;  // red
        // A UNorm8 byte b reads back as b / 255, and 51 / 255 = 0.2.
        s1[static_cast<std::size_t>(v) * 12 + 11] = 51;  // alpha 0.2
    }
    data->SetIndexBufferParams(6, IndexFormat::UInt16);
    const std::uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(idx), std::end(idx), data->GetIndexData().begin());
    data->subMeshCount = 2;
    // The ranges split the six indices into 0 to 2 and 3 to 5, which is why the second sub-mesh
    // reads back as {0, 2, 3}.
    data->SetSubMesh(0, {0, 3, MeshTopology::Triangles, 0, {}, 0});
    data->SetSubMesh(1, {3, 3, MeshTopology::Triangles, 0, {}, 0});
    Mesh out;
    Mesh::ApplyAndDisposeWritableMeshData(std::move(data), out);
    ASSERT_EQ(out.vertexCount(), 4);
    ExpectNear(out.vertices()[2], {2, 3, 0});
    EXPECT_FLOAT_EQ(out.uv()[3].x, 0.75f);
    EXPECT_FLOAT_EQ(out.colors()[0].r, 1.0f);
    EXPECT_FLOAT_EQ(out.colors()[0].a, 0.2f);
    EXPECT_EQ(out.subMeshCount(), 2);
    EXPECT_EQ(out.GetTriangles(1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(out.GetSubMesh(1).indexStart, 3);
    ExpectNear(out.bounds.max(), {2, 3, 1});

    auto bad = Mesh::AllocateWritableMeshData();
    bad->SetVertexBufferParams(2, {{VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0}});
    bad->SetIndexBufferParams(3, IndexFormat::UInt16);
    // Two vertices allow indices 0 and 1. The raw list accepts the 7, so applying the data is the
    // step that has to refuse it.
    bad->GetIndexData() = {0, 1, 7};
    bad->SetSubMesh(0, {0, 3, MeshTopology::Triangles, 0, {}, 0});
    EXPECT_THROW(Mesh::ApplyAndDisposeWritableMeshData(std::move(bad), out), std::invalid_argument);
}

TEST_F(RenderTest, PngRoundTripKeepsEveryRgbaPixel) {
    Texture2D tex(5, 3);
    // The channels follow different formulas, alpha included, so swapped channels or a flipped
    // axis show up in the comparison. Colours reach at most 200 and alpha goes no lower than 95,
    // so no cast to a byte wraps.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tex.SetPixelAt(
                x, y,
                Color32(static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100),
                        static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * 40)));
    std::vector<std::uint8_t> png = tex.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_TRUE(IsPng(png.data(), png.size()));

    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.GetPixels32(), tex.GetPixels32());
    EXPECT_EQ(back.PixelAt(4, 2), Color32(200, 200, 6, 95));  // row 0 stays the bottom row

    // Half a file still begins with a valid signature, so this failure has to come from decoding;
    // the 8 bytes of the next input already fail as a signature.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    EXPECT_FALSE(back.LoadImage(truncated));
    EXPECT_FALSE(back.LoadImage(std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g', '!'}));
    EXPECT_EQ(back.width, 5);  // unchanged

    // A lowered decode limit refuses a picture with more pixels than it allows.
    Texture2D::SetDecodePixelLimit(14);
    // The picture has 5 * 3 = 15 pixels: a limit of 14 refuses it and 15 lets it through, so the
    // limit is inclusive.
    EXPECT_FALSE(back.LoadImage(png));
    Texture2D::SetDecodePixelLimit(15);
    EXPECT_TRUE(back.LoadImage(png));
    // The limit is static and would otherwise carry over into later tests.
    Texture2D::SetDecodePixelLimit(Texture::kMaxPixels);
}

TEST_F(RenderTest, TemporaryTargetPoolReusesAReleasedTargetOfTheSameSize) {
    auto a = RenderTexture::GetTemporary(256, 128, 0);
    RenderTexture::ReleaseTemporary(a);
    auto b = RenderTexture::GetTemporary(256, 128, 0);
    EXPECT_EQ(a, b);  // the same target again
    auto c = RenderTexture::GetTemporary(256, 128, 0);
    EXPECT_NE(b, c);  // b is lent out
    auto d = RenderTexture::GetTemporary(256, 128, 24);
    EXPECT_NE(d, b);  // another depth is another target
    EXPECT_EQ(RenderTexture::TemporaryCount(), 3);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 3);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(b);  // twice: ignored
    // A second release that counted again would give 1 here, and the pool could then lend one
    // target to two users.
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 2);
}

TEST_F(RenderTest, MaterialsPropertyBlocksAndGlobalsAreRecorded) {
    auto mat = std::make_shared<Material>("Water");
    mat->SetFloat("_Speed", 0.5f);
    // A property can be set by name or by id. The record below shows the name either way, so an id
    // must lead back to its name.
    mat->SetColor(Shader::PropertyToID("_Tint"), Color{1, 0, 0, 1});
    mat->SetTextureOffset("_MainTex", {0.25f, 0});
    mat->EnableKeyword("_RAIN");
    EXPECT_EQ(Shader::PropertyToID("_Speed"), Shader::PropertyToID("_Speed"));
    EXPECT_FLOAT_EQ(mat->GetFloat(Shader::PropertyToID("_Speed")), 0.5f);
    EXPECT_FLOAT_EQ(mat->GetTextureOffset("_MainTex").x, 0.25f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Missing"), 0.0f);
    Shader::SetGlobalFloat("_WetLevel", 0.75f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_WetLevel"), 0.75f);
    EXPECT_THAT(
        Lines("material"),
        testing::ElementsAre("Water SetFloat _Speed=0.5", "Water SetColor _Tint=RGBA(1, 0, 0, 1)",
                             "Water SetTextureOffset _MainTex=(0.25, 0)", "Water EnableKeyword _RAIN"));
    EXPECT_THAT(Lines("shader"), testing::ElementsAre("_WetLevel SetGlobalFloat 0.75"));

    // The renderer's own material is a copy; the shared one is untouched.
    Zorvid* z = Zorvid::Create("Sea");
    auto* r = z->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(mat);
    // Repeated calls of material() must return the same copy, or the value written here would be
    // lost at the next access.
    r->material()->SetFloat("_Speed", 2);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Speed"), 0.5f);
    EXPECT_EQ(r->material(), r->material());
    MaterialPropertyBlock block;
    block.SetFloat("_Speed", 3);
    r->SetPropertyBlock(block);
    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_FLOAT_EQ(read.GetFloat("_Speed"), 3);
}

namespace {

// A post-process pass of the usual shape: copy the camera colour into a temporary target
// through the material, then back.
class GradePass : public ScriptableRenderPass {
public:
    std::shared_ptr<Material> material;
    // Records the whole chain for one camera, then runs it. Scene view cameras leave before a
    // buffer is taken, so they add no command lines.
    void Execute(ScriptableRenderContext& context, RenderingData& data) override {
        if (data.cameraData.isSceneViewCamera) return;
        auto cmd = CommandBufferPool::Get("Grade Pass");
        const int temp = Shader::PropertyToID("_TemporaryColorTexture1");
        RenderTextureDescriptor d = data.cameraData.cameraTargetDescriptor;
        // This changes a local copy and not the camera's descriptor. Colour blits need no depth
        // buffer, and the pool matches targets by depth as well as size.
        d.depthBufferBits = 0;
        cmd->SetGlobalFloat("_Contrast", 1.5f);
        cmd->GetTemporaryRT(temp, d);
        // The detour through temp is needed because a blit that reads and writes the same target
        // has no defined result. The way back names no material, so the grading is applied once.
        cmd->Blit(BuiltinRenderTextureType::CameraTarget, temp, material, 0);
        cmd->Blit(temp, BuiltinRenderTextureType::CameraTarget);
        // Without this the target would still be lent out in the next frame, and the pool would
        // have to add another.
        cmd->ReleaseTemporaryRT(temp);
        // Execution has to come before the release, after which the pool may hand the buffer to
        // another user.
        context.ExecuteCommandBuffer(*cmd);
        CommandBufferPool::Release(cmd);
    }
};

class GradeFeature : public ScriptableRendererFeature {
public:
    std::shared_ptr<Material> material;
    // The renderer gets this member's raw address, so the feature must outlive any use of the
    // enqueued pass.
    GradePass pass;
    int created = 0;
    void Create() override {
        ++created;
        pass.renderPassEvent = RenderPassEvent::AfterRenderingTransparents;
    }
    void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
        // The pass keeps its own pointer to the last material, so this early return, not a null
        // pointer there, is what stops it from running.
        if (!material) return;
        pass.material = material;
        renderer.EnqueuePass(&pass);
    }
};

class Contrast : public VolumeComponent {
public:
    // The constructor body runs after the members are initialised, so contrast already exists here
    // although it is declared below.
    Contrast() { Register(contrast); }
    ClampedFloatParameter contrast{0, 0, 3};
};

}  // namespace

TEST_F(RenderTest, PipelineRecordsABlitChainThroughMaterialsAndPasses) {
    Screen::SetResolution(320, 200);
    Zorvid* cz = Zorvid::Create("Main Camera");
    cz->AddComponent<Camera>();
    Zorvid* sz = Zorvid::Create("Scene Camera");
    sz->AddComponent<Camera>()->cameraType = CameraType::SceneView;
    // Created second but rendered first: depth -1 sorts before the main camera, whose depth is
    // left at its default.
    sz->GetComponent<Camera>()->depth = -1;

    auto feature = std::make_shared<GradeFeature>();
    feature->material = std::make_shared<Material>("Grade");
    RenderPipeline pipeline;
    pipeline.AddFeature(feature);
    RenderPipeline::SetCurrent(&pipeline);
    Frame();
    Frame();

    EXPECT_EQ(feature->created, 1);
    EXPECT_THAT(Lines("camera"),
                testing::ElementsAre("Scene Camera Render 320x200", "Main Camera Render 320x200",
                                     "Scene Camera Render 320x200", "Main Camera Render 320x200"));
    auto cmd = Lines("commandbuffer");
    ASSERT_EQ(cmd.size(), 10u);  // five commands, two frames, none for the scene view
    EXPECT_THAT(
        std::vector<std::string>(cmd.begin(), cmd.begin() + 5),
        testing::ElementsAre("Grade Pass SetGlobalFloat _Contrast=1.5",
                             "Grade Pass GetTemporaryRT _TemporaryColorTexture1 320x200 depth 0",
                             "Grade Pass Blit CameraTarget -> _TemporaryColorTexture1 material Grade pass 0",
                             "Grade Pass Blit _TemporaryColorTexture1 -> CameraTarget",
                             "Grade Pass ReleaseTemporaryRT _TemporaryColorTexture1"));
    EXPECT_EQ(OrlaxEngine::Recorder::Of("commandbuffer")[5].frame,
              OrlaxEngine::Recorder::Of("commandbuffer")[0].frame + 1);
    EXPECT_EQ(RenderTexture::TemporaryCount(), 1);  // the second frame reused the first's target
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
    // Executing the buffer must really set the shader global, beyond leaving a line in the
    // recorder.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Contrast"), 1.5f);

    feature->material.reset();  // a feature without its material adds no pass
    OrlaxEngine::Recorder::Clear();
    Frame();
    EXPECT_TRUE(Lines("commandbuffer").empty());
}

TEST_F(RenderTest, RecorderWindowKeepsTheLastFramesOnlyAndOffRecordsNothing) {
    // A destructor also runs when an ASSERT leaves the test early, so the static recorder settings
    // are restored in that case too.
    struct Reset {
        ~Reset() {
            OrlaxEngine::Recorder::SetWindow(0);
            OrlaxEngine::Recorder::SetEnabled(true);
        }
    } reset;
    OrlaxEngine::Recorder::SetWindow(3);
    // Frame() comes first, so the four records belong to the frame just begun. With a window of 3,
    // the frames of i = 47, 48 and 49 remain at the end: 3 * 4 = 12.
    for (int i = 0; i < 50; ++i) {
        Frame();
        for (int k = 0; k < 4; ++k) OrlaxEngine::Recorder::Add("test", "s", "a", std::to_string(i));
    }
    const auto& all = OrlaxEngine::Recorder::All();
    ASSERT_EQ(all.size(), 12u);  // four records in each of the last three frames, this one included
    EXPECT_EQ(all.front().detail, "47");
    EXPECT_EQ(all.back().detail, "49");
    EXPECT_EQ(OrlaxEngine::Recorder::Of("test", "a").size(), 12u);

    // Narrowing the window drops what falls out of it at once; 0 keeps everything again.
    OrlaxEngine::Recorder::SetWindow(1);
    ASSERT_EQ(OrlaxEngine::Recorder::All().size(), 4u);
    EXPECT_EQ(OrlaxEngine::Recorder::All().front().detail, "49");
    // A window of 1 covers the current frame alone, so moving on without recording anything drops
    // all four records.
    Frame();
    EXPECT_TRUE(OrlaxEngine::Recorder::All().empty());
    OrlaxEngine::Recorder::SetWindow(0);
    OrlaxEngine::Recorder::Add("test", "s", "a", "kept");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(OrlaxEngine::Recorder::All().size(), 1u);

    OrlaxEngine::Recorder::SetEnabled(false);
    OrlaxEngine::Recorder::Add("test", "s", "a", "dropped");
    EXPECT_EQ(OrlaxEngine::Recorder::All().size(), 1u);
}

TEST_F(RenderTest, VolumeStackBlendsClampedParametersByWeightAndPriority) {
    auto low = std::make_shared<VolumeProfile>();
    low->Add<Contrast>()->contrast.Override(2);
    auto high = std::make_shared<VolumeProfile>();
    high->Add<Contrast>()->contrast.Override(9);  // clamped to 3
    EXPECT_FLOAT_EQ(high->TryGet<Contrast>()->contrast.value(), 3);

    Zorvid* z = Zorvid::Create("Volumes");
    auto* a = z->AddComponent<Volume>();
    a->sharedProfile = low;
    a->priority = 0;
    auto* b = z->AddComponent<Volume>();
    b->sharedProfile = high;
    b->priority = 1;
    // Half weight goes half the way from the lower priority's result: 2 + (3 - 2) * 0.5 = 2.5.
    // Applied in the opposite order the steps would be 0, 1.5 and 2, so the result also proves the
    // sorting.
    b->weight = 0.5f;
    auto& stack = VolumeManager::instance().stack;
    stack.Update();
    EXPECT_FLOAT_EQ(stack.GetComponent<Contrast>()->contrast.value(), 2.5f);  // 2, then halfway to 3
    EXPECT_TRUE(stack.GetComponent<Contrast>()->IsActive());
    b->SetEnabled(false);
    a->SetEnabled(false);
    // With no enabled volume left, the stack must return to the default 0 instead of keeping the
    // earlier 2.5.
    stack.Update();
    EXPECT_FLOAT_EQ(stack.GetComponent<Contrast>()->contrast.value(), 0);
    EXPECT_FALSE(stack.GetComponent<Contrast>()->IsActive());
}
