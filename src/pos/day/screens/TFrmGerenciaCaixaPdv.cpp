/*
 * Fits the cash manager window to the till: it renames the buttons, supplies the till's own entry
 * form through novoLancamento and puts printer and pre-sale steps around the button actions. Each
 * click handler here tests a numbered permission with permitido, and opening and closing then hand
 * over to operacao. Both also drop a coupon left open on a Daruma printer, and the closing lists
 * the open pre-sales before it goes on. A row is deleted here only on an Elgin printer and only
 * when it carries no document number; otherwise a message explains how to reverse it.
 */
#include "pos/day/screens/TFrmGerenciaCaixaPdv.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/cash/logic/LinhaCaixa.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/day/screens/TFrmLancaCaixaPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "sale/Venda.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {

// The pre-sale's amount as money.
class DelegadoValor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &valor, const QLocale &locale) const override
    {
        // Only a value that arrives as a double is shown as money; other types keep the default
        // display.
        if (valor.typeId() == QMetaType::Double)
            return Dinheiro::doBanco(valor).texto();
        return QStyledItemDelegate::displayText(valor, locale);
    }
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        // The base call fills in the whole option, alignment included, so the alignment has to be
        // set after it.
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

TFrmGerenciaCaixaPdv::TFrmGerenciaCaixaPdv(QWidget *parent) : TFrmGerenciaCaixa(parent)
{
    setObjectName(QStringLiteral("FrmGerenciaCaixa"));
    BitBtn2->setText(QStringLiteral("&Menu Fiscal"));
    // The same number that BitBtn2Click passes to permitido.
    setTag(BitBtn2, 8);
    BitBtn4->hide();
    // The letters after "&" in these captions are all different (M, A, F, G, T, V). If two buttons
    // shared one, Alt plus that letter would no longer click either of them directly.
    BtnAbreCaixa->setText(QStringLiteral("&Abrir Caixa"));
    BtnFechaCaixa->setText(QStringLiteral("&Fechar Caixa"));
    BtnSangria->setText(QStringLiteral("San&gria"));
    BitBtn1->setText(QStringLiteral("Suprimen&to"));
    // Alt+F is "&Fechar Caixa"'s alone.
    BitBtn3->setText(QStringLiteral("Fluxo de Caixa"));
    BtnVisualizarResumo->setText(QStringLiteral("&Ver Resumo"));
}

TFrmLancaCaixa *TFrmGerenciaCaixaPdv::novoLancamento()
{
    // Parented to this window, so Qt deletes the form with it at the latest.
    return new TFrmLancaCaixaPdv(this);
}

void TFrmGerenciaCaixaPdv::cancelaCupomDaruma()
{
    Ecf::DarumaApi *api = Pdv::impressoraCaixa().daruma();
    if (!api || Pdv::impressoraCaixa().tipo() != Pdv::ImpressoraDaruma)
        return;
    // Only a coupon left open is dropped: with none open the printer's
    // cancel would take back the day's last paid coupon.
    const Ecf::EmuladorEcf *ecf = Pdv::impressoraCaixa().emulador();
    // Without an emulator there is no document state to read, and nothing is cancelled.
    if (!ecf || ecf->estado().aberto != Ecf::Estado::Documento::Cupom)
        return;
    Ecf::AcessoDaruma daruma(*api);
    daruma.RetornoDaruma = api->Daruma_FI_CancelaCupom();
    daruma.DarumaAnalisaRetorno();
}

void TFrmGerenciaCaixaPdv::BtnAbreCaixaClick()
{
    // Permission is tested before the printer is touched, so a refused user changes nothing on
    // paper.
    if (!permitido(9))
        return;
    cancelaCupomDaruma();
    operacao(Caixa::Operacao::Abertura);
}

