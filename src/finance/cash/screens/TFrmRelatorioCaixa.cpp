/*
 * Builds the dialog that turns ticked filters into two cash reports. A report button calls
 * filtros(), which checks the widgets and fills a Caixa::Filtros. The button then asks the
 * database whether anything matches, and only then opens a preview. The filter struct selects the
 * rows, while the heading texts are read straight from the widgets, so both must come from the
 * same click. Lists and dates are filled each time the form is shown, not in the constructor.
 */
#include "finance/cash/screens/TFrmRelatorioCaixa.h"

#include "finance/cash/screens/ImpressaoCaixa.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/search/TFrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

QCheckBox *marca(const QString &nome, const QString &texto, QWidget *parent)
{
    auto *c = new QCheckBox(texto, parent);
    c->setObjectName(nome);
    return c;
}

QComboBox *listaCaixa(const QString &nome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setMinimumContentsLength(28);
    return c;
}

// A whole number typed in a ticked filter; the message otherwise.
bool numero(QLineEdit *e, const QString &rotulo, QVariant *valor)
{
    // toInt refuses empty text, decimals and values too large for an int: " 12 " gives 12, while
    // "12,5" fails. On failure *valor is left alone and the focus goes to the field, so the user
    // can retype at once.
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::show(QStringLiteral("Informe um número em \"%1\".").arg(rotulo));
        e->setFocus();
        return false;
    }
    *valor = v;
    return true;
}

} // namespace

TFrmRelatorioCaixa::TFrmRelatorioCaixa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRelatorioCaixa"));
    setWindowTitle(QStringLiteral("Relatório de Caixa"));
    // 61 is the screen number given in the header.
    setTag(this, 61);

    ChCodigoLancamento = marca(QStringLiteral("ChCodigoLancamento"), QStringLiteral("Código Lancamento :"), this);
    EditLancamentoCaixa = Form::edit(QStringLiteral("EditLancamentoCaixa"), this);
    ChData = marca(QStringLiteral("ChData"), QStringLiteral("Data :"), this);
    Data1 = Form::edit(QStringLiteral("Data1"), this);
    Data2 = Form::edit(QStringLiteral("Data2"), this);
    for (QLineEdit *d : {Data1, Data2}) {
        d->setInputMask(Form::Mascara::Data);
        d->setToolTip(QStringLiteral("F1: a data de hoje"));
    }
    ChFilial = marca(QStringLiteral("ChFilial"), QStringLiteral("Empresa :"), this);
    DBLookupComboEmpresa = listaCaixa(QStringLiteral("DBLookupComboEmpresa"), this);
    ChUsuario = marca(QStringLiteral("ChUsuario"), QStringLiteral("Usuário :"), this);
    DBLookupUsuario = listaCaixa(QStringLiteral("DBLookupUsuario"), this);
    ChSangria = marca(QStringLiteral("ChSangria"), QStringLiteral("Sangria :"), this);
    ChAbertura = marca(QStringLiteral("ChAbertura"), QStringLiteral("Abertura :"), this);
    ChFechamento = marca(QStringLiteral("ChFechamento"), QStringLiteral("Fechamento :"), this);
    ChCodigoProcesso = marca(QStringLiteral("ChCodigoProcesso"), QStringLiteral("Processo: Nr. Caixa:"), this);
    Edit1PROCESSO = Form::edit(QStringLiteral("Edit1PROCESSO"), this);
    ChEspecificacao = marca(QStringLiteral("ChEspecificacao"), QStringLiteral("Especificação - (F8):"), this);
    BoxEspecificacao = listaCaixa(QStringLiteral("BoxEspecificacao"), this);
    BoxEspecificacao->setToolTip(QStringLiteral("Escolha a Especificação de conta (F8) Consulta"));

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Visualizar Movimento Analítico"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Visualizar Resumo Sintético"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"), 0, this);
    // Qt makes buttons inside a QDialog auto-default, which would let Enter in a field press one
    // of them. With that off, keyPressEvent alone decides what Enter does.
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2})
        b->setAutoDefault(false);

    auto *g = new QGridLayout;
    int linha = 0;
    // Puts a tick in column 0 and its value across columns 1 to 3, then moves to the next row.
    // Ticks that are their own value pass nullptr. It captures linha by reference, so the order of
    // the calls is the order on screen.
    auto poe = [&](QCheckBox *c, QWidget *valor) {
        g->addWidget(c, linha, 0);
        if (valor)
            g->addWidget(valor, linha, 1, 1, 3);
        ++linha;
    };
    poe(ChCodigoLancamento, EditLancamentoCaixa);
    // The date row is placed by hand because it needs three cells beside the tick, so it must
    // advance linha itself or the company row would land on top of it.
    g->addWidget(ChData, linha, 0);
    g->addWidget(Data1, linha, 1);
    g->addWidget(Form::rotulo(QStringLiteral("a"), this), linha, 2, Qt::AlignCenter);
    g->addWidget(Data2, linha, 3);
    ++linha;
    poe(ChFilial, DBLookupComboEmpresa);
    poe(ChUsuario, DBLookupUsuario);
    poe(ChSangria, nullptr);
    poe(ChAbertura, nullptr);
    poe(ChFechamento, nullptr);
    poe(ChCodigoProcesso, Edit1PROCESSO);
    poe(ChEspecificacao, BoxEspecificacao);
    // Both date columns stretch equally and the "a" between them keeps its natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn3);
    botoes->addStretch(1);
    botoes->addWidget(BitBtn2);
    auto *box = new QVBoxLayout(this);
    box->addLayout(g);
    box->addStretch(1);
    box->addLayout(botoes);
    resize(620, 420);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRelatorioCaixa::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmRelatorioCaixa::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmRelatorioCaixa::BitBtn2Click);
}

