#include "odbc/connection/Connection.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIDriverProperties.h"
#include "dsi/properties/DSIEnvProperties.h"
#include "odbc/environment/Environment.h"
#include "platform/security/ICredentials.h"
#include "support/AttributeData.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"

#include <sqlext.h>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    Connection::Connection(
        Environment* in_environment, AutoPtr<DSI::IConnection> in_dsiConnection, AutoPtr<ICredentials> in_credentials) :
        m_transactionManager(*this),
        m_dsiConnection(std::move(in_dsiConnection)),
        m_diagManager(m_dsiConnection->GetMessageSource(), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_environment(in_environment),
        m_log(m_dsiConnection->GetLog()),
        m_credentials(std::move(in_credentials))
    {
        m_diagManager.SetODBCVersion(in_environment->GetDiagManager().GetODBCVersion());
        m_dsiConnection->RegisterTransactionStateListener(&m_transactionManager);
    }

    Connection::~Connection()
    {
        m_dsiConnection->RegisterTransactionStateListener(nullptr);
    }

    AttributeData* Connection::GetInfo(uint16_t in_infoType)
    {
        DSI::DSIDriverPropertyKey driverKey = 0;
        if (DSI::DSIDriverProperties::GetInstance()->MapDriverInfoKeyToDSIDriverPropKey(in_infoType, driverKey))
        {
            return m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(driverKey);
        }
        DSI::DSIEnvPropertyKey environmentKey = 0;
        if (DSI::DSIEnvProperties::GetInstance()->MapEnvInfoKeyToDSIEnvPropKey(in_infoType, environmentKey))
        {
            return m_dsiConnection->GetParentEnvironment()->GetProperty(environmentKey);
        }
        DSI::DSIConnPropertyKey connectionKey = 0;
        if (DSI::DSIConnProperties::GetInstance()->MapConnInfoKeyToDSIConnPropKey(in_infoType, connectionKey))
        {
            return m_dsiConnection->GetProperty(connectionKey);
        }
        return nullptr;
    }

    bool Connection::IsTransactionsSupported()
    {
        const AttributeData* capable = GetInfo(SQL_TXN_CAPABLE);
        return (capable != nullptr) && (capable->GetUInt16Value() != 0);
    }

    SQLRETURN Connection::SQLEndTran(SQLSMALLINT /* in_handleType */, SQLSMALLINT in_completionType)
    {
        CriticalSectionGuard guard(m_apiLock);
        m_diagManager.Clear();
        try
        {
            if (!IsTransactionInProgress())
            {
                return SQL_SUCCESS;
            }
            if (in_completionType == SQL_COMMIT)
            {
                m_transactionManager.CommitAllTransactions(false);
            }
            else
            {
                m_transactionManager.RollbackAllTransactions(false);
            }
            return m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }
        catch (...)
        {
            m_diagManager.PostCurrentException();
            return SQL_ERROR;
        }
    }
}
}
