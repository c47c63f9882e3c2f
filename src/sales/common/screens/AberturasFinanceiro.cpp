/*
 * Opens finance screens by their registered names, so the sale screens need none of their classes.
 * Values reach a screen through a dynamic property or a method called by name inside a callback.
 * Those names are resolved at run time: renaming one in the target screen still compiles here, but
 * the value no longer arrives.
 */
#include "sales/common/screens/AberturasFinanceiro.h"

#include "finance/titles/screens/CamposTitulo.h"
#include "ui/program/RegistroTelas.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>

namespace Venda {

bool abreLancamentoDireto(QWidget *parent, const LancamentoDireto &l)
{
    aplicaTextosConta(l);
    return RegistroTelas::abre(QStringLiteral("TFrmContaGenerica"), parent, true);
}

bool abreBaixa(QWidget *parent, int conta)
{
    return CamposTitulo::abreBaixa(parent, conta);
}

bool abreDuplicatasCliente(QWidget *parent, int codVenda)
{
    return RegistroTelas::abre(QStringLiteral("TFrmDuplicataCliente"), parent, true, [codVenda](QWidget *f) {
        // The code travels as text: sale 15 is set as "15".
        f->setProperty("CodVendaDuplicata", QString::number(codVenda));
    });
}

bool abreLancamentoCaixa(QWidget *parent, int codCaixa)
{
    return RegistroTelas::abre(QStringLiteral("TFrmLancaCaixa"), parent, false, [codCaixa](QWidget *f) {
        QMetaObject::invokeMethod(f, "mostraRecibo", Q_ARG(int, codCaixa));
    });
}

std::optional<int> escolheTitulo(QWidget *parent, const FiltroTitulos &preset)
{
    // Stays 0 when the screen does not open or the call by name fails, which the test at the end
    // takes as no title chosen.
    int escolhido = 0;
    const bool aberta = RegistroTelas::abre(
        QStringLiteral("TFrmFiltroConta"), parent, false,
        [&](QWidget *f) {
            // The call carries plain integers, so an unset filter field is sent as 0, the reverse
            // of the step in titulosEmAberto.
            QMetaObject::invokeMethod(f, "aplicaTitulosAbertos", Q_ARG(int, preset.especieConta.value_or(0)),
                                      Q_ARG(int, preset.tipoConta.value_or(0)), Q_ARG(int, preset.cliente.value_or(0)));
        },
        [&](QWidget *f) { QMetaObject::invokeMethod(f, "codigoContaSelecionada", Q_RETURN_ARG(int, escolhido)); });
    if (!aberta || escolhido <= 0)
        return std::nullopt;
    return escolhido;
}

} // namespace Venda
