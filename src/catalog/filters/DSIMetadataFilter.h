// The filter of one catalog-function argument: it tests one output column of
// the current row, whose value the metadata source writes into the filter's
// holder, and it hands its argument to the restriction generator.
#ifndef KOLVO_CATALOG_DSIMETADATAFILTER_H
#define KOLVO_CATALOG_DSIMETADATAFILTER_H

#include "catalog/DSIOutputMetadataColumnTag.h"
#include "support/ILogger.h"
#include "support/kolvo_wstring.h"

#include <functional>
#include <string>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class DSIMetadataRestrictionGenerator;

    class DSIMetadataFilter
    {
    public:
        virtual ~DSIMetadataFilter();

        DSIMetadataFilter(const DSIMetadataFilter&) = delete;
        DSIMetadataFilter& operator=(const DSIMetadataFilter&) = delete;

        // The output column the filter tests.
        DSIOutputMetadataColumnTag GetTag() const { return m_tag; }

        // Whether the row whose value the holder carries passes.
        virtual bool Filter() const = 0;

        // Writes the text into the holder and tests it.
        bool Filter(const Support::kolvo_wstring& in_value);

        // The holder the source writes the row's value into; owned by the filter.
        virtual Support::SqlData* GetSqlData() const = 0;

        // One line describing the filter, at TRACE; never throws.
        virtual void LogFilter(Support::ILogger* in_log) const = 0;

        // Calls the generator's Visit for the filter's own kind.
        virtual void Accept(DSIMetadataRestrictionGenerator* in_generator) const = 0;

    protected:
        explicit DSIMetadataFilter(DSIOutputMetadataColumnTag in_tag) : m_tag(in_tag) {}

        // Writes the line that in_line makes to the trace and to the log,
        // when either takes it; what fails while logging is logged and
        // swallowed.
        static void WriteFilterLine(
            Support::ILogger* in_log, const char* in_className, const std::function<std::string()>& in_line);

        // A null text as "<NULL>", else the text in UTF-8.
        static std::string TextForLog(const Support::kolvo_wstring& in_text);

    private:
        DSIOutputMetadataColumnTag m_tag;
    };
}
}

#endif
