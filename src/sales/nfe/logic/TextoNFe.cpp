/*
 * Turns the data of one invoice into the records of the import text and the sums stored back,
 * without touching database or disk. calculaTextoNFe does the work: it checks, shares out the
 * discount, writes the records in their fixed order and adds up the totals. Amounts are whole
 * numbers, in units of 0.0001 while calculating and in cents when printed or summed, so the
 * printed lines add up to the printed totals. bytesTextoNFe then encodes the finished lines.
 * recusaEmpresaTextoNFe is not called by calculaTextoNFe, so whoever supplies the data has to call
 * it first.
 */
#include "sales/nfe/logic/TextoNFe.h"

namespace Venda {

QString recusaTextoNFe(const QString &numDoc, const QString &estoqueTransacao, const QString &cidadeCliente)
{
    if (numDoc.trimmed().isEmpty())
        return QStringLiteral("Número do Documento Fiscal em branco!!");
    // Compared with the plain characters 0 to 9, because QChar::isDigit also accepts digits of
    // other scripts. " 123 " passes since blanks around it are trimmed, while "12-3" is refused at
    // the hyphen.
    for (const QChar c : numDoc.trimmed())
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Número do Documento Fiscal inválido!!");
    if (estoqueTransacao.trimmed().isEmpty())
        return QStringLiteral("Tipo de Documento Fiscal em branco!!");
    if (cidadeCliente.trimmed().isEmpty())
        return QStringLiteral("Nome da cidade no IBGE não esta cadastrada!!");
    return {};
}

QString nomeArquivoTextoNFe(const QString &numDoc)
{
    // Trimmed as in recusaTextoNFe, so " 123 " gives NFE123.TXT.
    return QStringLiteral("NFE") + numDoc.trimmed() + QStringLiteral(".TXT");
}

} // namespace Venda

// ---------------------------------------------------------------- the text

#include "core/Dinheiro.h"
#include "core/Numero.h"
#include "core/RateioDesconto.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"

#include <cmath>
#include <optional>

