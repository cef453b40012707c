/*
 * Gives type descriptions their neutral starting state and the default answers about custom
 * descriptor fields: an empty map, and an exception from both accessors. A derived class with
 * custom fields has to override all three methods together so that map and accessors agree.
 */
#include "typeddata/TypeMetadata.h"

#include "support/ErrorLocation.h"
#include "support/Immortal.h"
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
        m_typeFlags(0)
    {
    }

    TypeMetadata::~TypeMetadata()
    {
    }

    void TypeMetadata::SetField(short in_fieldId, AutoPtr<AttributeData> in_value)
    {
        KOLVO_ENTRANCE();
        (void)in_fieldId;
        // Ownership came in with the call, so the value is released before the throw.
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
        // Built on the first call and shared by every description afterwards, so returning a
        // reference is enough.
        static const Immortal<CustomFieldMap> emptyCustomFields;
        return *emptyCustomFields;
    }
}
}
