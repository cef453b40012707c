// The scanner on its own: tokens, their values and locations, the lexical
// checks, and the static tables.
#include "SqlEngineTestSupport.h"

#include "sqlengine/parser/PSLexer.h"
#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parser/PSParseTreeBuilder.h"
#include "sqlengine/parser/PSScannerSupport.h"
#include "sqlengine/parser/PSScannerTables.h"
#include "support/ComponentIds.h"
#include "support/DiagState.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::DSI;

namespace
{
    struct Token
    {
        int m_code;
        std::string m_value;
        int m_lastColumn;

        bool operator==(const Token& in_other) const
        {
            return (m_code == in_other.m_code) && (m_value == in_other.m_value);
        }
    };

    std::ostream& operator<<(std::ostream& io_stream, const Token& in_token)
    {
        return io_stream << "{" << in_token.m_code << ", \"" << in_token.m_value << "\"}";
    }

    // Every token of the text up to the end (code 0 not included).
    std::vector<Token> Scan(const std::string& in_text, Kolvo::DSI::IConnection* in_properties = nullptr,
                            bool in_vendorEscapes = true)
    {
        PSTestConnection defaults;
        PSLimitChecker checker((nullptr == in_properties) ? &defaults : in_properties, in_vendorEscapes, false);
        PSParseTreeBuilder builder(&checker, Wide(in_text));
        builder.GetLexer()->SetStringToParse(in_text);

        std::vector<Token> tokens;
        PSYYLTYPE location = {1, 1, 1, 1};
        for (;;)
        {
            PSYYSTYPE value;
            value.text = nullptr;
            const int code = PSScannerNextToken(&value, &location, builder.GetLexer()->GetScanner(), &builder,
                                                &checker);
            if (0 == code)
            {
                return tokens;
            }
            tokens.push_back(Token{code, (nullptr == value.text) ? "" : value.text, location.last_column});
        }
    }

    Token T(int in_code, const char* in_value = "")
    {
        return Token{in_code, in_value, 0};
    }

    struct ScanCase
    {
        const char* m_text;
        std::vector<Token> m_tokens;
    };
}

TEST(Scanner, TokensAndValues)
{
    const ScanCase cases[] = {
        // Keywords in any case; those that the grammar reads by their text
        // carry it as written.
        {"select SELECT SeLeCt", {T(T_SELECT), T(T_SELECT), T(T_SELECT)}},
        {"count Date user", {T(T_COUNT, "count"), T(T_DATE, "Date"), T(T_USER, "user")}},
        {"SVBEGIN svend", {T(T_SVBEGIN), T(T_SVEND)}},

        // NOT LIKE is one token; no word end is needed after LIKE.
        {"NOTLIKE", {T(T_IDENTIFIER, "NOTLIKE")}},
        {"not\n  like", {T(T_NOTLIKE)}},
        {"NOT likelihood", {T(T_NOTLIKE), T(T_IDENTIFIER, "lihood")}},

        // "SQL_" words: the longer identifier match wins over a digit.
        {"SQL_X1", {T(T_IDENTIFIER, "SQL_X1")}},
        {"sql_varchar SQL_Type_Date", {T(T_DATATYPE, "SQL_VARCHAR"), T(T_DATATYPE, "SQL_TYPE_DATE")}},
        {"sql_tsi_frac_second", {T(T_TSIDATATYPE, "sql_tsi_frac_second")}},

        // Numbers.
        {"9223372036854775807 9223372036854775808",
         {T(T_USINT_LIT, "9223372036854775807"), T(T_DECNUM_LIT, "9223372036854775808")}},
        {"0922337203685477580 00000000000000000001",
         {T(T_USINT_LIT, "0922337203685477580"), T(T_DECNUM_LIT, "00000000000000000001")}},
        {"1. .5 1.2", {T(T_DECNUM_LIT, "1."), T(T_DECNUM_LIT, ".5"), T(T_DECNUM_LIT, "1.2")}},
        {"1e5 1.e3 .5E-3 2e+1",
         {T(T_APPROX_NUM_LIT, "1e5"), T(T_APPROX_NUM_LIT, "1.e3"), T(T_APPROX_NUM_LIT, ".5E-3"),
          T(T_APPROX_NUM_LIT, "2e+1")}},
        {"1e", {T(T_USINT_LIT, "1"), T(T_IDENTIFIER, "e")}},

        // Comments.
        {"a--b", {T(T_IDENTIFIER, "a")}},
        {"a - -b", {T(T_IDENTIFIER, "a"), T('-'), T('-'), T(T_IDENTIFIER, "b")}},
        {"a -- line\nb", {T(T_IDENTIFIER, "a"), T(T_IDENTIFIER, "b")}},
        {"a /* x * y */ b /* open", {T(T_IDENTIFIER, "a"), T(T_IDENTIFIER, "b")}},

        // String literals: the apostrophes stay, doubled ones inside become
        // one; a literal may span lines.
        {"'it''s' '''' ''", {T(T_CHAR_STR_LIT, "'it's'"), T(T_CHAR_STR_LIT, "'''"), T(T_CHAR_STR_LIT, "''")}},
        {"'a\nb'", {T(T_CHAR_STR_LIT, "'a\nb'")}},

        // Quoted identifiers lose their delimiters.
        {"\"a\"\"b\" `c``d` [e f]", {T(T_QIDENTIFIER, "a\"b"), T(T_QIDENTIFIER, "c`d"), T(T_QIDENTIFIER, "e f")}},
        {"[a]]b] [a[[b]", {T(T_QIDENTIFIER, "a]b"), T(T_QIDENTIFIER, "a[b")}},
        {"[[a]", {T('['), T(T_QIDENTIFIER, "a")}},

        // Identifiers may hold any byte from 0x80.
        {"caf\xc3\xa9 _x1", {T(T_IDENTIFIER, "caf\xc3\xa9"), T(T_IDENTIFIER, "_x1")}},

        // Operators and punctuation.
        {"< > <= >= = <> !=", {T(T_LT), T(T_GT), T(T_LE), T(T_GE), T(T_EQ), T(T_NE), T(T_NE)}},
        {"*,?()+-/.||{}", {T('*'), T(','), T('?'), T('('), T(')'), T('+'), T('-'), T('/'), T('.'), T(T_CONCAT),
                           T('{'), T('}')}},
        {"--(* *)--", {T(T_SVBEGIN), T(T_SVEND)}},

        // Characters that no rule accepts.
        {"] \" \\", {T(']'), T('"'), T('\\')}},
        {": ; @ $ # % ^ ~ & ! | \f \v '",
         {T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR),
          T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR),
          T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR), T(T_INVALID_CHAR)}},
    };
    for (const ScanCase& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_tokens, Scan(c.m_text));
    }
}

