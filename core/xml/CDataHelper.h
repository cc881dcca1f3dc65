#pragma once
// Whole XML data files, read through the text loader, and their elements by "id".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "errors/PlatformExceptions.h"
#include "platform/XmlDocument.h"
#include "platform/XmlElement.h"

class IXmlElement;

// An XML data file whose text is missing or not well-formed.
using System::XmlException;

class CDataHelper {
public:
    using XmlDocument = Orvane::Platform::XmlDocument;
    using XmlElement = Orvane::Platform::XmlElement;

    // Where the texts come from: the resource layer's text loader. LoadAllText gives nullopt for a
    // text it cannot find; UnloadFile lets it forget the text again.
    struct TextSource {
        std::function<std::optional<std::string>(std::string_view path)> LoadAllText;
        std::function<void(std::string_view path)> UnloadFile;
    };
    static void SetTextSource(TextSource source);

    // An element together with the document that holds it.
    struct Element {
        std::shared_ptr<const XmlDocument> document;
        XmlElement element;
        explicit operator bool() const { return static_cast<bool>(element); }
    };

    // XmlException when there is no text loader, no text, or no well-formed XML.
    static std::shared_ptr<XmlDocument> GetXmlDocument(std::string_view path);
    static Element GetXmlRoot(std::string_view path);
    // The first child element of the root whose "id" reads as `id` (no "id" reads as 0). None
    // logs "Failed to find xml element by id: {0}" and gives an empty element.
    static Element GetXmlElementByID(std::string_view path, uint32_t id);
    // Loads the found element into `elem`; nothing when `elem` is null or nothing was found.
    static void GetXmlElementByID(std::string_view path, uint32_t id, IXmlElement* elem);
};
