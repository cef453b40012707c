// Told by a connection when a transaction begins, commits or rolls back.
#ifndef KOLVO_DSI_ITRANSACTIONSTATELISTENER_H
#define KOLVO_DSI_ITRANSACTIONSTATELISTENER_H

namespace Kolvo
{
namespace DSI
{
    class ITransactionStateListener
    {
    public:
        virtual ~ITransactionStateListener() {}

        virtual void NotifyBegin() = 0;
        // The flag tells whether a new transaction begins at once.
        virtual void NotifyCommit(bool in_beginNext) = 0;
        virtual void NotifyRollback(bool in_beginNext) = 0;
    };
}
}

#endif
