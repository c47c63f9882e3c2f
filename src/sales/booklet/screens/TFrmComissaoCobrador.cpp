/*
 * Shows one booklet payment with its collector and lets the user change the commission percentage.
 * prepara() must succeed first: it loads the cash row and sets m_codCaixa, without which nothing
 * is stored. Leaving the percentage runs DBEdit6Exit(), which checks it, shows the new commission
 * and calls grava() if it differs from the stored one. The form keeps the typed percentage apart
 * from the stored percentage and commission, and after an attempt to store it shows the stored
 * pair again, so the screen agrees with the last known state of the row.
 */
#include "sales/booklet/screens/TFrmComissaoCobrador.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "sales/booklet/logic/Carne.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grant is checked under this screen number in grava(), not under one of this form's own.
constexpr int TelaPagamento = 30;

// A field that only shows a value: without a focus policy, Tab and Enter pass over it and go
// straight to the percentage and the buttons.
QLineEdit *somenteLeitura(const QString &nome, QWidget *pai)
{
    QLineEdit *e = Form::edit(nome, pai);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Uses the same locale that DBEdit6Exit() parses with, so the decimal comma written here can be
// read back: 12.5 becomes "12,50".
QString percentualTexto(double p)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(p, 'f', 2);
}

} // namespace

TFrmComissaoCobrador::TFrmComissaoCobrador(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmComissaoCobrador"));
    setWindowTitle(QStringLiteral("Comissao para Cobrador"));
    auto *layout = new QVBoxLayout(this);

    auto *gCobrador = new QGroupBox(QStringLiteral("Cobrador"), this);
    auto *lc = new QVBoxLayout(gCobrador);
    Form::Campos cc(new QWidget(gCobrador));
    LblNome = cc.add(QStringLiteral("Nome:"), Form::rotulo(QString(), gCobrador, QStringLiteral("LblNome")));
    LblEndereco = cc.add(QStringLiteral("Endereço:"), Form::rotulo(QString(), gCobrador, QStringLiteral("LblEndereco")));
    LblBairro = cc.add(QStringLiteral("Bairro:"), Form::rotulo(QString(), gCobrador, QStringLiteral("LblBairro")));
    LblCidade = cc.add(QStringLiteral("Cidade:"), Form::rotulo(QString(), gCobrador, QStringLiteral("LblCidade")));
    LblUF = cc.add(QStringLiteral("UF:"), Form::rotulo(QString(), gCobrador, QStringLiteral("LblUF")));
    lc->addWidget(cc.area());
    layout->addWidget(gCobrador);

    Form::Campos cp(new QWidget(this), 2);
    DBEdit2 = cp.add(QStringLiteral("Código Venda"), somenteLeitura(QStringLiteral("DBEdit2"), this));
    DBEdit3 = cp.add(QStringLiteral("Código da Parcela"), somenteLeitura(QStringLiteral("DBEdit3"), this));
    DBEdit1 = cp.add(QStringLiteral("Valor Prestação"), somenteLeitura(QStringLiteral("DBEdit1"), this));
    DBEdit4 = cp.add(QStringLiteral("Data Pagamento"), somenteLeitura(QStringLiteral("DBEdit4"), this));
    layout->addWidget(cp.area());

    auto *gCalculo = new QGroupBox(QStringLiteral("Cálculo da Comissão"), this);
    auto *lk = new QVBoxLayout(gCalculo);
    Form::Campos ck(new QWidget(gCalculo), 3);
    DBEdit5 = ck.add(QStringLiteral("Valor Pago"), somenteLeitura(QStringLiteral("DBEdit5"), gCalculo));
    DBEdit6 = ck.add(QStringLiteral("Comissão %"), Form::edit(QStringLiteral("DBEdit6"), gCalculo));
    CampoNumerico::instala(DBEdit6, Numero::percentual(QStringLiteral("Comissão %")));
    DBEdit7 = ck.add(QStringLiteral("Valor Comissão"), somenteLeitura(QStringLiteral("DBEdit7"), gCalculo));
    lk->addWidget(ck.area());
    layout->addWidget(gCalculo);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"), 0, this);
    // Enter moves the focus in this form, so no button may become the automatic default and take
    // the key.
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    layout->addWidget(Form::painelBotoes(QStringLiteral("Panel1"), false, {BitBtn1, BitBtn2}));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmComissaoCobrador::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBEdit6, &QLineEdit::editingFinished, this, [this] { DBEdit6Exit(); });
}

