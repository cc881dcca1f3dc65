#pragma once
#include <string>

#include "core/reflection/RefPtr.h"

namespace Framework::Noti {

// A named notification; listeners must not keep it past their call: after dispatch it is
// cleared and may already carry another name and other data.
class INotification : public Framework::RefCounted {
public:
    virtual const std::string& name() const = 0;
    // Hands the notification back to its pool (or drops it) after dispatch.
    virtual void Release() = 0;
};

using NotificationRef = Framework::RefPtr<INotification>;

}  // namespace Framework::Noti
