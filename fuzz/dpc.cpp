// The ".dpc" loader and the C interface over a loaded file: every table, row, column and nested
// value is read, every column is tried as a key and the keys found are looked up again (by the
// dictionary, the key handle and the inline probe, which must agree), and a few query
// expressions are made from the names met. Every handle must be released by the end
// and no file image may stay alive.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "varnhold/Varnhold.h"
#include "varnhold/VarnholdDebug.h"

namespace {

// Releases its handle with the given function when it goes.
class Owned {
public:
    Owned(VarnholdHandle h, void (*release)(VarnholdHandle)) : m_h(h), m_release(release) {}
    ~Owned() { m_release(m_h); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    operator VarnholdHandle() const { return m_h; }

private:
    VarnholdHandle m_h;
    void (*m_release)(VarnholdHandle);
};

std::string Text(const char* p, int32_t n) {
    fuzz::Check(n >= 0 && (n == 0 || p), "a name with a negative length or no bytes");
    return std::string(p ? p : "", static_cast<std::size_t>(n));
}

void Touch(VarnholdHandle var) {
    int32_t n = 0;
    (void)Text(DataPoolVariable_Name(var, &n), n);
    (void)DataPoolVariable_ToInteger(var);
    (void)DataPoolVariable_ToFloat(var);
    (void)DataPoolVariable_Category(var);
    (void)DataPoolVariable_IsDynamicArray(var);
    const uint16_t* w = nullptr;
    VarnholdHandle s = DataPoolVariable_ToStringW(var, &w, &n);
    for (int32_t i = 0; i < n; ++i) (void)*(volatile const uint16_t*)(w + i);
    qarnu_String_Free(s);
    const char* a = nullptr;
    s = DataPoolVariable_ToStringA(var, &a, &n);
    for (int32_t i = 0; i < n; ++i) (void)*(volatile const char*)(a + i);
    qarnu_String_Free(s);
}

// Everything under a value, within a budget of visits; member names go to `names`.
void Walk(VarnholdHandle var, int depth, int& budget, std::vector<std::string>& names) {
    if (!var || --budget < 0 || depth > 32) return;
    Touch(var);
    {
        Owned end(DataPoolVariable_End(var), DataPoolIterator_Release);
        for (Owned it(DataPoolVariable_Begin(var), DataPoolIterator_Release);
             it && !DataPoolIterator_Compare(it, end) && budget > 0; DataPoolIterator_inc(it)) {
            int32_t n = 0;
            const std::string name = Text(DataPoolIterator_Name(it, &n), n);
            if (names.size() < 64) names.push_back(name);
            Owned member(DataPoolIterator_ToVariable(it), DataPoolVariable_Release);
            Walk(member, depth + 1, budget, names);
            Owned byName(DataPoolVariable_MemberOf(var, name.c_str()), DataPoolVariable_Release);
            if (byName) Touch(byName);
        }
    }
    const int32_t length = DataPoolVariable_Length(var);
    for (int32_t i = 0; i < length && budget > 0; ++i) {
        Owned element(DataPoolVariable_IndexOf(var, i), DataPoolVariable_Release);
        Walk(element, depth + 1, budget, names);
    }
    for (int32_t i : {-1, length, length + 1}) {
        Owned outside(DataPoolVariable_IndexOf(var, i), DataPoolVariable_Release);
        if (outside) Touch(outside);
    }
    Owned begin(DataPoolVariable_ArrayBegin(var), DataPoolIterator_Release);
    Owned end(DataPoolVariable_ArrayEnd(var), DataPoolIterator_Release);
    if (begin && end) {
        (void)DataPoolElementIterator_sub(end, begin);
        Owned walk(DataPoolElementIterator_Clone(begin), DataPoolIterator_Release);
        for (int steps = 0; walk && !DataPoolElementIterator_Compare(walk, end) && steps < 64; ++steps) {
            Owned element(DataPoolIterator_ToVariable(walk), DataPoolVariable_Release);
            if (element) Touch(element);
            DataPoolElementIterator_inc(walk);
        }
    }
}

// Latin-1 as the host's code pages stand-in, keeping to the converters' contract (needed size
// on a null output, -1 when the output is too small), so the conversion paths are walked too.
int32_t Narrow(int32_t, const void* input, int32_t length, void* output, int32_t size) {
    if (!output) return length;
    if (size < length) return -1;
    const auto* in = static_cast<const uint16_t*>(input);
    for (int32_t i = 0; i < length; ++i)
        static_cast<char*>(output)[i] = static_cast<char>(in[i] < 0x100 ? in[i] : '?');
    return length;
}
int32_t Widen(int32_t, const void* input, int32_t length, void* output, int32_t size) {
    if (!output) return length;
    if (size < length) return -1;
    const auto* in = static_cast<const uint8_t*>(input);
    for (int32_t i = 0; i < length; ++i) static_cast<uint16_t*>(output)[i] = in[i];
    return length;
}

void Exercise(VarnholdHandle pool) {
    int budget = 3000;
    std::vector<std::string> tables;
    Owned dict(DataPool_BuildDict(pool), DataPoolDict_Release);
    Owned end(DataPool_End(pool), DataPoolIterator_Release);
    for (Owned it(DataPool_Begin(pool), DataPoolIterator_Release); it && !DataPoolIterator_Compare(it, end);
         DataPoolIterator_inc(it)) {
        int32_t n = 0;
        const std::string table = Text(DataPoolIterator_Name(it, &n), n);
        Owned var(DataPoolIterator_ToVariable(it), DataPoolVariable_Release);
        std::vector<std::string> names;
        Walk(var, 0, budget, names);
        tables.push_back(table);
        // Every name met under the table as its key column; the keys of the first rows again.
        for (const std::string& column : names) {
            if (DataPoolDict_SetKeyOfArray(dict, table.c_str(), table.c_str(), column.c_str()) < 0) continue;
            Owned handle(DataPoolDict_GetKey(dict, table.c_str()), DataPoolKey_Release);
            const DataPoolKeyView* view = DataPoolKey_View(handle);
            fuzz::Check(view != nullptr, "a keyed space without a key handle");
            const int32_t rows = std::min<int32_t>(DataPoolVariable_Length(var), 16);
            for (int32_t row = 0; row < rows; ++row) {
                Owned r(DataPoolVariable_IndexOf(var, row), DataPoolVariable_Release);
                Owned key(DataPoolVariable_MemberOf(r, column.c_str()), DataPoolVariable_Release);
                const int32_t k = DataPoolVariable_ToInteger(key);
                const char* found = nullptr;
                int32_t len = 0;
                const int32_t byName = DataPoolDict_FindByKey(dict, table.c_str(), k, &found, &len);
                if (byName >= 0) (void)Text(found, len);
                DataPoolValue inlined, called;
                const int32_t byView = DataPoolKeyView_Find(view, k, &inlined);
                fuzz::Check(byView == byName && DataPoolKey_Find(handle, k, &called) == byName &&
                                std::memcmp(&inlined, &called, sizeof inlined) == 0,
                            "the key handle and the dictionary disagree");
                if (byView >= 0) Touch(Owned(DataPoolValue_ToVariable(&inlined), DataPoolVariable_Release));
            }
        }
        for (const std::string& e : {table, table + "[0]", table + "[0]." + (names.empty() ? "" : names[0]),
                                     table + "[-1]", table + "[99999999999]", table + "."}) {
            Owned q(DataPool_QueryByExpression(pool, e.c_str()), DataPoolVariable_Release);
            if (q) Touch(q);
        }
        if (budget <= 0) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    exp_init_encodingConverter(&Narrow, &Widen);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t before = varnhold::LiveHandles();
    VarnholdHandle pool = varnhold::CreateFromMemory(data, size);
    if (!pool) {
        fuzz::Check(!varnhold::LastError().empty(), "a refused file without a reason");
    } else {
        Exercise(pool);
        DataPool_Release(pool);
    }
    fuzz::Check(varnhold::LiveHandles() == before, "a data-table handle was not released");
    fuzz::Check(varnhold::LiveImages() == 0, "a file image outlived its handles");
    return 0;
}
