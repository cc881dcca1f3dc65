#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace OrlaxEngine {

// A request that the player polls once per frame until it is done. Completion callbacks run
// on the main thread inside that poll; one added after completion runs at once.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return m_done; }
    float progress() const { return m_done ? 1.0f : m_progress; }
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // Called by the player each frame until it returns true (done).
    bool Poll();

protected:
    // Do the next piece of work; return true when finished.
    virtual bool Step() = 0;
    void SetProgress(float p) { m_progress = p; }

private:
    bool m_done = false;
    float m_progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> m_completed;
};

}  // namespace OrlaxEngine
