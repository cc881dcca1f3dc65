#ifndef VARNHOLD_VARNHOLD_H
#define VARNHOLD_VARNHOLD_H
/*
 * Varnhold: read-only data tables loaded from ".dpc" files (docs/dpc-format.md).
 *
 * Every handle is an opaque pointer-sized value, 0 meaning none. Every handle a call returns is
 * new and is released exactly once by the caller: pools with DataPool_Release, dictionaries with
 * DataPoolDict_Release, key handles with DataPoolKey_Release, variables with
 * DataPoolVariable_Release, both kinds of iterator with DataPoolIterator_Release, texts with
 * qarnu_String_Free. A zero handle is accepted everywhere and
 * yields 0, 0.0f, an empty text or false. Variables, iterators and texts keep the file's data
 * alive on their own, so they may be released after their pool, on any thread.
 *
 * Texts going in are 8-bit and NUL-terminated. Names come back as ASCII bytes with a length and
 * stay readable while the handle they came from lives; texts come back as UTF-16 code units (or
 * 8-bit bytes for the A form) with a length and stay readable until their string handle is freed.
 */
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t VarnholdHandle;

/* The inline lookups below belong in their callers' loops. */
#if defined(__GNUC__)
#define VARNHOLD_INLINE static inline __attribute__((always_inline))
#else
#define VARNHOLD_INLINE static inline
#endif

/* Code-page converters lent by the host: (code page, input, input length in units, output or
 * NULL, output size in units) -> units written, units needed when output is NULL, -1 when the
 * output is too small or the conversion fails. wcstombs reads UTF-16 code units. */
typedef int32_t (*Varnhold_wcstombs_converter)(int32_t codePage, const void* input, int32_t inputLength,
                                               void* output, int32_t outputSize);
typedef int32_t (*Varnhold_mbstowcs_converter)(int32_t codePage, const void* input, int32_t inputLength,
                                               void* output, int32_t outputSize);

enum { VARNHOLD_LOAD_READONLY = 1 };

void setupAssetFILEWrapper(void);
void exp_init_encodingConverter(Varnhold_wcstombs_converter wcstombs, Varnhold_mbstowcs_converter mbstowcs);

VarnholdHandle DataPool_CreateFromFileA(const char* path, int32_t flags);
void DataPool_Release(VarnholdHandle pool);
VarnholdHandle DataPool_QueryByExpression(VarnholdHandle pool, const char* expression);
VarnholdHandle DataPool_Begin(VarnholdHandle pool);
VarnholdHandle DataPool_End(VarnholdHandle pool);

VarnholdHandle DataPool_BuildDict(VarnholdHandle pool);
void DataPoolDict_Release(VarnholdHandle dict);
int32_t DataPoolDict_SetKeyOfArray(VarnholdHandle dict, const char* space, const char* table,
                                   const char* keyColumn);
int32_t DataPoolDict_FindByKey(VarnholdHandle dict, const char* space, int32_t key, const char** name,
                               int32_t* nameLength);

VarnholdHandle DataPoolVariable_MemberOf(VarnholdHandle var, const char* name);
VarnholdHandle DataPoolVariable_IndexOf(VarnholdHandle var, int32_t index);
int32_t DataPoolVariable_ToInteger(VarnholdHandle var);
float DataPoolVariable_ToFloat(VarnholdHandle var);
VarnholdHandle DataPoolVariable_ToStringW(VarnholdHandle var, const uint16_t** text, int32_t* length);
VarnholdHandle DataPoolVariable_ToStringA(VarnholdHandle var, const char** text, int32_t* length);
void qarnu_String_Free(VarnholdHandle str);
int32_t DataPoolVariable_Length(VarnholdHandle var);
int32_t DataPoolVariable_Category(VarnholdHandle var); /* a varnhold::TypeCategory value in C++ */
const char* DataPoolVariable_Name(VarnholdHandle var, int32_t* length);
int32_t DataPoolVariable_IsDynamicArray(VarnholdHandle var);
VarnholdHandle DataPoolVariable_Begin(VarnholdHandle var);
VarnholdHandle DataPoolVariable_End(VarnholdHandle var);
VarnholdHandle DataPoolVariable_ArrayBegin(VarnholdHandle var);
VarnholdHandle DataPoolVariable_ArrayEnd(VarnholdHandle var);
void DataPoolVariable_Release(VarnholdHandle var);

/* These accept element-iterator handles as well. */
VarnholdHandle DataPoolIterator_Begin(VarnholdHandle it);
VarnholdHandle DataPoolIterator_End(VarnholdHandle it);
VarnholdHandle DataPoolIterator_ArrayBegin(VarnholdHandle it);
VarnholdHandle DataPoolIterator_ArrayEnd(VarnholdHandle it);
const char* DataPoolIterator_Name(VarnholdHandle it, int32_t* length);
VarnholdHandle DataPoolIterator_ToVariable(VarnholdHandle it);
int32_t DataPoolIterator_Compare(VarnholdHandle a, VarnholdHandle b);
int32_t DataPoolIterator_inc(VarnholdHandle it);
void DataPoolIterator_Release(VarnholdHandle it);

