// The limit checker's own operations: the checks that no parse reaches, the
// counters and the skip-limits mode.
#include "SqlEngineTestSupport.h"

#include "sqlengine/parser/PSLimitChecker.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace
{
    // Turns the outcome of a check into text that EXPECT_EQ can compare: the message key if an
    // ErrorException was thrown, an empty string if the call returned normally. An exception of
    // another type isn't caught here and fails the test.
    std::string KeyOf(const std::function<void()>& in_check)
    {
        try
        {
            in_check();
        }
        catch (const ErrorException& error)
        {
            return Utf8(error.GetMessageKeyOrText());
        }
        return "";
    }
}

TEST(LimitChecker, DirectChecks)
{
    PSTestConnection properties;
    // The limits must be in place before the checker is built, since its constructor reads them.
    // Their integer width matters too: these four are stored as 16-bit values, the next three as
    // 32-bit ones.
    for (int key : {DSI_CONN_MAX_COLUMNS_IN_INDEX, DSI_CONN_MAX_COLUMNS_IN_TABLE, DSI_CONN_MAX_CURSOR_NAME_LEN,
                    DSI_CONN_MAX_USER_NAME_LEN})
    {
        properties.SetProperty(key, AttributeData::MakeNewUInt16AttributeData(2));
    }
    for (int key : {DSI_CONN_MAX_BINARY_LITERAL_LEN, DSI_CONN_MAX_INDEX_SIZE, DSI_CONN_MAX_ROW_SIZE})
    {
        properties.SetProperty(key, AttributeData::MakeNewUInt32AttributeData(2));
    }
    PSLimitChecker checker(&properties, false, false);
    EXPECT_FALSE(checker.GetParseVendorStrings());
    EXPECT_EQ(&checker, checker.GetParserLimits());

    // Each row gives a check the same one-number shape. The lambdas hold the checker by reference,
    // so it must outlive the table. The text "abc" stays the same while the passed length varies,
    // so the result hangs on that length: 2 passes although the text has three characters.
    const struct
    {
        std::function<void(uint32_t)> m_check;
        const char* m_key;
    } cases[] = {
        {[&](uint32_t n) { checker.CheckMaxColumnsInIndex(n); }, "MaxColumnsInIndexExceeded"},
        {[&](uint32_t n) { checker.CheckMaxColumnsInTable(n); }, "MaxColumnsInTableExceeded"},
        {[&](uint32_t n) { checker.CheckMaxIndexSize(n); }, "MaxIndexSizeExceeded"},
        {[&](uint32_t n) { checker.CheckMaxRowSize(n); }, "MaxRowSizeExceeded"},
        {[&](uint32_t n) { checker.CheckMaxCursorNameLen("abc", n); }, "MaxCursorNameLenExceeded"},
        {[&](uint32_t n) { checker.CheckMaxUserNameLen("abc", n); }, "MaxUserNameLenExceeded"},
        {[&](uint32_t n) { checker.CheckMaxBinaryLiteralLen("abc", n); }, "MaxBinaryLiteralLenExceeded"},
    };
    for (const auto& c : cases)
    {
        // Tests both sides of the boundary: with a limit of 2, a value of 2 is still allowed and 3
        // is the first to fail.
        EXPECT_EQ("", KeyOf([&]() { c.m_check(2); })) << c.m_key;
        EXPECT_EQ(c.m_key, KeyOf([&]() { c.m_check(3); }));
    }
}

TEST(LimitChecker, CountersCountUntilReset)
{
    // Declared before the checker, which gets only the raw pointer, so the properties are
    // destroyed after it.
    std::unique_ptr<PSTestConnection> properties =
        PropertiesWithUInt16(DSI_CONN_MAX_COLUMNS_IN_TABLE, 2);
    PSLimitChecker checker(properties.get(), true, false);
    EXPECT_EQ(1, checker.IncrementTableColumnsCount());
    EXPECT_EQ(2, checker.IncrementTableColumnsCount());
    // The third column takes the count to 3, over the limit of 2, so the increment itself throws.
    EXPECT_EQ("MaxColumnsInTableExceeded", KeyOf([&]() { checker.IncrementTableColumnsCount(); }));
    checker.Reset();
    EXPECT_EQ(1, checker.IncrementTableColumnsCount());
}

TEST(LimitChecker, SkippingLimitsReadsOnlyTheIdentifierLength)
{
    // A wrongly typed limit would fail, were it read.
    PSTestConnection properties;
    properties.SetProperty(DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewWStringAttributeData(Wide("x")));
    properties.SetProperty(DSI_CONN_KEYWORDS, AttributeData::MakeNewWStringAttributeData(Wide("T")));
    properties.SetProperty(DSI_CONN_MAX_IDENTIFIER_LEN, AttributeData::MakeNewUInt16AttributeData(3));
    EXPECT_THROW(PSLimitChecker(&properties, true, false), ErrorException);

    // The same properties that made the constructor throw are accepted once the third argument is
    // true.
    PSLimitChecker checker(&properties, true, true);
    EXPECT_EQ(3, checker.GetMaxIdentifierLen());
    EXPECT_EQ("", KeyOf([&]() { checker.CheckMaxTableNameLen(Wide("long name")); }));
    // Would match the keyword "T" if the list were in use.
    EXPECT_EQ("", KeyOf([&]() { checker.CheckKeywordViolation(Wide("t")); }));
    EXPECT_EQ("MaxIdentifierLenExceeded", KeyOf([&]() { checker.CheckMaxIdentifierLen("abcd", 4); }));
}

TEST(LimitChecker, ReservedWordsIgnoreCaseByAsciiRules)
{
    // The list also holds an empty entry and two spellings of one word, which the constructor has
    // to accept.
    std::unique_ptr<PSTestConnection> properties =
        PropertiesWithWString(DSI_CONN_KEYWORDS, "limit,Item,item,,\xc3\xa9t\xc3\xa9");
    PSLimitChecker checker(properties.get(), true, false);
    EXPECT_EQ("ReservedKeywordUsed", KeyOf([&]() { checker.CheckKeywordViolation(Wide("LIMIT")); }));
    EXPECT_EQ("ReservedKeywordUsed", KeyOf([&]() { checker.CheckKeywordViolation(Wide("iTEM")); }));
    // Only ASCII letters change case: the word stays as written otherwise.
    EXPECT_EQ("ReservedKeywordUsed", KeyOf([&]() { checker.CheckKeywordViolation(Wide("\xc3\xa9T\xc3\xa9")); }));
    EXPECT_EQ("", KeyOf([&]() { checker.CheckKeywordViolation(Wide("\xc3\x89T\xc3\x89")); }));
    // A reserved word matches only as a whole, not as a prefix.
    EXPECT_EQ("", KeyOf([&]() { checker.CheckKeywordViolation(Wide("limits")); }));
}
