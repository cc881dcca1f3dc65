/*
 * Writes the object tree of the scenes as JSON text, appended left to right to one string with no
 * tree built in memory. WriteHierarchy opens the root, then ChildList, Node, Payload and Children
 * recurse depth first, so a parent's payload is written before its children. They share one
 * Dumper, whose order counter and class name cache last for a single call. DumpHierarchy parses
 * the finished text back into a Json value.
 */
#include "tools/automation/Dump.h"

#include <charconv>
#include <cmath>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "core/reflection/TypeName.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISelectable.h"
#include "tools/automation/Locate.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

namespace {

// Writes straight into the reply text; numbers and texts come out exactly as
// Dispatcher::Write would put them, so the dump reads the same whichever way it
// is produced.
class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}

    void Raw(std::string_view text) { m_out.append(text); }
    void Key(std::string_view quotedKeyColon) { m_out.append(quotedKeyColon); }
    void Bool(bool b) { m_out.append(b ? "true" : "false"); }
    void Null() { m_out.append("null"); }
    // The longest value, -9223372036854775808, takes 20 characters, so the 24-byte buffer cannot
    // run out and the error code needs no check.
    void Int(long long i) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, i);
        m_out.append(buf, r.ptr);
    }
    // Floats travel as doubles in the JSON library.
    void Number(double d) {
        // JSON has no NaN or infinity. A position divided by a zero screen width ends up here and
        // is written as null.
        if (!std::isfinite(d)) return Null();
        char buf[64];
        char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
        m_out.append(buf, end);
    }
    void Pair(double a, double b) {
        m_out += '[';
        Number(a);
        m_out += ',';
        Number(b);
        m_out += ']';
    }
    void String(const std::string& s) {
        // The scan writes nothing until the whole text has passed, so handing over to the library
        // leaves no half-written string. Where char is signed, bytes from 0x80 up are negative and
        // are caught by the first comparison.
        for (const char c : s)
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
                // Escapes and non-ASCII: the library's own writer.
                m_out.append(Dispatcher::Write(Json(s)));
                return;
            }
        m_out += '"';
        m_out.append(s);
        m_out += '"';
    }

private:
    std::string& m_out;
};

struct Dumper {
    bool onlyVisible;
    std::array<int, 2> screen;
    Writer out;
    // Counts Payload calls, so a parent with 0 is followed by its first child with 1 and that
    // child's own child with 2. Objects left out by onlyVisible use up no number.
    int order = 0;
    std::unordered_map<std::type_index, std::string> classNames;  // demangling is slow

    // The returned reference stays valid while more names are added, because unordered_map does
    // not move its elements when it rehashes.
    const std::string& ClassName(const Component& c) {
        const std::type_index type(typeid(c));
        auto it = classNames.find(type);
        if (it == classNames.end())
            it = classNames.emplace(type, Framework::SimpleClassName(typeid(c))).first;
        return it->second;
    }

