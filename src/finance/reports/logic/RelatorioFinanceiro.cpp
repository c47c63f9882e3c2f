#include "finance/reports/logic/RelatorioFinanceiro.h"

#include "core/Sql.h"
#include "finance/settlement/logic/BaixaTitulos.h"
#include "finance/titles/logic/Titulos.h"
#include "sale/Venda.h"

namespace RelatorioFinanceiro {

namespace {

// The columns every list and form prints. Where a name occurs in several
// tables, EMPRESA is the supplier's company, NOME the staff member's, BANCO
// the bank's; the carrier's company is EMPRESA_TRANSP.
const QString ColunasTitulo = QStringLiteral(
    "C.CONT_CODIGO, C.CONT_TIPOCONTA, C.CONT_ESPECIECONTA, C.CONT_CODFORNECEDOR, C.CONT_TRANSPORTRA, "
    "C.CONT_CODFUNCIONARIO, C.CONT_CODCLIENTE, C.CONT_CODBANCO, C.CONT_ESPECIFICACAO, C.CONT_CODCOBRANCA, "
    "C.CONT_AGENCIA, C.CONT_CONTA_CORR, C.CONT_NUMCHEQUE, C.CONT_TIPODOC, C.CONT_NUMERODOC, C.NOSSO_NUMERO, "
    "C.CONT_DATAEMISSAO, C.CONT_DATAVENCIMENTO, C.CONT_DATAPAGA, C.CONT_VALOR, C.CONT_JUROS, C.CONT_VALORJUROS, "
    "C.CONT_DESCRICAO, C.CONT_SITUACAO, TC.TC_CODIGO, TC.TC_DESCRICAO, EC.EC_CODIGO, EC.EC_DESCRICAO, "
    "F.EMPRESA, F.FANTASIA, T.EMPRESA AS EMPRESA_TRANSP, FUN.NOME, CLI.COD_CLI, CLI.NOME_CLI, CLI.RUA, "
    "CLI.BAIRRO, CLI.CIDADE, CLI.TELEFONE1, CLI.TELEFONE2, CLI.CPF, CLI.IDENTIDADE, B.BANCO, ESC.ESC_CODIGO, "
    "ESC.ESC_DESCRICAO");

// Inner joins: a title shows only when every counterpart it names exists
// (the titles carry 0 where they have none, and the rows 0 exist).
const QString JuncoesTitulo = QStringLiteral(
    " FROM CONTA C "
    "JOIN TIPO_CONTA TC ON TC.TC_CODIGO = C.CONT_TIPOCONTA "
    "JOIN ESPECIE_CONTA EC ON EC.EC_CODIGO = C.CONT_ESPECIECONTA "
    "JOIN TBFORNECEDOR F ON F.CONTROLE = C.CONT_CODFORNECEDOR "
    "JOIN TRANSPORTADORA T ON T.CONTROLE = C.CONT_TRANSPORTRA "
    "JOIN FUNCIONARIOS FUN ON FUN.CODIGO = C.CONT_CODFUNCIONARIO "
    "JOIN CLIENTE CLI ON CLI.COD_CLI = C.CONT_CODCLIENTE "
    "JOIN TBANCOS B ON B.CONTROLE = C.CONT_CODBANCO "
    "JOIN ESPECIFICACAO_CONTA ESC ON ESC.ESC_CODIGO = C.CONT_ESPECIFICACAO");

// A column the lists are ordered by: as the report's statement names it,
// as the statement of codes can read it (the CONTA column that holds the
// same value in every row the report shows, the joins making them equal),
// and as the report's row names it.
struct ColunaOrdem {
    const char *sql;
    const char *chave;
    const char *campo;
    TermoOrdem::Tipo tipo;
};

using T = TermoOrdem::Tipo;

// Under this many titles, a list walked by the client's name index is
// sorted whole by the database instead (a few titles of one client would
// otherwise walk every client).
constexpr int LimiteSonda = 1000;

const ColunaOrdem Codigo{"C.CONT_CODIGO", "C.CONT_CODIGO", "CONT_CODIGO", T::Numero};
const ColunaOrdem TipoConta{"TC.TC_CODIGO", "C.CONT_TIPOCONTA", "TC_CODIGO", T::Numero};
const ColunaOrdem EspecieConta{"EC.EC_CODIGO", "C.CONT_ESPECIECONTA", "EC_CODIGO", T::Numero};
const ColunaOrdem EmpresaFornecedor{"F.EMPRESA", "F.EMPRESA", "EMPRESA", T::Texto};
const ColunaOrdem CodFornecedor{"C.CONT_CODFORNECEDOR", "C.CONT_CODFORNECEDOR", "CONT_CODFORNECEDOR", T::Numero};
const ColunaOrdem CodTransportadora{"C.CONT_TRANSPORTRA", "C.CONT_TRANSPORTRA", "CONT_TRANSPORTRA", T::Numero};
const ColunaOrdem CodFuncionario{"C.CONT_CODFUNCIONARIO", "C.CONT_CODFUNCIONARIO", "CONT_CODFUNCIONARIO", T::Numero};
const ColunaOrdem NomeCliente{"CLI.NOME_CLI", "CLI.NOME_CLI", "NOME_CLI", T::Texto};
const ColunaOrdem CodCliente{"C.CONT_CODCLIENTE", "C.CONT_CODCLIENTE", "CONT_CODCLIENTE", T::Numero};
const ColunaOrdem Vencimento{"C.CONT_DATAVENCIMENTO", "C.CONT_DATAVENCIMENTO", "CONT_DATAVENCIMENTO", T::Data};
const ColunaOrdem Emissao{"C.CONT_DATAEMISSAO", "C.CONT_DATAEMISSAO", "CONT_DATAEMISSAO", T::Data};
const ColunaOrdem Pagamento{"C.CONT_DATAPAGA", "C.CONT_DATAPAGA", "CONT_DATAPAGA", T::Data};
const ColunaOrdem Especificacao{"C.CONT_ESPECIFICACAO", "C.CONT_ESPECIFICACAO", "CONT_ESPECIFICACAO", T::Numero};
const ColunaOrdem Cobranca{"C.CONT_CODCOBRANCA", "C.CONT_CODCOBRANCA", "CONT_CODCOBRANCA", T::Numero};

const ColunaOrdem &colunaDaOrdem(Ordem o)
{
    switch (o) {
    case Ordem::Controle:
        return Codigo;
    case Ordem::DataCadastro:
        return Emissao;
    case Ordem::DataPagamento:
        return Pagamento;
    case Ordem::DataVencimento:
        break;
    }
    return Vencimento;
}

struct Lista {
    std::vector<ColunaOrdem> ordem;
    const char *grupo;
};

// The kind's own order and group column. The supplier's and client's lists
// are ordered by name and then by code, so that two parties of the same
// name still make two whole groups.
Lista listaDe(Tipo t)
{
    switch (t) {
    case Tipo::ContasPagarReceber:
        return {{TipoConta}, "TC_CODIGO"};
    case Tipo::EspecieConta:
        return {{EspecieConta}, "EC_CODIGO"};
    case Tipo::Fornecedor:
        return {{EmpresaFornecedor, CodFornecedor}, "CONT_CODFORNECEDOR"};
    case Tipo::Transportadora:
        return {{CodTransportadora}, "CONT_TRANSPORTRA"};
    case Tipo::Funcionario:
        return {{CodFuncionario}, "CONT_CODFUNCIONARIO"};
    case Tipo::Cliente:
        return {{NomeCliente, CodCliente}, "CONT_CODCLIENTE"};
    case Tipo::PagarPorVencimento:
        return {{Vencimento, EmpresaFornecedor}, "CONT_DATAVENCIMENTO"};
    case Tipo::DuplicataBanco:
    case Tipo::DuplicataCarteira:
        return {{Codigo}, ""};
    case Tipo::Especificacao:
        return {{Especificacao}, "CONT_ESPECIFICACAO"};
    case Tipo::Vencimento:
        return {{Vencimento, NomeCliente}, "CONT_DATAVENCIMENTO"};
    case Tipo::Cobranca:
        return {{Cobranca}, "CONT_CODCOBRANCA"};
    case Tipo::ChequesClientes:
    case Tipo::ResumoEspecificacao:
        break;
    }
    return {{Codigo}, ""};
}

} // namespace

Preset preset(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Fornecedor:
    case Tipo::PagarPorVencimento:
        return {Ordem::DataVencimento, true, 1};
    case Tipo::Cliente:
    case Tipo::DuplicataBanco:
    case Tipo::ChequesClientes:
    case Tipo::DuplicataCarteira:
        return {Ordem::DataVencimento, true, 2};
    case Tipo::Vencimento:
        return {Ordem::Controle, true, 2};
    default:
        return {Ordem::DataVencimento, false, 0};
    }
}

