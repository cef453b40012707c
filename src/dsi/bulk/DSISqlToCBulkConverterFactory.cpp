/*
 * Picks the bulk converter for a pair of SQL and C types. The constructor fills a table of builder
 * functions indexed by both types, and Create looks up the pair and calls its builder with the
 * connection. The factory keeps only a pointer to that connection, which has to outlive it.
 */
#include "dsi/bulk/DSISqlToCBulkConverterFactory.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/bulk/DefaultSqlToCBulkBuilderFuncGenerator.h"
#include "dsi/bulk/TableColumnsInitializer.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

namespace Kolvo
{
namespace DSI
{
    // Every cell starts null, so the cells that no initializer writes are
    // defined too.
    template <typename Generator>
    DSISqlToCBulkConverterFactory<Generator>::DSISqlToCBulkConverterFactory(IConnection& in_connection) :
        m_connection(&in_connection), m_builders()
    {
        Impl::TableColumnsInitializer<Support::TDW_SQL_CHAR, Impl::SQL_TO_C_BULK_TABLE_SIZE, Generator>::Initialize(
            m_builders, in_connection);
    }

    template <typename Generator>
    Support::AutoPtr<Support::ISqlToCBulkConverter> DSISqlToCBulkConverterFactory<Generator>::Create(
        const Support::SqlTypeMetadata& in_sqlMetadata,
        const Support::SqlCTypeMetadata& in_cMetadata,
        Support::IWarningListener&) const
    {
        const Support::TDWType sqlType = in_sqlMetadata.GetTDWType();
        Support::TDWType cType = in_cMetadata.GetTDWType();
        // Resolved before the range test, because the table is indexed by the actual C type.
        if (Support::TDW_SQL_C_DEFAULT == cType)
        {
            cType = Support::TypeConversionInfo::s_instance.GetCDefaultType(sqlType);
        }
        // The range tests come first so that the table is never read out of bounds. An unsupported
        // pair yields an empty pointer, not an exception.
        if (sqlType < 0 || sqlType >= Impl::SQL_TO_C_BULK_TABLE_SIZE || cType < 0 ||
            cType >= Impl::SQL_TO_C_BULK_TABLE_SIZE || nullptr == m_builders[sqlType][cType])
        {
            return Support::AutoPtr<Support::ISqlToCBulkConverter>();
        }
        return m_builders[sqlType][cType](*m_connection, in_sqlMetadata, in_cMetadata);
    }

    // The member templates are defined in this source file, so a factory with another generator
    // needs its own instantiation here to link.
    template class DSISqlToCBulkConverterFactory<Impl::DefaultSqlToCBulkBuilderFuncGenerator>;
}
}