TEST(Scanner, LocationCountsBytesButNotComments)
{
    const std::vector<Token> tokens = Scan("SELECT  a\n,b");
    ASSERT_EQ(4u, tokens.size());
    EXPECT_EQ(7, tokens[0].m_lastColumn);
    EXPECT_EQ(10, tokens[1].m_lastColumn);
    EXPECT_EQ(12, tokens[2].m_lastColumn);
    EXPECT_EQ(13, tokens[3].m_lastColumn);

    // The comment's ten bytes are not counted.
    const std::string text = "x /* note */ y";
    const std::vector<Token> commented = Scan(text);
    ASSERT_EQ(2u, commented.size());
    EXPECT_EQ(static_cast<int>(text.size()) + 1 - 10, commented[1].m_lastColumn);
}

TEST(Scanner, LongNumbersAreHeldWhole)
{
    const std::string digits(3000, '7');
    const std::vector<Token> tokens = Scan(digits + " 1." + digits);
    ASSERT_EQ(2u, tokens.size());
    EXPECT_EQ(Token(T(T_DECNUM_LIT, digits.c_str())), tokens[0]);
    EXPECT_EQ("1." + digits, tokens[1].m_value);
}

TEST(Scanner, InputEndsAtItsFirstNul)
{
    PSTestConnection defaults;
    PSLimitChecker checker(&defaults, true, false);
    PSParseTreeBuilder builder(&checker, Wide("a"));
    builder.GetLexer()->SetStringToParse(std::string("a\0b", 3));
    EXPECT_EQ(std::string("a\0b", 3), builder.GetLexer()->GetInput());
    EXPECT_EQ("a", builder.GetLexer()->GetTokens());

    PSYYLTYPE location = {1, 1, 1, 1};
    PSYYSTYPE value;
    EXPECT_EQ(T_IDENTIFIER, PSScannerNextToken(&value, &location, builder.GetLexer()->GetScanner(), &builder,
                                               &checker));
    EXPECT_STREQ("a", builder.GetLexer()->GetLastTokenFlexed());
    EXPECT_EQ(0, PSScannerNextToken(&value, &location, builder.GetLexer()->GetScanner(), &builder, &checker));
}

TEST(Scanner, WithoutVendorEscapesTheOpenersEndTheInput)
{
    EXPECT_EQ(std::vector<Token>({T(T_IDENTIFIER, "a")}), Scan("a {fn f()}", nullptr, false));
    EXPECT_EQ(std::vector<Token>({T(T_IDENTIFIER, "a")}), Scan("a --(*x", nullptr, false));
    // The words still are tokens.
    EXPECT_EQ(std::vector<Token>({T(T_SVBEGIN), T('}')}), Scan("SVBEGIN }", nullptr, false));
}

