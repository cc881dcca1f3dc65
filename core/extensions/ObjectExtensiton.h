#pragma once
// Whether two values are the same, member by member, through the member tables.
#include <vector>

#include "core/reflection/MemberTable.h"
#include "core/reflection/Value.h"

class ObjectExtensiton {
public:
    // Absent equals only absent, except that an empty text or an empty sequence as the first
    // value equals an absent second one (so the comparison is not symmetric). Values of
    // different kinds or run-time types differ; numbers, texts and enums compare exactly (a NaN
    // is the same as a NaN); sequences element by element; objects by the fields their inspector
    // shows, recursively, else by their operator==, else by identity. Cyclic object graphs are
    // outside its use.
    static bool IsSameAs(const Framework::Value& one, const Framework::Value& another);
    template <class T>
    static bool IsSameAs(const T& one, const T& another) {
        const auto& type = Framework::Reflection::TypeOf<T>();
        return IsSameAs(type.Get(&one), type.Get(&another));
    }

    // The fields the inspector shows and stores: public ones and those marked
    // SerializeFieldAttribute, without those marked NonSerializedAttribute or
    // HideInInspectorAttribute, in declaration order.
    static std::vector<const Framework::Reflection::MemberInfo*> FindInspectorFields(
        const Framework::Reflection::MemberTable& table);
};
