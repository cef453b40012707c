/*
 * Turns attribute values from the application's pointer-and-length arguments into typed
 * AttributeData and back, and tells a list of listeners about changes. MakeNewAttrData and
 * ExtractAttrData are static and touch no member, so a derived set calls them around its own
 * storage. Registration, removal and notification share m_listeners and run under m_lock. A
 * derived set may notify while it already holds that lock, so the lock has to be re-entrant.
 */
#include "odbc/attributes/Attributes.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/CriticalSectionGuard.h"
#include "support/IODBCStringConverter.h"
#include "support/Immortal.h"
#include "support/Trace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

KOLVO_TRACE_FILE("odbc/attributes/Attributes");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Either output may be null on its own, so a caller can ask for the length alone. The
        // length is the size of T, not of the caller's buffer: an int32_t reports 4 and a uint64_t
        // reports 8.
        template <typename T>
        void Write(void* out_value, int* out_stringLength, T in_number)
        {
            if (out_value != nullptr)
            {
                // Copying bytes avoids a typed store through the application's pointer, which need
                // not be aligned for T.
                memcpy(out_value, &in_number, sizeof(T));
            }
            if (out_stringLength != nullptr)
            {
                *out_stringLength = static_cast<int>(sizeof(T));
            }
        }
    }

    const kolvo_wstring& OdbcErrInvalidAttrIdent()
    {
        static const Immortal<kolvo_wstring> s_key([] { return new kolvo_wstring(L"InvalidAttrIdent"); });
        return *s_key;
    }

    Attributes::Attributes(IWarningListener* in_warningListener) : m_warningListener(in_warningListener)
    {
    }

    Attributes::~Attributes()
    {
    }

    void Attributes::RegisterListener(IAttributeChangedListener* in_listener, const std::function<void()>& in_catchUp)
    {
        CriticalSectionGuard guard(m_lock);
        if (in_catchUp)
        {
            // Runs before the listener is added, so if it throws the listener stays unregistered.
            // It also runs when the listener is already in the list.
            in_catchUp();
        }
        if (std::find(m_listeners.begin(), m_listeners.end(), in_listener) == m_listeners.end())
        {
            m_listeners.push_back(in_listener);
        }
    }

    void Attributes::UnregisterListener(IAttributeChangedListener* in_listener)
    {
        CriticalSectionGuard guard(m_lock);
        std::vector<IAttributeChangedListener*>::iterator found = std::find(m_listeners.begin(), m_listeners.end(), in_listener);
        // An unknown listener is ignored, so unregistering twice does no harm.
        if (found != m_listeners.end())
        {
            m_listeners.erase(found);
        }
    }

    void Attributes::NotifyAttributeChanged(int in_attribute, void* in_value, int in_length)
    {
        CriticalSectionGuard guard(m_lock);
        // Listeners are called in order of registration with the lock held. A listener must not
        // register or unregister on this set from inside the call, because changing the vector
        // would invalidate the loop's iterators.
        for (IAttributeChangedListener* listener : m_listeners)
        {
            listener->AttributeChanged(in_attribute, in_value, in_length);
        }
    }

    void Attributes::ExtractAttrData(
        IWarningListener* in_listener, const AttributeData& in_data, int in_bufferLength, void* out_value, int* out_stringLength)
    {
        // The type stored in the value decides how many bytes go out, and in_bufferLength counts
        // only for text. An ATTR_INT16 value writes 2 bytes and an ATTR_UINT_NATIVE value 8, so
        // the application's variable must be at least that wide.
        switch (in_data.GetType())
        {
            case ATTR_POINTER:
                Write<uint64_t>(out_value, out_stringLength, in_data.GetPointerValue());
                return;
            case ATTR_WSTRING:
                KolvoWStringHelper::ExtractWStringForODBCReturnValue(*in_data.GetWStringValue(), false,
                    static_cast<wchar_t*>(out_value), static_cast<int32_t>(in_bufferLength), out_stringLength, in_listener, nullptr);
                return;
            case ATTR_INT32:
                Write<int32_t>(out_value, out_stringLength, in_data.GetInt32Value());
                return;
            case ATTR_UINT32:
                Write<uint32_t>(out_value, out_stringLength, in_data.GetUInt32Value());
                return;
            case ATTR_INT16:
                Write<int16_t>(out_value, out_stringLength, in_data.GetInt16Value());
                return;
            case ATTR_UINT16:
                Write<uint16_t>(out_value, out_stringLength, in_data.GetUInt16Value());
                return;
            case ATTR_INT_NATIVE:
                Write<int64_t>(out_value, out_stringLength, in_data.GetIntNativeValue());
                return;
            case ATTR_UINT_NATIVE:
                Write<uint64_t>(out_value, out_stringLength, in_data.GetUIntNativeValue());
                return;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"AttrDataTypeNotRecog")));
        }
    }

    AttributeData* Attributes::MakeNewAttrData(void* in_value, AttributeType in_type, int in_length)
    {
        // For the integer types the pointer argument is itself the number and is never
        // dereferenced. The casts below keep the low bits: 0xFFFFFFFF becomes -1 as ATTR_INT32 and
        // 4294967295 as ATTR_UINT32.
        const uintptr_t bits = reinterpret_cast<uintptr_t>(in_value);
        switch (in_type)
        {
            case ATTR_POINTER:
                return AttributeData::MakeNewPointerAttributeData(bits);
            case ATTR_WSTRING:
            {
                kolvo_wstring text;
                KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_value, in_length, true, text);
                return AttributeData::MakeNewWStringAttributeData(text);
            }
            case ATTR_INT32:
                return AttributeData::MakeNewInt32AttributeData(static_cast<int32_t>(bits));
            case ATTR_UINT32:
                return AttributeData::MakeNewUInt32AttributeData(static_cast<uint32_t>(bits));
            case ATTR_INT16:
                return AttributeData::MakeNewInt16AttributeData(static_cast<int16_t>(bits));
            case ATTR_UINT16:
                return AttributeData::MakeNewUInt16AttributeData(static_cast<uint16_t>(bits));
            case ATTR_INT_NATIVE:
                return AttributeData::MakeNewIntNativeAttributeData(static_cast<long long>(bits));
            case ATTR_UINT_NATIVE:
                return AttributeData::MakeNewUIntNativeAttributeData(static_cast<unsigned long long>(bits));
            default:
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"AttrTypeNotSupported")));
        }
    }
}
}
