// The sale controller's item cancellation: the line grid's live lines, the
// supervisor password, the printer's cancel of the item and then the line
// marked cancelled.
#include "core/ConfirmaOkCancela.h"
#include "core/Dialogs.h"
#include "core/Mapeamento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sales/common/logic/SenhaVenda.h"

#include <QSqlQuery>

namespace Pdv {

namespace {

// The %1 is filled with the item number by the refusals below.
const QString NaoCancelado = QStringLiteral("O item %1 não foi cancelado pela impressora fiscal: ele continua no cupom.");

// escolheUnidadeGrade writes these column names out by hand in its SELECT, so a column added here
// has to be added there too. The line table below needs no such care, since linhasVivas builds its
// SELECT from it.
const Mapeamento::Coluna<UnidadeGrade> ColunasUnidadeGrade[] = {
    {"GT_CODIGO", &UnidadeGrade::codigo},
    {"GT_NUMERO", &UnidadeGrade::numero},
    {"GT_TAMANHO", &UnidadeGrade::tamanho},
};

// A line of AUXILIOVENDA; its sale (CODIGO) is the one asked for.
const Mapeamento::Coluna<VendaPdv::Linha> ColunasLinha[] = {
    {"COD_ID", &VendaPdv::Linha::codId},         {"NUMERO", &VendaPdv::Linha::numero},
    {"PRODUTO", &VendaPdv::Linha::produto},      {"QUANT", &VendaPdv::Linha::quant},
    {"CODIGOPROD", &VendaPdv::Linha::codigoProd}, {"VALOR", &VendaPdv::Linha::valor},
    {"N_SERIE", &VendaPdv::Linha::serie},
};

} // namespace

// Reads the lines not yet cancelled from the database on each call, in coupon order, with COD_ID
// settling lines that share a number. A sale not yet recorded gives an empty list.
QList<VendaPdv::Linha> VendaPdv::linhasVivas() const
{
    QList<Linha> r;
    if (!m_auxilioGravado)
        return r;
    QSqlQuery q = Sql::consulta(m_db,
                                QStringLiteral("SELECT %1 FROM AUXILIOVENDA WHERE CODIGO = ? AND SITUACAO_ITEM = 'N' "
                                               "ORDER BY NUMERO, COD_ID")
                                    .arg(Mapeamento::nomes<Linha>(ColunasLinha).join(QStringLiteral(", "))),
                                {m_auxilio});
    const Mapeamento::Leitor<Linha> le(ColunasLinha, q);
    // The query does not select CODIGO, so each line read starts from this template, which already
    // carries the sale's code.
    Linha daVenda;
    daVenda.codigo = m_auxilio;
    while (q.next())
        r.push_back(le(q, daVenda));
    return r;
}

// True when the user is exempt from the password or types the right one. An empty answer counts as
// giving up and returns false without a warning, while a wrong one is reported first.
bool VendaPdv::liberaCancelamento(const QString &prompt, const QString &certa)
{
    if (Venda::usuarioDispensaSenha(m_db, sessao().EditCodUSU.toInt()))
        return true;
    const QString senha = Venda::PedeSenha(QStringLiteral("Senha Administrador Parâmetro"), prompt);
    if (senha.isEmpty())
        return false;
    if (!Venda::senhaSupervisorCerta(senha)) {
        Dialogs::warning(QStringLiteral("Senha Administrador Errada"));
        return false;
    }
    // Reached only after a correct password: an exempt user returned earlier and never sees this
    // message.
    if (!certa.isEmpty())
        Dialogs::show(certa);
    return true;
}

// Sends the cancellation to the configured printer and turns each driver's own success code into
// one result. It touches no sale data, so the caller can leave the line as it is when this
// refuses.
Resultado<> VendaPdv::cancelaNaImpressora(int numero)
{
    const QString item = QString::number(numero);
    switch (m_imp.tipo) {
    case ImpressoraBematech: {
        // A configured printer without its driver object is a refusal, not a silent success,
        // because the item would remain on the coupon.
        if (!m_imp.bematech)
            return recusa(QString(), NaoCancelado.arg(numero), false);
        EstadoEcf &s = estadoEcf();
        // Cleared before the command because any text found here afterwards is taken as a failure;
        // a message left by an earlier command would refuse a good cancellation.
        s.StatusECF.clear();
        pausa(200);
        // Kept in a named variable so the pointer handed to the driver stays valid during the
        // call.
        const QByteArray n = item.toLatin1();
        s.RetornoBematech = m_imp.bematech->Bematech_FI_CancelaItemGenerico(n.constData());
        const bool ok = VerificaRetornoBematech(s.RetornoBematech);
        // All three signs must agree: the check passes, no status text was left, and the return
        // code is exactly 1. The printer's own message, when there is one, is added on a second
        // line.
        if (!ok || !s.StatusECF.isEmpty() || s.RetornoBematech != 1)
            return recusa(QString(), NaoCancelado.arg(numero) +
                                         (s.MensagemErroECF.isEmpty() ? QString() : QStringLiteral("\r") + s.MensagemErroECF),
                          false);
        return {};
    }
    case ImpressoraDaruma: {
        if (!m_imp.daruma)
            return recusa(QString(), NaoCancelado.arg(numero), false);
        pausa(200);
        const QByteArray n = item.toLatin1();
        m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_CancelaItemGenerico(n.constData());
        m_daruma->DarumaAnalisaRetorno();
        // Here 1 or more means success, read after the analysis step has run.
        if (m_daruma->RetornoDaruma < 1)
            return recusa(QString(), NaoCancelado.arg(numero), false);
        return {};
    }
    case ImpressoraSweda:
        if (!m_imp.sweda)
            return recusa(QString(), NaoCancelado.arg(numero), false);
        pausa(200);
        // Item 7 is sent as "*05|7". The command is loaded first and then sent, and a result of 0
        // means it was accepted.
        m_imp.sweda->copiaComando(QStringLiteral("*05|") + item);
        m_imp.sweda->SwedaEnviaComando();
        if (m_imp.sweda->RetornoSweda != 0)
            return recusa(QString(), NaoCancelado.arg(numero), false);
        return {};
    case ImpressoraElgin:
        if (!m_imp.elgin)
            return recusa(QString(), NaoCancelado.arg(numero), false);
        pausa(200);
        if (!m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginCancelaItemGenerico(item)))
            return recusa(QString(), NaoCancelado.arg(numero), false);
        return {};
    case ImpressoraDataregis:
        // Its driver cancels neither an item nor the coupon: the item stays
        // on the coupon, and the line with it, until the sale is concluded.
        return recusa(QString(),
                      QStringLiteral("A impressora fiscal Dataregis não cancela um item do cupom: o item %1 continua "
                                     "no cupom e na venda.")
                          .arg(numero),
                      false);
    // With no printer of the kinds above there is no coupon to correct, so the cancellation goes
    // on to the database alone.
    default:
        return {};
    }
}

