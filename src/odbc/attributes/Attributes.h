// The base of every handle's attribute set: the values that the ODBC layer
// keeps itself, the set's lock, the listeners told of every change, and the
// two conversions between the application's (value, length) arguments and
// an AttributeData. Values of the data store live in its property maps and
// only pass through.
//
// Values are read as the shared values their store hands out (see
// AttributeValueMap), never as pointers into a store: a set on another
// thread may replace a value meanwhile. The set's lock serialises the sets
// (checks, stores and notices) and is taken outside every store's lock.
#ifndef KOLVO_ODBC_ATTRIBUTES_H
#define KOLVO_ODBC_ATTRIBUTES_H

#include "odbc/attributes/IAttributeChangedListener.h"
#include "support/AttributeData.h"
#include "support/AttributeValueMap.h"
#include "support/CriticalSection.h"

#include <functional>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
}

namespace ODBC
{
    // The key "InvalidAttrIdent" of every invalid-identifier error.
    const Support::kolvo_wstring& OdbcErrInvalidAttrIdent();

    class Attributes : public IAttributeChangedListener
    {
    public:
        explicit Attributes(Support::IWarningListener* in_warningListener);
        ~Attributes() override;

        Attributes(const Attributes&) = delete;
        Attributes& operator=(const Attributes&) = delete;

        // Copies the value into the application's buffer.
        virtual void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) = 0;
        // Takes a value from the application's arguments.
        virtual void SetAttribute(int in_attribute, void* in_value, int in_length) = 0;
        virtual void UnregisterListener(IAttributeChangedListener* in_listener);

        // Runs in_catchUp (when given), then adds the listener (once), both
        // under the set's lock: a change on another thread comes wholly
        // before in_catchUp, which may take the set's values, or reaches
        // the listener.
        void RegisterListener(IAttributeChangedListener* in_listener, const std::function<void()>& in_catchUp = nullptr);
        void NotifyAttributeChanged(int in_attribute, void* in_value, int in_length);

        // Writes the value (when out_value is not null) and its length (when
        // out_stringLength is not null). Text goes out as SQLWCHAR text with
        // lengths in bytes; a cut posts 01004 to the listener.
        static void ExtractAttrData(
            Support::IWarningListener* in_listener,
            const Support::AttributeData& in_data,
            int in_bufferLength,
            void* out_value,
            int* out_stringLength);

        // A new value of the type, owned by the caller: integers come by
        // value in the pointer argument; text is SQLWCHAR text whose length
        // is in bytes (SQL_NTS: terminated; a null pointer: the null string).
        static Support::AttributeData* MakeNewAttrData(void* in_value, Support::AttributeType in_type, int in_length);

    protected:
        Support::AttributeValueMap<int> m_values;
        std::vector<IAttributeChangedListener*> m_listeners;
        Support::IWarningListener* m_warningListener;
        Support::CriticalSection m_lock;
    };
}
}

#endif
