#pragma once
// The store's in-app review flow: a review manager on the device asked for the flow, then told to
// launch it. Nothing of the store runs on this machine: the installed review service defaults to
// a recording stand-in whose tasks finish when a test (or the stand-in's own default) finishes
// them. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Routine.h"

namespace SDKFramework {

// One asynchronous store call; done once the store answered.
class StoreReviewTask {
public:
    bool IsDone() const { return m_done; }
    // Set when the call ended with an error.
    std::optional<int> ErrorCode() const { return m_error; }
    // What a successful flow request hands to the launch (the store's review information).
    const std::shared_ptr<const void>& ReviewInfo() const { return m_info; }

    void Succeed(std::shared_ptr<const void> info = nullptr);
    void Fail(int errorCode);

private:
    bool m_done = false;
    std::optional<int> m_error;
    std::shared_ptr<const void> m_info;
};

class IStoreReviewManager {
public:
    virtual ~IStoreReviewManager() = default;
    virtual std::shared_ptr<StoreReviewTask> RequestReviewFlow() = 0;
    virtual std::shared_ptr<StoreReviewTask> LaunchReviewFlow(
        const std::shared_ptr<const void>& reviewInfo) = 0;
};

class IStoreReview {
public:
    virtual ~IStoreReview() = default;
    virtual std::shared_ptr<IStoreReviewManager> CreateManager() = 0;
};

// Records every call; a task finishes on its own (successfully, or with `requestError` for the
// flow request) unless `manual` is set, in which case the test finishes the tasks it reads.
class RecordingStoreReview : public IStoreReview {
public:
    std::shared_ptr<IStoreReviewManager> CreateManager() override;

    bool manual = false;
    std::optional<int> requestError;
    std::vector<std::string> calls;  // "manager", "request", "launch"
    std::vector<std::shared_ptr<StoreReviewTask>> tasks;
    std::vector<std::shared_ptr<const void>> launchedWith;
};

IStoreReview& StoreReview();
// None puts a fresh recording stand-in back.
void InstallStoreReview(std::shared_ptr<IStoreReview> review);

class GoogleInAppReview {
public:
    // Resumed frame by frame by whoever starts it; does nothing until started.
    static OrlaxEngine::Routine Google_Review();
};

}  // namespace SDKFramework
