/*
 * Works out what a sale document is stored with, and why it may be refused. Apart from the random
 * source, results depend on the arguments alone. One test of whether company and client are in
 * different states drives both the CFOP digits and the ICMS rate. Where there is no result, the
 * caller gets an empty optional or a message text and must look at it first.
 */
#include "sales/document/logic/RegrasVenda.h"

#include "core/ZelkBoleto.h"

#include <QRandomGenerator>

namespace Venda {

// ---------------------------------------------------------------- the save

Situacao situacaoAoGravar(const QString &sigla, const QString &estoque, bool enviaCaixa, bool primeiraGravacao,
                          bool noCaixa)
{
    Situacao s;
    if (estoque == Efeito::Orcamento) {
        s.status = Status::NaoPago;
        s.impressao = Sigla::Orcamento;
        s.quitado = QStringLiteral("O");
    } else {
        s.status = Status::NaoPago;
        s.impressao = Sigla::NotaFiscal;
        s.quitado = QStringLiteral("S");
        // The cash row is appended once. A first save with enviaCaixa and no cash row gives true
        // and Pago; the next save, with noCaixa true, gives false but stays Pago.
        s.lancaNoCaixa = primeiraGravacao && enviaCaixa && !noCaixa;
        // A sale posted to the cash book was received: it stays paid while its
        // cash row is there, whichever save this is.
        if (s.lancaNoCaixa || noCaixa)
            s.status = Status::Pago;
    }
    // Has to follow the branches, since it overrides Pago and Nao Pago. Only the status changes: a
    // posted invoice keeps lancaNoCaixa.
    if (sigla == Sigla::NotaFiscal)
        s.status = Status::NotaFiscal;
    return s;
}

bool cancelaAoExcluir(const QString &sigla)
{
    return sigla == Sigla::NotaFiscal || sigla == Sigla::CupomFiscal;
}

std::optional<QString> textoFinalizadora(int codFinalizadora)
{
    switch (codFinalizadora) {
    case 1: return QStringLiteral("1-Dinheiro");
    case 2: return QStringLiteral("2-Cartão");
    case 3: return QStringLiteral("3-Cheque");
    case 4: return QStringLiteral("4-Prazo");
    default: return std::nullopt;
    }
}

// ---------------------------------------------------------------- prices

BasePreco basePreco(const QString &preco)
{
    // Case matters: "venda" in small letters gives Nenhuma, and precoBase then goes by the stock
    // effect.
    const QString p = preco.trimmed();
    if (p == QLatin1String("COMPRA"))
        return BasePreco::Compra;
    if (p == QLatin1String("CUSTO"))
        return BasePreco::Custo;
    if (p == QLatin1String("VENDA"))
        return BasePreco::Venda;
    if (p == QLatin1String("INDEX"))
        return BasePreco::Index;
    return BasePreco::Nenhuma;
}

std::optional<double> precoBase(const Precos &precos, BasePreco base, const QString &estoque)
{
    // The effect is tested before the basis, so a SERVICO transaction gets no price even with the
    // basis VENDA.
    const bool copia = estoque == Efeito::Saida || estoque == Efeito::Orcamento || estoque == Efeito::Entrada;
    if (!copia)
        return std::nullopt;
    switch (base) {
    case BasePreco::Compra: return precos.compra;
    case BasePreco::Custo: return precos.custo;
    case BasePreco::Venda: return precos.venda;
    case BasePreco::Index: return precos.atacado;
    case BasePreco::Nenhuma: break;
    }
    if (estoque == Efeito::Orcamento)
        return precos.venda;
    if (estoque == Efeito::Entrada)
        return precos.custo;
    // Only an exit without a basis gets here. The empty optional says that there is no price to
    // copy, which 0 could not.
    return std::nullopt;
}

double precoLinha(double precoBase, double fator)
{
    // Nothing is rounded here: 19.99 with a factor of 1.05 gives 20.9895.
    return precoBase * fator;
}

// ---------------------------------------------------------------- stock

EfeitoEstoque efeitoEstoque(AcaoEstoque acao, const QString &estoque)
{
    using Estoque::Carimbo;
    const bool saida = estoque == Efeito::Saida;
    const bool entrada = estoque == Efeito::Entrada;
    switch (acao) {
    case AcaoEstoque::LancaLinha:
    case AcaoEstoque::LinhaSerie:
        if (saida)
            return {-1, Carimbo::Venda};
        if (entrada)
            return {+1, Carimbo::Entrada};
        return {};
    case AcaoEstoque::ExcluiLinha:
        if (saida)
            return {+1, Carimbo::Devolucao};
        if (entrada)
            return {-1, Carimbo::Devolucao};
        return {};
    // Same signs as removing a line, but no date is stamped. An exit of 3 units moved -3, and
    // deleting its document moves +3.
    case AcaoEstoque::ExcluiDocumento:
        if (saida)
            return {+1, Carimbo::Nenhum};
        if (entrada)
            return {-1, Carimbo::Nenhum};
        return {};
    case AcaoEstoque::CancelaNotaOuCupom:
        return {};
    // The effect must be that of the closing transaction: the pre-sale's own ORCAMEN would move
    // nothing.
    case AcaoEstoque::FechaPreVenda:
        if (saida)
            return {-1, Carimbo::Venda};
        return {};
    }
    return {};
}

// ---------------------------------------------------------------- CFOP and ICMS

namespace {

// Blanks and case are ignored, so "sp " and "SP" are one state. An empty state on either side
// gives false, which keeps the in-state codes and rates.
bool foraDoEstado(const QString &ufEmpresa, const QString &ufCliente)
{
    const QString e = ufEmpresa.trimmed().toUpper();
    const QString c = ufCliente.trimmed().toUpper();
    return !e.isEmpty() && !c.isEmpty() && e != c;
}

// The official table has no 6405: out of the state, an exit of goods whose
// tax was already withheld (5405 in the state) is 6404.
QString semCodigoInexistente(const QString &cfop)
{
    return cfop == QLatin1String("6405") ? QStringLiteral("6404") : cfop;
}

} // namespace

QString cfopDocumento(const QString &docCfop, const QString &ufEmpresa, const QString &ufCliente, const QString &estoque)
{
    const QString cfop = docCfop.trimmed();
    if (cfop.isEmpty() || !foraDoEstado(ufEmpresa, ufCliente))
        return cfop;
    // Digits 2 to 4 are kept: 5102 becomes 6102, an entry's 1102 becomes 2102, and 5405 turns into
    // 6405 and then 6404.
    return semCodigoInexistente((estoque == Efeito::Entrada ? QStringLiteral("2") : QStringLiteral("6")) + cfop.mid(1, 3));
}

QString cfopNotaDaPreVenda(const QString &atual, const QString &ufEmpresa, const QString &ufCliente)
{
    if (foraDoEstado(ufEmpresa, ufCliente))
        return QStringLiteral("6102");
    const QString cfop = atual.trimmed();
    return cfop.isEmpty() ? QStringLiteral("5102") : cfop;
}

bool cfopSemIcms(const QString &cfop)
{
    const QString c = cfop.trimmed();
    // at() needs an index inside the text, so the length is tested first. 5949 gives true, 5102
    // false.
    return c.size() >= 2 && c.at(1) == QLatin1Char('9');
}

QString observacaoCfop(const QString &descricao)
{
    return QStringLiteral("CFOP: ") + descricao;
}

CodigosLinha codigosLinha(const QString &cfopDoDocumento, const std::optional<QString> &cfopTipo,
                          const std::optional<QString> &codTipo)
{
    CodigosLinha c{QStringLiteral("5102"), QStringLiteral("000")};
    const QString doc = cfopDoDocumento.trimmed();
    // One of the two is enough to leave the defaults; a missing one counts as empty. With document
    // 6102, type CFOP 5405 and type code 60, the line gets 6404 and 060.
    if (cfopTipo || codTipo) {
        const QString tipo = cfopTipo.value_or(QString()).trimmed();
        if (tipo.size() == 4 && !doc.isEmpty())
            c.cfop = semCodigoInexistente(doc.left(1) + tipo.mid(1, 3));
        else
            c.cfop = doc;
        const QString cod = codTipo.value_or(QString()).trimmed();
        c.codTrib = cod.size() >= 3 ? cod.left(3) : QStringLiteral("0") + cod;
    }
    if (c.cfop.isEmpty())
        c.cfop = doc;
    // An empty type code arrives here as a lone "0" and is widened to three digits.
    if (c.codTrib.isEmpty() || c.codTrib == QLatin1String("0"))
        c.codTrib = QStringLiteral("000");
    return c;
}

bool semInscricaoEstadual(const QString &identidade)
{
    // The text must come untrimmed: a number after six blanks counts as no registration, and
    // trimming would turn it into one.
    const QString seis = identidade.left(6);
    return seis.trimmed().isEmpty() || seis.toUpper() == QLatin1String("ISENTO");
}

QString icmsLinha(const DadosIcms &d)
{
    QString icms = d.aliquota;
    if (d.estoque == Efeito::Saida && foraDoEstado(d.ufEmpresa, d.ufCliente)
        && d.tipoCliente.trimmed().toUpper() == QLatin1String("J") && !semInscricaoEstadual(d.identidade)) {
        // The two tests are independent and the second wins: a rate of 18 becomes 12, or stays 18
        // for S, and is 0 for FF in either case.
        if (d.clasFiscal.trimmed().toUpper() != QLatin1String("S"))
            icms = QStringLiteral("12");
        if (d.sitTributaria.trimmed().toUpper() == QLatin1String("FF"))
            icms = QStringLiteral("0");
    }
    // Stands last and outside the exit test, so it overrides the rates above and also covers
    // entries and sales within the state.
    if (cfopSemIcms(d.cfopDocumento))
        icms = QStringLiteral("0");
    return icms;
}

// ---------------------------------------------------------------- NF-e

FonteAleatoria aleatorioDoSistema()
{
    // bounded() leaves out its limit, as FonteAleatoria requires.
    return [](quint32 limite) { return QRandomGenerator::global()->bounded(limite); };
}

namespace {

bool soDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    // isDigit() also accepts digits of other scripts, hence the limit to ASCII.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

// Each part is checked before joining because the widths must add up to 43: state 2, date 4, CNPJ
// 14, model 2, series 3, number 9, emission 1, random 8. The check digit makes 44. On a refusal
// chave stays empty.
ChaveNFe chaveAcessoNFe(const DadosChaveNFe &d, const FonteAleatoria &aleatorio)
{
    ChaveNFe r;
    const QString estado = d.codigoEstado.trimmed();
    const QString cnpj = d.cnpj.trimmed();
    const QString serieModelo = d.serieModelo.trimmed();
    if (estado.size() != 2 || !soDigitos(estado)) {
        r.erro = QStringLiteral("Código do estado da empresa para a NF-e inválido (dois dígitos).");
        return r;
    }
    if (cnpj.size() != 14 || !soDigitos(cnpj)) {
        r.erro = QStringLiteral("CNPJ da empresa inválido para a chave de acesso (14 dígitos).");
        return r;
    }
    if (serieModelo.size() < 4 || !soDigitos(serieModelo.left(4))) {
        r.erro = QStringLiteral("Série e modelo da NF-e da empresa inválidos (quatro dígitos).");
        return r;
    }
    if (!d.data.isValid()) {
        r.erro = QStringLiteral("Data do documento inválida.");
        return r;
    }
    bool ok = false;
    const qint64 numero = d.numero.trimmed().toLongLong(&ok);
    // The padding below widens but never cuts, so a tenth digit would lengthen the key.
    if (!ok || numero < 0 || numero > 999999999) {
        r.erro = QStringLiteral("Número do documento inválido para a chave de acesso.");
        return r;
    }
    // Calling an empty std::function would throw, so without a source the random part is 0.
    const quint32 codigo = aleatorio ? aleatorio(99999999) : 0;
    // A serieModelo of "0155" gives the model 55 first and then the series as 001. qMin keeps the
    // random part in range if a source returns more than asked.
    QString chave = estado + d.data.toString(QStringLiteral("yyMM")) + cnpj + serieModelo.mid(2, 2)
                    + QStringLiteral("0") + serieModelo.left(2) + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0'))
                    + QStringLiteral("1") + QStringLiteral("%1").arg(qMin<quint32>(codigo, 99999998), 8, 10, QLatin1Char('0'));
    // Computed over the 43 digits before it, so it must be appended last.
    chave += CalculaModulo11(chave, 9, false);
    r.chave = chave;
    return r;
}

// ---------------------------------------------------------------- checks

QString Mensagem::estoqueInsuficiente(double quantidade)
{
    // The cast drops the fraction: 2.75 on hand is shown as 2.
    return QStringLiteral("Quantidade Insuficiente: Estoque existente_: \n\n%1   Unidade(s).")
        .arg(qint64(quantidade));
}

QString recusaGravacao(const DadosGravacao &d)
{
    if (!d.temTransacao)
        return Mensagem::SemTransacao;
    if (!d.temPlano)
        return Mensagem::SemPlano;
    if (!d.vendedorExiste)
        return Mensagem::SemVendedor;
    if (!d.clienteExiste)
        return Mensagem::SemCliente;
    // These two checks are for credit sales only; under another payment form, client 0 passes if
    // clienteExiste is set.
    if (d.formaPagamento == QLatin1String("PRAZO")) {
        if (d.cliente < 1)
            return Mensagem::PrazoSemCliente;
        if (d.clienteInadimplente)
            return Mensagem::ClienteComRestricao;
    }
    // Whole cents keep the comparison exact. A down payment equal to the total passes.
    if (d.entradaCentavos > d.totalCentavos)
        return Mensagem::EntradaAcimaDoTotal;
    return {};
}

} // namespace Venda
