/*
 * Runs a register dialog over one table: its fields are bound to columns, the table opens when the
 * dialog is shown, and the buttons move it between browsing and editing. A register declares its
 * fields first and then calls monta, which builds the layout and tab order from them. m_tabela
 * holds the browsing or editing state that the button handlers test, and they lock or free the
 * fields to match it. Grid and table follow each other's current row, with m_sincronizando keeping
 * one from answering the other.
 */
#include "Cadastro.h"

#include "NovoRegistro.h"
#include "Transaction.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "Permissoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// ---- CampoCadastro -----------------------------------------------------------

CampoCadastro::CampoCadastro(QString coluna, QWidget *controle, QLabel *rotulo, QString texto)
    : m_coluna(std::move(coluna)), m_controle(controle), m_rotulo(rotulo), m_texto(std::move(texto))
{
}

// Line and memo edits have a read-only mode of their own; other controls are only marked with a
// property. ClickFocus takes the field out of the Tab sequence but still lets the user click into
// it, for instance to copy its text.
CampoCadastro &CampoCadastro::somenteLeitura()
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        e->setReadOnly(true);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(m_controle))
        p->setReadOnly(true);
    else
        m_controle->setProperty("SomenteLeitura", true);
    m_controle->setFocusPolicy(Qt::ClickFocus);
    return *this;
}

CampoCadastro &CampoCadastro::maiusculas()
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        Form::maiusculas(e);
    return *this;
}

CampoCadastro &CampoCadastro::amarelo()
{
    Form::amarelo(m_controle);
    return *this;
}

// The mask sets how much the field takes, so it is marked as sized and ajustaTamanhos leaves it
// alone. On a control that is not a line edit the call does nothing.
CampoCadastro &CampoCadastro::mascara(const QString &mascara, bool soDigitos)
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle)) {
        e->setInputMask(mascara);
        e->setProperty("SoDigitos", soDigitos);
        m_tamanho = true;
    }
    return *this;
}

CampoCadastro &CampoCadastro::obrigatorio(const QString &mensagem)
{
    m_obrigatorio = mensagem;
    return *this;
}

CampoCadastro &CampoCadastro::dica(const QString &texto)
{
    m_controle->setToolTip(texto);
    return *this;
}

CampoCadastro &CampoCadastro::decimais(int casas)
{
    m_controle->setProperty("Decimais", casas);
    return *this;
}

// Marks the size as chosen by hand, which stops ajustaTamanhos from replacing it with the column's
// length.
CampoCadastro &CampoCadastro::tamanho(int caracteres)
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        e->setMaxLength(caracteres);
    m_tamanho = true;
    return *this;
}

// Measures that many zeros in the control's current font and adds 16 pixels. Minimum and maximum
// get the same value, so the layout can neither stretch nor shrink the field.
CampoCadastro &CampoCadastro::largura(int caracteres)
{
    const int w = m_controle->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 16;
    m_controle->setMaximumWidth(w);
    m_controle->setMinimumWidth(w);
    return *this;
}

// Marks the column localiza searches by. If several fields are marked, the last one declared is
// used.
CampoCadastro &CampoCadastro::nome()
{
    m_nome = true;
    return *this;
}

// Marks the field focaPrimeiroCampo goes to. If several are marked, the first one declared is
// used.
CampoCadastro &CampoCadastro::foco()
{
    m_foco = true;
    return *this;
}

// ---- TFrmCadastroBase ---------------------------------------------------------

