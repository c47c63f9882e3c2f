/*
 * Runs a modal search that knows nothing of the table being searched: an opener sets the keys and
 * a search callback, then calls exec(). The search button calls that callback, which reads chave()
 * and texto() and hands a statement to abreConsulta(), and this fills the model behind the grid.
 * After an accepted close the opener reads registroEscolhido(); that works because the model is
 * emptied when the dialog is shown, not when it closes. The functions at the end wrap this order
 * for one table searched by code or name. The dialog is shared, so keys and callback must be set
 * before each exec().
 */
#include "ui/search/TFrmPesquisa.h"

#include "ui/program/FormularioUnico.h"
#include "ui/search/ListaPesquisa.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "ui/FormHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <tuple>

TFrmPesquisa::TFrmPesquisa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPesquisa"));
    setWindowTitle(QStringLiteral("Vendral - PESQUISA"));
    // CustomizeWindowHint with just the title hint gives a title bar without a close button; the
    // two buttons and Escape are the ways out the dialog handles itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const Form::TopoPesquisa topo = Form::topoPesquisa(this, 100);
    CboChave = topo.chave;
    EdtNome = topo.texto;
    BotPesquisa = topo.pesquisa;
    QLabel *Label1 = topo.rotuloTexto;
    // The text box is named after the key it is searched by.
    connect(CboChave, &QComboBox::currentTextChanged, Label1,
            [Label1](const QString &chave) { Label1->setText(chave.isEmpty() ? QStringLiteral("Nome") : chave); });
    Label2 = Form::rotulo(QStringLiteral("Quantidade  para  Formação de KIT"), this, QStringLiteral("Label2"));
    EditQtd = Form::edit(QStringLiteral("EditQtd"), this);
    EditQtd->setText(QStringLiteral("1"));
    EditQtd->setToolTip(QStringLiteral("Informe a quantidade a ser Vendida no PDV"));
    Label2->setBuddy(EditQtd);

    m_resultado = new QSqlQueryModel(this);
    m_resultado->setObjectName(QStringLiteral("IBQyPesquisa"));
    GrdPesquisa = Form::gradeDeLeitura(QStringLiteral("GrdPesquisa"), this);
    GrdPesquisa->setModel(m_resultado);
    GrdPesquisa->verticalHeader()->setDefaultSectionSize(GrdPesquisa->fontMetrics().height() + 6);

    std::tie(BotOk, BotCancelar) = Form::okCancelar(this);

    topo.grade->setColumnMinimumWidth(0, 160);

    QHBoxLayout *rodape = Form::rodapePesquisa({Label2, EditQtd}, BotOk, BotCancelar);

    Form::montaPesquisa(this, topo, GrdPesquisa, rodape);
    Form::ordemPesquisa(topo, {GrdPesquisa, EditQtd, BotOk, BotCancelar});

    EditQtd->hide();
    Label2->hide();
    resize(680, 440);

    connect(BotPesquisa, &QPushButton::clicked, this, &TFrmPesquisa::BotPesquisaClick);
    connect(BotOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotCancelar, &QPushButton::clicked, this, &TFrmPesquisa::BotCancelarClick);
}

void TFrmPesquisa::setChaves(const QStringList &chaves, const QString &selecionada)
{
    CboChave->clear();
    CboChave->addItems(chaves);
    // findText() gives -1 when `selecionada` is not among the keys. The box then has no current
    // item, chave() returns an empty string and the search callback has to deal with that.
    CboChave->setCurrentIndex(CboChave->findText(selecionada));
}

// Call it before exec(): hideEvent() hides the box again, so each opener that wants a quantity has
// to ask for it anew.
void TFrmPesquisa::mostraQuantidade()
{
    EditQtd->show();
    Label2->show();
}

QString TFrmPesquisa::chave() const
{
    return CboChave->currentIndex() >= 0 ? CboChave->currentText() : QString();
}

