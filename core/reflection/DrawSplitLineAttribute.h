#pragma once
// Editor mark: a labelled split line above the field. The running client gives it no behaviour.
#include <string>
#include <utility>

#include "core/reflection/MemberAttribute.h"

class DrawSplitLineAttribute : public Framework::Reflection::MemberAttribute {
public:
    explicit DrawSplitLineAttribute(std::string label) : label(std::move(label)) {}

    std::string label;
};