TFrmCadastroBase::TFrmCadastroBase(const Definicao &definicao, QWidget *parent)
    : QDialog(parent),
      m_def(definicao),
      m_tabela(new TabelaDados(definicao.tabela, definicao.chave, this)),
      m_areaRegistro(new QWidget(this)),
      m_camposPadrao(m_areaRegistro, definicao.paresPorLinha),
      m_camposAtuais(&m_camposPadrao)
{
    setWindowTitle(m_def.titulo);
    // permitido reads this tag back as the screen code, so it has to be set before a button is
    // used.
    setTag(this, m_def.tela);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_areaRegistro->setObjectName(QStringLiteral("PnlRegistro"));
    // Browsing shows the fields locked: keep their text easy to read.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
    setPalette(paleta);
    if (!m_def.ordem.isEmpty())
        m_tabela->setOrdem(m_def.ordem);

    const bool direita = m_def.painel == Painel::Direita;
    // The four navigation buttons share tag 1, the same number NavegaClick passes to permitido.
    // The side panel has room for captions; in the bottom row they show only an icon, with the
    // tooltip as their name.
    auto nav = [&](const char *nome, const QString &legenda, const QString &dica, QStyle::StandardPixmap icone) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), direita ? legenda : QString(), 1, this);
        b->setToolTip(dica);
        if (!direita)
            b->setIcon(style()->standardIcon(icone));
        connect(b, &QPushButton::clicked, this, &TFrmCadastroBase::NavegaClick);
        return b;
    };
    BtnPrimeiro = nav("BtnPrimeiro", QStringLiteral("&Primeiro"), QStringLiteral("Primeiro"), QStyle::SP_MediaSkipBackward);
    BtnAnterior = nav("BtnAnterior", QStringLiteral("&Anterior"), QStringLiteral("Anterior"), QStyle::SP_MediaSeekBackward);
    BtnProximo = nav("BtnProximo", QStringLiteral("P&róximo"), QStringLiteral("Próximo"), QStyle::SP_MediaSeekForward);
    BtnUltimo = nav("BtnUltimo", QStringLiteral("&Ultimo"), QStringLiteral("Ultimo"), QStyle::SP_MediaSkipForward);

    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2, this);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3, this);
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4, this);
    BtnCancelar = Form::botao(QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"), 5, this);
    BtnLocalizar = Form::botao(QStringLiteral("BtnLocalizar"), m_def.rotuloLocalizar, 6, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 7, this);
    // Print and help exist only when the definition asks for them, so code that uses these
    // pointers has to allow for null.
    if (m_def.imprimir)
        BtnImprimir = Form::botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), 8, this);
    if (m_def.ajuda)
        BtnAjuda = Form::botao(QStringLiteral("BtnAjuda"), QStringLiteral("Aju&da"), 0, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);

    connect(BtnNovo, &QPushButton::clicked, this, &TFrmCadastroBase::BtnNovoClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnGravarClick);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnEditarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnCancelarClick);
    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnLocalizarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnExcluirClick);
    if (BtnImprimir)
        connect(BtnImprimir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnImprimirClick);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnFecharClick);

    // In a dialog push buttons are auto-default, so Enter in a field would press one of them.
    // Turning that off leaves Enter to keyPressEvent. Buttons a register creates later are not
    // reached by this loop.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("DataAware", true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i)
        StatusBar1->addWidget(new QLabel(StatusBar1), 1);

    connect(m_tabela, &TabelaDados::linhaMudou, this, &TFrmCadastroBase::sincronizaGrade);
}

// Places the control in the current field grid, binds it to its column and records it in m_campos.
// With no current grid the control is only bound and recorded, and its place is up to the caller.
// The returned reference is for chaining the setup calls, such as obrigatorio or tamanho.
CampoCadastro &TFrmCadastroBase::adiciona(const QString &coluna, QWidget *controle, const QString &rotulo,
                                          bool comRotulo)
{
    QLabel *label = nullptr;
    if (m_camposAtuais) {
        if (comRotulo) {
            m_camposAtuais->add(rotulo, controle);
            label = m_camposAtuais->ultimoRotulo();
        } else {
            m_camposAtuais->sozinho(controle);
        }
    }
    m_tabela->vincula(coluna, controle, rotulo);
    m_campos.emplace_back(coluna, controle, label, rotulo);
    return m_campos.back();
}

CampoCadastro &TFrmCadastroBase::campo(const QString &coluna, const QString &nomeControle, const QString &rotulo)
{
    return adiciona(coluna, Form::edit(nomeControle, m_areaRegistro), rotulo, true);
}

CampoCadastro &TFrmCadastroBase::campoMemo(const QString &coluna, const QString &nomeControle, const QString &rotulo)
{
    auto *memo = new QPlainTextEdit(m_areaRegistro);
    memo->setObjectName(nomeControle);
    memo->setTabChangesFocus(true);
    return adiciona(coluna, memo, rotulo, true);
}

