#pragma once
// The till stopped by kill -9 in the middle of its flows, and its restart
// checked: what the restart tests and the random-kill series share.
//
// A till's folder holds the shop and parameters databases, the emulated
// printer "ECF" and, for card sales, the card managers' folders "tef" with
// the stand-in manager's log "tef.log". The child (filho) is a till that runs
// one flow over and over on that folder and either stops at a named step of
// it, saying "pronto", or says "pronto" once started and runs on until it is
// killed. After the kill, reinicia() starts the till again as a cashier would
// (every question answered Yes, the card transaction left pending settled),
// finishes or makes a sale so that the printer holds no open coupon, and
// compares the printer's memory with the database: every coupon the printer
// closed recorded once, the grand total equal to the recorded sales plus what
// the printer cancelled, one cash row per sale with its amount, the stock
// equal to the initial stock less the recorded live lines, no sale left in
// progress, no card payment of a recorded sale cancelled with its manager.
// Each disagreement is one line of the list it returns.
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/MfdEcf.h"
#include "fiscal/logic/RelogioEcf.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/payment/logic/PagamentoPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "pos/tef/logic/TransacaoPendenteTef.h"
#include "tefsim/SimuladorTef.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <iostream>
#include <memory>
#include <optional>
#include <tuple>

namespace MortePdv {

// Cancelamento: two items and F4.
// Cancelamento: a typed sale dropped with F4; CancelamentoPreVenda: an
// imported pre-sale dropped with F12.
enum class Fluxo { Abertura, Item, Fechamento, Gravacao, Importacao, Cartao, Cancelamento, CancelamentoPreVenda };

// Whether the flow ends with the coupon cancelled.
inline bool cancela(Fluxo f) { return f == Fluxo::Cancelamento || f == Fluxo::CancelamentoPreVenda; }

inline const char *nomeFluxo(Fluxo f)
{
    switch (f) {
    case Fluxo::Abertura: return "abertura";
    case Fluxo::Item: return "item";
    case Fluxo::Fechamento: return "fechamento";
    case Fluxo::Gravacao: return "gravacao";
    case Fluxo::Importacao: return "importacao";
    case Fluxo::Cartao: return "cartao";
    case Fluxo::Cancelamento: return "cancelamento";
    case Fluxo::CancelamentoPreVenda: return "cancela-pv";
    }
    return "";
}

inline const char *nomeVendor(int tipo)
{
    switch (tipo) {
    case Pdv::ImpressoraDataregis: return "Dataregis";
    case Pdv::ImpressoraBematech: return "Bematech";
    case Pdv::ImpressoraDaruma: return "Daruma";
    case Pdv::ImpressoraSweda: return "Sweda";
    case Pdv::ImpressoraElgin: return "Elgin";
    }
    return "?";
}

// The card closes through the manager on these vendors only.
inline bool aceitaCartao(int tipo)
{
    return tipo == Pdv::ImpressoraBematech || tipo == Pdv::ImpressoraDaruma || tipo == Pdv::ImpressoraElgin;
}

// The named steps a child stops at ("pronto" there).
enum class Etapa {
    Nenhuma,          // none: "pronto" once started, then the flow runs on
    Intencao,         // the sale's row stored, the printer not yet asked to open
    CupomAberto,      // the printer opened the coupon, its number not yet on the row
    CupomFechado,     // the printer closed the coupon, the sale not yet recorded
    VendaGravada,     // the card sale recorded, the card transaction not yet confirmed
    CupomCancelado,   // the printer cancelled the coupon (F4, F12), the sale not yet recorded cancelled
};

inline constexpr int Caixa = 12;
inline constexpr double EstoqueInicial = 1000.0;
inline const QString Arroz = QStringLiteral("7891000000011");
inline const QString Feijao = QStringLiteral("7891000000028");
inline constexpr int PlanoDinheiro = 1, PlanoCartao = 2;
inline constexpr int PreVendaOrcamento = 20;

// Answers Yes to every question and keeps what was said.
class Respostas : public Dialogs::Provider {
public:
    QStringList textos;
    void show(Dialogs::Kind, const QString &, const QString &text, QWidget *) override { textos << text; }
    bool ask(const QString &, const QString &text, bool, QWidget *) override
    {
        textos << text;
        return true;
    }
    bool askText(const QString &, const QString &label, QString &, bool, QWidget *) override
    {
        textos << label;
        return false;
    }
};

inline void insere(QSqlDatabase db, const QString &tabela, const QVariantMap &colunas)
{
    QStringList nomes, marcas;
    QVariantList valores;
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    Transaction tx(db);
    Sql::executa(tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1Char(',')),
                                                                         marcas.join(QLatin1Char(','))),
                 valores);
    tx.commit();
}

