#pragma once
// The bank's return file of bank slips (CNAB 240, FEBRABAN layout): each
// paid slip is a detail pair, segment T then segment U. Reading keeps the
// pairs in PAGAMENTOS (the rows of the workstation's user, so two
// workstations reading files at once keep their own); settling marks the
// matching receivable titles (CONTA.NOSSO_NUMERO) "Paga". Nothing goes to
// the cash book.
//
// A title is settled only by a liquidation movement, only while it is
// "Nao Paga", only when its number appears once in the file and matches a
// title; every other pair, and every line that cannot be read, is listed for
// the user with the reason. Reading the same file again settles nothing new.
#include "core/Transaction.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace RetornoBoleto {

// Where each field sits in a line (first character = 1). A bank whose file
// differs from the FEBRABAN layout changes one line here.
struct Campo {
    int inicio;
    int tamanho;
};
struct Layout {
    Campo segmento{14, 1};        // "T" or "U"
    Campo movimento{16, 2};       // movement code, on both segments
    Campo nossoNumero{39, 18};    // T: the slip's own number, as it stands
    Campo valorInteiro{78, 13};   // U: amount paid, whole part
    Campo valorCentavos{91, 2};   // U: amount paid, hundredths
    Campo dataOcorrencia{138, 8}; // U: occurrence date ddmmyyyy ("00..." = none)
};
const Layout &layoutFebraban();

// Movement codes that mean the slip was paid (liquidation, and liquidation
// after the title was written off).
const QStringList &movimentosDeLiquidacao();

// One slip of the file: a T line and the U line after it.
struct Pagamento {
    int linha = 0;              // the T line's number in the file
    QString nossoNumero;
    QString movimento;
    std::optional<QDate> dataOcorrencia;
    std::optional<qint64> centavos; // amount paid; absent when the U line has no date
};

// A line of the report: a line of the file that could not be read, or a
// slip that was not settled, and why.
struct LinhaRecusada {
    int linha = 0;          // line in the file (0 when it is about a stored slip)
    QString nossoNumero;
    QString motivo;
};

struct Leitura {
    QList<Pagamento> pagamentos;
    QList<LinhaRecusada> recusas;
};

// Reads the file's text. Every line is examined, the last one included.
Leitura le(const QByteArray &conteudo, const Layout &layout = layoutFebraban());

// Replaces the user's rows of PAGAMENTOS by the slips read.
void limpaPagamentos(Transaction &tx, int usuario);
void gravaPagamentos(Transaction &tx, int usuario, const QList<Pagamento> &pagamentos);

struct Baixa {
    int conta = 0;          // CONT_CODIGO
    QString nossoNumero;
    qint64 centavos = 0;
};
struct ResultadoBaixas {
    QList<Baixa> baixadas;
    QList<LinhaRecusada> recusas;
};

// Settles the titles of the user's PAGAMENTOS rows: CONT_SITUACAO and
// SITUACAO_COBRANCA "Paga", CONT_DATAPAGA the occurrence date,
// CONT_VALORJUROS the amount paid, CONT_JUROS the excess over CONT_VALOR
// (kept when there is none), CONT_DT_DEPOSITO1 and RETORNO_COBRANCA `hoje`.
ResultadoBaixas geraBaixas(Transaction &tx, int usuario, const QDate &hoje);

} // namespace RetornoBoleto
