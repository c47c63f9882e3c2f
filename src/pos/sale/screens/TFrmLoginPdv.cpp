#include "pos/sale/screens/TFrmLoginPdv.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/ImpressoraNoLogin.h"
#include "pos/sale/logic/RetornoBematech.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
int tipoImpressora()
{
    return DM ? DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() : 0;
}
} // namespace

TFrmLoginPdv::TFrmLoginPdv(JanelaPrincipal *principal, QWidget *parent) : TFrmLogin(principal, parent)
{
    LblLocalMD5 = new QLabel(this);
    LblLocalMD5->setObjectName(QStringLiteral("LblLocalMD5"));
    LblLocalMD5->setWordWrap(true);
    // Below the workstation's address, in the form's fields.
    auto *raiz = qobject_cast<QVBoxLayout *>(layout());
    auto *campos = raiz && raiz->count() > 0 ? qobject_cast<QFormLayout *>(raiz->itemAt(0)->layout()) : nullptr;
    if (campos)
        campos->addRow(QStringLiteral("Lista MD5"), LblLocalMD5);
    else if (raiz)
        raiz->insertWidget(1, LblLocalMD5);
}

void TFrmLoginPdv::aposConectar()
{
    // The till's own company comes first.
    const QString loja = DM->parametro(QStringLiteral("NRLOJA")).toString().trimmed();
    for (int i = 0; !loja.isEmpty() && i < DBLookupComboBox1->count(); ++i) {
        if (DBLookupComboBox1->itemData(i).toString().trimmed() == loja) {
            DBLookupComboBox1->setCurrentIndex(i);
            break;
        }
    }
    LblLocalMD5->setText(Config::programFile(QStringLiteral("arquivos/md5_relacao.txt")));
    if (tipoImpressora() != Pdv::ImpressoraBematech)
        return;
    // After the form is drawn on the screen (its window exposed); a window
    // the platform never exposes gets it all the same.
    QWindow *janela = windowHandle();
    if (janela && janela->isExposed())
        QTimer::singleShot(0, this, &TFrmLoginPdv::preparaImpressora);
    else if (janela)
        janela->installEventFilter(this);
    QTimer::singleShot(janela ? 1000 : 0, this, &TFrmLoginPdv::preparaImpressora);
}

bool TFrmLoginPdv::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // Once the exposure is handled, that is once the form is drawn.
        QTimer::singleShot(0, this, &TFrmLoginPdv::preparaImpressora);
    }
    return TFrmLogin::eventFilter(watched, event);
}

void TFrmLoginPdv::preparaImpressora()
{
    if (m_preparada)
        return;
    m_preparada = true;
    if (QWindow *janela = windowHandle())
        janela->removeEventFilter(this);
    // A NAK ends the program: the form closes (as "Cancelar" closes it,
    // with the main window) once the check is over.
    bool fim = false;
    auto anterior = Pdv::usaFimPrograma([&fim] { fim = true; });
    Ecf::DelayRelogio espera;
    Pdv::preparaBematechNoLogin(espera);
    Pdv::usaFimPrograma(std::move(anterior));
    if (fim)
        QTimer::singleShot(0, this, [this] { BtnCancelarClick(); });
}

void TFrmLoginPdv::antesDeEntrar()
{
    if (tipoImpressora() != Pdv::ImpressoraBematech)
        return;
    Ecf::DelayRelogio espera;
    // The serial message sends the user to "Grava Série da Impressora
    // Bematech", which the main window enables only once that step exists.
    Pdv::confereBematechNoLogin(DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString(), espera,
                                bool(Pdv::passosFiscais().gravaSerieBematech));
}

void TFrmLoginPdv::aoFechar()
{
    if (tipoImpressora() != Pdv::ImpressoraDataregis)
        return;
    Ecf::clDataregis *driver = Pdv::impressoraCaixa().DriverDataregis();
    if (!driver)
        return;
    driver->EncerraDriver();
    if (driver->IniciaDriver(QStringLiteral("COM1")) != 0)
        Dialogs::show(QStringLiteral("Dataregis Erro na inicialização do canal"), QString(), this);
}
