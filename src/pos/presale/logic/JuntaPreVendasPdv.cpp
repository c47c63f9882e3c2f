/*
 * Turns the pre-sales marked by the cashier into a single new one, and serves the list on which
 * the marks are set and cleared. The merge reads the marked headers once and works from that list
 * in two stages: on a Bematech printer each goes through a coupon that is printed and cancelled,
 * and only after the last one has passed does one database transaction write the new document and
 * cancel the old ones. A printer refusal therefore ends the merge before any document is written.
 * Failures of the marking and of the writing come back as a Recusa, database exceptions included;
 * clearing the marks and loading the list let exceptions through to the caller.
 */
#include "pos/presale/logic/JuntaPreVendasPdv.h"

#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/Documento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/TextosPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sale/Venda.h"

#include <QSqlQuery>

namespace Pdv {

namespace {

// NULL, a missing value and a text of blanks all come out as an empty string, so callers have one
// case to test; the trim also drops the padding of fixed-width columns.
QString textoJunta(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// QString::number writes a point whatever the system's locale, so swapping it is enough to get the
// comma the printer's amounts use here: 12.5 with two places gives "12,50", with three "12,500".
QString fixoJunta(double v, int casas)
{
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The consumer's CPF or CNPJ as the printer's opening takes it.
QString documentoDaMarcada(QSqlDatabase db, int cliente, QString &nome, QString &cpf, QString &identidade,
                         QString &uf, QString &telefone, QString &rua, QString &bairro, QString &cidade, QString &cep)
{
    // No registered client: the document and the output texts stay empty, and the coupon is opened
    // with an empty document. The same holds when the code finds no row.
    if (cliente < 1)
        return QString();
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT TIPO_CLIENTE, CPF, NOME_CLI, IDENTIDADE, UF, TELEFONE, RUA, "
                                               "BAIRRO, CIDADE, CEP FROM CLIENTE WHERE COD_CLI = ?"),
                                {cliente});
    if (!q.next())
        return QString();
    cpf = textoJunta(q.value(1));
    nome = textoJunta(q.value(2));
    identidade = textoJunta(q.value(3));
    uf = textoJunta(q.value(4));
    telefone = textoJunta(q.value(5));
    rua = textoJunta(q.value(6));
    bairro = textoJunta(q.value(7));
    cidade = textoJunta(q.value(8));
    cep = textoJunta(q.value(9));
    // Only digits are kept, because the cuts below go by position and punctuation stored in the
    // register would shift them. `cpf` itself keeps the stored text for the coupon's footer.
    QString d;
    for (QChar c : cpf)
        if (c.isDigit())
            d += c;
    // "J" is laid out as a CNPJ, 12345678000195 giving 12.345.678/0001-95; any other type as a
    // CPF, 12345678901 giving 123.456.789-01.
    if (textoJunta(q.value(0)) == QLatin1String("J"))
        return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
               d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
    return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
           d.mid(9, 2);
}

// `passo` is set into the middle of the sentence, so callers pass it with its article, as in "o
// subtotal". The text promises that the pre-sales are unchanged, which holds only while this is
// used before the merge's transaction.
Recusa erroImpressora(int numero, const QString &passo)
{
    return Recusa{QStringLiteral("A impressora fiscal recusou %1 da pré-venda %2: a mesclagem parou e as pré-vendas "
                                 "continuam como estavam.")
                      .arg(passo)
                      .arg(numero),
                  QStringLiteral("Edit3")};
}

// The marked pre-sale printed as a coupon and cancelled at once.
Resultado<> imprimeECancela(Ecf::BematechApi &api, QSqlDatabase db, QSqlDatabase parametros, const Venda::Cabecalho &m)
{
    // For the messages only: a pre-sale without a number shows as 0 there, while the payment below
    // tests the optional itself.
    const int numero = m.pafDocPv.value_or(0);
    const double descontoPv = m.desconto.reais();
    QString forma = QStringLiteral("Dinheiro");
    // A plan that is not found reads as 0 and, like any code other than 2, 3 or 4, leaves the
    // payment as "Dinheiro".
    switch (Sql::valor(db, QStringLiteral("SELECT COD_FINALIZADORA FROM TIPOVENDA WHERE NUMERO = ?"), {m.plano})
                .toInt()) {
    case 2: forma = QStringLiteral("Cartao"); break;
    case 3: forma = QStringLiteral("Cheque"); break;
    case 4: forma = QStringLiteral("Prazo"); break;
    default: break;
    }
    const QString vendedor =
        textoJunta(Sql::valor(db, QStringLiteral("SELECT NOME FROM FUNCIONARIOS WHERE CODIGO = ?"), {m.vendedor}));
    QString nome, cpf, identidade, uf, telefone, rua, bairro, cidade, cep;
    // This call also fills the client's texts, which are not used until the footer is built.
    const QByteArray doc =
        documentoDaMarcada(db, m.cliente, nome, cpf, identidade, uf, telefone, rua, bairro, cidade, cep).toLatin1();
    // A return of 1 is success for the printer calls in this function. A refused opening returns
    // directly, without `desiste`, as there is no coupon of this pre-sale to cancel yet.
    if (api.Bematech_FI_AbreCupom(doc.constData()) != 1)
        return erroImpressora(numero, QStringLiteral("a abertura do cupom"));

    // From here on a refusal leaves no coupon open.
    auto desiste = [&](const QString &passo) -> Resultado<> {
        // The result of the cancel is not looked at: the cashier is told of the step that failed
        // first.
        api.Bematech_FI_CancelaCupom();
        return erroImpressora(numero, passo);
    };
    // The product's texts first, the line's where the product has none.
    auto ouDaLinha = [](const QString &doProduto, const QString &daLinha) {
        return doProduto.trimmed().isEmpty() ? daLinha.trimmed() : doProduto.trimmed();
    };
    for (const Venda::LinhaComProduto &lp : Venda::linhasComProduto(db, m.codigo)) {
        const Venda::ProdutoDaLinha &cadastro = lp.produto;
        // Tax rate and unit fall back on fixed values, code and description on what the line
        // itself stored.
        const QString aliquota = ouDaLinha(cadastro.aliquota, QStringLiteral("01"));
        const QString unidade = ouDaLinha(cadastro.unidade, QStringLiteral("UN"));
        const QString codigo = ouDaLinha(cadastro.codBarras, lp.linha.codBarras);
        const QString descricao = CompletaTexto(ouDaLinha(cadastro.descricao, lp.linha.descricao), 40, QStringLiteral(" "));
        const QByteArray c = codigo.toLatin1(), d = descricao.toLatin1(), a = aliquota.toLatin1(),
                         p = fixoJunta(lp.linha.precoUnitario, 3).toLatin1(),
                         n = VendaPdv::formataMilesimos(lp.linha.quantidade, false).toLatin1(),
                         u = unidade.toLatin1();
        // Items are sold without any discount of their own; the document's discount is given once,
        // when the closing starts.
        if (api.Bematech_FI_VendeItemDepartamento(c.constData(), d.constData(), a.constData(), p.constData(),
                                                  n.constData(), "0", "0", "03", u.constData()) != 1)
            return desiste(QStringLiteral("um item"));
    }

    const QString md5 = textoJunta(Sql::valor(db, QStringLiteral("SELECT FIRST 1 PAF_MD5 FROM NEXT")));
    const QString mensagem = textoJunta(Sql::valor(parametros, QStringLiteral("SELECT FIRST 1 MESSAGEM FROM PARAMETROS")));
    const QString vendedorUsuario = QStringLiteral("Vendedor:[") + CompletaTexto(vendedor, 8, QStringLiteral(" ")) +
                                    QStringLiteral("] Usuario:[") +
                                    CompletaTexto(sessao().EditNomeUSU, 18, QStringLiteral(" ")) + QStringLiteral("]");
    // The footer is one string without line breaks, laid out in blocks of 48 characters that must
    // add up or the following ones shift. The seller and user block, for instance, is 10 + 8 + 11
    // + 18 + 1 = 48, and the address is 10 + 37 + 1 = 48. A changed label needs its field's width
    // changed by as much.
    QString rodape = CompletaTexto(md5, 48, QStringLiteral(" "));
    if (m.cliente == 0) {
        rodape += vendedorUsuario;
    } else {
        auto c = [](const QString &t, int n) { return CompletaTexto(t, n, QStringLiteral(" ")); };
        rodape += QStringLiteral("CLIENTE: [") + c(QString::number(m.cliente), 10) + QStringLiteral("] ") +
                  c(nome, 25) + QStringLiteral("]") + QStringLiteral("CNPJ/CPF:[") + c(cpf, 15) +
                  QStringLiteral("] RG/IE:[") + c(identidade, 12) + QStringLiteral(" ]") + QStringLiteral("ENDERECO:[") +
                  c(rua, 37) + QStringLiteral("]") + QStringLiteral("BAIRRO  :[") + c(bairro, 37) + QStringLiteral("]") +
                  QStringLiteral("CIDADE  :[") + c(cidade, 37) + QStringLiteral("]") + QStringLiteral("CEP/UF  :[") +
                  c(cep, 11) + QStringLiteral("] [") + c(uf, 2) + QStringLiteral("]  FONE:[") + c(telefone, 12) +
                  QStringLiteral("]") + vendedorUsuario;
    }
    rodape += CompletaTexto(mensagem, 48, QStringLiteral(" "));

    // The printer writes into this buffer: 14 characters of amount, with one zero byte left over
    // to end the text.
    QByteArray sub(15, '\0');
    if (api.Bematech_FI_SubTotal(sub.data()) != 1)
        return desiste(QStringLiteral("o subtotal"));
    const QString s = TextoDoBuffer(sub);
    // The last two characters are the cents: "00000000012345" becomes "000000000123.45", that is
    // 123.45. The payment starts from the printer's own sum, not from the document's total, so
    // that it agrees with what the coupon added up.
    const double subtotal = (s.left(12) + QLatin1Char('.') + s.mid(12, 2)).trimmed().toDouble();
    const QByteArray desconto = (descontoPv == 0 ? QStringLiteral("0,00") : fixoJunta(descontoPv, 2)).toLatin1();
    // "D" with "$" gives the discount as an amount of money, not as a percentage.
    if (api.Bematech_FI_IniciaFechamentoCupom("D", "$", desconto.constData()) != 1)
        return desiste(QStringLiteral("o desconto"));
    // 100.00 less a discount of 15.50 is paid as "84,50"; a discount above the subtotal is paid as
    // "0,00", never as a negative amount.
    const QByteArray f = forma.toLatin1(), valor = fixoJunta(std::max(0.0, subtotal - descontoPv), 2).toLatin1();
    // The payment names its pre-sale; one without a number is paid plainly.
    int pago = 0;
    if (m.pafDocPv) {
        // The number is padded with zeros to ten digits: 321 is named "PV0000000321".
        const QByteArray pv = (QStringLiteral("PV") + QStringLiteral("%1").arg(*m.pafDocPv, 10, 10, QLatin1Char('0'))).toLatin1();
        pago = api.Bematech_FI_EfetuaFormaPagamentoDescricaoForma(f.constData(), valor.constData(), pv.constData());
    } else {
        pago = api.Bematech_FI_EfetuaFormaPagamento(f.constData(), valor.constData());
    }
    if (pago != 1)
        return desiste(QStringLiteral("o pagamento"));
    const QByteArray r = rodape.toLatin1();
    if (api.Bematech_FI_TerminaFechamentoCupom(r.constData()) != 1)
        return desiste(QStringLiteral("o fechamento"));
    // The grand total kept for the fiscal files.
    gravaGrandeTotalBematech(api, parametros);
    // `desiste` is not used here, since its first step is this same cancel.
    if (api.Bematech_FI_CancelaCupom() != 1)
        return erroImpressora(numero, QStringLiteral("o cancelamento do cupom"));
    return {};
}

} // namespace

QList<PreVendaListada> preVendasParaMesclar(QSqlDatabase db)
{
    QList<PreVendaListada> r;
    for (const Venda::CabecalhoComNomes &v : Venda::preVendasParaMesclar(db)) {
        const Venda::Cabecalho &c = v.cabecalho;
        // The fields are filled by position, so their order must follow PreVendaListada. A
        // pre-sale without a number gets an empty text, not "0".
        r << PreVendaListada{c.codigo,
                             c.ident.trimmed(),
                             c.pafDocPv ? QString::number(*c.pafDocPv) : QString(),
                             v.sigla,
                             c.pafNumCaixa.trimmed(),
                             v.cliente,
                             c.data,
                             c.valorInicial};
    }
    return r;
}

// Three outcomes are kept apart: an exception is reported as an error, no mark returned means the
// pre-sale is no longer open and is only information, and otherwise the mark is handed back.
Resultado<QString> alternaMarca(QSqlDatabase db, int codigo)
{
    std::optional<QString> marca;
    try {
        emTransacao(db, [&](Transaction &tx) { marca = Venda::alternaMarcaMesclagem(tx, codigo); });
    } catch (const std::exception &e) {
        return Recusa{QStringLiteral("Não foi possível marcar a pré-venda:\n") + QString::fromUtf8(e.what()),
                      QString(), Dialogs::Kind::Error};
    }
    if (!marca)
        return Recusa{QStringLiteral("A pré-venda não está mais em aberto."), QString(), Dialogs::Kind::Info};
    return *marca;
}

QString textoCancelandoPreVenda(int numero, const QDate &data)
{
    return QStringLiteral("Aguarde-Cancelando Pré-Vendas em Aberto: PV") +
           QStringLiteral("%1").arg(numero, 10, 10, QLatin1Char('0')) + QStringLiteral(" Data: ") +
           data.toString(QStringLiteral("dd/MM/yyyy"));
}

// The notice is given inside the transaction, before it is committed. An empty `mensagem` is
// tested first because calling an empty std::function throws.
void desmarcaTodas(QSqlDatabase db, const MensagemMescla &mensagem)
{
    emTransacao(db, [&](Transaction &tx) {
        if (Venda::desmarcaMesclagem(tx) > 0 && mensagem)
            mensagem(TextoDesmarcando);
    });
}

Resultado<std::optional<int>> mesclaMarcadas(const ImpressorasVenda &impressoras, QSqlDatabase db,
                                             QSqlDatabase parametros, const MensagemMescla &mensagem)
{
    const auto diz = [&](const QString &t) {
        if (mensagem)
            mensagem(t);
    };
    // Both stages below go through this one list, so a pre-sale marked after this point is not
    // taken into the merge.
    const QList<Venda::Cabecalho> lista = Venda::preVendasMarcadas(db, QDate(1990, 1, 1), Clock::today());
    if (lista.isEmpty()) {
        // Nothing to merge: the till imports the first pre-sale an earlier
        // merge made, when there is one.
        try {
            const QVariant anterior = Sql::valor(
                db, QStringLiteral("SELECT FIRST 1 O.PAF_DOC_PV FROM ORCAMENTO O "
                                   "JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                                   "JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE "
                                   "WHERE T.TIPO_NOTA = 'PV' AND O.IDENT = 'M' AND O.PAF_DOC_PV IS NOT NULL "
                                   "ORDER BY O.DATA, O.PAF_DOC_PV"));
            // No row gives an invalid value, and the function then ends in success without a
            // number, which callers must tell apart from a refusal.
            if (anterior.isValid())
                return std::optional<int>(anterior.toInt());
        } catch (const std::exception &e) {
            return Recusa{QString::fromUtf8(e.what()), QStringLiteral("Edit3"), Dialogs::Kind::Error};
        }
        return std::optional<int>();
    }

    // The fiscal journal: each marked pre-sale printed and cancelled.
    if (impressoras.tipo == ImpressoraBematech && impressoras.bematech)
        for (const Venda::Cabecalho &m : lista) {
            diz(TextoCancelandoEmAberto);
            diz(textoCancelandoPreVenda(m.pafDocPv.value_or(0),
                                        Sql::valor(db, QStringLiteral("SELECT DATA FROM ORCAMENTO WHERE CODORCAMENTO = ?"),
                                                   {m.codigo})
                                            .toDate()));
            if (auto r = imprimeECancela(*impressoras.bematech, db, parametros, m); !r)
                return r.recusa();
        }

    // Without a PARAMETROS row both stay empty, and the index then counts as 0.
    QString indice, numCaixa;
    {
        QSqlQuery q = Sql::consulta(parametros, QStringLiteral("SELECT FIRST 1 INDICE, R1_NUM_CAIXA FROM PARAMETROS"));
        if (q.next()) {
            indice = textoJunta(q.value(0));
            numCaixa = textoJunta(q.value(1));
        }
    }
    const QString naoMesclou = QStringLiteral("Não foi possível mesclar as pré-vendas (nada foi gravado):\n");
    int numero = 0;
    try {
        // A refusal returned from the lambda undoes the transaction just as an exception does, so
        // key draws, the new document and the cancellations stand or fall together.
        const Resultado<> r = emTransacaoVerificada(db, [&](Transaction &tx) -> Resultado<> {
            Venda::DocumentoVenda nova;
            Venda::Cabecalho &c = nova.cabecalho;
            Dinheiro desconto;
            for (const Venda::Cabecalho &m : lista) {
                diz(TextoAdicionando);
                const Venda::DocumentoVenda original = Venda::AbreVenda(tx, m.codigo);
                desconto += original.cabecalho.desconto;
                for (Venda::Linha l : original.linhas) {
                    // The copy must not carry the key of the original's line. It takes the company
                    // from its own document's header, whereas the new header takes the session's;
                    // its total is worked out again, and the references to a printer and coupon
                    // are emptied because the merged sale has had none.
                    l.id = 0;
                    l.empresa = original.cabecalho.empresa;
                    l.valorTotal = Venda::totalLinha(l.quantidade, l.precoUnitario);
                    l.pafNumFabricacao.clear();
                    l.pafCoo.clear();
                    l.pafCcf.clear();
                    nova.linhas << l;
                }
            }
            // Totals of 30.00, 12.50 and 7.50 with discounts of 2.00 and 3.00 give an initial
            // value of 50.00 and a total of 45.00.
            Dinheiro soma;
            for (const Venda::Linha &l : nova.linhas)
                soma += l.valorTotal;
            c.codigo = int(Chaves::ProximoCodigoNext(tx, QStringLiteral("CODORCARMENTO"), QStringLiteral("CODORCAMENTO"),
                                                     QStringLiteral("ORCAMENTO")));
            numero = int(Chaves::ProximoCodigoNext(tx, QStringLiteral("PEDIDO_CLIENTE"), QStringLiteral("PAF_DOC_PV"),
                                                   QStringLiteral("ORCAMENTO")));
            c.pafDocPv = numero;
            c.numDoc = QString::number(numero);
            c.data = Clock::today();
            c.entradaSaida = Clock::today();
            c.horaVenda = Clock::now().time().toString(QStringLiteral("hh:mm:ss"));
            c.status = QStringLiteral("Nao Pago");
            // The transaction of the last marked pre-sale: the merged one is
            // imported as they would have been.
            c.transacao = lista.last().transacao;
            // Client, seller and plan are fixed values: nothing of what the marked pre-sales had
            // in these fields passes to the merged one.
            c.plano = 1;
            c.cliente = 0;
            c.pafNumCaixa = numCaixa;
            c.operadora = 2;
            c.empresa = sessao().EditCoEmpresa.toInt();
            c.usuario = sessao().EditCodUSU.toInt();
            c.vendedor = 1;
            c.fornecedor = 1;
            c.transportadora = 1;
            c.cfop = QStringLiteral("5102");
            c.qtdeItens = 0;
            // This mark is what the search at the top looks for, so a later confirmation with
            // nothing marked can find this pre-sale again.
            c.ident = QStringLiteral("M");
            c.tipoVenda = QStringLiteral("1-Dinheiro");
            c.impressao = QStringLiteral("OR");
            c.quitado = QStringLiteral("O");
            c.valorInicial = soma;
            c.desconto = desconto;
            c.valorTotal = soma - desconto;
            Documento d(Venda::definicao());
            Venda::aplicaEm(d, nova);
            if (const auto gravado = Venda::gravaDocumento(tx, d); !gravado)
                return Recusa{naoMesclou + gravado.recusa().mensagem, QStringLiteral("Edit3"), Dialogs::Kind::Error};

            // Two characters at most: index "3" gives "03", and "12" gives "012", cut to "12".
            const QString caixa = (QStringLiteral("0") + indice).right(2);
            // Another workstation imported or unmarked one meanwhile: the
            // merge is refused and rolled back whole.
            for (const Venda::Cabecalho &m : lista) {
                diz(TextoCancelandoMescladas);
                if (!Venda::cancelaPreVendaMesclada(tx, m.codigo, indice.toInt(), caixa))
                    return Recusa{naoMesclou + QStringLiteral("A pré-venda %1 mudou enquanto era mesclada.")
                                                   .arg(m.pafDocPv.value_or(0)),
                                  QStringLiteral("Edit3"), Dialogs::Kind::Error};
            }
            return {};
        });
        if (!r)
            return r.recusa();
    } catch (const std::exception &e) {
        return Recusa{naoMesclou + QString::fromUtf8(e.what()), QStringLiteral("Edit3"), Dialogs::Kind::Error};
    }
    // Reached only once the transaction has succeeded, so a number drawn in a merge that was
    // undone is never handed to the till.
    return std::optional<int>(numero);
}

} // namespace Pdv
