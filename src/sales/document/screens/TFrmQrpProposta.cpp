/*
 * Edits the proposal letters of one sale document and prints them with the document's items. The
 * first show loads the document and its letters into memory, and m_atual tells which letter the
 * fields are showing. Moving to another letter first copies the fields back into that list, so
 * typed text survives the change, but only the save button writes to the database, one letter at a
 * time. Printing takes the fields as they stand, saved or not, and relatorio() lays them out
 * around the item table.
 */
#include "sales/document/screens/TFrmQrpProposta.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "reports/PecasRelatorio.h"
#include "reports/RelatorioPreview.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using ImpressosVenda::Proposta;
using Relatorio::Elemento;

namespace {
const QString MascaraProposta = QStringLiteral("###,##0.00");
}

TFrmQrpProposta::TFrmQrpProposta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmQrpProposta"));
    setWindowTitle(QStringLiteral("Proposta de Venda"));
    auto *raiz = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    raiz->addLayout(grade);
    // Makes one of the five single-line fields, limited to `max` characters. The event filter is
    // what makes Enter move on from them, so a field added without it would not do so.
    auto campo = [&](const char *nome, const QString &rotulo, int max, int linha) {
        auto *e = Form::edit(QString::fromLatin1(nome), this);
        e->setMaxLength(max);
        grade->addWidget(Form::rotulo(rotulo, this), linha, 0);
        grade->addWidget(e, linha, 1);
        e->installEventFilter(this);
        return e;
    };
    LblCodigo = Form::rotulo(QString(), this, QStringLiteral("LblCodigo"));
    grade->addWidget(Form::rotulo(QStringLiteral("Proposta:"), this), 0, 0);
    grade->addWidget(LblCodigo, 0, 1);
    DBEdit1 = campo("DBEdit1", QStringLiteral("Cidade / Data:"), 50, 1);
    DBEdit2 = campo("DBEdit2", QStringLiteral("Linha 1:"), 70, 2);
    DBEdit3 = campo("DBEdit3", QStringLiteral("Linha 2:"), 70, 3);
    DBEdit4 = campo("DBEdit4", QStringLiteral("Linha 3:"), 70, 4);
    DBEdit5 = campo("DBEdit5", QStringLiteral("Linha 4:"), 70, 5);
    // Tab leaves the text box instead of typing a tab. No event filter is installed here, so Enter
    // still starts a new line in the letter.
    auto texto = [&](const char *nome, const QString &rotulo, int linha) {
        auto *t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setTabChangesFocus(true);
        t->setMaximumHeight(80);
        grade->addWidget(Form::rotulo(rotulo, this), linha, 0, Qt::AlignTop);
        grade->addWidget(t, linha, 1);
        return t;
    };
    DBRichEdit1 = texto("DBRichEdit1", QStringLiteral("Abertura:"), 6);
    DBRichEdit2 = texto("DBRichEdit2", QStringLiteral("Fechamento:"), 7);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(6);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Quantidade"), QStringLiteral("Código"),
                                        QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Total"),
                                        QStringLiteral("Produto")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    raiz->addWidget(DBGrid1, 1);

    auto *botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    BtnAnterior = Form::botao(QStringLiteral("BtnAnterior"), QStringLiteral("<"), 0, this);
    BtnProximo = Form::botao(QStringLiteral("BtnProximo"), QStringLiteral(">"), 0, this);
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Novo"), 0, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Gravar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"), 0, this);
    for (QPushButton *b : {BtnAnterior, BtnProximo})
        b->setMaximumWidth(40);
    botoes->addWidget(BtnAnterior);
    botoes->addWidget(BtnProximo);
    botoes->addStretch();
    for (QPushButton *b : {BitBtn4, BitBtn1, BitBtn2, BitBtn3}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them while a letter is being typed.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmQrpProposta::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmQrpProposta::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmQrpProposta::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // No range check is needed here or for the next button: mostra() ignores an index outside the
    // list.
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { mostra(m_atual - 1); });
    connect(BtnProximo, &QPushButton::clicked, this, [this] { mostra(m_atual + 1); });
    resize(760, 560);
}

