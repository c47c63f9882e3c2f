/*
 * Narrows the inherited client form: construction cuts one button's signals before hiding it, and
 * one override swaps the accent routine.
 */
#include "pos/screens/TFrmCadClientePdv.h"

#include "pos/logic/TextosPdv.h"

#include <QPushButton>

TFrmCadClientePdv::TFrmCadClientePdv(QWidget *parent) : TFrmCadCliente(parent)
{
    BitBtnextrato->disconnect();
    BitBtnextrato->hide();
}

QString TFrmCadClientePdv::semAcento(const QString &texto) const
{
    return RetiraAcentoPDV(texto);
}
