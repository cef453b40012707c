/*
 * Holds the value of one parameter while it is passed to the data store. The value object is
 * created from the IPD record's metadata in the constructor, so the record's type must be settled
 * before a source is made. From then on the description is frozen: the setters throw, and only the
 * value, its null state and the record's custom fields can be read. Derived sources reach the
 * bytes through ReadValue.
 */
#include "odbc/descriptor/DataParamSource.h"

#include "dsi/exceptions/BadStateException.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"

KOLVO_TRACE_FILE("odbc/descriptor/DataParamSource");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The value was built to fit the metadata, so changing the type or length afterwards would
        // leave the two in disagreement. The twelve plain setters end here; SetCustomField raises
        // its own key.
        [[noreturn]] void ThrowDuringPushData()
        {
            KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"CannotSetParmSrcAttrDuringPushData")));
        }
    }

    DataParamSource::DataParamSource(ImplParamDescriptorRecord& in_record) :
        ImplParamSource(in_record),
        m_value(in_record.GetConnection().GetSqlDataFactory()->CreateNewSqlData(in_record.GetMetadata())),
        m_inputDefault(false)
    {
    }

    // Defined here, where SqlData.h is included, so that the owned value is deleted with its full
    // type known.
    DataParamSource::~DataParamSource()
    {
    }

    void DataParamSource::SetCaseSensitive(bool)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetIntervalPrecision(int)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetLength(unsigned int)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetName(const kolvo_wstring&)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetParameterType(DSI::DSIParameterType)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetPrecision(short)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetScale(short)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetEncoding(EncodingType)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetNullable(DSI::DSINullable)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetSQLType(short)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetUnnamed(bool)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetUnsigned(bool)
    {
        ThrowDuringPushData();
    }

    void DataParamSource::SetCustomField(short, AutoPtr<AttributeData>) const
    {
        KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"CannotSetParmSrcAttrDuringExecution")));
    }

    AttributeData* DataParamSource::GetCustomField(short in_field) const
    {
        // The record returns a const pointer but the interface asks for a plain one, hence the
        // cast. Treat the result as read-only: it belongs to the parameter's description.
        return const_cast<AttributeData*>(m_record.GetCustomField(in_field));
    }

    bool DataParamSource::IsNull()
    {
        return m_value->IsNull();
    }

    const void* DataParamSource::ReadValue(unsigned int& out_length)
    {
        // On NULL the length keeps whatever the caller had in it, so callers must test the
        // returned pointer before they use the length.
        if (m_value->IsNull())
        {
            return nullptr;
        }
        out_length = m_value->GetLength();
        // The bytes belong to the value object, so the pointer must not be used after this source
        // is destroyed.
        return m_value->GetBuffer();
    }
}
}
