// The SQL-92 forms the driver writes (and applications send as written)
// that SQLite's grammar lacks, rewritten for SQLite with the same meaning:
//
// - Set operations (UNION [ALL | DISTINCT], EXCEPT, INTERSECT) whose operands
//   are in parentheses, nested, as a subquery or the whole statement, with an
//   ORDER BY or LIMIT of the whole: each parenthesised operand is read
//   through SELECT * FROM (...). INTERSECT binds tighter than UNION and
//   EXCEPT, as in SQL, where SQLite takes them from left to right.
// - Derived column lists, "... AS t(a, b)" after a subquery or a table: a
//   common table expression with those column names inside the derived table.
// - Quantified comparisons "x op ALL | ANY | SOME (subquery)" for =, <>, <,
//   <=, >, >=: IN and NOT IN, or the least or greatest value of the
//   subquery, with SQL's rules (ALL over no rows is true, ANY over no rows
//   false, and a NULL makes an otherwise undecided result unknown). The value
//   on the left stays in the query around, so an aggregate there is that
//   query's.
//
// Anything else is left as it is, its blanks and comments included.
#pragma once

#include <string>

namespace PelloxTest {

// Throws std::invalid_argument naming the form for what SQLite cannot run
// (EXCEPT ALL, INTERSECT ALL, CORRESPONDING, a quantified comparison without
// a value on its left or a subquery on its right). A statement whose
// parentheses do not pair up is returned unchanged.
std::string sql92Dialect(const std::string& sql);

} // namespace PelloxTest
