/*
 * Rewrites SQL-92 forms for SQLite by parsing the statement into a token tree, changing nodes and
 * writing the tree back as text. The top level goes through translateGroupContent like the content
 * of a group: a query goes to translateQuery, other content to translatePlain. translateQuery
 * regroups set operations and hands their operands on, while translatePlain goes down into the
 * groups and then runs the two rewrites of its own level. Inner levels come first, because those
 * rewrites flatten nodes into generated text that later steps do not look into. A form that cannot
 * be rewritten leaves the whole recursion as std::invalid_argument.
 */
#include "Sql92Dialect.h"

#include "SqlNode.h"
#include "TextTools.h"

#include <map>
#include <stdexcept>

namespace PelloxTest {

namespace {

// Declared ahead because translateGroupContent calls both, and both come back to it or to each
// other for nested parentheses.
SqlNodes translatePlain(const SqlNodes& nodes);
SqlNodes translateQuery(const SqlNodes& nodes);

bool isSetOperator(const SqlNode& node)
{
    // isWord looks at bare words alone, so a column named "UNION" in double quotes does not split
    // the query.
    return node.isWord("UNION") || node.isWord("EXCEPT") || node.isWord("INTERSECT");
}

// The clauses of a whole set operation after its last operand.
bool startsQueryTail(const SqlNode& node)
{
    return node.isWord("ORDER") || node.isWord("LIMIT");
}

// A query, possibly a set operation, possibly in parentheses, rather than a
// value expression such as ((SELECT 1) + 2).
bool isQueryExpression(const SqlNodes& nodes)
{
    // Leading blanks and comments are skipped; content with nothing else in it is no query.
    const std::size_t first = nextNonSpace(nodes, 0);
    if (first == nodes.size()) {
        return false;
    }
    const SqlNode& node = nodes[first];
    if (node.isWord("SELECT") || node.isWord("WITH") || node.isWord("VALUES")) {
        return true;
    }
    if (!node.isGroup() || !isQueryExpression(node.children)) {
        return false;
    }
    // A leading group that holds a query is not enough, what follows decides. "(SELECT 1) UNION
    // ..." is a query, while "(SELECT 1), (SELECT 2)" is a list of two values because a comma
    // comes next.
    const std::size_t next = nextNonSpace(nodes, first + 1);
    return next == nodes.size() || isSetOperator(nodes[next]) || startsQueryTail(nodes[next]) ||
           nodes[next].isSymbol(";");
}

SqlNodes translateGroupContent(const SqlNodes& children)
{
    return isQueryExpression(children) ? translateQuery(children) : translatePlain(children);
}

// ---------------------------------------------------------------- set operations

struct SetOperation {
    std::vector<SqlNodes> operands;     // without the space around
    // operators[i] stands between operands[i] and operands[i + 1], so there is one operator fewer
    // than operands.
    std::vector<std::string> operators; // "UNION", "UNION ALL", "EXCEPT" or "INTERSECT"
    SqlNodes tail;                      // ORDER BY and LIMIT of the whole
};

// Cuts one level of nodes at its set operators. Parentheses are single nodes here, so a UNION or
// ORDER BY inside a group is not seen and stays with its operand. Without an operator the result
// has one operand, so operands[0] exists for the caller even then.
SetOperation splitSetOperation(const SqlNodes& nodes)
{
    SetOperation split;
    SqlNodes current;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!isSetOperator(nodes[i])) {
            current.push_back(nodes[i]);
            continue;
        }
        std::string word = toUpper(nodes[i].text);
        std::size_t next = nextNonSpace(nodes, i + 1);
        // DISTINCT is what the plain operators do already, so it is skipped and not written back.
        // ALL changes the result and is kept for UNION.
        if (next < nodes.size() && (nodes[next].isWord("ALL") || nodes[next].isWord("DISTINCT"))) {
            if (nodes[next].isWord("ALL")) {
                if (word != "UNION") {
                    throw std::invalid_argument(word + " ALL is not supported");
                }
                word += " ALL";
            }
            // Moving i onto the ALL or DISTINCT keeps that word out of the next operand.
            i = next;
            next = nextNonSpace(nodes, i + 1);
        }
        if (next < nodes.size() && nodes[next].isWord("CORRESPONDING")) {
            throw std::invalid_argument(word + " CORRESPONDING is not supported");
        }
        split.operands.push_back(trimSpace(current));
        split.operators.push_back(word);
        current.clear();
    }
    // The last operand ends where the clauses of the whole begin.
    SqlNodes last = trimSpace(current);
    std::size_t end = 0;
    // After a parenthesised operand the rest belongs to the whole: "(SELECT 1 LIMIT 1) ORDER BY 1"
    // gives the group as operand and " ORDER BY 1" as tail. Without parentheses the operand runs
    // up to the first ORDER or LIMIT.
    if (!last.empty() && last[0].isGroup()) {
        end = 1;
    } else {
        while (end < last.size() && !startsQueryTail(last[end])) {
            ++end;
        }
    }
    // The tail is copied out before last is cut at the same place.
    split.tail.assign(last.begin() + static_cast<std::ptrdiff_t>(end), last.end());
    last.resize(end);
    split.operands.push_back(trimSpace(last));
    return split;
}

