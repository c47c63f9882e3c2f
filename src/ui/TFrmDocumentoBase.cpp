/*
 * Edits a document made of one header record and its item lines, held in m_doc until grava writes
 * it inside a transaction. The header fields and the grid only show m_doc: valor turns typed text
 * into column values and texto turns them back. ModeloLinhas keeps no values of its own, so code
 * that changes the lines of m_doc must also notify the model. A screen declares its fields and
 * columns with campo and coluna, then calls monta, which lays them out and starts a new document.
 * Opening, saving and the item actions first end an open cell editor with confirma, so its text
 * reaches the line it was typed in.
 */
#include "ui/TFrmDocumentoBase.h"

#include <utility>

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TamanhoTexto.h"
#include "core/Transaction.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlField>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The table's columns, the text ones with their size in characters (the
// driver gives bytes, four a character in UTF8).
QSqlRecord registroDe(const QString &tabela)
{
    // The record serves for its field definitions, the name, type and length of each column, and
    // not for any row's values.
    QSqlRecord r = DM->IBDatabase1().record(tabela);
    QHash<QString, int> tamanhos;
    try {
        tamanhos = TamanhoTexto::colunas(DM->IBDatabase1(), tabela);
    } catch (const DbError &e) {
        // The fields keep the driver's sizes; the save reads the sizes again
        // and reports the database's error to the user there.
        qWarning("%s: %s", qPrintable(tabela), qPrintable(e.text()));
    }
    for (int i = 0; i < r.count(); ++i) {
        // Names are looked up in upper case. A column without an entry keeps the driver's length.
        const auto it = tamanhos.constFind(r.fieldName(i).toUpper());
        if (it == tamanhos.constEnd())
            continue;
        // field() returns a copy, so the corrected field has to be put back with replace. A
        // 40-character column reported as 160 bytes ends with length 40, the limit valor checks.
        QSqlField f = r.field(i);
        f.setLength(it.value());
        r.replace(i, f);
    }
    return r;
}

// This choice drives how a value is read, shown and aligned, and which limit a header field gets.
// Outro is passed along as plain text without checks.
enum class TipoCampo { Texto, Inteiro, Decimal, Data, Outro };

TipoCampo tipoCampoDe(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong: return TipoCampo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float: return TipoCampo::Decimal;
    case QMetaType::QDate: return TipoCampo::Data;
    case QMetaType::QString: return TipoCampo::Texto;
    default: return TipoCampo::Outro;
    }
}

// A negative decimais asks for the shortest text that reads back as the same number. Under a
// Brazilian locale 1.5 shows as 1,50 with two decimals and as 1,5 with -1. The count matters only
// for decimal columns.
QString texto(const QVariant &v, const QSqlField &f, int decimais)
{
    if (v.isNull())
        return QString();
    // The default locale, the same one valor reads decimals with; the two must agree or a shown
    // number could not be typed back.
    const QLocale loc;
    switch (tipoCampoDe(f)) {
    case TipoCampo::Decimal:
        return decimais >= 0 ? loc.toString(v.toDouble(), 'f', decimais)
                             : loc.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TipoCampo::Inteiro: return QString::number(v.toLongLong());
    case TipoCampo::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return v.toString();
    }
}

// The typed text as a value of the column; empty text is NULL. `erro` gets
// the message when the text does not fit.
QVariant valor(const QString &bruto, const QSqlField &f, const QString &rotulo, QString *erro)
{
    const QString t = bruto.trimmed();
    const TipoCampo tipo = tipoCampoDe(f);
    // Empty text is never an error here. A cleared number or date becomes a null of the column's
    // own type, and required fields are left for the save to judge.
    if (t.isEmpty())
        return tipo == TipoCampo::Texto ? QVariant(QString()) : QVariant(f.metaType());
    switch (tipo) {
    case TipoCampo::Inteiro: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // The text is read as 64 bits, so 3000000000 parses well and would wrap when cast to int.
        // It is refused unless the column itself is 64 bits wide.
        const bool cabe = f.metaType().id() == QMetaType::LongLong
                          || (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max());
        if (!ok || !cabe) {
            *erro = QStringLiteral("%1: \"%2\" não é um número inteiro válido.").arg(rotulo, bruto);
            return {};
        }
        return f.metaType().id() == QMetaType::LongLong ? QVariant(n) : QVariant(int(n));
    }
    case TipoCampo::Decimal: {
        bool ok = false;
        const double d = QLocale().toDouble(t, &ok);
        // QLocale also reads words such as inf and nan as numbers; isfinite keeps them out of the
        // document.
        if (!ok || !std::isfinite(d)) {
            *erro = QStringLiteral("%1: \"%2\" não é um número válido.").arg(rotulo, bruto);
            return {};
        }
        return d;
    }
    case TipoCampo::Data: {
        // Two digits for day and month are tried first, then single ones, so 5/3/2024 is taken as
        // 05/03/2024. Both forms want a four-digit year.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid()) {
            *erro = QStringLiteral("%1: \"%2\" não é uma data válida.").arg(rotulo, bruto);
            return {};
        }
        return d;
    }
    case TipoCampo::Texto:
        // A length of zero or less means the size is not known, and then no limit is applied.
        if (f.length() > 0 && t.size() > f.length()) {
            *erro = QStringLiteral("%1: no máximo %2 caracteres.").arg(rotulo).arg(f.length());
            return {};
        }
        return bruto;
    default: return bruto;
    }
}

