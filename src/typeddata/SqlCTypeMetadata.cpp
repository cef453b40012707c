/*
 * Holds the state of one C type description, which the factory fills with the defaults of its code
 * after construction.
 */
#include "typeddata/SqlCTypeMetadata.h"

#include "support/BadPrecisionException.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("typeddata/SqlCTypeMetadata");

namespace Kolvo
{
namespace Support
{
    SqlCTypeMetadata::SqlCTypeMetadata(short in_cType, bool in_requiresPrecision) :
        m_cType(in_cType),
        m_fixedCapacity(0),
        m_lengthOrIntervalPrecision(0),
        m_precision(0),
        m_scale(0),
        m_hasFixedCapacity(false),
        m_requiresPrecision(in_requiresPrecision),
        m_isLengthDefault(true),
        m_isPrecisionDefault(true)
    {
    }

    SqlCTypeMetadata::~SqlCTypeMetadata()
    {
    }

    void SqlCTypeMetadata::CheckValidity() const
    {
        // Precision 0 passes, and other types are not checked at all.
        if (m_cType == SQL_C_NUMERIC && m_precision < 0)
        {
            KOLVO_THROW(BadPrecisionException(SupportError(ZV_ERR_PREC_LESS_THAN_ZERO)));
        }
    }

    void SqlCTypeMetadata::SetFixedCapacity(long long in_capacity)
    {
        m_fixedCapacity = in_capacity;
        // No setter turns this off again; the factory, a friend, writes the field directly when a
        // type has no fixed size.
        m_hasFixedCapacity = true;
    }
}
}
