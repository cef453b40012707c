// The result set against row frames the test server never sends, written by
// a bare TCP peer: an empty row set before further rows, and row sets whose
// columns or arrays do not match the description, which must be refused
// instead of read past their end.
#include "DataStoreTestSupport.h"

#include "RawPeer.h"
#include "client/PelloxProtobufResultSet.h"
#include "client/net/TCPSocket.h"
#include "protocol/PelloxMessages.pb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using PelloxDataMessage::Column;
using PelloxDataMessage::Respond;
using QMTest::FailureOf;
using QMTest::FetchAll;

namespace
{
    // An answer with an INTEGER and a VARCHAR column, whose row frames the
    // test writes.
    class RawAnswer
    {
    public:
        // Hands the result set a stream whose description has already been received: the metadata
        // message goes in as an object and never crosses the socket, so what a test sends starts
        // with the row frames. The connect comes before the accept on the same thread, which works
        // because a listening socket completes the handshake by itself.
        RawAnswer()
        {
            Respond first;
            first.set_type(Respond::RESULT_METADATA);
            first.set_status(Respond::SUCCESS);
            first.set_serialno(1);
            // The order fixes the positions Batch fills: the INTEGER is column 0, the VARCHAR
            // column 1.
            for (PelloxDataMessage::ColumnType type : { PelloxDataMessage::INTEGER, PelloxDataMessage::VARCHAR })
            {
                PelloxDataMessage::ColumnMetaData* column = first.mutable_metadata()->add_columnmetadata();
                column->set_name(PelloxDataMessage::ColumnType_Name(type));
                column->set_type(type);
            }
            std::unique_ptr<PelloxData::TCPSocket> socket(new PelloxData::TCPSocket());
            socket->connect(m_peer.address(), m_peer.port(), 5);
            std::unique_ptr<PelloxData::PelloxProtobufResultSet> stream(new PelloxData::PelloxProtobufResultSet());
            stream->addTcpSocketResults(std::move(socket), std::unique_ptr<Respond>(new Respond(first)), false);
            m_fd = m_peer.accept();
            m_result.reset(new QXResult(nullptr, std::move(stream), nullptr));
        }

        QXResult& Result() { return *m_result; }

        // in_last goes into the frame itself; the peer's socket stays open after the last frame
        // too, so the end of the answer is told by the frame and not by a closed connection.
        void Send(const Respond& in_message, bool in_last)
        {
            ClientTest::writeAll(m_fd, ClientTest::frame(in_message.SerializeAsString(), in_last));
        }

    private:
        // Members are destroyed in reverse order, so the result goes first, while the peer it is
        // connected to still exists.
        ClientTest::RawPeer m_peer;
        int m_fd = -1;
        std::unique_ptr<QXResult> m_result;
    };

    // Rows (n, "row n") for n in [in_first, in_first + in_size).
    Respond Batch(int in_first, int in_size)
    {
        // A size of 0 still adds both columns, just without cells: Batch(3, 0) matches the
        // description and is merely empty.
        Respond batch;
        batch.set_type(Respond::RESULT);
        batch.set_status(Respond::SUCCESS);
        PelloxDataMessage::RowSet* rows = batch.mutable_rows();
        rows->set_size(in_size);
        Column* numbers = rows->add_column();
        numbers->set_number(0);
        Column* texts = rows->add_column();
        texts->set_number(1);
        for (int n = in_first; n < in_first + in_size; ++n)
        {
            numbers->add_isnull(false);
            numbers->add_value32(n);
            texts->add_isnull(false);
            texts->add_valuestring("row " + std::to_string(n));
        }
        return batch;
    }
}

// Rows 1 and 2 come out, the empty set ends the rows, and row 4 behind it must not appear, neither
// in the fetch of all rows nor in a later move.
TEST(QXResultFrames, AnEmptyRowSetEndsTheRowsEvenIfMoreFollow)
{
    RawAnswer answer;
    answer.Send(Batch(1, 2), false);
    answer.Send(Batch(3, 0), false);
    answer.Send(Batch(4, 1), true);
    EXPECT_EQ("1|row 1\n2|row 2\n", FetchAll(answer.Result()));
    EXPECT_FALSE(answer.Result().Move(DSI_DIR_NEXT, 0));
}

TEST(QXResultFrames, RowSetsThatDoNotMatchTheColumnsAreRefused)
{
    struct Case
    {
        const char* Name;
        // Changes one thing in a row set that otherwise matches, so that a refusal can be put down
        // to that change.
        std::function<void(Respond&)> Spoil;
    };
    const Case cases[] = {
        { "a column missing", [](Respond& r) { r.mutable_rows()->mutable_column()->RemoveLast(); } },
        { "a column too many", [](Respond& r) { *r.mutable_rows()->add_column() = r.rows().column(0); } },
        { "short null flags", [](Respond& r) { r.mutable_rows()->mutable_column(1)->mutable_isnull()->RemoveLast(); } },
        { "short integers", [](Respond& r) { r.mutable_rows()->mutable_column(0)->mutable_value32()->RemoveLast(); } },
        { "short texts", [](Respond& r) { r.mutable_rows()->mutable_column(1)->mutable_valuestring()->RemoveLast(); } },
        { "integers in the wrong array",
          [](Respond& r) {
              // Moves the three numbers into the 64-bit array. Their count, the null flags and the
              // size stay right, so nothing but the array disagrees with the INTEGER column.
              Column* numbers = r.mutable_rows()->mutable_column(0);
              for (int v : numbers->value32())
              {
                  numbers->add_value64(v);
              }
              numbers->clear_value32();
          } },
        { "a size beyond the cells", [](Respond& r) { r.mutable_rows()->set_size(4); } },
        { "a negative size", [](Respond& r) { r.mutable_rows()->set_size(-1); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        RawAnswer answer;
        // Rows 2 to 4. With three cells in a column, removing one leaves two for a size of 3, and
        // a size of 4 asks for one cell more than there is.
        Respond spoiled = Batch(2, 3);
        c.Spoil(spoiled);
        answer.Send(Batch(1, 1), false);
        answer.Send(spoiled, true);

        // The rows before it come first.
        ASSERT_TRUE(answer.Result().Move(DSI_DIR_NEXT, 0));
        EXPECT_EQ("row 1", QMTest::CellText(answer.Result(), 1));
        // The second attempt shows that the refusal lasts: a further move neither skips the
        // spoiled frame nor reports a plain end of rows.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const QMTest::Failure failure = FailureOf([&] { answer.Result().Move(DSI_DIR_NEXT, 0); });
            EXPECT_EQ("Recievefailed", failure.Key);
            EXPECT_EQ("40003", failure.SqlState);
            EXPECT_EQ(101, failure.Component);
        }
    }
}
