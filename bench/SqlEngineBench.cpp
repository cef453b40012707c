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

    void ParseAndRegenerate(benchmark::State& state)
    {
        const Kolvo::Support::kolvo_wstring statement = Filter(state.range(0));
        delete ParseOnce(statement);
        Kolvo::SQLEngine::Test::PSTestConnection connection;
        for (auto _ : state)
        {
            std::unique_ptr<Kolvo::SQLEngine::PSRootParseNode> root(
                Kolvo::SQLEngine::PSParser::Parse(&connection, statement, false));
            Kolvo::SQLEngine::PSSql92Generator generator(true, true);
            generator.SetRootNode(root.get());
            benchmark::DoNotOptimize(generator.GenerateSqlStatement());
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    // The two steps apart, to tell which one grows when the sum does.
    void Parse(benchmark::State& state)
    {
        const Kolvo::Support::kolvo_wstring statement = Filter(state.range(0));
        delete ParseOnce(statement);
        Kolvo::SQLEngine::Test::PSTestConnection connection;
        for (auto _ : state)
        {
            std::unique_ptr<Kolvo::SQLEngine::PSRootParseNode> root(
                Kolvo::SQLEngine::PSParser::Parse(&connection, statement, false));
            benchmark::DoNotOptimize(root.get());
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    void Regenerate(benchmark::State& state)
    {
        std::unique_ptr<Kolvo::SQLEngine::PSRootParseNode> root(ParseOnce(Filter(state.range(0))));
        for (auto _ : state)
        {
            Kolvo::SQLEngine::PSSql92Generator generator(true, true);
            generator.SetRootNode(root.get());
            benchmark::DoNotOptimize(generator.GenerateSqlStatement());
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
}

BENCHMARK(ParseAndRegenerate)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Parse)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Regenerate)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
