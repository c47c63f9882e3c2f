#include "finance/titles/logic/Titulos.h"

#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/NovoRegistro.h"
#include "core/Sessao.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "core/TamanhoTexto.h"
#include "core/TextosPrincipal.h"
#include "core/ZelkBoleto.h"

#include <QLocale>
#include <QSqlRecord>

namespace Titulos {

namespace {

const QString Chave = QStringLiteral("CONT_CODIGO");

struct Parte {
    const char *nome;
    const char *coluna;
    const char *tabela;
    const char *chave;
    const char *mensagem;
};

const Parte PartesTitulo[] = {
    {"Fornecedor", "CONT_CODFORNECEDOR", "TBFORNECEDOR", "CONTROLE", "Fornecedor não informado!!"},
    {"Transportadora", "CONT_TRANSPORTRA", "TRANSPORTADORA", "CONTROLE", "Transportadora não informada!!"},
    {"Funcionario", "CONT_CODFUNCIONARIO", "FUNCIONARIOS", "CODIGO", "Funcionário não informado!!"},
    {"Cliente", "CONT_CODCLIENTE", "CLIENTE", "COD_CLI", "Cliente não informada!!"},
    {"Venda", "CONT_CODVENDA", "ORCAMENTO", "CODORCAMENTO", "Venda não informada!!"},
};

bool existeCodigo(QSqlDatabase db, const QString &tabela, const QString &chave, const QVariant &codigo)
{
    bool ok = false;
    const int n = codigo.toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM ") + Sql::nome(tabela) + QStringLiteral(" WHERE ") +
                              Sql::nome(chave) + QStringLiteral(" = ?"),
                      {n})
        .isValid();
}

QString moeda(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// Where each column of CONTA lives in a Titulo.
const std::pair<const char *, std::optional<int> Titulo::*> Inteiros[] = {
    {"CONT_CODFORNECEDOR", &Titulo::fornecedor}, {"CONT_TRANSPORTRA", &Titulo::transportadora},
    {"CONT_CODFUNCIONARIO", &Titulo::funcionario}, {"CONT_CODCLIENTE", &Titulo::cliente},
    {"CONT_CODVENDA", &Titulo::venda},           {"CONT_CODENTRADA", &Titulo::entrada},
    {"CONT_CODEMPRESA", &Titulo::empresa},       {"CONT_CODBANCO", &Titulo::banco},
    {"CONT_CODCOBRANCA", &Titulo::cobranca},     {"CONT_ESPECIFICACAO", &Titulo::especificacao},
    {"CONT_TIPOCONTA", &Titulo::tipoConta},      {"CONT_ESPECIECONTA", &Titulo::especie},
    {"CONT_CODDISPESAS", &Titulo::despesas},
};
const std::pair<const char *, QDate Titulo::*> Datas[] = {
    {"CONT_DATAEMISSAO", &Titulo::emissao},     {"CONT_DATAVENCIMENTO", &Titulo::vencimento},
    {"CONT_DATAPAGA", &Titulo::pagamento},      {"CONT_DT_DEPOSITO1", &Titulo::deposito1},
    {"CONT_DT_DEVOLUOCAO", &Titulo::devolucao}, {"CONT_DT_DEPOSITO2", &Titulo::deposito2},
    {"RETORNO_COBRANCA", &Titulo::retornoCobranca},
};
const std::pair<const char *, std::optional<Dinheiro> Titulo::*> Valores[] = {
    {"CONT_VALOR", &Titulo::valor},
    {"CONT_JUROS", &Titulo::juros},
    {"CONT_VALORJUROS", &Titulo::valorPago},
    {"CONT_DESCONTOJUROS", &Titulo::descontoJuros},
};
const std::pair<const char *, QString Titulo::*> Textos[] = {
    {"CONT_DESCRICAO", &Titulo::descricao},   {"CONT_TIPODOC", &Titulo::tipoDoc},
    {"CONT_NUMERODOC", &Titulo::numeroDoc},   {"CONT_CONTA_CORR", &Titulo::contaCorrente},
    {"CONT_NUMCHEQUE", &Titulo::numCheque},   {"CONT_AGENCIA", &Titulo::agencia},
    {"CONT_CODBARRAS", &Titulo::codBarras},   {"CONT_SITUACAO", &Titulo::situacao},
    {"CONT_TIPO", &Titulo::tipo},             {"CONT_SAQUE", &Titulo::saque},
    {"COD_BARRAS", &Titulo::codigoBarrasBoleto}, {"LINHA_DIG", &Titulo::linhaDigitavel},
    {"NOSSO_NUMERO", &Titulo::nossoNumero},   {"SITUACAO_COBRANCA", &Titulo::situacaoCobranca},
};

bool ehNulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The query's current row as a title.
Titulo daLinha(const QSqlQuery &q)
{
    const QSqlRecord r = q.record();
    QVariantMap m;
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), q.value(i));
    return doRegistro(m);
}

