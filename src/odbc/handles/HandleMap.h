// The objects of one kind of handle, by handle value. Every map of the driver
// draws its values from one shared generator, so no two live handles are
// equal whatever their kinds. The map owns no object. A one-entry cache of
// the last hit answers repeated lookups of one handle without a search.
#ifndef KOLVO_ODBC_HANDLEMAP_H
#define KOLVO_ODBC_HANDLEMAP_H

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/HandleGenerator.h"

#include <cstdint>
#include <map>

namespace Kolvo
{
namespace ODBC
{
    template <typename T>
    class HandleMap;

    template <typename T>
    class HandleMap<T*>
    {
    public:
        explicit HandleMap(Support::HandleGenerator<void*>* in_generator) :
            m_generator(in_generator), m_cachedHandle(nullptr), m_cachedObject(nullptr)
        {
        }

        virtual ~HandleMap() {}

        HandleMap(const HandleMap&) = delete;
        HandleMap& operator=(const HandleMap&) = delete;

        // The generator's next value; "TooManyHandles" (HY014) when none is
        // left.
        void* GenerateHandle()
        {
            void* handle = m_generator->GenerateHandle();
            if (handle == nullptr)
            {
                throw Support::ErrorException(
                    Support::DIAG_HANDLE_LIMIT_EXCEEDED, Support::ODBC_ERROR, Support::kolvo_wstring(L"TooManyHandles"));
            }
            return handle;
        }

    protected:
        // Draws a value and enters the object under it.
        void* AddObject(T* in_object)
        {
            Support::CriticalSectionGuard guard(m_lock);
            void* handle = GenerateHandle();
            Enter(handle, in_object);
            return handle;
        }

        // Enters the object under a value drawn before.
        void AddObject(void* in_handle, T* in_object)
        {
            Support::CriticalSectionGuard guard(m_lock);
            Enter(in_handle, in_object);
        }

        // The object, or null (also for null).
        T* MapObject(void* in_handle)
        {
            Support::CriticalSectionGuard guard(m_lock);
            if (in_handle == m_cachedHandle)
            {
                return m_cachedObject;
            }
            typename EntryMap::const_iterator found = m_entries.find(Key(in_handle));
            if (found == m_entries.end())
            {
                return nullptr;
            }
            m_cachedHandle = in_handle;
            m_cachedObject = found->second;
            return found->second;
        }

        // Erases the entry and gives the value back; the object is untouched.
        // A handle the map does not hold is not given back, so removing an
        // entry twice never lets two live handles share a value.
        void RemoveObject(void* in_handle)
        {
            Support::CriticalSectionGuard guard(m_lock);
            if (m_entries.erase(Key(in_handle)) != 0)
            {
                m_generator->RemoveHandle(in_handle);
            }
            m_cachedHandle = nullptr;
            m_cachedObject = nullptr;
        }

    private:
        typedef std::map<uintptr_t, T*> EntryMap;

        static uintptr_t Key(void* in_handle) { return reinterpret_cast<uintptr_t>(in_handle); }

        void Enter(void* in_handle, T* in_object)
        {
            m_entries[Key(in_handle)] = in_object;
            m_cachedHandle = in_handle;
            m_cachedObject = in_object;
        }

        EntryMap m_entries;
        Support::CriticalSection m_lock;
        Support::HandleGenerator<void*>* m_generator;
        void* m_cachedHandle;
        T* m_cachedObject;
    };
}
}

#endif
