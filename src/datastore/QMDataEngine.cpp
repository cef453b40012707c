/*
 * Turns a statement's text or a catalog request into the object that answers it. The engine holds
 * no state but the statement pointer, and both factory methods fetch the log and the connection
 * through it at each call, so they may be called in any order and any number of times. Neither
 * method keeps what it makes.
 */
#include "datastore/QMDataEngine.h"

#include "catalog/sources/DSIEmptyMetadataSource.h"
#include "catalog/sources/DSITableTypeOnlyMetadataSource.h"
#include "datastore/QMCatalogOnlyMetadataSource.h"
#include "datastore/QMColumnsMetadataSource.h"
#include "datastore/QMConnection.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "datastore/QMQueryExecutor.h"
#include "datastore/QMSchemaOnlyMetadataSource.h"
#include "datastore/QMStatement.h"
#include "datastore/QMTablesMetadataSource.h"
#include "datastore/QMTypeInfoMetadataSource.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMDataEngine");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        constexpr const char CLASS_NAME[] = "QMDataEngine";
    }

    // The statement is borrowed: the destructor does not delete it and later calls go through it,
    // so it has to outlive the engine.
    QMDataEngine::QMDataEngine(QMStatement* in_statement) : DSIDataEngine(in_statement), m_statement(in_statement)
    {
        KOLVO_ENTRANCE();
        ILogger* log = m_statement->GetLog();
        if (QMLogs(log, LOG_TRACE))
        {
            log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "QMDataEngine");
        }
    }

    QMDataEngine::~QMDataEngine()
    {
    }

    IQueryExecutor* QMDataEngine::Prepare(const kolvo_wstring& in_sql)
    {
        KOLVO_ENTRANCE();
        ILogger* log = m_statement->GetLog();
        if (QMLogs(log, LOG_TRACE))
        {
            log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "Prepare");
        }
        // The cast is unchecked, so the statement's parent must really be a QMConnection;
        // QMEnvironment::CreateConnection makes that type.
        QMConnection* connection = static_cast<QMConnection*>(m_statement->GetParentConnection());
        // Both flags are ignored by the executor's constructor. Since that constructor also sends,
        // Prepare lasts as long as parsing and sending take.
        return new QMQueryExecutor(log, false, false, connection, QMUTF8FromWide(in_sql), m_statement);
    }

    DSIMetadataSource* QMDataEngine::MakeNewMetadataTable(
        DSIMetadataTableID in_tableId,
        DSIMetadataRestrictions& in_restrictions,
        const kolvo_wstring& /* in_escapeChar */,
        const kolvo_wstring& /* in_identifierQuoteChar */,
        bool /* in_isMetadataID */)
    {
        KOLVO_ENTRANCE();
        ILogger* log = m_statement->GetLog();
        QMConnection* connection = static_cast<QMConnection*>(m_statement->GetParentConnection());
        // Sources that are given the connection and statement can query the server; the others get
        // by on the restrictions alone.
        switch (in_tableId)
        {
            case DSI_TABLES_METADATA:
                return new QMTablesMetadataSource(log, in_restrictions, connection, m_statement);
            case DSI_CATALOGONLY_METADATA:
                return new QMCatalogOnlyMetadataSource(in_restrictions);
            case DSI_SCHEMAONLY_METADATA:
                return new QMSchemaOnlyMetadataSource(log, in_restrictions, connection, m_statement);
            case DSI_TABLETYPEONLY_METADATA:
                return new DSITableTypeOnlyMetadataSource(in_restrictions);
            case DSI_COLUMNS_METADATA:
                return new QMColumnsMetadataSource(log, in_restrictions, connection, m_statement);
            case DSI_TYPE_INFO_METADATA:
                // ODBC 2 and 3 use different codes for the date and time types, so the version is
                // passed along.
                return new QMTypeInfoMetadataSource(in_restrictions, IsODBCVersion3());
            default:
                // An id without a case of its own still yields a source, so the caller need not
                // expect null here.
                return new DSIEmptyMetadataSource(in_restrictions);
        }
    }
}
}
