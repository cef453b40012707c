/*
 * Runs a server command for a catalog call and offers its answer as rows. Construction sends the
 * command and hands the response stream to a QXResult, so a source that exists has been accepted
 * by a host; a failure leaves no source behind. Move then advances that result, and the protected
 * readers take cells of its current row by position. NarrowedCommand and IsPlainName work before
 * the send, deciding which restrictions may enter the command text.
 */
#include "datastore/QMServerMetadataSource.h"

#include "client/PelloxProtobufResultSet.h"
#include "datastore/QMConnection.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "datastore/QMStatement.h"
#include "datastore/QXResult.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMServerMetadataSource");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        constexpr const char CLASS_NAME[] = "QMServerMetadataSource";
        // Counted in bytes, which equals characters here because IsPlainName accepts only
        // single-byte ASCII.
        constexpr size_t MAX_PLAIN_NAME = 128;

        // The restriction's text (UTF-8) when it is a plain name, else "".
        std::string PlainRestriction(const DSIMetadataRestrictions& in_restrictions, DSIOutputMetadataColumnTag in_tag)
        {
            const DSIMetadataRestrictions::const_iterator found = in_restrictions.find(in_tag);
            // An absent restriction and one that is not a plain name both come back empty, so
            // NarrowedCommand treats them alike: neither enters the command.
            if (found == in_restrictions.end())
            {
                return std::string();
            }
            const std::string name = QMUTF8FromWide(found->second);
            return QMServerMetadataSource::IsPlainName(name) ? name : std::string();
        }
    }

    QMServerMetadataSource::QMServerMetadataSource(
        ILogger* in_log,
        const DSIMetadataRestrictions& in_restrictions,
        QMConnection* in_connection,
        const std::string& in_command,
        QMStatement* in_statement) :
        DSIMetadataSource(in_restrictions), m_log(in_log), m_command(in_command)
    {
        KOLVO_ENTRANCE();
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "QMServerMetadataSource", "%s", m_command.c_str());
        }
        std::unique_ptr<PelloxData::PelloxProtobufResultSet> stream(new PelloxData::PelloxProtobufResultSet());
        // The flag is borrowed as a bare pointer while the statement's shared pointer owns it, so
        // the statement must live through the send. Without a statement there is no flag to watch
        // and the limit is a default WaitLimit.
        const std::atomic<bool>* cancel = (nullptr != in_statement) ? in_statement->GetCancelFlag().get() : nullptr;
        const QMStatement::WaitLimit limit = (nullptr != in_statement) ? in_statement->GetWaitLimit() : QMStatement::WaitLimit();
        // False means that no host took the command; a cancel, a timeout or an unreadable first
        // answer leaves SendQuery as an exception instead.
        if (!QMStatement::SendQuery(*in_connection, m_command, *stream, cancel, limit))
        {
            KOLVO_THROW(ErrorException(DIAG_STMT_COMPLETION_UNKNOWN, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnSend")));
        }
        // The result takes ownership of the stream, so the local pointer is empty from here on and
        // the answer lives exactly as long as this source.
        m_answer.reset(new QXResult(m_log, std::move(stream), nullptr));
        m_answer->SetStatement(in_statement);
    }

    QMServerMetadataSource::~QMServerMetadataSource()
    {
    }

    bool QMServerMetadataSource::IsPlainName(const std::string& in_name)
    {
        // An empty name is refused, which lets PlainRestriction use the empty string for "no
        // usable name".
        if (in_name.empty() || (in_name.size() > MAX_PLAIN_NAME))
        {
            return false;
        }
        for (size_t i = 0; i < in_name.size(); ++i)
        {
            const char c = in_name[i];
            // Explicit ASCII ranges keep the test independent of the locale. Bytes of a multi-byte
            // UTF-8 character fall outside them whether char is signed or not.
            const bool letter = ((c >= 'A') && (c <= 'Z')) || ((c >= 'a') && (c <= 'z')) || ('_' == c);
            const bool digit = (c >= '0') && (c <= '9');
            // A digit is accepted from the second position on: "t1" passes, while "1t", "a%" and
            // "a b" fail.
            if (!(letter || ((i > 0) && digit)))
            {
                return false;
            }
        }
        return true;
    }

    std::string QMServerMetadataSource::NarrowedCommand(
        const std::string& in_command,
        const std::string& in_schemaPrefix,
        const DSIMetadataRestrictions& in_restrictions,
        int in_schemaSupportLevel)
    {
        // At a schema level other than 2 the command goes out as given and the restrictions play
        // no part in it.
        if (2 != in_schemaSupportLevel)
        {
            return in_command;
        }
        const std::string schema = PlainRestriction(in_restrictions, DSI_TABLE_SCHEM_COLUMN_TAG);
        const std::string table = PlainRestriction(in_restrictions, DSI_TABLE_NAME_COLUMN_TAG);
        if (!table.empty())
        {
            // With the command "show full tables ", schema s and table t give "show full tables
            // s.t", and table t alone gives "show full tables *.t". A schema that is present but
            // not plain also becomes "*", so the answer may hold more schemas than were asked for.
            return in_command + (schema.empty() ? std::string("*") : schema) + "." + table;
        }
        if (!schema.empty())
        {
            // Reached when the table is absent or not plain: the command then names the schema
            // alone, and the answer may hold more tables than were asked for.
            return in_command + in_schemaPrefix + schema;
        }
        return in_command;
    }

    bool QMServerMetadataSource::Move(DSIDirection in_direction, long long /* in_offset */)
    {
        // The check comes first, so a refused direction raises without moving the answer.
        CheckDirection(in_direction);
        return m_answer->Move(DSI_DIR_NEXT, 0);
    }

    void QMServerMetadataSource::CheckDirection(DSIDirection in_direction)
    {
        if (DSI_DIR_NEXT != in_direction)
        {
            KOLVO_THROW(ErrorException(
                DIAG_STMT_COMPLETION_UNKNOWN, DATASTORE_ERROR, kolvo_wstring(L"QMResultSetTraverseDirNotSupported")));
        }
    }

    void QMServerMetadataSource::ThrowColumnNotFound()
    {
        KOLVO_THROW(ErrorException(DIAG_STMT_COMPLETION_UNKNOWN, DATASTORE_ERROR, kolvo_wstring(L"QMMetadataColumnNotFound")));
    }

    bool QMServerMetadataSource::Text(unsigned short in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        return m_answer->RetrieveDataWCHAR(in_column, io_data, in_offset, in_maxSize);
    }

    bool QMServerMetadataSource::SmallInt(unsigned short in_column, SqlData* io_data)
    {
        // A 16-bit value is read whole, so this reader takes no offset or size from its caller.
        return m_answer->RetrieveDataSMALLINT(in_column, io_data, 0, -1);
    }

    bool QMServerMetadataSource::Typed(unsigned short in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        return m_answer->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }

    bool QMServerMetadataSource::CatalogName(SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        // The name comes from the process-wide setting rather than from the answer, so it is the
        // same for every row.
        return DSITypeUtilities::OutputWVarCharStringData(GET_QM_CATALOG(), io_data, in_offset, in_maxSize);
    }
}
}
