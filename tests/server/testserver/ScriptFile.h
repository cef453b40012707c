// The script file of canned answers. Format, one item per line:
//
//   # comment (also blank lines)
//   match: TEXT            starts an entry for exactly TEXT (blanks after the
//                          colon are skipped, trailing blanks are part of it)
//   regex: EXPR            starts an entry for texts that EXPR (ECMAScript)
//                          matches as a whole
//   columns: NAME TYPE [raw] [table=T] [schema=S], ...
//                          TYPE: a protocol type name (INTEGER, VARCHAR,
//                          TIMESTAMP, DATE, ...); raw: TIMESTAMP cells are
//                          wire values, not "YYYY-MM-DD HH:MM:SS.ffffff" text
//   row: CELL | CELL | ... NULL is a null; \NULL, \| and \\ stand for the texts,
//                          \xHH for the byte HH (hex)
//   error: TEXT            FAILURE with this text as the first response
//   ok                     success without a result set
//   synthetic: ROWS SPEC   ROWS generated rows of SPEC, e.g.
//                          "INTEGER, BIGINT, DOUBLE, VARCHAR(16), TIMESTAMP"
//   database               answered from the database; the faults apply
//   fault: NAME[=VALUE]    a fault for this statement (repeatable)
#pragma once

#include "ScriptedAnswer.h"

#include <string>
#include <vector>

namespace PelloxTest {

// Throws std::invalid_argument naming the line for any mistake.
std::vector<ScriptedAnswer> parseScript(const std::string& text);
std::vector<ScriptedAnswer> loadScriptFile(const std::string& path);

} // namespace PelloxTest
