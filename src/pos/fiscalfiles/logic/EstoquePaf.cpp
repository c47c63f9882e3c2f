/*
 * Builds the product and stock table files of the PAF as lists of fixed-width records, and the
 * file names that go with them. The live products joined with their stock are compared with the
 * same query on the mirrors P001 and E001, and a row that differs, or has no copy, carries "?" in
 * place of its unit. The result is a heading, one detail per live row and a trailer, or a Recusa.
 * The date interval goes into the file name only; the queries do not filter by it. For the total
 * stock file the differences are also gathered, in the form avisoDiferencas turns into a notice.
 */
#include "pos/fiscalfiles/logic/EstoquePaf.h"

#include "core/Sql.h"
#include "pos/fiscalfiles/logic/RegistroPaf.h"

#include <QDate>
#include <QHash>
#include <QVector>
#include <cmath>

namespace Pdv {

namespace EstoquePafInterno {

// Record fields and mirror comparison both read text through here, so two values are equal when
// their displayed texts are equal.
QString txt(const LinhaPaf &l, const char *coluna)
{
    return textoExibido(l.value(QString::fromLatin1(coluna)));
}

// The first field that differs from the mirror row, or empty.
QString primeiraDiferenca(const LinhaPaf &vivo, const LinhaPaf *espelho,
                          std::initializer_list<std::pair<const char *, const char *>> campos)
{
    // The order of campos decides which difference is reported, as the first one ends the search.
    // With no mirror row the first field already counts as different, so a stock row without a
    // copy gives "Codigo diferente".
    for (const auto &[coluna, aviso] : campos)
        if (!espelho || txt(vivo, coluna) != txt(*espelho, coluna))
            return QString::fromUtf8(aviso);
    return QString();
}

// The ddmmyy interval text as ddmmyyyy; empty when it is not a date.
QString dataIntervalo(const QString &t)
{
    const QString v = soLetrasEDigitos(t);
    if (v.size() != 6)
        return QString();
    // The century is written in because a two-digit year would be read as 19xx. "311224" becomes
    // "31122024", while "310224" has six characters but is no date and gives an empty text.
    const QDate d = QDate::fromString(v.left(4) + QStringLiteral("20") + v.mid(4), QStringLiteral("ddMMyyyy"));
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
}

} // namespace EstoquePafInterno

QString avisoDiferencas(const QStringList &diferencas)
{
    if (diferencas.isEmpty())
        return QString();
    QString t = diferencas.size() == 1
                    ? QStringLiteral("1 produto difere da sua cópia nas tabelas do PAF-ECF e foi marcado com \"?\" no "
                                     "arquivo:")
                    : QStringLiteral("%1 produtos diferem da sua cópia nas tabelas do PAF-ECF e foram marcados com \"?\" "
                                     "no arquivo:")
                          .arg(diferencas.size());
    // These labels must stay equal to those registrosTabelaPaf records: one missing here would
    // count in the heading but get no line. Two code differences and one quantity difference give
    // a heading of 3, then "Codigo diferente: 2" and "Quantidade diferente: 1".
    for (const char *campo : {"Codigo diferente", "Descricao diferente", "Quantidade diferente", "Data Alteracao diferente"})
        if (const qsizetype n = diferencas.count(QString::fromUtf8(campo)); n > 0)
            t += QStringLiteral("\n%1: %2").arg(QString::fromUtf8(campo)).arg(n);
    return t;
}

// The selection lives as long as the program, one set for each till. The caller gets the set
// itself, so its changes stay.
QSet<int> &produtosSelecionados(const QString &caixa)
{
    static QHash<QString, QSet<int>> porCaixa;
    // A till not seen before gets an empty set here. That insertion may move the others, so a
    // reference should not be kept across a call for another till.
    return porCaixa[caixa.trimmed()];
}

Resultado<QString> nomeArquivoTabelaPaf(TabelaPaf tabela, const QString &serieEcf, const QString &inicio,
                                        const QString &fim)
{
    using namespace EstoquePafInterno;
    if (inicio.trimmed().isEmpty() || fim.trimmed().isEmpty())
        return Recusa{QStringLiteral("Campo de intervalos Não Pode Ser Vazio"), QStringLiteral("Edit3")};
    const QString de = dataIntervalo(inicio), ate = dataIntervalo(fim);
    if (de.isEmpty() || ate.isEmpty())
        return Recusa{QStringLiteral("Informe as datas do intervalo como ddmmaa (\"%1\" não é uma data).")
                          .arg(de.isEmpty() ? inicio : fim),
                      de.isEmpty() ? QStringLiteral("Edit3") : QStringLiteral("Edit4")};
    // Compared as dates, because ddMMyyyy texts do not sort by time: "01022024" is below
    // "31012024" as text but is the later day. Equal dates pass.
    if (QDate::fromString(de, QStringLiteral("ddMMyyyy")) > QDate::fromString(ate, QStringLiteral("ddMMyyyy")))
        return Recusa{QStringLiteral("A data inicial do intervalo (\"%1\") é posterior à data final (\"%2\").")
                          .arg(inicio.trimmed(), fim.trimmed()),
                      QStringLiteral("Edit4")};
    const QString prefixo =
        tabela == TabelaPaf::Produtos ? QStringLiteral("ECF_Tab_Prod_P_") : QStringLiteral("ECF_Tab_Prod_E_");
    // The serial number is cut to 15 characters before it is filtered. For serial 1234 and January
    // 2024 the total stock file is "ECF_Tab_Prod_E_1234_01012024_31012024.txt"; the partial one
    // ends in "_Parcial.txt".
    return prefixo + soLetrasEDigitos(serieEcf.left(15)) + QLatin1Char('_') + de + QLatin1Char('_') + ate
           + (tabela == TabelaPaf::EstoqueParcial ? QStringLiteral("_Parcial.txt") : QStringLiteral(".txt"));
}

Resultado<ArquivoTabelaPaf> registrosTabelaPaf(QSqlDatabase db, int empresa, TabelaPaf tabela,
                                               const QSet<int> &selecionados)
{
    using namespace EstoquePafInterno;
    // One column list serves the live tables and the mirrors, under the same aliases P and E. A
    // new field to compare must be in it and exist on both sides.
    const QString colunas = QStringLiteral(
        "P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, P.UNIDADE, P.QUANTIDADE, P.SIT_TRIBUTARIA, P.ALIQUOTA, "
        "P.PRECOVENDA, P.LARGURA, P.TAMANHO, E.EST_QUANTIDADE, E.EST_DATA_ALTERACAO, E.EST_DATA_ENTRADA ");
    QVector<LinhaPaf> vivos;
    // The inner join leaves out products with no stock row for this company. The selection is
    // applied here, not in the SQL, and for the partial file only; an empty selection therefore
    // ends in the empty-table refusal below.
    for (LinhaPaf &r : linhasPaf(db,
                                 QStringLiteral("SELECT ") + colunas
                                     + QStringLiteral("FROM PRODUTOS P JOIN ESTOQUE E ON E.EST_CODIGO_PRO = "
                                                      "P.CODPRODUTO WHERE E.EST_CODFILIAL = ? "
                                                      "ORDER BY P.CODPRODUTO, E.EST_CODIGO"),
                                 {empresa}))
        if (tabela != TabelaPaf::EstoqueParcial || selecionados.contains(r.value(QStringLiteral("CODPRODUTO")).toInt()))
            vivos.append(std::move(r));
    if (vivos.isEmpty())
        return Recusa{MensagemTabelaVazia, QString(), Dialogs::Kind::Info};
    QHash<int, LinhaPaf> espelho;
    for (LinhaPaf &r : linhasPaf(db,
                                 QStringLiteral("SELECT ") + colunas
                                     + QStringLiteral("FROM P001 P JOIN E001 E ON E.EST_CODIGO_PRO = P.CODPRODUTO "
                                                      "WHERE E.EST_CODFILIAL = ? ORDER BY P.CODPRODUTO, E.EST_CODIGO"),
                                 {empresa})) {
        const int codigo = r.value(QStringLiteral("CODPRODUTO")).toInt();
        // The first row of a product is kept, which the ORDER BY makes the one with the lowest
        // EST_CODIGO.
        if (!espelho.contains(codigo))
            espelho.insert(codigo, std::move(r));
    }
    const QVector<LinhaPaf> empresas = linhasPaf(
        db, QStringLiteral("SELECT CNPJ, ISC_ESTADUAL, ISC_MUNICIPAL, RAZAO FROM EMPRESA WHERE CODEMPRESA = ?"), {empresa});
    if (empresas.isEmpty())
        return Recusa{QStringLiteral("A empresa %1 não está cadastrada.").arg(empresa)};
    const LinhaPaf &emp = empresas.first();

    // True for both the total and the partial stock file, which share the E records and the same
    // comparison.
    const bool estoque = tabela != TabelaPaf::Produtos;
    const QString letra = estoque ? QStringLiteral("E") : QStringLiteral("P");
    ArquivoTabelaPaf arquivo;
    try {
        const QString empresaDoc = QStringLiteral("empresa %1").arg(empresa);
        RegistroPaf cabeca(letra + QStringLiteral("1"), empresaDoc);
        cabeca.digitos(txt(emp, "CNPJ"), 14, QStringLiteral("CNPJ"))
            .texto(txt(emp, "ISC_ESTADUAL"), 14)
            .texto(txt(emp, "ISC_MUNICIPAL"), 14)
            .texto(txt(emp, "RAZAO"), 50);
        // The heading and the trailer have the same fields for both letters, so the E widths serve
        // the P file too.
        arquivo.registros << cabeca.fecha(LarguraE1);

        for (const LinhaPaf &p : std::as_const(vivos)) {
            const int codigo = p.value(QStringLiteral("CODPRODUTO")).toInt();
            auto it = espelho.constFind(codigo);
            // The pointer goes into espelho, which must not change during this loop. Null means
            // the product has no copy.
            const LinhaPaf *copia = it == espelho.constEnd() ? nullptr : &it.value();
            // The "x" labels only mark that something differs; they are never shown, as the
            // product file gathers no differences.
            const QString diferenca =
                estoque ? primeiraDiferenca(p, copia,
                                            {{"CODBARRAS", "Codigo diferente"},
                                             {"DESCRICAO", "Descricao diferente"},
                                             {"EST_QUANTIDADE", "Quantidade diferente"},
                                             {"EST_DATA_ALTERACAO", "Data Alteracao diferente"}})
                        : primeiraDiferenca(p, copia,
                                            {{"CODBARRAS", "x"},
                                             {"DESCRICAO", "x"},
                                             {"SIT_TRIBUTARIA", "x"},
                                             {"ALIQUOTA", "x"},
                                             {"PRECOVENDA", "x"}});
            if (!diferenca.isEmpty() && tabela == TabelaPaf::EstoqueTotal)
                arquivo.diferencas << diferenca;
            // The field is six characters either way: "UN" is padded with four spaces, and a
            // marked row has "?" and five spaces, losing its unit.
            const QString unidade =
                diferenca.isEmpty() ? txt(p, "UNIDADE").left(6).leftJustified(6) : QStringLiteral("?").leftJustified(6);
            const QString doc = QStringLiteral("produto %1 (%2)").arg(codigo).arg(txt(p, "CODBARRAS"));
            RegistroPaf r(letra + QStringLiteral("2"), doc);
            r.digitos(txt(emp, "CNPJ"), 14, QStringLiteral("CNPJ"))
                .texto(txt(p, "CODBARRAS"), 14)
                .texto(txt(p, "DESCRICAO"), 50)
                .fixo(unidade);
            if (estoque) {
                // The sign is the stock's own: "+" or "-" and nine digits.
                const qint64 c = std::llround(p.value(QStringLiteral("EST_QUANTIDADE")).toDouble() * 100.0);
                // The sign takes its own position, so the digits get the absolute value: -2.5
                // gives "-" and 250. Rounding matters because 1.15 * 100 falls just below 115 and
                // would be cut to 114. Zero, or what rounds to it, takes "+".
                r.fixo(c < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                    .centavos(c < 0 ? -c : c, 9, QStringLiteral("estoque"));
                const QDate entrada = p.value(QStringLiteral("EST_DATA_ENTRADA")).toDate();
                // Without a valid entry date, eight zeros keep the record's width.
                r.fixo(entrada.isValid() ? entrada.toString(QStringLiteral("ddMMyyyy")) : QString(8, QLatin1Char('0')));
                arquivo.registros << r.fecha(LarguraE2);
            } else {
                // Gives one character whatever the column holds: " Ab " gives "A", and a blank
                // column gives the default.
                auto primeira = [](const QString &t, const QString &vazio) {
                    const QString v = t.trimmed();
                    return v.isEmpty() ? vazio : v.left(1);
                };
                const QString situacao = txt(p, "SIT_TRIBUTARIA").trimmed();
                // Unlike LARGURA and TAMANHO, an empty tax situation has no default and is
                // reported as a failure.
                if (situacao.isEmpty())
                    r.falha(QStringLiteral("situação tributária"), QStringLiteral("vazia"));
                QString st = situacao.left(1);
                // Only the first character decides: "0" and "060" both become "T", and "F1" stays
                // "F".
                if (st == QLatin1String("0"))
                    st = QStringLiteral("T");
                r.fixo(primeira(txt(p, "LARGURA"), QStringLiteral("T")))
                    .fixo(primeira(txt(p, "TAMANHO"), QStringLiteral("T")))
                    .fixo(st);
                const QString aliquota = txt(p, "ALIQUOTA").trimmed();
                if (aliquota.isEmpty())
                    r.fixo(QStringLiteral("0000"));
                else
                    r.contagemTexto(aliquota, 4, QStringLiteral("alíquota"));
                r.valor(p.value(QStringLiteral("PRECOVENDA")).toDouble(), 12, QStringLiteral("preço de venda"));
                arquivo.registros << r.fecha(LarguraP2);
            }
        }

        RegistroPaf fim(letra + QStringLiteral("9"), empresaDoc);
        // The total counts the detail records only: three products make five records, and the
        // trailer says 3.
        fim.digitos(txt(emp, "CNPJ"), 14, QStringLiteral("CNPJ"))
            .texto(txt(emp, "ISC_ESTADUAL"), 14)
            .contagem(vivos.size(), 6, QStringLiteral("total de registros"));
        arquivo.registros << fim.fecha(LarguraE9);
    } catch (const ErroRegistroPaf &erro) {
        // One record that fails refuses the whole file; the records built so far are dropped.
        return Recusa{erro.mensagem};
    }
    return arquivo;
}

} // namespace Pdv
