// The base of the catalog sources whose rows come from a server command:
// the command goes out when the source is made, its answer is a QXResult
// whose cells are read by their position in the answer, and each move is a
// move of that answer.
//
// The command is narrowed only by names that are plain names of the
// server's syntax; any other restriction (a pattern, a quote, a blank) stays
// out of the command, and the catalog filters choose the rows instead.
#ifndef KOLVO_QUILLMARSH_QMSERVERMETADATASOURCE_H
#define KOLVO_QUILLMARSH_QMSERVERMETADATASOURCE_H

#include "catalog/sources/DSIMetadataSource.h"
#include "support/ILogger.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Kolvo
{
namespace Quillmarsh
{
    class QMConnection;
    class QMStatement;
    class QXResult;

    class QMServerMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        ~QMServerMetadataSource() override;

        // Nothing to do: the answer goes with the source.
        void CloseCursor() override {}
        // Direction 2 (next) only.
        bool Move(DSI::DSIDirection in_direction, long long in_offset) override;

        // The command of the tables or columns source: in_command followed,
        // at schema level 2, by the restriction suffix ("s.t", "*.t", and
        // in_schemaPrefix before a schema alone).
        static std::string NarrowedCommand(
            const std::string& in_command,
            const std::string& in_schemaPrefix,
            const DSI::DSIMetadataRestrictions& in_restrictions,
            int in_schemaSupportLevel);
        // A name that can stand in a command as it is: an ASCII letter or
        // underscore, then letters, digits and underscores, 128 at most.
        static bool IsPlainName(const std::string& in_name);

        // The command that was sent.
        const std::string& GetCommand() const { return m_command; }

        // The failures every catalog source of the data store shares:
        // "QMMetadataColumnNotFound" (40003), and
        // "QMResultSetTraverseDirNotSupported" (40003) unless the direction
        // is next.
        [[noreturn]] static void ThrowColumnNotFound();
        static void CheckDirection(DSI::DSIDirection in_direction);

    protected:
        // Sends the command and reads its first response. The statement
        // (null: none) supplies the cancel flag and the query timeout of the
        // wait for the server.
        QMServerMetadataSource(
            Support::ILogger* in_log,
            const DSI::DSIMetadataRestrictions& in_restrictions,
            QMConnection* in_connection,
            const std::string& in_command,
            QMStatement* in_statement);

        QXResult& Answer() { return *m_answer; }
        Support::ILogger* GetLog() { return m_log; }

        // A text cell of the answer's column as wide text, or NULL.
        bool Text(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize);
        // The low 16 bits of an integer cell, or NULL.
        bool SmallInt(unsigned short in_column, Support::SqlData* io_data);
        // A cell written by the answer column's own type.
        bool Typed(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize);

        // The process catalog name as wide text.
        static bool CatalogName(Support::SqlData* io_data, long long in_offset, long long in_maxSize);

    private:
        Support::ILogger* m_log;
        std::string m_command;
        std::unique_ptr<QXResult> m_answer;
    };
}
}

#endif
