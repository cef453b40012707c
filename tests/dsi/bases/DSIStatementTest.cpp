// The statement base: defaults and limits, which values lie within the
// limits and which value stands in for one that does not.
#include "dsi/bases/BaseTestDataStore.h"
#include "dsi/bases/TestErrors.h"

#include "dsi/properties/DSIStmtPropertyKeys.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Wraps the number as a native unsigned attribute. The AutoPtr frees it after the call, so
    // IsValueSupported() is only lent the value.
    bool Supported(IStatement& in_statement, DSIStmtPropertyKey in_key, unsigned long long in_value)
    {
        AutoPtr<AttributeData> value(AttributeData::MakeNewUIntNativeAttributeData(in_value));
        return in_statement.IsValueSupported(in_key, value.Get());
    }

    // The similar value, or -1 for none.
    long long Similar(IStatement& in_statement, DSIStmtPropertyKey in_key, unsigned long long in_value)
    {
        AutoPtr<AttributeData> value(AttributeData::MakeNewUIntNativeAttributeData(in_value));
        // The substitute is a new object that belongs to the caller, hence the second AutoPtr. It
        // is read as a native unsigned value, so this helper suits limits stored in that type.
        AutoPtr<AttributeData> similar(in_statement.GetNewSimilarValue(in_key, value.Get()));
        return similar.IsNull() ? -1 : static_cast<long long>(similar->GetUIntNativeValue());
    }
}

TEST(StatementBase, DefaultsAndLimitKeys)
{
    BaseTestDataStore store;
    BaseTestStatement statement(store.m_connection.get());
    // Nine defaults share the native unsigned type. Key 4 is checked apart because it is a UInt16,
    // which makes ten in all, the count expected of the cloned map below.
    const std::map<int, unsigned long long> defaults = {
        {1, 0}, {2, 0}, {3, 0}, {5, 1}, {6, 1}, {100, 4294967295ULL}, {104, 0}, {105, 0}, {108, 0}};
    for (const auto& entry : defaults)
    {
        EXPECT_EQ(ATTR_UINT_NATIVE, statement.GetProperty(entry.first)->GetType()) << entry.first;
        EXPECT_EQ(entry.second, statement.GetProperty(entry.first)->GetUIntNativeValue()) << entry.first;
    }
    EXPECT_EQ(0u, statement.GetProperty(4)->GetUInt16Value());
    // These keys have no default, and reading one raises an error. An absent key is thus distinct
    // from one that is present with the value 0.
    for (int absent : {101, 102, 103, 106, 107})
    {
        const RaisedError error = ErrorOf([&]() { statement.GetProperty(absent); });
        EXPECT_EQ("DSIStmtPropNotFound", error.m_key);
        EXPECT_EQ(std::vector<std::string>{std::to_string(absent)}, error.m_params);
    }
    std::map<DSIStmtPropertyKey, AttributeData*> copy;
    // Put there beforehand to show that cloning replaces the contents of the map. Ten entries come
    // back, not eleven.
    copy[77] = AttributeData::MakeNewInt32AttributeData(1);
    statement.ClonePropertyMap(copy);
    EXPECT_EQ(10u, copy.size());
    // The map holds plain pointers to clones, so whoever asked for them must delete them.
    for (auto& entry : copy)
    {
        delete entry.second;
    }

    // With false the statement starts without defaults, so even key 1 is missing.
    BaseTestStatement bare(store.m_connection.get(), false);
    EXPECT_EQ("DSIStmtPropNotFound", ErrorOf([&]() { bare.GetProperty(1); }).m_key);
}

TEST(StatementBase, ValuesWithinTheDefaultLimits)
{
    BaseTestDataStore store;
    BaseTestStatement statement(store.m_connection.get());
    // The default maximum is 4294967295 and is itself allowed; one more is refused and gets the
    // maximum as its substitute. A value already within the limits, such as 5, gets none.
    EXPECT_FALSE(Supported(statement, DSI_STMT_MAX_LENGTH, 4294967296ULL));
    EXPECT_TRUE(Supported(statement, DSI_STMT_MAX_LENGTH, 4294967295ULL));
    EXPECT_EQ(4294967295LL, Similar(statement, DSI_STMT_MAX_LENGTH, 4294967296ULL));
    EXPECT_EQ(-1, Similar(statement, DSI_STMT_MAX_LENGTH, 5));
    // Runs up to the largest unsigned 64-bit value, so a hidden upper bound would show.
    for (unsigned long long value : {0ULL, 1ULL, 1000000ULL, ~0ULL})
    {
        // A maximum of 0 is none; the rows limit has no limit keys at all.
        EXPECT_TRUE(Supported(statement, DSI_STMT_QUERY_TIMEOUT, value));
        EXPECT_TRUE(Supported(statement, DSI_STMT_MAX_ROWS, value));
        EXPECT_TRUE(Supported(statement, DSI_STMT_ROWSET_SIZE, value));
        EXPECT_TRUE(Supported(statement, DSI_STMT_RETRIEVE_DATA, value));
    }
    EXPECT_TRUE(Supported(statement, DSI_STMT_NOSCAN, 1));
    EXPECT_FALSE(Supported(statement, DSI_STMT_NOSCAN, 2));

    // NOSCAN values can be checked, but the property has no limits to take a substitute from.
    // Asking for one raises an error naming the property, 108, not the value 2.
    const RaisedError noLimits = ErrorOf([&]() { Similar(statement, DSI_STMT_NOSCAN, 2); });
    EXPECT_EQ("DSIStmtPropLimitNotFound", noLimits.m_key);
    EXPECT_EQ(std::vector<std::string>{"108"}, noLimits.m_params);
    EXPECT_EQ("DSIStmtPropLimitNotFound", ErrorOf([&]() { Supported(statement, 4, 0); }).m_key);
}

