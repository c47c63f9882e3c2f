#pragma once
// The till rule of the sale screen, the pre-sale closing and the
// settlements: they open only while CAIXA holds today's opening row ("A")
// and no closing row ("F") for the session company and this workstation's
// till (PARAMETROS.INDICE).
#include <QDate>
#include <QString>

enum class SituacaoCaixa { Aberto, NaoAberto, Encerrado };

// What CAIXA says about one company's till on one day. Throws DbError when
// the table cannot be read.
SituacaoCaixa situacaoCaixa(const QDate &dia, int codEmpresa, int processo);

// The three message sets of the openers.
enum class ChecagemCaixa {
    Venda,      // sale screen
    FechaNotas, // pre-sale closing
    Quitacao,   // settlements
};

// The message shown for a till that is not open (empty for an open one).
QString mensagemCaixa(ChecagemCaixa checagem, SituacaoCaixa situacao);

// Checks today's till (Clock::today()) of the session company
// (sessao().EditCoEmpresa) and of PARAMETROS.INDICE; shows the check's
// message and returns false when the screen must not open.
bool VerificaCaixa(ChecagemCaixa checagem);
