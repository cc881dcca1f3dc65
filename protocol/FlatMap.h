#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvane::msg {

// The map of the message classes: entries kept sorted by key in one array, so that a decoded map
// costs one allocation rather than one per entry, and iterates (and is written) in the same key order
// as std::map. The interface is the part of std::map's that messages need; iterators and references
// are invalidated by every insertion and erasure, as with a vector.
template <class K, class V>
class FlatMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using size_type = std::size_t;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    // Like std::map's: the first of repeated keys stays.
    FlatMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) {
            try_emplace(e.first, e.second);
        }
    }
    template <class C, class A>
    FlatMap(std::map<K, V, C, A> entries) {  // NOLINT: a std::map converts where a map is taken
        m_Entries.reserve(entries.size());
        for (auto& [k, v] : entries) {
            m_Entries.emplace_back(k, std::move(v));
        }
        std::sort(m_Entries.begin(), m_Entries.end(),
                  [](const value_type& a, const value_type& b) { return a.first < b.first; });
    }

    iterator begin() noexcept { return m_Entries.begin(); }
    iterator end() noexcept { return m_Entries.end(); }
    const_iterator begin() const noexcept { return m_Entries.begin(); }
    const_iterator end() const noexcept { return m_Entries.end(); }
    const_iterator cbegin() const noexcept { return m_Entries.cbegin(); }
    const_iterator cend() const noexcept { return m_Entries.cend(); }

    bool empty() const noexcept { return m_Entries.empty(); }
    size_type size() const noexcept { return m_Entries.size(); }
    void clear() noexcept { m_Entries.clear(); }
    void reserve(size_type n) { m_Entries.reserve(n); }

    iterator find(const K& key) {
        const auto it = LowerBound(key);
        return it != end() && !(key < it->first) ? it : end();
    }
    const_iterator find(const K& key) const { return const_cast<FlatMap*>(this)->find(key); }
    bool contains(const K& key) const { return find(key) != end(); }
    size_type count(const K& key) const { return contains(key) ? 1 : 0; }

    V& at(const K& key) {
        const auto it = find(key);
        if (it == end()) {
            throw std::out_of_range("FlatMap::at");
        }
        return it->second;
    }
    const V& at(const K& key) const { return const_cast<FlatMap*>(this)->at(key); }
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto it = LowerBound(key);
        if (it != end() && !(key < it->first)) {
            return {it, false};
        }
        it = m_Entries.emplace(it, std::piecewise_construct, std::forward_as_tuple(key),
                               std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    std::pair<iterator, bool> insert(value_type entry) {
        return try_emplace(entry.first, std::move(entry.second));
    }
    template <class M>
    std::pair<iterator, bool> emplace(const K& key, M&& value) {
        return try_emplace(key, std::forward<M>(value));
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, added] = try_emplace(key, std::forward<M>(value));
        if (!added) {
            it->second = std::forward<M>(value);
        }
        return {it, added};
    }

    size_type erase(const K& key) {
        const auto it = find(key);
        if (it == end()) {
            return 0;
        }
        m_Entries.erase(it);
        return 1;
    }
    iterator erase(const_iterator it) { return m_Entries.erase(it); }

    // A decoded entry: the value of `key`, new (value-initialised) or reset when the key came before;
    // a key above all others, the usual case on the wire, goes to the end without a search.
    V& Arrived(K&& key) {
        if (m_Entries.empty() || m_Entries.back().first < key) {
            return m_Entries.emplace_back(std::move(key), V{}).second;
        }
        auto it = LowerBound(key);
        if (it != end() && !(key < it->first)) {
            it->second = V{};
            return it->second;
        }
        return m_Entries.emplace(it, std::move(key), V{})->second;
    }

    friend bool operator==(const FlatMap& a, const FlatMap& b) { return a.m_Entries == b.m_Entries; }

private:
    iterator LowerBound(const K& key) {
        return std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                [](const value_type& e, const K& k) { return e.first < k; });
    }

    std::vector<value_type> m_Entries;
};

}  // namespace orvane::msg
