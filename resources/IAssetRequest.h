#pragma once
// Load requests of the asset manager: one shared request per path, reference-counted by the
// loads that are not matched by an unload yet. Failures are states (hasError, error), never
// exceptions. Main thread.
#include <memory>
#include <string>

#include "core/events/Delegate.h"
#include "engine/objects/Object.h"
#include "engine/runtime/Routine.h"

namespace Framework::Asset {

class IAssetRequest;
using AssetRequestPtr = std::shared_ptr<IAssetRequest>;
// Equal when bound to the same object and method (see Framework::Delegate).
using AssetRequestCallback = Framework::Delegate<void(const AssetRequestPtr&)>;

class IAssetRequest {
public:
    virtual ~IAssetRequest() = default;

    // The loaded engine object, null until loaded (and after a failure).
    virtual std::shared_ptr<OrlaxEngine::Object> asset() const = 0;
    // The asset as a T, null when it is none or of another type.
    template <class T>
    std::shared_ptr<T> GetAsset() const {
        return std::dynamic_pointer_cast<T>(asset());
    }
    virtual const std::string& path() const = 0;
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
    virtual bool hasError() const = 0;
    virtual const std::string& error() const = 0;
    virtual void SetError(std::string error) = 0;
    // A flag for holders; the manager does not read it.
    virtual bool isPersist() const = 0;
    virtual void SetIsPersist(bool persist) = 0;
    virtual void Start() = 0;
    // Called once, in the order added, when the request finishes.
    virtual void AddOnFinished(const AssetRequestCallback& callback) = 0;
    virtual void RemoveOnFinished(const AssetRequestCallback& callback) = 0;
    virtual void Dispose() = 0;

    // For routines: co_yield request->Wait() goes on once the request is done.
    virtual OrlaxEngine::WaitUntil Wait() = 0;
};

class IReference {
public:
    virtual ~IReference() = default;
    // 0 while the request holds no asset, and never below 0.
    virtual int referenceCount() const = 0;
    virtual bool HasReference() const = 0;
    virtual void Reference() = 0;
    virtual void UnReference() = 0;
};

class IBundleRequest : public virtual IAssetRequest {
public:
    virtual const std::string& realPath() const = 0;
};

class IBundleAssetRequest : public virtual IAssetRequest {
public:
    virtual std::shared_ptr<IBundleRequest> bundleRequest() const = 0;
};

class IResourceAssetRequest : public virtual IAssetRequest {};
class IEditorAssetRequest : public virtual IAssetRequest {};

}  // namespace Framework::Asset
