// Picks the hasher of a column by its SQL type: character data through the
// column's collation, exact numerics through their own hash, fixed-width
// types over the exact bytes of their value layout.
#ifndef KOLVO_DSI_DSIHASHERFACTORY_H
#define KOLVO_DSI_DSIHASHERFACTORY_H

#include "support/IHasher.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace DSI
{
    class IColumn;

    class DSIHasherFactory
    {
    public:
        DSIHasherFactory() = delete;

        // A seeded hasher owned by the caller; empty for approximate numeric
        // columns and for descriptions with a user data type.
        static Support::AutoPtr<Support::IHasher> CreateHasher(const IColumn& in_column, unsigned int in_seed);
    };
}
}

#endif
