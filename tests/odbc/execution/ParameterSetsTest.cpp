// The parameter sets the data store walks: runs of sets that are not
// ignored, set numbers and positions, the status array's rules, the row
// addressing of bound arrays, the conversion of input values and the
// writing of output values.
#include "odbc/execution/ExecutionFixture.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/interfaces/IParameterSet.h"
#include "dsi/interfaces/IParameterSource.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/querymanager/InputParamSetIter.h"
#include "odbc/querymanager/OutputParamSetIter.h"
#include "odbc/querymanager/ParameterSet.h"
#include "odbc/querymanager/ParameterSetStatusSet.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstring>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // A run of neighbouring sets to execute. Its last number, m_preceding, counts the sets to
    // execute in earlier runs, not the ignored ones: with sets 0 and 3 active out of four, the
    // second run is {3,1,1}.
    typedef ParameterSetStatusSet::ParamSetChunk Chunk;

    // One string for the whole list keeps the table of expected runs short and makes a failed
    // comparison readable; an empty list gives an empty text.
    std::string Text(const std::vector<Chunk>& in_chunks)
    {
        std::string text;
        for (const Chunk& chunk : in_chunks)
        {
            text += "{" + std::to_string(chunk.m_start) + "," + std::to_string(chunk.m_length) + "," + std::to_string(chunk.m_preceding) + "}";
        }
        return text;
    }

    // Binds parameters through the statement's descriptors and then builds the status set and the
    // iterators straight on top of them, so the walk over the sets is tested without executing
    // anything.
    class ParameterSetsTest : public ExecutionFixture
    {
    protected:
        AppDescriptor* APD() { return m_statement->GetAPD(); }
        ImplParamDescriptor* IPD() { return m_statement->GetIPD(); }

        // The statuses the application's operation array and count give.
        void UseArrays(SQLULEN in_count, SQLUSMALLINT* in_operations, SQLUSMALLINT* in_statuses)
        {
            // The same header field means two things: on the application descriptor it points to
            // the operations that are read, on the implementation descriptor to the statuses that
            // are written. Only addresses are stored, so the arrays must outlive their use. Null
            // operations mean that no set is ignored.
            SetHeader(APD(), SQL_DESC_ARRAY_SIZE, static_cast<intptr_t>(in_count));
            SetHeader(APD(), SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(in_operations));
            SetHeader(IPD(), SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(in_statuses));
        }

        // The input values the data store sees, one text per set: "NULL",
        // "DEFAULT", "PUSHED" or the value's bytes; or the failure's
        // SQLSTATE and cell.
        std::vector<std::string> Inputs(unsigned short in_params, const InputParamSetIter::PushedValues& in_pushed = {})
        {
            std::vector<std::string> seen;
            // Built anew on every call from the current array size, so a test may change the
            // header or rebind between two calls.
            ParameterSetStatusSet statuses(APD()->GetHeader().m_arraySize, IPD(), APD());
            try
            {
                InputParamSetIter inputs(
                    &m_statement->GetDiagManager(), nullptr, APD(), IPD(), in_params, statuses, in_pushed);
                // The iterator stands before the first set until Next() is called, and moves on
                // one set with each call that returns true.
                while (inputs.Next())
                {
                    std::vector<DSI::IParameterSource*> sources;
                    inputs.GetParameterSet()->GetParamSources(sources);
                    for (DSI::IParameterSource* source : sources)
                    {
                        std::string text;
                        // The special cases are asked for first, because only an ordinary value
                        // has bytes to read. A pushed value is told apart before the default and
                        // NULL.
                        if (source->IsPushedValue())
                        {
                            text = "PUSHED";
                        }
                        else if (source->IsInputDefaultValue())
                        {
                            text = "DEFAULT";
                        }
                        else if (source->IsNull())
                        {
                            text = "NULL";
                        }
                        else
                        {
                            unsigned int length = 0;
                            const void* data = source->GetInputData(length);
                            // The data need not be terminated and may contain zero bytes, so the
                            // reported length decides.
                            text.assign(static_cast<const char*>(data), length);
                        }
                        seen.push_back(text);
                    }
                }
            }
            catch (...)
            {
                // The exception is turned into a diagnostic record, so the caller can compare its
                // SQLSTATE and cell as text. Values seen before the failure stay in the list in
                // front of it.
                m_statement->GetDiagManager().PostCurrentException();
                seen.push_back(Cells());
            }
            return seen;
        }
    };
}

