/*
 * Drives a dialog that loads one financial title by its code, works out what is due on a payment
 * date and settles it, undoes its settlement or stores its date and discount. BitBtn4Click fills
 * m_titulo, on which the other handlers depend. calcula then derives the charges and the expected
 * amount, and the field exits caught by eventFilter keep the accepted discount, the partial flag
 * and the released till up to date. The buttons check those accepted values again before they hand
 * the work to the settlement logic inside a transaction.
 */
#include "finance/settlement/screens/TFrmBaixaConta.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/cash/logic/Caixa.h"
#include "finance/titles/logic/Titulos.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QDate>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace BaixaTitulos;

namespace {

// This number identifies the screen in the permission checks, where it is paired with a button
// number, and it is also stored in the Tag property.
constexpr int TelaBaixaConta = 54;
// poeValor writes this prefix and valor strips "R$" again, so amounts put into a field can be read
// back from it. Change the two together.
const QString Prefixo = QStringLiteral("R$ ");

// A rate of the parameters in per cent, to the hundredth: "3,00 %".
QString taxa(const QVariant &percentual)
{
    // Rounding to hundredths comes first and the decimal point is swapped for a comma last: 2.5
    // becomes 250, then 2.50, then "2,50 %". The result is for display only; calcula and
    // BtnbaixarClick pass on the parameter itself, not this text.
    return QString::asprintf("%.2f", double(qRound64(percentual.toDouble() * 100)) / 100.0)
               .replace(QLatin1Char('.'), QLatin1Char(','))
           + QStringLiteral(" %");
}
// An invalid date, as for a title without a due date, becomes an empty text.
QString dataTexto(const QDate &d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }

// The field is disabled as well as read-only, so it takes no focus and the Enter key, which moves
// to the next field, passes over it.
QLineEdit *somenteLeitura(const QString &nome, QWidget *pai)
{
    QLineEdit *e = Form::edit(nome, pai);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

} // namespace

// Only builds and connects the widgets. Parameters, session data and permissions are read in
// showEvent, and the title in BitBtn4Click, so nothing here depends on the database.
TFrmBaixaConta::TFrmBaixaConta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBaixaConta"));
    setWindowTitle(QStringLiteral("Vendral - Quitação do Financeiro"));
    setProperty("Tag", TelaBaixaConta);
    // Closing only hides the window; the object lives on until its parent or its creator destroys
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);

    // Locating a title.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: #1e3c8c; } QLabel { color: white; }"));
    auto *lp = new QHBoxLayout(Panel1);
    EditConta = Form::edit(QStringLiteral("EditConta"), Panel1);
    Form::amarelo(EditConta);
    EditConta->setMaximumWidth(140);
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral(" Digite o Número de Lançamento"), 0, Panel1);
    lp->addWidget(Form::rotulo(QStringLiteral("Lançamento:"), Panel1));
    lp->addWidget(EditConta);
    lp->addWidget(BitBtn4);
    lp->addStretch();
    layout->addWidget(Panel1);

    // The title, shown.
    auto *gTitulo = new QGroupBox(QStringLiteral("Conta"), this);
    Form::Campos ct(gTitulo, 3);
    m_especie = ct.add(QStringLiteral("Espécie"), somenteLeitura(QStringLiteral("DBEditEspecie"), gTitulo));
    m_tipoConta = ct.add(QStringLiteral("Tipo de Conta"), somenteLeitura(QStringLiteral("DBEditTipoConta"), gTitulo));
    m_situacao = ct.add(QStringLiteral("Situação"), somenteLeitura(QStringLiteral("DBComboSituacao"), gTitulo));
    m_parte = ct.add(QStringLiteral("Fornecedor / Cliente"), somenteLeitura(QStringLiteral("DBEditParte"), gTitulo), 2);
    m_documento = ct.add(QStringLiteral("Documento"), somenteLeitura(QStringLiteral("DBEditDocumento"), gTitulo));
    m_descricao = ct.add(QStringLiteral("Descrição"), somenteLeitura(QStringLiteral("DBEditDescricao"), gTitulo), 3);
    layout->addWidget(gTitulo);

    // Dates and amounts.
    auto *gValores = new QGroupBox(QStringLiteral("Valores"), this);
    Form::Campos cv(gValores, 3);
    m_vencimento = cv.add(QStringLiteral("Vencimento"), somenteLeitura(QStringLiteral("DBEditVencimento"), gValores));
    EditQuitacao = cv.add(QStringLiteral("Dt. Pagamento F1"), Form::edit(QStringLiteral("EditQuitacao"), gValores));
    // The date is kept as text and parsed by each user of it. An incomplete date parses as an
    // invalid QDate: BtnbaixarClick refuses it, while BitBtn1Click passes a null value instead.
    EditQuitacao->setInputMask(Form::Mascara::Data);
    m_principal = cv.add(QStringLiteral("Valor Principal"), somenteLeitura(QStringLiteral("DBEditValor"), gValores));
    m_juros = cv.add(QStringLiteral("Juros + Multas"), somenteLeitura(QStringLiteral("DBEditJuros"), gValores));
    DBEdit2Desconto = cv.add(QStringLiteral("Desconto R$"), Form::edit(QStringLiteral("DBEdit2Desconto"), gValores));
    DBEdit2Desconto->setToolTip(QStringLiteral("Campo Utilizado para desconto de Juros e Multas"));
    CampoNumerico::instala(DBEdit2Desconto, Numero::valor(QStringLiteral("Desconto R$")));
    m_valorPago = cv.add(QStringLiteral("Valor Pagamento"), somenteLeitura(QStringLiteral("DBEditValorJuros"), gValores));
    layout->addWidget(gValores);

    // The charges worked out.
    auto *gEncargos = new QGroupBox(QStringLiteral("Encargos"), this);
    auto *ge = new QGridLayout(gEncargos);
    auto rot = [&](const char *nome, const QString &texto) {
        QLabel *l = Form::rotulo(texto, gEncargos, QString::fromLatin1(nome));
        l->setStyleSheet(QStringLiteral("font-weight: bold"));
        return l;
    };
    Labeldiasatraso = rot("Labeldiasatraso", "0");
    LabelTaxaJuros = rot("LabelTaxaJuros", "0,00 %");
    Labeltaxamulta = rot("Labeltaxamulta", "0,00 %");
    LabelJuros = rot("LabelJuros", "R$ 0,00");
    LabelMulta = rot("LabelMulta", "R$ 0,00");
    LabelPrincipal = rot("LabelPrincipal", "R$ 0,00");
    LabelValTotal = rot("LabelValTotal", "R$ 0,00");
    const std::vector<std::pair<QString, QLabel *>> linhas{
        {QStringLiteral("Dias em atraso"), Labeldiasatraso}, {QStringLiteral("Taxa de Juros"), LabelTaxaJuros},
        {QStringLiteral("Taxa de Multa"), Labeltaxamulta},   {QStringLiteral("Juros"), LabelJuros},
        {QStringLiteral("Multa"), LabelMulta},                {QStringLiteral("Principal"), LabelPrincipal},
        {QStringLiteral("Valor com Encargos - Desconto"), LabelValTotal}};
    // Four caption and value pairs go on each grid row, each pair taking two columns. For i = 5
    // (Principal) that gives row 1, caption in column 2 and value in column 3.
    for (int i = 0; i < int(linhas.size()); ++i) {
        ge->addWidget(Form::rotulo(linhas[i].first, gEncargos), i / 4, (i % 4) * 2);
        ge->addWidget(linhas[i].second, i / 4, (i % 4) * 2 + 1);
    }
    layout->addWidget(gEncargos);

    // What the client pays, and the till.
    auto *gPagamento = new QGroupBox(QStringLiteral("Pagamento"), this);
    Form::Campos cp(gPagamento, 3);
    NumTotalEncargos = cp.add(QStringLiteral("Valor Total"), Form::edit(QStringLiteral("NumTotalEncargos"), gPagamento));
    // The field goes into the list together with its caption so that mostraReceber hides both.
    // ultimoRotulo refers to the latest add, so it has to be called before the next field is
    // added.
    m_soReceber << NumTotalEncargos << cp.ultimoRotulo();
    NumTotalEncargos->setToolTip(
        QStringLiteral("Valor Total do débido com encargos, para baixa parcial informe o valor a menor"));
    NumEditValorREC =
        cp.add(QStringLiteral("Valor Recebido em R$ p/Troco"), Form::edit(QStringLiteral("NumEditValorREC"), gPagamento));
    m_soReceber << NumEditValorREC << cp.ultimoRotulo();
    NumEditValorREC->setToolTip(QStringLiteral("Valor recebido do Cliente para gerar troco"));
    CampoNumerico::instala(NumTotalEncargos, Numero::valor(QStringLiteral("Valor Total")));
    CampoNumerico::instala(NumEditValorREC, Numero::valor(QStringLiteral("Valor Recebido")));
    NumEditTroco = cp.add(QStringLiteral("TROCO"), Form::edit(QStringLiteral("NumEditTroco"), gPagamento));
    m_soReceber << NumEditTroco << cp.ultimoRotulo();
    NumEditTroco->setReadOnly(true);
    NumEditTroco->setToolTip(QStringLiteral("Troco para ser confirido"));
    Edit1CAIXA = cp.add(QStringLiteral("Numero do Caixa"), Form::edit(QStringLiteral("Edit1CAIXA"), gPagamento));
    Edit1CAIXA->setToolTip(QStringLiteral("Informe o numero do caixa - formato numerico"));
    LabelCaixa = cp.add(QStringLiteral("Caixa"), Form::rotulo(QString(), gPagamento, QStringLiteral("LabelCaixa")));
    // These two hidden fields carry the expected and the remaining amount as text. The
    // calculations of this class use m_previsto and m_parcial, not these texts.
    valorprevisto = Form::edit(QStringLiteral("valorprevisto"), gPagamento);
    valorparcial = Form::edit(QStringLiteral("valorparcial"), gPagamento);
    valorprevisto->hide();
    valorparcial->hide();
    for (QLineEdit *e : {NumTotalEncargos, NumEditValorREC, NumEditTroco, DBEdit2Desconto})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(gPagamento);

    // The session.
    auto *rodape = new QHBoxLayout;
    LblFilial = Form::rotulo(QString(), this, QStringLiteral("LblFilial"));
    LabelUsuario = Form::rotulo(QString(), this, QStringLiteral("LabelUsuario"));
    rodape->addWidget(Form::rotulo(QStringLiteral("Usuário que realizou o Movimento:"), this));
    rodape->addWidget(LabelUsuario);
    rodape->addStretch();
    rodape->addWidget(LblFilial);
    layout->addLayout(rodape);

    Btnbaixar = Form::botao(QStringLiteral("Btnbaixar"), QStringLiteral("&Baixar"), 1, this);
    BtnDesfazer = Form::botao(QStringLiteral("BtnDesfazer"), QStringLiteral("&Desfazer"), 2, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("Gravar Alterações"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"), 0, this);
    layout->addStretch();
    layout->addWidget(Form::painelBotoes(QStringLiteral("PanelBotoes"), false, {Btnbaixar, BtnDesfazer, BitBtn1, BitBtn3},
                                         this));

    connect(BitBtn4, &QPushButton::clicked, this, &TFrmBaixaConta::BitBtn4Click);
    connect(Btnbaixar, &QPushButton::clicked, this, &TFrmBaixaConta::BtnbaixarClick);
    connect(BtnDesfazer, &QPushButton::clicked, this, &TFrmBaixaConta::BtnDesfazerClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBaixaConta::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // These are the fields whose exit has an effect in eventFilter. A new field that must be
    // checked or must trigger a recalculation needs the filter here and a branch there.
    for (QWidget *w : {EditQuitacao, DBEdit2Desconto, NumTotalEncargos, NumEditValorREC, Edit1CAIXA})
        w->installEventFilter(this);

    resize(900, 620);
}

// ---------------------------------------------------------------- showing

void TFrmBaixaConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can receive a show event more than once. With a title already loaded, returning
    // here keeps the title, the accepted discount and the typed amounts.
    if (m_titulo)
        return;
    // The till of this workstation. It is the starting value of Edit1CAIXA, the value restored
    // when a typed till is not accepted, and the till that BtnDesfazerClick uses.
    m_indice = DM->parametro(QStringLiteral("INDICE")).toString().trimmed();
    LabelUsuario->setText(sessao().EditNomeUSU);
    LblFilial->setText(QStringLiteral("Empresa: ") + sessao().EditCoEmpresa);
    LabelCaixa->setText(m_indice);
    Edit1CAIXA->setText(m_indice);
    // Changing the till hangs on button number 2 of this screen, the same number BtnDesfazerClick
    // checks. Without that right the field is locked and BtnbaixarClick uses m_indice.
    m_direitoCaixa = permissaoBotao(TelaBaixaConta, 2, sessao().EditCodUSU) == Permissao::Permitido;
    Edit1CAIXA->setReadOnly(!m_direitoCaixa);
    Edit1CAIXA->setEnabled(m_direitoCaixa);
    LabelTaxaJuros->setText(taxa(DM->parametro("JURO")));
    Labeltaxamulta->setText(taxa(DM->parametro("MULTA")));
    // The kind of title is not known yet, so the receivable fields are shown until mostraTitulo
    // hides them for a payable.
    mostraReceber(true);
    // An opener that hid the panel put the title's code in EditConta.
    if (!EditConta->text().trimmed().isEmpty())
        BitBtn4Click();
    else
        foca(EditConta);
}

void TFrmBaixaConta::foca(QWidget *w)
{
    w->setFocus();
}

bool TFrmBaixaConta::receber() const { return m_titulo && m_titulo->receber(); }

// A title stored without its principal (NULL) owes none.
Dinheiro TFrmBaixaConta::principal() const { return m_titulo ? Dinheiro::nuloComoZero(m_titulo->valor) : Dinheiro(); }

// Switches the fields that only a receivable uses: amount taken, amount received and change, with
// their captions. BtnbaixarClick does not read them for a payable.
void TFrmBaixaConta::mostraReceber(bool mostra)
{
    for (QWidget *w : m_soReceber) {
        w->setVisible(mostra);
        w->setEnabled(mostra);
    }
    NumEditTroco->setEnabled(mostra);
}

// The amount in a field: empty is zero; text that is not an amount, nothing.
std::optional<Dinheiro> TFrmBaixaConta::valor(QLineEdit *e) const
{
    // "R$ 12,50" is cut to "12,50" before parsing, and a prefix with nothing after it counts as
    // empty, hence zero. Callers must tell zero from an absent value, which means unreadable text.
    QString t = e->text().trimmed();
    if (t.startsWith(QStringLiteral("R$")))
        t = t.mid(2).trimmed();
    if (t.isEmpty())
        return Dinheiro();
    return Dinheiro::doTexto(t);
}

void TFrmBaixaConta::poeValor(QLineEdit *e, Dinheiro v) { e->setText(Prefixo + v.textoSemMilhar()); }

// Loads the title whose code is in EditConta and resets the screen to it. It serves the button,
// the Enter key, an opener that filled in the code, and the reload after an undo. m_titulo is
// replaced only once a title has been found, so a failed search leaves the former state alone.
void TFrmBaixaConta::BitBtn4Click()
{
    bool ok = false;
    const int codigo = EditConta->text().trimmed().toInt(&ok);
    std::optional<Titulos::Titulo> t;
    if (!Tela::executa(this, [&] {
        // A code that is not a positive number skips the query. The title then stays absent and
        // the user gets the same message as for a code that does not exist.
        if (ok && codigo > 0)
            t = Titulos::leTitulo(DM->IBDatabase1(), codigo);
    }))
        return;
    if (!t) {
        Dialogs::warning(QStringLiteral("Conta NÃO Encontrada!!"), QString(), this);
        foca(EditConta);
        return;
    }
    m_titulo = t;
    // EditConta keeps its text while the panel is hidden, and BtnDesfazerClick relies on that to
    // reload the same title.
    Panel1->hide();
    // The date must be in place before calcula runs below, because calcula reads it from the
    // field.
    EditQuitacao->setText(Clock::today().toString("dd/MM/yyyy"));
    Edit1CAIXA->setText(m_indice);
    // A till released by password counts only for the title on the screen; loading a title drops
    // the release.
    m_caixaLiberado.clear();
    m_descontoAceito = Dinheiro::nuloComoZero(t->descontoJuros); // none stored: none given
    mostraTitulo();
    calcula(m_descontoAceito);
    foca(EditQuitacao);
}

// Needs m_titulo to be set, as it is dereferenced without a check. It fills in what comes straight
// from the title; the charges and the amounts to pay are left to calcula, which the caller runs
// next.
void TFrmBaixaConta::mostraTitulo()
{
    const Titulos::Titulo &t = *m_titulo;
    const bool rec = receber();
    m_tipoConta->setText(rec ? QStringLiteral("Crédito") : QStringLiteral("Débito"));
    m_especie->setText(QString::number(t.especie.value_or(0)));
    m_situacao->setText(t.situacao);
    m_descricao->setText(t.descricao);
    m_documento->setText(t.tipoDoc + QLatin1Char(' ') + t.numeroDoc);
    QString parte;
    try {
        // The other party of a receivable is looked up in CLIENTE and that of a payable in
        // TBFORNECEDOR. A title without that code searches for 0.
        if (rec)
            parte = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?"),
                               {t.cliente.value_or(0)})
                        .toString();
        else
            parte = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT EMPRESA FROM TBFORNECEDOR WHERE CONTROLE = ?"),
                               {t.fornecedor.value_or(0)})
                        .toString();
    } catch (const DbError &e) {
        // The name is only shown beside the title; the settlement itself reads
        // what it writes and reports its own failures.
        qWarning().noquote() << QStringLiteral("Cliente/fornecedor da conta:") << e.text();
    }
    m_parte->setText(parte);
    m_vencimento->setText(dataTexto(t.vencimento));
    poeValor(m_principal, principal());
    DBEdit2Desconto->setText(m_descontoAceito.textoSemMilhar());
    mostraReceber(rec);
}