bool isParenthesisedQuery(const SqlNodes& operand)
{
    // One node means that the parentheses enclose the whole operand. This relies on
    // splitSetOperation having trimmed the space around it.
    return operand.size() == 1 && operand[0].isGroup() && isQueryExpression(operand[0].children);
}

// SELECT * FROM (query), itself a query to the rewrites around.
SqlNodes selectFrom(SqlNodes query)
{
    // SELECT has to be a Word node and not generated text: isQueryExpression looks for that word
    // when the level around checks that a quantified comparison has a subquery on its right.
    SqlNode select;
    select.kind = SqlNode::Kind::Word;
    select.text = "SELECT";
    return {std::move(select), SqlNode::generated(" * FROM "), SqlNode::group(std::move(query))};
}

void append(SqlNodes& to, const SqlNodes& nodes)
{
    to.insert(to.end(), nodes.begin(), nodes.end());
}

// Writes a set operation with its parenthesised operands as SELECT * FROM (...) and its INTERSECT
// runs grouped. A query that begins with WITH, or a single one without parentheses, needs no
// regrouping at this level and goes to translatePlain. A lone "(SELECT 1)" does go on, and becomes
// "SELECT * FROM (SELECT 1)".
SqlNodes translateQuery(const SqlNodes& nodes)
{
    const std::size_t first = nextNonSpace(nodes, 0);
    if (first < nodes.size() && nodes[first].isWord("WITH")) {
        return translatePlain(nodes);
    }
    const SetOperation split = splitSetOperation(nodes);
    if (split.operators.empty() && !isParenthesisedQuery(split.operands[0])) {
        return translatePlain(nodes);
    }
    // Grouping is needed just when INTERSECT is mixed with another operator. A chain of INTERSECT
    // alone means the same read from left to right.
    bool intersect = false;
    bool other = false;
    for (const std::string& word : split.operators) {
        (word == "INTERSECT" ? intersect : other) = true;
    }
    // The operands with each run joined by INTERSECT as one, when other
    // operators are around it.
    struct Term {
        SqlNodes nodes;
        // How many operands were joined into nodes; more than one means that the term has to be
        // wrapped.
        int operands = 0;
    };
    std::vector<Term> terms;
    // The operators left between the terms: operators[i - 1] comes before terms[i].
    std::vector<std::string> operators;
    for (std::size_t i = 0; i < split.operands.size(); ++i) {
        const SqlNodes& operand = split.operands[i];
        const SqlNodes translated =
            isParenthesisedQuery(operand) ? selectFrom(translateQuery(operand[0].children)) : translatePlain(operand);
        // For "A UNION B INTERSECT C" the first term is A; B opens a second one and C is joined to
        // it, leaving UNION as the one operator between terms.
        if (i > 0 && intersect && other && split.operators[i - 1] == "INTERSECT") {
            terms.back().nodes.push_back(SqlNode::generated(" INTERSECT "));
            append(terms.back().nodes, translated);
            ++terms.back().operands;
            continue;
        }
        if (i > 0) {
            operators.push_back(split.operators[i - 1]);
        }
        terms.push_back({translated, 1});
    }
    SqlNodes out;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0) {
            out.push_back(SqlNode::generated(" " + operators[i - 1] + " "));
        }
        // The example above is written as "A UNION SELECT * FROM (B INTERSECT C)". The wrapping
        // makes SQLite compute the INTERSECT first, where it would otherwise apply it to the
        // result of the UNION.
        append(out, terms[i].operands > 1 ? selectFrom(terms[i].nodes) : terms[i].nodes);
    }
    if (!split.tail.empty()) {
        // Trimming the last operand took away the blank before the tail, so without this one
        // "SELECT 2" and "ORDER BY" would run together.
        out.push_back(SqlNode::generated(" "));
        append(out, translatePlain(split.tail));
    }
    return out;
}

// ---------------------------------------------------------------- derived column lists