    void Payload(const Zorvid& z) {
        const Transform* t = z.transform();
        const auto* rect = z.GetComponent<RectTransform>();
        const Vector2 p = Locate::UIPointToScreenPoint(nullptr, t->position());
        const auto w = static_cast<float>(screen[0]), h = static_cast<float>(screen[1]);
        const Vector3 scale = t->lossyScale();
        const auto* image = z.GetComponent<UI::Image>();
        out.Key("{\"name\":");
        out.String(z.name());
        out.Key(rect ? ",\"type\":\"RectTransform\"" : ",\"type\":\"Transform\"");
        out.Key(",\"visible\":");
        out.Bool(z.activeInHierarchy());
        out.Key(",\"pos\":");
        // Both values are fractions of the screen, with y flipped to count from the top: 250 on a
        // height of 1000 gives 0.75.
        out.Pair(p.x / w, 1.0f - p.y / h);
        out.Key(",\"size\":");
        // The rect's own width and height are used without the scale, which is reported separately
        // below.
        if (rect)
            out.Pair(rect->rect().width / w, rect->rect().height / h);
        else
            out.Raw("[0,0]");
        out.Key(",\"scale\":");
        out.Pair(scale.x, scale.y);
        out.Key(",\"anchorPoint\":");
        if (rect)
            out.Pair(rect->pivot().x, 1.0f - rect->pivot().y);
        else
            out.Raw("[0.5,0.5]");
        out.Key(",\"zOrders\":{\"global\":");
        out.Int(order++);
        out.Key(",\"local\":");
        out.Int(t->GetSiblingIndex());
        out.Key("},\"clickable\":");
        out.Bool(z.GetComponent<UI::Selectable>() != nullptr);
        out.Key(",\"text\":");
        // The const_cast is needed only to fit the list's element type; GetTextList just reads
        // from it.
        const ElementList self = {const_cast<Transform*>(t)};
        const std::vector<std::string> texts = Locate::GetTextList(self);
        // An empty list means no text component and gives null, while a component with empty text
        // gives "".
        if (texts.empty())
            out.Null();
        else
            out.String(texts.front());
        out.Key(",\"components\":[");
        bool first = true;
        for (const auto& c : z.components()) {
            if (!first) out.Raw(",");
            first = false;
            out.String(ClassName(*c));
        }
        out.Key("],\"texture\":");
        if (image && image->sprite)
            out.String(image->sprite->name());
        else
            out.Null();
        out.Key(",\"tag\":");
        out.String(z.tag());
        out.Key(",\"layer\":");
        out.String(LayerMask::LayerToName(z.layer()));
        out.Key(",\"_ilayer\":");
        out.Int(z.layer());
        out.Key(",\"_instanceId\":");
        out.Int(z.GetInstanceID());
        out.Raw("}");
    }

    void Node(const Zorvid& z) {
        out.Key("{\"name\":");
        out.String(z.name());
        out.Key(",\"payload\":");
        Payload(z);
        // Children brings its own leading comma, or writes nothing for a leaf, so no separator
        // belongs here.
        Children(*z.transform());
        out.Raw("}");
    }

    // The "children" member only when one is included.
    template <class Each>
    void ChildList(Each&& each) {
        bool any = false;
        each([&](const Zorvid& child) {
            // Returning before Node drops the whole subtree, not just this child.
            if (onlyVisible && !child.activeInHierarchy()) return;
            out.Key(any ? "," : ",\"children\":[");
            any = true;
            Node(child);
        });
        if (any) out.Raw("]");
    }

    void Children(const Transform& t) {
        ChildList([&](auto&& visit) {
            for (int i = 0; i < t.childCount(); ++i) visit(*t.GetChild(i)->zorvid());
        });
    }
};

}  // namespace

std::string WriteHierarchy(bool onlyVisible, std::array<int, 2> screenSize, const Zorvid* keepAlive) {
    std::string text;
    // The writer keeps a reference to text, which therefore has to outlive the dumper.
    Dumper dumper{onlyVisible, screenSize, Writer(text), 0, {}};
    std::vector<Scene> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    if (keepAlive) scenes.push_back(keepAlive->scene());
    // The last two braces close zOrders and payload only. The root object stays open for ChildList
    // and is closed by the push_back after it.
    text.append(
        "{\"name\":\"<Root>\",\"payload\":{\"name\":\"<Root>\",\"type\":\"Root\","
        "\"visible\":true,"
        "\"pos\":[0,0],\"size\":[1,1],\"scale\":[1,1],\"anchorPoint\":[0,0],"
        "\"zOrders\":{\"global\":0,\"local\":0}}");
    dumper.ChildList([&](auto&& visit) {
        for (const Scene& scene : scenes)
            for (Zorvid* root : scene.GetRootZorvids()) visit(*root);
    });
    text.push_back('}');
    return text;
}

Json DumpHierarchy(bool onlyVisible, std::array<int, 2> screenSize, const Zorvid* keepAlive) {
    return Json::parse(WriteHierarchy(onlyVisible, screenSize, keepAlive));
}

}  // namespace Tools::Automation
