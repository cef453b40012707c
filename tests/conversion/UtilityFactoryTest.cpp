// The utility factory's objects, and single conversions between holders
// through the process converter factory.
#include "TestConverters.h"
#include "typeddata/RecordingWarningListener.h"
#include "typeddata/TypedDataTestSupport.h"

#include "conversion/HolderConversions.h"
#include "conversion/UtilityFactory.h"
#include "support/SingletonWrapperT.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <cstring>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Creates the objects while two process-wide encodings hold unusual values, then checks that
    // the metadata factories took those values over and that the other objects work.
    TEST(UtilityFactoryTest, MakesTheSixObjects)
    {
        // Both encodings are shared by the whole process, so they are saved here and put back as
        // soon as the objects exist.
        const EncodingType oldChar = kolvo_wstring::s_databaseCharEncoding.load();
        const EncodingType oldApp = kolvo_wstring::s_appCharEncoding.load();
        kolvo_wstring::s_databaseCharEncoding = ENC_UTF16_BE;
        kolvo_wstring::s_appCharEncoding = ENC_UTF32_LE;

        UtilityFactory utilities;
        AutoPtr<SqlConverterFactory> converters = utilities.CreateSqlConverterFactory();
        AutoPtr<SqlDataFactory> data = utilities.CreateSqlDataFactory();
        AutoPtr<SqlDataTypeUtilities> sqlUtilities = utilities.CreateSqlDataTypeUtilities();
        AutoPtr<SqlTypeMetadataFactory> sqlFactory = utilities.CreateSqlTypeMetadataFactory();
        AutoPtr<SqlCDataTypeUtilities> cUtilities = utilities.CreateSqlCDataTypeUtilities();
        AutoPtr<SqlCTypeMetadataFactory> cFactory = utilities.CreateSqlCTypeMetadataFactory();

        // Restored before the first ASSERT, because a failing ASSERT leaves the function at once.
        // The encodings expected further down are thus the ones in force when the factories were
        // made, not the current ones.
        kolvo_wstring::s_databaseCharEncoding = oldChar;
        kolvo_wstring::s_appCharEncoding = oldApp;

        ASSERT_FALSE(converters.IsNull());
        // The tables of every factory are filled alike.
        SqlConverterFactory plain;
        // Without this check the comparison that follows would also pass for two empty tables.
        EXPECT_LT(0u, CountConverterCells(converters->GetSqlToCTable()));
        EXPECT_EQ(CountConverterCells(plain.GetSqlToCTable()), CountConverterCells(converters->GetSqlToCTable()));
        EXPECT_EQ(ENC_UTF16_BE, sqlFactory->GetSqlCharEncoding());
        EXPECT_EQ(ENC_UTF32_LE, cFactory->GetCCharEncoding());
        // The factory has no C utilities attached, although the utility factory has just made such
        // an object.
        EXPECT_EQ(nullptr, cFactory->GetSqlCDataTypeUtilities());
        EXPECT_EQ(12, sqlUtilities->GetTypeForSqlTypeString(kolvo_wstring(L"SQL_VARCHAR")));
        EXPECT_FALSE(cUtilities->IsSupportedCustomType(16384));
        AutoPtr<SqlTypeMetadata> integer = sqlFactory->CreateNewSqlTypeMetadata(SQL_INTEGER);
        // An INTEGER holder made from its description alone already reports the four bytes of its
        // type.
        EXPECT_EQ(4u, data->CreateNewSqlData(integer.Get())->GetLength());
    }

    // An INTEGER holder into a C buffer: writes the value and warns; a C
    // buffer into an INTEGER holder: an error.
    class WritingSqlToC : public ISqlToCConverter
    {
    public:
        WritingSqlToC(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlCData& io_target) override
        {
            // Copies four bytes without looking at either description, so this converter fits only
            // a 4-byte source and target. The table cell below pairs it with such types.
            std::memcpy(io_target.GetTarget(), in_source.GetBuffer(), 4);
            io_target.SetConvertedLength(4);
            // The value is written in full and the result still reports a lost fraction. That
            // makes this converter recognisable, since the built-in one posts nothing for 1234.
            return ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTION_ROUNDED_DOWN);
        }
    };

    class FailingCToSql : public ICToSqlConverter
    {
    public:
        FailingCToSql(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}
        AutoPtr<ConversionResult> Convert(SqlCData&, SqlData&) override
        {
            // Leaves the target untouched. The caller is expected to turn this result into an
            // exception instead of a post.
            return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_TOO_LARGE);
        }
    };

    // Fills one cell, signed INTEGER into SLONG, which is the pair that SQL_INTEGER and
    // SQL_C_SLONG map to. Other pairs get no converter from this table.
    void FillWriting(SqlToCConverterTable& io_table)
    {
        const ConverterCell<SqlToCConverterBuilder> cells[] = {
            {TDW_SQL_SINTEGER, TDW_SQL_C_SLONG, &BuildSqlToCConverter<WritingSqlToC>}};
        FillConverterCells(io_table, cells);
    }

    void FillFailing(CToSqlConverterTable& io_table)
    {
        const ConverterCell<CToSqlConverterBuilder> cells[] = {
            {TDW_SQL_C_SLONG, TDW_SQL_SINTEGER, &BuildCToSqlConverter<FailingCToSql>}};
        FillConverterCells(io_table, cells);
    }

    // The base class takes three fill functions, and no SQL to SQL conversion is needed here.
    void FillNothing(SqlToSqlConverterTable&) {}

    class HolderFactory : public SqlConverterFactory
    {
    public:
        // The order of the arguments is SQL to C, SQL to SQL, C to SQL.
        HolderFactory() : SqlConverterFactory(&FillWriting, &FillNothing, &FillFailing) {}
    };

    // Runs the same conversion before and after a factory is installed, then the reverse direction
    // with a converter that fails.
    TEST(UtilityFactoryTest, HolderConversionsUseTheProcessFactory)
    {
        SqlTypeMetadataFactory sqlFactory;
        SqlCTypeMetadataFactory cFactory;
        AutoPtr<SqlTypeMetadata> integer = sqlFactory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        SqlDataFactory dataFactory;
        AutoPtr<SqlData> source = dataFactory.CreateNewSqlData(integer.Get());
        *static_cast<int*>(source->GetBuffer()) = 1234;
        SqlCData target(cFactory, SQL_C_SLONG);
        int out = 0;
        // The target writes straight into out, so out has to stay alive for the conversions below.
        target.SetData(reinterpret_cast<unsigned char*>(&out));
        RecordingWarningListener listener;

        // Nothing installed: the built-in factory converts.
        ASSERT_EQ(nullptr, SingletonWrapperT<SqlConverterFactory>::s_instance);
        ConvertSqlDataToSqlCData(*source, target, &listener);
        EXPECT_EQ(1234, out);
        EXPECT_TRUE(listener.m_posts.empty());
        // Cleared so that the next 1234 can only come from the second conversion.
        out = 0;

        HolderFactory factory;
        InstalledSingleton<SqlConverterFactory> installed(factory);
        ConvertSqlDataToSqlCData(*source, target, &listener);
        EXPECT_EQ(1234, out);
        ASSERT_EQ(1u, listener.m_posts.size());
        // The converter's result arrives as one warning. A single conversion has no position in a
        // result set, and its post carries column 0 and row 0.
        EXPECT_EQ(DIAG_FRACTIONAL_TRUNC, listener.m_posts[0].state);
        EXPECT_EQ(0, listener.m_posts[0].column);
        EXPECT_EQ(0, listener.m_posts[0].row);

        // An out-of-range result is thrown and not posted, which is why the listener still holds
        // only the earlier warning at the end.
        Raised r = Catch<ErrorException>([&] { ConvertSqlCDataToSqlData(target, *source, &listener); });
        EXPECT_EQ("NumericValOutOfRange", r.key);
        EXPECT_EQ((std::vector<std::string>{"Unknown", "Unknown"}), r.params);
        EXPECT_EQ(1u, listener.m_posts.size());
    }
}
