// A data store's statement: creates the data engine and keeps the
// statement properties within their limits.
//
// OnCancel arrives from SQLCancel on another thread, without the
// statement's API lock, possibly while the statement executes.
#ifndef KOLVO_DSI_ISTATEMENT_H
#define KOLVO_DSI_ISTATEMENT_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/IWarningSource.h"
#include "support/AttributeData.h"
#include "support/Deadline.h"
#include "support/ILogger.h"
#include "support/kolvo_wstring.h"

#include <chrono>
#include <map>
#include <optional>

namespace Kolvo
{
namespace DSI
{
    class IConnection;
    class IDataEngine;

    class IStatement : public IWarningSource
    {
    public:
        ~IStatement() override {}

        virtual void ClonePropertyMap(std::map<DSIStmtPropertyKey, Support::AttributeData*>& out_properties) = 0;
        // Owned by the caller.
        virtual IDataEngine* CreateDataEngine() = 0;
        // The value held now, shared.
        virtual Support::AttributeValue GetCustomProperty(int in_key) = 0;
        virtual Support::AttributeType GetCustomPropertyType(int in_key) = 0;
        virtual Support::ILogger* GetLog() = 0;
        // A supported value to use instead, owned by the caller, or null.
        virtual Support::AttributeData* GetNewSimilarValue(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) = 0;
        virtual IConnection* GetParentConnection() = 0;
        // The value held now, shared (null when null is held); a key not in
        // the map throws.
        virtual Support::AttributeValue GetProperty(DSIStmtPropertyKey in_key) = 0;
        virtual bool IsCustomProperty(int in_key) = 0;
        virtual bool IsValueSupported(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) = 0;
        virtual void NotifyCursorNameChange(const Support::kolvo_wstring& in_cursorName) = 0;
        // Takes ownership of the value, also when it fails.
        virtual void SetCustomProperty(int in_key, Support::AttributeData* in_value) = 0;
        // Takes ownership of the value and holds it as given (the ODBC layer
        // keeps numbers of some properties as it stores them).
        virtual void SetProperty(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) = 0;
        virtual void OnCancel() = 0;
        virtual void ClearCancel() = 0;
        // A call that may wait for the server runs, having started at
        // in_callStart (none: now): its query timeout, counted from then,
        // becomes the one deadline of all its waits (none without a query
        // timeout).
        virtual void StartCallDeadline(const std::optional<std::chrono::steady_clock::time_point>& in_callStart) = 0;
        // The call has ended: no deadline until the next one starts.
        virtual void ClearCallDeadline() = 0;
        // The deadline of the running call; none between calls.
        virtual const Support::Deadline& GetCallDeadline() const = 0;
    };
}
}

#endif
