// Golden bytes of the exchanges the driver and the servers rely on, the
// required-field rules of parsing, and how unknown numbers survive a parse.

#include "protocol/PelloxMessages.pb.h"

#include "protocol/Hex.h"

#include <gtest/gtest.h>

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/unknown_field_set.h>

#include <cstring>
#include <functional>
#include <string>

using namespace PelloxDataMessage;
using ProtocolTest::fromHex;
using ProtocolTest::toHex;

namespace {

// Builds messages through the generated classes and compares their serialised bytes with literals,
// then feeds handwritten bytes to the parser to see what it accepts, keeps and writes back. Bytes
// are handled as spaced hex text, so a failure prints something readable. The builder functions
// each return a fresh message, and golden() wraps them so that one loop can treat both message
// types alike. This text is 26 bytes long, which the connect reply spells out as the length 1a;
// changing it means changing that byte and the expected size.
const char kVersion[] = "PelloxServer 3.4.0 - rev 1";

// Spells the contents of a text field in the expected bytes. The length byte in front of it is
// written by hand in each literal, so it must match the text passed here.
std::string hexOf(const std::string& text)
{
    return toHex(text);
}

Request connectRequest()
{
    Request r;
    r.set_type(Request_RequestType_CONNECT);
    // The Query part is present but carries only its two formats, hence the four-byte record "12
    // 04 08 00 18 01" with no SQL text in it.
    r.mutable_query()->set_format(Query_QueryFormat_SQL);
    r.mutable_query()->set_outputformat(Query_OutputFormat_FORMATED);
    r.set_sessionid("1");
    Connect* c = r.mutable_connect();
    c->set_instancename("db1");
    c->set_username("u");
    c->set_password("p");
    c->set_driverversion("ODBC version: 3.8.0.0");
    return r;
}

Request queryRequest()
{
    Request r;
    r.set_type(Request_RequestType_QUERY);
    Query* q = r.mutable_query();
    q->set_format(Query_QueryFormat_SQL);
    q->set_sqlquery("SELECT 1");
    q->set_outputformat(Query_OutputFormat_CSV);
    // Force is also the default, yet it has to be set: the field is required, and a default does
    // not make it present.
    q->mutable_priority()->set_requestmode(Query_QueryPriority_PriorityMode_Force);
    r.set_sessionid("S1");
    r.set_hosts("127.0.0.2:40001");
    return r;
}

Respond connectReply()
{
    Respond r;
    r.set_type(Respond_RespontType_CONNECTED);
    r.set_status(Respond_Status_SUCCESS);
    r.set_sessionid("S1");
    r.set_serverversion(kVersion);
    return r;
}

Respond firstResponse()
{
    Respond r;
    r.set_type(Respond_RespontType_RESULT_METADATA);
    r.set_serialno(1);
    r.set_status(Respond_Status_SUCCESS);
    // Describes a single column. INTEGER is number 9, the closing "18 09" of the expected bytes.
    ColumnMetaData* c = r.mutable_metadata()->add_columnmetadata();
    c->set_label("ID");
    c->set_name("ID");
    c->set_type(INTEGER);
    return r;
}

Respond rowBatch()
{
    Respond r;
    r.set_type(Respond_RespontType_RESULT);
    r.set_serialno(2);
    r.set_status(Respond_Status_SUCCESS);
    // The arrays of a column run in parallel by row: row 0 holds 7, and row 1 is null but still
    // takes a place in value32, so that one index fits both arrays.
    RowSet* rows = r.mutable_rows();
    rows->set_size(2);
    Column* c = rows->add_column();
    c->set_number(0);
    c->add_isnull(false);
    c->add_isnull(true);
    c->add_value32(7);
    c->add_value32(0); // placeholder of the null row
    return r;
}

Respond busy()
{
    // Only type and status are set, two bytes each, which makes this the shortest reply of the
    // golden cases.
    Respond r;
    r.set_type(Respond_RespontType_STATUS);
    r.set_status(Respond_Status_SERVER_BUSY);
    return r;
}

Respond failure()
{
    Respond r;
    r.set_type(Respond_RespontType_STATUS);
    r.set_status(Respond_Status_FAILURE);
    r.mutable_error()->set_errormessage("Table t not found");
    return r;
}

// Hides the message type behind two functions, so requests and replies fit in the same array.
struct GoldenCase {
    const char* name;
    std::function<std::string()> serialize;
    std::function<bool(const std::string&, std::string&)> reparse; // parse, serialise again
    std::string hex;
};

// M is deduced from what the builder returns. The same type is then used for parsing, so a case
// cannot be read back as another kind of message by mistake.
template <typename M>
GoldenCase golden(const char* name, M (*build)(), std::string hex)
{
    return {name,
            [build] { return build().SerializeAsString(); },
            [](const std::string& bytes, std::string& again) {
                // A new message for each call; on a failed parse, the output text is left as it
                // was.
                M m;
                if (!m.ParseFromString(bytes)) {
                    return false;
                }
                again = m.SerializeAsString();
                return true;
            },
            std::move(hex)};
}

TEST(Wire, GoldenBytesOfTheExchanges)
{
    // A tag byte is the field number times 8 plus the wire type: 08 is field 1 as a varint, 12 is
    // field 2 with a length. In the connect request, "22 22" is field 4 followed by its length 34,
    // made up of 5 + 3 + 3 + 23 bytes for the four texts with their tags and lengths.
    const GoldenCase cases[] = {
        golden("connect request", connectRequest,
               "08 01 12 04 08 00 18 01 1a 01 31 22 22 0a 03 64 62 31 12 01 75 1a 01 70 22 15 " +
                   hexOf("ODBC version: 3.8.0.0")),
        golden("connect reply", connectReply, "08 02 18 01 3a 02 53 31 4a 1a " + hexOf(kVersion)),
        golden("query request", queryRequest,
               "08 00 12 12 08 00 12 08 53 45 4c 45 43 54 20 31 18 00 22 02 08 01 1a 02 53 31 32 0f " +
                   hexOf("127.0.0.2:40001")),
        golden("first response", firstResponse,
               "08 05 10 01 18 01 2a 0c 12 0a 0a 02 49 44 12 02 49 44 18 09"),
        golden("row batch", rowBatch,
               "08 01 10 02 18 01 32 0e 08 02 12 0a 08 00 12 02 00 01 1a 02 07 00"),
        golden("busy", busy, "08 00 18 02"),
        golden("error", failure, "08 00 18 00 22 13 12 11 " + hexOf("Table t not found")),
    };
    // Matched to the cases by position, so a case added or moved above needs its size at the same
    // place here. Connect request: 2 + 6 + 3 + 2 + 34 = 47.
    const size_t sizes[] = {47, 36, 43, 20, 22, 4, 25};
    size_t i = 0;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.serialize();
        // Sending the literal through fromHex and back evens out its blanks and letter case before
        // the texts are compared.
        EXPECT_EQ(toHex(bytes), toHex(fromHex(c.hex)));
        EXPECT_EQ(bytes.size(), sizes[i++]);
        std::string again;
        ASSERT_TRUE(c.reparse(fromHex(c.hex), again));
        // Parsing and writing again must give the same bytes, so nothing is lost, added or
        // reordered on the way.
        EXPECT_EQ(again, bytes);
    }
}

