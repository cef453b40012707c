// One message file in one locale. It finds its file under the message
// directory (locale folder first, then locale suffix), opens it once in its
// life (a shortage of descriptors or memory is not kept), and reads it
// lazily through a ParserContext: each lookup reads on only until the wanted
// message has passed, storing every message on the way.
#ifndef KOLVO_DSI_DSIXMLMESSAGEREADER_H
#define KOLVO_DSI_DSIXMLMESSAGEREADER_H

#include "dsi/messages/DSIMessageMap.h"
#include "dsi/messages/ParserContext.h"
#include "platform/IFile.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

#include <map>
#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIXmlMessageReader
    {
    public:
        // Opens nothing. The component names are the manager's (borrowed,
        // may be null).
        DSIXmlMessageReader(
            const Support::kolvo_wstring& in_fileName,
            const std::string& in_locale,
            bool in_componentPrefix,
            const std::map<int, Support::kolvo_wstring>* in_componentNames);
        ~DSIXmlMessageReader();

        DSIXmlMessageReader(const DSIXmlMessageReader&) = delete;
        DSIXmlMessageReader& operator=(const DSIXmlMessageReader&) = delete;

        // Reads on into the locale's partition of the map until the message
        // of the component and key is stored (found set) or the file ends
        // (found clear). False when the reader has no file. The prefix, when
        // given, goes before every text stored.
        bool GetErrorMessage(
            const Support::kolvo_wstring& in_key,
            int in_component,
            const Support::kolvo_wstring* in_prefix,
            DSIMessageMap& io_cache,
            bool& out_found);

        // Reads on until this one message, storing nothing. True with the text
        // and code when found; otherwise an explanation and code -1.
        bool GetErrorMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        // The two places the file is looked for, in order: under the
        // message directory, relative to the driver's directory (without a
        // driver, the library's own).
        std::vector<Support::kolvo_wstring> GetCandidatePaths(bool in_quoted) const;

        // The file (only a regular one), on the first call only; none when
        // neither candidate opens. A candidate that cannot be opened for a
        // passing reason (descriptors or memory short) ends the search
        // without counting as a call: the next one searches again.
        Support::AutoPtr<Support::IFile> OpenFile();
        // True when a parser context exists or could be made.
        bool CreateParserContext();
        // The opened file's path in double quotes; null before a file opened.
        const Support::kolvo_wstring& GetActualPath() const { return m_actualPath; }

        void AppendDSIComponent(Support::kolvo_wstring& io_text) const;

        const Support::kolvo_wstring& GetFileName() const { return m_fileName; }
        const std::string& GetLocale() const { return m_locale; }

    private:
        Support::kolvo_wstring JoinedCandidates() const;

        Support::kolvo_wstring m_fileName;
        const std::map<int, Support::kolvo_wstring>* m_componentNames;
        std::string m_locale;
        bool m_componentPrefix;
        Support::AutoPtr<ParserContext> m_parserContext;
        Support::kolvo_wstring m_actualPath;
        bool m_openAttempted;
    };
}
}

#endif
