#pragma once
// Editor mark: the field is shown only when the member `memberName` holds (isEqual) or does not
// hold one of `memberValues`. The running client gives it no behaviour.
#include <string>
#include <utility>
#include <vector>

#include "core/reflection/MemberAttribute.h"
#include "core/reflection/Value.h"

class FieldDependencyAttribute : public Framework::Reflection::MemberAttribute {
public:
    FieldDependencyAttribute(bool isEqual, std::string memberName, std::vector<Framework::Value> memberValues)
        : isEqual(isEqual), memberName(std::move(memberName)), memberValues(std::move(memberValues)) {}

    bool isEqual;
    std::string memberName;
    std::vector<Framework::Value> memberValues;
};
