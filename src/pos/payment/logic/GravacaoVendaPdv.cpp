/*
 * Turns the till's sale in progress (AUXILIO and its AUXILIOVENDA lines) into a recorded document
 * with its lines, stock movements, cash rows and receivable titles, and deletes the sale in
 * progress in the same transaction. registraPagamento first stores the payment on the AUXILIO row,
 * from where pagamentoRegistrado can read it back when the recording has to be made later.
 * gravaVendaPaga does the recording from a VendaFechada, filled from the till's shared state by
 * vendaFechadaDoEstado or from the AUXILIO row by gravaCupomCancelado. The AUXILIO row is the
 * marker between these steps: while it exists the sale is still to be recorded, and once it is
 * gone a second recording is refused.
 */
#include "pos/payment/logic/GravacaoVendaPdv.h"

#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Documento.h"
#include "core/Mapeamento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/cash/logic/LinhaCaixa.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "finance/titles/logic/Titulos.h"
#include "pos/presale/logic/LancamentoPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "registers/stock/logic/Estoque.h"
#include "sale/Venda.h"
#include "sales/document/logic/CaixaVenda.h"
#include "sales/document/logic/RegrasVenda.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace Pdv {

namespace {

// SemEstoque and Financeiro are notices put in VendaGravada::avisos and do not stop the recording;
// ErroDocumento heads a refusal, which does.
const QString SemEstoque = QStringLiteral("O item não está cadastrado no estoque !!!");
const QString Financeiro = QStringLiteral("Lançamento No Financeiro  !!!!!");
const QString ErroDocumento =
    QStringLiteral("Ocorreu um erro na tabela vendas do balcao do PAF - ECF (Não foi possivel gravar!)");

// Returns none for text that is not wholly a number, so a column can stay unset instead of
// receiving 0: " 007 " gives 7, while "", "12A" and a value too large for an int give none.
std::optional<int> inteiro(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The plan of the sale (TIPOVENDA) as the recording takes it.
struct Plano {
    // The defaults are what a sale gets when its plan has no TIPOVENDA row: no sale row in the
    // cash book, no titles, no tender code. The optional fields keep an unset column apart from a
    // real 0.
    QString enviaCaixa, duplicata;
    int parcelas = 0, diaVencimento1 = 0;
    std::optional<int> especificacao;
    std::optional<int> finalizadora;
};
// The same table builds the SELECT list and fills the struct, so a new column is added here once
// and both sides stay in step.
const Mapeamento::Coluna<Plano> ColunasPlano[] = {
    {"ENVIA_CAIXA", &Plano::enviaCaixa},          {"PLANO_DUPLICATA", &Plano::duplicata},
    {"PLANO_PARCELA", &Plano::parcelas},          {"DIA_VENCIMENTO1", &Plano::diaVencimento1},
    {"COD_ESPECIFICACAO", &Plano::especificacao}, {"COD_FINALIZADORA", &Plano::finalizadora},
};

// A recording that could not be made: the sale stays in progress.
Recusa naoGravada(const QString &motivo)
{
    // The text promises that the sale is still open and will be offered again, so it suits only
    // failures that leave the AUXILIO row in place. The "já foi gravada" refusals are built
    // without it, as their sale is gone.
    return Recusa{QStringLiteral("Não foi possível gravar a venda (a venda continua aberta e será oferecida "
                                 "para gravação no próximo início do caixa):\n") +
                      motivo,
                  QStringLiteral("Edit3"), Dialogs::Kind::Error};
}

// A line of the sale in progress (AUXILIOVENDA), its texts as stored.
struct LinhaAuxilio {
    // Quantity, price and product code stay text here and are parsed while the lines are recorded,
    // where an unreadable quantity or price refuses the sale instead of passing as zero.
    int codId = 0;
    QString produto, quant, codigoProd, valor, serie, situacao;
};
const Mapeamento::Coluna<LinhaAuxilio> ColunasLinhaAuxilio[] = {
    {"COD_ID", &LinhaAuxilio::codId},       {"PRODUTO", &LinhaAuxilio::produto},
    {"QUANT", &LinhaAuxilio::quant},        {"CODIGOPROD", &LinhaAuxilio::codigoProd},
    {"VALOR", &LinhaAuxilio::valor},        {"N_SERIE", &LinhaAuxilio::serie},
    {"SITUACAO_ITEM", &LinhaAuxilio::situacao},
};

// The payment stored on the sale's AUXILIO row; the tender
// (PAG_FINALIZADORA) is stored by its code beside these.
const Mapeamento::Coluna<PagamentoVenda> ColunasPagamento[] = {
    {"COD_VENDA", &PagamentoVenda::codPlano},
    {"COD_VENDEDOR", &PagamentoVenda::codVendedor},
    {"COD_CLIENTE", &PagamentoVenda::codCliente},
    {"PAG_BRUTO", &PagamentoVenda::bruto},
    {"PAG_DESCONTO", &PagamentoVenda::desconto},
    {"PAG_RECEBIDO", &PagamentoVenda::recebido},
    {"PAG_TROCO", &PagamentoVenda::trocoOuRestante},
    {"PAG_OPERADORA", &PagamentoVenda::codOperadoraCartao},
    {"PAG_PARCELAS", &PagamentoVenda::parcelasCartao},
};

// "A, B, C" of the table's columns.
template <class T>
QString listaColunas(Mapeamento::Tabela<T> tabela)
{
    return Mapeamento::nomes(tabela).join(QStringLiteral(", "));
}

} // namespace

// Gathers the shared till state and the payment into one value, so that gravaVendaPaga needs
// nothing more from estadoVenda() and can equally record a sale whose state is no longer at the
// till.
VendaFechada vendaFechadaDoEstado(int auxilio, const PagamentoVenda &p)
{
    const EstadoVenda &e = estadoVenda();
    VendaFechada v;
    v.auxilio = auxilio;
    v.pagamento = p;
    v.numeroDocumento = e.NumeroDocumento;
    // This number ends the description of the cash rows. With DocumentoCaixa empty and
    // NumeroDocumento "000123", the rows read "... - Doc.: 000123".
    v.documentoCaixa = e.DocumentoCaixa.isEmpty() ? e.NumeroDocumento : e.DocumentoCaixa;
    v.contadorCcf = e.ContadorCCF;
    v.numeroCaixaEcf = e.NumeroCaixaEcf;
    v.numeroPreVenda = e.NumeroPreVenda;
    v.origemVenda = e.OrigemVenda;
    v.codOrcamentoPreVenda = e.CodOrcamentoPreVenda;
    v.obs = e.ObsVenda;
    // Any value but "N", an empty one included, moves stock. The flag also decides whether the
    // sale's own cash row is posted (lancaVenda in gravaVendaPaga).
    v.movimentaEstoque = e.MovimentaEstoqueCaixa != QLatin1String("N");
    return v;
}

// Runs in a transaction of its own, apart from the recording, so the payment stays on the AUXILIO
// row when gravaVendaPaga later fails and rolls back.
void registraPagamento(QSqlDatabase db, int auxilio, const PagamentoVenda &p, const QString &contadorCcf,
                       const QString &numeroCaixaEcf)
{
    // A blank counter or till number is stored as NULL; the readers of these two columns take that
    // as empty and fall back to the values passed to them.
    auto ouNulo = [](const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); };
    // The values must follow the order of the question marks in the UPDATE: the tender, the
    // columns of ColunasPagamento in table order, PAF_CCF, PAF_NUM_CAIXA and last the sale's code.
    QVariantList valores{int(p.finalizadora)};
    for (const auto &c : ColunasPagamento)
        valores << Mapeamento::valor(p, c);
    valores << ouNulo(contadorCcf) << ouNulo(numeroCaixaEcf) << auxilio;
    emTransacao(db, [&](Transaction &tx) {
        // Joining with " = ?, " leaves the last column without its marker, which the next piece
        // supplies: "PAG_FINALIZADORA = ?, COD_VENDA = ?, ... PAG_PARCELAS = ?, PAF_CCF = ?".
        Sql::executa(tx,
                     QStringLiteral("UPDATE AUXILIO SET PAG_FINALIZADORA = ?, ") +
                         Mapeamento::nomes<PagamentoVenda>(ColunasPagamento).join(QStringLiteral(" = ?, ")) +
                         QStringLiteral(" = ?, PAF_CCF = ?, PAF_NUM_CAIXA = ? WHERE CODIGO = ?"),
                     valores);
    });
}