// Equal as the user sees them (a NULL and an empty text are the same).
bool mesmoTexto(const QVariant &a, const QVariant &b, const QSqlField &f)
{
    // Decimals are compared in their shortest exact form, so 1.23 and 1.234 count as different
    // even in a column that shows two places.
    return texto(a, f, -1) == texto(b, f, -1) && a.isNull() == b.isNull();
}

} // namespace

// ---- grid ------------------------------------------------------------------

ModeloLinhas::ModeloLinhas(TFrmDocumentoBase *tela, QObject *parent) : QAbstractTableModel(parent), m_tela(tela) {}

// The rows are counted in the document at each call. A valid parent gives 0 because the cells of a
// table have no children.
int ModeloLinhas::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_tela->m_doc.linhas();
}

int ModeloLinhas::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(colunas.size());
}

QVariant ModeloLinhas::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole))
        return {};
    const Coluna &c = colunas.at(index.column());
    // The column's type comes from the table's record by name; it sets both the alignment and the
    // way the value is written.
    const QSqlField f = m_tela->m_registroLinhas.field(c.coluna);
    if (role == Qt::TextAlignmentRole) {
        const TipoCampo t = tipoCampoDe(f);
        return t == TipoCampo::Decimal || t == TipoCampo::Inteiro ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    // The editor gets all the digits: 1.234 in a two-decimal column shows as 1.23 but opens as
    // 1.234, so entering and leaving the cell does not round it.
    return texto(m_tela->m_doc.valor(index.row(), c.coluna), f, role == Qt::EditRole ? -1 : c.decimais);
}

bool ModeloLinhas::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // celulaEditada stores the value and announces the changed row itself, so no dataChanged is
    // emitted here. False means the text was refused.
    return m_tela->celulaEditada(index.row(), index.column(), value.toString());
}

QVariant ModeloLinhas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < colunas.size() ? colunas.at(section).titulo : QString();
    // Rows are numbered from 1, matching the item number excluiItem asks about.
    return section + 1;
}

Qt::ItemFlags ModeloLinhas::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && colunas.at(index.column()).editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

// Call it after m_doc is replaced or columns are added. The reset makes the view drop its indexes
// and ask again for counts and values.
void ModeloLinhas::recarrega()
{
    beginResetModel();
    endResetModel();
}

// linha is the index the document gave the new line. Announcing one row, and not a reset, keeps
// the current cell and lets GradeDocumento repaint only from that row down.
void ModeloLinhas::linhaIncluida(int linha)
{
    beginInsertRows({}, linha, linha);
    endInsertRows();
}

void ModeloLinhas::linhaRemovida(int linha)
{
    beginRemoveRows({}, linha, linha);
    endRemoveRows();
}

void ModeloLinhas::linhaMudou(int linha)
{
    // The whole row is announced, since linhaAlterada may have changed other cells of it besides
    // the typed one.
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

// Ends the open cell editor as if the user had left it. commitData takes the text through setData
// to celulaEditada; the editor then closes even when the value was refused, so a caller that must
// stop looks at m_valorRecusado. NoHint keeps the view from opening the next cell.
void GradeDocumento::confirma()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GradeDocumento::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    // Keeps the topmost row inserted since the last layout, -1 meaning none. Inserts at 7 and then
    // at 5 leave 5.
    if (!parent.isValid())
        m_incluidaDesde = m_incluidaDesde < 0 ? start : qMin(m_incluidaDesde, start);
}

