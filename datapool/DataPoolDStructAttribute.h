#pragma once
// The member is filled by the D-struct reader (CDataPoolHelper::ParseWithDataPoolDStructs).
#include "core/reflection/MemberAttribute.h"

class DataPoolDStructAttribute : public Framework::Reflection::MemberAttribute {};