TEST(Scanner, LexicalChecks)
{
    struct CheckCase
    {
        const char* m_text;
        int m_key;
        unsigned int m_limit;
        const char* m_error;
        std::vector<std::string> m_params;
    };
    const CheckCase cases[] = {
        {"SQL_FOO", 0, 0, "InvalidSqlDataTypeSpecified", {"SQL_FOO"}},
        {"SQL_TSI_DECADE", 0, 0, "InvalidSqlDataTypeSpecified", {"SQL_TSI_DECADE"}},
        {"abcd", DSI_CONN_MAX_IDENTIFIER_LEN, 3, "MaxIdentifierLenExceeded", {"abcd", "3"}},
        {"`abcd`", DSI_CONN_MAX_IDENTIFIER_LEN, 3, "MaxIdentifierLenExceeded", {"abcd", "3"}},
        {"hour", DSI_CONN_MAX_IDENTIFIER_LEN, 3, "MaxIdentifierLenExceeded", {"hour", "3"}},
        {"SQL_BIT", DSI_CONN_MAX_IDENTIFIER_LEN, 6, "MaxIdentifierLenExceeded", {"SQL_BIT", "6"}},
        {"'abcd'", DSI_CONN_MAX_CHAR_LITERAL_LEN, 5, "MaxCharLiteralLenExceeded", {"'abcd'", "5"}},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        std::unique_ptr<PSTestConnection> properties(new PSTestConnection());
        if (DSI_CONN_MAX_IDENTIFIER_LEN == c.m_key)
        {
            properties = PropertiesWithUInt16(c.m_key, static_cast<unsigned short>(c.m_limit));
        }
        else if (0 != c.m_key)
        {
            properties = PropertiesWithUInt32(c.m_key, c.m_limit);
        }
        try
        {
            Scan(c.m_text, properties.get());
            ADD_FAILURE() << "scanned";
        }
        catch (const Kolvo::Support::ErrorException& error)
        {
            EXPECT_EQ(c.m_error, Utf8(error.GetMessageKeyOrText()));
            EXPECT_EQ(c.m_params, Summarize(error).m_params);
        }
    }

    // Keywords without a text value are never checked.
    std::unique_ptr<PSTestConnection> properties = PropertiesWithUInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 0);
    EXPECT_EQ(std::vector<Token>({T(T_SELECT), T(T_FROM)}), Scan("SELECT FROM", properties.get()));
    properties = PropertiesWithWString(DSI_CONN_KEYWORDS, "select,Count");
    EXPECT_EQ(std::vector<Token>({T(T_SELECT)}), Scan("select", properties.get()));
    EXPECT_THROW(Scan("COUNT", properties.get()), Kolvo::Support::ErrorException);
}

TEST(ScannerTables, CountsOrderAndLookups)
{
    size_t count = 0;
    size_t withText = 0;
    for (; KWTab[count].m_text[0] != '\0'; ++count)
    {
        withText += KWTab[count].m_carriesText ? 1 : 0;
        if (count > 0)
        {
            EXPECT_LT(strcmp(KWTab[count - 1].m_text, KWTab[count].m_text), 0) << KWTab[count].m_text;
        }
        EXPECT_EQ(&KWTab[count], FindKeyword(KWTab[count].m_text));
    }
    EXPECT_EQ(PS_KEYWORD_COUNT, count);
    EXPECT_EQ(19u, withText);
    EXPECT_EQ(T_YEAR, FindKeyword("year")->m_token);
    EXPECT_EQ(nullptr, FindKeyword("YEARS"));
    EXPECT_EQ(nullptr, FindKeyword(""));

    for (size_t i = 0; i < PS_DATA_TYPE_COUNT; ++i)
    {
        EXPECT_EQ(DataTypeTab[i], FindDataType(DataTypeTab[i]));
    }
    EXPECT_STREQ("SQL_WLONGVARCHAR", FindDataType("sql_wlongvarchar"));
    EXPECT_EQ(nullptr, FindDataType("SQL_TSI_DAY"));
    for (size_t i = 0; i < PS_TSI_DATA_TYPE_COUNT; ++i)
    {
        EXPECT_EQ(TSIDataTypeTab[i], FindTSIDataType(TSIDataTypeTab[i]));
    }
}

TEST(Scanner, FatalErrorsOfTheMachineryThrow)
{
    try
    {
        PSScannerFatalError("out of dynamic memory in yy_create_buffer()");
        FAIL();
    }
    catch (const Kolvo::Support::ErrorException& error)
    {
        EXPECT_EQ("MemAllocErr", Utf8(error.GetMessageKeyOrText()));
        EXPECT_EQ(Kolvo::Support::DIAG_MEM_ALLOC_ERR, error.GetStateKey());
        EXPECT_EQ(Kolvo::Support::SQLENGINE_ERROR, error.GetComponentId());
    }
    try
    {
        PSScannerFatalError("fatal flex scanner internal error--end of buffer missed");
        FAIL();
    }
    catch (const Kolvo::Support::ErrorException& error)
    {
        EXPECT_EQ("UknownParsingFailure", Utf8(error.GetMessageKeyOrText()));
    }
}
