#pragma once
// A pool of engine objects grouped by a text tag: one template per tag (registered, or loaded
// with the tag as asset path) and a first-in first-out queue of free instances made from it.
// Free scene objects wait inactive under the shared root "CObjectPool_Root"; handed-out ones are
// active root objects kept across scene loads. Main thread only.
//
// Reference balance: a template the pool loaded holds one asset reference of its tag, given back
// once by Release or ReleaseAll; a template a caller registered holds none of the pool's.
// ReleaseAll also destroys the instances that are handed out: callers must not keep them.
#include <concepts>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/logging/CLogger.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Material.h"
#include "resources/AssetManager.h"

namespace Gameplay {

// How a pool makes instances of T: the template loaded for a tag, the instantiation, and what
// the pool holds an instance by (`Handle`, also what Get hands out).
template <class T>
struct ObjectPoolTraits;

// Scene objects: copies of a model, owned by the scene.
template <>
struct ObjectPoolTraits<OrlaxEngine::Zorvid> {
    using Template = OrlaxEngine::Moldel;
    using Handle = OrlaxEngine::Zorvid*;
    static Handle Instantiate(const Template& t) { return t.Instantiate(); }
};

// Components: the component of that kind on the root of a fresh copy of the model.
template <class T>
requires std::derived_from<T, OrlaxEngine::Component>
struct ObjectPoolTraits<T> {
    using Template = OrlaxEngine::Moldel;
    using Handle = T*;
    static Handle Instantiate(const Template& t) {
        OrlaxEngine::Zorvid* z = t.Instantiate();
        T* c = z ? z->GetComponent<T>() : nullptr;
        if (z && !c) OrlaxEngine::Object::DestroyImmediate(z);  // the model has no such component
        return c;
    }
};

// Materials: copies of the template; nothing else owns them, so the pool and its callers share.
template <>
struct ObjectPoolTraits<OrlaxEngine::Material> {
    using Template = OrlaxEngine::Material;
    using Handle = std::shared_ptr<OrlaxEngine::Material>;
    static Handle Instantiate(const Template& t) { return std::make_shared<OrlaxEngine::Material>(t); }
};

namespace detail {
// The shared root: the existing "CObjectPool_Root", else a new one; kept across scene loads.
OrlaxEngine::Zorvid* ObjectPoolRoot();
}  // namespace detail

template <class T>
class CObjectPool {
public:
    using Template = typename ObjectPoolTraits<T>::Template;
    using Handle = typename ObjectPoolTraits<T>::Handle;
    static constexpr bool kSceneObject = std::is_same_v<T, OrlaxEngine::Zorvid>;

    CObjectPool() : m_root(detail::ObjectPoolRoot()) {}

    void RegisterPool(std::string_view tag, std::shared_ptr<Template> tpl) {
        if (!tpl) throw std::invalid_argument("CObjectPool -> template can't be null : " + std::string(tag));
        auto it = m_templateDict.find(tag);
        if (it == m_templateDict.end())
            m_templateDict.emplace(std::string(tag), std::move(tpl));
        else if (!Exists(it->second))
            it->second = std::move(tpl);  // the first registration stays while it exists
    }

    bool HasRegistered(std::string_view tag) const {
        auto it = m_templateDict.find(tag);
        return it != m_templateDict.end() && Exists(it->second);
    }

    void Warmup(std::string_view tag, int amount) {
        std::deque<Held>& queue = *GetPool(tag, true);
        std::shared_ptr<Template> tpl = GetTemplate(tag);
        if (!tpl) return;  // logged; nothing to make instances of
        for (int i = 0; i < amount; ++i) {
            Handle obj = ObjectPoolTraits<T>::Instantiate(*tpl);
            if (!obj) return;
            if constexpr (kSceneObject) {
                obj->SetActive(false);
                if (m_root) obj->transform()->SetParent(m_root->transform(), false);
                OrlaxEngine::Object::DontDestroyOnLoad(obj);
            }
            queue.emplace_back(std::move(obj));
        }
    }

    Handle Get(std::string_view tag, bool autoIncrease = true) {
        std::deque<Held>& queue = *GetPool(tag, true);
        Handle candidate{};
        if (!queue.empty()) {
            candidate = HandleOf(queue.front());
            queue.pop_front();
        } else if (autoIncrease) {
            if (std::shared_ptr<Template> tpl = GetTemplate(tag))
                candidate = ObjectPoolTraits<T>::Instantiate(*tpl);
        }
        if (!candidate || !candidate->IsAlive()) return Handle{};
        const int id = candidate->GetInstanceID();
        if (m_outPoolRecords.count(id))
            throw std::logic_error("CObjectPool -> object already in records : " + std::string(tag));
        m_outPoolRecords.emplace(id, OutRecord{Held(candidate), std::string(tag)});
        if constexpr (kSceneObject) {
            candidate->SetActive(true);
            candidate->transform()->SetParent(nullptr, true);
            OrlaxEngine::Object::DontDestroyOnLoad(candidate);
        }
        return candidate;
    }

