// The arguments of a catalog call as the data store sees them: one text per
// output column tag; a tag without an entry is not restricted.
//
// The texts are the application's catalog arguments. A data store that
// narrows a server command by them must treat them as values (quote or bind
// them), never as command text.
#ifndef KOLVO_CATALOG_DSIMETADATARESTRICTIONS_H
#define KOLVO_CATALOG_DSIMETADATARESTRICTIONS_H

#include "catalog/DSIOutputMetadataColumnTag.h"
#include "support/kolvo_wstring.h"

#include <map>

namespace Kolvo
{
namespace DSI
{
    typedef std::map<DSIOutputMetadataColumnTag, Support::kolvo_wstring> DSIMetadataRestrictions;
}
}

#endif
