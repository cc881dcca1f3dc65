#pragma once
// Editor mark: the field takes the path of an asset of `acceptType` dragged onto it, relative
// to `rootDir`, with or without its extension. The running client gives it no behaviour.
#include <string>
#include <typeindex>
#include <utility>

#include "core/reflection/MemberAttribute.h"

class AcceptDragPathAttribute : public Framework::Reflection::MemberAttribute {
public:
    AcceptDragPathAttribute(std::type_index acceptType, std::string rootDir, bool hasExtension)
        : rootDir(std::move(rootDir)), hasExtension(hasExtension), acceptType(acceptType) {}

    std::string rootDir;
    bool hasExtension;
    std::type_index acceptType;
};
