// The parse entry and the parse-tree builder: hand-over of the tree, deep
// nesting and stack exhaustion, the node factories and the text helpers.
#include "SqlEngineTestSupport.h"

#include "sqlengine/errors/PSParserException.h"
#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parser/PSParseTreeBuilder.h"
#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSIntervalDataTypeParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "support/ComponentIds.h"
#include "support/DiagState.h"

#include <gtest/gtest.h>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace
{
    // "SELECT " and the value 1 inside n pairs of parentheses.
    std::string Nested(size_t in_depth, const std::string& in_tail = std::string())
    {
        // Nested(2) gives "SELECT ((1))", and Nested(2, " FROM") gives "SELECT ((1)) FROM".
        return "SELECT " + std::string(in_depth, '(') + "1" + std::string(in_depth, ')') + in_tail;
    }
}

TEST(ParserEntry, NestingBeyondTheInitialStackParsesAndFailsCleanly)
{
    // Past the 200 entries of the parser's frame its stacks move to the heap;
    // success and failure must both leave nothing behind.
    std::unique_ptr<PSRootParseNode> root = ParseStatement(Nested(1000));
    // Parentheses around a value leave no node behind: 1000 pairs still end as the bare literal.
    // Child 2 is the select list, after two places for parts that are absent here.
    EXPECT_EQ("SELECT_LIST(DERIVED_COLUMN(LITERAL: 1, NULL))", Outline(root->GetRootNode()->GetChild(2)));

    // The table missing after FROM makes the parse fail only when the nesting has been read, that
    // is, after the stacks have grown.
    const ErrorSummary error = ParseError(Nested(1000, " FROM"));
    EXPECT_EQ("ParsingFailure", error.m_key);
    // Must be an ASSERT: with fewer parameters the index below would read past the end of the
    // vector.
    ASSERT_EQ(2u, error.m_params.size());
    EXPECT_EQ("syntax error", error.m_params[0]);
}

TEST(ParserEntry, ExceptionsDeepInsideTheStackLeaveNothingBehind)
{
    // The failing part stands behind 1000 open parentheses, so these are still unclosed when the
    // parser reaches it and the exception has to pass through the enlarged stacks.
    const std::string open(1000, '(');
    const std::string close(1000, ')');
    // Raised by the scanner, by a grammar action, and a stop without report.
    EXPECT_EQ("InvalidSqlDataTypeSpecified", ParseError("SELECT " + open + "CAST(1 AS SQL_FOO)" + close).m_key);
    EXPECT_EQ("LeadingPrecisionRangeError", ParseError("SELECT " + open + "INTERVAL '1' DAY(0)" + close).m_key);
    EXPECT_EQ("TopAndLimit", ParseError("SELECT " + open + "(SELECT TOP 1 a FROM t LIMIT 1)" + close).m_key);
    EXPECT_EQ("UknownParsingFailure",
              ParseError("SELECT a FROM {xx " + open + "t1 JOIN t2 ON 1 = 1" + close + "}").m_key);
}

TEST(ParserEntry, StackBeyondItsLimitIsMemoryExhausted)
{
    // A depth of 1000 parses in the test above, so the limit lies between that and 20000. The
    // error has the key and the state of a syntax error; only its first parameter tells the two
    // apart.
    const ErrorSummary error = ParseError(Nested(20000));
    EXPECT_EQ("ParsingFailure", error.m_key);
    ASSERT_EQ(2u, error.m_params.size());
    EXPECT_EQ("memory exhausted", error.m_params[0]);
    EXPECT_EQ(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, error.m_state);
}