Resultado<Consulta> consulta(Tipo tipo, const CondicaoTitulos &condicao, Ordem ordem)
{
    Consulta q;
    q.valores = condicao.valores;
    if (tipo == Tipo::ChequesClientes)
        return Recusa{QStringLiteral("O relatório de cheques de clientes não está disponível."), QString(),
                      Dialogs::Kind::Info};
    if (tipo == Tipo::ResumoEspecificacao) {
        // The same titles as the lists (every counterpart must exist), summed
        // in whole cents so the totals do not drift.
        q.existe = QStringLiteral("SELECT FIRST 1 1") + JuncoesTitulo + QStringLiteral(" WHERE 1 = 1") + condicao.sql;
        q.sql = QStringLiteral("SELECT ESC.ESC_CODIGO, ESC.ESC_DESCRICAO, "
                               "CAST(SUM(CAST(ROUND(COALESCE(C.CONT_VALOR, 0) * 100, 0) AS BIGINT)) AS DOUBLE PRECISION) "
                               "/ 100 AS TOTALVENDAS, "
                               "CAST(SUM(CAST(ROUND(COALESCE(C.CONT_VALORJUROS, 0) * 100, 0) AS BIGINT)) AS DOUBLE "
                               "PRECISION) / 100 AS TOTALPAGO, "
                               "COUNT(C.CONT_CODIGO) AS QUANT_VENDAS")
                + JuncoesTitulo + QStringLiteral(" WHERE 1 = 1") + condicao.sql
                + QStringLiteral(" GROUP BY ESC.ESC_CODIGO, ESC.ESC_DESCRICAO ORDER BY ESC.ESC_CODIGO");
        q.grupo = QStringLiteral("ESC_CODIGO");
        return q;
    }
    // The lists: the kind's order, then the ordering chosen, then the
    // control number, so that titles equal in every column of the order
    // still come in one order, the same every time.
    Lista l = listaDe(tipo);
    l.ordem.push_back(colunaDaOrdem(ordem));
    if (QLatin1String(l.ordem.back().sql) != QLatin1String(Codigo.sql))
        l.ordem.push_back(Codigo);
    QString juncoes = JuncoesTitulo;
    QString colunas = ColunasTitulo;
    if (tipo == Tipo::Cobranca) {
        // The collection list: the titles of a sale plan, with the plan's name.
        juncoes += QStringLiteral(" JOIN TIPOVENDA TV ON TV.NUMERO = C.CONT_CODCOBRANCA");
        colunas += QStringLiteral(", TV.DESCRICAO AS COBRANCA_DESCRICAO");
    }
    QStringList ordemSql;
    bool fornecedor = false;
    for (const ColunaOrdem &c : l.ordem) {
        ordemSql << QLatin1String(c.sql);
        fornecedor = fornecedor || QLatin1String(c.chave).startsWith(QLatin1String("F."));
    }
    q.sql = QStringLiteral("SELECT ") + colunas + juncoes + QStringLiteral(" WHERE 1 = 1") + condicao.sql
            + QStringLiteral(" ORDER BY ") + ordemSql.join(QStringLiteral(", "));
    q.grupo = QLatin1String(l.grupo);
    q.existe = QStringLiteral("SELECT FIRST 1 1") + juncoes + QStringLiteral(" WHERE 1 = 1") + condicao.sql;
    // The rows by their codes: each title by its key, then its counterparts
    // by theirs (left to itself the optimizer starts from the smallest table
    // and takes long to choose among nine). The filter again, so that a
    // title changed since its code was read does not show unless it still
    // belongs (its values follow the codes').
    q.linhas = QStringLiteral("SELECT ") + colunas + juncoes + QStringLiteral(" WHERE C.CONT_CODIGO IN (%1)")
               + condicao.sql + QStringLiteral(" PLAN JOIN (C INDEX (PK_CONTA), TC INDEX (PK_TIPO_CONTA), "
                                "EC INDEX (PK_ESPECIE_CONTA), F INDEX (PK_TBFORNECEDOR), T INDEX (PK_TRANSPORTADORA), "
                                "FUN INDEX (PK_FUNCIONARIOS), CLI INDEX (PK_CLIENTE), B INDEX (PK_TBANCOS), "
                                "ESC INDEX (PK_ESPECIFICACAO_CONTA)")
               + (tipo == Tipo::Cobranca ? QStringLiteral(", TV INDEX (PK_TIPOVENDA))") : QStringLiteral(")"));

    // The codes: the database sorts them, narrow, by the columns of CONTA
    // and of the small supplier table; the client's name, whose table is
    // large, is not looked up per title. Where the order starts with it, the
    // clients are walked in name order by its index and each one's titles
    // found by theirs; where it comes later, the program sorts each run of
    // titles equal in the columns before it.
    size_t nome = 0;
    while (nome < l.ordem.size() && QLatin1String(l.ordem[nome].chave) != QLatin1String(NomeCliente.chave))
        ++nome;
    QStringList chaves;
    const size_t corrida = nome == 0 ? 1 : nome < l.ordem.size() ? nome : 0;
    for (size_t i = 0; i < l.ordem.size(); ++i) {
        const ColunaOrdem &c = l.ordem[i];
        if (corrida == 0 || i < corrida)
            chaves << QLatin1String(c.chave);
        if (i < corrida)
            q.corrida.push_back({c.tipo, int(i) + 1, QLatin1String(c.campo)});
        // The name's index and the sort can disagree where a name goes on,
        // past another one's end, with a character below the space: the run
        // holds them all (see LeituraTitulos.h), and sorts by the name too.
        if (corrida > 0 && (i >= corrida || nome == 0))
            q.resto.push_back({c.tipo, 0, QLatin1String(c.campo)});
    }
    QString de = QStringLiteral(" FROM CONTA C");
    if (fornecedor)
        de += QStringLiteral(" JOIN TBFORNECEDOR F ON F.CONTROLE = C.CONT_CODFORNECEDOR");
    QString plano;
    if (nome == 0) {
        const QString todas = ordemSql.join(QStringLiteral(", "));
        q.limiteSonda = LimiteSonda;
        q.sonda = QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST %1 C.CONT_CODIGO FROM CONTA C WHERE 1 = 1").arg(LimiteSonda)
                  + condicao.sql + QStringLiteral(")");
        q.chavesPoucas = QStringLiteral("SELECT C.CONT_CODIGO") + de
                         + QStringLiteral(" JOIN CLIENTE CLI ON CLI.COD_CLI = C.CONT_CODCLIENTE WHERE 1 = 1")
                         + condicao.sql + QStringLiteral(" ORDER BY ") + todas;
        de = QStringLiteral(" FROM CLIENTE CLI JOIN CONTA C ON C.CONT_CODCLIENTE = CLI.COD_CLI");
        plano = QStringLiteral(" PLAN JOIN (CLI ORDER IX_CLIENTE_NOME, C INDEX (IX_CONTA_CLIENTE))");
    }
    QString selecao = QStringLiteral("SELECT C.CONT_CODIGO");
    if (corrida > 0)
        selecao += QStringLiteral(", ") + chaves.join(QStringLiteral(", "));
    q.chaves = selecao + de + QStringLiteral(" WHERE 1 = 1") + condicao.sql + plano + QStringLiteral(" ORDER BY ")
               + chaves.join(QStringLiteral(", "));
    return q;
}

