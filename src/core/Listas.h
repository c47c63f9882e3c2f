#pragma once
// The look-up lists the screens offer in their combo boxes: the rows of one
// statement, first column the key and second the text shown (a list of texts
// alone has one column), further columns going with each row. Every look-up
// statement of the program is here, with its values bound; the screens bind
// their combo boxes to them through ui/search/ListaConsulta.h.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Listas {

struct Consulta {
    QString sql{};
    QVariantList valores{};
    bool operator==(const Consulta &) const = default;
};

// The rows of `consulta`, each with its columns as read. Throws DbError.
QList<QVariantList> le(QSqlDatabase db, const Consulta &consulta);

// A register's look-up declared by names (key, shown column, further
// columns), ordered by the shown column. The names pass Sql::nome.
Consulta daTabela(const QString &tabela, const QString &chave, const QString &texto,
                  const QStringList &outras = {});

enum class Ordem { Codigo, Nome };
// The placeholder row 0 that some registers keep (supplier 0, bank 0).
enum class Zero { Omite, Lista };
enum class NomeFornecedor { Fantasia, RazaoSocial };

// Companies: CODEMPRESA, NOME1.
Consulta empresas(Ordem ordem = Ordem::Codigo);
// Companies by their mail address: CODEMPRESA, EMAIL, by code.
Consulta emailsDasEmpresas();
// Stored messages by their recipients: CODIGO_EMAIL, PARA, by code.
Consulta mensagensEmail();
// Users: CODUSUARIO, NOME by name.
Consulta usuarios();
// Users' names alone, by code.
Consulta nomesUsuarios();

// Account types (TC_CODIGO, TC_DESCRICAO) and account kinds (EC_CODIGO,
// EC_DESCRICAO), by code.
Consulta tiposConta();
Consulta especiesConta();
// Account headings without the row 0: ESC_CODIGO, ESC_DESCRICAO,
// ESC_COD_TIPO_CONTA, by name; those of one account type when `tipoConta` is
// not 0.
Consulta especificacoes(int tipoConta = 0);
// Sale plans: NUMERO, DESCRICAO.
Consulta tiposVenda(Ordem ordem);
// Banks: CONTROLE, BANCO, by name.
Consulta bancos(Zero zero = Zero::Omite);

// Suppliers: CONTROLE and the trade or the company name, by that name.
Consulta fornecedores(NomeFornecedor nome, Zero zero = Zero::Omite);
// Carriers (CONTROLE, EMPRESA) and staff (CODIGO, NOME) without the row 0, by name.
Consulta transportadoras();
Consulta funcionarios();
// Cities: CIDADE, CODIGOCID, CODUF, by city and state.
Consulta cidades();
// Client categories: CTG_CLI_CODIGO, CTG_CLI_DESCRICAO, by code.
Consulta categoriasCliente();

// Product categories, sub-categories, makes and colours: code and
// description, by description.
Consulta categoriasProduto();
Consulta subcategoriasProduto();
Consulta marcas();
Consulta cores();
// Products' names alone, by code.
Consulta nomesProdutos();
// The first 50 products whose name starts with `prefixo` (upper case):
// CODPRODUTO, DESCRICAO, by name.
Consulta produtosQueComecam(const QString &prefixo);
// Tax situations: TT_CODIGO_AUTO, TT_DESCRI_NF, TT_COD_NF, TT_CODIGO, by
// the NF-e description.
Consulta situacoesTributarias();

// Transactions a supplier's goods-inward note may take: CODIGO, DESCRICAO,
// by description.
Consulta transacoesDeEntrada();
// Transactions the sale screen offers (issuer other than "TODOS"):
// CODIGO, DESCRICAO, by description.
Consulta transacoesDeVenda();
// CFOP codes of one kind ("E" entry, "S" exit): CFO_CODI, CFO_DESR, by code.
Consulta cfops(const QString &tipo);

} // namespace Listas
