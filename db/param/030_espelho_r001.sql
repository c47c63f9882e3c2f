-- What changed in PARAMETROS since its mirror R001 was last brought up to
-- date, as the shop database keeps it for its mirrors (db/main/500_fiscal.sql):
-- one row for every write of PARAMETROS, FORA 'S' on a write made for a
-- connection that is not the programs' (they set the session variable
-- VENDRAL_SISTEMA when they connect). R001 is one row and is copied whole:
-- the refresh copies it while the programs alone wrote, and keeps it as it
-- is once another tool changed PARAMETROS, so that the PAF files show the
-- change ("?") until the mirror is rebuilt on purpose. A new database, or
-- one the update gave this table, starts with a row that asks for the copy.
CREATE TABLE ESPELHO_MUDANCA (
  ESPELHO VARCHAR(10) NOT NULL,
  CHAVE INTEGER,
  BARRAS VARCHAR(13),
  FORA CHAR(1)
);

CREATE INDEX IX_ESPELHO_MUDANCA ON ESPELHO_MUDANCA (ESPELHO);

INSERT INTO ESPELHO_MUDANCA (ESPELHO) VALUES ('R001');

SET TERM ^ ;
CREATE TRIGGER ESPELHO_MUDANCA_ORIGEM FOR ESPELHO_MUDANCA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_SESSION', 'VENDRAL_SISTEMA') IS NULL) THEN
    NEW.FORA = 'S';
  ELSE
    NEW.FORA = NULL;
END^

CREATE TRIGGER ESPELHO_PARAMETROS FOR PARAMETROS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  IF (NOT DELETING) THEN
    INSERT INTO ESPELHO_MUDANCA (ESPELHO, CHAVE) VALUES ('R001', NEW.CODPARAMETRO);
  ELSE
    INSERT INTO ESPELHO_MUDANCA (ESPELHO, CHAVE) VALUES ('R001', OLD.CODPARAMETRO);
END^
SET TERM ; ^