// Works in a fixed order: find the live line, compute its value, cancel it on the printer, then
// record it. Whatever can be refused from the data is checked before the printer is called, since
// the later steps do not undo a printer cancellation.
Resultado<> VendaPdv::cancelaItem(int numero)
{
    confereLinhas();
    if (!m_auxilioGravado)
        return recusa(QStringLiteral("C A I X A    A B E R T O"), QString(), false);
    // Several lines can share a number, such as returns under 0; the live one with the lowest
    // COD_ID is taken, so repeated calls work through them one by one.
    QSqlQuery q = Sql::consulta(m_db,
                                QStringLiteral("SELECT FIRST 1 COD_ID, QUANT, VALOR, N_GRADE, CODIGOPROD FROM AUXILIOVENDA "
                                               "WHERE CODIGO = ? "
                                               "AND NUMERO = ? AND SITUACAO_ITEM = 'N' ORDER BY COD_ID"),
                                {m_auxilio, numero});
    if (!q.next())
        return recusa(QStringLiteral("C A I X A    A B E R T O"), QString(), false);
    const QVariant codId = q.value(0);
    const QString grade = q.value(3).toString();
    const QString produto = q.value(4).toString();
    const auto preco = Dinheiro::doTexto(q.value(2).toString(), true);
    const auto qtd = leQuantidade(q.value(1).toString());
    // Stays empty if either the price or the quantity cannot be read, which stops the method while
    // the item is still intact on the printer.
    const auto valor = preco && qtd ? valorLinha(*qtd, *preco) : std::nullopt;
    if (!valor)
        return recusa(QString(), QStringLiteral("O item %1 tem valor ou quantidade ilegível e não pode ser cancelado.")
                                     .arg(numero),
                      false);

    // A return line (number 0) never reached the printer.
    if (numero > 0)
        if (auto r = cancelaNaImpressora(numero); !r) {
            mostraPainel(QStringLiteral("Informe o produto a ser cancelado !"));
            return r;
        }

    // The hook is optional and runs between the printer's cancellation and the database write.
    if (naEtapa)
        naEtapa(EtapaItem::ItemCancelado);
    // The printer cancelled the item: the line and the total follow.
    const Dinheiro total = m_total - *valor;
    m_total = total;
    // The number is padded to three digits, so item 7 appears as 007.
    m_preview << QStringLiteral("CANCELADO ITEM : ") + QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
    try {
        // The line's mark, the sale's total and the released size unit are written in one
        // transaction, so the recorded total cannot disagree with the lines still live.
        emTransacao(m_db, [&](Transaction &tx) {
            // COD_ID narrows the update to the line read above when others share its number. The
            // row is kept and marked 'C', which takes it out of linhasVivas.
            Sql::executa(tx,
                         QStringLiteral("UPDATE AUXILIOVENDA SET SITUACAO_ITEM = 'C' WHERE CODIGO = ? AND COD_ID = ? "
                                        "AND NUMERO = ?"),
                         {m_auxilio, codId, numero});
            Sql::executa(tx, QStringLiteral("UPDATE AUXILIO SET VALOR_VENDA = ? WHERE CODIGO = ?"),
                         {total.reais(), m_auxilio});
            liberaUnidadeGrade(tx, grade, produto);
        });
    } catch (const std::exception &) {
        mostraPainel(QStringLiteral("Informe o produto a ser cancelado !"));
        return recusa(QString(), QStringLiteral("Näo encontrou o Banco de dados ou Ocorreu erro (impossível gravar!)"),
                      false);
    }
    mostraPainel(QStringLiteral("Informe o produto a ser cancelado !"));
    return {};
}