TEST(Wire, ByteSizeAndSerializeToArrayBounds)
{
    Request r = connectRequest();
    size_t size = r.ByteSizeLong();
    ASSERT_EQ(size, 47u);
    std::string buffer(size, '\0');
    // One byte too few has to be refused with false; the exact size on the next line is enough, as
    // no terminator is written.
    EXPECT_FALSE(r.SerializeToArray(&buffer[0], static_cast<int>(size - 1)));
    EXPECT_TRUE(r.SerializeToArray(&buffer[0], static_cast<int>(size)));
    EXPECT_EQ(buffer, r.SerializeAsString());
}

TEST(Wire, SerializingAnIncompleteMessageIsAFatalError)
{
    Request r = queryRequest();
    r.clear_sessionid();
    std::string out;
    EXPECT_THROW(r.SerializeToString(&out), google::protobuf::FatalException);
    // The Partial variants skip the check for required fields. Five characters of hex text are the
    // first two bytes, here the type.
    EXPECT_EQ(toHex(r.SerializePartialAsString()).substr(0, 5), "08 00");
}

TEST(Wire, NegativeInt32IsATenByteVarint)
{
    Column c;
    c.set_number(0);
    c.add_value32(-1);
    // A negative int32 is widened to 64 bits before it is encoded. Seven bits go into a byte, so
    // 64 bits take ten: nine ff and a final 01. That is the length 0a after the tag 1a of the
    // packed field.
    EXPECT_EQ(toHex(c.SerializeAsString()), "08 00 1a 0a ff ff ff ff ff ff ff ff ff 01");
}