// Runs of sets that are not ignored, their count, and the positions of set
// numbers.
TEST_F(ParameterSetsTest, RunsOfSets)
{
    const SQLUSMALLINT ignore = SQL_PARAM_IGNORE;
    const SQLUSMALLINT proceed = SQL_PARAM_PROCEED;
    // Whether there is an operation array is a field of its own, because an empty vector could not
    // be told from a missing array by its data pointer.
    struct Case
    {
        std::vector<SQLUSMALLINT> m_operations;
        bool m_withArray;
        uint64_t m_size;
        std::string m_chunks;
        uint64_t m_count;
    };
    // In the last case the active positions are 0, 2, 3 and 5. They form runs of one, two and one,
    // preceded by 0, 1 and 3 active sets, four in all. With size 0 a missing array still gives one
    // empty run, while a present array gives none.
    const Case cases[] = {
        { {}, false, 4, "{0,4,0}", 4 },
        { {}, false, 0, "{0,0,0}", 0 },
        { { proceed }, true, 0, "", 0 },
        { { proceed, ignore, ignore, proceed }, true, 4, "{0,1,0}{3,1,1}", 2 },
        { { ignore, ignore }, true, 2, "", 0 },
        { { ignore, proceed, proceed }, true, 3, "{1,2,0}", 2 },
        { { proceed, ignore, proceed, proceed, ignore, proceed }, true, 6, "{0,1,0}{2,2,1}{5,1,3}", 4 },
    };
    for (const Case& c : cases)
    {
        const SQLUSMALLINT* operations = c.m_withArray ? c.m_operations.data() : nullptr;
        const std::vector<Chunk> chunks = ParameterSetStatusSet::CreateChunks(operations, c.m_size);
        EXPECT_EQ(c.m_chunks, Text(chunks));
        EXPECT_EQ(c.m_count, ParameterSetStatusSet::GetUnignoredParamSets(chunks));
    }

    SQLUSMALLINT operations[6] = { proceed, ignore, proceed, proceed, ignore, proceed };
    UseArrays(6, operations, nullptr);
    // Created after the arrays are in place, with the same size, since it takes the operations
    // from the descriptors.
    ParameterSetStatusSet statuses(6, IPD(), APD());
    EXPECT_EQ(4u, statuses.GetStatusSetCount());
    // Out of order, so the cached run and the search both serve.
    const uint64_t expected[] = { 5, 0, 3, 2 };
    // Each index counts active sets from 0 and maps to a position in the arrays. Index 2 falls
    // into run {2,2,1}: 2 + (2 - 1) = 3. Index 3 falls into {5,1,3}: 5 + (3 - 3) = 5.
    const uint64_t indexes[] = { 3, 0, 2, 1 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i], statuses.MapIndex(indexes[i]));
    }
    // Four sets are active, so 3 is the last index and 4 must be refused rather than mapped past
    // the arrays.
    EXPECT_THROW(statuses.MapIndex(4), ErrorException);
    ParameterSetStatusSet::ParameterSetIterator walk(statuses);
    std::vector<uint64_t> positions;
    while (walk.Next())
    {
        positions.push_back(walk.GetPosition());
    }
    EXPECT_EQ((std::vector<uint64_t>{ 0, 2, 3, 5 }), positions);
    // Asking again after the end must keep answering false and not start the walk over.
    EXPECT_FALSE(walk.Next());
}