VarnholdHandle DataPoolElementIterator_Clone(VarnholdHandle it);
int32_t DataPoolElementIterator_sub(VarnholdHandle a, VarnholdHandle b);
int32_t DataPoolElementIterator_Compare(VarnholdHandle a, VarnholdHandle b);
int32_t DataPoolElementIterator_inc(VarnholdHandle it);

/* Reads without handles, for hot lookups. A DataPoolValue names one value inside a pool's data
 * and is a plain value: the caller keeps it anywhere, copies it freely and releases nothing. It
 * stays readable while some handle of the same file lives (its pool, a key handle, a variable);
 * a zeroed value is none and reads as 0, 0.0f, an empty text or false, as a zero handle does.
 * Names (pointer and length) stay readable as long as the value does. */
typedef struct DataPoolValue {
    const void* image; /* NULL: none */
    uint32_t type;
    uint32_t offset;
    const char* name;
    int32_t nameLength;
    uint32_t int32;      /* 1: a 32-bit integer scalar, which the inline reads below take from data */
    const uint8_t* data; /* the value's bytes in the file */
} DataPoolValue;

/* A key handle: the keyed tables of one space (DataPoolDict_SetKeyOfArray) as they are now, kept
 * by the caller so that a lookup hashes no name; released with DataPoolKey_Release. 0 when the
 * space has no keyed table. It keeps the file's data alive, as a variable does. */
VarnholdHandle DataPoolDict_GetKey(VarnholdHandle dict, const char* space);
void DataPoolKey_Release(VarnholdHandle key);
/* Row index of the record whose key column holds `key`, negative when absent; *row (optional) is
 * that record, or none. */
int32_t DataPoolKey_Find(VarnholdHandle key, int32_t value, DataPoolValue* row);

/* Inline lookups: the key handle's index as it lies in memory, read-only and valid while the key
 * handle lives. A table's slots are mask + 1 pairs of 32-bit words (key, row + 1), 0 marking an
 * empty slot; probing is linear from DataPoolKeyTable_Slot(table, key), one multiply and shift.
 * It is the file's stored index where that has a multiplier, else built when the table is keyed:
 * with the golden-ratio multiplier, which puts runs of ids at any step each in its first slot,
 * or a random one when the keys crowd that. A damaged file's index may name a wrong row, never
 * one outside the table, and a probe stops after probeSlots slots. */
typedef struct DataPoolKeyTable {
    const uint8_t* slots;
    uint32_t mask;
    uint32_t rowCount;   /* at most INT32_MAX */
    uint32_t rowsOffset; /* first row, from the file's start */
    uint32_t rowSize;
    uint32_t element; /* row record type */
    int32_t rowNameLength;
    const char* rowName;
    uint32_t shift;      /* 32 - log2(mask + 1); mask + 1 is at least 2 */
    uint32_t multiplier; /* odd */
    uint32_t probeSlots; /* a key lies within this many slots from its first one */
} DataPoolKeyTable;

typedef struct DataPoolKeyView {
    const void* image;
    const uint8_t* bytes; /* the file's first byte */
    int32_t tableCount;
    const DataPoolKeyTable* tables;
} DataPoolKeyView;

/* NULL for a zero handle. */
const DataPoolKeyView* DataPoolKey_View(VarnholdHandle key);
/* DataPoolKey_Find over a view (NULL: none). */
int32_t DataPoolKey_FindInView(const DataPoolKeyView* view, int32_t key, DataPoolValue* row);

/* First slot of `key` in one table. */
VARNHOLD_INLINE uint32_t DataPoolKeyTable_Slot(const DataPoolKeyTable* t, int32_t key) {
    return ((uint32_t)key * t->multiplier) >> t->shift;
}

/* Row of `key` in one table, -1 when absent. */
VARNHOLD_INLINE int32_t DataPoolKeyTable_Probe(const DataPoolKeyTable* t, int32_t key) {
    const uint32_t mask = t->mask;
    uint32_t s = DataPoolKeyTable_Slot(t, key);
    for (uint32_t i = 0; i < t->probeSlots; ++i, s = (s + 1) & mask) {
        uint32_t slot[2];
        memcpy(slot, t->slots + (size_t)s * 8u, 8);
        /* Most keys sit in their first slot: the hit is tested first. */
        if (slot[0] == (uint32_t)key && slot[1] - 1u < t->rowCount) return (int32_t)(slot[1] - 1u);
        if (slot[1] == 0) return -1;
    }
    return -1;
}

