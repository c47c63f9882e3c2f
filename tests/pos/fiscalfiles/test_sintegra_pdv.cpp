// The till's Sintegra file: a month of invoices, a transport service, a
// goods-inward note and the reductions stored by both printers' imports,
// written record by record against a golden file and saved signed in MFD;
// two runs at the same time; documents without their party; and the screen
// driven from the keyboard, with the Daruma buttons.
#include "VendaTeste.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "core/Transaction.h"
#include "finance/fiscal/logic/Sintegra.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalfiles/logic/SintegraPdv.h"
#include "pos/fiscalfiles/screens/TFrmGerarSintegraPdv.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace SintegraPdvTeste {

const QDate Inicio(2026, 12, 1);
const QDate Fim(2026, 12, 31);
const QString SerieBematech = QStringLiteral("BE091010100011200001");
// "000003" + the serial's first 15 characters + mmyy of today (13/12/2026).
const QString NomeArquivo = QStringLiteral("000003BE09101010001121226.TXT");

// "Label ...... value" with the value ending at character 52, as the
// Bematech library writes its type-60 reports.
QString l52(const QString &rotulo, const QString &valor)
{
    return rotulo.leftJustified(52 - int(valor.size()), QLatin1Char('.'), true) + valor;
}

QStringList mestreBematech()
{
    return {l52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
            l52(QStringLiteral("Subtipo"), QStringLiteral("M")),
            l52(QStringLiteral("Data de emissão"), QStringLiteral("10/12/26")),
            l52(QStringLiteral("Número de série"), QStringLiteral("  ") + SerieBematech),
            l52(QStringLiteral("Número do equipamento"), QStringLiteral("0001")),
            l52(QStringLiteral("Modelo do documento fiscal"), QStringLiteral("2D")),
            l52(QStringLiteral("COO inicial"), QStringLiteral("000030")),
            l52(QStringLiteral("COO final"), QStringLiteral("000042")),
            l52(QStringLiteral("Contador de reduções"), QStringLiteral("0007")),
            l52(QStringLiteral("Reinicio de operação"), QStringLiteral("0001")),
            l52(QStringLiteral("Venda Bruta"), QStringLiteral("000.000.000.001.234,56")),
            l52(QStringLiteral("Totalizador geral"), QStringLiteral("000.000.000.099.999,99"))};
}

QStringList analiticoBematech()
{
    return {l52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
            l52(QStringLiteral("Subtipo"), QStringLiteral("A")),
            l52(QStringLiteral("Data de emissão"), QStringLiteral("10/12/26")),
            l52(QStringLiteral("Número de série"), QStringLiteral("  ") + SerieBematech),
            l52(QStringLiteral("Cancelamentos"), QStringLiteral("000.000.000.000.000,00")),
            l52(QStringLiteral("Descontos"), QStringLiteral("000.000.000.000.010,00")),
            l52(QStringLiteral("1700 ICMS"), QStringLiteral("000.000.000.001.000,00")),
            l52(QStringLiteral("F. Substituição tributária"), QStringLiteral("000.000.000.000.234,56")),
            l52(QStringLiteral("ISS"), QStringLiteral("000.000.000.000.050,00"))};
}

// The Daruma library's SINTEGRA.TXT of 11/12/2026: the same till number,
// Z counter and restart counter as the Bematech reduction, in Daruma's
// widths.
QStringList sintegraDarumaDoMes()
{
    const QString serie = QStringLiteral("DR0311BR000000012345");
    const QString dia = QStringLiteral("20261211");
    return {QStringLiteral("60M") + dia + serie + QStringLiteral("001") + QStringLiteral("2D") + QStringLiteral("000050")
                + QStringLiteral("000061") + QStringLiteral("000007") + QStringLiteral("001")
                + QStringLiteral("0000000000050000") + QStringLiteral("0000000000150000"),
            QStringLiteral("60A") + dia + serie + QStringLiteral("0700") + QStringLiteral("000000012345"),
            QStringLiteral("60A") + dia + serie + QStringLiteral("1700") + QStringLiteral("000000050000")};
}

QStringList referencia(const QString &nome)
{
    QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QStringList tipos(const QStringList &registros)
{
    QStringList t;
    for (const QString &r : registros)
        t << (r.startsWith(QLatin1String("60")) ? r.left(3) : r.left(2));
    return t;
}

} // namespace SintegraPdvTeste

