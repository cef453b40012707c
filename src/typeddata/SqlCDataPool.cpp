/*
 * Recycles C data holders through a locked free list. Get pops a holder, or builds one when the
 * list is empty, and gives it the requested type; Release pushes it back. The borrowed factory
 * serves each new holder and must outlive them.
 */
#include "typeddata/SqlCDataPool.h"

#include "support/CriticalSectionGuard.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/SingletonWrapperT.h"
#include "support/Trace.h"
#include "typeddata/SqlCTypeMetadataFactory.h"

KOLVO_TRACE_FILE("typeddata/SqlCDataPool");

namespace Kolvo
{
namespace Support
{
    ProcessPointer<SqlCDataPool> SqlCDataPool::s_poolInstance;

    namespace
    {
        // Has no built-in fallback: a process pool made before the factory is installed fails
        // here.
        SqlCTypeMetadataFactory& ProcessFactory()
        {
            SqlCTypeMetadataFactory* factory = SingletonWrapperT<SqlCTypeMetadataFactory>::s_instance;
            if (factory == nullptr)
            {
                KOLVO_THROW(InvalidOperationException(
                    SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("SqlCDataPool", kolvo_trace_src, __LINE__)));
            }
            return *factory;
        }
    }

    SqlCDataPool::SqlCDataPool() : SqlCDataPool(ProcessFactory())
    {
    }

    SqlCDataPool::SqlCDataPool(SqlCTypeMetadataFactory& in_factory) : m_factory(&in_factory)
    {
    }

    SqlCDataPool::~SqlCDataPool()
    {
    }

    AutoPtr<SqlCData> SqlCDataPool::Get(short in_cType)
    {
        AutoPtr<SqlCData> data;
        {
            // Test, read and pop share one hold of the lock, so two threads cannot get the same
            // holder.
            CriticalSectionGuard guard(m_lock);
            if (!m_free.empty())
            {
                data.Attach(m_free.back());
                m_free.pop_back();
            }
        }
        // Retyping and building run outside the lock, on a holder no other
        // thread can reach.
        if (data.IsNull())
        {
            data.Attach(new SqlCData(*m_factory, in_cType));
        }
        else
        {
            // Also clears what the last user left, since Release stores the holder as it is.
            data->SetSqlCType(in_cType);
        }
        return data;
    }

    void SqlCDataPool::Release(AutoPtr<SqlCData> in_data)
    {
        // A null in the list would be counted as a holder.
        if (in_data.IsNull())
        {
            return;
        }
        CriticalSectionGuard guard(m_lock);
        m_free.PushBack(std::move(in_data));
    }

    // The count may be outdated once the lock is released on return.
    size_t SqlCDataPool::GetPooledCount()
    {
        CriticalSectionGuard guard(m_lock);
        return m_free.size();
    }
}
}
