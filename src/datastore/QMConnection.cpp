/*
 * Turns the connection settings of an ODBC connection handle into a pool of server sessions and
 * passes query texts to that pool. UpdateConnectionSettings reports what is missing; Connect then
 * checks the log-in, builds the host list, opens sessions in a local pool, reads the server
 * version and fixes the catalog name. Only after the last of these does the pool move into
 * m_hostPool, the member do_query tests to know whether there is a connection. Disconnect and the
 * destructor empty it again. The log is made in the constructor and outlives the pool, so it is
 * there for every step in between.
 */
#include "datastore/QMConnection.h"

#include "client/HostPool.h"
#include "client/LoadBalancingHostPool.h"
#include "client/PelloxProtobufResultSet.h"
#include "client/QXClientException.h"
#include "client/VersionTools.h"
#include "client/net/QXLocalFailure.h"
#include "client/tools/QXException.h"
#include "datastore/QMDriver.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "datastore/QMStatement.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "platform/StepUtilities.h"
#include "support/AutoPtr.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/Immortal.h"
#include "support/MapUtilities.h"
#include "support/SQLState.h"
#include "support/Trace.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

KOLVO_TRACE_FILE("datastore/QMConnection");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        constexpr const char CLASS_NAME[] = "QMConnection";
        // The trailing space belongs to the prefix. This has to stay an array and not become a
        // pointer, because DBMSVersionOf takes the length from sizeof.
        constexpr const char SERVER_LABEL[] = "PelloxServer ";
        // These two labels serve both as the key in the response map and as the label of the
        // entry; each stands for a pair of connection keys of which one is enough.
        constexpr const wchar_t INSTANCE_LABEL[] = L"Instance\\Database";
        constexpr const wchar_t HOST_LABEL[] = L"Host\\Server";

        // Thirteen and eleven asterisks: the masked values of the input and
        // output maps.
        constexpr const char MASK_INPUT[] = "*************";
        constexpr const char MASK_OUTPUT[] = "***********";

        // Names a Variant type number for the settings log. The number is used as an index, so the
        // order of the table must follow the numbering of the types: 3 gives "UINT32", while 10 or
        // a negative number gives "UNKNOWN".
        const char* TypeName(int in_type)
        {
            static const char* const names[] = {
                "WSTRING", "STRING", "UINT16", "UINT32", "UINT64", "INT16", "INT32", "INT64", "NULL", "BOOL",
            };
            return ((in_type >= 0) && (in_type < static_cast<int>(sizeof(names) / sizeof(names[0])))) ? names[in_type]
                                                                                                       : "UNKNOWN";
        }

        // Gives null for a setting that is not there, so that callers can test for presence and
        // value through one pointer.
        const Variant* FindSetting(const wchar_t* in_key, const DSIConnSettingRequestMap& in_settings)
        {
            const Variant* value = nullptr;
            return DSIConnection::GetOptionalSetting(kolvo_wstring(in_key), in_settings, value) ? value : nullptr;
        }

        // Treats a missing setting and an empty one alike, which is how Connect judges the user
        // and the password.
        bool IsEmptyText(const Variant* in_value)
        {
            return (nullptr == in_value) || in_value->GetStringValue().empty();
        }

        // The custom SQLSTATE of a log-in the connection settings refuse; the
        // error carries the general diagnostic state.
        SQLState InvalidAuthorizationState()
        {
            return SQLState::FromString("28000");
        }

        // Wraps one UTF-8 text as the parameter list of an error message, in the wide form
        // ErrorException takes.
        std::vector<kolvo_wstring> OneParameter(const std::string& in_text)
        {
            return std::vector<kolvo_wstring>(1, QMWideFromUTF8(in_text));
        }

        // A server may quote what it was sent: the password never reaches a
        // message or the log.
        std::string WithoutPassword(std::string in_text, const std::string& in_password)
        {
            static constexpr std::string_view MASK = "***";
            // An empty password would be found at every position, and the loop would go on
            // inserting masks without end.
            if (!in_password.empty())
            {
                // The search goes on behind the mask just written, not at its start; otherwise a
                // password such as "*" would be found in its own mask for ever. With the password
                // "ab", the text "xabab" becomes "x***ab", the search resumes at 4, and the result
                // is "x******".
                for (size_t at = in_text.find(in_password); at != std::string::npos; at = in_text.find(in_password, at + MASK.size()))
                {
                    in_text.replace(at, in_password.size(), MASK);
                }
            }
            return in_text;
        }

        // Puts a new required entry without values under a label.
        void RequireLabel(const wchar_t* in_label, DSIConnSettingResponseMap& io_requests)
        {
            // The AutoPtr owns the entry until the map has it: Detach comes after the insertion,
            // so an exception while inserting still frees the entry. From then on the map's holder
            // owns it. An entry that stood under the same label is handed back and deleted here.
            AutoPtr<ConnectionSetting> setting(new ConnectionSetting(SETTING_REQUIRED));
            setting->SetLabel(kolvo_wstring(in_label));
            ConnectionSetting* replaced = MapUtilities::InsertOrUpdate(io_requests, kolvo_wstring(in_label), setting.Get());
            setting.Detach();
            delete replaced;
        }
    }

    ProcessAtomic<int> QMConnection::s_counter;

    // Both levels are 0 until Connect has read a server version. GetLog comes first so that the
    // log file and its number exist from the start. The call of SetConnectionPropertyValues,
    // though virtual, runs this class's version here, since a constructor does not reach overrides
    // of a derived class.
    QMConnection::QMConnection(IEnvironment* in_environment) :
        DSIConnection(in_environment, true), m_timestampFormat(0), m_schemaSupportLevel(0)
    {
        KOLVO_ENTRANCE();
        GetLog();
        LogEntry("QMConnection");
        SetConnectionPropertyValues();
    }

    QMConnection::~QMConnection()
    {
        // The pool goes before the log, so that the sessions and the pool's threads end while the
        // log still exists.
        m_hostPool.reset();
        m_log.Reset();
    }

    namespace
    {
        // Key, SQLGetInfo type, connection attribute, type and value.
        constexpr DSIPropertyDefinition PROPERTY_DEFAULTS[] = {
            DSITextProperty(DSI_CONN_DBMS_NAME, 17, DSI_NO_CODE, "Pellox"),
            // AVG, COUNT, MAX, MIN, SUM, DISTINCT, ALL
            DSINumberProperty(DSI_CONN_AGGREGATE_FUNCTIONS, 169, DSI_NO_CODE, ATTR_UINT32, 127),
            // every numeric function except TRUNCATE
            DSINumberProperty(DSI_CONN_NUMERIC_FUNCTIONS, 49, DSI_NO_CODE, ATTR_UINT32, 8388607),
            // minimum grammar
            DSINumberProperty(DSI_CONN_ODBC_CONFORMANCE, 15, DSI_NO_CODE, ATTR_INT16, 0),
            // CONCAT, LTRIM, LENGTH, LOCATE, RIGHT, RTRIM, SUBSTRING, ASCII, CHAR, SPACE
            DSINumberProperty(DSI_CONN_STRING_FUNCTIONS, 50, DSI_NO_CODE, ATTR_UINT32, 290361),
            DSINumberProperty(DSI_CONN_TIMEDATE_ADD_INTERVALS, 109, DSI_NO_CODE, ATTR_UINT32, 511),
            DSINumberProperty(DSI_CONN_TIMEDATE_DIFF_INTERVALS, 110, DSI_NO_CODE, ATTR_UINT32, 511),
            // all but DAYOFYEAR and CURTIME
            DSINumberProperty(DSI_CONN_TIMEDATE_FUNCTIONS, 52, DSI_NO_CODE, ATTR_UINT32, 32239),
            // DATE and TIMESTAMP literals
            DSINumberProperty(DSI_CONN_DATETIME_LITERALS, 119, DSI_NO_CODE, ATTR_UINT32, 5),
            // IFNULL
            DSINumberProperty(DSI_CONN_SYSTEM_FUNCTIONS, 51, DSI_NO_CODE, ATTR_UINT32, 4),
            // CASE, CAST, NULLIF
            DSINumberProperty(DSI_CONN_SQL92_VALUE_EXPRESSIONS, 165, DSI_NO_CODE, ATTR_UINT32, 11),
            // LOWER, UPPER, SUBSTRING
            DSINumberProperty(DSI_CONN_SQL92_STRING_FUNCTIONS, 164, DSI_NO_CODE, ATTR_UINT32, 14),
            // CURRENT_TIMESTAMP
            DSINumberProperty(DSI_CONN_SQL92_DATETIME_FUNCTIONS, 155, DSI_NO_CODE, ATTR_UINT32, 4),
            // LEFT, RIGHT, INNER
            DSINumberProperty(DSI_CONN_OJ_CAPABILITIES, 115, DSI_NO_CODE, ATTR_UINT32, 35),
            // INNER, LEFT OUTER, RIGHT OUTER
            DSINumberProperty(DSI_CONN_SQL92_RELATIONAL_JOIN_OPERATORS, 161, DSI_NO_CODE, ATTR_UINT32, 336),
            // IS [NOT] NULL, UNIQUE, IN, BETWEEN, comparison; not LIKE
            DSINumberProperty(DSI_CONN_SQL92_PREDICATES, 160, DSI_NO_CODE, ATTR_UINT32, 7430),
            DSINumberProperty(DSI_CONN_CONVERT_FUNCTIONS, 48, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(DSI_CONN_AUTO_IPD, DSI_NO_CODE, 10001, ATTR_UINT32, 0),
            // read only
            DSINumberProperty(DSI_CONN_ACCESS_MODE, DSI_NO_CODE, 101, ATTR_UINT32, 1),
            DSINumberProperty(DSI_CONN_MAX_TABLE_NAME_LEN, 35, DSI_NO_CODE, ATTR_UINT16, 128),
            DSINumberProperty(DSI_CONN_MAX_COLUMN_NAME_LEN, 30, DSI_NO_CODE, ATTR_UINT16, 128),
            DSINumberProperty(DSI_CONN_MAX_CATALOG_NAME_LEN, 34, DSI_NO_CODE, ATTR_UINT16, 128),
            DSITextProperty(DSI_CONN_SPECIAL_CHARACTERS, 94, DSI_NO_CODE, "0123456789"),
            DSINumberProperty(DSI_CONN_CREATE_TABLE, 132, DSI_NO_CODE, ATTR_UINT32, 1),
            DSINumberProperty(DSI_CONN_DROP_TABLE, 141, DSI_NO_CODE, ATTR_UINT32, 1),
            // literals, searched, SELECT INTO
            DSINumberProperty(DSI_CONN_INSERT_STATEMENT, 172, DSI_NO_CODE, ATTR_UINT32, 7),
        };
    }

    const std::vector<DSIPropertyDefinition>& QMConnection::GetPropertyDefaults()
    {
        return PropertyTable<PROPERTY_DEFAULTS>();
    }

    // Replaces the base's defaults by the values of the table, with a value object made afresh for
    // each connection. The server version is not among them, as it is known only after a log-in;
    // Connect sets it.
    void QMConnection::SetConnectionPropertyValues()
    {
        for (const DSIPropertyDefinition& definition : GetPropertyDefaults())
        {
            SetProperty(definition.Key, MakeFixedPropertyValue(definition));
        }
    }

    // Traces the entry into a method. It reaches the log through GetLog, which makes the log if
    // there is none.
    void QMConnection::LogEntry(const char* in_function)
    {
        ILogger* log = GetLog();
        if (QMLogs(log, LOG_TRACE))
        {
            log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, in_function);
        }
    }

    ILogger* QMConnection::GetLog()
    {
        // The test and the creation are not under a lock. That rests on the constructor calling
        // this method first, before another thread can hold the object; afterwards the log stays
        // set until the destructor.
        if (m_log.IsNull())
        {
            // The number is taken before the counter moves on, so the first connection of a
            // process writes to "PelloxODBC_connection_0.log" and the next one to
            // "PelloxODBC_connection_1.log".
            const int number = s_counter++;
            m_log.Attach(new DSILog(kolvo_wstring("PelloxODBC_connection_" + std::to_string(number) + ".log")));
        }
        return m_log.Get();
    }

    // Asks for what Connect will need by adding entries to the response map, and throws nothing of
    // its own for a missing setting. The port is not asked for, because Connect can do without it.
    void QMConnection::UpdateConnectionSettings(
        const DSIConnSettingRequestMap& in_requestMap, DSIConnSettingResponseMap& out_responseMap)
    {
        KOLVO_ENTRANCE();
        LogEntry("UpdateConnectionSettings");
        ILogger* log = GetLog();
        if (QMLogs(log, LOG_TRACE))
        {
            std::ostringstream text;
            GetOutputConnectionSettings(out_responseMap, text);
            text << "\n";
            GetInputConnectionSettings(in_requestMap, text);
            log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "UpdateConnectionSettings", "%s", text.str().c_str());
        }

        const Variant* database = FindSetting(QM_DATABASE_KEY, in_requestMap);
        const Variant* instance = FindSetting(QM_INSTANCE_KEY, in_requestMap);
        // One of the two keys is enough. When both are given DATABASE is the one logged, as it is
        // also the one Connect uses.
        if ((nullptr != database) || (nullptr != instance))
        {
            if (QMLogs(log, LOG_TRACE))
            {
                const std::string name = ((nullptr != database) ? database : instance)->GetStringValue();
                log->LogTrace(
                    QM_LOG_NAMESPACE,
                    CLASS_NAME,
                    "UpdateConnectionSettings",
                    "optional settings : DATABASE Or INSTANCE exists:%s. Thread ID: %s, Process ID%s",
                    name.c_str(),
                    QMThreadIdText().c_str(),
                    QMProcessIdText().c_str());
            }
        }
        else
        {
            if (QMLogs(log, LOG_WARNING))
            {
                log->LogWarning(
                    QM_LOG_NAMESPACE,
                    CLASS_NAME,
                    "UpdateConnectionSettings",
                    "optional settings : DATABASE and INSTANCE don't exist, added to required settings. Thread ID: %s, Process ID%s",
                    QMThreadIdText().c_str(),
                    QMProcessIdText().c_str());
            }
            // Neither key was given, so one entry stands for both; requiring the two keys
            // separately would demand a second name for the same thing.
            RequireLabel(INSTANCE_LABEL, out_responseMap);
        }

        if ((nullptr == FindSetting(QM_SERVER_KEY, in_requestMap)) && (nullptr == FindSetting(QM_HOST_KEY, in_requestMap)))
        {
            RequireLabel(HOST_LABEL, out_responseMap);
        }

        // The user and the password have one key each, with no alternative, so the base class's
        // check can add the entries under the keys themselves.
        VerifyRequiredSetting(kolvo_wstring(QM_PWD_KEY), in_requestMap, out_responseMap, true);
        VerifyRequiredSetting(kolvo_wstring(QM_UID_KEY), in_requestMap, out_responseMap, true);

        if (QMLogs(log, LOG_TRACE))
        {
            std::ostringstream text;
            text << "End of UpdateConnectionSettings:\n";
            GetOutputConnectionSettings(out_responseMap, text);
            log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "UpdateConnectionSettings", "%s", text.str().c_str());
        }
    }

    // The order of the steps matters: what can be refused without a server is checked first, then
    // the sessions are opened, and the process-wide catalog name is touched only once a log-in has
    // succeeded. Until the final move the pool is a local object, so any throw on the way destroys
    // it.
    void QMConnection::Connect(const DSIConnSettingRequestMap& in_settings)
    {
        KOLVO_ENTRANCE();
        LogEntry("Connect");
        ILogger* log = GetLog();
        if (QMLogs(log, LOG_INFO))
        {
            log->LogInfo(
                QM_LOG_NAMESPACE,
                CLASS_NAME,
                "Connect",
                "Process ID: %s Thread ID: %s",
                QMProcessIdText().c_str(),
                QMThreadIdText().c_str());
        }
        if (QMLogs(log, LOG_TRACE))
        {
            std::ostringstream text;
            GetInputConnectionSettings(in_settings, text);
            log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "%s", text.str().c_str());
        }

        // The settings are stored before they are checked, so the base class holds them even when
        // the connect fails further down.
        SetConnectionSettings(in_settings);
        std::map<unsigned int, ConnectionSettingInfo> settingInfo;
        for (const std::pair<const kolvo_wstring, Variant>& setting : in_settings)
        {
            // The size is read before the subscript inserts the new entry, so the settings are
            // numbered 0, 1, 2 and so on in the order of the request map.
            settingInfo[static_cast<unsigned int>(settingInfo.size())] = ConnectionSettingInfo{ setting.first, setting.second };
        }
        SetConnectionSettingInfo(std::move(settingInfo));

        const Variant* user = FindSetting(QM_UID_KEY, in_settings);
        const Variant* password = FindSetting(QM_PWD_KEY, in_settings);
        const Variant* port = FindSetting(QM_PORT_KEY, in_settings);
        const Variant* server = FindSetting(QM_SERVER_KEY, in_settings);
        const Variant* database = FindSetting(QM_DATABASE_KEY, in_settings);
        // Without a user or a password no pool is made and no host is contacted.
        if (IsEmptyText(user) || IsEmptyText(password))
        {
            KOLVO_THROW(ErrorException(
                InvalidAuthorizationState(),
                DATASTORE_ERROR,
                kolvo_wstring(L"ConnectionFailedOnAutentication"),
                OneParameter("Connection Failed On Autentication- Login ID name or Password are missing.")));
        }

        // SERVER wins over HOST; HOST is required only when SERVER is absent.
        std::string hosts = (nullptr != server) ? server->GetStringValue()
                                                : GetRequiredSetting(kolvo_wstring(QM_HOST_KEY), in_settings).GetStringValue();
        std::string instance;
        // DATABASE wins over INSTANCE, and INSTANCE is required only without it. The chosen name
        // serves both as the pool's instance and, further down, as the catalog name.
        if (nullptr != database)
        {
            instance = database->GetStringValue();
            if (QMLogs(log, LOG_TRACE))
            {
                log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "Database %s exists. PID: %s TID: %s",
                    instance.c_str(), QMProcessIdText().c_str(), QMThreadIdText().c_str());
            }
        }
        else
        {
            instance = GetRequiredSetting(kolvo_wstring(QM_INSTANCE_KEY), in_settings).GetStringValue();
            if (QMLogs(log, LOG_TRACE))
            {
                log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "Instance %s exists. PID: %s TID: %s",
                    instance.c_str(), QMProcessIdText().c_str(), QMThreadIdText().c_str());
            }
        }
        hosts = AppendPort(hosts, port);
        // The member keeps the text as it is before NormalizeHostList, with braces and separators
        // as given. It and m_instance are set before any host is tried, so after a failed connect
        // they name the target of that attempt.
        m_hostList = hosts;
        m_instance = instance;

        // Sessions of an earlier connect end before new ones open. The new
        // pool becomes the connection's only when the connect succeeds.
        m_hostPool.reset();
        std::unique_ptr<PelloxData::HostPool> pool(new PelloxData::LoadBalancingHostPool(
            instance, user->GetStringValue(), password->GetStringValue(), getODBCversion()));
        // The pool's threads report their steps on the connecting thread's channel.
        if (void* const channel = StepUtilities::CurrentChannel())
        {
            pool->setStepObserver([channel](const char* in_step) { StepUtilities::SendStepMessageOn(channel, in_step); });
        }

        if (!pool->insertHosts(NormalizeHostList(hosts, log), false))
        {
            // The host list itself is wrong: no log-in was refused.
            KOLVO_THROW(ErrorException(
                DIAG_GENERAL_ERROR, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnWrongParam"), OneParameter(pool->getLastError())));
        }

        // The login timeout bounds the whole connect, each host also being
        // bounded by itself; the time it ran out is reported as such.
        const PelloxData::Deadline login(LoginLimitMs());
        pool->setLoginDeadline(login);
        // Sent before the call that may block, so that a listener learns of the wait while it
        // lasts.
        StepUtilities::SendStepMessage("WaitForLogIn_Connect");
        bool connected = false;
        try
        {
            // There are three outcomes to tell apart: true when the session stands, false when no
            // host could be used, with the reasons in getLastError, and an exception for a refused
            // log-in or a local failure. Exceptions of other types pass to the caller.
            connected = pool->createNewSession();
        }
        catch (const PelloxData::QXClientException& e)
        {
            // A host answered and refused the log-in: its reason tells a
            // mistyped instance or user from a server that is down. Every
            // host shares the credentials, so no other is asked.
            const std::string reason = WithoutPassword(e.what(), password->GetStringValue());
            if (QMLogs(log, LOG_ERROR))
            {
                log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "Exception Raised: Failed to create new session %s",
                    reason.c_str());
            }
            KOLVO_THROW(ErrorException(
                DIAG_INVALID_AUTH_SPEC, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnAutentication"), OneParameter(reason)));
        }
        catch (const PelloxData::QXLocalFailure& e)
        {
            // This process could not make a socket: no host is to blame, and
            // none would do better.
            if (QMLogs(log, LOG_ERROR))
            {
                log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "Failed to create new session: %s",
                    PelloxData::QXException::getDisplayMessage(e).c_str());
            }
            QMStatement::ThrowLocalFailure(e);
        }
        if (!connected)
        {
            // No host could be used: unreachable, silent, or unreadable. The
            // reasons are the driver's own texts, never the server's.
            const std::string reasons = pool->getLastError();
            if (QMLogs(log, LOG_ERROR))
            {
                log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "Failed to create new session");
                log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "%s", reasons.c_str());
            }
            // The same deadline the pool was given decides which error is reported: once it has
            // passed the failure counts as a login timeout, otherwise as hosts that could not be
            // reached.
            if (login.passed())
            {
                KOLVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, DATASTORE_ERROR, kolvo_wstring(L"QMLoginTimeoutExpired")));
            }
            KOLVO_THROW(ErrorException(
                DIAG_UNABLE_TO_ESTABLISH_CONN, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnHosts"), OneParameter(reasons)));
        }

        const std::string serverVersion = pool->getServerVersion();
        SetProperty(DSI_CONN_DBMS_VER, AttributeData::MakeNewWStringAttributeData(QMWideFromUTF8(DBMSVersionOf(serverVersion))));
        // A version text that yields no level does not fail the connect. The exception is logged,
        // and a level not yet assigned keeps the value it had, which is 0 on a first connect.
        try
        {
            m_timestampFormat = PelloxData::VersionTools::getSupportedTimestampFormat(serverVersion);
            m_schemaSupportLevel = PelloxData::VersionTools::getSupportedSchemaSupportFormat(serverVersion);
        }
        catch (const PelloxData::QXException& e)
        {
            if (QMLogs(log, LOG_ERROR))
            {
                log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "PelloxServer version %s",
                    PelloxData::QXException::getDisplayMessage(e).c_str());
            }
        }
        if (QMLogs(log, LOG_INFO))
        {
            log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "PelloxServer version %s", serverVersion.c_str());
        }

        const kolvo_wstring catalog = QMWideFromUTF8(instance);
        kolvo_wstring current;
        // The catalog name belongs to the process and not to this connection, so it can be refused
        // although the log-in worked. The connect then fails, and the throw destroys the local
        // pool with its open sessions.
        if (!FixQMCatalog(catalog, current))
        {
            if (QMLogs(log, LOG_WARNING))
            {
                log->LogWarning(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "new catalog name: %s overrides current catalog name: %s",
                    instance.c_str(), QMUTF8FromWide(current).c_str());
            }
            KOLVO_THROW(ErrorException(DIAG_INVALID_CATALOG_NAME, DATASTORE_ERROR, kolvo_wstring(L"CBEmptyCatalog")));
        }
        if (QMLogs(log, LOG_TRACE))
        {
            log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "Connect", "QM_CATALOG = %s", instance.c_str());
        }
        // Nothing that can fail follows. From here on do_query finds a pool; before this it
        // returns false.
        m_hostPool = std::move(pool);
    }

    int32_t QMConnection::LoginLimitMs()
    {
        const unsigned long long seconds = GetProperty(DSI_CONN_LOGIN_TIMEOUT)->GetUIntNativeValue();
        // The cap is applied before the multiplication so that the product fits 32 bits: INT32_MAX
        // / 1000 is 2147483, so 15 seconds give 15000, while 3000000 seconds give 2147483000. A
        // timeout of 0 stays 0 and means no limit.
        return static_cast<int32_t>(std::min<unsigned long long>(seconds, INT32_MAX / 1000) * 1000);
    }

    IStatement* QMConnection::CreateStatement()
    {
        KOLVO_ENTRANCE();
        LogEntry("CreateStatement");
        return new QMStatement(this);
    }

    // Only the pool goes. The log, the properties and the feature levels stay, and a do_query
    // after this returns false until the next Connect.
    void QMConnection::Disconnect()
    {
        KOLVO_ENTRANCE();
        LogEntry("Disconnect");
        // Otherwise the reconnect thread would go on logging in with the
        // stored credentials.
        m_hostPool.reset();
    }

    bool QMConnection::PromptDialog(
        DSIConnSettingResponseMap& /* in_responseMap */,
        DSIConnSettingRequestMap& io_requestMap,
        void* /* in_parentWindow */,
        PromptType /* in_promptType */)
    {
        KOLVO_ENTRANCE();
        LogEntry("PromptDialog");
        static const wchar_t* const keys[] = {
            QM_UID_KEY, QM_PWD_KEY, QM_SERVER_KEY, QM_DATABASE_KEY, QM_HOST_KEY, QM_PORT_KEY, QM_INSTANCE_KEY,
        };
        for (const wchar_t* key : keys)
        {
            // The subscript adds a key that is missing, so afterwards the map holds every key of
            // the list with an empty text, and a user or password that was there is overwritten.
            io_requestMap[kolvo_wstring(key)] = Variant(kolvo_wstring(L""));
        }
        return false;
    }

    // Only traces the call. A running query is not stopped from here: its waits end through the
    // cancel flag that was passed to do_query.
    void QMConnection::OnCancel()
    {
        KOLVO_ENTRANCE();
        LogEntry("OnCancel");
    }

    // Nothing is kept about a cancel in this class, so there is nothing to clear.
    void QMConnection::ClearCancel()
    {
        KOLVO_ENTRANCE();
        LogEntry("ClearCancel");
    }

    bool QMConnection::do_query(std::string in_query, PelloxData::PelloxProtobufResultSet& io_results)
    {
        // No cancel flag and no limit: this form waits for as long as the host pool does.
        return do_query(std::move(in_query), io_results, nullptr, 0);
    }

    bool QMConnection::do_query(
        std::string in_query, PelloxData::PelloxProtobufResultSet& io_results, const std::atomic<bool>* in_cancel, int32_t in_limitMs)
    {
        KOLVO_ENTRANCE();
        // Before a successful Connect and after Disconnect there is no pool; the answer is then
        // false, not an exception, and the result set is left untouched.
        if (!m_hostPool)
        {
            return false;
        }
        PelloxData::HostPool::FirstFrameWait wait;
        // The flag is handed on as a pointer, not read here, so a cancel set by another thread
        // during the wait is seen. The caller must keep the flag alive until this call returns.
        wait.cancel = in_cancel;
        // The time starts to run here, once for the whole dispatch, and is not renewed for each of
        // the waits.
        wait.deadline = PelloxData::Deadline(in_limitMs);
        wait.step = &StepUtilities::SendStepMessage;
        return m_hostPool->do_query(in_query, io_results, true, wait);
    }

    void QMConnection::GetInputConnectionSettings(const DSIConnSettingRequestMap& in_settings, std::ostringstream& out_text)
    {
        out_text << "PID: " << QMProcessIdText() << " TID: " << QMThreadIdText()
                 << ". input_connectionSettings: num of elements: " << in_settings.size() << "\n";
        for (const std::pair<const kolvo_wstring, Variant>& setting : in_settings)
        {
            out_text << QMUTF8FromWide(setting.first) << "=";
            // The test goes by the key, so a password placed under some other key would be written
            // out as it stands. The mask has a fixed length and does not give away that of the
            // value.
            if (IsSensitiveAttribute(setting.first))
            {
                out_text << MASK_INPUT;
            }
            else
            {
                out_text << setting.second.GetStringValue();
            }
            out_text << "\n";
        }
    }

    // Writes each value as its type name and text, such as "WSTRING:abc, ". For a sensitive key
    // the values are masked but the status is still shown; a null entry has no values and the
    // status -1.
    void QMConnection::GetOutputConnectionSettings(const DSIConnSettingResponseMap& in_settings, std::ostringstream& out_text)
    {
        out_text << "PID: " << QMProcessIdText() << " TID: " << QMThreadIdText()
                 << ". output_connectionSettings: num of elements: " << in_settings.size() << "\n";
        for (const std::pair<const kolvo_wstring, ConnectionSetting*>& setting : in_settings)
        {
            out_text << QMUTF8FromWide(setting.first) << "=";
            if (IsSensitiveAttribute(setting.first))
            {
                out_text << MASK_OUTPUT;
            }
            else if (nullptr != setting.second)
            {
                for (const Variant& value : setting.second->GetValues())
                {
                    out_text << TypeName(value.GetValueType()) << ":" << value.GetStringValue() << ", ";
                }
            }
            out_text << "Status: " << ((nullptr != setting.second) ? static_cast<int>(setting.second->GetStatus()) : -1) << "\n";
        }
    }

    std::string QMConnection::getODBCversion(int in_major, int in_minor, int in_release, int in_build)
    {
        return QMDriver::getODBCversion(in_major, in_minor, in_release, in_build);
    }

    std::string QMConnection::getODBCversion()
    {
        // Connect passes this whole text, label included, to the host pool.
        return "ODBC version: " + QMDriver::getODBCversion();
    }

    std::string QMConnection::AppendPort(const std::string& in_hosts, const Variant* in_port)
    {
        // A colon anywhere in the text counts as a port already given, and the port setting is
        // then ignored: with port 5000, "db1" becomes "db1:5000", but "db1:4000" stays. This runs
        // before the braces are removed, so "{db1}" first becomes "{db1}:5000" and then, in
        // NormalizeHostList, "db1:5000".
        if ((nullptr == in_port) || (std::string::npos != in_hosts.find(':')))
        {
            return in_hosts;
        }
        return in_hosts + ":" + in_port->GetStringValue();
    }

    // Works in two passes: "{db1?db2,db3}" loses its braces and becomes "db1?db2,db3", then the
    // separators are replaced and give "db1;db2;db3". Text that already uses ';' passes unchanged.
    std::string QMConnection::NormalizeHostList(const std::string& in_hosts, ILogger* in_log)
    {
        std::string hosts = in_hosts;
        try
        {
            // The expression is compiled once, on first use, and inside the try block so that a
            // failure to compile is caught as well. The text is assigned only after a pass has
            // succeeded, so after an error the result of the last completed pass is returned.
            static const Immortal<boost::regex> braces([] { return new boost::regex("[\\{\\}]", boost::regex::perl); });
            hosts = boost::regex_replace(hosts, *braces, "");
            static const Immortal<boost::regex> separators([] { return new boost::regex("[?,]", boost::regex::perl); });
            hosts = boost::regex_replace(hosts, *separators, ";");
        }
        catch (const boost::regex_error& e)
        {
            if (QMLogs(in_log, LOG_WARNING))
            {
                in_log->LogWarning(QM_LOG_NAMESPACE, CLASS_NAME, "NormalizeHostList", "hosts string manipulation failed: %s", e.what());
            }
        }
        return hosts;
    }

    std::string QMConnection::DBMSVersionOf(const std::string& in_serverVersion)
    {
        // The terminating zero is not counted, which leaves 13 characters including the space:
        // "PelloxServer 4.1" gives "4.1". A text shorter than the label, even an empty one,
        // compares unequal and is returned as it is.
        const size_t labelLength = sizeof(SERVER_LABEL) - 1;
        if (0 == in_serverVersion.compare(0, labelLength, SERVER_LABEL))
        {
            return in_serverVersion.substr(labelLength);
        }
        return in_serverVersion;
    }
}
}
