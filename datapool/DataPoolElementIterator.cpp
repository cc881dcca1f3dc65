/*
 * Forwards each operation on an array position to the native library through the one handle the
 * object owns. Cloning, stepping, distance and comparison use the element calls, while names,
 * values and member ranges use the calls shared with DataPoolIterator.
 */
#include "datapool/DataPoolElementIterator.h"

#include "datapool/DataPoolIterator.h"
#include "datapool/DataPoolVariable.h"

DataPoolElementIterator DataPoolElementIterator::Clone() const {
    // The type can only be moved, so a second independent position needs a new native handle.
    return DataPoolElementIterator(DataPoolElementIterator_Clone(m_cobj.get()));
}

DataPoolIterator DataPoolElementIterator::begin() const {
    return DataPoolIterator(DataPoolIterator_Begin(m_cobj.get()));
}
DataPoolIterator DataPoolElementIterator::end() const {
    return DataPoolIterator(DataPoolIterator_End(m_cobj.get()));
}

std::string DataPoolElementIterator::VariableName() const {
    int32_t length = 0;
    const char* name = DataPoolIterator_Name(m_cobj.get(), &length);
    return DataPoolVariable::IntPtrToStringASCII(name, length);
}

DataPoolVariable DataPoolElementIterator::ToVariable() const {
    return DataPoolVariable(DataPoolIterator_ToVariable(m_cobj.get()));
}

int32_t DataPoolElementIterator::operator-(const DataPoolElementIterator& other) const {
    return DataPoolElementIterator_sub(m_cobj.get(), other.m_cobj.get());
}

DataPoolElementIterator& DataPoolElementIterator::operator++() {
    DataPoolElementIterator_inc(m_cobj.get());
    return *this;
}

bool DataPoolElementIterator::operator==(const DataPoolElementIterator& other) const {
    // The library answers nonzero for equal, the reverse of a strcmp-style result.
    return DataPoolElementIterator_Compare(m_cobj.get(), other.m_cobj.get()) != 0;
}
