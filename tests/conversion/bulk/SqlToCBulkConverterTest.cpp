// The bulk converter's walk over a segment, with a probe kernel that records
// each call: both segment kinds, the NULL and retrieval-error markers, the
// row counter, strides, the refused segment kinds and their exceptions.
#include "conversion/bulk/BulkTestSupport.h"
#include "dsi/bases/TestErrors.h"
#include "support/TraceCapture.h"
#include "typeddata/RecordingWarningListener.h"

#include "conversion/ctosql/MultiRowsConversionListener.h"
#include "conversion/bulk/SqlToCBulkConverter.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/SupportException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <tuple>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // What the kernel was handed for one row.
    struct Call
    {
        std::string value;
        int64_t sourceLength;
        bool hasTarget;
        int64_t lengthOnEntry;
        unsigned long long row;
    };

    // Writes the value's bytes and 'L' after them into the target, reports
    // ten times the source length (a negative one as it is), posts 01004 for an empty value and throws
    // for the value "throw".
    struct ProbeKernel
    {
        std::vector<Call>* m_calls;
        RecordingBulkListener* m_listener;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
            IConversionListener& in_listener)
        {
            const std::string value(static_cast<const char*>(in_source), in_sourceLength > 0 ? in_sourceLength : 0);
            m_calls->push_back({value, in_sourceLength, nullptr != out_target, io_targetLength, m_listener->m_row});
            if ("throw" == value)
            {
                io_targetLength = 555;
                throw std::runtime_error("kernel");
            }
            if (nullptr != out_target)
            {
                std::memcpy(out_target, (value + "L").data(), value.size() + 1);
            }
            io_targetLength = (in_sourceLength >= 0) ? 10 * in_sourceLength : in_sourceLength;
            if (0 == in_sourceLength)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
        }
    };

    typedef SqlToCBulkConverter<ProbeKernel> ProbeConverter;

    constexpr int64_t BUFFER = 8;
    constexpr size_t ROWS = 8;

    // A probe converter with its listener, output buffers (filled with '.')
    // and length entries (filled with 77).
    struct Probe
    {
        explicit Probe(unsigned long long in_firstRow = 1) : m_listener(in_firstRow)
        {
            m_converter.m_calls = &m_calls;
            m_converter.m_listener = &m_listener;
            m_output.assign(BUFFER * ROWS, '.');
            m_lengths.assign(ROWS, 77);
        }

        int64_t Convert(const AbstractColumnSegment& in_segment, bool in_withOutput = true)
        {
            return m_converter.Convert(in_segment, in_withOutput ? &m_output[0] : nullptr, BUFFER, BUFFER,
                m_lengths.data(), sizeof(int64_t), m_listener);
        }

        std::string Output(size_t in_row) const { return m_output.substr(in_row * BUFFER, BUFFER); }

        ProbeConverter m_converter;
        std::vector<Call> m_calls;
        RecordingBulkListener m_listener;
        std::string m_output;
        std::vector<int64_t> m_lengths;
    };

    std::vector<Row> MixedRows()
    {
        return {Row::Value("ab"), Row::Null(), Row::Failed(1), Row::Value(""), Row::Failed(2), Row::Failed(3),
            Row::Value("xyz")};
    }
}

