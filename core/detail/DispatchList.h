#pragma once
// A listener list that stays sound while a walk over it calls listeners that add or remove
// listeners (themselves or others), or start a nested walk over the same list. A walk calls the
// listeners present when it began and still present when their turn comes, each once; removals
// during a walk only mark entries, which the outermost walk sweeps when it ends.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Framework::detail {

template <class F>
class DispatchList {
public:
    bool Contains(const F& f) const {
        return std::any_of(m_items.begin(), m_items.end(),
                           [&](const Entry& e) { return e.live && e.fn == f; });
    }
    void PushBack(const F& f) { m_items.push_back({f, true}); }
    // Removes the earliest live entry equal to f.
    void RemoveFirst(const F& f) {
        auto it =
            std::find_if(m_items.begin(), m_items.end(), [&](const Entry& e) { return e.live && e.fn == f; });
        if (it != m_items.end()) Drop(it);
    }
    void RemoveAll() {
        for (auto it = m_items.begin(); it != m_items.end();) it = it->live ? Drop(it) : it + 1;
    }

    template <class Call>
    void WalkOldestFirst(Call&& call) {
        Walk guard(*this);
        const std::size_t n = m_items.size();
        for (std::size_t i = 0; i < n; ++i) CallAt(i, call);
    }
    template <class Call>
    void WalkNewestFirst(Call&& call) {
        Walk guard(*this);
        for (std::size_t i = m_items.size(); i-- > 0;) CallAt(i, call);
    }

private:
    struct Entry {
        F fn;
        bool live;
    };
    struct Walk {
        explicit Walk(DispatchList& l) : list(l) { ++list.m_walks; }
        ~Walk() {
            if (--list.m_walks == 0 && list.m_marked)
                std::erase_if(list.m_items, [](const Entry& e) { return !e.live; });
            if (list.m_walks == 0) list.m_marked = false;
        }
        DispatchList& list;
    };

    // Entries are only appended or marked while a walk runs, so index i still names the same
    // entry; the copy keeps the listener alive should it be removed while it runs.
    template <class Call>
    void CallAt(std::size_t i, Call& call) {
        if (!m_items[i].live) return;
        F f = m_items[i].fn;
        call(f);
    }
    typename std::vector<Entry>::iterator Drop(typename std::vector<Entry>::iterator it) {
        if (m_walks == 0) return m_items.erase(it);
        it->live = false;
        m_marked = true;
        return it + 1;
    }

    std::vector<Entry> m_items;
    int m_walks = 0;
    bool m_marked = false;
};

}  // namespace Framework::detail
