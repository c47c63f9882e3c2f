#include "Telas.h"

#include "admin/logic/PadroesAdmin.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "finance/common/logic/PadroesFinanceiro.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/day/screens/TFrmGerenciaCaixaPdv.h"
#include "pos/day/screens/TFrmLancaCaixaPdv.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/screens/TFrmArquivosEletronicos.h"
#include "pos/fiscalfiles/screens/TFrmGerarSintegraPdv.h"
#include "pos/fiscalfiles/screens/TFrmSped.h"
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"
#include "pos/fiscalmenu/logic/LeiturasMfd.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/fiscalmenu/screens/TfrmElginMemoriaFiscal.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/screens/ReciboPdvTela.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/presale/screens/TF_BaixaPdv.h"
#include "pos/presale/screens/TFrmOrcamentoPdv.h"
#include "pos/products/screens/MovimentoProdutoPdvTela.h"
#include "pos/products/screens/ProdutosPdv.h"
#include "pos/products/screens/ProdutosPdvEstoque.h"
#include "pos/products/screens/RelatoriosProdutoPdv.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/screens/TFormPDV.h"
#include "pos/sale/screens/TFrmCadClientePdv.h"
#include "pos/sale/screens/TFrmOpcoesPDV.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/screens/TFrmCartao.h"
#include "pos/tef/screens/TFrmMenssagem.h"
#include "registers/common/logic/PadroesCadastros.h"
#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/products/screens/TFrmCategoriaProduto.h"
#include "registers/products/screens/TFrmCores.h"
#include "registers/products/screens/TFrmMarcas.h"
#include "registers/products/screens/TFrmSubCategoriaProduto.h"
#include "sales/common/logic/PadroesVendas.h"
#include "ui/AvisoPassageiro.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/program/RegistroTelas.h"
#include "vendral1/TFrmPrincipal.h"

#include <QApplication>
#include <QDialog>

namespace {

// A screen the till's main window keeps for the run.
QWidget *telaDoPrincipal(const QString &classe)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *principal = qobject_cast<Pdv::TFrmPrincipal *>(w))
            return principal->telaMantida(classe);
    return nullptr;
}

} // namespace

// One line per screen of the till, by its class name:
//     RegistroTelas::registra<TFormPDV>();
// A menu item or toolbar button whose screen is not listed here is shown
// disabled. The till's own builds of the shared screens (sale screen, cash
// entry and manager, stock, products, client register, sale entry, pre-sale
// closing, fiscal menu, electronic files) join this list as they are made.
void registraTelasPdv()
{
    // The new-row defaults of every subsystem's tables.
    declaraPadroesAdmin();
    declaraPadroesCadastros();
    declaraPadroesVendas();
    declaraPadroesFinanceiro();

    // The sale screen closes its coupons through the till's close and recording.
    RegistroTelas::registra(QStringLiteral("TFormPDV"), [](QWidget *parent) -> QWidget * {
        auto *tela = new TFormPDV(parent);
        tela->defineFechaVenda(&Pdv::fechaVendaPdv);
        return tela;
    });
    // The receipt of the report-printer modes, once the paid sale is recorded.
    Pdv::mostraRecibo() = &Pdv::mostraReciboPdv;
    // The card close's windows: the manager's message and the tear-off notice.
    Pdv::telasCartao().mensagemGerenciador = [](const QString &m) {
        TFrmMenssagem::mostra(QApplication::activeWindow(), m);
    };
    Pdv::telasCartao().aviso = &avisoCartao;
    // The pre-sale import's notices while its items go to the printer.
    Pdv::avisoImportacao() = [](const QString &texto, const std::function<void()> &espera) {
        avisoPassageiro(texto, espera);
    };
    // The card managers' administration, from the main window and from the
    // sale screen's options.
    RegistroTelas::registra(QStringLiteral("TFrmCartao"), [](QWidget *parent) -> QWidget * { return new TFrmCartao(parent); });
    TFrmOpcoesPDV::acoes().admTef = &TFrmCartao::abre;
    // The fiscal menu and the sale entry that the main window keeps for the
    // run: the options open the same forms, without freeing them.
    TFrmOpcoesPDV::acoes().menuFiscal = [](QWidget *) {
        if (auto *menu = qobject_cast<QDialog *>(telaDoPrincipal(QStringLiteral("TFrmVendralPed"))))
            menu->exec();
    };
    // The day's documents without new, edit, save and print from the next
    // opening on (the main window's "Notas Fiscais" shows them again).
    TFrmOpcoesPDV::acoes().manutencaoFiscal = [](QWidget *) {
        QWidget *form = telaDoPrincipal(QStringLiteral("TFrmOrcamento"));
        if (!form)
            return;
        AbreTelaComPermissao(form);
        for (const char *nome : {"BtnNovo", "BtnEditar", "BtnGravar", "BtnImprimir"})
            if (auto *b = form->findChild<QWidget *>(QString::fromLatin1(nome)))
                b->setVisible(false);
    };
    RegistroTelas::registra<TFrmVendralPed>();
    RegistroTelas::registra<TFrmArquivosEletronicos>();
    RegistroTelas::registra<TFrmSped>();
    // The cash book's screens as the till has them (the fiscal day).
    RegistroTelas::registra(QStringLiteral("TFrmLancaCaixa"),
                            [](QWidget *parent) -> QWidget * { return new TFrmLancaCaixaPdv(parent); });
    RegistroTelas::registra(QStringLiteral("TFrmGerenciaCaixa"),
                            [](QWidget *parent) -> QWidget * { return new TFrmGerenciaCaixaPdv(parent); });
    // The fiscal menu's Sintegra file, with the till's rules.
    RegistroTelas::registra(QStringLiteral("TFrmGerarSintegra"),
                            [](QWidget *parent) -> QWidget * { return new TFrmGerarSintegraPdv(parent); });
    // Products, stock, product reports and the movement summary as the till has them.
    RegistroTelas::registra(QStringLiteral("TFrmProdutos"),
                            [](QWidget *parent) -> QWidget * { return new TFrmProdutosPdv(parent); });
    RegistroTelas::registra(QStringLiteral("TFrmEstoque"),
                            [](QWidget *parent) -> QWidget * { return new TFrmEstoquePdv(parent); });
    RegistroTelas::registra(QStringLiteral("TFrmRelProdutos"),
                            [](QWidget *parent) -> QWidget * { return new TFrmRelProdutosPdv(parent); });
    RegistroTelas::registra(QStringLiteral("TFrmResumoProduto"),
                            [](QWidget *parent) -> QWidget * { return new TFrmResumoProdutoPdv(parent); });
    // The registers the product register's buttons open, as the back office
    // has them: one instance each for the run.
    for (const auto &[classe, instancia] :
         std::initializer_list<std::pair<const char *, QWidget *(*)()>>{
             {"TFrmCategoriaProduto", [] { return static_cast<QWidget *>(FrmCategoriaProduto()); }},
             {"TFrmSubCategoriaProduto", [] { return static_cast<QWidget *>(FrmSubCategoriaProduto()); }},
             {"TFrmMarcas", [] { return static_cast<QWidget *>(FrmMarcas()); }},
             {"TFrmCores", [] { return static_cast<QWidget *>(FrmCores()); }}})
        RegistroTelas::registra(QString::fromLatin1(classe), [instancia](QWidget *) { return instancia(); });
    RegistroTelas::registra<TFrmFornecedores>();
    // The sale entry as the till has it (its default transaction, coupons cancelled on the printer).
    RegistroTelas::registra(QStringLiteral("TFrmOrcamento"),
                            [](QWidget *parent) -> QWidget * { return new TFrmOrcamentoPdv(parent); });
    RegistroTelas::registra(QStringLiteral("TFrmCadCliente"),
                            [](QWidget *parent) -> QWidget * { return new TFrmCadClientePdv(parent); });
    RegistroTelas::registra(QStringLiteral("TF_Baixa"),
                            [](QWidget *parent) -> QWidget * { return new TF_BaixaPdv(parent); });
}

