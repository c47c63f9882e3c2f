/*
 * Builds two indicators and two columns of eight labels, then keeps them in step with the shared
 * printer register. grupoBits() makes each column from a caption table and files its labels by bit
 * number, so mostra() can copy bits without knowing their order on the screen. The constructor
 * shows the register once; after that AvisoRegistro::mudou starts each refresh, which reads the
 * whole register again from Pdv::estadoEcf().
 */
#include "pos/sale/screens/PainelRetornoImpressora.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Captions from bit 7 down.
const char *const TextosSt1[8] = {
    "BIT 7 - Fim de Papel",
    "BIT 6 - Pouco Papel",
    "BIT 5 - Erro no Relógio",
    "BIT 4 - Impressora em ERRO",
    "BIT 3 - CMD não iniciado com ESC",
    "BIT 2 - Comando Inexistente",
    "BIT 1 - Cupom Aberto",
    "BIT 0 - Nº de Parâmetros Inválidos",
};
const char *const TextosSt2[8] = {
    "BIT 7 - Tipo de Parâmetro Inválido",
    "BIT 6 - Memória Fiscal Lotada",
    "BIT 5 - CMOS não Volátil",
    "BIT 4 - Alíquota Não Programada",
    "BIT 3 - Alíquotas lotadas",
    "BIT 2 - Cancelamento ñ Permitido",
    "BIT 1 - CGC/IE não Programados",
    "BIT 0 - Comando não Executado",
};

// A status indicator: shows the state, takes no click and no focus.
class Indicador : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &) const override { return false; }
};

QRadioButton *indicador(const QString &nome, QWidget *pai)
{
    auto *b = new Indicador(pai);
    b->setObjectName(nome);
    // Radio buttons under one parent exclude each other by default, and Qt then ignores
    // setChecked(false) on the checked one. Without this line ACK and NAK could not both go off.
    b->setAutoExclusive(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QGroupBox *grupoBits(const QString &nome, const QString &titulo, const char *const textos[8], int primeiroRotulo,
                     std::array<QLabel *, 8> &rotulos, QWidget *pai)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(nome);
    auto *l = new QVBoxLayout(g);
    l->setSpacing(2);
    for (int i = 0; i < 8; ++i) {
        auto *r = new QLabel(QString::fromUtf8(textos[i]), g);
        // ST1 starts at 4, so its labels are Label4 to Label11; ST2 starts at 12 and ends at
        // Label19.
        r->setObjectName(QStringLiteral("Label%1").arg(primeiroRotulo + i));
        r->setEnabled(false);
        // The captions run from bit 7 down but the array is indexed by bit: i = 0 goes to
        // rotulos[7], i = 7 to rotulos[0].
        rotulos[7 - i] = r;
        l->addWidget(r);
    }
    return g;
}

} // namespace

PainelRetornoImpressora::PainelRetornoImpressora(QWidget *parent)
    : QGroupBox(QStringLiteral(" Retorno da Impressora "), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));

    auto *sinais = new QHBoxLayout;
    auto *rotuloAck = new QLabel(QStringLiteral("ACK"), this);
    rotuloAck->setObjectName(QStringLiteral("Label2"));
    m_ack = indicador(QStringLiteral("RadioButton1"), this);
    auto *rotuloNak = new QLabel(QStringLiteral("NAK"), this);
    rotuloNak->setObjectName(QStringLiteral("Label3"));
    m_nak = indicador(QStringLiteral("RadioButton2"), this);
    sinais->addWidget(rotuloAck);
    sinais->addWidget(m_ack);
    sinais->addSpacing(16);
    sinais->addWidget(rotuloNak);
    sinais->addWidget(m_nak);
    sinais->addStretch();

    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grupoBits(QStringLiteral("GroupBox2"), QStringLiteral(" ST1 "), TextosSt1, 4, m_st1, this));
    grupos->addWidget(grupoBits(QStringLiteral("GroupBox3"), QStringLiteral(" ST2 "), TextosSt2, 12, m_st2, this));

    auto *l = new QVBoxLayout(this);
    l->addLayout(sinais);
    l->addLayout(grupos);

    // The signal tells only of later changes, so the present register is shown once here.
    mostra(Pdv::estadoEcf().registro);
    connect(&Pdv::avisoRegistro(), &Pdv::AvisoRegistro::mudou, this,
            [this] { mostra(Pdv::estadoEcf().registro); });
}

void PainelRetornoImpressora::mostra(const Pdv::RegistroStatus &registro)
{
    m_ack->setChecked(registro.ack);
    m_nak->setChecked(registro.nak);
    for (int bit = 0; bit < 8; ++bit) {
        m_st1[bit]->setEnabled(registro.st1[bit]);
        m_st2[bit]->setEnabled(registro.st2[bit]);
    }
    update();
}
