#pragma once
// Base of a singleton component: its instance lives on a scene object of its own, named after
// the class's full name ("Orvane.DynamicBones.DynamicBoneManager") and kept across scene loads.
//   class DynamicBoneManager : public SingletonQuillet<DynamicBoneManager> { ... };
#include <mutex>

#include "core/reflection/TypeName.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Orvane::Framework {

template <class T>
class SingletonQuillet : public OrlaxEngine::Component {
public:
    // Creates the object when there is none (a destroyed one counts as none) under the type's
    // lock. Every call takes the lock: the weak handle may not be read while another thread
    // writes it.
    static T* GetInstance() {
        std::lock_guard lock(syslock);
        if (T* existing = _instance.Get()) return existing;
        OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create(::Framework::FullClassName<T>());
        OrlaxEngine::Object::DontDestroyOnLoad(holder);
        T* created = holder->AddComponent<T>();
        _instance = created;
        return created;
    }

    // Set-up and tear-down of the subclass; the base calls neither.
    virtual void Init() = 0;
    virtual void Final() = 0;

private:
    static inline OrlaxEngine::Ref<T> _instance;
    static inline std::mutex syslock;
};

}  // namespace Orvane::Framework
