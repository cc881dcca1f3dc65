#pragma once
// Walks the members of a record or the top-level entries of a pool. Owns its handle; `++`
// moves this iterator itself.
#include <string>

#include "datapool/detail/OwnedHandle.h"
#include "varnhold/Varnhold.h"

class DataPoolVariable;
class DataPoolElementIterator;

class DataPoolIterator {
public:
    DataPoolIterator() noexcept = default;
    explicit DataPoolIterator(VarnholdHandle handle) noexcept : m_cobj(handle) {}
    DataPoolIterator(DataPoolIterator&&) noexcept = default;
    DataPoolIterator& operator=(DataPoolIterator&&) noexcept = default;

    VarnholdHandle cobj() const noexcept { return m_cobj.get(); }

    // Ranges of the entry this iterator stands on.
    DataPoolIterator begin() const;
    DataPoolIterator end() const;
    DataPoolIterator array_begin() const;
    DataPoolIterator array_end() const;

    std::string VariableName() const;
    DataPoolVariable ToVariable() const;
    DataPoolIterator& operator++();
    bool operator==(const DataPoolIterator& other) const;
    bool Equals(const DataPoolIterator& other) const { return *this == other; }

private:
    script::detail::OwnedHandle<DataPoolIterator_Release> m_cobj;
};
