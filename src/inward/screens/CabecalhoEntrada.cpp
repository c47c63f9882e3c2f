/*
 * Builds and runs the header group of a goods-inward note and, in a second class, the read-only
 * group of its totals. The edits come from the caller's field factory, tied to column names; the
 * lists are made here, so a choice in one leaves through definido with its column and value, and
 * mostra brings the note's values back into them. The caller passes on focus and search events:
 * entra gives hints and defaults, sai checks what was typed, pesquisa opens a search.
 * carregaListas has to fill the lists before a code can be selected or a CFOP accepted.
 */
#include "inward/screens/CabecalhoEntrada.h"
#include "inward/screens/TelaEntrada.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Documento.h"
#include "core/Sessao.h"
#include "inward/logic/EntradaMercadoria.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace TelaEntrada;

// Creates the fields, connects the lists and lays them out. `area` ends up as a child of this
// group. `mensagem` is the caller's hint label, which entra and sai write to, so it must outlive
// the group's use. `valor` reads the note's present value of a column; sai uses it to put back a
// supplier code that was refused.
CabecalhoEntrada::CabecalhoEntrada(QWidget *area, const FabricaCampo &campo, QLabel *mensagem,
                                   std::function<QVariant(const QString &)> valor, QWidget *parent)
    : QGroupBox(QStringLiteral("Entrada"), parent), m_mensagem(mensagem), m_valor(std::move(valor))
{
    setObjectName(QStringLiteral("GroupBoxEntrada"));
    // Header fields through the document base (typed values checked against
    // their columns).
    DBEdit2 = campo(QStringLiteral("CODENTRADA"), QStringLiteral("DBEdit2"), QStringLiteral("Controle")).somenteLeitura().edit;
    DBEdit2->setToolTip(QStringLiteral("Controle Automático"));
    DBEdit3 = campo(QStringLiteral("DATA"), QStringLiteral("DBEdit3"), QStringLiteral("Data Emissão")).edit;
    DBEditCodVendedor =
        campo(QStringLiteral("ENTRADA_SAIDA"), QStringLiteral("DBEditCodVendedor"), QStringLiteral("Data Entrada")).edit;
    DBEditFornecedor =
        campo(QStringLiteral("CODFORNCEC"), QStringLiteral("DBEditFornecedor"), QStringLiteral("Código Fornc.")).edit;
    DBEdit6 = campo(QStringLiteral("CODVENDA"), QStringLiteral("DBEdit6"), QStringLiteral("Cod. de Pagto")).edit;
    DBEdit11 = campo(QStringLiteral("NUM_DOC"), QStringLiteral("DBEdit11"), QStringLiteral("Documento")).edit;
    DBEdit11->setToolTip(QStringLiteral("Informe Número da Nota Fiscal de Entrada, padrão numérico"));
    DBEditCFOP = campo(QStringLiteral("CFOP"), QStringLiteral("DBEditCFOP"), QStringLiteral("CFOP (Natureza Operação)")).edit;
    DBEditValorFrete =
        campo(QStringLiteral("VALORFRETE"), QStringLiteral("DBEditValorFrete"), QStringLiteral("Valor Frete")).decimais(2).edit;
    DBEdit9 = campo(QStringLiteral("PORCEN_FRETE"), QStringLiteral("DBEdit9"), QStringLiteral("Indice Frete Compra %")).edit;
    DBEdit12 = campo(QStringLiteral("DTPRIPARCELA"), QStringLiteral("DBEdit12"), QStringLiteral("Data 1° Vencimento")).edit;
    DBE_Chave_Acesso = campo(QStringLiteral("EM_CHAVEACESSO_NF"), QStringLiteral("DBE_Chave_Acesso"),
                             QStringLiteral("Chave de Acesso NFe"))
                           .edit;
    DBE_Chave_Acesso->setMaxLength(45);
    DBE_Serie_NF = campo(QStringLiteral("EM_SERIE_NF"), QStringLiteral("DBE_Serie_NF"), QStringLiteral("Série NF (2 Cha)")).edit;
    DB_Modelo_NF = campo(QStringLiteral("EM_MODELO_NF"), QStringLiteral("DB_Modelo_NF"), QStringLiteral("Modelo NF (3 Cha)")).edit;
    Form::maiusculas(DBE_Serie_NF);
    Form::maiusculas(DB_Modelo_NF);
    // The lists made here start empty and get their rows in carregaListas; DBComboBox1 is the
    // exception, with its fixed texts added a few lines below.
    auto combo = [this](const char *nome) { return Form::lista(QString::fromLatin1(nome), 12, this); };
    DBLookupFilial = combo("DBLookupFilial");
    DBLookupFornecedor = combo("DBLookupFornecedor");
    DBLookupTransPortadora = combo("DBLookupTransPortadora");
    DBLookupComboBox3 = combo("DBLookupComboBox3");
    DBLookupComboBox4 = combo("DBLookupComboBox4");
    DBComboBox1 = combo("DBComboBox1");
    DBComboBox1->addItems(EntradaMercadoria::Tipos());
    DBComboBox1->setToolTip(QStringLiteral("ENTRADA PROVINIENTE DE LANÇAMENTO DE NF. OU INVENTÁRIO "));
    DBLookupComboBox1 = combo("DBLookupComboBox1");

    // QComboBox::activated fires for a choice by the user and not for setCurrentIndex, so filling
    // the lists from a stored note in mostra sends no definido. The keys are kept as text, hence
    // the toInt before a numeric column is announced.
    connect(DBLookupFilial, &QComboBox::activated, this,
            [this] { emit definido(QStringLiteral("CODEMPRESA"), DBLookupFilial->currentData().toInt()); });
    // A supplier has two faces, the code edit and the list. Choosing in the list has to write the
    // code too, or the edit would go on showing the previous supplier; sai does the same in the
    // other direction.
    connect(DBLookupFornecedor, &QComboBox::activated, this, [this] {
        emit definido(QStringLiteral("CODFORNCEC"), DBLookupFornecedor->currentData().toInt());
        DBEditFornecedor->setText(DBLookupFornecedor->currentData().toString());
    });
    // definido goes out before transportadoraMudou, so that whoever recalculates on the second
    // signal can already find the new carrier in the note. pesquisaTransportadora keeps the same
    // order.
    connect(DBLookupTransPortadora, &QComboBox::activated, this, [this] {
        emit definido(QStringLiteral("CODTRANSPORT"), DBLookupTransPortadora->currentData().toInt());
        emit transportadoraMudou();
    });
    connect(DBLookupComboBox3, &QComboBox::activated, this, [this] {
        emit definido(QStringLiteral("CODDOCUMENTO"), DBLookupComboBox3->currentData().toInt());
        emit transacaoMudou();
    });
    connect(DBLookupComboBox4, &QComboBox::activated, this, [this] {
        emit definido(QStringLiteral("CODVENDA"), DBLookupComboBox4->currentData().toInt());
        DBEdit6->setText(DBLookupComboBox4->currentData().toString());
    });
    connect(DBComboBox1, &QComboBox::activated, this,
            [this] { emit definido(QStringLiteral("STATUS"), DBComboBox1->currentText()); });
    // The CFOP travels as text, unlike the other keys in these lists, which are sent as integers.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        emit definido(QStringLiteral("CFOP"), DBLookupComboBox1->currentData().toString());
        DBEditCFOP->setText(DBLookupComboBox1->currentData().toString());
    });

    // Comes after all the fields exist, because monta places each of them in the grid and a null
    // pointer there would crash.
    monta(area);
    // Tab and mouse pass over the control number and the freight value. Both are also left out of
    // habilita and ordem, so they are shown in the header but not visited or switched there.
    for (QWidget *w : {DBEdit2, DBEditValorFrete})
        w->setFocusPolicy(Qt::NoFocus);
}

