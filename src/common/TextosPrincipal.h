#pragma once
// Texts of the main window's unit that screens hand to one another: the four
// account-kind texts set by every opener of the direct finance entry, and
// what the main window reads at start-up.
#include <QString>
#include <QStringList>

extern QString QtdLinhaOrcamento;     // text-note page length ("Confp.ini" CONFIG/QTD_LINHA_ORCAMENTO)
extern QStringList PastasTEF;         // the eight folders of "Confp.ini" section TEF
extern bool NovoRegistroAutomatico;   // set before the sale screen and goods inward open
extern QString NotaConferencia;
extern QString CodEspecieConta;       // ESPECIE_CONTA.EC_CODIGO handed to the direct finance entry
extern QString CodTipoConta;          // EC_COD_TIPO_CONTA (1 payable, 2 receivable)
extern QString SituacaoConta;         // "Nao Paga"
extern QString VinculacaoConta;       // EC_VINCULACAO
extern QString ChaveAcessoNFe;
