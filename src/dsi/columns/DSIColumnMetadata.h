// The descriptive attributes of one result column, with its collation.
// Builders set the public fields directly. Nullable, Searchable and
// Updatable carry the codes of the ODBC descriptor fields.
//
// The process-wide default collation (BINARY) is read and replaced under a
// lock of its own, a leaf.
#ifndef KOLVO_DSI_DSICOLUMNMETADATA_H
#define KOLVO_DSI_DSICOLUMNMETADATA_H

#include "dsi/interfaces/ICollation.h"
#include "support/SharedPtr.h"
#include "support/kolvo_wstring.h"

#include <cstdint>

namespace Kolvo
{
namespace DSI
{
    class DSIColumnMetadata
    {
    public:
        // A null collation stands for the process default.
        explicit DSIColumnMetadata(const Support::SharedPtr<ICollation>& in_collation = Support::SharedPtr<ICollation>());
        virtual ~DSIColumnMetadata();

        // A new reference to the default collation.
        static Support::SharedPtr<ICollation> GetDefaultCollation();
        // Columns that already hold a collation keep theirs.
        static void SetDefaultCollation(const Support::SharedPtr<ICollation>& in_collation);

        Support::SharedPtr<ICollation> Collation;
        Support::kolvo_wstring Label;       // null
        Support::kolvo_wstring Name;        // empty
        Support::kolvo_wstring TableName;
        Support::kolvo_wstring SchemaName;
        Support::kolvo_wstring CatalogName;
        int32_t Nullable;                   // 2: unknown; 0 no nulls, 1 nullable
        int32_t Searchable;                 // 3: every predicate; 0 none, 1 LIKE only, 2 all but LIKE
        int32_t Updatable;                  // 0: read only; 1 writable, 2 unknown
        int32_t CollatingCoercibility;
        uint32_t ColumnLength;              // characters or bytes of a character or binary column
        bool AutoUnique;
        bool CaseSensitive;
        bool Unnamed;
        bool Sortable;
    };
}
}

#endif