// Lays the fields out in three logical columns, each a label and a widget, hence six grid columns.
// Fields flow from left to right in the order of the poe calls, so moving one call shifts those
// after it.
void CabecalhoEntrada::monta(QWidget *area)
{
    // Taking `area` as a child brings the widgets made inside it along, which is what lets contem
    // recognise them through isAncestorOf.
    area->setParent(this);
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    int linha = 0, col = 0;
    auto poe = [&](const QString &rotulo, QWidget *w, int span = 1) {
        // A field that no longer fits starts a new row. After "Tipo" col is 3, so the supplier
        // with span 2 gives 3 + 2 > 3 and goes to the next row at col 0; its widget covers 2 * 2 -
        // 1 = 3 grid columns (1 to 3). "Documento" then takes col 2, which is grid columns 4 and
        // 5.
        if (col + span > 3) {
            ++linha;
            col = 0;
        }
        g->addWidget(Form::rotulo(rotulo, area), linha, col * 2);
        g->addWidget(w, linha, col * 2 + 1, 1, span * 2 - 1);
        col += span;
    };
    // Puts a code edit and its list in one grid cell; the stretch of 1 gives the spare width to
    // the list, while the edit keeps to the maximum set below.
    auto dupla = [&](QWidget *a, QWidget *b) {
        auto *w = new QWidget(area);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b, 1);
        return w;
    };
    DBEdit2->setMaximumWidth(90);
    DBEditFornecedor->setMaximumWidth(60);
    DBEdit6->setMaximumWidth(40);
    DBEditCFOP->setMaximumWidth(50);
    // Measured in the edit's own font, so a date of ten characters fits with one digit to spare at
    // any font size.
    for (QLineEdit *e : {DBEdit3, DBEditCodVendedor, DBEdit12})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    poe(QStringLiteral("Controle"), DBEdit2);
    poe(QStringLiteral("Empresa/Filial"), DBLookupFilial);
    poe(QStringLiteral("Data Emissão"), DBEdit3);
    poe(QStringLiteral("Data Entrada"), DBEditCodVendedor);
    poe(QStringLiteral("Data 1° Vencimento"), DBEdit12);
    poe(QStringLiteral("Tipo"), DBComboBox1);
    poe(QStringLiteral("Código Fornc. / Nome"), dupla(DBEditFornecedor, DBLookupFornecedor), 2);
    poe(QStringLiteral("Documento"), DBEdit11);
    poe(QStringLiteral("Nome Transportadora"), DBLookupTransPortadora, 2);
    poe(QStringLiteral("Valor Frete"), DBEditValorFrete);
    poe(QStringLiteral("Tipo de venda/ Transação"), DBLookupComboBox3, 2);
    poe(QStringLiteral("Indice Frete Compra %"), DBEdit9);
    poe(QStringLiteral("Cod. de Pagto / Tipo"), dupla(DBEdit6, DBLookupComboBox4), 2);
    poe(QStringLiteral("Série NF (2 Cha)"), DBE_Serie_NF);
    poe(QStringLiteral("CFOP (Natureza Operação)"), dupla(DBEditCFOP, DBLookupComboBox1), 2);
    poe(QStringLiteral("Modelo NF (3 Cha)"), DB_Modelo_NF);
    poe(QStringLiteral("Chave de Acesso NFe"), DBE_Chave_Acesso, 3);
    // Only the widget columns 1, 3 and 5 grow with the window; the label columns 0, 2 and 4 keep
    // the width of their texts.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    (new QVBoxLayout(this))->addWidget(area);
}

