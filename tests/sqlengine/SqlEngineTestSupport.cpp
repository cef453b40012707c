#include "SqlEngineTestSupport.h"

#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSTreeWalker.h"

#include <gtest/gtest.h>

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
namespace Test
{
    namespace
    {
        std::string StripPrefix(const std::string& in_text, const char* in_prefix)
        {
            const std::string prefix(in_prefix);
            return (0 == in_text.compare(0, prefix.size(), prefix)) ? in_text.substr(prefix.size()) : in_text;
        }

        // Statements as analytic applications and reporting tools write them.
        const char* const s_corpus[] = {
            // Decision-support queries.
            "SELECT l_returnflag, l_linestatus, SUM(l_quantity) AS sum_qty, SUM(l_extendedprice) AS sum_base_price, "
            "SUM(l_extendedprice * (1 - l_discount)) AS sum_disc_price, "
            "SUM(l_extendedprice * (1 - l_discount) * (1 + l_tax)) AS sum_charge, AVG(l_quantity) AS avg_qty, "
            "AVG(l_extendedprice) AS avg_price, AVG(l_discount) AS avg_disc, COUNT(*) AS count_order "
            "FROM lineitem WHERE l_shipdate <= DATE '1998-12-01' - INTERVAL '90' DAY (3) "
            "GROUP BY l_returnflag, l_linestatus ORDER BY l_returnflag, l_linestatus",

            "SELECT s_acctbal, s_name, n_name, p_partkey, p_mfgr, s_address, s_phone, s_comment "
            "FROM part, supplier, partsupp, nation, region "
            "WHERE p_partkey = ps_partkey AND s_suppkey = ps_suppkey AND p_size = 15 AND p_type LIKE '%BRASS' "
            "AND s_nationkey = n_nationkey AND n_regionkey = r_regionkey AND r_name = 'EUROPE' "
            "AND ps_supplycost = (SELECT MIN(ps_supplycost) FROM partsupp, supplier, nation, region "
            "WHERE p_partkey = ps_partkey AND s_suppkey = ps_suppkey AND s_nationkey = n_nationkey "
            "AND n_regionkey = r_regionkey AND r_name = 'EUROPE') "
            "ORDER BY s_acctbal DESC, n_name, s_name, p_partkey LIMIT 100",

            "SELECT l_orderkey, SUM(l_extendedprice * (1 - l_discount)) AS revenue, o_orderdate, o_shippriority "
            "FROM customer, orders, lineitem WHERE c_mktsegment = 'BUILDING' AND c_custkey = o_custkey "
            "AND l_orderkey = o_orderkey AND o_orderdate < DATE '1995-03-15' AND l_shipdate > DATE '1995-03-15' "
            "GROUP BY l_orderkey, o_orderdate, o_shippriority ORDER BY revenue DESC, o_orderdate LIMIT 10",

            "SELECT o_orderpriority, COUNT(*) AS order_count FROM orders "
            "WHERE o_orderdate >= DATE '1993-07-01' AND o_orderdate < DATE '1993-07-01' + INTERVAL '3' MONTH "
            "AND EXISTS (SELECT * FROM lineitem WHERE l_orderkey = o_orderkey AND l_commitdate < l_receiptdate) "
            "GROUP BY o_orderpriority ORDER BY o_orderpriority",

            "SELECT n_name, SUM(l_extendedprice * (1 - l_discount)) AS revenue "
            "FROM customer JOIN orders ON c_custkey = o_custkey JOIN lineitem ON l_orderkey = o_orderkey "
            "JOIN supplier ON l_suppkey = s_suppkey AND c_nationkey = s_nationkey "
            "JOIN nation ON s_nationkey = n_nationkey JOIN region ON n_regionkey = r_regionkey "
            "WHERE r_name = 'ASIA' AND o_orderdate >= DATE '1994-01-01' "
            "AND o_orderdate < DATE '1994-01-01' + INTERVAL '1' YEAR GROUP BY n_name ORDER BY revenue DESC",

            "SELECT SUM(l_extendedprice * l_discount) AS revenue FROM lineitem "
            "WHERE l_shipdate >= DATE '1994-01-01' AND l_shipdate < DATE '1995-01-01' "
            "AND l_discount BETWEEN .06 - 0.01 AND .06 + 0.01 AND l_quantity < 24",

            "SELECT supp_nation, cust_nation, l_year, SUM(volume) AS revenue FROM "
            "(SELECT n1.n_name AS supp_nation, n2.n_name AS cust_nation, EXTRACT(YEAR FROM l_shipdate) AS l_year, "
            "l_extendedprice * (1 - l_discount) AS volume FROM supplier, lineitem, orders, customer, nation n1, "
            "nation n2 WHERE s_suppkey = l_suppkey AND o_orderkey = l_orderkey AND c_custkey = o_custkey "
            "AND s_nationkey = n1.n_nationkey AND c_nationkey = n2.n_nationkey "
            "AND ((n1.n_name = 'FRANCE' AND n2.n_name = 'GERMANY') OR (n1.n_name = 'GERMANY' AND n2.n_name = 'FRANCE')) "
            "AND l_shipdate BETWEEN DATE '1995-01-01' AND DATE '1996-12-31') AS shipping "
            "GROUP BY supp_nation, cust_nation, l_year ORDER BY supp_nation, cust_nation, l_year",

            "SELECT o_year, SUM(CASE WHEN nation = 'BRAZIL' THEN volume ELSE 0 END) / SUM(volume) AS mkt_share "
            "FROM (SELECT EXTRACT(YEAR FROM o_orderdate) AS o_year, l_extendedprice * (1 - l_discount) AS volume, "
            "n2.n_name AS nation FROM part, supplier, lineitem, orders, customer, nation n1, nation n2, region "
            "WHERE p_partkey = l_partkey AND s_suppkey = l_suppkey AND l_orderkey = o_orderkey "
            "AND o_custkey = c_custkey AND c_nationkey = n1.n_nationkey AND n1.n_regionkey = r_regionkey "
            "AND r_name = 'AMERICA' AND s_nationkey = n2.n_nationkey "
            "AND o_orderdate BETWEEN DATE '1995-01-01' AND DATE '1996-12-31' "
            "AND p_type = 'ECONOMY ANODIZED STEEL') all_nations GROUP BY o_year ORDER BY o_year",

            "SELECT nation, o_year, SUM(amount) AS sum_profit FROM (SELECT n_name AS nation, "
            "EXTRACT(YEAR FROM o_orderdate) AS o_year, "
            "l_extendedprice * (1 - l_discount) - ps_supplycost * l_quantity AS amount "
            "FROM part, supplier, lineitem, partsupp, orders, nation WHERE s_suppkey = l_suppkey "
            "AND ps_suppkey = l_suppkey AND ps_partkey = l_partkey AND p_partkey = l_partkey "
            "AND o_orderkey = l_orderkey AND s_nationkey = n_nationkey AND p_name LIKE '%green%') profit "
            "GROUP BY nation, o_year ORDER BY nation, o_year DESC",

            "SELECT ps_partkey, SUM(ps_supplycost * ps_availqty) AS value FROM partsupp, supplier, nation "
            "WHERE ps_suppkey = s_suppkey AND s_nationkey = n_nationkey AND n_name = 'GERMANY' "
            "GROUP BY ps_partkey HAVING SUM(ps_supplycost * ps_availqty) > (SELECT SUM(ps_supplycost * ps_availqty) "
            "* 0.0001000000 FROM partsupp, supplier, nation WHERE ps_suppkey = s_suppkey "
            "AND s_nationkey = n_nationkey AND n_name = 'GERMANY') ORDER BY value DESC",

            "SELECT l_shipmode, SUM(CASE WHEN o_orderpriority = '1-URGENT' OR o_orderpriority = '2-HIGH' THEN 1 "
            "ELSE 0 END) AS high_line_count, SUM(CASE WHEN o_orderpriority <> '1-URGENT' "
            "AND o_orderpriority <> '2-HIGH' THEN 1 ELSE 0 END) AS low_line_count FROM orders, lineitem "
            "WHERE o_orderkey = l_orderkey AND l_shipmode IN ('MAIL', 'SHIP') AND l_commitdate < l_receiptdate "
            "AND l_shipdate < l_commitdate AND l_receiptdate >= DATE '1994-01-01' GROUP BY l_shipmode "
            "ORDER BY l_shipmode",

            "SELECT c_count, COUNT(*) AS custdist FROM (SELECT c_custkey, COUNT(o_orderkey) FROM customer "
            "LEFT OUTER JOIN orders ON c_custkey = o_custkey AND o_comment NOT LIKE '%special%requests%' "
            "GROUP BY c_custkey) AS c_orders (c_custkey, c_count) GROUP BY c_count "
            "ORDER BY custdist DESC, c_count DESC",

            "SELECT 100.00 * SUM(CASE WHEN p_type LIKE 'PROMO%' THEN l_extendedprice * (1 - l_discount) ELSE 0 END) "
            "/ SUM(l_extendedprice * (1 - l_discount)) AS promo_revenue FROM lineitem, part "
            "WHERE l_partkey = p_partkey AND l_shipdate >= DATE '1995-09-01' "
            "AND l_shipdate < {fn TIMESTAMPADD(SQL_TSI_MONTH, 1, {d '1995-09-01'})}",

            "SELECT p_brand, p_type, p_size, COUNT(DISTINCT ps_suppkey) AS supplier_cnt FROM partsupp, part "
            "WHERE p_partkey = ps_partkey AND p_brand <> 'Brand#45' AND p_type NOT LIKE 'MEDIUM POLISHED%' "
            "AND p_size IN (49, 14, 23, 45, 19, 3, 36, 9) AND ps_suppkey NOT IN (SELECT s_suppkey FROM supplier "
            "WHERE s_comment LIKE '%Customer%Complaints%') GROUP BY p_brand, p_type, p_size "
            "ORDER BY supplier_cnt DESC, p_brand, p_type, p_size",

            "SELECT SUM(l_extendedprice) / 7.0 AS avg_yearly FROM lineitem, part WHERE p_partkey = l_partkey "
            "AND p_brand = 'Brand#23' AND p_container = 'MED BOX' AND l_quantity < (SELECT 0.2 * AVG(l_quantity) "
            "FROM lineitem WHERE l_partkey = p_partkey)",

            "SELECT c_name, c_custkey, o_orderkey, o_orderdate, o_totalprice, SUM(l_quantity) "
            "FROM customer, orders, lineitem WHERE o_orderkey IN (SELECT l_orderkey FROM lineitem "
            "GROUP BY l_orderkey HAVING SUM(l_quantity) > 300) AND c_custkey = o_custkey AND o_orderkey = l_orderkey "
            "GROUP BY c_name, c_custkey, o_orderkey, o_orderdate, o_totalprice "
            "ORDER BY o_totalprice DESC, o_orderdate LIMIT 100",

            "SELECT SUM(l_extendedprice * (1 - l_discount)) AS revenue FROM lineitem, part "
            "WHERE (p_partkey = l_partkey AND p_brand = 'Brand#12' "
            "AND p_container IN ('SM CASE', 'SM BOX', 'SM PACK', 'SM PKG') AND l_quantity >= 1 "
            "AND l_quantity <= 1 + 10 AND p_size BETWEEN 1 AND 5 AND l_shipmode IN ('AIR', 'AIR REG') "
            "AND l_shipinstruct = 'DELIVER IN PERSON') OR (p_partkey = l_partkey AND p_brand = 'Brand#23' "
            "AND l_quantity >= 10 AND l_quantity <= 10 + 10 AND p_size BETWEEN 1 AND 10)",

            "SELECT s_name, s_address FROM supplier, nation WHERE s_suppkey IN (SELECT ps_suppkey FROM partsupp "
            "WHERE ps_partkey IN (SELECT p_partkey FROM part WHERE p_name LIKE 'forest%') "
            "AND ps_availqty > (SELECT 0.5 * SUM(l_quantity) FROM lineitem WHERE l_partkey = ps_partkey "
            "AND l_suppkey = ps_suppkey AND l_shipdate >= DATE '1994-01-01')) AND s_nationkey = n_nationkey "
            "AND n_name = 'CANADA' ORDER BY s_name",

            "SELECT s_name, COUNT(*) AS numwait FROM supplier, lineitem l1, orders, nation "
            "WHERE s_suppkey = l1.l_suppkey AND o_orderkey = l1.l_orderkey AND o_orderstatus = 'F' "
            "AND l1.l_receiptdate > l1.l_commitdate AND EXISTS (SELECT * FROM lineitem l2 "
            "WHERE l2.l_orderkey = l1.l_orderkey AND l2.l_suppkey <> l1.l_suppkey) AND NOT EXISTS "
            "(SELECT * FROM lineitem l3 WHERE l3.l_orderkey = l1.l_orderkey AND l3.l_suppkey <> l1.l_suppkey "
            "AND l3.l_receiptdate > l3.l_commitdate) AND s_nationkey = n_nationkey AND n_name = 'SAUDI ARABIA' "
            "GROUP BY s_name ORDER BY numwait DESC, s_name LIMIT 100",

            "SELECT cntrycode, COUNT(*) AS numcust, SUM(c_acctbal) AS totacctbal FROM "
            "(SELECT {fn SUBSTRING(c_phone, 1, 2)} AS cntrycode, c_acctbal FROM customer "
            "WHERE {fn SUBSTRING(c_phone, 1, 2)} IN ('13', '31', '23', '29', '30', '18', '17') "
            "AND c_acctbal > (SELECT AVG(c_acctbal) FROM customer WHERE c_acctbal > 0.00) "
            "AND NOT EXISTS (SELECT * FROM orders WHERE o_custkey = c_custkey)) AS custsale "
            "GROUP BY cntrycode ORDER BY cntrycode",

            // What reporting tools generate: quoted names, escapes, parameters.
            "SELECT \"Orders\".\"Region\" AS \"Region\", SUM(\"Orders\".\"Sales\") AS \"sum:Sales:ok\", "
            "COUNT(DISTINCT \"Orders\".\"Customer ID\") AS \"ctd:Customer ID:ok\" "
            "FROM \"public\".\"Orders\" \"Orders\" WHERE (\"Orders\".\"Order Date\" >= {ts '2020-01-01 00:00:00'}) "
            "GROUP BY \"Orders\".\"Region\" ORDER BY 2 DESC",

            "SELECT {fn YEAR(o.order_date)} AS yr, {fn QUARTER(o.order_date)} AS qtr, "
            "{fn CONCAT({fn UCASE(c.last_name)}, ', ')} AS who, {fn IFNULL(o.discount, 0)} AS disc "
            "FROM {oj customers c LEFT OUTER JOIN orders o ON c.id = o.customer_id} "
            "WHERE o.status = ? AND o.total BETWEEN ? AND ? ORDER BY yr, qtr",

            "SELECT a.k, b.v FROM {oj t1 a FULL OUTER JOIN t2 b ON a.k = b.k}, "
            "--(*vendor(Microsoft),product(ODBC) oj t3 c RIGHT OUTER JOIN t4 d ON c.k = d.k*)-- "
            "WHERE a.k = c.k",

            "SELECT [Sales Amount], `Unit Price` * Quantity AS total FROM [dbo].[FactSales] "
            "WHERE [Order Date] > {d '2021-06-30'} AND ship_time < {t '17:30:00'}",

            "SELECT id FROM events WHERE session_id = {guid '6F9619FF-8B86-D011-B42D-00C04FC964FF'} "
            "AND created BETWEEN {ts '2022-01-01 00:00:00'} AND {ts '2022-12-31 23:59:59.999'}",

            "SELECT region, product, TIMESTAMPDIFF(SQL_TSI_DAY, shipped, delivered) AS days, "
            "CAST(amount AS DECIMAL(18, 2)) AS amount, CONVERT(qty, SQL_BIGINT) AS qty, "
            "COALESCE(discount, rebate, 0) AS reduction, NULLIF(region, '') AS region_or_null "
            "FROM shipments WHERE delivered > CURRENT_TIMESTAMP - INTERVAL '30' DAY",

            "SELECT dept, job, COUNT(*) AS n, MIN(salary) AS lo, MAX(salary) AS hi, STDDEV(salary) AS sd, "
            "VAR_POP(salary) AS vp FROM emp WHERE hired < CURRENT_DATE GROUP BY dept, job "
            "HAVING COUNT(*) > 1 AND MAX(salary) - MIN(salary) > 1000",

            "SELECT customer_id FROM orders WHERE amount > 100 UNION SELECT customer_id FROM returns "
            "UNION ALL SELECT customer_id FROM complaints EXCEPT SELECT customer_id FROM blacklist ORDER BY 1",

            "SELECT TOP 50 p.name, s.qty FROM products p CROSS JOIN stores st INNER JOIN stock s "
            "ON s.product_id = p.id AND s.store_id = st.id WHERE st.city = 'Lyon' ORDER BY s.qty DESC",

            "SELECT name, CASE WHEN score >= 90 THEN 'A' WHEN score >= 80 THEN 'B' ELSE 'C' END AS grade, "
            "CASE status WHEN 1 THEN 'open' WHEN 2 THEN 'closed' END AS state, IF(score > 50, 'pass', 'fail') AS p "
            "FROM results WHERE (class, term) IN (SELECT class, term FROM current_terms)",

            "SELECT a.* FROM accounts a WHERE a.balance > ALL (SELECT b.limit_amount FROM budgets b "
            "WHERE b.owner = a.owner) OR a.balance < ANY (SELECT 0 FROM dual)",

            "SELECT d.name, e.cnt FROM dept d, (SELECT dept_id, COUNT(*) AS cnt FROM emp GROUP BY dept_id "
            "ORDER BY cnt DESC LIMIT 5) AS e WHERE d.id = e.dept_id",

            "INSERT INTO sales_summary (region, total) SELECT region, SUM(amount) FROM sales "
            "WHERE sold_at >= {d '2023-01-01'} GROUP BY region",

            "UPDATE inventory SET qty = qty - ?, updated = CURRENT_TIMESTAMP WHERE sku = ? AND qty >= ?",

            "DELETE FROM staging.events WHERE received < {fn TIMESTAMPADD(SQL_TSI_WEEK, -2, {fn NOW()})}",

            "MERGE INTO dim_customer AS t USING stage_customer AS s ON t.id = s.id "
            "WHEN MATCHED THEN UPDATE SET name = s.name, city = s.city "
            "WHEN NOT MATCHED THEN INSERT (id, name, city) VALUES (s.id, s.name, s.city)",

            "{? = call reporting.monthly_totals(?, {d '2024-01-31'}, 'EUR')}",

            "SELECT \"x\" FROM t /* trailing block comment */ -- and a line comment",

            "SELECT COUNT(*) FROM logs WHERE msg LIKE '%50\\%%' ESCAPE '\\' AND lvl NOT LIKE 'DEBUG%'",

            "VALUES (1, 'one'), (2, 'two'), (3, 'three')",
        };