bool isNameList(const SqlNodes& nodes)
{
    // Names and commas have to take turns. An empty list ends with a name still expected and is
    // refused, and so is one with a comma at its end, as in "(a,)".
    bool name = true; // a name expected next
    for (const SqlNode& node : nodes) {
        if (node.isSpace()) {
            continue;
        }
        if (name ? !node.isName() : !node.isSymbol(",")) {
            return false;
        }
        name = !name;
    }
    return !name;
}

// Where the table before an AS at `as` begins: a parenthesised subquery or
// join, or a name with its qualifiers; nodes.size() when it is neither.
std::size_t tableStart(const SqlNodes& nodes, std::size_t as)
{
    std::size_t start = as;
    while (start > 0 && nodes[start - 1].isSpace()) {
        --start;
    }
    if (start == 0) {
        return nodes.size();
    }
    --start;
    if (nodes[start].isGroup()) {
        return start;
    }
    if (!nodes[start].isName()) {
        return nodes.size();
    }
    // Steps back over a qualifier and its dot at a time: for "main.t AS x(a)" it goes from t to
    // main, so the whole qualified name moves into the rewritten query.
    while (start >= 2 && nodes[start - 1].isSymbol(".") && nodes[start - 2].isName()) {
        start -= 2;
    }
    return start;
}

// "table AS t(a, b)" as "(WITH "t(a, b)"(a, b) AS (SELECT * FROM table)
// SELECT * FROM "t(a, b)") AS t": the common table expression's name cannot
// be one the table's own query uses.
SqlNodes rewriteDerivedColumnLists(SqlNodes nodes)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("AS")) {
            continue;
        }
        // In "WITH t AS (SELECT 1)" a group follows the AS instead of a name, so the definition of
        // a common table expression is passed over.
        const std::size_t name = nextNonSpace(nodes, i + 1);
        if (name == nodes.size() || !nodes[name].isName()) {
            continue;
        }
        const std::size_t list = nextNonSpace(nodes, name + 1);
        // The name list check also keeps type names apart: in "CAST(a AS VARCHAR(10))" the 10 is a
        // number and not a name, so the cast is left alone.
        if (list == nodes.size() || !nodes[list].isGroup() || !isNameList(nodes[list].children)) {
            continue;
        }
        const std::size_t start = tableStart(nodes, i);
        if (start == nodes.size()) {
            continue;
        }
        std::string names;
        for (const SqlNode& column : nodes[list].children) {
            if (column.isName()) {
                names += (names.empty() ? "" : ", ") + nameOf(column);
            }
        }
        // For "AS t(a, b)" the names are joined to "a, b" and the table is called "t(a, b)",
        // quoted as one name.
        const std::string table = quoteName(nameOf(nodes[name]) + "(" + names + ")");
        const SqlNodes primary(nodes.begin() + static_cast<std::ptrdiff_t>(start),
                               nodes.begin() + static_cast<std::ptrdiff_t>(i));
        // Built completely before the erase below, since it copies the table, the list and the
        // name out of nodes.
        const SqlNodes replacement = {
            SqlNode::group({SqlNode::generated("WITH " + table + sqlText(nodes[list]) + " AS (SELECT * FROM " +
                                               sqlText(trimSpace(primary)) + ") SELECT * FROM " + table)}),
            SqlNode::generated(" AS "),
            nodes[name],
        };
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(start),
                    nodes.begin() + static_cast<std::ptrdiff_t>(list) + 1);
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(start), replacement.begin(), replacement.end());
        // Continues after the alias, the last node put in, so the replacement is not examined
        // again.
        i = start + replacement.size() - 1;
    }
    return nodes;
}

// ---------------------------------------------------------------- quantified comparisons

// $L is the value on the left, $S the subquery in parentheses, $E "the
// subquery has rows", $N "the subquery has a NULL", $MIN and $MAX its least
// and greatest value, $X the one of them the row names. Each form gives 1, 0
// or NULL.
const char kOrderAll[] = "CASE WHEN NOT $E THEN 1 WHEN NOT ($L $op $X) THEN 0 WHEN $N THEN NULL ELSE $L $op $X END";
// The order of the tests carries the NULL rules. 5 > ANY over (3, NULL) compares with the least
// value 3 and is 1 at once; over (7, NULL) no test but $N holds, giving NULL. Over no rows $X is
// NULL, so the first test does not hold and NOT $E gives 0. kOrderAll mirrors this: 5 > ALL over
// (7, NULL) is 0, over (1, NULL) it is NULL.
const char kOrderAny[] = "CASE WHEN $L $op $X THEN 1 WHEN NOT $E THEN 0 WHEN $N THEN NULL ELSE $L $op $X END";
// The values all equal $L exactly when the least and the greatest do. 2 = ALL over (1, 2) is 0
// because $MIN is 1. A NULL on the left makes both <> tests unknown and reaches ELSE, which gives
// NULL.
const char kEqualAll[] =
    "CASE WHEN NOT $E THEN 1 WHEN $MIN <> $L OR $MAX <> $L THEN 0 WHEN $N THEN NULL ELSE $L = $MIN END";
