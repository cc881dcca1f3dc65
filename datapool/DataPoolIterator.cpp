/*
 * Forwards each operation on a member or top-level entry to the native library through the owned
 * handle. The range methods wrap new handles and leave this iterator where it stands; only ++
 * moves it.
 */
#include "datapool/DataPoolIterator.h"

#include "datapool/DataPoolVariable.h"

DataPoolIterator DataPoolIterator::begin() const {
    return DataPoolIterator(DataPoolIterator_Begin(m_cobj.get()));
}
DataPoolIterator DataPoolIterator::end() const {
    return DataPoolIterator(DataPoolIterator_End(m_cobj.get()));
}
DataPoolIterator DataPoolIterator::array_begin() const {
    return DataPoolIterator(DataPoolIterator_ArrayBegin(m_cobj.get()));
}
DataPoolIterator DataPoolIterator::array_end() const {
    return DataPoolIterator(DataPoolIterator_ArrayEnd(m_cobj.get()));
}

std::string DataPoolIterator::VariableName() const {
    int32_t length = 0;
    const char* name = DataPoolIterator_Name(m_cobj.get(), &length);
    // The library gives a pointer and a length, which are turned into a string the caller owns.
    return DataPoolVariable::IntPtrToStringASCII(name, length);
}

DataPoolVariable DataPoolIterator::ToVariable() const {
    return DataPoolVariable(DataPoolIterator_ToVariable(m_cobj.get()));
}

DataPoolIterator& DataPoolIterator::operator++() {
    DataPoolIterator_inc(m_cobj.get());
    return *this;
}

bool DataPoolIterator::operator==(const DataPoolIterator& other) const {
    // Nonzero means equal, so a walk runs until this is true against the end iterator.
    return DataPoolIterator_Compare(m_cobj.get(), other.m_cobj.get()) != 0;
}
