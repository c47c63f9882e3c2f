#include "pos/fiscalfiles/logic/EspelhosPaf.h"

#include "core/Chaves.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace Pdv {

namespace {

// R001: the printer and PAF identification of PARAMETROS.
const QStringList ColunasR001{
    QStringLiteral("CODPARAMETRO"),           QStringLiteral("R1_NUMERO_FABRICACAO"),
    QStringLiteral("R1_LETRA_MF_ADICIONAL"),  QStringLiteral("R1_TIPO_ECF"),
    QStringLiteral("R1_MARCA_ECF"),           QStringLiteral("R1_MODELO_ECF"),
    QStringLiteral("R1_VERSAO_SOFT_SB"),      QStringLiteral("R1_DATA_INST_SOFT_SB"),
    QStringLiteral("R1_HORA_INST_SOFT_SB"),   QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"),
    QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"),
    QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"), QStringLiteral("R1_NOME_COM_PAF"),
    QStringLiteral("R1_VER_PAF"),             QStringLiteral("R1_MD5"),
    QStringLiteral("R1_DATA_INICIO_ARQ"),     QStringLiteral("R1_DATA_FIM_ARQ"),
    QStringLiteral("R1_VER_ER_PAF_ECF"),      QStringLiteral("R1_NUM_ORD_SEQ_ECF"),
    QStringLiteral("R1_NUM_CAIXA"),           QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"),
    QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("R1_PAF_GT"),
    QStringLiteral("R1_TOTAL_GERAL"),         QStringLiteral("ECF_NUMERO_FABRICACAO")};

// P002: its own columns, each from a PRODUTOS column.
const QStringList ColunasP002{QStringLiteral("P_CODIGO"),   QStringLiteral("P_DESCRICAO"),
                              QStringLiteral("P_SITUACAO_TRIBUTARIA"), QStringLiteral("P_ALIQUOTA"),
                              QStringLiteral("P_UNIDADE"),  QStringLiteral("P_VALOR_UNITARIO")};
const QStringList OrigemP002{QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("ALIQUOTA"),
                             QStringLiteral("UNIDADE"),   QStringLiteral("PRECOVENDA")};

// The mirror's own columns, read from the database each time (a mirror an
// installation changed is read as it stands).
QStringList colunasDaTabelaEspelho(QSqlDatabase db, const QString &tabela)
{
    const QSqlRecord r = db.record(tabela);
    QStringList l;
    for (int i = 0; i < r.count(); ++i)
        l << r.fieldName(i).toUpper();
    if (l.isEmpty())
        throw DbError(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(tabela));
    return l;
}

// The column by which a mirror is refreshed in parts, in the mirror and in
// its source, as the triggers note it (db/main/500_fiscal.sql): a part is
// every row with one value there. R001 has none: it is one part, copied
// whole (db/param/030_espelho_r001.sql).
struct Parte {
    QString espelho, origem;
    bool texto = false; // the note's BARRAS (a bar code), else its CHAVE
};
std::optional<Parte> parteDe(Espelho e)
{
    switch (e) {
    case Espelho::R001: return std::nullopt;
    case Espelho::P002: return Parte{QStringLiteral("P_CODIGO"), QStringLiteral("CODBARRAS"), true};
    case Espelho::P001: return Parte{QStringLiteral("CODPRODUTO"), QStringLiteral("CODPRODUTO")};
    case Espelho::R002: return Parte{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")};
    case Espelho::R004: return Parte{QStringLiteral("CODORCAMENTO"), QStringLiteral("CODORCAMENTO")};
    case Espelho::ITENS_R004: return Parte{QStringLiteral("COD_ITE_OR"), QStringLiteral("COD_ITE_OR")};
    case Espelho::E001: return Parte{QStringLiteral("EST_CODIGO_PRO"), QStringLiteral("EST_CODIGO_PRO")};
    }
    return std::nullopt;
}

// The copy of every source row into the mirror, with an optional condition.
QString copia(QSqlDatabase db, Espelho e, const QString &condicao = QString())
{
    const QStringList destino = colunasEspelho(db, e);
    const QStringList origem = colunasOrigem(db, e);
    for (const QString &c : destino + origem)
        Sql::nome(c);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(tabelaEspelho(e), destino.join(QLatin1String(", ")), origem.join(QLatin1String(", ")),
                           origemEspelho(e));
    if (!condicao.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    return sql;
}

// Runs a statement that carries PSQL variables (":K"), which a prepared
// query would take for placeholders of its own.
void executaBloco(Transaction &tx, const QString &sql)
{
    QSqlQuery q(tx.db());
    if (!q.exec(sql)) {
        if (Chaves::ehConflito(q.lastError()))
            throw ConflitoConcorrente(q.lastError().text());
        throw DbError(q.lastError().text());
    }
}

void apagaNotas(Transaction &tx, Espelho e)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM ESPELHO_MUDANCA WHERE ESPELHO = ?"), {tabelaEspelho(e)});
}

} // namespace

QString tabelaEspelho(Espelho e)
{
    switch (e) {
    case Espelho::R001: return QStringLiteral("R001");
    case Espelho::P002: return QStringLiteral("P002");
    case Espelho::R002: return QStringLiteral("R002");
    case Espelho::R004: return QStringLiteral("R004");
    case Espelho::ITENS_R004: return QStringLiteral("ITENS_R004");
    case Espelho::E001: return QStringLiteral("E001");
    case Espelho::P001: return QStringLiteral("P001");
    }
    return QString();
}

QString origemEspelho(Espelho e)
{
    switch (e) {
    case Espelho::R001: return QStringLiteral("PARAMETROS");
    case Espelho::P002:
    case Espelho::P001: return QStringLiteral("PRODUTOS");
    case Espelho::R002: return QStringLiteral("TCONTASP");
    case Espelho::R004: return QStringLiteral("ORCAMENTO");
    case Espelho::ITENS_R004: return QStringLiteral("ITENS");
    case Espelho::E001: return QStringLiteral("ESTOQUE");
    }
    return QString();
}

QStringList colunasEspelho(QSqlDatabase db, Espelho e)
{
    if (e == Espelho::R001)
        return ColunasR001;
    if (e == Espelho::P002)
        return ColunasP002;
    return colunasDaTabelaEspelho(db, tabelaEspelho(e));
}

QStringList colunasOrigem(QSqlDatabase db, Espelho e)
{
    if (e == Espelho::P002)
        return OrigemP002;
    return colunasEspelho(db, e);
}

void reconstroiEspelho(QSqlDatabase db, Espelho e)
{
    const QString espelho = tabelaEspelho(e);
    const QString insere = copia(db, e);
    emTransacao(db, [&](Transaction &tx) {
        // The notes first: a refresh of another workstation at the same
        // moment meets them locked and runs again after this one.
        apagaNotas(tx, e);
        Sql::executa(tx, QStringLiteral("DELETE FROM ") + espelho);
        Sql::executa(tx, insere);
    });
}

void atualizaEspelho(QSqlDatabase db, Espelho e)
{
    const std::optional<Parte> parte = parteDe(e);
    const QString espelho = tabelaEspelho(e);
    if (!parte) {
        // One part: copied whole when the programs alone wrote its source
        // since the last copy; kept, with another tool's notes, once that
        // tool wrote it.
        const QString insere = copia(db, e);
        emTransacao(db, [&](Transaction &tx) {
            const auto nota = [&](const char *origem) {
                return Sql::valor(tx,
                                  QStringLiteral("SELECT FIRST 1 1 FROM ESPELHO_MUDANCA WHERE ESPELHO = ? AND FORA ")
                                      + QLatin1String(origem),
                                  {espelho})
                    .isValid();
            };
            if (!nota("= 'S'") && nota("IS NULL")) {
                Sql::executa(tx, QStringLiteral("DELETE FROM ") + espelho);
                Sql::executa(tx, insere);
            }
            Sql::executa(tx, QStringLiteral("DELETE FROM ESPELHO_MUDANCA WHERE ESPELHO = ? AND FORA IS NULL"), {espelho});
        });
        return;
    }
    const QString coluna = parte->texto ? QStringLiteral("BARRAS") : QStringLiteral("CHAVE");
    // A part that a note of another tool names (FORA) is not copied: its
    // mirror rows stay as the programs left them, so that the PAF files
    // show the change ("?"), and its notes stay for the next refresh.
    const QString foraDe = QStringLiteral("EXISTS (SELECT 1 FROM ESPELHO_MUDANCA F WHERE F.ESPELHO = '%1' AND "
                                          "F.FORA = 'S' AND F.%2 = %3)")
                               .arg(espelho, coluna);
    const QString insere = copia(db, e, Sql::nome(parte->origem) + QStringLiteral(" = :K"));
    // Each part named by the programs alone: its rows in the mirror deleted
    // and copied again from the source (none when the source has none any
    // more).
    const QString bloco =
        QStringLiteral("EXECUTE BLOCK AS DECLARE VARIABLE K %1; BEGIN "
                       "FOR SELECT %2 FROM ESPELHO_MUDANCA WHERE ESPELHO = '%3' AND %2 IS NOT NULL "
                       "GROUP BY %2 HAVING COUNT(FORA) = 0 INTO :K DO "
                       "BEGIN DELETE FROM %3 WHERE %4 = :K; %5; END END")
            .arg(parte->texto ? QStringLiteral("VARCHAR(13)") : QStringLiteral("INTEGER"), coluna, espelho,
                 Sql::nome(parte->espelho), insere);
    const QString tudo = copia(db, e);
    const QString origem = Sql::nome(origemEspelho(e));
    const QString tudoMenosFora =
        copia(db, e, QStringLiteral("NOT ") + foraDe.arg(origem + QLatin1Char('.') + Sql::nome(parte->origem)));
    const QString apagaMenosFora = QStringLiteral("DELETE FROM %1 WHERE NOT ")
                                       .arg(espelho)
                                   + foraDe.arg(espelho + QLatin1Char('.') + Sql::nome(parte->espelho));
    emTransacao(db, [&](Transaction &tx) {
        const bool inteiro = Sql::valor(tx,
                                        QStringLiteral("SELECT FIRST 1 1 FROM ESPELHO_MUDANCA WHERE ESPELHO = ? "
                                                       "AND CHAVE IS NULL AND BARRAS IS NULL AND FORA IS NULL"),
                                        {espelho})
                                 .isValid();
        if (inteiro) {
            const bool comFora =
                Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM ESPELHO_MUDANCA WHERE ESPELHO = ? AND FORA = 'S'"),
                           {espelho})
                    .isValid();
            Sql::executa(tx, comFora ? apagaMenosFora : QStringLiteral("DELETE FROM ") + espelho);
            Sql::executa(tx, comFora ? tudoMenosFora : tudo);
        } else {
            executaBloco(tx, bloco);
        }
        // The notes of the programs this transaction saw; those of
        // transactions it cannot see (committed after it began) stay for the
        // next refresh, and so do those of other tools.
        Sql::executa(tx, QStringLiteral("DELETE FROM ESPELHO_MUDANCA WHERE ESPELHO = ? AND FORA IS NULL"), {espelho});
    });
}

namespace {

QStringList todos(QSqlDatabase principal, QSqlDatabase parametros, void (*passo)(QSqlDatabase, Espelho))
{
    QStringList falhas;
    const std::pair<Espelho, QSqlDatabase> ordem[] = {
        {Espelho::R001, parametros}, {Espelho::P002, principal}, {Espelho::R002, principal},
        {Espelho::R004, principal},  {Espelho::ITENS_R004, principal}, {Espelho::E001, principal},
        {Espelho::P001, principal}};
    for (const auto &[e, db] : ordem) {
        try {
            passo(db, e);
        } catch (const DbError &erro) {
            falhas << QStringLiteral("%1: %2").arg(tabelaEspelho(e), erro.text());
        }
    }
    return falhas;
}

} // namespace

QStringList reconstroiEspelhos(QSqlDatabase principal, QSqlDatabase parametros)
{
    return todos(std::move(principal), std::move(parametros), &reconstroiEspelho);
}

QStringList atualizaEspelhos(QSqlDatabase principal, QSqlDatabase parametros)
{
    return todos(std::move(principal), std::move(parametros), &atualizaEspelho);
}

} // namespace Pdv
