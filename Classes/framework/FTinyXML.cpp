/*
 * Parses XML with tinyxml2 and mirrors its elements in a tree of nodes that can be indexed by
 * position or name. Loading fills the document first and then builds the mirror recursively from
 * the first element. Child lookups use the mirror, while names and attributes are read from the
 * tinyxml2 element behind a node. Clearing or reloading destroys those elements, so nodes copied
 * out earlier must be dropped before that.
 */
#include "FTinyXML.h"

#include <tinyxml2.h>

#include <cstdlib>

// Shared by all failed lookups and handed out by non-const reference, so callers must not assign
// to it.
FTinyXMLNode FTinyXMLNode::m_null;

FTinyXMLNode& FTinyXMLNode::operator[](unsigned index) {
    return index < m_children.size() ? m_children[index] : m_null;
}

FTinyXMLNode& FTinyXMLNode::operator[](const char* name) {
    // A missing name gives unsigned(-1), which is past the end of the children and so yields
    // m_null. Chained lookups such as node["a"]["b"] therefore work even when "a" is absent.
    return (*this)[findSubNode(name)];
}

unsigned FTinyXMLNode::findSubNode(const char* name) const {
    for (size_t index = 0; index < m_children.size(); ++index) {
        const tinyxml2::XMLElement* element = m_children[index].m_pElement;
        if (element && name && std::string(element->Name()) == name) {
            return static_cast<unsigned>(index);
        }
    }
    return static_cast<unsigned>(-1);
}

std::string FTinyXMLNode::getName() const {
    return m_pElement ? m_pElement->Name() : "";
}

std::string FTinyXMLNode::getProperty(const char* name, const std::string& defaultValue) const {
    const char* value = m_pElement ? m_pElement->Attribute(name) : nullptr;
    // An attribute that is present but empty returns "", not the default.
    return value ? value : defaultValue;
}

int FTinyXMLNode::getPropertyInt(const char* name, int defaultValue) const {
    const char* value = m_pElement ? m_pElement->Attribute(name) : nullptr;
    if (!value) {
        return defaultValue;
    }
    // Read as sscanf's "%d" reads it (keeping the low bits of a number too large for an int),
    // without the cost of setting up a stream for every attribute.
    char* end = nullptr;
    long parsed = std::strtol(value, &end, 10);
    // strtol leaves end at value when it finds no number: "12px" gives 12, "px" gives the default.
    return end != value ? static_cast<int>(parsed) : defaultValue;
}

float FTinyXMLNode::getPropertyFloat(const char* name, float defaultValue) const {
    const char* value = m_pElement ? m_pElement->Attribute(name) : nullptr;
    if (!value) {
        return defaultValue;
    }
    char* end = nullptr;
    float parsed = std::strtof(value, &end);  // as sscanf's "%f" reads it
    return end != value ? parsed : defaultValue;
}

bool FTinyXMLNode::getPropertyBool(const char* name, bool defaultValue) const {
    const char* value = m_pElement ? m_pElement->Attribute(name) : nullptr;
    if (!value) {
        return defaultValue;
    }
    std::string text(value);
    // The comparison is case-sensitive, so "true" or "1" gives the default.
    if (text == "True") {
        return true;
    }
    if (text == "False") {
        return false;
    }
    return defaultValue;
}

void FTinyXMLNode::setProperty(const char* name, const std::string& value) {
    if (m_pElement) {
        m_pElement->SetAttribute(name, value.c_str());
    }
}

FTinyXML::FTinyXML()
    : m_pDocument(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE)) {
    Clear("root");
}

// Defined here because unique_ptr needs the complete XMLDocument type to delete it, and the header
// only declares that type.
FTinyXML::~FTinyXML() = default;

void FTinyXML::Clear(const char* rootName) {
    // This deletes the elements m_Root and its children point to; m_Root is replaced below before
    // anything reads it.
    m_pDocument->Clear();
    tinyxml2::XMLElement* root = m_pDocument->NewElement(rootName);
    m_pDocument->InsertEndChild(root);
    m_Root = FTinyXMLNode(root);
}

bool FTinyXML::LoadFromBuffer(const char* data, size_t length) {
    Clear("root");
    if (!data || length == 0 || m_pDocument->Parse(data, length) != tinyxml2::XML_SUCCESS) {
        // m_Root still points to the placeholder element made by Clear, so it is reset together
        // with the document. After a failure it has no element at all, unlike after Clear.
        m_pDocument->Clear();
        m_Root = FTinyXMLNode();
        return false;
    }
    // Skips a declaration or comment before the first element. If there is no element the pointer
    // is null and NodeParse returns at once.
    m_Root = FTinyXMLNode(m_pDocument->FirstChildElement());
    NodeParse(m_Root);
    return true;
}

void FTinyXML::NodeParse(FTinyXMLNode& node) {
    if (!node.m_pElement) {
        return;
    }
    node.m_children.clear();
    for (tinyxml2::XMLElement* child = node.m_pElement->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        node.m_children.emplace_back(child);
        // The child is filled in place, after it has joined the vector. The recursion grows only
        // the child's own list, so this reference stays valid during the call; the next
        // emplace_back here may move the children.
        NodeParse(node.m_children.back());
    }
}
