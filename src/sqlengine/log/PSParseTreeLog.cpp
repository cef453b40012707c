/*
 * Writes an indented outline of a parse tree to a log file of its own, and only at debug level or
 * above. The file and level are settled once, before the base log is constructed; a target that
 * does not qualify becomes LOG_OFF rather than an error. A dump checks that level first, then
 * hands the tree to a visitor that is given this log, whose debug lines go out without the usual
 * log prefix.
 */
#include "sqlengine/log/PSParseTreeLog.h"

#include "dsi/log/LogUtilities.h"
#include "platform/KolvoSettingReader.h"
#include "platform/LogFile.h"
#include "sqlengine/log/PSParseTreeLogVisitor.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <filesystem>
#include <system_error>

KOLVO_TRACE_FILE("sqlengine/log/PSParseTreeLog");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::SQLEngine";

        // The working directory, however the setting names it.
        bool IsWorkingDirectory(const std::string& in_directory)
        {
            // Compares the directories themselves, so "." or a symbolic link matches too. A failed
            // lookup yields false instead of throwing, leaving a missing directory to the CanOpen
            // check in ChooseTarget.
            std::error_code error;
            return std::filesystem::equivalent(in_directory, std::filesystem::current_path(error), error);
        }
    }

    PSParseTreeLog::PSParseTreeLog(const kolvo_wstring& in_fileName) : PSParseTreeLog(ChooseTarget(in_fileName))
    {
    }

    PSParseTreeLog::PSParseTreeLog(const Target& in_target) :
        DSILog(in_target.m_path, in_target.m_level, LOG_NAMESPACE)
    {
    }

    PSParseTreeLog::Target PSParseTreeLog::ChooseTarget(const kolvo_wstring& in_fileName)
    {
        // The raw setting is read besides GetLogPath() because an unset directory must turn the
        // log off.
        const std::string directory = KolvoSettingReader::ReadSetting("LogPath");
        std::string fileName;
        SystemPath::ToBytes(in_fileName, fileName);
        // No separator is added here, so GetLogPath() has to end with one.
        const std::string path = KolvoSettingReader::GetLogPath() + fileName;
        Target target = {path, DSI::LogLevelFromSetting(KolvoSettingReader::GetLogLevel())};
        // Returning here means the path of a disabled log is never probed.
        if ((target.m_level < LOG_DEBUG) || directory.empty() || IsWorkingDirectory(directory))
        {
            target.m_level = LOG_OFF;
            return target;
        }
        // The data-store log falls back to standard error when it cannot
        // open its file: the outline must not go there either.
        if (!LogFile::CanOpen(path))
        {
            KOLVO_TRACE("Parse-tree log not writable: %s", path.c_str());
            target.m_level = LOG_OFF;
        }
        return target;
    }

    void PSParseTreeLog::FormatLogLine(
        LogLevel in_level,
        const char* in_namespace,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        std::string& io_line)
    {
        if (LOG_DEBUG != in_level)
        {
            DSILog::FormatLogLine(in_level, in_namespace, in_className, in_functionName, in_format, io_line);
            return;
        }
        // The text is appended verbatim, so a percent sign in it is not expanded at this point.
        io_line += in_format;
        io_line += '\n';
    }

    void PSParseTreeLog::DumpParseTreeToLog(PSParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        if (GetLogLevel() < LOG_DEBUG)
        {
            // The outline costs a line per node, deeper ones wider: only
            // for a log that writes it.
            return;
        }
        PSParseTreeLogVisitor visitor(this);
        visitor.Dump(in_node);
    }
}
}