// Fills the six database lists in one go. Besides the first load, pesquisaFornecedor calls it when
// the chosen supplier is not in the list yet.
void CabecalhoEntrada::carregaListas()
{
    // The keys kept as text, so that a code of any numeric type finds them.
    using ListaConsulta::liga;
    // With text keys, a direct findData has to be given text as well: pesquisaFornecedor converts
    // the code with QString::number, and sai passes the CFOP as typed.
    const ListaConsulta::Opcoes o{.chave = ListaConsulta::Chave::Texto};
    ListaConsulta::atualiza({liga(DBLookupFilial, Listas::empresas(), o),
                             liga(DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o),
                             liga(DBLookupTransPortadora, Listas::transportadoras(), o),
                             liga(DBLookupComboBox3, Listas::transacoesDeEntrada(), o),
                             liga(DBLookupComboBox4, Listas::tiposVenda(Listas::Ordem::Codigo), o),
                             liga(DBLookupComboBox1, Listas::cfops(QStringLiteral("E")), o)},
                            nullptr);
}

// Sets the lists from the note and leaves the edits untouched. Needs carregaListas to have run,
// since a key can only be selected among rows already loaded. CFOP and status are taken from the
// typed note, the other keys straight from the document's columns.
void CabecalhoEntrada::mostra(const Documento &d)
{
    const EntradaMercadoria::Nota n = EntradaMercadoria::notaDe(d);
    selecionaDado(DBLookupFilial, d.valor(QStringLiteral("CODEMPRESA")));
    selecionaDado(DBLookupFornecedor, d.valor(QStringLiteral("CODFORNCEC")));
    selecionaDado(DBLookupTransPortadora, d.valor(QStringLiteral("CODTRANSPORT")));
    selecionaDado(DBLookupComboBox3, d.valor(QStringLiteral("CODDOCUMENTO")));
    selecionaDado(DBLookupComboBox4, d.valor(QStringLiteral("CODVENDA")));
    selecionaDado(DBLookupComboBox1, n.cfop);
    // A status that is not among the fixed texts makes findText return -1, which leaves the list
    // with nothing selected; the note itself is not changed by that.
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(n.status));
}

