/*
 * Edits one booklet instalment and saves it in a transaction. The constructor copies the
 * instalment's values into the fields as text; BitBtn1Click() reads them back into a
 * Carne::Alteracao, checks them and hands it to Carne::alteraParcela. m_parcela supplies the
 * booklet and instalment number that say which one to change. The dialog ends as accepted only
 * after a successful save, so the caller can tell from the result whether anything was written.
 */
#include "sales/booklet/screens/TFrmFechaParcela.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An invalid or null date becomes an empty text, which BitBtn1Click() reads back as no date.
QString dataParcela(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// An amount typed (its field checked): empty is no amount.
std::optional<Dinheiro> valorDe(const QLineEdit *e)
{
    const std::optional<double> v = CampoNumerico::valor(e);
    // Tests whether there is a value, not whether it is nonzero: a typed 0 stays an amount of
    // zero.
    return v ? Dinheiro::deReais(*v, Dinheiro::Arredonda::MeioParaLonge) : std::nullopt;
}

} // namespace

TFrmFechaParcela::TFrmFechaParcela(const Carne::Parcela &parcela, QWidget *parent)
    : QDialog(parent), m_parcela(parcela)
{
    setObjectName(QStringLiteral("FrmFechaParcela"));
    setWindowTitle(QStringLiteral("Atualizando Parcela..."));
    auto *layout = new QVBoxLayout(this);
    LblParcela = Form::rotulo(QStringLiteral("Parcela Nº %1").arg(parcela.numero), this, QStringLiteral("LblParcela"));
    layout->addWidget(LblParcela);
    Form::Campos c(new QWidget(this));
    DBComboBox1 = c.add(QStringLiteral("Situação"), Form::lista(QStringLiteral("DBComboBox1"), 10, this));
    DBComboBox1->addItems({Carne::Paga, Carne::NaoPaga});
    // Comes after addItems because a fixed list can only select a text it already holds.
    DBComboBox1->setCurrentText(parcela.situacao);
    DBEdit1 = c.add(QStringLiteral("Débito Atual"), Form::edit(QStringLiteral("DBEdit1"), this));
    DBEdit1->setText(parcela.devido.texto());
    DBEdit2 = c.add(QStringLiteral("Dt. Ultimo Pgto."), Form::edit(QStringLiteral("DBEdit2"), this));
    DBEdit2->setInputMask(Form::Mascara::Data);
    DBEdit2->setText(dataParcela(parcela.ultimoPagamento));
    DBEdit3 = c.add(QStringLiteral("Valor Ultimo Pgto."), Form::edit(QStringLiteral("DBEdit3"), this));
    // A null payment leaves the field empty instead of showing zero, and valorDe() then gives no
    // amount for it on saving.
    if (!parcela.valorPago.isNull())
        DBEdit3->setText(Dinheiro::doBanco(parcela.valorPago).texto());
    DBEdit4 = c.add(QStringLiteral("Juros"), Form::edit(QStringLiteral("DBEdit4"), this));
    DBEdit4->setText(parcela.juros.texto());
    DBEdit5 = c.add(QStringLiteral("Dias"), Form::edit(QStringLiteral("DBEdit5"), this));
    DBEdit5->setText(parcela.dias.toString());
    DBEdit6 = c.add(QStringLiteral("Multa"), Form::edit(QStringLiteral("DBEdit6"), this));
    DBEdit6->setText(parcela.multa.texto());
    // The amounts share one kind of numeric field and the days get a whole-number one. The label
    // goes along with each field. DBEdit2 is left out: it has a date mask and BitBtn1Click()
    // checks it itself.
    for (const auto &[e, rotulo] : {std::pair{DBEdit1, QStringLiteral("Débito Atual")},
                                    std::pair{DBEdit3, QStringLiteral("Valor Ultimo Pgto.")},
                                    std::pair{DBEdit4, QStringLiteral("Juros")}, std::pair{DBEdit6, QStringLiteral("Multa")}})
        CampoNumerico::instala(e, Numero::valor(rotulo));
    CampoNumerico::instala(DBEdit5, Numero::inteiro(QStringLiteral("Dias")));
    layout->addWidget(c.area());
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Atualizar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"), 0, this);
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    layout->addWidget(Form::painelBotoes(QStringLiteral("Panel1"), false, {BitBtn1, BitBtn2}));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmFechaParcela::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter walks through the fields and never saves by way of a default button.
void TFrmFechaParcela::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Writes nothing until the numbers and the date have passed. Each failure returns with the dialog
// still open and the typed values in place.
void TFrmFechaParcela::BitBtn1Click()
{
    Carne::Alteracao a;
    a.situacao = DBComboBox1->currentText();
    const QString data = DBEdit2->text();
    a.ultimoPagamento = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    // A masked field returns its separators even when nothing is typed, so the text is "//" and
    // not empty. Without the slashes "//" leaves nothing and counts as no date, while "12//"
    // leaves "12" and is refused below as invalid.
    const bool dataVazia = QString(data).remove(QLatin1Char('/')).trimmed().isEmpty();
    // Has to come before the valorDe() calls, which expect fields already checked. It also means
    // that a bad number is reported before a bad date.
    if (!CampoNumerico::confere({DBEdit1, DBEdit3, DBEdit4, DBEdit5, DBEdit6}))
        return;
    a.devido = valorDe(DBEdit1);
    a.valorPago = valorDe(DBEdit3);
    a.juros = valorDe(DBEdit4);
    a.multa = valorDe(DBEdit6);
    // An empty field leaves a.dias as it was created; a typed 0 is stored as 0.
    if (const std::optional<double> dias = CampoNumerico::valor(DBEdit5))
        a.dias = int(*dias);
    if (!dataVazia && !a.ultimoPagamento.isValid()) {
        Dialogs::show(QStringLiteral("Data inválida em \"Dt. Ultimo Pgto.\"."), QString(), this);
        DBEdit2->setFocus();
        return;
    }
    // The result of alteraParcela passes out through the transaction and the screen helper. On
    // false the dialog stays open for another try.
    if (!Tela::executaVerificada(this, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
                return Carne::alteraParcela(tx, m_parcela.carne, m_parcela.numero, a);
            });
        }))
        return;
    accept();
}
