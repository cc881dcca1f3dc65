#pragma once
// Declared for record classes with a parameter index; no routine of the data pool reads it.
#include <cstdint>

#include "core/reflection/MemberAttribute.h"

class DataPoolParamsAttribute : public Framework::Reflection::MemberAttribute {
public:
    explicit DataPoolParamsAttribute(int32_t index = 0) : paramIndex(index) {}
    int32_t paramIndex;
};