TEST(ParserEntry, ParametersAreNumberedInOrderOfAppearance)
{
    // The return value takes 1 and the two markers in the list take 2 and 3. The empty argument
    // between them becomes the default parameter 65535 and uses up no number.
    EXPECT_EQ("PROCEDURE_CALL(PARAMETER: 1, PROCEDURE(PROCEDURE_NAME(SCHEMA_NAME(NULL, NULL), IDENTIFIER: p), "
              "PARAMETER_LIST(PARAMETER: 2, PARAMETER: 65535, PARAMETER: 3)))",
              ParseOutline("{? = call p(?, , ?)}"));
    // A second parse starts again at 1.
    EXPECT_EQ("PARAMETER: 1", Outline(ParseStatement("SET SCHEMA ?")->GetRootNode()->GetChild(0)));
}

TEST(ParserEntry, SkippingLimitsKeepsOnlyTheIdentifierLength)
{
    // The properties set limits that the statements below break on purpose: both are longer than 5
    // characters and name a table longer than 1.
    PSTestConnection properties;
    properties.SetProperty(DSI_CONN_KEYWORDS, AttributeData::MakeNewWStringAttributeData(Wide("t")));
    properties.SetProperty(DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(1));
    properties.SetProperty(DSI_CONN_MAX_STATEMENT_LEN, AttributeData::MakeNewUInt32AttributeData(5));
    properties.SetProperty(DSI_CONN_MAX_IDENTIFIER_LEN, AttributeData::MakeNewUInt16AttributeData(4));

    // With the last argument true this parses, although the statement has 18 characters and the
    // table name 4. The identifier limit of 4 still holds, and "tabl" just meets it.
    std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&properties, Wide("SELECT a FROM tabl"), true));
    EXPECT_NE(nullptr, root->GetRootNode());
    // "table" has 5 characters, one over the identifier limit, which is checked even when the
    // other limits are skipped.
    EXPECT_THROW(PSParser::Parse(&properties, Wide("SELECT a FROM table"), true), ErrorException);
    // The statement that parsed above now fails, so the last argument alone makes the difference.
    EXPECT_THROW(PSParser::Parse(&properties, Wide("SELECT a FROM tabl"), false), ErrorException);
}

TEST(ParserEntry, RefusesAMissingConnectionOrChecker)
{
    try
    {
        PSParser::Parse(nullptr, Wide("SELECT a"), false);
        FAIL();
    }
    catch (const ErrorException& error)
    {
        EXPECT_EQ("InvalidArgument", Utf8(error.GetMessageKeyOrText()));
        // The null argument is reported under the support component, whereas failures of the
        // statement itself carry SQLENGINE_ERROR.
        EXPECT_EQ(SUPPORT_ERROR, error.GetComponentId());
    }

    try
    {
        PSParseTreeBuilder builder(nullptr, Wide("SELECT a"));
        FAIL();
    }
    catch (const ErrorException& error)
    {
        const ErrorSummary summary = Summarize(error);
        EXPECT_EQ("InvalidArgument", summary.m_key);
        ASSERT_EQ(2u, summary.m_params.size());
        // The first parameter names the class that refused the argument.
        EXPECT_EQ("PSParseTreeBuilder", summary.m_params[0]);
    }
}