std::optional<PagamentoVenda> pagamentoRegistrado(QSqlDatabase db, int auxilio)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT PAG_FINALIZADORA, %1 FROM AUXILIO WHERE CODIGO = ?")
                                    .arg(listaColunas<PagamentoVenda>(ColunasPagamento)),
                                {auxilio});
    // A NULL tender means that no payment was stored for this sale, and is answered like a missing
    // row. The other columns cannot tell this, since COD_VENDA, for one, is also read for sales
    // without a stored payment.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    PagamentoVenda p = Mapeamento::daLinha<PagamentoVenda>(ColunasPagamento, q);
    // The tender is not in ColunasPagamento, because it is stored as a code and has to be
    // converted back, so it is set after the mapped columns.
    p.finalizadora = finalizadoraDoCodigo(q.value(0).toInt());
    return p;
}

// Without a PARAMETROS row the texts stay empty and only the till number can still come from the
// argument. indice is kept as text because its users treat a non-number differently:
// gravaVendaPaga makes it 0 for the document but leaves the cash row's processo unset.
CaixaDosCupons caixaDosCuponsDe(QSqlDatabase parametros, const QString &numeroCaixaEcf)
{
    CaixaDosCupons c;
    QSqlQuery q = Sql::consulta(parametros, QStringLiteral("SELECT FIRST 1 INDICE, R1_NUMERO_FABRICACAO, "
                                                           "R1_NUM_CAIXA, TIPOIMPRES FROM PARAMETROS"));
    if (q.next()) {
        c.indice = q.value(0).toString().trimmed();
        c.numFabricacao = q.value(1).toString().trimmed();
        c.numCaixa = q.value(2).toString().trimmed();
        c.tipoImpressora = q.value(3).toInt();
    }
    // The printer's number read with the coupon, where the fiscal menu did
    // not keep one for this till.
    if (c.numCaixa.isEmpty())
        c.numCaixa = numeroCaixaEcf.trimmed();
    return c;
}