// Returns a number found in SERIE, or an empty string when the cashier declines to try again.
QString VendaPdv::leNumeroSerie()
{
    // Asked until a registered number is given or the cashier gives up
    // (the item then goes on without one).
    for (;;) {
        QString numero;
        Dialogs::askText(QStringLiteral("Digite o número de série"), numero, QStringLiteral("Nº de Série"));
        // The lookup uses the trimmed, upper-case form, so " ab12 " is searched and returned as
        // "AB12". A blank entry skips the query and goes straight to the retry question.
        numero = numero.trimmed().toUpper();
        if (!numero.isEmpty() &&
            Sql::valor(m_db, QStringLiteral("SELECT FIRST 1 1 FROM SERIE WHERE SE_NUMERO_SERIE = ?"), {numero}).isValid())
            return numero;
        if (!Dialogs::confirmaOkCancela(QStringLiteral("Número de sére inválido!!, Tente novamente!"),
                                        QStringLiteral("Aviso")))
            return QString();
    }
}

// Offers the product's unsold units in the current branch through the escolheGrade hook. No hook,
// no choice, or a code outside the offered list all give an empty result.
std::optional<int> VendaPdv::escolheUnidadeGrade(const ProdutoVenda &p)
{
    QSqlQuery q = Sql::consulta(m_db,
                                QStringLiteral("SELECT GT_CODIGO, GT_NUMERO, GT_TAMANHO FROM GRADE_TAMANHO WHERE "
                                               "GT_CODPRODUTO = ? AND GT_COD_FILIAL = ? AND GT_VENDIDO = 'NAO' "
                                               "ORDER BY GT_CODIGO"),
                                {p.codigo, sessao().EditCoEmpresa.toInt()});
    const QList<UnidadeGrade> unidades = Mapeamento::linhas<UnidadeGrade>(ColunasUnidadeGrade, q);
    if (!escolheGrade)
        return std::nullopt;
    const std::optional<int> escolhida = escolheGrade(unidades);
    // Only a unit of the list is marked.
    for (const UnidadeGrade &u : unidades)
        if (escolhida && u.codigo == *escolhida)
            return escolhida;
    return std::nullopt;
}

