#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// A view of one element of a loaded document, with its child elements parsed into a tree.
// Lookups never fail: a missing child answers the shared empty node m_null, whose every
// query returns the caller's default. A node must not outlive the load of its document.
class FTinyXMLNode {
public:
    static FTinyXMLNode m_null;

    FTinyXMLNode() = default;
    explicit FTinyXMLNode(tinyxml2::XMLElement* element) : m_pElement(element) {}
    virtual ~FTinyXMLNode() = default;
    FTinyXMLNode(const FTinyXMLNode&) = default;
    FTinyXMLNode& operator=(const FTinyXMLNode&) = default;

    FTinyXMLNode& operator[](unsigned index);
    FTinyXMLNode& operator[](const char* name);
    FTinyXMLNode& operator[](const std::string& name) { return (*this)[name.c_str()]; }
    unsigned findSubNode(const char* name) const;  // first child of that name, or unsigned(-1)
    size_t getChildCount() const { return m_children.size(); }

    std::string getName() const;
    std::string getProperty(const char* name, const std::string& defaultValue) const;
    int getPropertyInt(const char* name, int defaultValue) const;
    float getPropertyFloat(const char* name, float defaultValue) const;
    bool getPropertyBool(const char* name, bool defaultValue) const;  // only "True" and "False"
    void setProperty(const char* name, const std::string& value);

    tinyxml2::XMLElement* getElement() const { return m_pElement; }

private:
    friend class FTinyXML;
    std::vector<FTinyXMLNode> m_children;        // one per child element, in document order
    tinyxml2::XMLElement* m_pElement = nullptr;  // not owned: the document owns it
};

// A tinyxml2 document and the node tree of its first element.
class FTinyXML {
public:
    FTinyXML();
    ~FTinyXML();
    FTinyXML(const FTinyXML&) = delete;
    FTinyXML& operator=(const FTinyXML&) = delete;

    // Empties the document and gives it one empty element with the given name.
    void Clear(const char* rootName);
    // Parses the bytes; false (and an empty wrapper) when they are not well-formed XML.
    bool LoadFromBuffer(const char* data, size_t length);

    FTinyXMLNode m_Root;

private:
    void NodeParse(FTinyXMLNode& node);
    std::unique_ptr<tinyxml2::XMLDocument> m_pDocument;
};
