// How a value holder of a character or binary type gets its buffer.
#ifndef KOLVO_TYPEDDATA_TDWBUFFEROWNERSHIP_H
#define KOLVO_TYPEDDATA_TDWBUFFEROWNERSHIP_H

namespace Kolvo
{
namespace Support
{
    enum TDWBufferOwnership
    {
        // The holder owns a buffer that grows with the value.
        TDW_BUFFER_OWNED = 0,
        // The holder points into a buffer that its owner attaches.
        TDW_BUFFER_ATTACHED = 1
    };
}
}

#endif
