#include "pos/presale/logic/ImportaPreVendaPdv.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sale/Venda.h"

#include <QRegularExpression>
#include <functional>
#include <vector>

namespace Pdv {

namespace {

const QString CaixaAbertoPv = QStringLiteral("C A I X A    A B E R T O");
const QString OrigemPv = QStringLiteral("PREVENDA");

QString codigoPv(const std::optional<int> &codigo)
{
    return codigo ? QString::number(*codigo) : QString();
}

// A passing notice for `ms`, timed by the printer's pauses.
void avisa(const VendaPdv &venda, const QString &texto, int ms)
{
    const auto espera = [&] {
        if (Ecf::Delay *d = venda.impressoras().delay)
            d->pausa(ms);
    };
    if (avisoImportacao())
        avisoImportacao()(texto, espera);
    else
        espera();
}

// The document's fields in the sale state.
void copiaParaVenda(const Venda::PreVendaDoCaixa &p)
{
    const Venda::Cabecalho &c = p.venda.cabecalho;
    const QString transacao = codigoPv(p.transacao);
    const QString vendedor = codigoPv(p.vendedor);
    const QString plano = codigoPv(p.plano);
    const QString cliente = codigoPv(p.cliente);
    const QString status = c.status.trimmed();
    EstadoVenda &e = estadoVenda();
    e.CodOrcamentoPreVenda = QString::number(c.codigo);
    e.NumeroPreVenda = codigoPv(c.pafDocPv);
    e.DocumentoCaixa = transacao;
    e.NumeroDocumento = transacao;
    e.CodVendedorVenda = vendedor.toInt();
    e.CodVendedorTexto = vendedor;
    e.VendedorCupom = vendedor;
    e.CodPlanoTexto = plano;
    e.CodClienteVenda = cliente.toInt();
    e.CodClienteTexto = cliente;
    e.CodClienteCupom = cliente;
    e.OrigemVenda = OrigemPv;
    // As its edit text ("12,5" is read back by the payment).
    e.DescontoPreVenda = QString::number(c.desconto.reais(), 'g', 15);
    const bool saida = p.venda.estoque == QLatin1String("SAIDA");
    e.MovimentaEstoqueCaixa = saida ? QStringLiteral("N") : QStringLiteral("S");
    e.ObsVenda = QStringLiteral("Transação Anterior: ") + transacao + QStringLiteral("   Documento: ") +
                 c.numDoc.trimmed() + QStringLiteral("   Data: ") + c.data.toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral("   Cod.Vendedor: ") + vendedor + QStringLiteral("   Cod.Plano: ") + plano +
                 QStringLiteral("  Cod.Cliente: ") + cliente + QStringLiteral("   Situacao: ") + status;
    if (saida)
        e.ObsVenda += QStringLiteral("   Saída e Lançamento do caixa já Informado na Pré Venda");
}

// A line of the document.
struct LinhaPreVendaLida {
    ProdutoVenda produto;
    double quantidade = 0;
    double preco = 0;
};

std::vector<LinhaPreVendaLida> leLinhas(QSqlDatabase db, int codigo)
{
    std::vector<LinhaPreVendaLida> r;
    for (const Venda::LinhaComProduto &lp : Venda::linhasComProduto(db, codigo)) {
        const Venda::Linha &linha = lp.linha;
        const Venda::ProdutoDaLinha &cadastro = lp.produto;
        LinhaPreVendaLida l;
        ProdutoVenda &p = l.produto;
        p.codigo = linha.produto;
        p.codBarras = linha.codBarras.trimmed();
        if (p.codBarras.isEmpty())
            p.codBarras = cadastro.codBarras.trimmed();
        p.descricao = linha.descricao.trimmed().left(50);
        const bool existe = cadastro.codigo.has_value();
        p.unidade = existe && !cadastro.unidade.trimmed().isEmpty() ? cadastro.unidade.trimmed() : QStringLiteral("UN");
        p.aliquota = existe && !cadastro.aliquota.trimmed().isEmpty() ? cadastro.aliquota.trimmed()
                                                                       : QStringLiteral("01");
        p.cargaTributaria = cadastro.cargaTributaria;
        l.quantidade = linha.quantidade;
        l.preco = linha.precoUnitario;
        r.push_back(l);
    }
    return r;
}

// How many lines the sale in progress `auxilio` holds.
int linhasNaVenda(QSqlDatabase db, int auxilio)
{
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA WHERE CODIGO = ? AND NUMERO > 0"),
                      {auxilio})
        .toInt();
}

} // namespace

