// The coupon cancellation of the sale screen (F4 and F12).
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sale/Venda.h"
#include "sales/common/logic/SenhaVenda.h"

#include <QHash>

namespace Pdv {

namespace {

const QString SoPreVenda = QStringLiteral("Depois de Importado, não pode cancelar cumpo por esta função !!!\r"
                                          "Utilize a Tecla  <F12> Cancela Pré Venda ");
const QString SenhaCancelar = QStringLiteral("Digite Senha para Cancelar Venda:");
// The coupon's cancelling keys tell a right password before they go on.
const QString SenhaCorreta = QStringLiteral("Senha Administrador Correta");
const QString NaoCancelou = QStringLiteral("A impressora fiscal não cancelou o cupom: a venda continua aberta.");
const QString DataregisNaoCancela =
    QStringLiteral("A impressora fiscal Dataregis não cancela o cupom: o cupom e a venda continuam abertos.\r"
                   "Conclua a venda (F2) para fechar o cupom.");
const QString DataregisNaoCancelaPreVenda =
    QStringLiteral("A impressora Dataregis não cancela o cupom por comando: a pré-venda e o cupom continuam abertos.");
const QString ErroAuxilio = QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)");

// Whether the sale in progress `auxilio` has lines to record.
bool temLinhasGravadas(QSqlDatabase db, int auxilio)
{
    return Sql::valor(db, QStringLiteral("SELECT FIRST 1 1 FROM AUXILIOVENDA WHERE CODIGO = ?"), {auxilio}).isValid();
}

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
    // A typed sale whose coupon the printer cancelled goes to the books as
    // a cancelled coupon, in place of the sale in progress (a failure leaves
    // the sale there, for the next start to record).
    const bool cancelouCupom =
        m_cupomAberto && ((m_imp.tipo == ImpressoraBematech && m_imp.bematech) ||
                          (m_imp.tipo == ImpressoraDaruma && m_imp.daruma) ||
                          (m_imp.tipo == ImpressoraSweda && m_imp.sweda) || (m_imp.tipo == ImpressoraElgin && m_imp.elgin));
    if (cancelouCupom && !preVenda && m_auxilio != 0) {
        if (naEtapa)
            naEtapa(EtapaItem::CupomCancelado);
        bool comLinhas = false;
        try {
            comLinhas = temLinhasGravadas(m_db, m_auxilio);
        } catch (const std::exception &) {
            comLinhas = true;
        }
        if (comLinhas) {
            const Resultado<VendaGravada> g =
                gravaCupomCancelado(m_db, m_param, m_auxilio, m_numeroCupom, estadoVenda().ContadorCCF,
                                    estadoVenda().NumeroCaixaEcf);
            novaVenda();
            if (!g)
                return recusa(QString(), ErroAuxilio + QLatin1Char('\n') + g.recusa().mensagem, false);
            return {};
        }
    }
    if (m_auxilio != 0 || preVenda) {
        if (cancelouCupom && preVenda && naEtapa)
            naEtapa(EtapaItem::CupomCancelado);
        try {
            // The pre-sale's document records the printer's cancelled
            // coupon as a typed sale's F4 does (its COO, CCF, serial and
            // till number); without a coupon, the sale's document number.
            Venda::CupomDaPreVenda cupom;
            if (preVenda && cancelouCupom) {
                cupom = cupomDaPreVendaCancelada(m_db, m_param, m_auxilio, m_numeroCupom,
                                                 ContadoresCupom{estadoVenda().ContadorCCF, estadoVenda().NumeroCaixaEcf});
            } else if (preVenda) {
                cupom.numDoc = estadoVenda().NumeroDocumento.trimmed().left(20);
                cupom.hora = Clock::now().time().toString(QStringLiteral("hh:mm:ss"));
            }
            emTransacao(m_db, [&](Transaction &tx) {
                if (m_auxilio != 0)
                    apagaVenda(tx, m_auxilio);
                if (preVenda)
                    registraPreVendaCancelada(tx, m_caixa, cupom);
            });
        } catch (const std::exception &) {
            // The printer cancelled the coupon: the next start drops the sale
            // left on it.
            novaVenda();
            return recusa(QString(), ErroAuxilio, false);
        }
    }
    novaVenda();
    return {};
}

bool VendaPdv::descartaCancelada(const QString &coo)
{
    const int atual = coo.trimmed().toInt();
    for (const QString &c : gravaCuponsCancelados(m_imp, m_db, m_param, m_caixa))
        if (c.trimmed().toInt() == atual)
            return true;
    return false;
}

