#pragma once
// A typed string-keyed store of the blackboard. Reads never fail: a missing name is stored with
// a default first and that default is returned.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "fixedmath/FFactor.h"

namespace BattleCore {

namespace detail {
template <class T>
struct IsReference : std::is_pointer<T> {};
template <class U>
struct IsReference<std::shared_ptr<U>> : std::true_type {};
}  // namespace detail

template <class T>
class CSubBlackboard {
public:
    using Map = std::map<std::string, T, std::less<>>;

    CSubBlackboard() = default;
    CSubBlackboard(const CSubBlackboard&) = default;
    CSubBlackboard& operator=(const CSubBlackboard&) = default;
    virtual ~CSubBlackboard() = default;

    // The zero value of T: 0, false, the zero vector, an empty reference, and for a ratio both
    // halves zero (0/0, not the ratio zero 0/1).
    virtual T CreateDefault() const {
        if constexpr (std::is_same_v<T, FIXEDMATH::FFactor>)
            return FIXEDMATH::FFactor(0, 0);
        else
            return T{};
    }
    virtual bool Has(std::string_view name) const { return _dataDict.find(name) != _dataDict.end(); }
    virtual T Get(std::string_view name) { return Get(name, CreateDefault()); }
    virtual T Get(std::string_view name, T defaultValue) {
        auto it = _dataDict.find(name);
        if (it == _dataDict.end()) it = _dataDict.emplace(std::string(name), std::move(defaultValue)).first;
        return it->second;
    }
    virtual std::type_index GetValueType() const { return typeid(T); }

    // An empty reference is not added under a new name, but overwrites an existing one.
    void Set(std::string_view name, T data) {
        auto it = _dataDict.find(name);
        if (it != _dataDict.end()) {
            it->second = std::move(data);
            return;
        }
        if constexpr (detail::IsReference<T>::value) {
            if (data == nullptr) return;
        }
        _dataDict.emplace(std::string(name), std::move(data));
    }
    typename Map::const_iterator begin() const { return _dataDict.begin(); }
    typename Map::const_iterator end() const { return _dataDict.end(); }
    const Map& GetEnumerator() const { return _dataDict; }
    void Clear() { _dataDict.clear(); }

private:
    Map _dataDict;
};

}  // namespace BattleCore