Periodo periodoDaLista(bool vencimentoMarcado, const QString &data1, const QString &data2)
{
    if (vencimentoMarcado)
        return {data1, data2};
    return {QStringLiteral("01/01/1990 "), QStringLiteral("indeterminado ")};
}

Periodo periodoDoResumo(bool vencimentoMarcado, const QString &data1, const QString &data2)
{
    return {vencimentoMarcado ? data1 : QStringLiteral("01/01/1990 "), data2};
}

bool situacaoPaga(const QString &s)
{
    return s == QLatin1String("Paga") || s == QLatin1String("PAGA");
}

bool situacaoAberta(const QString &s)
{
    return s == QLatin1String("Nao Paga") || s == QLatin1String("NAO PAGA");
}

Encargos encargos(const TituloEncargos &t, const QDate &hoje, double juroMensal, double multa)
{
    Encargos e;
    if (t.tipoConta != 2)
        return e;
    const bool paga = situacaoPaga(t.situacao);
    const bool aberta = situacaoAberta(t.situacao);
    if (aberta)
        e.principal = t.valor;
    e.dias = 0;
    if (paga) {
        // The charges it paid, once; days only when it was paid late.
        e.principalPago = t.valor;
        e.encargos = t.juros;
        e.atualizado = t.valorJuros;
        if (t.vencimento.isValid() && t.pagamento.isValid() && t.pagamento > t.vencimento)
            e.dias = int(t.vencimento.daysTo(t.pagamento));
        return e;
    }
    e.encargos = Dinheiro();
    e.atualizado = Dinheiro::nuloComoZero(e.principal); // a title neither open nor paid: nothing
    if (aberta && t.vencimento.isValid() && t.vencimento < hoje) {
        const BaixaTitulos::Encargos x = BaixaTitulos::encargos(t.valor, t.vencimento, hoje, juroMensal, multa);
        if (x.recusa) // the report stops with it
            throw DbError(x.recusa->mensagem);
        e.dias = x.dias;
        e.encargos = x.total();
        e.atualizado = t.valor + x.total();
    }
    return e;
}

