#pragma once
// Category of a data-pool value (DataPool::TypeCategory): the table library's own enumeration.
#include "varnhold/Varnhold.h"

using DataPoolTypeCategory = varnhold::TypeCategory;
