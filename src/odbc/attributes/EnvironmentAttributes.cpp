/*
 * Holds one environment's attributes and converts between the pointer-sized arguments of ODBC
 * calls and typed AttributeData. A set checks the call order, looks up the type, builds the value
 * and gives it to the data-store environment or to the local set, as the property mapping decides;
 * a get follows the same mapping back. Setting the ODBC version unlocks the other attributes, so
 * it has to come first. Gets and sets run under m_lock.
 */
#include "odbc/attributes/EnvironmentAttributes.h"

#include "dsi/interfaces/IEnvironment.h"
#include "dsi/properties/DSIEnvProperties.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/FunctionSequenceError.h"
#include "odbc/exceptions/NoDataException.h"
#include "support/CriticalSectionGuard.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <cstdint>

KOLVO_TRACE_FILE("odbc/attributes/EnvironmentAttributes");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "EnvironmentAttributes";

        // Byte order makes no difference: ENC_UTF16_LE and ENC_UTF16_BE both give 1. An encoding
        // without a case gives 0 rather than an error, so building the set does not fail on it.
        uint32_t UnicodeTypeOf(EncodingType in_encoding)
        {
            switch (in_encoding)
            {
                case ENC_UTF8:
                    return 2;
                case ENC_UTF16_LE:
                case ENC_UTF16_BE:
                    return 1;
                case ENC_UTF32_LE:
                case ENC_UTF32_BE:
                    return 3;
                default:
                    return 0;
            }
        }
    }

    // The environment is used in the initializer list, so it must not be null, and the pointer is
    // kept, so the environment must outlive this set.
    EnvironmentAttributes::EnvironmentAttributes(Environment* in_environment) :
        Attributes(&in_environment->GetDiagManager()), m_environment(in_environment), m_versionSet(false)
    {
        Initialize();
    }

    void EnvironmentAttributes::Initialize()
    {
        // SQL_ATTR_ODBC_VERSION and SQL_ATTR_OUTPUT_NTS get no starting value here, so reading one
        // that is not mapped to a property ends in NoDataException until it is set.
        m_values.Set(SQL_ATTR_CONNECTION_POOLING, AttributeData::MakeNewUInt32AttributeData(0));
        m_values.Set(SQL_ATTR_CP_MATCH, AttributeData::MakeNewUInt32AttributeData(0));
        m_values.Set(SQL_ATTR_DRIVER_UNICODE_TYPE,
            AttributeData::MakeNewUInt32AttributeData(UnicodeTypeOf(kolvo_wstring::s_driverManagerEncoding)));
        // An attribute can be set only if it has a type here. SQL_ATTR_DRIVER_UNICODE_TYPE has a
        // value but no type, which makes it readable but not settable.
        m_types[SQL_ATTR_CONNECTION_POOLING] = ATTR_UINT32;
        m_types[SQL_ATTR_CP_MATCH] = ATTR_UINT32;
        m_types[SQL_ATTR_ODBC_VERSION] = ATTR_INT32;
        m_types[SQL_ATTR_OUTPUT_NTS] = ATTR_INT32;
    }

    void EnvironmentAttributes::CheckFunctionSequenceError()
    {
        if (!m_versionSet)
        {
            KOLVO_THROW(FunctionSequenceError());
        }
    }

    void EnvironmentAttributes::AttributeChanged(int in_attribute, void* in_value, int in_length)
    {
        SetAttribute(in_attribute, in_value, in_length);
    }

    void EnvironmentAttributes::GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength)
    {
        CriticalSectionGuard guard(m_lock);
        // GetAttributeData takes no lock itself, and the copy into the caller's buffer has to
        // finish before another thread can replace the value.
        ExtractAttrData(m_warningListener, *GetAttributeData(in_attribute), in_bufferLength, out_value, out_stringLength);
    }

    AttributeValue EnvironmentAttributes::GetAttribute(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        return GetAttributeData(in_attribute);
    }

    AttributeValue EnvironmentAttributes::GetAttributeData(int in_attribute)
    {
        if (in_attribute != SQL_ATTR_ODBC_VERSION)
        {
            CheckFunctionSequenceError();
        }
        DSI::DSIEnvPropertyKey key = 0;
        // The mapping is asked before the local set, as in SetAttribute, so a value is looked for
        // where it was stored.
        if (DSI::DSIEnvProperties::GetInstance()->MapEnvAttrKeyToDSIEnvPropKey(in_attribute, key))
        {
            return m_environment->GetDSIEnvironment()->GetProperty(key);
        }
        AttributeValue value;
        if (!m_values.Find(in_attribute, value))
        {
            KOLVO_THROW(NoDataException(kolvo_wstring(L"AttrValNotFound")));
        }
        return value;
    }

    void EnvironmentAttributes::SetAttribute(int in_attribute, void* in_value, int in_length)
    {
        ILogger* log = m_environment->GetLog();
        if (log != nullptr && log->GetLogLevel() >= LOG_TRACE)
        {
            log->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, "SetAttribute");
        }
        CriticalSectionGuard guard(m_lock);
        if (in_attribute != SQL_ATTR_ODBC_VERSION)
        {
            CheckFunctionSequenceError();
        }
        std::map<int, AttributeType>::const_iterator type = m_types.find(in_attribute);
        if (type == m_types.end())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"CannotFindAttrType")));
        }
        if (type->second == ATTR_WSTRING)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"AttrTypeNotSupported")));
        }
        // ODBC passes an integer attribute in the pointer argument itself: a pointer value of 380
        // is the number 380, not an address to read.
        const uint32_t version = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in_value));
        if (in_attribute == SQL_ATTR_ODBC_VERSION && version != SQL_OV_ODBC2 && version != SQL_OV_ODBC3 &&
            version != SQL_OV_ODBC3_80)
        {
            // Refused before anything is stored, so the set and the
            // diagnostics keep agreeing on the version.
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, kolvo_wstring(L"InvalidAttrVal")));
        }
        AttributeData* data = MakeNewAttrData(in_value, type->second, in_length);
        DSI::DSIEnvPropertyKey key = 0;
        if (DSI::DSIEnvProperties::GetInstance()->MapEnvAttrKeyToDSIEnvPropKey(in_attribute, key))
        {
            m_environment->GetDSIEnvironment()->SetProperty(key, data);
        }
        else
        {
            m_values.Set(in_attribute, data);
        }
        if (in_attribute == SQL_ATTR_ODBC_VERSION)
        {
            KOLVO_TRACE("Setting ODBC version to: %u", version);
            if (log != nullptr)
            {
                log->LogInfo(LOG_NAMESPACE, CLASS_NAME, "SetAttribute", "Setting ODBC version to: %u", version);
            }
            m_environment->GetDiagManager().SetODBCVersion(version);
            // Marked only once the value is stored and the diagnostics have the version, so a
            // throw during the first set leaves the other attributes refused.
            m_versionSet = true;
        }
        // Listeners are told last, after the value is in place, and still under m_lock.
        NotifyAttributeChanged(in_attribute, in_value, in_length);
    }
}
}
