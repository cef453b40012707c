// The schema as the generated descriptor sees it: file name, declaration
// order, enumerations, defaults, options. A wrong name or number here would
// make the driver and the servers disagree without any parse error. The
// descriptor comes with the full classes of the schema, generated for this
// program alone; the driver's are lite ones, which have none.

#include "protocol/PelloxMessages.pb.h"

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <string>
#include <thread>
#include <vector>

using namespace PelloxDataMessage;
using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

namespace {

// Compares the protobuf descriptors linked into this test with literal names, numbers, counts and
// options. The helper starts from one known message and climbs to the file that declares it; the
// file-level tests walk down from there, while others begin at the descriptor of a single message
// or at a default-constructed one. Enumerations are checked from one table that pairs a descriptor
// function with its validator. No test changes state that another one reads, so they can run in
// any order.
const FileDescriptor* schemaFile()
{
    return Request::descriptor()->file();
}

TEST(Schema, RegistersUnderThePeersFileNameInPackageWithoutOptions)
{
    const FileDescriptor* file = schemaFile();
    // The name under which the file is registered in the descriptor pool, which differs from the
    // include path above. It changes with the path handed to the protobuf compiler, not only with
    // the contents of the schema.
    EXPECT_EQ(file->name(), "source/ProtoMessages/PelloxMessages.proto");
    EXPECT_EQ(file->package(), "PelloxDataMessage");
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);
    EXPECT_EQ(file->dependency_count(), 0);
    EXPECT_EQ(file->service_count(), 0);
    EXPECT_EQ(file->extension_count(), 0);
    EXPECT_EQ(file->options().optimize_for(), google::protobuf::FileOptions::SPEED);
    EXPECT_EQ(Respond::descriptor()->full_name(), "PelloxDataMessage.Respond");
}

TEST(Schema, DeclaresTheTopLevelMessagesAndEnumerationsInOrder)
{
    // Position i in this list is compared with message_type(i), so moving a message in the schema
    // fails here as much as renaming one. A new message needs its entry at the place where it is
    // declared.
    const std::vector<std::string> messages = {
        "Query", "SlaveMetadata", "FullScanReadInfo", "PartitionReadInfo", "SlaveData",
        "SlaveRequest", "Connect", "ExternalDataSourceInitConnect", "ExternalDatasourceConnect",
        "ExternalDatasourceRatioThreshold", "ExternalDatasourceRejectsPolicy", "NullStrings",
        "ExternalDatasourceFormatting", "FileFormatTokensSpec", "ExternalDatasourceFileProperties",
        "ExternalFileQuery", "ExternalDatasourceQueryRequest", "ExternalDatasourceCapabilityRequest",
        "ExternalDatasourceDisconnectRequest", "ExternalDatasourceDestroyRequest",
        "ExternalDatasourceCapabilityRespond", "ExternalDatasourceDestroy", "Request", "Error",
        "ColumnMetaData", "QueryTime", "MetaData", "Column", "Acknowledge", "RowSet", "Respond",
        "LoaderRespond"};
    const FileDescriptor* file = schemaFile();
    // An ASSERT because the loop indexes the 32 names by the descriptor's count; with more
    // messages in the file, it would read past the end of the vector.
    ASSERT_EQ(file->message_type_count(), 32);
    for (int i = 0; i < file->message_type_count(); ++i) {
        EXPECT_EQ(file->message_type(i)->name(), messages[static_cast<size_t>(i)]) << i;
    }
    // Counts just the enumerations declared at file level. Nested ones belong to their message's
    // descriptor, hence 2 here against the 12 rows of kEnums.
    ASSERT_EQ(file->enum_type_count(), 2);
    EXPECT_EQ(file->enum_type(0)->name(), "PelloxDataType");
    EXPECT_EQ(file->enum_type(1)->name(), "ColumnType");

    // Nested declarations, in their order.
    const Descriptor* query = Query::descriptor();
    ASSERT_EQ(query->nested_type_count(), 1);
    EXPECT_EQ(query->nested_type(0)->name(), "QueryPriority");
    // PriorityMode is missing from this count because it is declared one level deeper, inside
    // QueryPriority.
    ASSERT_EQ(query->enum_type_count(), 2);
    EXPECT_EQ(query->enum_type(0)->name(), "QueryFormat");
    EXPECT_EQ(query->enum_type(1)->name(), "OutputFormat");
    const Descriptor* respond = Respond::descriptor();
    ASSERT_EQ(respond->enum_type_count(), 3);
    EXPECT_EQ(respond->enum_type(0)->name(), "RespontType");
    EXPECT_EQ(respond->enum_type(1)->name(), "DisplayType");
    EXPECT_EQ(respond->enum_type(2)->name(), "Status");
    const Descriptor* policy = ExternalDatasourceRejectsPolicy::descriptor();
    ASSERT_EQ(policy->enum_type_count(), 2);
    EXPECT_EQ(policy->enum_type(0)->name(), "ThresholdPolicy");
    EXPECT_EQ(policy->enum_type(1)->name(), "HandlingType");
}

