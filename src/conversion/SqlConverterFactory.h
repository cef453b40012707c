// Every value conversion of the system comes from here: three tables of
// converter builders, filled once when the factory is built and only read
// afterwards, so any number of threads may look up converters at once. One
// process factory and one per data-store connection.
#ifndef KOLVO_CONVERSION_SQLCONVERTERFACTORY_H
#define KOLVO_CONVERSION_SQLCONVERTERFACTORY_H

#include "conversion/ConverterTables.h"

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
    class SqlCData;
    class SqlData;

    class SqlConverterFactory
    {
    public:
        // The tables filled by the conversion subsystems' fillers.
        SqlConverterFactory();
        virtual ~SqlConverterFactory();

        SqlConverterFactory(const SqlConverterFactory&) = delete;
        SqlConverterFactory& operator=(const SqlConverterFactory&) = delete;

        // A new converter for the two holders' types, owned by the caller.
        // SQL_C_DEFAULT stands for the SQL type's default C type for the
        // lookup only. A pair without a converter raises
        // "DataConvAlgorithmNotSupported" with the two types' names.
        AutoPtr<ISqlToCConverter> CreateNewSqlToCConverter(
            SqlData& in_source, SqlCData& in_target, IWarningListener* in_listener);
        AutoPtr<ICToSqlConverter> CreateNewCToSqlConverter(
            SqlCData& in_source, SqlData& in_target, IWarningListener* in_listener);
        AutoPtr<ISqlToSqlConverter> CreateNewSqlToSqlConverter(
            SqlData& in_source, SqlData& in_target, IWarningListener* in_listener);

        // Whether a table has a builder for the pair; false outside 0 to 79.
        bool HasSqlToCConverter(TDWType in_sqlType, TDWType in_cType) const;
        bool HasSqlToSqlConverter(TDWType in_sourceType, TDWType in_targetType) const;
        bool HasCToSqlConverter(TDWType in_cType, TDWType in_sqlType) const;

        const SqlToCConverterTable& GetSqlToCTable() const { return m_sqlToCTable; }
        const SqlToSqlConverterTable& GetSqlToSqlTable() const { return m_sqlToSqlTable; }
        const CToSqlConverterTable& GetCToSqlTable() const { return m_cToSqlTable; }

        // Legality of custom C types (driver-specific codes); false here.
        virtual bool CanConvertCustomCTypeToSql(short in_cType, TDWType in_sqlType) const;
        virtual bool CanConvertSqlToCustomCType(TDWType in_sqlType, short in_cType) const;

    protected:
        typedef void (*SqlToCFiller)(SqlToCConverterTable& io_table);
        typedef void (*SqlToSqlFiller)(SqlToSqlConverterTable& io_table);
        typedef void (*CToSqlFiller)(CToSqlConverterTable& io_table);

        // Tables filled by other fillers: for a data store with conversions
        // of its own, and for tests.
        SqlConverterFactory(SqlToCFiller in_sqlToC, SqlToSqlFiller in_sqlToSql, CToSqlFiller in_cToSql);

        // Hooks asked before the tables, for a data store with types of its
        // own; null here.
        virtual AutoPtr<ISqlToCConverter> CreateNewCustomSqlToCConverter(
            SqlData& in_source, SqlCData& in_target, IWarningListener* in_listener);
        virtual AutoPtr<ICToSqlConverter> CreateNewCustomCToSqlConverter(
            SqlCData& in_source, SqlData& in_target, IWarningListener* in_listener);
        virtual AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(
            SqlData& in_source, SqlData& in_target, IWarningListener* in_listener);

    private:
        SqlToCConverterTable m_sqlToCTable;
        SqlToSqlConverterTable m_sqlToSqlTable;
        CToSqlConverterTable m_cToSqlTable;
    };
}
}

#endif
