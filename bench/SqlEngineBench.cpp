// Parse and write back a filter of N OR terms, as reporting tools write them
// (a delimited name compared with a literal, a function call in some terms),
// from 100 to 100,000 terms. Both steps must stay linear in the statement:
// the time per term is the figure to watch.

#include "sqlengine/PSTestConnection.h"
#include "sqlengine/generator/PSSql92Generator.h"
#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSRootParseNode.h"
#include "support/kolvo_wstring.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
    // A process that has not yet parsed a statement this large first grows
    // its heap, which a single timed run of the largest size would mostly
    // measure: each benchmark parses once before its timed runs.
    Kolvo::SQLEngine::PSRootParseNode* ParseOnce(const Kolvo::Support::kolvo_wstring& in_statement)
    {
        Kolvo::SQLEngine::Test::PSTestConnection connection;
        return Kolvo::SQLEngine::PSParser::Parse(&connection, in_statement, false);
    }

    Kolvo::Support::kolvo_wstring Filter(int64_t in_terms)
    {
        std::string statement = "SELECT \"region\", SUM(\"amount\") FROM \"sales\" WHERE ";
        for (int64_t i = 0; i < in_terms; ++i)
        {
            if (0 != i)
            {
                statement += " OR ";
            }
            statement += (0 == i % 10) ? "UPPER(\"store\") = 'S" : "\"store\" = 'S";
            statement += std::to_string(i) + "'";
        }
        statement += " GROUP BY \"region\"";
        Kolvo::Support::kolvo_wstring text;
        text.SetFromUTF8(statement.c_str(), static_cast<int32_t>(statement.size()));
        return text;
    }

    // One statement of state.range(0) terms parsed, written back, or both,
    // per run; Regenerate writes back one tree parsed before the runs. The
    // steps apart tell which one grows when the sum does.
    enum Steps
    {
        PARSE = 1,
        REGENERATE = 2
    };

    void Run(benchmark::State& state, int in_steps)
    {
        const Kolvo::Support::kolvo_wstring statement = Filter(state.range(0));
        std::unique_ptr<Kolvo::SQLEngine::PSRootParseNode> parsed(ParseOnce(statement));
        if (0 != (in_steps & PARSE))
        {
            // Freed, so that the timed parses reuse its memory.
            parsed.reset();
        }
        Kolvo::SQLEngine::Test::PSTestConnection connection;
        for (auto _ : state)
        {
            std::unique_ptr<Kolvo::SQLEngine::PSRootParseNode> root;
            if (0 != (in_steps & PARSE))
            {
                root.reset(Kolvo::SQLEngine::PSParser::Parse(&connection, statement, false));
            }
            if (0 != (in_steps & REGENERATE))
            {
                Kolvo::SQLEngine::PSSql92Generator generator(true, true);
                generator.SetRootNode(root ? root.get() : parsed.get());
                benchmark::DoNotOptimize(generator.GenerateSqlStatement());
            }
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
}

BENCHMARK_CAPTURE(Run, ParseAndRegenerate, PARSE | REGENERATE)
    ->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(Run, Parse, PARSE)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(Run, Regenerate, REGENERATE)
    ->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
