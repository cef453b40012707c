/*
 * Chooses and builds the converter for a pair of value holders. A request first goes to a virtual
 * hook that a derived factory may override; if that yields nothing, the types in the holders'
 * descriptions select a cell of one of three tables, and the builder in that cell makes the
 * converter. An empty cell ends in an exception that carries both type names. The constructor
 * clears the tables and then has them filled, and the later methods only read them.
 */
#include "conversion/SqlConverterFactory.h"

#include "conversion/TypeConversionInfo.h"
#include "support/InvalidTypeConversionException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"

KOLVO_TRACE_FILE("conversion/SqlConverterFactory");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The table members are plain arrays of function pointers that start out with
        // indeterminate values. They must be null before filling, because FillConverterCells
        // treats a cell that is not null as given twice and aborts.
        template <typename Builder>
        void ClearTable(ConverterTable<Builder>& io_table)
        {
            for (auto& row : io_table)
            {
                for (Builder& cell : row)
                {
                    cell = nullptr;
                }
            }
        }

        template <typename Builder>
        Builder Cell(const ConverterTable<Builder>& in_table, TDWType in_source, TDWType in_target)
        {
            // The type codes come from descriptions or callers and are used directly as indexes. A
            // code such as -1 or 80 therefore gets the same answer as an unsupported pair, instead
            // of a read outside the table.
            if (in_source < 0 || in_source >= TDW_CONVERSION_TABLE_SIZE || in_target < 0 ||
                in_target >= TDW_CONVERSION_TABLE_SIZE)
            {
                return nullptr;
            }
            return in_table[in_source][in_target];
        }

        // SQL_C_DEFAULT looks up the SQL type's default C type; the
        // description keeps SQL_C_DEFAULT.
        TDWType LookupCType(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        {
            const TDWType cType = in_cMetadata.GetTDWType();
            // The default depends on the SQL type of the pair, so both directions need the SQL
            // description here, whichever side is the source.
            return cType == TDW_SQL_C_DEFAULT ? TypeConversionInfo::s_instance.GetCDefaultType(in_sqlMetadata.GetTDWType())
                                              : cType;
        }

        [[noreturn]] void ThrowNotSupported(const TypeMetadata& in_source, const TypeMetadata& in_target)
        {
            const TypeConversionInfo& info = TypeConversionInfo::s_instance;
            // The names are taken from the descriptions, source first. They are not adjusted for
            // the C type that the lookup may have put in place of SQL_C_DEFAULT.
            KOLVO_THROW(InvalidTypeConversionException(
                SupportError(ZV_ERR_DATA_CONV_ALG_NOT_SUPPORTED),
                std::vector<kolvo_wstring>{
                    info.GetNameStringForTypeMetadata(&in_source), info.GetNameStringForTypeMetadata(&in_target)}));
        }

        // The converter of the cell [in_row][in_column], built from the source
        // and the target description in that order.
        template <typename Builder, typename Source, typename Target>
        auto BuildFromCell(
            const ConverterTable<Builder>& in_table,
            TDWType in_row,
            TDWType in_column,
            const Source& in_source,
            const Target& in_target)
        {
            // Row and column are passed apart from the descriptions because the looked-up C type
            // can differ from the one the description holds.
            const Builder builder = Cell(in_table, in_row, in_column);
            // This check has to precede the call below, since calling through a null function
            // pointer is undefined.
            if (builder == nullptr)
            {
                ThrowNotSupported(in_source, in_target);
            }
            return builder(in_source, in_target);
        }
    }

    SqlConverterFactory::SqlConverterFactory() :
        SqlConverterFactory(
            &InitializeSqlToCConverterTable, &InitializeSqlToSqlConverterTable, &InitializeCToSqlConverterTable)
    {
    }

    // Takes the fillers as function pointers because a virtual call made during construction would
    // not reach a derived class. All three tables are cleared before the first filler runs, and
    // each filler receives only its own table.
    SqlConverterFactory::SqlConverterFactory(SqlToCFiller in_sqlToC, SqlToSqlFiller in_sqlToSql, CToSqlFiller in_cToSql)
    {
        ClearTable(m_sqlToCTable);
        ClearTable(m_sqlToSqlTable);
        ClearTable(m_cToSqlTable);
        in_sqlToC(m_sqlToCTable);
        in_sqlToSql(m_sqlToSqlTable);
        in_cToSql(m_cToSqlTable);
    }

    SqlConverterFactory::~SqlConverterFactory()
    {
    }

    AutoPtr<ISqlToCConverter> SqlConverterFactory::CreateNewSqlToCConverter(
        SqlData& in_source, SqlCData& in_target, IWarningListener* in_listener)
    {
        AutoPtr<ISqlToCConverter> custom = CreateNewCustomSqlToCConverter(in_source, in_target, in_listener);
        // A converter from the hook wins even when the table also has a builder for the pair, so a
        // derived factory can replace a standard conversion as well as add one.
        if (!custom.IsNull())
        {
            return custom;
        }
        const SqlTypeMetadata& source = *in_source.GetMetadata();
        const SqlCTypeMetadata& target = *in_target.GetMetadata();
        // The SQL type is the row and the C type the column. For a target of SQL_C_DEFAULT the
        // column is the SQL type's default C type, while the builder still receives the unchanged
        // target description.
        return BuildFromCell(m_sqlToCTable, source.GetTDWType(), LookupCType(target, source), source, target);
    }

    AutoPtr<ICToSqlConverter> SqlConverterFactory::CreateNewCToSqlConverter(
        SqlCData& in_source, SqlData& in_target, IWarningListener* in_listener)
    {
        // The listener goes to the hook only; the table's builders take just the two descriptions.
        AutoPtr<ICToSqlConverter> custom = CreateNewCustomCToSqlConverter(in_source, in_target, in_listener);
        if (!custom.IsNull())
        {
            return custom;
        }
        const SqlCTypeMetadata& source = *in_source.GetMetadata();
        const SqlTypeMetadata& target = *in_target.GetMetadata();
        // Here the C type is the row, the reverse of the SQL to C table, so the default C type is
        // resolved for the source. Swapping the two indexes would still compile but would select
        // the builder of another pair.
        return BuildFromCell(m_cToSqlTable, LookupCType(source, target), target.GetTDWType(), source, target);
    }

    AutoPtr<ISqlToSqlConverter> SqlConverterFactory::CreateNewSqlToSqlConverter(
        SqlData& in_source, SqlData& in_target, IWarningListener* in_listener)
    {
        AutoPtr<ISqlToSqlConverter> custom = CreateNewCustomSqlToSqlConverter(in_source, in_target, in_listener);
        if (!custom.IsNull())
        {
            return custom;
        }
        const SqlTypeMetadata& source = *in_source.GetMetadata();
        const SqlTypeMetadata& target = *in_target.GetMetadata();
        // Both sides are SQL types, so there is no default C type to resolve and both codes index
        // the table directly.
        return BuildFromCell(m_sqlToSqlTable, source.GetTDWType(), target.GetTDWType(), source, target);
    }

    // Like the two queries below, this reads the table cell alone. It neither asks the custom
    // hooks nor resolves SQL_C_DEFAULT, so its answer can differ from what the matching create
    // method would do.
    bool SqlConverterFactory::HasSqlToCConverter(TDWType in_sqlType, TDWType in_cType) const
    {
        return Cell(m_sqlToCTable, in_sqlType, in_cType) != nullptr;
    }

    bool SqlConverterFactory::HasSqlToSqlConverter(TDWType in_sourceType, TDWType in_targetType) const
    {
        return Cell(m_sqlToSqlTable, in_sourceType, in_targetType) != nullptr;
    }

    bool SqlConverterFactory::HasCToSqlConverter(TDWType in_cType, TDWType in_sqlType) const
    {
        return Cell(m_cToSqlTable, in_cType, in_sqlType) != nullptr;
    }

    // The C type is a plain short here, not a TDWType, so a driver's own codes need no place in
    // the tables. A derived factory that accepts such codes overrides this together with the
    // matching creation hook.
    bool SqlConverterFactory::CanConvertCustomCTypeToSql(short in_cType, TDWType in_sqlType) const
    {
        (void)in_cType;
        (void)in_sqlType;
        return false;
    }

    bool SqlConverterFactory::CanConvertSqlToCustomCType(TDWType in_sqlType, short in_cType) const
    {
        (void)in_sqlType;
        (void)in_cType;
        return false;
    }

    AutoPtr<ISqlToCConverter> SqlConverterFactory::CreateNewCustomSqlToCConverter(
        SqlData& in_source, SqlCData& in_target, IWarningListener* in_listener)
    {
        (void)in_source;
        (void)in_target;
        (void)in_listener;
        // Null means "not handled here" and sends the caller on to the table. An override should
        // return it for every pair it does not handle itself, or the standard conversions become
        // unreachable.
        return AutoPtr<ISqlToCConverter>();
    }

    AutoPtr<ICToSqlConverter> SqlConverterFactory::CreateNewCustomCToSqlConverter(
        SqlCData& in_source, SqlData& in_target, IWarningListener* in_listener)
    {
        (void)in_source;
        (void)in_target;
        (void)in_listener;
        return AutoPtr<ICToSqlConverter>();
    }

    AutoPtr<ISqlToSqlConverter> SqlConverterFactory::CreateNewCustomSqlToSqlConverter(
        SqlData& in_source, SqlData& in_target, IWarningListener* in_listener)
    {
        (void)in_source;
        (void)in_target;
        (void)in_listener;
        return AutoPtr<ISqlToSqlConverter>();
    }
}
}
