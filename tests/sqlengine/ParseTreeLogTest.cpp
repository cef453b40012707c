// The parse-tree outline: one line per node in pre-order, four blanks per
// level, written at DEBUG through a log.
#include "SqlEngineTestSupport.h"

#include "sqlengine/log/PSParseTreeLogVisitor.h"
#include "sqlengine/parsetree/PSTreeWalker.h"
#include "support/ILogger.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

using namespace Kolvo::Support;
using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;

namespace
{
    // Keeps every DEBUG line with where it came from.
    class RecordingLog : public ILogger
    {
    public:
        // The fields own copies, because the buffer that LogDebug formats into is gone once the
        // call returns.
        struct Line
        {
            std::string m_namespace;
            std::string m_className;
            std::string m_functionName;
            std::string m_text;
        };

        // Kept in the order of writing, so a comparison with Texts() checks the order of the nodes
        // as well as their text.
        std::vector<Line> m_lines;

        const std::string& GetLocale() override { return m_locale; }
        LogLevel GetLogLevel() override { return LOG_TRACE; }

        // Formats the arguments as a real log would, so the tests compare the final text and not
        // the format string.
        void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                      const char* in_format, ...) override
        {
            va_list args;
            va_start(args, in_format);
            char buffer[4096];
            // vsnprintf ends the text within the buffer: a line of more than 4095 characters is
            // recorded cut short and does not run past the end.
            vsnprintf(buffer, sizeof(buffer), in_format, args);
            va_end(args);
            m_lines.push_back({in_namespace, in_className, in_functionName, buffer});
        }

        // A message at another level fails the test instead of being dropped unseen. The failure
        // is recorded without leaving the call, so the dump runs on and its remaining lines can
        // still be compared.
        void LogError(const char*, const char*, const char*, const ErrorException&) override { Unexpected(); }
        void LogError(const char*, const char*, const char*, const char*, ...) override { Unexpected(); }
        void LogFatal(const char*, const char*, const char*, const char*, ...) override { Unexpected(); }
        void LogFunctionEntrance(const char*, const char*, const char*) override { Unexpected(); }
        void LogInfo(const char*, const char*, const char*, const char*, ...) override { Unexpected(); }
        void LogTrace(const char*, const char*, const char*, const char*, ...) override { Unexpected(); }
        void LogWarning(const char*, const char*, const char*, const char*, ...) override { Unexpected(); }
        void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }
        // Ignored, so GetLogLevel reports LOG_TRACE throughout, whatever level is set.
        void SetLogLevel(LogLevel) override {}

        std::vector<std::string> Texts() const
        {
            std::vector<std::string> texts;
            for (const Line& line : m_lines)
            {
                texts.push_back(line.m_text);
            }
            return texts;
        }

    private:
        static void Unexpected() { ADD_FAILURE() << "the outline is written at DEBUG only"; }

        std::string m_locale;
    };

    // Uses a new log and a new visitor per call, so no line or depth is carried over from an
    // earlier dump.
    std::vector<std::string> Dump(PSParseNode* in_node)
    {
        RecordingLog log;
        PSParseTreeLogVisitor visitor(&log);
        visitor.Dump(in_node);
        return log.Texts();
    }

    // The same outline by recursion: the oracle for the visitor's loop.
    void Expected(PSParseNode* in_node, size_t in_depth, std::vector<std::string>& io_lines)
    {
        // The parent's line goes in before the recursion, which gives pre-order. At depth 2 the
        // text is preceded by 2 * 4 = 8 blanks.
        io_lines.push_back(std::string(in_depth * 4, ' ') + Utf8(in_node->GetLogString()));
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            Expected(in_node->GetChild(i), in_depth + 1, io_lines);
        }
    }
}

// The literal '100%' is there for its percent sign. LogDebug takes a printf format, so a node text
// passed as the format itself would be read as a conversion at that sign. The expected line shows
// the text arriving unchanged.
TEST(ParseTreeLog, SelectStatementOutline)
{
    std::unique_ptr<PSRootParseNode> root = ParseStatement("SELECT a FROM t WHERE b LIKE '100%' ORDER BY a");
    // Parts the statement leaves out still hold their place as PS_DT_NULL, so a child keeps its
    // index: the select list is child 2 of the select statement whether or not something stands
    // before it. ORDER BY is a sibling of the select statement under the top-level node, not a
    // child of it. A plain LIKE carries the flag IS.
    const std::vector<std::string> expected = {
        "PS_NT_TOP_LEVEL_SELECT_STATEMENT",
        "    PS_NT_SELECT_STATEMENT",
        "        PS_DT_NULL",
        "        PS_DT_NULL",
        "        PS_NT_SELECT_LIST",
        "            PS_NT_DERIVED_COLUMN",
        "                PS_NT_COLUMN_REFERENCE",
        "                    PS_DT_NULL",
        "                    PS_DT_NULL",
        "                    PS_DT_NULL",
        "                    PS_DT_IDENTIFIER: a",
        "                PS_DT_NULL",
        "        PS_NT_TABLE_REFERENCE_LIST",
        "            PS_NT_TABLE_REFERENCE",
        "                PS_NT_TABLE_NAME",
        "                    PS_NT_SCHEMA_NAME",
        "                        PS_DT_NULL",
        "                        PS_DT_NULL",
        "                    PS_DT_IDENTIFIER: t",
        "                PS_DT_NULL",
        "                PS_DT_NULL",
        "        PS_NT_WHERE_CLAUSE",
        "            PS_NT_LIKE",
        "                PS_NT_COLUMN_REFERENCE",
        "                    PS_DT_NULL",
        "                    PS_DT_NULL",
        "                    PS_DT_NULL",
        "                    PS_DT_IDENTIFIER: b",
        "                PS_DT_FLAG: IS",
        "                PS_DT_LITERAL: '100%'",
        "                PS_DT_NULL",
        "        PS_DT_NULL",
        "        PS_DT_NULL",
        "    PS_NT_ORDER_BY",
        "        PS_NT_SORT_SPECIFICATION_LIST",
        "            PS_NT_SORT_SPECIFICATION",
        "                PS_NT_COLUMN_REFERENCE",
        "                    PS_DT_NULL",
        "                    PS_DT_NULL",
        "                    PS_DT_NULL",
        "                    PS_DT_IDENTIFIER: a",
        "                PS_DT_NULL",
    };
    EXPECT_EQ(expected, Dump(root->GetRootNode()));
}

