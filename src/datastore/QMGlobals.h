// What the data store's classes share process-wide: the connection keys, the
// log namespace, the catalog name and the UTF-8 text of the server.
//
// The catalog name: the server names one database instance per connection
// and the driver shows it as the one catalog of every result column and
// catalog row. The first connection that connects fixes it; every later
// connection of the process must name the same instance. It is never
// cleared, not even when the last connection closes.
#ifndef KOLVO_QUILLMARSH_QMGLOBALS_H
#define KOLVO_QUILLMARSH_QMGLOBALS_H

#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Quillmarsh
{
    // Connection keys, compared without regard to case.
    constexpr const wchar_t QM_UID_KEY[] = L"UID";
    constexpr const wchar_t QM_PWD_KEY[] = L"PWD";
    constexpr const wchar_t QM_SERVER_KEY[] = L"SERVER";   // host list; wins over Host
    constexpr const wchar_t QM_HOST_KEY[] = L"Host";
    constexpr const wchar_t QM_PORT_KEY[] = L"Port";       // appended to a host list without one
    constexpr const wchar_t QM_DATABASE_KEY[] = L"DATABASE"; // instance; wins over Instance
    constexpr const wchar_t QM_INSTANCE_KEY[] = L"Instance";

    // The namespace every log line of the data store names.
    constexpr const char QM_LOG_NAMESPACE[] = "Kolvo::Quillmarsh";

    // A copy of the process catalog name; empty until a connect succeeded.
    Support::kolvo_wstring GET_QM_CATALOG();
    // Replaces the process catalog name.
    void SET_QM_CATALOG(const Support::kolvo_wstring& in_catalog);
    // In one step under the name's lock: an empty name becomes in_instance.
    // True when the name is (now) in_instance, compared exactly; otherwise
    // false, the name unchanged, and the name in out_current.
    bool FixQMCatalog(const Support::kolvo_wstring& in_instance, Support::kolvo_wstring& out_current);

    // Text of the server's protocol is UTF-8, whatever the application's
    // encoding: instance names, statements, column names, messages.
    Support::kolvo_wstring QMWideFromUTF8(const std::string& in_text);
    std::string QMUTF8FromWide(const Support::kolvo_wstring& in_text);
}
}

#endif
