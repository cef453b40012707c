// The call frame of the five descriptor calls: record numbers, the 32-bit
// bind type, integers in the pointer argument, return codes and
// diagnostics, the mapping of type errors, log lines, and the locks of
// copies and of calls on an IRD's handle.
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/OdbcTestSupport.h"

#include <sqlext.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace Kolvo::ODBC;
using namespace KolvoTest;

namespace
{
    // Drives the descriptor calls on the fixture's statement, mostly through Set, Get and Read,
    // and compares the return code with what the descriptor then holds as diagnostics, written by
    // Diag as state/key. The calls leave their outcome on the descriptor they were made on, so a
    // check reads it before the next call there. Two tests run pairs of threads over shared
    // descriptors and count failures in an atomic; a lock taken in the wrong order shows there as
    // a join that doesn't return. The last test calls helpers that throw instead of returning a
    // code.
    class DescriptorCallsTest : public StatementFixture
    {
    };
}

TEST_F(DescriptorCallsTest, NegativeRecordNumberIsAnInvalidIndexOnEveryCall)
{
    Descriptor* kinds[] = { m_statement->GetARD(), m_statement->GetAPD(), m_statement->GetIPD(), m_statement->GetIRD() };
    for (Descriptor* descriptor : kinds)
    {
        SQLSMALLINT type = 0;
        EXPECT_EQ(SQL_ERROR, Get(*descriptor, -1, SQL_DESC_TYPE, type));
        EXPECT_EQ("07009/1058", Diag(*descriptor));
        // SQL_DESC_ARRAY_STATUS_PTR is a header field, for which ODBC ignores the record number.
        // The error therefore shows that the negative number is refused before the field is looked
        // at.
        EXPECT_EQ(SQL_ERROR, Set(*descriptor, -1, SQL_DESC_ARRAY_STATUS_PTR, 0));
        EXPECT_EQ("07009/1058", Diag(*descriptor));
        EXPECT_EQ(SQL_ERROR, descriptor->SQLGetDescRecW(-1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ("07009/1058", Diag(*descriptor));
        EXPECT_EQ(SQL_ERROR, descriptor->SQLSetDescRec(-1, SQL_INTEGER, 0, 0, 0, 0, nullptr, nullptr, nullptr));
        EXPECT_EQ("07009/1058", Diag(*descriptor));
    }
}

TEST_F(DescriptorCallsTest, BindTypeIsThirtyTwoBitsAtTheInterface)
{
    AppDescriptor& ard = *m_statement->GetARD();
    // Bit 32 is set on purpose: cut to 32 bits, 0x100000040 becomes 0x40, the value expected in
    // the header.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 0, SQL_DESC_BIND_TYPE, static_cast<intptr_t>(0x100000040LL)));
    EXPECT_EQ(0x40u, ard.GetHeader().m_bindType);
    // All bits start as ones so that a write past the fourth byte would show up as cleared high
    // bits.
    uint64_t value = ~0ULL;
    int length = 0;
    ASSERT_EQ(SQL_SUCCESS, ard.SQLGetDescFieldW(0, SQL_DESC_BIND_TYPE, &value, 0, &length));
    EXPECT_EQ(4, length);
    // Only the low four bytes are written.
    EXPECT_EQ(0xFFFFFFFF00000040ULL, value);
}

TEST_F(DescriptorCallsTest, IntegersArriveInThePointerNarrowedToTheFieldWidth)
{
    AppDescriptor& ard = *m_statement->GetARD();
    // 0x10003 is 65539; its low 16 bits are 3, which becomes the count.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 0, SQL_DESC_COUNT, 0x10003));
    EXPECT_EQ(3, Read<SQLSMALLINT>(ard, 0, SQL_DESC_COUNT));
    // The octet length is an SQLLEN, so a value that needs more than 32 bits has to come back
    // whole, unlike the 16-bit fields around it.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_OCTET_LENGTH, static_cast<intptr_t>(0x123456789LL)));
    EXPECT_EQ(0x123456789LL, Read<SQLLEN>(ard, 1, SQL_DESC_OCTET_LENGTH));
    // The bits above the low 16 are dropped: 0x50000 + 5 leaves 5, SQL_C_SHORT.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_CONCISE_TYPE, 0x50000 + SQL_C_SHORT));
    EXPECT_EQ(SQL_C_SHORT, Read<SQLSMALLINT>(ard, 1, SQL_DESC_CONCISE_TYPE));
}

TEST_F(DescriptorCallsTest, AWarningGivesSuccessWithInfoUntilTheNextCall)
{
    ImplParamDescriptor& ipd = *m_statement->GetIPD();
    std::vector<unsigned char> name = ToSqlWchar("abcdef");
    ASSERT_EQ(SQL_SUCCESS, ipd.SQLSetDescFieldW(1, SQL_DESC_NAME, name.data(), SQL_NTS));
    std::vector<unsigned char> buffer = SqlWcharBuffer(4);
    int length = 0;
    // Room for four units holds three characters and the terminator, so "abcdef" is cut to "abc"
    // and the call warns with 01004.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, ipd.SQLGetDescFieldW(1, SQL_DESC_NAME, buffer.data(), 4 * UnitSize(), &length));
    EXPECT_EQ("01004", States(ipd));
    EXPECT_EQ("abc", ReadSqlWchar(buffer.data()));
    // The length is that of the whole name in bytes, without the terminator, not of the part that
    // fitted: 12 with two-byte units.
    EXPECT_EQ(6 * UnitSize(), length);
    EXPECT_EQ(SQL_SUCCESS, ipd.SQLGetDescFieldW(1, SQL_DESC_NAME, buffer.data(), 8 * UnitSize(), &length));
    EXPECT_EQ("", States(ipd));
    EXPECT_EQ("abcdef", ReadSqlWchar(buffer.data()));
}

TEST_F(DescriptorCallsTest, ReadingPastTheRecordsIsNoDataWithoutARecord)
{
    AppDescriptor& ard = *m_statement->GetARD();
    // Writing to record 2 raises the count to 2, which makes 3 the first number past the end.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 2, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_NO_DATA, Get(ard, 3, SQL_DESC_TYPE, type));
    EXPECT_EQ("", Diag(ard));
    EXPECT_EQ(SQL_NO_DATA, ard.SQLGetDescRecW(3, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ("", Diag(ard));
}

TEST_F(DescriptorCallsTest, TypeErrorsOfSetsAndCopiesAreInconsistentDescriptorInformation)
{
    // The records' own InvalidTypeException (HY000 inside) is reported as
    // HY021 with its key.
    EXPECT_EQ(SQL_ERROR, Set(*m_statement->GetARD(), 1, SQL_DESC_CONCISE_TYPE, 9999));
    EXPECT_EQ("HY021/1060", Diag(*m_statement->GetARD()));
    // SQL_C_DEFAULT names a C type only, so a parameter's SQL type can't take it.
    EXPECT_EQ(SQL_ERROR, Set(*m_statement->GetIPD(), 1, SQL_DESC_CONCISE_TYPE, SQL_C_DEFAULT));
    EXPECT_EQ("HY021/1060", Diag(*m_statement->GetIPD()));
    // A VARCHAR column is no C type.
    m_statement->GetIRD()->PopulateRecords(NewColumns({ { SQL_VARCHAR, 10, "name" } }));
    ExplicitAppDescriptor& target = *NewExplicitDescriptor();
    // The error is posted on the target, the descriptor the copy was called on, and not on the
    // source.
    EXPECT_EQ(SQL_ERROR, target.SQLCopyDesc(m_statement->GetIRD()));
    EXPECT_EQ("HY021/1060", Diag(target));
}

TEST_F(DescriptorCallsTest, FieldIdentifiersAreLoggedByName)
{
    // Emptied first because the exact number of lines is checked below.
    Log().Clear();
    void* statuses = nullptr;
    EXPECT_EQ(SQL_SUCCESS, Get(*m_statement->GetIRD(), 0, SQL_DESC_ARRAY_STATUS_PTR, statuses));
    SQLINTEGER encoding = 0;
    // An identifier without a name in the log still reads successfully; only its log text falls
    // back to "Unknown FieldIdentifier".
    EXPECT_EQ(SQL_SUCCESS, Get(*m_statement->GetARD(), 0, 16386, encoding));
    const std::vector<std::string> lines = Log().GetLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("INFO  Descriptor::SQLGetDescFieldW: FieldIdentifier: SQL_DESC_ARRAY_STATUS_PTR (21)", lines[0]);
    EXPECT_EQ("INFO  Descriptor::SQLGetDescFieldW: FieldIdentifier: Unknown FieldIdentifier (16386)", lines[1]);
}

TEST_F(DescriptorCallsTest, CopyingADescriptorOntoItselfKeepsItsRecords)
{
    Descriptor* kinds[] = { m_statement->GetARD(), m_statement->GetIPD() };
    for (Descriptor* descriptor : kinds)
    {
        // SQL_INTEGER and SQL_C_LONG are the same number, so one value suits both the application
        // and the implementation descriptor.
        ASSERT_EQ(SQL_SUCCESS, Set(*descriptor, 2, SQL_DESC_CONCISE_TYPE, SQL_INTEGER));
        // A copy that emptied its target before reading the source would lose record 2 here.
        EXPECT_EQ(SQL_SUCCESS, descriptor->SQLCopyDesc(descriptor));
        EXPECT_TRUE(descriptor->DynamicHasRecord(2));
        EXPECT_EQ(SQL_INTEGER, Read<SQLSMALLINT>(*descriptor, 2, SQL_DESC_CONCISE_TYPE));
    }
}

TEST_F(DescriptorCallsTest, TwoCopiesBetweenTheSameDescriptorsInOppositeDirectionsFinish)
{
    ExplicitAppDescriptor& first = *NewExplicitDescriptor();
    ExplicitAppDescriptor& second = *NewExplicitDescriptor();
    ASSERT_EQ(SQL_SUCCESS, Set(first, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    ASSERT_EQ(SQL_SUCCESS, Set(second, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    std::atomic<int> failures(0);
    // Many rounds give the two threads repeated chances to overlap. If each copy locked its target
    // first and then its source, each thread could hold one descriptor and wait for the other.
    auto copy = [&failures](Descriptor& io_target, Descriptor& in_source) {
        for (int i = 0; i < 2000; ++i)
        {
            failures += (io_target.SQLCopyDesc(&in_source) == SQL_SUCCESS) ? 0 : 1;
        }
    };
    // std::thread copies its arguments, so std::ref is needed to have both threads work on the
    // same two descriptors.
    std::thread one(copy, std::ref(first), std::ref(second));
    std::thread two(copy, std::ref(second), std::ref(first));
    one.join();
    two.join();
    EXPECT_EQ(0, failures.load());
}

TEST_F(DescriptorCallsTest, CallsOnTheIrdHandleAndTheStatementsColumnCallsShareOneLockOrder)
{
    ImplRowDescriptor& ird = *m_statement->GetIRD();
    ird.PopulateRecords(NewColumns({ { SQL_INTEGER, 0, "id" } }));
    std::atomic<int> failures(0);
    // As the statement's column-attribute call does: its API lock, then
    // the IRD's own lock, then the field.
    std::thread statementCall([&]() {
        for (int i = 0; i < 2000; ++i)
        {
            Kolvo::Support::CriticalSectionGuard api(*m_statement->GetCriticalSection());
            Kolvo::Support::CriticalSectionGuard own(ird.GetCriticalSection());
            SQLSMALLINT type = 0;
            ird.GetField(nullptr, 1, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
            failures += (type == SQL_INTEGER) ? 0 : 1;
        }
    });
    // The call on the handle takes its locks itself. Were it to take the IRD's lock before the
    // statement's API lock, the opposite of the thread above, both could wait for ever.
    std::thread descriptorCall([&]() {
        for (int i = 0; i < 2000; ++i)
        {
            SQLSMALLINT type = 0;
            // Get has to stand left of the &&, since type is compared only after the call has
            // filled it.
            failures += (Get(ird, 1, SQL_DESC_CONCISE_TYPE, type) == SQL_SUCCESS && type == SQL_INTEGER) ? 0 : 1;
        }
    });
    statementCall.join();
    descriptorCall.join();
    EXPECT_EQ(0, failures.load());
}

TEST_F(DescriptorCallsTest, HelpersForOtherComponentsRaiseTheirMisuse)
{
    // Turns a call's outcome into text: state key, space, message key for an ErrorException, or
    // "none" if nothing was thrown. Other exception types pass through and fail the test.
    auto key = [](const std::function<void()>& in_call) {
        try
        {
            in_call();
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            return std::to_string(e.GetStateKey()) + " " + Utf8(e.GetMessageKeyOrText());
        }
        return std::string("none");
    };
    ImplParamDescriptor& ipd = *m_statement->GetIPD();
    ASSERT_EQ(SQL_SUCCESS, Set(ipd, 1, SQL_DESC_CONCISE_TYPE, SQL_INTEGER));
    const std::string general = std::to_string(Kolvo::Support::DIAG_GENERAL_ERROR);
    const std::string field = std::to_string(Kolvo::Support::DIAG_INVALID_DSCPTR_FIELD_IDENT);
    SQLSMALLINT value = 0;
    EXPECT_EQ(general + " InvalidOutputBuff", key([&]() { ipd.GetNonStringField(1, SQL_DESC_TYPE, nullptr); }));
    EXPECT_EQ(general + " CannotGetStrDescFieldInNonStrMethod", key([&]() { ipd.GetNonStringField(1, SQL_DESC_NAME, &value); }));
    // The same helper with a valid field and buffer doesn't throw, so the two errors above come
    // from their arguments.
    EXPECT_EQ("none", key([&]() { ipd.GetNonStringField(1, SQL_DESC_TYPE, &value); }));
    EXPECT_EQ(SQL_INTEGER, value);
    EXPECT_EQ(general + " DescFieldNotSupported", key([&]() { ipd.GetHeaderField(SQL_DESC_ARRAY_SIZE, &value, nullptr); }));
    EXPECT_EQ(general + " InvalidOutputBuff", key([&]() { ipd.GetHeaderField(SQL_DESC_COUNT, nullptr, nullptr); }));
    // Setting an unsupported header field reports an invalid field identifier, while reading one,
    // as with the array size above, is a general error.
    EXPECT_EQ(field + " InvalidDescFieldIdent", key([&]() { ipd.SetHeaderField(SQL_DESC_BIND_TYPE, &value); }));
    EXPECT_EQ(general + " CannotDropRecOfImplRowDesc", key([&]() { m_statement->GetIRD()->DropRecord(1); }));
    // The statement's ARD is the implicit one here, as no explicit descriptor was set, and it
    // refuses a listener.
    EXPECT_EQ(general + " CannotAssocNonExpDescWithDeleteListener",
        key([&]() { m_statement->GetARD()->RegisterListener(m_statement); }));
}
