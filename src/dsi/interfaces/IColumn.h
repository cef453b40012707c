// The description of one result column. Nullable, searchable and updatable
// carry the codes of the ODBC descriptor fields.
#ifndef KOLVO_DSI_ICOLUMN_H
#define KOLVO_DSI_ICOLUMN_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/ICollation.h"
#include "support/AutoPtr.h"
#include "support/IHasher.h"
#include "support/ILogger.h"
#include "support/SharedPtr.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    // The declaration is enough here because only a pointer to it appears; code that reads the
    // type, as DSIHasherFactory does, includes typeddata/SqlTypeMetadata.h.
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;

    class IColumn
    {
    public:
        virtual ~IColumn() {}

        virtual unsigned int GetColumnSize() const = 0;
        virtual int GetSearchable() const = 0;
        // The text getters return their result through a string the caller supplies.
        virtual void GetLabel(Support::kolvo_wstring& out_label) const = 0;
        virtual void GetName(Support::kolvo_wstring& out_name) const = 0;
        virtual void GetTableName(Support::kolvo_wstring& out_tableName) const = 0;
        virtual void GetCatalogName(Support::kolvo_wstring& out_catalogName) const = 0;
        virtual void GetSchemaName(Support::kolvo_wstring& out_schemaName) const = 0;
        // Owned by the column.
        virtual Support::SqlTypeMetadata* GetMetadata() const = 0;
        virtual DSIColumnMetadata* GetColumnMetadata() const = 0;
        virtual int GetUpdatable() const = 0;
        virtual void LogColumn(Support::ILogger* in_log) const = 0;
        virtual bool IsAutoUnique() const = 0;
        virtual bool IsCaseSensitive() const = 0;
        // Three-valued: DSI_NULLABLE_UNKNOWN is 2, so testing the result as a boolean would count
        // an unknown column as nullable. Compare with the enumerators instead.
        virtual DSINullable IsNullable() const = 0;
        virtual bool IsUnnamed() const = 0;
        virtual bool IsSortable() const = 0;
        virtual int GetCollatingCoercibility() const = 0;
        // DSIHasherFactory calls CreateHasher on the result without testing it, so a column of a
        // character type must have a collation. For the other types the factory does not ask for
        // one.
        virtual Support::SharedPtr<ICollation> GetCollation() const = 0;
        // A hasher of the column's values under the seed; may be empty.
        virtual Support::AutoPtr<Support::IHasher> CreateHasher(unsigned int in_seed) const = 0;
    };
}
}

#endif
