-- Sample database of the demo: a small web shop's analytics data.
-- Load it with: pellox-testserver --sql tests/server/sample/analytics.sql
--
-- Schemas: "main" (regions, customers, products, orders, the view
-- daily_revenue) and "reporting" (monthly_summary), an attached in-memory
-- database. Every column type the server sends appears (SMALLINT, INTEGER,
-- BIGINT, REAL, DOUBLE, CHAR, VARCHAR, TEXT, TIMESTAMP), each with NULLs
-- somewhere, and names in several scripts. The rows are generated from
-- fixed arithmetic, so every load gives the same data.

CREATE TABLE regions (
    region_id   SMALLINT PRIMARY KEY,
    name        VARCHAR(40) NOT NULL,
    country     CHAR(2),
    population  BIGINT,
    opened_at   TIMESTAMP
);

INSERT INTO regions VALUES
    (1, 'Zürich',        'CH',    1553423, '2015-03-01 09:00:00'),
    (2, 'São Paulo',     'BR',   22430000, '2016-07-15 12:30:00'),
    (3, 'Kraków',        'PL',     780981, '2017-01-10 08:15:00'),
    (4, '東京',          'JP',   37400068, '2018-11-20 00:00:00'),
    (5, 'Москва',        'RU',   12506468, NULL),
    (6, 'Reykjavík',     'IS',     131136, '2019-05-05 10:10:10.250000'),
    (7, 'Île-de-France', 'FR',   12271794, '2020-02-29 23:59:59.999999'),
    (8, 'Cape Town',     NULL,    4618000, '2021-09-01 06:45:00');

CREATE TABLE first_names (i INTEGER PRIMARY KEY, name TEXT);
INSERT INTO first_names VALUES
    (0, 'Åsa'), (1, 'José'), (2, 'Zoë'), (3, 'Łukasz'), (4, 'Søren'), (5, 'Chloé'),
    (6, 'Björn'), (7, 'Mia'), (8, 'Noah'), (9, 'Aiko'), (10, 'Dmitri'), (11, 'Ngozi');
CREATE TABLE last_names (i INTEGER PRIMARY KEY, name TEXT);
INSERT INTO last_names VALUES
    (0, 'Müller'), (1, 'Silva'), (2, 'Nowak'), (3, 'Tanaka'), (4, 'Ivanova'), (5, 'Jónsdóttir'),
    (6, 'Dubois'), (7, 'Smith'), (8, 'O''Brien'), (9, 'García');

CREATE TABLE customers (
    customer_id     INTEGER PRIMARY KEY,
    name            VARCHAR(80) NOT NULL,
    region_id       SMALLINT,
    signed_up_at    TIMESTAMP,
    lifetime_value  DOUBLE,
    score           REAL,
    referrer_id     INTEGER,
    notes           TEXT
);

WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 500)
INSERT INTO customers
SELECT n,
       (SELECT name FROM first_names WHERE i = n % 12) || ' ' || (SELECT name FROM last_names WHERE i = (n * 7) % 10),
       CASE WHEN n % 50 = 0 THEN NULL ELSE 1 + n % 8 END,
       CASE WHEN n % 40 = 0 THEN NULL ELSE datetime('2019-01-01', '+' || (n * 104729 % 157680000) || ' seconds') END,
       CASE WHEN n % 30 = 0 THEN NULL ELSE round((n * 7919 % 100000) / 7.0, 2) END,
       CASE WHEN n % 25 = 0 THEN NULL ELSE (n * 37 % 1000) / 10.0 END,
       CASE WHEN n % 3 = 0 THEN (n * 13) % 500 + 1 ELSE NULL END,
       CASE n % 7 WHEN 0 THEN 'VIP – priority support' WHEN 3 THEN 'prefers e-mail' ELSE NULL END
FROM seq;

CREATE TABLE products (
    product_id  INTEGER PRIMARY KEY,
    sku         CHAR(12),
    name        VARCHAR(80) NOT NULL,
    category    VARCHAR(40) NOT NULL,
    unit_price  DOUBLE NOT NULL,
    weight_kg   REAL
);

WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 60)
INSERT INTO products
SELECT n,
       CASE WHEN n % 17 = 0 THEN NULL ELSE printf('SKU-%08d', n * 7349) END,
       (CASE n % 6 WHEN 0 THEN 'Café mug' WHEN 1 THEN 'Desk lamp' WHEN 2 THEN 'Notebook'
                   WHEN 3 THEN 'Kaffeemühle' WHEN 4 THEN 'Headphones' ELSE 'Umbrella' END) || ' #' || n,
       CASE n % 4 WHEN 0 THEN 'kitchen' WHEN 1 THEN 'office' WHEN 2 THEN 'electronics' ELSE 'outdoor' END,
       round(4.99 + (n * 523 % 20000) / 100.0, 2),
       CASE WHEN n % 9 = 0 THEN NULL ELSE (n * 61 % 5000) / 1000.0 END
FROM seq;

CREATE TABLE orders (
    order_id      BIGINT PRIMARY KEY,
    customer_id   INTEGER NOT NULL,
    product_id    INTEGER NOT NULL,
    quantity      SMALLINT NOT NULL,
    ordered_at    TIMESTAMP NOT NULL,
    shipped_at    TIMESTAMP,
    amount        DOUBLE NOT NULL,
    discount      REAL,
    channel       VARCHAR(20),
    external_ref  BIGINT
);

WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 3000)
INSERT INTO orders
SELECT 9000000000 + n,
       1 + (n * 7907) % 500,
       1 + (n * 31) % 60,
       1 + n % 5,
       strftime('%Y-%m-%d %H:%M:%f', '2023-01-01', '+' || (n * 10513) || ' seconds', '+' || (n % 1000) || ' seconds'),
       CASE WHEN n % 11 = 0 THEN NULL
            ELSE datetime('2023-01-01', '+' || (n * 10513 + 86400 * (1 + n % 4)) || ' seconds') END,
       0,
       CASE WHEN n % 6 = 0 THEN 0.1 WHEN n % 13 = 0 THEN 0.25 ELSE NULL END,
       CASE n % 3 WHEN 0 THEN 'web' WHEN 1 THEN 'app' ELSE 'partner' END,
       CASE WHEN n % 4 = 0 THEN NULL ELSE (n * 2654435761) % 9007199254740991 END
FROM seq;

UPDATE orders SET amount = round(
    quantity * (SELECT unit_price FROM products p WHERE p.product_id = orders.product_id) * (1 - coalesce(discount, 0)),
    2);

DROP TABLE first_names;
DROP TABLE last_names;

CREATE VIEW daily_revenue AS
SELECT date(ordered_at) AS day, count(*) AS orders, round(sum(amount), 2) AS revenue
FROM orders
GROUP BY date(ordered_at);

ATTACH DATABASE ':memory:' AS reporting;

CREATE TABLE reporting.monthly_summary (
    month          CHAR(7) NOT NULL,
    region_id      SMALLINT,
    orders         INTEGER NOT NULL,
    revenue        DOUBLE NOT NULL,
    avg_discount   REAL,
    first_order_at TIMESTAMP,
    last_order_at  TIMESTAMP
);

INSERT INTO reporting.monthly_summary
SELECT strftime('%Y-%m', o.ordered_at), c.region_id, count(*), round(sum(o.amount), 2), avg(o.discount),
       min(o.ordered_at), max(o.ordered_at)
FROM orders o JOIN customers c ON c.customer_id = o.customer_id
GROUP BY strftime('%Y-%m', o.ordered_at), c.region_id;
