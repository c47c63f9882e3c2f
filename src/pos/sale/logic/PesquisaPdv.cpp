/*
 * Builds the till's client search and checks and applies what the cashier picked, as values,
 * statements or refusals that the screen shows. A refusal carries its message and the name of the
 * field it belongs to. Prices and the chosen client go through the shared estadoVenda(): its
 * PrecoIndex decides which price is shown, and defineClienteVenda writes the client there once the
 * database has accepted it.
 */
#include "pos/sale/logic/PesquisaPdv.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sales/document/logic/TabelasVenda.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>

namespace Pdv {

namespace {

// Formats with a decimal comma and no thousands separator: 1234.5 with 2 places gives "1234,50".
QString fixo(double v, int casas)
{
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Phones and CPF/CNPJ are kept as digits: the punctuation typed is left out.
QString digitosDigitados(const QString &t)
{
    // Text without a single digit goes through as typed instead of being stripped.
    return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? SoNumeros(t) : t;
}

} // namespace

const QStringList &ChavesClientePdv()
{
    // ConsultaClientePdv picks its branch by position in this list, so a key moved here would run
    // another key's search unless the branches move with it.
    static const QStringList chaves{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("TELEFONE"),
                                    QStringLiteral("CIDADE"), QStringLiteral("UF"),   QStringLiteral("CPF")};
    return chaves;
}

const QList<QPair<QString, QString>> &ColunasClientePdv()
{
    // The same list makes the SELECT, so its order is also the order of the result's columns.
    static const QList<QPair<QString, QString>> colunas{
        {QStringLiteral("COD_CLI"), QStringLiteral("Código")},  {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")}, {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("UF"), QStringLiteral("UF")},           {QStringLiteral("RUA"), QStringLiteral("Endereço")},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},   {QStringLiteral("CPF"), QStringLiteral("CPF/CNPJ")},
        {QStringLiteral("IDENTIDADE"), QStringLiteral("RG/IE")},
    };
    return colunas;
}

Clientes::Consulta ConsultaClientePdv(const QString &chave, const QString &texto)
{
    const QString t = texto.trimmed();
    QStringList campos;
    for (const auto &c : ColunasClientePdv())
        campos << c.first;
    const QString base = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM CLIENTE WHERE ");
    // The column name is joined into the statement and must come from the literals below; the
    // typed text goes in as the bound value.
    auto igual = [&](const QString &coluna, const QVariant &valor) {
        return Clientes::Consulta{base + coluna + QStringLiteral(" = ? ORDER BY NOME_CLI"), {valor}, {}};
    };
    if (chave == ChavesClientePdv().at(0)) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // Parsed wider than int so that the range can be tested: 2147483648 is a valid qlonglong
        // but gets the numeric-code message instead of wrapping in the cast. Empty text fails the
        // parse and gets the same message.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return {{}, {}, Clientes::MsgCodigoNumerico};
        return igual(QStringLiteral("COD_CLI"), int(n));
    }
    // STARTING WITH has no wildcards, so a typed % or _ is matched as an ordinary character.
    if (chave == ChavesClientePdv().at(1))
        return {base + QStringLiteral("NOME_CLI STARTING WITH ? ORDER BY NOME_CLI"), {t}, {}};
    if (chave == ChavesClientePdv().at(2))
        return igual(QStringLiteral("TELEFONE"), digitosDigitados(t));
    if (chave == ChavesClientePdv().at(3))
        return igual(QStringLiteral("CIDADE"), t);
    if (chave == ChavesClientePdv().at(4))
        return igual(QStringLiteral("UF"), t);
    if (chave == ChavesClientePdv().at(5))
        return igual(QStringLiteral("CPF"), digitosDigitados(t));
    return {{}, {}, Clientes::MsgSemChave};
}

Resultado<> defineClienteVenda(VendaPdv &venda, QSqlDatabase db, int codigo)
{
    // Checked before anything is touched: a refusal here or below leaves both the row and the
    // shared state as they were.
    if (venda.temLinhas())
        return Recusa{QStringLiteral("O cliente deve ser escolhido antes de abrir o Cupom Fiscal !"),
                      QStringLiteral("Edit3"), Dialogs::Kind::Info};
    if (!Clientes::CodigoExiste(db, codigo))
        return Recusa{Clientes::MsgNaoEncontrado, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    // The AUXILIO row is updated only if it has been written already; before that, the choice
    // lives in estadoVenda() alone.
    if (venda.auxilioGravado()) {
        Transaction tx(db);
        Sql::executa(tx, QStringLiteral("UPDATE AUXILIO SET COD_CLIENTE = ? WHERE CODIGO = ?"),
                     {codigo, venda.codigoAuxilio()});
        tx.commit();
    }
    // Set after the commit, so a database failure that throws leaves the previous client in place.
    // The text and coupon copies must change together with the number.
    EstadoVenda &e = estadoVenda();
    e.CodClienteVenda = codigo;
    e.CodClienteTexto = QString::number(codigo);
    e.CodClienteCupom = e.CodClienteTexto;
    return {};
}

Resultado<> confereClientePlano(QSqlDatabase db, int finalizadora, int cliente)
{
    if (finalizadora != 4)
        return {};
    // Tested before the database is asked: a client of 0 or less means none was chosen, and the
    // refusal points to the plan field rather than the client field.
    if (cliente < 1)
        return Recusa{MsgPrazoSemCliente, QStringLiteral("DBComboBoxPLANOS"), Dialogs::Kind::Info};
    Transaction tx(db);
    if (Venda::clienteInadimplente(tx, cliente))
        return Recusa{MsgClienteInadimplente, QStringLiteral("DBLookupCliente"), Dialogs::Kind::Info};
    return {};
}

const QStringList &ChavesProdutoPdv()
{
    static const QStringList chaves{QStringLiteral("Código de Barras"),
                                    QStringLiteral("Nome"),
                                    QStringLiteral("Preço de Venda"),
                                    QStringLiteral("Consulta Por Código do Fornecedor"),
                                    QStringLiteral("Consulta por trecho"),
                                    QStringLiteral("Consulta por Categoria")};
    return chaves;
}

Resultado<ProdutoPesquisado> produtoPesquisado(QSqlDatabase db, int codigo, double quantidade)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT CODBARRAS, PRECOVENDA, VALOR_PRAZO FROM PRODUTOS WHERE CODPRODUTO = ?"), {codigo});
    if (!q.next())
        return Recusa{QStringLiteral("Produto não encontrado!"), QStringLiteral("Edit3"), Dialogs::Kind::Info};
    // With PRECOVENDA 10 and VALOR_PRAZO 12.5, "S" gives "12,50" and any other value gives
    // "10,00". A null price reads as 0 and shows "0,00".
    const bool index = estadoVenda().PrecoIndex == QLatin1String("S");
    return ProdutoPesquisado{q.value(0).toString(), fixo(quantidade, 3),
                             fixo(index ? q.value(2).toDouble() : q.value(1).toDouble(), 2)};
}

Resultado<PrecoConsultado> consultaPreco(VendaPdv &venda, const QString &codigo)
{
    // The lookup is the sale's own, with the typed code trimmed first; nothing is added to the
    // sale here.
    const auto p = venda.localizaProduto(codigo.trimmed());
    if (!p)
        return Recusa{MsgConsultaNaoEncontrado, QStringLiteral("Edit12"), Dialogs::Kind::Info};
    const bool index = estadoVenda().PrecoIndex == QLatin1String("S");
    // Same choice of price as in produtoPesquisado, but with three decimals and the "R$ " prefix,
    // so this text is for display and differs from the item entry's format.
    return PrecoConsultado{p->codBarras, p->descricao,
                           QStringLiteral("R$ ") + fixo(index ? p->valorPrazo : p->precoVenda, 3)};
}

} // namespace Pdv