// A Respond parses only when every required field of it and of its present
// sub-messages is there.
struct ParseCase {
    const char* name;
    const char* hex;
    bool parses;
};

// Two kinds of failure share this table. Malformed bytes: "3a 05 53 31" announces five bytes and
// brings two, and 1f is 3 * 8 + 7, a wire type that does not exist. Missing required fields: type
// 6 lies outside 0 to 5, so it is set aside and type counts as absent. A false flag such as "10
// 00" still counts as present. The tag "a0 06" decodes to 800, which is field 100 as a varint.
const ParseCase kRespondParses[] = {
    {"empty input", "", false},
    {"busy", "08 00 18 02", true},
    {"no type", "10 01 18 01", false},
    {"undefined type 6", "08 06 18 01", false},
    {"rows without size", "08 01 32 00", false},
    {"rows with size 0 and no columns", "08 01 32 02 08 00", true},
    {"column without number", "08 01 32 06 08 01 12 02 1a 00", false},
    {"column with number", "08 01 32 08 08 01 12 04 08 00 1a 00", true},
    {"ack with requestID", "08 04 5a 03 0a 01 41", true},
    {"ack without requestID", "08 04 5a 00", false},
    {"capability answer complete, some false",
     "08 03 52 08 08 01 10 00 18 01 20 00", true},
    {"capability answer without isJoinSupported", "08 03 52 06 08 01 10 00 18 01", false},
    {"truncated inside a string", "08 02 3a 05 53 31", false},
    {"invalid wire type 7", "08 00 1f", false},
    {"unknown field 14", "08 00 72 02 41 42", true},
    {"extension field 100", "08 00 a0 06 05", true},
};

TEST(Wire, RequiredFieldsDecideWhetherARespondParses)
{
    for (const ParseCase& c : kRespondParses) {
        Respond r;
        // ParseFromString returns false for broken bytes and for an incomplete message alike.
        EXPECT_EQ(r.ParseFromString(fromHex(c.hex)), c.parses) << c.name;
    }
}

TEST(Wire, RequiredFieldsOfTheNeverSentFamilies)
{
    SlaveData data;
    data.set_tableid(1);
    EXPECT_TRUE(data.IsInitialized());
    // The check for required fields descends into repeated sub-messages: with no partition the
    // data is complete, with one empty partition it is not.
    data.add_partitiondata();
    EXPECT_FALSE(data.IsInitialized());
    Request request;
    request.set_type(Request_RequestType_SLAVE);
    request.set_sessionid("1");
    request.mutable_slave()->mutable_metadata()->set_plan("p");
    request.mutable_slave()->mutable_metadata()->set_expressions("e");
    EXPECT_FALSE(request.IsInitialized()); // data absent
    *request.mutable_slave()->mutable_data() = data;
    EXPECT_FALSE(request.IsInitialized());
    // The assignment above copied data, so the missing number has to be set in the request's own
    // copy.
    request.mutable_slave()->mutable_data()->mutable_partitiondata(0)->set_partitionid(3);
    EXPECT_TRUE(request.IsInitialized());

    ExternalDatasourceQueryRequest query;
    query.set_requestid("r");
    query.set_query("q");
    query.set_pelloxexternaltablename("t");
    query.set_respondchunksize(10);
    // Calling the mutable accessor is enough to make the sub-message present, and with that its
    // required thresholdPolicy becomes due. While it was absent, nothing was asked of it.
    query.mutable_rejectspolicy();
    EXPECT_FALSE(query.IsInitialized());
    query.mutable_rejectspolicy()->set_thresholdpolicy(ExternalDatasourceRejectsPolicy_ThresholdPolicy_RATIO);
    EXPECT_TRUE(query.IsInitialized());
    // The same rule applies to an optional part: once fileQuery exists, its columnCount is
    // required.
    query.mutable_filequery()->set_issamplingquery(true);
    EXPECT_FALSE(query.IsInitialized());
    query.mutable_filequery()->set_columncount(2);
    EXPECT_TRUE(query.IsInitialized());

    ExternalDatasourceConnect connect;
    connect.set_requestid("r");
    connect.set_username("u");
    EXPECT_FALSE(connect.IsInitialized());
    connect.set_location("l");
    EXPECT_TRUE(connect.IsInitialized());
}

