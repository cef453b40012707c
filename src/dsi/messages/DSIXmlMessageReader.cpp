/*
 * Reads the messages of one file in one locale, either into the shared message map or as a single
 * text for the caller. A lookup opens the file on first need, trying two paths in order, and hands
 * it to a parser context that feeds each message to a sink until the sink says stop. The context
 * is kept after a hit for the next lookup, and dropped when the wanted message did not turn up or
 * parsing threw. Because the open attempt is remembered, a dropped context is not built again by
 * the same reader.
 */
#include "dsi/messages/DSIXmlMessageReader.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/messages/MessageLocale.h"
#include "platform/DirectoryUtil.h"
#include "platform/KolvoSettingReader.h"
#include "platform/TextFile.h"
#include "support/Descriptor.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/SystemPath.h"
#include "support/SystemText.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/messages/DSIXmlMessageReader");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::ErrorException;
    using Support::IFile;
    using Support::ILogger;
    using Support::kolvo_wstring;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::DSI";
        const wchar_t* const g_openBrace = L"[";
        const wchar_t* const g_doubleQuote = L"\"";
        const wchar_t* const g_double_doubleQuote = L"\"\"";
        const wchar_t* const g_or = L" or ";
        const wchar_t* const g_DSI = L"DSI";
        const char* const g_pathSeparator = "/";
        const char* const g_underscore = "_";
        const char* const g_xmlSuffix = ".xml";

        // The path in double quotes, a double quote inside it doubled.
        kolvo_wstring QuotePath(kolvo_wstring in_path)
        {
            // Doubling has to come before the outer quotes are added, or those would be doubled as
            // well: a"b becomes "a""b".
            in_path.Replace(kolvo_wstring(g_doubleQuote), kolvo_wstring(g_double_doubleQuote));
            return kolvo_wstring(g_doubleQuote) + in_path + kolvo_wstring(g_doubleQuote);
        }

        // Stores every message passed on the way; stops at the wanted one.
        class GetAllMessagesSink : public ParserContext::MessageSink
        {
        public:
            // Key, prefix and partition are kept by reference or pointer, not copied, so they must
            // outlive the sink. It is meant as a local of one lookup.
            GetAllMessagesSink(
                const kolvo_wstring& in_key, int in_component, const kolvo_wstring* in_prefix, DSIMessagePartition& io_partition) :
                m_key(in_key),
                m_component(in_component),
                m_prefix(in_prefix),
                m_partition(io_partition),
                m_found(false)
            {
            }

            // The return value tells the parser whether to stop. The first text stored for a key
            // wins; a later duplicate changes neither text nor code.
            bool Add(int in_component, const kolvo_wstring& in_key, kolvo_wstring in_text, int in_nativeErrCode) override
            {
                DSIMessageKeyMap& messages = m_partition[in_component];
                if (messages.find(in_key) == messages.end())
                {
                    // Prefixed only when stored, so a cached text carries the prefix once. A null
                    // prefix leaves the text as read.
                    if (m_prefix != nullptr)
                    {
                        in_text = *m_prefix + in_text;
                    }
                    messages.emplace(in_key, DSIMessageEntry(std::move(in_text), in_nativeErrCode));
                }
                // Stands outside the insertion, so the wanted message counts as found even if the
                // map already held it. By now in_text may have been moved from and must not be
                // used.
                if (in_component == m_component && in_key == m_key)
                {
                    m_found = true;
                    return true;
                }
                return false;
            }

            bool IsFound() const { return m_found; }

        private:
            const kolvo_wstring& m_key;
            const int m_component;
            const kolvo_wstring* m_prefix;
            DSIMessagePartition& m_partition;
            bool m_found;
        };

        // Hands the one wanted message out; stores nothing.
        class SingleMessageSink : public ParserContext::MessageSink
        {
        public:
            // Writes straight into the caller's variables, which stay untouched until the wanted
            // message arrives.
            SingleMessageSink(const kolvo_wstring& in_key, int in_component, kolvo_wstring& out_text, int& out_nativeErrCode) :
                m_key(in_key),
                m_component(in_component),
                m_text(out_text),
                m_nativeErrCode(out_nativeErrCode),
                m_done(false)
            {
            }

            bool Add(int in_component, const kolvo_wstring& in_key, kolvo_wstring in_text, int in_nativeErrCode) override
            {
                // m_done keeps the first match: a duplicate behind it cannot overwrite the text
                // already handed out.
                if (m_done || in_component != m_component || !(in_key == m_key))
                {
                    return false;
                }
                m_text = std::move(in_text);
                m_nativeErrCode = in_nativeErrCode;
                m_done = true;
                return true;
            }

        private:
            const kolvo_wstring& m_key;
            const int m_component;
            kolvo_wstring& m_text;
            int& m_nativeErrCode;
            bool m_done;
        };
    }

    // The map of component names is kept as a pointer, so it must outlive the reader, and null is
    // allowed. The locale is normalised once here; the file paths and the key in the message map
    // both use that form.
    DSIXmlMessageReader::DSIXmlMessageReader(
        const kolvo_wstring& in_fileName,
        const std::string& in_locale,
        bool in_componentPrefix,
        const std::map<int, kolvo_wstring>* in_componentNames) :
        m_fileName(in_fileName),
        m_componentNames(in_componentNames),
        m_locale(ToMessageLocale(in_locale)),
        m_componentPrefix(in_componentPrefix),
        m_openAttempted(false)
    {
    }

    DSIXmlMessageReader::~DSIXmlMessageReader()
    {
    }

    std::vector<kolvo_wstring> DSIXmlMessageReader::GetCandidatePaths(bool in_quoted) const
    {
        // The driver's directory; without a driver (a start-up that failed)
        // the directory of the library itself, where the driver's would be.
        // Paths as the system's bytes (see SystemPath), as the setting's are.
        IDriver* const driver = DSIDriverSingleton::GetDSIDriver();
        std::string location;
        Support::SystemPath::ToBytes(
            (driver != nullptr) ? driver->GetDriverLocation() : Support::DirectoryUtil::GetDirectoryPath(), location);
        // Read afresh on each call, but a reader that has settled on its file does not look again;
        // a changed setting takes effect through new readers.
        const std::string directory = Support::KolvoSettingReader::GetErrorMessagesPath(location);
        const std::string fileName = m_fileName.GetAsAnsiString(Support::ENC_UTF8);

        std::vector<kolvo_wstring> paths;
        // Nothing is put between directory and locale, so the directory must already end with a
        // separator. With directory "d/", locale "en-US" and file "F" the paths are
        // "d/en-US/F.xml" and then "d/F_en-US.xml". The order counts, as the first file that opens
        // is used.
        paths.push_back(Support::SystemPath::ToText(directory + m_locale + g_pathSeparator + fileName + g_xmlSuffix));
        paths.push_back(Support::SystemPath::ToText(directory + fileName + g_underscore + m_locale + g_xmlSuffix));
        if (in_quoted)
        {
            for (kolvo_wstring& path : paths)
            {
                path = QuotePath(path);
            }
        }
        return paths;
    }

    // Gives both paths quoted and joined by " or ", for the text that tells the user where a file
    // was expected.
    kolvo_wstring DSIXmlMessageReader::JoinedCandidates() const
    {
        const std::vector<kolvo_wstring> paths = GetCandidatePaths(true);
        return kolvo_wstring::Join(paths.begin(), paths.end(), kolvo_wstring(g_or));
    }

    AutoPtr<IFile> DSIXmlMessageReader::OpenFile()
    {
        KOLVO_ENTRANCE();
        AutoPtr<IFile> file;
        // Also true after a successful open, so a second call returns null instead of starting the
        // file from the beginning again.
        if (m_openAttempted)
        {
            return file;
        }
        const std::vector<kolvo_wstring> paths = GetCandidatePaths(false);
        for (const kolvo_wstring& path : paths)
        {
            int error = 0;
            AutoPtr<Support::TextFile> opened = Support::TextFile::OpenForReading(path, error);
            if (!opened.IsNull())
            {
                // Hands ownership from the TextFile pointer to the IFile pointer; exactly one of
                // them owns the file at a time.
                file.Attach(opened.Detach());
                m_actualPath = QuotePath(path);
                m_openAttempted = true;
                return file;
            }
            ILogger* log = DSIDriverSingleton::GetDriverLog();
            if (log != nullptr && log->GetLogLevel() >= Support::LOG_DEBUG)
            {
                log->LogDebug(
                    LOG_NAMESPACE,
                    "DSIXmlMessageReader",
                    "OpenFile",
                    "Could not open file '%s': %s",
                    path.GetAsAnsiString(Support::ENC_UTF8).c_str(),
                    Support::SystemText::Of(error).c_str());
            }
            if (Support::Descriptor::IsPassingShortage(error))
            {
                // Not kept: the next lookup looks again, from this candidate,
                // which a later one must not win over.
                return file;
            }
        }
        // A file that cannot be found is looked for once, not on every lookup.
        m_openAttempted = true;
        return file;
    }

    // False means that no file could be opened, either for good or, after a passing shortage, only
    // for this lookup. An existing context is used as it is, without touching the file system.
    bool DSIXmlMessageReader::CreateParserContext()
    {
        if (!m_parserContext.IsNull())
        {
            return true;
        }
        AutoPtr<IFile> file = OpenFile();
        if (file.IsNull())
        {
            return false;
        }
        // The context takes over the file, so resetting the context also gives up the file.
        m_parserContext.Attach(new ParserContext(std::move(file), m_componentNames, m_componentPrefix));
        return true;
    }

    // The two results together tell three cases apart: false means no file, true without out_found
    // means the file lacks the message, and true with out_found means the text is now in io_cache.
    bool DSIXmlMessageReader::GetErrorMessage(
        const kolvo_wstring& in_key, int in_component, const kolvo_wstring* in_prefix, DSIMessageMap& io_cache, bool& out_found)
    {
        KOLVO_ENTRANCE();
        out_found = false;
        if (!CreateParserContext())
        {
            return false;
        }
        // Creates the locale's partition if it is missing, and only once a file is open. Callers
        // find the messages under the normalised locale.
        GetAllMessagesSink sink(in_key, in_component, in_prefix, io_cache[m_locale]);
        try
        {
            // Both conditions are needed, since only the sink knows whether the wanted message was
            // the one that came by. The context stays for the next lookup.
            if (m_parserContext->ParseXMLFile(sink) && sink.IsFound())
            {
                out_found = true;
                return true;
            }
        }
        catch (...)
        {
            // A parser interrupted by an exception is not used again. Later calls then find no
            // context and report that there is no file.
            m_parserContext.Reset();
            throw;
        }
        // Read to the end: the file is never opened again.
        m_parserContext.Reset();
        return true;
    }

    // Bypasses the message map and adds no prefix. The result is true even when the file lacks the
    // message, so callers must check the native error code for -1.
    bool DSIXmlMessageReader::GetErrorMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_component, kolvo_wstring& out_text, int& out_nativeErrCode)
    {
        KOLVO_ENTRANCE();
        kolvo_wstring component;
        AppendDSIComponent(component);
        if (!CreateParserContext())
        {
            out_nativeErrCode = -1;
            // Names the locale as the caller wrote it, while the listed paths contain the
            // normalised form.
            out_text = kolvo_wstring(g_openBrace) + component + kolvo_wstring(L"] The error message ") + in_key
                + kolvo_wstring(L" could not be found in the ") + kolvo_wstring(in_locale)
                + kolvo_wstring(L" locale. Check that ") + JoinedCandidates() + kolvo_wstring(L" exist.");
            return false;
        }
        SingleMessageSink sink(in_key, in_component, out_text, out_nativeErrCode);
        try
        {
            if (m_parserContext->ParseXMLFile(sink))
            {
                return true;
            }
        }
        catch (...)
        {
            m_parserContext.Reset();
            throw;
        }
        m_parserContext.Reset();
        out_nativeErrCode = -1;
        // For the key "Foo" and no component name this reads "[DSI]: Error message not found:
        // Foo".
        out_text = kolvo_wstring(g_openBrace) + component + kolvo_wstring(L"]: Error message not found: ") + in_key;
        return true;
    }

    // Appends to io_text without clearing it. The name registered for DSI_ERROR is preferred;
    // "DSI" serves when there is no map or no entry for it.
    void DSIXmlMessageReader::AppendDSIComponent(kolvo_wstring& io_text) const
    {
        if (m_componentNames != nullptr)
        {
            std::map<int, kolvo_wstring>::const_iterator it = m_componentNames->find(Support::DSI_ERROR);
            if (it != m_componentNames->end())
            {
                io_text += it->second;
                return;
            }
        }
        io_text += kolvo_wstring(g_DSI);
    }
}
}
