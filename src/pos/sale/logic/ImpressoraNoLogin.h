#pragma once
// What the till's login asks of a Bematech printer: when the form shows,
// the extended return is switched on and the printer's state checked (a NAK
// ends the program); at every accepted login the printer's date is compared
// with the computer's (a difference is said and the computer's clock is set
// from the printer), its state checked again and its serial number compared
// with the one registered for the till. Neither check keeps the user out.
// Nothing happens when the till's printer is not a Bematech.
#include <QDate>
#include <QString>

namespace Ecf {
class Delay;
}

namespace Pdv {

inline const QString MensagemDataImpressora = QStringLiteral(
    "[VENDRAL] -> ATENÇÃO_:  SOBRE A DATA DO SISTEMA ! \n"
    "Data do Sistema Operacional diferente da Data da  \n"
    "Impressora Fiscal Bematech.                       \n"
    "A data do sistema será atualizada conforme a data da impressora fiscal ");

inline const QString MensagemSerieImpressora = QStringLiteral(
    "O Sistema [Vendral] Informa_: ! \n"
    "A série da impressora Bematech está diferente do Cadastro do Programa,\n"
    "entre no MENU UTILITÁRIO do Sistema e escolha o [modelo da Impressora] e click ok,\n"
    "isso fará o cadastro da série no Sistema Vendral.\n"
    "Em caso de dúvida, procure o suporte técnico do Sistema Vendral.");

// Said after the printer's own error when the printer did not answer the
// date read: nothing is compared and the clock is left as it is.
inline const QString MensagemDataNaoLida = QStringLiteral(
    "A Impressora Fiscal Bematech não respondeu: a data da impressora não foi lida\n"
    "e a data do sistema não foi alterada.");

// The serial message without the way to register the serial, for a till
// whose menu cannot record it.
inline const QString MensagemSerieSemCadastro = QStringLiteral(
    "O Sistema [Vendral] Informa_: ! \n"
    "A série da impressora Bematech está diferente do Cadastro do Programa.\n"
    "Em caso de dúvida, procure o suporte técnico do Sistema Vendral.");

// The printer's date ("ddmmyy") as the login compares it: "dd/mm/20yy".
QString dataDaImpressora(const QString &ddmmyy);
// The moment to set the computer's clock to; invalid when the printer's
// texts are no valid date and time (a printer that did not answer leaves
// "000000").
QDateTime momentoDaImpressora(const QString &ddmmyy, const QString &hhmmss);

// When the login form shows.
void preparaBematechNoLogin(Ecf::Delay &espera);
// After the user and password are accepted; `serieRegistrada` is
// PARAMETROS.R1_NUMERO_FABRICACAO. `podeGravarSerie`: the main window has
// the item that records the printer's serial, which the serial message
// sends the user to (without it the message names no menu item).
void confereBematechNoLogin(const QString &serieRegistrada, Ecf::Delay &espera, bool podeGravarSerie = true);

} // namespace Pdv
