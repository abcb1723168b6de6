/*
 * Parses short XML strings and reads them through the node tree under m_Root. A lookup by name or
 * position that finds nothing answers the shared FTinyXMLNode::m_null, so lookups can be chained
 * without checks and end in the caller's default. The tests fix that fallback, the exact rules of
 * the typed reads, and that copies of a node write to the same element.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/FTinyXML.h"

namespace {

bool load(FTinyXML& document, const std::string& xml) {
    return document.LoadFromBuffer(xml.data(), xml.size());
}

TEST(FTinyXMLTest, RootStandsForTheFirstElementWhateverItsName) {
    FTinyXML document;
    // The declaration and the comment stand before the first element and must not be taken for the
    // root.
    ASSERT_TRUE(load(document, "<?xml version=\"1.0\"?><!-- c --><layout><Button Name=\"ok\"/></layout>"));
    EXPECT_EQ(document.m_Root.getName(), "layout");
    EXPECT_EQ(document.m_Root["Button"].getProperty("Name", ""), "ok");
}

TEST(FTinyXMLTest, FailedLoadLeavesAnEmptyWrapper) {
    for (const std::string xml : {"", "<a><b></a>", "not xml"}) {
        FTinyXML document;
        EXPECT_FALSE(load(document, xml)) << xml;
        EXPECT_EQ(document.m_Root.getName(), "") << xml;
        EXPECT_EQ(document.m_Root.getChildCount(), 0u) << xml;
        // Compared by address, since m_null is one shared object and not just some empty node.
        EXPECT_EQ(&document.m_Root["anything"], &FTinyXMLNode::m_null) << xml;
        EXPECT_EQ(document.m_Root.getPropertyInt("x", 3), 3) << xml;
    }
}

TEST(FTinyXMLTest, ClearGivesOneEmptyNamedRoot) {
    FTinyXML document;
    ASSERT_TRUE(load(document, "<a><b/></a>"));
    document.Clear("fresh");
    EXPECT_EQ(document.m_Root.getName(), "fresh");
    EXPECT_EQ(document.m_Root.getChildCount(), 0u);
}

TEST(FTinyXMLTest, MissingChainsAnswerTheDefault) {
    FTinyXML document;
    ASSERT_TRUE(load(document, "<root><a/></root>"));
    EXPECT_EQ(document.m_Root["missing"]["deeper"].getPropertyInt("value", 7), 7);
    EXPECT_EQ(&document.m_Root[5u], &FTinyXMLNode::m_null);
    // A miss is the largest unsigned value, not 0, because 0 is the position of a first child.
    EXPECT_EQ(document.m_Root.findSubNode("missing"), static_cast<unsigned>(-1));
}

TEST(FTinyXMLTest, NameLookupTakesTheFirstMatchAndIsCaseSensitive) {
    FTinyXML document;
    ASSERT_TRUE(load(document, "<root><A n=\"1\"/><B/><A n=\"2\"/><a n=\"3\"/></root>"));
    EXPECT_EQ(document.m_Root["A"].getPropertyInt("n", 0), 1);
    EXPECT_EQ(document.m_Root["a"].getPropertyInt("n", 0), 3);
    EXPECT_EQ(document.m_Root.findSubNode("B"), 1u);
    // Positions count all child elements whatever their names, so 2 reaches the second "A", which
    // the lookup by name never returns.
    EXPECT_EQ(document.m_Root[2u].getPropertyInt("n", 0), 2);
}

struct TypedReadCase {
    const char* value;
    int expectedInt;
    float expectedFloat;
    bool expectedBool;
};

TEST(FTinyXMLTest, TypedReadsFollowScanfAndExactBooleans) {
    // Numbers are read as far as they make sense: "12px" gives 12, and "px" gives the default of
    // -1. "0x10" is 0 as an int, because decimal reading stops at the x, but 16 as a float, where
    // hexadecimal is accepted.
    const TypedReadCase cases[] = {
        {"12px", 12, 12.0f, false}, {"px", -1, -1.0f, false},    {"0x10", 0, 16.0f, false},
        {"True", -1, -1.0f, true},  {"true", -1, -1.0f, false},  {"1", 1, 1.0f, false},
        {"2.5", 2, 2.5f, false},    {"False", -1, -1.0f, false},
    };
    for (const auto& testCase : cases) {
        FTinyXML document;
        std::string xml = std::string("<root><e v=\"") + testCase.value + "\"/></root>";
        ASSERT_TRUE(load(document, xml));
        FTinyXMLNode& element = document.m_Root["e"];
        EXPECT_EQ(element.getPropertyInt("v", -1), testCase.expectedInt) << testCase.value;
        EXPECT_FLOAT_EQ(element.getPropertyFloat("v", -1), testCase.expectedFloat) << testCase.value;
        // false as the default shows that only "True" turns a read to true
        EXPECT_EQ(element.getPropertyBool("v", false), testCase.expectedBool) << testCase.value;
    }
    FTinyXML document;
    ASSERT_TRUE(load(document, "<root><e v=\"False\"/><f v=\"1\"/></root>"));
    // Here the default is true, so a false result can only come from the text "False".
    EXPECT_FALSE(document.m_Root["e"].getPropertyBool("v", true));
    EXPECT_TRUE(document.m_Root["f"].getPropertyBool("v", true))
        << "\"1\" is not a boolean: the default stands";
    EXPECT_EQ(document.m_Root["e"].getProperty("missing", "dflt"), "dflt");
}

TEST(FTinyXMLTest, SetPropertyOnACopyWritesTheSharedElement) {
    FTinyXML document;
    ASSERT_TRUE(load(document, "<root><e v=\"1\"/></root>"));
    FTinyXMLNode copy = document.m_Root["e"];
    copy.setProperty("v", "9");
    copy.setProperty("w", "new");
    EXPECT_EQ(document.m_Root["e"].getPropertyInt("v", 0), 9);
    EXPECT_EQ(copy.getProperty("w", ""), "new");
    // Writing to m_null must leave no trace, or the value would turn up in every later lookup that
    // misses.
    FTinyXMLNode::m_null.setProperty("v", "1");
    EXPECT_EQ(FTinyXMLNode::m_null.getProperty("v", "none"), "none");
}

TEST(FTinyXMLTest, TreeMirrorsNestedElements) {
    FTinyXML document;
    ASSERT_TRUE(load(document, "<root><a><b><c k=\"deep\"/></b></a>text<d/></root>"));
    // The loose text between the elements is not a child, so d is at position 1.
    EXPECT_EQ(document.m_Root.getChildCount(), 2u);
    EXPECT_EQ(document.m_Root["a"]["b"]["c"].getProperty("k", ""), "deep");
    EXPECT_EQ(document.m_Root[1u].getName(), "d");
}

}  // namespace