QStringList gravaCuponsCancelados(const ImpressorasVenda &imp, QSqlDatabase db, QSqlDatabase parametros,
                                  const QString &caixa, const QDate &data)
{
    if (!imp.cupomCancelado)
        return {};
    struct Sobra {
        int auxilio = 0;
        QString coo;
        bool registra = false; // a typed sale with lines: recorded; else removed
        std::optional<int> preVenda; // the imported pre-sale's document
    };
    QList<Sobra> sobras;
    try {
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT A.CODIGO, A.NUMERO_CUPOM, A.ORIGEM_VENDA, (SELECT FIRST 1 1 "
                                                   "FROM AUXILIOVENDA V WHERE V.CODIGO = A.CODIGO), "
                                                   "A.COD_ORCAMENTO_PREVENDA FROM AUXILIO A WHERE "
                                                   "A.FINALIZADO = ? AND A.NUMERO_CUPOM IS NOT NULL ORDER BY A.CODIGO"),
                                    {caixa});
        while (q.next()) {
            const bool importada = !q.value(2).toString().trimmed().isEmpty();
            bool ok = false;
            const int documento = q.value(4).toString().trimmed().toInt(&ok);
            sobras << Sobra{q.value(0).toInt(), q.value(1).toString().trimmed(), !importada && !q.value(3).isNull(),
                            importada && ok && documento > 0 ? std::optional<int>(documento) : std::nullopt};
        }
    } catch (const std::exception &) {
        Dialogs::error(ErroAuxilio);
        return {};
    }
    // The printer is asked once a coupon.
    QStringList cancelados, outros;
    for (const Sobra &s : sobras) {
        if (s.coo.isEmpty() || cancelados.contains(s.coo) || outros.contains(s.coo))
            continue;
        (imp.cupomCancelado(s.coo) ? cancelados : outros) << s.coo;
    }
    if (cancelados.isEmpty())
        return {};
    // The printer's counters, for a row that did not store its coupon's:
    // read once, and only then.
    std::optional<ContadoresCupom> contadores;
    QList<Sobra> removidas;
    for (const Sobra &s : sobras) {
        if (!cancelados.contains(s.coo))
            continue;
        if (!s.registra) {
            removidas << s;
            continue;
        }
        if (!contadores)
            contadores = contadoresImpressora(imp);
        if (const Resultado<VendaGravada> g =
                gravaCupomCancelado(db, parametros, s.auxilio, s.coo, contadores->ccf, contadores->numeroCaixa, data);
            !g)
            Dialogs::error(ErroAuxilio + QLatin1Char('\n') + g.recusa().mensagem);
    }
    if (!removidas.isEmpty()) {
        try {
            // An imported pre-sale whose coupon the printer cancelled is
            // written cancelled with that coupon, as F12 writes it.
            const int transacao = caixa.trimmed().toInt();
            QHash<int, Venda::CupomDaPreVenda> cupons;
            for (const Sobra &s : removidas) {
                if (!s.preVenda)
                    continue;
                Venda::CupomDaPreVenda c = cupomDaPreVendaCancelada(db, parametros, s.auxilio, s.coo, {}, data);
                if (c.ccf.isEmpty() || c.numCaixa.isEmpty()) {
                    if (!contadores)
                        contadores = contadoresImpressora(imp);
                    c = cupomDaPreVendaCancelada(db, parametros, s.auxilio, s.coo, *contadores, data);
                }
                cupons.insert(s.auxilio, c);
            }
            emTransacao(db, [&](Transaction &tx) {
                for (const Sobra &s : removidas) {
                    VendaPdv::apagaVenda(tx, s.auxilio);
                    if (s.preVenda)
                        Venda::cancelaPreVendaImportada(tx, *s.preVenda, transacao, std::nullopt,
                                                        cupons.value(s.auxilio), sessao().EditCodUSU.toInt());
                }
            });
        } catch (const std::exception &) {
            Dialogs::error(ErroAuxilio);
        }
    }
    return cancelados;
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
    if (!liberaCancelamento(SenhaCancelar, SenhaCorreta))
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
    const bool supervisor = Venda::usuarioDispensaSenha(m_db, sessao().EditCodUSU.toInt());
    if (!liberaCancelamento(SenhaCancelar, SenhaCorreta))
        return Recusa{QString(), QStringLiteral("Edit3")};
    // A supervisor's cancel goes without the panel's steps.
    if (supervisor)
        return cancelaCupom();
    defineMensagem(QStringLiteral("CANCELANDO CUPOM FISCAL !!! "));
    Resultado<> r = cancelaCupom();
    if (r)
        defineMensagem(QStringLiteral("CUPOM FISCAL CANCELADO !!! "));
    return r;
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
