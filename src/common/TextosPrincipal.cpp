/*
 * Defines the global texts that screens share; apart from the page length they start empty or
 * false.
 */
#include "TextosPrincipal.h"

#include "Config.h"

QString QtdLinhaOrcamento = Config::DefaultQtdLinhaOrcamento;
QStringList PastasTEF;
bool NovoRegistroAutomatico = false;
QString NotaConferencia;
QString CodEspecieConta;
QString CodTipoConta;
QString SituacaoConta;
QString VinculacaoConta;
QString ChaveAcessoNFe;
