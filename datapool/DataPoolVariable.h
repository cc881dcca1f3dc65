#pragma once
// One value inside a loaded data table: a table, a record, a field, an array element or a
// scalar. Every read goes to the library; nothing is cached here. An invalid variable is the
// "not found" value and reads as 0, 0.0, "" and false. Move-only.
//
// A variable either owns a library handle (released once, when the variable goes), which keeps
// the file's data alive on its own, or borrows its value from its pool: no handle, no heap, no
// reference count, readable while the pool is loaded. Keyed lookups and MemberOf / IndexOf give
// borrowed variables. Whatever keeps a variable beyond its pool's life (the script bindings)
// calls Own() first.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "datapool/DataPoolTypeCategory.h"
#include "datapool/detail/MemberNames.h"
#include "datapool/detail/OwnedHandle.h"
#include "varnhold/Varnhold.h"

class DataPoolIterator;
class DataPoolElementIterator;

class DataPoolVariable {
public:
    DataPoolVariable() noexcept = default;
    // Takes ownership of `handle`.
    explicit DataPoolVariable(VarnholdHandle handle) noexcept : m_cobj(handle) {
        DataPoolVariable_ToValue(handle, &m_value);
    }
    // Borrows `value` of a pool whose member names are `names` (readable while the pool is loaded).
    DataPoolVariable(const DataPoolValue& value, script::detail::MemberNames* names) noexcept
        : m_value(value), m_names(names) {}
    // Borrows `value` (readable while its pool is loaded).
    static DataPoolVariable Borrow(const DataPoolValue& value) noexcept {
        DataPoolVariable v;
        v.m_value = value;
        return v;
    }
    DataPoolVariable(DataPoolVariable&& other) noexcept
        : m_cobj(std::move(other.m_cobj)),
          m_value(std::exchange(other.m_value, DataPoolValue{})),
          m_names(std::exchange(other.m_names, nullptr)) {}
    DataPoolVariable& operator=(DataPoolVariable&& other) noexcept {
        if (this != &other) {
            m_cobj = std::move(other.m_cobj);
            m_value = std::exchange(other.m_value, DataPoolValue{});
            m_names = std::exchange(other.m_names, nullptr);
        }
        return *this;
    }

    // The library handle; a borrowed variable gets one of its own here (0 only when invalid).
    VarnholdHandle cobj() const;
    bool IsValid() const noexcept { return m_value.image != nullptr; }
    // Makes the variable independent of its pool's life.
    DataPoolVariable& Own() {
        cobj();
        m_names = nullptr;  // the pool's, which an owned variable may outlive
        return *this;
    }
    const DataPoolValue& value() const noexcept { return m_value; }

    DataPoolVariable operator[](std::string_view name) const { return MemberOf(name); }
    DataPoolVariable operator[](int32_t index) const { return IndexOf(index); }
    DataPoolVariable MemberOf(std::string_view name) const {
        DataPoolValue member;
        if (m_names && m_names->Find(m_value, name, member)) return DataPoolVariable(member, m_names);
        return LookUpMember(name);
    }
    DataPoolVariable IndexOf(int32_t index) const;
    // Members by index, for reads of many records of one table: the index of a member name
    // (-1 when absent), the same for every record of the table.
    int32_t MemberIndex(std::string_view name) const;
    DataPoolVariable MemberAt(int32_t member) const;
    int32_t ToIntergerAt(int32_t member) const {
        if (m_names) return DataPoolValue_ReadField(&m_value, &m_names->FieldAt(m_value, member));
        return DataPoolValue_ToIntegerAt(&m_value, member);
    }
    float ToFloatAt(int32_t member) const { return DataPoolValue_ToFloatAt(&m_value, member); }

    int32_t ToInterger() const { return DataPoolValue_ReadInteger(&m_value); }
    float ToFloat() const { return DataPoolValue_ToFloat(&m_value); }
    // The text as UTF-8.
    std::string ToString() const;
    std::string VariableName() const;
    DataPoolTypeCategory GetTypeCategory() const;
    // Element count of an array, row count of a table.
    int32_t GetLength() const;
    bool IsDynamicArray() const;

    // Members of a record.
    DataPoolIterator begin() const;
    DataPoolIterator end() const;
    // Elements of an array.
    DataPoolElementIterator array_begin() const;
    DataPoolElementIterator array_end() const;

    // `byteCount` bytes at `pointer` as UTF-16LE, returned as UTF-8 (unpaired surrogates become U+FFFD).
    static std::string IntPtrToStringW(const void* pointer, int32_t byteCount);
    // `byteCount` bytes at `pointer` as ASCII; a byte above 0x7F becomes "?".
    static std::string IntPtrToStringASCII(const void* pointer, int32_t byteCount);

private:
    friend class DataPool;  // fills m_value in place: no copy of a value the library just wrote
    DataPoolVariable LookUpMember(std::string_view name) const;
    mutable script::detail::OwnedHandle<DataPoolVariable_Release> m_cobj;
    DataPoolValue m_value{};
    // The member names its pool remembers; set on borrowed variables only, handed on to the
    // variables navigated from them.
    script::detail::MemberNames* m_names = nullptr;
};
