/*
 * Holds a column's type description and descriptive metadata and answers questions about the
 * column by reading them. Both constructors end in CheckCollation, so a column that finishes
 * construction starts out with a collation. Most getters read the descriptive metadata afresh on
 * each call, so changes made through GetColumnMetadata show at once. Size and type name come from
 * the type description, which must not be null.
 */
#include "dsi/columns/DSIColumn.h"

#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/hashers/DSIHasherFactory.h"
#include "support/InvalidArgumentException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadata.h"

KOLVO_TRACE_FILE("dsi/columns/DSIColumn");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    DSIColumn::DSIColumn(SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata) :
        m_metadata(in_metadata), m_columnMetadata(in_columnMetadata)
    {
        CheckCollation(__LINE__);
    }

    DSIColumn::DSIColumn(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata) :
        m_metadata(in_metadata.Detach()), m_columnMetadata(in_columnMetadata.Detach())
    {
        // Detach has already emptied both smart pointers, so from here on the raw members are the
        // sole owners and CheckCollation has to free them if it throws.
        CheckCollation(__LINE__);
    }

    DSIColumn::~DSIColumn()
    {
        // Pointers handed out by GetMetadata and GetColumnMetadata end here with the column.
        delete m_metadata;
        delete m_columnMetadata;
    }

    // For constructors only: it deletes the members before throwing, because the destructor does
    // not run for an object whose constructor throws. The line number passed in tells the two
    // constructors apart in the error.
    void DSIColumn::CheckCollation(int in_line)
    {
        if ((nullptr == m_columnMetadata) || m_columnMetadata->Collation.IsNull())
        {
            // Freed before the message parameters are built, so a failed allocation there cannot
            // leak them.
            delete m_metadata;
            delete m_columnMetadata;
            std::vector<kolvo_wstring> params{kolvo_wstring(kolvo_trace_src), NumberConverter::ConvertInt32ToWString(in_line)};
            KOLVO_THROW(InvalidArgumentException(DIAG_GENERAL_ERROR, DSI_ERROR, SupportError(ZV_ERR_INVALID_ARG), params));
        }
    }

    unsigned int DSIColumn::GetColumnSize() const
    {
        return m_metadata->GetColumnSize(m_columnMetadata->ColumnLength);
    }

    int DSIColumn::GetSearchable() const
    {
        return m_columnMetadata->Searchable;
    }

    void DSIColumn::GetLabel(kolvo_wstring& out_label) const
    {
        // There is no fallback to the name here: a label the builder left unset is handed on as it
        // is.
        out_label = m_columnMetadata->Label;
    }

    void DSIColumn::GetName(kolvo_wstring& out_name) const
    {
        out_name = m_columnMetadata->Name;
    }

    void DSIColumn::GetTableName(kolvo_wstring& out_tableName) const
    {
        out_tableName = m_columnMetadata->TableName;
    }

    void DSIColumn::GetCatalogName(kolvo_wstring& out_catalogName) const
    {
        out_catalogName = m_columnMetadata->CatalogName;
    }

    void DSIColumn::GetSchemaName(kolvo_wstring& out_schemaName) const
    {
        out_schemaName = m_columnMetadata->SchemaName;
    }

    int DSIColumn::GetUpdatable() const
    {
        return m_columnMetadata->Updatable;
    }

    void DSIColumn::LogColumn(ILogger* in_log) const
    {
        if (in_log->GetLogLevel() > LOG_DEBUG)
        {
            in_log->LogFunctionEntrance("Kolvo::DSI", "DSIColumn", "LogColumn");
        }
        // Names go out as arguments of "%s", so a percent sign inside a column name is not read as
        // a format.
        const std::string name = "\tName: " + m_columnMetadata->Name.GetAsAnsiString(ENC_UTF8);
        in_log->LogTrace("Kolvo::DSI", "DSIColumn", "LogColumn", "%s", name.c_str());
        const std::string type = "\tType: " + m_metadata->GetTypeName().GetAsAnsiString(ENC_UTF8);
        in_log->LogTrace("Kolvo::DSI", "DSIColumn", "LogColumn", "%s", type.c_str());
    }

    bool DSIColumn::IsAutoUnique() const
    {
        return m_columnMetadata->AutoUnique;
    }

    bool DSIColumn::IsCaseSensitive() const
    {
        return m_columnMetadata->CaseSensitive;
    }

    DSINullable DSIColumn::IsNullable() const
    {
        // A plain cast without a range check, so builders must store a value that DSINullable
        // defines.
        return static_cast<DSINullable>(m_columnMetadata->Nullable);
    }

    bool DSIColumn::IsUnnamed() const
    {
        return m_columnMetadata->Unnamed;
    }

    bool DSIColumn::IsSortable() const
    {
        return m_columnMetadata->Sortable;
    }

    int DSIColumn::GetCollatingCoercibility() const
    {
        return m_columnMetadata->CollatingCoercibility;
    }

    SharedPtr<ICollation> DSIColumn::GetCollation() const
    {
        return m_columnMetadata->Collation;
    }

    AutoPtr<IHasher> DSIColumn::CreateHasher(unsigned int in_seed) const
    {
        // The factory gets the column itself, so it can consult the type description as well as
        // the collation.
        return DSIHasherFactory::CreateHasher(*this, in_seed);
    }
}
}
