/*
 * Adapts the client register for the till: the button inherited from the base form is hidden and
 * its click rerouted, and accents are removed by the till's own function.
 */
#include "pos/sale/screens/TFrmCadClientePdv.h"

#include "core/DataModule.h"
#include "pos/presale/logic/LancamentoPdv.h"
#include "pos/sale/logic/TextosPdv.h"
#include "ui/Tela.h"

#include <QPushButton>

TFrmCadClientePdv::TFrmCadClientePdv(QWidget *parent) : TFrmCadCliente(parent)
{
    // Without this, any click handler the base constructor connected would run as well.
    BitBtnextrato->disconnect();
    connect(BitBtnextrato, &QPushButton::clicked, this, &TFrmCadClientePdv::BitBtnextratoClick);
    BitBtnextrato->hide();
}

void TFrmCadClientePdv::BitBtnextratoClick()
{
    Tela::executa(this, [] { Pdv::preparaContaClientePdv(DM->IBDatabase1()); });
}

QString TFrmCadClientePdv::semAcento(const QString &texto) const
{
    return RetiraAcentoPDV(texto);
}
