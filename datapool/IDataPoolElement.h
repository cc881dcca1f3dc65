#pragma once
// Records that read themselves from a data-pool record, and the mark of D-struct records. The
// member tables (core/reflection/MemberTable.h) report both interfaces of the classes they describe.
class DataPoolVariable;

class IDataPoolElement {
public:
    virtual ~IDataPoolElement() = default;
    virtual void LoadData(const DataPoolVariable& var) = 0;
};

// A record filled from a D-struct record ("primitives" and "substructs"). The data names the
// classes of list elements by full name: such classes must be known to the member tables
// (Framework::Reflection::RegisterType) before they are read.
class IDataPoolDStruct {
public:
    virtual ~IDataPoolDStruct() = default;
};