namespace Venda {

namespace {

using RateioDesconto::divideMeioPar;

// The ICMS substitution rate of the text, in hundredths of a per cent
// (3,40 %): its base times this, and the rate printed in record N03.
constexpr qint64 AliquotaSubstituicao = 340;

// A double to whole units of 1/escala, halves to even.
qint64 emUnidades(double valor, double escala)
{
    // nearbyint follows the current rounding mode, whose default takes halves to even. The result
    // must fit 64 bits, which at four decimal places allows about 922 trillion.
    return qint64(std::nearbyint(valor * escala));
}

qint64 unidades(double valor)
{
    // 12.3456 becomes 123456.
    return emUnidades(valor, 10000.0);
}

// Prints a scaled whole number with a fixed count of decimals, a point and no thousands separator,
// whatever the locale. With 4 digits, -1234505 is split into 123 and 4505 and gives "-123.4505".
QString casas(qint64 valor, int digitos)
{
    qint64 div = 1;
    for (int i = 0; i < digitos; ++i)
        div *= 10;
    const bool negativo = valor < 0;
    // Adding 1 before the sign change and again after it keeps the lowest 64-bit value from
    // overflowing. For -5 this is 4, then 5.
    const quint64 absoluto = negativo ? quint64(-(valor + 1)) + 1 : quint64(valor);
    // The remainder is padded with zeros on the left: 5 cents print as "0.05", not "0.5".
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(absoluto / quint64(div)) + QLatin1Char('.')
           + QStringLiteral("%1").arg(absoluto % quint64(div), digitos, 10, QLatin1Char('0'));
}

QString centavos(qint64 c)
{
    return casas(c, 2);
}

QString centavos(Dinheiro d)
{
    return centavos(d.centavos());
}

// A text of the database in a record: a separator, line break or control
// character would split the record or add a field, so each becomes a blank.
QString campo(const QString &texto)
{
    // One character replaces one character, so the length stays the same and a cut such as
    // left(60) falls at the same place before or after this call.
    QString r = texto;
    for (QChar &c : r)
        if (c == QLatin1Char('|') || c.unicode() < 0x20 || c.unicode() == 0x7F
            || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            c = QLatin1Char(' ');
    return r;
}

// The company's copied pieces of records A and B carry their own
// separators; only line breaks and control characters go.
QString semControle(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return r;
}

QString dataNFe(const QDate &d)
{
    // A missing date leaves the field empty, and the separators around it keep the record's
    // layout.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// A rate or percentage typed as text ("18", "7,5", "12.00") in hundredths,
// halves to even; blank is 0; beyond a million either way or anything else,
// nothing.
std::optional<qint64> centesimos(const QString &texto)
{
    const std::optional<double> v = Numero::aliquota(texto);
    // The limit keeps the result small: a million per cent is 100,000,000 hundredths, which leaves
    // ample room in the products made with it.
    if (!v || std::fabs(*v) > 1e6)
        return std::nullopt;
    return emUnidades(*v, 100.0);
}

// The tax of one line. A line without a rate keeps the zeros, so its records print 0.00.
struct Icms {
    qint64 base = 0, icms = 0, st = 0; // cents
    qint64 reducao = 0;                // hundredths of a per cent
};

} // namespace

QString duasCasasNFe(qint64 u)
{
    // From units of 0.0001 to cents and then to text: 12345 becomes 123 and prints "1.23".
    return centavos(divideMeioPar(u, 100));
}

QString quatroCasasNFe(qint64 u)
{
    return casas(u, 4);
}

QByteArray bytesTextoNFe(const QStringList &linhas)
{
    QByteArray r;
    qsizetype tamanho = 0;
    // The sum counts one byte per character plus the line end. It only sets room aside; append
    // would still grow the array.
    for (const QString &l : linhas)
        tamanho += l.size() + 2;
    r.reserve(tamanho);
    for (const QString &l : linhas) {
        r.append(TextoWindows1252(l));
        // Each record ends with CR LF, the last one included.
        r.append("\r\n", 2);
    }
    return r;
}

// Gives the message for the first field that fails, in the order tested here, or empty text when
// all pass. The message names both the form's label and the column, so the user can find what to
// fill in.
QString recusaEmpresaTextoNFe(const DadosTextoNFe &d)
{
    // Within this function the lambda hides the campo that cleans texts.
    auto campo = [](const char *rotulo, const char *coluna) {
        return QStringLiteral("Cadastro de Filiais: campo \"%1\" (%2)").arg(QString::fromUtf8(rotulo), QLatin1String(coluna));
    };
    // Stripping all but digits must leave the text unchanged, and its length must be exact: for 7
    // digits, "1234567" passes and "123456-7" does not.
    auto digitos = [](const QString &t, int n) { return t.size() == n && SoNumeros(t) == t; };
    if (!digitos(d.codEstado.trimmed().left(2), 2))
        return campo("Código do Estado", "NFECOD_ESTADO") + QStringLiteral(" sem os 2 dígitos do estado no IBGE: a NF-e "
                                                                           "não pode ser gerada.");
    if (!digitos(d.codMunicipio.trimmed(), 7))
        return campo("Codigo Cidade", "CODIGO_MUNICIPIO") + QStringLiteral(" sem os 7 dígitos do município no IBGE: a "
                                                                           "NF-e não pode ser gerada.");
    // The table points at the fields of d and copies none, so it is valid only during this call.
    const std::pair<const QString *, std::pair<const char *, const char *>> obrigatorios[] = {
        {&d.endereco, {"Endereço", "ENDERECO"}},      {&d.numero, {"Numero", "NUMERO"}},
        {&d.bairro, {"Bairro", "BAIRRO"}},            {&d.municipio, {"Cidade", "NOME_MUNICIPIO"}},
        {&d.uf, {"Sigla da UF", "SIGLA_UF"}},
    };
    for (const auto &[valor, nome] : obrigatorios)
        if (valor->trimmed().isEmpty())
            return campo(nome.first, nome.second) + QStringLiteral(" em branco: a NF-e não pode ser gerada.");
    return {};
}

// Every refusal comes before the first record is added, so a caller gets either the complete text
// or none. The later steps rely on what was checked: a key of 44 digits, a number of digits only
// and a readable rate on each line.
Resultado<TextoNFeCalculado> calculaTextoNFe(const DadosTextoNFe &d, const QString &chaveAcesso,
                                             const OpcoesTextoNFe &opcoes)
{
    // leDadosTextoNFe makes the same check, but repeating it means this function does not depend
    // on where its data came from.
    if (const QString recusa = recusaTextoNFe(d.numDoc, d.estoque, d.cidade); !recusa.isEmpty())
        return Recusa{recusa};
    // Without comChave a key that was passed is ignored. Record A then ends after the company's
    // piece, and record B keeps its own number code and check digit.
    const QString chave = opcoes.comChave ? chaveAcesso.trimmed() : QString();
    if (opcoes.comChave && (chave.size() != 44 || SoNumeros(chave) != chave))
        return Recusa{QStringLiteral("Chave de acesso da NF-e inválida (44 dígitos).")};

    TextoNFeCalculado r;
    r.chave = chave;
    r.modelo = opcoes.modeloSerieDoDocumento ? campo(d.modeloDocumento.trimmed()) : QStringLiteral("55");
    r.serie = opcoes.modeloSerieDoDocumento ? campo(d.serieDocumento.trimmed()) : QStringLiteral("001");

    const QString numDoc = d.numDoc.trimmed();
    const bool pessoa = d.tipoCliente.trimmed().toUpper() == QLatin1String("F");
    // A client of type F is written as exempt whatever its IDENTIDADE says; another client is
    // exempt only when that field holds the word ISENTO.
    const QString ieCliente = pessoa ? QStringLiteral("ISENTO") : campo(d.identidade.trimmed());
    const bool isento = ieCliente.toUpper() == QLatin1String("ISENTO");
    const bool substituto = d.substituto.trimmed().toUpper() == QLatin1String("S");
    // The substitution tax enters the note's total only when the company is a substitute and the
    // client is exempt. Record W02 and totalNota both use this flag, so they stay in step.
    const bool stNoTotal = substituto && isento;
    const bool mesmoEstado = d.ufCliente.trimmed().toUpper() == d.uf.trimmed().toUpper();

    // Each line's rate, gross value and discount share, all checked before
    // anything is written.
    const int n = int(d.itens.size());
    // Shares start at zero, so without a discount the subtraction from the base below changes
    // nothing.
    QVector<qint64> aliquotas(n), brutos(n), parcelas(n, 0);
    for (int i = 0; i < n; ++i) {
        const auto a = centesimos(d.itens[i].icms);
        if (!a)
            return Recusa{QStringLiteral("Alíquota de ICMS inválida no item %1: \"%2\".")
                              .arg(i + 1)
                              .arg(d.itens[i].icms.trimmed())};
        aliquotas[i] = *a;
        // Price times quantity in units of 0.0001: 2.5 x 3 gives 75000.
        brutos[i] = unidades(d.itens[i].precoUni * d.itens[i].quantidade);
    }
    const qint64 descontoUnidades = unidades(d.desconto);
    // Tested after rounding, so a discount below half of 0.0001 counts as none.
    const bool comDesconto = descontoUnidades != 0;
    Dinheiro descontoTotal; // as printed
    if (comDesconto && n > 0) {
        // Each share is gross x DESCONTO / total in units of 0.0001, and the
        // shares printed to the cent add up to the printed total (the cents
        // of the rounding go to the last line). The Sintegra file takes its
        // records 54 from the same routine.
        const auto rateio = RateioDesconto::reparte(brutos, descontoUnidades);
        if (!rateio)
            return Recusa{QStringLiteral("Não há valor nos itens para ratear o desconto do documento.")};
        // The shares are in cents. For lines of 60.00 and 40.00 and a discount of 10.00 they are
        // 600 and 400, and the total is 1000.
        parcelas = rateio->parcelas;
        descontoTotal = Dinheiro::deCentavos(rateio->total);
    }

    QStringList &L = r.linhas;
    // Each line of the invoice takes nine records: H, I, M, N, one tax record, Q, Q04, S and S04.
    // The figure only sets room aside.
    L.reserve(10 + n * 9 + 8 + int(d.titulos.size()));
    L << QStringLiteral("NOTAFISCAL|1");
    L << semControle(d.nfeA1.left(10)) + chave;

    // The first digit of the document's code and a municipality of 7 digits make 8 characters, as
    // many as the key's own piece: 4821 and "1234567" give "41234567".
    QString cnf = QString::number(d.codOrcamento).left(1)
                  + (opcoes.municipioDaEmpresa ? campo(d.codMunicipio.trimmed()) : QStringLiteral("2701499"));
    QString b1 = semControle(d.nfeB1.left(25));
    if (!chave.isEmpty()) {
        // The number code and the check digit are the key's own, so that
        // the file and the key agree.
        cnf = chave.mid(35, 8);
        // The check digit is the fourth piece of NFEB1, so "a|b|c|d|e" keeps all but the d. With
        // fewer than four pieces there is no such place and the text stays as it is.
        QStringList partes = b1.split(QLatin1Char('|'));
        if (partes.size() >= 4) {
            partes[3] = chave.right(1);
            b1 = partes.join(QLatin1Char('|'));
        }
    }
    // Cut after joining, so code, blank and description share the 60 characters.
    const QString natureza = campo(d.cfop.trimmed() + QLatin1Char(' ') + d.cfopDescricao).left(60);
    const QString pagamento = d.formaPagamento.trimmed().toUpper() == QLatin1String("AVISTA") ? QStringLiteral("0")
                                                                                          : QStringLiteral("1");
    const QString estoque = d.estoque.trimmed().toUpper();
    // Only ENTRADA gives 0. Other stock effects give 1, and a blank one was refused above.
    const QString operacao = estoque == QLatin1String("ENTRADA") ? QStringLiteral("0") : QStringLiteral("1");
    const QString dataDoc = dataNFe(d.data);
    const QChar bar = QLatin1Char('|');
    // The document's date fills both date fields, and b1 supplies the fields after the operation
    // with its own separators.
    L << QStringLiteral("B|") + campo(d.codEstado.left(2)) + bar + cnf + bar + natureza + bar + pagamento + bar + r.modelo
             + bar + r.serie + bar + numDoc + bar + dataDoc + bar + dataDoc + QStringLiteral("||") + operacao + bar + b1
             + QStringLiteral("|||");
    L << QStringLiteral("C|") + campo(d.razao) + bar + campo(d.fantasia) + bar + campo(d.inscricao) + QStringLiteral("||")
             + campo(d.inscricaoMunicipal) + bar + campo(d.cnae) + QStringLiteral("|3|");
    L << QStringLiteral("C02|") + SoNumeros(d.cnpj) + bar;
    L << QStringLiteral("C05|") + campo(d.endereco) + bar + campo(d.numero) + bar + campo(d.complemento) + bar
             + campo(d.bairro) + bar + campo(d.codMunicipio) + bar + campo(d.municipio.left(10)) + bar + campo(d.uf)
             + bar + campo(d.cepEmpresa) + bar + campo(d.codPais) + bar + campo(d.pais) + bar + campo(d.telefone) + bar;
    L << QStringLiteral("E|") + campo(d.nomeCliente).left(60) + bar + ieCliente + bar;
    // Both kinds of client keep their number in CPF; only the record name differs, and punctuation
    // is dropped.
    L << (pessoa ? QStringLiteral("E03|") : QStringLiteral("E02|")) + SoNumeros(d.cpf);
    // The client's row has no country, so the company's country code and name are used here.
    L << QStringLiteral("E05|") + campo(d.rua).left(60) + QStringLiteral("|-|") + campo(d.complementoCliente).left(60)
             + bar + campo(d.bairroCliente).left(60) + bar + campo(d.codCidade) + bar + campo(d.cidade) + bar
             + campo(d.ufCliente) + bar + campo(d.cep) + bar + campo(d.codPais) + bar + campo(d.pais) + bar
             + campo(d.telefoneCliente);

    // The note's sums, exact in cents: each line printed to the cent first.
    Dinheiro totalBase, totalIcms, totalSt, totalProdutos, somaBruto;
    r.itens.reserve(n);
    for (int i = 0; i < n; ++i) {
        const ItemTextoNFe &it = d.itens[i];
        // Without a discount the line's value becomes price x quantity.
        const qint64 valor = comDesconto ? unidades(it.valorTotal) : brutos[i];
        const qint64 valorCentavos = divideMeioPar(valor, 100);
        // Summing the rounded cents is what makes the total match the lines: three lines of 0.3333
        // print 0.33 each and total 0.99, not 1.00.
        totalProdutos += Dinheiro::deCentavos(valorCentavos);
        somaBruto += Dinheiro::deCentavos(divideMeioPar(brutos[i], 100));
        // The last three values are filled in further down, once the line's tax is known.
        r.itens.push_back({it.codItem, it.codId, comDesconto, brutos[i], Dinheiro::deCentavos(parcelas[i]), {}, {}, {}});

        const QString quantidade = quatroCasasNFe(unidades(it.quantidade));
        const QString preco = quatroCasasNFe(unidades(it.precoUni));
        const QString unidade = campo(it.unidade);
        L << QStringLiteral("H|") + QString::number(i + 1) + bar;
        // Unit, quantity and price are printed twice with the same values. Without a discount its
        // field stays empty and is not 0.00.
        L << QStringLiteral("I|") + campo(it.codBarras) + QStringLiteral("||") + campo(it.descricao) + bar
                 + campo(it.ncm.trimmed()) + QStringLiteral("||") + campo(it.cfop.left(4)) + bar + unidade + bar
                 + quantidade + bar + preco + bar + centavos(valorCentavos) + QStringLiteral("||") + unidade + bar
                 + quantidade + bar + preco + QStringLiteral("|||") + (comDesconto ? centavos(parcelas[i]) : QString())
                 + QStringLiteral("||1|||");
        L << QStringLiteral("M") << QStringLiteral("N");

        Icms c;
        if (aliquotas[i] > 0) {
            // The share is in cents, so times 100 brings it to the units of valor: 600000 less 600
            // x 100 leaves 540000, or 54.00.
            qint64 base = valor - parcelas[i] * 100;
            if (mesmoEstado) {
                // The reduction applies only when client and company are in the same state.
                // Clients of type F and exempt ones use the PF percentage, the others PJ.
                const double p = (pessoa || isento) ? it.reducaoPF : it.reducaoPJ;
                c.reducao = emUnidades(p, 100.0);
                // A reduction of 20 % is 2000, so 540000 x 8000 / 10000 gives 432000, or 43.20.
                // The product is made in 128 bits so that a large base cannot overflow.
                base = divideMeioPar(__int128(base) * (10000 - c.reducao), 10000);
            }
            // ICMS and substitution (3.4 per cent) in units of 0.0001 first,
            // then each printed to the cent.
            const qint64 icms = divideMeioPar(__int128(base) * aliquotas[i], 10000);
            const qint64 st = divideMeioPar(__int128(base) * AliquotaSubstituicao, 10000);
            // The base is rounded to cents only after both taxes were taken from its four
            // decimals; rounding it earlier could change them by a cent.
            c.base = divideMeioPar(base, 100);
            c.icms = divideMeioPar(icms, 100);
            c.st = divideMeioPar(st, 100);
        }
        r.itens.back().valor = Dinheiro::deCentavos(valorCentavos);
        r.itens.back().base = Dinheiro::deCentavos(c.base);
        r.itens.back().icms = Dinheiro::deCentavos(c.icms);
        totalBase += Dinheiro::deCentavos(c.base);
        totalIcms += Dinheiro::deCentavos(c.icms);
        totalSt += Dinheiro::deCentavos(c.st);

        const QString cst = campo(it.cst.trimmed());
        const QString grupo = campo(it.grupo.trimmed());
        // The rate goes through centavos because it also has two implied decimals: 1800 prints as
        // "18.00".
        const QString baseT = centavos(c.base), aliq = centavos(aliquotas[i]), icmsT = centavos(c.icms);
        const QString n03 = QStringLiteral("N03|0|10|3|") + baseT + bar + aliq + bar + icmsT + QStringLiteral("|0|||")
                            + baseT + bar + centavos(AliquotaSubstituicao) + bar + centavos(c.st) + bar;
        const QString comum = QStringLiteral("N") + grupo + QStringLiteral("|0|") + cst + QStringLiteral("|3|") + baseT
                              + bar + aliq + bar + icmsT + QStringLiteral("|0|||0.00|0.00|0.00|");
        // An empty tax situation gives a null character that matches none of the digits below, so
        // the line ends in one of the last two cases.
        const QChar primeiro = cst.isEmpty() ? QChar() : cst.at(0);
        bool fechaQS = false;
        // The order of the cases matters. A situation "20" is taken before the test for a
        // substitute with an exempt client, so it prints its reduction even then. A "00" reaches
        // that test and gets n03 if it holds, otherwise comum.
        if (primeiro == QLatin1Char('1')) {
            if (substituto) {
                L << n03;
            } else {
                L << comum;
                // Makes Q04 and S04 of this line end with a separator; the flag starts again as
                // false on the next line.
                fechaQS = true;
            }
        } else if (primeiro == QLatin1Char('4')) {
            L << QStringLiteral("N") + grupo + QStringLiteral("|0|") + cst + QStringLiteral("|||");
        } else if (primeiro == QLatin1Char('6')) {
            L << QStringLiteral("N") + grupo + QStringLiteral("|0|") + cst + QStringLiteral("|0.00|0.00|");
        } else if (cst.startsWith(QLatin1String("20"))) {
            // The only tax record here that prints the reduction. For a client of another state it
            // shows 0.00, as none was applied.
            L << QStringLiteral("N") + grupo + QStringLiteral("|0|") + cst + QStringLiteral("|3|") + centavos(c.reducao)
                     + bar + baseT + bar + aliq + bar + icmsT + bar;
        } else if (substituto && isento) {
            L << n03;
        } else {
            L << comum;
        }
        L << QStringLiteral("Q") << (fechaQS ? QStringLiteral("Q04|06|") : QStringLiteral("Q04|06"));
        L << QStringLiteral("S") << (fechaQS ? QStringLiteral("S04|06|") : QStringLiteral("S04|06"));
    }

    // With products of 100.00, a discount of 10.00 and substitution of 1.47, the note totals
    // 91.47, or 90.00 when the substitution does not count.
    const Dinheiro totalNota = totalProdutos - descontoTotal + (stNoTotal ? totalSt : Dinheiro());
    // Takes off the down payment and leaves the substitution out: 100.00 less 10.00 less 20.00
    // owes 70.00.
    const Dinheiro liquido = totalProdutos - descontoTotal - d.entrada; // what the duplicates owe
    L << QStringLiteral("W");
    const QString produtos = centavos(totalProdutos);
    // The tail shared by both forms of W02, from the discount to the note's total.
    const QString resto = QStringLiteral("|0.00|0.00|") + centavos(descontoTotal)
                          + QStringLiteral("|0.00|0.00|0.00|0.00|0.00|") + centavos(totalNota);
    // The same base is printed for the ICMS and for the substitution. In the other form the
    // substitution fields are fixed zeros, even if the lines added up an amount.
    if (stNoTotal)
        L << QStringLiteral("W02|") + centavos(totalBase) + bar + centavos(totalIcms) + bar + centavos(totalBase) + bar
                 + centavos(totalSt) + QStringLiteral("| ") + produtos + resto;
    else
        L << QStringLiteral("W02|") + centavos(totalBase) + bar + centavos(totalIcms) + QStringLiteral("|0.00|0.00|")
                 + produtos + resto;
    L << QStringLiteral("X|0");
    if (d.planoDuplicata) {
        L << QStringLiteral("Y|");
        // The net amount is printed twice. A plan without titles still gets this record, with no
        // Y07 after it.
        L << QStringLiteral("Y02|") + numDoc + bar + centavos(liquido) + QStringLiteral("||") + centavos(liquido) + bar;
        for (const TituloTextoNFe &t : d.titulos)
            L << QStringLiteral("Y07|") + campo(t.numero) + bar + dataNFe(t.vencimento) + bar
                     + centavos(t.valor);
    }
    // Line breaks typed in the remarks become blanks first and those at the ends are then trimmed,
    // so remarks of several lines stay in one record.
    L << QStringLiteral("Z|") + campo(d.obs).trimmed() + bar + campo(d.mensagem);

    // The discount goes back only when the lines do too and it is above zero. A negative one is
    // shared among the lines but not stored.
    r.gravaDesconto = opcoes.gravaItens && descontoUnidades > 0;
    // With a discount the initial value is the sum of price x quantity, before the discount;
    // otherwise it is the total of products printed in W02.
    r.valorInicial = descontoUnidades > 0 ? somaBruto : totalProdutos;
    r.desconto = descontoTotal;
    r.totalIcms = totalIcms;
    r.totalBase = totalBase;
    return r;
}

} // namespace Venda