// Values stored with the sale win over those just read from the printer, which may already belong
// to another coupon. An invalid date becomes today; the time is always the present one.
Venda::CupomDaPreVenda cupomDaPreVendaCancelada(QSqlDatabase db, QSqlDatabase parametros, int auxilio,
                                                const QString &coo, const ContadoresCupom &lidos, const QDate &data)
{
    Venda::CupomDaPreVenda c;
    c.numDoc = coo.trimmed().left(20);
    c.hora = Clock::now().time().toString(QStringLiteral("hh:mm:ss"));
    c.data = data.isValid() ? data : Clock::today();
    QString numeroCaixaEcf;
    {
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT PAF_CCF, PAF_NUM_CAIXA FROM AUXILIO WHERE CODIGO = ?"),
                                    {auxilio});
        if (q.next()) {
            c.ccf = q.value(0).toString().trimmed();
            numeroCaixaEcf = q.value(1).toString().trimmed();
        }
    }
    if (c.ccf.isEmpty())
        c.ccf = lidos.ccf.trimmed();
    if (numeroCaixaEcf.isEmpty())
        numeroCaixaEcf = lidos.numeroCaixa;
    // The till number is therefore chosen in this order: R1_NUM_CAIXA of PARAMETROS, PAF_NUM_CAIXA
    // of the sale, then the number in lidos.
    const CaixaDosCupons caixa = caixaDosCuponsDe(parametros, numeroCaixaEcf);
    c.serie = caixa.numFabricacao;
    c.numCaixa = caixa.numCaixa;
    return c;
}