void limpaPreVenda()
{
    EstadoVenda &e = estadoVenda();
    e.CodClienteVenda = 0;
    e.CodVendedorVenda = 0;
    e.CodVendedorTexto.clear();
    e.VendedorCupom.clear();
    e.CodClienteCupom.clear();
    e.CodClienteTexto.clear();
    e.CodPlanoTexto.clear();
    e.CodOrcamentoPreVenda.clear();
    e.CodOrcamentoNovo.clear();
    e.ChaveItensVenda.clear();
    e.NumeroPreVenda.clear();
    e.NumeroDocumento.clear();
    e.DocumentoCaixa.clear();
    e.OrigemVenda.clear();
    e.ObsVenda.clear();
    e.MovimentaEstoqueCaixa = QStringLiteral("S");
    e.DescontoPreVenda = QStringLiteral("0");
}

AvisoImportacao &avisoImportacao()
{
    static AvisoImportacao aviso;
    return aviso;
}

Resultado<> importaPreVenda(VendaPdv &venda, const QString &numeroDigitado)
{
    // The grand-total and serial gate (a Bematech printer's).
    if (venda.tipoImpressora() == ImpressoraBematech)
        liberadoPeloFiscal(OrigemPortao::Venda);
    if (estadoPdv().bloqueado())
        return Recusa{QString(), QStringLiteral("Edit3")};

    venda.confereLinhas();
    const QString numero = numeroDigitado.trimmed();
    // A sale under way is never mixed with a pre-sale (its state is kept);
    // only an import that a restart cut short goes on, by its own number.
    const EstadoVenda &atual = estadoVenda();
    const bool retoma = venda.temLinhas() && atual.OrigemVenda == OrigemPv && !numero.isEmpty() &&
                        atual.NumeroPreVenda == numero;
    if (venda.temLinhas() && !retoma)
        return Recusa{ImportaJaTemMovimento, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    auto refusa = [retoma](const QString &mensagem) {
        if (!retoma)
            limpaPreVenda();
        return Recusa{mensagem, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    };

    if (!retoma)
        limpaPreVenda();
    if (numero.isEmpty()) {
        venda.defineMensagem(CaixaAbertoPv);
        return {};
    }
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    if (!digitos.match(numero).hasMatch())
        return refusa(QStringLiteral("Número de pré-venda inválido: \"%1\".\rInforme somente os dígitos do número da "
                                     "pré-venda.")
                          .arg(numeroDigitado));
    venda.defineMensagem(QStringLiteral("Importa Pré Venda Sigla [PV]"));

    const QSqlDatabase db = venda.banco();
    const std::optional<Venda::PreVendaDoCaixa> achada = Venda::preVendaPorNumero(db, numero.toInt());
    if (!achada) {
        venda.defineMensagem(CaixaAbertoPv);
        return refusa(ImportaNaoEncontrado);
    }
    const Venda::PreVendaDoCaixa &p = *achada;
    const Venda::Cabecalho &c = p.venda.cabecalho;
    const int codigo = c.codigo;
    const QString numeroPv = codigoPv(c.pafDocPv);
    const QString &estoque = p.venda.estoque;
    const QString &sigla = p.venda.sigla;
    const QString status = c.status.trimmed();
    const QString quitado = c.quitado.trimmed();

    // What may not become a fiscal coupon.
    if (estoque == QLatin1String("ENTRADA") || estoque == QLatin1String("SERVICO"))
        return refusa(ImportaTransacaoInvalida);
    if (sigla == QLatin1String("NF"))
        return refusa(ImportaNotaFiscal);
    if (sigla == QLatin1String("CF"))
        return refusa(ImportaJaImportado);
    if (status != QLatin1String("Nao Pago") || !(quitado.isEmpty() || quitado == QLatin1String("O")))
        return refusa(QStringLiteral("A pré-venda %1 está \"%2\": somente pré-vendas em aberto podem ser "
                                     "importadas.")
                          .arg(numeroPv, status.isEmpty() ? quitado : status));

    const std::vector<LinhaPreVendaLida> linhas = leLinhas(db, codigo);
    if (linhas.empty())
        return refusa(QStringLiteral("A pré-venda %1 não tem itens: nada a importar.").arg(numeroPv));

    if (retoma && codigo != atual.CodOrcamentoPreVenda.toInt())
        return refusa(ImportaJaTemMovimento);
    // The lines a cut-short import sold already are on the coupon.
    const std::size_t feitas = retoma ? std::size_t(linhasNaVenda(db, venda.codigoAuxilio())) : 0;
    if (retoma && feitas >= linhas.size())
        return refusa(QStringLiteral("Todos os itens da pré-venda %1 já estão no cupom.").arg(numeroPv));
    if (!retoma) {
        copiaParaVenda(p);
        // A coupon the printer holds open already (taken back at a restart
        // before its first item) keeps its number: the sale is recorded,
        // paid or cancelled, as that coupon.
        if (venda.cupomAberto() && !venda.numeroCupom().trimmed().isEmpty()) {
            EstadoVenda &e = estadoVenda();
            e.NumeroDocumento = venda.numeroCupom();
            e.DocumentoCaixa = venda.numeroCupom();
        }
    }
    // The coupon is opened before its items are launched: on a fiscal
    // printer the first line opens it, and the items' notice follows the
    // opening (itself told before and after on the printers that take the
    // pre-sale's client with it); a coupon already open, or no coupon at
    // all, has the items' notice first.
    const int tipo = venda.tipoImpressora();
    const bool avisaAbertura = tipo == ImpressoraBematech || tipo == ImpressoraDaruma;
    const bool fiscal = avisaAbertura || tipo == ImpressoraDataregis || tipo == ImpressoraSweda ||
                        tipo == ImpressoraElgin;
    bool lancando = false;
    const auto avisaLancamento = [&] {
        if (lancando)
            return;
        lancando = true;
        avisa(venda, QStringLiteral("Lançando os Itens do Cupom"), 800);
    };
    if (!fiscal || venda.cupomAberto() || venda.temLinhas())
        avisaLancamento();
    for (std::size_t i = feitas; i < linhas.size(); ++i) {
        const LinhaPreVendaLida &l = linhas[i];
        // The first line opens the coupon.
        const bool abre = !lancando && !venda.cupomAberto() && !venda.temLinhas();
        if (abre && avisaAbertura)
            avisa(venda, QStringLiteral("Aguarde Abrindo Cupom Fiscal"), 400);
        const auto preco = Dinheiro::deReais(l.preco, Dinheiro::Arredonda::MeioParaLonge);
        const std::function<void(EtapaAbertura)> naAbertura = venda.naAbertura;
        if (abre)
            venda.naAbertura = [&](EtapaAbertura etapa) {
                if (naAbertura)
                    naAbertura(etapa);
                if (etapa != EtapaAbertura::CupomAberto)
                    return;
                if (avisaAbertura)
                    avisa(venda, QStringLiteral("Cupom Fiscal Aberto"), 400);
                avisaLancamento();
            };
        Resultado<> r = preco ? venda.vendeImportada(l.produto, l.quantidade, *preco)
                              : Resultado<>(Recusa{QStringLiteral("Preço inválido: ") + l.produto.descricao,
                                                   QStringLiteral("Edit3")});
        venda.naAbertura = naAbertura;
        if (!r) {
            Recusa recusa = r.recusa();
            if (!venda.temLinhas()) {
                // Nothing of it was sold: the till is as it was.
                limpaPreVenda();
                return recusa;
            }
            // The lines sold so far stay on the open coupon; F12 cancels it
            // with the pre-sale.
            const QString parou = QStringLiteral("A importação da pré-venda %1 parou no item \"%2\": os itens "
                                                 "anteriores continuam no cupom (F12 cancela a pré-venda).")
                                      .arg(numeroPv, l.produto.descricao);
            recusa.mensagem = recusa.mensagem.isEmpty() ? parou : recusa.mensagem + QStringLiteral("\r") + parou;
            return recusa;
        }
        avisaLancamento();
    }
    venda.defineMensagem(CaixaAbertoPv);
    return {};
}

namespace {

// Whether the imported sale `auxilio` holds fewer lines than its pre-sale
// (an import a restart cut short).
bool importacaoInterrompida(QSqlDatabase db, int auxilio, int preVenda)
{
    return linhasNaVenda(db, auxilio) < Venda::linhasGuardadas(db, preVenda);
}

} // namespace

Resultado<> teclaF11(VendaPdv &venda)
{
    // Only an import a restart cut short may go on over a sale under way.
    if (venda.temLinhas() &&
        (estadoVenda().OrigemVenda != OrigemPv ||
         !importacaoInterrompida(venda.banco(), venda.codigoAuxilio(), estadoVenda().CodOrcamentoPreVenda.toInt())))
        return Recusa{ImportaJaTemMovimento, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    venda.defineMensagem(QStringLiteral("Importa Pré Venda Sigla [PV]"));
    QString numero;
    if (!Dialogs::askText(QStringLiteral("Controle da Venda_: "), numero,
                          QStringLiteral("VENDRAL - Importa Pré Venda ")))
        numero.clear();
    return importaPreVenda(venda, numero);
}

void retomaPreVenda(QSqlDatabase db, int auxilio)
{
    const QVariant codigo =
        Sql::valor(db, QStringLiteral("SELECT COD_ORCAMENTO_PREVENDA FROM AUXILIO WHERE CODIGO = ?"), {auxilio});
    bool ok = false;
    const int chave = codigo.isNull() ? 0 : codigo.toString().trimmed().toInt(&ok);
    if (!ok)
        return;
    const std::optional<Venda::PreVendaDoCaixa> p = Venda::preVendaPorCodigo(db, chave);
    if (!p)
        return;
    EstadoVenda &e = estadoVenda();
    const QString numeroDocumento = e.NumeroDocumento;
    const QString documentoCaixa = e.DocumentoCaixa;
    const QString movimenta = e.MovimentaEstoqueCaixa;
    copiaParaVenda(*p);
    // The coupon's number and what the import decided stay as the sale has them.
    e.NumeroDocumento = numeroDocumento;
    e.DocumentoCaixa = documentoCaixa;
    e.MovimentaEstoqueCaixa = movimenta;
    // An import cut short by the restart: F11 with the same number sells the
    // rest.
    if (importacaoInterrompida(db, auxilio, chave))
        Dialogs::show(QStringLiteral("A importação da pré-venda %1 foi interrompida.\rTecle <F11> e informe o "
                                     "número %1 para lançar os itens que faltam.")
                          .arg(e.NumeroPreVenda));
}

void registraPreVendaCancelada(Transaction &tx, const QString &caixa, const Venda::CupomDaPreVenda &cupom)
{
    const EstadoVenda &e = estadoVenda();
    bool ok = false;
    const int codigo = e.CodOrcamentoPreVenda.trimmed().toInt(&ok);
    if (!ok)
        return;
    bool temNumero = false;
    const int numero = e.NumeroPreVenda.trimmed().toInt(&temNumero);
    Venda::cancelaPreVendaImportada(tx, codigo, caixa.trimmed().toInt(),
                                    temNumero ? std::optional<int>(numero) : std::nullopt, cupom,
                                    sessao().EditCodUSU.toInt());
}

} // namespace Pdv