TEST(ParseTreeLog, EveryLineAtDebugFromTheVisitor)
{
    std::unique_ptr<PSRootParseNode> root = ParseStatement("SELECT 1");
    RecordingLog log;
    PSParseTreeLogVisitor visitor(&log);
    visitor.Dump(root->GetRootNode());
    // Without this check an empty log would pass the loop below, which would then compare nothing.
    ASSERT_FALSE(log.m_lines.empty());
    for (const RecordingLog::Line& line : log.m_lines)
    {
        EXPECT_EQ("Kolvo::SQLEngine", line.m_namespace);
        EXPECT_EQ("PSParseTreeLogVisitor", line.m_className);
        EXPECT_EQ("WriteLogString", line.m_functionName);
    }
    // The visitor starts over for every dump.
    const std::vector<std::string> first = log.Texts();
    // Only the recorded lines are dropped; the visitor stays the same object. A depth left over
    // from the first dump would show as extra blanks in the second.
    log.m_lines.clear();
    visitor.Dump(root->GetRootNode());
    EXPECT_EQ(first, log.Texts());
}

// Compares the visitor with the recursive oracle, so a new corpus statement needs no outline
// written by hand. Both sides take their text from GetLogString; what is checked here is order,
// completeness and indentation.
TEST(ParseTreeLog, OutlineMatchesTheTreeForTheCorpus)
{
    for (const char* statement : AnalyticCorpus())
    {
        SCOPED_TRACE(statement);
        std::unique_ptr<PSRootParseNode> root = ParseStatement(statement);
        std::vector<std::string> expected;
        Expected(root->GetRootNode(), 0, expected);
        EXPECT_EQ(expected, Dump(root->GetRootNode()));
    }
}

TEST(ParseTreeLog, LeavesSubTreesAndInnerNodesWithoutChildren)
{
    // The call has no "? =", so the first child of PS_NT_PROCEDURE_CALL is a null node. Under the
    // procedure name, child 0 is the schema name and child 1 the identifier used for the leaf
    // case.
    std::unique_ptr<PSRootParseNode> root = ParseStatement("{call p()}");
    // A leaf alone is one line without indentation.
    PSParseNode* name = FindFirst(root->GetRootNode(), "PROCEDURE_NAME")->GetChild(1);
    // Depth counts from the node handed to Dump, not from the root of the tree. The identifier
    // lies three levels down in the full outline, yet has no blanks here.
    EXPECT_EQ(std::vector<std::string>{"PS_DT_IDENTIFIER: p"}, Dump(name));
    // An inner node without children (the empty argument list) is followed
    // by its next sibling's depth, not a deeper one.
    EXPECT_EQ((std::vector<std::string>{"PS_NT_PROCEDURE_CALL",
                                         "    PS_DT_NULL",
                                         "    PS_NT_PROCEDURE",
                                         "        PS_NT_PROCEDURE_NAME",
                                         "            PS_NT_SCHEMA_NAME",
                                         "                PS_DT_NULL",
                                         "                PS_DT_NULL",
                                         "            PS_DT_IDENTIFIER: p",
                                         "        PS_NT_PARAMETER_LIST"}),
              Dump(root->GetRootNode()));
}

TEST(ParseTreeLog, FlagWithoutTextStopsTheDump)
{
    // ALL PRIVILEGES puts a flag into the tree for which no log text can be made.
    std::unique_ptr<PSRootParseNode> root = ParseStatement("GRANT ALL PRIVILEGES ON t TO u");
    RecordingLog log;
    PSParseTreeLogVisitor visitor(&log);
    try
    {
        visitor.Dump(root->GetRootNode());
        // Reached only if Dump returns normally. The test then goes on to the comparison of the
        // lines below.
        ADD_FAILURE() << "dumped a flag without a text";
    }
    catch (const ErrorException& error)
    {
        EXPECT_EQ("InvalidArgument", Summarize(error).m_key);
    }
    // Lines written before the exception remain. The root is logged first, and the failure comes
    // at the next node in pre-order, its first child, so one line is left.
    EXPECT_EQ(std::vector<std::string>{"PS_NT_GRANT_STATEMENT"}, log.Texts());
}

TEST(ParseTreeLog, NullArguments)
{
    // A missing log is refused by the constructor, before there is a visitor to call.
    EXPECT_THROW(PSParseTreeLogVisitor(nullptr), ErrorException);
    RecordingLog log;
    PSParseTreeLogVisitor visitor(&log);
    EXPECT_THROW(visitor.Dump(nullptr), ErrorException);
    // The null node is refused before anything is written.
    EXPECT_TRUE(log.m_lines.empty());
}