// Switches the header between editing and looking. The flag matters beyond the enabled state:
// entra proposes a CFOP only while it is set, so that walking through a stored note does not
// change it.
void CabecalhoEntrada::habilita(bool sim)
{
    m_editando = sim;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBLookupFilial, DBEdit3, DBEditCodVendedor, DBEditFornecedor, DBLookupFornecedor, DBLookupTransPortadora,
             DBLookupComboBox3, DBEdit6, DBLookupComboBox4, DBComboBox1, DBEdit11, DBEditCFOP, DBLookupComboBox1,
             DBEdit9, DBEdit12, DBE_Chave_Acesso, DBE_Serie_NF, DB_Modelo_NF})
        w->setEnabled(sim);
}

// The order of the fields, which is not that of the grid: DBEdit12 stands in the second row but
// comes fifteenth here. It holds the same 18 widgets as habilita, so a field added to one list
// belongs in the other too.
QList<QWidget *> CabecalhoEntrada::ordem() const
{
    return {DBLookupFilial, DBEdit3,     DBEditCodVendedor, DBEditFornecedor,  DBLookupFornecedor, DBLookupTransPortadora,
            DBLookupComboBox3, DBEdit6, DBLookupComboBox4, DBComboBox1,       DBEdit11,           DBEditCFOP,
            DBLookupComboBox1, DBEdit9, DBEdit12,          DBE_Serie_NF,      DBE_Chave_Acesso,   DB_Modelo_NF};
}

// True for a widget at any depth, so the edits and lists wrapped by dupla count as part of the
// header. A null pointer gives false.
bool CabecalhoEntrada::contem(const QObject *w) const
{
    return w && isAncestorOf(qobject_cast<const QWidget *>(w));
}

// Checks before saving, with one warning at a time: the order of the table decides which. With
// both supplier and payment type missing, only the supplier is reported, and the payment type
// comes up at the next attempt. A missing supplier sends the cursor to the code edit, not to the
// list that was tested.
bool CabecalhoEntrada::verificaParaGravar()
{
    const std::pair<bool, std::pair<QString, QWidget *>> faltas[] = {
        {vazio(DBLookupFornecedor), {QStringLiteral("Fornecedor deve ser informado!!"), DBEditFornecedor}},
        {vazio(DBLookupTransPortadora), {QStringLiteral("Transportadora deve ser informada!!"), DBLookupTransPortadora}},
        {DBEdit6->text().trimmed().isEmpty(), {QStringLiteral("Tipo de pagamento deve ser informado!!"), DBEdit6}}};
    for (const auto &[falta, aviso] : faltas)
        if (falta) {
            avisa(aviso.first);
            foca(aviso.second);
            return false;
        }
    return true;
}