// Writes in a fixed order: header, lines, stock, cash rows, titles, then the removal of the sale
// in progress. Later rows carry the document's code, so the header must come first. Exceptions
// come back as refusals, and the caller has only the Resultado to check.
Resultado<VendaGravada> gravaVendaPaga(QSqlDatabase db, QSqlDatabase parametros, const VendaFechada &v)
{
    const PagamentoVenda &p = v.pagamento;
    const int empresa = sessao().EditCoEmpresa.toInt();
    const int usuario = sessao().EditCodUSU.toInt();
    // A given date puts the document, stock, cash rows and titles on the coupon's own day, as for
    // a cancelled coupon recorded later. The time is still that of the recording.
    const QDate hoje = v.data.isValid() ? v.data : Clock::today();
    const QString hora = Clock::now().time().toString(QStringLiteral("hh:mm:ss"));

    const CaixaDosCupons caixaDosCupons = caixaDosCuponsDe(parametros, v.numeroCaixaEcf);
    const QString &indice = caixaDosCupons.indice;
    const QString &numFabricacao = caixaDosCupons.numFabricacao;
    const QString &numCaixa = caixaDosCupons.numCaixa;
    const int tipoImpressora = caixaDosCupons.tipoImpressora;
    // An indice that is not a number gives 0. That value then finds the TIPODOCUMENTO row, becomes
    // the document's transaction, and keeps a cartaoTef sale out of the cash book.
    const int numeroCaixa = indice.toInt();

    auto recusa = [](const QString &texto) { return Recusa{texto, QStringLiteral("Edit3")}; };
    try {
        // Everything from the lock to the deletion of AUXILIO is one unit: a refusal returned at
        // any step must leave none of the earlier rows behind, or the next attempt would write
        // them twice.
        auto gravada = emTransacaoVerificada(db, [&](Transaction &tx) -> Resultado<VendaGravada> {
            VendaGravada g;
            // The sale in progress, locked: a second recording of the same
            // sale waits for this one and then finds it gone.
            QSqlQuery a = Sql::executa(tx, QStringLiteral("SELECT CODIGO FROM AUXILIO WHERE CODIGO = ? WITH LOCK"),
                                       {v.auxilio});
            if (!Sql::proxima(a))
                return recusa(QStringLiteral("A venda %1 já foi gravada.").arg(v.auxilio));
            // Closing the cursor does not give up the row: the lock belongs to the transaction and
            // lasts until it ends.
            a.finish();
            std::vector<LinhaAuxilio> linhas;
            {
                QSqlQuery l = Sql::executa(tx,
                                           QStringLiteral("SELECT %1 FROM AUXILIOVENDA WHERE CODIGO = ? "
                                                          "ORDER BY NUMERO, COD_ID")
                                               .arg(listaColunas<LinhaAuxilio>(ColunasLinhaAuxilio)),
                                           {v.auxilio});
                const Mapeamento::Leitor<LinhaAuxilio> leLinha(ColunasLinhaAuxilio, l);
                while (Sql::proxima(l)) {
                    linhas.push_back(leLinha(l));
                    // The state is compared exactly with "N" and "C" below. A padded "N " would
                    // match neither, and the line would be left out of the document.
                    linhas.back().situacao = linhas.back().situacao.trimmed();
                }
            }
            if (linhas.empty())
                return recusa(QStringLiteral("A venda %1 não tem itens para gravar.").arg(v.auxilio));

            Plano plano;
            {
                QSqlQuery q = Sql::executa(tx,
                                           QStringLiteral("SELECT %1 FROM TIPOVENDA WHERE NUMERO = ?")
                                               .arg(listaColunas<Plano>(ColunasPlano)),
                                           {p.codPlano});
                if (Sql::proxima(q)) {
                    plano = Mapeamento::daLinha<Plano>(ColunasPlano, q);
                    plano.enviaCaixa = plano.enviaCaixa.trimmed();
                    plano.duplicata = plano.duplicata.trimmed();
                }
            }
            QString cfop, tipoNota;
            {
                // The sale's own transaction: the till's (CODDOCUMENTO).
                QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT DOC_CFOP, TIPO_NOTA FROM TIPODOCUMENTO WHERE CODIGO = ?"),
                                           {numeroCaixa});
                if (Sql::proxima(q)) {
                    cfop = q.value(0).toString().trimmed();
                    tipoNota = q.value(1).toString().trimmed();
                }
            }
            QString nomeCliente, apelido;
            {
                QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT NOME_CLI, APELIDO FROM CLIENTE WHERE COD_CLI = ?"),
                                           {p.codCliente});
                if (Sql::proxima(q)) {
                    nomeCliente = q.value(0).toString();
                    apelido = q.value(1).toString().trimmed();
                }
            }

            // The document.
            const int codigo = int(Chaves::ProximoCodigoNext(tx, QStringLiteral("CODORCARMENTO"),
                                                             QStringLiteral("CODORCAMENTO"), QStringLiteral("ORCAMENTO")));
            const bool dinheiro = p.dinheiro();
            // For cash the amount received may include change, so it is no down payment. Cash of
            // 100,00 for a sale of 80,00 gives entrada 0, valPago 100,00 and valTroco 20,00; a
            // cheque sale with 30,00 received gives entrada 30,00 and leaves the other two unset.
            const Dinheiro entrada = dinheiro ? Dinheiro() : p.recebido;
            Venda::Cabecalho c;
            c.codigo = codigo;
            c.pafNumFabri = numFabricacao;
            c.data = hoje;
            // The document is marked paid even for a credit plan; what the client still owes is
            // carried by the titles made below. A cancelled coupon gets its own status near the
            // end.
            c.status = QStringLiteral("Pago");
            c.transacao = numeroCaixa;
            c.plano = p.codPlano;
            c.cliente = p.codCliente;
            c.vendedor = p.codVendedor;
            c.operadora = p.codOperadoraCartao;
            c.qtdParcelas = p.parcelasCartao;
            c.empresa = empresa;
            c.usuario = usuario;
            c.numDoc = v.numeroDocumento;
            c.enviadoCaixa = plano.enviaCaixa;
            c.cfop = cfop;
            c.quitado = QStringLiteral("S");
            c.nrCupom = QLatin1String("");
            c.valorInicial = p.bruto;
            c.desconto = p.desconto;
            c.valorTotal = p.liquido();
            c.horaVenda = hora;
            c.tipoVenda = textoFinalizadora(p.finalizadora);
            c.impressao = QStringLiteral("NF");
            c.pafCcf = v.contadorCcf;
            c.pafNumCaixa = numCaixa;
            c.ident = QLatin1String("");
            // A cancelled coupon was paid by no means: the payment-means
            // report leaves it out.
            c.pafCodFinalizadora = v.cancelado ? std::nullopt : plano.finalizadora;
            c.obs = v.obs;
            c.pafDocPv = inteiro(v.numeroPreVenda);
            c.entrada = entrada;
            if (dinheiro) {
                c.valPago = p.recebido;
                c.valTroco = p.trocoOuRestante;
            }
            // Only live lines count: a coupon of five lines with one cancelled has qtdeItens 4,
            // although all five are stored. Return lines in state "N" count too.
            int qtde = 0;
            for (const LinhaAuxilio &l : linhas)
                if (l.situacao == QLatin1String("N"))
                    ++qtde;
            c.qtdeItens = qtde;
            {
                Venda::DocumentoVenda dv;
                dv.cabecalho = c;
                Documento d(Venda::definicao());
                Venda::aplicaEm(d, dv);
                // The document's row refused: said as such, nothing of the
                // sale written.
                try {
                    if (const auto gravado = Venda::gravaDocumento(tx, d); !gravado)
                        return naoGravada(ErroDocumento + QLatin1Char('\n') + gravado.recusa().mensagem);
                } catch (const std::exception &falha) {
                    // Caught here rather than by the outer handler so that the message names the
                    // document's table; the outer one would pass on only the database's text.
                    return naoGravada(ErroDocumento + QLatin1Char('\n') + QString::fromUtf8(falha.what()));
                }
            }

            // The lines, and the stock of each: a live line takes its
            // quantity from stock, a return line (negative price) gives it
            // back, a cancelled line moves nothing. The products and their
            // stock rows are read once for the whole coupon.
            struct Produto {
                // A product missing from PRODUTOS does not stop the sale: its line is written
                // without a barcode or cost.
                QString barras;
                double custo = 0;
            };
            QHash<int, Produto> produtos;
            QSet<int> comEstoque;
            {
                QList<int> codigos;
                for (const LinhaAuxilio &l : linhas)
                    if (const int c = l.codigoProd.trimmed().toInt(); !codigos.contains(c))
                        codigos << c;
                // Asks for at most 500 codes at a time to keep each IN list bounded: 1200
                // different products are read as 500, 500 and 200. The codes are already distinct,
                // so none is asked for twice.
                for (qsizetype i = 0; i < codigos.size(); i += 500) {
                    const QList<int> parte = codigos.mid(i, 500);
                    QVariantList valores;
                    for (int c : parte)
                        valores << c;
                    const QString marcas = QStringList(QList<QString>(parte.size(), QStringLiteral("?"))).join(QLatin1Char(','));
                    QSqlQuery q = Sql::executa(
                        tx, QStringLiteral("SELECT CODPRODUTO, CODBARRAS, PRECOCUSTO FROM PRODUTOS WHERE CODPRODUTO IN (%1)").arg(marcas),
                        valores);
                    while (Sql::proxima(q))
                        produtos.insert(q.value(0).toInt(), Produto{q.value(1).toString(), q.value(2).toDouble()});
                    // The company is bound before the codes because its marker stands before the
                    // IN list. Only stock rows of this company count, so a product stocked
                    // elsewhere alone is treated as having none.
                    QSqlQuery e = Sql::executa(tx,
                                               QStringLiteral("SELECT EST_CODIGO_PRO FROM ESTOQUE WHERE EST_CODFILIAL = ? "
                                                              "AND EST_CODIGO_PRO IN (%1)")
                                                   .arg(marcas),
                                               QVariantList{empresa} + valores);
                    while (Sql::proxima(e))
                        comEstoque.insert(e.value(0).toInt());
                }
            }
            // Adds up each product over the whole coupon, so it is moved once: 3 sold and 1
            // returned gives -3 + 1 = -2. A QMap is walked in ascending product code, so two tills
            // recording at once reach shared products in the same order.
            QMap<int, double> movimento; // product -> quantity moved (negative: out)
            for (const LinhaAuxilio &l : linhas) {
                if (l.situacao != QLatin1String("N") && l.situacao != QLatin1String("C"))
                    continue; // a line the printer never took
                const int produto = l.codigoProd.trimmed().toInt();
                const auto qtd = VendaPdv::leQuantidade(l.quant);
                const auto preco = Dinheiro::doTexto(l.valor, true);
                // Each line valued as the printer valued its item, so that
                // the lines add up to the coupon's total (a return line,
                // never printed, as the till took it off the total).
                const auto total = !qtd || !preco ? std::optional<Dinheiro>()
                                   : preco->negativo()
                                       ? preco->vezes(*qtd, Dinheiro::Arredonda::MeioParaLonge)
                                       : VendaPdv::valorLinha(tipoImpressora, *qtd, *preco);
                // One unreadable line refuses the whole sale, since leaving it out would make the
                // document's lines differ from the coupon's total.
                if (!total)
                    return naoGravada(QStringLiteral("O item \"%1\" da venda %2 não tem quantidade ou preço válidos.")
                                          .arg(l.produto.trimmed())
                                          .arg(v.auxilio));
                Venda::Linha it;
                it.produto = produto;
                it.id = l.codId;
                it.empresa = empresa;
                it.descricao = l.produto;
                it.quantidade = *qtd;
                it.numeroSerie = l.serie;
                it.precoUnitario = preco->reais();
                // Stored as computed above and not as unit price times quantity, because the
                // printer's way of rounding decides the cents.
                it.valorTotal = *total;
                if (const auto p = produtos.constFind(produto); p != produtos.constEnd()) {
                    it.codBarras = p->barras;
                    it.custoUnitario = p->custo;
                }
                // Without a stock row the line is still recorded, but its fiscal fields stay unset
                // and nothing is moved. The notice is given once per coupon, however many products
                // lack a row.
                const bool temEstoque = comEstoque.contains(produto);
                if (temEstoque) {
                    it.pafNumFabricacao = numFabricacao;
                    it.pafCoo = v.numeroDocumento;
                    it.pafCcf = v.contadorCcf;
                    it.situacao = l.situacao;
                    it.totalItem = total;
                } else if (!g.avisos.contains(SemEstoque)) {
                    g.avisos << SemEstoque;
                }
                if (const Resultado<> escrita = Venda::insereLinha(tx, codigo, it); !escrita)
                    return naoGravada(escrita.recusa().mensagem);
                if (temEstoque && v.movimentaEstoque && !v.cancelado && l.situacao == QLatin1String("N"))
                    movimento[produto] += preco->negativo() ? *qtd : -*qtd;
            }
            for (auto m = movimento.cbegin(); m != movimento.cend(); ++m) {
                // Binary fractions rarely cancel exactly: 0.1 and 0.2 sold with 0.3 returned leave
                // about -0.00000000000000006. Such a remainder counts as no movement.
                if (std::abs(m.value()) < 1e-9)
                    continue;
                Estoque::Movimento mov;
                mov.carimbo = Estoque::Carimbo::Venda;
                mov.data = hoje;
                if (const Resultado<double> r = Estoque::movimenta(tx, m.key(), empresa, m.value(), mov); !r)
                    return r.recusa();
            }

            // A cancelled coupon ends here: its lines kept, the document
            // marked as a coupon cancelled after its close is.
            if (v.cancelado) {
                // Returning here skips the cash rows, the titles and the removal of an imported
                // pre-sale. The result's caixa and titulos lists therefore stay empty.
                Venda::marcaCancelada(tx, codigo, Venda::Status::Cancelada, Venda::QuitadoCancelado);
                Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIOVENDA WHERE CODIGO = ?"), {v.auxilio});
                Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIO WHERE CODIGO = ?"), {v.auxilio});
                g.codigo = codigo;
                g.numeroCaixa = numeroCaixa;
                return g;
            }

            // The cash rows: the down payment of a tender other than cash,
            // and the sale's row when the plan posts to the cash book.
            const QString cliente20 = nomeCliente.left(20);
            // Inserts one cash row and keeps its code in g.caixa for the caller. The discount goes
            // only on the row that asks for it, so a sale with two rows does not show it twice.
            auto linhaCaixa = [&](Dinheiro credito, bool comDesconto, const QString &descricao, const QString &marca,
                                  const QString &parcela) -> Resultado<> {
                Caixa::Linha cx;
                cx.data = hoje;
                cx.hora = hora;
                cx.documento = codigo;
                cx.credito = credito;
                if (comDesconto)
                    cx.desconto = p.desconto;
                cx.tipoVenda = p.codPlano;
                cx.funcionario = p.codVendedor;
                // The client's name is cut to 20 characters beforehand, which leaves room for the
                // document number before the final cut at 102.
                cx.descricao = (descricao + cliente20 + QStringLiteral(" - Doc.: ") + v.documentoCaixa).left(102);
                cx.marca = marca;
                cx.empresa = empresa;
                cx.usuario = usuario;
                cx.processo = inteiro(indice);
                cx.parcela = inteiro(parcela);
                cx.contaCaixa = plano.especificacao;
                cx.pafCoo = v.numeroDocumento;
                cx.pafNumCaixa = numCaixa;
                const Resultado<int> r = Caixa::insereLinha(tx, cx);
                if (!r)
                    return naoGravada(r.recusa().mensagem);
                g.caixa << *r;
                return {};
            };
            // Governs only the sale's own row. A down payment is posted even when the plan does
            // not send sales to the cash book.
            const bool lancaVenda = v.movimentaEstoque && plano.enviaCaixa == QLatin1String("S");
            // A card sale of a card manager's close posts to the cash book
            // only on a numbered till.
            if (!v.cartaoTef || numeroCaixa > 0) {
                Resultado<> r;
                if (!dinheiro && entrada > Dinheiro())
                    r = linhaCaixa(entrada, false, Venda::DescricaoEntradaPdv, QStringLiteral("S"),
                                   v.numeroDocumento);
                // Takes off what the first row already posted: a net sale of 290,00 with 50,00
                // down gives rows of 50,00 and 240,00, while cash gives a single row of 290,00. A
                // refused first row stops the second.
                if (r && lancaVenda)
                    r = linhaCaixa(p.liquido() - entrada, true,
                                   Venda::DescricaoVendaPdv, QString(), v.numeroDocumento);
                if (!r)
                    return r.recusa();
            }

            // The receivable titles of a cheque or credit plan that makes
            // them: what the sale finances split in cents over the plan's
            // instalments, the remainder on the last, numbered /1 to /N, due
            // one month apart from the sale's date plus the plan's days.
            const bool aPrazo = p.finalizadora == Finalizadora::Cheque || p.finalizadora == Finalizadora::Prazo;
            if (aPrazo && plano.duplicata == QLatin1String("S") && plano.parcelas > 0) {
                g.avisos.prepend(Financeiro);
                // Gross 300,00, discount 10,00 and 50,00 down leave 240,00 to finance, which over
                // three instalments makes titles of 80,00.
                const Dinheiro financiado = p.bruto - p.desconto - entrada;
                const QDate base = hoje.addDays(plano.diaVencimento1);
                const QVector<DuplicatasCliente::Parcela> parcelas =
                    DuplicatasCliente::divide(financiado, plano.parcelas, base.addMonths(1), QString::number(codigo));
                for (const DuplicatasCliente::Parcela &pc : parcelas) {
                    Titulos::Titulo t;
                    t.codigo = 0; // the next free code inside this transaction
                    t.entrada = codigo;
                    t.cliente = p.codCliente;
                    t.empresa = empresa;
                    t.banco = 0;
                    t.agencia = QLatin1String("");
                    t.contaCorrente = QLatin1String("");
                    t.despesas = plano.parcelas;
                    t.cobranca = p.codPlano;
                    t.emissao = hoje;
                    // Counted from the base date and not from the previous title, so a short month
                    // does not shift the later ones: a base of 31 January gives 28 February (29 in
                    // a leap year), 31 March and 30 April.
                    t.vencimento = base.addMonths(pc.ordem);
                    t.tipoDoc = tipoNota;
                    t.especificacao = plano.especificacao;
                    t.valor = pc.valor;
                    // The session's user, not the seller; the seller is on the document and the
                    // cash rows.
                    t.funcionario = usuario;
                    t.situacao = QStringLiteral("Nao Paga");
                    t.tipoConta = 2;
                    t.especie = 4;
                    t.descricao = (QStringLiteral("VENDA PAF-ECF - CLIENTE: ") + QString::number(p.codCliente) +
                                   QLatin1Char(' ') + apelido + QStringLiteral(" Documento: ") + QString::number(codigo))
                                      .left(70);
                    t.tipo = QString::number(pc.ordem);
                    t.numeroDoc = pc.numeroDoc;
                    const Resultado<int> titulo = Titulos::gravaTitulo(tx, t, true);
                    if (!titulo)
                        return naoGravada(titulo.recusa().mensagem);
                    g.titulos << titulo.valor();
                }
            }

            // The sale in progress ends; an imported pre-sale's own row goes.
            Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIOVENDA WHERE CODIGO = ?"), {v.auxilio});
            // The lines went first because they refer to this row by its code. Its removal commits
            // together with the document, which is what lets a sale be recorded only once.
            Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIO WHERE CODIGO = ?"), {v.auxilio});
            // Only a sale with an origin has a pre-sale to remove. The comparison with codigo
            // keeps the document just written from being deleted should both codes be the same.
            if (!v.origemVenda.trimmed().isEmpty())
                if (const auto pv = inteiro(v.codOrcamentoPreVenda); pv && *pv != codigo)
                    Venda::excluiComLinhas(tx, *pv);
            g.codigo = codigo;
            g.numeroCaixa = numeroCaixa;
            return g;
        });
        // The recorded payment's card network is the till's from now on (a
        // new document of the sale entry takes it).
        if (gravada && !v.cancelado)
            registraOperadoraCartao(p.codOperadoraCartao);
        return gravada;
    } catch (const std::exception &falha) {
        // A database failure in the recording ends here as a refusal, with the AUXILIO row still
        // there for another attempt.
        return naoGravada(QString::fromUtf8(falha.what()));
    }
}

