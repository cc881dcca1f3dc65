#pragma once
// Builds ".dpc" files (docs/dpc-format.md) from typed tables held in memory. The table compiler
// (app/dpcc) feeds it from JSON; tests and benchmarks feed it directly.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "varnhold/detail/Format.h"

namespace varnhold {

using Category = format::Category;

class DpcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value of a table: a number, a text, or a list (a record's members in order, or an array's
// elements). A null value is the type's zero: 0, the empty text, the empty array, a zero record.
class DpcValue {
public:
    DpcValue() = default;
    static DpcValue Int(int64_t v) { return Make<int64_t>(v); }
    static DpcValue UInt(uint64_t v) { return Make<uint64_t>(v); }
    static DpcValue Float(double v) { return Make<double>(v); }
    // UTF-8 for STRING fields; bytes in the file's code page for STRINGA fields.
    static DpcValue Text(std::string v) { return Make<std::string>(std::move(v)); }
    static DpcValue List(std::vector<DpcValue> v) { return Make<std::vector<DpcValue>>(std::move(v)); }

    using Data = std::variant<std::monostate, int64_t, uint64_t, double, std::string, std::vector<DpcValue>>;
    const Data& data() const { return m_data; }

private:
    template <class T, class A>
    static DpcValue Make(A&& a) {
        DpcValue v;
        v.m_data.template emplace<T>(std::forward<A>(a));
        return v;
    }
    Data m_data;
};

class DpcWriter {
public:
    using TypeId = uint32_t;

    // `codePage` is the code page of STRINGA texts.
    explicit DpcWriter(uint32_t codePage = 936) : m_codePage(codePage) {}

    TypeId Scalar(Category category);
    // Members in declaration order; names are ASCII without '.', '[' and ']', unique per record.
    TypeId Record(const std::vector<std::pair<std::string, TypeId>>& members,
                  Category category = Category::STRUCT);
    TypeId FixedArray(TypeId element, uint32_t count);
    TypeId DynamicArray(TypeId element);

    // A top-level table: a dynamic array of `rowType` records. Each key column (an integer member
    // of the row) gets a stored index for keyed lookup; the first row with a key keeps it.
    void AddTable(const std::string& name, TypeId rowType, std::vector<DpcValue> rows,
                  const std::vector<std::string>& keyColumns = {});

    // The whole file; throws DpcError naming the offending value.
    std::vector<uint8_t> Build() const;

private:
    struct Type {
        format::Kind kind;
        Category category;
        uint32_t size;
        uint32_t a;  // record: first member; arrays: element
        uint32_t b;  // record: member count; fixed array: count
    };
    struct Member {
        std::string name;
        TypeId type;
        uint32_t offset;
    };
    struct Table {
        std::string name;
        TypeId type;  // dynamic array of the row
        std::vector<DpcValue> rows;
        std::vector<std::string> keys;
    };
    class Layout;

    void CheckType(TypeId t) const;

    uint32_t m_codePage;
    std::vector<Type> m_types;
    std::vector<Member> m_members;
    std::vector<Table> m_tables;
};

}  // namespace varnhold