void CabecalhoEntrada::avisa(const QString &m)
{
    Dialogs::warning(m, QString(), this);
}

// Opens the search that belongs to `w`. True means that the widget has a search, even if the user
// cancelled it; false leaves the event to the caller.
bool CabecalhoEntrada::pesquisa(QWidget *w)
{
    if (w == DBEditFornecedor || w == DBLookupFornecedor)
        pesquisaFornecedor();
    else if (w == DBLookupTransPortadora)
        pesquisaTransportadora();
    else
        return false;
    return true;
}

// Puts a supplier into the note, the code edit and the list together. The code is not checked
// here: pesquisaFornecedor first makes sure that the list has it.
void CabecalhoEntrada::escolheFornecedor(int controle)
{
    emit definido(QStringLiteral("CODFORNCEC"), controle);
    DBEditFornecedor->setText(QString::number(controle));
    selecionaDado(DBLookupFornecedor, controle);
}

// Reacts to a field receiving the focus, mostly with a hint in the message label. Two fields do
// more: the supplier code and the transaction emit signals, and the CFOP gets a default.
void CabecalhoEntrada::entra(QWidget *w)
{
    if (w == DBEditFornecedor) {
        emit fornecedorEntrado();
        m_mensagem->setText(DicaFornecedor);
    } else if (w == DBLookupFornecedor) {
        m_mensagem->setText(DicaFornecedor);
    } else if (w == DBLookupTransPortadora) {
        m_mensagem->setText(QStringLiteral("Para localizar transportadora pressione F8"));
    } else if (w == DBLookupComboBox3) {
        // Sent on entering as well as on choosing and on leaving the list, so a receiver must bear
        // repeated signals for an unchanged transaction.
        emit transacaoMudou();
    } else if (w == DBEdit11) {
        m_mensagem->setText(QStringLiteral("Informe o Número Nota Fiscal de Entrada, padrão numérico"));
    } else if (w == DBEditCFOP && m_editando) {
        // Proposes a CFOP for an empty field and corrects the default by the supplier's state. For
        // a shop in SP and a supplier in MG, an empty field becomes 1102 and then 2102; with both
        // in SP it stays 1102. A 1102 typed by the user is treated like the default, while any
        // other code is left as it is.
        QString cfop = DBEditCFOP->text().trimmed();
        if (cfop.isEmpty())
            cfop = QStringLiteral("1102");
        // Another state's supplier: the interstate purchase, while the CFOP
        // is still the default one.
        if (cfop == QLatin1String("1102") && !vazio(DBLookupFornecedor)) {
            // cfop is captured by reference and assigned in the last step, so a read that does not
            // get that far leaves 1102 standing.
            Tela::executa(this, [&] {
                const auto f = EntradaMercadoria::LeFornecedor(DM->IBDatabase1(), DBLookupFornecedor->currentData().toInt());
                const QString uf = EntradaMercadoria::EstadoDaLoja(DM->IBDatabase1(),
                                                                   DM->parametro(QStringLiteral("CIDADE")).toString(),
                                                                   sessao().EditCoEmpresa.trimmed().toInt());
                // Both states must be known before they are compared; a missing supplier or an
                // empty state on either side keeps the default. Case does not count: "sp" equals
                // "SP".
                if (f && !f->estado.isEmpty() && !uf.isEmpty() && f->estado.compare(uf, Qt::CaseInsensitive) != 0)
                    cfop = QStringLiteral("2102");
            });
        }
        // Writes and announces the code only if it differs from the field's text, so entering a
        // field that already holds the right CFOP leaves the note alone. The comparison uses the
        // untrimmed text, so a code with stray spaces is rewritten without them.
        if (cfop != DBEditCFOP->text()) {
            DBEditCFOP->setText(cfop);
            emit definido(QStringLiteral("CFOP"), cfop);
            selecionaDado(DBLookupComboBox1, cfop);
        }
    } else if (w == DBE_Serie_NF) {
        m_mensagem->setText(QStringLiteral("Informe a série da N.F, está apresentado no corpo da nota.(Padrão 2 cha)"));
    } else if (w == DB_Modelo_NF) {
        m_mensagem->setText(QStringLiteral("Informe o modelo da N.F, está apresentado no corpo da nota.(Padrão 3 cha)"));
    } else if (w == DBE_Chave_Acesso) {
        m_mensagem->setText(QStringLiteral("Informe a chave de acesso da NFe, campo obrigatório para DANFE"));
    }
}