CampoCadastro &TFrmCadastroBase::campoLista(const QString &coluna, const QString &nomeControle,
                                            const QString &rotulo, const QStringList &itens)
{
    auto *combo = new QComboBox(m_areaRegistro);
    combo->setObjectName(nomeControle);
    combo->addItems(itens);
    return adiciona(coluna, combo, rotulo, true);
}

// The box carries its own text, so no label is placed beside it; the text still serves as the
// field's title in the grid. The two values stored as properties are the column contents for
// checked and unchecked.
CampoCadastro &TFrmCadastroBase::campoMarca(const QString &coluna, const QString &nomeControle, const QString &texto,
                                            const QString &marcado, const QString &desmarcado)
{
    auto *marca = new QCheckBox(texto, m_areaRegistro);
    marca->setObjectName(nomeControle);
    marca->setProperty("ValorMarcado", marcado);
    marca->setProperty("ValorDesmarcado", desmarcado);
    return adiciona(coluna, marca, texto, false);
}

// Only notes where the list comes from. carregaConsultas runs the query each time abreTabela is
// called, so the list is read afresh whenever the dialog is shown.
CampoCadastro &TFrmCadastroBase::campoConsulta(const QString &coluna, const QString &nomeControle,
                                               const QString &rotulo, const QString &tabela, const QString &chave,
                                               const QString &exibe)
{
    auto *combo = new QComboBox(m_areaRegistro);
    combo->setObjectName(nomeControle);
    combo->setProperty("Consulta", true);
    combo->setProperty("ConsultaTabela", tabela);
    combo->setProperty("ConsultaChave", chave);
    combo->setProperty("ConsultaExibe", exibe);
    return adiciona(coluna, combo, rotulo, true);
}

// For a control the register has placed itself: it gets no label and no cell in the field grid,
// but still takes part in the tab order, the required checks and the default grid columns.
CampoCadastro &TFrmCadastroBase::vincula(const QString &coluna, QWidget *controle, const QString &rotulo)
{
    m_tabela->vincula(coluna, controle, rotulo);
    m_campos.emplace_back(coluna, controle, nullptr, rotulo);
    return m_campos.back();
}

// Compares the column name exactly, case included, and returns null when no field has it.
CampoCadastro *TFrmCadastroBase::campoDe(const QString &coluna) const
{
    for (const CampoCadastro &c : m_campos)
        if (c.coluna() == coluna)
            return const_cast<CampoCadastro *>(&c);
    return nullptr;
}

// Without a column list of its own, the grid shows every declared field, in the order of
// declaration and under its label text.
QList<TFrmCadastroBase::ColunaGrade> TFrmCadastroBase::colunasGrade() const
{
    if (!m_colunasGrade.isEmpty())
        return m_colunasGrade;
    QList<ColunaGrade> l;
    for (const CampoCadastro &c : m_campos)
        l << ColunaGrade{c.coluna(), c.texto()};
    return l;
}

