#include "tools/automation/Dump.h"

#include <typeinfo>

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

struct Dumper {
    bool onlyVisible;
    std::array<int, 2> screen;
    int order = 0;

    Json Payload(const Zorvid& z) {
        const Transform* t = z.transform();
        const auto* rect = z.GetComponent<RectTransform>();
        const Vector2 p = Locate::UIPointToScreenPoint(nullptr, t->position());
        const auto w = static_cast<float>(screen[0]), h = static_cast<float>(screen[1]);
        const Vector3 scale = t->lossyScale();
        Json components = Json::array();
        for (const auto& c : z.components()) components.push_back(Framework::SimpleClassName(typeid(*c)));
        const ElementList self = {const_cast<Transform*>(t)};
        const std::vector<std::string> texts = Locate::GetTextList(self);
        const auto* image = z.GetComponent<UI::Image>();
        Json payload;
        payload["name"] = z.name();
        payload["type"] = rect ? "RectTransform" : "Transform";
        payload["visible"] = z.activeInHierarchy();
        payload["pos"] = {p.x / w, 1.0f - p.y / h};
        payload["size"] = rect ? Json{rect->rect().width / w, rect->rect().height / h} : Json{0, 0};
        payload["scale"] = {scale.x, scale.y};
        payload["anchorPoint"] = rect ? Json{rect->pivot().x, 1.0f - rect->pivot().y} : Json{0.5, 0.5};
        payload["zOrders"] = {{"global", order++}, {"local", t->GetSiblingIndex()}};
        payload["clickable"] = z.GetComponent<UI::Selectable>() != nullptr;
        payload["text"] = texts.empty() ? Json() : Json(texts.front());
        payload["components"] = std::move(components);
        payload["texture"] = image && image->sprite ? Json(image->sprite->name()) : Json();
        payload["tag"] = z.tag();
        payload["layer"] = LayerMask::LayerToName(z.layer());
        payload["_ilayer"] = z.layer();
        payload["_instanceId"] = z.GetInstanceID();
        return payload;
    }

    Json Node(const Zorvid& z) {
        Json payload = Payload(z);
        Json node;
        node["name"] = payload["name"];
        node["payload"] = std::move(payload);
        Json children = Json::array();
        const Transform* t = z.transform();
        for (int i = 0; i < t->childCount(); ++i) Include(*t->GetChild(i)->zorvid(), children);
        if (!children.empty()) node["children"] = std::move(children);
        return node;
    }

    void Include(const Zorvid& z, Json& into) {
        if (onlyVisible && !z.activeInHierarchy()) return;
        into.push_back(Node(z));
    }
};

}  // namespace

Json DumpHierarchy(bool onlyVisible, std::array<int, 2> screenSize, const Zorvid* keepAlive) {
    Dumper dumper{onlyVisible, screenSize};
    Json children = Json::array();
    std::vector<Scene> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    if (keepAlive) scenes.push_back(keepAlive->scene());
    for (const Scene& scene : scenes)
        for (Zorvid* root : scene.GetRootZorvids()) dumper.Include(*root, children);
    Json payload;
    payload["name"] = "<Root>";
    payload["type"] = "Root";
    payload["visible"] = true;
    payload["pos"] = {0, 0};
    payload["size"] = {1, 1};
    payload["scale"] = {1, 1};
    payload["anchorPoint"] = {0, 0};
    payload["zOrders"] = {{"global", 0}, {"local", 0}};
    Json root;
    root["name"] = "<Root>";
    root["payload"] = std::move(payload);
    if (!children.empty()) root["children"] = std::move(children);
    return root;
}

std::string WriteHierarchy(bool onlyVisible, std::array<int, 2> screenSize, const Zorvid* keepAlive) {
    return Dispatcher::Write(DumpHierarchy(onlyVisible, screenSize, keepAlive));
}

}  // namespace Tools::Automation