// Checks a field as the focus leaves it. False is a refusal in which this method has not moved the
// cursor or repaired the value. True covers accepted values, but also refusals already dealt with
// here, by restoring the old code or by sending the focus elsewhere; it does not mean that the
// field is valid.
bool CabecalhoEntrada::sai(QWidget *w)
{
    if (w == DBEditFornecedor) {
        const QString t = DBEditFornecedor->text().trimmed();
        // An empty code passes without a word; the missing supplier is reported on leaving the
        // list, before an item and before saving.
        if (t.isEmpty())
            return true;
        // Text that is not a whole number, such as "12x", and the code 0 skip the database read. f
        // then stays empty and they end in the same warning as a code that does not exist.
        bool ok = false;
        const int cod = t.toInt(&ok);
        std::optional<EntradaMercadoria::Fornecedor> f;
        Tela::executa(this, [&] {
            if (ok && cod != 0)
                f = EntradaMercadoria::LeFornecedor(DM->IBDatabase1(), cod);
        });
        if (!f) {
            avisa(QStringLiteral("Fornecedor não encontrado!!"));
            // The code typed does not stay in the note.
            const QVariant atual = m_valor(QStringLiteral("CODFORNCEC"));
            DBEditFornecedor->setText(atual.isNull() ? QString() : atual.toString());
            return true;
        }
        // Sends the code of the supplier found rather than the typed text, and brings the list
        // into step with it.
        emit definido(QStringLiteral("CODFORNCEC"), f->controle);
        selecionaDado(DBLookupFornecedor, f->controle);
        return true;
    }
    if (w == DBLookupFornecedor && vazio(DBLookupFornecedor)) {
        avisa(QStringLiteral("Fornecedor deve ser informado!!"));
        // The focus goes to the code edit, not back to the list being left, so the method answers
        // true: the cursor already has its place.
        foca(DBEditFornecedor);
        m_mensagem->setText(DicaFornecedor);
        return true;
    }
    if (w == DBLookupTransPortadora && vazio(DBLookupTransPortadora)) {
        avisa(QStringLiteral("Transportadora deve ser informada!!"));
        return false;
    }
    if (w == DBLookupComboBox3) {
        // Without a transaction the leave is refused and no signal goes out; with one,
        // transacaoMudou is sent even if the choice is the same as before.
        if (vazio(DBLookupComboBox3)) {
            avisa(QStringLiteral("Transação não Informada !!"));
            return false;
        }
        emit transacaoMudou();
        return true;
    }
    // Code and list are checked as a pair. A code typed in the edit is first looked up in the
    // list, and an empty side on either brings the warning. The cursor is then sent to the code
    // edit whichever of the two was left, so the answer is true here as well.
    if (w == DBEdit6 || w == DBLookupComboBox4) {
        if (w == DBEdit6 && !DBEdit6->text().trimmed().isEmpty())
            selecionaDado(DBLookupComboBox4, DBEdit6->text().trimmed());
        if (DBEdit6->text().trimmed().isEmpty() || vazio(DBLookupComboBox4)) {
            avisa(QStringLiteral("Tipo de pagamento deve ser informado!!"));
            foca(DBEdit6);
        }
        return true;
    }
    if (w == DBEdit11 && DBEdit11->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("Documento deve ser informado!!"));
        m_mensagem->setText(QStringLiteral("Número Nota Fiscal de Entrada, padrão numérico"));
        return false;
    }
    if (w == DBEditCFOP) {
        const QString t = DBEditCFOP->text().trimmed();
        // Only a CFOP among the list's keys is accepted, and those are loaded by carregaListas for
        // inward notes. While the list is empty, findData returns -1 for any code and each one is
        // refused.
        if (DBLookupComboBox1->findData(t) < 0) {
            avisa(QStringLiteral("CFOP Não Compatível com a Transação!!"));
            return false;
        }
        selecionaDado(DBLookupComboBox1, t);
        return true;
    }
    if (w == DBE_Serie_NF && DBE_Serie_NF->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("A série do Documento deve ser informado!!"));
        m_mensagem->setText(DicaSerie);
        return false;
    }
    if (w == DB_Modelo_NF && DB_Modelo_NF->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("O Modelo do Documento deve ser informado!!"));
        m_mensagem->setText(DicaModelo);
        return false;
    }
    if (w == DBE_Chave_Acesso) {
        m_mensagem->clear();
        return true;
    }
    return true;
}

