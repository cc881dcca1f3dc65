/*
 * Registers the commands that a remote driver calls by name, each a handler from JSON parameters
 * to a JSON reply. Most handlers turn their first parameter into a list of elements with ByLocator
 * or ById and pass it to a Locate function. Commands that only act reply with null, and bad
 * parameters or missing objects leave a handler as exceptions.
 */
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/events/GameEventManager.h"
#include "core/extensions/RectTransformExtensions.h"
#include "core/reflection/NumberText.h"
#include "core/reflection/Value.h"
#include "engine/events/EventData.h"
#include "engine/events/EventHandlers.h"
#include "engine/events/EventSystem.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIRectTransform.h"
#include "scriptapi/Util.h"
#include "tools/automation/Locate.h"
#include "tools/automation/TavrinServer.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

namespace {

// The result refers into params and lives no longer than it does. The size check is needed because
// indexing a const Json array past its end is undefined. An explicit null in the slot counts as
// present.
const Json& Param(const Json& params, std::size_t i) {
    if (!params.is_array() || params.size() <= i)
        throw std::invalid_argument("missing parameter " + std::to_string(i));
    return params[i];
}

int IntegerParam(const Json& params, std::size_t i) {
    return WholeNumber(Param(params, i));
}

// The list is itself the first parameter, as in [["a","b"]]. All entries are converted before the
// caller sees any, so [["a",5]] throws before "a" has been acted on.
std::vector<std::string> Texts(const Json& params) {
    const Json& list = Param(params, 0);
    if (!list.is_array()) throw std::invalid_argument("expected [array of texts]");
    std::vector<std::string> out;
    for (const Json& t : list) out.push_back(t.get<std::string>());
    return out;
}

// Checks only that the locator is an object. One without a known key gives an empty list, which
// list readers answer with [].
ElementList ByLocator(const Json& params) {
    const Json& loc = Param(params, 0);
    if (!loc.is_object()) throw std::invalid_argument("expected a locator object");
    return Locate::LocateTransform(loc);
}

// Expects [[12,15],"a>b"]. The path is required but may be empty, which selects the objects with
// those ids themselves.
ElementList ById(const Json& params) {
    const Json& list = Param(params, 0);
    if (!list.is_array()) throw std::invalid_argument("expected [array of instance ids]");
    std::vector<int> ids;
    for (const Json& id : list) ids.push_back(WholeNumber(id));
    return Locate::GetTransformListByInstanceID(ids, Param(params, 1).get<std::string>());
}

// Each reader exists in a locator form and an id form ("<name>" and "<name>ById").
template <class Read>
void RegisterBoth(Dispatcher& rpc, const std::string& name, const std::string& idName, Read read) {
    rpc.Register(name, [read](const Json& params) -> Json { return Json(read(ByLocator(params))); });
    rpc.Register(idName, [read](const Json& params) -> Json { return Json(read(ById(params))); });
}

// Takes a locator, a target name and an action. The locator only supplies the screen point; the
// event goes to the first object under that point whose name equals the target, which may be a
// different object.
void RayInput(const Json& params) {
    const Json& loc = Param(params, 0);
    const ElementList list = ByLocator(params);
    if (list.empty()) throw std::runtime_error("NotFound: nothing located");
    const std::string target = Param(params, 1).get<std::string>();
    const std::string action = Param(params, 2).get<std::string>();
    // Only the first located element counts; further matches are ignored.
    Element e = list.front();
    Vector2 point = Locate::UIPointToScreenPoint(Locate::FindCamera(Locate::DEFAULT_CAMERA), e->position());
    if (loc.contains("focus")) {
        const Json& focusJson = loc["focus"];
        if (!focusJson.is_array() || focusJson.size() != 2)
            throw std::invalid_argument("focus needs two numbers");
        const float focus[] = {FiniteNumber(focusJson[0]), FiniteNumber(focusJson[1])};
        auto* rect = e->zorvid()->GetComponent<RectTransform>();
        const Vector2 size = rect ? RectTransformExtensions::GetSize(rect) : Vector2{};
        // A focus of [0.5,0.5] leaves the point alone. On an element 200 wide, [0.25,0.5] adds
        // (0.5 - 0.25) * 200 = 50 to x and nothing to y.
        point.x += (0.5f - focus[0]) * size.x;
        point.y += (focus[1] - 0.5f) * size.y;
    }
    EventSystems::EventSystem* system = EventSystems::EventSystem::current();
    if (!system) throw std::runtime_error("NullReference: no event system");
    EventSystems::PointerEventData data;
    data.position = point;
    std::vector<EventSystems::RaycastResult> hits;
    system->RaycastAll(data, hits);
    // Hits are tried in the order RaycastAll left them. An object with another name does not block
    // the target; it is logged and passed over. If no hit matches, the command ends without an
    // error.
    for (const EventSystems::RaycastResult& hit : hits) {
        Zorvid* z = hit.zorvid.Get();
        if (!z) continue;
        Debug::Log(z->name());
        if (z->name() != target) continue;
        if (action == "up")
            EventSystems::ExecuteEvents::Execute<EventSystems::IPointerUpHandler>(z, data);
        else if (action == "down")
            EventSystems::ExecuteEvents::Execute<EventSystems::IPointerDownHandler>(z, data);
        else if (action == "click")
            EventSystems::ExecuteEvents::Execute<EventSystems::IPointerClickHandler>(z, data);
        // The first hit with the right name ends the search, even when the action is none of the
        // three and nothing was executed.
        return;
    }
}

}  // namespace