// A worse status is never replaced by a better one; without a status array
// nothing is written and every set reads as an error.
TEST_F(ParameterSetsTest, StatusRules)
{
    // The status already in the array, the one the data store reports, and the one that must stand
    // afterwards.
    struct Case
    {
        SQLUSMALLINT m_entry;
        DSI::DSIParamSetStatus m_status;
        SQLUSMALLINT m_result;
    };
    // An error is never overwritten, and unavailable diagnostics hold against both kinds of
    // success. Success and unused replace each other, so neither counts as worse than the other.
    const Case cases[] = {
        { SQL_PARAM_UNUSED, DSI::DSI_PARAM_SUCCESS, SQL_PARAM_SUCCESS },
        { SQL_PARAM_ERROR, DSI::DSI_PARAM_SUCCESS, SQL_PARAM_ERROR },
        { SQL_PARAM_SUCCESS_WITH_INFO, DSI::DSI_PARAM_SUCCESS, SQL_PARAM_SUCCESS_WITH_INFO },
        { SQL_PARAM_DIAG_UNAVAILABLE, DSI::DSI_PARAM_SUCCESS, SQL_PARAM_DIAG_UNAVAILABLE },
        { SQL_PARAM_UNUSED, DSI::DSI_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_SUCCESS_WITH_INFO },
        { SQL_PARAM_DIAG_UNAVAILABLE, DSI::DSI_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_DIAG_UNAVAILABLE },
        { SQL_PARAM_SUCCESS, DSI::DSI_PARAM_UNUSED, SQL_PARAM_UNUSED },
        { SQL_PARAM_ERROR, DSI::DSI_PARAM_UNUSED, SQL_PARAM_ERROR },
        { SQL_PARAM_SUCCESS, DSI::DSI_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_DIAG_UNAVAILABLE },
        { SQL_PARAM_SUCCESS, DSI::DSI_PARAM_ERROR, SQL_PARAM_ERROR },
        { SQL_PARAM_ERROR, DSI::DSI_PARAM_ERROR, SQL_PARAM_ERROR },
    };
    SQLUSMALLINT statusArray[2] = {};
    UseArrays(2, nullptr, statusArray);
    ParameterSetStatusSet statuses(2, IPD(), APD());
    for (const Case& c : cases)
    {
        // Written straight into the array to give each case its starting point. Set numbers count
        // from 1, so set 2 is element 1.
        statusArray[1] = c.m_entry;
        statuses.SetStatus(2, c.m_status);
        EXPECT_EQ(c.m_result, statusArray[1]) << c.m_entry << " " << c.m_status;
    }
    // Reading is the reverse mapping, from the ODBC value in the array to the data store's status,
    // checked for each value the mapping knows.
    const std::pair<SQLUSMALLINT, DSI::DSIParamSetStatus> reads[] = { { SQL_PARAM_SUCCESS, DSI::DSI_PARAM_SUCCESS },
        { SQL_PARAM_SUCCESS_WITH_INFO, DSI::DSI_PARAM_SUCCESS_WITH_INFO }, { SQL_PARAM_UNUSED, DSI::DSI_PARAM_UNUSED },
        { SQL_PARAM_DIAG_UNAVAILABLE, DSI::DSI_PARAM_DIAG_UNAVAILABLE }, { SQL_PARAM_ERROR, DSI::DSI_PARAM_ERROR } };
    for (const auto& read : reads)
    {
        statusArray[0] = read.first;
        EXPECT_EQ(read.second, statuses.GetStatus(1));
    }
    // The array belongs to the application and can hold anything. A value without a counterpart
    // throws instead of being taken for some status.
    statusArray[0] = 42;
    EXPECT_THROW(statuses.GetStatus(1), ErrorException);
    EXPECT_THROW(statuses.SetStatus(1, static_cast<DSI::DSIParamSetStatus>(5)), ErrorException);
    // With two sets the valid numbers are 1 and 2. Both neighbours are refused, which keeps the
    // write inside the array.
    EXPECT_THROW(statuses.SetStatus(3, DSI::DSI_PARAM_SUCCESS), ErrorException);
    EXPECT_THROW(statuses.SetStatus(0, DSI::DSI_PARAM_SUCCESS), ErrorException);

    UseArrays(2, nullptr, nullptr);
    ParameterSetStatusSet withoutArray(2, IPD(), APD());
    // Without an array there is nowhere to keep the status, so even a success just set reads back
    // as an error.
    withoutArray.SetStatus(1, DSI::DSI_PARAM_SUCCESS);
    EXPECT_EQ(DSI::DSI_PARAM_ERROR, withoutArray.GetStatus(1));
}

