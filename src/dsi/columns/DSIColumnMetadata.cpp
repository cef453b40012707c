/*
 * Fills new column metadata with its starting values and keeps the process-wide default collation.
 * A constructor call without a collation takes a reference to the current default, so a later
 * SetDefaultCollation affects new metadata and not what already exists.
 */
#include "dsi/columns/DSIColumnMetadata.h"

#include "dsi/collation/DSIBinaryCollation.h"
#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/columns/DSIColumnMetadata");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Changed by SetDefaultCollation: one per process, and a forked
        // child starts from BINARY.
        struct DefaultCollation
        {
            CriticalSection Lock;
            SharedPtr<ICollation> Collation{new DSIBinaryCollation()};
        };

        // The local static is built on first use, so it is ready even for callers that run during
        // static initialization.
        DefaultCollation& Default()
        {
            static ProcessLocal<DefaultCollation> s_default;
            return s_default.Get();
        }
    }

    // Unnamed starts true and is independent of Name: a builder that sets a name must also clear
    // the flag.
    DSIColumnMetadata::DSIColumnMetadata(const SharedPtr<ICollation>& in_collation) :
        Collation(in_collation.IsNull() ? GetDefaultCollation() : in_collation),
        Name(L""),
        TableName(L""),
        SchemaName(L""),
        CatalogName(L""),
        Nullable(2),
        Searchable(3),
        Updatable(0),
        CollatingCoercibility(2),
        ColumnLength(0),
        AutoUnique(false),
        CaseSensitive(false),
        Unnamed(true),
        Sortable(true)
    {
    }

    DSIColumnMetadata::~DSIColumnMetadata()
    {
    }

    SharedPtr<ICollation> DSIColumnMetadata::GetDefaultCollation()
    {
        DefaultCollation& defaults = Default();
        CriticalSectionGuard guard(defaults.Lock);
        // The returned reference is copied before the guard releases the lock, so a concurrent
        // replacement cannot interfere.
        return defaults.Collation;
    }

    void DSIColumnMetadata::SetDefaultCollation(const SharedPtr<ICollation>& in_collation)
    {
        DefaultCollation& defaults = Default();
        CriticalSectionGuard guard(defaults.Lock);
        defaults.Collation = in_collation;
    }
}
}
