/*
 * Reads a bank return file of paid slips and settles the titles they belong to. `le` pairs the T
 * and U lines of the file into payments, `gravaPagamentos` keeps them in the PAGAMENTOS table
 * under one user, and `geraBaixas` reads that user's rows back and marks the matching titles as
 * paid. PAGAMENTOS is the only link between the two halves, so a settlement works on whatever was
 * last stored for that user. A slip that cannot be used is added to a list of refusals and the
 * next one goes on, while a database failure throws DbError. The writes belong to the caller's
 * transaction, which is not committed here.
 */
#include "finance/settlement/logic/RetornoBoleto.h"

#include "finance/cash/logic/Caixa.h"
#include "finance/titles/logic/Titulos.h"

#include "core/Chaves.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"

#include <QSqlError>

#include <QHash>
#include <QSqlQuery>

namespace RetornoBoleto {
namespace {

const QString Paga = QStringLiteral("Paga");
const QString NaoPaga = QStringLiteral("Nao Paga");

// `inicio` counts from 1, so a field at 9 with 3 characters needs a line of at least 8 + 3 = 11
// bytes. Test this before `campo`, because `mid` silently returns a shorter text when the line
// ends early.
bool cabe(const QByteArray &linha, const Campo &c)
{
    return linha.size() >= c.inicio - 1 + c.tamanho;
}

QByteArray campo(const QByteArray &linha, const Campo &c)
{
    return linha.mid(c.inicio - 1, c.tamanho);
}

// Empty text fails, and so do signs and blanks, which `toLongLong` would accept in front of a
// number.
bool soDigitos(const QByteArray &t)
{
    if (t.isEmpty())
        return false;
    for (char ch : t)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

} // namespace

const Layout &layoutFebraban()
{
    static const Layout l;
    return l;
}

// Codes are compared as text, so the leading zero counts: "6" would not match "06".
const QStringList &movimentosDeLiquidacao()
{
    static const QStringList m{QStringLiteral("06"), QStringLiteral("17")};
    return m;
}

// Walks the lines once, holding at most one T line that waits for its U line. A payment enters the
// list at its T line and is taken out again if the U line is missing or bad, so what remains at
// the end has had both lines.
Leitura le(const QByteArray &conteudo, const Layout &layout)
{
    Leitura r;
    const QList<QByteArray> linhas = conteudo.split('\n');
    // The T line whose U line is still awaited (index into r.pagamentos).
    int pendente = -1;
    auto recusa = [&](int n, const QString &numero, const QString &motivo) { r.recusas.append({n, numero, motivo}); };
    for (int i = 0; i < linhas.size(); ++i) {
        QByteArray linha = linhas.at(i);
        // Splitting at the line feed leaves the carriage return of a CRLF file, which `cabe` would
        // count as a byte of data.
        if (linha.endsWith('\r'))
            linha.chop(1);
        const int n = i + 1;
        if (!cabe(linha, layout.segmento))
            continue; // empty lines and short header lines classify as nothing
        const QByteArray seg = campo(linha, layout.segmento);
        if (seg == "T") {
            // A second T before any U means the previous slip is incomplete. It is refused under
            // its own line number, not the current one.
            if (pendente >= 0) {
                recusa(r.pagamentos.at(pendente).linha, r.pagamentos.at(pendente).nossoNumero,
                       QStringLiteral("Segmento U não encontrado."));
                r.pagamentos.removeAt(pendente);
                pendente = -1;
            }
            if (!cabe(linha, layout.nossoNumero) || !cabe(linha, layout.movimento)) {
                recusa(n, QString(), QStringLiteral("Linha incompleta (segmento T)."));
                continue;
            }
            // The number is kept with its padding, because `geraBaixas` looks the title up by this
            // exact text; trimming serves only the test for a blank one.
            const QString numero = QString::fromLatin1(campo(linha, layout.nossoNumero));
            const QByteArray mov = campo(linha, layout.movimento);
            if (numero.trimmed().isEmpty() || !soDigitos(mov)) {
                recusa(n, numero, QStringLiteral("Nosso número ou código de movimento inválido."));
                continue;
            }
            Pagamento p;
            p.linha = n;
            p.nossoNumero = numero;
            p.movimento = QString::fromLatin1(mov);
            r.pagamentos.append(p);
            pendente = r.pagamentos.size() - 1;
        } else if (seg == "U") {
            if (pendente < 0) {
                recusa(n, QString(), QStringLiteral("Segmento U sem o segmento T."));
                continue;
            }
            Pagamento &p = r.pagamentos[pendente];
            const int indice = pendente;
            // Cleared before the checks below, so that however this line turns out, a second U
            // line cannot attach to the same slip.
            pendente = -1;
            if (!cabe(linha, layout.dataOcorrencia) || !cabe(linha, layout.valorInteiro)
                || !cabe(linha, layout.valorCentavos)) {
                // The refusal is recorded first because `p` refers to the element that `removeAt`
                // destroys.
                recusa(p.linha, p.nossoNumero, QStringLiteral("Linha incompleta (segmento U)."));
                r.pagamentos.removeAt(indice);
                continue;
            }
            const QByteArray data = campo(linha, layout.dataOcorrencia);
            if (data.trimmed().isEmpty() || data.startsWith("00"))
                continue; // no occurrence date: the slip stays without date and amount
            const QByteArray inteiro = campo(linha, layout.valorInteiro);
            const QByteArray centavos = campo(linha, layout.valorCentavos);
            const QDate d = QDate::fromString(QString::fromLatin1(data), QStringLiteral("ddMMyyyy"));
            if (!soDigitos(data) || !d.isValid() || !soDigitos(inteiro) || !soDigitos(centavos)) {
                recusa(p.linha, p.nossoNumero, QStringLiteral("Valor ou data inválidos (segmento U)."));
                r.pagamentos.removeAt(indice);
                continue;
            }
            p.dataOcorrencia = d;
            // "0000150" and "75" give 150 * 100 + 75 = 15075 cents.
            p.centavos = inteiro.toLongLong() * 100 + centavos.toLongLong();
        }
    }
    // The last T line has no later T to reveal its missing U, so it is checked after the loop.
    if (pendente >= 0) {
        recusa(r.pagamentos.at(pendente).linha, r.pagamentos.at(pendente).nossoNumero,
               QStringLiteral("Segmento U não encontrado."));
        r.pagamentos.removeAt(pendente);
    }
    return r;
}

void limpaPagamentos(Transaction &tx, int usuario)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM PAGAMENTOS WHERE CODUSUARIO = ?"), {usuario});
}

// Replaces the user's earlier rows, so an empty list just clears them. Rows are numbered from 1 in
// file order, the order in which `geraBaixas` handles them.
void gravaPagamentos(Transaction &tx, int usuario, const QList<Pagamento> &pagamentos)
{
    limpaPagamentos(tx, usuario);
    // The inserts below run directly on the connection, so the open transaction is checked here;
    // rows written after its end could not be rolled back with the rest.
    if (!tx.aberta())
        throw DbError(QStringLiteral("A transação já foi encerrada."));
    // One prepared statement for the whole file.
    QSqlQuery q(tx.db());
    if (!q.prepare(QStringLiteral("INSERT INTO PAGAMENTOS (R_CODIGO, R_NOSSO_NUMERO, R_IDENT_OCORRENCIA, "
                                  "R_DATA_OCORRENCIA, R_VALOR_PAGO, CODUSUARIO) VALUES (?, ?, ?, ?, ?, ?)")))
        throw DbError(q.lastError().text());
    int codigo = 0;
    for (const Pagamento &p : pagamentos) {
        q.addBindValue(++codigo);
        q.addBindValue(p.nossoNumero);
        q.addBindValue(p.movimento);
        q.addBindValue(p.dataOcorrencia ? QVariant(*p.dataOcorrencia) : QVariant(QMetaType(QMetaType::QDate)));
        // The column holds currency units, not cents: 15075 is stored as 150.75. A missing amount
        // goes in as a typed null, not as zero.
        q.addBindValue(p.centavos ? QVariant(double(*p.centavos) / 100.0) : QVariant(QMetaType(QMetaType::Double)));
        q.addBindValue(usuario);
        if (!q.exec())
            throw DbError(q.lastError().text());
    }
}

namespace {

// A stored slip of PAGAMENTOS.
struct Guardado {
    int codigo = 0;
    QString numero;
    QString movimento;
    QDate data;
    std::optional<Dinheiro> valor;
};
const Mapeamento::Coluna<Guardado> ColunasGuardado[] = {
    {"R_CODIGO", &Guardado::codigo},
    {"R_NOSSO_NUMERO", &Guardado::numero},
    {"R_IDENT_OCORRENCIA", &Guardado::movimento},
    {"R_DATA_OCORRENCIA", &Guardado::data},
    {"R_VALOR_PAGO", &Guardado::valor},
};

} // namespace

// Reads and counts all the rows before settling any, since a repeated number must stop its first
// occurrence too: for A, B, A only B can go on.
ResultadoBaixas geraBaixas(Transaction &tx, int usuario, const QDate &hoje)
{
    QList<Guardado> linhas;
    QHash<QString, int> vezes;
    {
        QSqlQuery q = Sql::executa(tx,
                                   QStringLiteral("SELECT R_CODIGO, R_NOSSO_NUMERO, R_IDENT_OCORRENCIA, "
                                                  "R_DATA_OCORRENCIA, R_VALOR_PAGO FROM PAGAMENTOS "
                                                  "WHERE CODUSUARIO = ? ORDER BY R_CODIGO"),
                                   {usuario});
        const Mapeamento::Leitor<Guardado> le(ColunasGuardado, q);
        while (q.next()) {
            linhas.append(le(q));
            ++vezes[linhas.last().numero];
        }
    }
    // The same two statements for every slip, prepared once.
    QSqlQuery titulo(tx.db());
    if (!titulo.prepare(QStringLiteral("SELECT CONT_CODIGO, CONT_SITUACAO, CONT_VALOR, CONT_JUROS FROM CONTA "
                                       "WHERE NOSSO_NUMERO = ?")))
        throw DbError(titulo.lastError().text());
    // Settled only while still unpaid, whatever another workstation did
    // since it was read.
    Titulos::Alteracao baixa(tx,
                             {QStringLiteral("CONT_SITUACAO"), QStringLiteral("SITUACAO_COBRANCA"),
                              QStringLiteral("CONT_DATAPAGA"), QStringLiteral("CONT_VALORJUROS"),
                              QStringLiteral("CONT_DT_DEPOSITO1"), QStringLiteral("RETORNO_COBRANCA"),
                              QStringLiteral("CONT_JUROS")},
                             {NaoPaga, {}});
    titulo.setForwardOnly(true);
    std::optional<Mapeamento::Leitor<Titulos::Titulo>> le;
    ResultadoBaixas r;
    for (const Guardado &l : linhas) {
        auto recusa = [&](const QString &motivo) { r.recusas.append({0, l.numero, motivo}); };
        // Tested before the movement, so a number that appears once as a settlement and once with
        // another movement is not settled either.
        if (vezes.value(l.numero) > 1) {
            recusa(QStringLiteral("Número repetido no arquivo: nenhuma baixa."));
            continue;
        }
        if (!movimentosDeLiquidacao().contains(l.movimento)) {
            recusa(QStringLiteral("Movimento %1 não é liquidação.").arg(l.movimento));
            continue;
        }
        const qint64 centavos = l.valor ? l.valor->centavos() : 0;
        // Slips that `le` kept without date and amount end here.
        if (!l.data.isValid() || centavos <= 0) {
            recusa(QStringLiteral("Sem data de ocorrência ou valor pago."));
            continue;
        }
        // The first title with the number (the lowest code).
        titulo.addBindValue(l.numero);
        if (!titulo.exec())
            throw DbError(titulo.lastError().text());
        std::optional<Titulos::Titulo> t;
        {
            // The same columns every time: found once.
            if (!le)
                le.emplace(Titulos::colunasTitulo(), titulo);
            // The query has no ORDER BY, so the codes are compared here: 41, 17, 30 leaves 17.
            while (titulo.next()) {
                Titulos::Titulo lido = (*le)(titulo);
                if (!t || t->codigo == 0 || lido.codigo < t->codigo)
                    t = std::move(lido);
            }
        }
        // Releases the result set so the statement can be bound and run again for the next slip.
        titulo.finish();
        if (!t || t->codigo == 0) {
            recusa(QStringLiteral("Nenhum título com este número."));
            continue;
        }
        const int conta = t->codigo;
        if (t->situacao != NaoPaga) {
            recusa(QStringLiteral("Título %1 está \"%2\".").arg(conta).arg(t->situacao));
            continue;
        }
        // The interest is the excess over the title's value (a title without
        // its value has none); without an excess the stored interest stays.
        const qint64 valorTitulo = t->valor ? t->valor->centavos() : 0;
        // The fields changed from here on correspond to the columns listed for `baixa` above; keep
        // the two in step. The amount paid goes to CONT_VALORJUROS, despite that column's name.
        t->situacao = Paga;
        t->situacaoCobranca = Paga;
        t->pagamento = l.data;
        t->valorPago = Dinheiro::deCentavos(centavos);
        t->deposito1 = hoje;
        t->retornoCobranca = hoje;
        // A title of 10000 cents paid with 10250 gets 250 of interest; paid with 9800, it keeps
        // the interest it was read with.
        if (centavos > valorTitulo)
            t->juros = Dinheiro::deCentavos(centavos - valorTitulo);
        const ::Resultado<bool> gravada = baixa.grava(*t);
        if (!gravada) {
            recusa(gravada.recusa().mensagem);
            continue;
        }
        // The title was unpaid when read, but the condition given to `baixa` no longer held at the
        // write. Only a slip that passes this point is reported as settled.
        if (!gravada.valor()) {
            recusa(QStringLiteral("Título %1 já não está \"Nao Paga\".").arg(conta));
            continue;
        }
        r.baixadas.append({conta, l.numero, centavos});
    }
    return r;
}

} // namespace RetornoBoleto
