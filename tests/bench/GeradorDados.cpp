/*
 * Fills a new shop database with a trading history whose tables agree with each other, from
 * registers and goods inward to sales, titles, cash book and key counters. gera() switches forced
 * writes off, runs one Gerador and switches them on again. Gerador works through the tables in a
 * fixed order and keeps in memory what later ones need, such as prices, sales, payments and
 * printer numbers. Random values come from named streams of one seed, so a run can be repeated,
 * and somaDasTabelas() hashes the tables so that two runs can be compared.
 */
#include "GeradorDados.h"

#include "core/AtualizacaoEsquema.h"

#include "Carga.h"
#include "Documentos.h"
#include "Palavras.h"
#include "core/Dinheiro.h"
#include "core/Transaction.h"
#include "core/ZelkBoleto.h"
#include "core/ZelkLib.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTime>
#include <QVector>
#include <algorithm>
#include <array>
#include <ibase.h>

namespace GeradorDados {

QString nomeDaEscala(Escala escala)
{
    return escala == Escala::Loja ? QStringLiteral("loja") : QStringLiteral("pequena");
}

// The match is exact, so "Loja" is refused. On an unknown name *escala keeps the value the caller
// gave it.
bool escalaDoNome(const QString &nome, Escala *escala)
{
    if (nome == QLatin1String("loja"))
        *escala = Escala::Loja;
    else if (nome == QLatin1String("pequena"))
        *escala = Escala::Pequena;
    else
        return false;
    return true;
}

// The numbers fill Quantidades by position and must follow the order of its fields. Each number of
// the small scale is a hundredth of the shop's (100000 and 1000, 5000 and 50). The proportions
// matter when one is changed: credit sales must suffice for the booklets, payments for the
// receipts and quotations for the proposals, or the run stops with a DbError.
Quantidades quantidades(Escala escala)
{
    if (escala == Escala::Loja)
        return {100000, 50000, 2000, 5000, 20000, 200000, 300000, 1000000, 300000, 200000,
                20000, 100000, 1000, 5000, 5000};
    return {1000, 500, 20, 50, 200, 2000, 3000, 10000, 3000, 2000, 200, 1000, 10, 50, 50};
}

// indices() uses this list to decide which indexes to switch off, so a loaded table that is
// missing here keeps its indexes active and loads more slowly.
const QStringList &tabelasGeradas()
{
    static const QStringList t = {
        "EMPRESA", "CATEG_PRODUTO", "SUB_CATEG_PRODUTO", "MARCA", "CORES", "TIPO_PRODUTO", "CARGOS",
        "CATEGORIA_CLIENTE", "CFOP", "TIPO_TRIBUTO", "TIPODOCUMENTO", "TIPOVENDA", "ESPECIFICACAO_CONTA", "TBANCOS",
        "OPERADORA_CARTAO", "FUNCIONARIOS", "TRANSPORTADORA", "CIDADES", "TBFORNECEDOR", "PRODUTOS", "ESTOQUE",
        "CLIENTE", "ENTRADAMERCADORIA", "ITENS_ENTRADA", "ORCAMENTO", "ITENS", "CONTA", "CARNE", "CAIXA",
        "INADIPLENTES", "RECIBO", "PROPOSTA", "TCONTASP", "NEXT"};
    return t;
}

namespace {

// ---------------------------------------------------------------- fixed data of the shop

// Transactions (TIPODOCUMENTO) and plans (TIPOVENDA) that the documents use.
// The fiscal coupon is transaction 1, the one the till (PARAMETROS.INDICE 1)
// records its coupons under, as in a shop that runs the till.
enum Transacao { TrCupom = 1, TrNotaFiscal, TrPreVenda, TrOrcamento, TrVenda, TrEntrada };
// Each value serves as TIPOVENDA.NUMERO, as index into Planos and as an offset: vendas() adds a
// weighted draw to PlDinheiro. Reordering them therefore changes what is sold. A coupon draws
// among the first four plans and other sales among the first six, which leaves PlFaturado to the
// goods-inward notes.
enum Plano { PlDinheiro = 1, PlCredito, PlDebito, PlCheque, PlCrediario, PlCarne, PlFaturado };
// These codes are written as the keys of ESPECIFICACAO_CONTA and referred to by the plans, the
// titles and the cash rows, so a new one also needs its row in cadastrosAuxiliares().
enum Especificacao {
    EsVendaVista = 1, EsVendaPrazo, EsRecebimento, EsCompra, EsDespesas, EsSangria, EsSuprimento, EsAbertura
};

// Two fields steer the later steps. A finalizadora of 4 marks a sale on credit, which needs a
// registered client and is paid in instalments; enviaCaixa posts the sale's whole amount to the
// cash book on its own day.
struct DadosPlano {
    const char *descricao;
    bool enviaCaixa;
    int finalizadora; // 1 cash, 2 card, 3 cheque, 4 credit
    int especificacao;
    int parcelas;
    bool duplicata; // opens receivable titles (CONTA); the booklet plan has
                    // its instalments in CARNE instead
};
// The empty entry 0 lets a plan number index the table directly. The plans that post to the cash
// book are those with finalizadora 1 to 3, so no sale is both posted whole and split into
// instalments; a credit plan with enviaCaixa set would count its money twice.
const DadosPlano Planos[] = {
    {},
    {"DINHEIRO", true, 1, EsVendaVista, 1, false},
    {"CARTAO DE CREDITO", true, 2, EsVendaVista, 1, false},
    {"CARTAO DE DEBITO", true, 2, EsVendaVista, 1, false},
    {"CHEQUE A VISTA", true, 3, EsVendaVista, 1, false},
    {"CREDIARIO", false, 4, EsVendaPrazo, 3, true},
    {"CARNE", false, 4, EsVendaPrazo, 5, false},
    {"FATURADO 30/60/90", false, 4, EsCompra, 3, true},
};
const char *const TextoFinalizadora[] = {"", "1-Dinheiro", "2-Cartão", "3-Cheque", "4-Prazo"};

// The tills' fiscal printers total their sales by these situations: the
// rates are among the printers' ICMS totalizers (17, 12, 25 and 30 %), which
// the Z-reduction rows keep one column each.
enum Totalizador { Tot17, Tot12, Tot25, TotSubstituicao, TotIsento, TotNaoTributado, TotDesconto, Totalizadores };
// One row joins everything that depends on a product's tax treatment. A product keeps its index
// here, from which the codes in PRODUTOS and ITENS, the ICMS of a goods-inward note and the column
// of the Z reduction are all taken, so they cannot disagree.
struct SituacaoTributaria {
    const char *autoCodigo; // TT_CODIGO_AUTO, kept in PRODUTOS.CODBARRA
    const char *ecf;        // TT_CODIGO, kept in PRODUTOS.SIT_TRIBUTARIA
    const char *descricao;
    const char *nf;         // TT_COD_NF, the line's I_COD_TRIB
    const char *descricaoNf;
    const char *cfop;
    int aliquota;
    Totalizador totalizador;
};
// The position is also the index of the weights that produtos() passes to sorteiaPeso(), so a new
// row needs a new weight there.
const SituacaoTributaria Situacoes[] = {
    {"1", "T17", "TRIBUTADO 17%", "000", "TRIBUTADA INTEGRALMENTE", "5102", 17, Tot17},
    {"2", "T12", "TRIBUTADO 12%", "000", "TRIBUTADA INTEGRALMENTE", "5102", 12, Tot12},
    {"3", "T25", "TRIBUTADO 25%", "000", "TRIBUTADA INTEGRALMENTE", "5102", 25, Tot25},
    {"4", "FF", "SUBSTITUICAO TRIBUTARIA", "060", "ICMS COBRADO ANTERIORMENTE ST", "5405", 0, TotSubstituicao},
    {"5", "II", "ISENTO", "040", "ISENTA", "5102", 0, TotIsento},
    {"6", "NN", "NAO TRIBUTADO", "041", "NAO TRIBUTADA", "5102", 0, TotNaoTributado},
};

struct UfInfo {
    const char *uf;
    int municipios; // IBGE count, weights the cities of each state
    int cepMinimo, cepMaximo; // first five digits
    const char *ddds;
};
// The counts add up to 5570 and act as weights in cidades(). Postal codes are kept as numbers, so
// the 1000 of SP stands for 01000 and gets its zero back from zeros(cep, 5). telefone() splits the
// area codes at the blanks.
const UfInfo Ufs[] = {
    {"RO", 52, 76800, 76999, "69"},        {"AC", 22, 69900, 69999, "68"},
    {"AM", 62, 69000, 69299, "92 97"},     {"RR", 15, 69300, 69399, "95"},
    {"PA", 144, 66000, 68899, "91 93 94"}, {"AP", 16, 68900, 68999, "96"},
    {"TO", 139, 77000, 77999, "63"},       {"MA", 217, 65000, 65999, "98 99"},
    {"PI", 224, 64000, 64999, "86 89"},    {"CE", 184, 60000, 63999, "85 88"},
    {"RN", 167, 59000, 59999, "84"},       {"PB", 223, 58000, 58999, "83"},
    {"PE", 185, 50000, 56999, "81 87"},    {"AL", 102, 57000, 57999, "82"},
    {"SE", 75, 49000, 49999, "79"},        {"BA", 417, 40000, 48999, "71 73 74 75 77"},
    {"MG", 853, 30000, 39999, "31 32 33 34 35 37 38"}, {"ES", 78, 29000, 29999, "27 28"},
    {"RJ", 92, 20000, 28999, "21 22 24"},  {"SP", 645, 1000, 19999, "11 12 13 14 15 16 17 18 19"},
    {"PR", 399, 80000, 87999, "41 42 43 44 45 46"}, {"SC", 295, 88000, 89999, "47 48 49"},
    {"RS", 497, 90000, 99999, "51 53 54 55"}, {"MS", 79, 79000, 79999, "67"},
    {"MT", 141, 78000, 78899, "65 66"},    {"GO", 246, 72800, 76799, "62 64"},
    {"DF", 1, 70000, 72799, "61"},
};

const UfInfo &infoUf(const QString &uf)
{
    for (const UfInfo &u : Ufs)
        if (uf == QLatin1String(u.uf))
            return u;
    // An unknown acronym falls back to the first entry. The acronyms passed here come from the
    // cities, which take theirs from this same table.
    return Ufs[0];
}

// ---------------------------------------------------------------- small helpers

QVariant dinheiro(qint64 centavos)
{
    // Amounts are added, split and compared as whole cents and become reais on their way into a
    // row: 1999 gives 19.99. Sums made before this step are exact, while sums of doubles would not
    // be.
    return double(centavos) / 100.0;
}

QString corta(const QString &texto, int tamanho)
{
    return texto.size() <= tamanho ? texto : texto.left(tamanho).trimmed();
}

// Cuts at the last whole word that fits.
QString cortaPalavras(const QString &texto, int tamanho)
{
    // The search starts at index tamanho, not one before it, because a blank exactly there means
    // the words in front of it fit: "ANA MARIA" cut to 3 gives "ANA", and cut to 5 also gives
    // "ANA". A single word that is too long has no blank to cut at and is broken.
    if (texto.size() <= tamanho)
        return texto;
    const int espaco = int(texto.lastIndexOf(QLatin1Char(' '), tamanho));
    return espaco > 0 ? texto.left(espaco) : texto.left(tamanho);
}

// Decomposition turns an accented letter into the plain letter followed by a combining mark, and
// the marks are then left out: "ç" becomes "c". Letters without a decomposition stay as they are.
QString semAcento(const QString &texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString s;
    s.reserve(decomposto.size());
    for (QChar c : decomposto)
        if (!c.isMark())
            s += c;
    return s;
}

// Takes seconds since midnight: 29100 is 8 hours and 300 seconds and gives "08:05:00".
QString horaTexto(int segundos)
{
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

// Pads with zeros but does not shorten. A number with more digits comes out whole, so a caller
// with a fixed-width field must keep its number in range.
QString zeros(qint64 numero, int digitos)
{
    return QStringLiteral("%1").arg(numero, digitos, 10, QLatin1Char('0'));
}

// Splits `total` lines over `documentos` documents, each with 1 to `maximo`
// lines drawn by `sorteio` and then nudged until the sum is exact.
QVector<int> distribui(Aleatorio &a, int documentos, qint64 total, int maximo,
                       const std::function<int(Aleatorio &)> &sorteio)
{
    QVector<int> n(documentos);
    // Without documents there is nothing to share out and the total is ignored, which lets callers
    // pass an empty list.
    if (documentos == 0)
        return n;
    if (total < documentos)
        throw DbError(QStringLiteral("%1 linhas não bastam para %2 documentos").arg(total).arg(documentos));
    // The limit is raised to the average rounded up when it is too low to reach the total. For 3
    // documents and 100 lines with a limit of 24, the average is 34, so up to 34 are allowed.
    // Together with the check above, this makes the exact sum reachable and the loop below certain
    // to have a document it can change.
    maximo = std::max<qint64>(maximo, (total + documentos - 1) / documentos);
    qint64 soma = 0;
    for (int &v : n) {
        v = std::clamp(sorteio(a), 1, maximo);
        soma += v;
    }
    // Each round picks a random document and moves it one line toward the total. A document
    // already at its limit is passed over and another is drawn, so the correction is spread over
    // the documents instead of landing on the last ones.
    while (soma != total) {
        int &v = n[int(a.abaixo(std::uint64_t(documentos)))];
        if (soma < total && v < maximo) {
            ++v;
            ++soma;
        } else if (soma > total && v > 1) {
            --v;
            --soma;
        }
    }
    return n;
}

// Draws by weight: pesos[i] is the weight of i.
int sorteiaPeso(Aleatorio &a, std::initializer_list<int> pesos)
{
    int total = 0;
    for (int p : pesos)
        total += p;
    // The draw is below the sum of the weights and walks through them. With {55, 10, 5, 20, 5, 5}
    // a draw of 57 passes the first weight, leaves 2 and stops at index 1. The sum must be above
    // zero, because abaixo() divides by it.
    int r = int(a.abaixo(std::uint64_t(total)));
    int i = 0;
    for (int p : pesos) {
        if (r < p)
            return i;
        r -= p;
        ++i;
    }
    return i - 1;
}

// Moments of `n` events over days with the given weights, in order: the
// k-th event falls where the k-th share of the summed weights does. Gives
// the day index and the second of the day (between abertura and
// fechamento, plus a jitter of under a minute).
struct Momento {
    int dia;
    int segundo;
};
QVector<Momento> espalha(Aleatorio &a, qint64 n, const QVector<int> &pesos, int abertura, int fechamento)
{
    // The running sums turn a position on the scale of all weights into a day. The last sum must
    // be above zero when there are events to place.
    QVector<qint64> acumulado(pesos.size());
    qint64 w = 0;
    for (int i = 0; i < pesos.size(); ++i) {
        w += pesos[i];
        acumulado[i] = w;
    }
    QVector<Momento> m(n);
    int dia = 0;
    const qint64 escala = 1000;
    for (qint64 k = 0; k < n; ++k) {
        // Each event takes the middle of its share. Two events over weights {1, 1} get positions
        // 500 and 1500 of 2000, the noon of each day's trading hours. The factor of 1000 keeps
        // fractions of a weight in integer arithmetic, so the result does not depend on
        // floating-point rounding.
        const qint64 pos = (2 * k + 1) * w * escala / (2 * n);
        // The comparison includes equality so that a day with weight 0 is stepped over: its
        // running sum equals that of the day before. The division by pesos[dia] below relies on
        // this. Days come out in ascending order, and callers count on it when they give out keys.
        while (acumulado[dia] * escala <= pos)
            ++dia;
        const qint64 antes = (dia > 0 ? acumulado[dia - 1] : 0) * escala;
        const qint64 dentro = (pos - antes) * (fechamento - abertura) / (pesos[dia] * escala);
        m[k] = {dia, int(abertura + dentro + qint64(a.abaixo(60)))};
        // The jitter could pass closing time, so it is cut off there. It can also put two events
        // of one day slightly out of order; only the day index is sorted.
        m[k].segundo = std::min(m[k].segundo, fechamento);
    }
    return m;
}

// Weight of a day of trade: weekday, season, and a shop that grows 10 % a year.
int pesoVenda(int indice)
{
    const QDate d = Inicio.addDays(indice);
    // Indexed by Qt's day of the week, 1 for Monday to 7 for Sunday; entry 0 just fills the gap.
    static const int semana[] = {0, 90, 90, 95, 100, 120, 140, 30};
    int mes = 100;
    if (d.month() == 12)
        mes = 150;
    else if (d.month() == 11)
        mes = 115;
    else if (d.month() == 1)
        mes = 85;
    // The growth lies in the last factor. An ordinary Monday weighs 90 * 100 * 3650 / 365000 = 90
    // on the first day and 99 after 365 days. The floor of 1 keeps each day open for at least some
    // trade.
    return std::max(1, semana[d.dayOfWeek()] * mes * (3650 + indice) / 365000);
}

// Goods arrive mainly from Monday to Friday. Sunday's 0 means espalha() places nothing there.
int pesoDiaUtil(int indice)
{
    const int s = Inicio.addDays(indice).dayOfWeek();
    return s == 7 ? 0 : s == 6 ? 20 : 100;
}

// ---------------------------------------------------------------- the generator

struct Cidade {
    QString nome, uf, codigo;
    int cep; // first five digits
};

// Kept in memory for the whole run, since the lines of sales and goods inward repeat its code,
// description and prices and must match PRODUTOS. Prices are in cents.
struct Produto {
    QString codBarras, descricao, unidade;
    int custo = 0, venda = 0; // cents
    int comissao = 0;         // percent
    int situacao = 0;         // index in Situacoes
    int fornecedor = 0;
};

struct Fornecedor {
    QString cnpj, uf;
    // Holds the last invoice number given: entradas() increases it before use, so the supplier's
    // numbers rise with the dates.
    int proximaNota = 0;
};

// A sale as it is planned before any row is written. Its index in m_vendas is its key,
// CODORCAMENTO; its lines are the `linhas` entries of m_linhasVenda starting at primeiraLinha.
// Amounts are in cents, and the total is subtotal less desconto, of which entrada is paid down.
struct Venda {
    int dia, segundo;
    int empresa, cliente, vendedor, plano, transacao;
    qint64 primeiraLinha;
    int linhas;
    qint64 subtotal = 0, desconto = 0, entrada = 0;
    // Stays 0 unless planejaParcelas() or planejaCarnes() gives the sale instalments; contas()
    // finds its sales by this.
    int parcelas = 0;
    bool aberta = false; // pre-sale or quotation not closed
    bool carne = false;  // a booklet sale: its instalments are CARNE rows
    bool quitada = false; // a booklet sale whose instalments are all paid
    QString numDoc, sigla;
    int coo = 0;
};

struct LinhaVenda {
    int produto;
    int quantidade;
};

struct Entrada {
    int dia, fornecedor, empresa, linhas;
    qint64 total = 0;
    QString numDoc;
    int parcelas = 0;
};

// A paid receivable, remembered by contas() so that caixa() and recibos() can write the same
// amount and date. The amount includes the late charges.
struct Titulo {
    int codigo;
    int dia;      // issue
    QDate pagamento;
    qint64 recebido = 0; // amount with charges, when paid at the till
    int empresa, cliente, plano, ordem, parcelas, documento;
    QString numero; // CONT_NUMERODOC
};

// One instalment of a booklet sale.
struct ParcelaCarne {
    int venda, numero, parcelas;
    QDate vencimento;
    QDate pagamento;      // null while open
    qint64 valor = 0;     // cents
    qint64 encargos = 0;  // late fine and interest paid with it
    int dias = 0;         // days late when paid
};

// A title or booklet instalment left unpaid past its due date: what puts a
// client on the defaulters' list.
struct Vencido {
    int cliente;
    QDate vencimento;
    QString motivo;
};

// Holds one run. The vectors are appended to and not cleared, so each run needs a new object.
// Registers are numbered from 1 as in the database, and most vectors indexed by such a key have an
// unused entry 0; for clients, 0 is the anonymous consumer. The per-company arrays have Empresas +
// 1 entries for the same reason.
class Gerador {
public:
    Gerador(QSqlDatabase db, const Opcoes &opcoes)
        : m_db(db), m_opcoes(opcoes), m_q(quantidades(opcoes.escala))
    {
    }

    Resultado executa();

private:
    // Each step draws from a stream of its own name, so an extra draw in one step leaves the
    // random sequences of the others as they were. Within a step the order of the draws is part of
    // the result: moving one changes everything drawn after it.
    Aleatorio fluxo(const char *nome) const { return Aleatorio(m_opcoes.semente, nome); }
    template <typename F>
    void tabela(const QString &nome, F &&f);
    void sql(const QString &texto, const QVariantList &valores = {});

    QString nomePessoa(Aleatorio &a, bool feminino, int tamanho);
    QString razaoSocial(Aleatorio &a, int tamanho);
    QString endereco(Aleatorio &a, int tamanho);
    QString telefone(Aleatorio &a, const QString &uf, bool celular);
    QString email(const QString &nome, Aleatorio &a);
    const Cidade &cidadeDaLoja(Aleatorio &a);

    void indices(bool ativos);
    int gatilhosDosTotais(bool ativos);
    void cadastrosAuxiliares();
    void empresas();
    void cidades();
    void fornecedores();
    void produtos();
    void estoque();
    void clientes();
    void entradas();
    void vendas();
    void escolheCarnes();
    void planejaParcelas();
    void planejaCarnes();
    void contas();
    void carnes();
    void caixa();
    void inadimplentes();
    void recibos();
    void propostas();
    void reducoes();
    void contadores();
    QString codigoBarrasBoleto(int empresa, qint64 centavos, const QDate &vencimento, qint64 nossoNumero) const;

    QSqlDatabase m_db;
    Opcoes m_opcoes;
    Quantidades m_q;
    Resultado m_resultado;

    QVector<Cidade> m_cidades;
    int m_cidadeLoja = 0;
    // The other cities of the shop's state, without the shop's own. It is empty when the state has
    // a single city.
    QVector<int> m_cidadesDaUfDaLoja;
    QString m_cnpjLoja[Empresas + 1];
    QVector<Fornecedor> m_fornecedores;
    QVector<Produto> m_produtos;
    // The product keys of each supplier, filled by produtos(), so a goods-inward note can take
    // what that supplier sells.
    QVector<QVector<int>> m_produtosDoFornecedor;
    QVector<int> m_populares;
    QVector<int> m_diaCadastroCliente; // per client, day index (negative: before Inicio)
    QVector<int> m_vendedores;
    QVector<Entrada> m_entradas;
    QVector<Venda> m_vendas;
    QVector<LinhaVenda> m_linhasVenda;
    QVector<Titulo> m_recebidos; // receivable titles paid, for the cash rows
    QVector<ParcelaCarne> m_parcelasCarne; // in the order of sale and instalment
    QVector<Vencido> m_vencidos;
    QVector<QString> m_nomeCliente;   // per client code
    QVector<QString> m_pagadorCliente; // per client code: name, documents and address as a receipt names the payer
    QString m_cedente[Empresas + 1];   // each company's code at its bank (EMPRESA.CE_COD_EMP_BANCO)
    // COO of each day's Z reduction on each company's fiscal printer, and
    // the COO before the first day's first document.
    QVector<int> m_cooReducao[Empresas + 1];
    int m_cooAntes[Empresas + 1] = {};
    qint64 m_nossoNumero = 0;     // the last bank-slip number given
    qint64 m_maiorCodEntrada = 0; // the largest CONT_CODENTRADA written
    qint64 m_reducoes = 0;        // TCONTASP rows
    int m_notaFiscal = 0, m_preVenda = 0;
    qint64 m_itensEntrada = 0;
    QStringList m_marcas;
    int m_categorias = 0;
    QVector<int> m_subcategoriaInicial; // first subcategory of each category
};

template <typename F>
void Gerador::tabela(const QString &nome, F &&f)
{
    QElapsedTimer t;
    t.start();
    // What is timed is the work inside the callback, which returns the number of rows. Planning
    // done before the call, as in vendas() or caixa(), does not count toward the table's time but
    // does count in the total.
    const qint64 linhas = f();
    TempoTabela tempo{nome, linhas, double(t.nsecsElapsed()) / 1e9};
    m_resultado.tabelas << tempo;
    if (m_opcoes.aoTerminarTabela)
        m_opcoes.aoTerminarTabela(tempo);
}

// Runs one statement in a transaction of its own. It must not be called while a Carga is open on
// the same connection, since both start a transaction there.
void Gerador::sql(const QString &texto, const QVariantList &valores)
{
    Transaction tx(m_db);
    QSqlQuery q(m_db);
    q.prepare(texto);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(texto.left(80) + QStringLiteral(": ") + q.lastError().text());
    q.finish();
    tx.commit();
}

Resultado Gerador::executa()
{
    QElapsedTimer total;
    total.start();
    // Steps that are not tables are reported through the same list, with their names in brackets.
    tabela(QStringLiteral("(índices desligados)"), [&] {
        indices(false);
        gatilhosDosTotais(false);
        return 0;
    });
    // The order follows the data. Cities come before the companies because the shop needs its
    // town; products need the brands; sales need clients, sellers and products; titles and
    // booklets need the plans made in vendas(). The cash book, defaulters and receipts read the
    // payments and debts that contas() and carnes() collect, and the counters come last, when all
    // keys are known.
    cadastrosAuxiliares();
    cidades();
    empresas();
    fornecedores();
    produtos();
    estoque();
    clientes();
    entradas();
    vendas();
    contas();
    carnes();
    caixa();
    inadimplentes();
    recibos();
    propostas();
    reducoes();
    contadores();
    tabela(QStringLiteral("(índices refeitos)"), [&] {
        indices(true);
        return 0;
    });
    tabela(QStringLiteral("RESUMO_VENDAS"), [&] { return gatilhosDosTotais(true); });
    m_resultado.segundos = double(total.nsecsElapsed()) / 1e9;
    return m_resultado;
}

// The indexes that are not keys are switched off during the load and
// rebuilt at the end, which is much faster than keeping them up to date row
// by row.
// The sales totals' triggers (db/main/310_resumo_vendas.sql) are off while
// the rows are loaded; turned on again, the totals are filled at once, as
// the schema update fills them (returns their rows). The PAF mirrors' change
// notes (db/main/500_fiscal.sql) are off too: a new database already asks
// every mirror whole.
int Gerador::gatilhosDosTotais(bool ativos)
{
    // The names are read completely and the query is closed before any trigger is altered, so the
    // change does not run while the catalogue is still being read.
    QStringList nomes;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                                   "WHERE RDB$TRIGGER_NAME STARTING WITH 'RESUMO_VENDAS_' "
                                   "OR RDB$TRIGGER_NAME STARTING WITH 'ESPELHO_' ORDER BY 1")))
            throw DbError(q.lastError().text());
        while (q.next())
            nomes << q.value(0).toString();
    }
    // Without such triggers there is nothing to switch and no totals to fill.
    if (nomes.isEmpty())
        return 0;
    {
        Transaction tx(m_db);
        QSqlQuery q(m_db);
        for (const QString &n : nomes)
            if (!q.exec(QStringLiteral("ALTER TRIGGER %1 %2").arg(n, ativos ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"))))
                throw DbError(n + QStringLiteral(": ") + q.lastError().text());
        q.finish();
        tx.commit();
    }
    // Switching on goes a step further than switching off: rows loaded meanwhile fired no trigger,
    // so the totals have to be computed from the whole table here.
    if (!ativos)
        return 0;
    Transaction tx(m_db);
    const int linhas = AtualizacaoEsquema::preenche(tx, QStringLiteral("RESUMO_VENDAS_ORCAMENTO"));
    tx.commit();
    return linhas;
}

void Gerador::indices(bool ativos)
{
    QStringList nomes;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // Indexes that back a constraint are left out, because Firebird does not let them be
        // deactivated. Primary and unique keys are thus checked during the load.
        if (!q.exec(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME) FROM RDB$INDICES I "
                                   "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                                   "RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                                   "ORDER BY 1")))
            throw DbError(q.lastError().text());
        while (q.next())
            if (tabelasGeradas().contains(q.value(1).toString()))
                nomes << q.value(0).toString();
    }
    Transaction tx(m_db);
    QSqlQuery q(m_db);
    // Setting an index to active makes Firebird build it anew from the rows, so the second call
    // does the indexing work that the load left out.
    for (const QString &n : nomes)
        if (!q.exec(QStringLiteral("ALTER INDEX %1 %2").arg(n, ativos ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"))))
            throw DbError(n + QStringLiteral(": ") + q.lastError().text());
    q.finish();
    tx.commit();
}

// ---------------------------------------------------------------- people and places

QString Gerador::nomePessoa(Aleatorio &a, bool feminino, int tamanho)
{
    // Three names in ten have a second given name and seven in ten a second surname. The cut at
    // whole words can drop the last of them when the column is short.
    QString nome = a.escolhe(feminino ? Palavras::nomesFemininos() : Palavras::nomesMasculinos());
    if (a.chance(300))
        nome += QLatin1Char(' ') + a.escolhe(feminino ? Palavras::nomesFemininos() : Palavras::nomesMasculinos());
    nome += QLatin1Char(' ') + a.escolhe(Palavras::sobrenomes());
    if (a.chance(700))
        nome += QLatin1Char(' ') + a.escolhe(Palavras::sobrenomes());
    return cortaPalavras(nome, tamanho);
}

QString Gerador::razaoSocial(Aleatorio &a, int tamanho)
{
    const QString natureza = a.escolhe(Palavras::naturezas());
    // The legal form is drawn first and its length set aside, so a long name loses words from its
    // middle and keeps its ending. With 40 characters and a form of 4, the name itself gets 35.
    QString nome = a.escolhe(Palavras::sobrenomes()) + QLatin1Char(' ');
    if (a.chance(400))
        nome += a.escolhe(Palavras::sobrenomes()) + QLatin1Char(' ');
    nome += a.escolhe(Palavras::ramos());
    return cortaPalavras(nome, tamanho - int(natureza.size()) - 1) + QLatin1Char(' ') + natureza;
}

QString Gerador::endereco(Aleatorio &a, int tamanho)
{
    // Eight addresses in ten have a number up to 2000, the rest up to 9999. The number is made
    // before the street is cut, so it survives whole in a short column. The form "street, number"
    // is what empresas() later splits at the comma.
    const int maior = a.chance(800) ? 2000 : 9999;
    const QString numero = QStringLiteral(", %1").arg(a.entre(1, maior));
    const QString tipo = a.escolhe(Palavras::tiposLogradouro());
    const QString rua = tipo + QLatin1Char(' ') + a.escolhe(Palavras::logradouros());
    return cortaPalavras(rua, tamanho - int(numero.size())) + numero;
}

// Digits only, as the phone masks store them: area code and number.
QString Gerador::telefone(Aleatorio &a, const QString &uf, bool celular)
{
    const QStringList ddds = QString::fromLatin1(infoUf(uf).ddds).split(QLatin1Char(' '));
    const QString ddd = a.escolhe(ddds);
    // Mobile numbers start with 6 to 9 after an extra 9, landlines with 2 to 5. With a two-digit
    // area code that makes 11 digits for a mobile number and 10 for a landline.
    const QChar primeiro(u'0' + int(a.abaixo(4)) + (celular ? 6 : 2));
    const QString resto = a.digitos(7);
    return ddd + (celular ? QStringLiteral("9") : QString()) + primeiro + resto;
}

QString Gerador::email(const QString &nome, Aleatorio &a)
{
    // First and last word of the name, without accents, with a dot between them half of the time.
    // A name of one word is used alone. Six in ten get a number at the end, which makes equal
    // addresses rarer but does not rule them out.
    const QStringList partes = semAcento(nome).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString usuario = partes.value(0);
    if (partes.size() > 1)
        usuario += (a.chance(500) ? QStringLiteral(".") : QString()) + partes.last();
    if (a.chance(600))
        usuario += QString::number(a.entre(1, 999));
    return corta(usuario, 40) + QLatin1Char('@') + a.escolhe(Palavras::dominiosEmail());
}

// Clients and staff live mostly in the shop's town and state.
const Cidade &Gerador::cidadeDaLoja(Aleatorio &a)
{
    // Six in ten get the shop's own town, 25 in a hundred another town of its state, and the rest
    // any town at all. When the state has no other town, its share goes to the whole country.
    const int r = int(a.abaixo(100));
    if (r < 60)
        return m_cidades[m_cidadeLoja];
    if (r < 85 && !m_cidadesDaUfDaLoja.isEmpty())
        return m_cidades[m_cidadesDaUfDaLoja[int(a.abaixo(std::uint64_t(m_cidadesDaUfDaLoja.size())))]];
    return m_cidades[int(a.abaixo(std::uint64_t(m_cidades.size())))];
}

// ---------------------------------------------------------------- registers

void Gerador::cadastrosAuxiliares()
{
    // Besides writing the small registers, this leaves m_categorias, m_subcategoriaInicial and
    // m_marcas for produtos() and contadores(). The draws go through one stream across all the
    // tables here, so the order of the blocks is part of the result.
    Aleatorio a = fluxo("CADASTROS");
    const auto &categorias = Palavras::categoriasProduto();
    m_categorias = int(categorias.size());

    tabela(QStringLiteral("CATEG_PRODUTO"), [&] {
        Carga c(m_db, QStringLiteral("CATEG_PRODUTO"), {"CTG_PRO_CODIGO", "CTG_PRO_DESCRICAO", "COMISSAO"});
        for (int i = 0; i < m_categorias; ++i)
            c.linha({i + 1, categorias[size_t(i)].nome, double(a.entre(0, 5))});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("SUB_CATEG_PRODUTO"), [&] {
        // One subcategory per kind of item of each category ("ARROZ", "FEIJAO"...).
        Carga c(m_db, QStringLiteral("SUB_CATEG_PRODUTO"), {"SUB_CTG_PRO_CODIGO", "SUB_CTG_PRO_DESCRICAO"});
        // Codes run on across categories. If the first category has 10 items they get 1 to 10 and
        // the second starts at 11; produtos() then finds an item's subcategory as the category's
        // first code plus the item's index.
        int codigo = 0;
        for (const auto &cat : categorias) {
            m_subcategoriaInicial << codigo + 1;
            for (const QString &item : cat.itens)
                c.linha({++codigo, item});
        }
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("MARCA"), [&] {
        QSet<QString> usadas;
        // Draws until there are 150 different names, so the word lists must allow at least that
        // many combinations or the loop would not end.
        while (m_marcas.size() < 150) {
            // The two halves are drawn in separate statements because C++ leaves open which
            // operand of + is evaluated first; in one expression the result could depend on the
            // compiler.
            const QString inicio = a.escolhe(Palavras::iniciosMarca());
            const QString m = inicio + a.escolhe(Palavras::finaisMarca());
            if (!usadas.contains(m)) {
                usadas.insert(m);
                m_marcas << m;
            }
        }
        Carga c(m_db, QStringLiteral("MARCA"), {"MAR_CODIGO", "MAR_DESCRICAO"});
        for (int i = 0; i < m_marcas.size(); ++i)
            c.linha({i + 1, m_marcas[i]});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("CORES"), [&] {
        Carga c(m_db, QStringLiteral("CORES"), {"COR_CODIGO", "COR_DESCRICAO"});
        for (int i = 0; i < Palavras::cores().size(); ++i)
            c.linha({i + 1, Palavras::cores()[i]});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("TIPO_PRODUTO"), [&] {
        Carga c(m_db, QStringLiteral("TIPO_PRODUTO"), {"TP_CODIGO", "TP_DESCRICAO"});
        int i = 0;
        // The order gives the codes, and products are all written with code 1, goods for resale.
        for (const char *t : {"MERCADORIA PARA REVENDA", "MATERIA-PRIMA", "EMBALAGEM", "PRODUTO ACABADO",
                              "MATERIAL DE USO E CONSUMO", "ATIVO IMOBILIZADO", "SERVICOS"})
            c.linha({++i, QString::fromUtf8(t)});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("CARGOS"), [&] {
        Carga c(m_db, QStringLiteral("CARGOS"), {"C_CODIGO", "C_DESCRICAO"});
        int i = 0;
        // The position is the code, and empresas() relies on it twice: in the list of posts of the
        // twenty employees and in the names it writes beside them. contadores() carries the number
        // of posts as a plain 6.
        for (const char *t : {"VENDEDOR", "OPERADOR DE CAIXA", "GERENTE", "ESTOQUISTA", "COBRADOR",
                              "AUXILIAR ADMINISTRATIVO"})
            c.linha({++i, QString::fromUtf8(t)});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("CATEGORIA_CLIENTE"), [&] {
        Carga c(m_db, QStringLiteral("CATEGORIA_CLIENTE"), {"CTG_CLI_CODIGO", "CTG_CLI_DESCRICAO"});
        int i = 0;
        // clientes() refers to these by number: companies get 2 or 5, people 1, 3 or 4.
        for (const char *t : {"VAREJO", "ATACADO", "FUNCIONÁRIO", "CLIENTE ESPECIAL", "REVENDEDOR"})
            c.linha({++i, QString::fromUtf8(t)});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("CFOP"), [&] {
        struct {
            const char *codigo, *descricao, *resumo, *tipo;
        } const cfops[] = {
            {"1102", "Compra para comercialização", "COMPRA P/ COMERCIALIZACAO", "E"},
            {"1403", "Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária", "COMPRA COM ST", "E"},
            {"2102", "Compra para comercialização (de outro estado)", "COMPRA INTERESTADUAL", "E"},
            {"5102", "Venda de mercadoria adquirida ou recebida de terceiros", "VENDA DE MERCADORIA", "S"},
            {"5405", "Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária, na condição de contribuinte substituído", "VENDA COM ST", "S"},
            {"6102", "Venda de mercadoria adquirida ou recebida de terceiros (para outro estado)", "VENDA INTERESTADUAL", "S"},
        };
        Carga c(m_db, QStringLiteral("CFOP"), {"CFO_CODI", "CFO_DESC", "CFO_DESR", "CFO_TIPO", "CFO_ATIV"});
        for (const auto &f : cfops)
            c.linha({QString::fromUtf8(f.codigo), QString::fromUtf8(f.descricao), QString::fromUtf8(f.resumo),
                    QString::fromUtf8(f.tipo), QStringLiteral("S")});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("TIPO_TRIBUTO"), [&] {
        Carga c(m_db, QStringLiteral("TIPO_TRIBUTO"),
                {"TT_CODIGO", "TT_DESCRICAO", "TT_COD_NF", "TT_DESCRI_NF", "TT_CFOP_NF", "TT_ICMS_NF_PJ",
                 "TT_ICMS_NF_PF", "TT_CODIGO_AUTO"});
        // The same rate goes into the columns for companies and for people.
        for (const auto &s : Situacoes)
            c.linha({QString::fromLatin1(s.ecf), QString::fromLatin1(s.descricao), QString::fromLatin1(s.nf),
                    QString::fromLatin1(s.descricaoNf), QString::fromLatin1(s.cfop), double(s.aliquota),
                    double(s.aliquota), QString::fromLatin1(s.autoCodigo)});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("TIPODOCUMENTO"), [&] {
        struct {
            int codigo;
            const char *descricao, *sigla, *estoque, *emitente, *preco, *forma, *fiscal, *cfop;
        } const tipos[] = {
            {TrCupom, "CUPOM FISCAL", "CF", "SAIDA", "CLIENTE", "VENDA", "AVISTA", "S", "5102"},
            {TrNotaFiscal, "NOTA FISCAL DE VENDA", "NF", "SAIDA", "CLIENTE", "VENDA", "PRAZO", "S", "5102"},
            {TrPreVenda, "PRE-VENDA", "PV", "ORCAMEN", "CLIENTE", "VENDA", "AVISTA", "N", "5102"},
            {TrOrcamento, "ORCAMENTO", "OR", "ORCAMEN", "CLIENTE", "VENDA", "AVISTA", "N", "5102"},
            {TrVenda, "VENDA BALCAO", "OE", "SAIDA", "CLIENTE", "VENDA", "AVISTA", "N", "5102"},
            {TrEntrada, "ENTRADA DE MERCADORIA", "EF", "ENTRADA", "FORNECEDOR", "COMPRA", "PRAZO", "S", "1102"},
        };
        Carga c(m_db, QStringLiteral("TIPODOCUMENTO"),
                {"CODIGO", "DESCRICAO", "TIPO_NOTA", "ESTOQUE", "EMITENTE", "PRECO", "QTD_ITENS", "FORMAPAGAMENTO",
                 "SERVICO", "FISCAL", "DOC_CFOP"});
        for (const auto &t : tipos)
            c.linha({t.codigo, QString::fromLatin1(t.descricao), QString::fromLatin1(t.sigla),
                    QString::fromLatin1(t.estoque), QString::fromLatin1(t.emitente), QString::fromLatin1(t.preco),
                    999, QString::fromLatin1(t.forma), QStringLiteral("N"), QString::fromLatin1(t.fiscal),
                    QString::fromLatin1(t.cfop)});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("TIPOVENDA"), [&] {
        // The generated plans stand in for the new database's base plan.
        sql(QStringLiteral("DELETE FROM TIPOVENDA"));
        // The delete above is committed by sql() before this line, which matters because Carga
        // opens its own transaction on the same connection. Deleting first also frees the plan
        // numbers, which would otherwise collide with those inserted here.
        Carga c(m_db, QStringLiteral("TIPOVENDA"),
                {"NUMERO", "DESCRICAO", "ENVIA_CAIXA", "FATOR", "COD_FINALIZADORA", "COD_ESPECIFICACAO",
                 "PLANO_PARCELA", "DIA_VENCIMENTO1", "PLANO_DUPLICATA"});
        // Starts at PlDinheiro and so skips the empty entry 0 of Planos.
        for (int p = PlDinheiro; p <= PlFaturado; ++p) {
            const DadosPlano &d = Planos[p];
            c.linha({p, QString::fromLatin1(d.descricao), d.enviaCaixa ? QStringLiteral("S") : QStringLiteral("N"), 1.0,
                    d.finalizadora, d.especificacao, d.parcelas, 30,
                    d.duplicata ? QStringLiteral("S") : QStringLiteral("N")});
        }
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("ESPECIFICACAO_CONTA"), [&] {
        struct {
            int codigo;
            const char *descricao;
            int tipo;
            const char *classificacao;
        } const especificacoes[] = {
            {EsVendaVista, "VENDAS A VISTA", 2, "3.1.01"},
            {EsVendaPrazo, "VENDAS A PRAZO", 2, "3.1.02"},
            {EsRecebimento, "RECEBIMENTO DE DUPLICATAS", 2, "1.1.03"},
            {EsCompra, "COMPRA DE MERCADORIAS", 1, "4.1.01"},
            {EsDespesas, "DESPESAS ADMINISTRATIVAS", 1, "4.2.01"},
            {EsSangria, "SANGRIA DE CAIXA", 1, "1.1.01"},
            {EsSuprimento, "SUPRIMENTO DE CAIXA", 2, "1.1.01"},
            {EsAbertura, "ABERTURA E FECHAMENTO DE CAIXA", 2, "1.1.01"},
        };
        // The generated account headings stand in for the new database's
        // base ones (the placeholder row 0 stays).
        sql(QStringLiteral("DELETE FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO <> 0"));
        // As with the plans, the old rows must be gone and committed before Carga starts.
        Carga c(m_db, QStringLiteral("ESPECIFICACAO_CONTA"),
                {"ESC_CODIGO", "ESC_DESCRICAO", "ESC_COD_TIPO_CONTA", "ESC_CONTA_CLASSIFIC", "ESC_CLASSIFIC_DESC"});
        for (const auto &e : especificacoes)
            c.linha({e.codigo, QString::fromLatin1(e.descricao), e.tipo, QString::fromLatin1(e.classificacao),
                    corta(QString::fromLatin1(e.descricao), 30)});
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("TBANCOS"), [&] {
        Carga c(m_db, QStringLiteral("TBANCOS"), {"CONTROLE", "BANCO", "NUMCONTA", "AGENCIA", "SALDO", "SUSPENSO"});
        int i = 0;
        for (const char *b : {"BANCO DO BRASIL", "CAIXA ECONOMICA FEDERAL", "BANCO COOPERATIVO", "BANCO REGIONAL"}) {
            ++i;
            // Four separate draws fix their order. Written inside the concatenations below, the
            // operands could be evaluated in either order.
            const QString conta = a.digitos(6);
            const QString digitoConta = a.digitos(1);
            const QString agencia = a.digitos(4);
            const QString digitoAgencia = a.digitos(1);
            c.linha({i, QString::fromLatin1(b), conta + QLatin1Char('-') + digitoConta,
                     agencia + QLatin1Char('-') + digitoAgencia, dinheiro(a.entre(0, 5000000)), 0.0});
        }
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("OPERADORA_CARTAO"), [&] {
        Carga c(m_db, QStringLiteral("OPERADORA_CARTAO"), {"OC_CODIGO", "OC_DESCRICAO"});
        int i = 0;
        for (const char *o : {"CREDENCIADORA CREDITO", "CREDENCIADORA DEBITO", "CARTAO DA LOJA", "VALE ALIMENTACAO"})
            c.linha({++i, QString::fromLatin1(o)});
        c.termina();
        return c.linhas();
    });
}

void Gerador::cidades()
{
    Aleatorio a = fluxo("CIDADES");
    // Cities per state in proportion to the real counts (largest remainders).
    const int n = m_q.cidades;
    // Each state first gets its share rounded down. For 100 cities SP has 645 * 100 / 5570 = 11
    // with 3230 left over; the cities still missing then go to the states with the largest
    // remainders.
    int totalReal = 0;
    for (const UfInfo &u : Ufs)
        totalReal += u.municipios;
    QVector<int> porUf;
    QVector<std::pair<qint64, int>> restos;
    int usados = 0;
    for (int i = 0; i < int(std::size(Ufs)); ++i) {
        const qint64 p = qint64(Ufs[i].municipios) * n;
        porUf << int(p / totalReal);
        usados += porUf.last();
        // Remainders are stored negated, so an ascending sort puts the largest first and breaks
        // ties by the state's position in Ufs. This keeps the result the same on each run.
        restos.append({-(p % totalReal), i});
    }
    std::sort(restos.begin(), restos.end());
    for (int i = 0; usados < n; ++i, ++usados)
        ++porUf[restos[i % restos.size()].second];

    QSet<QString> nomes;
    // Four names in ten are joined from syllables, four are a prefix with a base, and two add a
    // suffix. Names longer than 30 characters or already used are drawn again, so a city name is
    // unique across the country. The lists must offer enough combinations for the number of cities
    // asked.
    auto novoNome = [&]() {
        for (;;) {
            QString nome;
            const int forma = int(a.abaixo(10));
            if (forma < 4) {
                nome = a.escolhe(Palavras::silabasTupi());
                nome += a.escolhe(Palavras::silabasTupi());
                if (a.chance(500))
                    nome += a.escolhe(Palavras::silabasTupi());
            } else {
                nome = a.escolhe(Palavras::prefixosCidade()) + QLatin1Char(' ');
                nome += a.escolhe(Palavras::basesCidade());
                if (forma > 7)
                    nome += QLatin1Char(' ') + a.escolhe(Palavras::sufixosCidade());
            }
            if (nome.size() <= 30 && !nomes.contains(nome)) {
                nomes.insert(nome);
                return nome;
            }
        }
    };
    for (int u = 0; u < int(std::size(Ufs)); ++u) {
        const QString uf = QString::fromLatin1(Ufs[u].uf);
        const int uc = codigoIbgeUf(uf);
        const int deslocamento = int(a.abaixo(9999));
        for (int j = 1; j <= porUf[u]; ++j) {
            // 7919 has no factor in common with 9999, so the four digits differ for up to 9999
            // cities of a state, and the random offset moves the sequence. The state's code in
            // front separates the states, which makes the codes unique.
            const QString seis = zeros(uc, 2) + zeros((qint64(j) * 7919 + deslocamento) % 9999, 4);
            m_cidades.append({novoNome(), uf, seis + QChar(u'0' + digitoMunicipio(seis)),
                              int(a.entre(Ufs[u].cepMinimo, Ufs[u].cepMaximo))});
        }
    }
    // The shop's town: drawn among the cities, so a larger state is likelier.
    m_cidadeLoja = int(a.abaixo(std::uint64_t(m_cidades.size())));
    for (int i = 0; i < m_cidades.size(); ++i)
        if (i != m_cidadeLoja && m_cidades[i].uf == m_cidades[m_cidadeLoja].uf)
            m_cidadesDaUfDaLoja << i;

    tabela(QStringLiteral("CIDADES"), [&] {
        Carga c(m_db, QStringLiteral("CIDADES"), {"SEGUENCIA", "CODIGOCID", "CIDADE", "CODUF", "NOMEUF"});
        // The city's key is its position plus one, while m_cidades itself is indexed from 0.
        for (int i = 0; i < m_cidades.size(); ++i) {
            const Cidade &cid = m_cidades[i];
            c.linha({i + 1, cid.codigo, cid.nome, cid.uf, zeros(cid.cep, 5) + QStringLiteral("-000")});
        }
        c.termina();
        return c.linhas();
    });
}

// Company 1 (brought by the schema) gets the shop's data; company 2 is its
// branch in the same town. Staff and carriers come with them.
void Gerador::empresas()
{
    // Two streams are used here. The company's address, staff and carriers share this one, so the
    // blocks below depend on the draws before them.
    Aleatorio a = fluxo("EMPRESAS");
    const Cidade &cidade = m_cidades[m_cidadeLoja];
    const QString sobrenome = a.escolhe(Palavras::sobrenomes());
    const QString fantasia = semAcento(sobrenome) + QStringLiteral(" MAGAZINE");
    tabela(QStringLiteral("EMPRESA"), [&] {
        for (int e = 1; e <= Empresas; ++e) {
            m_cnpjLoja[e] = cnpj(a, e);
            const QString razao = QStringLiteral("%1 COMERCIO DE VARIEDADES LTDA").arg(semAcento(sobrenome));
            const QString rua = endereco(a, 60);
            const QString bairro = a.escolhe(Palavras::bairros());
            const QString fone = telefone(a, cidade.uf, false);
            const QString nomeLoja = e == 1 ? fantasia : fantasia + QStringLiteral(" - FILIAL");
            // One list serves both statements. The columns of the UPDATE and of the INSERT follow
            // the same order, with CODEMPRESA last, where it is the condition in one and a column
            // in the other. A new column must be added to both at the same place. The address is
            // split at its comma into street and number.
            const QVariantList valores = {
                nomeLoja, razao, rua + QStringLiteral(" - ") + bairro,
                cidade.nome + QStringLiteral(" - ") + cidade.uf,
                QStringLiteral("CNPJ %1 - FONE %2").arg(m_cnpjLoja[e], fone),
                razao, nomeLoja, rua.section(QLatin1Char(','), 0, 0), rua.section(QStringLiteral(", "), 1),
                bairro, cidade.nome, cidade.codigo, zeros(cidade.cep, 5) + a.digitos(3), cidade.uf,
                QString::number(codigoIbgeUf(cidade.uf)), QStringLiteral("1058"), QStringLiteral("Brasil"), fone,
                m_cnpjLoja[e], inscricaoEstadual(a, cidade.uf), QStringLiteral("4789099"),
                QStringLiteral("contato%1@%2.com.br").arg(e).arg(semAcento(sobrenome).toLower()), e};
            if (e == 1) {
                sql(QStringLiteral("UPDATE EMPRESA SET NOME1 = ?, NOME2 = ?, NOME3 = ?, NOME4 = ?, NOME5 = ?, RAZAO = ?, "
                                   "NOME_FANTASIA = ?, ENDERECO = ?, NUMERO = ?, BAIRRO = ?, NOME_MUNICIPIO = ?, "
                                   "CODIGO_MUNICIPIO = ?, CODIGO_CEP = ?, SIGLA_UF = ?, NFECOD_ESTADO = ?, CODIGO_PAIS = ?, "
                                   "NOME_PAIS = ?, TELEFONE = ?, CNPJ = ?, ISC_ESTADUAL = ?, CNAE_FISCAL = ?, EMAIL = ? "
                                   "WHERE CODEMPRESA = ?"),
                    valores);
            } else {
                sql(QStringLiteral("INSERT INTO EMPRESA (NOME1, NOME2, NOME3, NOME4, NOME5, RAZAO, NOME_FANTASIA, ENDERECO, "
                                   "NUMERO, BAIRRO, NOME_MUNICIPIO, CODIGO_MUNICIPIO, CODIGO_CEP, SIGLA_UF, NFECOD_ESTADO, "
                                   "CODIGO_PAIS, NOME_PAIS, TELEFONE, CNPJ, ISC_ESTADUAL, CNAE_FISCAL, EMAIL, CODEMPRESA, "
                                   "NFENUMERO, NFECODCID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, 'N', 'S')"),
                    valores);
            }
        }
        // Both companies issue their bank slips through the bank 104, the
        // one whose bar codes the receivables carry.
        Aleatorio b = fluxo("BANCO_EMPRESA");
        // The bank data comes from its own stream, so it does not shift the draws for staff and
        // carriers that follow. The company's code must have exactly 6 digits, because the bar
        // code of the slips counts on that width.
        for (int e = 1; e <= Empresas; ++e) {
            m_cedente[e] = b.digitos(6);
            const QString agencia = b.digitos(4);
            const QString digitoAgencia = b.digitos(1);
            const QString conta = b.digitos(8);
            const QString digitoConta = b.digitos(1);
            sql(QStringLiteral("UPDATE EMPRESA SET CE_NUM_BANCO = '104', CE_NOME_BANCO = 'CAIXA', CE_CARTEIRA = '24', "
                               "CE_COD_EMP_BANCO = ?, CE_RAZAO = ?, CE_AGENCIA_SEM_DGTO = ?, CE_DGTO_AGENCIA = ?, "
                               "CE_CONTA_CORRENTE = ?, CE_DGTO_C_CORRENTE = ? WHERE CODEMPRESA = ?"),
                {m_cedente[e], cortaPalavras(QStringLiteral("%1 COMERCIO DE VARIEDADES LTDA").arg(semAcento(sobrenome)), 30),
                 agencia, digitoAgencia, conta, digitoConta, e});
        }
        return qint64(Empresas);
    });

    tabela(QStringLiteral("FUNCIONARIOS"), [&] {
        // Cargo of each of the twenty: sellers first.
        static const int cargos[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6};
        Carga c(m_db, QStringLiteral("FUNCIONARIOS"),
                {"CODIGO", "NOME", "COD_CARGO", "FUNCAO", "ENDERECO", "BAIRRO", "CIDADE", "UF", "CEP", "TELEFONE",
                 "CELULAR", "EMAIL", "COMISSAO", "DATA_NAS", "CPF", "RG", "SALARIO", "DATA_ADMISAO"});
        // Indexed by the codes of CARGOS, with an empty entry because they start at 1.
        static const char *const nomesCargo[] = {"", "VENDEDOR", "OPERADOR DE CAIXA", "GERENTE", "ESTOQUISTA",
                                                 "COBRADOR", "AUXILIAR ADMINISTRATIVO"};
        for (int i = 0; i < int(std::size(cargos)); ++i) {
            const bool feminino = a.chance(500);
            const QString nome = nomePessoa(a, feminino, 70);
            const Cidade &cid = cidadeDaLoja(a);
            // The ten sellers are collected here for vendas(), which draws one for each sale and
            // needs the list not to be empty.
            if (cargos[i] == 1)
                m_vendedores << i + 1;
            c.linha({i + 1, nome, cargos[i], QString::fromLatin1(nomesCargo[cargos[i]]), endereco(a, 70),
                    a.escolhe(Palavras::bairros()), cid.nome, cid.uf, zeros(cid.cep, 5) + a.digitos(3),
                    telefone(a, cid.uf, false), telefone(a, cid.uf, true), email(nome, a),
                    cargos[i] == 1 ? double(a.entre(1, 3)) : 0.0, QDate(1965, 1, 1).addDays(a.entre(0, 13000)), cpf(a),
                    a.digitos(9), dinheiro(a.entre(1800, 6000) * 100), Inicio.addDays(-a.entre(30, 3000))});
        }
        c.termina();
        return c.linhas();
    });

    tabela(QStringLiteral("TRANSPORTADORA"), [&] {
        Carga c(m_db, QStringLiteral("TRANSPORTADORA"),
                {"CONTROLE", "EMPRESA", "CONTATO", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "TELEFONE", "CGC",
                 "INSCRICAO"});
        // The number of carriers is fixed at ten in three places: here, in the draw of entradas()
        // and in contadores().
        for (int i = 1; i <= 10; ++i) {
            const Cidade &cid = m_cidades[int(a.abaixo(std::uint64_t(m_cidades.size())))];
            const QString sobrenome = a.escolhe(Palavras::sobrenomes());
            c.linha({i, cortaPalavras(sobrenome + QStringLiteral(" TRANSPORTES ") + a.escolhe(Palavras::naturezas()), 40),
                    nomePessoa(a, a.chance(300), 40), endereco(a, 40), corta(a.escolhe(Palavras::bairros()), 20),
                    cid.nome, cid.uf, zeros(cid.cep, 5) + a.digitos(3), telefone(a, cid.uf, false), cnpj(a),
                    inscricaoEstadual(a, cid.uf)});
        }
        c.termina();
        return c.linhas();
    });
}

void Gerador::fornecedores()
{
    Aleatorio a = fluxo("FORNECEDORES");
    tabela(QStringLiteral("TBFORNECEDOR"), [&] {
        Carga c(m_db, QStringLiteral("TBFORNECEDOR"),
                {"CONTROLE", "CODIGO", "EMPRESA", "FANTASIA", "CONTATO", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO",
                 "F_CODCIDADE", "CEP", "CGC", "INSCRICAO", "TELEFONE", "FORTELEFONE1", "CELULAR1", "FOREMAIL", "FORSITE",
                 "ATIVIDADE", "SOCIO1", "CPF1", "DATA_CADASTRO"});
        // One entry more than there are suppliers, so the supplier's key is the index.
        m_fornecedores.resize(m_q.fornecedores + 1);
        for (int i = 1; i <= m_q.fornecedores; ++i) {
            // Four suppliers in ten are from the shop's state.
            const Cidade &cid = a.chance(400) ? cidadeDaLoja(a) : m_cidades[int(a.abaixo(std::uint64_t(m_cidades.size())))];
            const QString razao = razaoSocial(a, 40);
            const QString fantasia = cortaPalavras(razao.section(QLatin1Char(' '), 0, 1), 40);
            const QString site = semAcento(fantasia).toLower().remove(QLatin1Char(' '));
            const QString numero = cnpj(a);
            // CNPJ and state are kept because the access key of each invoice from this supplier
            // contains them. The third value is where its invoice numbers start.
            m_fornecedores[i] = {numero, cid.uf, int(a.entre(1000, 90000))};
            c.linha({i, QString::number(i), razao, fantasia, nomePessoa(a, a.chance(500), 40), endereco(a, 40),
                    corta(a.escolhe(Palavras::bairros()), 20), cid.nome, cid.uf, cid.codigo,
                    zeros(cid.cep, 5) + a.digitos(3), numero, inscricaoEstadual(a, cid.uf), telefone(a, cid.uf, false),
                    telefone(a, cid.uf, false), telefone(a, cid.uf, true),
                    QStringLiteral("vendas@%1.com.br").arg(corta(site, 40)),
                    QStringLiteral("www.%1.com.br").arg(corta(site, 40)), corta(a.escolhe(Palavras::ramos()), 30),
                    nomePessoa(a, a.chance(400), 30), cpf(a), Inicio.addDays(-a.entre(0, 2500))});
        }
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- products and stock

void Gerador::produtos()
{
    Aleatorio a = fluxo("PRODUTOS");
    const auto &categorias = Palavras::categoriasProduto();
    // EAN-13 with the Brazilian prefix 789: the nine digits after it are
    // i * 3^18 + d (mod 10^9), one-to-one, so no two products share a code.
    const qint64 deslocamento = qint64(a.abaixo(1000000000));
    // Costs lie on a 4 % price ladder between the category's limits, so
    // cheap items are as common as dear ones on a log scale.
    QVector<QVector<int>> degraus(qsizetype(categorias.size()));
    // The + 1 makes the ladder move where 4 % of a few cents rounds to nothing: 10 goes to 11.
    // From 100 it climbs to 105, 110 and 115.
    for (size_t c = 0; c < categorias.size(); ++c)
        for (qint64 p = categorias[c].precoMinimo; p <= categorias[c].precoMaximo; p = p * 104 / 100 + 1)
            degraus[qsizetype(c)] << int(p);
    m_produtos.resize(m_q.produtos + 1);
    m_produtosDoFornecedor.resize(m_q.fornecedores + 1);
    tabela(QStringLiteral("PRODUTOS"), [&] {
        Carga c(m_db, QStringLiteral("PRODUTOS"),
                {"CODPRODUTO", "CODBARRAS", "DESCRICAO", "MARLUCRO", "PRECOCUSTO", "PRECOVENDA", "ESTOQUEMIN",
                 "ESTOQUEMAX", "CODBARRA", "CODCATEGORIA", "CODFORNECEDOR", "CODMARCA", "CODUNIDADE", "CODCOR",
                 "VALOR_PRAZO", "COMIISAO", "UNIDADE", "CLAS_FISCAL", "ALIQUOTA", "IPI", "PRECOATACADO", "PRECOCOMPRA",
                 "SERIE", "COD_SUBCATEGORIA", "VALIDADE", "FABRICANTE", "VALOR_PARCELA", "COD_TIPO", "GRADE",
                 "SIT_TRIBUTARIA", "LOCALIZACAO", "PRODUTO_KIT"});
        for (int i = 1; i <= m_q.produtos; ++i) {
            const int ic = int(a.abaixo(std::uint64_t(categorias.size())));
            const auto &cat = categorias[size_t(ic)];
            const int item = int(a.abaixo(std::uint64_t(cat.itens.size())));
            const int marca = int(a.abaixo(std::uint64_t(m_marcas.size())));
            // Colours exist just for some categories, and there for six products in ten; -1 stands
            // for none. For the other categories no number is drawn, as && stops early.
            const int cor = cat.comCor && a.chance(600) ? int(a.abaixo(std::uint64_t(Palavras::cores().size()))) : -1;
            // Built up in separate statements so that the draws happen in a fixed order. The cut
            // to 50 characters works on whole words and takes from the end, where the brand
            // stands.
            QString descricao = cat.itens[item] + QLatin1Char(' ') + a.escolhe(cat.variantes);
            descricao += QLatin1Char(' ') + a.escolhe(cat.medidas);
            if (cor >= 0)
                descricao += QLatin1Char(' ') + semAcento(Palavras::cores()[cor]);
            descricao = cortaPalavras(descricao + QLatin1Char(' ') + m_marcas[marca], 50);

            const QVector<int> &escada = degraus[ic];
            const int degrau = escada[int(a.abaixo(std::uint64_t(escada.size())))];
            // Adds up to about 4 % to the step, so costs fill the gaps between the steps. From 100
            // the cost is 100 to 104, just below the next step of 105.
            const int custo = degrau + int(a.abaixo(std::uint64_t(degrau / 25 + 1)));
            // A markup of 30 to 120 %, rounded down to ten cents and ended in 9: a cost of 100 at
            // 150 % sells for 159. For tiny costs the rounding could fall too low; a cost of 5 at
            // 130 % would give 9, so the floor of cost plus 9 makes it 14.
            const int venda = std::max(custo + 9, (custo * int(a.entre(130, 220)) / 100) / 10 * 10 + 9);
            const int situacao = sorteiaPeso(a, {55, 10, 5, 20, 5, 5});
            const SituacaoTributaria &s = Situacoes[situacao];
            const int fornecedor = int(a.entre(1, m_q.fornecedores));
            const int comissao = int(a.entre(0, 5));
            // 387420489 is 3^18. It shares no factor with 10^9, which is what keeps the nine
            // digits different for as many as 10^9 products.
            const QString codigo =
                ean13(QStringLiteral("789") + zeros((qint64(i) * 387420489 + deslocamento) % 1000000000, 9));
            m_produtos[i] = {codigo, descricao, cat.unidade, custo, venda, comissao, situacao, fornecedor};
            m_produtosDoFornecedor[fornecedor] << i;
            // Only the first two categories of the word list get an expiry date, so their position
            // in that list matters.
            const bool pereciveis = ic < 2;
            // The sale price also fills the wholesale and the credit price columns, and the cost
            // fills the purchase price. The colour and the expiry date are null where the product
            // has none. A braced list evaluates in order, so the draws among these values follow
            // the columns.
            c.linha({i, codigo, descricao, dinheiro(venda - custo), dinheiro(custo), dinheiro(venda), int(a.entre(0, 20)),
                    int(a.entre(50, 500)), QString::fromLatin1(s.autoCodigo), ic + 1, fornecedor, marca + 1,
                    QString::fromLatin1(s.cfop).toInt(), cor >= 0 ? QVariant(cor + 1) : QVariant(), dinheiro(venda),
                    double(comissao), cat.unidade, QStringLiteral("S"), QString::number(s.aliquota), QStringLiteral("0"),
                    dinheiro(venda), dinheiro(custo), QStringLiteral("NAO"), m_subcategoriaInicial[ic] + item,
                    pereciveis ? QVariant(Hoje.addDays(a.entre(30, 540))) : QVariant(), cat.ncm + a.digitos(4), 0.0,
                    1, QStringLiteral("NAO"), QString::fromLatin1(s.ecf),
                    QStringLiteral("CORREDOR %1 PRAT %2").arg(zeros(a.entre(1, 40), 2)).arg(a.entre(1, 6)),
                    QStringLiteral("NAO")});
        }
        c.termina();
        return c.linhas();
    });
    // One product in five sells four times in five.
    QVector<int> ordem(m_q.produtos);
    for (int i = 0; i < m_q.produtos; ++i)
        ordem[i] = i + 1;
    // Shuffles the keys; the first fifth of the shuffled list, and at least one product, becomes
    // the popular set. vendas() takes eight lines in ten from it and the rest from all products,
    // so a popular product can turn up either way.
    for (int i = m_q.produtos - 1; i > 0; --i)
        std::swap(ordem[i], ordem[int(a.abaixo(std::uint64_t(i + 1)))]);
    m_populares = ordem.mid(0, std::max(1, m_q.produtos / 5));
}

void Gerador::estoque()
{
    Aleatorio a = fluxo("ESTOQUE");
    tabela(QStringLiteral("ESTOQUE"), [&] {
        Carga c(m_db, QStringLiteral("ESTOQUE"),
                {"EST_CODIGO_PRO", "EST_CODIGO", "EST_CODFILIAL", "EST_QUANTIDADE", "EST_DATA_ALTERACAO",
                 "EST_DATA_VENDA", "EST_DATA_ENTRADA"});
        // One row per product and company, numbered without gaps, which is why contadores() can
        // set this key to products times companies.
        int codigo = 0;
        const int dias = int(Inicio.daysTo(Hoje));
        for (int p = 1; p <= m_q.produtos; ++p) {
            for (int e = 1; e <= Empresas; ++e) {
                const int r = int(a.abaixo(100));
                // Five in a hundred are out of stock and two have a negative balance of 1 to 5, so
                // screens meet those cases too. The others hold up to 300 in company 1 and up to
                // 120 in company 2.
                const int quantidade = r < 5 ? 0 : r < 7 ? -int(a.entre(1, 5)) : int(a.entre(1, e == 1 ? 300 : 120));
                const QDate entrada = Inicio.addDays(a.entre(0, dias));
                // The last sale lies between the last entry and today, so it does not come before
                // the goods.
                const QDate venda = entrada.addDays(a.entre(0, entrada.daysTo(Hoje)));
                c.linha({p, ++codigo, e, double(quantidade), venda, venda, entrada});
            }
        }
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- clients

void Gerador::clientes()
{
    Aleatorio a = fluxo("CLIENTES");
    // Registration days from 2016 on, in key order, more of them each year.
    const QDate primeiro(2016, 1, 1);
    // The weights cover two stretches: the days from 2016 to Inicio and the days of the movements.
    // Subtracting `antes` later turns a position into a day index relative to Inicio, negative for
    // clients registered earlier.
    const int antes = int(primeiro.daysTo(Inicio));
    QVector<int> pesos(antes + int(Inicio.daysTo(Hoje)) + 1);
    for (int i = 0; i < pesos.size(); ++i)
        pesos[i] = 10 + i / 400;
    // Opening and closing are both 0 because only the day is used. The days come back in ascending
    // order, so a higher client key means a later or equal registration; vendas() depends on that.
    const QVector<Momento> cadastro = espalha(a, m_q.clientes, pesos, 0, 0);
    m_diaCadastroCliente.resize(m_q.clientes + 1);
    // Entry 0 is the anonymous consumer, registered from the first day, whose code a sale without
    // a client carries.
    m_diaCadastroCliente[0] = -antes;
    m_nomeCliente.resize(m_q.clientes + 1);
    m_pagadorCliente.resize(m_q.clientes + 1);
    m_nomeCliente[0] = QStringLiteral("CONSUMIDOR FINAL");
    m_pagadorCliente[0] = m_nomeCliente[0];
    tabela(QStringLiteral("CLIENTE"), [&] {
        Carga c(m_db, QStringLiteral("CLIENTE"),
                {"COD_CLI", "NOME_CLI", "APELIDO", "TIPO_CLIENTE", "CPF", "IDENTIDADE", "DATA_NASC", "SEXO", "DATA_CAD",
                 "COD_FILIAL", "CODCATEG_CLIENTE", "RUA", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CODCIDADE", "CEP",
                 "TELEFONE", "TELEFONE1", "EMAIL", "CREDITO", "RENDA", "EMPRESATRAB", "CARGO", "ROTA"});
        static const QStringList complementos = {"CASA", "APTO 12", "APTO 304", "FUNDOS", "SALA 2", "BLOCO B",
                                                 "PRÓXIMO AO MERCADO", "ESQUINA", "CASA 2", "LOJA 1"};
        static const QStringList cargos = {"AUXILIAR", "PROFESSOR", "MOTORISTA", "VENDEDOR", "COMERCIÁRIO",
                                           "PEDREIRO", "SERVIDOR PÚBLICO", "APOSENTADO", "AUTÔNOMO", "ESTUDANTE"};
        for (int i = 1; i <= m_q.clientes; ++i) {
            const int dia = cadastro[i - 1].dia - antes;
            m_diaCadastroCliente[i] = dia;
            const Cidade &cid = cidadeDaLoja(a);
            const bool juridica = a.chance(150);
            const bool feminino = a.chance(520);
            QString nome, apelido, documento, identidade;
            QVariant nascimento, sexo, renda, trabalho, cargo;
            // A company gets a CNPJ, a state registration and a name from the business lists. A
            // person gets a CPF and also birth date, sex, income and employer, which remain null
            // for a company.
            if (juridica) {
                nome = razaoSocial(a, 50);
                apelido = cortaPalavras(nome.section(QLatin1Char(' '), 0, 1), 40);
                documento = cnpj(a);
                identidade = a.chance(200) ? QStringLiteral("ISENTO") : inscricaoEstadual(a, cid.uf);
            } else {
                nome = nomePessoa(a, feminino, 50);
                apelido = nome.section(QLatin1Char(' '), 0, 0);
                documento = cpf(a);
                identidade = a.digitos(int(a.entre(7, 9)));
                nascimento = QDate(1940, 1, 1).addDays(a.entre(0, 24500));
                sexo = feminino ? QStringLiteral("F") : QStringLiteral("M");
                renda = dinheiro(a.entre(1400, 12000) * 100);
                trabalho = razaoSocial(a, 50);
                cargo = a.escolhe(cargos);
            }
            const bool celular = a.chance(700);
            // Drawn in the order of the columns.
            const int filial = a.chance(700) ? 1 : 2;
            // Codes of CATEGORIA_CLIENTE: wholesale or reseller for a company; for people retail
            // in nine cases of ten, otherwise staff or special client.
            const int categoria = juridica ? (a.chance(500) ? 2 : 5) : (a.chance(900) ? 1 : int(a.entre(3, 4)));
            const QString rua = endereco(a, 45);
            const QVariant complemento = a.chance(300) ? QVariant(a.escolhe(complementos)) : QVariant();
            const QString bairro = a.escolhe(Palavras::bairros());
            const QString cep = zeros(cid.cep, 5) + a.digitos(3);
            // Kept because the cash rows, proposals and receipts repeat the client's data as text,
            // and it has to match the row written here.
            m_nomeCliente[i] = nome;
            // The payer of a receipt, as the receipt screen writes it from the client.
            m_pagadorCliente[i] = cortaPalavras(
                nome + QStringLiteral(" CPF/ CNPJ : ") + documento + QStringLiteral(" RG/ I. Est. : ") + identidade +
                    QStringLiteral(",  ") + rua + QStringLiteral(" Bairro : ") + bairro + QStringLiteral(" CEP : ") + cep +
                    QStringLiteral(" Cidade : ") + cid.nome + QStringLiteral(" UF : ") + cid.uf,
                200);
            // The credit limit is a draw from 0 to 4 times 500.00, so it goes up to 2000.00, and
            // two clients in ten have none. Phones, e-mail and limit are drawn inside the braces,
            // in the order of the columns.
            c.linha({i, nome, apelido, juridica ? QStringLiteral("J") : QStringLiteral("F"), documento, identidade,
                    nascimento, sexo, Inicio.addDays(dia), filial, categoria, rua, complemento, bairro,
                    cid.nome, cid.uf, cid.codigo, cep, telefone(a, cid.uf, celular),
                    a.chance(300) ? QVariant(telefone(a, cid.uf, true)) : QVariant(),
                    a.chance(750) ? QVariant(email(juridica ? apelido : nome, a)) : QVariant(),
                    dinheiro(qint64(sorteiaPeso(a, {20, 30, 25, 15, 10})) * 50000), renda, trabalho, cargo,
                    QStringLiteral("ROTA %1").arg(zeros(a.entre(1, 12), 2))});
        }
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- goods inward

void Gerador::entradas()
{
    Aleatorio a = fluxo("ENTRADAS");
    const int dias = int(Inicio.daysTo(Hoje)) + 1;
    QVector<int> pesos(dias);
    for (int d = 0; d < dias; ++d)
        pesos[d] = pesoDiaUtil(d);
    // Only the day of each moment is used here, since a goods-inward row has no time. Sunday's
    // weight of 0 keeps the notes off Sundays.
    const QVector<Momento> momentos = espalha(a, m_q.entradas, pesos, 8 * 3600, 17 * 3600);
    const QVector<int> linhas = distribui(a, m_q.entradas, m_q.itensEntrada, 40, [](Aleatorio &x) {
        return int(x.entre(1, 19));
    });
    const QString ufLoja = m_cidades[m_cidadeLoja].uf;

    struct Linha {
        int produto, quantidade;
    };
    QVector<Linha> itens;
    // All lines of all notes in one row, in the order of the notes. The loops that write the
    // headers and the lines walk through it again in the same order.
    itens.reserve(m_q.itensEntrada);
    m_entradas.resize(m_q.entradas + 1);
    for (int e = 1; e <= m_q.entradas; ++e) {
        Entrada &n = m_entradas[e];
        n.dia = momentos[e - 1].dia;
        n.fornecedor = int(a.entre(1, m_q.fornecedores));
        n.empresa = a.chance(650) ? 1 : 2;
        n.linhas = linhas[e - 1];
        n.parcelas = int(a.entre(1, 4));
        Fornecedor &f = m_fornecedores[n.fornecedor];
        // Notes are made in day order, so a supplier's later note has a higher number. The number
        // is also part of the access key.
        n.numDoc = QString::number(++f.proximaNota);
        // The supplier's own products first, then any.
        QVector<int> escolha = m_produtosDoFornecedor[n.fornecedor];
        for (int k = 0; k < n.linhas; ++k) {
            int produto;
            if (k < escolha.size()) {
                // Takes a random product from those not yet used on this note and swaps it to the
                // front of a local copy, so the supplier's own products do not repeat. When the
                // note has more lines than the supplier has products, the rest come from the whole
                // register and may repeat.
                std::swap(escolha[k], escolha[k + int(a.abaixo(std::uint64_t(escolha.size() - k)))]);
                produto = escolha[k];
            } else {
                produto = int(a.entre(1, m_q.produtos));
            }
            static const int caixas[] = {1, 2, 3, 5, 6, 10, 12, 20, 24, 30, 48, 50, 100};
            const int quantidade = caixas[a.abaixo(std::size(caixas))];
            itens.append({produto, quantidade});
            // The same products of quantity and cost are written as line totals below, so each
            // note equals the sum of its lines to the cent.
            n.total += qint64(quantidade) * m_produtos[produto].custo;
        }
    }

    tabela(QStringLiteral("ENTRADAMERCADORIA"), [&] {
        Carga c(m_db, QStringLiteral("ENTRADAMERCADORIA"),
                {"CODENTRADA", "DATA", "VALORINICIAL", "DESCONTO", "CODVENDA", "CODDOCUMENTO", "VALORPARCELAS",
                 "DTPRIPARCELA", "VALORENTRADA", "VAL_PAGO", "VAL_TROCO", "STATUS", "CODEMPRESA", "NUM_DOC", "CODFORNCEC",
                 "ENTRADA_SAIDA", "CFOP", "CODTRANSPORT", "VALORFRETE", "DESPESAS", "TOTAL_ICMS", "TOTAL_IPI",
                 "PORCEN_FRETE", "SEGURO", "EM_CHAVEACESSO_NF", "EM_SERIE_NF", "EM_MODELO_NF"});
        // Counts the lines of the notes before this one; it is moved on after the loop over the
        // note's own lines.
        qint64 linha = 0;
        for (int e = 1; e <= m_q.entradas; ++e) {
            const Entrada &n = m_entradas[e];
            const Fornecedor &f = m_fornecedores[n.fornecedor];
            qint64 icms = 0;
            for (int k = 0; k < n.linhas; ++k) {
                const Linha &l = itens[linha + k];
                const Produto &p = m_produtos[l.produto];
                // Rounded down to the cent on each line: 3 units at 199 cents and 17 % give 101
                // cents.
                icms += qint64(l.quantidade) * p.custo * Situacoes[p.situacao].aliquota / 100;
            }
            linha += n.linhas;
            const QDate entrada = Inicio.addDays(n.dia);
            // Issued up to five days before it arrived. The access key below takes its year and
            // month from the issue date, not from the arrival.
            const QDate emissao = entrada.addDays(-a.entre(0, 5));
            const qint64 frete = a.chance(400) ? n.total * a.entre(1, 5) / 100 : 0;
            // Decides the operation code: 2102 for a supplier of another state, 1102 for one of
            // the shop's own.
            const bool deFora = f.uf != ufLoja;
            // The freight percentage is computed in hundredths first: 600 on 20000 gives 300 and
            // is written as 3.00. A note with a total of 0 gets 0 instead of a division by zero.
            c.linha({e, emissao, dinheiro(n.total), 0.0, PlFaturado, TrEntrada, 0.0, entrada.addDays(30), dinheiro(n.total),
                    dinheiro(n.total), 0.0, QStringLiteral("ENTRADA"), n.empresa, n.numDoc, n.fornecedor, entrada,
                    deFora ? QStringLiteral("2102") : QStringLiteral("1102"), int(a.entre(1, 10)), dinheiro(frete), 0.0,
                    dinheiro(icms), 0.0, n.total > 0 ? double(frete * 10000 / n.total) / 100.0 : 0.0, 0.0,
                    chaveNfe(f.uf, emissao.year(), emissao.month(), f.cnpj, 1, n.numDoc.toInt(), a), QStringLiteral("1"),
                    QStringLiteral("55")});
        }
        c.termina();
        return c.linhas();
    });
    tabela(QStringLiteral("ITENS_ENTRADA"), [&] {
        Carga c(m_db, QStringLiteral("ITENS_ENTRADA"),
                {"COD_ITE_EN", "COD_ITEM", "COD_ID", "PRECO_UNI", "VALOR_TOTAL", "COMISSAO", "CODEMRPRESA", "CODBARRAS",
                 "QUANTIDADE", "IPI", "ICMS", "DESCRICAO", "UNIDADE", "SERIE"});
        qint64 linha = 0;
        for (int e = 1; e <= m_q.entradas; ++e) {
            const Entrada &n = m_entradas[e];
            // The line number runs on over all notes, so line + 1 is a unique key. Its final value
            // goes to m_itensEntrada for the counter.
            for (int k = 0; k < n.linhas; ++k, ++linha) {
                const Linha &l = itens[linha];
                const Produto &p = m_produtos[l.produto];
                c.linha({e, l.produto, int(linha + 1), dinheiro(p.custo), dinheiro(qint64(l.quantidade) * p.custo), 0.0,
                        n.empresa, p.codBarras, double(l.quantidade), QStringLiteral("0"),
                        QString::number(Situacoes[p.situacao].aliquota), p.descricao, p.unidade, QStringLiteral("NAO")});
            }
        }
        m_itensEntrada = linha;
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- sales

void Gerador::vendas()
{
    Aleatorio a = fluxo("VENDAS");
    const int dias = int(Inicio.daysTo(Hoje)) + 1;
    QVector<int> pesos(dias);
    for (int d = 0; d < dias; ++d)
        pesos[d] = pesoVenda(d);
    const QVector<Momento> momentos = espalha(a, m_q.vendas, pesos, 8 * 3600, 19 * 3600);
    // Most sales are small: three in ten have one line and about half have one or two. distribui()
    // then corrects single sales until the number of lines is exact.
    const QVector<int> linhas = distribui(a, m_q.vendas, m_q.itensVenda, 40, [](Aleatorio &x) {
        static const int tamanhos[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15};
        return tamanhos[sorteiaPeso(x, {300, 220, 150, 100, 70, 50, 30, 30, 20, 15, 10, 5})];
    });
    // Clients registered by each day: the keys grow with the registration day.
    QVector<int> clientesAte(dias);
    // Gives for each day the highest client key registered by then. If clients 1 to 40 exist on
    // day 10, a sale of that day draws from 1 to 40, so nobody buys before being registered. This
    // works because registration days do not decrease with the key.
    for (int d = 0, c = 0; d < dias; ++d) {
        while (c < m_q.clientes && m_diaCadastroCliente[c + 1] <= d)
            ++c;
        clientesAte[d] = c;
    }
    // Each company's fiscal printer numbers its coupons and, at the end of
    // every day, its Z reduction with one counter (COO).
    int coo[Empresas + 1] = {0, int(a.entre(1000, 5000)), int(a.entre(1000, 5000))};
    int diaDoCoo[Empresas + 1] = {};
    for (int e = 1; e <= Empresas; ++e) {
        // The number before the first document is kept, as reducoes() needs it for the first day's
        // opening number.
        m_cooAntes[e] = coo[e];
        m_cooReducao[e].resize(dias);
    }
    // Gives a Z reduction to each day before `dia` that has none yet, and each takes one number of
    // the printer. With the counter at 1000 and the first coupon on day 2, days 0 and 1 get 1001
    // and 1002 and the coupon 1003. Days without coupons are thus closed as well.
    auto reduzAte = [&](int e, int dia) {
        while (diaDoCoo[e] < dia)
            m_cooReducao[e][diaDoCoo[e]++] = ++coo[e];
    };
    m_notaFiscal = int(a.entre(100, 900));
    m_preVenda = int(a.entre(100, 900));

    m_vendas.resize(m_q.vendas + 1);
    m_linhasVenda.reserve(m_q.itensVenda);
    qint64 primeira = 0;
    for (int i = 1; i <= m_q.vendas; ++i) {
        Venda &v = m_vendas[i];
        v.dia = momentos[i - 1].dia;
        v.segundo = momentos[i - 1].segundo;
        v.empresa = a.chance(600) ? 1 : 2;
        v.vendedor = m_vendedores[int(a.abaixo(std::uint64_t(m_vendedores.size())))];
        // The weights are coupon 45, counter sale 25, invoice 10, pre-sale 12 and quotation 8, out
        // of 100. The list and the weights match by position.
        v.transacao = std::initializer_list<int>{TrCupom, TrVenda, TrNotaFiscal, TrPreVenda, TrOrcamento}
                          .begin()[sorteiaPeso(a, {45, 25, 10, 12, 8})];
        // A quotation stays open, as do four pre-sales in ten. An open sale brings in no money:
        // the steps for cash, instalments and booklets leave it out.
        v.aberta = v.transacao == TrOrcamento || (v.transacao == TrPreVenda && a.chance(400));
        const bool cupom = v.transacao == TrCupom;
        // A coupon is paid in cash, by card or by cheque, since its weights cover the first four
        // plans. The other kinds can also be sold on instalments or by booklet.
        v.plano = cupom ? PlDinheiro + sorteiaPeso(a, {45, 25, 25, 5})
                        : PlDinheiro + sorteiaPeso(a, {25, 15, 15, 5, 25, 15});
        const int registrados = clientesAte[v.dia];
        // Credit needs a name, so such a sale asks for a client. Otherwise one coupon in five and
        // nine in ten of the other documents have one.
        const bool comCliente = Planos[v.plano].finalizadora == 4 || (cupom ? a.chance(200) : a.chance(900));
        v.cliente = comCliente && registrados > 0 ? int(a.entre(1, registrados)) : 0;
        // If nobody is registered yet on that day, a credit sale turns into a cash sale, so no
        // debt is left without a debtor.
        if (v.cliente == 0 && Planos[v.plano].finalizadora == 4)
            v.plano = PlDinheiro;
        v.primeiraLinha = primeira;
        v.linhas = linhas[i - 1];
        for (int k = 0; k < v.linhas; ++k) {
            const int produto = a.chance(800) ? m_populares[int(a.abaixo(std::uint64_t(m_populares.size())))]
                                              : int(a.entre(1, m_q.produtos));
            static const int quantidades[] = {1, 2, 3, 4, 5, 6, 10, 12, 24};
            const int quantidade = quantidades[sorteiaPeso(a, {700, 150, 50, 30, 20, 20, 15, 10, 5})];
            m_linhasVenda.append({produto, quantidade});
            v.subtotal += qint64(quantidade) * m_produtos[produto].venda;
        }
        primeira += v.linhas;
        // One sale in ten has a discount of 2 to 10 % of the subtotal, rounded down to the cent.
        if (a.chance(100))
            v.desconto = v.subtotal * a.entre(2, 10) / 100;
        const qint64 total = v.subtotal - v.desconto;
        // One closed credit sale in five has a down payment of 10 to 30 % of the total.
        // Instalments are later computed on what is left.
        if (Planos[v.plano].finalizadora == 4 && !v.aberta && a.chance(200))
            v.entrada = total * a.entre(10, 30) / 100;
        // Numbering depends on the kind. A coupon first closes the earlier days of its printer,
        // because its number has to come after their reductions. Invoices have their own sequence,
        // pre-sales and quotations share one, and a counter sale gets no number.
        switch (v.transacao) {
        case TrCupom:
            reduzAte(v.empresa, v.dia);
            v.coo = ++coo[v.empresa];
            v.numDoc = zeros(v.coo, 6);
            v.sigla = QStringLiteral("CF");
            break;
        case TrNotaFiscal:
            v.numDoc = QString::number(++m_notaFiscal);
            v.sigla = QStringLiteral("NF");
            break;
        case TrPreVenda:
        case TrOrcamento:
            v.numDoc = QString::number(++m_preVenda);
            v.sigla = v.transacao == TrPreVenda ? QStringLiteral("PV") : QStringLiteral("OR");
            break;
        default:
            v.sigla = QStringLiteral("VE");
            break;
        }
    }

    // Closes the days after each printer's last coupon, up to and including today, so that
    // m_cooReducao is filled for the whole period.
    for (int e = 1; e <= Empresas; ++e)
        reduzAte(e, dias);

    // The plans are settled first, because changing a sale between booklet and instalment plan
    // decides which of the next two steps counts it. All three run before ORCAMENTO is written,
    // since its rows already contain the number of instalments and whether a booklet is paid off.
    escolheCarnes();
    planejaParcelas();
    planejaCarnes();

    tabela(QStringLiteral("ORCAMENTO"), [&] {
        Carga c(m_db, QStringLiteral("ORCAMENTO"),
                {"CODORCAMENTO", "DATA", "VALORINICIAL", "DESCONTO", "VALORTOTAL", "CODVENDEDOR", "CODVENDA",
                 "CODDOCUMENTO", "CODCLIENTE", "QTDPARCELAS", "TAXAJUROS", "DTPRIPARCELA", "COMIISAO", "STATUS",
                 "CODEMPRESA", "NUM_DOC", "NRCUPOM", "HORAVENDA", "TIPOVENDA", "IMPRESSAO", "ENTRADA", "CODFORNCEC",
                 "ENTRADA_SAIDA", "CFOP", "CODTRANSPORT", "COD_USUARIO", "ENVIADO_CAIXA", "JUROS", "COD_OPERADORA",
                 "QUITADO", "QTDE_ITENS", "PAF_CCF", "PAF_COD_FINALIZADORA", "PAF_NUM_CAIXA", "PAF_DOC_PV",
                 "SM_SERIE_NF", "SM_MODELO_NF"});
        // Counts the coupons of each company and is separate from the printer's document number,
        // which the Z reductions also advance.
        int ccf[Empresas + 1] = {0, 0, 0};
        for (int i = 1; i <= m_q.vendas; ++i) {
            const Venda &v = m_vendas[i];
            const DadosPlano &plano = Planos[v.plano];
            const bool cupom = v.transacao == TrCupom;
            // A closed sale is either on credit or paid at once; an open one is neither, so it
            // gets no due date and the status "Nao Pago".
            const bool prazo = plano.finalizadora == 4 && !v.aberta;
            const bool paga = plano.enviaCaixa && !v.aberta;
            const QDate data = Inicio.addDays(v.dia);
            const bool preVenda = v.transacao == TrPreVenda || v.transacao == TrOrcamento;
            // An issued invoice carries the series and model its NF-e text gave it.
            const bool notaEmitida = v.transacao == TrNotaFiscal && !v.aberta;
            // A booklet sale counts as paid when all its instalments are. Sales on titles stay
            // "Nao Pago" here even if their titles in CONTA have been paid. The columns of the
            // coupon are null for the other kinds of document.
            c.linha({i, data, dinheiro(v.subtotal), dinheiro(v.desconto), dinheiro(v.subtotal - v.desconto), v.vendedor,
                    v.plano, v.transacao, v.cliente, prazo ? QVariant(v.parcelas) : QVariant(), prazo ? 2.99 : 0.0,
                    prazo ? QVariant(data.addDays(30)) : QVariant(), 0.0,
                    paga || v.quitada ? QStringLiteral("Pago") : QStringLiteral("Nao Pago"), v.empresa,
                    v.numDoc.isEmpty() ? QVariant() : QVariant(v.numDoc), cupom ? QVariant(v.numDoc) : QVariant(),
                    horaTexto(v.segundo), QString::fromUtf8(TextoFinalizadora[plano.finalizadora]),
                    v.aberta ? QStringLiteral("OR") : QStringLiteral("NF"), dinheiro(v.entrada), 1, data,
                    QStringLiteral("5102"), 1, 1, cupom ? QVariant(plano.enviaCaixa ? "S" : "N") : QVariant(), 0.0,
                    plano.finalizadora == 2 ? int(a.entre(1, 2)) : 0,
                    v.aberta ? QStringLiteral("O") : QStringLiteral("S"), v.linhas,
                    cupom ? zeros(++ccf[v.empresa], 6) : QStringLiteral("000000"), plano.finalizadora,
                    zeros(v.empresa, 2), preVenda ? QVariant(v.numDoc.toInt()) : QVariant(),
                    notaEmitida ? QVariant(QStringLiteral("1")) : QVariant(),
                    notaEmitida ? QVariant(QStringLiteral("55")) : QVariant()});
        }
        c.termina();
        return c.linhas();
    });

    tabela(QStringLiteral("ITENS"), [&] {
        Carga c(m_db, QStringLiteral("ITENS"),
                {"COD_ITE_OR", "COD_ITEM", "COD_ID", "PRECO_UNI", "VALOR_TOTAL", "COMISSAO", "CODEMRPRESA", "CODBARRAS",
                 "QUANTIDADE", "IPI", "ICMS", "DESCRICAO", "UNIDADE", "SERIE", "CUSTO_UNI", "I_CFOP", "I_COD_TRIB",
                 "PAF_COO", "TOTAL_ITEM", "SITUACAO_ITEM"});
        for (int i = 1; i <= m_q.vendas; ++i) {
            const Venda &v = m_vendas[i];
            const bool cupom = v.transacao == TrCupom;
            for (int k = 0; k < v.linhas; ++k) {
                // Line keys are the position in m_linhasVenda plus one, without gaps. This is why
                // contadores() can set the next line key to the size of that list plus one.
                const qint64 id = v.primeiraLinha + k + 1;
                const LinhaVenda &l = m_linhasVenda[v.primeiraLinha + k];
                const Produto &p = m_produtos[l.produto];
                const SituacaoTributaria &s = Situacoes[p.situacao];
                const qint64 total = qint64(l.quantidade) * p.venda;
                // The prices and the description are copied from the product as it stands in the
                // register, and the subtotal of the sale is made of the same line totals. The
                // coupon number and the item's state are written for coupons alone.
                c.linha({i, l.produto, int(id), dinheiro(p.venda), dinheiro(total), double(p.comissao), v.empresa,
                        p.codBarras, double(l.quantidade), QStringLiteral("0"), QString::number(s.aliquota), p.descricao,
                        p.unidade, QStringLiteral("NAO"), dinheiro(p.custo), QString::fromLatin1(s.cfop),
                        QString::fromLatin1(s.nf), cupom ? QVariant(v.numDoc) : QVariant(),
                        cupom ? dinheiro(total) : QVariant(), cupom ? QVariant("N") : QVariant()});
            }
        }
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- titles

// Takes `quantos` (at most as many as there are) of `itens`, spread evenly
// over them, in their order.
QVector<int> espalhados(const QVector<int> &itens, qint64 quantos)
{
    QVector<int> r;
    const qint64 n = itens.size();
    // Steps through the list at equal distances: 4 out of 10 gives positions 0, 2, 5 and 7. As
    // long as `quantos` is not above the size, no position comes up twice.
    for (qint64 k = 0; k < quantos && n > 0; ++k)
        r << itens[int(k * n / quantos)];
    return r;
}

// The booklet sales: the closed credit sales whose plan is the booklet,
// exactly as many as the scale asks. Surplus booklet sales become
// instalment-plan sales, or instalment-plan sales become booklet sales,
// spread evenly over the period.
void Gerador::escolheCarnes()
{
    QVector<int> carnes, crediario;
    for (int i = 1; i <= m_q.vendas; ++i) {
        const Venda &v = m_vendas[i];
        // Open sales are skipped, because they have no instalments and would not count toward the
        // number asked.
        if (v.aberta || Planos[v.plano].finalizadora != 4)
            continue;
        if (v.plano == PlCarne)
            carnes << i;
        else if (v.plano == PlCrediario)
            crediario << i;
    }
    const qint64 alvo = m_q.vendasCarne;
    // A sale moves between the two plans without losing anything, as both are on credit and have a
    // client. Moves are spread over the list, so no part of the period loses its booklets. If even
    // all instalment-plan sales are too few, the run stops.
    if (carnes.size() > alvo) {
        for (int i : espalhados(carnes, carnes.size() - alvo))
            m_vendas[i].plano = PlCrediario;
    } else if (carnes.size() < alvo) {
        if (crediario.size() < alvo - carnes.size())
            throw DbError(QStringLiteral("%1 vendas a prazo não bastam para %2 carnês").arg(crediario.size()).arg(alvo));
        for (int i : espalhados(crediario, alvo - carnes.size()))
            m_vendas[i].plano = PlCarne;
    }
    // The flag is set for all sales after the plans are final. Set earlier, it would be wrong for
    // the sales moved just above.
    for (int i = 1; i <= m_q.vendas; ++i) {
        Venda &v = m_vendas[i];
        v.carne = !v.aberta && v.plano == PlCarne;
    }
}

// How many titles each goods-inward note and each credit sale gets.
void Gerador::planejaParcelas()
{
    // Payables: one series per goods-inward note. Receivables: one series
    // per credit sale whose plan opens titles, sharing out the titles left
    // so the total is exact.
    Aleatorio a = fluxo("PARCELAS");
    QVector<int> aPrazo;
    for (int i = 1; i <= m_q.vendas; ++i) {
        const Venda &v = m_vendas[i];
        if (Planos[v.plano].finalizadora == 4 && !v.aberta && Planos[v.plano].duplicata)
            aPrazo << i;
    }
    qint64 pagar = 0;
    for (int e = 1; e <= m_q.entradas; ++e)
        pagar += m_entradas[e].parcelas;
    // The titles of CONTA are shared between both sides: what the goods-inward notes do not use is
    // left for the sales.
    qint64 receber = m_q.contas - pagar;
    // Each sale needs at least one title. With 100 titles, 90 of them for notes, and 15 sales,
    // only 10 are left, so five instalments are taken from the first notes that have more than
    // one. Each note keeps at least one.
    if (aPrazo.isEmpty() || receber < aPrazo.size()) {
        // Too few titles for every series: fewer instalments per note.
        for (int e = 1; e <= m_q.entradas && receber < aPrazo.size(); ++e)
            while (m_entradas[e].parcelas > 1 && receber < aPrazo.size()) {
                --m_entradas[e].parcelas;
                ++receber;
            }
    }
    // Sales get 1 to 10 titles, then single ones are adjusted so that notes and sales together
    // reach exactly the number asked. The limit of 24 is raised if the average needs it.
    const QVector<int> parcelas = distribui(a, int(aPrazo.size()), aPrazo.isEmpty() ? 0 : receber, 24, [](Aleatorio &x) {
        return int(x.entre(1, 10));
    });
    for (int k = 0; k < aPrazo.size(); ++k)
        m_vendas[aPrazo[k]].parcelas = parcelas[k];
}

// Late receipts pay a 2 % fine and 1 % a month (over 30 days) of interest.
qint64 encargos(qint64 valor, int atraso)
{
    // On 10000 cents paid 15 days late the fine is 200 and the interest 10000 * 15 / 3000 = 50,
    // together 250. A payment on time or early has a delay of 0 or less and costs nothing extra.
    return atraso > 0 ? valor * 2 / 100 + valor * atraso / 3000 : 0;
}

// The booklets: each booklet sale's financed amount (total less the down
// payment) in monthly instalments of whole cents, the cents that do not
// divide evenly on the last; the first due 30 days after the sale. Most
// instalments due before today have been paid, some late with charges.
void Gerador::planejaCarnes()
{
    Aleatorio a = fluxo("CARNE");
    QVector<int> carnes;
    for (int i = 1; i <= m_q.vendas; ++i)
        if (m_vendas[i].carne)
            carnes << i;
    const QVector<int> parcelas = distribui(a, int(carnes.size()), carnes.isEmpty() ? 0 : m_q.parcelasCarne, 12,
                                            [](Aleatorio &x) { return int(x.entre(2, 8)); });
    m_parcelasCarne.reserve(m_q.parcelasCarne);
    for (int k = 0; k < carnes.size(); ++k) {
        Venda &v = m_vendas[carnes[k]];
        v.parcelas = parcelas[k];
        // Discount and down payment are taken off first, and the instalments add up to exactly
        // this amount.
        const Dinheiro financiado = Dinheiro::deCentavos(v.subtotal - v.desconto - v.entrada);
        const QVector<Dinheiro> valores = financiado.divide(v.parcelas, Dinheiro::Resto::NaUltima);
        const QDate emissao = Inicio.addDays(v.dia);
        bool todas = true;
        for (int n = 1; n <= v.parcelas; ++n) {
            // Each due date is counted from the first one and not from the one before. A sale of 1
            // January is due on 31 January, on the last day of February and on 31 March; adding
            // month by month would stay at the shorter day after February.
            ParcelaCarne p{carnes[k], n, v.parcelas, emissao.addDays(30).addMonths(n - 1), QDate(),
                           valores[n - 1].centavos(), 0, 0};
            // Of the instalments due before today, 92 in a hundred are paid, from 5 days early to
            // 25 days late.
            if (p.vencimento < Hoje && !a.chance(80)) {
                const int atraso = int(a.entre(-5, 25));
                // A payment cannot lie in the future, so it is cut off at today. The days late are
                // then counted again from the real payment date, so the charges fit the dates in
                // the row.
                p.pagamento = std::min(p.vencimento.addDays(atraso), Hoje);
                p.dias = std::max(0, int(p.vencimento.daysTo(p.pagamento)));
                p.encargos = encargos(p.valor, p.dias);
            } else {
                // One instalment that is unpaid, or simply not due yet, keeps the whole booklet
                // from counting as paid off.
                todas = false;
            }
            m_parcelasCarne.append(p);
        }
        v.quitada = todas;
    }
}

// The 44-digit bar code of a slip of the bank 104 for `empresa`, as the
// receivables screen makes it: bank, currency 9, check digit, due-date
// factor, amount in cents (10 digits) and the free field "1", the company's
// code at the bank, "24000" and the 13-digit slip number.
QString Gerador::codigoBarrasBoleto(int empresa, qint64 centavos, const QDate &vencimento, qint64 nossoNumero) const
{
    const QString fator = zeros(FatorVencimento(vencimento).toInt(), 4);
    // The free field must have 25 digits: 1, the company's 6, 5 and 13. With the 18 digits of
    // bank, currency, factor and amount and the check digit, the code has 44. A company code of
    // another length would move every digit after it.
    const QString campoLivre = QStringLiteral("1") + m_cedente[empresa] + QStringLiteral("24000") + zeros(nossoNumero, 13);
    const QString corpo = QStringLiteral("1049") + fator + zeros(centavos, 10) + campoLivre;
    // The check digit is computed over the 43 other digits and then put in fifth place. Results of
    // 0, 10 and 11 are written as 1.
    const int digito = 11 - CalculaModulo11(corpo, 9, true).toInt();
    const QString geral = (digito == 0 || digito == 10 || digito == 11) ? QStringLiteral("1") : QString::number(digito);
    return QStringLiteral("1049") + geral + fator + zeros(centavos, 10) + campoLivre;
}

void Gerador::contas()
{
    Aleatorio a = fluxo("CONTAS");
    // Sales with instalments that are not booklets. planejaParcelas() and planejaCarnes() both
    // fill `parcelas`, so the flag is needed to keep booklets out of CONTA.
    QVector<int> aPrazo;
    for (int i = 1; i <= m_q.vendas; ++i)
        if (m_vendas[i].parcelas > 0 && !m_vendas[i].carne)
            aPrazo << i;

    tabela(QStringLiteral("CONTA"), [&] {
        Carga c(m_db, QStringLiteral("CONTA"),
                {"CONT_CODIGO", "CONT_CODFORNECEDOR", "CONT_DATAEMISSAO", "CONT_DATAVENCIMENTO", "CONT_DATAPAGA",
                 "CONT_VALOR", "CONT_JUROS", "CONT_DESCRICAO", "CONT_TIPODOC", "CONT_NUMERODOC", "CONT_CODBANCO",
                 "CONT_CODEMPRESA", "CONT_VALORJUROS", "CONT_SITUACAO", "CONT_TIPO", "CONT_CODFUNCIONARIO",
                 "CONT_CODDISPESAS", "CONT_CODCLIENTE", "CONT_ESPECIFICACAO", "CONT_TIPOCONTA", "CONT_ESPECIECONTA",
                 "CONT_TRANSPORTRA", "CONT_CODVENDA", "CONT_CODCOBRANCA", "CONT_CODENTRADA", "CONT_DESCONTOJUROS",
                 "COD_BARRAS", "LINHA_DIG", "NOSSO_NUMERO"});
        int codigo = 0;
        // Writes all titles of one document, a sale when `receber` is true and a goods-inward note
        // otherwise. Codes follow the order of the calls, so the caller decides the sequence. It
        // also collects paid receivables in m_recebidos and overdue ones in m_vencidos.
        auto serie = [&](bool receber, int documento) {
            const int dia = receber ? m_vendas[documento].dia : m_entradas[documento].dia;
            const QDate emissao = Inicio.addDays(dia);
            const int n = receber ? m_vendas[documento].parcelas : m_entradas[documento].parcelas;
            const qint64 total = receber ? m_vendas[documento].subtotal - m_vendas[documento].desconto -
                                               m_vendas[documento].entrada
                                         : m_entradas[documento].total;
            // Whole cents; what does not divide evenly goes on the last.
            const QVector<Dinheiro> valores = Dinheiro::deCentavos(total).divide(n, Dinheiro::Resto::NaUltima);
            // A receivable names its sale as the document it comes from, a
            // payable its goods-inward note.
            m_maiorCodEntrada = std::max<qint64>(m_maiorCodEntrada, documento);
            for (int k = 1; k <= n; ++k) {
                const qint64 valor = valores[k - 1].centavos();
                // The first title is due 30 days after issue, and the others the same number of
                // whole months after that first date.
                const QDate vencimento = emissao.addDays(30).addMonths(k - 1);
                QVariant paga;
                qint64 juros = 0;
                QString situacao = QStringLiteral("Nao Paga");
                // Among the titles already due, 94 % of the receivables and 98.5 % of the payables
                // are paid.
                if (vencimento < Hoje && (receber ? !a.chance(60) : !a.chance(15))) {
                    const int atraso = receber ? int(a.entre(-5, 25)) : int(a.entre(-3, 2));
                    const QDate dia = std::min(vencimento.addDays(atraso), Hoje);
                    paga = dia;
                    situacao = QStringLiteral("Paga");
                    if (receber)
                        juros = encargos(valor, atraso);
                } else if (receber && a.chance(10)) {
                    situacao = QStringLiteral("Cancelada");
                }
                ++codigo;
                if (receber) {
                    const Venda &v = m_vendas[documento];
                    // A counter sale has no document number, so its own key is used in front of
                    // the instalment number.
                    const QString numero = corta((v.numDoc.isEmpty() ? QString::number(documento) : v.numDoc) +
                                                     QLatin1Char('/') + QString::number(k),
                                                 15);
                    // Each receivable takes a new slip number, whether it is paid or not. The last
                    // 18 digits of the code, from position 26 on, are "24000" and that 13-digit
                    // number, and they go into NOSSO_NUMERO.
                    const QString barras = codigoBarrasBoleto(v.empresa, valor, vencimento, ++m_nossoNumero);
                    c.linha({codigo, 0, emissao, vencimento, paga, dinheiro(valor), dinheiro(juros),
                            QStringLiteral("VENDA %1 - PARCELA %2/%3").arg(documento).arg(k).arg(n),
                            v.sigla, numero, 0, v.empresa,
                            paga.isNull() ? 0.0 : dinheiro(valor + juros).toDouble(), situacao, QString::number(k),
                            v.vendedor, n, v.cliente, EsVendaPrazo, 2, 4, 0, documento, v.plano, documento, 0.0,
                            barras, GeraLinhaDigitavel(barras), barras.mid(26, 18)});
                    // `dia` is again the day of issue at this point, since the payment date of the
                    // same name lived in the block above.
                    if (!paga.isNull())
                        m_recebidos.append({codigo, dia, paga.toDate(), valor + juros, v.empresa, v.cliente, v.plano, k, n,
                                            documento, numero});
                    else if (situacao == QLatin1String("Nao Paga") && vencimento < Hoje)
                        m_vencidos.append({v.cliente, vencimento,
                                           QStringLiteral("DUPLICATA %1 DA VENDA %2 VENCIDA EM %3 E NAO PAGA")
                                               .arg(numero)
                                               .arg(documento)
                                               .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy")))});
                } else {
                    const Entrada &e = m_entradas[documento];
                    c.linha({codigo, e.fornecedor, emissao, vencimento, paga, dinheiro(valor), 0.0,
                            QStringLiteral("NF %1 - PARCELA %2/%3").arg(e.numDoc).arg(k).arg(n), QStringLiteral("NF"),
                            corta(e.numDoc + QLatin1Char('/') + QString::number(k), 15),
                            paga.isNull() ? 0 : int(a.entre(1, 4)), e.empresa,
                            paga.isNull() ? 0.0 : dinheiro(valor).toDouble(), situacao, QString::number(k), 1, n, 0,
                            EsCompra, 1, 1, 0, 0, PlFaturado, documento, 0.0, QVariant(), QVariant(), QVariant()});
                }
            }
        };
        // In the order of the days they were issued: notes before the day's sales.
        int e = 1;
        // Merges two lists that are both in day order, so the title keys grow with the issue date.
        // The notes dated after the last credit sale follow in the loop below.
        for (int v : aPrazo) {
            while (e <= m_q.entradas && m_entradas[e].dia <= m_vendas[v].dia)
                serie(false, e++);
            serie(true, v);
        }
        while (e <= m_q.entradas)
            serie(false, e++);
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- booklets

void Gerador::carnes()
{
    tabela(QStringLiteral("CARNE"), [&] {
        Carga c(m_db, QStringLiteral("CARNE"),
                {"COD_CARNE", "NUM_PRES", "DATA_VENC", "DATA_PAG", "VALOR_PRES", "VALOR_PAGO", "SITUACAO", "TOTAL",
                 "JUROS", "DIAS", "DISCONTO", "SALDO", "VALOR_DEVI", "DATA_EMISSAO", "ULT_PAGAME", "CODIGO_BARR",
                 "USUARIO", "HORA", "TOTALPARCELAS", "MULTA", "CODEMPRESA"});
        // The payments were planned before the sales were written; here they are only turned into
        // rows, so ORCAMENTO and CARNE agree about what has been paid.
        for (const ParcelaCarne &p : m_parcelasCarne) {
            const Venda &v = m_vendas[p.venda];
            const bool paga = !p.pagamento.isNull();
            const QVariant pagamento = paga ? QVariant(p.pagamento) : QVariant();
            // A paid instalment as the payment leaves it: nothing due, charges
            // settled; an open one owes its value.
            c.linha({p.venda, p.numero, p.vencimento, pagamento, dinheiro(p.valor),
                     paga ? dinheiro(p.valor + p.encargos) : QVariant(),
                     paga ? QStringLiteral("Paga") : QStringLiteral("Nao Paga"),
                     dinheiro(v.subtotal - v.desconto - v.entrada), 0.0, p.dias, 0.0, paga ? QVariant(0.0) : QVariant(),
                     paga ? 0.0 : dinheiro(p.valor).toDouble(), Inicio.addDays(v.dia), pagamento,
                     zeros(p.venda, 10) + zeros(p.numero, 2), QStringLiteral("ADMIN"), horaTexto(v.segundo).left(5),
                     p.parcelas, 0.0, v.empresa});
            // An open instalment past its date adds a debt to m_vencidos, after those that
            // contas() has put there. One that is due today is not overdue yet.
            if (!paga && p.vencimento < Hoje)
                m_vencidos.append({v.cliente, p.vencimento,
                                   QStringLiteral("PARCELA %1/%2 DO CARNE DA VENDA %3 VENCIDA EM %4 E NAO PAGA")
                                       .arg(p.numero)
                                       .arg(p.parcelas)
                                       .arg(p.venda)
                                       .arg(p.vencimento.toString(QStringLiteral("dd/MM/yyyy")))});
        }
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- cash book

void Gerador::caixa()
{
    Aleatorio a = fluxo("CAIXA");
    // Candidates: the sales whose plan posts to the cash book, the
    // receivables paid at the till and the booklet instalments paid. Picked
    // evenly so that, with the opening and closing rows of each day that has
    // a movement, the count is exact.
    struct Movimento {
        int dia, segundo, empresa;
        int venda;  // or 0
        int titulo; // index in m_recebidos, or -1
        int carne;  // index in m_parcelasCarne, or -1
    };
    QVector<Movimento> candidatos;
    for (int i = 1; i <= m_q.vendas; ++i) {
        const Venda &v = m_vendas[i];
        if (Planos[v.plano].enviaCaixa && !v.aberta)
            candidatos.append({v.dia, v.segundo, v.empresa, i, -1, -1});
    }
    for (int t = 0; t < m_recebidos.size(); ++t) {
        const Titulo &r = m_recebidos[t];
        // A payment dated before the first day of the movements has no place in the cash book and
        // is left out.
        const int dia = int(Inicio.daysTo(r.pagamento));
        if (dia >= 0)
            candidatos.append({dia, int(a.entre(8 * 3600, 18 * 3600)), r.empresa, 0, t, -1});
    }
    for (int k = 0; k < m_parcelasCarne.size(); ++k) {
        const ParcelaCarne &p = m_parcelasCarne[k];
        if (!p.pagamento.isNull())
            candidatos.append({int(Inicio.daysTo(p.pagamento)), int(a.entre(8 * 3600, 18 * 3600)),
                               m_vendas[p.venda].empresa, 0, -1, k});
    }
    // All six fields are compared, so no two movements are equal. std::sort does not keep equal
    // elements in order, and ties could otherwise come out differently from one library to
    // another.
    std::sort(candidatos.begin(), candidatos.end(), [](const Movimento &x, const Movimento &y) {
        return std::tie(x.dia, x.segundo, x.empresa, x.venda, x.titulo, x.carne) <
               std::tie(y.dia, y.segundo, y.empresa, y.venda, y.titulo, y.carne);
    });
    const qint64 c = candidatos.size();
    // Picks exactly m of the c candidates, evenly spaced, without storing the choice. With 5
    // candidates and m = 2 the value i * 2 / 5 rises at i = 2 and at i = 4, so those two are
    // taken. Calls with the same m and i give the same answer, which lets the counting and the
    // writing agree.
    auto escolhido = [&](qint64 m, qint64 i) { return (i + 1) * m / c > i * m / c; };
    // Days (and companies) with a picked movement: each gets an opening and
    // a closing row. The candidates are in day order.
    auto diasCom = [&](qint64 m) {
        qint64 dias = 0;
        int dia = -1, marcadas = 0;
        for (qint64 i = 0; i < c; ++i) {
            if (candidatos[i].dia != dia) {
                dia = candidatos[i].dia;
                marcadas = 0;
            }
            const int bit = 1 << candidatos[i].empresa;
            if (!(marcadas & bit) && escolhido(m, i)) {
                marcadas |= bit;
                ++dias;
            }
        }
        return dias;
    };
    qint64 m = 0; // the most movements that leave room for their days' rows
    // A binary search in which m always fits, starting from 0. Each pair of day and company costs
    // two more rows: 80 movements on 10 such pairs make 100 rows. The middle is rounded up so that
    // m still advances when `alto` is just one above it.
    for (qint64 alto = c; m < alto;) {
        const qint64 meio = (m + alto + 1) / 2;
        if (meio + 2 * diasCom(meio) <= m_q.caixa)
            m = meio;
        else
            alto = meio - 1;
    }
    const qint64 diasAbertos = diasCom(m);
    // What is left is filled with withdrawals, spread over the open days.
    const qint64 sobra = m_q.caixa - m - 2 * diasAbertos;
    qint64 diaAberto = 0;

    tabela(QStringLiteral("CAIXA"), [&] {
        Carga carga(m_db, QStringLiteral("CAIXA"),
                    {"CODCAIXA", "CODDOCUMENTO", "CODPARCELA", "CODFUNCIONARIO", "DATA", "HORA", "PROCESSO", "DEBITO",
                     "CCREDITO", "DESCRICAO", "COMISSAO", "DESCONTO", "CODCLIENTE", "CODEMPRESA", "COD_USUARIO",
                     "COD_TIPO_VENDA", "CA_CODIGOCONTA", "ABERTURA_FECH", "CX_PAF_COO", "CX_PAF_TIPO",
                     "CX_PAF_NUM_CAIXA", "VALOR", "COMISSAO_COBRADOR", "PORCENT_COBRADOR"});
        int codigo = 0;
        qint64 i = 0;
        while (i < c) {
            const int dia = candidatos[i].dia;
            // `fim` ends the block of candidates of one day. Within it each company is written on
            // its own, so rows are grouped by day, then company, and then follow the time.
            qint64 fim = i;
            while (fim < c && candidatos[fim].dia == dia)
                ++fim;
            const QDate data = Inicio.addDays(dia);
            for (int e = 1; e <= Empresas; ++e) {
                bool temMovimento = false;
                // Uses the same test as diasCom(), so a company gets opening and closing rows on
                // exactly the days that were counted.
                for (qint64 j = i; j < fim && !temMovimento; ++j)
                    temMovimento = candidatos[j].empresa == e && escolhido(m, j);
                if (!temMovimento)
                    continue;
                const qint64 troco = 20000;
                // Follows the money in the drawer, starting from the opening change of 200.00, and
                // decides how much can be withdrawn and what the closing row takes out.
                qint64 saldo = troco;
                carga.linha({++codigo, 0, 0, 0, data, QStringLiteral("07:50:00"), 1, 0.0, dinheiro(troco),
                            QStringLiteral("ABERTURA DO CAIXA"), 0.0, 0.0, 0, e, 1, 0, EsAbertura, QStringLiteral("A"),
                            QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                for (qint64 j = i; j < fim; ++j) {
                    const Movimento &mv = candidatos[j];
                    if (mv.empresa != e || !escolhido(m, j))
                        continue;
                    // Sale keys start at 1, so 0 means the movement is no sale. The booklet index
                    // is tested next, and what remains is a title.
                    if (mv.venda) {
                        const Venda &v = m_vendas[mv.venda];
                        // The cash book gets the amount after the discount, and the discount goes
                        // into its own column. The commission is 1 % of that amount.
                        const qint64 valor = v.subtotal - v.desconto;
                        const bool cupom = v.transacao == TrCupom;
                        saldo += valor;
                        carga.linha({++codigo, mv.venda, 1, v.vendedor, data, horaTexto(mv.segundo), 1, 0.0,
                                    dinheiro(valor), QStringLiteral("VENDA %1 %2").arg(v.sigla, v.numDoc).trimmed(),
                                    dinheiro(valor / 100), dinheiro(v.desconto), v.cliente, e, 1, v.plano,
                                    Planos[v.plano].especificacao, cupom ? QVariant("S") : QVariant(),
                                    cupom ? QVariant(v.numDoc) : QVariant(), cupom ? QVariant("C") : QVariant(),
                                    cupom ? QVariant(zeros(e, 2)) : QVariant(), QVariant(), QVariant(), QVariant()});
                    } else if (mv.carne >= 0) {
                        // A booklet payment, as the payment screen writes it:
                        // no cash account, no opening mark.
                        const ParcelaCarne &p = m_parcelasCarne[mv.carne];
                        const Venda &v = m_vendas[p.venda];
                        const qint64 valor = p.valor + p.encargos;
                        // The late charges were paid too, so they count in the drawer as well as
                        // in the row.
                        saldo += valor;
                        carga.linha({++codigo, p.venda, p.numero, v.vendedor, data, horaTexto(mv.segundo), 1, 0.0,
                                    dinheiro(valor),
                                    cortaPalavras(QStringLiteral("Parcela Nº %1  cliente Nº %2 %3")
                                                      .arg(p.numero)
                                                      .arg(v.cliente)
                                                      .arg(m_nomeCliente[v.cliente]),
                                                  102),
                                    0.0, 0.0, v.cliente, e, 1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                    QVariant(), dinheiro(valor), 0.0, 0.0});
                    } else {
                        const Titulo &t = m_recebidos[mv.titulo];
                        saldo += t.recebido;
                        carga.linha({++codigo, t.codigo, t.ordem, 0, data, horaTexto(mv.segundo), 1, 0.0,
                                    dinheiro(t.recebido),
                                    QStringLiteral("RECEBIMENTO PARCELA %1/%2 VENDA %3").arg(t.ordem).arg(t.parcelas).arg(t.documento),
                                    0.0, 0.0, t.cliente, e, 1, t.plano, EsRecebimento, QVariant(), QVariant(), QVariant(),
                                    QVariant(), QVariant(), QVariant(), QVariant()});
                    }
                }
                // Shares the missing rows over the open days, with the remainder going to the
                // first ones: 7 over 3 days gives 3, 2 and 2. The day counter must advance once
                // per day and company, as diasAbertos was counted that way.
                const qint64 sangrias = sobra / diasAbertos + (diaAberto < sobra % diasAbertos ? 1 : 0);
                ++diaAberto;
                for (qint64 k = 0; k < sangrias; ++k) {
                    // Takes half of what is in the drawer, at most 500.00, so the balance does not
                    // fall below zero however many withdrawals the day gets. From 200.00 they
                    // would be 100.00, 50.00 and so on.
                    const qint64 valor = std::min<qint64>(saldo / 2, 50000);
                    saldo -= valor;
                    carga.linha({++codigo, 0, 0, 0, data, QStringLiteral("19:00:00"), 1, dinheiro(valor), 0.0,
                                QStringLiteral("SANGRIA"), 0.0, 0.0, 0, e, 1, 0, EsSangria, QStringLiteral("S"), QVariant(),
                                QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                }
                // The closing takes out the whole balance, so the credits and debits of each
                // company's day are equal.
                carga.linha({++codigo, 0, 0, 0, data, QStringLiteral("19:10:00"), 1, dinheiro(saldo), 0.0,
                            QStringLiteral("FECHAMENTO DO CAIXA"), 0.0, 0.0, 0, e, 1, 0, EsAbertura, QStringLiteral("F"),
                            QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            }
            i = fim;
        }
        carga.termina();
        return carga.linhas();
    });
}

// ---------------------------------------------------------------- defaulters, receipts, proposals

// Clients with a title or booklet instalment left unpaid past its due date
// enter the list a month or two after it; a client on the list buys nothing
// more on credit, so the entry comes after the client's last credit sale.
void Gerador::inadimplentes()
{
    Aleatorio a = fluxo("INADIPLENTES");
    // The value -1 stands for a client who did not buy on credit. Adding 1 further down then gives
    // Inicio itself, which holds nothing back.
    QVector<int> ultimaAPrazo(m_q.clientes + 1, -1); // day of each client's last credit sale
    for (int i = 1; i <= m_q.vendas; ++i) {
        const Venda &v = m_vendas[i];
        if (!v.aberta && Planos[v.plano].finalizadora == 4)
            ultimaAPrazo[v.cliente] = std::max(ultimaAPrazo[v.cliente], v.dia);
    }
    // Each client's first debt left unpaid.
    QVector<int> primeiro(m_q.clientes + 1, -1);
    for (int k = 0; k < m_vencidos.size(); ++k) {
        const Vencido &d = m_vencidos[k];
        int &p = primeiro[d.cliente];
        // Keeps the debt with the earliest due date, and among equal dates the one found first. `p
        // < 0` has to be tested before p is used as an index. The anonymous consumer is left out.
        if (d.cliente > 0 && (p < 0 || std::tie(d.vencimento, k) < std::tie(m_vencidos[p].vencimento, p)))
            p = k;
    }
    struct Registro {
        QDate data;
        int cliente, vencido;
    };
    QVector<Registro> candidatos;
    for (int c = 1; c <= m_q.clientes; ++c) {
        if (primeiro[c] < 0)
            continue;
        const QDate depoisDaDivida = m_vencidos[primeiro[c]].vencimento.addDays(a.entre(30, 60));
        // The later of two dates: 30 to 60 days after the debt fell due, and the day after the
        // last credit sale. A client for whom that lies after today is not on the list yet.
        const QDate data = std::max(depoisDaDivida, Inicio.addDays(ultimaAPrazo[c] + 1));
        if (data <= Hoje)
            candidatos.append({data, c, primeiro[c]});
    }
    // Stops the run instead of writing a shorter table, since the counter of this table is set to
    // the number asked.
    if (candidatos.size() < m_q.inadimplentes)
        throw DbError(QStringLiteral("%1 clientes com dívidas vencidas não bastam para %2 inadimplentes")
                          .arg(candidatos.size())
                          .arg(m_q.inadimplentes));
    // espalhados() works on whole numbers, so it gets the positions of the candidates instead of
    // the records.
    QVector<int> indices(candidatos.size());
    for (int k = 0; k < indices.size(); ++k)
        indices[k] = k;
    QVector<Registro> lista;
    for (int k : espalhados(indices, m_q.inadimplentes))
        lista.append(candidatos[k]);
    // Keys in the order the clients entered the list.
    std::sort(lista.begin(), lista.end(),
              [](const Registro &x, const Registro &y) { return std::tie(x.data, x.cliente) < std::tie(y.data, y.cliente); });
    tabela(QStringLiteral("INADIPLENTES"), [&] {
        Carga c(m_db, QStringLiteral("INADIPLENTES"), {"CODIGO", "CODCLIENTE", "DATADAENTRADA", "MOTIVO"});
        for (int k = 0; k < lista.size(); ++k)
            c.linha({k + 1, lista[k].cliente, lista[k].data, m_vencidos[lista[k].vencido].motivo});
        c.termina();
        return c.linhas();
    });
}

// Receipts given for payments: of receivable titles and of booklet
// instalments, spread over the period, numbered in date order.
void Gerador::recibos()
{
    struct Pagamento {
        QDate data;
        int tipo;   // 0 title, 1 booklet instalment
        int indice; // in m_recebidos or m_parcelasCarne
    };
    QVector<Pagamento> pagamentos;
    // Titles and booklet instalments go into one list. Each entry keeps its kind and its index, so
    // the details can be looked up when the receipt is written.
    for (int t = 0; t < m_recebidos.size(); ++t)
        pagamentos.append({m_recebidos[t].pagamento, 0, t});
    for (int k = 0; k < m_parcelasCarne.size(); ++k)
        if (!m_parcelasCarne[k].pagamento.isNull())
            pagamentos.append({m_parcelasCarne[k].pagamento, 1, k});
    std::sort(pagamentos.begin(), pagamentos.end(), [](const Pagamento &x, const Pagamento &y) {
        // Kind and index break ties between payments of the same day, which keeps the receipts the
        // same from run to run.
        return std::tie(x.data, x.tipo, x.indice) < std::tie(y.data, y.tipo, y.indice);
    });
    QVector<int> indices(pagamentos.size());
    for (int k = 0; k < indices.size(); ++k)
        indices[k] = k;
    // With fewer payments than receipts espalhados() would pick some of them twice, so the run
    // stops here.
    if (pagamentos.size() < m_q.recibos)
        throw DbError(QStringLiteral("%1 pagamentos não bastam para %2 recibos").arg(pagamentos.size()).arg(m_q.recibos));
    const QVector<int> escolhidos = espalhados(indices, m_q.recibos);
    tabela(QStringLiteral("RECIBO"), [&] {
        Carga c(m_db, QStringLiteral("RECIBO"),
                {"R_CODIGO", "R_VALOR", "R_VALOR_EXTENSO", "R_CLIENTE", "R_REFERENTE", "R_DATA"});
        int codigo = 0;
        for (int k : escolhidos) {
            const Pagamento &p = pagamentos[k];
            qint64 valor;
            int cliente;
            QString referente;
            if (p.tipo == 0) {
                const Titulo &t = m_recebidos[p.indice];
                // The receipt is made out for what was actually paid, charges included, and so
                // agrees with the row of the same payment in the cash book, where there is one.
                valor = t.recebido;
                cliente = t.cliente;
                referente = QStringLiteral("PAGAMENTO DA PARCELA %1/%2 DA VENDA %3, DUPLICATA %4")
                                .arg(t.ordem)
                                .arg(t.parcelas)
                                .arg(t.documento)
                                .arg(t.numero);
            } else {
                const ParcelaCarne &pc = m_parcelasCarne[p.indice];
                valor = pc.valor + pc.encargos;
                cliente = m_vendas[pc.venda].cliente;
                referente = QStringLiteral("PAGAMENTO DA PARCELA %1/%2 DO CARNE DA VENDA %3, VENCIDA EM %4")
                                .arg(pc.numero)
                                .arg(pc.parcelas)
                                .arg(pc.venda)
                                .arg(pc.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
            }
            // The amount in figures and the amount in words come from the same number of cents.
            // The payer's text was put together in clientes().
            c.linha({++codigo, dinheiro(valor), ValorPorExtenso(double(valor) / 100.0), m_pagadorCliente[cliente],
                     referente, p.data});
        }
        c.termina();
        return c.linhas();
    });
}

// Proposal letters of quotations made to registered clients, as the
// letter screen starts them: the shop's town and the quotation's date, the
// salutation to the client, the opening and closing texts.
void Gerador::propostas()
{
    QVector<int> orcamentos;
    // Quotations without a registered client are left out, as the letter greets the client by
    // name.
    for (int i = 1; i <= m_q.vendas; ++i)
        if (m_vendas[i].transacao == TrOrcamento && m_vendas[i].cliente > 0)
            orcamentos << i;
    if (orcamentos.size() < m_q.propostas)
        throw DbError(QStringLiteral("%1 orçamentos não bastam para %2 propostas").arg(orcamentos.size()).arg(m_q.propostas));
    const QVector<int> escolhidos = espalhados(orcamentos, m_q.propostas);
    // The month names are written out here, so the letters do not depend on the language settings
    // of the machine.
    static const char *const meses[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
                                        "agosto", "setembro", "outubro", "novembro", "dezembro"};
    const QString cidade = m_cidades[m_cidadeLoja].nome;
    tabela(QStringLiteral("PROPOSTA"), [&] {
        Carga c(m_db, QStringLiteral("PROPOSTA"),
                {"PR_CODIGO", "PR_CODORCAMENTO", "PR_CIDADE_DATA", "PR_LINHA1", "PR_LINHA2", "PR_LINHA3", "PR_LINHA4",
                 "PR_MEMO1", "PR_MEMO2"});
        int codigo = 0;
        for (int i : escolhidos) {
            const Venda &v = m_vendas[i];
            const QDate d = Inicio.addDays(v.dia);
            const QString data = QStringLiteral("%1 de %2 de %3")
                                     .arg(zeros(d.day(), 2), QString::fromUtf8(meses[d.month() - 1]))
                                     .arg(d.year());
            // The date is kept whole and the town gives way, so that both fit in 50 characters.
            // "05 de março de 2024" has 19, which with the blank between them leaves 30 for the
            // town.
            c.linha({++codigo, i, corta(cidade, 50 - int(data.size()) - 1) + QLatin1Char(' ') + data,
                     QStringLiteral("A(o)"), QStringLiteral("Sr.(a) ") + m_nomeCliente[v.cliente],
                     QStringLiteral("Ref.: orçamento nº %1").arg(v.numDoc), QVariant(),
                     QStringLiteral("Atendendo à sua solicitação, apresentamos nossa proposta para o fornecimento "
                                    "dos itens relacionados abaixo."),
                     QStringLiteral("Preços válidos por 10 dias a partir desta data. Pagamento à vista ou no "
                                    "crediário da loja, sujeito à aprovação de cadastro. Agradecemos a preferência e "
                                    "ficamos à disposição.")});
        }
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- Z reductions

// The Sintegra rows that each till keeps after its daily Z reduction: for
// every day of the movements and every company (one fiscal printer each),
// a 60M row with the printer's counters, the day's gross sales and the
// grand total, and a 60A row per totalizer with an amount. The printer
// spreads a coupon's discount over its totalizers (cents that do not divide
// evenly on the last), so the day's net totalizers and its discounts add up
// to its gross sales.
void Gerador::reducoes()
{
    Aleatorio a = fluxo("TCONTASP");
    const int dias = int(Inicio.daysTo(Hoje)) + 1;
    QVector<std::array<qint64, Totalizadores>> porDia[Empresas + 1];
    QVector<qint64> bruta[Empresas + 1];
    for (int e = 1; e <= Empresas; ++e) {
        // One entry per day and company, all zero at first, so days without a coupon are written
        // as well.
        porDia[e].fill(std::array<qint64, Totalizadores>{}, dias);
        bruta[e].fill(0, dias);
    }
    for (int i = 1; i <= m_q.vendas; ++i) {
        const Venda &v = m_vendas[i];
        // Only coupons pass through the fiscal printer; other sales do not show up in its totals.
        if (v.transacao != TrCupom)
            continue;
        std::array<qint64, Totalizadores> linhas{};
        for (int k = 0; k < v.linhas; ++k) {
            const LinhaVenda &l = m_linhasVenda[v.primeiraLinha + k];
            const Produto &p = m_produtos[l.produto];
            // Gross amounts by totalizer. Their sum is the coupon's subtotal, because each line
            // belongs to exactly one.
            linhas[Situacoes[p.situacao].totalizador] += qint64(l.quantidade) * p.venda;
        }
        int ultimo = 0;
        // Finds the last totalizer of this coupon that has an amount; it takes the cents left over
        // from the division below.
        for (int t = 0; t < TotDesconto; ++t)
            if (linhas[t] > 0)
                ultimo = t;
        qint64 repartido = 0;
        for (int t = 0; t < TotDesconto; ++t) {
            // The discount is shared in proportion and rounded down. For 333, 333 and 334 cents
            // with 50 off, the first two give 16 each and the last takes the remaining 18, so the
            // shares add up to the discount exactly. The check of the subtotal avoids a division
            // by zero.
            qint64 parte = v.subtotal > 0 ? v.desconto * linhas[t] / v.subtotal : 0;
            if (t == ultimo)
                parte = v.desconto - repartido;
            repartido += parte;
            porDia[v.empresa][v.dia][t] += linhas[t] - parte;
        }
        porDia[v.empresa][v.dia][TotDesconto] += v.desconto;
        bruta[v.empresa][v.dia] += v.subtotal;
    }
    // The 60A columns of each totalizer.
    static const char *const colunasA[Totalizadores] = {"S60_01", "S60_02", "S60_03", "S60_SUBSTI",
                                                        "S60_ISENTO", "S60_NAOTRI", "S60_DESCON"};
    // The last seven names must follow the order of the enum Totalizador, because the 60A rows
    // fill them by that index.
    const QStringList colunas = {
        "CONTROLE", "EMISSAO", "S60_REGISTRO", "S60_SUBTIPO", "S60_DATA", "S60_SERIE", "S60_NRCAIXA", "S60_DOCFISC",
        "S60_COOINICIAL", "S60_COOFINAL", "S60_CONTRED", "S60_REIOPER", "S60_VENDABRUTA", "S60_TOTALIZADOR",
        "S60_R2_CCRZ", "S60_R2_CCOORZ", "S60_R2_CCRO", "S60_R2_CDATAMOVIMENTO", "S60_R2_CDATAREDUCAO",
        "S60_R2_CHORAREDUCAO", "S60_R2_CVENDABRUTA", colunasA[0], colunasA[1], colunasA[2], colunasA[3],
        colunasA[4], colunasA[5], colunasA[6]};

    QString serie[Empresas + 1];
    int crz[Empresas + 1], cro[Empresas + 1];
    qint64 gt[Empresas + 1];
    for (int e = 1; e <= Empresas; ++e) {
        // The serial number and the starting counters are drawn once for each printer and hold for
        // the whole period. The grand total starts at an amount of whole reais, kept in cents.
        serie[e] = QStringLiteral("BE") + a.digitos(18);
        crz[e] = int(a.entre(100, 900));
        cro[e] = int(a.entre(1, 3));
        gt[e] = a.entre(1000000, 90000000) * 100;
    }
    tabela(QStringLiteral("TCONTASP"), [&] {
        Carga c(m_db, QStringLiteral("TCONTASP"), colunas);
        int codigo = 0;
        for (int d = 0; d < dias; ++d) {
            const QDate data = Inicio.addDays(d);
            const QString ddmmaa = data.toString(QStringLiteral("ddMMyy"));
            for (int e = 1; e <= Empresas; ++e) {
                const qint64 vb = bruta[e][d];
                // The grand total grows before the row is written, so it includes the day's own
                // sales.
                gt[e] += vb;
                const int cooZ = m_cooReducao[e][d];
                // The day begins right after the reduction of the day before. On the first day
                // with a counter of 1000 and no coupon, the reduction has number 1001 and the row
                // shows 1001 as first and last document.
                const int cooInicial = (d == 0 ? m_cooAntes[e] : m_cooReducao[e][d - 1]) + 1;
                // There is one reduction a day, also without sales, so the counter can be worked
                // out from the day's index.
                const int contador = crz[e] + d + 1;
                const QString hora = horaTexto(int(a.entre(21 * 3600, 22 * 3600)));
                c.linha({++codigo, data, QStringLiteral("60M"), QStringLiteral("M"), ddmmaa, serie[e], zeros(e, 4),
                         QStringLiteral("2D"), zeros(cooInicial, 6), zeros(cooZ, 6), zeros(contador, 4),
                         zeros(cro[e], 4), dinheiro(vb), dinheiro(gt[e]), zeros(contador, 4), zeros(cooZ, 6),
                         zeros(cro[e], 4), ddmmaa, ddmmaa, QString(hora).remove(QLatin1Char(':')), zeros(vb, 14),
                         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                for (int t = 0; t < Totalizadores; ++t) {
                    const qint64 valor = porDia[e][d][t];
                    // A totalizer without an amount gets no row of its own, while the 60M row
                    // above is written in any case.
                    if (valor <= 0)
                        continue;
                    // The seven values start as nulls and just the one of this totalizer is
                    // filled.
                    QVariant quantias[Totalizadores];
                    quantias[t] = dinheiro(valor);
                    c.linha({++codigo, data, QStringLiteral("60A"), QStringLiteral("A"), ddmmaa, serie[e], QVariant(),
                             QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                             QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                             quantias[0], quantias[1], quantias[2], quantias[3], quantias[4], quantias[5],
                             quantias[6]});
                }
            }
        }
        // Not known before the load, since it depends on how many totalizers had amounts.
        // contadores() uses it for this table's key.
        m_reducoes = codigo;
        c.termina();
        return c.linhas();
    });
}

// ---------------------------------------------------------------- counters

// The counters of the keys that this data used now hold the last key given
// ("ITEM" holds the next line id, as its users take the value and then
// increase it), so a screen that takes a counter never meets a used key.
// A counter also passes every number that rows refer to: the goods-inward
// counter passes the originating documents of the titles, which for a
// receivable is its sale, so a new note finds no titles already naming it.
void Gerador::contadores()
{
    tabela(QStringLiteral("NEXT"), [&] {
        // Each pair is a column of NEXT and its new value. The plain numbers repeat the lengths of
        // fixed lists elsewhere: 6 posts, 5 client categories, 20 employees, 10 carriers, 4 banks
        // and 4 card operators. Whoever adds a row to one of those has to raise the number here,
        // or the next key given would already be in use. The last subcategory is the first code of
        // the last category plus its items less one.
        const QList<std::pair<const char *, qint64>> valores = {
            {"CODORCARMENTO", m_q.vendas},
            {"CODENTRADA", std::max<qint64>(m_q.entradas, m_maiorCodEntrada)},
            {"ITEM", qint64(m_linhasVenda.size()) + 1},
            {"ITEM_ENTRADA", m_itensEntrada},
            {"CODIGODATA", m_notaFiscal},
            {"PEDIDO_CLIENTE", m_preVenda},
            {"PRODUTOS", m_q.produtos},
            {"ESTOQUE", qint64(m_q.produtos) * Empresas},
            {"CLIENTE", m_q.clientes},
            {"FORNECEDOR", m_q.fornecedores},
            {"CONTA", m_q.contas},
            {"CAIXA", m_q.caixa},
            {"CATEGORIA_PRODUTO", m_categorias},
            {"SUB_CAT_PRODUTO", m_subcategoriaInicial.isEmpty() ? 0 : m_subcategoriaInicial.last() +
                                    int(Palavras::categoriasProduto().back().itens.size()) - 1},
            {"MARCA", m_marcas.size()},
            {"CORES", Palavras::cores().size()},
            {"CARGOS", 6},
            {"CATEGORIA_CLIENTE", 5},
            {"FUNCIONARIOS", 20},
            {"TRANSPORTADORA", 10},
            {"EMPRESA", Empresas},
            {"BANCO", 4},
            {"OPERADORA_CARTAO", 4},
            {"TIPO_DOCUMENTO", TrEntrada},
            {"TIPO_VENDA", PlFaturado},
            {"INADIPLENTES", m_q.inadimplentes},
            {"RECIBO", m_q.recibos},
            {"PROPOSTA", m_q.propostas},
            {"CONTAS_P", m_reducoes},
        };
        QStringList atribuicoes;
        QVariantList parametros;
        // The column names come from the list above and become part of the statement, while the
        // values are bound, in the same order.
        for (const auto &[coluna, valor] : valores) {
            atribuicoes << QStringLiteral("%1 = ?").arg(QLatin1String(coluna));
            parametros << int(valor);
        }
        // The last bank-slip number given, 13 digits as the slips take it.
        atribuicoes << QStringLiteral("NOSSO_NUMERO = ?");
        parametros << zeros(m_nossoNumero, 13);
        // The statement has no condition, so it sets the counters in each row of NEXT.
        sql(QStringLiteral("UPDATE NEXT SET ") + atribuicoes.join(QStringLiteral(", ")), parametros);
        return qint64(1);
    });
}

} // namespace

Resultado gera(QSqlDatabase db, const Opcoes &opcoes)
{
    // Without forced writes the load runs about three times as fast; they
    // are switched back on at the end, as a shop's database has them.
    QString erro;
    // This goes through a connection of its own, so nothing of `db` takes part in it.
    if (!escritaForcada(db, false, &erro))
        throw DbError(erro);
    Resultado r;
    // Whatever goes wrong, forced writes are asked for again before the error is passed on. The
    // result of that second call is ignored so that the caller sees the original error.
    try {
        Gerador g(db, opcoes);
        r = g.executa();
    } catch (...) {
        escritaForcada(db, true);
        throw;
    }
    // A failure here is reported as an error although the data is already complete, because the
    // database would be left without forced writes.
    if (!escritaForcada(db, true, &erro))
        throw DbError(erro);
    return r;
}

// ---------------------------------------------------------------- checksum

QByteArray somaDasTabelas(QSqlDatabase db, const QStringList &tabelas)
{
    QCryptographicHash soma(QCryptographicHash::Sha256);
    // The order of the tables is part of the sum, so the same list has to be passed in the same
    // order for two sums to be comparable.
    for (const QString &tabela : tabelas) {
        QStringList chave;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Rows have to be read in a fixed order, as a SELECT without one may return them in
            // any. The primary key gives it, with its columns in the order of the index.
            q.prepare(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                                     "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                                     "WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                     "ORDER BY S.RDB$FIELD_POSITION"));
            q.addBindValue(tabela);
            if (!q.exec())
                throw DbError(q.lastError().text());
            while (q.next())
                chave << q.value(0).toString();
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QString ordem = chave.join(QLatin1Char(','));
        // A table without a primary key is sorted by all its columns except the binary ones. Rows
        // that are equal in all of these may still change places.
        if (ordem.isEmpty()) {
            const QSqlRecord r = db.record(tabela);
            for (int i = 0; i < r.count(); ++i)
                if (r.field(i).metaType().id() != QMetaType::QByteArray)
                    chave << r.fieldName(i);
            ordem = chave.join(QLatin1Char(','));
        }
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, ordem)))
            throw DbError(tabela + QStringLiteral(": ") + q.lastError().text());
        // The name goes in before the rows, so the same rows in another table give another sum,
        // and an empty table counts too.
        soma.addData(tabela.toUtf8());
        const int colunas = q.record().count();
        QByteArray linha;
        while (q.next()) {
            linha.clear();
            for (int i = 0; i < colunas; ++i) {
                const QVariant v = q.value(i);
                // A null gets a mark of its own and so differs from an empty text. Doubles are
                // written with 17 significant digits, enough to tell any two apart, and dates in
                // ISO form, so no regional setting gets in.
                if (v.isNull())
                    linha += "\x01";
                else if (v.metaType().id() == QMetaType::Double)
                    linha += QByteArray::number(v.toDouble(), 'g', 17);
                else if (v.metaType().id() == QMetaType::QDate)
                    linha += v.toDate().toString(Qt::ISODate).toLatin1();
                else if (v.metaType().id() == QMetaType::QByteArray)
                    linha += v.toByteArray();
                else
                    linha += v.toString().toUtf8();
                // The separators after each value and each row keep different contents apart: "AB"
                // and "C" would otherwise give the same bytes as "A" and "BC".
                linha += '\x1f';
            }
            linha += '\x1e';
            // Added row by row, so a large table does not have to fit in memory.
            soma.addData(linha);
        }
    }
    return soma.result().toHex();
}

// ---------------------------------------------------------------- database settings

bool escritaForcada(QSqlDatabase db, bool ligada, QString *erro)
{
    const QByteArray arquivo = db.databaseName().toUtf8();
    std::string dpb;
    dpb += char(isc_dpb_version1);
    // Each entry of the parameter block is a code, one byte of length and the data, so a user name
    // or password can have at most 255 bytes.
    auto texto = [&dpb](char item, const QByteArray &valor) {
        dpb += item;
        dpb += char(valor.size());
        dpb.append(valor.constData(), size_t(valor.size()));
    };
    texto(char(isc_dpb_user_name), db.userName().toUtf8());
    texto(char(isc_dpb_password), db.password().toUtf8());
    // Same layout as the texts: the code, a length of 1 and the value, 1 for on and 0 for off.
    dpb += char(isc_dpb_force_write);
    dpb += char(1);
    dpb += char(ligada ? 1 : 0);
    ISC_STATUS_ARRAY status{};
    isc_db_handle banco = 0;
    // The call returns 0 on success; anything else leads to the error branch, where there is no
    // connection to close.
    if (isc_attach_database(status, short(arquivo.size()), arquivo.constData(), &banco, short(dpb.size()),
                            dpb.data())) {
        if (erro) {
            char texto[512];
            const ISC_STATUS *p = status;
            QString mensagem;
            // Each call writes one line of the message and moves p to the next part; it returns 0
            // when there is none left.
            while (fb_interpret(texto, sizeof texto, &p))
                mensagem += QString::fromLocal8Bit(texto) + QLatin1Char(' ');
            *erro = mensagem.trimmed();
        }
        return false;
    }
    isc_detach_database(status, &banco);
    return true;
}

// ---------------------------------------------------------------- benchmark header

int nucleos()
{
    // Qt reports the threads that can run at once, so a processor with two threads per core counts
    // twice.
    return QThread::idealThreadCount();
}

QString cabecalhoBenchmark(const QString &programa, Escala escala, const QString &detalhes)
{
    return cabecalhoBenchmark(programa, nomeDaEscala(escala), detalhes);
}

QString cabecalhoBenchmark(const QString &programa, const QString &escala, const QString &detalhes)
{
    // The line names the program, the scale, the number of processors and the version of Qt in use
    // at run time, as timings are comparable just between equal conditions. The overload taking a
    // scale's name serves programs whose scale is not one of the enum.
    QString linha = QStringLiteral("%1 | escala %2 | %3 núcleos | Qt %4")
                        .arg(programa, escala)
                        .arg(nucleos())
                        .arg(QString::fromLatin1(qVersion()));
    if (!detalhes.isEmpty())
        linha += QStringLiteral(" | ") + detalhes;
    return linha;
}

} // namespace GeradorDados