std::optional<Titulo> doResultado(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return daLinha(q);
}

} // namespace

std::optional<int> &Titulo::parte(const QString &nome)
{
    for (const auto &[coluna, membro] : Inteiros)
        if (colunaDaParte(nome) == QLatin1String(coluna))
            return this->*membro;
    throw DbError(QStringLiteral("Parte de título desconhecida: %1").arg(nome));
}

std::optional<int> Titulo::parte(const QString &nome) const { return const_cast<Titulo *>(this)->parte(nome); }

Titulo doRegistro(const QVariantMap &m)
{
    Titulo t;
    t.codigo = m.value(Chave).toInt();
    for (const auto &[coluna, membro] : Inteiros) {
        const QVariant v = m.value(QLatin1String(coluna));
        if (!ehNulo(v))
            t.*membro = v.toInt();
    }
    for (const auto &[coluna, membro] : Datas)
        t.*membro = m.value(QLatin1String(coluna)).toDate();
    for (const auto &[coluna, membro] : Valores) {
        const QVariant v = m.value(QLatin1String(coluna));
        if (!ehNulo(v))
            t.*membro = Dinheiro::doBanco(v);
    }
    for (const auto &[coluna, membro] : Textos) {
        const QVariant v = m.value(QLatin1String(coluna));
        t.*membro = ehNulo(v) ? QString() : v.toString();
    }
    return t;
}

QVariantMap registro(const Titulo &t)
{
    QVariantMap m;
    m.insert(Chave, t.codigo);
    for (const auto &[coluna, membro] : Inteiros)
        m.insert(QLatin1String(coluna), (t.*membro) ? QVariant(*(t.*membro)) : QVariant(QMetaType(QMetaType::Int)));
    for (const auto &[coluna, membro] : Datas)
        m.insert(QLatin1String(coluna), (t.*membro).isValid() ? QVariant(t.*membro) : QVariant(QMetaType(QMetaType::QDate)));
    for (const auto &[coluna, membro] : Valores)
        m.insert(QLatin1String(coluna), (t.*membro) ? (t.*membro)->paraBanco() : QVariant(QMetaType(QMetaType::Double)));
    for (const auto &[coluna, membro] : Textos)
        m.insert(QLatin1String(coluna), (t.*membro).isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.*membro));
    return m;
}

Vinculacao vinculacaoDoTexto(const QString &texto)
{
    static const std::pair<const char *, Vinculacao> nomes[] = {
        {"Fornecedor", Vinculacao::Fornecedor}, {"Transportadora", Vinculacao::Transportadora},
        {"Funcionario", Vinculacao::Funcionario}, {"Cliente", Vinculacao::Cliente},
        {"Despesa", Vinculacao::Despesa},       {"Imobilizado", Vinculacao::Imobilizado},
        {"Venda", Vinculacao::Venda}};
    for (const auto &[nome, v] : nomes)
        if (texto.trimmed() == QLatin1String(nome))
            return v;
    return Vinculacao::Nenhuma;
}

QString parteDaVinculacao(Vinculacao v)
{
    switch (v) {
    case Vinculacao::Fornecedor:
    case Vinculacao::Despesa:
    case Vinculacao::Imobilizado:
        return QStringLiteral("Fornecedor");
    case Vinculacao::Transportadora:
        return QStringLiteral("Transportadora");
    case Vinculacao::Funcionario:
        return QStringLiteral("Funcionario");
    case Vinculacao::Cliente:
        return QStringLiteral("Cliente");
    case Vinculacao::Venda:
        return QStringLiteral("Venda");
    case Vinculacao::Nenhuma:
        break;
    }
    return QString();
}

