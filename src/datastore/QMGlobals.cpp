/*
 * Keeps the one catalog name of the process and converts text between wide strings and UTF-8. The
 * three catalog functions reach the same per-process object and take the same lock. FixQMCatalog
 * tests and writes under a single hold of it; a get followed by a set would let two connections
 * both find the name empty and each store its own.
 */
#include "datastore/QMGlobals.h"

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

#include <climits>

KOLVO_TRACE_FILE("datastore/QMGlobals");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        // Readers on other threads (results, catalog sources) copy the name
        // under the lock, so none meets a half-written one.
        struct ProcessCatalog
        {
            CriticalSection m_lock;
            // Empty means that no instance has been fixed yet.
            kolvo_wstring m_name{L""};
        };

        ProcessCatalog& TheCatalog()
        {
            // A forked child starts without one, as it starts without
            // connections.
            static ProcessLocal<ProcessCatalog> s_catalog;
            return s_catalog.Get();
        }
    }

    kolvo_wstring GET_QM_CATALOG()
    {
        ProcessCatalog& catalog = TheCatalog();
        CriticalSectionGuard guard(catalog.m_lock);
        // The copy is made before the guard lets go of the lock.
        return catalog.m_name;
    }

    void SET_QM_CATALOG(const kolvo_wstring& in_catalog)
    {
        ProcessCatalog& catalog = TheCatalog();
        CriticalSectionGuard guard(catalog.m_lock);
        catalog.m_name = in_catalog;
    }

    bool FixQMCatalog(const kolvo_wstring& in_instance, kolvo_wstring& out_current)
    {
        KOLVO_ENTRANCE();
        ProcessCatalog& catalog = TheCatalog();
        CriticalSectionGuard guard(catalog.m_lock);
        // With the name empty, "A" is stored and accepted; "A" again is accepted; "a" is then
        // refused with "A" in out_current. An empty in_instance leaves the name open for the next
        // caller.
        if (catalog.m_name.IsEmpty())
        {
            catalog.m_name = in_instance;
            return true;
        }
        if (catalog.m_name == in_instance)
        {
            return true;
        }
        // Written only on refusal; on success the caller's string is left as it was.
        out_current = catalog.m_name;
        return false;
    }

    kolvo_wstring QMWideFromUTF8(const std::string& in_text)
    {
        // The length is passed on as an int, and a larger size would not survive the cast.
        if (in_text.size() > static_cast<size_t>(INT_MAX))
        {
            KOLVO_THROW(InvalidArgumentException(
                SupportError(ZV_ERR_INVALID_ARG_PARAM), ArgumentErrorParams("in_text", kolvo_trace_src, __LINE__)));
        }
        return kolvo_wstring(reinterpret_cast<const unsigned char*>(in_text.data()), static_cast<int>(in_text.size()), ENC_UTF8);
    }

    std::string QMUTF8FromWide(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }
}
}
