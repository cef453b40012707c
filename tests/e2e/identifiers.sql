-- Tables of the end-to-end tests beside the sample database: names that
-- only a quoted identifier reaches, in catalog calls with
-- SQL_ATTR_METADATA_ID on.
CREATE TABLE "q""t" (id INTEGER);
CREATE TABLE "MixedCase" (id INTEGER);