// The charges for the payment date typed and `desconto`; the amounts taken
// and tendered start at the expected amount.
void TFrmBaixaConta::calcula(Dinheiro desconto)
{
    // Reads the date from the screen but takes the discount as an argument, so text in the
    // discount field that has not been accepted does not enter the sum.
    if (!m_titulo)
        return;
    const QDate pagamento = QDate::fromString(EditQuitacao->text(), "dd/MM/yyyy");
    const Dinheiro principal = this->principal();
    // Late charges are worked out for receivables only; a payable gets an empty Encargos.
    m_encargos = receber() ? encargos(principal, m_titulo->vencimento, pagamento,
                                      DM->parametro("JURO").toDouble(), DM->parametro("MULTA").toDouble())
                           : Encargos{};
    // A refusal is shown, yet the method goes on and fills the fields from what m_encargos holds.
    if (m_encargos.recusa)
        Tela::mostra(*m_encargos.recusa, this);
    // For a principal of 100,00, charges of 5,00 and a discount of 2,00 the expected amount is
    // 103,00. It is kept in m_previsto, against which totalSaiu compares the amount taken.
    const Dinheiro previsto = principal + m_encargos.total() - desconto;
    m_previsto = previsto;
    Labeldiasatraso->setText(QString::number(m_encargos.dias));
    LabelJuros->setText(Prefixo + m_encargos.juros.textoSemMilhar());
    LabelMulta->setText(Prefixo + m_encargos.multa.textoSemMilhar());
    LabelPrincipal->setText(Prefixo + principal.textoSemMilhar());
    LabelValTotal->setText(Prefixo + (principal + m_encargos.total()).textoSemMilhar());
    // A settled title shows what its settlement stored, not what settling
    // it today would take.
    const bool paga = m_titulo->situacao == Paga;
    // (NULL columns of a settled title show as 0,00.)
    poeValor(m_juros, paga ? Dinheiro::nuloComoZero(m_titulo->juros) : m_encargos.total());
    poeValor(m_valorPago, paga ? Dinheiro::nuloComoZero(m_titulo->valorPago) : previsto);
    poeValor(valorprevisto, previsto);
    poeValor(valorparcial, Dinheiro());
    // Each recalculation overwrites the amounts taken and received and clears the change, since
    // those typed earlier belonged to another expected amount.
    poeValor(NumTotalEncargos, previsto);
    poeValor(NumEditValorREC, previsto);
    poeValor(NumEditTroco, Dinheiro());
    // A partial settlement was confirmed against the former expected amount, so it has to be
    // confirmed again.
    m_parcial = false;
}

