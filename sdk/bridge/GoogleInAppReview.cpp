#include "sdk/bridge/GoogleInAppReview.h"

#include "engine/runtime/Debug.h"

namespace SDKFramework {
namespace {

std::shared_ptr<IStoreReview>& Installed() {
    static std::shared_ptr<IStoreReview> review;
    return review;
}

// The installed service, the recording stand-in when none is.
const std::shared_ptr<IStoreReview>& Current() {
    auto& review = Installed();
    if (!review) review = std::make_shared<RecordingStoreReview>();
    return review;
}

class RecordingManager : public IStoreReviewManager {
public:
    explicit RecordingManager(RecordingStoreReview& owner) : m_owner(owner) {}

    std::shared_ptr<StoreReviewTask> RequestReviewFlow() override {
        auto task = Add("request");
        if (!m_owner.manual) {
            if (m_owner.requestError)
                task->Fail(*m_owner.requestError);
            else
                task->Succeed(std::make_shared<int>(0));
        }
        return task;
    }

    std::shared_ptr<StoreReviewTask> LaunchReviewFlow(
        const std::shared_ptr<const void>& reviewInfo) override {
        m_owner.launchedWith.push_back(reviewInfo);
        auto task = Add("launch");
        if (!m_owner.manual) task->Succeed();
        return task;
    }

private:
    std::shared_ptr<StoreReviewTask> Add(const char* call) {
        m_owner.calls.emplace_back(call);
        return m_owner.tasks.emplace_back(std::make_shared<StoreReviewTask>());
    }
    RecordingStoreReview& m_owner;
};

}  // namespace

void StoreReviewTask::Succeed(std::shared_ptr<const void> info) {
    m_done = true;
    m_info = std::move(info);
}

void StoreReviewTask::Fail(int errorCode) {
    m_done = true;
    m_error = errorCode;
}

std::shared_ptr<IStoreReviewManager> RecordingStoreReview::CreateManager() {
    calls.emplace_back("manager");
    return std::make_shared<RecordingManager>(*this);
}

IStoreReview& StoreReview() {
    return *Current();
}

void InstallStoreReview(std::shared_ptr<IStoreReview> review) {
    Installed() = std::move(review);
}

OrlaxEngine::Routine GoogleInAppReview::Google_Review() {
    // The routine holds the service it started with, so a later install cannot free it mid-flow.
    const std::shared_ptr<IStoreReview> review = Current();
    const std::shared_ptr<IStoreReviewManager> manager = review->CreateManager();
    const std::shared_ptr<StoreReviewTask> request = manager->RequestReviewFlow();
    // The waits capture by reference: GCC 12 destroys a lambda's owning captures twice when the
    // lambda lives in co_yield's temporary.
    co_yield OrlaxEngine::WaitUntil{[&request] { return request->IsDone(); }};
    if (const auto error = request->ErrorCode()) {
        OrlaxEngine::Debug::Log("requestFlowOperation:" + std::to_string(*error));
        co_return;
    }
    const std::shared_ptr<StoreReviewTask> launch = manager->LaunchReviewFlow(request->ReviewInfo());
    // The launch's outcome is not looked at; the routine only ends after it.
    co_yield OrlaxEngine::WaitUntil{[&launch] { return launch->IsDone(); }};
}

}  // namespace SDKFramework