Dinheiro encargosDoDebito(const TituloEncargos &t, const Encargos &e)
{
    return e.encargos ? *e.encargos : t.juros;
}

int garanteLinhasZero(Transaction &tx)
{
    struct Linha0 {
        const char *tabela;
        const char *chave;
        const char *insere;
    };
    static const Linha0 linhas[] = {
        {"TBFORNECEDOR", "CONTROLE", "INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO) VALUES (0, '0')"},
        {"TRANSPORTADORA", "CONTROLE", "INSERT INTO TRANSPORTADORA (CONTROLE) VALUES (0)"},
        {"FUNCIONARIOS", "CODIGO", "INSERT INTO FUNCIONARIOS (CODIGO) VALUES (0)"},
        {"CLIENTE", "COD_CLI", "INSERT INTO CLIENTE (COD_CLI) VALUES (0)"},
        {"ORCAMENTO", "CODORCAMENTO", nullptr}, // the sale's own
        {"TBANCOS", "CONTROLE", "INSERT INTO TBANCOS (CONTROLE) VALUES (0)"},
        {"CONTA", "CONT_CODIGO", nullptr},     // the titles' own
        {"ESPECIFICACAO_CONTA", "ESC_CODIGO", "INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO) VALUES (0)"},
    };
    int feitas = 0;
    for (const Linha0 &l : linhas) {
        if (!l.insere) {
            const bool feita = QLatin1String(l.tabela) == QLatin1String("CONTA") ? Titulos::garanteTituloZero(tx)
                                                                                 : Venda::garanteVendaZero(tx);
            feitas += feita ? 1 : 0;
            continue;
        }
        const QVariant existe = Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 0")
                                                   .arg(QLatin1String(l.tabela), QLatin1String(l.chave)));
        if (existe.toInt() == 0) {
            Sql::executa(tx, QLatin1String(l.insere));
            ++feitas;
        }
    }
    return feitas;
}

} // namespace RelatorioFinanceiro
