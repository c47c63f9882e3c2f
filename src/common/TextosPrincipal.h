#pragma once
// Texts of the main window that screens hand to one another: the four
// account-kind texts set by every opener of the direct finance entry, and
// the flags read at start-up.
#include <QString>

struct TextosPrincipal {
    QString CodEspecieConta;  // ESPECIE_CONTA.EC_CODIGO
    QString CodTipoConta;     // EC_COD_TIPO_CONTA (1 payable, 2 receivable)
    QString SituacaoConta;    // "Nao Paga"
    QString VinculacaoConta;  // EC_VINCULACAO
    QString NovoRegistroAutomatico;
    QString NotaConferencia;
    QString QtdLinhaOrcamento;
    QString ChaveAcessoNFe;
};

TextosPrincipal &textosPrincipal();
