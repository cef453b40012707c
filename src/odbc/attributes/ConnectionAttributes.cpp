/*
 * Decides, for each identifier, whether a connection's attribute is held in m_values, passed to
 * the data-store connection as a property or custom property, or refused. SetAttribute runs its
 * checks first, converts the argument to the type that the attribute tables or the data store
 * give, stores it in the place chosen, and then notifies the listening statement sets. Reads
 * follow the same division through GetAttribute and GetAttributeData. Public methods call one
 * another while holding m_lock, so it must be re-entrant.
 */
#include "odbc/attributes/ConnectionAttributes.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/AutoPtr.h"
#include "support/CriticalSectionGuard.h"
#include "support/ILogger.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <cstdint>

KOLVO_TRACE_FILE("odbc/attributes/ConnectionAttributes");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "ConnectionAttributes";

        // Being noreturn, this and the helpers below can end a branch of a function that returns a
        // value, as in GetAttributeData.
        [[noreturn]] void ThrowInvalidIdentifier(const kolvo_wstring& in_parameter)
        {
            KOLVO_THROW(ErrorException(
                DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent(), std::vector<kolvo_wstring>{ in_parameter }));
        }

        // Carries the same diagnostic code as an unknown identifier; only the message key tells
        // the two apart.
        [[noreturn]] void ThrowReadOnly()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, kolvo_wstring(L"CannotSetReadOnlyAttr")));
        }

        [[noreturn]] void ThrowInvalidValue()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, kolvo_wstring(L"InvalidAttrVal")));
        }

        [[noreturn]] void ThrowAsyncNotSupported()
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"SetAsyncEnabNotSupported")));
        }

        // The connection table wins: an identifier listed in both tables is not a statement
        // attribute here. SetAttribute classifies in the same order, so both agree on where a
        // value lives.
        bool IsConnectionLevelStatementAttribute(int in_attribute)
        {
            return !ConnectionAttributesInfo::GetInstance().IsConnectionAttribute(in_attribute) &&
                StatementAttributesInfo::GetInstance().IsStatementAttribute(in_attribute);
        }
    }

    // Keeps the address of the connection's diagnostics manager as the warning listener, along
    // with the connection pointer itself, so the connection must outlive this set.
    ConnectionAttributes::ConnectionAttributes(Connection* in_connection, EnvironmentAttributes* in_environmentAttributes) :
        Attributes(&in_connection->GetDiagManager()),
        m_connection(in_connection),
        m_environmentAttributes(in_environmentAttributes)
    {
        SetDefaults();
    }

    void ConnectionAttributes::SetDefaults()
    {
        CriticalSectionGuard guard(m_lock);
        // The stored type fixes how many bytes a later read writes: 8 for SQL_ATTR_ASYNC_ENABLE,
        // but 4 for the two UInt32 values below.
        m_values.Set(SQL_ATTR_ASYNC_ENABLE, AttributeData::MakeNewUIntNativeAttributeData(SQL_ASYNC_ENABLE_OFF));
        m_values.Set(SQL_ATTR_METADATA_ID, AttributeData::MakeNewUInt32AttributeData(SQL_FALSE));
        m_values.Set(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, AttributeData::MakeNewUInt32AttributeData(SQL_ASYNC_DBC_ENABLE_OFF));
    }

    void ConnectionAttributes::Reset()
    {
        // The data store goes first, so if its reset throws, the values held here are still
        // untouched.
        m_connection->GetDSIConnection()->Reset();
        // The statement attributes set on the connection go too: the next
        // user of a pooled connection starts as on a new one.
        CriticalSectionGuard guard(m_lock);
        // Clearing and refilling happen under one hold of the lock. Otherwise a GetAttribute on
        // another thread could find one of the three defaults missing and report no data.
        m_values.Clear();
        SetDefaults();
    }

    // A notice from another set takes the full path of an application's call: the same checks
    // apply, it can throw, and it may be passed on to this set's own listeners.
    void ConnectionAttributes::AttributeChanged(int in_attribute, void* in_value, int in_length)
    {
        SetAttribute(in_attribute, in_value, in_length);
    }

    void ConnectionAttributes::GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength)
    {
        CriticalSectionGuard guard(m_lock);
        // The lookup takes the lock a second time. The shared value it returns lives until the end
        // of this statement, so it stays valid while it is copied out.
        ExtractAttrData(m_warningListener, *GetAttribute(in_attribute), in_bufferLength, out_value, out_stringLength);
    }

    AttributeValue ConnectionAttributes::GetAttribute(int in_attribute)
    {
        if (in_attribute == SQL_ATTR_RESET_CONNECTION)
        {
            // The data store keeps the completed connection string, password
            // included, under the property this attribute maps to.
            ThrowInvalidIdentifier(kolvo_wstring(L"SQL_ATTR_RESET_CONNECTION"));
        }
        CriticalSectionGuard guard(m_lock);
        AttributeValue value;
        // A statement attribute is answered here only if a value is stored; without one it falls
        // through to GetAttributeData like any other identifier.
        if (IsConnectionLevelStatementAttribute(in_attribute) && m_values.Find(in_attribute, value))
        {
            return value;
        }
        return GetAttributeData(in_attribute);
    }

    // Tries the places in a fixed order: values kept here, then mapped data-store properties, then
    // custom properties. A driver-defined identifier therefore cannot hide a standard one.
    AttributeValue ConnectionAttributes::GetAttributeData(int in_attribute)
    {
        const ConnectionAttributesInfo& info = ConnectionAttributesInfo::GetInstance();
        // Refused before the tables are asked, so the answer does not depend on how they list it.
        if (in_attribute == SQL_ATTR_ANSI_APP)
        {
            ThrowInvalidIdentifier(NumberConverter::ConvertInt32ToWString(in_attribute));
        }
        if (info.IsNonDSIAttribute(in_attribute))
        {
            AttributeValue value;
            // The attribute is known but has no value, which is reported as no data and not as an
            // invalid identifier.
            if (!m_values.Find(in_attribute, value))
            {
                KOLVO_THROW(NoDataException(kolvo_wstring(L"AttrValNotFound")));
            }
            return value;
        }
        DSI::IConnection* dsiConnection = m_connection->GetDSIConnection();
        DSI::DSIConnPropertyKey key = 0;
        if (DSI::DSIConnProperties::GetInstance()->MapConnAttrKeyToDSIConnPropKey(in_attribute, key))
        {
            return dsiConnection->GetProperty(key);
        }
        if (dsiConnection->IsCustomProperty(in_attribute))
        {
            return dsiConnection->GetCustomProperty(in_attribute);
        }
        ThrowUnknownAttribute(in_attribute, "GetAttribute");
    }

    // Tells three cases apart: an attribute kept by the ODBC layer gives its stored value, a known
    // one that belongs to the data store gives a null value, and an identifier in neither table
    // throws.
    AttributeValue ConnectionAttributes::GetODBCAttribute(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        bool held = false;
        if (StatementAttributesInfo::GetInstance().IsStatementAttribute(in_attribute))
        {
            held = StatementAttributesInfo::GetInstance().IsNonDSIAttribute(in_attribute);
        }
        else if (ConnectionAttributesInfo::GetInstance().IsConnectionAttribute(in_attribute))
        {
            held = ConnectionAttributesInfo::GetInstance().IsNonDSIAttribute(in_attribute);
        }
        else
        {
            ThrowInvalidIdentifier(NumberConverter::ConvertInt32ToWString(in_attribute));
        }
        return held ? m_values.Get(in_attribute) : AttributeValue();
    }

    bool ConnectionAttributes::IsConnectionAttributeSet(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        const bool hasValue = m_values.Contains(in_attribute);
        if (StatementAttributesInfo::GetInstance().IsStatementAttribute(in_attribute))
        {
            return hasValue;
        }
        if (ConnectionAttributesInfo::GetInstance().IsConnectionAttribute(in_attribute))
        {
            // A stored value counts only for connection attributes kept here; the others are
            // answered by the data store.
            if (ConnectionAttributesInfo::GetInstance().IsNonDSIAttribute(in_attribute) && hasValue)
            {
                return true;
            }
            return m_connection->GetDSIConnection()->IsCustomProperty(in_attribute);
        }
        return false;
    }

    void ConnectionAttributes::GetStatementDefaults(const int* in_attributes, size_t in_count, AttributeValue* out_values) const
    {
        // The set's lock is not taken, so it is the single batched call that makes the values
        // belong to one moment. With one Get per attribute, a set on another thread could land
        // between two of them.
        m_values.Get(in_attributes, in_count, out_values);
    }

    bool ConnectionAttributes::IsCustomAttribute(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        return m_connection->GetDSIConnection()->IsCustomProperty(in_attribute);
    }

    AttributeType ConnectionAttributes::GetCustomAttributeType(int in_attribute)
    {
        // Checked first so that the data store is asked for a type only when it knows the
        // identifier as a custom property.
        if (!IsCustomAttribute(in_attribute))
        {
            ThrowInvalidIdentifier(NumberConverter::ConvertInt32ToWString(in_attribute));
        }
        return m_connection->GetDSIConnection()->GetCustomPropertyType(in_attribute);
    }

    void ConnectionAttributes::ThrowUnknownAttribute(int in_attribute, const char* in_function)
    {
        ILogger* log = m_connection->GetLog();
        // The connection may have no log, and the level is tested before the call so that nothing
        // is formatted when INFO is off. The throw below happens either way.
        if (log != nullptr && log->GetLogLevel() >= LOG_INFO)
        {
            log->LogInfo(LOG_NAMESPACE, CLASS_NAME, in_function, "Invalid attribute: %d", in_attribute);
        }
        ThrowInvalidIdentifier(NumberConverter::ConvertInt32ToWString(in_attribute));
    }

    void ConnectionAttributes::SetAttribute(int in_attribute, void* in_value, int in_length)
    {
        ILogger* log = m_connection->GetLog();
        if (log != nullptr && log->GetLogLevel() >= LOG_TRACE)
        {
            log->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, "SetAttribute");
        }
        // Held to the end of the method, notification included, so listeners hear of changes in
        // the order in which they were stored.
        CriticalSectionGuard guard(m_lock);
        const ConnectionAttributesInfo& connectionInfo = ConnectionAttributesInfo::GetInstance();
        const StatementAttributesInfo& statementInfo = StatementAttributesInfo::GetInstance();
        const uintptr_t bits = reinterpret_cast<uintptr_t>(in_value);
        // Attributes of 32 bits are compared by this low half, pointer-sized ones by all of bits.
        // With 0x100000001, value32 is 1, yet the SQL_ATTR_ASYNC_ENABLE test below does not take
        // it for SQL_ASYNC_ENABLE_ON.
        const uint32_t value32 = static_cast<uint32_t>(bits);
        DSI::IConnection* dsiConnection = m_connection->GetDSIConnection();

        // Only switching asynchronous work on depends on what the connection reports it can do;
        // switching it off skips the query.
        if (in_attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE && value32 == SQL_ASYNC_DBC_ENABLE_ON)
        {
            if (AttributeUtilities::ToUInt64(m_connection->GetInfo(SQL_ASYNC_DBC_FUNCTIONS)) != SQL_ASYNC_DBC_CAPABLE)
            {
                ThrowAsyncNotSupported();
            }
        }
        else if (in_attribute == SQL_ATTR_ASYNC_ENABLE && bits == SQL_ASYNC_ENABLE_ON)
        {
            if (AttributeUtilities::ToUInt64(m_connection->GetInfo(SQL_ASYNC_MODE)) == SQL_AM_NONE)
            {
                ThrowAsyncNotSupported();
            }
        }
        else if (in_attribute == SQL_ATTR_TRANSLATE_LIB || in_attribute == SQL_ATTR_TRANSLATE_OPTION)
        {
            // Unless the driver property is 1, the translation attributes are refused as if their
            // identifiers were unknown.
            if (AttributeUtilities::ToUInt64(dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(
                    DSI::DSI_DRIVER_ALLOW_TRANSLATION_ATTRIBUTES)) != 1)
            {
                ThrowInvalidIdentifier(NumberConverter::ConvertInt32ToWString(in_attribute));
            }
        }
        if (connectionInfo.IsReadOnlyAttribute(in_attribute))
        {
            ThrowReadOnly();
        }
        // These two are kept at connection level and must stay settable here, whatever the
        // statement table says about them.
        if (in_attribute != SQL_ATTR_ASYNC_ENABLE && in_attribute != SQL_ATTR_METADATA_ID &&
            statementInfo.IsReadOnlyAttribute(in_attribute))
        {
            ThrowReadOnly();
        }
        if (statementInfo.IsDescHandleAttribute(in_attribute))
        {
            // A descriptor handle is no starting value of new statements.
            ThrowInvalidIdentifier(NumberConverter::ConvertInt32ToWString(in_attribute));
        }

        const bool isConnectionAttribute = connectionInfo.IsConnectionAttribute(in_attribute);
        const bool isStatementAttribute = !isConnectionAttribute && statementInfo.IsStatementAttribute(in_attribute);
        // The starting value is never used: each branch below assigns a type, except the last,
        // which throws.
        AttributeType type = ATTR_UINT32;
        if (isConnectionAttribute)
        {
            type = connectionInfo.GetAttributeType(in_attribute);
        }
        else if (isStatementAttribute)
        {
            type = statementInfo.GetAttributeType(in_attribute);
        }
        else if (dsiConnection->IsCustomProperty(in_attribute))
        {
            type = dsiConnection->GetCustomPropertyType(in_attribute);
        }
        else
        {
            ThrowUnknownAttribute(in_attribute, "SetAttribute");
        }

        // Owns the converted value until a Detach hands it over, so the throws and the early
        // return below free it.
        AutoPtr<AttributeData> data(MakeNewAttrData(in_value, type, in_length));
        if (isStatementAttribute)
        {
            if (!StatementAttributes::IsValueSupported(in_attribute, data.Get()))
            {
                if (in_attribute == SQL_ATTR_CURSOR_TYPE)
                {
                    // An unsupported cursor type is a warning, not an error. The return leaves the
                    // earlier value in place and tells no listener.
                    m_warningListener->PostWarning(DIAG_OPT_VALUE_CHANGED, ODBC_ERROR, kolvo_wstring(L"OptAttrValChangedWarn"), -1, -1);
                    return;
                }
                ThrowInvalidValue();
            }
            m_values.Set(in_attribute, data.Detach());
        }
        else if (!connectionInfo.IsNonDSIAttribute(in_attribute))
        {
            DSI::DSIConnPropertyKey key = 0;
            // A connection attribute without a mapped key goes out as a custom property, as
            // driver-defined identifiers do. Testing isConnectionAttribute first keeps a
            // driver-defined number from being looked up in the standard mapping.
            if (isConnectionAttribute && DSI::DSIConnProperties::GetInstance()->MapConnAttrKeyToDSIConnPropKey(in_attribute, key))
            {
                dsiConnection->SetProperty(key, data.Detach());
            }
            else
            {
                dsiConnection->SetCustomProperty(in_attribute, data.Detach());
            }
        }
        else if (in_attribute == SQL_ATTR_RESET_CONNECTION)
        {
            // This attribute is a command: SQL_RESET_CONNECTION_YES is the one value accepted, and
            // it is not stored.
            if (value32 != SQL_RESET_CONNECTION_YES)
            {
                ThrowInvalidValue();
            }
            // The connection has freed its statements (see Connection::Reset).
            Reset();
        }
        else
        {
            m_values.Set(in_attribute, data.Detach());
        }
        // A set that no statement takes locks none of their sets.
        if (StatementAttributes::TakesConnectionValue(in_attribute))
        {
            // Passes on the raw arguments, not the converted value, so each listener does its own
            // conversion. Text behind in_value must stay readable until this call returns.
            NotifyAttributeChanged(in_attribute, in_value, in_length);
        }
    }
}
}
