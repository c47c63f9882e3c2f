#pragma once
// Texts of the main window's unit that screens hand to one another: the four
// account-kind texts set by every opener of the direct finance entry, and
// what the main window reads at start-up.
#include <QString>
#include <QStringList>

struct TextosPrincipal {
    QString QtdLinhaOrcamento;      // text-note page length ("Confp.ini" CONFIG/QTD_LINHA_ORCAMENTO)
    QStringList PastasTEF;          // the eight folders of "Confp.ini" section TEF
    bool NovoRegistroAutomatico = false; // set before the sale screen and goods inward open
    QString NotaConferencia;
    QString CodEspecieConta;        // ESPECIE_CONTA.EC_CODIGO handed to the direct finance entry
    QString CodTipoConta;           // EC_COD_TIPO_CONTA (1 payable, 2 receivable)
    QString SituacaoConta;          // "Nao Paga"
    QString VinculacaoConta;        // EC_VINCULACAO
    QString ChaveAcessoNFe;

    // Reads the TEF folders and the note length from "Confp.ini" (each
    // missing key takes its default), as both main windows do when shown.
    void leConfp();
};

// The program's one set of these texts.
TextosPrincipal &textosPrincipal();