using namespace SintegraPdvTeste;

class SintegraPdv : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), SerieBematech},
                    {QStringLiteral("TIPOIMPRES"), Pdv::ImpressoraBematech}});
        exec("UPDATE EMPRESA SET RAZAO = 'LOJA EXEMPLO COMERCIO LTDA', CNPJ = '11222333000181', "
             "ISC_ESTADUAL = '9012345678', NOME_MUNICIPIO = 'CURITIBA', SIGLA_UF = 'PR', TELEFONE = '(41) 3333-4444', "
             "ENDERECO = 'RUA DAS FLORES', NUMERO = '100', COMPLEMENTO = 'SALA 2', BAIRRO = 'CENTRO', "
             "CODIGO_CEP = '80010000' WHERE CODEMPRESA = 1");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, FISCAL) VALUES (13, 'NOTA', 'NF', 'SAIDA', 'S')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, FISCAL) VALUES (14, 'ENTRADA', 'EF', 'ENTRADA', 'S')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TIPO_CLIENTE, CPF, UF) VALUES (5, 'MARIA', 'F', '52998224725', 'PR')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TIPO_CLIENTE, CPF, IDENTIDADE, UF) VALUES "
             "(6, 'COMERCIO', 'J', '12345678000195', '12.345.678-9', 'SP')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CGC, INSCRICAO, ESTADO) VALUES (3, '33444555000172', 'ISENTO', 'SC')");
        // The tax-situation codes of the goods-inward lines.
        exec("UPDATE PRODUTOS SET CODBARRA = '008' WHERE CODPRODUTO = 2");
        produto(4, QStringLiteral("7891000000042"), QStringLiteral("SAL REFINADO 1KG"), 2.0, QStringLiteral("01"));
        exec("UPDATE PRODUTOS SET CODBARRA = '007', UNIDADE = '' WHERE CODPRODUTO = 4");
        produto(5, QStringLiteral("7891000000059"), QStringLiteral("FRETE"), 150.0, QStringLiteral("01"));
        dialogs->clear();
    }
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmSped"));
        Base::TearDown();
    }

    void nota(int codigo, int cliente, const char *numero, const char *data, const char *cfop, double inicial,
              double base, double icms, const char *status = "NotaFiscal", int empresa = 1)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, NUM_DOC, CFOP, VALORINICIAL, "
             "DESCONTO, VAL_PAGO, TOTAL_ICMS, SM_SERIE_NF, SM_MODELO_NF, STATUS, QUITADO, CODEMPRESA) "
             "VALUES (?, ?, 13, ?, ?, ?, ?, 0, ?, ?, '1', '55', ?, 'N', ?)",
             {codigo, QString::fromLatin1(data), cliente, QString::fromLatin1(numero), QString::fromLatin1(cfop), inicial,
              base, icms, QString::fromLatin1(status), empresa});
    }
    void item(int documento, int id, int produto, double quantidade, double preco, const char *tributacao = "000")
    {
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, COMISSAO, I_COD_TRIB) "
             "VALUES (?, ?, ?, ?, ?, 0, ?)",
             {documento, produto, id, quantidade, preco, QString::fromLatin1(tributacao)});
    }
    void entrada(int codigo, int fornecedor, const char *numero, const char *data, const char *entradaSaida,
                 double inicial, double base, double icms)
    {
        exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, ENTRADA_SAIDA, CODDOCUMENTO, CODFORNCEC, NUM_DOC, CFOP, "
             "VALORINICIAL, DESCONTO, VAL_PAGO, TOTAL_ICMS, EM_SERIE_NF, EM_MODELO_NF, STATUS, CODEMPRESA) "
             "VALUES (?, ?, ?, 14, ?, ?, '1102', ?, 0, ?, ?, '2', '1', 'ENTRADA', 1)",
             {codigo, QString::fromLatin1(data), QString::fromLatin1(entradaSaida), fornecedor, QString::fromLatin1(numero),
              inicial, base, icms});
    }
    void itemEntrada(int documento, int id, int produto, double quantidade, double preco, const char *icms)
    {
        exec("INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, VALOR_TOTAL, COMISSAO, ICMS) "
             "VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
             {documento, produto, id, quantidade, preco, quantidade * preco, QString::fromLatin1(icms)});
    }

    // The reductions of 10/12 (Bematech reports) and 11/12 (Daruma file),
    // stored by the imports themselves.
    void reducoes()
    {
        const Resultado<Pdv::Dados60> bematech = Pdv::leRelatorios60Bematech(mestreBematech(), analiticoBematech());
        ASSERT_TRUE(bematech.ok()) << bematech.recusa().mensagem.toStdString();
        const Resultado<Pdv::Dados60> daruma = Pdv::leSintegraDaruma(sintegraDarumaDoMes(), Inicio, Fim);
        ASSERT_TRUE(daruma.ok()) << daruma.recusa().mensagem.toStdString();
        Transaction tx(db());
        Pdv::gravaDados60(tx, *bematech);
        Pdv::gravaDados60(tx, *daruma);
        tx.commit();
    }

    // The month of the golden file.
    void mes()
    {
        nota(100, 5, "123", "2026-12-10", "5102", 45.8, 45.8, 7.79);
        item(100, 1, 1, 2, 12.5);
        item(100, 2, 2, 1, 8);
        item(100, 3, 3, 2, 6.4, "060");
        // Another company's invoice, key 571: the till takes it, and its line
        // never mixes with goods-inward note 57.
        nota(571, 6, "124", "2026-12-11", "6102", 8, 0, 0, "NotaFiscal", 2);
        item(571, 1, 2, 1, 8, "040");
        // A transport service: record 70, no lines, its product in no 75.
        nota(102, 6, "125", "2026-12-11", "5353", 150, 150, 18);
        item(102, 1, 5, 1, 150);
        // A budget that was never issued stays out.
        nota(103, 5, "126", "2026-12-11", "5102", 10, 10, 1.7, "Orcamento");
        item(103, 1, 1, 1, 10);
        // Goods inward by entry date: note 57 entered on 12/12, issued in
        // November; note 58, issued in December, entered in January.
        entrada(57, 3, "900", "2026-11-30", "2026-12-12", 100, 60, 10.2);
        itemEntrada(57, 1, 1, 4, 15, "17");
        itemEntrada(57, 2, 2, 2, 10, "0");
        itemEntrada(57, 3, 4, 1, 20, "00");
        entrada(58, 3, "901", "2026-12-20", "2027-01-02", 30, 0, 0);
        itemEntrada(58, 1, 1, 2, 15, "17");
        reducoes();
    }

    Sintegra::Resultado gera(QSqlDatabase banco, QDate de = Inicio, QDate ate = Fim,
                             const Sintegra::Progresso &progresso = {})
    {
        return Sintegra::geraRegistros(
            Sintegra::leDadosCaixa(banco, de, ate, 1, Sintegra::Finalidade::Normal, progresso).valor());
    }

    // The installation's MFD folder and signing key (the public half in NEXT).
    void instalaAssinatura()
    {
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        const QString chave = folder() + QStringLiteral("/paf.pem");
        QProcess p;
        p.start(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), chave, QStringLiteral("1024")});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_TRUE(QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner));
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QStringLiteral("paf.pem"));
        ASSERT_TRUE(ini.save());
        Ecf::ChaveEad k;
        QString erro;
        ASSERT_TRUE(k.le(chave, &erro)) << erro.toStdString();
        exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {k.chavePublica()});
    }

    // The saved file's lines without its EAD line, which it must end with
    // and which must check against the stored public key.
    QStringList registrosSalvos(const QString &caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        f.close();
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        EXPECT_TRUE(!linhas.isEmpty() && linhas.last().startsWith(QLatin1String("EAD"))) << caminho.toStdString();
        QString erro;
        EXPECT_TRUE(Ecf::validateFile(caminho, scalar(QStringLiteral("SELECT FIRST 1 CHAVE_PUBLICA FROM NEXT")).toString(),
                                      &erro))
            << erro.toStdString();
        if (!linhas.isEmpty())
            linhas.removeLast();
        return linhas;
    }
};

