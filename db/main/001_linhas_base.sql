-- The base rows of the schema files that the system update has already
-- placed (or found) in this database, by table and key. A base row that the
-- shop deletes afterwards is not put back at the next update.

CREATE TABLE LINHA_BASE (
  TABELA VARCHAR(31) NOT NULL,
  CHAVE VARCHAR(100) NOT NULL,
  CONSTRAINT PK_LINHA_BASE PRIMARY KEY (TABELA, CHAVE)
);