TEST(ParserEntry, IntervalPrecisionsReachTheNodes)
{
    // The first column gives both precisions, the second none, so given values and defaults are
    // read from one tree.
    std::unique_ptr<PSRootParseNode> root = ParseStatement("CREATE TABLE t (a INTERVAL SECOND(3, 2), b INTERVAL DAY)");
    PSParseNode* definitions = FindFirst(root->GetRootNode(), "COLUMN_DEFINITION_LIST");
    // The path runs from the column definition to its data type (child 1) and from there to the
    // interval node (child 0). The cast yields null for a node of another class, hence the ASSERT
    // before its use.
    PSIntervalDataTypeParseNode* second = dynamic_cast<PSIntervalDataTypeParseNode*>(
        definitions->GetChild(0)->GetChild(1)->GetChild(0));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(PS_IDT_SECOND, second->GetIntervalDataType());
    EXPECT_EQ(3u, second->GetLeadingFieldPrecision());
    EXPECT_EQ(2u, second->GetFractionalSecondsPrecision());
    PSIntervalDataTypeParseNode* day = dynamic_cast<PSIntervalDataTypeParseNode*>(
        definitions->GetChild(1)->GetChild(1)->GetChild(0));
    ASSERT_NE(nullptr, day);
    // A precision that is left out reads as 9, and so does the fractional one of a DAY interval,
    // which has no seconds field.
    EXPECT_EQ(9u, day->GetLeadingFieldPrecision());
    EXPECT_EQ(9u, day->GetFractionalSecondsPrecision());

    // The assignment deletes the first tree. The pointers definitions, second and day are dangling
    // from here on.
    root = ParseStatement("SELECT INTERVAL '1:2' HOUR(3) TO MINUTE FROM t");
    PSIntervalLiteralParseNode* literal = dynamic_cast<PSIntervalLiteralParseNode*>(
        FindFirst(root->GetRootNode(), "DERIVED_COLUMN")->GetChild(0));
    ASSERT_NE(nullptr, literal);
    EXPECT_EQ(PS_LT_INTERVAL_HOUR_TO_MINUTE, literal->GetLiteralType());
    // The node holds the text without the quotes of the statement.
    EXPECT_EQ("1:2", Utf8(literal->ToString()));
    EXPECT_EQ(3u, literal->GetLeadingFieldPrecision());
    EXPECT_EQ(9u, literal->GetFractionalSecondsPrecision());
}

namespace
{
    // A builder for a statement, with the node-type maps filled.
    struct BuilderFixture : public ::testing::Test
    {
        BuilderFixture() : m_checker(&m_properties, true, false), m_builder(&m_checker, Wide("SELECT a"))
        {
            // Runs once per test, because the framework constructs a new fixture for each of them;
            // the call has to bear repetition.
            PSNonTerminalParseNode::InitializeMaps();
        }

        // The order of these members matters. The checker is given the address of the properties
        // and the builder that of the checker, so they must be constructed in this order and
        // destroyed in reverse.
        PSTestConnection m_properties;
        PSLimitChecker m_checker;
        PSParseTreeBuilder m_builder;
    };
}

TEST_F(BuilderFixture, MakeRootHandsOverTheWholeCollection)
{
    // Building needs a root to hand over: before SetRoot the result is null and not an empty tree.
    EXPECT_EQ(nullptr, m_builder.MakeRoot());

    PSParseNode* list = m_builder.BuildNonTerminalNodeAndAdd(
        PS_NT_SELECT_LIST, m_builder.BuildIdentifierNode("a", false), m_builder.BuildNullNode());
    // Built but never linked into the list, as happens to nodes of a rule that the parser gives
    // up.
    PSParseNode* stray = m_builder.BuildLiteralNode("1", PS_LT_UNSIGNED_INT);
    m_builder.SetRoot(list);
    std::unique_ptr<PSRootParseNode> root(m_builder.MakeRoot());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(list, root->GetRootNode());
    // The first call gave the nodes away, so a second one has nothing left to return and cannot
    // create a second owner.
    EXPECT_EQ(nullptr, m_builder.MakeRoot());
    // The stray literal belongs to the root too; deleting the root frees it.
    EXPECT_EQ("LITERAL: 1", Outline(stray));
}

TEST_F(BuilderFixture, RemoveDeletesOnlyNodesOfTheCollection)
{
    PSParseNode* node = m_builder.BuildNullNode();
    // The node is deleted here, and the pointer must not be used afterwards.
    m_builder.Remove(node);
    // Lives on the stack and was not made by the builder. If Remove deleted whatever it was given,
    // this would be an invalid delete.
    PSNullParseNode outside;
    m_builder.Remove(&outside);
    EXPECT_EQ("NULL", Outline(&outside));
}