// The month against the golden file: 10, 11, the 50s by date, the 54s
// numbered per document, the reductions of both imports (same counters),
// the transport service's 70, the 75s and the totals.
TEST_F(SintegraPdv, MesDeNotasEntradaEReducoesComoNoArquivoDeReferencia)
{
    mes();
    const Sintegra::Resultado r = gera(db());
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    const QStringList esperado = referencia(QStringLiteral("sintegra_pdv.txt"));
    EXPECT_EQ(r.registros, esperado);
    for (const QString &registro : r.registros)
        EXPECT_EQ(registro.size(), 126) << registro.toStdString();
    EXPECT_EQ(tipos(r.registros),
              (QStringList{"10", "11", "50", "50", "50", "54", "54", "54", "54", "54", "54", "54", "60M", "60A", "60A",
                           "60A", "60A", "60M", "60A", "60A", "70", "75", "75", "75", "75", "90", "90"}));
    // Both imports' 60M: till 001, Z counter 000007, restart 001.
    for (const QString &m : r.registros.filter(QRegularExpression(QStringLiteral("^60M"))))
        EXPECT_EQ(m.mid(31, 3) + QLatin1Char('|') + m.mid(48, 9), QStringLiteral("001|000007001")) << m.toStdString();
    EXPECT_EQ(r.registros[25].mid(30, 50), QStringLiteral("50000000035400000007600000000870000000017500000004"));
    EXPECT_EQ(r.registros[26].mid(30, 10), QStringLiteral("9900000027"));

    // Saved signed in MFD under the PAF-ECF name.
    instalaAssinatura();
    QString caminho;
    ASSERT_TRUE(Pdv::salvaArquivoSintegra(r.registros, SerieBematech, QDate(2026, 12, 13), &caminho));
    EXPECT_EQ(caminho, folder() + QStringLiteral("/MFD/") + NomeArquivo);
    EXPECT_EQ(registrosSalvos(caminho), esperado);
    EXPECT_FALSE(QFileInfo::exists(caminho + QStringLiteral(".tmp")));
}