/* The row at `at` of table `t` into *row. */
VARNHOLD_INLINE void DataPoolKeyView_Row(const DataPoolKeyView* view, const DataPoolKeyTable* t, int32_t at,
                                         DataPoolValue* row) {
    const uint32_t offset = t->rowsOffset + (uint32_t)at * t->rowSize;
    row->image = view->image;
    row->type = t->element;
    row->offset = offset;
    row->name = t->rowName;
    row->nameLength = t->rowNameLength;
    row->int32 = 0;
    row->data = view->bytes + offset;
}

/* DataPoolKey_Find without a call while the first table holds the key. */
VARNHOLD_INLINE int32_t DataPoolKeyView_Find(const DataPoolKeyView* view, int32_t key, DataPoolValue* row) {
    if (view && view->tableCount == 1) {
        const int32_t at = DataPoolKeyTable_Probe(view->tables, key);
        if (at >= 0) {
            if (row) DataPoolKeyView_Row(view, view->tables, at, row);
            return at;
        }
        if (row) memset(row, 0, sizeof *row);
        return -1;
    }
    return DataPoolKey_FindInView(view, key, row);
}

/* A member of one table's records resolved once (DataPoolValue_FieldOf), read from any record of
 * that table without a call. Plain value, valid while the file's data lives. */
typedef struct DataPoolField {
    const void* image;
    uint32_t recordType;
    uint32_t offset; /* inside the record */
    int32_t member;
    uint32_t int32; /* 1: a 32-bit integer scalar */
} DataPoolField;

/* Member `member` of the record's type into *field; 1 when it exists, else 0 (the field then
 * reads as 0). */
int32_t DataPoolValue_FieldOf(const DataPoolValue* record, int32_t member, DataPoolField* field);

/* The value a variable stands for; none for a zero handle. Readable while the variable lives. */
void DataPoolVariable_ToValue(VarnholdHandle var, DataPoolValue* out);
/* A new variable handle of a value (0 for none), which keeps the data alive on its own. */
VarnholdHandle DataPoolValue_ToVariable(const DataPoolValue* value);
/* Members by index: the index of a member of a record (names of `length` bytes, no terminator
 * needed), -1 when absent; the index is the same for every record of one table. */
int32_t DataPoolValue_FindMember(const DataPoolValue* record, const char* name, int32_t length);
/* Navigation into *out (none when absent); 1 when found, else 0. */
int32_t DataPoolValue_MemberAt(const DataPoolValue* record, int32_t member, DataPoolValue* out);
int32_t DataPoolValue_MemberOf(const DataPoolValue* record, const char* name, int32_t length,
                               DataPoolValue* out);
int32_t DataPoolValue_IndexOf(const DataPoolValue* array, int32_t index, DataPoolValue* out);
/* The reads of the DataPoolVariable_ functions of the same names. */
int32_t DataPoolValue_ToInteger(const DataPoolValue* value);
float DataPoolValue_ToFloat(const DataPoolValue* value);
int32_t DataPoolValue_ToIntegerAt(const DataPoolValue* record, int32_t member);
float DataPoolValue_ToFloatAt(const DataPoolValue* record, int32_t member);
VarnholdHandle DataPoolValue_ToStringW(const DataPoolValue* value, const uint16_t** text, int32_t* length);
int32_t DataPoolValue_Length(const DataPoolValue* value);
int32_t DataPoolValue_Category(const DataPoolValue* value);
int32_t DataPoolValue_IsDynamicArray(const DataPoolValue* value);

/* DataPoolValue_ToInteger and DataPoolValue_ToIntegerAt, inline for 32-bit integer columns. */
VARNHOLD_INLINE int32_t DataPoolValue_ReadInteger(const DataPoolValue* value) {
    if (value && value->int32) {
        int32_t x;
        memcpy(&x, value->data, 4);
        return x;
    }
    return DataPoolValue_ToInteger(value);
}

VARNHOLD_INLINE int32_t DataPoolValue_ReadField(const DataPoolValue* record, const DataPoolField* field) {
    if (record->image == field->image && record->type == field->recordType && field->int32) {
        int32_t x;
        memcpy(&x, record->data + field->offset, 4);
        return x;
    }
    return DataPoolValue_ToIntegerAt(record, field->member);
}

#ifdef __cplusplus
}

namespace varnhold {

// The values DataPoolVariable_Category returns (an array's is its element's); the file format
// stores the same numbers.
enum class TypeCategory : int32_t {
    UNDEFINE = 0,
    BYTE = 1,
    WORD = 2,
    DWORD = 3,
    QWORD = 4,
    SBYTE = 5,
    SWORD = 6,
    SDWORD = 7,
    SQWORD = 8,
    FLOAT = 9,
    STRING = 10,
    STRINGA = 11,
    ENUM = 12,
    FLAG = 13,
    STRUCT = 14,
    STRUCTALWAYS = 15,
    MAX = 16,
};

}  // namespace varnhold
#endif

#endif
