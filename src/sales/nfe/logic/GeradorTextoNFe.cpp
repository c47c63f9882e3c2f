#include "sales/nfe/logic/GeradorTextoNFe.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dinheiro.h"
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

QString texto(const QSqlQuery &q, const char *coluna)
{
    return q.value(QLatin1String(coluna)).toString();
}

double numero(const QSqlQuery &q, const char *coluna)
{
    return q.value(QLatin1String(coluna)).toDouble();
}

int empresaDaSessao()
{
    return sessao().EditCoEmpresa.trimmed().toInt();
}

struct Tributo {
    QString cst, grupo;
    double pf = 0, pj = 0;
};

// What the text leaves on the document: the lines' shares and amounts, or
// only the tax totals.
void gravaRetorno(Transaction &tx, const TextoNFeCalculado &t, int codOrcamento, const OpcoesTextoNFe &opcoes)
{
    RetornoNFe r;
    r.gravaLinhas = opcoes.gravaItens;
    for (const RetornoItemNFe &i : t.itens) {
        ParteLinhaNFe l;
        l.produto = i.codItem;
        l.id = i.codId;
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
    if (t.gravaDesconto)
        r.desconto = t.desconto;
    gravaRetornoNFe(tx, codOrcamento, r);
}

} // namespace

QString pastaTextoNFe()
{
    return Config::localPath(QStringLiteral("C:\\NFE\\"));
}

