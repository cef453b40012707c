// The ODBC layer's exceptions, and the conversions of attribute values
// between the application's arguments and attribute data.
#include "odbc/FixedMessageSource.h"
#include "odbc/OdbcTestSupport.h"

#include "odbc/attributes/Attributes.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/DataWarningOrError.h"
#include "odbc/exceptions/InvalidCTypeException.h"
#include "odbc/exceptions/InvalidSQLTypeException.h"
#include "odbc/exceptions/NoDataException.h"
#include "support/AutoPtr.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <cstdint>
#include <memory>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

// Checks how numeric conversion results become diagnostic states, how attribute values are copied
// out to application buffers and built from application arguments, and how an attribute set tells
// its listeners of changes. The tests are table-driven where widths and signs matter, with small
// stand-alone checks for strings and null pointers. AttributeData objects come back as raw
// pointers that the caller owns, so AutoPtr takes each one. The listener types near the end exist
// only for the notification test.
TEST(ODBCExceptions, ConversionResultsGiveStatesAndKinds)
{
    // Only 6 and 7 are warnings, both truncations; the other results are errors. The values -1 and
    // 9 lie outside the run from 0 to 8 and fall back to the general error.
    const struct
    {
        int m_result;
        DiagState m_state;
        bool m_isError;
    } cases[] = {
        { 0, DIAG_GENERAL_ERROR, true }, { 1, DIAG_GENERAL_ERROR, true }, { 2, DIAG_INVALID_DATETIME_FORMAT, true },
        { 3, DIAG_INVALID_DATETIME_FORMAT, true }, { 4, DIAG_INVALID_CHAR_VALUE_FOR_CAST, true },
        { 5, DIAG_NUMERIC_VALUE_OUT_OF_RANGE, true }, { 6, DIAG_STR_RIGHT_TRUNC, false }, { 7, DIAG_FRACTIONAL_TRUNC, false },
        { 8, DIAG_MEM_ALLOC_ERR, true }, { 9, DIAG_GENERAL_ERROR, true }, { -1, DIAG_GENERAL_ERROR, true },
    };
    for (const auto& c : cases)
    {
        // The 4 is the row number, which must come back from the outcome unchanged.
        DataWarningOrError outcome(c.m_result, kolvo_wstring(L"DataConvError"), 4, 2);
        EXPECT_EQ(c.m_state, outcome.GetStateKey()) << c.m_result;
        EXPECT_EQ(c.m_isError, outcome.IsError()) << c.m_result;
        EXPECT_EQ(ODBC_ERROR, outcome.GetComponentId());
        EXPECT_EQ(4, outcome.GetRowNumber());
    }
    // The internal family is the general error of the ODBC component.
    const InvalidCTypeException cType(kolvo_wstring(L"IllegalDescConciseType"));
    // Binding to both base types also proves at compile time that the exception can be caught as
    // either.
    const InvalidTypeException& asType = cType;
    const ODBCInternalException& asInternal = cType;
    EXPECT_EQ(DIAG_GENERAL_ERROR, asInternal.GetStateKey());
    EXPECT_EQ(ODBC_ERROR, asType.GetComponentId());
    // An exception made without a row reports -1.
    EXPECT_EQ(-1, asType.GetRowNumber());
    const NoDataException noData(kolvo_wstring(L"AttrValNotFound"), { kolvo_wstring(L"p") });
    EXPECT_TRUE(noData.HasMessageParams());
}

TEST(Attributes, ValuesOutToTheApplication)
{
    UseOdbcTestProcess();
    // The listener receives the truncation warning further down. The shared pointer owns the
    // message source.
    DiagManager listener(SharedPtr<IMessageSource>(new FixedMessageSource()), kolvo_wstring(L""), kolvo_wstring(L""));
    // The table's raw pointers are owned by nobody until the loop wraps them, so every row has to
    // be visited exactly once. The lengths of 8 for the native types assume a 64-bit build.
    const struct
    {
        AttributeData* m_data;
        int m_length;
        uint64_t m_bits;
    } cases[] = {
        { AttributeData::MakeNewPointerAttributeData(0x123456789ull), 8, 0x123456789ull },
        { AttributeData::MakeNewInt32AttributeData(-2), 4, 0xFFFFFFFEull },
        { AttributeData::MakeNewUInt32AttributeData(7), 4, 7 },
        { AttributeData::MakeNewInt16AttributeData(-1), 2, 0xFFFF },
        { AttributeData::MakeNewUInt16AttributeData(9), 2, 9 },
        { AttributeData::MakeNewIntNativeAttributeData(-3), 8, static_cast<uint64_t>(-3) },
        { AttributeData::MakeNewUIntNativeAttributeData(11), 8, 11 },
    };
    for (const auto& c : cases)
    {
        AutoPtr<AttributeData> data(c.m_data);
        // Zeroed so that bytes beyond the value's width show. For -2 as an Int32 the four bytes FE
        // FF FF FF give 0xFFFFFFFE on a little-endian machine; eight written bytes would give
        // 0xFFFFFFFFFFFFFFFE.
        uint64_t value = 0;
        int length = 0;
        // The buffer size is 0 and the number is still written in full: for fixed-width values the
        // size is not consulted.
        Attributes::ExtractAttrData(&listener, *data, 0, &value, &length);
        EXPECT_EQ(c.m_length, length) << data->GetType();
        EXPECT_EQ(c.m_bits, value) << data->GetType();
        // Only the length when there is no buffer.
        length = 0;
        Attributes::ExtractAttrData(&listener, *data, 0, nullptr, &length);
        EXPECT_EQ(c.m_length, length);
    }

    AutoPtr<AttributeData> text(AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"catalog")));
    std::vector<unsigned char> buffer = SqlWcharBuffer(8);
    int length = 0;
    // Four units hold three characters and the terminator, so "catalog" is cut to "cat". The
    // length is still that of the whole text, seven units in bytes, so a caller can size a second
    // call.
    Attributes::ExtractAttrData(&listener, *text, 4 * UnitSize(), buffer.data(), &length);
    EXPECT_EQ("cat", ReadSqlWchar(buffer.data()));
    EXPECT_EQ(7 * UnitSize(), length);
    EXPECT_TRUE(listener.HasWarning());
    // Without this the next check would see the warning from the cut text.
    listener.Clear();
    // Asking only for the length truncates nothing, so no warning may be posted.
    Attributes::ExtractAttrData(&listener, *text, 0, nullptr, &length);
    EXPECT_EQ(7 * UnitSize(), length);
    EXPECT_FALSE(listener.HasWarning());
}