const char kNotEqualAny[] =
    "CASE WHEN NOT $E THEN 0 WHEN $MIN <> $L OR $MAX <> $L THEN 1 WHEN $N THEN NULL ELSE $L <> $MIN END";

struct QuantifiedForm {
    const char* op;
    const char* quantifier;
    const char* form;
    const char* extreme; // what $X stands for
};

// Being above the greatest value means being above them all, and being above the least is enough
// for ANY; < and <= turn this round. IN and NOT IN follow the rules for NULL and for no rows by
// themselves.
const QuantifiedForm kQuantifiedForms[] = {
    {"=", "ANY", "$L IN $S", ""},      {"<>", "ALL", "$L NOT IN $S", ""},
    {"=", "ALL", kEqualAll, ""},       {"<>", "ANY", kNotEqualAny, ""},
    {">", "ALL", kOrderAll, "$MAX"},   {">=", "ALL", kOrderAll, "$MAX"},
    {"<", "ALL", kOrderAll, "$MIN"},   {"<=", "ALL", kOrderAll, "$MIN"},
    {">", "ANY", kOrderAny, "$MIN"},   {">=", "ANY", kOrderAny, "$MIN"},
    {"<", "ANY", kOrderAny, "$MAX"},   {"<=", "ANY", kOrderAny, "$MAX"},
};

// Both names carry their double quotes already and go into the SQL text as they are.
const char kQuantifiedTable[] = "\"quantified subquery\"";
const char kQuantifiedColumn[] = "\"quantified value\"";

// The comparison operator in its SQL-92 spelling; empty for another symbol.
std::string comparisonOf(const SqlNode& node)
{
    // "==" and "!=" are folded into "=" and "<>", so kQuantifiedForms needs to list six operators
    // only.
    static const char* const kComparisons[][2] = {{"=", "="}, {"==", "="}, {"<>", "<>"}, {"!=", "<>"},
                                                 {"<", "<"}, {"<=", "<="}, {">", ">"},   {">=", ">="}};
    for (const auto& c : kComparisons) {
        if (node.isSymbol(c[0])) {
            return c[1];
        }
    }
    return std::string();
}

// What cannot be part of the value on the left of a comparison.
bool endsLeftValue(const SqlNode& node)
{
    static const char* const kWords[] = {"AND",  "OR",   "NOT",    "WHERE",    "HAVING", "ON", "CASE",
                                         "WHEN", "THEN", "ELSE", "SELECT", "DISTINCT", "ALL", "BY"};
    for (const char* word : kWords) {
        if (node.isWord(word)) {
            return true;
        }
    }
    // An earlier comparison ends the value too: in "a = b > ALL (...)" the value on the left is b.
    return node.isSymbol(",") || node.isSymbol(";") || !comparisonOf(node).empty();
}

// The template with each $NAME replaced once by its value (values are not
// scanned again: they hold the application's text).
std::string expand(const std::string& form, const std::map<std::string, std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < form.size();) {
        if (form[i] != '$') {
            out += form[i++];
            continue;
        }
        std::size_t end = i + 1;
        // Takes the longest run of letters, so "$MIN" is read as MIN. A name that is not in the
        // map makes values.at throw std::out_of_range.
        while (end < form.size() && ((form[end] >= 'A' && form[end] <= 'Z') || (form[end] >= 'a' && form[end] <= 'z'))) {
            ++end;
        }
        out += values.at(form.substr(i + 1, end - i - 1));
        i = end;
    }
    return out;
}

