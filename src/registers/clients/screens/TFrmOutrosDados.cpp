/*
 * Edits one client's further data in controls that m_controles keeps by column name, so loading,
 * length limits and saving can all work from the column names. The constructor builds the
 * controls, then carrega fills them and mostraCredito fills the debt and balance labels, which are
 * display only. While the user moves between boxes, eventFilter checks the two CPFs and offers to
 * copy the client's own address for collection. BtnSalvarClick repeats the CPF checks, turns the
 * texts into typed values or nulls and writes them together; it accepts the dialog only when that
 * write succeeds.
 */
#include "registers/clients/screens/TFrmOutrosDados.h"

#include "registers/clients/logic/HistoricoCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <algorithm>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

using namespace HistoricoCliente;

namespace {
// These lists decide how a column behaves throughout: its mask or control in the constructor, its
// format in carrega and its conversion in BtnSalvarClick. The names are compared with the column
// keys, so their spelling must match exactly, odd forms such as ADMISAOCONJUGE included. A column
// in none of them, other than CB_HORA, is treated as plain text.
const QStringList Datas = {"EMPADMISSAO", "NASCONJUGE", "ADMISAOCONJUGE"};
const QStringList Valores = {"RENDA", "CREDITO", "RENDACONJUGE", "RENDAVALISTA"};
const QStringList Estados = {"EMPUF", "UFCONJUGE", "CB_UF"};

// One formatter for the amount boxes and the two credit labels, so the same value reads alike in
// both.
QString textoDinheiro(double v)
{
    return Dinheiro::textoDe(v);
}
} // namespace