// Loading waits for the first show because the document's number comes from the CodOrcamento
// property, which the caller can only set once the dialog has been constructed. Later shows keep
// the letters already in memory.
void TFrmQrpProposta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_carregado)
        carrega();
}

// The document's items and letters; a document without a letter gets an
// empty one to type into.
void TFrmQrpProposta::carrega()
{
    // Set before the read, so a read that failed and was reported is not tried again at the next
    // show.
    m_carregado = true;
    m_codOrcamento = property("CodOrcamento").toInt();
    QSqlDatabase db = DM->IBDatabase1();
    // Document and letters are read together; if either read fails, the grid is left unfilled.
    if (!Tela::executa(this, [&] {
        m_doc = ImpressosVenda::leDocumento(db, m_codOrcamento);
        m_cartas = ImpressosVenda::lePropostas(db, m_codOrcamento);
    }))
        return;
    DBGrid1->setRowCount(int(m_doc.itens.size()));
    for (int r = 0; r < int(m_doc.itens.size()); ++r) {
        const ImpressosVenda::Item &i = m_doc.itens[size_t(r)];
        // The values follow the order of the header labels set in the constructor, ending with the
        // item's code under "Produto". They are formatted here because the grid holds plain text.
        const QStringList v{Relatorio::formata(i.quantidade, QStringLiteral("###,##0.###")), i.codBarras, i.descricao,
                            Relatorio::formata(i.precoUni, MascaraProposta), i.total().texto(), QString::number(i.codItem)};
        for (int c = 0; c < v.size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(v.at(c)));
    }
    DBGrid1->resizeColumnsToContents();
    // Column 2 is the description: the others keep the width of their contents and it takes what
    // is left.
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    if (m_cartas.empty()) {
        Proposta p;
        p.codOrcamento = m_codOrcamento;
        m_cartas.push_back(p);
    }
    // Opens on the last letter in the list: with three letters, index 2.
    mostra(int(m_cartas.size()) - 1);
    DBEdit1->setFocus();
}

// Copies the fields into the list in memory; nothing is stored in the database. An index outside
// the list, such as the -1 set for a new letter, makes it do nothing.
void TFrmQrpProposta::guardaAtual()
{
    if (m_atual >= 0 && m_atual < int(m_cartas.size()))
        m_cartas[size_t(m_atual)] = proposta();
}

// Changes the letter on the screen. An index outside the list is refused before anything is
// touched, so the current letter and its typed text stay.
void TFrmQrpProposta::mostra(int indice)
{
    if (indice < 0 || indice >= int(m_cartas.size()))
        return;
    // Must come before m_atual changes, or the text typed for the old letter would be written over
    // the new one.
    guardaAtual();
    m_atual = indice;
    const Proposta &p = m_cartas[size_t(indice)];
    // A letter not saved yet has no number, so the label stays empty until the save fills it.
    LblCodigo->setText(p.codigo > 0 ? QString::number(p.codigo) : QString());
    DBEdit1->setText(p.cidadeData);
    DBEdit2->setText(p.linha1);
    DBEdit3->setText(p.linha2);
    DBEdit4->setText(p.linha3);
    DBEdit5->setText(p.linha4);
    DBRichEdit1->setPlainText(p.memo1);
    DBRichEdit2->setPlainText(p.memo2);
    // With three letters, index 0 allows only the next button, 1 allows both and 2 only the
    // previous one.
    BtnAnterior->setEnabled(indice > 0);
    BtnProximo->setEnabled(indice + 1 < int(m_cartas.size()));
}

