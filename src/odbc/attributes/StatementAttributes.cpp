/*
 * Routes each statement attribute to what holds it: the local set, the data-store statement's
 * properties or custom properties, or one of the statement's four descriptors.
 * StatementAttributesInfo classifies the attribute, and reads and writes follow the same classes.
 * The set also follows its connection: JoinConnection registers it and hands over the step that
 * copies the connection's values, later changes arrive through AttributeChanged, and
 * LeaveConnection makes it ignore them. After construction, local and data-store values are read
 * and written under m_lock, while descriptor attributes are passed on without it.
 */
#include "odbc/attributes/StatementAttributes.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIStmtProperties.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/descriptor/ImplicitAppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/AutoPtr.h"
#include "support/CriticalSectionGuard.h"
#include "support/ILogger.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <cstring>
#include <utility>
#include <vector>

KOLVO_TRACE_FILE("odbc/attributes/StatementAttributes");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "StatementAttributes";

        const StatementAttributesInfo& Info()
        {
            return StatementAttributesInfo::GetInstance();
        }

        // False means that no data-store property stands for the attribute; callers then try a
        // custom property, fail or pass the attribute over.
        bool MapToProperty(int in_attribute, DSI::DSIStmtPropertyKey& out_key)
        {
            return DSI::DSIStmtProperties::GetInstance()->MapStmtAttrKeyToDSIStmtPropKey(in_attribute, out_key);
        }

        // The data-store connection's SQL_ATTR_AUTO_IPD, or null.
        AttributeValue GetAutoIpdProperty(Statement* in_statement)
        {
            DSI::DSIConnPropertyKey key = 0;
            // Callers treat null differently: the constructor takes it as automatic IPD off, while
            // SetAttribute refuses to set SQL_ATTR_ENABLE_AUTO_IPD at all.
            if (!DSI::DSIConnProperties::GetInstance()->MapConnAttrKeyToDSIConnPropKey(SQL_ATTR_AUTO_IPD, key))
            {
                return AttributeValue();
            }
            return in_statement->GetParentConnection()->GetDSIConnection()->GetProperty(key);
        }

        // Stores a property of the statement's data-store statement, which
        // owns the value from then on and keeps it as given; the statement
        // keeps the query timeout and whether fetches retrieve data as
        // stored, since its calls read them, taken from the value before it
        // goes rather than read back.
        void StoreProperty(Statement* in_statement, DSI::DSIStmtPropertyKey in_key, AttributeData* in_value)
        {
            // Owned here until Detach, so a throw while the number is read does not leak the
            // value.
            AutoPtr<AttributeData> value(in_value);
            const bool kept = (in_key == DSI::DSI_STMT_QUERY_TIMEOUT) || (in_key == DSI::DSI_STMT_RETRIEVE_DATA);
            // Only the two kept properties are read as numbers; another property's value need not
            // be one, and its 0 here goes unused.
            const unsigned long long number = kept ? value->GetUIntNativeValue() : 0;
            // The data store comes first: if it throws, the statement's kept copy still matches
            // the value that was there before.
            in_statement->GetDSIStatement()->SetProperty(in_key, value.Detach());
            if (in_key == DSI::DSI_STMT_QUERY_TIMEOUT)
            {
                in_statement->KeepQueryTimeout(number);
            }
            else if (in_key == DSI::DSI_STMT_RETRIEVE_DATA)
            {
                in_statement->KeepRetrieveData(number != SQL_RD_OFF);
            }
        }

        [[noreturn]] void ThrowInvalidValue()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, kolvo_wstring(L"InvalidAttrVal")));
        }

        // For an attribute that reached a descriptor routine which has no case for it, a routing
        // error inside the driver. An identifier that the application got wrong goes to
        // ThrowInvalidAttribute instead.
        [[noreturn]] void ThrowInternalInvalidAttribute(int in_attribute)
        {
            KOLVO_THROW(ODBCInternalException(
                OdbcErrInvalidAttrIdent(), std::vector<kolvo_wstring>(1, NumberConverter::ConvertInt32ToWString(in_attribute))));
        }
    }

    // Fills in the defaults only; the connection's values come later, through JoinConnection. Both
    // pointers are kept, and the destructor still calls the connection's set, so that set must
    // outlive this one.
    StatementAttributes::StatementAttributes(Statement* in_statement, ConnectionAttributes* in_connectionAttributes) :
        Attributes(&in_statement->GetDiagManager()),
        m_statement(in_statement),
        m_connectionAttributes(in_connectionAttributes),
        m_joined(false)
    {
        const AttributeValue autoIpd = GetAutoIpdProperty(in_statement);
        // Only a property value of 1 counts as on. A missing property or a value of 0 gives a
        // default of 0.
        const bool autoIpdOn = autoIpd != nullptr && autoIpd->GetUIntNativeValue() == 1;
        // Published under one lock of the store.
        std::vector<std::pair<int, AttributeValue>> defaults;
        // The extra place is for the automatic IPD, which is added first with the data store's
        // answer. The loop then skips it, or the fixed default of 0 would be added as well.
        defaults.reserve(Info().GetODBCOnlyAttributes().size() + 1);
        defaults.emplace_back(SQL_ATTR_ENABLE_AUTO_IPD, AttributeValue(AttributeData::MakeNewUIntNativeAttributeData(autoIpdOn ? 1 : 0)));
        for (int attribute : Info().GetODBCOnlyAttributes())
        {
            if (attribute != SQL_ATTR_ENABLE_AUTO_IPD)
            {
                defaults.emplace_back(attribute, AttributeValue(GetNewODBCSpecDefaultValue(attribute)));
            }
        }
        m_values.Set(defaults);
        // The data store's own default, until another is stored.
        in_statement->KeepQueryTimeout(
            AttributeUtilities::ToUInt64(in_statement->GetDSIStatement()->GetProperty(DSI::DSI_STMT_QUERY_TIMEOUT)));
    }

    StatementAttributes::~StatementAttributes()
    {
        // After JoinConnection the connection's set holds a pointer to this object; left
        // registered, it would call AttributeChanged on a destroyed set.
        m_connectionAttributes->UnregisterListener(this);
    }

    void StatementAttributes::JoinConnection()
    {
        // The copying is handed over as a callback rather than called here, which leaves it to the
        // connection's set to fit it in with the registration. Until it has run, m_joined is false
        // and AttributeChanged drops what it is told.
        m_connectionAttributes->RegisterListener(this, [this]() { TakeConnectionValues(); });
    }

    void StatementAttributes::LeaveConnection()
    {
        CriticalSectionGuard guard(m_lock);
        // The listener stays registered until the destructor; only the flag changes.
        // AttributeChanged holds m_lock for its whole run, so taking the lock here waits for a
        // change in progress, and later ones find the flag false.
        m_joined = false;
    }

    bool StatementAttributes::IsValueSupported(int in_attribute, const AttributeData* in_value)
    {
        // An array size of 0 would make every fetch give no rows, for ever.
        // (A statement's own row and parameter-set sizes go to its
        // descriptors, which refuse 0 as well.)
        if (in_attribute == SQL_ATTR_ROW_ARRAY_SIZE || in_attribute == SQL_ATTR_PARAMSET_SIZE || in_attribute == SQL_ROWSET_SIZE)
        {
            return 0 != in_value->GetUIntNativeValue();
        }
        // Otherwise only the values of attributes held here are ruled on;
        // the others include pointers.
        if (!Info().IsNonDSIAttribute(in_attribute))
        {
            return true;
        }
        const unsigned long long value = in_value->GetUIntNativeValue();
        switch (in_attribute)
        {
            case SQL_ATTR_CURSOR_SENSITIVITY:
                return value == SQL_INSENSITIVE;
            case SQL_ATTR_CURSOR_SCROLLABLE:
                return value == SQL_NONSCROLLABLE;
            case SQL_ATTR_ASYNC_ENABLE:
                return value == SQL_ASYNC_ENABLE_OFF || value == SQL_ASYNC_ENABLE_ON;
            case SQL_ATTR_CURSOR_TYPE:
                return value == SQL_CURSOR_FORWARD_ONLY;
            case SQL_ATTR_CONCURRENCY:
                return value == SQL_CONCUR_READ_ONLY;
            case SQL_ATTR_USE_BOOKMARKS:
                return value == SQL_UB_OFF;
            default:
                // An attribute held here that has no case of its own accepts whatever number it is
                // given.
                return true;
        }
    }

    // Returns a new object that the caller owns. An attribute listed by GetODBCOnlyAttributes
    // needs a case here, apart from SQL_ATTR_ENABLE_AUTO_IPD, or constructing a statement's set
    // throws.
    AttributeData* StatementAttributes::GetNewODBCSpecDefaultValue(int in_attribute)
    {
        switch (in_attribute)
        {
            case SQL_ATTR_CURSOR_SENSITIVITY:
            case SQL_ATTR_CURSOR_SCROLLABLE:
            case SQL_ATTR_QUERY_TIMEOUT:
            case SQL_ATTR_MAX_ROWS:
            case SQL_ATTR_NOSCAN:
            case SQL_ATTR_MAX_LENGTH:
            case SQL_ATTR_ASYNC_ENABLE:
            case SQL_ATTR_CURSOR_TYPE:
            case SQL_ATTR_USE_BOOKMARKS:
            case SQL_ATTR_ROW_NUMBER:
            case SQL_ATTR_ENABLE_AUTO_IPD:
            case SQL_ATTR_METADATA_ID:
                return AttributeData::MakeNewUIntNativeAttributeData(0);
            // For these 0 would not do as a default: 1 is SQL_CONCUR_READ_ONLY, a rowset of one
            // row and SQL_RD_ON.
            case SQL_ATTR_CONCURRENCY:
            case SQL_ROWSET_SIZE:
            case SQL_ATTR_RETRIEVE_DATA:
                return AttributeData::MakeNewUIntNativeAttributeData(1);
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"ObtainDefaultStmtAttrValueFailed")));
        }
    }

    // Works in three steps: it reads the connection's values before taking m_lock, sorts them by
    // holder under the lock, and writes the descriptor fields after leaving it. This way it enters
    // neither the connection's set nor a descriptor while it holds the lock itself.
    void StatementAttributes::TakeConnectionValues()
    {
        // The connection's values of every statement attribute, read in one
        // pass.
        size_t count = 0;
        const StatementAttributesInfo::AttributeInfo* table = StatementAttributesInfo::GetAttributeTable(count);
        std::vector<int> attributes(count);
        for (size_t i = 0; i < count; ++i)
        {
            attributes[i] = table[i].m_attribute;
        }
        std::vector<AttributeValue> values(count);
        // values[i] answers attributes[i]; a null entry is skipped below.
        m_connectionAttributes->GetStatementDefaults(attributes.data(), count, values.data());
        // The descriptors' fields once the set's lock is left.
        std::vector<std::pair<int, uintptr_t>> headerFields;
        {
            CriticalSectionGuard guard(m_lock);
            DSI::IStatement* dsiStatement = m_statement->GetDSIStatement();
            // The values held here, published together.
            std::vector<std::pair<int, AttributeValue>> held;
            held.reserve(count);
            for (size_t i = 0; i < count; ++i)
            {
                const int attribute = attributes[i];
                const AttributeValue& value = values[i];
                // The automatic IPD follows the data-store connection.
                if (attribute == SQL_ATTR_ENABLE_AUTO_IPD || value == nullptr)
                {
                    // Nothing is stored, so the statement keeps the value it already has, such as
                    // the default from the constructor.
                    continue;
                }
                DSI::DSIStmtPropertyKey key = 0;
                if (Info().IsNonDSIAttribute(attribute))
                {
                    // Every value held here is an unsigned 64-bit number; the
                    // connection keeps SQL_ATTR_METADATA_ID in 32 bits.
                    if (IsValueSupported(attribute, value.get()))
                    {
                        const unsigned long long number = value->GetUIntNativeValue();
                        held.emplace_back(attribute, AttributeValue(AttributeData::MakeNewUIntNativeAttributeData(number)));
                        if (attribute == SQL_ATTR_ASYNC_ENABLE)
                        {
                            // The statement's own flag has to change along with the held value, as
                            // it does in SetAttribute.
                            m_statement->SetAsyncEnabled(number == SQL_ASYNC_ENABLE_ON);
                        }
                    }
                }
                else if (Info().IsDSIOnlyAttribute(attribute))
                {
                    // The data-store statement owns what it stores.
                    AutoPtr<AttributeData> copy(value->Clone());
                    // A value that the data store does not support is passed over without an
                    // error, a warning or a substitute, unlike in SetAttribute. The copy is then
                    // freed and the property stays as it was.
                    if (MapToProperty(attribute, key) && dsiStatement->IsValueSupported(key, copy.Get()))
                    {
                        StoreProperty(m_statement, key, copy.Detach());
                    }
                }
                else if (Info().IsDescHeaderAttribute(attribute))
                {
                    // Numbers and pointers both travel as plain bits: an array size of 100 is
                    // carried as 100, a status array as its address. SetDescHeaderAttr later tells
                    // them apart by the field.
                    headerFields.emplace_back(attribute,
                        static_cast<uintptr_t>((value->GetType() == ATTR_POINTER) ? value->GetPointerValue() : value->GetUIntNativeValue()));
                }
            }
            m_values.Set(held);
            // Raised under the same lock that covers the copied values, so a change that
            // AttributeChanged lets through is applied after them and is not overwritten by them.
            m_joined = true;
        }
        for (const std::pair<int, uintptr_t>& field : headerFields)
        {
            // A descriptor may refuse a value by throwing; by then the values held here are stored
            // and m_joined is true.
            SetDescHeaderAttr(field.first, reinterpret_cast<void*>(field.second));
        }
    }

    bool StatementAttributes::TakesConnectionValue(int in_attribute)
    {
        // Descriptor header attributes are not asked about here: TakeConnectionValues hands them
        // to the descriptors once, when the statement joins, and later changes on the connection
        // are not meant to follow.
        return Info().IsNonDSIAttribute(in_attribute) || Info().IsDSIOnlyAttribute(in_attribute);
    }

    void StatementAttributes::AttributeChanged(int in_attribute, void* in_value, int in_length)
    {
        // The connection's set tells only what TakesConnectionValue passes.
        CriticalSectionGuard guard(m_lock);
        if (m_joined)
        {
            // SetAttribute takes m_lock again on the same thread, so the lock has to be recursive.
            // The change passes the same checks as one made on the statement and can throw in the
            // same way.
            SetAttribute(in_attribute, in_value, in_length);
        }
    }

    // Must not return, since GetAttributeData ends with this call and has no value to give after
    // it. in_function goes only to the log; the diagnostic carries the identifier.
    void StatementAttributes::ThrowInvalidAttribute(int in_attribute, const char* in_function)
    {
        ILogger* log = m_statement->GetLog();
        if (log != nullptr)
        {
            log->LogInfo(LOG_NAMESPACE, CLASS_NAME, in_function, "Invalid attribute: %d", in_attribute);
        }
        KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent(),
            std::vector<kolvo_wstring>(1, NumberConverter::ConvertInt32ToWString(in_attribute))));
    }

    void StatementAttributes::GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength)
    {
        // in_bufferLength is not passed on for descriptor attributes, so the caller's buffer must
        // have room for the whole field or handle.
        if (Info().IsDescHeaderAttribute(in_attribute))
        {
            GetDescHeaderAttr(in_attribute, out_value, out_stringLength);
        }
        else if (Info().IsDescHandleAttribute(in_attribute))
        {
            GetDescHandleAttr(in_attribute, out_value);
        }
        else
        {
            CriticalSectionGuard guard(m_lock);
            // The lock stays held through the copy, so the value cannot be replaced while it is
            // written to the buffer.
            ExtractAttrData(m_warningListener, *GetAttributeData(in_attribute), in_bufferLength, out_value, out_stringLength);
        }
    }

    // Serves values of the local set and the data store. Descriptor attributes are not routed to
    // their descriptors here as they are in GetAttribute.
    uint64_t StatementAttributes::GetNumber(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        return AttributeUtilities::ToUInt64(GetAttributeData(in_attribute));
    }

    // Reads the data store's own rowset property, which is separate from the
    // SQL_ATTR_ROW_ARRAY_SIZE field kept in the application row descriptor.
    uint64_t StatementAttributes::GetStoredRowsetSize()
    {
        CriticalSectionGuard guard(m_lock);
        return AttributeUtilities::ToUInt64(m_statement->GetDSIStatement()->GetProperty(DSI::DSI_STMT_ROWSET_SIZE));
    }

    void StatementAttributes::StoreRowsetSize(uint64_t in_rows)
    {
        CriticalSectionGuard guard(m_lock);
        DSI::IStatement* dsiStatement = m_statement->GetDSIStatement();
        AutoPtr<AttributeData> value(AttributeData::MakeNewUIntNativeAttributeData(in_rows));
        // The data store is asked for a substitute at once, without IsValueSupported. If it
        // answers 500 for 1000 rows, 500 is stored; if it answers null, 1000 is. Unlike in
        // SetAttribute, no warning is posted and the old value is not saved for
        // RevertToSavedSettings.
        AttributeData* substitute = dsiStatement->GetNewSimilarValue(DSI::DSI_STMT_ROWSET_SIZE, value.Get());
        if (substitute != nullptr)
        {
            value.Attach(substitute);
        }
        StoreProperty(m_statement, DSI::DSI_STMT_ROWSET_SIZE, value.Detach());
    }

    // Takes no lock, so callers hold m_lock. The order of the tests decides who answers: the local
    // set, then a mapped property, then a custom property.
    AttributeValue StatementAttributes::GetAttributeData(int in_attribute)
    {
        if (Info().IsNonDSIAttribute(in_attribute))
        {
            AttributeValue value;
            if (!m_values.Find(in_attribute, value))
            {
                KOLVO_THROW(NoDataException(kolvo_wstring(L"AttrValNotFound")));
            }
            return value;
        }
        DSI::DSIStmtPropertyKey key = 0;
        if (MapToProperty(in_attribute, key))
        {
            return m_statement->GetDSIStatement()->GetProperty(key);
        }
        // Custom properties are looked up by the attribute's own number and come last, so a mapped
        // attribute wins over a custom one with the same number.
        if (m_statement->GetDSIStatement()->IsCustomProperty(in_attribute))
        {
            return m_statement->GetDSIStatement()->GetCustomProperty(in_attribute);
        }
        ThrowInvalidAttribute(in_attribute, "GetAttribute");
    }

    void StatementAttributes::SetAttribute(int in_attribute, void* in_value, int in_length)
    {
        ILogger* log = m_statement->GetLog();
        if (log != nullptr && log->GetLogLevel() >= LOG_TRACE)
        {
            log->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, "SetAttribute");
        }
        const uintptr_t bits = reinterpret_cast<uintptr_t>(in_value);
        // Only switching asynchronous execution on needs this test; switching it off passes even
        // when the data source reports SQL_AM_NONE. It comes before the lock and before anything
        // is stored.
        if (in_attribute == SQL_ATTR_ASYNC_ENABLE && bits == SQL_ASYNC_ENABLE_ON)
        {
            const AttributeValue mode = m_statement->GetParentConnection()->GetInfo(SQL_ASYNC_MODE);
            if (mode == nullptr || mode->GetUIntNativeValue() == SQL_AM_NONE)
            {
                KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"SetAsyncEnabNotSupported")));
            }
        }
        // Tested before the routing below, so that a read-only descriptor handle gets the
        // diagnostic for automatic descriptors rather than the internal error that
        // SetDescHandleAttr would raise.
        if (Info().IsReadOnlyAttribute(in_attribute))
        {
            if (Info().IsDescHandleAttribute(in_attribute))
            {
                KOLVO_THROW(ErrorException(DIAG_INVALID_USE_OF_AUTO_DSCPTR, ODBC_ERROR, kolvo_wstring(L"CannotSetImpDescHandle")));
            }
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, kolvo_wstring(L"CannotSetReadOnlyAttr")));
        }
        // Both kinds of descriptor attribute return from here without taking m_lock and without
        // NotifyAttributeChanged; checking the value is left to the descriptor or to
        // SetDescHandleAttr.
        if (Info().IsDescHeaderAttribute(in_attribute))
        {
            SetDescHeaderAttr(in_attribute, in_value);
            return;
        }
        if (Info().IsDescHandleAttribute(in_attribute))
        {
            SetDescHandleAttr(in_attribute, in_value);
            return;
        }
        CriticalSectionGuard guard(m_lock);
        DSI::IStatement* dsiStatement = m_statement->GetDSIStatement();
        if (in_attribute == SQL_ATTR_ENABLE_AUTO_IPD)
        {
            const AttributeValue autoIpd = GetAutoIpdProperty(m_statement);
            // Without the connection's property even switching the automatic IPD off fails,
            // because there is nothing to check the request against.
            if (autoIpd == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"ObtainCheckingConnAttrFailed")));
            }
            // With the property at 0, a request for SQL_TRUE is refused and SQL_FALSE goes
            // through; with the property at 1 both do.
            if (bits == SQL_TRUE && autoIpd->GetUIntNativeValue() == 0)
            {
                KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"AutoPopIpdNotSupported")));
            }
        }

        AttributeType type = ATTR_UINT_NATIVE;
        // The type tells MakeNewAttrData how to read in_value, so it is settled first. The
        // starting ATTR_UINT_NATIVE is not used as a fallback: both accepted branches replace it
        // and the last one throws.
        if (Info().IsStatementAttribute(in_attribute))
        {
            type = Info().GetAttributeType(in_attribute);
        }
        else if (dsiStatement->IsCustomProperty(in_attribute))
        {
            type = dsiStatement->GetCustomPropertyType(in_attribute);
        }
        else
        {
            ThrowInvalidAttribute(in_attribute, "SetAttribute");
        }
        // Owned here until one of the branches hands it on, so the throws below free it.
        AutoPtr<AttributeData> data(MakeNewAttrData(in_value, type, in_length));

        DSI::DSIStmtPropertyKey key = 0;
        if (Info().IsNonDSIAttribute(in_attribute))
        {
            if (!IsValueSupported(in_attribute, data.Get()))
            {
                // An unsupported cursor type is not an error. Asking for SQL_CURSOR_STATIC leaves
                // the held SQL_CURSOR_FORWARD_ONLY in place, posts a warning and returns without
                // telling listeners.
                if (in_attribute != SQL_ATTR_CURSOR_TYPE)
                {
                    ThrowInvalidValue();
                }
                m_warningListener->PostWarning(DIAG_OPT_VALUE_CHANGED, ODBC_ERROR, kolvo_wstring(L"OptAttrValChangedWarn"), -1, -1);
                return;
            }
            m_values.Set(in_attribute, data.Detach());
            if (in_attribute == SQL_ATTR_ASYNC_ENABLE)
            {
                // An atomic flag: a set from the connection takes no API lock,
                // which a statement's call may hold for as long as it waits.
                m_statement->SetAsyncEnabled(bits == SQL_ASYNC_ENABLE_ON);
            }
        }
        else if (MapToProperty(in_attribute, key))
        {
            // There are three outcomes: a supported value is stored as given; an unsupported one
            // is replaced by the data store's nearest offer if the attribute is modifiable;
            // otherwise the set is refused and the property keeps its value.
            if (dsiStatement->IsValueSupported(key, data.Get()))
            {
                StoreProperty(m_statement, key, data.Detach());
            }
            else
            {
                if (!Info().IsModifiableAttribute(in_attribute))
                {
                    ThrowInvalidValue();
                }
                AutoPtr<AttributeData> similar(dsiStatement->GetNewSimilarValue(key, data.Get()));
                if (similar.IsNull())
                {
                    ThrowInvalidValue();
                }
                data.Reset();
                // Saved before StoreProperty replaces it, and as a clone because the data store
                // owns the original. If the property holds 1, the application asks for 7 and the
                // data store offers 5, then 1 is saved, 5 is stored and RevertToSavedSettings can
                // bring 1 back.
                m_savedValues.TakeOwnership(in_attribute, dsiStatement->GetProperty(key)->Clone());
                m_warningListener->PostWarning(DIAG_OPT_VALUE_CHANGED, ODBC_ERROR, kolvo_wstring(L"OptAttrValChangedWarn"), -1, -1);
                StoreProperty(m_statement, key, similar.Detach());
            }
        }
        else
        {
            // No support check is made and no substitute is asked for here; judging a custom value
            // is left to the data store.
            dsiStatement->SetCustomProperty(in_attribute, data.Detach());
        }
        // Listeners get the arguments of the call, even when a substitute was stored in place of
        // the value.
        NotifyAttributeChanged(in_attribute, in_value, in_length);
    }

    // These attributes are other names for descriptor header fields, and one field serves several
    // of them: SQL_DESC_ARRAY_STATUS_PTR is the row operation array in the ARD, the parameter
    // operation array in the APD, the row status array in the IRD and the parameter status array
    // in the IPD. The descriptor is looked up on each call, since SetDescHandleAttr can exchange
    // the ARD and APD.
    Descriptor* StatementAttributes::GetHeaderDescriptor(int in_attribute, short& out_field) const
    {
        switch (in_attribute)
        {
            case SQL_ATTR_ROW_BIND_TYPE:
                out_field = SQL_DESC_BIND_TYPE;
                return m_statement->GetARD();
            case SQL_ATTR_ROW_BIND_OFFSET_PTR:
                out_field = SQL_DESC_BIND_OFFSET_PTR;
                return m_statement->GetARD();
            case SQL_ATTR_ROW_OPERATION_PTR:
                out_field = SQL_DESC_ARRAY_STATUS_PTR;
                return m_statement->GetARD();
            case SQL_ATTR_ROW_ARRAY_SIZE:
                out_field = SQL_DESC_ARRAY_SIZE;
                return m_statement->GetARD();
            case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
                out_field = SQL_DESC_BIND_OFFSET_PTR;
                return m_statement->GetAPD();
            case SQL_ATTR_PARAM_BIND_TYPE:
                out_field = SQL_DESC_BIND_TYPE;
                return m_statement->GetAPD();
            case SQL_ATTR_PARAM_OPERATION_PTR:
                out_field = SQL_DESC_ARRAY_STATUS_PTR;
                return m_statement->GetAPD();
            case SQL_ATTR_PARAMSET_SIZE:
                out_field = SQL_DESC_ARRAY_SIZE;
                return m_statement->GetAPD();
            case SQL_ATTR_PARAM_STATUS_PTR:
                out_field = SQL_DESC_ARRAY_STATUS_PTR;
                return m_statement->GetIPD();
            case SQL_ATTR_PARAMS_PROCESSED_PTR:
                out_field = SQL_DESC_ROWS_PROCESSED_PTR;
                return m_statement->GetIPD();
            case SQL_ATTR_ROW_STATUS_PTR:
                out_field = SQL_DESC_ARRAY_STATUS_PTR;
                return m_statement->GetIRD();
            case SQL_ATTR_ROWS_FETCHED_PTR:
                out_field = SQL_DESC_ROWS_PROCESSED_PTR;
                return m_statement->GetIRD();
            default:
                ThrowInternalInvalidAttribute(in_attribute);
        }
    }

    void StatementAttributes::GetDescHeaderAttr(int in_attribute, void* out_value, int* out_stringLength)
    {
        short field = 0;
        Descriptor* descriptor = GetHeaderDescriptor(in_attribute, field);
        descriptor->GetHeaderField(field, out_value, out_stringLength);
    }

    void StatementAttributes::SetDescHeaderAttr(int in_attribute, void* in_value)
    {
        short field = 0;
        Descriptor* descriptor = GetHeaderDescriptor(in_attribute, field);
        // For these two fields the descriptor takes the address of a 64-bit number, while the ODBC
        // call carries the number in the pointer itself. An array size of 10 arrives as the
        // pointer value 10 and goes on as the address of a local holding 10. The other fields are
        // pointers and go on unchanged.
        if (field == SQL_DESC_BIND_TYPE || field == SQL_DESC_ARRAY_SIZE)
        {
            uint64_t number = reinterpret_cast<uintptr_t>(in_value);
            descriptor->SetHeaderField(field, &number);
            return;
        }
        descriptor->SetHeaderField(field, in_value);
    }

    void StatementAttributes::GetDescHandleAttr(int in_attribute, void* out_value)
    {
        const Descriptor* descriptor = nullptr;
        switch (in_attribute)
        {
            case SQL_ATTR_APP_ROW_DESC:
                descriptor = m_statement->GetARD();
                break;
            case SQL_ATTR_APP_PARAM_DESC:
                descriptor = m_statement->GetAPD();
                break;
            case SQL_ATTR_IMP_ROW_DESC:
                descriptor = m_statement->GetIRD();
                break;
            case SQL_ATTR_IMP_PARAM_DESC:
                descriptor = m_statement->GetIPD();
                break;
            default:
                ThrowInternalInvalidAttribute(in_attribute);
        }
        // A null buffer is accepted and nothing is written, but an identifier without a case has
        // already thrown by then.
        if (out_value != nullptr)
        {
            void* handle = descriptor->GetHandle();
            // Copied bytewise, so the application's buffer need not be aligned for a pointer.
            memcpy(out_value, &handle, sizeof(handle));
        }
    }

    void StatementAttributes::SetDescHandleAttr(int in_attribute, void* in_value)
    {
        // The implementation descriptors can be read through GetDescHandleAttr but not exchanged,
        // so only the two application descriptors pass.
        if (in_attribute != SQL_ATTR_APP_ROW_DESC && in_attribute != SQL_ATTR_APP_PARAM_DESC)
        {
            ThrowInternalInvalidAttribute(in_attribute);
        }
        const bool isRow = (in_attribute == SQL_ATTR_APP_ROW_DESC);
        AppDescriptor* descriptor = nullptr;
        // Held until the statement has taken it up: its free meanwhile is
        // refused, so that a free finds every statement that uses it.
        HandleUse<AppDescriptor> held;
        // A null handle puts the statement back on its own implicit descriptor. That one belongs
        // to the statement, so it needs neither the lookup nor the checks below.
        if (in_value == nullptr)
        {
            descriptor = isRow ? m_statement->GetImplicitARD() : m_statement->GetImplicitAPD();
        }
        else
        {
            held = Driver::GetDriver()->UseAppDescriptor(in_value);
            descriptor = held.Get();
            if (descriptor == nullptr)
            {
                // Not the handle of a live application descriptor.
                ThrowInvalidValue();
            }
            // An explicitly allocated descriptor may be shared by several statements, but only by
            // those of the connection it was allocated on.
            if (descriptor->IsExplicit())
            {
                if (descriptor->GetParentConnection() != m_statement->GetParentConnection())
                {
                    KOLVO_THROW(ErrorException(
                        DIAG_INVALID_ATTR_VAL, ODBC_ERROR, kolvo_wstring(L"ExplAppDescHandleNotFromSameConn")));
                }
            }
            else if (isRow ? !m_statement->IsOriginalImplicitARD(descriptor) : !m_statement->IsOriginalImplicitAPD(descriptor))
            {
                // An implicit descriptor is accepted only in the role it was made for on this
                // statement: its original ARD can be set again as the ARD, but not as the APD and
                // not on another statement.
                KOLVO_THROW(
                    ErrorException(DIAG_INVALID_USE_OF_AUTO_DSCPTR, ODBC_ERROR, kolvo_wstring(L"ImplicitAppDescHandleNotOrig")));
            }
        }
        // Despite their names, the two setters also receive the implicit descriptors. `held` is
        // still in scope here and is let go only when the method returns.
        if (isRow)
        {
            m_statement->SetARDExplicitDescriptor(descriptor);
        }
        else
        {
            m_statement->SetAPDExplicitDescriptor(descriptor);
        }
    }

    // Puts back the values that were saved when a substitute was stored in their place, without
    // posting warnings or telling listeners.
    void StatementAttributes::RevertToSavedSettings()
    {
        CriticalSectionGuard guard(m_lock);
        while (!m_savedValues.empty())
        {
            const int attribute = m_savedValues.begin()->first;
            // The loop restarts from the first entry each time, so it ends only because Detach
            // takes the entry out. An entry whose restore throws is therefore gone, while those
            // after it stay saved.
            AutoPtr<AttributeData> saved(m_savedValues.Detach(attribute));
            DSI::DSIStmtPropertyKey key = 0;
            if (Info().IsNonDSIAttribute(attribute))
            {
                // A local attribute is restored only over a value that already exists; a saved
                // entry without one means that the two maps have come apart.
                if (!m_values.Contains(attribute))
                {
                    KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"RevertAttrValueToOrigFailed")));
                }
                m_values.Set(attribute, saved.Detach());
            }
            else if (MapToProperty(attribute, key))
            {
                // Goes through StoreProperty rather than straight to the data store, so that the
                // query timeout and retrieve-data setting kept by the statement go back together
                // with the property.
                StoreProperty(m_statement, key, saved.Detach());
            }
            else
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"RevertAttrValueToOrigFailed")));
            }
        }
    }

    bool StatementAttributes::IsCustomAttribute(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        return m_statement->GetDSIStatement()->IsCustomProperty(in_attribute);
    }

    AttributeType StatementAttributes::GetCustomAttributeType(int in_attribute)
    {
        {
            CriticalSectionGuard guard(m_lock);
            // An attribute that is not custom throws instead of yielding some default type, so a
            // caller that is unsure asks IsCustomAttribute first.
            if (!m_statement->GetDSIStatement()->IsCustomProperty(in_attribute))
            {
                ThrowInvalidAttribute(in_attribute, "GetCustomAttributeType");
            }
        }
        return m_statement->GetDSIStatement()->GetCustomPropertyType(in_attribute);
    }
}
}