// Lays the grid out after an insertion while repainting only from the first new row down. It holds
// back the full repaint of the base layout, then compares the geometry from before and after to
// decide how much to paint.
void GradeDocumento::doItemsLayout()
{
    // The mark is taken and cleared in one step, so a later layout with no insertion goes the
    // ordinary way.
    const int desde = std::exchange(m_incluidaDesde, -1);
    if (desde < 0 || !viewport()->isVisible()) {
        QTableView::doItemsLayout();
        return;
    }
    // What decides where each row shows: when none of it changed, the rows
    // above the new ones are as painted.
    auto geometria = [this] {
        QList<int> g{viewport()->width(), viewport()->height(), horizontalOffset(), verticalOffset()};
        for (int c = 0; c < horizontalHeader()->count(); ++c)
            g << columnViewportPosition(c) << columnWidth(c);
        return g;
    };
    const QList<int> antes = geometria();
    // The earlier state is kept so that updates somebody else had turned off stay off afterwards.
    // In that case nothing is painted here.
    const bool desligado = viewport()->testAttribute(Qt::WA_UpdatesDisabled);
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    QTableView::doItemsLayout();
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, desligado);
    if (desligado)
        return;
    // A scroll bar that appears, for example, narrows the viewport and moves the stretched column,
    // so the rows above are no longer as painted.
    if (geometria() != antes) {
        viewport()->update();
        return;
    }
    // With the new row at 120 in a viewport 300 high, the strip from 120 to 300 is repainted. A
    // row starting above the top is cut to 0, and one below the bottom needs no painting.
    const int topo = rowViewportPosition(desde);
    if (topo < viewport()->height())
        viewport()->update(QRect(0, qMax(0, topo), viewport()->width(), viewport()->height() - qMax(0, topo)));
}

// ---- screen ----------------------------------------------------------------

TFrmDocumentoBase::Campo &TFrmDocumentoBase::Campo::somenteLeitura()
{
    edit->setReadOnly(true);
    return *this;
}

// Sets how many places mostraCabecalho and campoEditado show; it does not round what is typed.
// Returning the field lets the declarations be chained.
TFrmDocumentoBase::Campo &TFrmDocumentoBase::Campo::decimais(int c)
{
    casas = c;
    return *this;
}

TFrmDocumentoBase::ColunaGrade &TFrmDocumentoBase::ColunaGrade::somenteLeitura()
{
    // flags then withholds editing from the column, and incluiItem passes over it when choosing
    // the cell to open.
    m_c.editavel = false;
    return *this;
}

