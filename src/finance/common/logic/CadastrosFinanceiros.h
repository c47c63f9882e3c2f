#pragma once
// The rules of the finance registers without their windows: the fixed lists
// they offer, the rows that keep a code in use (and so from being deleted),
// and the save rules of transactions and sale plans with their messages.
#include "core/Recusa.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Financeiro {

// Sub-groups offered for an account heading (the field also takes
// other text). Two of them are longer than the column's 30 characters and
// are stored cut.
const QStringList &SubGruposEspecificacao();
inline constexpr int TamanhoSubGrupo = 30;

// Counterparts of an account kind's titles.
const QStringList &VinculacoesEspecie();

// Account kinds that fixed code relies on (supplier and client titles).
bool EspecieDoSistema(int codigo);

// Rows that use a code. Each answers true when at least one row refers to
// it; a database failure throws DbError.
bool EspecificacaoEmPlano(int codigo);  // TIPOVENDA.COD_ESPECIFICACAO
bool EspecificacaoEmTitulo(int codigo); // CONTA.CONT_ESPECIFICACAO
bool EspecieEmTitulo(int codigo);       // CONTA.CONT_ESPECIECONTA
bool BancoEmTitulo(int codigo);         // CONTA.CONT_CODBANCO
bool TipoDocumentoEmDocumento(int codigo); // ORCAMENTO / ENTRADAMERCADORIA.CODDOCUMENTO
bool TipoVendaEmDocumento(int codigo);  // ORCAMENTO / ENTRADAMERCADORIA.CODVENDA
bool TipoVendaEmTitulo(int codigo);     // CONTA.CONT_CODCOBRANCA
bool OperadoraEmVenda(int codigo);      // ORCAMENTO.COD_OPERADORA

// A CFOP of the list that a transaction with stock effect `estoque` offers
// (entry codes for "ENTRADA", exit codes otherwise).
QString TipoCfop(const QString &estoque);
bool CfopDaLista(const QString &cfop, const QString &estoque);
// An account heading that exists (the placeholder 0 does not count).
bool EspecificacaoExiste(const QVariant &codigo);

// The controls (objectName) of the transaction and sale plan forms that
// the save rules' refusals name.
namespace ControlesTipoDocumento {
inline constexpr char Codigo[] = "EditCodigo";
inline constexpr char Descricao[] = "EditDescricao";
inline constexpr char TipoNota[] = "DBEdit1";
inline constexpr char Estoque[] = "DBEdit3";
inline constexpr char Emitente[] = "DBEdit2";
inline constexpr char Preco[] = "DBEdit4";
inline constexpr char QtdItens[] = "DBEdit5";
inline constexpr char FormaPagamento[] = "PAGAMENTO";
inline constexpr char Servico[] = "SERVICO";
inline constexpr char Fiscal[] = "FISCAL";
inline constexpr char Cfop[] = "DBEditCFOP";
} // namespace ControlesTipoDocumento

namespace ControlesTipoVenda {
inline constexpr char Codigo[] = "EditCodigo";
inline constexpr char Descricao[] = "EditDescricao";
inline constexpr char EnviaCaixa[] = "DBEdit1";
inline constexpr char Fator[] = "DBEdit5";
inline constexpr char Finalizadora[] = "ComboBox1";
inline constexpr char Especificacao[] = "DBEdit2";
inline constexpr char PlanoParcela[] = "DBEdit3";
inline constexpr char DiaVencimento[] = "DBEdit4";
inline constexpr char PlanoDuplicata[] = "DBEdit6";
} // namespace ControlesTipoVenda

// A transaction as typed (texts as the edits hold them).
struct TipoDocumento {
    QString descricao, tipoNota, estoque, emitente, preco;
    QVariant qtdItens;
    QString formaPagamento, servico, fiscal, cfop;
};

inline const QStringList SiglasTransacao{"NF", "CF", "PV", "EF", "OR", "OE"};
inline const QStringList EfeitosEstoque{"ENTRADA", "SAIDA", "ORCAMEN", "SERVICO"};
inline const QStringList Emitentes{"CLIENTE", "FORNECEDOR"};
inline const QStringList Precos{"VENDA", "INDEX", "COMPRA", "CUSTO"};
inline const QStringList FormasPagamento{"AVISTA", "PRAZO"};

// The thirteen save rules in their order; the CFOP rule reads the CFOP table.
// A refusal (shown as information) names the control of the refused value.
Resultado<> VerificaTipoDocumento(const TipoDocumento &t);
// The price rules: supplier transactions take purchase or cost prices only
// (refused as information otherwise).
Resultado<> ConferePrecoFornecedor(const QString &emitente, const QString &preco);

// A sale plan as typed.
struct TipoVenda {
    QString descricao, enviaCaixa;
    QVariant fator, finalizadora, especificacao;
    QString planoDuplicata;
};

// Tenders the till knows: 1 cash, 2 card, 3 cheque, 4 credit.
bool FinalizadoraValida(const QVariant &codigo);
inline const QString FinalizadoraInvalida = QStringLiteral(
    "Finalizadora inválida: informe 1 (Dinheiro), 2 (Cartão), 3 (Cheque) ou 4 (Prazo) ! ");
inline const QString EspecificacaoInexistente =
    QStringLiteral("Especificação de Conta não cadastrada, informe um código existente ! ");

// The plan's save rules in their order; the heading rule reads the
// account headings. A refusal (shown as information) names the control of
// the refused value.
Resultado<> VerificaTipoVenda(const TipoVenda &t);

} // namespace Financeiro
