// Helpers of the value-type tests: what an operation raised (message key,
// SQLSTATE, parameters as UTF-8), and wide text as UTF-8.
#ifndef KOLVO_TESTS_TYPEDDATA_VALUETESTSUPPORT_H
#define KOLVO_TESTS_TYPEDDATA_VALUETESTSUPPORT_H

#include "support/DiagState.h"
#include "support/ErrorException.h"
#include "support/SupportException.h"
#include "support/kolvo_wstring.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace KolvoValueTest
{
    inline std::string Utf8(const Kolvo::Support::kolvo_wstring& in_text)
    {
        return in_text.IsNull() ? "<null>" : in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }

    // An outcome: nothing ("") or the key, SQLSTATE and parameters raised.
    struct Raised
    {
        std::string key;
        std::string sqlState;
        std::vector<std::string> params;
        bool isSupportException = false;

        bool operator==(const Raised& in_other) const
        {
            return key == in_other.key && sqlState == in_other.sqlState && params == in_other.params;
        }
    };

    inline std::ostream& operator<<(std::ostream& io_stream, const Raised& in_raised)
    {
        io_stream << (in_raised.key.empty() ? "nothing" : in_raised.key) << ' ' << in_raised.sqlState;
        for (const std::string& param : in_raised.params)
        {
            io_stream << " '" << param << "'";
        }
        return io_stream;
    }

    // Runs the operation and tells what it raised.
    template <typename F>
    Raised RaisedBy(F in_operation)
    {
        Raised raised;
        try
        {
            in_operation();
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            raised.key = Utf8(e.GetMessageKeyOrText());
            const char* state = Kolvo::Support::GetDiagStateSqlState(e.GetStateKey());
            raised.sqlState = (nullptr != state) ? state : "?";
            for (const Kolvo::Support::kolvo_wstring& param : e.GetMessageParams())
            {
                raised.params.push_back(Utf8(param));
            }
            raised.isSupportException = (nullptr != dynamic_cast<const Kolvo::Support::SupportException*>(&e));
        }
        return raised;
    }

    // The expected outcome of an error of the value types.
    inline Raised Error(const std::string& in_key, const std::string& in_sqlState, std::vector<std::string> in_params = {})
    {
        Raised raised;
        raised.key = in_key;
        raised.sqlState = in_sqlState;
        raised.params = std::move(in_params);
        return raised;
    }

    inline Raised Nothing()
    {
        return Raised();
    }

    // Every relation between every two of the values, which are given in
    // ascending order and all different.
    template <typename T>
    void ExpectOrdered(const std::vector<T>& in_ordered)
    {
        for (size_t i = 0; i < in_ordered.size(); ++i)
        {
            for (size_t j = 0; j < in_ordered.size(); ++j)
            {
                SCOPED_TRACE(testing::Message() << "items " << i << " and " << j);
                EXPECT_EQ(i == j, in_ordered[i] == in_ordered[j]);
                EXPECT_EQ(i != j, in_ordered[i] != in_ordered[j]);
                EXPECT_EQ(i < j, in_ordered[i] < in_ordered[j]);
                EXPECT_EQ(i <= j, in_ordered[i] <= in_ordered[j]);
                EXPECT_EQ(i > j, in_ordered[i] > in_ordered[j]);
                EXPECT_EQ(i >= j, in_ordered[i] >= in_ordered[j]);
            }
        }
    }
}

#endif