// Per document rule of the records 54 and 70: the tax situation of a CFOP
// x929 and the freight modality of a transport without ICMS base.
TEST_F(SintegraPdv, CamposDoCaixaPorDocumento)
{
    nota(200, 5, "300", "2026-12-03", "5929", 20, 20, 3.4);
    item(200, 1, 1, 1, 20, "060");
    nota(201, 6, "301", "2026-12-04", "6353", 80, 0, 0);
    const Sintegra::Resultado r = gera(db());
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(tipos(r.registros), (QStringList{"10", "11", "50", "54", "70", "75", "90", "90"}));
    const struct {
        int registro, inicio, largura;
        const char *esperado;
    } campos[] = {
        {3, 31, 3, "000"},                 // CFOP 5929: "000" whatever the line's "060"
        {4, 2, 14, "12345678000195"},      // the company client
        {4, 16, 14, "123456789     "},     // its IE, digits only
        {4, 38, 2, "SP"},
        {4, 40, 5, "08U  "},
        {4, 45, 6, "000301"},
        {4, 51, 4, "6353"},
        {4, 55, 13, "0000000008000"},
        {4, 68, 14, "00000000000000"},
        {4, 96, 14, "00000000008000"},     // exempt: the whole value
        {4, 124, 2, "1N"},                 // no ICMS base: modality 1
    };
    for (const auto &c : campos)
        EXPECT_EQ(r.registros[c.registro].mid(c.inicio, c.largura), QLatin1String(c.esperado))
            << r.registros[c.registro].toStdString() << " @" << c.inicio;
}