TEST(StatementBase, LimitsADataStoreSets)
{
    BaseTestDataStore store;
    BaseTestStatement statement(store.m_connection.get());
    // Equal bounds leave 10 as the one supported value. No substitute is offered then, even for
    // 11, which lies outside.
    statement.SetProperty(DSI_STMT_ROWSET_SIZE_MAXIMUM, AttributeData::MakeNewUIntNativeAttributeData(10));
    statement.SetProperty(DSI_STMT_ROWSET_SIZE_MINIMUM, AttributeData::MakeNewUIntNativeAttributeData(10));
    EXPECT_TRUE(Supported(statement, DSI_STMT_ROWSET_SIZE, 10));
    EXPECT_FALSE(Supported(statement, DSI_STMT_ROWSET_SIZE, 11));
    EXPECT_FALSE(Supported(statement, DSI_STMT_ROWSET_SIZE, 9));
    EXPECT_EQ(-1, Similar(statement, DSI_STMT_ROWSET_SIZE, 11));

    // With bounds of 2 and 10, both inclusive, a value outside moves to the nearer bound: 1
    // becomes 2 and 50 becomes 10. The value 5 fits, so there is nothing to replace.
    statement.SetProperty(DSI_STMT_ROWSET_SIZE_MINIMUM, AttributeData::MakeNewUIntNativeAttributeData(2));
    EXPECT_TRUE(Supported(statement, DSI_STMT_ROWSET_SIZE, 2));
    EXPECT_FALSE(Supported(statement, DSI_STMT_ROWSET_SIZE, 1));
    EXPECT_EQ(2, Similar(statement, DSI_STMT_ROWSET_SIZE, 1));
    EXPECT_EQ(10, Similar(statement, DSI_STMT_ROWSET_SIZE, 50));
    EXPECT_EQ(-1, Similar(statement, DSI_STMT_ROWSET_SIZE, 5));

    // A minimum works alone. The maximum is still at its default of none, so 4 is refused and
    // 999999 passes.
    statement.SetProperty(DSI_STMT_QUERY_TIMEOUT_MINIMUM, AttributeData::MakeNewUIntNativeAttributeData(5));
    EXPECT_FALSE(Supported(statement, DSI_STMT_QUERY_TIMEOUT, 4));
    EXPECT_TRUE(Supported(statement, DSI_STMT_QUERY_TIMEOUT, 999999));

    // A limit stored as null is no limit any more; a substitute is the
    // limit in its own type.
    statement.SetProperty(DSI_STMT_ROWSET_SIZE_MAXIMUM, nullptr);
    EXPECT_TRUE(Supported(statement, DSI_STMT_ROWSET_SIZE, 1000));
    // Dropping the maximum leaves the minimum of 2 in force.
    EXPECT_FALSE(Supported(statement, DSI_STMT_ROWSET_SIZE, 1));
    // Stored as 32 bits, while the value tested against it is native unsigned, so the comparison
    // has to work across types.
    statement.SetProperty(DSI_STMT_MAX_LENGTH_MAXIMUM, AttributeData::MakeNewUInt32AttributeData(64));
    AttributeData* const longer = AttributeData::MakeNewUIntNativeAttributeData(65);
    // Called directly because Similar() would read the result as a native unsigned value, and this
    // one is a UInt32.
    AttributeData* const substitute = statement.GetNewSimilarValue(DSI_STMT_MAX_LENGTH, longer);
    // Deleted before the substitute is examined, so the substitute must not depend on the value
    // passed in.
    delete longer;
    ASSERT_NE(nullptr, substitute);
    EXPECT_EQ(ATTR_UINT32, substitute->GetType());
    EXPECT_EQ(64u, substitute->GetUInt32Value());
    delete substitute;
}

TEST(StatementBase, CustomAttributesAndParents)
{
    BaseTestDataStore store;
    BaseTestStatement statement(store.m_connection.get());
    // The base knows no custom properties. The query answers false, while reading, asking for the
    // type and setting each raise the same error.
    EXPECT_FALSE(statement.IsCustomProperty(7));
    EXPECT_EQ("CustomPropNotFound", ErrorOf([&]() { statement.GetCustomProperty(7); }).m_key);
    EXPECT_EQ("CustomPropNotFound", ErrorOf([&]() { statement.GetCustomPropertyType(7); }).m_key);
    EXPECT_EQ("CustomPropNotFound",
        ErrorOf([&]() { statement.SetCustomProperty(7, AttributeData::MakeNewInt32AttributeData(1)); }).m_key);
    EXPECT_EQ(store.m_connection.get(), statement.GetParentConnection());
    EXPECT_EQ(store.m_connection->GetLog(), statement.GetLog());
    EXPECT_EQ(store.m_connection->GetMessageSource().Get(), statement.GetMessageSource().Get());
    // These notifications have no result to check; the test passes if none of them throws.
    statement.OnCancel();
    statement.ClearCancel();
    statement.NotifyCursorNameChange(kolvo_wstring(L"C1"));
}
