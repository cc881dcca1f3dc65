#pragma once
// A pooled tuple read by position without knowing its types. Whoever finishes with one closes
// it, once; closing returns it to its type's pool.
#include "core/reflection/RefPtr.h"
#include "core/reflection/Value.h"

namespace Framework::Utils::NonOrlax {

class ITuple : public Framework::RefCounted {
public:
    virtual int length() const = 0;
    // True from Create until the tuple is closed.
    virtual bool isValid() const = 0;
    // The value at 0 .. length - 1; throws System::IndexOutOfRangeException for any
    // other index.
    virtual Framework::Value Item(int index) const = 0;
    virtual void Close() = 0;
};

using TupleRef = Framework::RefPtr<ITuple>;

}  // namespace Framework::Utils::NonOrlax
