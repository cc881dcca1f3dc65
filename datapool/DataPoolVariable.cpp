/*
 * Forwards reads of one table value to the library's C interface, passing m_value by pointer and
 * wrapping what comes back in new variables. Navigation by name or index hands m_names on, so
 * lookups further down use and fill the same remembered names. Iteration needs a handle, so it
 * goes through cobj(), which turns a borrowed variable into an owning one on first use.
 */
#include "datapool/DataPoolVariable.h"

#include <cstring>

#include "datapool/DataPoolElementIterator.h"
#include "datapool/DataPoolIterator.h"
#include "datapool/detail/Utf.h"

VarnholdHandle DataPoolVariable::cobj() const {
    // Only a borrowed, valid variable gets past this test; later calls reuse the handle made here,
    // which is why m_cobj is mutable. An invalid variable has no image and returns 0.
    if (m_cobj.get() == 0 && m_value.image)
        m_cobj = script::detail::OwnedHandle<DataPoolVariable_Release>(DataPoolValue_ToVariable(&m_value));
    return m_cobj.get();
}

// A member found by the library is remembered for the next record of its table.
DataPoolVariable DataPoolVariable::LookUpMember(std::string_view name) const {
    DataPoolValue member;
    DataPoolValue_MemberOf(&m_value, name.data(), static_cast<int32_t>(name.size()), &member);
    // An absent name is not stored, so looking it up again asks the library again.
    if (m_names && member.image) m_names->Remember(m_value, name, member);
    return DataPoolVariable(member, m_names);
}

DataPoolVariable DataPoolVariable::IndexOf(int32_t index) const {
    DataPoolVariable v;
    v.m_names = m_names;
    DataPoolValue_IndexOf(&m_value, index, &v.m_value);
    return v;
}

int32_t DataPoolVariable::MemberIndex(std::string_view name) const {
    return DataPoolValue_FindMember(&m_value, name.data(), static_cast<int32_t>(name.size()));
}

DataPoolVariable DataPoolVariable::MemberAt(int32_t member) const {
    DataPoolVariable v;
    v.m_names = m_names;
    DataPoolValue_MemberAt(&m_value, member, &v.m_value);
    return v;
}

std::string DataPoolVariable::ToString() const {
    const uint16_t* text = nullptr;
    int32_t length = 0;
    const VarnholdHandle str = DataPoolValue_ToStringW(&m_value, &text, &length);
    // The length counts 16-bit units but the helper takes bytes: 5 units are passed as 10.
    std::string result = length > 0 ? IntPtrToStringW(text, length * 2) : std::string();
    // Must follow the conversion above, which is the last read of text.
    qarnu_String_Free(str);
    return result;
}

std::string DataPoolVariable::VariableName() const {
    return IntPtrToStringASCII(m_value.name, m_value.nameLength);
}

DataPoolTypeCategory DataPoolVariable::GetTypeCategory() const {
    return static_cast<DataPoolTypeCategory>(DataPoolValue_Category(&m_value));
}

int32_t DataPoolVariable::GetLength() const {
    return DataPoolValue_Length(&m_value);
}

bool DataPoolVariable::IsDynamicArray() const {
    return DataPoolValue_IsDynamicArray(&m_value) != 0;
}

DataPoolIterator DataPoolVariable::begin() const {
    return DataPoolIterator(DataPoolVariable_Begin(cobj()));
}

DataPoolIterator DataPoolVariable::end() const {
    return DataPoolIterator(DataPoolVariable_End(cobj()));
}

DataPoolElementIterator DataPoolVariable::array_begin() const {
    return DataPoolElementIterator(DataPoolVariable_ArrayBegin(cobj()));
}

DataPoolElementIterator DataPoolVariable::array_end() const {
    return DataPoolElementIterator(DataPoolVariable_ArrayEnd(cobj()));
}

std::string DataPoolVariable::IntPtrToStringW(const void* pointer, int32_t byteCount) {
    if (!pointer || byteCount <= 0) return {};
    // An odd last byte is dropped: 7 bytes give 3 units.
    std::u16string units(static_cast<std::size_t>(byteCount) / 2, u'\0');
    std::memcpy(units.data(), pointer, units.size() * 2);
    return script::detail::Utf8FromUtf16(units.data(), units.size());
}

std::string DataPoolVariable::IntPtrToStringASCII(const void* pointer, int32_t byteCount) {
    if (!pointer || byteCount <= 0) return {};
    std::string out(static_cast<const char*>(pointer), static_cast<std::size_t>(byteCount));
    for (char& c : out) {
        // Without the cast a signed char of 0xE9 would compare as -23 and stay unmasked.
        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
    }
    return out;
}