// Each row by its marker, in both layouts: the entry, the buffer, the posts
// under the row's number, the counter and the result.
TEST(SqlToCBulkConverter, RowsOfBothSegmentKinds)
{
    for (bool fixed : {true, false})
    {
        SCOPED_TRACE(fixed ? "fixed row size" : "data length");
        Column column(MixedRows());
        Probe probe(10);
        const FixedRowSizeColumnSegment fixedSegment = column.FixedRowSize();
        const DataLengthColumnSegment lengthSegment = column.DataLength();
        const int64_t done = fixed ? probe.Convert(fixedSegment) : probe.Convert(lengthSegment);

        EXPECT_EQ(7, done);
        EXPECT_EQ(17u, probe.m_listener.m_row);
        EXPECT_EQ(1, probe.m_listener.m_counterRequests);
        EXPECT_EQ((std::vector<int64_t>{20, INT64_MIN, BUFFER, 0, BUFFER, BUFFER, 30, 77}), probe.m_lengths);
        EXPECT_EQ("abL.....", probe.Output(0));
        EXPECT_EQ("........", probe.Output(1));
        EXPECT_EQ("........", probe.Output(2));
        EXPECT_EQ("L.......", probe.Output(3));
        EXPECT_EQ("........", probe.Output(4));
        EXPECT_EQ("xyzL....", probe.Output(6));
        EXPECT_EQ("12:retrieval 13:01004 14:retrieval 15:retrieval", probe.m_listener.m_posts);

        ASSERT_EQ(3u, probe.m_calls.size());
        EXPECT_EQ("ab", probe.m_calls[0].value);
        EXPECT_EQ(2, probe.m_calls[0].sourceLength);
        EXPECT_EQ(BUFFER, probe.m_calls[0].lengthOnEntry);
        EXPECT_EQ(10u, probe.m_calls[0].row);
        EXPECT_EQ(0, probe.m_calls[1].sourceLength);
        EXPECT_EQ(13u, probe.m_calls[1].row);
        EXPECT_EQ(16u, probe.m_calls[2].row);
    }
}

// Lengths that are not markers reach the kernel as they are, and no buffer
// makes every row's target null while the entries still get the lengths.
TEST(SqlToCBulkConverter, NegativeLengthsAndNoOutput)
{
    Column column({Row{"q", -1}, Row{"q", INT64_MIN + 4}, Row::Value("abc")});
    Probe probe;
    const FixedRowSizeColumnSegment segment = column.FixedRowSize();
    EXPECT_EQ(3, probe.Convert(segment, false));
    ASSERT_EQ(3u, probe.m_calls.size());
    EXPECT_EQ(-1, probe.m_calls[0].sourceLength);
    EXPECT_EQ(INT64_MIN + 4, probe.m_calls[1].sourceLength);
    for (const Call& call : probe.m_calls)
    {
        EXPECT_FALSE(call.hasTarget);
    }
    EXPECT_EQ(-1, probe.m_lengths[0]);
    EXPECT_EQ(INT64_MIN + 4, probe.m_lengths[1]);
    EXPECT_EQ(30, probe.m_lengths[2]);
    EXPECT_EQ(std::string(BUFFER * ROWS, '.'), probe.m_output);
}

// An empty segment asks for the counter once and touches nothing.
TEST(SqlToCBulkConverter, EmptySegment)
{
    Column column({});
    Probe probe(5);
    const DataLengthColumnSegment segment = column.DataLength();
    EXPECT_EQ(0, probe.Convert(segment));
    EXPECT_EQ(1, probe.m_listener.m_counterRequests);
    EXPECT_EQ(5u, probe.m_listener.m_row);
    EXPECT_EQ(std::vector<int64_t>(ROWS, 77), probe.m_lengths);
    EXPECT_TRUE(probe.m_calls.empty());
}

// Strides are bytes: rows laid out as records of value and length, and a
// length stride of 0 that makes every row write the same entry.
TEST(SqlToCBulkConverter, Strides)
{
    struct Record
    {
        char value[4];
        int64_t length;
    };
    Record records[3] = {{"ab", 2}, {"", INT64_MIN}, {"cde", 3}};
    FixedRowSizeColumnSegment segment;
    segment.m_kind = FIXED_ROW_SIZE_SEGMENT;
    segment.m_rowCount = 3;
    segment.m_data = records[0].value;
    segment.m_dataStride = sizeof(Record);
    segment.m_lengths = &records[0].length;
    segment.m_lengthStride = sizeof(Record);

    // The application's rows: buffer and length together.
    struct Bound
    {
        char buffer[6];
        int64_t length;
    };
    Bound bound[3];
    std::memset(bound, '.', sizeof(bound));
    ProbeConverter converter;
    std::vector<Call> calls;
    RecordingBulkListener listener;
    converter.m_calls = &calls;
    converter.m_listener = &listener;
    EXPECT_EQ(3, converter.Convert(segment, bound[0].buffer, 6, sizeof(Bound), &bound[0].length, sizeof(Bound), listener));
    EXPECT_EQ("abL", std::string(bound[0].buffer, 3));
    EXPECT_EQ(20, bound[0].length);
    EXPECT_EQ('.', bound[1].buffer[0]);
    EXPECT_EQ(INT64_MIN, bound[1].length);
    EXPECT_EQ("cdeL", std::string(bound[2].buffer, 4));
    EXPECT_EQ(30, bound[2].length);

    int64_t shared = 77;
    EXPECT_EQ(3, converter.Convert(segment, nullptr, 6, 0, &shared, 0, listener));
    EXPECT_EQ(30, shared);
}

