#pragma once
// The client reports' selections: the search by city, street, district,
// state, postal code, route, birthday month, name or category, with its
// list of values to choose from and its ordering, and the route listing's
// five options. Every typed value is bound: a name with "%" or "'" is
// looked for as typed.
#include "core/Recusa.h"
#include "core/Transaction.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace RelatorioClientes {

// The options of "Opções de Busca", in the screen's order.
enum class Busca { Cidade, Endereco, Bairro, UF, CEP, Rota, Aniversariantes, Nome, Classificacao };
const QStringList &TextosBusca(); // "Cidade", "Endereço", ... "Classificação"

enum class Ordem { Codigo, Nome, DataCadastro };

// The month list of "Aniversariantes": an empty first entry, then
// "Janeiro" .. "Dezembro", so that a month's position is its number.
const QStringList &Meses();

// The values offered for `busca`: for the six columns and the categories,
// each non-empty value once, in the order first met walking the table by
// its key; the month list for the birthdays; nothing for the name.
QStringList ValoresBusca(QSqlDatabase db, Busca busca);

struct Consulta {
    QString sql;
    QVariantList valores;
};

// The selection of `busca` for the text `chave` (for the birthdays, the
// position of the chosen entry of Meses(): 1..12 a month, 0 or -1 none)
// in the order `ordem`. Rows: every CLIENTE column, plus
// CTG_CLI_DESCRICAO.
Consulta Selecao(Busca busca, const QString &chave, int posicaoMes, Ordem ordem);

// ---- route listing ----------------------------------------------------------
enum class OpcaoRota { OrdemAlfabetica, OrdemCodigo, Todos, PorRota, PorClassificacao };
inline const QString MsgEscolhaClassificacao = QStringLiteral("Selecione a Classificação dos clientes!");
// The clients of a category (their CATEGORIA_CLIENTE row joined) for the
// option; the options that need a category refuse (MsgEscolhaClassificacao,
// naming the category list) without one.
Resultado<Consulta> ListagemRota(OpcaoRota opcao, const QString &rota, std::optional<int> categoria);

} // namespace RelatorioClientes
