#pragma once
// Declared for record classes; no routine of the data pool reads it.
#include "core/reflection/MemberAttribute.h"

class NonDataSerializeAttribute : public Framework::Reflection::MemberAttribute {};