// Call it once, after the fields are declared: a field added later would miss the tab order set
// here, and a dialog cannot take a second layout. With no content given, the standard field area
// is used.
void TFrmCadastroBase::monta(QWidget *conteudo)
{
    if (!conteudo)
        conteudo = m_areaRegistro;
    else if (conteudo != m_areaRegistro && !conteudo->isAncestorOf(m_areaRegistro))
        m_areaRegistro->hide(); // the register laid its fields out elsewhere
    m_camposAtuais = &m_camposPadrao; // a register's own grid may not outlive its constructor
    const bool direita = m_def.painel == Painel::Direita;

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(conteudo);
    esquerda->addWidget(DBGrid1, 1);

    QList<QWidget *> ordemBotoes;
    if (direita) {
        QWidget *painel = Form::painelBotoes(QStringLiteral("PnlBotoes"), true,
                                             {BtnNovo, BtnExcluir, BtnEditar, BtnLocalizar, BtnPrimeiro, BtnAnterior,
                                              BtnProximo, BtnUltimo, BtnCancelar, BtnGravar, BtnImprimir, BtnAjuda,
                                              BtnFechar},
                                             this);
        auto *corpo = new QHBoxLayout;
        corpo->addLayout(esquerda, 1);
        corpo->addWidget(painel);
        auto *box = new QVBoxLayout(this);
        box->addLayout(corpo, 1);
        box->addWidget(StatusBar1);
        ordemBotoes = {BtnNovo, BtnExcluir, BtnEditar, BtnLocalizar, BtnPrimeiro, BtnAnterior, BtnProximo,
                       BtnUltimo, BtnCancelar, BtnGravar, BtnImprimir, BtnAjuda, BtnFechar};
    } else {
        QWidget *navegacao = Form::painelBotoes(QStringLiteral("PnlNavegacao"), false,
                                                {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}, this);
        auto *botoes = new QHBoxLayout;
        botoes->addWidget(navegacao);
        botoes->addSpacing(12);
        for (QPushButton *b : {BtnNovo, BtnGravar, BtnEditar, BtnCancelar, BtnLocalizar, BtnExcluir, BtnImprimir,
                               BtnAjuda})
            if (b)
                botoes->addWidget(b);
        botoes->addStretch(1);
        botoes->addWidget(BtnFechar);
        auto *box = new QVBoxLayout(this);
        box->addLayout(esquerda, 1);
        box->addLayout(botoes);
        box->addWidget(StatusBar1);
        ordemBotoes = {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, BtnNovo, BtnGravar, BtnEditar,
                       BtnCancelar, BtnLocalizar, BtnExcluir, BtnImprimir, BtnAjuda, BtnFechar};
    }
    // Tab order: the fields as declared, the grid, the buttons.
    QWidget *anterior = nullptr;
    // Links each widget to the one before it and skips null entries, so an absent print or help
    // button does not break the chain.
    auto encadeia = [&](QWidget *w) {
        if (!w)
            return;
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    };
    for (const CampoCadastro &c : m_campos)
        encadeia(c.controle());
    encadeia(DBGrid1);
    for (QWidget *b : ordemBotoes)
        encadeia(b);

    resize(direita ? 760 : 720, 480);
}

// Fills the lookup lists, opens the table and brings the grid to its row. During an edit it
// returns true before reopening, so what is being typed is not lost. The grid is set up only after
// the first successful opening, because it takes its columns from the table's model.
bool TFrmCadastroBase::abreTabela()
{
    carregaConsultas();
    QString erro;
    if (m_tabela->emEdicao())
        return true;
    if (!m_tabela->abre(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    if (!m_gradePronta)
        configuraGrade();
    sincronizaGrade(m_tabela->linha());
    return true;
}

// Hides every column of the model and then shows the listed ones in the listed order. A listed
// name the table lacks is skipped and takes up no position.
void TFrmCadastroBase::configuraGrade()
{
    QSqlTableModel *modelo = m_tabela->modelo();
    DBGrid1->setModel(modelo);
    const QSqlRecord rec = modelo->record();
    for (int c = 0; c < rec.count(); ++c)
        DBGrid1->setColumnHidden(c, true);
    QHeaderView *h = DBGrid1->horizontalHeader();
    int visual = 0;
    for (const ColunaGrade &col : colunasGrade()) {
        const int c = rec.indexOf(col.first);
        if (c < 0)
            continue;
        DBGrid1->setColumnHidden(c, false);
        modelo->setHeaderData(c, Qt::Horizontal, col.second);
        // moveSection works with visual positions, which shift after each move, so the position is
        // looked up again every time. With columns A, B, C and the list C, A: C goes from 2 to 0,
        // giving C, A, B; A is then already at 1 and stays there, and B remains hidden.
        h->moveSection(h->visualIndex(c), visual++);
    }
    // setModel gives the view a new selection model, so this connection has to come after it.
    // Changes made by sincronizaGrade are ignored, and so is a click on another row during an
    // edit; only a row picked while browsing moves the table.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (m_sincronizando || !atual.isValid() || !m_tabela->navegando())
                    return;
                m_tabela->vaiPara(atual.row());
            });
    ajustaTamanhos();
    m_gradePronta = true;
}

