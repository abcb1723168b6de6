/*
 * Checks the FUtils helpers for text conversion, typed JSON members, percent encoding, MD5 and
 * opening a browser. Where a test walks a table, each failure message carries the case's name or
 * input, so one bad row can be told from the others. The JSON tests build their input with
 * parseJson and preset the output variable, because a refused value shows only as an output left
 * as it was. The browser test goes through a JNI test host and looks at the call that host
 * recorded.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <regex>

#include "engine/base/RefPtr.h"
#include "framework/FHttpRequest.h"
#include "framework/FHttpResponse.h"
#include "framework/FUtils.h"
#include "host/HostMethods.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

// A parse failure is reported with EXPECT_TRUE, which doesn't end the test, so the caller goes on
// with whatever value the reader left.
Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << errors;
    return value;
}

// --- Big5 ---

struct ConversionCase {
    const char* name;
    // A std::string rather than a char pointer, so that a case can hold a zero byte; "a\0b" is
    // built with its length of 3 for that reason.
    std::string big5;
    std::string utf8;  // "" where the conversion must fail
};

// One bad sequence empties the whole result: the "ab" in front of the broken bytes isn't returned
// either. That case's literal is split before "cd" because the hex escape would otherwise take c
// and d as further digits.
TEST(FUtilsStringTest, AnsiToUtf8) {
    const ConversionCase cases[] = {
        {"two characters", "\xA7\x41\xA6\x6E", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"empty", "", ""},
        {"ascii passes through", "Cantora 1.0", "Cantora 1.0"},
        {"mixed", "\xAD\xB5\xBC\xD6 MV", "\xE9\x9F\xB3\xE6\xA8\x82 MV"},  // 音樂 MV
        {"lead byte cut off at the end", "\xA7\x41\xA6", ""},
        {"invalid trail byte", "\xA7\x20", ""},
        {"broken sequence in the middle",
         "ab\xA7\x20"
         "cd",
         ""},
        {"embedded zero kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(FUtils::String::AnsiToUtf8(testCase.big5), testCase.utf8) << testCase.name;
    }
}

TEST(FUtilsStringTest, StrConvAnswersEmptyWithoutConverter) {
    EXPECT_EQ(FUtils::String::strConv("abc", "utf-8", "no-such-code"), "");
    // The target code comes before the source code: the UTF-8 bytes E4 BD A0 go in and the Big5
    // bytes A7 41 come out.
    EXPECT_EQ(FUtils::String::strConv("\xE4\xBD\xA0", "big5", "utf-8"), "\xA7\x41");
    // A character Big5 cannot hold is an error, not a partial result.
    EXPECT_EQ(FUtils::String::strConv("a\xF0\x9F\x8E\xB5", "big5", "utf-8"), "");
}

TEST(FUtilsStringTest, CurrentDateStringFormat) {
    std::regex format(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    // Only the shape is checked, since the value changes with the clock. regex_match needs the
    // whole string to fit, so extra text at either end fails too.
    EXPECT_TRUE(std::regex_match(FUtils::String::currentDateString(), format));
}

// Failure texts are appended to the output while a success replaces it, which is why out is given
// a text of its own before each call.
TEST(FUtilsStringTest, HttpResponseDataToString) {
    auto request = engine::RefPtr<FHttpRequest>::adopt(new FHttpRequest());
    std::string out = "kept ";
    EXPECT_FALSE(FUtils::String::httpResponseDataToString(nullptr, out));
    EXPECT_EQ(out, "kept no response");

    // setSucceed isn't called here, so the response counts as failed. It carries both an error
    // text and a body, to show that the error text is the one appended.
    auto failed = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request.get()));
    failed->setErrorBuffer("Couldn't connect to server");
    failed->setResponseData("partial body");
    out = "kept ";
    EXPECT_FALSE(FUtils::String::httpResponseDataToString(failed.get(), out));
    EXPECT_EQ(out, "kept Couldn't connect to server");

    auto succeeded = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request.get()));
    succeeded->setSucceed(true);
    // The length is passed because the body holds a zero byte: 7 characters of JSON, the zero and
    // the 4 of "tail" make 12. Built from the literal alone, the string would end after the JSON.
    succeeded->setResponseData(std::string("{\"a\":1}\0tail", 12));
    out = "replaced";
    EXPECT_TRUE(FUtils::String::httpResponseDataToString(succeeded.get(), out));
    EXPECT_EQ(out, std::string("{\"a\":1}\0tail", 12));
}

// --- JSON ---

struct IntCase {
    const char* json;  // the value of member "v"
    bool written;
    // Read only where written is true; the refused rows just hold 0.
    int expected;
};

// The rows at and just past both ends of int check the range. 5.0 and 5e0 are refused although
// they are whole, because JsonCpp holds them as doubles. The smallest int is spelled -2147483647 -
// 1 since 2147483648 itself doesn't fit an int.
TEST(FUtilsJsonTest, IntegerOnlyFromIntegerNumbersThatFit) {
    const IntCase cases[] = {
        {"5", true, 5},
        {"-7", true, -7},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"5.0", false, 0},
        {"5e0", false, 0},
        {"5E2", false, 0},
        {"2147483648", false, 0},
        {"3000000000", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"\"5\"", false, 0},
        {"true", false, 0},
        {"null", false, 0},
        {"[5]", false, 0},
        {"{}", false, 0},
    };
    for (const auto& testCase : cases) {
        Json::Value object = parseJson(std::string("{\"v\": ") + testCase.json + "}");
        // No row expects 42, so finding it means nothing was written; a preset of 0 would hide a
        // wrong write of 0.
        int out = 42;
        FUtils::JSON::parse(object, "v", out);
        EXPECT_EQ(out, testCase.written ? testCase.expected : 42) << testCase.json;
    }
}

struct TextCase {
    const char* json;
    bool written;
    const char* expected;
};

// An empty string counts as a value and replaces the preset, unlike null. The escaped character
// arrives as its three UTF-8 bytes.
TEST(FUtilsJsonTest, TextOnlyFromStrings) {
    const TextCase cases[] = {
        {"\"abc\"", true, "abc"},    {"\"\"", true, ""},       {"\"\\u4f60\"", true, "\xE4\xBD\xA0"},
        {"5", false, nullptr},       {"true", false, nullptr}, {"null", false, nullptr},
        {"[\"a\"]", false, nullptr},
    };
    for (const auto& testCase : cases) {
        Json::Value object = parseJson(std::string("{\"v\": ") + testCase.json + "}");
        std::string out = "preset";
        FUtils::JSON::parse(object, "v", out);
        EXPECT_EQ(out, testCase.written ? testCase.expected : "preset") << testCase.json;
    }
}

TEST(FUtilsJsonTest, BoolOnlyFromTrueOrFalse) {
    const char* notBools[] = {"1", "0", "\"true\"", "null", "[]"};
    for (const char* json : notBools) {
        // Starts as true so that 0, null or [] turned into false would show.
        bool out = true;
        FUtils::JSON::parse(parseJson(std::string("{\"v\": ") + json + "}"), "v", out);
        EXPECT_TRUE(out) << json;
    }
    // One variable goes through both calls, so each has to flip what it finds: true to false, then
    // false to true.
    bool out = true;
    FUtils::JSON::parse(parseJson("{\"v\": false}"), "v", out);
    EXPECT_FALSE(out);
    FUtils::JSON::parse(parseJson("{\"v\": true}"), "v", out);
    EXPECT_TRUE(out);
}

TEST(FUtilsJsonTest, MissingMemberOrNonObjectLeavesOutput) {
    // Reading from an array, a number or null must neither write nor throw.
    const char* containers[] = {"{\"other\": 1}", "[1, 2]", "7", "null", "\"v\""};
    for (const char* json : containers) {
        // JsonCpp throws when a named member is asked of an array, a number or a string, so parse
        // has to look at the type first. The last row has the text "v" but no members.
        Json::Value value = parseJson(json);
        int number = 42;
        std::string text = "preset";
        bool flag = true;
        FUtils::JSON::parse(value, "v", number);
        FUtils::JSON::parse(value, "v", text);
        FUtils::JSON::parse(value, "v", flag);
        EXPECT_EQ(number, 42) << json;
        EXPECT_EQ(text, "preset") << json;
        EXPECT_TRUE(flag) << json;
    }
}

// --- Codec ---

TEST(FUtilsCodecTest, URLEncoded) {
    const std::pair<std::string, const char*> cases[] = {
        {"a b&c", "a%20b%26c"},           {"AZaz09-._~", "AZaz09-._~"},  {"", ""},
        {"+/?=%#", "%2B%2F%3F%3D%25%23"}, {"\xE4\xBD\xA0", "%E4%BD%A0"}, {std::string("a\0b", 3), "a%00b"},
    };
    // A space becomes %20 and not a plus sign, and the hex digits are upper case. Text beyond
    // ASCII is encoded byte by byte, so one three-byte character gives nine characters.
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(FUtils::Codec::URLEncoded(text), encoded) << text;
    }
}

TEST(FUtilsCodecTest, Md5IsLowerCaseHex) {
    EXPECT_EQ(FUtils::Codec::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// --- Web ---

TEST(FUtilsWebTest, OpenBrowserAsksTheHost) {
    engine::JniHelperTestHost host;
    const HostMethod& method = HostMethods::kOpenRequestUrl;
    // The method is defined from the constant but looked up below by its literal name, so a
    // changed name in HostMethods shows up here.
    host.define(method.classPath, method.name, method.signature);
    FUtils::Web::OpenBrowser("http://127.0.0.1/a?b=1");
    auto calls = host.callsTo("openRequestUrl");
    // Ends the test when no call came, as the next line reads calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, engine::JniArgs{engine::JniValue("http://127.0.0.1/a?b=1")});
}

}  // namespace
