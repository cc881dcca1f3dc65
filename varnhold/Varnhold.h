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

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t VarnholdHandle;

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
int32_t DataPoolDict_SetKeyOfArray(VarnholdHandle dict, const char* space, const char* table, const char* keyColumn);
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
} DataPoolValue;

/* A key handle: the keyed tables of one space (DataPoolDict_SetKeyOfArray) as they are now, kept
 * by the caller so that a lookup hashes no name; released with DataPoolKey_Release. 0 when the
 * space has no keyed table. It keeps the file's data alive, as a variable does. */
VarnholdHandle DataPoolDict_GetKey(VarnholdHandle dict, const char* space);
void DataPoolKey_Release(VarnholdHandle key);
/* Row index of the record whose key column holds `key`, negative when absent; *row (optional) is
 * that record, or none. */
int32_t DataPoolKey_Find(VarnholdHandle key, int32_t value, DataPoolValue* row);

/* The value a variable stands for; none for a zero handle. Readable while the variable lives. */
void DataPoolVariable_ToValue(VarnholdHandle var, DataPoolValue* out);
/* A new variable handle of a value (0 for none), which keeps the data alive on its own. */
VarnholdHandle DataPoolValue_ToVariable(const DataPoolValue* value);
/* Members by index: the index of a member of a record (names of `length` bytes, no terminator
 * needed), -1 when absent; the index is the same for every record of one table. */
int32_t DataPoolValue_FindMember(const DataPoolValue* record, const char* name, int32_t length);
/* Navigation into *out (none when absent); 1 when found, else 0. */
int32_t DataPoolValue_MemberAt(const DataPoolValue* record, int32_t member, DataPoolValue* out);
int32_t DataPoolValue_MemberOf(const DataPoolValue* record, const char* name, int32_t length, DataPoolValue* out);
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
