#include "typeddata/SqlVarLengthOwnedType.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadata.h"

#include <algorithm>

KOLVO_TRACE_FILE("typeddata/SqlVarLengthOwnedType");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // A buffer of the description's length is made at once up to this size.
        constexpr unsigned int INITIAL_CAPACITY_LIMIT = 256;
        // Up to this length the capacity doubles; beyond it, it is exact.
        constexpr unsigned int DOUBLING_LIMIT = 65535;

        // A new array of the given size, not null even for 0.
        AutoArrayPtr<unsigned char> NewBuffer(unsigned long long in_capacity)
        {
            return AutoArrayPtr<unsigned char>(new unsigned char[in_capacity], in_capacity);
        }
    }

    SqlVarLengthOwnedType::SqlVarLengthOwnedType(SqlTypeMetadata* in_metadata) :
        SqlData(in_metadata),
        m_buffer(NewBuffer(std::min(static_cast<unsigned int>(in_metadata->GetLengthOrIntervalPrecision()),
                                    INITIAL_CAPACITY_LIMIT)))
    {
    }

    SqlVarLengthOwnedType::~SqlVarLengthOwnedType()
    {
    }

    void* SqlVarLengthOwnedType::GetBuffer()
    {
        return m_buffer.Get();
    }

    void SqlVarLengthOwnedType::SetLength(unsigned int in_length)
    {
        if (m_buffer.IsNull() || m_buffer.GetLength() < in_length)
        {
            unsigned long long capacity = in_length;
            if (in_length <= DOUBLING_LIMIT)
            {
                capacity = std::max<unsigned long long>(m_buffer.GetLength(), 1);
                while (capacity < in_length)
                {
                    capacity *= 2;
                }
            }
            m_buffer = NewBuffer(capacity);
        }
        StoreLength(in_length);
    }

    void SqlVarLengthOwnedType::AttachBuffer(unsigned char* in_buffer, unsigned int in_length)
    {
        KOLVO_ENTRANCE();
        (void)in_buffer;
        (void)in_length;
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("AttachBuffer", kolvo_trace_src, __LINE__)));
    }

    void SqlVarLengthOwnedType::SetBuffer(AutoArrayPtr<unsigned char> in_buffer, unsigned int in_length)
    {
        if (in_buffer.Get() == m_buffer.Get())
        {
            // Already ours: only the length changes, and the array must not
            // be freed by the caller's holder too.
            in_buffer.Detach();
        }
        else
        {
            m_buffer = std::move(in_buffer);
        }
        StoreLength(static_cast<unsigned int>(std::min<unsigned long long>(in_length, m_buffer.GetLength())));
    }

    AutoArrayPtr<unsigned char> SqlVarLengthOwnedType::TakeBuffer()
    {
        StoreLength(0);
        return std::move(m_buffer);
    }
}
}
