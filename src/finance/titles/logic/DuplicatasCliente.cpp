/*
 * Turns one sale into receivable titles and supplies the checks and texts for printing them.
 * geraParcelas drives the split: it locks and reads the sale, tests the refusals, lets divide work
 * out the instalments in memory, checks the slips, takes their numbers and writes one title per
 * instalment in the caller's transaction. Its steps must keep that order, since the slip numbers
 * are committed apart and a rollback does not return them. The DaVenda condition is shared by the
 * queries here that look for a sale's titles. New-title defaults depend on global texts that
 * preparaTextos sets just before they are read.
 */
#include "finance/titles/logic/DuplicatasCliente.h"
#include "finance/titles/logic/Titulos.h"

#include "core/Clock.h"
#include "core/Mapeamento.h"
#include "core/NovoRegistro.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/ZelkBoleto.h"
#include "core/ZelkLib.h"
#include "finance/titles/logic/DuplicatasFornecedor.h"
#include "sale/Venda.h"

#include <QLocale>

namespace DuplicatasCliente {

namespace {

// DaVenda repeats this 2 and the 4 below as literals in its SQL; if they differ, the titles
// written here are no longer found as the sale's.
constexpr int TipoReceber = 2;
constexpr int EspecieCliente = 4;
// Texts are cut to these column widths before they reach the database.
constexpr int TamanhoNumeroDoc = 15;  // CONT_NUMERODOC
constexpr int TamanhoDescricao = 70;  // CONT_DESCRICAO
constexpr int TamanhoTipoDoc = 3;     // CONT_TIPODOC

// The receivables of one sale: a goods-inward note's payables keep the
// note's key in the same column.
const QString DaVenda = QStringLiteral("CONT_CODENTRADA = ? AND CONT_TIPOCONTA = 2 AND CONT_ESPECIECONTA = 4");

// The columns of the sale's statement for its titles (::Venda::consultaParaTitulos).
const Mapeamento::Coluna<Venda> ColunasVenda[] = {
    {"CODORCAMENTO", &Venda::codigo},
    {"CODCLIENTE", &Venda::cliente},
    {"NOME_CLI", &Venda::nomeCliente},
    {"DATA", &Venda::data},
    {"VALORINICIAL", &Venda::valorInicial},
    {"ENTRADA", &Venda::entrada},
    {"DESCONTO", &Venda::desconto},
    {"CODVENDA", &Venda::plano},
    {"CODVENDEDOR", &Venda::vendedor},
    {"CODEMPRESA", &Venda::empresa},
    {"NUM_DOC", &Venda::numDoc},
    {"TIPO_NOTA", &Venda::tipoNota},
    {"PLANO_DUPLICATA", &Venda::planoDuplicata},
    {"PLANO_PARCELA", &Venda::parcelas},
    {"DIA_VENCIMENTO1", &Venda::diaVencimento1},
    {"COD_ESPECIFICACAO", &Venda::especificacao},
    {"ESC_DESCRICAO", &Venda::descricaoEspecificacao},
};

// Takes the first row of a query that has already run, or nullopt when there is none. Callers must
// not have called next() on it.
std::optional<Venda> vendaDe(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Venda v = Mapeamento::daLinha<Venda>(ColunasVenda, q);
    // Blanks around these texts would use up room in the columns they are later cut to.
    // planoDuplicata is left as read; geraAoAbrir trims it itself.
    for (QString *texto : {&v.nomeCliente, &v.numDoc, &v.tipoNota, &v.descricaoEspecificacao})
        *texto = texto->trimmed();
    // Releases the cursor while the caller may go on using the same transaction.
    q.finish();
    return v;
}

// An empty text passes, which is how a sale without a cheque or bar code gets through. The
// comparison is with ASCII digits, since QChar::isDigit also accepts those of other scripts.
bool soDigitosCliente(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits of `texto` placed on `mascara` ('9' a digit); the text as it
// is when its digits do not fill the mask exactly.
QString mascara(const QString &texto, const QString &m)
{
    const QString d = SoNumeros(texto);
    if (d.size() != m.count(QLatin1Char('9')))
        return texto.trimmed();
    // "12345678901" on "999.999.999-99" gives "123.456.789-01"; the equal counts tested above keep
    // d.at(i++) within range.
    QString r;
    int i = 0;
    for (QChar c : m)
        r += c == QLatin1Char('9') ? d.at(i++) : c;
    return r;
}

QString reais(Dinheiro d) { return QStringLiteral("R$ ") + d.textoSemMilhar(); }

// An invalid date prints as an empty text.
QString data(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// The heading has first claim on the 70 characters. " Cliente_: " takes 11, so a heading of 60
// characters already leaves no room for the client's code and name.
QString Venda::descricaoTitulo() const
{
    return (descricaoEspecificacao + QStringLiteral(" Cliente_: ") + QString::number(cliente) + QLatin1Char(' ') +
            nomeCliente.left(15))
        .left(TamanhoDescricao);
}

// Reads without locking, for display and comparison; geraParcelas locks the header first and then
// reads through its own transaction.
std::optional<Venda> leVenda(QSqlDatabase db, int codigo)
{
    QSqlQuery q = ::Venda::consultaParaTitulos(db, codigo);
    return vendaDe(q);
}

// Pure calculation: no database access and nothing taken, so it can run before the last checks of
// geraParcelas.
QVector<Parcela> divide(Dinheiro financiado, int n, const QDate &primeiro, const QString &numDoc, const QString &cheque,
                        const QString &codBarras)
{
    QVector<Parcela> r;
    const QVector<Dinheiro> valores = financiado.divide(n);
    for (int i = 0; i < valores.size(); ++i) {
        Parcela p;
        p.ordem = i + 1;
        p.valor = valores.at(i);
        // Counted from the first due date, so a short month does not shift
        // the later ones (31/01, 28/02, 31/03).
        p.vencimento = primeiro.isValid() ? primeiro.addMonths(i) : QDate();
        // The order is what tells the titles apart: a long sale number gives
        // way to it.
        const QString ordem = QLatin1Char('/') + QString::number(p.ordem);
        // For instalment 12 the suffix "/12" takes 3 of the 15 characters, so "123456789012345"
        // becomes "123456789012/12".
        p.numeroDoc = numDoc.trimmed().left(TamanhoNumeroDoc - int(ordem.size())) + ordem;
        // The first title keeps what was typed, and the others add their index: "000123" is
        // followed by "000124" and "000125". A number made of zeros stays on the first title and
        // is empty on the rest.
        p.cheque = i == 0 ? cheque.trimmed() : DuplicatasFornecedor::numera(cheque.trimmed(), i);
        p.codBarras = i == 0 ? codBarras.trimmed() : DuplicatasFornecedor::numera(codBarras.trimmed(), i);
        r << p;
    }
    return r;
}

QList<Titulos::Titulo> titulosDaVenda(QSqlDatabase db, int codVenda, bool soAbertos)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT * FROM CONTA WHERE ") + DaVenda +
                                    (soAbertos ? QStringLiteral(" AND CONT_SITUACAO = 'Nao Paga'") : QString()) +
                                    QStringLiteral(" ORDER BY CONT_CODIGO"),
                                {codVenda});
    return Titulos::leTitulos(q);
}

// An invalid variant means no row matched. The situation is not looked at, so a single cancelled
// title is enough to block a new split.
bool temTitulos(Transaction &tx, int codVenda)
{
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE ") + DaVenda, {codVenda}).isValid();
}

// These texts are global, and DuplicatasFornecedor::preparaTextos writes other values into the
// same fields. Call this right before NovoRegistro::Padroes rather than once at start.
void preparaTextos()
{
    TextosPrincipal &t = textosPrincipal();
    t.CodEspecieConta = QString::number(EspecieCliente);
    t.CodTipoConta = QString::number(TipoReceber);
    t.SituacaoConta = QStringLiteral("Nao Paga");
    t.VinculacaoConta = QStringLiteral("Cliente");
}

QString mensagemJaLancadas() { return QStringLiteral("Já foram lançadas as parcelas referente a esta venda !!"); }
QString mensagemSemParcelas(int plano)
{
    return QStringLiteral("O plano de pagamento %1 desta venda não tem quantidade de parcelas (PLANO_PARCELA): "
                          "nenhuma duplicata foi lançada.")
        .arg(plano);
}
QString mensagemSemValor(Dinheiro financiado)
{
    return QStringLiteral("Não há valor a financiar nesta venda (R$ %1): nenhuma duplicata foi lançada.")
        .arg(financiado.texto());
}
QString mensagemSemBoleto(const QString &banco)
{
    return QStringLiteral("O banco da empresa (%1) não tem leiaute de código de barras: as parcelas foram lançadas "
                          "sem código de barras, linha digitável e nosso número.")
        .arg(banco.trimmed().isEmpty() ? QStringLiteral("não informado") : banco.trimmed());
}
QString mensagemSucesso() { return DuplicatasFornecedor::mensagemSucesso(); }

::Resultado<Geracao> geraParcelas(Transaction &tx, int codVenda, const Pagamento &pagamento)
{
    // The sale's row stays locked until the caller commits: a second
    // workstation splitting the same sale waits, then finds the titles.
    const bool existe = ::Venda::travaCabecalho(tx, codVenda);
    // Run after the lock, so the amounts and the plan used below are those of the locked row.
    QSqlQuery q = ::Venda::consultaParaTitulos(tx, codVenda);
    const std::optional<Venda> venda = existe ? vendaDe(q) : std::nullopt;
    if (!venda)
        return Recusa{QStringLiteral("Venda %1 não encontrada.").arg(codVenda)};
    const Venda &v = *venda;

    // Every refusal comes before a slip number is taken or a row written.
    if (temTitulos(tx, codVenda))
        return Recusa{mensagemJaLancadas()};
    // A plan whose instalment column is empty arrives here as 0.
    if (v.parcelas < 1)
        return Recusa{mensagemSemParcelas(v.plano)};
    // Refuses negative amounts as well as zero: 500,00 with 450,00 paid down and 80,00 of discount
    // would finance -30,00.
    if (!(v.financiado() > Dinheiro()))
        return Recusa{mensagemSemValor(v.financiado())};
    if (!v.data.isValid())
        return Recusa{QStringLiteral("A venda %1 não tem data: o vencimento das parcelas não pode ser calculado.")
                          .arg(codVenda)};
    // Needed before divide, because numera does arithmetic on each character as a digit.
    if (!soDigitosCliente(pagamento.cheque.trimmed()))
        return Recusa{DuplicatasFornecedor::mensagemCheque()};
    if (!soDigitosCliente(pagamento.codBarras.trimmed()))
        return Recusa{DuplicatasFornecedor::mensagemCodBarras()};

    const QVector<Parcela> parcelas =
        divide(v.financiado(), v.parcelas, v.primeiroVencimento(), v.numDoc, pagamento.cheque, pagamento.codBarras);

    Geracao g;
    // A sale stored without a company takes the one of the session; the cedent and the titles must
    // use the same.
    const int empresa = v.empresa > 0 ? v.empresa : sessao().EditCoEmpresa.trimmed().toInt();
    const std::optional<CedenteBoleto> cedente = CedenteDaEmpresa(tx.db(), empresa);
    g.banco = cedente ? cedente->banco : QString();
    // Having no layout is not a refusal: the titles are still written, without slip data, and the
    // caller learns of it through this flag.
    g.semBoleto = !cedente || !cedente->temLeiaute();
    // Checks every instalment before any number is taken. A slip that fails in the middle of the
    // writing loop would waste numbers already committed on the counter.
    if (!g.semBoleto)
        for (const Parcela &p : parcelas)
            ConfereBoleto(*cedente, p.valor, p.vencimento);

    // Padroes reads these texts, so the order of the two lines matters.
    preparaTextos();
    Titulos::Titulo base = Titulos::doRegistro(NovoRegistro::Padroes(QStringLiteral("CONTA")));
    base.codigo = 0; // the next free code inside this transaction
    // What the defaults give a client duplicate, said here as well: a title
    // without them would not be one of the sale's receivables.
    base.tipoConta = TipoReceber;
    base.especie = EspecieCliente;
    base.situacao = QStringLiteral("Nao Paga");
    // A company given by the defaults wins over the sale's.
    if (!base.empresa)
        base.empresa = empresa;
    if (!base.emissao.isValid())
        base.emissao = Clock::today(); // the titles after the first: the day they are made
    // The sale's key in this field is what DaVenda searches for; without it temTitulos would allow
    // a second split.
    base.entrada = v.codigo;
    base.cliente = v.cliente;
    base.tipoDoc = v.tipoNota.left(TamanhoTipoDoc);
    base.cobranca = v.plano;
    base.especificacao = v.especificacao;
    base.funcionario = v.vendedor;
    base.descricao = v.descricaoTitulo();
    // Holds the number of instalments, which ordem() prints as the n of "k/n".
    base.despesas = v.parcelas;
    // Without a chosen bank the title keeps the one from the defaults, if there is one.
    if (pagamento.banco)
        base.banco = pagamento.banco;
    base.agencia = pagamento.agencia.trimmed();
    base.contaCorrente = pagamento.contaCorrente.trimmed();

    // One short counter transaction takes the numbers of all the slips.
    const QStringList numeros = g.semBoleto ? QStringList() : ProximosNossoNumeros(int(parcelas.size()));
    for (const Parcela &p : parcelas) {
        // Each title starts from a fresh copy of base, so nothing set for one instalment leaks
        // into the next.
        Titulos::Titulo t = base;
        if (p.ordem == 1)
            t.emissao = v.data;
        t.vencimento = p.vencimento;
        t.valor = p.valor;
        t.tipo = QString::number(p.ordem);
        t.numeroDoc = p.numeroDoc;
        t.numCheque = p.cheque;
        t.codBarras = p.codBarras;
        if (!g.semBoleto) {
            // Orders start at 1 and the list at 0: instalment 3 takes numeros.at(2).
            t.codigoBarrasBoleto = MontaCodigoBarrasBoleto(*cedente, p.valor, p.vencimento, numeros.at(p.ordem - 1));
            t.linhaDigitavel = GeraLinhaDigitavel(t.codigoBarrasBoleto);
            // Characters 27 to 44 of the bar code, so the stored number is exactly what the bar
            // code carries. digitoCedente reads the first of these same characters.
            t.nossoNumero = t.codigoBarrasBoleto.mid(26, 18);
        }
        const ::Resultado<int> codigo = Titulos::gravaTitulo(tx, t, true);
        if (!codigo)
            return codigo.recusa(); // the caller rolls the earlier instalments back
        g.codigos << codigo.valor();
    }
    // Nothing is committed here; the sale's lock lasts until the caller ends the transaction.
    return g;
}

// ---- the prints

Dinheiro multa(Dinheiro valor, double multaPercentual)
{
    // The text handed to doCalculo identifies the charge, the rate and the value when the result
    // is no valid amount.
    return Dinheiro::doCalculo(valor.porcento(multaPercentual, Dinheiro::Arredonda::MeioParaLonge),
                               QStringLiteral("Multa de %1 % sobre %2").arg(QString::number(multaPercentual), valor.texto()));
}

Dinheiro jurosAoDia(Dinheiro valor, double juroMensal)
{
    // 3000 is 100 for the percentage times 30 days: 3 % a month on 100,00 gives a factor of 0.001,
    // or 0,10 a day. At 1 % the 0,0333 rounds to 0,03.
    return Dinheiro::doCalculo(valor.vezes(juroMensal / 3000.0, Dinheiro::Arredonda::MeioParaLonge),
                               QStringLiteral("Juros ao dia de %1 % ao mês sobre %2").arg(QString::number(juroMensal), valor.texto()));
}

QString ordem(const Titulos::Titulo &t)
{
    // A title without a stored count prints as "2/", with nothing after the slash.
    return t.tipo.trimmed() + QLatin1Char('/') + (t.despesas ? QString::number(*t.despesas) : QString());
}

QString nossoNumeroImpresso(const QString &nossoNumero)
{
    // Leaves out the third character: "123456789012345678" prints as "12456789012345678".
    return nossoNumero.left(2) + nossoNumero.mid(3, 15);
}

QString digitoNossoNumero(const QString &nossoNumero)
{
    // Without this test a title that has no slip would still print a dash and a digit.
    if (nossoNumero.trimmed().isEmpty())
        return QString();
    // Computed on the whole stored number, including the third character that nossoNumeroImpresso
    // drops.
    return QLatin1Char('-') + CalculaModulo11(nossoNumero.trimmed(), 9, false);
}

QString digitoCedente(const QString &codigoBarras) { return codigoBarras.mid(26, 1); }

QString documentoFormatado(const QString &documento, bool pessoaFisica)
{
    return mascara(documento, pessoaFisica ? QStringLiteral("999.999.999-99") : QStringLiteral("99.999.999/9999-99"));
}

QString recebemosDe(const QString &nomeCliente, int codCliente)
{
    return QStringLiteral("Recebemos de : ") + nomeCliente.trimmed() + QStringLiteral("  Codigo:") +
           QString::number(codCliente);
}

// 1050 cents become 10.5 for the routine that writes the words.
QString extenso(Dinheiro valor) { return ValorPorExtenso(double(valor.centavos()) / 100.0); }

QString importancia(Dinheiro valor)
{
    return QStringLiteral("A importância de: ") + reais(valor) + QStringLiteral("  ") + extenso(valor);
}

QString referente(const Titulos::Titulo &t)
{
    return QStringLiteral("Referente a Controle Nr.") + QString::number(t.codigo) + QStringLiteral("  Duplicata nr.") +
           t.numeroDoc.trimmed() + QStringLiteral("  Emitido: ") + data(t.emissao) + QStringLiteral(" Vencimento:") +
           data(t.vencimento);
}

QString totalCarteira(const Venda &v)
{
    return reais(v.financiado());
}

// Returns an empty text, meaning no warning, also when the sale does not exist or has no titles to
// add up.
QString confereSoma(QSqlDatabase db, int codVenda)
{
    const std::optional<Venda> v = leVenda(db, codVenda);
    if (!v)
        return {};
    // COALESCE keeps titles with a NULL situation or description in the sum, since comparing NULL
    // would drop them. Chopping the last character of the remainder's description for code 0
    // leaves the prefix that such descriptions share, whatever their code.
    const QVariant soma = Sql::valor(db,
                                     QStringLiteral("SELECT SUM(CONT_VALOR) FROM CONTA WHERE ") + DaVenda +
                                         QStringLiteral(" AND COALESCE(CONT_SITUACAO, '') <> 'Cancelada' "
                                                        "AND COALESCE(CONT_DESCRICAO, '') NOT STARTING WITH ?"),
                                     {codVenda, Titulos::descricaoSaldo(0).chopped(1)});
    if (soma.isNull())
        return {};
    // Compared as money, so rounding noise of a double sum cannot raise a false warning.
    const Dinheiro total = Dinheiro::doBanco(soma);
    if (total == v->financiado())
        return {};
    return QStringLiteral("As parcelas desta venda somam R$ %1, mas a venda tem R$ %2 a receber. "
                          "Confira os valores das parcelas.")
        .arg(total.texto(), v->financiado().texto());
}

} // namespace DuplicatasCliente