TEST(Attributes, ValuesInFromTheApplication)
{
    UseOdbcTestProcess();
    // The argument is pointer-sized, and only the low bits of the attribute's type count. 0x10005
    // as UINT16 keeps 5; 0x1FFFF as INT16 keeps 0xFFFF, which is -1 and widens to all ones.
    const struct
    {
        AttributeType m_type;
        uintptr_t m_argument;
        uint64_t m_stored;
    } cases[] = {
        { ATTR_UINT16, 0x10005, 5 },
        { ATTR_INT16, 0x1FFFF, 0xFFFFFFFFFFFFFFFFull },
        { ATTR_UINT32, 0x1FFFFFFFFull, 0xFFFFFFFF },
        { ATTR_INT32, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull },
        { ATTR_UINT_NATIVE, 0x123456789ull, 0x123456789ull },
        { ATTR_POINTER, 0xABC, 0xABC },
    };
    for (const auto& c : cases)
    {
        AutoPtr<AttributeData> data(Attributes::MakeNewAttrData(reinterpret_cast<void*>(c.m_argument), c.m_type, 0));
        EXPECT_EQ(c.m_type, data->GetType());
        uint64_t stored = 0;
        // Reads through the getter that fits the type. The signed ones go through int64_t so that
        // the sign fills the upper bits; the default serves the native unsigned type.
        switch (c.m_type)
        {
            case ATTR_UINT16: stored = data->GetUInt16Value(); break;
            case ATTR_INT16: stored = static_cast<uint64_t>(static_cast<int64_t>(data->GetInt16Value())); break;
            case ATTR_UINT32: stored = data->GetUInt32Value(); break;
            case ATTR_INT32: stored = static_cast<uint64_t>(static_cast<int64_t>(data->GetInt32Value())); break;
            case ATTR_POINTER: stored = data->GetPointerValue(); break;
            default: stored = data->GetUIntNativeValue(); break;
        }
        EXPECT_EQ(c.m_stored, stored) << c.m_type;
    }
    std::vector<unsigned char> text = ToSqlWchar("master");
    AutoPtr<AttributeData> whole(Attributes::MakeNewAttrData(text.data(), ATTR_WSTRING, SQL_NTS));
    EXPECT_EQ("master", Utf8(*whole->GetWStringValue()));
    // A length that is not SQL_NTS is in bytes, so three units take "mas" and the terminator is
    // not looked for.
    AutoPtr<AttributeData> part(Attributes::MakeNewAttrData(text.data(), ATTR_WSTRING, 3 * UnitSize()));
    EXPECT_EQ("mas", Utf8(*part->GetWStringValue()));
    // Length 0 gives an empty string, which is not the same as the null string made from a null
    // pointer below.
    AutoPtr<AttributeData> empty(Attributes::MakeNewAttrData(text.data(), ATTR_WSTRING, 0));
    EXPECT_FALSE(empty->GetWStringValue()->IsNull());
    EXPECT_TRUE(empty->GetWStringValue()->IsEmpty());
    AutoPtr<AttributeData> null(Attributes::MakeNewAttrData(nullptr, ATTR_WSTRING, SQL_NTS));
    EXPECT_TRUE(null->GetWStringValue()->IsNull());
    // A type that carries no value can't be built and throws instead of returning null.
    EXPECT_THROW(Attributes::MakeNewAttrData(nullptr, ATTR_UNUSED, 0), ErrorException);
}

namespace
{
    // Keeps the attribute numbers in the order they arrive, which shows both who was told and how
    // often.
    struct Counting : IAttributeChangedListener
    {
        void AttributeChanged(int in_attribute, void*, int) override { m_seen.push_back(in_attribute); }
        std::vector<int> m_seen;
    };

    // Empty overrides, so that only the listener handling inherited from Attributes is at work.
    struct PlainSet : Attributes
    {
        PlainSet() : Attributes(nullptr) {}
        void AttributeChanged(int, void*, int) override {}
        void GetAttribute(int, void*, int, int*) override {}
        void SetAttribute(int, void*, int) override {}
    };
}

TEST(Attributes, ListenersAreToldOnceEach)
{
    PlainSet set;
    Counting first;
    Counting second;
    set.RegisterListener(&first);
    // Registering the same listener again must not make it hear a change twice.
    set.RegisterListener(&first);
    set.RegisterListener(&second);
    set.NotifyAttributeChanged(5, nullptr, 0);
    set.UnregisterListener(&second);
    // Removing a listener that is already gone does nothing and leaves the first one registered:
    // it hears 5 and 6, while the second hears only 5.
    set.UnregisterListener(&second);
    set.NotifyAttributeChanged(6, nullptr, 0);
    EXPECT_EQ((std::vector<int>{ 5, 6 }), first.m_seen);
    EXPECT_EQ((std::vector<int>{ 5 }), second.m_seen);
}