// The element of the set in a position: column-wise by the C type's size
// (or the buffer length) and 8-byte lengths; row-wise by the row size.
TEST_F(ParameterSetsTest, RowAddressing)
{
    SQLINTEGER numbers[3] = {};
    SQLLEN lengths[3] = {};
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, numbers, 0, lengths);
    char texts[3][6] = {};
    BindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 5, texts, 6, lengths);
    AppDescriptorRecord& number = *APD()->GetExistingRecord(1);
    AppDescriptorRecord& text = *APD()->GetExistingRecord(2);
    // The bind offset is added to data and length addresses alike, in both kinds of binding.
    APD()->m_bindOffset = 100;
    // Positions count from 0. Column-wise, the number lies at 100 + 2 * 4 = 108, though its buffer
    // length was given as 0, and its length at 100 + 2 * 8 = 116.
    ParameterSet::PointRecordAtSet(*APD(), number, 2);
    EXPECT_EQ(108, number.GetCData()->GetOffset());
    EXPECT_EQ(116u, number.m_lengthOffset);
    ParameterSet::PointRecordAtSet(*APD(), text, 2);
    // Text has no fixed size, so its step is the buffer length: 100 + 2 * 6 = 112.
    EXPECT_EQ(112, text.GetCData()->GetOffset());
    // Any row size switches to row-wise binding. Data and length then move by the same step, 100 +
    // 2 * 48 = 196, and the size of the element no longer matters.
    SetHeader(APD(), SQL_DESC_BIND_TYPE, 48);
    ParameterSet::PointRecordAtSet(*APD(), number, 2);
    EXPECT_EQ(196, number.GetCData()->GetOffset());
    EXPECT_EQ(196u, number.m_lengthOffset);
}

// Input values as the data store reads them, converted from their bound C
// types: NULL, the default, terminated text, fixed sizes, refused lengths,
// text longer than its parameter, and values pushed at execution time.
TEST_F(ParameterSetsTest, InputValues)
{
    SetHeader(APD(), SQL_DESC_ARRAY_SIZE, 1);
    SQLINTEGER number = 7;
    // Deliberately wrong for a four-byte integer: a fixed-size C type ignores the length, so all
    // four bytes must still arrive.
    SQLLEN length = 1;
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &number, 0, &length);
    EXPECT_EQ((std::vector<std::string>{ std::string("\x07\0\0\0", 4) }), Inputs(1));
    // The variable is bound by address, so changing it is enough to change what the next call of
    // Inputs() reads.
    length = SQL_NULL_DATA;
    EXPECT_EQ((std::vector<std::string>{ "NULL" }), Inputs(1));
    // A null data pointer makes the value NULL even though the length says 0, but
    // SQL_DEFAULT_PARAM in the length still wins over it.
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, nullptr, 0, &length);
    length = 0;
    EXPECT_EQ((std::vector<std::string>{ "NULL" }), Inputs(1));
    length = SQL_DEFAULT_PARAM;
    EXPECT_EQ((std::vector<std::string>{ "DEFAULT" }), Inputs(1));

    char text[16] = "abc";
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, text, sizeof(text), &length);
    // With SQL_NTS the terminator ends the text, so three characters are read and not the sixteen
    // of the buffer; an explicit length of 2 cuts it earlier.
    length = SQL_NTS;
    EXPECT_EQ((std::vector<std::string>{ "abc" }), Inputs(1));
    length = 2;
    EXPECT_EQ((std::vector<std::string>{ "ab" }), Inputs(1));
    // This negative value is neither SQL_NTS, SQL_NULL_DATA nor SQL_DEFAULT_PARAM, so it is
    // refused as an invalid length instead of being used as a size.
    length = -4;
    EXPECT_EQ((std::vector<std::string>{ "HY090(1,1)" }), Inputs(1));

    // Ten characters do not fit five of a single-byte encoding.
    std::vector<unsigned char> wide = ToSqlWchar("abcdefghij");
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 5, wide.data(), static_cast<SQLLEN>(wide.size()), &length);
    // Set on the bound parameter's metadata before the values are read, because the size check is
    // made against the converted text: ten bytes against a limit of five.
    IPD()->GetExistingRecord(1)->GetMetadata()->SetEncoding(ENC_LATIN1);
    length = SQL_NTS;
    EXPECT_EQ((std::vector<std::string>{ "22001(1,1)" }), Inputs(1));
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, wide.data(), static_cast<SQLLEN>(wide.size()), &length);
    EXPECT_EQ((std::vector<std::string>{ "abcdefghij" }), Inputs(1));

    SQLINTEGER numbers[2] = { 1, 2 };
    SQLLEN lengths[2] = { 4, 4 };
    SetHeader(APD(), SQL_DESC_ARRAY_SIZE, 2);
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, numbers, 0, lengths);
    // The pushed entry names set 2 and parameter 1, both counted from 1. The second element of the
    // bound array is therefore not used, while the first set still comes from its buffer.
    EXPECT_EQ((std::vector<std::string>{ std::string("\x01\0\0\0", 4), "PUSHED" }), Inputs(1, { { 2, 1 } }));
}