QString TFrmPesquisa::texto() const
{
    return EdtNome->text().toUpper();
}

void TFrmPesquisa::BotPesquisaClick()
{
    // Calling an empty std::function throws, so the button does nothing until setConsulta() has
    // supplied a callback.
    if (m_consulta)
        m_consulta(*this);
}

void TFrmPesquisa::BotCancelarClick()
{
    EditQtd->hide();
    Label2->hide();
    reject();
}

bool TFrmPesquisa::abreConsulta(const QString &sql, const QVariantList &valores, const QList<Coluna> &colunas)
{
    // Emptied before the statement runs: after a failure resultadoVazio() is true and no row of
    // the previous search can be picked.
    m_resultado->clear();
    std::optional<QSqlQuery> q = Pesquisa::consulta(sql, valores);
    if (!q)
        return false;
    // The rows are read as the user scrolls (the model fetches the next ones
    // when the grid reaches them), so a search that matches thousands of rows
    // shows its first ones at once.
    m_resultado->setQuery(std::move(*q));
    // Only the chosen columns, in the given order.
    QHeaderView *h = GrdPesquisa->horizontalHeader();
    // Columns are sized to the first rows, not to every row read.
    h->setResizeContentsPrecision(100);
    const QSqlRecord rec = m_resultado->record();
    // Everything is hidden first, so only the columns turned on below are seen. Hidden fields stay
    // in the record, and registroEscolhido() still returns them.
    for (int c = 0; c < rec.count(); ++c)
        GrdPesquisa->setColumnHidden(c, true);
    int visual = 0;
    int ultima = -1;
    for (const Coluna &col : colunas) {
        // `visual` counts columns shown, not entries read. With entries A, X, B and no field X in
        // the result, A takes place 0 and B place 1.
        if (visual >= 9)
            break;
        const int c = rec.indexOf(col.first);
        if (c < 0)
            continue;
        GrdPesquisa->setColumnHidden(c, false);
        m_resultado->setHeaderData(c, Qt::Horizontal, col.second.isEmpty() ? col.first : col.second);
        // `c` is the column in the model, `visual` the place on screen. moveSection() works with
        // screen places, and earlier moves may have shifted this column, hence visualIndex().
        h->moveSection(h->visualIndex(c), visual++);
        h->setSectionResizeMode(c, QHeaderView::Interactive);
        ultima = c;
    }
    // Measured once, on the first rows: a column kept sized to its contents
    // would be measured again at every change of the grid.
    for (int c = 0; c < rec.count(); ++c)
        if (!GrdPesquisa->isColumnHidden(c) && c != ultima)
            GrdPesquisa->resizeColumnToContents(c);
    if (ultima >= 0)
        h->setSectionResizeMode(ultima, QHeaderView::Stretch); // the last column takes the rest
    // With the first row selected and the focus on the grid, a single Enter picks the first match.
    if (m_resultado->rowCount() > 0)
        GrdPesquisa->selectRow(0);
    GrdPesquisa->setFocus();
    return true;
}

bool TFrmPesquisa::resultadoVazio() const
{
    return m_resultado->rowCount() == 0;
}

QSqlRecord TFrmPesquisa::registroEscolhido() const
{
    if (resultadoVazio())
        return QSqlRecord();
    const QModelIndex atual = GrdPesquisa->currentIndex();
    // Without a current row the first one counts as chosen. The record holds every field of the
    // statement, shown or not.
    return m_resultado->record(atual.isValid() ? atual.row() : 0);
}

QString TFrmPesquisa::quantidade() const
{
    return EditQtd->text();
}

void TFrmPesquisa::showEvent(QShowEvent *event)
{
    // Rows left from the previous showing must go, or OK could accept a record found by another
    // opener's search.
    m_resultado->clear();
    EdtNome->clear();
    EditQtd->setText(QStringLiteral("1,000"));
    QDialog::showEvent(event);
    // The text box takes what is typed at once; the key stays a click (or a
    // Shift+Tab) away.
    EdtNome->setFocus();
}

