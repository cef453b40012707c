/*
 * Binds one application buffer to a C type description that is built, reset and swapped through
 * the borrowed factory, which must outlive the holder.
 */
#include "typeddata/SqlCData.h"

#include "typeddata/SqlCTypeMetadataFactory.h"

namespace Kolvo
{
namespace Support
{
    // Uses the parameter, not m_factory, which is declared last and still unset here.
    SqlCData::SqlCData(SqlCTypeMetadataFactory& in_factory, short in_cType) :
        m_metadata(in_factory.CreateNewSqlCTypeMetadata(in_cType)),
        m_data(nullptr),
        m_dataLength(0),
        m_offset(0),
        m_convertedLength(0),
        m_isNull(false),
        m_isDataNeeded(true),
        m_factory(&in_factory)
    {
    }

    SqlCData::~SqlCData()
    {
    }

    void SqlCData::SetSqlCType(short in_cType)
    {
        // Runs first, so the fields are cleared even if the retyping then throws.
        ClearFields();
        if (in_cType == m_metadata->GetCType())
        {
            m_factory->ResetTypeDefaults(*m_metadata);
        }
        else
        {
            m_factory->ChangeSqlCType(m_metadata, in_cType);
        }
    }

    void SqlCData::ClearFields()
    {
        m_data = nullptr;
        m_offset = 0;
        m_convertedLength = 0;
        m_isNull = false;
        m_isDataNeeded = true;
    }

    long long SqlCData::GetTargetCapacity() const
    {
        // SQL_C_SLONG gives 4 whatever the octet length; SQL_C_CHAR with octet length 20 gives 20.
        return m_metadata->HasFixedCapacity() ? m_metadata->GetFixedCapacity() : m_metadata->GetOctetLength();
    }
}
}