// Checks the header before work on the items, stopping at the first gap. With `completo` false it
// ends after the document, transaction, supplier, CFOP and carrier; with true it also demands
// series and model. The payment type is not asked for here but in verificaParaGravar, so passing
// one check does not imply passing the other.
bool CabecalhoEntrada::verificaParaItem(bool completo)
{
    // Warns, moves the focus and returns false, so that each check can be a single return
    // statement.
    auto falha = [this](const QString &m, QWidget *foco) {
        Dialogs::warning(m, QString(), this);
        foca(foco);
        return false;
    };
    if (DBEdit11->text().trimmed().isEmpty())
        return falha(QStringLiteral("Documento deve ser informado!!"), DBEdit11);
    if (vazio(DBLookupComboBox3))
        return falha(QStringLiteral("Transação não Informada !!"), DBLookupComboBox3);
    if (vazio(DBLookupFornecedor))
        return falha(QStringLiteral("Fornecedor deve ser informado!!"), DBEditFornecedor);
    if (DBEditCFOP->text().trimmed().isEmpty())
        return falha(QStringLiteral("CFOP deve ser informada!!"), DBEditFornecedor);
    if (vazio(DBLookupTransPortadora))
        return falha(QStringLiteral("Transportadora deve ser informada!!"), DBLookupTransPortadora);
    if (!completo)
        return true;
    if (DBE_Serie_NF->text().trimmed().isEmpty()) {
        m_mensagem->setText(DicaSerie);
        return falha(QStringLiteral("A série do Documento deve ser informado!!"), DBE_Serie_NF);
    }
    if (DB_Modelo_NF->text().trimmed().isEmpty()) {
        m_mensagem->setText(DicaModelo);
        return falha(QStringLiteral("O Modelo do Documento deve ser informado!!"), DB_Modelo_NF);
    }
    return true;
}

