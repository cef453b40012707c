/*
 * Derives yes-or-no answers about a connection's abilities from groups of its properties, and
 * writes those groups to switch an ability on or off. The queries run inside Read(), which logs
 * any exception and returns a fixed answer. The setters have no such guard, so an exception
 * reaches their caller and may leave a group partly written. A group is written one property at a
 * time with no lock held here, so another thread can see it half changed.
 */
#include "dsi/DSIPropertyUtilities.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIPropertyUtilities");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // A copy: a set on another thread may replace the property.
        kolvo_wstring Text(IConnection* in_connection, DSIConnPropertyKey in_key)
        {
            const AttributeValue value = in_connection->GetProperty(in_key);
            const kolvo_wstring* text = value->GetWStringValue();
            // A null text counts as empty, so HasText() is false for it. The copy is made while
            // the local value still exists, because the pointer comes from that value.
            return (nullptr == text) ? kolvo_wstring() : *text;
        }

        bool HasText(IConnection* in_connection, DSIConnPropertyKey in_key)
        {
            return !Text(in_connection, in_key).IsEmpty();
        }

        void SetText(IConnection* in_connection, DSIConnPropertyKey in_key, const wchar_t* in_text)
        {
            in_connection->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(in_text)));
        }

        void SetUInt32(IConnection* in_connection, DSIConnPropertyKey in_key, unsigned int in_value)
        {
            in_connection->SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value));
        }

        void SetUInt16(IConnection* in_connection, DSIConnPropertyKey in_key, unsigned short in_value)
        {
            in_connection->SetProperty(in_key, AttributeData::MakeNewUInt16AttributeData(in_value));
        }

        // Runs a reader; a failure is logged and answered with in_onFailure.
        template <typename Reader>
        bool Read(IConnection* in_connection, const char* in_function, bool in_onFailure, Reader in_reader)
        {
            try
            {
                return in_reader();
            }
            catch (...)
            {
                // The function name is passed in by the caller, because __func__ at this point
                // would name this helper and not the query that failed.
                ErrorException::LogCurrentException(in_connection->GetLog(), "Kolvo::DSI", "DSIPropertyUtilities", in_function);
                return in_onFailure;
            }
        }
    }

    bool DSIPropertyUtilities::HasCatalogSupport(IConnection* in_connection)
    {
        return Read(in_connection, __func__, false, [in_connection]() {
            // All three conditions must hold, and evaluation stops at the first that fails. A
            // usage property that cannot be read therefore matters only when both texts are
            // present.
            return HasText(in_connection, DSI_CONN_CATALOG_NAME) && HasText(in_connection, DSI_CONN_CATALOG_TERM) &&
                (0 != in_connection->GetProperty(DSI_CONN_CATALOG_USAGE)->GetUInt32Value());
        });
    }

    bool DSIPropertyUtilities::HasSchemaSupport(IConnection* in_connection)
    {
        return Read(in_connection, __func__, false, [in_connection]() {
            return HasText(in_connection, DSI_CONN_SCHEMA_TERM) &&
                (0 != in_connection->GetProperty(DSI_CONN_SCHEMA_USAGE)->GetUInt32Value());
        });
    }

    bool DSIPropertyUtilities::HasStoredProcedureSupport(IConnection* in_connection)
    {
        return Read(in_connection, __func__, false, [in_connection]() {
            // The term alone is not enough: the procedures property must also equal "Y".
            return HasText(in_connection, DSI_CONN_PROCEDURE_TERM) &&
                (Text(in_connection, DSI_CONN_PROCEDURES) == kolvo_wstring(L"Y"));
        });
    }

    bool DSIPropertyUtilities::HasTransactionSupport(IConnection* in_connection)
    {
        return Read(in_connection, __func__, false, [in_connection]() {
            // Any nonzero level counts as support; the query does not tell the levels apart.
            return 0 != in_connection->GetProperty(DSI_CONN_TXN_CAPABLE)->GetUInt16Value();
        });
    }

    bool DSIPropertyUtilities::IsReadOnly(IConnection* in_connection)
    {
        // A failure here answers true, while the other queries answer false: a connection whose
        // state cannot be read is treated as read-only, the more restrictive answer.
        return Read(in_connection, __func__, true, [in_connection]() {
            // Either property is enough, so a data source marked "N" is still read-only while its
            // access mode is 1.
            return Text(in_connection, DSI_CONN_DATA_SOURCE_READ_ONLY).IsEqual(kolvo_wstring(L"Y"), false) ||
                (1 == in_connection->GetProperty(DSI_CONN_ACCESS_MODE)->GetUInt32Value());
        });
    }

    void DSIPropertyUtilities::SetCatalogSupport(IConnection* in_connection, bool in_supported)
    {
        // With false the group becomes "N", an empty term and 0, and HasCatalogSupport() then
        // stops at the empty term. The three belong together and should be changed together.
        SetText(in_connection, DSI_CONN_CATALOG_NAME, in_supported ? L"Y" : L"N");
        SetText(in_connection, DSI_CONN_CATALOG_TERM, in_supported ? L"catalog" : L"");
        SetUInt32(in_connection, DSI_CONN_CATALOG_USAGE, in_supported ? 31 : 0);
    }

    void DSIPropertyUtilities::SetReadOnly(IConnection* in_connection, bool in_readOnly)
    {
        // The access mode is reset in both cases, leaving the data source property to decide.
        // Without this, a connection with mode 1 would still be reported as read-only by
        // IsReadOnly() after a call with false.
        SetUInt32(in_connection, DSI_CONN_ACCESS_MODE, 0);
        SetText(in_connection, DSI_CONN_DATA_SOURCE_READ_ONLY, in_readOnly ? L"Y" : L"N");
    }

    void DSIPropertyUtilities::SetSchemaSupport(IConnection* in_connection, bool in_supported)
    {
        // HasSchemaSupport() reads the term and the usage, and for the usage only asks whether it
        // is nonzero. The name length does not affect that answer, but it goes to 0 with the rest
        // when support is switched off.
        SetText(in_connection, DSI_CONN_SCHEMA_TERM, in_supported ? L"schema" : L"");
        SetUInt32(in_connection, DSI_CONN_SCHEMA_USAGE, in_supported ? 31 : 0);
        SetUInt16(in_connection, DSI_CONN_MAX_SCHEMA_NAME_LEN, in_supported ? 256 : 0);
    }

    void DSIPropertyUtilities::SetStoredProcedureSupport(IConnection* in_connection, bool in_supported)
    {
        // Both values must agree with HasStoredProcedureSupport(): true writes a term and "Y",
        // which it accepts, and false writes an empty term and "N", either of which it rejects.
        SetText(in_connection, DSI_CONN_PROCEDURE_TERM, in_supported ? L"procedure" : L"");
        SetText(in_connection, DSI_CONN_PROCEDURES, in_supported ? L"Y" : L"N");
    }

    void DSIPropertyUtilities::SetTransactionSupport(IConnection* in_connection, unsigned short in_level)
    {
        // The level is stored as given, without a range check. Zero switches support off as far as
        // HasTransactionSupport() is concerned.
        SetUInt16(in_connection, DSI_CONN_TXN_CAPABLE, in_level);
    }
}
}