        std::string NodeName(PSParseNode* in_node)
        {
            if (PS_DT_NONTERMINAL == in_node->GetDataType())
            {
                return StripPrefix(Utf8(in_node->GetLogString()), "PS_NT_");
            }
            if (PS_DT_FLAG == in_node->GetDataType())
            {
                try
                {
                    return StripPrefix(Utf8(in_node->GetLogString()), "PS_DT_");
                }
                catch (const ErrorException&)
                {
                    return "FLAG: #" + std::to_string(static_cast<int>(in_node->GetFlagValue()));
                }
            }
            return StripPrefix(Utf8(in_node->GetLogString()), "PS_DT_");
        }
    }

    std::string Utf8(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    kolvo_wstring Wide(const std::string& in_text)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_text);
        return text;
    }

    const std::vector<const char*>& AnalyticCorpus()
    {
        static const std::vector<const char*> corpus(std::begin(s_corpus), std::end(s_corpus));
        return corpus;
    }

    std::string OutlineName(PSParseNode* in_node)
    {
        return NodeName(in_node);
    }

    std::string Outline(PSParseNode* in_node)
    {
        std::string text = NodeName(in_node);
        if (in_node->GetChildCount() > 0)
        {
            text += "(";
            for (size_t i = 0; i < in_node->GetChildCount(); ++i)
            {
                text += (0 == i) ? "" : ", ";
                text += Outline(in_node->GetChild(i));
            }
            text += ")";
        }
        return text;
    }

    PSParseNode* FindFirst(PSParseNode* in_node, const std::string& in_name)
    {
        PSTreeWalker walker(in_node);
        while (walker.HasMore())
        {
            PSParseNode* node = walker.GetNext();
            if ((PS_DT_NONTERMINAL == node->GetDataType()) && (NodeName(node) == in_name))
            {
                return node;
            }
        }
        return nullptr;
    }

    std::unique_ptr<PSRootParseNode> ParseStatement(
        const std::string& in_statement, Kolvo::DSI::IConnection* in_properties)
    {
        PSTestConnection defaults;
        return std::unique_ptr<PSRootParseNode>(
            PSParser::Parse((nullptr == in_properties) ? &defaults : in_properties, Wide(in_statement), false));
    }

    std::string ParseOutline(const std::string& in_statement, const std::string& in_focus)
    {
        std::unique_ptr<PSRootParseNode> root = ParseStatement(in_statement);
        PSParseNode* node = root->GetRootNode();
        if (!in_focus.empty())
        {
            node = FindFirst(node, in_focus);
            if (nullptr == node)
            {
                return "<no " + in_focus + ">";
            }
        }
        return Outline(node);
    }

    ErrorSummary Summarize(const ErrorException& in_error)
    {
        ErrorSummary summary;
        summary.m_key = Utf8(in_error.GetMessageKeyOrText());
        for (const kolvo_wstring& param : in_error.GetMessageParams())
        {
            summary.m_params.push_back(Utf8(param));
        }
        summary.m_state = in_error.GetStateKey();
        summary.m_component = in_error.GetComponentId();
        return summary;
    }

    ErrorSummary ParseError(const std::string& in_statement, Kolvo::DSI::IConnection* in_properties)
    {
        try
        {
            ParseStatement(in_statement, in_properties);
        }
        catch (const ErrorException& error)
        {
            return Summarize(error);
        }
        ADD_FAILURE() << "parsed without error: " << in_statement;
        return ErrorSummary();
    }

    std::unique_ptr<PSTestConnection> PropertiesWithUInt16(int in_key, unsigned short in_value)
    {
        std::unique_ptr<PSTestConnection> properties(new PSTestConnection());
        properties->SetProperty(in_key, AttributeData::MakeNewUInt16AttributeData(in_value));
        return properties;
    }

    std::unique_ptr<PSTestConnection> PropertiesWithUInt32(int in_key, unsigned int in_value)
    {
        std::unique_ptr<PSTestConnection> properties(new PSTestConnection());
        properties->SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value));
        return properties;
    }

    std::unique_ptr<PSTestConnection> PropertiesWithWString(int in_key, const std::string& in_value)
    {
        std::unique_ptr<PSTestConnection> properties(new PSTestConnection());
        properties->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(Wide(in_value)));
        return properties;
    }
}
}
}