void TFrmCadastroBase::ajustaTamanhos()
{
    // Line edits take at most the characters their column holds (the
    // database keeps text as UTF8: four bytes a character).
    const QSqlRecord rec = m_tabela->modelo()->record();
    for (const CampoCadastro &c : m_campos) {
        auto *e = qobject_cast<QLineEdit *>(c.controle());
        if (!e || c.tamanhoDefinido())
            continue;
        const int i = rec.indexOf(c.coluna());
        if (i < 0)
            continue;
        const QSqlField f = rec.field(i);
        // A length of 160 allows 40 characters. A length of 3 would divide to 0 and block typing,
        // so there the length itself is the limit.
        if (f.metaType().id() == QMetaType::QString && f.length() > 0)
            e->setMaxLength(f.length() / 4 > 0 ? int(f.length() / 4) : int(f.length()));
    }
}

void TFrmCadastroBase::carregaConsultas()
{
    // Table and column names cannot be bound as query parameters and go into the SQL as text. Only
    // plain upper-case names pass; a lookup with any other name is skipped and its list stays as
    // it was.
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    for (const CampoCadastro &c : m_campos) {
        auto *combo = qobject_cast<QComboBox *>(c.controle());
        if (!combo || !combo->property("Consulta").toBool())
            continue;
        const QString tabela = combo->property("ConsultaTabela").toString();
        const QString chave = combo->property("ConsultaChave").toString();
        const QString exibe = combo->property("ConsultaExibe").toString();
        if (!nomeValido.match(tabela).hasMatch() || !nomeValido.match(chave).hasMatch()
            || !nomeValido.match(exibe).hasMatch())
            continue;
        QSqlQuery q(DM->IBDatabase1());
        if (!q.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2").arg(chave, exibe, tabela)))
            continue;
        // Clearing the list loses the selection, so the selected key is kept and looked up again.
        // If its row has gone, findData gives -1 and nothing is selected. With no earlier
        // selection -1 is set on purpose, because a combo box selects its first item as soon as
        // one is added.
        const QVariant atual = combo->currentData();
        combo->clear();
        while (q.next())
            combo->addItem(q.value(1).toString(), q.value(0));
        combo->setCurrentIndex(atual.isValid() ? combo->findData(atual) : -1);
    }
}

// Brings the grid to the table's row; a negative row means there is none. The flag is raised
// around the change because selecting a row fires currentRowChanged, which would otherwise send
// the table to that row again.
void TFrmCadastroBase::sincronizaGrade(int linha)
{
    if (!m_gradePronta)
        return;
    m_sincronizando = true;
    if (linha >= 0) {
        DBGrid1->selectRow(linha);
        DBGrid1->scrollTo(DBGrid1->model()->index(linha, 0));
    } else {
        DBGrid1->clearSelection();
    }
    m_sincronizando = false;
}

bool TFrmCadastroBase::permitido(int tagBotao) const
{
    return VerificaPermissaoBotao(tagOf(this), tagBotao);
}

// Returns true when the action has to stop, after telling the user to save first. Handlers test
// permitido before it with ||, so a user without permission does not get this message as well.
bool TFrmCadastroBase::recusaEmEdicao()
{
    if (!m_tabela->emEdicao())
        return false;
    Dialogs::show(Mensagens::GraveAntes, QString(), this);
    return true;
}

// A field marked with foco wins even if an editable one comes before it. Otherwise the first
// enabled field that accepts focus and is not a read-only line edit is taken. Callers free the
// fields first, since disabled ones are passed over.
void TFrmCadastroBase::focaPrimeiroCampo()
{
    QWidget *primeiro = nullptr;
    for (const CampoCadastro &c : m_campos) {
        QWidget *w = c.controle();
        const auto *e = qobject_cast<const QLineEdit *>(w);
        const bool editavel = w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !(e && e->isReadOnly());
        if (c.ehFoco()) {
            primeiro = w;
            break;
        }
        if (!primeiro && editavel)
            primeiro = w;
    }
    if (primeiro)
        primeiro->setFocus();
}

// Runs each time the dialog is shown. A record still in edit keeps its fields free; otherwise they
// are locked for browsing.
void TFrmCadastroBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (abreTabela() && !m_tabela->emEdicao())
        BloqueiaCampos(this);
}