// The buffer length is stored before the row's length is read: a segment
// whose lengths are the length entries hands the kernel the buffer length.
TEST(SqlToCBulkConverter, LengthsThatAreTheEntries)
{
    const char values[2][4] = {"abc", "def"};
    std::vector<int64_t> entries = {1, 1};
    FixedRowSizeColumnSegment segment;
    segment.m_kind = FIXED_ROW_SIZE_SEGMENT;
    segment.m_rowCount = 2;
    segment.m_data = values;
    segment.m_dataStride = 4;
    segment.m_lengths = entries.data();
    segment.m_lengthStride = sizeof(int64_t);
    ProbeConverter converter;
    std::vector<Call> calls;
    RecordingBulkListener listener;
    converter.m_calls = &calls;
    converter.m_listener = &listener;
    EXPECT_EQ(2, converter.Convert(segment, nullptr, 3, 0, entries.data(), sizeof(int64_t), listener));
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(3, calls[0].sourceLength);
    EXPECT_EQ("def", calls[1].value);
    EXPECT_EQ((std::vector<int64_t>{30, 30}), entries);
}

// The result is the counter's net change: a listener that moves the counter
// while a row is converted moves the following rows' numbers too.
TEST(SqlToCBulkConverter, ListenerThatMovesTheCounter)
{
    class JumpingListener : public RecordingBulkListener
    {
    public:
        void Post(const ConversionResult& in_result) override
        {
            RecordingBulkListener::Post(in_result);
            m_row += 100;
        }
    };
    Column column({Row::Value("a"), Row::Failed(), Row::Value("")});
    ProbeConverter converter;
    std::vector<Call> calls;
    JumpingListener listener;
    converter.m_calls = &calls;
    converter.m_listener = &listener;
    int64_t lengths[3];
    const DataLengthColumnSegment segment = column.DataLength();
    EXPECT_EQ(203, converter.Convert(segment, nullptr, 4, 0, lengths, sizeof(int64_t), listener));
    EXPECT_EQ("2:retrieval 103:01004", listener.m_posts);
    EXPECT_EQ(204u, listener.m_row);
}

// An exception ends the call at its row: the rows before keep their output
// and counter steps; the failing row's entry keeps the buffer length. The
// statement's listener raises on a retrieval error.
TEST(SqlToCBulkConverter, ExceptionsEndTheCall)
{
    {
        Column column({Row::Value("ok"), Row::Value("throw"), Row::Value("never")});
        Probe probe;
        const FixedRowSizeColumnSegment segment = column.FixedRowSize();
        EXPECT_THROW(probe.Convert(segment), std::runtime_error);
        EXPECT_EQ(2u, probe.m_listener.m_row);
        EXPECT_EQ(20, probe.m_lengths[0]);
        EXPECT_EQ(BUFFER, probe.m_lengths[1]);
        EXPECT_EQ(77, probe.m_lengths[2]);
        EXPECT_EQ(2u, probe.m_calls.size());
    }
    {
        RecordingWarningListener warnings;
        unsigned long long row = 1;
        MultiRowsConversionListener listener(0, row, warnings);
        Column column({Row::Value("a"), Row::Failed(3), Row::Value("b")});
        ProbeConverter converter;
        std::vector<Call> calls;
        RecordingBulkListener unused;
        converter.m_calls = &calls;
        converter.m_listener = &unused;
        int64_t lengths[3] = {0, 0, 0};
        const DataLengthColumnSegment segment = column.DataLength();
        const RaisedError raised =
            ErrorOf([&]() { converter.Convert(segment, nullptr, 4, 0, lengths, sizeof(int64_t), listener); });
        EXPECT_EQ("DataConvAlgorithmError", raised.m_key);
        EXPECT_EQ(2u, row);
        EXPECT_EQ(10, lengths[0]);
        EXPECT_EQ(4, lengths[1]);
        EXPECT_EQ(0, lengths[2]);
    }
}

