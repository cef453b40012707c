// How a call that a cancel or its query timeout ended says so, when the end
// came outside any wait: found as the call began, before it began to wait
// (its time went to the driver's own work, converting or parsing its text),
// or as its work ended. A wait that such an end interrupts gives its own
// record, which names the wait.
#ifndef KOLVO_DSI_CALLENDS_H
#define KOLVO_DSI_CALLENDS_H

namespace Kolvo
{
namespace DSI
{
    // HY008 "OperationCanceled".
    [[noreturn]] void ThrowCanceledOutsideWait();
    // HYT00 "QueryTimeoutExpiredOutsideWait".
    [[noreturn]] void ThrowTimedOutOutsideWait();
}
}

#endif