TFrmOutrosDados::TFrmOutrosDados(int cliente, QWidget *parent) : QDialog(parent), m_cliente(cliente)
{
    setObjectName(QStringLiteral("FrmOutrosDados"));
    setWindowTitle(QStringLiteral("Outros Dados..."));

    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QWidget(this);
    Form::Campos t(topo, 3);
    // Creates the control that suits the column, names it "DB" plus the column and registers it in
    // m_controles. Each column that ColunasOutrosDados returns needs a control made here: for a
    // text column without one, textoDe gives an empty string and a save writes null.
    auto adiciona = [this](Form::Campos &g, const char *coluna, const QString &rotulo, int span = 1) {
        const QString c = QString::fromLatin1(coluna);
        QWidget *w;
        if (Estados.contains(c)) {
            auto *combo = new QComboBox(g.area());
            // Entry 0 is the blank state. Loading and address copying fall back to it, and it is
            // saved as null.
            combo->addItem(QString());
            combo->addItems(SiglasUF());
            w = combo;
        } else {
            QLineEdit *e = texto(c);
            if (Datas.contains(c))
                Form::mascara(e, Form::Mascara::Data);
            else if (c == QLatin1String("CB_HORA"))
                Form::mascara(e, QStringLiteral("99:99;_"));
            else if (Valores.contains(c))
                CampoNumerico::instala(e, Numero::valor(rotulo));
            else
                Form::maiusculas(e);
            w = e;
        }
        w->setObjectName(QStringLiteral("DB") + c);
        m_controles.insert(c, w);
        g.add(rotulo, w, span);
    };
    adiciona(t, "LOCALNASC", QStringLiteral("Local Nascimento"));
    adiciona(t, "PAI", QStringLiteral("Filiação"));
    adiciona(t, "MAE", QString());
    t.novaLinha();
    t.sozinho(Form::rotulo(QStringLiteral("(Somente em caso de pessoa física)"), topo), 3);
    raiz->addWidget(topo);

    PageControl1 = Form::paginas(QStringLiteral("PageControl1"), this);
    auto pagina = [this](const char *nome, const QString &titulo) {
        return Form::pagina(PageControl1, QString::fromLatin1(nome), titulo);
    };
    {
        QWidget *p = pagina("TabSheet1", QStringLiteral("Profissional/Referências"));
        Form::Campos g(p, 2);
        adiciona(g, "EMPRESATRAB", QStringLiteral("Nome da Empresa onde Trabalha"));
        adiciona(g, "EMPADMISSAO", QStringLiteral("Admissão na Emrpesa"));
        adiciona(g, "EMPENDERECO", QStringLiteral("Endereço da Empresa"));
        adiciona(g, "EMPBAIRRO", QStringLiteral("Bairro"));
        adiciona(g, "EMPCIDADE", QStringLiteral("Cidade"));
        adiciona(g, "EMPUF", QStringLiteral("Estado"));
        adiciona(g, "EMPTELEFONE", QStringLiteral("Telefone"));
        adiciona(g, "RENDA", QStringLiteral("Renda"));
        adiciona(g, "CTPS", QStringLiteral("C. T. P. S."));
        adiciona(g, "CARGO", QStringLiteral("Cargo"));
        adiciona(g, "CREDITO", QStringLiteral("Limite de Crédito"));
        g.novaLinha();
        // These labels stay out of m_controles, so carrega and BtnSalvarClick do not touch them;
        // mostraCredito is what fills them.
        LblDebito = Form::rotulo(QString(), p, QStringLiteral("LblDebito"));
        LblSaldo = Form::rotulo(QString(), p, QStringLiteral("LblSaldo"));
        for (QLabel *l : {LblDebito, LblSaldo}) {
            l->setFrameShape(QFrame::StyledPanel);
            l->setMinimumWidth(100);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        g.add(QStringLiteral("Débito"), LblDebito);
        g.add(QStringLiteral("Saldo"), LblSaldo);
        g.grade()->setRowStretch(g.grade()->rowCount(), 1);
    }
    {
        QWidget *p = pagina("TabSheet2", QStringLiteral("Dados do Conjuge"));
        Form::Campos g(p, 2);
        adiciona(g, "NOMCONJUGE", QStringLiteral("Nome"));
        adiciona(g, "NASCONJUGE", QStringLiteral("Nascimento"));
        adiciona(g, "CPFCONJUGE", QStringLiteral("CPF"));
        adiciona(g, "RGCONJUGE", QStringLiteral("RG"));
        adiciona(g, "PAICONJUGE", QStringLiteral("Pai"));
        adiciona(g, "MAECONJUGE", QStringLiteral("Mãe"));
        adiciona(g, "EMPCONJUGE", QStringLiteral("Empresa"));
        adiciona(g, "ADMISAOCONJUGE", QStringLiteral("Admissão"));
        adiciona(g, "ENDCONJUGE", QStringLiteral("Endereço"));
        adiciona(g, "BAIROCONJUGE", QStringLiteral("Bairro"));
        adiciona(g, "TELCONJUGE", QStringLiteral("Telefone"));
        adiciona(g, "RENDACONJUGE", QStringLiteral("Renda"));
        adiciona(g, "CIDADECONJUGE", QStringLiteral("Cidade"));
        adiciona(g, "UFCONJUGE", QStringLiteral("Estado"));
        adiciona(g, "CTPSCONJUGE", QStringLiteral("C. T. P. S."));
        adiciona(g, "CARGOCONJUGE", QStringLiteral("Cargo"));
        g.grade()->setRowStretch(g.grade()->rowCount(), 1);
    }
    {
        QWidget *p = pagina("TabSheet3", QStringLiteral("Avalista"));
        Form::Campos g(p, 2);
        adiciona(g, "AVALISTA", QStringLiteral("Nome"));
        adiciona(g, "CPFAVALISTA", QStringLiteral("CPF"));
        adiciona(g, "RGAVALISTA", QStringLiteral("RG"));
        adiciona(g, "RENDAVALISTA", QStringLiteral("Renda"));
        adiciona(g, "ENDAVALISTA", QStringLiteral("Endereço"));
        adiciona(g, "FONEAVALISTA", QStringLiteral("Telefone"));
        g.grade()->setRowStretch(g.grade()->rowCount(), 1);
    }
    {
        QWidget *p = pagina("TabSheet4", QStringLiteral("Referências Comerciais"));
        Form::Campos g(p, 1);
        adiciona(g, "REFCOMERCIO1", QStringLiteral("Nome da Empresa 1:"));
        adiciona(g, "REFCOMERCIO2", QStringLiteral("Nome da Empresa 2:"));
        adiciona(g, "REFCOMERCIO3", QStringLiteral("Nome da Empresa 3:"));
        adiciona(g, "REFCOMERCIO4", QStringLiteral("Nome da Empresa 4:"));
        g.grade()->setRowStretch(g.grade()->rowCount(), 1);
    }
    {
        QWidget *p = pagina("TabSheet5", QStringLiteral("Endereço para Cobrança"));
        Form::Campos g(p, 2);
        adiciona(g, "CB_ENDERECO", QStringLiteral("Endereço"));
        adiciona(g, "CB_BAIRRO", QStringLiteral("Bairro"));
        adiciona(g, "CB_CIDADE", QStringLiteral("Cidade"));
        adiciona(g, "CB_CEP", QStringLiteral("CEP"));
        adiciona(g, "CB_UF", QStringLiteral("Estado"));
        adiciona(g, "CB_TURNO", QStringLiteral("Turno Cobrança"));
        adiciona(g, "CB_HORA", QStringLiteral("Horário"));
        adiciona(g, "CB_LOCALCOBRANCA", QStringLiteral("Local cobrança"));
        adiciona(g, "CB_COMPLEMENTO", QStringLiteral("Ponto de Referência"), 2);
        g.grade()->setRowStretch(g.grade()->rowCount(), 1);
    }
    raiz->addWidget(PageControl1, 1);

    BtnSalvar = Form::botao(QStringLiteral("BtnSalvar"), QStringLiteral("&Salvar"), 0, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnSalvar);
    botoes->addWidget(BtnFechar);
    raiz->addLayout(botoes);
    connect(BtnSalvar, &QPushButton::clicked, this, &TFrmOutrosDados::BtnSalvarClick);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Coming back to the first page reads the credit again, so the labels follow changes made in
    // the database meanwhile. The connection is made after the pages exist because a tab widget
    // also emits currentChanged when its first page is added; the first reading is the explicit
    // call below.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0)
            mostraCredito();
    });

    // Texts as long as their columns.
    for (auto it = m_controles.cbegin(); it != m_controles.cend(); ++it)
        if (auto *e = qobject_cast<QLineEdit *>(it.value()); e && !Valores.contains(it.key()))
            Form::limitaPelaColuna(e, QStringLiteral("CLIENTE"), it.key());
    // Just these three boxes need eventFilter: the CPFs are checked on leaving, and the collection
    // address makes its offer on entering.
    for (const char *c : {"CPFCONJUGE", "CPFAVALISTA", "CB_ENDERECO"})
        m_controles.value(QString::fromLatin1(c))->installEventFilter(this);

    // Loading comes last because the masks, length limits and state lists must already be in place
    // when the values are set.
    carrega();
    mostraCredito();
    resize(820, 420);
}