// Kinds 0 and 3 to 0x7FFF are refused, 0x8000 and above go to ConvertCustom,
// which refuses them unless a converter overrides it; nothing is touched.
TEST(SqlToCBulkConverter, SegmentKinds)
{
    const std::string source = "../../../Include/Support/TypedDataWrapper/SqlToCBulkConverter";
    for (uint32_t kind : {0u, 3u, 0x7FFFu})
    {
        Column column({Row::Value("a")});
        FixedRowSizeColumnSegment segment = column.FixedRowSize();
        segment.m_kind = kind;
        Probe probe;
        const RaisedError raised = ErrorOf([&]() { probe.Convert(segment); });
        EXPECT_EQ("InvalidArgument", raised.m_key) << kind;
        EXPECT_EQ(DIAG_GENERAL_ERROR, raised.m_state);
        EXPECT_EQ(3, raised.m_component);
        EXPECT_EQ((std::vector<std::string>{source, "106"}), raised.m_params);
        EXPECT_EQ(0, probe.m_listener.m_counterRequests);
        EXPECT_EQ(std::vector<int64_t>(ROWS, 77), probe.m_lengths);
        EXPECT_THROW(probe.Convert(segment), InvalidArgumentException);
    }
    for (uint32_t kind : {0x8000u, 0xFFFFFFFFu})
    {
        Column column({Row::Value("a")});
        FixedRowSizeColumnSegment segment = column.FixedRowSize();
        segment.m_kind = kind;
        Probe probe;
        const RaisedError raised = ErrorOf([&]() { probe.Convert(segment); });
        EXPECT_EQ("InvalidOperation", raised.m_key) << kind;
        EXPECT_EQ(3, raised.m_component);
        EXPECT_EQ((std::vector<std::string>{"SqlToCBulkConverter::ConvertCustom", source, "306"}), raised.m_params);
        EXPECT_EQ(0, probe.m_listener.m_counterRequests);
        EXPECT_THROW(probe.Convert(segment), InvalidOperationException);
    }

    class CustomConverter : public ProbeConverter
    {
    public:
        int64_t ConvertCustom(const AbstractColumnSegment& in_segment, void* io_output, int64_t in_bufferLength,
            int64_t, int64_t*, int64_t, IBulkConversionListener&) override
        {
            m_seen = {in_segment.m_kind, io_output, in_bufferLength};
            return 42;
        }
        std::tuple<uint32_t, void*, int64_t> m_seen;
    } custom;
    AbstractColumnSegment segment = {0x9000, 1};
    RecordingBulkListener listener;
    int64_t length = 0;
    char buffer[4];
    ISqlToCBulkConverter& converter = custom;
    EXPECT_EQ(42, converter.Convert(segment, buffer, 4, 4, &length, 8, listener));
    EXPECT_EQ(std::make_tuple(0x9000u, static_cast<void*>(buffer), int64_t(4)), custom.m_seen);
}

// With the trace on, each refusal writes its line first.
TEST(SqlToCBulkConverter, RefusalsAreTraced)
{
    TraceCapture trace;
    Column column({Row::Value("a")});
    FixedRowSizeColumnSegment segment = column.FixedRowSize();
    Probe probe;
    segment.m_kind = 5;
    EXPECT_THROW(probe.Convert(segment), InvalidArgumentException);
    segment.m_kind = 0x8001;
    EXPECT_THROW(probe.Convert(segment), InvalidOperationException);
    const std::string text = trace.Text();
    EXPECT_NE(std::string::npos,
        text.find("Convert:106\tThrowing: InvalidArgumentException(ZV_ERR_INVALID_ARG, msgParams)"))
        << text;
    EXPECT_NE(std::string::npos,
        text.find("ConvertCustom:306\tThrowing: InvalidOperationException(ZV_ERR_INVALID_OPR, msgParams)"))
        << text;
    EXPECT_NE(std::string::npos, text.find("SqlToCBulkConverter")) << text;
}
