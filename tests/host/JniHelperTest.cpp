/*
 * Checks the layer that carries calls to host methods. A call looks up its method by class path,
 * name and signature, checks the arguments against the signature, runs the handler and checks the
 * result's type; a failure at any of these steps yields no answer. Methods live in a registry
 * shared by the process, so tests that register directly also unregister, while JniHelperTestHost
 * removes its own when it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/platform/JniHelper.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniArgs;
using engine::JniHelper;
using engine::JniHelperTestHost;
using engine::JniValue;

constexpr const char* kClass = "org/example/Host";

TEST(JniSignatureTest, ParsesTheCarriedTypes) {
    auto parsed = engine::JniSignature::parse("(Ljava/lang/String;IZJF)Ljava/lang/String;");
    ASSERT_TRUE(parsed);
    using Type = JniValue::Type;
    // The parameter types come out in signature order, with the String class name read as one
    // parameter up to its semicolon.
    EXPECT_EQ(parsed->parameters,
              (std::vector<Type>{Type::String, Type::Int, Type::Bool, Type::Long, Type::Float}));
    EXPECT_EQ(parsed->result, Type::String);
    EXPECT_EQ(engine::JniSignature::parse("()V")->result, Type::Void);
}

TEST(JniSignatureTest, RejectsMalformedOrUncarriedSignatures) {
    // Besides incomplete texts, this covers void as a parameter, characters after the result type,
    // a String without its semicolon, and types JNI knows but this layer does not carry, such as
    // byte arrays and other object classes.
    const char* malformed[] = {"",
                               "V",
                               "()",
                               "(I",
                               "(V)V",
                               "()VV",
                               "(Ljava/lang/Object;)V",
                               "([B)V",
                               "(I)Q",
                               "(Ljava/lang/String)V"};
    for (const char* signature : malformed) {
        EXPECT_FALSE(engine::JniSignature::parse(signature)) << signature;
    }
}

TEST(JniHelperTest, MissingMethodAnswersNothing) {
    EXPECT_FALSE(JniHelper::callStatic(kClass, "absent", "()I"));
    JniHelperTestHost host;
    host.define(kClass, "present", "()I", JniValue(3));
    // The signature is part of the method's identity.
    EXPECT_FALSE(JniHelper::callStatic(kClass, "present", "()Z"));
    EXPECT_FALSE(JniHelper::callStatic("org/example/Other", "present", "()I"));
    EXPECT_EQ(JniHelper::callStatic(kClass, "present", "()I"), JniValue(3));
}

TEST(JniHelperTest, ArgumentsThatDoNotFitTheSignatureAreNotSent) {
    JniHelperTestHost host;
    host.define(kClass, "take", "(IZ)V");
    EXPECT_FALSE(JniHelper::callStatic(kClass, "take", "(IZ)V", {JniValue(1)}));
    // The count is right here but the two types are swapped; the line above has the right first
    // type but one argument too few.
    EXPECT_FALSE(JniHelper::callStatic(kClass, "take", "(IZ)V", {JniValue(true), JniValue(1)}));
    EXPECT_TRUE(host.calls().empty());
    // A void method that ran answers with an empty JniValue, which is different from the missing
    // answer of the rejected calls above.
    EXPECT_EQ(JniHelper::callStatic(kClass, "take", "(IZ)V", {JniValue(1), JniValue(true)}), JniValue());
    EXPECT_EQ(host.calls().size(), 1u);
}

// The handler does run, but its text does not match the declared int result, so the caller gets
// nothing instead of a converted value.
TEST(JniHelperTest, ResultOfTheWrongTypeCountsAsNoAnswer) {
    JniHelper::registerStaticMethod(kClass, "wrong", "()I", [](const JniArgs&) { return JniValue("text"); });
    EXPECT_FALSE(JniHelper::callStatic(kClass, "wrong", "()I"));
    JniHelper::unregisterStaticMethod(kClass, "wrong", "()I");
}

TEST(JniHelperTest, NewRegistrationReplacesTheOldAndUnregisterRemoves) {
    JniHelper::registerStaticMethod(kClass, "value", "()I", [](const JniArgs&) { return JniValue(1); });
    JniHelper::registerStaticMethod(kClass, "value", "()I", [](const JniArgs&) { return JniValue(2); });
    EXPECT_EQ(JniHelper::callStatic(kClass, "value", "()I"), JniValue(2));
    JniHelper::unregisterStaticMethod(kClass, "value", "()I");
    EXPECT_FALSE(JniHelper::callStatic(kClass, "value", "()I"));
}

TEST(JniHelperTest, HostMethodMayCallBackIntoTheBridge) {
    JniHelperTestHost host;
    host.define(kClass, "inner", "()I", JniValue(5));
    // The outer handler calls the bridge again before it returns, so the registry must stay usable
    // while a handler runs. The inner 5 plus one gives 6.
    JniHelper::registerStaticMethod(kClass, "outer", "()I", [](const JniArgs&) {
        return JniValue(JniHelper::callStatic(kClass, "inner", "()I")->asInt() + 1);
    });
    EXPECT_EQ(JniHelper::callStatic(kClass, "outer", "()I"), JniValue(6));
    JniHelper::unregisterStaticMethod(kClass, "outer", "()I");
}

TEST(JniHelperTest, TestHostRecordsArgumentsAndForgetsItsMethods) {
    {
        JniHelperTestHost host;
        host.define(kClass, "echo", "(Ljava/lang/String;J)Ljava/lang/String;", JniValue("answer"));
        auto result =
            JniHelper::callStatic(kClass, "echo", "(Ljava/lang/String;J)Ljava/lang/String;",
                                  {JniValue(static_cast<const char*>(nullptr)), JniValue(int64_t{7})});
        EXPECT_EQ(result, JniValue("answer"));
        auto calls = host.callsTo("echo");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].classPath, kClass);
        EXPECT_EQ(calls[0].args, (JniArgs{JniValue(""), JniValue(int64_t{7})}));  // null text sent as ""
    }
    EXPECT_FALSE(JniHelper::callStatic(kClass, "echo", "(Ljava/lang/String;J)Ljava/lang/String;",
                                       {JniValue("x"), JniValue(int64_t{1})}));
}

// Accessors do not convert: the text "5" read as an int gives 0, and the int 1 read as a bool
// gives false. Equality compares the type as well, so the int 1 equals neither true nor the 64-bit
// 1.
TEST(JniValueTest, AccessorsAnswerZeroForOtherTypes) {
    EXPECT_EQ(JniValue("5").asInt(), 0);
    EXPECT_EQ(JniValue(5).asString(), "");
    EXPECT_FALSE(JniValue(1).asBool());
    EXPECT_EQ(JniValue().asFloat(), 0.0f);
    EXPECT_NE(JniValue(1), JniValue(true));
    EXPECT_NE(JniValue(1), JniValue(int64_t{1}));
}

}  // namespace