// The box starts as a child of the dialog; adding it to a form grid moves it into the panel or
// page that holds the grid.
QLineEdit *TFrmOutrosDados::texto(const QString &coluna)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("DB") + coluna);
    return e;
}

// Gives the text as it stands in the control, untrimmed and with mask separators. An unknown
// column gives an empty string, because the lookup returns null and both casts fail.
QString TFrmOutrosDados::textoDe(const QString &coluna) const
{
    QWidget *w = m_controles.value(coluna);
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

void TFrmOutrosDados::carrega()
{
    QVariantMap v;
    // When the read fails the controls are left as they were built, and the dialog still opens.
    if (!Tela::executa(this, [&] {
        v = LeOutrosDados(DM->IBDatabase1(), m_cliente);
    }))
        return;
    for (auto it = m_controles.cbegin(); it != m_controles.cend(); ++it) {
        const QVariant x = v.value(it.key());
        if (auto *c = qobject_cast<QComboBox *>(it.value())) {
            // Trimming lets a padded value match: "SP " finds the entry "SP". A null or a state
            // that is not in the list gives -1 and selects the blank entry 0.
            const int i = c->findText(x.toString().trimmed());
            c->setCurrentIndex(i < 0 ? 0 : i);
            continue;
        }
        auto *e = qobject_cast<QLineEdit *>(it.value());
        if (x.isNull())
            e->clear();
        else if (Datas.contains(it.key()))
            e->setText(x.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        else if (it.key() == QLatin1String("CB_HORA"))
            e->setText(x.toTime().toString(QStringLiteral("HH:mm")));
        else if (Valores.contains(it.key()))
            e->setText(textoDinheiro(x.toDouble()));
        else
            e->setText(x.toString());
    }
}

void TFrmOutrosDados::mostraCredito()
{
    try {
        const Credito c = CreditoCliente(DM->IBDatabase1(), m_cliente);
        // The debt is optional and its label stays blank when there is none, while the balance is
        // shown in either case.
        LblDebito->setText(c.debito ? textoDinheiro(*c.debito) : QString());
        LblSaldo->setText(textoDinheiro(c.saldo));
    } catch (const DbError &e) {
        // Both labels are emptied before the message, so figures from an earlier reading do not
        // stay on screen as if current.
        LblDebito->clear();
        LblSaldo->clear();
        Dialogs::error(e.text(), QString(), this);
    }
}

// Returns true without side effects when CPFAceito takes the text. Otherwise it shows the message,
// empties the box, sends the focus to the box `foco` and returns false, which stops a save.
// `coluna` must name a line edit in m_controles and `foco` a registered control, as neither
// pointer is tested.
bool TFrmOutrosDados::confereCPF(const QString &coluna, const QString &foco)
{
    if (CPFAceito(textoDe(coluna)))
        return true;
    Dialogs::show(MsgCPFInvalido, QString(), this);
    qobject_cast<QLineEdit *>(m_controles.value(coluna))->clear();
    QWidget *f = m_controles.value(foco);
    // The target may be on a hidden page, which could not take the focus. This works because the
    // box's direct parent is the tab page itself.
    PageControl1->setCurrentWidget(f->parentWidget());
    // After the move that left the box is done.
    QMetaObject::invokeMethod(f, [f] { f->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    return false;
}

// Reacts to focus moves but does not swallow them: each path ends in the base filter, so the box
// still handles its own event.
bool TFrmOutrosDados::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto tipo = evento->type();
    if (tipo == QEvent::FocusOut || tipo == QEvent::FocusIn) {
        // The cast is valid only because the type was tested just above. Skipping these reasons
        // also stops a loop: when the question below closes, the box regains the focus with
        // ActiveWindowFocusReason, and without this test a "no" would bring the question straight
        // back.
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Focus taken by a message box or a list is no move of the user's.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return QDialog::eventFilter(objeto, evento);
    }
    // A refused CPFCONJUGE moves on to the spouse's birth date and a refused CPFAVALISTA to the
    // guarantor's name, so the user is not held in the emptied box.
    if (tipo == QEvent::FocusOut) {
        if (objeto == m_controles.value(QStringLiteral("CPFCONJUGE")))
            confereCPF(QStringLiteral("CPFCONJUGE"), QStringLiteral("NASCONJUGE"));
        else if (objeto == m_controles.value(QStringLiteral("CPFAVALISTA")))
            confereCPF(QStringLiteral("CPFAVALISTA"), QStringLiteral("AVALISTA"));
    } else if (tipo == QEvent::FocusIn && objeto == m_controles.value(QStringLiteral("CB_ENDERECO"))
               && textoDe(QStringLiteral("CB_ENDERECO")).trimmed().isEmpty()) {
        // The offer depends on the address box alone being blank. Accepting it overwrites the
        // other collection boxes listed below, even if they hold text.
        if (Dialogs::ask(MsgMesmoEndereco, TituloMesmoEndereco, false, this)) {
            Tela::executa(this, [&] {
                QSqlQuery q = Sql::consulta(
                    DM->IBDatabase1(),
                    QStringLiteral("SELECT RUA, BAIRRO, CIDADE, CEP, UF, COMPLEMENTO FROM CLIENTE WHERE COD_CLI = ?"),
                    {m_cliente});
                if (q.next()) {
                    // The order must follow the SELECT list, because q.value(i) is paired with
                    // destinos[i]: position 4 is UF and goes to CB_UF, position 5 is COMPLEMENTO
                    // and goes to CB_COMPLEMENTO. The copy stays on screen until the user saves.
                    const char *destinos[] = {"CB_ENDERECO", "CB_BAIRRO", "CB_CIDADE", "CB_CEP", "CB_UF",
                                              "CB_COMPLEMENTO"};
                    for (int i = 0; i < 6; ++i) {
                        QWidget *w = m_controles.value(QString::fromLatin1(destinos[i]));
                        const QString v = q.value(i).toString().trimmed();
                        // findText gives -1 for a state that is not in the list, and max turns
                        // that into 0, the blank entry.
                        if (auto *c = qobject_cast<QComboBox *>(w))
                            c->setCurrentIndex(std::max(0, c->findText(v)));
                        else
                            qobject_cast<QLineEdit *>(w)->setText(v); // cut to the column's length
                    }
                }
            });
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Every check and conversion runs before the transaction starts, so any early return leaves the
// database untouched and the dialog open for correction.
void TFrmOutrosDados::BtnSalvarClick()
{
    // Checked again here because a save can start without the focus having left the CPF box. The
    // || stops at the first refusal, so a single message appears even when both are wrong.
    if (!confereCPF(QStringLiteral("CPFCONJUGE"), QStringLiteral("NASCONJUGE"))
        || !confereCPF(QStringLiteral("CPFAVALISTA"), QStringLiteral("AVALISTA")))
        return;
    QList<QLineEdit *> valores;
    for (const QString &c : Valores)
        valores << qobject_cast<QLineEdit *>(m_controles.value(c));
    // The amounts are checked as a group first, before the loop below reads them with
    // CampoNumerico::valor.
    if (!CampoNumerico::confere(valores))
        return;
    QVariantMap colunas;
    // Collects a value for each column, blank ones included, so emptying a box clears what was
    // stored instead of leaving the old value.
    for (const QString &c : ColunasOutrosDados()) {
        const QString t = textoDe(c).trimmed();
        QVariant v;
        if (Datas.contains(c)) {
            // A blank masked box still returns its separators, so emptiness is judged by the
            // digits: "//" has none and becomes null. Text with digits must be a real date;
            // "31/02/2024" is refused.
            if (!SoNumeros(t).isEmpty()) {
                const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
                if (!d.isValid()) {
                    Dialogs::show(QStringLiteral("Data inválida: %1").arg(t), QString(), this);
                    m_controles.value(c)->setFocus();
                    return;
                }
                v = d;
            } else {
                // The null carries its type, so the database driver knows what kind of value is
                // being bound. The time, amount and text columns do the same.
                v = QVariant(QMetaType(QMetaType::QDate));
            }
        } else if (c == QLatin1String("CB_HORA")) {
            // Same rule as for dates: ":" alone means no time, while "25:00" has digits, fails to
            // parse and stops the save.
            if (!SoNumeros(t).isEmpty()) {
                const QTime h = QTime::fromString(t, QStringLiteral("HH:mm"));
                if (!h.isValid()) {
                    Dialogs::show(QStringLiteral("Horário inválido: %1").arg(t), QString(), this);
                    m_controles.value(c)->setFocus();
                    return;
                }
                v = h;
            } else {
                v = QVariant(QMetaType(QMetaType::QTime));
            }
        } else if (Valores.contains(c)) {
            const std::optional<double> x = CampoNumerico::valor(qobject_cast<QLineEdit *>(m_controles.value(c)));
            // A blank amount is stored as null, not as 0, which matches carrega showing null as an
            // empty box.
            v = x ? QVariant(*x) : QVariant(QMetaType(QMetaType::Double));
        } else {
            v = t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
        }
        colunas.insert(c, v);
    }
    // When the write does not succeed the method returns here, keeping the dialog and the typed
    // values for another try.
    if (!Tela::executaVerificada(this, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(),
                                         [&](Transaction &tx) { return GravaOutrosDados(tx, m_cliente, colunas); });
        }))
        return;
    Dialogs::show(MsgClienteAtualizado, QString(), this);
    accept();
}
