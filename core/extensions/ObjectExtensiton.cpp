/*
 * Compares two values recursively. IsSameAs settles nulls and kinds, then passes pairs of packed
 * arrays to SamePacked and objects to SameObjects, which calls IsSameAs again for the inspector
 * fields. For types with a member table, a field that FindInspectorFields leaves out can therefore
 * differ without making the objects differ.
 */
#include "core/extensions/ObjectExtensiton.h"

#include <cmath>

using Framework::Value;
using Framework::ValueArray;
using Framework::ValueKind;
using namespace Framework::Reflection;

namespace {

bool SameObjects(const Value& one, const Value& another) {
    const Framework::ObjectBox* a = one.GetBox();
    const Framework::ObjectBox* b = another.GetBox();
    if (a->Type() != b->Type()) return false;
    const TypeInfo* boxType = FindType(a->Type());
    // Without type information, only the very same box counts as the same.
    if (!boxType) return a == b;
    const auto [typeA, objA] = boxType->Resolve(one);
    const auto [typeB, objB] = boxType->Resolve(another);
    if (!typeA || !typeB) return objA == objB;
    // The box types matched above, but the types they resolve to can still differ.
    if (typeA != typeB) return false;
    if (objA == objB) return true;
    // The member table takes precedence over Equals. A table without inspector fields makes any
    // two objects of that type the same.
    if (const MemberTable* table = typeA->Members()) {
        for (const MemberInfo* f : ObjectExtensiton::FindInspectorFields(*table))
            if (!ObjectExtensiton::IsSameAs(f->GetValue(objA), f->GetValue(objB))) return false;
        return true;
    }
    return typeA->Equals(objA, objB);
}

bool SamePacked(const Framework::PackedArray& a, const Framework::PackedArray& b) {
    using Element = Framework::PackedArray::Element;
    if (a.size() != b.size()) return false;
    // Comes before the element check, so two empty arrays are the same whatever their element
    // types.
    if (a.size() == 0) return true;
    if (a.element != b.element) return false;
    // Relies on the order of Element: kinds up to Int are compared through ints, later ones
    // through reals.
    if (a.element <= Element::Int) return a.ints == b.ints;
    for (std::size_t i = 0; i < a.reals.size(); ++i) {
        const double x = a.reals[i], y = b.reals[i];
        if (x != y && !(std::isnan(x) && std::isnan(y))) return false;
    }
    return true;
}

}  // namespace

bool ObjectExtensiton::IsSameAs(const Value& one, const Value& another) {
    // The order of the arguments matters here: null against an empty string gives false, while an
    // empty string against null gives true.
    if (one.IsNull()) return another.IsNull();
    if (another.IsNull()) {
        switch (one.Kind()) {
            case ValueKind::String:
                return one.AsString().empty();
            case ValueKind::Bytes:
                return one.GetBytes()->empty();
            case ValueKind::Array:
                return one.GetArray()->empty();
            default:
                return false;
        }
    }
    if (one.Kind() != another.Kind()) return false;
    switch (one.Kind()) {
        case ValueKind::Float:
            // Precision is part of the value: 1.5f and the double 1.5 differ.
            if (one.IsSinglePrecision() != another.IsSinglePrecision()) return false;
            if (std::isnan(one.AsDouble()) && std::isnan(another.AsDouble())) return true;
            return one.AsDouble() == another.AsDouble();
        case ValueKind::Bytes:
            return *one.GetBytes() == *another.GetBytes();
        case ValueKind::Array: {
            // A pair with only one packed side falls through to the element walk below.
            if (const auto* packed = one.GetPacked())
                if (const auto* other = another.GetPacked()) return SamePacked(*packed, *other);
            const ValueArray& a = *one.GetArray();
            const ValueArray& b = *another.GetArray();
            for (std::size_t i = 0;; ++i) {
                // Tests for an end before reading either side: {1, 2} against {1, 2, 3} stops at i
                // = 2 and gives false.
                if (i == a.size() || i == b.size()) return a.size() == b.size();
                if (!IsSameAs(a[i], b[i])) return false;
            }
        }
        case ValueKind::Object:
            return SameObjects(one, another);
        default:
            return one == another;
    }
}

std::vector<const MemberInfo*> ObjectExtensiton::FindInspectorFields(const MemberTable& table) {
    std::vector<const MemberInfo*> fields;
    for (const MemberInfo& f : table.Fields()) {
        // Tested first, so these marks win over public access and SerializeFieldAttribute.
        if (f.HasMark<NonSerializedAttribute>() || f.HasMark<HideInInspectorAttribute>()) continue;
        if (!f.IsPublic() && !f.HasMark<SerializeFieldAttribute>()) continue;
        fields.push_back(&f);
    }
    return fields;
}
