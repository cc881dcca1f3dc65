#pragma once
// A handle to one element of an XmlDocument; valid while the document lives. An empty handle
// (a missing child) answers every query with nothing and ignores edits.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace Orvane::Platform {

class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return m_node != nullptr; }

    std::string Name() const;
    // nullopt when the attribute is absent.
    std::optional<std::string> Attribute(std::string_view name) const;
    std::vector<std::pair<std::string, std::string>> Attributes() const;
    void SetAttribute(std::string_view name, std::string_view value);

    // Element children in document order (text, comments and the like are skipped).
    std::vector<XmlElement> Children() const;
    // Every child node in document order, text and comments included; IsElement tells them apart
    // (a node that is not an element has no name and no attributes).
    std::vector<XmlElement> ChildNodes() const;
    bool IsElement() const;
    XmlElement Child(std::string_view name) const;  // the first of that name
    XmlElement AppendChild(std::string_view name);

    // The concatenated text of the element's direct text children.
    std::string Text() const;
    // The text of every text node below the element, nested elements included, in document order.
    std::string InnerText() const;
    void SetText(std::string_view text);

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : m_node(node) {}
    pugi::xml_node_struct* m_node = nullptr;
};

}  // namespace Orvane::Platform
