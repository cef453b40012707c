// The column base: owns the column's SQL type description and its
// descriptive metadata and answers every IColumn question from them.
#ifndef KOLVO_DSI_DSICOLUMN_H
#define KOLVO_DSI_DSICOLUMN_H

#include "dsi/interfaces/IColumn.h"

namespace Kolvo
{
namespace DSI
{
    class DSIColumn : public IColumn
    {
    public:
        // Takes ownership of both; the column metadata must hold a collation
        // (invalid argument otherwise, and both are deleted).
        DSIColumn(Support::SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata);
        DSIColumn(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata, Support::AutoPtr<DSIColumnMetadata> in_columnMetadata);
        ~DSIColumn() override;

        DSIColumn(const DSIColumn&) = delete;
        DSIColumn& operator=(const DSIColumn&) = delete;

        // The declared length for character and binary types, the type's own
        // size for the others.
        unsigned int GetColumnSize() const override;
        int GetSearchable() const override;
        void GetLabel(Support::kolvo_wstring& out_label) const override;
        void GetName(Support::kolvo_wstring& out_name) const override;
        void GetTableName(Support::kolvo_wstring& out_tableName) const override;
        void GetCatalogName(Support::kolvo_wstring& out_catalogName) const override;
        void GetSchemaName(Support::kolvo_wstring& out_schemaName) const override;
        Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata; }
        DSIColumnMetadata* GetColumnMetadata() const override { return m_columnMetadata; }
        int GetUpdatable() const override;
        // Two TRACE lines: the name and the type name, written literally.
        void LogColumn(Support::ILogger* in_log) const override;
        bool IsAutoUnique() const override;
        bool IsCaseSensitive() const override;
        DSINullable IsNullable() const override;
        bool IsUnnamed() const override;
        bool IsSortable() const override;
        int GetCollatingCoercibility() const override;
        Support::SharedPtr<ICollation> GetCollation() const override;
        Support::AutoPtr<Support::IHasher> CreateHasher(unsigned int in_seed) const override;

    private:
        void CheckCollation(int in_line);

        Support::SqlTypeMetadata* m_metadata;
        DSIColumnMetadata* m_columnMetadata;
    };
}
}

#endif
