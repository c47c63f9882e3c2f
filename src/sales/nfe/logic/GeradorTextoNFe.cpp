/*
 * Takes a stored invoice from the database to a text file on disk. leDadosTextoNFe gathers the
 * rows into one DadosTextoNFe, using the column tables to pair columns with fields.
 * calculaTextoNFe turns that into lines and totals, and gravaRetorno sends the results back
 * through the same open transaction. GeradorTextoNFe::escreve holds these steps together and
 * commits last. Refusals come back as Recusa values, while a folder or file that fails raises
 * DbError. chaveAcessoDoDocumento is a separate path whose key is meant to be passed to escreve
 * when the options ask for one.
 */
#include "sales/nfe/logic/GeradorTextoNFe.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dinheiro.h"
#include "core/Mapeamento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/titles/logic/Titulos.h"
#include "sale/Venda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlRecord>

namespace Venda {

namespace {

// A NULL column comes out as empty text, so one isEmpty test after trimming covers both NULL and
// blank codes.
QString texto(const QSqlQuery &q, const char *coluna)
{
    return q.value(QLatin1String(coluna)).toString();
}

// NULL or text that is not a number gives 0, which for the percentages read here means no
// reduction.
double numero(const QSqlQuery &q, const char *coluna)
{
    return q.value(QLatin1String(coluna)).toDouble();
}

// A blank or non-numeric session value gives 0, and the EMPRESA queries then look for company 0.
int empresaDaSessao()
{
    return sessao().EditCoEmpresa.trimmed().toInt();
}

// One row of TIPO_TRIBUTO while the lines are read. Its values are copied to each line that uses
// the code; calculaTextoNFe later picks pf or pj according to the client.
struct Tributo {
    QString cst, grupo;
    double pf = 0, pj = 0;
};

using Col = Mapeamento::Coluna<DadosTextoNFe>;

// CODDOCUMENTO, CODCLIENTE and CODVENDA are left out because they only serve as keys for the next
// queries and are not part of the text's data.
const Col ColunasDocumento[] = {
    {"NUM_DOC", &DadosTextoNFe::numDoc},
    {"DATA", &DadosTextoNFe::data},
    {"CFOP", &DadosTextoNFe::cfop},
    {"VALORINICIAL", &DadosTextoNFe::valorInicial},
    {"DESCONTO", &DadosTextoNFe::desconto},
    {"ENTRADA", &DadosTextoNFe::entrada},
    {"OBS", &DadosTextoNFe::obs},
    {"SM_SERIE_NF", &DadosTextoNFe::serieDocumento},
    {"SM_MODELO_NF", &DadosTextoNFe::modeloDocumento},
};

// A blank ESTOQUE makes recusaTextoNFe refuse the document; otherwise it decides the operation
// field of record B, and FORMAPAGAMENTO decides the payment field.
const Col ColunasTransacao[] = {
    {"ESTOQUE", &DadosTextoNFe::estoque},
    {"FORMAPAGAMENTO", &DadosTextoNFe::formaPagamento},
};

// COMPLEMENTO, BAIRRO and TELEFONE also appear in ColunasEmpresa but lead to other fields there,
// so each table must be used only with the row of its own query.
const Col ColunasCliente[] = {
    {"NOME_CLI", &DadosTextoNFe::nomeCliente},
    {"TIPO_CLIENTE", &DadosTextoNFe::tipoCliente},
    {"CPF", &DadosTextoNFe::cpf},
    {"IDENTIDADE", &DadosTextoNFe::identidade},
    {"RUA", &DadosTextoNFe::rua},
    {"COMPLEMENTO", &DadosTextoNFe::complementoCliente},
    {"BAIRRO", &DadosTextoNFe::bairroCliente},
    {"CODCIDADE", &DadosTextoNFe::codCidade},
    {"CIDADE", &DadosTextoNFe::cidade},
    {"UF", &DadosTextoNFe::ufCliente},
    {"CEP", &DadosTextoNFe::cep},
    {"TELEFONE", &DadosTextoNFe::telefoneCliente},
};

const Col ColunasEmpresa[] = {
    {"RAZAO", &DadosTextoNFe::razao},
    {"NOME_FANTASIA", &DadosTextoNFe::fantasia},
    {"ISC_ESTADUAL", &DadosTextoNFe::inscricao},
    {"ISC_EST_SIB_TRIB", &DadosTextoNFe::substituto},
    {"ISC_MUNICIPAL", &DadosTextoNFe::inscricaoMunicipal},
    {"CNAE_FISCAL", &DadosTextoNFe::cnae},
    {"CNPJ", &DadosTextoNFe::cnpj},
    {"ENDERECO", &DadosTextoNFe::endereco},
    {"NUMERO", &DadosTextoNFe::numero},
    {"COMPLEMENTO", &DadosTextoNFe::complemento},
    {"BAIRRO", &DadosTextoNFe::bairro},
    {"CODIGO_MUNICIPIO", &DadosTextoNFe::codMunicipio},
    {"NOME_MUNICIPIO", &DadosTextoNFe::municipio},
    {"SIGLA_UF", &DadosTextoNFe::uf},
    {"CODIGO_CEP", &DadosTextoNFe::cepEmpresa},
    {"CODIGO_PAIS", &DadosTextoNFe::codPais},
    {"NOME_PAIS", &DadosTextoNFe::pais},
    {"TELEFONE", &DadosTextoNFe::telefone},
    {"NFECOD_ESTADO", &DadosTextoNFe::codEstado},
    {"NFEA1", &DadosTextoNFe::nfeA1},
    {"NFEB1", &DadosTextoNFe::nfeB1},
};

// A line as stored; its product's NCM and tax situation are looked up apart.
const Mapeamento::Coluna<ItemTextoNFe> ColunasItem[] = {
    {"COD_ITEM", &ItemTextoNFe::codItem},
    {"COD_ID", &ItemTextoNFe::codId},
    {"CODBARRAS", &ItemTextoNFe::codBarras},
    {"DESCRICAO", &ItemTextoNFe::descricao},
    {"UNIDADE", &ItemTextoNFe::unidade},
    {"ICMS", &ItemTextoNFe::icms},
    {"I_CFOP", &ItemTextoNFe::cfop},
    {"QUANTIDADE", &ItemTextoNFe::quantidade},
    {"PRECO_UNI", &ItemTextoNFe::precoUni},
    {"VALOR_TOTAL", &ItemTextoNFe::valorTotal},
};

// The company's parts of the access key.
const Mapeamento::Coluna<DadosChaveNFe> ColunasChave[] = {
    {"NFECOD_ESTADO", &DadosChaveNFe::codigoEstado},
    {"CNPJ", &DadosChaveNFe::cnpj},
    {"CHAVE_ACESSO", &DadosChaveNFe::serieModelo},
};

// What the text leaves on the document: the lines' shares and amounts, or
// only the tax totals.
void gravaRetorno(Transaction &tx, const TextoNFeCalculado &t, int codOrcamento, const OpcoesTextoNFe &opcoes)
{
    // The calculated amounts are copied into the structure that gravaRetornoNFe stores. The lines
    // are handed over even when gravaLinhas is false; the flag travels with them.
    RetornoNFe r;
    r.gravaLinhas = opcoes.gravaItens;
    for (const RetornoItemNFe &i : t.itens) {
        ParteLinhaNFe l;
        l.produto = i.codItem;
        l.id = i.codId;
        // The gross value is held in units of 0.0001, so 125000 becomes 12.5.
        l.bruto = double(i.bruto) / 10000.0;
        l.comDesconto = i.comDesconto;
        l.parcela = i.parcela;
        r.linhas << l;
    }
    r.valorInicial = t.valorInicial;
    r.totalIcms = t.totalIcms;
    r.totalBase = t.totalBase;
    r.chave = t.chave;
    r.serie = t.serie;
    r.modelo = t.modelo;
    // Without this flag the discount keeps its default in RetornoNFe, so it is not confused with a
    // calculated one.
    if (t.gravaDesconto)
        r.desconto = t.desconto;
    gravaRetornoNFe(tx, codOrcamento, r);
}

} // namespace

QString pastaTextoNFe()
{
    return Config::localPath(QStringLiteral("C:\\NFE\\"));
}

// Each query adds its fields to the same record, which is moved into daLinha and taken back, so
// what the earlier queries set has to come through. The document comes first because its row holds
// the keys of the others.
Resultado<DadosTextoNFe> leDadosTextoNFe(Transaction &tx, int codOrcamento)
{
    DadosTextoNFe d;
    d.codOrcamento = codOrcamento;
    QSqlQuery doc = consultaNFe(tx, codOrcamento);
    if (!Sql::proxima(doc))
        return Recusa{QStringLiteral("Documento %1 não encontrado.").arg(codOrcamento)};
    d = Mapeamento::daLinha<DadosTextoNFe>(ColunasDocumento, doc, std::move(d));
    // Kept as QVariant so that a NULL key is bound as NULL. Such a key matches no row, and the
    // fields it would have filled stay empty for the checks below.
    const QVariant codDocumento = doc.value(QStringLiteral("CODDOCUMENTO"));
    const QVariant codCliente = doc.value(QStringLiteral("CODCLIENTE"));
    const QVariant codVenda = doc.value(QStringLiteral("CODVENDA"));

    QSqlQuery tr = Sql::executa(tx, QStringLiteral("SELECT ESTOQUE, FORMAPAGAMENTO FROM TIPODOCUMENTO WHERE CODIGO = ?"),
                                {codDocumento});
    // Without a row the stock effect stays empty, and recusaTextoNFe refuses the document for it.
    // A missing client is caught the same way through its city.
    if (Sql::proxima(tr))
        d = Mapeamento::daLinha<DadosTextoNFe>(ColunasTransacao, tr, std::move(d));
    QSqlQuery cli = Sql::executa(tx,
                                 QStringLiteral("SELECT NOME_CLI, TIPO_CLIENTE, CPF, IDENTIDADE, RUA, COMPLEMENTO, "
                                                "BAIRRO, CODCIDADE, CIDADE, UF, CEP, TELEFONE FROM CLIENTE "
                                                "WHERE COD_CLI = ?"),
                                 {codCliente});
    if (Sql::proxima(cli))
        d = Mapeamento::daLinha<DadosTextoNFe>(ColunasCliente, cli, std::move(d));
    // Nothing more is read for a document that gets no text.
    if (const QString recusa = recusaTextoNFe(d.numDoc, d.estoque, d.cidade); !recusa.isEmpty())
        return Recusa{recusa};

    QSqlQuery emp = Sql::executa(tx,
                                 QStringLiteral("SELECT RAZAO, NOME_FANTASIA, ISC_ESTADUAL, ISC_EST_SIB_TRIB, "
                                                "ISC_MUNICIPAL, CNAE_FISCAL, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, "
                                                "BAIRRO, CODIGO_MUNICIPIO, NOME_MUNICIPIO, SIGLA_UF, CODIGO_CEP, "
                                                "CODIGO_PAIS, NOME_PAIS, TELEFONE, NFECOD_ESTADO, NFEA1, NFEB1 "
                                                "FROM EMPRESA WHERE CODEMPRESA = ?"),
                                 {empresaDaSessao()});
    if (Sql::proxima(emp))
        d = Mapeamento::daLinha<DadosTextoNFe>(ColunasEmpresa, emp, std::move(d));
    // This also catches a company row that was not found, because an empty state code fails the
    // first test.
    if (const QString recusa = recusaEmpresaTextoNFe(d); !recusa.isEmpty())
        return Recusa{recusa};
    d.cfopDescricao = Sql::valor(tx, QStringLiteral("SELECT FIRST 1 CFO_DESC FROM CFOP WHERE CFO_CODI = ?"),
                                 {d.cfop.trimmed()})
                          .toString();
    // Only "S", in either case and with blanks around it, turns the plan on. The flag decides both
    // whether the titles are read below and whether calculaTextoNFe writes the Y records.
    d.planoDuplicata = Sql::valor(tx, QStringLiteral("SELECT PLANO_DUPLICATA FROM TIPOVENDA WHERE NUMERO = ?"), {codVenda})
                           .toString()
                           .trimmed()
                           .toUpper()
                       == QLatin1String("S");

    // The tax situations are few: read once.
    QHash<QString, Tributo> tributos;
    QSqlQuery tt = Sql::executa(tx, QStringLiteral("SELECT TT_CODIGO_AUTO, TT_COD_NF, TT_COD_NSITTRIB, "
                                                   "TT_PERC_DESC_PF, TT_PERC_DESC_PJ FROM TIPO_TRIBUTO"));
    while (Sql::proxima(tt)) {
        const QString chave = texto(tt, "TT_CODIGO_AUTO").trimmed();
        // The first row met for a code wins; later duplicates and rows with a blank code are
        // ignored.
        if (chave.isEmpty() || tributos.contains(chave))
            continue;
        tributos.insert(chave, {texto(tt, "TT_COD_NF"), texto(tt, "TT_COD_NSITTRIB"), numero(tt, "TT_PERC_DESC_PF"),
                                numero(tt, "TT_PERC_DESC_PJ")});
    }
    // The lines in their order, each with the first row of its product.
    QSqlQuery it = consultaLinhasNFe(tx, codOrcamento);
    const Mapeamento::Leitor<ItemTextoNFe> leItem(ColunasItem, it);
    const QSqlRecord campos = it.record();
    // Column positions are looked up once, before the loop, instead of by name for each row.
    const int produto = campos.indexOf(QStringLiteral("CODPRODUTO"));
    const int ncm = campos.indexOf(QStringLiteral("FABRICANTE"));
    // CODBARRA holds the tax situation code matched with TT_CODIGO_AUTO. It is not the CODBARRAS
    // of ColunasItem, which is printed as the line's bar code.
    const int tributo = campos.indexOf(QStringLiteral("CODBARRA"));
    while (Sql::proxima(it)) {
        ItemTextoNFe i = leItem(it);
        // A line repeated by the query is dropped by comparing it with the last one kept, so its
        // rows must come next to each other. COD_ITEM and COD_ID count together: rows (7,1),
        // (7,1), (7,2) give two lines.
        if (!d.itens.isEmpty() && d.itens.last().codItem == i.codItem && d.itens.last().codId == i.codId)
            continue;
        // A NULL CODPRODUTO means no product came with the line. NCM, tax situation and reductions
        // then keep their defaults, as the last three do when the code is unknown.
        if (!it.value(produto).isNull()) {
            i.ncm = it.value(ncm).toString();
            const auto t = tributos.constFind(it.value(tributo).toString().trimmed());
            if (t != tributos.cend()) {
                i.cst = t->cst;
                i.grupo = t->grupo;
                i.reducaoPF = t->pf;
                i.reducaoPJ = t->pj;
            }
        }
        d.itens.push_back(i);
    }
    if (d.planoDuplicata) {
        // The order of CONT_CODIGO becomes the order of the Y07 records.
        QSqlQuery ti = Sql::executa(tx,
                                    QStringLiteral("SELECT CONT_NUMERODOC, CONT_DATAVENCIMENTO, CONT_VALOR FROM CONTA "
                                                   "WHERE CONT_CODENTRADA = ? ORDER BY CONT_CODIGO"),
                                    {codOrcamento});
        const Mapeamento::Leitor<Titulos::Titulo> le(Titulos::colunasTitulo(), ti);
        while (Sql::proxima(ti)) {
            const Titulos::Titulo t = le(ti);
            // A title without its value owes nothing.
            d.titulos.push_back({t.numeroDoc, t.vencimento, Dinheiro::nuloComoZero(t.valor)});
        }
    }
    // Without a data module the message stays empty and record Z simply ends after its separator.
    if (DM)
        d.mensagem = DM->parametro(QStringLiteral("MESSAGEM")).toString();
    return d;
}

// Both refusals return before a row or file is touched. The rows are then changed but not
// committed, the file is put in place, and the commit comes last, because a file can be put back
// by hand while a committed row cannot.
Resultado<QString> GeradorTextoNFe::escreve(QSqlDatabase db, int codOrcamento, const QString &chaveAcesso)
{
    Transaction tx(db);
    const Resultado<DadosTextoNFe> lidos = leDadosTextoNFe(tx, codOrcamento);
    if (!lidos)
        return lidos.recusa();
    const DadosTextoNFe &dados = *lidos;
    const Resultado<TextoNFeCalculado> calculado = calculaTextoNFe(dados, chaveAcesso, m_opcoes);
    if (!calculado)
        return calculado.recusa();
    const TextoNFeCalculado &t = *calculado;
    // The whole content is encoded before the disk is touched, so its size is known and a short
    // write can be noticed.
    const QByteArray bytes = bytesTextoNFe(t.linhas);
    gravaRetorno(tx, t, codOrcamento, m_opcoes);

    const QString pasta = pastaTextoNFe();
    // mkpath also succeeds when the folder already exists, so false is a real failure.
    if (!QDir().mkpath(pasta))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    // recusaTextoNFe has let only digits through, so the number cannot add a path separator to the
    // name.
    const QString arquivo = QDir(pasta).filePath(nomeArquivoTextoNFe(dados.numDoc));
    // The folder or the file that cannot be written is a failure, not a
    // refusal: DbError, as for the rows, and nothing is left written.
    // The older file of the same name stays aside until the rows are
    // committed, so a failure puts it back.
    const QString anterior = arquivo + QStringLiteral(".ANTERIOR");
    bool guardado = false;
    if (QFileInfo::exists(arquivo)) {
        // QFile::rename does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(anterior);
        if (!QFile::rename(arquivo, anterior))
            throw DbError(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(QDir::toNativeSeparators(arquivo)));
        guardado = true;
    }
    // Undoes the file step once the new file has its final name. The new file is removed before
    // the rename, which would otherwise find the name taken.
    auto desfaz = [&] {
        QFile::remove(arquivo);
        if (guardado)
            QFile::rename(anterior, arquivo);
    };
    QSaveFile f(arquivo);
    // The client's data are the shop's: the file is readable by its owner
    // only, from its first byte on (the permissions go with the rename).
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(bytes) != bytes.size() || !f.commit()) {
        // Taken before cancelWriting, so that the message tells of the step that failed. The new
        // file never got its final name here, so only the older one needs to go back.
        const QString erro = f.errorString();
        f.cancelWriting();
        if (guardado)
            QFile::rename(anterior, arquivo);
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(QDir::toNativeSeparators(arquivo), erro));
    }
    try {
        tx.commit();
    } catch (...) {
        // The files are put back before the error goes on, so the caller sees the folder as it was
        // before the call.
        desfaz();
        throw;
    }
    // The kept copy is dropped only now that the rows are committed and nothing can call for it
    // again.
    if (guardado)
        QFile::remove(anterior);
    // Set only on success: after a refusal or a failure, linhas() still gives the previous text.
    m_linhas = t.linhas;
    return arquivo;
}