TEST_F(BuilderFixture, FactoriesDecodeUtf8AndNumberParameters)
{
    // The two bytes c3 a9 are one character in UTF-8. Decoding and the conversion back in Outline
    // must give the same bytes.
    EXPECT_EQ("IDENTIFIER: caf\xc3\xa9", Outline(m_builder.BuildIdentifierNode("caf\xc3\xa9", true)));
    EXPECT_EQ("SCALARORAGGRFN: f", Outline(m_builder.BuildScalarOrAggrFnNode("f")));
    EXPECT_EQ("PARAMETER: 1", Outline(m_builder.BuildParameterNode()));
    EXPECT_EQ("PARAMETER: 2", Outline(m_builder.BuildParameterNode()));
    // An explicit number leaves the counter alone: after 1, 2 and the explicit 7, the next
    // automatic number is 3. The default parameter takes none either.
    EXPECT_EQ("PARAMETER: 7", Outline(m_builder.BuildParameterNode(7)));
    EXPECT_EQ("PARAMETER: 3", Outline(m_builder.BuildParameterNode()));
    EXPECT_EQ("PARAMETER: 65535", Outline(m_builder.BuildDefaultParameterNode()));
    EXPECT_EQ("FLAG: DESC", Outline(m_builder.BuildFlagNode(PS_NT_ORDERING_SPECIFICATION_OPT, PS_FV_DESC)));

    EXPECT_EQ(12u, PSParseTreeBuilder::ConvertLiteralNodeToUInt32(m_builder.BuildLiteralNode("12", PS_LT_DECIMAL),
                                                                   5));
    // A null node stands for a value that was left out, so the default in the second argument is
    // returned.
    EXPECT_EQ(5u, PSParseTreeBuilder::ConvertLiteralNodeToUInt32(m_builder.BuildNullNode(), 5));
}

TEST_F(BuilderFixture, IntervalFactoriesCheckPrecisions)
{
    PSParseNode* type = m_builder.BuildIntervalDataTypeNode(
        PS_IDT_DAY_TO_SECOND, m_builder.BuildLiteralNode("2", PS_LT_UNSIGNED_INT),
        m_builder.BuildLiteralNode("0", PS_LT_UNSIGNED_INT));
    // A fractional precision of 0 is valid and is written out, unlike a leading precision of 0,
    // which fails below.
    EXPECT_EQ("DATA_TYPE(INTERVAL_DATATYPE: INTERVAL DAY(2) TO SECOND(0); )", Outline(type));

    // The sign comes as a node of its own and is put before the value, while the quotes and the
    // blanks around the 3 are removed. Null pointers stand for precisions that were not given.
    PSParseNode* literal = m_builder.BuildIntervalLiteralNode(
        PS_LT_INTERVAL_DAY, m_builder.BuildLiteralNode("-", PS_LT_UNSIGNED_INT),
        m_builder.BuildLiteralNode("'  3 '", PS_LT_CHAR_STRING), nullptr, nullptr);
    EXPECT_EQ("INTERVAL_LITERAL: -3; Day Interval", Outline(literal));

    // The leading precision fails at 0 and at 10. The last row uses 9, which passes, so that the
    // fractional precision of 10 is what fails.
    const struct
    {
        const char* m_leading;
        const char* m_fractional;
        const char* m_key;
    } failures[] = {
        {"0", "0", "LeadingPrecisionRangeError"},
        {"10", "0", "LeadingPrecisionRangeError"},
        {"9", "10", "FractionalPrecisionRangeError"},
    };
    for (const auto& f : failures)
    {
        try
        {
            m_builder.BuildIntervalDataTypeNode(PS_IDT_HOUR_TO_SECOND,
                                                m_builder.BuildLiteralNode(f.m_leading, PS_LT_UNSIGNED_INT),
                                                m_builder.BuildLiteralNode(f.m_fractional, PS_LT_UNSIGNED_INT));
            // Not fatal, so the remaining rows still run; the two precisions name the row.
            ADD_FAILURE() << f.m_leading << " " << f.m_fractional;
        }
        catch (const PSParserException& error)
        {
            EXPECT_EQ(f.m_key, Utf8(error.GetMessageKeyOrText()));
            EXPECT_EQ(DIAG_GENERAL_ERROR, error.GetStateKey());
        }
    }
}

