// The data store's statement: the base's properties and limits, with the
// data store's log lines. Cancelling a running query belongs to its query
// executor, not to the statement.
#ifndef KOLVO_QUILLMARSH_QMSTATEMENT_H
#define KOLVO_QUILLMARSH_QMSTATEMENT_H

#include "dsi/DSIStatement.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMStatement : public DSI::DSIStatement
    {
    public:
        // in_connection is the QMConnection that makes the statement.
        explicit QMStatement(DSI::IConnection* in_connection);
        ~QMStatement() override;

        // Not yet available: raises "FuncNotSupported" (HYC00) until the
        // data store's data engine exists.
        DSI::IDataEngine* CreateDataEngine() override;
        void OnCancel() override;
        void ClearCancel() override;
    };
}
}

#endif