void TFrmPesquisa::hideEvent(QHideEvent *event)
{
    EditQtd->hide();
    Label2->hide();
    QDialog::hideEvent(event);
}

// Enter is dealt with here by focus, because QDialog would press the default button instead.
// Starting in the key box, the first Enter moves to the text, the second searches and
// abreConsulta() puts the focus on the grid, the third accepts.
void TFrmPesquisa::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Escape) {
        BotCancelar->click();
        return;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        QWidget *f = focusWidget();
        if (f == CboChave) {
            EdtNome->setFocus();
            return;
        }
        if (f == EdtNome) { // Enter searches
            BotPesquisa->click();
            return;
        }
        if (f == GrdPesquisa) { // Enter on a row picks it
            // On an empty grid Enter is swallowed, so the dialog stays open for another search.
            if (!resultadoVazio())
                BotOk->click();
            return;
        }
        if (f == EditQtd) {
            GrdPesquisa->setFocus();
            return;
        }
        if (Form::clicaBotaoComFoco(this))
            return;
    }
    QDialog::keyPressEvent(event);
}

TFrmPesquisa *FrmPesquisa()
{
    return formularioUnico<TFrmPesquisa>();
}

QVariant EscolhePorCodigoNome(const QString &tabela, const QString &campoChave, const QString &campoNome,
                              const QString &coluna)
{
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    dlg->setConsulta(ConsultaPorCodigoNome(tabela, campoChave, campoNome));
    // OK can be pressed with nothing found, so acceptance alone does not mean there is a row to
    // read.
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return QVariant();
    return dlg->registroEscolhido().value(coluna.isEmpty() ? campoChave : coluna);
}

TFrmPesquisa::Consulta ConsultaPorCodigoNome(const QString &tabela, const QString &campoChave,
                                             const QString &campoNome)
{
    // The names are captured by value because the dialog keeps the callback after this function
    // has returned.
    return [tabela, campoChave, campoNome](TFrmPesquisa &dlg) {
        // Table and column names cannot be bound as parameters and are joined into the statement,
        // so they are checked before any text is built.
        if (!Sql::nomeValido(tabela) || !Sql::nomeValido(campoChave) || !Sql::nomeValido(campoNome))
            return;
        const QString chave = dlg.chave();
        const QList<TFrmPesquisa::Coluna> colunas{{campoChave, QStringLiteral("Código")},
                                                  {campoNome, QStringLiteral("Nome")}};
        if (chave == QStringLiteral("Código")) {
            // The column type, read from the database, decides how the typed text is bound: as a
            // number for integer columns, as text otherwise.
            const QSqlField campo = DM->IBDatabase1().record(tabela).field(campoChave);
            const int tipo = campo.metaType().id();
            QVariant valor = dlg.texto().trimmed();
            if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Short) {
                bool ok = false;
                const qlonglong n = dlg.texto().trimmed().toLongLong(&ok);
                // For an Int column 3000000000 parses well but exceeds 2147483647, so it gets the
                // same message as "12A". The return comes before abreConsulta(), which leaves the
                // rows already in the grid.
                const bool cabe = tipo == QMetaType::LongLong
                                  || (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max());
                if (!ok || !cabe) {
                    Dialogs::show(QStringLiteral("Para pesquisar por Código informe somente números!"));
                    return;
                }
                valor = n;
            }
            dlg.abreConsulta(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ") + campoChave
                                 + QStringLiteral(" = ?"),
                             {valor}, colunas);
        } else if (chave == QStringLiteral("Nome")) {
            // '%' and '_' typed are matched as themselves.
            dlg.abreConsulta(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ") + campoNome
                                 + Pesquisa::LikeLiteral,
                             {Pesquisa::Contem(dlg.texto())}, colunas);
        } else {
            Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"));
        }
    };
}

void avisaSemChavePesquisa(QWidget *tela)
{
    Dialogs::warning(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), tela);
}
