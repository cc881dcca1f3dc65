#include "core/xml/CDataHelper.h"

#include <mutex>

#include "core/logging/CLogger.h"
#include "core/xml/CXmlHelper.h"
#include "core/xml/IXmlElement.h"

namespace {

std::mutex g_sourceMutex;
CDataHelper::TextSource g_source;

CDataHelper::TextSource Source() {
    std::lock_guard lock(g_sourceMutex);
    return g_source;
}

}  // namespace

void CDataHelper::SetTextSource(TextSource source) {
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

std::shared_ptr<CDataHelper::XmlDocument> CDataHelper::GetXmlDocument(std::string_view path) {
    const TextSource source = Source();
    if (!source.LoadAllText) throw XmlException("No text loader for " + std::string(path));
    std::optional<std::string> text = source.LoadAllText(path);
    if (!text) throw XmlException("Missing XML text: " + std::string(path));
    auto document = std::make_shared<XmlDocument>();
    std::string error;
    const bool parsed = document->Parse(*text, &error);
    if (source.UnloadFile) source.UnloadFile(path);
    if (!parsed) throw XmlException(std::string(path) + ": " + error);
    return document;
}

CDataHelper::Element CDataHelper::GetXmlRoot(std::string_view path) {
    auto document = GetXmlDocument(path);
    XmlElement root = document->Root();
    return {std::move(document), root};
}

CDataHelper::Element CDataHelper::GetXmlElementByID(std::string_view path, uint32_t id) {
    Element root = GetXmlRoot(path);
    for (const XmlElement& child : root.element.Children())
        if (CXmlHelper::GetAttributeU32(child, "id") == id) return {root.document, child};
    Framework::Log::CLogger::LogError("Failed to find xml element by id: " + std::to_string(id));
    return {};
}

void CDataHelper::GetXmlElementByID(std::string_view path, uint32_t id, IXmlElement* elem) {
    Element found = GetXmlElementByID(path, id);
    if (elem && found) elem->LoadData(found.element);
}