// Puts a size unit back on sale and brings the product's stock into line, inside the caller's
// transaction. Lines without a unit are left alone, stock included.
void VendaPdv::liberaUnidadeGrade(Transaction &tx, const QString &unidade, const QString &produto)
{
    if (unidade.trimmed().isEmpty())
        return;
    Sql::executa(tx, QStringLiteral("UPDATE GRADE_TAMANHO SET GT_VENDIDO = 'NAO' WHERE GT_CODIGO = ?"),
                 {unidade.trimmed().toInt()});
    // The product's stock is the number of its unsold units, of every size.
    const int filial = sessao().EditCoEmpresa.toInt();
    // Counted through the same transaction, so the unit just released is included: with 3 unsold
    // units before, this gives 4. Because the stock is set to the count and not increased by one,
    // releasing the same unit twice does no harm.
    const QVariant livres =
        Sql::valor(tx,
                   QStringLiteral("SELECT COUNT(*) FROM GRADE_TAMANHO WHERE GT_COD_FILIAL = ? AND GT_CODPRODUTO = ? "
                                  "AND GT_VENDIDO = 'NAO'"),
                   {filial, produto.toInt()});
    Sql::executa(tx,
                 QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = ? WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?"),
                 {livres.toInt(), produto.toInt(), filial});
}

// The cashier's side of cancelling an item: password, check for live lines, confirmation, then
// cancelaItem. The panel text is changed at each step so it matches what is being asked.
Resultado<> VendaPdv::pedeCancelamento(int numero, bool &mantemGrade)
{
    const QString caixaAberto = QStringLiteral("C A I X A    A B E R T O");
    // Reset at the start so the caller never sees an old value; it becomes true only when the
    // cashier answers no to the confirmation.
    mantemGrade = false;
    if (!Venda::usuarioDispensaSenha(m_db, sessao().EditCodUSU.toInt())) {
        mostraPainel(QStringLiteral("Informe a senha do paramentro !"));
        if (!liberaCancelamento(QStringLiteral("Digite Senha para Cancelar o Item:"))) {
            mostraPainel(caixaAberto);
            return Recusa{QString(), QStringLiteral("Edit3")};
        }
    }
    // Checked after the password, so an empty sale still asks a user who is not exempt for it.
    if (linhasVivas().isEmpty()) {
        mostraPainel(caixaAberto);
        return Recusa{QString(), QStringLiteral("Edit3")};
    }
    mostraPainel(QStringLiteral("Confirme S/N para Cancelar o item "));
    if (!Dialogs::ask(QStringLiteral("Você Deseja Cancelar este Item?"), QStringLiteral("Confirmação"))) {
        mostraPainel(QStringLiteral("Informe o produto a ser cancelado !"));
        mantemGrade = true;
        return Recusa{QString(), QStringLiteral("DBGridAuxilioVenda")};
    }
    // The number is not matched against the live lines here; cancelaItem looks it up and refuses
    // one that is missing or already cancelled.
    return cancelaItem(numero);
}

} // namespace Pdv