bool TFrmComissaoCobrador::prepara(int codCaixa)
{
    try {
        const std::optional<Carne::PagamentoCobrado> p = Carne::lePagamentoCobrado(DM->IBDatabase1(), codCaixa);
        if (!p) {
            Dialogs::show(QStringLiteral("Pagamento não encontrado: outra estação o desfez."), QString(), this);
            return false;
        }
        // Set only once the row is found; until then the -1 keeps DBEdit6Exit() from storing and
        // BitBtn1Click() from closing.
        m_codCaixa = codCaixa;
        DBEdit2->setText(p->documento);
        DBEdit3->setText(p->parcela);
        DBEdit1->setText(p->valor.texto());
        DBEdit4->setText(p->data.toString(QStringLiteral("dd/MM/yyyy")));
        m_credito = p->credito;
        DBEdit5->setText(m_credito.texto());
        m_percentualGravado = p->percentual;
        m_comissaoGravada = p->comissao;
        // Needs both stored values assigned above, as it copies them to the fields and to
        // m_percentual.
        mostraGravado();
        LblNome->setText(p->nome);
        LblEndereco->setText(p->endereco);
        LblBairro->setText(p->bairro);
        LblCidade->setText(p->cidade);
        LblUF->setText(p->uf);
        return true;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
}

// Refuses empty text, text that is not a number and values outside 0 to 100: "101" brings the
// message, the last good percentage returns and the focus goes back to the field. An accepted
// value updates the shown commission before anything is stored.
bool TFrmComissaoCobrador::DBEdit6Exit()
{
    bool ok = false;
    const double p = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(DBEdit6->text().trimmed(), &ok);
    if (!ok || p < 0 || p > 100) {
        Dialogs::show(QStringLiteral("Informe a comissão em %, de 0 a 100."), QString(), this);
        DBEdit6->setText(percentualTexto(m_percentual));
        DBEdit6->setFocus();
        m_valido = false;
        return false;
    }
    m_valido = true;
    m_percentual = p;
    DBEdit7->setText(Carne::comissaoCobrador(m_credito, p).texto());
    // An unchanged percentage counts as success without asking for the grant or writing to the
    // database.
    if (m_codCaixa < 0 || p == m_percentualGravado)
        return true;
    return grava();
}

// Asks for the grant, then changes the row in one transaction. Returns true only when the change
// was stored; a refusal or failure puts the stored percentage and commission back on the screen.
bool TFrmComissaoCobrador::grava()
{
    if (m_gravando)
        return false;
    m_gravando = true;
    bool gravou = false;
    if (VerificaPermissaoBotao(TelaPagamento, 4)) {
        std::optional<Dinheiro> comissao;
        gravou = Tela::executaVerificada(this, [&] {
            const Resultado<Dinheiro> r = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
                return Carne::alteraComissao(tx, m_codCaixa, m_percentual);
            });
            if (r)
                comissao = *r;
            return r;
        });
        if (gravou) {
            // The commission kept is the one alteraComissao() returned, not the one worked out on
            // leaving the field.
            m_percentualGravado = m_percentual;
            m_comissaoGravada = *comissao;
        }
    }
    // What the cash row holds now, stored or not.
    mostraGravado();
    m_gravando = false;
    return gravou;
}

void TFrmComissaoCobrador::mostraGravado()
{
    // m_percentual goes back too, since it is the value DBEdit6Exit() restores after a refused
    // entry.
    m_percentual = m_percentualGravado;
    DBEdit6->setText(percentualTexto(m_percentualGravado));
    DBEdit7->setText(m_comissaoGravada.texto());
}

void TFrmComissaoCobrador::keyPressEvent(QKeyEvent *event)
{
    // QLineEdit emits editingFinished on Enter before the key reaches the dialog, so m_valido
    // already tells the result for the text just typed. A refused value keeps the focus in the
    // field.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Leaving the percentage has worked it out already (or refused it).
        if (focusWidget() == DBEdit6 && !m_valido)
            return;
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmComissaoCobrador::BitBtn1Click()
{
    // The form stays open when no payment is loaded, or when the percentage is refused or could
    // not be stored.
    if (m_codCaixa < 0 || !DBEdit6Exit())
        return;
    accept();
}
