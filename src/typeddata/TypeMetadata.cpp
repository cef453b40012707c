#include "typeddata/TypeMetadata.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("typeddata/TypeMetadata");

namespace Kolvo
{
namespace Support
{
    TypeMetadata::TypeMetadata() :
        m_tdwType(TDW_SQL_NOTYPE),
        m_numPrecRadix(0),
        m_octetLength(0),
        m_encoding(ENC_NONE),
        m_isApproximateNumeric(false),
        m_isBinary(false),
        m_isCharacter(false),
        m_isDatetime(false),
        m_isExactNumeric(false),
        m_isInteger(false),
        m_isInterval(false),
        m_isLOB(false),
        m_isTime(false),
        m_isWideCharacter(false)
    {
    }

    TypeMetadata::~TypeMetadata()
    {
    }

    void TypeMetadata::SetField(short in_fieldId, AutoPtr<AttributeData> in_value)
    {
        KOLVO_ENTRANCE();
        (void)in_fieldId;
        in_value.Reset();
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("TypeMetadata::SetField", kolvo_trace_src, __LINE__)));
    }

    const AttributeData* TypeMetadata::GetField(short in_fieldId) const
    {
        KOLVO_ENTRANCE();
        (void)in_fieldId;
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("TypeMetadata::GetField", kolvo_trace_src, __LINE__)));
    }

    const CustomFieldMap& TypeMetadata::GetCustomFields() const
    {
        static const CustomFieldMap emptyCustomFields;
        return emptyCustomFields;
    }

    void TypeMetadata::ClearTypeFlags()
    {
        SetTypeFlags(0);
    }

    void TypeMetadata::SetTypeFlags(unsigned int in_flags)
    {
        m_isApproximateNumeric = (in_flags & TF_APPROXIMATE_NUMERIC) != 0;
        m_isBinary = (in_flags & TF_BINARY) != 0;
        m_isCharacter = (in_flags & TF_CHARACTER) != 0;
        m_isDatetime = (in_flags & TF_DATETIME) != 0;
        m_isExactNumeric = (in_flags & TF_EXACT_NUMERIC) != 0;
        m_isInteger = (in_flags & TF_INTEGER) != 0;
        m_isInterval = (in_flags & TF_INTERVAL) != 0;
        m_isLOB = (in_flags & TF_LOB) != 0;
        m_isTime = (in_flags & TF_TIME) != 0;
        m_isWideCharacter = (in_flags & TF_WIDE_CHARACTER) != 0;
    }
}
}
