#pragma once
// The client register's rules (CLIENTE): the save checks and their messages,
// the CPF/CNPJ checks, the new client with an automatic code, the final
// consumer 0, deleting, the searches and the e-mail address handed to the
// mail program. No window here: the screen (TFrmCadCliente) shows what
// these return or throw.
#include "core/Transaction.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace Clientes {

inline const QString ConsumidorFinal = QStringLiteral("CONSUMIDOR FINAL");

// ---- messages -----------------------------------------------------------
inline const QString MsgCodigoExiste = QStringLiteral("Este código já existe em nosso cadastro!");
inline const QString MsgOperacaoCancelada = QStringLiteral("Operação Cancelada!");
inline const QString MsgCodigoVazio = QStringLiteral("É preciso informar o código do cliente !!!");
inline const QString MsgNovoEmEdicao = QStringLiteral("Não Cadastra Cliente no modo de Edição ou Insersão!!");
inline const QString MsgErroNovo = QStringLiteral("Ocorreu um erro (Não foi possivel gravar!)");
inline const QString MsgNomeExiste = QStringLiteral(
    "Este Nome já existe em nosso cadastro (Confira os dados para saber se é a mesma pessoa, caso seja outra "
    "pessoa desconsidere este aviso)!");
inline const QString MsgCPFDuplicado = QStringLiteral("Este CPF/CNPJ já está cadastrado !!!");
inline const QString MsgCPFInvalido = QStringLiteral("CPF inválido tente novamente!");
inline const QString MsgInscricaoInvalida = QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                                           "Verifique a Unidade Federativa e/ou Mascara \n"
                                                           "de Formato do Estado !");
inline const QString MsgCidadeVazia =
    QStringLiteral("É necessário informar a Cidade, digite as iniciais que o Sistema Localiza!!");
inline const QString MsgExcluiConsumidor = QStringLiteral("NÃO pode excluir \"CONSUMIDOR FINAL\"!!");
inline const QString MsgComLancamentos = QStringLiteral("Impossível excluir o cliente há lançamentos!!");
inline const QString MsgNaoEncontrado = QStringLiteral("Cliente não encontrado!");
inline const QString MsgSemChave = QStringLiteral("Você não selecionou chave de pesquisa");
inline const QString MsgCodigoNumerico = QStringLiteral("Para pesquisar por Código informe somente números!");
inline const QString MsgEmailInvalido =
    QStringLiteral("O e-mail do cliente não é um endereço de correio eletrônico válido!");
inline const QString DicaInscricao = QStringLiteral("Iscrinção Estadual Com Validador, Para Isento, Digite: [Isento]");

// ---- checks ---------------------------------------------------------------
// The save checks in their order, on what the controls show (column ->
// text): person type, company, CPF/CNPJ, RG/state registration, name,
// nickname, phone, street, district, state, city, postal code, then the
// state registration of a company ("J") and the CPF/CNPJ's check digits
// (the zero placeholders pass). The first that fails is refused as
// information; its field is the column (the register focuses the control
// bound to it).
Resultado<> VerificaGravacao(const QHash<QString, QString> &textos);

// "00000000000" and "00000000000000", which any number of clients may carry.
bool ehCPFProvisorio(const QString &digitos);
// True when a client other than `codigoProprio` holds the CPF/CNPJ
// `digitos` (never for an empty text or a placeholder).
bool CPFDuplicado(QSqlDatabase db, const QString &digitos, const QVariant &codigoProprio);
bool CodigoExiste(QSqlDatabase db, int codigo);
// True when a client other than `codigoProprio` has exactly this name.
bool NomeExiste(QSqlDatabase db, const QString &nome, const QVariant &codigoProprio);

// ---- rows -----------------------------------------------------------------
// What a new client starts with: today, person type "F", the session
// company, the shop's city and state (PARAMETROS.TEXTOFINAL and CIDADE, in
// upper case).
QVariantMap PadroesNovoCliente(const QDate &hoje, const QVariant &empresa, const QString &cidade, const QString &uf);

