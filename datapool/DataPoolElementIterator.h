#pragma once
// Walks the elements of an array. Owns its handle; `++` moves this iterator itself, so a walk
// that must keep its start clones it first.
#include <cstdint>
#include <string>

#include "datapool/detail/OwnedHandle.h"
#include "varnhold/Varnhold.h"

class DataPoolVariable;
class DataPoolIterator;

class DataPoolElementIterator {
public:
    DataPoolElementIterator() noexcept = default;
    explicit DataPoolElementIterator(VarnholdHandle handle) noexcept : m_cobj(handle) {}
    DataPoolElementIterator(DataPoolElementIterator&&) noexcept = default;
    DataPoolElementIterator& operator=(DataPoolElementIterator&&) noexcept = default;

    VarnholdHandle cobj() const noexcept { return m_cobj.get(); }

    DataPoolElementIterator Clone() const;
    // Members of the element this iterator stands on.
    DataPoolIterator begin() const;
    DataPoolIterator end() const;
    std::string VariableName() const;
    DataPoolVariable ToVariable() const;
    // Distance in elements.
    int32_t operator-(const DataPoolElementIterator& other) const;
    DataPoolElementIterator& operator++();
    bool operator==(const DataPoolElementIterator& other) const;
    bool Equals(const DataPoolElementIterator& other) const { return *this == other; }

private:
    script::detail::OwnedHandle<DataPoolIterator_Release> m_cobj;
};
