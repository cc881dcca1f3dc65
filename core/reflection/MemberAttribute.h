#pragma once
// Marks on the members of a described record (see MemberTable.h). A mark is an object of a
// class derived from MemberAttribute; it has no behaviour of its own, code that walks a member
// table asks a member for the marks it cares about.
namespace Framework::Reflection {

class MemberAttribute {
public:
    virtual ~MemberAttribute() = default;
};

// The engine's three field marks, as the inspector reads them: a field that is not stored, a
// field that is stored but not shown, and a non-public field that is stored and shown.
class NonSerializedAttribute : public MemberAttribute {};
class HideInInspectorAttribute : public MemberAttribute {};
class SerializeFieldAttribute : public MemberAttribute {};

}  // namespace Framework::Reflection