// A document whose client or supplier is not registered is named and left
// out; the file holds the others and counts only what it holds. A field
// that cannot be written stops the run and names the document.
TEST_F(SintegraPdv, DocumentoSemParteFicaForaEValorInvalidoPara)
{
    nota(300, 5, "400", "2026-12-03", "5102", 10, 10, 1.7);
    item(300, 1, 1, 1, 10);
    nota(301, 77, "401", "2026-12-04", "5102", 10, 10, 1.7);
    item(301, 1, 2, 1, 10);
    entrada(60, 88, "902", "2026-12-05", "2026-12-05", 30, 0, 0);
    itemEntrada(60, 1, 1, 2, 15, "17");
    const Sintegra::Dados d = Sintegra::leDadosCaixa(db(), Inicio, Fim, 1, Sintegra::Finalidade::Normal).valor();
    EXPECT_EQ(d.deixados, (QStringList{"Nota fiscal de venda 401 (controle 301): o cliente 77 não está cadastrado",
                                       "Nota de entrada 902 (controle 60): o fornecedor 88 não está cadastrado"}));
    const Sintegra::Resultado r = Sintegra::geraRegistros(d);
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tipos(r.registros), (QStringList{"10", "11", "50", "54", "75", "90", "90"}));
    EXPECT_EQ(r.registros[2].mid(45, 6), QStringLiteral("000400"));

    const struct {
        const char *campo, *valor, *erro;
    } casos[] = {
        {"NUM_DOC", "40A", "Nota fiscal de venda 40A (controle 300): registro 50: Número \"40A\" não é um número"},
        {"SM_SERIE_NF", "", "Nota fiscal de venda 400 (controle 300): registro 50: Série \"\" não é um número"},
        {"SM_MODELO_NF", "5X", "Nota fiscal de venda 400 (controle 300): registro 50: Modelo \"5X\" não é um número"},
    };
    for (const auto &c : casos) {
        exec(QStringLiteral("UPDATE ORCAMENTO SET NUM_DOC = '400', SM_SERIE_NF = '1', SM_MODELO_NF = '55' WHERE CODORCAMENTO = 300"));
        exec(QStringLiteral("UPDATE ORCAMENTO SET %1 = ? WHERE CODORCAMENTO = 300").arg(QLatin1String(c.campo)),
             {QString::fromLatin1(c.valor)});
        const Sintegra::Resultado ruim = gera(db());
        EXPECT_TRUE(ruim.registros.isEmpty()) << c.campo;
        EXPECT_TRUE(ruim.erros.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.erro)))
            << ruim.erros.join(QLatin1Char('\n')).toStdString();
    }
    // A goods-inward rate that is no number stops the run as well.
    entrada(61, 3, "903", "2026-12-06", "2026-12-06", 10, 10, 1);
    itemEntrada(61, 1, 1, 1, 10, "1X");
    exec(QStringLiteral("UPDATE ORCAMENTO SET NUM_DOC = '400', SM_SERIE_NF = '1', SM_MODELO_NF = '55'"));
    const Sintegra::Resultado aliquota = gera(db());
    EXPECT_TRUE(aliquota.registros.isEmpty());
    EXPECT_TRUE(aliquota.erros.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Nota de entrada 903 (controle 61): o item 1: alíquota de ICMS \"1X\" não é um número")))
        << aliquota.erros.join(QLatin1Char('\n')).toStdString();
}

// Two tills make their files at the same time over the same database, one
// for each half of the month: while the first is reading, the second reads,
// writes and saves its file whole. Each file holds its own period only, and
// the shared work tables and the MATERIAIS counter are left as they were.
TEST_F(SintegraPdv, DuasGeracoesAoMesmoTempoDaoDoisArquivosCorretos)
{
    mes();
    instalaAssinatura();
    exec("INSERT INTO ITEM_OS_PRADRAO (IOP_CODIGO, NF_CONTROLE_SAIDA) VALUES (7, 7)");
    exec("UPDATE NEXT SET MATERIAIS = 4321");
    const QDate meio(2026, 12, 10);
    const Sintegra::Resultado primeiraSozinha = gera(db(), Inicio, meio);
    const Sintegra::Resultado segundaSozinha = gera(db(), meio.addDays(1), Fim);
    ASSERT_TRUE(primeiraSozinha.erros.isEmpty() && segundaSozinha.erros.isEmpty());

    const QString outraSerie = QStringLiteral("DR0311BR000000012345");
    QString erro;
    QSqlDatabase outra = TDM::openConnection(QStringLiteral("outro-caixa"), mainPath(), &erro);
    ASSERT_TRUE(outra.isOpen()) << erro.toStdString();
    Sintegra::Resultado segunda;
    QString caminhoSegunda;
    bool segundaRodou = false;
    const Sintegra::Resultado primeira = gera(db(), Inicio, meio, [&](int feito, int) {
        if (feito == 3 && !segundaRodou) {
            segundaRodou = true;
            segunda = gera(outra, meio.addDays(1), Fim);
            EXPECT_TRUE(Pdv::salvaArquivoSintegra(segunda.registros, outraSerie, QDate(2026, 12, 13), &caminhoSegunda));
        }
        return true;
    });
    outra.close();
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outro-caixa"));
    ASSERT_TRUE(segundaRodou);
    QString caminhoPrimeira;
    ASSERT_TRUE(Pdv::salvaArquivoSintegra(primeira.registros, SerieBematech, QDate(2026, 12, 13), &caminhoPrimeira));

    EXPECT_EQ(primeira.registros, primeiraSozinha.registros);
    EXPECT_EQ(segunda.registros, segundaSozinha.registros);
    EXPECT_EQ(tipos(primeira.registros), (QStringList{"10", "11", "50", "54", "54", "54", "60M", "60A", "60A", "60A",
                                                       "60A", "75", "75", "75", "90", "90"}));
    EXPECT_EQ(tipos(segunda.registros), (QStringList{"10", "11", "50", "50", "54", "54", "54", "54", "60M", "60A",
                                                      "60A", "70", "75", "75", "75", "90", "90"}));
    EXPECT_NE(caminhoPrimeira, caminhoSegunda);
    EXPECT_EQ(registrosSalvos(caminhoPrimeira), primeira.registros);
    EXPECT_EQ(registrosSalvos(caminhoSegunda), segunda.registros);
    EXPECT_EQ(scalar("SELECT MATERIAIS FROM NEXT").toInt(), 4321);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM_OS_PRADRAO").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM_OS").toInt(), 0);
}