// Builds the sale from its AUXILIO row instead of the till's state and hands it to gravaVendaPaga
// with cancelado set, so the coupon is kept as a document with lines but without stock, cash rows
// or titles.
Resultado<VendaGravada> gravaCupomCancelado(QSqlDatabase db, QSqlDatabase parametros, int auxilio, const QString &coo,
                                            const QString &contadorCcf, const QString &numeroCaixaEcf, const QDate &data)
{
    VendaFechada v;
    v.auxilio = auxilio;
    v.cancelado = true;
    v.data = data;
    v.movimentaEstoque = false;
    v.numeroDocumento = coo.trimmed();
    v.documentoCaixa = v.numeroDocumento;
    try {
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT COD_VENDA, COD_VENDEDOR, COD_CLIENTE, VALOR_VENDA, PAF_CCF, "
                                                   "PAF_NUM_CAIXA FROM AUXILIO WHERE CODIGO = ?"),
                                    {auxilio});
        if (!q.next())
            return Recusa{QStringLiteral("A venda %1 já foi gravada.").arg(auxilio), QStringLiteral("Edit3")};
        v.pagamento.codPlano = q.value(0).toInt();
        v.pagamento.codVendedor = q.value(1).toInt();
        v.pagamento.codCliente = q.value(2).toInt();
        // The running total serves as the gross value when the coupon was cancelled before a
        // payment was stored; a stored payment replaces the whole of v.pagamento just below.
        v.pagamento.bruto = Dinheiro::doBanco(q.value(3));
        v.contadorCcf = q.value(4).toString().trimmed();
        v.numeroCaixaEcf = q.value(5).toString().trimmed();
        q.finish();
        if (const std::optional<PagamentoVenda> p = pagamentoRegistrado(db, auxilio))
            v.pagamento = *p;
    } catch (const std::exception &falha) {
        return naoGravada(QString::fromUtf8(falha.what()));
    }
    // The counter and till number stored with the sale come first; the caller's values only fill
    // what is blank.
    if (v.contadorCcf.isEmpty())
        v.contadorCcf = contadorCcf.trimmed();
    if (v.numeroCaixaEcf.isEmpty())
        v.numeroCaixaEcf = numeroCaixaEcf.trimmed();
    return gravaVendaPaga(db, parametros, v);
}

} // namespace Pdv
