#pragma once
// A binary min-heap in a vector (children of i at 2i + 1 and 2i + 2). On equal keys an item
// pushed later stays below its parent, and a sift-down keeps the parent and prefers the left
// child, so the order of equal items is fixed.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace PathFinder {

template <class T>
class IPriorityQueue {
public:
    virtual ~IPriorityQueue() = default;
    // Returns the index at which the item settled.
    virtual int32_t Push(T item) = 0;
    virtual T Pop() = 0;
    virtual T Peek() const = 0;
    virtual void Clear() = 0;
    virtual int32_t Count() const = 0;
};

// The comparer used without one: -1, 0 or 1 by operator<.
template <class T>
struct DefaultComparer {
    int Compare(const T& a, const T& b) const { return a < b ? -1 : b < a ? 1 : 0; }
};

template <class T, class Comparer = DefaultComparer<T>>
class PriorityQueueB final : public IPriorityQueue<T> {
public:
    PriorityQueueB() = default;
    explicit PriorityQueueB(Comparer comparer) : _comparer(std::move(comparer)) {}

    int32_t Push(T item) override {
        std::size_t p = _innerList.size();
        _innerList.push_back(std::move(item));
        while (p != 0) {
            const std::size_t parent = (p - 1) / 2;
            if (OnCompare(p, parent) >= 0) break;
            SwitchElements(p, parent);
            p = parent;
        }
        return static_cast<int32_t>(p);
    }

    // Throws std::out_of_range when empty.
    T Pop() override {
        if (_innerList.empty()) throw std::out_of_range("PriorityQueueB.Pop: the queue is empty");
        T result = std::move(_innerList[0]);
        if (_innerList.size() > 1) _innerList[0] = std::move(_innerList.back());
        _innerList.pop_back();
        SiftDown(0);
        return result;
    }

    // The default value of T when empty.
    T Peek() const override { return _innerList.empty() ? T{} : _innerList[0]; }
    void Clear() override { _innerList.clear(); }
    int32_t Count() const override { return static_cast<int32_t>(_innerList.size()); }

    const T& operator[](std::size_t index) const { return _innerList.at(index); }
    // The indexer's setter: stores the item and restores the heap around it.
    void Set(std::size_t index, T value) {
        _innerList.at(index) = std::move(value);
        Update(index);
    }

    void Update(std::size_t i) {
        std::size_t p = i;
        while (p != 0) {
            const std::size_t parent = (p - 1) / 2;
            if (OnCompare(p, parent) >= 0) break;
            SwitchElements(p, parent);
            p = parent;
        }
        if (p < i) return;
        SiftDown(i);
    }

    void SwitchElements(std::size_t i, std::size_t j) { std::swap(_innerList[i], _innerList[j]); }
    int OnCompare(std::size_t i, std::size_t j) const {
        return _comparer.Compare(_innerList[i], _innerList[j]);
    }

private:
    void SiftDown(std::size_t p) {
        const std::size_t n = _innerList.size();
        for (;;) {
            std::size_t q = p;
            const std::size_t left = 2 * p + 1;
            const std::size_t right = 2 * p + 2;
            if (left < n && OnCompare(q, left) > 0) q = left;
            if (right < n && OnCompare(q, right) > 0) q = right;
            if (q == p) break;
            SwitchElements(p, q);
            p = q;
        }
    }

    std::vector<T> _innerList;
    Comparer _comparer;
};

}  // namespace PathFinder