// The screen as the fiscal menu opens it: the current month, Normal, the
// Daruma buttons only with a Daruma printer, SPED FISCAL only when the
// program has the SPED screen. From the keyboard: the period typed, Enter
// to "&Confirmar Sintegra", a purpose chosen with the arrows, Space; the
// file is made, shown and saved signed; "&Salvar Arquivo Sintegra" saves
// it again.
TEST_F(SintegraPdv, TelaPeloTeclado)
{
    mes();
    instalaAssinatura();
    {
        TFrmGerarSintegraPdv tela;
        tela.resize(1024, 768);
        tela.show();
        QApplication::setActiveWindow(&tela);
        QApplication::processEvents();
        EXPECT_EQ(tela.DataInicial->text(), QStringLiteral("01/12/2026"));
        EXPECT_EQ(tela.DataFinal->text(), QStringLiteral("31/12/2026"));
        EXPECT_TRUE(tela.RB10_Normal->isChecked());
        EXPECT_TRUE(tela.DataInicial->hasFocus());
        EXPECT_FALSE(tela.Btn_Daruma->isVisible());
        EXPECT_FALSE(tela.BTNMENU_FISCAL->isVisible());
        EXPECT_TRUE(tela.Btn_Sped_Fiscal->isVisible());
        EXPECT_FALSE(tela.Btn_Sped_Fiscal->isEnabled());

        // Nothing saved before a generation.
        Ui::click(&tela, QStringLiteral("BitBtn3"));
        EXPECT_EQ(dialogs->last(), QStringLiteral("Gere o arquivo antes de salvá-lo."));

        Ui::type(&tela, QStringLiteral("DataInicial"), QStringLiteral("01122026"));
        Ui::key(tela.DataInicial, Qt::Key_Return);
        EXPECT_TRUE(tela.DataFinal->hasFocus());
        Ui::type(&tela, QStringLiteral("DataFinal"), QStringLiteral("31122026"));
        Ui::key(tela.DataFinal, Qt::Key_Return);
        EXPECT_TRUE(tela.BitBtn1->hasFocus());
        // The purpose: focus the radios and step down to "Retificação Total".
        tela.RB10_Normal->setFocus();
        Ui::key(tela.RB10_Normal, Qt::Key_Down);
        EXPECT_TRUE(tela.RB10_RetTotal->isChecked());
        tela.BitBtn1->setFocus();
        dialogs->clear();
        Ui::key(tela.BitBtn1, Qt::Key_Space);
        const QString salvo = folder() + QStringLiteral("/MFD/") + NomeArquivo;
        EXPECT_EQ(dialogs->texts(), (QStringList{Sintegra::ProcessoRealizado, QDir::toNativeSeparators(salvo)}));
        EXPECT_EQ(tela.arquivoSalvo(), salvo);
        QStringList esperado = referencia(QStringLiteral("sintegra_pdv.txt"));
        esperado[0].replace(125, 1, QStringLiteral("2"));
        EXPECT_EQ(tela.Memo1->toPlainText().split(QLatin1Char('\n')), esperado);
        EXPECT_EQ(registrosSalvos(salvo), esperado);
        // Tab leaves the records for the buttons.
        tela.Memo1->setFocus();
        Ui::key(tela.Memo1, Qt::Key_Tab);
        EXPECT_FALSE(tela.Memo1->hasFocus());

        // Saved again from its button, over the same name.
        QFile::remove(salvo);
        dialogs->clear();
        Ui::key(tela.BitBtn3, Qt::Key_Space);
        EXPECT_EQ(dialogs->texts(), QStringList{QDir::toNativeSeparators(salvo)});
        EXPECT_EQ(registrosSalvos(salvo), esperado);

        const QString png = qEnvironmentVariable("VENDRAL_GRAB_DIR");
        if (!png.isEmpty())
            Ui::grab(&tela, png + QStringLiteral("/sintegra_pdv.png"));

        // A period without anything: the message, and nothing saved.
        QFile::remove(salvo);
        Ui::type(&tela, QStringLiteral("DataInicial"), QStringLiteral("01012020"));
        Ui::type(&tela, QStringLiteral("DataFinal"), QStringLiteral("31012020"));
        dialogs->clear();
        Ui::click(&tela, QStringLiteral("BitBtn1"));
        EXPECT_EQ(dialogs->texts(), QStringList{Sintegra::NadaNoPeriodo});
        EXPECT_FALSE(QFileInfo::exists(salvo));
        // A date that is no date.
        Ui::type(&tela, QStringLiteral("DataFinal"), QStringLiteral("31022020"));
        dialogs->clear();
        Ui::click(&tela, QStringLiteral("BitBtn1"));
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Mensagem da Função !\n\nData Invalida")});
        EXPECT_TRUE(tela.DataFinal->hasFocus());
    }

    // With the SPED screen in the program the button opens it.
    bool abriu = false;
    RegistroTelas::registra(QStringLiteral("TFrmSped"), [&](QWidget *parent) -> QWidget * {
        abriu = true;
        auto *d = new QDialog(parent);
        QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        return d;
    });
    TFrmGerarSintegraPdv tela;
    tela.show();
    ASSERT_TRUE(tela.Btn_Sped_Fiscal->isEnabled());
    Ui::click(&tela, QStringLiteral("Btn_Sped_Fiscal"));
    EXPECT_TRUE(abriu);
}