// The letter as it is on the screen. It starts from the copy in the list so that what has no field
// here, such as its number, is kept; without a valid m_atual it starts from a blank letter. The
// document's number is set in either case.
Proposta TFrmQrpProposta::proposta() const
{
    Proposta p;
    if (m_atual >= 0 && m_atual < int(m_cartas.size()))
        p = m_cartas[size_t(m_atual)];
    p.codOrcamento = m_codOrcamento;
    p.cidadeData = DBEdit1->text();
    p.linha1 = DBEdit2->text();
    p.linha2 = DBEdit3->text();
    p.linha3 = DBEdit4->text();
    p.linha4 = DBEdit5->text();
    p.memo1 = DBRichEdit1->toPlainText();
    p.memo2 = DBRichEdit2->toPlainText();
    return p;
}

void TFrmQrpProposta::BitBtn4Click()
{
    // Keeps what was typed in the current letter before m_atual is reset below; after that there
    // would be no telling which letter the text belongs to.
    guardaAtual();
    const QString cidade = DM->parametro(QStringLiteral("CIDADE")).toString().trimmed();
    // The new letter lives only in the list until it is saved; leaving the dialog before that
    // drops it.
    m_cartas.push_back(
        ImpressosVenda::novaProposta(m_codOrcamento, cidade, Clock::today(), m_doc.cliente, Config::programFolder()));
    m_atual = -1; // the new letter is not yet on screen
    mostra(int(m_cartas.size()) - 1);
    DBEdit1->setFocus();
}

void TFrmQrpProposta::BitBtn1Click()
{
    // Works on a copy: when the write or the commit fails, the list and the label keep their old
    // values and the fields keep the typed text, ready for another try.
    Proposta p = proposta();
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        p.codigo = ImpressosVenda::gravaProposta(tx, p);
        tx.commit();
    }))
        return;
    // Done only after the commit. The list then holds the number the save gave, so a later save of
    // this letter passes the same number on.
    m_cartas[size_t(m_atual)] = p;
    LblCodigo->setText(QString::number(p.codigo));
}

void TFrmQrpProposta::BitBtn2Click()
{
    const bool logomarca = DM->parametro(QStringLiteral("EXIBE_LOGOMARCA")).toString().trimmed() == QLatin1String("SIM");
    // proposta() reads the fields, so the print shows the text on the screen even when it has not
    // been saved.
    RelatorioPreview::mostra(relatorio(m_doc, proposta(), logomarca,
                                       logomarca ? Relatorio::logomarcaDaEmpresa() : QImage()),
                             Relatorio::OpcoesPreview::paginaInteira(true), this);
}

bool TFrmQrpProposta::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the five lines moves on to the next control.
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the keypad's. Returning true uses the key up, so the
        // field and the dialog do not act on it as well.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lays out a letter around the items from its arguments alone, without touching the dialog's