QString colunaDaParte(const QString &parte)
{
    for (const Parte &p : PartesTitulo)
        if (parte == QLatin1String(p.nome))
            return QString::fromLatin1(p.coluna);
    return QString();
}

const QStringList &Partes()
{
    static const QStringList l = [] {
        QStringList r;
        for (const Parte &p : PartesTitulo)
            r << QString::fromLatin1(p.nome);
        return r;
    }();
    return l;
}

std::optional<int> tipoDasEspecificacoes(Vinculacao v)
{
    switch (v) {
    case Vinculacao::Cliente:
        return 2;
    case Vinculacao::Funcionario:
        return 0;
    case Vinculacao::Venda:
    case Vinculacao::Nenhuma:
        return std::nullopt;
    default:
        return 1;
    }
}

std::optional<Especie> leEspecie(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO "
                                               "FROM ESPECIE_CONTA WHERE EC_CODIGO = ?"),
                                {codigo});
    if (!q.next())
        return std::nullopt;
    return Especie{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
}

Titulo novoTitulo(Vinculacao v)
{
    Titulo t = doRegistro(NovoRegistro::Padroes(QStringLiteral("CONTA")));
    if (v != Vinculacao::Funcionario)
        t.funcionario = sessao().EditCodUSU.trimmed().toInt();
    return t;
}

std::optional<Titulo> leTitulo(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    return doResultado(q);
}

std::optional<Titulo> leTitulo(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    return doResultado(q);
}

std::optional<Titulo> leTituloTravado(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ? WITH LOCK"), {codigo});
    // The conflict comes with the fetch: thrown, not taken for a missing row.
    if (!Sql::proxima(q))
        return std::nullopt;
    return daLinha(q);
}

QList<Titulo> leTitulos(QSqlQuery &q)
{
    QList<Titulo> l;
    while (q.next())
        l << daLinha(q);
    return l;
}