// Until this has run the three combos hold no items and their index is -1, so filtros() would
// refuse a ticked company, user or account heading.
void TFrmRelatorioCaixa::carregaListas()
{
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.atual = ListaConsulta::Atual::MantemOuPrimeiro};
    ListaConsulta::atualiza({liga(DBLookupComboEmpresa, Listas::empresas(Listas::Ordem::Nome), o),
                             liga(DBLookupUsuario, Listas::usuarios(), o),
                             liga(BoxEspecificacao, Listas::especificacoes(), o)},
                            nullptr);
}

// Each showing puts today in both dates, replacing what was typed before. Ticks and the two number
// fields are not touched here and keep their earlier state.
void TFrmRelatorioCaixa::showEvent(QShowEvent *event)
{
    carregaListas();
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    Data1->setText(hoje);
    Data2->setText(hoje);
    QDialog::showEvent(event);
}

// Checks dates, numbers and lists in turn and stops at the first refusal, so the user answers one
// problem at a time. *f is cleared first, which leaves the value of an unticked filter as a null
// QVariant, distinct from a typed 0. After a false return *f may be partly filled and must not be
// used.
bool TFrmRelatorioCaixa::filtros(Caixa::Filtros *f)
{
    *f = {};
    // The dates first: an invalid one stops before any query.
    if (ChData->isChecked()) {
        // Data1 is tested before Data2, and the first one refused gets the focus.
        for (QLineEdit *d : {Data1, Data2})
            if (DataParaSQL(d->text()).isEmpty()) {
                d->setFocus();
                return false;
            }
        f->porData = true;
        f->inicio = QDate::fromString(Data1->text(), QStringLiteral("dd/MM/yyyy"));
        f->fim = QDate::fromString(Data2->text(), QStringLiteral("dd/MM/yyyy"));
        // fromString needs the exact dd/MM/yyyy form and a day that exists; 31/02/2024, for
        // instance, gives an invalid QDate.
        if (!f->inicio.isValid() || !f->fim.isValid()) {
            Dialogs::show(QStringLiteral("Mensagem da Função !\n\nData Invalida"), QString(), this);
            return false;
        }
    }
    if (ChCodigoLancamento->isChecked() && !numero(EditLancamentoCaixa, QStringLiteral("Código Lancamento"), &f->lancamento))
        return false;
    if (ChCodigoProcesso->isChecked() && !numero(Edit1PROCESSO, QStringLiteral("Nr. Caixa"), &f->processo))
        return false;
    // An unticked filter counts as success and leaves *valor null, whatever the combo shows. A
    // ticked one needs a current item, and it is the item's data that is stored, not its text.
    auto escolha = [this](QCheckBox *ch, QComboBox *c, const QString &rotulo, QVariant *valor) {
        if (!ch->isChecked())
            return true;
        if (c->currentIndex() < 0) {
            Dialogs::show(QStringLiteral("Escolha %1.").arg(rotulo), QString(), this);
            c->setFocus();
            return false;
        }
        *valor = c->currentData();
        return true;
    };
    // The || chain stops at the first refusal, so at most one message appears.
    if (!escolha(ChFilial, DBLookupComboEmpresa, QStringLiteral("a empresa"), &f->empresa)
        || !escolha(ChUsuario, DBLookupUsuario, QStringLiteral("o usuário"), &f->usuario)
        || !escolha(ChEspecificacao, BoxEspecificacao, QStringLiteral("a especificação"), &f->especificacao))
        return false;
    // These ticks carry no value to check, so they are copied last, once nothing can fail any
    // more.
    f->sangria = ChSangria->isChecked();
    f->abertura = ChAbertura->isChecked();
    f->fechamento = ChFechamento->isChecked();
    return true;
}

