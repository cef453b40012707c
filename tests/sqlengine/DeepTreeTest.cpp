// Long and deep statements on a thread with a small stack, as an application
// may call the driver from: every walk over the tree (parse, parse-tree log,
// copy, generator, destruction) either runs without recursion or refuses the
// tree with an error before the stack runs out.
#include "SqlEngineTestSupport.h"

#include "platform/RecordingLogger.h"
#include "sqlengine/generator/PSSql92Generator.h"
#include "sqlengine/log/PSParseTreeLogVisitor.h"
#include "sqlengine/parsetree/PSTreeWalker.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdarg>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kolvo::Support;
using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;

namespace
{
    const size_t SMALL_STACK = 256 * 1024;

    // Runs the work on a new thread with a 256 KiB stack; what it throws is
    // thrown again here.
    void OnSmallStack(const std::function<void()>& in_work)
    {
        struct Job
        {
            const std::function<void()>* m_work;
            std::exception_ptr m_error;
        } job = {&in_work, nullptr};
        pthread_attr_t attributes;
        ASSERT_EQ(0, pthread_attr_init(&attributes));
        ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, SMALL_STACK));
        pthread_t thread;
        const int created = pthread_create(
            &thread, &attributes,
            [](void* in_job) -> void* {
                Job* job = static_cast<Job*>(in_job);
                try
                {
                    (*job->m_work)();
                }
                catch (...)
                {
                    job->m_error = std::current_exception();
                }
                return nullptr;
            },
            &job);
        pthread_attr_destroy(&attributes);
        ASSERT_EQ(0, created);
        ASSERT_EQ(0, pthread_join(thread, nullptr));
        if (job.m_error)
        {
            std::rethrow_exception(job.m_error);
        }
    }

    std::string Repeat(const std::string& in_text, size_t in_count)
    {
        std::string text;
        text.reserve(in_text.size() * in_count);
        for (size_t i = 0; i < in_count; ++i)
        {
            text += in_text;
        }
        return text;
    }

    std::string Generate(PSRootParseNode& in_root)
    {
        PSSql92Generator generator(true, true);
        generator.SetRootNode(&in_root);
        return Utf8(generator.GenerateSqlStatement());
    }

    // Everything a prepare does with the tree (the parse-tree log when asked
    // for: its lines grow with the depth), and a copy of it; the text.
    std::string WalkEveryWay(const std::string& in_statement, size_t* out_logLines = nullptr)
    {
        std::unique_ptr<PSRootParseNode> root = ParseStatement(in_statement);
        if (nullptr != out_logLines)
        {
            RecordingLogger log;
            PSParseTreeLogVisitor(&log).Dump(root->GetRootNode());
            *out_logLines = log.m_lines.size();
        }
        // The copy's nodes belong to the caller, found without recursion.
        std::vector<PSParseNode*> copy;
        for (PSTreeWalker walker(root->GetRootNode()->Clone()); walker.HasMore();)
        {
            copy.push_back(walker.GetNext());
        }
        for (PSParseNode* node : copy)
        {
            delete node;
        }
        return Generate(*root);
    }

    // Empty when the texts are equal, else where they first differ: the
    // texts are too long to print whole.
    std::string Difference(const std::string& in_expected, const std::string& in_actual)
    {
        if (in_expected == in_actual)
        {
            return std::string();
        }
        size_t at = 0;
        while ((at < in_expected.size()) && (at < in_actual.size()) && (in_expected[at] == in_actual[at]))
        {
            ++at;
        }
        const size_t from = (at < 20) ? 0 : at - 20;
        return "at " + std::to_string(at) + ": expected ..." + in_expected.substr(from, 60) + "... got ..." +
               in_actual.substr(from, 60) + "...";
    }

    // The items joined by the word, with single blanks.
    std::string Joined(const std::string& in_item, const std::string& in_word, size_t in_count)
    {
        return in_item + Repeat(" " + in_word + " " + in_item, in_count - 1);
    }
}