// Reads through the plain connection, outside the transaction that escreve opens later. The caller
// supplies the random source, which goes straight to chaveAcessoNFe.
Resultado<QString> chaveAcessoDoDocumento(QSqlDatabase db, int codOrcamento, const FonteAleatoria &aleatorio)
{
    const std::optional<Cabecalho> doc = leCabecalho(db, codOrcamento);
    if (!doc)
        return Recusa{QStringLiteral("Documento %1 não encontrado.").arg(codOrcamento)};
    QSqlQuery emp = Sql::consulta(db,
                                  QStringLiteral("SELECT NFECOD_ESTADO, CNPJ, CHAVE_ACESSO FROM EMPRESA "
                                                 "WHERE CODEMPRESA = ?"),
                                  {empresaDaSessao()});
    DadosChaveNFe k;
    k.data = doc->data;
    k.numero = doc->numDoc;
    // Date and number are set before this and must survive the move. Without a company row its
    // parts keep their defaults, and chaveAcessoNFe decides what comes of that.
    if (Sql::proxima(emp))
        k = Mapeamento::daLinha<DadosChaveNFe>(ColunasChave, emp, std::move(k));
    const ChaveNFe c = chaveAcessoNFe(k, aleatorio);
    if (!c.ok())
        return Recusa{c.erro};
    return c.chave;
}

} // namespace Venda
