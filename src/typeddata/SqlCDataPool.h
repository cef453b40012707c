// Keeps released C data holders and lends them out again, retyped, instead
// of building new ones. Shared by every statement of a connection (the
// process pool by the whole process): Get and Release may come from several
// threads; the lock covers only the push and the pop. The pool never
// shrinks; holders are reused last in, first out.
#ifndef KOLVO_TYPEDDATA_SQLCDATAPOOL_H
#define KOLVO_TYPEDDATA_SQLCDATAPOOL_H

#include "support/AutoPtr.h"
#include "support/AutoVector.h"
#include "support/CriticalSection.h"
#include "support/ProcessLocal.h"
#include "typeddata/SqlCData.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadataFactory;

    class SqlCDataPool
    {
    public:
        // The process pool, or null; made and deleted by the process start-up
        // (a forked child's own start-up makes its own).
        static ProcessPointer<SqlCDataPool> s_poolInstance;

        // With the process C type-metadata factory, which must be installed.
        SqlCDataPool();
        explicit SqlCDataPool(SqlCTypeMetadataFactory& in_factory);
        ~SqlCDataPool();

        SqlCDataPool(const SqlCDataPool&) = delete;
        SqlCDataPool& operator=(const SqlCDataPool&) = delete;

        // A holder for the code: a pooled one retyped, else a new one. A code
        // without a C type raises "InvalidArgumentParam" (a popped holder is
        // then lost).
        AutoPtr<SqlCData> Get(short in_cType);

        // Takes the holder back; when the pool cannot grow it stays with the
        // caller and the error passes on.
        void Release(AutoPtr<SqlCData> in_data);

        // Holders waiting in the pool.
        size_t GetPooledCount();

    private:
        AutoVector<SqlCData> m_free;
        CriticalSection m_lock;
        SqlCTypeMetadataFactory* m_factory;
    };
}
}

#endif