// A new client with the next free code (MAX + 1) and `padroes`, inserted in
// the caller's transaction; returns its code. When another workstation took
// the same code first the insert throws a DbError that ehCodigoTomado()
// recognises: run it again in a new transaction.
int NovoClienteAutomatico(Transaction &tx, const QVariantMap &padroes);
bool ehCodigoTomado(const DbError &erro);
// NovoClienteAutomatico, each try in a transaction of its own and committed,
// until a code is free (at most 20 tries); returns the code. Throws the last
// DbError when no try stored the client.
int CriaClienteAutomatico(QSqlDatabase db, const QVariantMap &padroes);

// Where the client `codigo` stands in the register: how many clients have a
// code up to it (0 when `codigo` is null) and how many there are.
struct Posicao {
    int numero = 0;
    int total = 0;
};
Posicao PosicaoNoCadastro(QSqlDatabase db, const QVariant &codigo);

// Row 0 "CONSUMIDOR FINAL" when the table has no row at all; true when it
// was created.
bool GaranteConsumidorFinal(Transaction &tx);

// True when a sale document (ORCAMENTO) names the client.
bool TemDocumentos(QSqlDatabase db, int codigo);
// Why the client cannot be deleted (empty when it can).
QString MotivoNaoExcluir(QSqlDatabase db, int codigo);

// Deletes client `codigo` only while it has no name (a row made by "&Novo"
// and left incomplete); true when a row was deleted.
bool ExcluiNovoSemNome(Transaction &tx, int codigo);

// ---- searches -------------------------------------------------------------
// The keys of the register's search, in their order, and the one selected
// at first.
const QStringList &ChavesPesquisa();
inline const QString ChavePadrao = QStringLiteral("CODINOME/FANTASIA");

struct Consulta {
    QString sql;
    QVariantList valores;
    QString erro; // the message when the search cannot run
};
// The statement of a search by `chave` for `texto` (always a bound value;
// prefixes with STARTING WITH, fragments matched literally). The columns
// are those of ColunasPesquisa().
Consulta ConsultaPesquisa(const QString &chave, const QString &texto);
// Column and title of the search grid.
const QList<QPair<QString, QString>> &ColunasPesquisa();
// The search by the start of the name (F8).
Consulta ConsultaPorNome(const QString &inicio);

// The client search of the sales screens (F8 of the defaulters register, the
// booklet payment, the pre-sale closing, receipts and reports): eight keys,
// the third selected at first. "Código" the code, "Nome/Razão Social" and
// "Codinome/Fantasia" the start of the text, "TELEFONE", "CIDADE" and
// "Consulta por Trecho" (nickname) a fragment, "UF" and "CPF/CNPJ" the whole
// text. The columns are those of ColunasPesquisa().
const QStringList &ChavesPesquisaVenda();
inline const QString ChavePadraoVenda = QStringLiteral("Codinome/Fantasia");
Consulta ConsultaPesquisaVenda(const QString &chave, const QString &texto);

// The client search of the titles' screens, the finance report and the
// sale's client field: seven keys, "Nome" selected at first. "Código" the
// code (digits only, up to nine), "Nome" the start of the name, "TELEFONE",
// "CIDADE", "UF" and "CPF/CNPJ" the whole text, "Consulta por Trecho" a
// fragment of the name; never the placeholder client 0. Its columns are
// ColunasPesquisaTitulo().
const QStringList &ChavesPesquisaTitulo();
inline const QString ChavePadraoTitulo = QStringLiteral("Nome");
const QList<QPair<QString, QString>> &ColunasPesquisaTitulo();
Consulta ConsultaPesquisaTitulo(const QString &chave, const QString &texto);

// ---- e-mail -----------------------------------------------------------------
// The "mailto:" address of the e-mail stored with a client, the address
// percent-encoded so that nothing in it becomes a header or another part
// of the address. Refuses (MsgEmailInvalido, shown as information) a text
// with control characters or naming another scheme.
Resultado<QUrl> EnderecoEmail(const QString &email);

} // namespace Clientes