std::optional<Falha> verificaTitulo(QSqlDatabase db, const Titulo &t, Vinculacao v)
{
    const QString propria = parteDaVinculacao(v);
    for (const Parte &p : PartesTitulo) {
        const std::optional<int> valor = t.parte(QString::fromLatin1(p.nome));
        bool falta = !valor;
        // The kind's own party must name a real row, never the placeholder 0.
        if (!falta && propria == QLatin1String(p.nome))
            falta = *valor == 0 || !existeCodigo(db, QString::fromLatin1(p.tabela), QString::fromLatin1(p.chave), *valor);
        if (falta)
            return Falha{QString::fromUtf8(p.mensagem), QStringLiteral("DBEdit") + QString::fromLatin1(p.nome)};
    }
    if (!t.cobranca || !existeCodigo(db, QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"), *t.cobranca))
        return Falha{QStringLiteral("Cobrança não informada!!"), QStringLiteral("DBLookupCobranca")};
    if (!t.especificacao || *t.especificacao == 0 ||
        !existeCodigo(db, QStringLiteral("ESPECIFICACAO_CONTA"), QStringLiteral("ESC_CODIGO"), *t.especificacao))
        return Falha{QStringLiteral("Especificação de conta não informada!!"), QStringLiteral("DBLookupEspecificacao")};
    if (!t.valor)
        return Falha{QStringLiteral("Valor principal do Documento não informado"), QStringLiteral("EditValor")};
    if (!t.pagamento.isValid() && t.situacao == QLatin1String("Paga"))
        return Falha{QStringLiteral("Data do Pagamento da Conta NÃO informada!!"), QStringLiteral("EditQuitacao")};
    return std::nullopt;
}

const QStringList &ColunasEditaveis()
{
    static const QStringList c{
        "CONT_CODFORNECEDOR", "CONT_TRANSPORTRA", "CONT_CODFUNCIONARIO", "CONT_CODCLIENTE", "CONT_CODVENDA",
        "CONT_TIPODOC",       "CONT_NUMERODOC",   "CONT_DATAVENCIMENTO", "CONT_VALOR",      "CONT_CODBANCO",
        "CONT_AGENCIA",       "CONT_CONTA_CORR",  "CONT_NUMCHEQUE",      "CONT_CODBARRAS",  "CONT_CODCOBRANCA",
        "CONT_CODEMPRESA",    "CONT_ESPECIFICACAO", "CONT_DESCRICAO"};
    return c;
}

namespace {

// The bank reads the value and the due date from a slip's bar code: a title
// whose slip was made and whose value or due date changes gets its bar
// code, typeable line and "nosso número" made again (same bank, company code
// and slip number). Nothing when the slip stays as it was.
QList<std::pair<QString, QVariant>> boletoRefeito(Transaction &tx, const Titulo &t)
{
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT COD_BARRAS, CONT_VALOR, CONT_DATAVENCIMENTO FROM CONTA WHERE CONT_CODIGO = ?"),
        {t.codigo});
    if (!q.next())
        return {};
    const QString barras = q.value(0).toString().trimmed();
    const Dinheiro valorAntes = Dinheiro::doBanco(q.value(1));
    const QDate vencimentoAntes = q.value(2).toDate();
    q.finish();
    const Dinheiro valor = t.valor.value_or(Dinheiro());
    if (barras.isEmpty() || (valor == valorAntes && t.vencimento == vencimentoAntes))
        return {};
    const int empresa = t.empresa.value_or(sessao().EditCoEmpresa.trimmed().toInt());
    const QString novo = RefazCodigoBarrasBoleto(barras, CedenteDaEmpresa(tx.db(), empresa), valor, t.vencimento);
    return {{QStringLiteral("COD_BARRAS"), novo},
            {QStringLiteral("LINHA_DIG"), GeraLinhaDigitavel(novo)},
            {QStringLiteral("NOSSO_NUMERO"), novo.mid(26, 18)}};
}

} // namespace

int gravaTitulo(Transaction &tx, const Titulo &tituloGravado, bool novo)
{
    // The amounts not negative and within what a column keeps (core/Numero.h).
    for (const auto &[v, rotulo] : {std::pair{tituloGravado.valor, QStringLiteral("Valor")},
                                    std::pair{tituloGravado.juros, QStringLiteral("Juros")},
                                    std::pair{tituloGravado.valorPago, QStringLiteral("Valor Pago")},
                                    std::pair{tituloGravado.descontoJuros, QStringLiteral("Desconto")}})
        if (v)
            Numero::confereValor(*v, rotulo);
    const QVariantMap titulo = registro(tituloGravado);
    // A typed text longer than its column is refused naming the field.
    TamanhoTexto::confere(tx.db(), QStringLiteral("CONTA"), titulo,
                          {{QStringLiteral("CONT_DESCRICAO"), QStringLiteral("Histórico")},
                           {QStringLiteral("CONT_NUMERODOC"), QStringLiteral("Número Doc")},
                           {QStringLiteral("CONT_AGENCIA"), QStringLiteral("Agência")},
                           {QStringLiteral("CONT_CONTA_CORR"), QStringLiteral("Nº da Conta")},
                           {QStringLiteral("CONT_NUMCHEQUE"), QStringLiteral("Nº Cheque")},
                           {QStringLiteral("CONT_CODBARRAS"), QStringLiteral("Código de Barras")}});
    int codigo = tituloGravado.codigo;
    if (!novo) {
        if (codigo == 0)
            throw DbError(QStringLiteral("O título 0 não pode ser alterado."));
        QStringList sets;
        QVariantList valores;
        for (const QString &c : ColunasEditaveis()) {
            sets << c + QStringLiteral(" = ?");
            valores << titulo.value(c);
        }
        for (const auto &[coluna, valor] : boletoRefeito(tx, tituloGravado)) {
            sets << coluna + QStringLiteral(" = ?");
            valores << valor;
        }
        valores << codigo;
        QSqlQuery q = Sql::executa(tx, QStringLiteral("UPDATE CONTA SET ") + sets.join(QStringLiteral(", ")) +
                                           QStringLiteral(" WHERE CONT_CODIGO = ?"),
                                   valores);
        if (q.numRowsAffected() == 0)
            throw DbError(QStringLiteral("O título %1 não existe mais.").arg(codigo));
        return codigo;
    }
    if (codigo <= 0 || Sql::valor(tx, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = ?"), {codigo}).isValid())
        codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("CONTA"), Chave);
    QVariantMap t = titulo;
    t.insert(Chave, codigo);
    QStringList colunas, marcas;
    QVariantList valores;
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        colunas << Sql::nome(it.key());
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO CONTA (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                     marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                 valores);
    return codigo;
}

QString mensagemCanceladaPaga()
{
    return QStringLiteral("Esta conta já está paga e não pode ser cancelada.\nEstorne a baixa antes de cancelá-la.");
}

void cancelaTitulo(Transaction &tx, int codigo)
{
    if (codigo == 0)
        throw DbError(QStringLiteral("O título 0 não pode ser cancelado."));
    const QVariant situacao =
        Sql::valor(tx, QStringLiteral("SELECT COALESCE(CONT_SITUACAO, '') FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    if (!situacao.isValid())
        throw DbError(QStringLiteral("O título %1 não existe mais.").arg(codigo));
    if (situacao.toString() == QLatin1String("Paga"))
        throw DbError(mensagemCanceladaPaga());
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("UPDATE CONTA SET CONT_SITUACAO = 'Cancelada' WHERE CONT_CODIGO = ? "
                                              "AND CONT_SITUACAO IS DISTINCT FROM 'Paga'"),
                               {codigo});
    if (q.numRowsAffected() == 0)
        throw DbError(mensagemCanceladaPaga());
}

std::optional<int> navega(QSqlDatabase db, int especie, int codigo, Movimento movimento)
{
    const bool temZero = Sql::valor(db, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = 0")).isValid();
    QVariant v;
    switch (movimento) {
    case Movimento::Primeiro:
        if (temZero)
            return 0;
        v = Sql::valor(db, QStringLiteral("SELECT MIN(CONT_CODIGO) FROM CONTA WHERE CONT_ESPECIECONTA = ?"), {especie});
        break;
    case Movimento::Ultimo:
        v = Sql::valor(db, QStringLiteral("SELECT MAX(CONT_CODIGO) FROM CONTA WHERE CONT_ESPECIECONTA = ?"), {especie});
        if (v.isNull() && temZero)
            return 0;
        break;
    case Movimento::Proximo:
        v = Sql::valor(db,
                       QStringLiteral("SELECT FIRST 1 CONT_CODIGO FROM CONTA WHERE CONT_ESPECIECONTA = ? "
                                      "AND CONT_CODIGO > ? ORDER BY CONT_CODIGO"),
                       {especie, codigo});
        break;
    case Movimento::Anterior:
        v = Sql::valor(db,
                       QStringLiteral("SELECT MAX(CONT_CODIGO) FROM CONTA WHERE CONT_ESPECIECONTA = ? "
                                      "AND CONT_CODIGO < ?"),
                       {especie, codigo});
        if ((!v.isValid() || v.isNull()) && codigo > 0 && temZero)
            return 0;
        break;
    }
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

bool tituloDaEspecie(QSqlDatabase db, int especie, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = ? AND (CONT_CODIGO = 0 OR CONT_ESPECIECONTA = ?)"),
                      {codigo, especie})
        .isValid();
}

QStringList avisosCredito(const Titulo &t)
{
    if (!t.receber())
        return {};
    if (DM->parametro(QStringLiteral("LIMITE_CREDITO")).toString().trimmed() != QLatin1String("SIM"))
        return {};
    if (!t.valor)
        return {};
    const int cliente = t.cliente.value_or(0);
    const double limite = Calculos::ValorLimite(cliente);
    if (!(t.valor->reais() > limite))
        return {};
    return {QStringLiteral("Cliente não possui \"Saldo\" para realizar a compra!!"),
            QStringLiteral("Código cliente é : ") + QString::number(cliente),
            QStringLiteral("Lançamento é     : ") + t.valor->texto(),
            QStringLiteral("Limite é         : ") + moeda(limite)};
}

} // namespace Titulos