// fields. The opening goes in the header, the items in the table, the totals and closing text in
// the summary and the signature in the page footer.
Relatorio::Definicao TFrmQrpProposta::relatorio(const ImpressosVenda::Documento &d, const Proposta &p, bool logomarca,
                                                const QImage &logo)
{
    Relatorio::Definicao def;
    def.titulo = QStringLiteral("Proposta de Venda");
    def.timbre = false;
    def.margens = QMarginsF(12, 10, 12, 10);
    const double largura = def.larguraUtil();
    auto &c = def.cabecalho.elementos;
    // From the 22 returned, the city and date go at 22, the four lines at 28, 32.5, 37 and 41.5,
    // the document's row at 46 and the greeting at 53. An empty line still takes its 4.5 mm, so
    // what follows does not move.
    double y = TFrmQrpOrcamento::empresa(c, d, logomarca, logo, largura);
    c.push_back(Elemento::rotulo(QRectF(0, y, largura, 0), p.cidadeData, Qt::AlignRight));
    y += 6;
    for (const QString &l : {p.linha1, p.linha2, p.linha3, p.linha4}) {
        c.push_back(Elemento::rotulo(QRectF(0, y, largura, 0), l));
        y += 4.5;
    }
    Relatorio::rotuloValor(c, 0, y, 50, QStringLiteral("Data:"),
                                  d.data.isValid() ? d.data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    Relatorio::rotuloValor(c, 55, y, 50, QStringLiteral("Código:"), QString::number(d.codigo));
    Relatorio::rotuloValor(c, 110, y, largura - 110, QStringLiteral("DOCUMENTO:"), d.numDoc);
    y += 7;
    c.push_back(Elemento::rotulo(QRectF(0, y, largura, 0), QStringLiteral("Prezado(a) Cliente")).negrito());
    y += 5;
    const QFont f = Relatorio::fonte(8);
    if (!p.memo1.isEmpty()) {
        // The opening text has no fixed length, so its height is measured and y moved by it to
        // keep the rule below the text. It starts at 58: a text 20 mm high puts the rule at 79.5,
        // an empty one at 59.5.
        const double h = Relatorio::alturaTexto(f, p.memo1, largura);
        c.push_back(Elemento::rotulo(QRectF(0, y, largura, h), p.memo1).multilinha());
        y += h;
    }
    c.push_back(Elemento::traco(y + 1.5, 0, largura));

    // The field names here must match those given to Dados::linhas() below, where each row's
    // values are paired with them by position.
    def.colunas = {
        {QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 28},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 74},
        {QStringLiteral("Unidade"), QStringLiteral("UNIDADE"), 14},
        {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 24, Qt::AlignRight, QStringLiteral("###,##0.###")},
        {QStringLiteral("Valor"), QStringLiteral("PRECO_UNI"), 20, Qt::AlignRight, MascaraProposta},
        {QStringLiteral("Total"), QStringLiteral("VALOR_TOTAL"), 20, Qt::AlignRight, MascaraProposta},
    };
    QList<QVariantList> linhas;
    for (const ImpressosVenda::Item &i : d.itens)
        linhas << QVariantList{i.codBarras, i.descricao, i.unidade, i.quantidade, i.precoUni, i.total().reais()};
    def.dados = Relatorio::Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("UNIDADE"), QStringLiteral("QUANTIDADE"),
                                          QStringLiteral("PRECO_UNI"), QStringLiteral("VALOR_TOTAL")},
                                         linhas);

    auto &r = def.resumo.elementos;
    r.push_back(Elemento::traco(1, 0, largura));
    double yr = 2.5;
    // Unlike the sale print's totals, these include the down payment. It is only listed: the total
    // below it is the stored one, with nothing subtracted here.
    for (const auto &[rotulo, valor] : {std::pair{QStringLiteral("Sub Total"), d.valorInicial},
                                        std::pair{QStringLiteral("Desconto"), d.desconto},
                                        std::pair{QStringLiteral("Entrada"), d.entrada},
                                        std::pair{QStringLiteral("Total"), d.valorTotalGravado}})
        Relatorio::totalADireita(r, largura, yr, rotulo, Relatorio::formata(valor.reais(), MascaraProposta));
    // yr has been moved past the four totals by now, so the closing text starts 3 mm below the
    // last of them, at its measured height.
    if (!p.memo2.isEmpty()) {
        const double h = Relatorio::alturaTexto(f, p.memo2, largura);
        r.push_back(Elemento::rotulo(QRectF(0, yr + 3, largura, h), p.memo2).multilinha());
    }
    auto &pe = def.rodapePagina.elementos;
    // The signature line is 80 mm long and centred: on a usable width of 186 it runs from 53 to
    // 133, with the caption 1 mm below. The 8 mm above it are room to sign.
    pe.push_back(Elemento::traco(8, largura / 2 - 40, largura / 2 + 40));
    pe.push_back(Elemento::rotulo(QRectF(largura / 2 - 40, 9, 80, 0), QStringLiteral("Assinatura"), Qt::AlignHCenter));
    return def;
}
