/*
 * Opens one data file through the native library and answers lookups in it, by expression or by
 * integer key. Load obtains the pool handle first and builds the dictionary from it; SetKeyOfArray
 * then binds a key column to a named space and keeps the resulting key handle in m_keys. A lookup
 * by key goes through that handle when the space has one, and otherwise asks the dictionary by
 * name.
 */
#include "datapool/DataPool.h"

#include <algorithm>
#include <string>

#include "core/logging/CLogger.h"
#include "datapool/detail/CString.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "varnhold/VarnholdDebug.h"

using Framework::Log::CLogger;
using script::detail::CString;

bool DataPool::Load(std::string_view filename, DataPoolLoad flags) {
    const std::string path = OrlaxEngine::Application::persistentDataPath() + "/" + std::string(filename);
    // Trace lines: the path and the native handle matter only when chasing a load.
    OrlaxEngine::Debug::Trace(path);
    m_names.Clear();
    m_cobj = script::detail::OwnedHandle<DataPool_Release>(
        DataPool_CreateFromFileA(path.c_str(), static_cast<int32_t>(flags)));
    OrlaxEngine::Debug::Trace("****** cobj:" + std::to_string(m_cobj.get()));
    if (m_cobj.get() != 0) {
        itBegin = std::make_shared<DataPoolIterator>(DataPool_Begin(m_cobj.get()));
        itEnd = std::make_shared<DataPoolIterator>(DataPool_End(m_cobj.get()));
    } else {
        CLogger::LogWarning("DataPool: " + varnhold::LastError());
    }
    m_cobjDict = script::detail::OwnedHandle<DataPoolDict_Release>(DataPool_BuildDict(m_cobj.get()));
    // Only the pool handle decides the result; the dictionary's handle is not tested.
    return m_cobj.get() != 0;
}

void DataPool::Release() {
    m_names.Clear();
    // Dropped with the vector it points into. Key handles come from the dictionary and the
    // dictionary from the pool, hence the order of the lines below.
    m_lastKey = nullptr;
    m_keys.clear();
    m_cobjDict.reset();
    m_cobj.reset();
}

DataPoolVariable DataPool::Query(std::string_view expression) const {
    // The temporary CString lives until the end of this full expression, so its pointer holds for
    // the whole call.
    return DataPoolVariable(DataPool_QueryByExpression(m_cobj.get(), CString(expression).c_str()));
}

int32_t DataPool::SetKeyOfArray(std::string_view space, std::string_view table, std::string_view key) {
    const CString spaceText(space);
    const int32_t result = DataPoolDict_SetKeyOfArray(m_cobjDict.get(), spaceText.c_str(),
                                                      CString(table).c_str(), CString(key).c_str());
    // The key handle is what the space holds now.
    script::detail::OwnedHandle<DataPoolKey_Release> handle(
        DataPoolDict_GetKey(m_cobjDict.get(), spaceText.c_str()));
    auto found =
        std::find_if(m_keys.begin(), m_keys.end(), [&](const SpaceKey& k) { return k.space == space; });
    // Taken while handle still holds the key; both branches below may move it away.
    const DataPoolKeyView* view = DataPoolKey_View(handle.get());
    // push_back can relocate the entries and a re-keyed space gets a new view, so the cached
    // pointer is dropped either way.
    m_lastKey = nullptr;
    if (found != m_keys.end()) {
        found->key = std::move(handle);
        found->view = view;
    } else if (handle.get() != 0) {
        // A space that yields no key handle gets no entry, so its lookups keep going through the
        // dictionary by name.
        m_keys.push_back(SpaceKey{std::string(space), std::move(handle), view});
    }
    return result;
}

const DataPool::SpaceKey* DataPool::KeyOf(std::string_view space) const {
    if (m_lastKey && m_lastKey->space == space) return m_lastKey;
    for (const SpaceKey& k : m_keys) {
        if (k.space == space) return m_lastKey = &k;
    }
    return nullptr;
}

std::optional<DataPoolVariable> DataPool::FindByKeyOf(std::string_view space, int32_t key) const {
    if (const SpaceKey* k = KeyOf(space)) return FindIn(*k, key);
    // A space keyed past this wrapper: the library's own lookup by name.
    const char* name = nullptr;
    int32_t length = 0;
    const int32_t row = DataPoolDict_FindByKey(m_cobjDict.get(), CString(space).c_str(), key, &name, &length);
    // Row 0 is a real record; only a negative row means the key is absent.
    if (row < 0) return std::nullopt;
    // The name is the library's only until the next call: copy it out first.
    CString expression(name && length > 0 ? std::string_view(name, static_cast<std::size_t>(length))
                                          : std::string_view());
    expression.MaskNonAscii();
    const DataPoolVariable table(DataPool_QueryByExpression(m_cobj.get(), expression.c_str()));
    DataPoolVariable record = table.IndexOf(row);
    record.Own();  // its table goes now
    return record;
}
