#pragma once
// Free receipts (RECIBO): the payer text built from a client, the amount and
// its words, the search of the payer among the clients and the texts of the
// printed receipt with its five options. No window here: the screen
// (TFrmRecibo) shows and prints what these return.
#include "core/Dinheiro.h"
#include "core/Recusa.h"
#include "registers/clients/logic/Clientes.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace Recibos {

inline const QString PerguntaData = QStringLiteral("Deseja Alterar a data do Recobo");
inline const QString TituloPerguntaData = QStringLiteral("Alterando Dados");
// The payer memo holds at most R_CLIENTE's 200 characters.
inline constexpr int TamanhoPagador = 200;
inline const QString MsgPagadorLongo =
    QStringLiteral("O texto de \"Recebemos de:\" passa de 200 caracteres; encurte-o antes de gravar.");

// ---- payer ------------------------------------------------------------------
struct Cliente {
    QString nome, cpf, identidade, rua, bairro, cep, cidade, uf;
};
// The client's row (nothing when the code is not a client's).
std::optional<Cliente> LeCliente(QSqlDatabase db, int codigo);
// The name, then each of CPF/CNPJ, RG/state registration, street, district,
// postal code, city and state that is filled, with its caption.
QString TextoPagador(const Cliente &c);

// "L&ocalizar F3": the client whose text becomes the payer, by "Código",
// "Nome" (selected at first; the start of the name), "Identidade" or "CPF".
const QStringList &ChavesPesquisa();
inline const QString ChavePadrao = QStringLiteral("Nome");
Clientes::Consulta ConsultaPesquisa(const QString &chave, const QString &texto);

// ---- amount -----------------------------------------------------------------
// The value typed ("1.250,50", "1250,50" or "1250.50"), rounded to the cent
// (half away from zero); nothing when it is not an amount.
std::optional<Dinheiro> ValorDigitado(const QString &texto);
// The amount in words (empty outside 0,01 to 999.999,99).
QString Extenso(Dinheiro valor);
// The largest amount the words can say.
inline constexpr Dinheiro ValorMaximo = Dinheiro::deCentavos(99'999'999);
// Whether a receipt may be saved with this amount: refused (as information)
// when there is none, when it is not above zero, or when it is above what the
// amount in words can say.
Resultado<> ConfereValor(const std::optional<Dinheiro> &valor);

// ---- printout ---------------------------------------------------------------
struct Opcoes {
    bool valor = true;       // "Mostrar Valor"
    bool dadosCliente = true; // "Dados do Cliente"
    bool importancia = true; // "Importancia do Recibo"
    bool referencia = true;  // "Referencia do Recibo"
    bool data = true;        // "Data do Recibo"
};
// What the screen shows, as the receipt prints it (no saved receipt needed).
struct Conteudo {
    std::optional<Dinheiro> valor;
    QString recebemos;
    QString extenso;
    QString referente;
    QDate data;
};
struct Textos {
    QString valor;       // "R$ 1250,50" or empty
    QString recebemos;   // "Recebemos de : " + payer, or "Recebemos de :"
    QString importancia; // "A importância de : " + words, or "A importância de :"
    QString referente;   // "Referente a : " + reason, or "Referente :"
    QString dia, mes, ano; // "13", "dezembro", "2026", or empty
};
Textos TextosImpressao(const Opcoes &opcoes, const Conteudo &conteudo);

} // namespace Recibos