TEST(Wire, UndefinedEnumNumbersGoToUnknownFieldsAndAreWrittenBack)
{
    // status 7: reads FAILURE, kept as unknown varint 3; a known number with
    // the wrong wire type (7 as a varint) is kept too. Both are written back
    // after the known fields, in the order they arrived.
    Respond r;
    ASSERT_TRUE(r.ParseFromString(fromHex("18 07 08 01 38 00")));
    EXPECT_FALSE(r.has_status());
    EXPECT_EQ(r.status(), Respond_Status_FAILURE);
    EXPECT_EQ(r.sessionid(), "");
    EXPECT_EQ(toHex(r.SerializeAsString()), "08 01 18 07 38 00");

    // Unknown field numbers and the extension range are kept as well.
    ASSERT_TRUE(r.ParseFromString(fromHex("a0 06 05 08 00 72 02 41 42")));
    // The type arrives after field 100 but is written first, because known fields precede unknown
    // ones. The unknown ones keep their arrival order, 100 before 14.
    EXPECT_EQ(toHex(r.SerializeAsString()), "08 00 a0 06 05 72 02 41 42");

    // A second parse keeps nothing of the first.
    ASSERT_TRUE(r.ParseFromString(fromHex("08 02 3a 02 53 31")));
    EXPECT_EQ(toHex(r.SerializeAsString()), "08 02 3a 02 53 31");

    // A required enumeration with an undefined number leaves the message incomplete.
    LoaderRespond loader;
    EXPECT_FALSE(loader.ParseFromString(fromHex("08 02")));
    // The partial parse accepts the incomplete message, so its contents can be looked at. Field 2
    // is written before the unknown 08 02, although 1 is the lower number.
    ASSERT_TRUE(loader.ParsePartialFromString(fromHex("08 02 12 01 78")));
    EXPECT_FALSE(loader.has_resultstatus());
    EXPECT_EQ(loader.resultstatus(), LoaderRespond_Status_FAILURE);
    EXPECT_EQ(toHex(loader.SerializePartialAsString()), "12 01 78 08 02");
}

TEST(Wire, PackedEnumArraysKeepUndefinedNumbersAsUnknownFields)
{
    // The 2.6 runtime dropped an undefined number found inside a packed enum
    // record; 3.21 keeps it among the unknown fields, like the unpacked form.
    ExternalDatasourceQueryRequest packed;
    // The record 22 holds three values, 1, 9 and 2; the enumeration ends at 6. The remaining
    // values close up, so STRING_T moves from position 2 to position 1. A reader that pairs this
    // array with another by index has to reckon with that.
    ASSERT_TRUE(packed.ParsePartialFromString(fromHex("22 03 01 09 02")));
    ASSERT_EQ(packed.targettypes_size(), 2);
    EXPECT_EQ(packed.targettypes(0), INT64_T);
    EXPECT_EQ(packed.targettypes(1), STRING_T);
    // Kept as its record: field 4, varint 9.
    EXPECT_EQ(toHex(packed.unknown_fields()), "20 09");

    ExternalDatasourceQueryRequest unpacked;
    ASSERT_TRUE(unpacked.ParsePartialFromString(fromHex("20 01 20 09 20 02")));
    ASSERT_EQ(unpacked.targettypes_size(), 2);
    EXPECT_EQ(toHex(unpacked.unknown_fields()), "20 09");

    ExternalDatasourceRejectsPolicy policy;
    policy.add_handlingtypes(ExternalDatasourceRejectsPolicy_HandlingType_ROW_SKIP);
    policy.add_handlingtypes(ExternalDatasourceRejectsPolicy_HandlingType_NULL_REPLACEMENT);
    // Partial because thresholdPolicy, which is required, was never set.
    EXPECT_EQ(toHex(policy.SerializePartialAsString()), "0a 02 01 02");
    // Field 2 with the number 5, beyond the two defined policies, so the required field stays
    // unset.
    ASSERT_TRUE(policy.ParsePartialFromString(fromHex("10 05")));
    EXPECT_FALSE(policy.has_thresholdpolicy());
    EXPECT_FALSE(policy.IsInitialized());
}

