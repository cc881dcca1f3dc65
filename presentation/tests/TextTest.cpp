// Language helpers fed from the language tables, the fitted label's size search and the outline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "core/events/GameEventManager.h"
#include "datapool/DataPoolProxy.h"
#include "engine/events/EventData.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIText.h"
#include "presentation/text/FittedText.h"
#include "presentation/text/HyperClick.h"
#include "presentation/text/LanguageHelper.h"
#include "varnhold/DpcWriter.h"

namespace {

using namespace OrlaxEngine;
namespace EUI = OrlaxEngine::UI;

// A persistent data folder whose main set holds one language table with records 12 and 30.
class LanguageTest : public ::testing::Test {
protected:
    // The order matters: the table file is written and the data path is set before the data pool
    // is initialised. The process id in the folder name keeps test processes running side by side
    // from deleting each other's files.
    LanguageTest() {
        Debug::SetEcho(false);
        GameEventManager::Dispose();
        previous = Application::persistentDataPath();
        dir = std::filesystem::temp_directory_path() / ("presentation_text_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "LanguageDPC");
        varnhold::DpcWriter w;
        const auto row = w.Record({{"templateID", w.Scalar(varnhold::Category::SDWORD)},
                                   {"t_panellanguage", w.Scalar(varnhold::Category::STRING)},
                                   {"t_title", w.Scalar(varnhold::Category::STRING)}});
        std::vector<varnhold::DpcValue> rows;
        // Each tuple is the key, then t_panellanguage, then t_title, so record 12 reads Cast or
        // Rod and record 30 reads Reel or Lake, depending on the member asked for.
        for (const auto& [key, body, title] : {std::tuple{12, "Cast", "Rod"}, std::tuple{30, "Reel", "Lake"}})
            rows.push_back(
                varnhold::DpcValue::List({varnhold::DpcValue::Int(key), varnhold::DpcValue::Text(body),
                                          varnhold::DpcValue::Text(title)}));
        w.AddTable("panel_static_language", row, std::move(rows));
        const auto bytes = w.Build();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Init runs.
        std::ofstream(dir / "elementdata.dpc", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Application::SetPersistentDataPath(dir.string());
        DataPoolProxy::Instance().Init();
    }
    // The pool is disposed before its folder is deleted, and the earlier data path is put back for
    // whatever test runs next. The player and the clock are members, so they outlive this body.
    ~LanguageTest() override {
        DataPoolProxy::Instance().Dispose();
        GameEventManager::Dispose();
        Application::SetPersistentDataPath(previous);
        std::filesystem::remove_all(dir);
    }
    // Builds a text object, under a parent if one is given. Tests that expect a logged path depend
    // on that parent chain, as in Canvas/panel/name.
    EUI::Text* Label(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        if (parent) z->transform()->SetParent(parent->transform(), false);
        z->AddComponent<RectTransform>();
        return z->AddComponent<EUI::Text>();
    }
    void ChangeLanguage() {
        GameEventManager::Instance().SendEventImmediately(LanguageHelper::kChangeLanguageEvent);
    }

    std::filesystem::path dir;
    std::string previous;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

TEST_F(LanguageTest, DefaultsNamedMembersAndMissingRecords) {
    EUI::Text* label = Label("label");
    auto* helper = label->zorvid()->AddComponent<LanguageHelper>();
    // Empty table and member names select the defaults, panel_static_language and t_panellanguage;
    // the second call names both and so reads another column.
    helper->SetLanguageInfo("", "", 12);
    EXPECT_EQ(label->text, "Cast") << "member t_panellanguage of table panel_static_language";
    helper->SetLanguageInfo("panel_static_language", "t_title", 30);
    EXPECT_EQ(label->text, "Lake");

    Zorvid* root = Zorvid::Create("Canvas");
    Zorvid* panel = Zorvid::Create("panel");
    panel->transform()->SetParent(root->transform(), false);
    EUI::Text* lost = Label("name", panel);
    lost->text = "before";
    LogCapture logs;
    // No record has the key 99, so the label keeps its text and the log line names the id, the
    // member and the object's path from the root.
    lost->zorvid()->AddComponent<LanguageHelper>()->SetLanguageInfo("", "", 99);
    EXPECT_EQ(lost->text, "before");
    EXPECT_TRUE(
        logs.Has(LogType::Log, "[LanguageHelper]  id : 99 t_panellanguage error.  Canvas/panel/name"));
}

TEST_F(LanguageTest, InactiveLabelsRefreshAtOnceAndNotAgainWhenShown) {
    EUI::Text* label = Label("label");
    auto* helper = label->zorvid()->AddComponent<LanguageHelper>();
    helper->SetLanguageInfo("", "", 12);
    label->zorvid()->SetActive(false);
    // The label is spoiled by hand while hidden, so finding Cast again proves that the event
    // reached the inactive helper. The second marker, kept, then shows that activation does not
    // repeat the refresh.
    label->text = "stale";
    ChangeLanguage();
    EXPECT_EQ(label->text, "Cast");
    EXPECT_FALSE(helper->dirty());
    label->text = "kept";
    label->zorvid()->SetActive(true);
    EXPECT_EQ(label->text, "kept") << "enabling a clean helper reads nothing";

    // Destroyed helpers hear nothing more.
    Object::DestroyImmediate(helper);
    label->text = "after";
    ChangeLanguage();
    EXPECT_EQ(label->text, "after");
}

TEST_F(LanguageTest, AHelperAddedToAHiddenLabelFillsIt) {
    EUI::Text* label = Label("label");
    label->zorvid()->SetActive(false);  // a row copied from a hidden template
    label->text = "template";
    auto* helper = label->zorvid()->AddComponent<LanguageHelper>();
    // The object has never been active with this helper on it, so the text has to be filled by
    // this call itself and not by a wake-up step.
    helper->SetLanguageInfo("", "", 12);
    EXPECT_EQ(label->text, "Cast");
    label->zorvid()->SetActive(true);
    EXPECT_EQ(label->text, "Cast");
    ChangeLanguage();  // registered once it woke
    EXPECT_FALSE(helper->dirty());
}

TEST_F(LanguageTest, TextLocalizeNotesResetsWhileHidden) {
    Zorvid* z = Zorvid::Create("label");
    auto* localize = z->AddComponent<TextLocalize>();
    // One frame must pass before the object is hidden, since the handler is registered in Start;
    // without it the reset event would find no listener.
    clock->Advance(0.1);
    player.Step();  // Start registers the handler
    EXPECT_EQ(TextLocalize::currentLanguage, "default");
    z->SetActive(false);
    GameEventManager::Instance().SendEventImmediately(TextLocalize::kResetLanguageEvent);
    EXPECT_TRUE(localize->needsRefresh());
}

// The label's height grows with the size: a line of size s is s tall, so it fits the box's
// height exactly up to the box's height.
TEST(FittedTextTest, BisectsTheSizeByHeight) {
    Debug::SetEcho(false);
    // With a line of size s being s tall, 27.5 allows 27, a box of 100 is capped at the maximum of
    // 40, and a box of 5 still gets the minimum of 10 although it does not fit. Without best fit
    // the size stays 33. The last two ranges overflow an int in different ways: 10 + INT_MAX does
    // so when the ends are added, and INT_MAX - INT_MIN when they are subtracted.
    struct Case {
        bool bestFit;
        int min, max;
        float boxHeight;
        int size;
    } cases[] = {
        {true, 10, 40, 27.5f, 27},
        {true, 10, 40, 100, 40},
        {true, 10, 40, 5, 10},
        {true, 20, 20, 5, 20},
        {true, 20, 20, 500, 20},
        {false, 10, 40, 27.5f, 33},
        // A template may give any range: the halving must not overflow.
        {true, 10, INT_MAX, 27.5f, 27},
        {true, INT_MIN, INT_MAX, 27.5f, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " in " << c.boxHeight);
        Zorvid* z = Zorvid::Create("label");
        z->AddComponent<RectTransform>()->SetSizeDelta({400, c.boxHeight});
        z->SetActive(false);  // the designer's settings are in place before it wakes
        auto* label = z->AddComponent<TextForCHS>();
        label->fontSize = 33;
        label->resizeTextForBestFit = c.bestFit;
        label->resizeTextMinSize = c.min;
        label->resizeTextMaxSize = c.max;
        z->SetActive(true);
        label->resizeTextMaxSize = 99;  // captured once: later changes do not count
        label->SetText("short line");
        EXPECT_EQ(label->fontSize, c.size);
        EXPECT_EQ(label->GetText(), "short line");
        // The flag reads false even in the cases that set it to true, so after waking, the fitted
        // size comes from the component's own search and not from the base text's best fit.
        EXPECT_FALSE(label->resizeTextForBestFit);
        Object::DestroyImmediate(z);
    }
}

TEST(OutlineTextTest, FiveQuadsPerGlyphOutlineFirst) {
    Zorvid* z = Zorvid::Create("label");
    z->AddComponent<RectTransform>()->SetSizeDelta({200, 40});
    auto* label = z->AddComponent<OutlineText>();
    label->text = "a b";
    label->color = Color(1, 0.5f, 0, 1);
    EUI::VertexHelper vh;
    label->PopulateMesh(vh);
    // The space yields no quad, so two glyphs with five copies of four corners give 40 vertices,
    // and at six indices a quad there are 60 indices.
    ASSERT_EQ(vh.currentVertCount(), 2 * 5 * 4);
    EXPECT_EQ(vh.currentIndexCount(), 2 * 5 * 6);
    const auto glyphs = Presentation::GenerateGlyphQuads(*label);
    const Color32 black(0, 0, 0, 255), own = Presentation::ToColor32HalfEven(label->color);
    EXPECT_EQ(own, Color32(255, 128, 0, 255)) << "127.5 rounds to even";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are clamped before conversion: 2 becomes 255, -1 becomes 0, and NaN becomes 0 as
    // well.
    EXPECT_EQ(Presentation::ToColor32HalfEven(Color(nan, 2, -1, nan)), Color32(0, 255, 0, 0));
    // The order of the copies is part of the contract: four black ones shifted diagonally by 2,
    // then the unshifted one in the label's colour, which lies on top because it comes last.
    const Vector2 shifts[] = {{2, 2}, {2, -2}, {-2, 2}, {-2, -2}, {0, 0}};
    for (int g = 0; g < 2; ++g)
        for (int q = 0; q < 5; ++q)
            for (int v = 0; v < 4; ++v) {
                // Vertices run by glyph, then copy, then corner; the coloured copy of the second
                // glyph starts at (1 * 5 + 4) * 4 = 36.
                const EUI::UIVertex got = vh.PopulateUIVertex((g * 5 + q) * 4 + v);
                const Vector3 want = glyphs[g][v].position;
                EXPECT_FLOAT_EQ(got.position.x, want.x + shifts[q].x);
                EXPECT_FLOAT_EQ(got.position.y, want.y + shifts[q].y);
                EXPECT_EQ(got.color, q < 4 ? black : own);
            }

    // The same helper is filled a second time; 8 vertices instead of 48 show that PopulateMesh
    // drops the previous contents.
    label->m_OutLine = false;
    label->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 2 * 4);
    Object::DestroyImmediate(z);
}

// A 400 x 40 label at the origin with size 14: cells 7 wide from x = -200 on one line from the
// top at y = 20; with no UI camera a screen point is the world point.
TEST(HyperClickTest, OpensOnlyTheWebLinkUnderTheClick) {
    Debug::SetEcho(false);
    Player player{std::make_shared<ManualClock>()};
    Zorvid* z = Zorvid::Create("notice");
    z->AddComponent<RectTransform>()->SetSizeDelta({400, 40});
    auto* label = z->AddComponent<EUI::Text>();
    label->text =
        R"(Read <link="https://127.0.0.1/terms">terms</link> and <link="file:///etc/passwd">x</link>)";
    auto* helper = z->AddComponent<LumoHyperClickHelper>();
    // Tags take no cells. "Read " covers x from -200 to -165, "terms" runs to -130, " and " to -95
    // and "x" to -88. The line is 14 tall, from y = 20 down to 6, so (-131, 7) is just inside the
    // first link, while y = -10 lies in the box but below the text.
    struct Case {
        float x, y;
        int link;
    } cases[] = {{-160, 10, 0}, {-131, 7, 0}, {-199, 10, -1}, {-160, -10, -1}, {-90, 10, 1}, {150, 10, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Presentation::FindIntersectingLink(*label, {c.x, c.y, 0}, nullptr), c.link)
            << c.x << ", " << c.y;

    LogCapture logs;
    // The three clicks hit the web link, plain text and the file link. One address is opened and
    // one warning is logged, so the click on plain text passes silently.
    for (const Vector2 at : {Vector2{-160, 10}, Vector2{-199, 10}, Vector2{-90, 10}}) {
        EventSystems::PointerEventData click;
        click.position = at;
        helper->OnPointerClick(click);
    }
    EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"https://127.0.0.1/terms"});
    EXPECT_EQ(logs.Count(LogType::Warning), 1u) << "the file address is refused";
}

}  // namespace
