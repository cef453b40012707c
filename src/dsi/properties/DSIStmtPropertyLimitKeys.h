// The two keys that hold a statement property's limits. A key absent from
// the statement's map means no limit on that side; a maximum of 0 means no
// maximum either.
#ifndef KOLVO_DSI_DSISTMTPROPERTYLIMITKEYS_H
#define KOLVO_DSI_DSISTMTPROPERTYLIMITKEYS_H

#include "dsi/interfaces/DSITypes.h"

namespace Kolvo
{
namespace DSI
{
    struct DSIStmtPropertyLimitKeys
    {
        DSIStmtPropertyKey MaximumKey;
        DSIStmtPropertyKey MinimumKey;
    };
}
}

#endif
