#pragma once
// The fields of one component record as a template factory reads them into the component it
// builds: typed values, enums by name, assets among the player's resources and object links that
// wait until the whole instance exists (a bundled scene also finds the assets of its own bundle). A value
// that cannot be read, an asset or object that cannot be found leaves the member at its default with one
// warning naming the field; a field no reader asked for is refused the same way. Field forms:
// docs/asset-records.md. Main thread.
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/maths/Color.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Rect.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace OrlaxEngine {

class Renderer;
namespace UI {
class Graphic;
class Selectable;
class Text;
class Toggle;
}  // namespace UI

// Text forms of the values; false leaves out untouched.
bool ParseField(std::string_view s, float& out);
bool ParseField(std::string_view s, int& out);
bool ParseField(std::string_view s, unsigned& out);
bool ParseField(std::string_view s, bool& out);
bool ParseField(std::string_view s, std::string& out);
bool ParseField(std::string_view s, Vector2& out);
bool ParseField(std::string_view s, Vector3& out);
bool ParseField(std::string_view s, Vector4& out);
// Euler angles in degrees, x y z, as a template's rotation.
bool ParseField(std::string_view s, Quaternion& out);
bool ParseField(std::string_view s, Color& out);
bool ParseField(std::string_view s, Rect& out);
// Keys "time value [inTangent outTangent]" separated by ",".
bool ParseField(std::string_view s, AnimationCurve& out);
// Items separated by ",", trimmed.
std::vector<std::string> SplitFieldList(std::string_view s);
template <class T>
bool ParseField(std::string_view s, std::vector<T>& out) {
    std::vector<T> items;
    for (const std::string& item : SplitFieldList(s))
        if (!ParseField(item, items.emplace_back())) return false;
    out = std::move(items);
    return true;
}

class ComponentFields {
public:
    ComponentFields(Zorvid& z, const ComponentRecord& r) : m_zorvid(z), m_record(r) {}

    Zorvid& zorvid() const { return m_zorvid; }
    const ComponentRecord& record() const { return m_record; }

    // True when the field is there and was read into out.
    template <class T>
    bool Get(std::string_view name, T& out) {
        const std::string* v = Take(name);
        if (!v) return false;
        T value{};
        if (ParseField(*v, value)) {
            out = std::move(value);
            return true;
        }
        Warn(name, "cannot read \"" + *v + "\"");
        return false;
    }

    // An enum by one of its names or its number.
    template <class E>
    bool Enum(std::string_view name, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        const std::string* v = Take(name);
        if (!v) return false;
        int number = 0;
        const bool numeric = ParseField(*v, number);
        for (const auto& [text, value] : names)
            if (*v == text || (numeric && number == static_cast<int>(value))) {
                out = value;
                return true;
            }
        Warn(name, "cannot read \"" + *v + "\"");
        return false;
    }

    // An asset by its path among the player's resources, with or without the extension.
    template <class T>
    bool Asset(std::string_view name, std::shared_ptr<T>& out) {
        const std::string* v = Take(name);
        if (!v || v->empty()) return false;
        if (auto asset = Load<T>(*v)) {
            out = std::move(asset);
            return true;
        }
        Warn(name, "no asset at \"" + *v + "\"");
        return false;
    }

    template <class T>
    bool Assets(std::string_view name, std::vector<std::shared_ptr<T>>& out) {
        const std::string* v = Take(name);
        if (!v) return false;
        std::vector<std::shared_ptr<T>> assets;
        for (const std::string& path : SplitFieldList(*v)) {
            assets.push_back(Load<T>(path));
            if (!assets.back()) {
                Warn(name, "no asset at \"" + path + "\"");
                return false;
            }
        }
        out = std::move(assets);
        return true;
    }

    // Every field of that name, an object path, handed over once the instance is complete, with
    // its index among them. The number of such fields.
    int Objects(std::string_view name, std::function<void(int, Transform*)> set);

    // The component of type T (named type in the warning) on the object at the field's path.
    template <class T, class Owner>
    void ComponentAt(std::string_view name, std::string_view type, Owner* owner, void (*set)(Owner&, T*)) {
        std::string warning = Warning(name, "no " + std::string(type) + " there");
        const Ref<Owner> self(owner);
        Objects(name, [self, set, warning](int, Transform* t) {
            Owner* o = self.Get();
            if (!o) return;
            if (T* c = t->zorvid()->template GetComponent<T>())
                set(*o, c);
            else
                LogWarning(warning);
        });
    }

    // An object link into a member: a transform, a Ref to one, a Zorvid, or a component of the
    // member's type on the object at the path (type names it in the warning).
    template <class Owner, class Class, class M>
    void Link(std::string_view name, Owner* owner, M Class::*member, std::string_view type = "") {
        const Ref<Owner> self(owner);
        std::string warning = Warning(name, "no " + std::string(type) + " there");
        Objects(name, [self, member, warning](int, Transform* t) {
            if (Owner* o = self.Get())
                if (!Assign(o->*member, t)) LogWarning(warning);
        });
    }

    // Repeated object links appended to a list member in stored order; a missing one is left out.
    template <class Owner, class Class, class E>
    void LinkList(std::string_view name, Owner* owner, std::vector<E> Class::*member,
                  std::string_view type = "") {
        const Ref<Owner> self(owner);
        std::string warning = Warning(name, "no " + std::string(type) + " there");
        Objects(name, [self, member, warning](int, Transform* t) {
            Owner* o = self.Get();
            if (!o) return;
            E item{};
            if (Assign(item, t))
                (o->*member).push_back(std::move(item));
            else
                LogWarning(warning);
        });
    }

    int Count(std::string_view name) const;

    template <class T>
    T* Add() {
        T* c = nullptr;
        if constexpr (std::is_same_v<T, Transform>) c = m_zorvid.transform();
        if (!c) c = m_zorvid.AddComponent<T>();
        if (bool enabled; Get("enabled", enabled)) c->SetEnabled(enabled);
        return c;
    }

    // Marks a field as read by the factory although it reads it by other means.
    void Accept(std::string_view name) { m_taken.emplace(name); }
    // One warning for each field of the record no reader asked for.
    void RefuseUnread() const;

    void Warn(std::string_view name, const std::string& why) const { LogWarning(Warning(name, why)); }

private:
    const std::string* Take(std::string_view name) {
        m_taken.emplace(name);
        return m_record.Field(name);
    }
    static void LogWarning(const std::string& text);
    // While a bundle's scene is being built: that bundle's asset at path, else null.
    static std::shared_ptr<Object> SceneBundleAsset(std::string_view path, const AssetType& type);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        if (auto asset = SceneBundleAsset(path, AssetType::Of<T>()))
            return std::static_pointer_cast<T>(asset);
        if (auto asset = Resources::Load<T>(path)) return asset;
        const std::size_t dot = path.rfind('.');
        const std::size_t slash = path.rfind('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
        return Resources::Load<T>(std::string_view(path).substr(0, dot));
    }

    static bool Assign(Transform*& out, Transform* t) { return (out = t) != nullptr; }
    static bool Assign(Ref<Transform>& out, Transform* t) {
        out = Ref<Transform>(t);
        return true;
    }
    static bool Assign(Zorvid*& out, Transform* t) { return (out = t->zorvid()) != nullptr; }
    static bool Assign(Ref<Zorvid>& out, Transform* t) {
        out = Ref<Zorvid>(t->zorvid());
        return true;
    }
    template <class C>
    static bool Assign(C*& out, Transform* t) {
        if (C* c = t->zorvid()->template GetComponent<C>()) {
            out = c;
            return true;
        }
        return false;
    }
    template <class C>
    static bool Assign(Ref<C>& out, Transform* t) {
        if (C* c = t->zorvid()->template GetComponent<C>()) {
            out = Ref<C>(c);
            return true;
        }
        return false;
    }

    std::string Warning(std::string_view name, const std::string& why) const;

    Zorvid& m_zorvid;
    const ComponentRecord& m_record;
    std::set<std::string, std::less<>> m_taken;
};

// The fields of the engine's own types, for factories of types derived from them.
void ReadRendererFields(ComponentFields& f, Renderer& r);
void ReadGraphicFields(ComponentFields& f, UI::Graphic& g);
void ReadSelectableFields(ComponentFields& f, UI::Selectable& s);
void ReadTextFields(ComponentFields& f, UI::Text& t);      // with the graphic's
void ReadToggleFields(ComponentFields& f, UI::Toggle& t);  // with the selectable's

// The component types one module lets templates name, undone together. A type goes by its
// qualified name ("OrvaneOcean.OceanProjectedGrid") and, unless told otherwise, by the class name
// after the last "." as well.
class ComponentRegistrations {
public:
    template <class T>
    void Add(std::string_view qualified, void (*read)(ComponentFields&, T&), bool shortName = true) {
        Add(qualified, Moldel::ComponentFactory([read](Zorvid& z, const ComponentRecord& r) {
                ComponentFields f(z, r);
                T* c = f.Add<T>();
                if (read) read(f, *c);
                f.RefuseUnread();
            }),
            shortName);
    }
    void Add(std::string_view qualified, Moldel::ComponentFactory factory, bool shortName = true);
    // Unregisters every name added, in any order of modules.
    void RemoveAll();
    const std::vector<std::string>& names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

}  // namespace OrlaxEngine
