#pragma once
// Undo actions for one data member of an object, written through its member table: a field
// (FieldUndoAction) or a property's setter (PropertyUndoAction). Consecutive edits of the same
// member of the same object merge into one step that keeps the oldest value; an edit back to
// that value cancels the step.
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/reflection/MemberTable.h"
#include "core/reflection/Value.h"
#include "devtools/editor/BaseUndoAction.h"

namespace Tools {

namespace detail {
template <class T>
const Framework::Reflection::MemberInfo& MemberOf(std::string_view name, bool field) {
    for (const auto& m : T::Reflect().Members())
        if (m.Name() == name && m.IsField() == field) return m;
    throw std::invalid_argument(std::string(field ? "no field " : "no property ") + std::string(name) +
                                " in " + Framework::Reflection::TypeOf<T>().FullName());
}
}  // namespace detail

class FieldUndoAction : public BaseUndoAction {
public:
    // `target` points to an object of the class whose table holds `fieldInfo`; it is compared
    // by identity. The previous value comes before the new one.
    FieldUndoAction(void* target, const Framework::Reflection::MemberInfo& fieldInfo,
                    Framework::Value origValue, Framework::Value value)
        : target(target), fieldInfo(&fieldInfo), value(std::move(value)), origValue(std::move(origValue)) {}
    template <Framework::Reflection::Described T>
    FieldUndoAction(T& target, std::string_view field, Framework::Value origValue, Framework::Value value)
        : FieldUndoAction(&target, detail::MemberOf<T>(field, true), std::move(origValue), std::move(value)) {
    }

    void Undo() override;
    void Redo() override;
    std::int32_t Merge(IUndoAction& newer) override;

    void* target;
    const Framework::Reflection::MemberInfo* fieldInfo;
    Framework::Value value;
    Framework::Value origValue;
};

class PropertyUndoAction : public BaseUndoAction {
public:
    PropertyUndoAction(void* target, const Framework::Reflection::MemberInfo& propertyInfo,
                       Framework::Value origValue, Framework::Value value)
        : target(target),
          propertyInfo(&propertyInfo),
          value(std::move(value)),
          origValue(std::move(origValue)) {}
    template <Framework::Reflection::Described T>
    PropertyUndoAction(T& target, std::string_view property, Framework::Value origValue,
                       Framework::Value value)
        : PropertyUndoAction(&target, detail::MemberOf<T>(property, false), std::move(origValue),
                             std::move(value)) {}

    void Undo() override;
    void Redo() override;
    std::int32_t Merge(IUndoAction& newer) override;

    void* target;
    const Framework::Reflection::MemberInfo* propertyInfo;
    Framework::Value value;
    Framework::Value origValue;
};

}  // namespace Tools