// Turns a script result of varying kind into a whole count. Kinds without a numeric reading throw
// instead of counting as zero.
std::int64_t ToCount(const Framework::Value& value) {
    switch (value.Kind()) {
        case Framework::ValueKind::Null:  // reads as 0
        case Framework::ValueKind::Int:
            return value.AsInt();
        case Framework::ValueKind::Bool:
            return value.AsBool();
        case Framework::ValueKind::Float: {
            // Half-way values go to the even neighbour; 2^63 itself is already out of range.
            const double rounded = std::nearbyint(value.AsDouble());
            // The cast is undefined outside this range, so the test has to come first. NaN fails
            // both comparisons and ends in the exception too.
            if (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)
                return static_cast<std::int64_t>(rounded);
            throw System::OverflowException("Value was either too large or too small for an Int64.");
        }
        case Framework::ValueKind::String:
            return Framework::ParseInteger<std::int64_t>(value.AsString());
        default:
            throw std::invalid_argument("a count cannot be read from " + value.ToString());
    }
}

// Several handlers capture server or manager by reference, so both must outlive the last call made
// through the dispatcher.
void RegisterGameCommands(TavrinServer& server, TavrinManager& manager) {
    Dispatcher& rpc = server.rpc();
    rpc.Register("GetOrvaneInfo", [](const Json&) -> Json { return "v1.0"; });
    rpc.Register("CMD", [](const Json& params) -> Json {
        // Each text becomes an event of its own, with the text as the single argument, sent in
        // list order.
        for (const std::string& text : Texts(params))
            GameEventManager::Instance().SendEvent("TAVRIN_CMD",
                                                   Framework::ValueArray{Framework::Value(text)});
        return nullptr;
    });
    rpc.Register("LuaConsole", [](const Json& params) -> Json {
        for (const std::string& text : Texts(params)) Orvane::Lua::Util::ExecuteLuaSnippets(text);
        return nullptr;
    });
    rpc.Register("Screenshot", [&server](const Json& params) -> Json {
        return server.Screenshot(IntegerParam(params, 0), IntegerParam(params, 1), IntegerParam(params, 2),
                                 IntegerParam(params, 3));
    });
    rpc.Register("SetText", [](const Json& params) -> Json {
        Locate::SetTextList(ByLocator(params), Param(params, 1).get<std::string>());
        return nullptr;
    });
    rpc.Register("GetText",
                 [](const Json& params) -> Json { return Locate::GetTextList(ByLocator(params)); });
    rpc.Register("GetSliderValue",
                 [](const Json& params) -> Json { return Locate::GetSliderValueList(ByLocator(params)); });
    rpc.Register("GetImgName",
                 [](const Json& params) -> Json { return Locate::GetImgNameList(ByLocator(params)); });
    rpc.Register("GetName",
                 [](const Json& params) -> Json { return Locate::GetNameList(ByLocator(params)); });
    rpc.Register("GetPosition", [&server](const Json& params) -> Json {
        const Json& loc = Param(params, 0);
        // A locator may name its own camera. One that is not an object falls through to the
        // default here and is then refused by ByLocator.
        const std::string camera = loc.is_object() && loc.contains("camera")
                                       ? loc["camera"].get<std::string>()
                                       : std::string(Locate::DEFAULT_CAMERA);
        return Locate::GetPositionList(ByLocator(params), server.screenSize(), Locate::FindCamera(camera));
    });
    rpc.Register("GetSize",
                 [](const Json& params) -> Json { return Locate::GetSizeList(ByLocator(params)); });
    rpc.Register("SetTextById", [](const Json& params) -> Json {
        // The text sits at index 2 because ById already uses index 1 for the path; the locator
        // form has it at index 1.
        Locate::SetTextList(ById(params), Param(params, 2).get<std::string>());
        return nullptr;
    });
    rpc.Register("GetTextById", [](const Json& params) -> Json { return Locate::GetTextList(ById(params)); });
    rpc.Register("GetSliderValueById",
                 [](const Json& params) -> Json { return Locate::GetSliderValueList(ById(params)); });
    rpc.Register("GetImgNameById",
                 [](const Json& params) -> Json { return Locate::GetImgNameList(ById(params)); });
    rpc.Register("GetNameById", [](const Json& params) -> Json { return Locate::GetNameList(ById(params)); });
    rpc.Register("GetPositionById", [&server](const Json& params) -> Json {
        // The id form has no locator that could carry a camera name, so the default camera is
        // used.
        return Locate::GetPositionList(ById(params), server.screenSize(),
                                       Locate::FindCamera(Locate::DEFAULT_CAMERA));
    });
    rpc.Register("GetSizeById", [](const Json& params) -> Json { return Locate::GetSizeList(ById(params)); });
    const auto ids = [](const ElementList& list) { return Locate::GetInstanceIDList(list); };
    // Two siblings give the same parent id twice, and an element without a parent makes
    // GetInstanceIDList throw.
    const auto parentIds = [](const ElementList& list) {
        return Locate::GetInstanceIDList(Locate::GetParentTransformList(list));
    };
    RegisterBoth(rpc, "GetObjectId", "GetOffspringIdById", ids);
    // This uses the same reader as GetObjectId, so the path decides what is listed: an empty last
    // segment, as in "a>b>", selects the active children of b.
    RegisterBoth(rpc, "GetChildrenId", "GetChildrenIdById", ids);
    RegisterBoth(rpc, "GetParentId", "GetParentIdById", parentIds);
    rpc.Register("GetItemCount", [](const Json& params) -> Json {
        Json out = Json::array();
        for (const std::string& key : Texts(params)) {
            // The check keeps key[0] - '0' within 0 to 9. The key "30012" is passed on as the
            // number 3 and the full text "30012".
            if (key.empty() || key[0] < '0' || key[0] > '9')
                throw std::invalid_argument("item key must start with a digit: " + key);
            const Framework::Value args[] = {Framework::Value(key[0] - '0'), Framework::Value(key)};
            auto result = Orvane::Lua::Util::CallFunctionLazy("UIHelp.GetCommonCount2Number", args);
            if (!result || result->empty())
                throw std::runtime_error("UIHelp.GetCommonCount2Number returned nothing");
            // Only the first returned value is used, so the reply holds one count per key in the
            // order asked.
            out.push_back(ToCount((*result)[0]));
        }
        return out;
    });
    RegisterBoth(rpc, "GetToggleIsOn", "GetToggleIsOnById",
                 [](const ElementList& list) { return Locate::GetToggleIsOnList(list); });
    rpc.Register("SetBtnEnabled", [](const Json& params) -> Json {
        // Read before anything is located, so a missing or non-boolean flag throws with no button
        // changed.
        const bool on = Param(params, 1).get<bool>();
        for (Element e : ByLocator(params))
            for (UI::Button* button : e->zorvid()->GetComponentsInChildren<UI::Button>(true))
                button->SetEnabled(on);
        return nullptr;
    });
    rpc.Register("SetDropdownValue", [](const Json& params) -> Json {
        const int value = IntegerParam(params, 1);
        for (Element e : ByLocator(params)) {
            auto* dropdown = e->zorvid()->GetComponent<UI::Dropdown>();
            // Elements are handled one by one, so dropdowns earlier in the list keep their new
            // value when a later element throws.
            if (!dropdown)
                throw std::runtime_error("MissingComponent: " + e->zorvid()->name() + " has no Dropdown");
            dropdown->SetValue(value);
        }
        return nullptr;
    });
    rpc.Register("GetDropdownValue", [](const Json& params) -> Json {
        const ElementList list = ByLocator(params);
        // -1 means that nothing was located; an element without a dropdown is an error instead.
        if (list.empty()) return -1;
        auto* dropdown = list.front()->zorvid()->GetComponent<UI::Dropdown>();
        if (!dropdown) throw std::runtime_error("MissingComponent: no Dropdown");
        return dropdown->value();
    });
    rpc.Register("ClickButton", [](const Json& params) -> Json {
        for (Element e : ByLocator(params)) {
            auto* button = e->zorvid()->GetComponent<UI::Button>();
            if (!button)
                throw std::runtime_error("MissingComponent: " + e->zorvid()->name() + " has no Button");
            // Invokes the callback directly without a raycast, so a button covered by another
            // element still responds, unlike with RayInput.
            button->onClick.Invoke();
        }
        return nullptr;
    });
    rpc.Register("RayInput", [](const Json& params) -> Json {
        RayInput(params);
        return nullptr;
    });
    rpc.Register("CustomCMD", [&server, &manager](const Json& params) -> Json {
        // Other texts are ignored without an error, and so is "autofish" while no addAutoFishing
        // callback is set.
        for (const std::string& text : Texts(params))
            if (text == "autofish" && server.addAutoFishing) server.addAutoFishing(*manager.zorvid());
        return nullptr;
    });
}

}  // namespace Tools::Automation