// The managers' eight folders under the till's folder.
inline QStringList pastasTef(const QString &pasta)
{
    QStringList r;
    for (const char *nome : {"dial", "cshop", "hiper", "tecban"})
        for (const char *lado : {"req", "resp"})
            r << pasta + QStringLiteral("/tef/%1_%2/").arg(QLatin1String(nome), QLatin1String(lado));
    return r;
}

inline QString logTef(const QString &pasta) { return pasta + QStringLiteral("/tef.log"); }

// What the till's flows need in a fresh shop database (DM connected to the
// folder's databases): the till's parameters, two products with stock, the
// cash and card plans that send their sales to the cash book, the coupon's
// and the pre-sale's transactions, a seller; and a new printer of `tipo`.
inline bool prepara(const QString &pasta, int tipo, QString *erro)
{
    try {
        QVariantMap p{{QStringLiteral("TIPOIMPRES"), tipo},
                      {QStringLiteral("INDICE"), QString::number(Caixa)},
                      {QStringLiteral("ESTOQUEN"), QStringLiteral("SIM")},
                      {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("12")}};
        if (!DM->gravaParametros(p, erro))
            return false;
        QSqlDatabase db = DM->IBDatabase1();
        const struct {
            int codigo;
            QString barras;
            const char *descricao;
            double preco;
        } produtos[] = {{1, Arroz, "ARROZ TIPO 1 5KG", 12.5}, {2, Feijao, "FEIJAO PRETO 1KG", 8.0}};
        for (const auto &pr : produtos) {
            insere(db, QStringLiteral("PRODUTOS"),
                   {{QStringLiteral("CODPRODUTO"), pr.codigo},
                    {QStringLiteral("CODBARRAS"), pr.barras},
                    {QStringLiteral("DESCRICAO"), QString::fromLatin1(pr.descricao)},
                    {QStringLiteral("PRECOVENDA"), pr.preco},
                    {QStringLiteral("VALOR_PRAZO"), pr.preco},
                    {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                    {QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01")},
                    {QStringLiteral("SERIE"), QStringLiteral("NAO")},
                    {QStringLiteral("GRADE"), QStringLiteral("NAO")}});
            insere(db, QStringLiteral("ESTOQUE"),
                   {{QStringLiteral("EST_CODIGO"), pr.codigo},
                    {QStringLiteral("EST_CODIGO_PRO"), pr.codigo},
                    {QStringLiteral("EST_CODFILIAL"), 1},
                    {QStringLiteral("EST_QUANTIDADE"), EstoqueInicial}});
        }
        {
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("DELETE FROM TIPOVENDA"));
            tx.commit();
        }
        insere(db, QStringLiteral("TIPOVENDA"),
               {{QStringLiteral("NUMERO"), PlanoDinheiro}, {QStringLiteral("DESCRICAO"), QStringLiteral("1-A VISTA")},
                {QStringLiteral("COD_FINALIZADORA"), 1}, {QStringLiteral("ENVIA_CAIXA"), QStringLiteral("S")}});
        insere(db, QStringLiteral("TIPOVENDA"),
               {{QStringLiteral("NUMERO"), PlanoCartao}, {QStringLiteral("DESCRICAO"), QStringLiteral("2-CARTAO")},
                {QStringLiteral("COD_FINALIZADORA"), 2}, {QStringLiteral("ENVIA_CAIXA"), QStringLiteral("S")}});
        for (const auto &[codigo, descricao, sigla, estoque] :
             {std::tuple{Caixa, "CUPOM", "CF", "SAIDA"}, std::tuple{PreVendaOrcamento, "PRE-VENDA", "PV", "ORCAMEN"}})
            insere(db, QStringLiteral("TIPODOCUMENTO"),
                   {{QStringLiteral("CODIGO"), codigo},
                    {QStringLiteral("DESCRICAO"), QString::fromLatin1(descricao)},
                    {QStringLiteral("TIPO_NOTA"), QString::fromLatin1(sigla)},
                    {QStringLiteral("ESTOQUE"), QString::fromLatin1(estoque)},
                    {QStringLiteral("FISCAL"), QStringLiteral("N")},
                    {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
        insere(db, QStringLiteral("FUNCIONARIOS"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA CAIXA")}});
    } catch (const std::exception &e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return false;
    }
    for (const QString &p : pastasTef(pasta))
        QDir().mkpath(p);
    QDir().mkpath(pasta + QStringLiteral("/trabalho"));
    QDir(pasta + QStringLiteral("/ECF")).removeRecursively();
    Ecf::EmuladorEcf ecf(pasta + QStringLiteral("/ECF"));
    return ecf.cria(static_cast<Ecf::Fabricante>(tipo), QString(), erro);
}

// The till's printer taken on the folder (DM connected).
inline bool abreImpressora(const QString &pasta, int tipo, QString *erro)
{
    Pdv::estadoEcf() = Pdv::EstadoEcf();
    Pdv::estadoPdv() = Pdv::EstadoPdv();
    Pdv::estadoVenda() = Pdv::EstadoVenda();
    if (!Pdv::impressoraCaixa().abre(tipo, pasta + QStringLiteral("/ECF"), erro))
        return false;
    if (auto *s = Pdv::impressoraCaixa().sweda())
        s->ECFOpenSerial(1, 9600, 10, 1, 1, "serial");
    return true;
}

inline std::unique_ptr<TefSim::Simulador> abreTef(const QString &pasta)
{
    textosPrincipal().PastasTEF = pastasTef(pasta);
    Pdv::pastaTrabalhoTef() = pasta + QStringLiteral("/trabalho");
    auto sim = std::make_unique<TefSim::Simulador>(TefSim::gerenciadoresDe(pastasTef(pasta)), logTef(pasta));
    TefSim::Simulador *s = sim.get();
    Tef::pausaTef() = [s](int) { s->processa(); };
    Pdv::telasCartao().aviso = [](const QString &, int) {};
    Pdv::telasCartao().mensagemGerenciador = [](const QString &) {};
    return sim;
}

inline Pdv::ImpressorasVenda impressoras()
{
    Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
    imp.delay = nullptr;
    return imp;
}

inline Pdv::PagamentoVenda pagamento(Pdv::Finalizadora f, Dinheiro total)
{
    Pdv::PagamentoVenda p;
    p.codPlano = f == Pdv::Finalizadora::Cartao ? PlanoCartao : PlanoDinheiro;
    p.finalizadora = f;
    p.codVendedor = 1;
    p.bruto = total;
    if (f == Pdv::Finalizadora::Cartao) {
        p.trocoOuRestante = total;
        p.codOperadoraCartao = 1;
    } else {
        p.recebido = total;
    }
    return p;
}

// A pre-sale of the back office: one line of 2 x ARROZ, number `numero`.
inline void preVenda(QSqlDatabase db, int numero)
{
    const int codigo = 100000 + numero;
    insere(db, QStringLiteral("ORCAMENTO"),
           {{QStringLiteral("CODORCAMENTO"), codigo}, {QStringLiteral("PAF_DOC_PV"), numero},
            {QStringLiteral("NUM_DOC"), QString::number(numero)}, {QStringLiteral("CODDOCUMENTO"), PreVendaOrcamento},
            {QStringLiteral("DATA"), Clock::today()}, {QStringLiteral("VALORINICIAL"), 25.0},
            {QStringLiteral("DESCONTO"), 0.0}, {QStringLiteral("VALORTOTAL"), 25.0},
            {QStringLiteral("CODVENDEDOR"), 1}, {QStringLiteral("CODVENDA"), 1}, {QStringLiteral("CODCLIENTE"), 0},
            {QStringLiteral("CODEMPRESA"), 1}, {QStringLiteral("STATUS"), QStringLiteral("Nao Pago")},
            {QStringLiteral("QUITADO"), QStringLiteral("O")}});
    insere(db, QStringLiteral("ITENS"),
           {{QStringLiteral("COD_ITE_OR"), codigo}, {QStringLiteral("COD_ID"), codigo * 10},
            {QStringLiteral("COD_ITEM"), 1}, {QStringLiteral("CODBARRAS"), Arroz},
            {QStringLiteral("DESCRICAO"), QStringLiteral("ARROZ TIPO 1 5KG")}, {QStringLiteral("QUANTIDADE"), 2.0},
            {QStringLiteral("PRECO_UNI"), 12.5}, {QStringLiteral("VALOR_TOTAL"), 25.0},
            {QStringLiteral("CODEMRPRESA"), 1}});
}

[[noreturn]] inline void espera()
{
    std::cout << "pronto" << std::endl;
    for (;;)
        QThread::sleep(1);
}

// One sale of the flow, start to end; stops (espera) at `etapa`.
inline bool umaVenda(Pdv::VendaPdv &v, Fluxo fluxo, Etapa etapa, int &numeroPreVenda)
{
    v.naAbertura = [etapa](Pdv::EtapaAbertura e) {
        if ((e == Pdv::EtapaAbertura::Intencao && etapa == Etapa::Intencao) ||
            (e == Pdv::EtapaAbertura::CupomAberto && etapa == Etapa::CupomAberto))
            espera();
    };
    Pdv::aoFecharCupom() = [etapa, fluxo] {
        if (etapa == Etapa::CupomFechado)
            espera();
        // The random series kills the recording's flow after this mark.
        if (fluxo == Fluxo::Gravacao)
            std::cout << "fechou" << std::endl;
    };
    v.naEtapa = [etapa](Pdv::EtapaItem e) {
        if (e == Pdv::EtapaItem::CupomCancelado && etapa == Etapa::CupomCancelado)
            espera();
    };
    Dinheiro total;
    if (fluxo == Fluxo::Importacao || fluxo == Fluxo::CancelamentoPreVenda) {
        const int numero = ++numeroPreVenda;
        preVenda(v.banco(), numero);
        if (!Pdv::importaPreVenda(v, QString::number(numero)).ok())
            return false;
        total = Dinheiro::deCentavos(2500);
    } else {
        const int itens = fluxo == Fluxo::Item ? 3 : fluxo == Fluxo::Abertura ? 1 : 2; // Cancelamento: 2
        for (int i = 0; i < itens; ++i) {
            if (!v.vende(i % 2 ? Feijao : Arroz).ok())
                return false;
            total += Dinheiro::deCentavos(i % 2 ? 800 : 1250);
        }
    }
    if (fluxo == Fluxo::Cancelamento)
        return v.teclaF4().ok();
    if (fluxo == Fluxo::CancelamentoPreVenda)
        return v.teclaF12().ok();
    const bool cartao = fluxo == Fluxo::Cartao;
    if (cartao && etapa == Etapa::VendaGravada) {
        // Right before the confirmation the card close clears the panel,
        // once the sale is recorded.
        v.aoMudar = [&v] {
            if (v.painel().isEmpty() &&
                Sql::valor(v.banco(), QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE TIPOVENDA = ?"),
                           {Pdv::textoFinalizadora(Pdv::Finalizadora::Cartao)})
                        .toInt() > 0)
                espera();
        };
    }
    const auto r = Pdv::fechaVendaPdv(v, pagamento(cartao ? Pdv::Finalizadora::Cartao : Pdv::Finalizadora::Dinheiro, total));
    v.aoMudar = nullptr;
    return r.ok();
}

// The child: a till on `pasta` with the printer of `tipo` running `fluxo`.
inline int filho(const QString &pasta, int tipo, Fluxo fluxo, Etapa etapa)
{
    Dialogs::setProvider(std::make_shared<Respostas>());
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    Config::setProgramFolder(pasta);
    sessao().EditCoEmpresa = QStringLiteral("1");
    sessao().EditCodUSU = QStringLiteral("1");
    if (!DM)
        DM = new TDM;
    QString erro;
    if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro) ||
        !abreImpressora(pasta, tipo, &erro)) {
        std::cerr << erro.toStdString() << std::endl;
        return 2;
    }
    auto sim = abreTef(pasta);
    Pdv::VendaPdv v(impressoras(), DM->IBDatabase1(), DM->IBDatabaseParametro());
    v.inicia();
    int numeroPreVenda = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COALESCE(MAX(PAF_DOC_PV), 0) FROM ORCAMENTO"))
                             .toInt();
    if (etapa == Etapa::Nenhuma) {
        std::cout << "pronto" << std::endl;
        for (;;)
            if (!umaVenda(v, fluxo, etapa, numeroPreVenda)) {
                std::cerr << "a venda parou" << std::endl;
                return 3;
            }
    }
    umaVenda(v, fluxo, etapa, numeroPreVenda);
    std::cerr << "a venda terminou sem chegar a etapa" << std::endl;
    return 4;
}

// The coupons the printer closed (not cancelled, then or afterwards), from
// its detail memory.
inline QSet<int> cuponsFechados(const Ecf::EmuladorEcf &ecf)
{
    QSet<int> fechados, cancelados;
    for (const Ecf::DocumentoMfd &d : Ecf::documentosMfd(ecf.bobina())) {
        if (d.titulo == QLatin1String("CUPOM FISCAL")) {
            bool cancelado = false;
            for (const QString &l : d.linhas)
                cancelado = cancelado || l.contains(QLatin1String("CUPOM FISCAL CANCELADO"));
            if (!cancelado)
                fechados << d.coo;
        } else if (d.titulo == QLatin1String("CANCELAMENTO")) {
            for (const QString &l : d.linhas)
                if (l.contains(QLatin1String("COO do cupom cancelado: ")))
                    cancelados << l.section(QStringLiteral("COO do cupom cancelado: "), 1).left(6).toInt();
        }
    }
    // The last coupon, when it is still open, is no closed one.
    if (ecf.estado().cupom && ecf.estado().aberto == Ecf::Estado::Documento::Cupom)
        fechados.remove(ecf.estado().cupom->coo);
    return fechados - cancelados;
}

// The restart after a kill (DM connected, the printer open): the till
// started as a cashier would, a sale finished or made, then the printer's
// memory compared with the database. The disagreements found.
inline QStringList reinicia(const QString &pasta, int tipo, Fluxo fluxo, Respostas &respostas)
{
    QStringList v;
    auto falha = [&](const QString &t) { v << QStringLiteral("%1/%2: %3").arg(QLatin1String(nomeVendor(tipo)), QLatin1String(nomeFluxo(fluxo)), t); };
    auto sim = abreTef(pasta);
    // The manager takes what the stopped till left in its folders.
    sim->processa();
    QSqlDatabase db = DM->IBDatabase1();
    Ecf::EmuladorEcf *ecf = Pdv::impressoraCaixa().emulador();
    {
        Pdv::VendaPdv venda(impressoras(), db, DM->IBDatabaseParametro());
        venda.inicia();
        if (aceitaCartao(tipo)) {
            const auto r = Pdv::cancelaTransacaoPendente();
            if (r == Pdv::ResultadoPendente::Adiada)
                falha(QStringLiteral("a transação do cartão pendente não foi resolvida"));
            sim->processa();
        }
        // The printer's open coupon is this till's sale, line for line.
        if (ecf->estado().cupom && ecf->estado().aberto == Ecf::Estado::Documento::Cupom) {
            const Ecf::Cupom &c = *ecf->estado().cupom;
            int vivos = 0;
            for (const Ecf::Item &i : c.itens)
                vivos += i.cancelado ? 0 : 1;
            const int linhas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA V JOIN AUXILIO A ON "
                                                             "A.CODIGO = V.CODIGO WHERE A.FINALIZADO = ? AND "
                                                             "A.NUMERO_CUPOM = ? AND V.SITUACAO_ITEM = 'N'"),
                                          {QString::number(Caixa), venda.numeroCupom()})
                                   .toInt();
            if (!venda.cupomAberto())
                falha(QStringLiteral("o cupom %1 aberto na impressora não foi retomado nem cancelado").arg(c.coo));
            else if (venda.numeroCupom().toInt() != c.coo || linhas != vivos)
                falha(QStringLiteral("o cupom %1 aberto tem %2 itens na impressora e %3 linhas no banco")
                          .arg(c.coo)
                          .arg(vivos)
                          .arg(linhas));
        }
        // The till sells again: an item, and the sale closed in cash; a sale
        // whose close began is concluded again with the payment it stored.
        const bool fechando = ecf->estado().cupom && ecf->estado().aberto == Ecf::Estado::Documento::Cupom &&
                              ecf->estado().cupom->estagio != Ecf::Cupom::Estagio::Vendendo;
        std::optional<Pdv::PagamentoVenda> registrado;
        if (fechando && venda.codigoAuxilio() != 0)
            registrado = Pdv::pagamentoRegistrado(db, venda.codigoAuxilio());
        if (!fechando && !venda.vende(Arroz).ok())
            falha(QStringLiteral("o caixa não vende depois do reinício: ") + respostas.textos.join(QStringLiteral(" | ")));
        else {
            const Pdv::PagamentoVenda p =
                registrado ? *registrado : pagamento(Pdv::Finalizadora::Dinheiro, venda.total());
            const auto r = Pdv::fechaVendaPdv(venda, p);
            if (!r.ok())
                falha(QStringLiteral("o caixa não fecha a venda depois do reinício: ") + r.recusa().mensagem);
        }
    }
    // The printer's memory against the database.
    const QSet<int> fechados = cuponsFechados(*ecf);
    QMap<int, int> gravados;
    {
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE CODDOCUMENTO = ? AND STATUS = 'Pago'"),
                                    {Caixa});
        while (q.next())
            ++gravados[q.value(0).toString().trimmed().toInt()];
    }
    for (int coo : fechados)
        if (!gravados.contains(coo))
            falha(QStringLiteral("o cupom %1 fechado na impressora não foi gravado").arg(coo));
    for (auto it = gravados.begin(); it != gravados.end(); ++it) {
        if (it.value() > 1)
            falha(QStringLiteral("a venda do cupom %1 foi gravada %2 vezes").arg(it.key()).arg(it.value()));
        if (!fechados.contains(it.key()))
            falha(QStringLiteral("a venda do cupom %1 foi gravada sem o cupom fechado na impressora").arg(it.key()));
    }
    const Dinheiro vendas = Dinheiro::doBanco(Sql::valor(
        db, QStringLiteral("SELECT COALESCE(SUM(VALORINICIAL), 0) FROM ORCAMENTO WHERE CODDOCUMENTO = ? AND STATUS = 'Pago'"),
        {Caixa}));
    const Dinheiro cancelado = ecf->estado().totaisDia.value(QStringLiteral("CANC"));
    if (cancela(fluxo)) {
        // Every coupon cancelled with its items is in the books once, as
        // cancelled, and they are the printer's cancellations.
        QMap<int, int> canceladosGravados;
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE CODDOCUMENTO = ? AND "
                                                       "STATUS = 'Cancelada'"),
                                    {Caixa});
        while (q.next())
            ++canceladosGravados[q.value(0).toString().trimmed().toInt()];
        for (const Ecf::DocumentoMfd &d : Ecf::documentosMfd(ecf->bobina())) {
            bool cancelado = false, comItens = false;
            for (const QString &l : d.linhas) {
                cancelado = cancelado || l.contains(QLatin1String("CUPOM FISCAL CANCELADO"));
                // "COO: nnnnnn ... R$ <the amount cancelled>"
                if (l.startsWith(QLatin1String("COO: ")) && l.contains(QLatin1String("R$ ")))
                    comItens = !l.trimmed().endsWith(QLatin1String("R$ 0,00"));
            }
            if (d.titulo == QLatin1String("CUPOM FISCAL") && cancelado && comItens && canceladosGravados.value(d.coo) != 1)
                falha(QStringLiteral("o cupom %1 cancelado na impressora está %2 vez(es) nos livros")
                          .arg(d.coo)
                          .arg(canceladosGravados.value(d.coo)));
        }
        const Dinheiro livros = Dinheiro::doBanco(Sql::valor(
            db, QStringLiteral("SELECT COALESCE(SUM(VALORINICIAL - DESCONTO), 0) FROM ORCAMENTO WHERE CODDOCUMENTO = ? "
                               "AND STATUS = 'Cancelada'"),
            {Caixa}));
        if (livros != cancelado)
            falha(QStringLiteral("cancelamentos %1 na impressora e %2 nos livros").arg(cancelado.texto(), livros.texto()));
    }
    if (ecf->estado().grandeTotal != vendas + cancelado)
        falha(QStringLiteral("grande total %1 e vendas gravadas %2 mais canceladas %3")
                  .arg(ecf->estado().grandeTotal.texto(), vendas.texto(), cancelado.texto()));
    const Dinheiro caixa = Dinheiro::doBanco(Sql::valor(
        db,
        QStringLiteral("SELECT COALESCE(SUM(C.CCREDITO), 0) FROM CAIXA C JOIN ORCAMENTO O ON O.CODORCAMENTO = "
                       "C.CODDOCUMENTO WHERE O.CODDOCUMENTO = ? AND O.STATUS = 'Pago'"),
        {Caixa}));
    const int linhasCaixa = Sql::valor(db,
                                       QStringLiteral("SELECT COUNT(*) FROM CAIXA C JOIN ORCAMENTO O ON O.CODORCAMENTO = "
                                                      "C.CODDOCUMENTO WHERE O.CODDOCUMENTO = ? AND O.STATUS = 'Pago'"),
                                       {Caixa})
                                .toInt();
    if (caixa != vendas || linhasCaixa != gravados.size())
        falha(QStringLiteral("caixa %1 em %2 linhas para vendas de %3 em %4 cupons")
                  .arg(caixa.texto())
                  .arg(linhasCaixa)
                  .arg(vendas.texto())
                  .arg(gravados.size()));
    for (int produto : {1, 2}) {
        const double estoque =
            Sql::valor(db, QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ?"), {produto}).toDouble();
        const double vendido = Sql::valor(db,
                                          QStringLiteral("SELECT COALESCE(SUM(I.QUANTIDADE), 0) FROM ITENS I JOIN ORCAMENTO O "
                                                         "ON O.CODORCAMENTO = I.COD_ITE_OR WHERE O.CODDOCUMENTO = ? AND "
                                                         "O.STATUS = 'Pago' AND I.COD_ITEM = ? AND "
                                                         "COALESCE(I.SITUACAO_ITEM, 'N') <> 'C'"),
                                          {Caixa, produto})
                                   .toDouble();
        if (std::abs(estoque - (EstoqueInicial - vendido)) > 1e-6)
            falha(QStringLiteral("estoque do produto %1: %2, esperado %3").arg(produto).arg(estoque).arg(EstoqueInicial - vendido));
    }
    const int emAndamento = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM AUXILIO A WHERE A.FINALIZADO = ? AND "
                                                          "(A.NUMERO_CUPOM IS NULL OR EXISTS (SELECT 1 FROM AUXILIOVENDA V "
                                                          "WHERE V.CODIGO = A.CODIGO))"),
                                       {QString::number(Caixa)})
                                .toInt();
    if (emAndamento != 0)
        falha(QStringLiteral("%1 venda(s) em andamento ficaram no AUXILIO").arg(emAndamento));
    if (aceitaCartao(tipo)) {
        sim->processa();
        // The manager's log: a recorded card sale's payment never cancelled.
        QFile f(logTef(pasta));
        // A coupon may have had a payment cancelled (its close stopped
        // before the printer closed it) and then the one that paid it: the
        // last word of the manager's log on each coupon is what counts.
        QSet<int> cancelados, confirmados;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n')) {
                const int i = l.indexOf("002-000 = ");
                if (i < 0)
                    continue;
                const int coo = l.mid(i + 10, 6).toInt();
                if (l.contains(" NCN:")) {
                    cancelados << coo;
                    confirmados.remove(coo);
                } else if (l.contains(" CNF:")) {
                    confirmados << coo;
                    cancelados.remove(coo);
                }
            }
        QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE CODDOCUMENTO = ? AND STATUS = "
                                                       "'Pago' AND TIPOVENDA = ?"),
                                    {Caixa, Pdv::textoFinalizadora(Pdv::Finalizadora::Cartao)});
        while (q.next()) {
            const int coo = q.value(0).toString().trimmed().toInt();
            if (cancelados.contains(coo))
                falha(QStringLiteral("o cartão da venda gravada do cupom %1 foi cancelado (NCN)").arg(coo));
            else if (!confirmados.contains(coo))
                falha(QStringLiteral("o cartão da venda gravada do cupom %1 não foi confirmado").arg(coo));
        }
        if (Tef::redePendente(textosPrincipal().PastasTEF))
            falha(QStringLiteral("uma resposta do gerenciador ficou pendente"));
    }
    return v;
}

} // namespace MortePdv
