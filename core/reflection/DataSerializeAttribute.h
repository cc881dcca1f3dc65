#pragma once
// The member is written to and read from data: XML attributes (CXmlHelper) and data-pool
// records.
#include "core/reflection/MemberAttribute.h"

class DataSerializeAttribute : public Framework::Reflection::MemberAttribute {};