TEST_F(BuilderFixture, ErrorReportsClearTheRoot)
{
    // A root is set first, so the null result below shows that the error report cleared it and not
    // that there was none.
    m_builder.SetRoot(m_builder.BuildNullNode());
    m_builder.SetErrorMessageIdAndParams(Wide("Key"), {Wide("p")});
    EXPECT_EQ(nullptr, m_builder.MakeRoot());
    EXPECT_TRUE(m_builder.GetErrorInfo().m_hasError);
    // A report by key and parameters has no position, which is kept as -1. OnError below stores
    // the column it is given.
    EXPECT_EQ(-1, m_builder.GetErrorInfo().m_errorColumn);

    m_builder.SetRoot(m_builder.BuildNullNode());
    m_builder.OnError(4);
    EXPECT_EQ(nullptr, m_builder.MakeRoot());
    EXPECT_EQ(4, m_builder.GetErrorInfo().m_errorColumn);
}

TEST_F(BuilderFixture, StringRepresentationIndentsByThePreviousLevel)
{
    // Without a root there is no text to build, and the call throws instead of returning an empty
    // string.
    EXPECT_THROW(m_builder.GetStringRepresentation(), ErrorException);

    PSParseNode* top = m_builder.BuildNonTerminalNodeAndAdd(
        PS_NT_WHERE_CLAUSE,
        m_builder.BuildNonTerminalNodeAndAdd(PS_NT_NOT, m_builder.BuildIdentifierNode("a", false)),
        m_builder.BuildNullNode());
    m_builder.SetRoot(top);
    // A node gets as many tabs as the depth of the node written just before it. NOT follows WHERE
    // at depth 0 and gets none, a follows NOT at depth 1 and gets one, and NULL follows a at depth
    // 2 and gets two, although it is itself at depth 1.
    EXPECT_EQ("WHERE\nNOT\n\ta\n\t\tNULL", Utf8(m_builder.GetStringRepresentation()));
}

TEST(ParseTreeBuilderText, FixPathAndExtractQuotes)
{
    // One trailing slash, backslash or dot is cut. "a/" with its two characters stays as it is,
    // and so does "C:/", where the slash belongs to the drive root.
    const struct
    {
        const char* m_in;
        const char* m_out;
    } paths[] = {
        {"", ""}, {"a/", "a/"}, {"ab/", "ab"}, {"abc\\", "abc"}, {"abc.", "abc"}, {"abc", "abc"},
        {"C:/", "C:/"}, {"C:/x/", "C:/x"},
    };
    for (const auto& p : paths)
    {
        kolvo_wstring text = Wide(p.m_in);
        EXPECT_TRUE(PSParseTreeBuilder::FixPath(text));
        EXPECT_EQ(p.m_out, Utf8(text)) << p.m_in;
    }

    // Text without quotes counts as success and is unchanged. A single quote at one end gives
    // false and leaves the text alone. With a third quote inside, the outer pair is removed, yet
    // the result is false. A closing quote is also found before a trailing slash.
    const struct
    {
        const char* m_in;
        const char* m_out;
        bool m_result;
    } quotes[] = {
        {"\"abc\"", "abc", true}, {"\"abc\"/", "abc/", true}, {"abc", "abc", true},
        {"\"abc", "\"abc", false}, {"abc\"", "abc\"", false}, {"\"a\"b\"", "a\"b", false},
    };
    for (const auto& q : quotes)
    {
        kolvo_wstring text = Wide(q.m_in);
        EXPECT_EQ(q.m_result, PSParseTreeBuilder::ExtractQuotes(text)) << q.m_in;
        EXPECT_EQ(q.m_out, Utf8(text)) << q.m_in;
    }
}
