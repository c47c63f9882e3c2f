// The coupon cancellation of the sale screen (F4 and F12).
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/VendaPdv.h"

namespace Pdv {

namespace {

const QString SoPreVenda = QStringLiteral("Depois de Importado, não pode cancelar cumpo por esta função !!!\r"
                                          "Utilize a Tecla  <F12> Cancela Pré Venda ");
const QString SenhaCancelar = QStringLiteral("Digite Senha para Cancelar Venda:");
const QString NaoCancelou = QStringLiteral("A impressora fiscal não cancelou o cupom: a venda continua aberta.");
const QString DataregisNaoCancela =
    QStringLiteral("A impressora fiscal Dataregis não cancela o cupom: o cupom e a venda continuam abertos.\r"
                   "Conclua a venda (F2) para fechar o cupom.");
const QString DataregisNaoCancelaPreVenda =
    QStringLiteral("A impressora Dataregis não cancela o cupom por comando: a pré-venda e o cupom continuam abertos.");

} // namespace

Resultado<> VendaPdv::cancelaCupom()
{
    EstadoEcf &s = estadoEcf();
    s.StatusECF.clear();
    // The sale goes only with its coupon. Dataregis's driver has no command
    // to cancel a coupon: the coupon stays open on the printer, and so does
    // the sale (an imported pre-sale too), for the cashier to conclude.
    const bool preVenda = !estadoVenda().OrigemVenda.trimmed().isEmpty();
    if (m_cupomAberto && m_imp.tipo == ImpressoraDataregis)
        return recusa(QString(), preVenda ? DataregisNaoCancelaPreVenda : DataregisNaoCancela, false);
    if (m_cupomAberto) {
        switch (m_imp.tipo) {
        case ImpressoraBematech:
            if (m_imp.bematech) {
                pausa(200);
                s.RetornoBematech = m_imp.bematech->Bematech_FI_CancelaCupom();
                VerificaRetornoBematech(s.RetornoBematech);
                if (s.RetornoBematech != 1 || s.registro.st2[0])
                    return recusa(QString(), NaoCancelou, false);
            }
            break;
        case ImpressoraDaruma:
            if (m_imp.daruma) {
                pausa(200);
                m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_CancelaCupom();
                m_daruma->DarumaAnalisaRetorno();
                if (m_daruma->RetornoDaruma < 1)
                    return recusa(QString(), NaoCancelou, false);
            }
            break;
        case ImpressoraSweda:
            if (m_imp.sweda) {
                pausa(200);
                m_imp.sweda->copiaComando(QStringLiteral("*08"));
                m_imp.sweda->SwedaEnviaComando();
                if (m_imp.sweda->RetornoSweda != 0)
                    return recusa(QString(), NaoCancelou, false);
            }
            break;
        case ImpressoraElgin:
            if (m_imp.elgin) {
                pausa(200);
                if (!m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginCancelaCupom()))
                    return recusa(QString(), NaoCancelou, false);
            }
            break;
        default:
            break;
        }
    }
    if (m_auxilio != 0 || preVenda) {
        try {
            emTransacao(m_db, [&](Transaction &tx) {
                if (m_auxilio != 0)
                    apagaVenda(tx, m_auxilio);
                if (preVenda)
                    registraPreVendaCancelada(tx, m_caixa);
            });
        } catch (const std::exception &) {
            // The printer cancelled the coupon: the next start drops the sale
            // left on it.
            novaVenda();
            return recusa(QString(), QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)"),
                          false);
        }
    }
    novaVenda();
    return {};
}

bool VendaPdv::descartaCancelada(const QString &coo)
{
    if (!m_imp.cupomCancelado || !m_imp.cupomCancelado(coo))
        return false;
    QList<int> vendas;
    {
        QSqlQuery q = Sql::consulta(m_db, QStringLiteral("SELECT CODIGO FROM AUXILIO WHERE NUMERO_CUPOM = ? AND FINALIZADO = ?"),
                                    {coo, m_caixa});
        while (q.next())
            vendas << q.value(0).toInt();
    }
    if (vendas.isEmpty())
        return false;
    try {
        emTransacao(m_db, [&](Transaction &tx) {
            for (int auxilio : vendas)
                apagaVenda(tx, auxilio);
        });
    } catch (const std::exception &) {
        Dialogs::error(QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)"));
    }
    return true;
}

Resultado<> VendaPdv::teclaF4()
{
    const EstadoVenda &e = estadoVenda();
    const bool bematechOuDaruma = m_imp.tipo == ImpressoraBematech || m_imp.tipo == ImpressoraDaruma;
    // An imported pre-sale is cancelled by F12 only, with its document.
    if (!e.OrigemVenda.trimmed().isEmpty())
        return recusa(QString(), SoPreVenda, false);
    // Refused before the supervisor is asked for a cancellation that cannot be.
    if (m_cupomAberto && m_imp.tipo == ImpressoraDataregis)
        return recusa(QString(), DataregisNaoCancela, false);
    if (!liberaCancelamento(SenhaCancelar))
        return Recusa{QString(), QStringLiteral("Edit3")};
    // A coupon open on the printer without items (taken back at the start)
    // is cancelled all the same.
    if (bematechOuDaruma && !temLinhas() && !m_cupomAberto)
        return recusa(QString(), QStringLiteral("Somente  Cancela Cumpom Aberto !!!"), false);
    return cancelaCupom();
}

Resultado<> VendaPdv::teclaF12()
{
    const EstadoVenda &e = estadoVenda();
    const bool bematechOuDaruma = m_imp.tipo == ImpressoraBematech || m_imp.tipo == ImpressoraDaruma;
    const bool preVenda = !e.OrigemVenda.trimmed().isEmpty();
    if (bematechOuDaruma && !preVenda)
        return recusa(QString(),
                      QStringLiteral("Função permitida somente para pré-Venda !!!\rUtilize a Tecla  <F4> para Cancela "
                                     "Cupom Concumitante "),
                      false);
    if (!liberaCancelamento(SenhaCancelar))
        return Recusa{QString(), QStringLiteral("Edit3")};
    return cancelaCupom();
}

void VendaPdv::apagaVenda(Transaction &tx, int auxilio)
{
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT N_GRADE, CODIGOPROD FROM AUXILIOVENDA WHERE CODIGO = ? AND N_GRADE IS NOT NULL"),
        {auxilio});
    QList<std::pair<QString, QString>> grades;
    while (Sql::proxima(q))
        grades << std::pair{q.value(0).toString(), q.value(1).toString()};
    q.finish();
    for (const auto &[unidade, produto] : grades)
        liberaUnidadeGrade(tx, unidade, produto);
    Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIOVENDA WHERE CODIGO = ?"), {auxilio});
    Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIO WHERE CODIGO = ?"), {auxilio});
}

} // namespace Pdv