std::string quantifiedComparison(const std::string& left, const std::string& op, const std::string& quantifier,
                                 const std::string& subquery)
{
    // The parenthesis opened here stays open; the entries for N, MIN and MAX below add their
    // SELECT and close it. The subquery brings its own parentheses, so it can follow AS, IN or
    // EXISTS directly.
    const std::string named = "(WITH " + std::string(kQuantifiedTable) + "(" + kQuantifiedColumn + ") AS " + subquery;
    const std::string from = std::string(" FROM ") + kQuantifiedTable;
    // The left value is put in parentheses because the forms repeat it next to operators: "a + 1"
    // has to stay one operand.
    std::map<std::string, std::string> values = {
        {"L", "(" + left + ")"},
        {"S", subquery},
        {"op", op},
        {"E", "EXISTS " + subquery},
        {"N", "EXISTS " + named + " SELECT 1" + from + " WHERE " + kQuantifiedColumn + " IS NULL)"},
        {"MIN", named + " SELECT MIN(" + kQuantifiedColumn + ")" + from + ")"},
        {"MAX", named + " SELECT MAX(" + kQuantifiedColumn + ")" + from + ")"},
    };
    for (const QuantifiedForm& f : kQuantifiedForms) {
        if (op == f.op && quantifier == f.quantifier) {
            if (*f.extreme != '\0') {
                // extreme is "$MIN" or "$MAX"; the + 1 skips the dollar sign to get the key of the
                // map.
                values["X"] = values.at(f.extreme + 1);
            }
            return expand(f.form, values);
        }
    }
    // The table holds the twelve pairs of six operators and two quantifiers, so this is reached
    // when a caller passes some other spelling.
    throw std::logic_error("no form for the quantified comparison " + op + " " + quantifier);
}

SqlNodes rewriteQuantifiedComparisons(SqlNodes nodes)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::string op = comparisonOf(nodes[i]);
        const std::size_t word = nextNonSpace(nodes, i + 1);
        if (op.empty() || word == nodes.size() ||
            !(nodes[word].isWord("ALL") || nodes[word].isWord("ANY") || nodes[word].isWord("SOME"))) {
            continue;
        }
        const std::size_t subquery = nextNonSpace(nodes, word + 1);
        if (subquery == nodes.size() || !nodes[subquery].isGroup()) {
            continue;
        }
        // SOME is another word for ANY, and the table knows ANY alone. The form in the messages
        // keeps the word that was written.
        const std::string quantifier = nodes[word].isWord("ALL") ? "ALL" : "ANY";
        const std::string form = nodes[i].text + " " + toUpper(nodes[word].text);
        if (!isQueryExpression(nodes[subquery].children)) {
            throw std::invalid_argument("the quantified comparison " + form + " needs a subquery on its right");
        }
        std::size_t start = i;
        // Walks back to where the value begins: in "WHERE a + 1 > ALL (...)" it stops after WHERE
        // and takes "a + 1".
        while (start > 0 && !endsLeftValue(nodes[start - 1])) {
            --start;
            // A CASE expression is one value, its WHEN, THEN and ELSE included.
            for (int depth = nodes[start].isWord("END") ? 1 : 0; depth > 0 && start > 0;) {
                --start;
                // Depth starts at 1 on END, rises at the END of a nested CASE and falls at a CASE.
                // At 0 the walk stands on the CASE that opened the expression, and the outer loop
                // goes on from there.
                depth += nodes[start].isWord("END") ? 1 : nodes[start].isWord("CASE") ? -1 : 0;
            }
        }
        // Leaves the blanks before the value outside the replaced range, so they still separate it
        // from the word before.
        start = nextNonSpace(nodes, start);
        const SqlNodes left = trimSpace(SqlNodes(nodes.begin() + static_cast<std::ptrdiff_t>(start),
                                                 nodes.begin() + static_cast<std::ptrdiff_t>(i)));
        if (left.empty()) {
            throw std::invalid_argument("the quantified comparison " + form + " has no value on its left");
        }
        // The group puts parentheses around the CASE or IN text, which lets it stand wherever the
        // comparison stood.
        const SqlNode replacement =
            SqlNode::group({SqlNode::generated(quantifiedComparison(sqlText(left), op, quantifier, sqlText(nodes[subquery])))});
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(start),
                    nodes.begin() + static_cast<std::ptrdiff_t>(subquery) + 1);
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(start), replacement);
        // The replacement is one node at start, so the loop goes on right behind it.
        i = start;
    }
    return nodes;
}

// ---------------------------------------------------------------- everything else

SqlNodes translatePlain(const SqlNodes& nodes)
{
    SqlNodes out;
    out.reserve(nodes.size());
    for (const SqlNode& node : nodes) {
        // A group is translated before the rewrites of this level, which write it out as text. A
        // quantified comparison inside a subquery would otherwise be flattened before it was seen.
        out.push_back(node.isGroup() ? SqlNode::group(translateGroupContent(node.children)) : node);
    }
    return rewriteQuantifiedComparisons(rewriteDerivedColumnLists(std::move(out)));
}

} // namespace

std::string sql92Dialect(const std::string& sql)
{
    const std::optional<SqlNodes> tree = parseSql(sql);
    if (!tree) {
        return sql;
    }
    return sqlText(translateGroupContent(*tree));
}

} // namespace PelloxTest
