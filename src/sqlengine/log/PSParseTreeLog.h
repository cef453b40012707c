// The parse-tree log: one data-store log per prepared statement, into which
// the statement's tree is written as an indented outline, one bare line per
// node. The outline holds every literal of the statement, so it is written
// only when "LogLevel" asks for DEBUG or TRACE, and only into the "LogPath"
// directory: never by default, never into the working directory, never to
// standard error.
#ifndef KOLVO_SQLENGINE_PSPARSETREELOG_H
#define KOLVO_SQLENGINE_PSPARSETREELOG_H

#include "dsi/log/DSILog.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode;

    class PSParseTreeLog : public Kolvo::DSI::DSILog
    {
    public:
        // The file in_fileName in the "LogPath" directory, appended to; the
        // namespace is "Kolvo::SQLEngine". The log stays off unless the
        // settings allow the outline (see above) and the file can be opened.
        explicit PSParseTreeLog(const Kolvo::Support::kolvo_wstring& in_fileName);

        // DEBUG lines are the bare text and a newline; every other level has
        // the data-store log's own line.
        void FormatLogLine(
            Kolvo::Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            std::string& io_line) override;

        // Writes the sub-tree under the node, the node included; nothing is
        // built when the log does not write.
        virtual void DumpParseTreeToLog(PSParseNode* in_node);

    private:
        struct Target
        {
            std::string m_path;
            Kolvo::Support::LogLevel m_level;
        };

        explicit PSParseTreeLog(const Target& in_target);

        // Where and whether to write, from the settings.
        static Target ChooseTarget(const Kolvo::Support::kolvo_wstring& in_fileName);
    };
}
}

#endif
