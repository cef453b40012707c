// The enumerations and key types shared by the data-store interfaces.
#ifndef KOLVO_DSI_DSITYPES_H
#define KOLVO_DSI_DSITYPES_H

#include "support/ConnectionSetting.h"
#include "support/Variant.h"
#include "support/kolvo_wstring.h"

#include <map>

namespace Kolvo
{
namespace DSI
{
    // Property keys of the driver, environment, connection and statement maps.
    typedef int DSIDriverPropertyKey;
    typedef int DSIEnvPropertyKey;
    typedef int DSIConnPropertyKey;
    typedef int DSIStmtPropertyKey;

    // The direction of IResult::Move; the result sets of this system accept
    // only the next row.
    enum DSIDirection
    {
        DSI_DIR_NEXT = 2
    };

    // The cursor of a result; only forward-only is offered.
    enum DSICursorType
    {
        DSI_FORWARD_ONLY = 0
    };

    // A parameter's direction, with the ODBC numbers.
    enum DSIParameterType
    {
        DSI_PARAM_INPUT = 1,
        DSI_PARAM_INPUT_OUTPUT = 2,
        DSI_PARAM_OUTPUT = 4,
        DSI_PARAM_RETURN_VALUE = 5
    };

    // The nullability of a column or parameter (SQL_DESC_NULLABLE values).
    enum DSINullable
    {
        DSI_NO_NULLS = 0,
        DSI_NULLABLE = 1,
        DSI_NULLABLE_UNKNOWN = 2
    };

    // The outcome of one parameter set of an execution.
    enum DSIParamSetStatus
    {
        DSI_PARAM_SUCCESS = 0,
        DSI_PARAM_SUCCESS_WITH_INFO = 1,
        DSI_PARAM_UNUSED = 2,
        DSI_PARAM_DIAG_UNAVAILABLE = 3,
        DSI_PARAM_ERROR = 4
    };

    // The kind of a result.
    enum DSIResultType
    {
        DSI_ROW_COUNT = 0,
        DSI_RESULT_SET = 1
    };

    // How data supplied at execution reaches a query executor.
    enum DSIPushedParamMode
    {
        DSI_PUSHED_PARAM_GATHERED = 0, // all of it before Execute
        DSI_PUSHED_PARAM_STREAMED = 1
    };

    // Which settings a connection dialog offers.
    enum PromptType
    {
        PROMPT_COMPLETE = 0,
        PROMPT_REQUIRED = 1 // the required settings only
    };

    // The catalog result kinds.
    enum DSIMetadataTableID
    {
        DSI_TABLES_METADATA = 0,
        DSI_CATALOGONLY_METADATA = 1,
        DSI_SCHEMAONLY_METADATA = 2,
        DSI_TABLETYPEONLY_METADATA = 3,
        DSI_TABLE_PRIVILEGES_METADATA = 4,
        DSI_COLUMNS_METADATA = 5,
        DSI_COLUMN_PRIVILEGES_METADATA = 6,
        DSI_FOREIGN_KEYS_METADATA = 7,
        DSI_PRIMARY_KEYS_METADATA = 8,
        DSI_SPECIAL_COLUMNS_METADATA = 9,
        DSI_STATISTICS_METADATA = 10,
        DSI_PROCEDURES_METADATA = 11,
        DSI_PROCEDURE_COLUMNS_METADATA = 12,
        DSI_TYPE_INFO_METADATA = 13,
        DSI_CATALOGSCHEMAONLY_METADATA = 14,
        DSI_FUNCTIONS_METADATA = 15,
        DSI_FUNCTION_COLUMNS_METADATA = 16,
        DSI_PSEUDO_COLUMNS_METADATA = 17
    };

    // Connection settings by name, compared without case: the values handed
    // to the data store ...
    typedef std::map<Support::kolvo_wstring, Support::Variant, Support::kolvo_wstring::CaseInsensitiveComparator>
        DSIConnSettingRequestMap;
    // ... and the settings it still wants (owned ConnectionSetting pointers).
    typedef std::map<Support::kolvo_wstring, Support::ConnectionSetting*, Support::kolvo_wstring::CaseInsensitiveComparator>
        DSIConnSettingResponseMap;
}
}

#endif
