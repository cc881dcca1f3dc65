/*
 * Hides parameter types behind a common base, so that one blending routine serves every component
 * type by walking two parameter lists index by index. A component lists pointers to its own
 * members, and a profile owns components tagged with their type. The stack keeps two instances per
 * type, one blended and one left at its defaults. A type enters the stack when it is first asked
 * for, and updates refresh only the types already there.
 */
#pragma once
// Post-processing volumes: components of clamped parameters in profiles, placed in the scene by
// volumes with a weight and a priority. The volume stack blends every global volume, lowest
// priority first, into one value per parameter; passes read the stack.
#include <algorithm>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Mathf.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine::Rendering {

class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;
    // In a profile this marks a value that takes part in blending; in the stack it records that
    // some volume set the value in the last blend.
    bool overrideState = false;
    // Moves this value toward other's by t (0..1).
    virtual void Interp(const VolumeParameterBase& other, float t) = 0;
    // Takes over the value only; overrideState is left for the caller to set.
    virtual void CopyValue(const VolumeParameterBase& other) = 0;
};

template <class T>
class VolumeParameter : public VolumeParameterBase {
public:
    explicit VolumeParameter(T v = {}, bool overridden = false) : m_value(v) { overrideState = overridden; }
    const T& value() const { return m_value; }
    virtual void SetValue(T v) { m_value = v; }
    void Override(T v) {
        overrideState = true;
        SetValue(v);
    }
    void CopyValue(const VolumeParameterBase& other) override {
        // The cast is unchecked, so both sides must hold the same T. Lists taken from two
        // instances of one component type meet this at each index.
        m_value = static_cast<const VolumeParameter<T>&>(other).m_value;
    }
    void Interp(const VolumeParameterBase& other, float t) override {
        const T& to = static_cast<const VolumeParameter<T>&>(other).m_value;
        // Floats and colours move by the fraction t: from 2 towards 6 at 0.25 gives 3. Other types
        // cannot be mixed and switch outright once t is above 0. Going through SetValue applies
        // the limits of a derived parameter.
        if constexpr (std::is_same_v<T, float>)
            SetValue(m_value + (to - m_value) * t);
        else if constexpr (std::is_same_v<T, Color>)
            SetValue(Color::LerpUnclamped(m_value, to, t));
        else if (t > 0)
            SetValue(to);
    }

protected:
    T m_value;
};

using FloatParameter = VolumeParameter<float>;
using BoolParameter = VolumeParameter<bool>;
using ColorParameter = VolumeParameter<Color>;

class ClampedFloatParameter : public VolumeParameter<float> {
public:
    // The base is built before min and max, so the start value is clamped with the arguments. min_
    // must not exceed max_, as std::clamp requires.
    ClampedFloatParameter(float v, float min_, float max_, bool overridden = false)
        : VolumeParameter<float>(std::clamp(v, min_, max_), overridden), min(min_), max(max_) {}
    void SetValue(float v) override { m_value = std::clamp(v, min, max); }
    float min, max;
};

class MinFloatParameter : public VolumeParameter<float> {
public:
    MinFloatParameter(float v, float min_, bool overridden = false)
        : VolumeParameter<float>(std::max(v, min_), overridden), min(min_) {}
    void SetValue(float v) override { m_value = std::max(v, min); }
    float min;
};

class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;
    bool active = true;
    virtual bool IsActive() const { return active; }
    virtual bool IsTileCompatible() const { return false; }
    const std::vector<VolumeParameterBase*>& parameters() const { return m_params; }

protected:
    // Derived components list their parameters in their constructors, in declaration order.
    void Register(VolumeParameterBase& p) { m_params.push_back(&p); }

private:
    // Points into the derived object itself, so the entries hold only while that object stays at
    // its address.
    std::vector<VolumeParameterBase*> m_params;
};

// The bloom override of the post-processing stack.
class Bloom : public VolumeComponent {
public:
    Bloom() {
        Register(threshold);
        Register(intensity);
        Register(scatter);
    }
    MinFloatParameter threshold{0.9f, 0};
    MinFloatParameter intensity{0, 0};
    ClampedFloatParameter scatter{0.7f, 0, 1};
    // Zero intensity, which is the default, counts as off even when a volume supplies an active
    // bloom.
    bool IsActive() const override { return active && intensity.value() > 0; }
};

class VolumeProfile {
public:
    // Does not look for an existing T: after a second Add, TryGet still finds the first, while a
    // blend applies both in order.
    template <class T>
    T* Add(bool overrides = false) {
        auto c = std::make_unique<T>();
        if (overrides)
            for (auto* p : c->parameters()) p->overrideState = true;
        // Taken before the move; it stays valid because only ownership moves, not the component.
        T* raw = c.get();
        m_components.push_back({std::type_index(typeid(T)), std::move(c)});
        return raw;
    }
    template <class T>
    T* TryGet() const {
        for (auto& [type, c] : m_components)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    bool Has() const {
        return TryGet<T>() != nullptr;
    }
    const std::vector<std::pair<std::type_index, std::unique_ptr<VolumeComponent>>>& components() const {
        return m_components;
    }

private:
    std::vector<std::pair<std::type_index, std::unique_ptr<VolumeComponent>>> m_components;
};

class Volume : public Component {
public:
    Volume();
    ~Volume() override;
    bool isGlobal = true;
    float weight = 1;
    float priority = 0;
    std::shared_ptr<VolumeProfile> sharedProfile;
    static const std::vector<Volume*>& all();
};

class VolumeStack {
public:
    // The blended component of that type (defaults when no volume sets it), made on first use.
    template <class T>
    T* GetComponent() {
        auto& slot = m_components[std::type_index(typeid(T))];
        if (!slot.current) {
            slot.current = std::make_unique<T>();
            slot.defaults = std::make_unique<T>();
            // Blended at once, so the first caller need not wait for the next Update to read
            // current values.
            Blend(std::type_index(typeid(T)), slot);
        }
        // The pointer stays the same across updates, because a blend writes into current and does
        // not replace it.
        return static_cast<T*>(slot.current.get());
    }
    // Re-blends from every enabled global volume on an active object.
    void Update();

private:
    struct Slot {
        std::unique_ptr<VolumeComponent> current, defaults;
    };
    static void Blend(std::type_index type, Slot& slot);
    std::map<std::type_index, Slot> m_components;
};

class VolumeManager {
public:
    static VolumeManager& instance();
    VolumeStack stack;
    void Update() { stack.Update(); }
};

}  // namespace OrlaxEngine::Rendering