// Every enumeration of the file: its descriptor, its validator and the range
// of numbers it defines (all of them contiguous from 0).
struct EnumCase {
    const char* name;
    // Plain function pointers are enough, since the generated descriptor and validator functions
    // are free functions with the same signature for every enumeration.
    const EnumDescriptor* (*descriptor)();
    bool (*isValid)(int);
    // Serves as the highest valid number and, plus one, as the expected count of values; both hold
    // only while the numbers start at 0 without gaps.
    int maxValue;
};

// Names are written relative to the package, with dots for nesting where the generated C++
// identifiers have underscores. The test puts "PelloxDataMessage." in front before comparing them
// with full_name().
const EnumCase kEnums[] = {
    {"Query.QueryFormat", Query_QueryFormat_descriptor, Query_QueryFormat_IsValid, 0},
    {"Query.OutputFormat", Query_OutputFormat_descriptor, Query_OutputFormat_IsValid, 1},
    {"Query.QueryPriority.PriorityMode", Query_QueryPriority_PriorityMode_descriptor,
     Query_QueryPriority_PriorityMode_IsValid, 1},
    {"Request.RequestType", Request_RequestType_descriptor, Request_RequestType_IsValid, 9},
    {"Respond.RespontType", Respond_RespontType_descriptor, Respond_RespontType_IsValid, 5},
    {"Respond.DisplayType", Respond_DisplayType_descriptor, Respond_DisplayType_IsValid, 1},
    {"Respond.Status", Respond_Status_descriptor, Respond_Status_IsValid, 2},
    {"ColumnType", ColumnType_descriptor, ColumnType_IsValid, 14},
    {"PelloxDataType", PelloxDataType_descriptor, PelloxDataType_IsValid, 6},
    {"ExternalDatasourceRejectsPolicy.ThresholdPolicy",
     ExternalDatasourceRejectsPolicy_ThresholdPolicy_descriptor,
     ExternalDatasourceRejectsPolicy_ThresholdPolicy_IsValid, 1},
    {"ExternalDatasourceRejectsPolicy.HandlingType",
     ExternalDatasourceRejectsPolicy_HandlingType_descriptor,
     ExternalDatasourceRejectsPolicy_HandlingType_IsValid, 2},
    {"LoaderRespond.Status", LoaderRespond_Status_descriptor, LoaderRespond_Status_IsValid, 1},
};

TEST(Schema, TwelveEnumerationsWithContiguousValidNumbers)
{
    EXPECT_EQ(sizeof(kEnums) / sizeof(kEnums[0]), 12u);
    for (const EnumCase& e : kEnums) {
        const EnumDescriptor* d = e.descriptor();
        EXPECT_EQ(d->full_name(), std::string("PelloxDataMessage.") + e.name);
        // Count, validator and positions together pin the whole set. For a maxValue of 1 there
        // must be two values, 0 and 1 must be valid, and -1 and 2 must not. An alias or a gap
        // would break one of these checks.
        EXPECT_EQ(d->value_count(), e.maxValue + 1) << e.name;
        EXPECT_FALSE(e.isValid(-1)) << e.name;
        EXPECT_FALSE(e.isValid(e.maxValue + 1)) << e.name;
        for (int v = 0; v <= e.maxValue; ++v) {
            EXPECT_TRUE(e.isValid(v)) << e.name << " " << v;
            // value(v) is the v-th value as declared, so this also requires declaration order to
            // follow the numbers.
            EXPECT_EQ(d->value(v)->number(), v) << e.name;
        }
    }
}

TEST(Schema, KeepsThePeersSpellings)
{
    // The odd spellings are part of the schema. Correcting one renames the generated constant as
    // well as the text that the _Name functions return.
    EXPECT_EQ(Respond_RespontType_Name(Respond_RespontType_EXTERNAL_DATASOUCE_CAPABILITY),
              "EXTERNAL_DATASOUCE_CAPABILITY");
    EXPECT_EQ(Query_OutputFormat_Name(Query_OutputFormat_FORMATED), "FORMATED");
    EXPECT_EQ(Respond_DisplayType_Name(Respond_DisplayType_SEPERATOR), "SEPERATOR");
    EXPECT_EQ(Query_QueryPriority_PriorityMode_Name(Query_QueryPriority_PriorityMode_NonForce),
              "NonForce");
    // Looked up by number, which ties the name to the number that travels on the wire. A lookup by
    // name would not notice a field that had been renumbered.
    EXPECT_EQ(Query::descriptor()->FindFieldByNumber(2)->name(), "SqlQuery");
    EXPECT_EQ(ExternalDatasourceQueryRequest::descriptor()->FindFieldByNumber(3)->name(),
              "PelloxExternalTableName");
    EXPECT_EQ(ColumnType_Name(TIMESTAMP), "TIMESTAMP");
    EXPECT_EQ(VARCHAR, 14);
    EXPECT_EQ(INTEGER, 9);
}

