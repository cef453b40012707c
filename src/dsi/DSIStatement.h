// The default base of a data store's statement: the statement properties
// with their defaults and limits, which values lie within the limits, and
// which value to use instead of one that does not. The data store supplies
// CreateDataEngine. Calls arrive under the statement's API lock, except
// OnCancel, which does nothing here, and the ODBC layer's stores and reads
// of the properties, which come under its statement attribute set's lock,
// also from a set on the connection on another thread. So the properties
// are an AttributeValueMap (a read hands out the value held at that
// moment), and the calls read the query timeout, and the checks of a set
// the limits, from numbers kept at each store.
#ifndef KOLVO_DSI_DSISTATEMENT_H
#define KOLVO_DSI_DSISTATEMENT_H

#include "dsi/interfaces/IStatement.h"
#include "support/AttributeValueMap.h"

#include <atomic>

namespace Kolvo
{
namespace DSI
{
    class DSIStatement : public IStatement
    {
    public:
        // With in_setDefaults, the defaults and limits are stored, all under
        // one lock of the property map.
        DSIStatement(IConnection* in_parentConnection, bool in_setDefaults);
        ~DSIStatement() override;

        DSIStatement(const DSIStatement&) = delete;
        DSIStatement& operator=(const DSIStatement&) = delete;

        // The parent connection's.
        Support::SharedPtr<Support::IMessageSource> GetMessageSource() override;
        Support::IWarningListener* GetWarningListener() override { return m_warningListener; }
        void RegisterWarningListener(Support::IWarningListener* in_listener) override { m_warningListener = in_listener; }
        void ClonePropertyMap(std::map<DSIStmtPropertyKey, Support::AttributeData*>& out_properties) override;
        IDataEngine* CreateDataEngine() override = 0;
        // "CustomPropNotFound".
        Support::AttributeValue GetCustomProperty(int in_key) override;
        Support::AttributeType GetCustomPropertyType(int in_key) override;
        // The parent connection's log.
        Support::ILogger* GetLog() override;
        // The limit the value passes, owned by the caller; null when the
        // value needs no substitute or the limits allow a single value.
        Support::AttributeData* GetNewSimilarValue(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) override;
        IConnection* GetParentConnection() override { return m_parentConnection; }
        // A key not in the map throws "DSIStmtPropNotFound".
        Support::AttributeValue GetProperty(DSIStmtPropertyKey in_key) override;
        bool IsCustomProperty(int /* in_key */) override { return false; }
        // A key without limits (other than retrieve-data and no-scan) throws
        // "DSIStmtPropLimitNotFound".
        bool IsValueSupported(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) override;
        void NotifyCursorNameChange(const Support::kolvo_wstring& /* in_cursorName */) override {}
        // Deletes the value and throws "CustomPropNotFound".
        void SetCustomProperty(int in_key, Support::AttributeData* in_value) override;
        // Takes ownership; no check.
        void SetProperty(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) override;
        // The query timeout stored last, in seconds; for the calls.
        unsigned long long GetQueryTimeout() const { return m_queryTimeout.load(std::memory_order_relaxed); }
        void OnCancel() override {}
        void ClearCancel() override {}
        // From DSI_STMT_QUERY_TIMEOUT.
        void StartCallDeadline(const std::optional<std::chrono::steady_clock::time_point>& in_callStart) override;
        void ClearCallDeadline() override { m_callDeadline = Support::Deadline(); }
        const Support::Deadline& GetCallDeadline() const override { return m_callDeadline; }

    protected:
        void SetDefaultPropertyValuesAndLimitations();

    private:
        struct Limits
        {
            DSIStmtPropertyKey MaximumKey = 0;
            DSIStmtPropertyKey MinimumKey = 0;
            bool HasMaximum = false;          // present and not 0
            unsigned long long Maximum = 0;
            bool HasMinimum = false;          // present
            unsigned long long Minimum = 0;
            bool IsSingleValue = false;       // both present and equal
        };

        // A limit as a number, kept beside the map at each store of its key:
        // the check of every set reads it without taking a share.
        struct LimitNumber
        {
            std::atomic<bool> Present;
            std::atomic<unsigned long long> Value;
        };

        // The limit keys, DSI_STMT_MAX_LENGTH_MAXIMUM to
        // DSI_STMT_ROWSET_SIZE_MINIMUM.
        static const size_t LIMIT_KEY_COUNT = 8;

        Limits GetLimits(DSIStmtPropertyKey in_key);
        // The numbers kept of a value about to be stored under the key.
        void KeepNumbers(DSIStmtPropertyKey in_key, const Support::AttributeValue& in_value);

        Support::AttributeValueMap<DSIStmtPropertyKey> m_properties;
        Support::IWarningListener* m_warningListener;
        IConnection* m_parentConnection;
        Support::Deadline m_callDeadline;
        std::atomic<unsigned long long> m_queryTimeout;
        LimitNumber m_limits[LIMIT_KEY_COUNT];
    };
}
}

#endif
