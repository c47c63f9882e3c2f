#pragma once
// The pre-sale hand-off: the ORCAMENTO row that a pre-sale or quotation
// (acronym "PV" or "OR") leaves when it is saved, which the point of sale
// imports by its pre-sale number. It is what "&Novo", the user's choices,
// the pre-sale number, the lines and the first save make of a document;
// `linhaPreVenda` builds it from those, with the same rules the save uses.
//
// Also the line a product gives on a sale document (the fill of a line
// being posted): price by the transaction's basis at the plan's factor,
// cost, description, unit, IPI, ICMS, serial flag, commission, CFOP and
// tax code.
#include "sales/document/logic/DocumentoVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace Venda {

struct EscolhasPreVenda {
    int codigo = 0;                // the key taken (NEXT.CODORCARMENTO)
    QDate data;                    // the day it was created
    QString hora;                  // the time it was created
    int empresa = 0;               // the session's company
    int usuario = 0;               // the session's user
    std::optional<int> transacao;  // as chosen (PARAMETROS.CONT when not)
    std::optional<int> plano;      // as chosen (PARAMETROS.TAXAINSC, or 1, when not)
    int cliente = 0;               // as chosen (0 when not)
    int vendedor = 1;              // as chosen (1 when not)
    QString ufCliente;             // the chosen client's state
    int numero = 0;                // the pre-sale number taken (NEXT.PEDIDO_CLIENTE)
    QList<Linha> linhas;           // as posted
    Dinheiro desconto, juros, entrada;
    std::optional<double> taxaJuros; // as typed (PARAMETROS.TAXA_JUROS when not)
    std::optional<QDate> dtPriParcela; // as typed (the new document's default when not)
    QString obs;
};

// The hand-off row of a pre-sale or quotation of transaction `t` and plan
// `p`, saved for the first time.
Cabecalho linhaPreVenda(const EscolhasPreVenda &e, const Transacao &t, const Plano &p, const Parametros &par);

// The number of a pre-sale or quotation in NUM_DOC and PAF_DOC_PV.
void numeraPreVenda(Cabecalho &c, int numero);

// What a line of a document with transaction `t` at plan factor `fator`
// takes from product `p` for a client of state `ufCliente` (type and
// registration as given), on a document of CFOP `cfopDocumento`; nothing is
// copied for a stock effect other than exit, quotation and entry, and the
// serial flag not for a quotation. The tax type is the product's
// (TIPO_TRIBUTO of its CODBARRA), when it has one.
struct DadosLinha {
    Transacao transacao;
    double fator = 1;
    QString ufEmpresa;
    QString ufCliente;
    QString tipoCliente;
    QString identidade;
    QString cfopDocumento;
    std::optional<TipoTributo> tipoTributo;
};
Linha linhaDoProduto(const Produto &p, double quantidade, const DadosLinha &d);

} // namespace Venda