// Heading text only, taken from the edits as typed, for example "01/03/2024 a 31/03/2024". The
// rows are limited by the dates in the filter struct instead.
QString TFrmRelatorioCaixa::periodo() const
{
    return ChData->isChecked() ? Data1->text() + QStringLiteral(" a ") + Data2->text() : QStringLiteral("Todas");
}

QString TFrmRelatorioCaixa::empresa() const
{
    return ChFilial->isChecked() ? DBLookupComboEmpresa->currentText() : QStringLiteral("Todas as Empresa");
}

QString TFrmRelatorioCaixa::caixa() const
{
    return ChCodigoProcesso->isChecked() ? Edit1PROCESSO->text().trimmed() : QStringLiteral("Todos");
}

// f decides the rows; the period, till and company texts describe the widgets as they are now.
// Changing a widget between filtros() and this call would make the heading disagree with the rows.
Relatorio::Definicao TFrmRelatorioCaixa::analitico(const Caixa::Filtros &f) const
{
    return analiticoDoCaixa(f, periodo(), caixa(), empresa());
}

Relatorio::Definicao TFrmRelatorioCaixa::sintetico(const Caixa::Filtros &f) const
{
    // Works on a copy, so the caller's filters stay as ticked. User, account heading and the three
    // movement ticks are cleared because the summary does not take them.
    Caixa::Filtros g = f;
    g.usuario = g.especificacao = QVariant();
    g.sangria = g.abertura = g.fechamento = false;
    return resumoDoCaixa(QStringLiteral("RESUMO Sintético Fluxo de Caixa  - Período :"),
                         QStringLiteral("VENDRAL - Resumo por Especificação"), g, periodo(), caixa(), empresa());
}

// The existence test comes before the preview, so an empty result ends in a message instead of a
// blank report. A DbError from that test is shown and also ends the click.
void TFrmRelatorioCaixa::BitBtn1Click()
{
    Caixa::Filtros f;
    if (!filtros(&f))
        return;
    try {
        if (!Caixa::temLinhasAnaliticas(DM->IBDatabase1(), f)) {
            Dialogs::show(QStringLiteral("Consulta vazia"), QString(), this);
            return;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    RelatorioPreview::mostra(analitico(f), Relatorio::OpcoesPreview::percentual(80), this);
}

void TFrmRelatorioCaixa::BitBtn3Click()
{
    Caixa::Filtros f;
    if (!filtros(&f))
        return;
    try {
        // The summary obtained here serves only for the emptiness test; the report definition is
        // built separately from the filters.
        if (Caixa::resumo(DM->IBDatabase1(), f).isEmpty()) {
            Dialogs::show(QStringLiteral("Consulta vazia..."), QString(), this);
            return;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    RelatorioPreview::mostra(sintetico(f), Relatorio::OpcoesPreview::percentual(80), this);
}

void TFrmRelatorioCaixa::BitBtn2Click()
{
    close();
}

void TFrmRelatorioCaixa::pesquisaEspecificacao()
{
    // A null code would turn into 0 in toInt(), so isNull() is tested as well as the index;
    // otherwise an item holding 0 could be selected by mistake. A code missing from the list gives
    // -1 and keeps the current choice. The tick is not set here, so the choice filters nothing
    // until the user ticks it.
    const QVariant codigo = EscolhePorCodigoNome(QStringLiteral("ESPECIFICACAO_CONTA"), QStringLiteral("ESC_CODIGO"),
                                                 QStringLiteral("ESC_DESCRICAO"));
    const int i = BoxEspecificacao->findData(codigo.toInt());
    if (!codigo.isNull() && i >= 0)
        BoxEspecificacao->setCurrentIndex(i);
}

// Receives the keys that the focused child did not consume. Anything not handled here must reach
// QDialog, which closes the form on Esc.
void TFrmRelatorioCaixa::keyPressEvent(QKeyEvent *event)
{
    QWidget *f = focusWidget();
    if (event->key() == Qt::Key_F1 && (f == Data1 || f == Data2)) {
        // The test above has shown that f is one of the two date edits, so the cast needs no
        // check.
        static_cast<QLineEdit *>(f)->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    if (event->key() == Qt::Key_F8 && (f == BoxEspecificacao || f == ChEspecificacao)) {
        pesquisaEspecificacao();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With auto-default off, a focused button may leave Enter to the dialog, so it is clicked
        // here. In other widgets Enter moves to the next field, as Tab does.
        if (auto *b = qobject_cast<QPushButton *>(f)) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