// ---------------------------------------------------------------- field exits

bool TFrmBaixaConta::eventFilter(QObject *objeto, QEvent *evento)
{
    // Leaving a field for another of this window (not for another window or a popup).
    const auto saida = [evento] {
        if (evento->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason r = static_cast<QFocusEvent *>(evento)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    // The handlers below open message boxes and can move the focus, which may produce further
    // exits. m_ocupado keeps these from starting a second handler inside the first.
    if (saida() && !m_ocupado && m_titulo && isVisible()) {
        m_ocupado = true;
        // Cleared at each exit handled here, so the flag speaks only of the field left last.
        // camposAceitos reads it when a button is clicked.
        m_recusaAoSair = false;
        if (objeto == EditQuitacao)
            calcula(m_descontoAceito);
        else if (objeto == DBEdit2Desconto)
            m_recusaAoSair = !descontoSaiu();
        else if (objeto == NumTotalEncargos)
            totalSaiu();
        else if (objeto == NumEditValorREC)
            recebidoSaiu();
        else if (objeto == Edit1CAIXA)
            m_recusaAoSair = !caixaSaiu();
        m_ocupado = false;
    } else if (evento->type() == QEvent::KeyPress && objeto == EditQuitacao
               && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F1) {
        // F1 only writes today's date; the charges follow when the field is left. Returning true
        // consumes the key, whereas focus events go on to the field.
        EditQuitacao->setText(Clock::today().toString("dd/MM/yyyy"));
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Returns the verdict and leaves its message to the caller. A database error is shown here and
// counted as a wrong password, so a failed check cannot release anything.
BaixaTitulos::Senha TFrmBaixaConta::pedeSenha(const QString &prompt)
{
    QString digitada;
    if (!Dialogs::askText(prompt, digitada, QStringLiteral("Senha Parâmetro, Desconto não Permitido"), true, this))
        digitada.clear();
    try {
        return confereSenhaSupervisor(digitada);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return Senha::Errada;
    }
}

// The discount typed: checked against the principal (payable) or the
// charges (receivable, under the supervisor password). True when accepted.
bool TFrmBaixaConta::descontoSaiu()
{
    const std::optional<Dinheiro> desconto = valor(DBEdit2Desconto);
    // An unchanged discount passes without a password. This covers the discount loaded with the
    // title and the second check made by camposAceitos. Unreadable text never equals the accepted
    // value and goes on to the warning below.
    if (desconto == m_descontoAceito)
        return true;
    // The focus is still moving when this runs inside a focus-out event, so asking for it back at
    // once would be undone. The zero timer waits until the event loop has finished the move.
    auto volta = [this] {
        QTimer::singleShot(0, DBEdit2Desconto, [this] { DBEdit2Desconto->setFocus(); });
        return false;
    };
    if (!desconto) {
        Dialogs::warning(QStringLiteral("Valor do desconto inválido."), QString(), this);
        return volta();
    }
    // The limit is checked against the charges from the last calcula, so it depends on the payment
    // date used there. An empty answer means the discount is allowed.
    const QString recusa = recusaDesconto(m_titulo->tipoConta.value_or(0), principal(), m_encargos.total(), *desconto);
    if (!recusa.isEmpty()) {
        Dialogs::warning(recusa, QString(), this);
        return volta();
    }
    // Setting the discount back to zero needs no password, nor does a discount on a payable.
    if (receber() && !desconto->zero()) {
        switch (pedeSenha(QStringLiteral("Digite Senha para alterar Desconto:"))) {
        case Senha::NaoDefinida:
            Dialogs::warning(mensagemSenhaNaoDefinida(), QString(), this);
            return volta();
        case Senha::Errada:
            Dialogs::warning(QStringLiteral("Senha Administrador Errada"), QString(), this);
            return volta();
        case Senha::Certa:
            Dialogs::show(QStringLiteral("Senha Administrador Correta - Desconto Liberado !"), QString(), this);
            break;
        }
    }
    // From here on this value, not the field's text, is what calcula, BtnbaixarClick and
    // BitBtn1Click use.
    m_descontoAceito = *desconto;
    calcula(*desconto);
    return true;
}

// The amount taken: below the expected amount by more than the tolerance,
// the settlement may be partial.
void TFrmBaixaConta::totalSaiu()
{
    // The expected amount as calcula() left it (negative for a negative principal).
    const Dinheiro previsto = m_previsto;
    const std::optional<Dinheiro> tomado = valor(NumTotalEncargos);
    // The earlier confirmation is dropped first, so m_parcial is true only if the user agrees
    // again for the amount now in the field.
    m_parcial = false;
    poeValor(valorparcial, Dinheiro());
    // An empty field reads as zero and is refused here together with unreadable and negative
    // amounts; the expected amount is then put back.
    if (!tomado || *tomado <= Dinheiro()) {
        Dialogs::warning(QStringLiteral("o Valor do débito não pode ser igual ou menor que zero(0)"), QString(), this);
        poeValor(NumTotalEncargos, previsto);
        QTimer::singleShot(0, NumTotalEncargos, [this] { NumTotalEncargos->setFocus(); });
        return;
    }
    // With 103,00 expected and 60,00 taken, a "yes" sets m_parcial and leaves 43,00 in
    // valorparcial. After a "no" the 60,00 stays in the field, and the settlement receives it
    // without the confirmation.
    if (ehParcial(previsto, *tomado)
        && Dialogs::ask(QStringLiteral("Valor do débito inferior ao valor previsto, \n portanto, deseja efetuar baixa "
                                       "parcial !\n\nConfirma ?"),
                        QString(), true, this)) {
        m_parcial = true;
        poeValor(valorparcial, previsto - *tomado);
    }
    // The amount received starts again at the amount taken, so the cash tendered has to be typed
    // after the total.
    poeValor(NumEditValorREC, *tomado);
    poeValor(NumEditTroco, Dinheiro());
}

void TFrmBaixaConta::recebidoSaiu()
{
    const std::optional<Dinheiro> recebido = valor(NumEditValorREC);
    const std::optional<Dinheiro> tomado = valor(NumTotalEncargos);
    if (!tomado) {
        // The amount taken no longer reads as an amount: the change cannot
        // be worked out from it.
        Tela::mostra(Recusa{QStringLiteral("O valor do débito \"%1\" não é um valor válido.").arg(NumTotalEncargos->text()),
                            NumTotalEncargos->objectName()},
                     this);
        return;
    }
    // Unreadable cash is replaced by the amount taken, as if the client had paid the exact sum.
    if (!recebido) {
        poeValor(NumEditValorREC, *tomado);
        return;
    }
    // 120,00 received for 103,00 taken gives 17,00 of change.
    poeValor(NumEditTroco, *recebido - *tomado);
}

// A till other than this workstation's needs the supervisor password.
bool TFrmBaixaConta::caixaSaiu()
{
    const QString caixa = Edit1CAIXA->text().trimmed();
    // The password is asked once for a till number: after releasing till 3, the user may return to
    // the workstation's own till and back to 3 without typing it again. Releasing another till
    // replaces 3.
    if (caixa == m_indice || caixa == m_caixaLiberado)
        return true;
    if (!m_direitoCaixa) { // this workstation's till, whatever the field holds
        Edit1CAIXA->setText(m_indice);
        return true;
    }
    bool ok = false;
    caixa.toInt(&ok);
    if (!ok) {
        Dialogs::warning(QStringLiteral("Informe o numero do caixa - formato numerico"), QString(), this);
        Edit1CAIXA->setText(m_indice);
        QTimer::singleShot(0, Edit1CAIXA, [this] { Edit1CAIXA->setFocus(); });
        return false;
    }
    // After a wrong password the typed number stays in the field but is not recorded as released,
    // so the next exit or "&Baixar" asks again.
    const Senha s = pedeSenha(QStringLiteral("Digite Senha para alterar Numero Caixa:"));
    if (s == Senha::Certa) {
        Dialogs::show(QStringLiteral("Senha Administrador Correta - Numero Caixa Liberado !"), QString(), this);
        m_caixaLiberado = caixa;
        return true;
    }
    Dialogs::warning(s == Senha::NaoDefinida ? mensagemSenhaNaoDefinida() : QStringLiteral("Senha Administrador Errada"),
                     QString(), this);
    QTimer::singleShot(0, Edit1CAIXA, [this] { Edit1CAIXA->setFocus(); });
    return false;
}

void TFrmBaixaConta::keyPressEvent(QKeyEvent *event)
{
    // In a line edit Enter moves to the next field, which triggers that field's exit check in
    // eventFilter. Left to QDialog, the key would press the default button instead.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == EditConta) {
            BitBtn4Click();
            return;
        }
        if (qobject_cast<QLineEdit *>(focusWidget())) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- buttons

bool TFrmBaixaConta::camposAceitos(bool comCaixa)
{
    // The field the click left was refused just now (its message is shown);
    // a field left otherwise (the button's shortcut) is checked here.
    const bool recusado = m_recusaAoSair;
    // The refusal is used up by this click. The next one runs the checks below again, so a
    // corrected field is not held back by an old refusal.
    m_recusaAoSair = false;
    if (recusado)
        return false;
    // The exit handlers are called directly here, so the flag is set by hand, as eventFilter does,
    // to keep their message boxes from starting them again.
    m_ocupado = true;
    // The discount goes first, and if it is refused the till is not checked, so the user faces one
    // problem at a time. Storing without settling passes comCaixa false because no till is
    // involved.
    const bool aceito = descontoSaiu() && (!comCaixa || caixaSaiu());
    m_ocupado = false;
    return aceito;
}

void TFrmBaixaConta::BtnbaixarClick()
{
    if (!m_titulo)
        return;
    if (!VerificaPermissaoBotao(TelaBaixaConta, 1))
        return;
    const QDate pagamento = QDate::fromString(EditQuitacao->text(), "dd/MM/yyyy");
    // Today's date is only proposed; the settlement stops here so that the user sees the date and
    // presses the button again.
    if (!pagamento.isValid()) {
        Dialogs::warning(QStringLiteral("Verifique se a Data do Pagamento estar informado"), QString(), this);
        EditQuitacao->setText(Clock::today().toString("dd/MM/yyyy"));
        EditQuitacao->setFocus();
        return;
    }
    if (!camposAceitos(true))
        return;

    Baixa b;
    b.conta = m_titulo->codigo;
    b.pagamento = pagamento;
    b.desconto = m_descontoAceito;
    // A payable leaves the amount taken, the amount received and the partial flag unset, as their
    // fields are hidden.
    if (receber()) {
        b.tomado = valor(NumTotalEncargos);
        b.recebido = valor(NumEditValorREC);
        b.parcialConfirmada = m_parcial;
    }
    // Without the right to change tills the workstation's own till is used, whatever the field
    // contains.
    b.processo = (m_direitoCaixa ? Edit1CAIXA->text() : m_indice).trimmed().toInt();
    b.usuario = sessao().EditCodUSU.trimmed().toInt();
    b.empresa = sessao().EditCoEmpresa.trimmed().toInt();
    // The rates are handed over rather than the charges on the screen; m_encargos is not part of
    // what is sent.
    b.juroMensal = DM->parametro("JURO").toDouble();
    b.multa = DM->parametro("MULTA").toDouble();
    std::optional<Recusa> recusa;
    try {
        // The leading :: selects the global Resultado template. BaixaTitulos has a type of the
        // same name, and the using directive above would make the bare name ambiguous.
        const ::Resultado<BaixaTitulos::Resultado> r =
            emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) { return baixa(tx, b); });
        if (!r)
            recusa = r.recusa();
    } catch (const DbError &e) {
        // Database errors become a Recusa too, so both kinds of failure share the handling below.
        recusa = Recusa{e.text()};
    }
    if (recusa) {
        // Shown unpaid here, found paid when it was written: another
        // workstation settled it meanwhile.
        if (recusa->mensagem == mensagemJaPaga() && m_titulo->situacao != Paga) {
            recusa->mensagem += QStringLiteral("\nOutra estação baixou esta conta enquanto ela estava nesta tela.");
            // Recording the new state here means that another attempt gets the plain message,
            // without the remark about the other workstation.
            m_titulo->situacao = Paga;
            m_situacao->setText(Paga);
        }
        Tela::mostra(*recusa, this);
        EditQuitacao->setText(Clock::today().toString("dd/MM/yyyy"));
        BitBtn3->setFocus();
        return;
    }
    Dialogs::show(QStringLiteral("Conta Atualizada com sucesso!!"), QString(), this);
    accept();
}

void TFrmBaixaConta::BtnDesfazerClick()
{
    if (!m_titulo)
        return;
    if (!VerificaPermissaoBotao(TelaBaixaConta, 2))
        return;
    const int conta = m_titulo->codigo;
    // A reversal, when one is needed, goes on this workstation's till.
    CaixaDeHoje hoje;
    hoje.empresa = sessao().EditCoEmpresa.trimmed().toInt();
    // The till comes from m_indice and not from Edit1CAIXA, so a till released for settling has no
    // effect on an undo.
    hoje.processo = m_indice.toInt();
    hoje.usuario = sessao().EditCodUSU.trimmed().toInt();
    std::optional<::Resultado<Desfeita>> d;
    try {
        d = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) { return desfaz(tx, conta, hoje); });
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    // d holds a result at this point, because the catch above returns. A refusal by the logic is
    // shown by confere and ends the undo.
    if (!Tela::confere(*d, this))
        return;
    Dialogs::show((*d)->estornada ? mensagemEstornada((*d)->diaDaBaixa) : mensagemDesfeita(), QString(), this);
    // Reads the title again so that the status, the amounts and the accepted discount reflect what
    // the undo left in the database.
    BitBtn4Click();
}

void TFrmBaixaConta::BitBtn1Click()
{
    if (!m_titulo)
        return;
    if (!camposAceitos(false))
        return;
    const QDate pagamento = QDate::fromString(EditQuitacao->text(), "dd/MM/yyyy");
    const int conta = m_titulo->codigo;
    ::Resultado<> gravada;
    // Failure comes in two forms: executa returns false when the work could not be carried out,
    // and confere below examines the refusal that gravaAlteracoes may have returned in gravada.
    if (!Tela::executa(this, [&] {
        gravada = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
            return gravaAlteracoes(tx, conta, pagamento.isValid() ? QVariant(pagamento) : QVariant(), m_descontoAceito);
        });
    }))
        return;
    if (!Tela::confere(gravada, this))
        return;
    // The dialog stays open after storing, unlike after a settlement, so the user can go on to
    // settle the same title.
    Dialogs::show(QStringLiteral("Conta Atualizada com Sucesso!!"), QString(), this);
}