TEST(Schema, PackedOptionsAndTheExtensionRangeOfRespond)
{
    const Descriptor* column = Column::descriptor();
    // In proto2 a repeated field is packed only when the schema says so. For Column that covers
    // the null flags in field 2 and the four numeric arrays in fields 3 to 6; WireTest.cpp relies
    // on it for its byte strings.
    for (int n = 2; n <= 6; ++n) {
        EXPECT_TRUE(column->FindFieldByNumber(n)->is_packed()) << n;
    }
    EXPECT_FALSE(column->FindFieldByNumber(7)->is_packed());
    EXPECT_TRUE(ExternalDatasourceQueryRequest::descriptor()->FindFieldByNumber(4)->is_packed());
    EXPECT_TRUE(ExternalDatasourceRejectsPolicy::descriptor()->FindFieldByNumber(1)->is_packed());
    EXPECT_FALSE(ExternalFileQuery::descriptor()->FindFieldByNumber(3)->is_packed());

    const Descriptor* respond = Respond::descriptor();
    ASSERT_EQ(respond->extension_range_count(), 1);
    EXPECT_EQ(respond->extension_range(0)->start, 100);
    EXPECT_EQ(respond->extension_range(0)->end, 536870912); // exclusive: 2^29 - 1 is the last
    for (int i = 0; i < schemaFile()->message_type_count(); ++i) {
        const Descriptor* d = schemaFile()->message_type(i);
        // Comparing pointers is enough, because a message type has a single descriptor object
        // within its pool.
        if (d != respond) {
            EXPECT_EQ(d->extension_range_count(), 0) << d->name();
        }
    }
}

TEST(Schema, DeclaredAndImplicitDefaults)
{
    Query_QueryPriority priority;
    // An unset field reads as its default while has_ stays false. Required fields are judged by
    // has_, never by the value read.
    EXPECT_EQ(priority.requestmode(), Query_QueryPriority_PriorityMode_Force);
    EXPECT_FALSE(priority.has_requestmode());
    EXPECT_FALSE(priority.IsInitialized()); // required although it has a default

    Respond respond;
    EXPECT_EQ(respond.type(), Respond_RespontType_STATUS);
    // With no status set, a reply reads as failed rather than as successful.
    EXPECT_EQ(respond.status(), Respond_Status_FAILURE);
    EXPECT_EQ(respond.displaytype(), Respond_DisplayType_FIX_WIDTH);
    // Reading through an absent sub-message goes to its default instance: nothing is created in
    // respond, and the text is the default declared in Error.
    EXPECT_EQ(respond.error().errormessage(), "General error");
    EXPECT_EQ(respond.rows().size(), 0);
    EXPECT_EQ(respond.rows().column_size(), 0);
    EXPECT_EQ(respond.ack().requestid(), "");
    EXPECT_EQ(respond.sessionid(), "");

    ExternalFileQuery fileQuery;
    // Comes from a declared default; without one, an unset integer would read 0.
    EXPECT_EQ(fileQuery.rowslimit(), -1);
    EXPECT_FALSE(fileQuery.has_rowslimit());
    ExternalDatasourceFileProperties properties;
    EXPECT_EQ(properties.skiprowscount(), 0);
    EXPECT_EQ(properties.tokensspec().fieldsterminatedbychar(), "");
    // A value of 0 looks the same whether it was declared or is implied by the type. The
    // descriptor tells the two apart.
    EXPECT_TRUE(ExternalDatasourceFileProperties::descriptor()->FindFieldByNumber(2)->has_default_value());

    Request request;
    EXPECT_EQ(request.type(), Request_RequestType_QUERY);
    EXPECT_EQ(request.query().format(), Query_QueryFormat_SQL);
    EXPECT_EQ(request.query().outputformat(), Query_OutputFormat_CSV);
}

TEST(Schema, ConcurrentDescriptorUseSeesOneDescriptor)
{
    // Each thread writes its own slot, so the array needs no lock. The joins below must come
    // before the comparison, as they make the writes visible to this thread and keep the slots
    // alive while threads refer to them.
    const Descriptor* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) {
        threads.emplace_back([&slot] { slot = RowSet::descriptor(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Checks identity rather than equal contents: the first use of a descriptor may come from
    // several threads at once, and all of them must end up with the same object.
    for (const Descriptor* d : seen) {
        EXPECT_EQ(d, RowSet::descriptor());
    }
}

} // namespace
