#pragma once
// The one filter of financial titles (CONTA): what the title search and the
// finance reports let the user narrow by, turned into a WHERE condition
// with its values bound in order. Nothing typed is ever pasted into the
// statement; texts are compared as typed ('%', '_' and quotes are letters).
//
//     FiltroTitulos f;
//     f.especieConta = 4;
//     f.cliente = 12;
//     const Resultado<CondicaoTitulos> c = condicaoTitulos(f);  // or why not
//     Sql::consulta(db, sqlConsultaTitulos(*c), c->valores);
#include "core/Recusa.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

// The situation choice: an empty text and "Nao Paga" list the open titles,
// "Ativo" everything but the cancelled ones, "Todos" every title.
namespace SituacaoFiltro {
inline const QString Todos = QStringLiteral("Todos");
inline const QString NaoPaga = QStringLiteral("Nao Paga");
inline const QString Paga = QStringLiteral("Paga");
inline const QString Ativo = QStringLiteral("Ativo");
inline const QString Cancelada = QStringLiteral("Cancelada");
} // namespace SituacaoFiltro

struct PeriodoTitulos {
    QDate de, ate;
};

// Every member left empty filters nothing.
struct FiltroTitulos {
    std::optional<int> tipoConta;      // CONT_TIPOCONTA (1 payable, 2 receivable)
    std::optional<int> especieConta;   // CONT_ESPECIECONTA
    QString codigoConta;               // CONT_CODIGO as typed (digits)
    std::optional<int> fornecedor;     // CONT_CODFORNECEDOR
    std::optional<int> transportadora; // CONT_TRANSPORTRA
    std::optional<int> funcionario;    // CONT_CODFUNCIONARIO
    std::optional<int> cliente;        // CONT_CODCLIENTE
    std::optional<int> banco;          // CONT_CODBANCO
    std::optional<QString> agencia;    // CONT_AGENCIA containing the text
    std::optional<QString> numeroConta;   // CONT_CONTA_CORR
    std::optional<QString> numeroCheque;  // CONT_NUMCHEQUE
    std::optional<QString> codigoBarras;  // CONT_CODBARRAS
    std::optional<QString> tipoDoc;       // CONT_TIPODOC
    std::optional<QString> numeroDoc;     // CONT_NUMERODOC
    std::optional<QString> nossoNumero;   // NOSSO_NUMERO
    QString codigoVenda;                  // CONT_CODVENDA as typed (digits)
    std::optional<PeriodoTitulos> vencimento; // CONT_DATAVENCIMENTO
    std::optional<PeriodoTitulos> pagamento;  // CONT_DATAPAGA
    std::optional<PeriodoTitulos> emissao;    // CONT_DATAEMISSAO
    std::optional<int> especificacao;         // CONT_ESPECIFICACAO (account heading)
    std::optional<int> cobranca;              // CONT_CODCOBRANCA (sale plan)
    std::optional<PeriodoTitulos> deposito;   // CONT_DT_DEPOSITO1
    std::optional<int> empresa;               // CONT_CODEMPRESA
    // The situation text (SituacaoFiltro); empty: the open titles.
    QString situacao;
};

struct CondicaoTitulos {
    QString sql;          // "" or conditions each preceded by " AND "
    QVariantList valores; // bound in order
    QString ordemFixa;    // columns equal in every row, leading the order ("" or "C.X, ...")
};

// The condition of `filtro`, in the order the screens list the filters
// (situation first). Refuses (as information) a typed number that is not a
// whole number, a period with an invalid date or that ends before it
// starts, and a situation that is not one of the list.
Resultado<CondicaoTitulos> condicaoTitulos(const FiltroTitulos &filtro);

// The title search's statement: the titles whose account type, kind,
// supplier, carrier, staff member, client and bank exist, with the
// supplier's company name, the client's and the kind's names, narrowed by
// `condicao`, earliest due date first (ties by code).
QString sqlConsultaTitulos(const CondicaoTitulos &condicao);

// The LIKE pattern that finds `texto` anywhere, with ESCAPE '\'.
QString padraoContem(const QString &texto);