TEST(Wire, PackedAndUnpackedArraysParseAlike)
{
    Column packed;
    packed.set_number(3);
    // The values cover the awkward encodings: value32 runs from -500000 to 499000 and so includes
    // ten-byte varints, value64 reaches past 32 bits, and quarters and eighths are exact in
    // binary.
    for (int i = 0; i < 1000; ++i) {
        packed.add_isnull(i % 7 == 0);
        packed.add_value32(i * 1000 - 500000);
        packed.add_value64(int64_t{i} << 40);
        packed.add_valuefloat(static_cast<float>(i) / 4);
        packed.add_valuedouble(i * 0.125);
    }
    // Build the unpacked form by hand: one record per value.
    google::protobuf::UnknownFieldSet unpacked;
    unpacked.AddVarint(1, 3);
    for (int i = 0; i < 1000; ++i) {
        unpacked.AddVarint(2, packed.isnull(i) ? 1 : 0);
    }
    for (int i = 0; i < 1000; ++i) {
        // Widening with the sign gives the same 64-bit pattern that the generated code writes for
        // a negative int32.
        unpacked.AddVarint(3, static_cast<uint64_t>(static_cast<int64_t>(packed.value32(i))));
    }
    for (int i = 0; i < 1000; ++i) {
        unpacked.AddVarint(4, static_cast<uint64_t>(packed.value64(i)));
    }
    for (int i = 0; i < 1000; ++i) {
        float f = packed.valuefloat(i);
        uint32_t bits;
        // Copies the bit pattern; a cast to an integer would convert the value instead.
        std::memcpy(&bits, &f, 4);
        unpacked.AddFixed32(5, bits);
    }
    for (int i = 0; i < 1000; ++i) {
        double d = packed.valuedouble(i);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        unpacked.AddFixed64(6, bits);
    }
    std::string unpackedBytes;
    ASSERT_TRUE(unpacked.SerializeToString(&unpackedBytes));
    // Makes sure the two forms really differ, since otherwise the comparison below would prove
    // nothing.
    EXPECT_NE(unpackedBytes, packed.SerializeAsString());

    Column parsed;
    ASSERT_TRUE(parsed.ParseFromString(unpackedBytes));
    // The parsed message writes packed records whatever form it was read from, so equal bytes mean
    // equal values in equal order.
    EXPECT_EQ(parsed.SerializeAsString(), packed.SerializeAsString());

    // indexesPositions is declared unpacked, and a packed record is accepted too.
    ExternalFileQuery q;
    q.add_indexespositions(1);
    q.add_indexespositions(2);
    EXPECT_EQ(toHex(q.SerializePartialAsString()), "18 01 18 02");
    ExternalFileQuery fromPacked;
    // The same field 3 with the tag 1a, for one record with a length, instead of 18 for a record
    // per value.
    ASSERT_TRUE(fromPacked.ParsePartialFromString(fromHex("1a 02 01 02")));
    EXPECT_EQ(fromPacked.SerializePartialAsString(), q.SerializePartialAsString());
}

TEST(Wire, FieldsAreWrittenOnlyWhenSet)
{
    ExternalFileQuery q;
    EXPECT_EQ(q.SerializePartialAsString(), "");
    q.set_rowslimit(-1);
    // -1 equals the default and is written all the same: presence decides, not the value.
    EXPECT_EQ(toHex(q.SerializePartialAsString()), "20 ff ff ff ff ff ff ff ff ff 01");

    ExternalDatasourceQueryRequest request;
    EXPECT_EQ(request.SerializePartialAsString(), "");
    request.add_targettypes(INT32_T);
    request.add_targettypes(TIMESTAMP64_T);
    // INT32_T is 0. Elements of a repeated field are written even when zero.
    EXPECT_EQ(toHex(request.SerializePartialAsString()), "22 02 00 06");

    PartitionReadInfo partition;
    partition.set_partitionid(5);
    EXPECT_EQ(toHex(partition.SerializeAsString()), "08 05");
    // Reading an absent sub-message must not create it, and its fields report as unset.
    EXPECT_FALSE(partition.fullscan().has_startrow());

    // A set empty text is written: its presence matters to the peer.
    Respond r;
    r.set_type(Respond_RespontType_CONNECTED);
    r.set_sessionid("");
    EXPECT_EQ(toHex(r.SerializeAsString()), "08 02 3a 00");
}

} // namespace