// Queries first and opens windows only when there is something to show: a failed query or an empty
// result returns early, otherwise the notice comes first and then a modal list.
void TFrmGerenciaCaixaPdv::mostraPreVendasAbertas()
{
    auto *modelo = new QSqlQueryModel(this);
    if (!Tela::executa(this, [&] {
        QSqlQuery q(DM->IBDatabase1());
        if (!q.exec(Venda::selecaoPreVendasAbertas()))
            throw DbError(q.lastError().text());
        modelo->setQuery(std::move(q));
        // The model loads large results in blocks, so all of them are fetched here; until then
        // rowCount() could be too low and the list incomplete.
        while (modelo->canFetchMore())
            modelo->fetchMore();
    })) {
        // Deleted at once, since as a child of this window it would otherwise stay until the
        // window is destroyed, one more for each click.
        delete modelo;
        return;
    }
    if (modelo->rowCount() == 0) {
        delete modelo;
        return;
    }
    // Titles are assigned by position and rely on the column order of selecaoPreVendasAbertas, as
    // does the money delegate set on column 3 below.
    for (const auto &[coluna, titulo] : std::initializer_list<std::pair<int, const char *>>{
             {0, "Pré-Venda"}, {1, "Data"}, {2, "Cliente"}, {3, "Valor"}, {4, "Tipo"}})
        modelo->setHeaderData(coluna, Qt::Horizontal, QString::fromUtf8(titulo));
    Dialogs::show(Pdv::AvisoPreVendas, QString(), this);

    QDialog lista(this);
    lista.setObjectName(QStringLiteral("FrmListaPrevenda"));
    lista.setWindowTitle(QStringLiteral("Mesclagem de Pré-Vendas"));
    // Ownership passes to the dialog, which lives on the stack, so the model is destroyed when
    // this method returns.
    modelo->setParent(&lista);
    auto *titulo = Form::rotulo(QStringLiteral("PV (Pré Vendas) em Aberto"), &lista, QStringLiteral("Label8"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    auto *grade = new QTableView(&lista);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setModel(modelo);
    grade->setItemDelegateForColumn(3, new DelegadoValor(grade));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->resizeColumnsToContents();
    auto *fechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, &lista);
    connect(fechar, &QPushButton::clicked, &lista, &QDialog::accept);
    auto *box = new QVBoxLayout(&lista);
    box->addWidget(titulo);
    box->addWidget(grade, 1);
    box->addWidget(fechar, 0, Qt::AlignRight);
    lista.resize(640, 400);
    grade->setFocus();
    // Blocks until the list is closed; BtnFechaCaixaClick tests the permission and starts the
    // closing only afterwards.
    lista.exec();
}

void TFrmGerenciaCaixaPdv::BtnFechaCaixaClick()
{
    cancelaCupomDaruma();
    // The pending pre-sales are shown even to a user who may not close.
    mostraPreVendasAbertas();
    if (!permitido(10))
        return;
    operacao(Caixa::Operacao::Fechamento);
}

void TFrmGerenciaCaixaPdv::BtnExcluirClick()
{
    if (!permitido(7))
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Registro?"), QStringLiteral("Exclusão de Registros..."), true,
                      this))
        return;
    const int codigo = codigoSelecionado();
    std::optional<Caixa::Linha> linha;
    // The tests run from left to right, so the row is read only for an Elgin printer with a row
    // selected. It must then exist and have a document that is null or 0; a row with document 1234
    // falls through to the message below.
    if (Pdv::impressoraCaixa().tipo() == Pdv::ImpressoraElgin && codigo >= 0
        && Tela::executa(this, [&] { linha = Caixa::leLinha(DM->IBDatabase1(), codigo); }) && linha
        && (!linha->documento || *linha->documento == 0)) {
        // A typed row (never a sale's), deleted and committed on its own.
        bool excluiu = false;
        // The grid is reloaded only if the transaction went through and a row was really deleted.
        if (Tela::executa(this, [&] {
                emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { excluiu = Caixa::excluiLinha(tx, codigo); });
            }) && excluiu)
            mostraHoje();
        DBGrid1->setFocus();
        // Returns whether or not the deletion worked, so the advice to make a reversal is not
        // shown for a typed row.
        return;
    }
    Dialogs::show(QStringLiteral("Sobre os lançamentos de Suprimento e Sangria deve-se realizar um estorno direto no "
                                 "caixa; \r No caso de NF, PV e Cupom Fiscal, deve-se cancelar o lançamento na venda. "),
                  QString(), this);
    DBGrid1->setFocus();
}

void TFrmGerenciaCaixaPdv::BitBtn2Click()
{
    if (!permitido(8))
        return;
    // The screen is opened by its registered name, so this source file needs no header for it.
    RegistroTelas::abre(QStringLiteral("TFrmVendralPed"), this, false);
}