// Output values written back set by set when the data store moves on;
// parameters it never asked for, and a failing set marked as an error.
TEST_F(ParameterSetsTest, OutputValues)
{
    SQLUSMALLINT statusArray[2] = { SQL_PARAM_UNUSED, SQL_PARAM_UNUSED };
    UseArrays(2, nullptr, statusArray);
    char texts[2][4];
    memset(texts, '#', sizeof(texts));
    SQLLEN lengths[2] = { 0, 0 };
    // The step between elements is the buffer length, 4, which leaves room for three characters
    // and the terminator in each set.
    BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, texts, 4, lengths);
    SQLINTEGER numbers[2] = { 11, 22 };
    BindParameter(2, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, numbers, 0, nullptr);

    ParameterSetStatusSet statuses(2, IPD(), APD());
    OutputParamSetIter outputs(&m_statement->GetDiagManager(), nullptr, APD(), IPD(), statuses, 2);
    const char* values[] = { "abcdef", "xy" };
    for (int set = 0; set < 2; ++set)
    {
        // Moving on is what writes the previous set back to the application. After the last set
        // one more call is needed, which returns false but still delivers that set.
        ASSERT_TRUE(outputs.Next());
        std::vector<DSI::IParameterSource*> sources;
        outputs.GetParameterSet()->GetParamSources(sources);
        ASSERT_EQ(2u, sources.size());
        // Only the first parameter is asked for its output value. That request marks the
        // difference from the second one, whose buffer must stay untouched.
        SqlData& value = *sources[0]->GetSqlDataForOutput();
        value.SetNull(false);
        value.SetLength(static_cast<unsigned int>(strlen(values[set])));
        memcpy(value.GetBuffer(), values[set], strlen(values[set]));
    }
    EXPECT_FALSE(outputs.Next());
    EXPECT_STREQ("abc", texts[0]);
    // As with bound columns, the length tells the whole value, 6, although only three characters
    // were stored. Only the first set is cut, so there is exactly one warning.
    EXPECT_EQ(6, lengths[0]);
    EXPECT_STREQ("xy", texts[1]);
    EXPECT_EQ(2, lengths[1]);
    EXPECT_EQ("01004(1,1)", Cells());
    // The input/output parameter without an indicator was never asked for.
    EXPECT_EQ(11, numbers[0]);
    EXPECT_EQ(22, numbers[1]);

    // An output buffer missing: the set's status becomes an error.
    BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, nullptr, 4, nullptr);
    // A new status set and iterator are needed, since the earlier walk has reached its end and the
    // parameter has been bound anew.
    ParameterSetStatusSet failing(2, IPD(), APD());
    OutputParamSetIter failingOutputs(&m_statement->GetDiagManager(), nullptr, APD(), IPD(), failing, 2);
    ASSERT_TRUE(failingOutputs.Next());
    // The first call only enters set 1; the second one has to write it back and fails. The
    // exception reaches the caller, and the set's entry has been marked by then.
    EXPECT_THROW(failingOutputs.Next(), ErrorException);
    EXPECT_EQ(SQL_PARAM_ERROR, statusArray[0]);
}
