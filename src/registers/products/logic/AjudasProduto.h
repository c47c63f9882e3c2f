#pragma once
// The product register's finds and field aids, callable without the window:
// the register's own statements for the product picker (keys 0 to 7, every
// typed value bound), the duplicate-name warning, the regime of the company,
// the tax situation's values for the product, the CFOP check and the prices
// derived as the user leaves a price field.
#include "registers/products/logic/PesquisaProdutos.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace AjudasProduto {

// ---- finds ------------------------------------------------------------------
inline const QString TituloPesquisa = QStringLiteral("Pesquisa");
inline const QString PromptCodigoBarras = QStringLiteral("Digite: Código Barras/Referência");
inline const QString PromptFabricante = QStringLiteral("Digite: Código do Fabricante ");
inline const QString PromptOriginal = QStringLiteral("Digite: Código do N.ORIGINAL ");
inline const QString NaoEncontrado = QStringLiteral("Produto não encontrado !!!");
inline const QString FabricanteNaoEncontrado = QStringLiteral("Produto: Código do Fabricante não encontrado !!!");
inline const QString OriginalNaoEncontrado = QStringLiteral("Produto: Código do N.ORIGINAL não encontrado !!!");
inline const QString ConsultaNaoEncontrado = QStringLiteral("Produto não encontrado!");
inline const QString SemChave = QStringLiteral("Você não selecionou chave de pesquisa");

// The key list of "Consulta (F7)" (index = key of `consulta`), and the kit's.
const QStringList &chavesConsulta();
const QStringList &chavesKit();

// The register's statement for `texto` under `chave`: 0 exact bar code, 1
// name prefix, 2 sale price, 3 supplier code, 4 name fragment, 5 category,
// 6 manufacturer code (LARGURA), 7 original number (PARCELA). An empty text
// lists every product. Refuses (PesquisaProdutos::recusa) a number key given
// anything but a number, and any other key (SemChave). Nothing while a price
// is still being typed ("12,").
ConsultaDigitada consulta(int chave, const QString &texto, int empresa);

// True when a product other than `produto` is named `descricao`.
inline const QString NomeRepetido = QStringLiteral("Já existe um produto cadastrado com este nome!");
bool nomeDeOutroProduto(QSqlDatabase db, const QString &descricao, int produto);

// ---- field aids ----------------------------------------------------------------
inline const QString DicaDescricao = QStringLiteral("Digite F1 para transferir o produto");
inline const QString DicaFornecedor = QStringLiteral("Digite F8 para localizar o fornecedor");
inline const QString DicaCfop = QStringLiteral("Digite F8 para localizar lista de CFOP");
inline const QString UnidadePadrao = QStringLiteral("Unidade Padrão Informada = [UN]");
inline const QString RegimeVazio =
    QStringLiteral("Dados sobre tipo de regime tributário da empresa está vazio no cadastro de filial,\n"
                   " portanto, Será informado [S] para Simples automaticamente.");
inline const QString RegimeInvalido =
    QStringLiteral("Classificação Fiscal para Empresa: [S]para Simples ou [N] para Normal ");
inline const QString TributoPadrao = QStringLiteral("Situação Tributária Padrão Informada = [17%]");
inline const QString TributoNotaPadrao =
    QStringLiteral("Situação Tributária NOTA FISCAL ELETRONICA Padrão Informada = [17%]");
inline const QString CfopNaoCadastrado = QStringLiteral("AVISO: CFOP Não Cadastrado !!");

// The regime of `empresa` for CLAS_FISCAL: the first character of its
// NFECODCID, or "S" with `vazio` set when the company has none.
struct Regime {
    QString valor;
    bool vazio = false;
};
Regime regimeDaEmpresa(QSqlDatabase db, int empresa);
// A regime the register takes: "S", "s", "N" or "n".
bool regimeValido(const QString &texto);

// What choosing a tax situation (TIPO_TRIBUTO by TT_CODIGO_AUTO) writes
// into the product: SIT_TRIBUTARIA, DEBITO_ICMS, ALIQUOTA (as text) and the
// CFOP (CODUNIDADE, the situation's TT_CFOP_NF; 5102 when it has none). A
// Simples product (CLAS_FISCAL "S"/"s") gets rate and debit 0.
struct Tributo {
    QString sitTributaria;
    double debitoIcms = 0;
    QString aliquota;
    QString cfop;
};
std::optional<Tributo> tributo(QSqlDatabase db, const QString &codigoAuto, const QString &clasFiscal);

// True when the CFOP table has `codigo`.
bool cfopCadastrado(QSqlDatabase db, const QString &codigo);

// The index price: sale price plus `indice` per cent (no decimals cut).
double precoIndexado(double precoVenda, double indice);

} // namespace AjudasProduto