// m_doc is built from m_def, because the parameter has already been moved from. m_def must
// therefore stay declared before m_doc in the class.
TFrmDocumentoBase::TFrmDocumentoBase(Definicao definicao, QWidget *parent)
    : QDialog(parent), m_def(std::move(definicao)), m_doc(m_def.documento)
{
    setObjectName(metaObject()->className());
    setWindowTitle(m_def.titulo);
    setProperty("Tag", m_def.tela);
    // Both records are read before any declaration, as campo, coluna's cells and monta look up the
    // column types in them.
    m_registroCabecalho = registroDe(m_def.documento.tabela);
    m_registroLinhas = registroDe(m_def.documento.tabelaLinhas);

    Cabecalho = new QWidget(this);
    Cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    m_modelo = new ModeloLinhas(this, this);
    GrdItens = new GradeDocumento(this);
    GrdItens->setObjectName(QStringLiteral("GrdItens"));
    GrdItens->setModel(m_modelo);
    GrdItens->setSelectionBehavior(QAbstractItemView::SelectItems);
    GrdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    GrdItens->verticalHeader()->setDefaultSectionSize(GrdItens->fontMetrics().height() + 8);

    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 0, this);
    BtnIncluirItem = Form::botao(QStringLiteral("BtnIncluirItem"), QStringLiteral("&Incluir Item"), 0, this);
    BtnExcluirItem = Form::botao(QStringLiteral("BtnExcluirItem"), QStringLiteral("E&xcluir Item"), 0, this);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 0, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);
    // The buttons leave the focus where it is (their keys are Alt+letter), so
    // a cell being typed in is ended by the button's own action, which can
    // stop when the typed value is refused.
    for (QPushButton *b : {BtnNovo, BtnIncluirItem, BtnExcluirItem, BtnGravar, BtnFechar})
        b->setFocusPolicy(Qt::NoFocus);
    // The screen is the receiver of each of these connections, which lets assumeBotoes remove them
    // with a single disconnect(this) per button.
    connect(BtnNovo, &QPushButton::clicked, this, [this] { novo(); });
    connect(BtnIncluirItem, &QPushButton::clicked, this, [this] { incluiItem(); });
    connect(BtnExcluirItem, &QPushButton::clicked, this, [this] { excluiItem(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { grava(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
}

TFrmDocumentoBase::~TFrmDocumentoBase()
{
    // Destroyed with a field focused, the dialog hides after this class (and
    // the screen built on it) is gone: the field's focus-out must no longer
    // reach campoEditado, nor any handler the screen connected to its own
    // fields (a panel's field that stores its value when left).
    for (QObject *filho : findChildren<QObject *>())
        filho->disconnect(this);
}

TFrmDocumentoBase::Campo &TFrmDocumentoBase::campo(const QString &coluna, const QString &nomeObjeto,
                                                   const QString &rotulo)
{
    // Each field is allocated on its own, so its address holds while the vector grows. The
    // returned reference and the pointer caught by the lambda below depend on that.
    m_campos.push_back(std::make_unique<Campo>());
    Campo *c = m_campos.back().get();
    c->coluna = coluna;
    c->edit = Form::edit(nomeObjeto, Cabecalho);
    c->edit->setProperty("Rotulo", rotulo);
    m_def.documento.rotulos.insert(coluna, rotulo);
    const QSqlField f = m_registroCabecalho.field(coluna);
    if (tipoCampoDe(f) == TipoCampo::Texto)
        Form::limitaPelaColuna(c->edit, m_def.documento.tabela, coluna);
    // A number takes its column's rule (ui/CampoNumerico.h).
    if (tipoCampoDe(f) == TipoCampo::Decimal && DM)
        if (std::optional<Numero::Regra> r = Numero::daColuna(banco(), m_def.documento.tabela, coluna, rotulo))
            CampoNumerico::instala(c->edit, *r);
    // Fires on Enter and on leaving the field, but QLineEdit holds it back while a validator finds
    // the text unacceptable. That is why grava looks for such fields itself.
    connect(c->edit, &QLineEdit::editingFinished, this, [this, c] { campoEditado(*c); });
    return *c;
}

TFrmDocumentoBase::ColunaGrade TFrmDocumentoBase::coluna(const QString &coluna, const QString &titulo, int decimais)
{
    // Columns start editable; somenteLeitura on the returned object turns that off.
    m_modelo->colunas.append({coluna, titulo, decimais, true});
    m_def.documento.rotulos.insert(coluna, titulo);
    return ColunaGrade(m_modelo->colunas.last());
}

// Call it once, after all the fields and columns are declared: the layout, the stretched column
// and the first document are made from what exists at this point.
void TFrmDocumentoBase::monta()
{
    Form::Campos campos(Cabecalho, 3);
    for (const auto &c : m_campos)
        campos.add(c->edit->property("Rotulo").toString(), c->edit);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(Cabecalho);
    auto *meio = new QHBoxLayout;
    meio->addWidget(GrdItens, 1);
    meio->addWidget(Form::painelBotoes(QStringLiteral("PanelBotoes"), true,
                                       {BtnNovo, BtnIncluirItem, BtnExcluirItem, BtnGravar, BtnFechar}, this));
    principal->addLayout(meio, 1);
    // The first text column takes the width left (the description).
    int estica = int(m_modelo->colunas.size()) - 1;
    // Without a text column the last one stretches, and with no columns at all estica stays -1 and
    // nothing does.
    for (int i = 0; i < m_modelo->colunas.size(); ++i)
        if (tipoCampoDe(m_registroLinhas.field(m_modelo->colunas.at(i).coluna)) == TipoCampo::Texto) {
            estica = i;
            break;
        }
    // The columns were appended without telling the view. The header needs this reset to have its
    // sections before one of them can be set to stretch.
    m_modelo->recarrega();
    if (estica >= 0)
        GrdItens->horizontalHeader()->setSectionResizeMode(estica, QHeaderView::Stretch);
    novo();
}

void TFrmDocumentoBase::mostraCabecalho()
{
    // setText does not emit editingFinished, so filling the fields does not send their values back
    // through campoEditado.
    for (const auto &c : m_campos)
        c->edit->setText(texto(m_doc.valor(c->coluna), m_registroCabecalho.field(c->coluna), c->casas));
}

void TFrmDocumentoBase::campoEditado(const Campo &c)
{
    const QSqlField f = m_registroCabecalho.field(c.coluna);
    QString erro;
    const QVariant v = valor(c.edit->text(), f, c.edit->property("Rotulo").toString(), &erro);
    if (!erro.isEmpty()) {
        // This flag is only raised here. Whoever needs the outcome clears it first and reads it
        // afterwards, as grava and confirmaCampoComFoco do.
        m_valorRecusado = true;
        Dialogs::warning(erro, QString(), this);
        // A refused text is replaced by the stored value, so the field does not go on showing
        // something the document lacks.
        c.edit->setText(texto(m_doc.valor(c.coluna), f, c.casas));
        return;
    }
    if (!mesmoTexto(v, m_doc.valor(c.coluna), f))
        m_doc.define(c.coluna, v);
}

// Returns false only for a refused text; an unchanged value is accepted without touching the
// document.
bool TFrmDocumentoBase::celulaEditada(int linha, int col, const QString &digitado)
{
    const ModeloLinhas::Coluna &c = m_modelo->colunas.at(col);
    const QSqlField f = m_registroLinhas.field(c.coluna);
    QString erro;
    const QVariant v = valor(digitado, f, c.titulo, &erro);
    if (!erro.isEmpty()) {
        m_valorRecusado = true;
        Dialogs::warning(erro, QString(), this);
        return false;
    }
    if (mesmoTexto(v, m_doc.valor(linha, c.coluna), f))
        return true;
    m_doc.define(linha, c.coluna, v);
    // Called with the value already stored, so the screen can work out other columns from it, and
    // before the row is announced, so those show in the same repaint.
    linhaAlterada(linha, c.coluna);
    m_modelo->linhaMudou(linha);
    return true;
}

bool TFrmDocumentoBase::abre(const QVariant &chave)
{
    // Ended before the swap, since an editor left open would later commit its text to a line of
    // the other document.
    GrdItens->confirma();
    if (!Tela::executa(this, [&] {
        // Read into a local first: if the reading fails, m_doc and the screen stay as they were
        // and false is returned.
        Documento lido = AbreDocumento(banco(), m_def.documento, chave);
        m_doc = std::move(lido);
    }))
        return false;
    m_modelo->recarrega();
    mostraCabecalho();
    return true;
}

void TFrmDocumentoBase::mostraDocumento(Documento d)
{
    GrdItens->confirma();
    m_doc = std::move(d);
    m_modelo->recarrega();
    mostraCabecalho();
}

// For a line already written to the database by other means: it joins the document as stored, and
// colunas brings the header values that changed with it.
void TFrmDocumentoBase::linhaGravadaIncluida(const QVariantMap &valores, const QVariantMap &colunas)
{
    GrdItens->confirma();
    m_modelo->linhaIncluida(m_doc.acrescentaGravada(valores));
    cabecalhoGravado(colunas);
}

void TFrmDocumentoBase::linhaGravadaExcluida(int linha, const QVariantMap &colunas)
{
    GrdItens->confirma();
    // The document drops the line first, then the model announces it, both with the same index.
    m_doc.retiraGravada(linha);
    m_modelo->linhaRemovida(linha);
    cabecalhoGravado(colunas);
}

void TFrmDocumentoBase::cabecalhoGravado(const QVariantMap &colunas)
{
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        m_doc.define(it.key(), it.value());
    // Comes after the defines, so the values just received are covered by the mark too.
    m_doc.marcaCabecalhoGravado();
    // With no current cell, excluiItem finds row -1 and does nothing until the user picks a line
    // again.
    GrdItens->setCurrentIndex(QModelIndex());
    GrdItens->clearSelection();
    mostraCabecalho();
}

void TFrmDocumentoBase::novo()
{
    m_doc = Documento(m_def.documento);
    // Starting values supplied by the screen, laid over the empty document before anything is
    // shown.
    const QVariantMap padroes = novoDocumento();
    for (auto it = padroes.begin(); it != padroes.end(); ++it)
        m_doc.define(it.key(), it.value());
    m_modelo->recarrega();
    mostraCabecalho();
}

void TFrmDocumentoBase::incluiItem()
{
    GrdItens->confirma();
    const int linha = m_doc.adicionaLinha(novaLinha());
    m_modelo->linhaIncluida(linha);
    // Opens the first editable column of the new line for typing. When every column is read-only
    // the line is just added.
    for (int col = 0; col < m_modelo->colunas.size(); ++col) {
        if (!m_modelo->colunas.at(col).editavel)
            continue;
        const QModelIndex i = m_modelo->index(linha, col);
        // The buttons never take the focus, so it may still be in a header field and has to be
        // brought to the grid.
        GrdItens->setFocus();
        GrdItens->setCurrentIndex(i);
        GrdItens->edit(i);
        break;
    }
}

void TFrmDocumentoBase::excluiItem()
{
    GrdItens->confirma();
    const int linha = GrdItens->currentIndex().row();
    // With no current cell the row is -1, and there is nothing to exclude.
    if (linha < 0 || linha >= m_doc.linhas())
        return;
    if (!Dialogs::ask(QStringLiteral("Excluir o item %1?").arg(linha + 1), QStringLiteral("Excluir Item"), false,
                      this))
        return;
    m_doc.removeLinha(linha);
    m_modelo->linhaRemovida(linha);
}

// For actions that read the document while a header field may still hold the focus, and so has not
// stored its text. It covers header fields only, not an open grid cell; true means nothing was
// refused.
bool TFrmDocumentoBase::confirmaCampoComFoco()
{
    m_valorRecusado = false;
    for (const auto &c : m_campos)
        if (c->edit->hasFocus())
            campoEditado(*c);
    return !m_valorRecusado;
}

bool TFrmDocumentoBase::grava()
{
    // A cell or header field still being typed in counts as left; a value
    // refused there stops the save (its message was shown).
    m_valorRecusado = false;
    // Reaches celulaEditada through setData, which may raise the flag cleared just above.
    GrdItens->confirma();
    // A number left refused (the focus moved by the mouse) is judged too:
    // what the screen shows is what is saved, or nothing.
    for (const auto &c : m_campos)
        if (c->edit->hasFocus() || (CampoNumerico::gerenciado(c->edit) && !c->edit->hasAcceptableInput()))
            campoEditado(*c);
    if (m_valorRecusado)
        return false;
    // The screen's last word on the document, given once the typed values are in it; false stops
    // the save before a transaction is opened.
    if (!antesDeGravar(m_doc))
        return false;
    // A refusal (a required field left empty, a text too long, what goes
    // with the save) is shown and the transaction rolls back: nothing written.
    if (!Tela::executaVerificada(this, [&]() -> Resultado<> {
            Transaction tx(banco());
            // The result is kept apart until the commit is done. A refusal or an error leaves
            // m_doc with the user's edits, ready to be corrected and saved again.
            Resultado<Documento> gravado = GravaDocumento(tx, m_doc);
            if (!gravado)
                return gravado.recusa();
            tx.commit();
            m_doc = std::move(gravado.valor());
            return {};
        }))
        return false;
    // Shown as stored: what went with the save (totals) may have changed it.
    try {
        m_doc = AbreDocumento(banco(), m_def.documento, m_doc.chave());
    } catch (const DbError &e) {
        // The save itself is done and the saved copy stays on the screen: a
        // message now would read as if the save had failed.
        qWarning().noquote() << QStringLiteral("Documento relido após gravar:") << e.text();
    }
    m_modelo->recarrega();
    mostraCabecalho();
    // Runs only after a completed save, with the stored document already on the screen.
    depoisDeGravar();
    return true;
}

// For screens that give the buttons their own actions. It removes every connection made in the
// constructor, BtnFechar's included, so the caller must connect the ones it uses; the keys named
// in the captions are not handled here.
void TFrmDocumentoBase::assumeBotoes()
{
    for (QPushButton *b : {BtnNovo, BtnGravar, BtnFechar, BtnIncluirItem, BtnExcluirItem})
        b->disconnect(this);
    BtnIncluirItem->hide();
    BtnExcluirItem->hide();
    BtnNovo->setText(QStringLiteral("&Novo F12"));
    setTag(BtnNovo, 2);
    BtnGravar->setText(QStringLiteral("&Gravar F2"));
    setTag(BtnGravar, 3);
}

// The data module's connection. QSqlDatabase is a light handle, so returning it by value opens no
// second connection.
QSqlDatabase TFrmDocumentoBase::banco() { return DM->IBDatabase1(); }
