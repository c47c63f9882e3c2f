/*
 * Holds the fixed strings of the sale screen: a field hint, the database columns of its header and
 * the wording of its messages. The constants are inline, so the whole program shares one object of
 * each, however many sources include them. The Col values have to match the database's own names,
 * while the Texto values carry accents and need the source to be read as UTF-8.
 */
#pragma once
// The texts and header columns that the sale screen's form and its widgets
// (header, lines, totals) share.
#include <QString>

namespace TelaVenda {

// Names the F8 key in its wording only; no key is bound here, so a change of shortcut has to be
// repeated in this text.
inline const QString DicaCliente = QStringLiteral("Presione F8 para localizar o cliente");

// The columns of the header fields.
namespace Col {
inline const QString Codigo = QStringLiteral("CODORCAMENTO");
inline const QString Data = QStringLiteral("DATA");
inline const QString Cliente = QStringLiteral("CODCLIENTE");
inline const QString Fornecedor = QStringLiteral("CODFORNCEC");
inline const QString Vendedor = QStringLiteral("CODVENDEDOR");
// The header keeps the transaction under CODDOCUMENTO, whereas CaixaVenda.cpp matches a CAIXA
// column of that same name against the sale document's key. The two values must not be exchanged.
inline const QString Transacao = QStringLiteral("CODDOCUMENTO");
// CODVENDA holds the plan, not the key of the sale, which is CODORCAMENTO.
inline const QString Plano = QStringLiteral("CODVENDA");
inline const QString NumDoc = QStringLiteral("NUM_DOC");
inline const QString PreVenda = QStringLiteral("PAF_DOC_PV");
inline const QString Cfop = QStringLiteral("CFOP");
inline const QString Obs = QStringLiteral("OBS");
inline const QString Empresa = QStringLiteral("CODEMPRESA");
inline const QString Transportadora = QStringLiteral("CODTRANSPORT");
inline const QString Status = QStringLiteral("STATUS");
inline const QString Vencimento = QStringLiteral("DTPRIPARCELA");
} // namespace Col

namespace Texto {
inline const QString ForaDeEdicao = QStringLiteral("Para Gravar, o usuário deve estar no modo de edição ou Insersão !");
inline const QString SemVenda = QStringLiteral("Não exite venda para  ser excluída!!");
inline const QString SemItensExcluido = QStringLiteral("Este Movimento não contém itens, no entanto deletado !!!");
// The adjacent literals join into one string at compile time, and the \n marks fix where its lines
// break. This text is for [CF] transactions and AvisoNota for [NF]; both direct the user to a
// return transaction instead of a deletion.
inline const QString AvisoCupom = QStringLiteral("As Transações com Sigla: [CF] (CUPOM FISCAL)  \n"
                                          "não podem ser excluídas, realize procedimento:\n"
                                          "Escolhendo uma transação de devolução de cliente,\n"
                                          "no caso do Usuário optar por sim, será cancelada \n"
                                          "a venda no Sistema e a comissão do Vendedor.");
inline const QString AvisoNota = QStringLiteral("As Transações com Sigla: [NF] (NOTA FISCAL)  \n"
                                         "não podem ser excluídas, realize procedimento:\n"
                                         "Escolha uma transação de devolução de cliente, \n"
                                         "No caso do Usúario optar por sim, será cancelada \n"
                                         "a NF e comissão do Vendedor.");
inline const QString PerguntaExclusao = QStringLiteral("Deseja Excluir Este Registro?");
inline const QString TituloExclusao = QStringLiteral("Exclusão de Registros...");
inline const QString CaixaExcluido = QStringLiteral("Movimento do Caixa Excluído com sucesso !!!");
// Tells of a cancelled invoice and reminds the user of the return transaction; CupomCancelado is
// its counterpart for coupons, while Excluida reports a deletion.
inline const QString NotaCancelada = QStringLiteral("A Nota Fiscal está Cancelada e excluíada do Caixa \n"
                                             "não esqueça de realizar uma transação de devolução.");
inline const QString CupomCancelado = QStringLiteral("A venda com Cupom Fiscal no Sistema está Cancelada e excluíada do Caixa \n"
                                              "não esqueça de realizar uma transação de devolução.");
inline const QString Excluida = QStringLiteral("Orçamento/Venda excluido com sucesso !!!");
inline const QString SemCliente = QStringLiteral("Você esqueceu de informar o nome do cliente!");
inline const QString PerguntaRecibo = QStringLiteral("Deseja Imprimir o Recibo?");
inline const QString TituloRecibo = QStringLiteral("Impressão...");
inline const QString DicaEntrada = QStringLiteral("Entrada em Dinheiro ou Cheque para abater do financiamento");
} // namespace Texto

} // namespace TelaVenda