// Lets the user search for a supplier by any of eight keys, starting with "Razão Social", and puts
// the chosen one into the note through escolheFornecedor. Cancelling or an empty result leaves the
// note as it was.
void CabecalhoEntrada::pesquisaFornecedor()
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("TELEFONE"),
                  QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("CPF/CNPJ"),
                  QStringLiteral("Razão Social por Trecho"), QStringLiteral("Fantasia por Trecho")},
                 QStringLiteral("Razão Social"));
    p->setConsulta(ConsultaGerada(this, EntradaMercadoria::ConsultaFornecedor,
                                  {{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")},
                                   {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                                   {QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE")},
                                   {QStringLiteral("CIDADE"), QStringLiteral("CIDADE")},
                                   {QStringLiteral("ESTADO"), QStringLiteral("ESTADO")},
                                   {QStringLiteral("CGC"), QStringLiteral("CGC")}}));
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    // The search reads the database while the list holds what was loaded earlier, so a supplier
    // registered since then is found by one and missing from the other. Reloading the lists once
    // closes that gap.
    if (DBLookupFornecedor->findData(QString::number(controle)) < 0)
        carregaListas();
    // Still missing after the reload: the choice is dropped before anything is announced, because
    // the note would otherwise hold a supplier that the list cannot show.
    if (DBLookupFornecedor->findData(QString::number(controle)) < 0) {
        Dialogs::warning(QStringLiteral("Fornecedor não encontrado!"), QString(), this);
        return;
    }
    escolheFornecedor(controle);
}

// Searches a carrier by code or name and announces it just as a choice in the list does. Unlike
// the supplier search, it does not reload the lists when the carrier is missing from them.
void CabecalhoEntrada::pesquisaTransportadora()
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    p->setConsulta(ConsultaPorCodigoNome(QStringLiteral("TRANSPORTADORA"), QStringLiteral("CONTROLE"),
                                         QStringLiteral("EMPRESA")));
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    emit definido(QStringLiteral("CODTRANSPORT"), controle);
    selecionaDado(DBLookupTransPortadora, controle);
    emit transportadoraMudou();
}

// Builds the row of totals. Four fields are tied to columns of the note through the factory,
// read-only and with two decimals.
TotaisEntrada::TotaisEntrada(const CabecalhoEntrada::FabricaCampo &campo, QWidget *parent)
    : QGroupBox(QStringLiteral("Total dos Produtos"), parent)
{
    DBEditTotalProdutos = campo(QStringLiteral("VALORINICIAL"), QStringLiteral("DBEditTotalProdutos"),
                                QStringLiteral("Total dos Produtos"))
                              .somenteLeitura()
                              .decimais(2)
                              .edit;
    DBEditDespesas =
        campo(QStringLiteral("DESPESAS"), QStringLiteral("DBEditDespesas"), QStringLiteral("Despesas Acessórios"))
            .somenteLeitura()
            .decimais(2)
            .edit;
    DBEditTotalIPI = campo(QStringLiteral("TOTAL_IPI"), QStringLiteral("DBEditTotalIPI"), QStringLiteral("Total do IPI"))
                         .somenteLeitura()
                         .decimais(2)
                         .edit;
    DBEditDesconto = campo(QStringLiteral("DESCONTO"), QStringLiteral("DBEditDesconto"), QStringLiteral("Desconto"))
                         .somenteLeitura()
                         .decimais(2)
                         .edit;
    // The overall total is made without the factory and so has no column behind it: it starts
    // empty, and its text has to be set by whoever works out the sum.
    DBEditValorTotal = Form::edit(QStringLiteral("DBEditValorTotal"), this);
    DBEditValorTotal->setReadOnly(true);
    setObjectName(QStringLiteral("GroupBoxTotais"));
    auto *lt = new QHBoxLayout(this);
    auto total = [&](const QString &r, QLineEdit *e) {
        lt->addWidget(Form::rotulo(r, this));
        lt->addWidget(e);
    };
    total(QStringLiteral("Total dos Produtos"), DBEditTotalProdutos);
    total(QStringLiteral("Despesas Acessórios"), DBEditDespesas);
    total(QStringLiteral("Total do IPI"), DBEditTotalIPI);
    total(QStringLiteral("Desconto"), DBEditDesconto);
    total(QStringLiteral("Total"), DBEditValorTotal);
    // Worked out, never typed: they wear the window's face, whether the note
    // is being edited or only looked at.
    for (QLineEdit *e : {DBEditTotalProdutos, DBEditDespesas, DBEditTotalIPI, DBEditDesconto, DBEditValorTotal}) {
        e->setMaximumWidth(90);
        e->setFocusPolicy(Qt::NoFocus);
        Form::aparenciaLeitura(e);
    }
}

// Searches a supplier for the caller's own purpose: the code is returned and neither the note nor
// the header's fields are touched, in contrast to pesquisaFornecedor. Cancelling or an empty
// result gives nullopt, which the caller must tell apart from a code.
std::optional<int> CabecalhoEntrada::procuraFornecedor()
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    p->setConsulta(ConsultaGerada(window(), EntradaMercadoria::ConsultaFornecedor,
                                  {{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")},
                                   {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")}}));
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return std::nullopt;
    return p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
}