DadosTextoNFe leDadosTextoNFe(Transaction &tx, int codOrcamento)
{
    DadosTextoNFe d;
    d.codOrcamento = codOrcamento;
    QSqlQuery doc = consultaNFe(tx, codOrcamento);
    if (!Sql::proxima(doc))
        throw DbError(QStringLiteral("Documento %1 não encontrado.").arg(codOrcamento));
    d.numDoc = texto(doc, "NUM_DOC");
    d.data = doc.value(QStringLiteral("DATA")).toDate();
    d.cfop = texto(doc, "CFOP");
    d.valorInicial = numero(doc, "VALORINICIAL");
    d.desconto = numero(doc, "DESCONTO");
    d.entrada = Dinheiro::doBanco(doc.value(QStringLiteral("ENTRADA")));
    d.obs = texto(doc, "OBS");
    d.serieDocumento = texto(doc, "SM_SERIE_NF");
    d.modeloDocumento = texto(doc, "SM_MODELO_NF");
    const QVariant codDocumento = doc.value(QStringLiteral("CODDOCUMENTO"));
    const QVariant codCliente = doc.value(QStringLiteral("CODCLIENTE"));
    const QVariant codVenda = doc.value(QStringLiteral("CODVENDA"));

    QSqlQuery tr = Sql::executa(tx, QStringLiteral("SELECT ESTOQUE, FORMAPAGAMENTO FROM TIPODOCUMENTO WHERE CODIGO = ?"),
                                {codDocumento});
    if (Sql::proxima(tr)) {
        d.estoque = texto(tr, "ESTOQUE");
        d.formaPagamento = texto(tr, "FORMAPAGAMENTO");
    }
    QSqlQuery cli = Sql::executa(tx,
                                 QStringLiteral("SELECT NOME_CLI, TIPO_CLIENTE, CPF, IDENTIDADE, RUA, COMPLEMENTO, "
                                                "BAIRRO, CODCIDADE, CIDADE, UF, CEP, TELEFONE FROM CLIENTE "
                                                "WHERE COD_CLI = ?"),
                                 {codCliente});
    if (Sql::proxima(cli)) {
        d.nomeCliente = texto(cli, "NOME_CLI");
        d.tipoCliente = texto(cli, "TIPO_CLIENTE");
        d.cpf = texto(cli, "CPF");
        d.identidade = texto(cli, "IDENTIDADE");
        d.rua = texto(cli, "RUA");
        d.complementoCliente = texto(cli, "COMPLEMENTO");
        d.bairroCliente = texto(cli, "BAIRRO");
        d.codCidade = texto(cli, "CODCIDADE");
        d.cidade = texto(cli, "CIDADE");
        d.ufCliente = texto(cli, "UF");
        d.cep = texto(cli, "CEP");
        d.telefoneCliente = texto(cli, "TELEFONE");
    }
    // Nothing more is read for a document that gets no text.
    const QString recusa = recusaTextoNFe(d.numDoc, d.estoque, d.cidade);
    if (!recusa.isEmpty())
        throw DbError(recusa);

    QSqlQuery emp = Sql::executa(tx,
                                 QStringLiteral("SELECT RAZAO, NOME_FANTASIA, ISC_ESTADUAL, ISC_EST_SIB_TRIB, "
                                                "ISC_MUNICIPAL, CNAE_FISCAL, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, "
                                                "BAIRRO, CODIGO_MUNICIPIO, NOME_MUNICIPIO, SIGLA_UF, CODIGO_CEP, "
                                                "CODIGO_PAIS, NOME_PAIS, TELEFONE, NFECOD_ESTADO, NFEA1, NFEB1 "
                                                "FROM EMPRESA WHERE CODEMPRESA = ?"),
                                 {empresaDaSessao()});
    if (Sql::proxima(emp)) {
        d.razao = texto(emp, "RAZAO");
        d.fantasia = texto(emp, "NOME_FANTASIA");
        d.inscricao = texto(emp, "ISC_ESTADUAL");
        d.substituto = texto(emp, "ISC_EST_SIB_TRIB");
        d.inscricaoMunicipal = texto(emp, "ISC_MUNICIPAL");
        d.cnae = texto(emp, "CNAE_FISCAL");
        d.cnpj = texto(emp, "CNPJ");
        d.endereco = texto(emp, "ENDERECO");
        d.numero = texto(emp, "NUMERO");
        d.complemento = texto(emp, "COMPLEMENTO");
        d.bairro = texto(emp, "BAIRRO");
        d.codMunicipio = texto(emp, "CODIGO_MUNICIPIO");
        d.municipio = texto(emp, "NOME_MUNICIPIO");
        d.uf = texto(emp, "SIGLA_UF");
        d.cepEmpresa = texto(emp, "CODIGO_CEP");
        d.codPais = texto(emp, "CODIGO_PAIS");
        d.pais = texto(emp, "NOME_PAIS");
        d.telefone = texto(emp, "TELEFONE");
        d.codEstado = texto(emp, "NFECOD_ESTADO");
        d.nfeA1 = texto(emp, "NFEA1");
        d.nfeB1 = texto(emp, "NFEB1");
    }
    d.cfopDescricao = Sql::valor(tx, QStringLiteral("SELECT FIRST 1 CFO_DESC FROM CFOP WHERE CFO_CODI = ?"),
                                 {d.cfop.trimmed()})
                          .toString();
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
        if (chave.isEmpty() || tributos.contains(chave))
            continue;
        tributos.insert(chave, {texto(tt, "TT_COD_NF"), texto(tt, "TT_COD_NSITTRIB"), numero(tt, "TT_PERC_DESC_PF"),
                                numero(tt, "TT_PERC_DESC_PJ")});
    }
    // The lines in their order, each with the first row of its product.
    QSqlQuery it = consultaLinhasNFe(tx, codOrcamento);
    while (Sql::proxima(it)) {
        const int codItem = it.value(0).toInt();
        const int codId = it.value(1).toInt();
        if (!d.itens.isEmpty() && d.itens.last().codItem == codItem && d.itens.last().codId == codId)
            continue;
        ItemTextoNFe i;
        i.codItem = codItem;
        i.codId = codId;
        i.codBarras = it.value(2).toString();
        i.descricao = it.value(3).toString();
        i.unidade = it.value(4).toString();
        i.icms = it.value(5).toString();
        i.cfop = it.value(6).toString();
        i.quantidade = it.value(7).toDouble();
        i.precoUni = it.value(8).toDouble();
        i.valorTotal = it.value(9).toDouble();
        if (!it.value(10).isNull()) {
            i.ncm = it.value(11).toString();
            const auto t = tributos.constFind(it.value(12).toString().trimmed());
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
    if (DM)
        d.mensagem = DM->parametro(QStringLiteral("MESSAGEM")).toString();
    return d;
}

QString GeradorTextoNFe::escreve(QSqlDatabase db, int codOrcamento, const QString &chaveAcesso)
{
    Transaction tx(db);
    const DadosTextoNFe dados = leDadosTextoNFe(tx, codOrcamento);
    const TextoNFeCalculado t = calculaTextoNFe(dados, chaveAcesso, m_opcoes);
    const QByteArray bytes = bytesTextoNFe(t.linhas);
    gravaRetorno(tx, t, codOrcamento, m_opcoes);

    const QString pasta = pastaTextoNFe();
    if (!QDir().mkpath(pasta))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    const QString arquivo = QDir(pasta).filePath(nomeArquivoTextoNFe(dados.numDoc));
    // The older file of the same name stays aside until the rows are
    // committed, so a failure puts it back.
    const QString anterior = arquivo + QStringLiteral(".ANTERIOR");
    bool guardado = false;
    if (QFileInfo::exists(arquivo)) {
        QFile::remove(anterior);
        if (!QFile::rename(arquivo, anterior))
            throw DbError(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(QDir::toNativeSeparators(arquivo)));
        guardado = true;
    }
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
        desfaz();
        throw;
    }
    if (guardado)
        QFile::remove(anterior);
    m_linhas = t.linhas;
    return arquivo;
}

QString chaveAcessoDoDocumento(QSqlDatabase db, int codOrcamento, const FonteAleatoria &aleatorio)
{
    const std::optional<Cabecalho> doc = leCabecalho(db, codOrcamento);
    if (!doc)
        throw DbError(QStringLiteral("Documento %1 não encontrado.").arg(codOrcamento));
    QSqlQuery emp = Sql::consulta(db,
                                  QStringLiteral("SELECT NFECOD_ESTADO, CNPJ, CHAVE_ACESSO FROM EMPRESA "
                                                 "WHERE CODEMPRESA = ?"),
                                  {empresaDaSessao()});
    DadosChaveNFe k;
    k.data = doc->data;
    k.numero = doc->numDoc;
    if (Sql::proxima(emp)) {
        k.codigoEstado = emp.value(0).toString();
        k.cnpj = emp.value(1).toString();
        k.serieModelo = emp.value(2).toString();
    }
    const ChaveNFe c = chaveAcessoNFe(k, aleatorio);
    if (!c.ok())
        throw DbError(c.erro);
    return c.chave;
}

} // namespace Venda