void instalaPassosFiscaisPdv()
{
    Pdv::PassosFiscais &passos = Pdv::passosFiscais();
    passos.verificaGtSerie = [](Pdv::OrigemPortao origem) { Pdv::VerificaGtSerie(origem); };
    passos.leituraX = [] { Pdv::LeituraXPrincipal(); };
    // The fiscal-memory reading: Elgin's own dialog, its port closed and
    // opened again before and closed after; the other printers read it in
    // the fiscal menu.
    passos.memoriaFiscal = [] {
        Ecf::ElginApi *api = DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() == Pdv::ImpressoraElgin
                                 ? Pdv::elginLeituras()
                                 : nullptr;
        if (!api) {
            Dialogs::show(QStringLiteral("Comando não executado ! Utilize o Menu Fiscal"));
            return;
        }
        Ecf::AcessoElgin elgin(*api);
        if (!elgin.ElginAnalisaRetorno(elgin.ElginFechaPortaSerial()))
            return;
        elgin.ElginAbrePortaSerial();
        TfrmElginMemoriaFiscal dialogo(QApplication::activeWindow(), api);
        dialogo.exec();
        elgin.ElginFechaPortaSerial();
    };
    // The fiscal menu made without being shown, its hidden button clicked.
    passos.configuraImpressora = [] {
        TFrmVendralPed menu;
        menu.PAF_Configura_Impressora->click();
    };
    passos.gravaSerieBematech = [] {
        static Ecf::DelayRelogio espera;
        Pdv::GravaSerieBematech(&espera);
    };
    // After a Z: the type-60 rows, the movement file and the day's SPED rows.
    Pdv::definePosReducaoZ([](QDate dia) {
        static Ecf::DelayRelogio espera;
        Pdv::ImpressoraCaixa &impressora = Pdv::impressoraCaixa();
        return Pdv::aposReducaoZ(DM->IBDatabase1(), impressora.bematech(), impressora.tipo(), dia, &espera);
    });
    // The movement file of the reduction's day, from a menu made for it.
    Pdv::passosAposZ().movimentoPorEcf = [](QDate de, QDate ate) {
        TFrmVendralPed menu;
        menu.movimentoPorEcf(de, ate);
    };
    passos.atualizaArquivosEletronicos = [] {
        const QStringList falhas = Pdv::atualizaEspelhos(DM->IBDatabase1(), DM->IBDatabaseParametro());
        if (!falhas.isEmpty())
            Dialogs::error(falhas.join(QLatin1Char('\n')));
    };
}