// With a Daruma printer: its two buttons; the library writes C:\SINTEGRA.TXT
// and the import stores its reductions, which the next file carries with
// the same counters as a Bematech till's.
TEST_F(SintegraPdv, TelaDarumaGeraEImportaAsReducoes)
{
    impressora(Pdv::ImpressoraDaruma);
    instalaAssinatura();
    nota(100, 5, "123", "2026-12-10", "5102", 25, 25, 4.25);
    item(100, 1, 1, 2, 12.5);
    TFrmGerarSintegraPdv tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::processEvents();
    ASSERT_TRUE(tela.Btn_Daruma->isVisible());
    ASSERT_TRUE(tela.BTNMENU_FISCAL->isVisible());

    const QString arquivo = Config::localPath(QStringLiteral("C:\\SINTEGRA.TXT"));
    QFile::remove(arquivo);
    // No file yet: the import says so and stores nothing.
    Ui::click(&tela, QStringLiteral("Btn_Daruma"));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("Não encontrado o arquivo"))) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO IS NOT NULL").toInt(), 0);

    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BTNMENU_FISCAL"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Arquivo Gerado C:\\SINTEGRA.TXT !!! "));
    EXPECT_TRUE(QFileInfo::exists(arquivo));

    // The library's file for the period, as the printer would write it with
    // a reduction on 11/12.
    ASSERT_TRUE(Ecf::EmuladorEcf::escreveArquivo(arquivo, sintegraDarumaDoMes()));
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("Btn_Daruma"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("FIM DO PROCESSAMENTO !!! "));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO IS NOT NULL").toInt(), 3);

    // A Bematech reduction of the day before, stored by the other import:
    // on this Daruma till its 60M gives the same counters as Daruma's.
    reducoes();
    dialogs->clear();
    Ui::click(&tela, QStringLiteral("BitBtn1"));
    const QStringList registros = tela.Memo1->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(tipos(registros), (QStringList{"10", "11", "50", "54", "60M", "60A", "60A", "60A", "60A", "60M", "60A",
                                             "60A", "75", "90", "90"}));
    for (const QString &m : registros.filter(QRegularExpression(QStringLiteral("^60M"))))
        EXPECT_EQ(m.mid(31, 3) + QLatin1Char('|') + m.mid(48, 9), QStringLiteral("001|000007001")) << m.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/MFD/") + NomeArquivo));
    const QString png = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!png.isEmpty())
        Ui::grab(&tela, png + QStringLiteral("/sintegra_pdv_daruma.png"));
}