    void Return(T* obj) {
        if (!obj || !obj->IsAlive()) return;
        if constexpr (kSceneObject) {
            obj->SetActive(false);
            if (m_root) obj->transform()->SetParent(m_root->transform(), true);
        }
        auto rec = m_outPoolRecords.find(obj->GetInstanceID());
        if (rec == m_outPoolRecords.end()) return;
        Held held = std::move(rec->second.obj);
        const std::string tag = std::move(rec->second.tag);
        m_outPoolRecords.erase(rec);
        if (auto* queue = GetPool(tag, false))
            queue->push_back(std::move(held));
        else
            OrlaxEngine::Object::Destroy(obj);
    }
    void Return(const std::shared_ptr<T>& obj) requires(!std::is_pointer_v<Handle>) { Return(obj.get()); }

    void Release(std::string_view tag) {
        if (auto it = m_templateDict.find(tag); it != m_templateDict.end()) m_templateDict.erase(it);
        if (auto it = m_poolDict.find(tag); it != m_poolDict.end()) {
            for (auto& free : it->second) OrlaxEngine::Object::Destroy(PtrOf(free));
            m_poolDict.erase(it);
        }
        // Only a reference the pool took goes back: over-release would unload assets in use.
        if (auto it = m_loadedTags.find(tag); it != m_loadedTags.end()) {
            m_loadedTags.erase(it);
            Framework::Asset::AssetManager::Instance().UnloadAsset(tag);
        }
    }

    void ReleaseAll() {
        for (auto& [id, rec] : m_outPoolRecords) OrlaxEngine::Object::Destroy(PtrOf(rec.obj));
        m_outPoolRecords.clear();
        for (auto& [tag, queue] : m_poolDict)
            for (auto& free : queue) OrlaxEngine::Object::Destroy(PtrOf(free));
        m_poolDict.clear();
        for (const std::string& tag : m_loadedTags)
            Framework::Asset::AssetManager::Instance().UnloadAsset(tag);
        m_loadedTags.clear();
        m_templateDict.clear();
    }

    // For inspection.
    std::size_t FreeCount(std::string_view tag) const {
        auto it = m_poolDict.find(tag);
        return it == m_poolDict.end() ? 0 : it->second.size();
    }
    std::size_t OutCount() const { return m_outPoolRecords.size(); }
    OrlaxEngine::Zorvid* root() const { return m_root.Get(); }

private:
    // Scene-owned kinds are watched, so a destroyed instance reads as gone; others are owned.
    using Held = std::conditional_t<std::is_pointer_v<Handle>, OrlaxEngine::Ref<T>, Handle>;
    static T* PtrOf(const Held& h) {
        if constexpr (std::is_pointer_v<Handle>)
            return h.Get();
        else
            return h.get();
    }
    static Handle HandleOf(const Held& h) {
        if constexpr (std::is_pointer_v<Handle>)
            return h.Get();
        else
            return h;
    }

    struct OutRecord {
        Held obj;
        std::string tag;
    };

    static bool Exists(const std::shared_ptr<Template>& t) { return t && t->IsAlive(); }

    std::deque<Held>* GetPool(std::string_view tag, bool autoCreate) {
        auto it = m_poolDict.find(tag);
        if (it != m_poolDict.end()) return &it->second;
        if (!autoCreate) return nullptr;
        return &m_poolDict.emplace(std::string(tag), std::deque<Held>{}).first->second;
    }

    std::shared_ptr<Template> GetTemplate(std::string_view tag) {
        if (auto it = m_templateDict.find(tag); it != m_templateDict.end() && Exists(it->second))
            return it->second;
        auto& assets = Framework::Asset::AssetManager::Instance();
        Framework::Asset::AssetRequestPtr request = assets.LoadAsset<Template>(tag);
        if (!request) {
            Framework::Log::CLogger::LogError("get request failed : " + std::string(tag));
            return nullptr;
        }
        if (!request->error().empty()) {
            Framework::Log::CLogger::LogError(request->error());
            return nullptr;
        }
        std::shared_ptr<Template> tpl = request->GetAsset<Template>();
        if (!tpl) {
            assets.UnloadAsset(tag);  // not a template of this pool's kind: keep no reference
            return nullptr;
        }
        m_loadedTags.emplace(tag);
        m_templateDict.erase(std::string(tag));
        RegisterPool(tag, tpl);
        return tpl;
    }

    std::map<std::string, std::shared_ptr<Template>, std::less<>> m_templateDict;
    std::map<std::string, std::deque<Held>, std::less<>> m_poolDict;
    std::unordered_map<int, OutRecord> m_outPoolRecords;  // by instance id
    std::set<std::string, std::less<>> m_loadedTags;      // tags whose template holds a reference
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> m_root;
};

}  // namespace Gameplay