TEST(DeepTree, LongChainsOfOneOperatorAreWrittenFlat)
{
    const size_t TERMS = 5000;
    const struct
    {
        std::string m_statement;
        std::string m_text;
        // The parse-tree log's lines grow with the depth: one long chain is enough.
        bool m_log;
    } CASES[] = {
        {"SELECT a FROM t WHERE " + Joined("a = 1", "OR", TERMS),
         "SELECT \"a\" FROM \"t\" WHERE (" + Joined("\"a\" = 1", "OR", TERMS) + ")", false},
        {"SELECT a FROM t WHERE " + Joined("a <> 'x'", "AND", TERMS),
         "SELECT \"a\" FROM \"t\" WHERE (" + Joined("\"a\" != 'x'", "AND", TERMS) + ")", false},
        {"SELECT " + Joined("1", "+", TERMS), "SELECT (" + Joined("1", "+", TERMS) + ")", false},
        {"SELECT " + Joined("b", "*", TERMS), "SELECT (" + Joined("\"b\"", "*", TERMS) + ")", false},
        // Concatenation is written with the sign of addition.
        {"SELECT " + Joined("'c'", "||", TERMS), "SELECT (" + Joined("'c'", "+", TERMS) + ")", false},
        {Joined("SELECT 1", "UNION ALL", 1000), "(" + Joined("(SELECT 1)", "UNION ALL", 1000) + ")", true},
        // Only the left operand continues a chain: other operators nest.
        {"SELECT a FROM t WHERE a = 1 OR (b = 2 OR c = 3) AND d = 4 OR e = 5",
         "SELECT \"a\" FROM \"t\" WHERE (\"a\" = 1 OR ((\"b\" = 2 OR \"c\" = 3) AND \"d\" = 4) OR \"e\" = 5)",
         false},
        {"SELECT 1 + 2 - 3 + 4 * 5 * (6 + 7) + 8", "SELECT (((1 + 2) - 3) + (4 * 5 * (6 + 7)) + 8)", false},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.m_statement.substr(0, 60));
        size_t lines = 0;
        std::string text;
        OnSmallStack([&] { text = WalkEveryWay(c.m_statement, c.m_log ? &lines : nullptr); });
        if (c.m_log)
        {
            EXPECT_GT(lines, 1000u);
        }
        ASSERT_EQ("", Difference(c.m_text, text));
        // The flat text reads back to the same text.
        OnSmallStack([&] { text = WalkEveryWay(c.m_text); });
        EXPECT_EQ("", Difference(c.m_text, text));
    }
}

TEST(DeepTree, TheOutlineIsIndentedToTheFullDepthOfALongChain)
{
    // Keeps only the indentation of the deepest line and the count.
    class IndentLog : public RecordingLogger
    {
    public:
        void LogDebug(const char*, const char*, const char*, const char* in_format, ...) override
        {
            // The blanks come as the field width of the format.
            EXPECT_STREQ("%*s%s", in_format);
            va_list args;
            va_start(args, in_format);
            const int blanks = va_arg(args, int);
            va_end(args);
            m_deepest = std::max(m_deepest, static_cast<size_t>(blanks));
            ++m_count;
        }

        size_t m_deepest = 0;
        size_t m_count = 0;
    };
    // More levels than 16 bits count.
    std::unique_ptr<PSRootParseNode> root = ParseStatement("SELECT " + Joined("1", "+", 32766));
    unsigned int depth = 0;
    size_t nodes = 0;
    for (PSTreeWalker walker(root->GetRootNode()); walker.HasMore(); ++nodes)
    {
        depth = std::max(depth, walker.GetNextLevel());
        walker.GetNext();
    }
    ASSERT_GT(depth, 32767u);
    IndentLog log;
    OnSmallStack([&] { PSParseTreeLogVisitor(&log).Dump(root->GetRootNode()); });
    EXPECT_EQ(nodes, log.m_count);
    EXPECT_EQ(size_t(depth) * 4, log.m_deepest);
}

TEST(DeepTree, DeepNestingIsRefusedBeforeTheStackRunsOut)
{
    const struct
    {
        const char* m_name;
        std::string m_head;
        std::string m_open;
        std::string m_leaf;
        std::string m_close;
    } CASES[] = {
        {"parenthesised sums", "SELECT ", "(1 + ", "1", ")"},
        {"unary minus", "SELECT ", "-(", "1", ")"},
        {"function calls", "SELECT ", "ABS(", "a", ")"},
        {"NOT", "SELECT a FROM t WHERE ", "NOT (", "a = 1", ")"},
        {"CASE", "SELECT ", "CASE WHEN a = 1 THEN ", "1", " ELSE 0 END"},
        {"derived tables", "SELECT * FROM ", "(SELECT * FROM ", "t", ") AS x"},
        {"IN subqueries", "SELECT a FROM t WHERE ", "a IN (SELECT a FROM t WHERE ", "a = 1", ")"},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.m_name);
        // Within the limit: written.
        const size_t shallow = PSSql92Generator::MAX_NESTING / 4;
        std::string text;
        OnSmallStack([&] {
            text = WalkEveryWay(c.m_head + Repeat(c.m_open, shallow) + c.m_leaf + Repeat(c.m_close, shallow));
        });
        EXPECT_FALSE(text.empty());

        // Far beyond it: parsed, logged, copied and freed, then refused.
        const size_t deep = 500;
        size_t lines = 0;
        try
        {
            OnSmallStack([&] {
                WalkEveryWay(c.m_head + Repeat(c.m_open, deep) + c.m_leaf + Repeat(c.m_close, deep), &lines);
            });
            ADD_FAILURE() << "written";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("FeatureNotSupported", Summarize(e).m_key);
        }
        EXPECT_GT(lines, deep);
    }
}

TEST(DeepTree, ParenthesesBeyondTheParsersStackAreASyntaxError)
{
    // Parentheses around one value make no nodes: a thousand levels parse;
    // beyond the parser's own stack the statement is refused, not a crash.
    std::string text;
    OnSmallStack([&] { text = WalkEveryWay("SELECT " + Repeat("(", 1000) + "1" + Repeat(")", 1000)); });
    EXPECT_EQ("SELECT 1", text);

    OnSmallStack([&] {
        EXPECT_EQ("ParsingFailure",
                  ParseError("SELECT " + Repeat("(", 20000) + "1" + Repeat(")", 20000)).m_key);
    });
}
