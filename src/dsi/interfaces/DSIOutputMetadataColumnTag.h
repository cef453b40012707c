// The identity (0 to 111) of a column of a catalog result. The catalog
// framework names the tags; the interfaces need only the type, which keeps
// this underlying type wherever it is completed.
#ifndef KOLVO_DSI_DSIOUTPUTMETADATACOLUMNTAG_H
#define KOLVO_DSI_DSIOUTPUTMETADATACOLUMNTAG_H

namespace Kolvo
{
namespace DSI
{
    enum DSIOutputMetadataColumnTag : int;
}
}

#endif