void TFrmCadastroBase::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Auto-default is off, so Enter has to press the focused button here. This comes before
        // enterComoTab, or Enter would only move on from a button.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            return;
        }
        if (m_def.enterComoTab) {
            focusNextChild();
            return;
        }
    }
    QPushButton *alvo = nullptr;
    // The same key can mean different things in different sets: F12 saves in Simples but starts a
    // new record in F12F2F9.
    switch (m_def.teclas) {
    case Teclas::Simples:
        alvo = k == Qt::Key_F9    ? BtnNovo
               : k == Qt::Key_F10 ? BtnEditar
               : k == Qt::Key_F11 ? BtnCancelar
               : k == Qt::Key_F12 ? BtnGravar
               : k == Qt::Key_F3  ? BtnLocalizar
                                  : nullptr;
        break;
    case Teclas::F2F3F6:
        alvo = k == Qt::Key_F2 ? BtnGravar : k == Qt::Key_F3 ? BtnLocalizar : k == Qt::Key_F6 ? BtnNovo : nullptr;
        break;
    case Teclas::F12F2F9:
        alvo = k == Qt::Key_F12 ? BtnNovo : k == Qt::Key_F2 ? BtnGravar : k == Qt::Key_F9 ? BtnFechar : nullptr;
        break;
    case Teclas::Nenhuma: break;
    }
    if (alvo) {
        // A shortcut whose button is hidden or disabled is still consumed, so it does nothing
        // instead of reaching QDialog.
        if (alvo->isVisible() && alvo->isEnabled())
            alvo->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the buttons ---------------------------------------------------------------

void TFrmCadastroBase::NavegaClick()
{
    // One slot serves all four buttons, and sender() tells NavegaRegistros which was pressed. It
    // therefore works only when called through their clicked signal.
    QObject *clicado = sender();
    if (!permitido(1))
        return;
    NavegaRegistros(*m_tabela, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, clicado);
}

// Finds the key and the defaults before inserting, so a failure in either leaves the table
// browsing. The fields are freed only once the record exists and is filled.
void TFrmCadastroBase::BtnNovoClick()
{
    if (!permitido(tagOf(BtnNovo)) || recusaEmEdicao())
        return;
    if (!m_tabela->aberta() && !abreTabela())
        return;
    // The table's own defaults (and its key, where the table has a rule of
    // its own) come from the one place every "new" uses.
    QVariantMap padroes;
    try {
        padroes = NovoRegistro::Padroes(m_def.tabela);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    QString erro;
    // take removes the key from the defaults, so the loop below does not set it a second time.
    // Tables whose defaults bring no key get the next code from ProximoCodigoMax, which also
    // supplies the error text shown below.
    const QVariant chave = padroes.contains(m_def.chave.toUpper()) ? padroes.take(m_def.chave.toUpper())
                                                                   : ProximoCodigoMax(m_def.tabela, m_def.chave, &erro);
    if (!chave.isValid()) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    if (!m_tabela->insere(chave))
        return;
    for (auto it = padroes.cbegin(); it != padroes.cend(); ++it)
        m_tabela->setValor(it.key(), it.value());
    // Runs after the defaults are set, so a register can build on them or replace them.
    novoRegistro();
    LiberaCampos(this);
    focaPrimeiroCampo();
}

// With a record already in edit, this only frees the fields and sets the focus again.
void TFrmCadastroBase::BtnEditarClick()
{
    if (!permitido(tagOf(BtnEditar)))
        return;
    if (!m_tabela->emEdicao()) {
        if (m_tabela->vazia()) {
            Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
            return;
        }
        m_tabela->edita();
    }
    LiberaCampos(this);
    focaPrimeiroCampo();
}

// The order matters: the controls are copied into the table first, because the required checks
// read the table's values; antesDeGravar then sees a complete record, and grava comes last.
void TFrmCadastroBase::BtnGravarClick()
{
    if (!permitido(tagOf(BtnGravar)))
        return;
    if (!m_tabela->aberta())
        return;
    if (m_tabela->navegando() && m_tabela->vazia()) {
        Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
        return;
    }
    // Saving while browsing saves the current row as it is.
    const bool eraNavegacao = m_tabela->navegando();
    if (eraNavegacao)
        m_tabela->edita();
    // Ends a save that cannot go on. If it began from browsing, the edit opened just above is
    // undone and the fields are locked again. If the user was editing, the typed values stay and
    // the focus goes to the field at fault.
    auto desiste = [&](const QString &mensagem, QWidget *controle) {
        if (!mensagem.isEmpty())
            Dialogs::show(mensagem, QString(), this);
        if (eraNavegacao) {
            m_tabela->cancela();
            BloqueiaCampos(this);
        } else if (controle) {
            controle->setFocus();
        }
    };
    QString mensagem;
    QWidget *invalido = nullptr;
    if (!m_tabela->aplicaControles(&mensagem, &invalido)) {
        desiste(mensagem, invalido);
        return;
    }
    for (const CampoCadastro &c : m_campos) {
        if (c.mensagemObrigatorio().isEmpty())
            continue;
        const QVariant v = m_tabela->valor(c.coluna());
        // A text of blanks only counts as empty, so "   " does not satisfy a required field.
        if (v.isNull() || v.toString().trimmed().isEmpty()) {
            desiste(c.mensagemObrigatorio(), c.controle());
            return;
        }
    }
    if (!antesDeGravar()) {
        desiste(QString(), nullptr);
        return;
    }
    switch (m_tabela->grava(&mensagem, &invalido)) {
    case TabelaDados::Resultado::Gravado:
        Dialogs::show(m_def.mensagemGravado, QString(), this);
        BloqueiaCampos(this);
        BtnNovo->setFocus();
        // Runs last, after the message, the locking and the focus change, so what a register does
        // here is not overridden by them.
        depoisDeGravar();
        return;
    case TabelaDados::Resultado::ChaveDuplicada: Dialogs::warning(mensagem, QString(), this); return;
    case TabelaDados::Resultado::SemRegistro:
    case TabelaDados::Resultado::CampoInvalido: desiste(mensagem, invalido); return;
    case TabelaDados::Resultado::Erro:
        Dialogs::error(mensagem, QString(), this);
        // A user who was editing keeps the typed values and can try again; an edit opened only for
        // this save is undone.
        if (eraNavegacao) {
            m_tabela->cancela();
            BloqueiaCampos(this);
        }
        return;
    }
}

void TFrmCadastroBase::BtnCancelarClick()
{
    if (!permitido(tagOf(BtnCancelar)))
        return;
    m_tabela->cancela();
    BloqueiaCampos(this);
}

void TFrmCadastroBase::BtnLocalizarClick()
{
    if (!permitido(tagOf(BtnLocalizar)) || recusaEmEdicao())
        return;
    localiza();
}

// The search column is the field marked with nome, or else the first field that is not the key. If
// the key is the only field, the name is passed on empty.
void TFrmCadastroBase::localiza()
{
    QString campoNome;
    for (const CampoCadastro &c : m_campos)
        if (c.ehNome())
            campoNome = c.coluna();
    if (campoNome.isEmpty())
        for (const CampoCadastro &c : m_campos)
            if (c.coluna() != m_def.chave) {
                campoNome = c.coluna();
                break;
            }
    PesquisaRegistro(m_def.chave, campoNome, *m_tabela);
}

void TFrmCadastroBase::BtnExcluirClick()
{
    // This hook comes before the permission, editing and empty-table tests, so a register's
    // version cannot count on any of them having passed.
    if (!antesDeExcluir())
        return;
    if (!permitido(tagOf(BtnExcluir)) || recusaEmEdicao())
        return;
    if (!m_tabela->aberta() || m_tabela->vazia())
        return;
    if (!Dialogs::ask(m_def.perguntaExcluir, m_def.tituloExcluir, true, this))
        return;
    QString erro;
    if (!m_tabela->exclui(&erro))
        Dialogs::error(erro, QString(), this);
    // Locks the fields whether or not the deletion worked, since no edit is open at this point.
    BloqueiaCampos(this);
}

void TFrmCadastroBase::BtnImprimirClick()
{
    // Permission to print is tested only when the definition asks for it with verificaImprimir. An
    // open edit stops printing either way.
    if (!BtnImprimir || (m_def.verificaImprimir && !permitido(tagOf(BtnImprimir))) || recusaEmEdicao())
        return;
    imprime();
}

// Does nothing when no listing has been set for the register.
void TFrmCadastroBase::imprime()
{
    if (m_listagem)
        m_listagem(*this);
}

void TFrmCadastroBase::BtnFecharClick()
{
    // close() goes through closeEvent, so a register that handles that event can still refuse to
    // close.
    close();
}
