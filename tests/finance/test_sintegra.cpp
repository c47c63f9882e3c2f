// The Sintegra file of the back office: the records of a period in order,
// each 126 characters, their fields, the document keys, a period of coupons
// only, the refusals, and the screen with its save.
#include "support/DiscoCheio.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Clock.h"
#include "core/EscolhaArquivo.h"
#include "core/RateioDesconto.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/fiscal/logic/Sintegra.h"
#include "finance/fiscal/screens/TFrmGerarSintegra.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <cmath>
#include <tuple>

namespace {

const QDate Inicio(2026, 12, 1);
const QDate Fim(2026, 12, 31);

} // namespace

class SintegraTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        exec("UPDATE EMPRESA SET RAZAO = 'LOJA EXEMPLO COMERCIO LTDA', CNPJ = '11222333000181', "
             "ISC_ESTADUAL = '9012345678', NOME_MUNICIPIO = 'CURITIBA', SIGLA_UF = 'PR', TELEFONE = '(41) 3333-4444', "
             "ENDERECO = 'RUA DAS FLORES', NUMERO = '100', COMPLEMENTO = 'SALA 2', BAIRRO = 'CENTRO', "
             "CODIGO_CEP = '80010000' WHERE CODEMPRESA = 1");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, FISCAL) VALUES (13, 'NOTA', 'NF', 'SAIDA', 'S')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, FISCAL) VALUES (14, 'ENTRADA', 'EF', 'ENTRADA', 'S')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TIPO_CLIENTE, CPF, UF) VALUES (5, 'MARIA', 'F', '529.982.247-25', 'PR')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TIPO_CLIENTE, CPF, IDENTIDADE, UF) VALUES "
             "(6, 'COMERCIO', 'J', '12.345.678/0001-95', '110.042.490.114', 'SP')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CGC, INSCRICAO, ESTADO) VALUES (3, '33444555000172', 'ISENTO', 'SC')");
        produto(1, "PARAFUSO SEXTAVADO", "PC");
        produto(2, "FURADEIRA", "");
    }
    void produto(int codigo, const char *descricao, const char *unidade)
    {
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE) VALUES (?, ?, ?, ?)",
             {codigo, QStringLiteral("789%1").arg(codigo), QString::fromLatin1(descricao), QString::fromLatin1(unidade)});
    }
    void venda(int codigo, int cliente, const char *numero, const char *data, double inicial, double desconto,
               double base, double icms, const char *cfop = "5102")
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, NUM_DOC, CFOP, VALORINICIAL, "
             "DESCONTO, VAL_PAGO, TOTAL_ICMS, SM_SERIE_NF, SM_MODELO_NF, QUITADO, CODEMPRESA) "
             "VALUES (?, ?, 13, ?, ?, ?, ?, ?, ?, ?, '1', '55', 'S', 1)",
             {codigo, QString::fromLatin1(data), cliente, QString::fromLatin1(numero), QString::fromLatin1(cfop), inicial,
              desconto, base, icms});
    }
    void item(int documento, int id, int produto, double quantidade, double preco, double comissao = 0)
    {
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, COMISSAO, I_COD_TRIB) "
             "VALUES (?, ?, ?, ?, ?, ?, '000')",
             {documento, produto, id, quantidade, preco, comissao});
    }
    void reducao(int controle, const char *data)
    {
        exec("INSERT INTO TCONTASP (CONTROLE, EMISSAO, S60_REGISTRO, S60_SERIE, S60_NRCAIXA, S60_DOCFISC, "
             "S60_COOINICIAL, S60_COOFINAL, S60_CONTRED, S60_REIOPER, S60_VENDABRUTA, S60_TOTALIZADOR) "
             "VALUES (?, ?, '60M', 'BE0123456789', '001', '2D', '000100', '000150', '0012', '002', 1500.5, 98765.43)",
             {controle, QString::fromLatin1(data)});
        exec("INSERT INTO TCONTASP (CONTROLE, EMISSAO, S60_REGISTRO, S60_SERIE, S60_01, S60_SUBSTI, S60_02) "
             "VALUES (?, ?, '60A', 'BE0123456789', 1000, 500.5, 0)",
             {controle + 1, QString::fromLatin1(data)});
    }
    Sintegra::Resultado gera(Sintegra::Finalidade f = Sintegra::Finalidade::Normal)
    {
        return Sintegra::geraRegistros(Sintegra::leDados(db(), Inicio, Fim, 1, f).valor());
    }
    // Presses "Confirmar" on the screen; whether it went on to offer the
    // save (the user closes that dialog without a name).
    static bool confirmaOferecendoSalvar(TFrmGerarSintegra &tela)
    {
        bool perguntou = false;
        EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) {
            perguntou = true;
            return QString();
        });
        Ui::click(&tela, QStringLiteral("BitBtn1"));
        EscolhaArquivo::setEscolhedor({});
        return perguntou;
    }
    static QStringList tipos(const QStringList &r)
    {
        QStringList t;
        for (const QString &l : r) {
            EXPECT_EQ(l.size(), 126) << l.toStdString();
            t << (l.startsWith(QLatin1String("60")) ? l.left(3) : l.left(2));
        }
        return t;
    }
};

// One invoice of two lines, one reduction with two totalizers, two products.
TEST_F(SintegraTest, ExemploDoisItensUmaReducao)
{
    venda(100, 5, "123", "2026-12-10", 30, 0, 30, 5.4);
    item(100, 1, 1, 2, 10);
    item(100, 2, 2, 1, 10);
    reducao(1, "2026-12-10");
    const Sintegra::Resultado r = gera();
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tipos(r.registros), (QStringList{"10", "11", "50", "54", "54", "60M", "60A", "60A", "75", "75", "90", "90"}));
    EXPECT_EQ(r.registros[0], QStringLiteral("10112223330001819012345678    LOJA EXEMPLO COMERCIO LTDA         "
                                             "CURITIBA                      PR41333344442026120120261231331"));
    EXPECT_EQ(r.registros[1], QStringLiteral("11RUA DAS FLORES                    00100SALA 2                CENTRO         "
                                             "80010000CONTATO                     004133334444"));
    EXPECT_EQ(r.registros[2], QStringLiteral("5000052998224725ISENTO        20261210PR55001000123"
                                             "5102P000000000300000000000030000000000000540000000000000000000000000000000N"));
    EXPECT_EQ(r.registros[3], QStringLiteral("540005299822472555001000123"
                                             "5102000001000000000000010000000200000000000200000000000000000000000000000000"
                                             "00000000000000000000000"));
    EXPECT_EQ(r.registros[5], QStringLiteral("60M20261210BE0123456789        0012D000100000150000012002000000000015005"
                                             "00000000009876543                                     "));
    EXPECT_EQ(r.registros[6], QStringLiteral("60A20261210BE0123456789        F   000000050050") + QString(79, QLatin1Char(' ')));
    EXPECT_EQ(r.registros[7], QStringLiteral("60A20261210BE0123456789        1700000000100000") + QString(79, QLatin1Char(' ')));
    EXPECT_EQ(r.registros[8], QStringLiteral("75202612012026123100000000000001        PARAFUSO SEXTAVADO") + QString(35, QLatin1Char(' '))
                                  + QStringLiteral("PC    ") + QStringLiteral("00000000000000") + QString(13, QLatin1Char('0')));
    EXPECT_TRUE(r.registros[9].mid(93, 6) == QStringLiteral("UN    "));
    EXPECT_EQ(r.registros[10], QStringLiteral("90112223330001819012345678    5000000001540000000260000000037000000000")
                                   + QStringLiteral("7500000002") + QString(45, QLatin1Char(' ')) + QStringLiteral("2"));
    EXPECT_EQ(r.registros[11], QStringLiteral("90112223330001819012345678    9900000012") + QString(85, QLatin1Char(' '))
                                   + QStringLiteral("2"));
    const QByteArray b = Sintegra::bytes(r.registros);
    EXPECT_EQ(b.size(), 12 * 128);
    EXPECT_EQ(b.mid(126, 2), QByteArray("\r\n"));
}

// A period of more documents than one read takes: every invoice keeps its
// lines, and each product gives one record 75.
TEST_F(SintegraTest, MuitasNotasGuardamSuasLinhas)
{
    for (int n = 1; n <= 450; ++n) {
        venda(1000 + n, 5, QByteArray::number(n).constData(), "2026-12-05", 10, 0, 10, 1.8);
        item(1000 + n, 1, n % 2 ? 1 : 2, 1, 10);
    }
    const Sintegra::Resultado r = gera();
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.qt50, 450);
    EXPECT_EQ(r.qt54, 450);
    EXPECT_EQ(r.qt75, 2);
}

// Record 50 field by field: the party, the issuer by CFOP, a document
// without ICMS base, and the purpose of record 10.
TEST_F(SintegraTest, CamposDoRegistro50)
{
    venda(100, 6, "7", "2026-12-02", 50, 10, 0, 0, "6102");
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, CODDOCUMENTO, CODFORNCEC, NUM_DOC, CFOP, VALORINICIAL, "
         "DESCONTO, VAL_PAGO, TOTAL_ICMS, EM_SERIE_NF, EM_MODELO_NF, STATUS, CODEMPRESA) "
         "VALUES (57, '2026-12-03', 14, 3, '88', '2102', 100, 0, 100, 12, '2', '1', 'ENTRADA', 1)");
    const Sintegra::Resultado r = gera(Sintegra::Finalidade::RetificacaoAditiva);
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.registros[0].endsWith(QLatin1String("333")));
    const QString v = r.registros[2], e = r.registros[3];
    const struct {
        const QString &registro;
        int inicio, largura;
        const char *esperado;
    } campos[] = {
        {v, 2, 14, "12345678000195"}, {v, 16, 14, "110042490114  "}, {v, 30, 8, "20261202"}, {v, 38, 2, "SP"},
        {v, 40, 2, "55"}, {v, 42, 3, "001"}, {v, 45, 6, "000007"}, {v, 51, 4, "6102"}, {v, 55, 1, "P"},
        {v, 56, 13, "0000000004000"}, {v, 69, 13, "0000000000000"}, {v, 95, 13, "0000000004000"},
        {e, 2, 14, "33444555000172"}, {e, 16, 14, "ISENTO        "}, {e, 38, 2, "SC"}, {e, 40, 2, "01"},
        {e, 42, 3, "002"}, {e, 45, 6, "000088"}, {e, 55, 1, "T"}, {e, 69, 13, "0000000010000"},
        {e, 82, 13, "0000000001200"}, {e, 95, 13, "0000000000000"},
    };
    for (const auto &c : campos)
        EXPECT_EQ(c.registro.mid(c.inicio, c.largura), QLatin1String(c.esperado)) << c.registro.toStdString() << " @" << c.inicio;
}

// A sale to the final consumer (client 0, no document, no state) or to a
// company client without registration and state: "ISENTO" with the shop's
// state, as the sale itself reads such a client; a registered client keeps
// its own.
TEST_F(SintegraTest, ClienteSemInscricaoEIsentoNoEstadoDaLoja)
{
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TIPO_CLIENTE, CPF, IDENTIDADE, UF) VALUES "
         "(7, 'OFICINA', 'J', '12.345.678/0001-95', '', NULL)");
    venda(100, 0, "1", "2026-12-02", 10, 0, 0, 0);
    venda(101, 7, "2", "2026-12-03", 10, 0, 0, 0);
    venda(102, 6, "3", "2026-12-04", 10, 0, 0, 0, "6102");
    const Sintegra::Resultado r = gera();
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(r.qt50, 3);
    const struct {
        int registro;
        const char *cnpj, *inscricao, *uf;
    } casos[] = {
        {2, "00000000000000", "ISENTO        ", "PR"},
        {3, "12345678000195", "ISENTO        ", "PR"},
        {4, "12345678000195", "110042490114  ", "SP"},
    };
    for (const auto &c : casos) {
        const QString &v = r.registros[c.registro];
        EXPECT_EQ(v.mid(2, 14), QLatin1String(c.cnpj)) << v.toStdString();
        EXPECT_EQ(v.mid(16, 14), QLatin1String(c.inscricao)) << v.toStdString();
        EXPECT_EQ(v.mid(38, 2), QLatin1String(c.uf)) << v.toStdString();
    }
}

// The discount of an invoice whose NF-e text was never written: ITENS.COMISSAO
// still holds the seller's commission percentage, so the shares are worked
// out as the NF-e text does (the cents of the rounding on the last line), and
// the records 54 add up to their record 50. An invoice without discount
// carries none, whatever COMISSAO holds.
TEST_F(SintegraTest, DescontoDos54ComoNoTextoDaNFe)
{
    venda(100, 5, "10", "2026-12-02", 30, 1, 30, 0);
    item(100, 1, 1, 1, 10, 5);
    item(100, 2, 2, 1, 10, 5);
    item(100, 3, 1, 2, 5, 5);
    venda(101, 5, "11", "2026-12-03", 7.5, 0, 7.5, 0);
    item(101, 1, 1, 3, 2.5, 5);
    const Sintegra::Resultado r = gera();
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(tipos(r.registros).mid(2, 6), (QStringList{"50", "50", "54", "54", "54", "54"}));
    QStringList descontos;
    for (int i = 4; i < 8; ++i)
        descontos << r.registros[i].mid(74, 12);
    EXPECT_EQ(descontos, (QStringList{"000000000033", "000000000033", "000000000034", "000000000000"}));
    // Each invoice's records 54, value less discount, against its record 50.
    for (const auto &[cinquenta, primeiro, ultimo] : {std::tuple{2, 4, 6}, std::tuple{3, 7, 7}}) {
        qint64 soma = 0;
        for (int i = primeiro; i <= ultimo; ++i)
            soma += r.registros[i].mid(62, 12).toLongLong() - r.registros[i].mid(74, 12).toLongLong();
        EXPECT_EQ(soma, r.registros[cinquenta].mid(56, 13).toLongLong()) << r.registros[cinquenta].toStdString();
    }
}

// The routine both the NF-e text and the Sintegra file take the shares from.
TEST(RateioDesconto, PartesSomamODescontoImpresso)
{
    using RateioDesconto::unidades;
    const struct {
        QVector<double> brutos;
        double desconto;
        QVector<qint64> parcelas;
    } casos[] = {
        {{60, 40}, 10, {600, 400}},
        {{10, 10, 10}, 1, {33, 33, 34}},
        {{10, 10, 10}, 0, {0, 0, 0}},
        {{0.05, 0.05}, 0.01, {0, 1}},
    };
    for (const auto &c : casos) {
        QVector<qint64> b;
        for (double v : c.brutos)
            b << unidades(v);
        const auto r = RateioDesconto::reparte(b, unidades(c.desconto));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->parcelas, c.parcelas);
        EXPECT_EQ(r->total, std::llround(c.desconto * 100));
    }
    EXPECT_FALSE(RateioDesconto::reparte({0, 0}, unidades(1)));
}

// A goods-inward note 57 and a sale 571 keep their own lines.
TEST_F(SintegraTest, NotaDeEntrada57NaoSeMisturaComVenda571)
{
    venda(571, 5, "571", "2026-12-05", 10, 0, 10, 1.8);
    item(571, 1, 1, 1, 10);
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA, DATA, CODDOCUMENTO, CODFORNCEC, NUM_DOC, CFOP, VALORINICIAL, "
         "DESCONTO, VAL_PAGO, TOTAL_ICMS, EM_SERIE_NF, EM_MODELO_NF, STATUS, CODEMPRESA) "
         "VALUES (57, '2026-12-05', 14, 3, '900', '1102', 40, 0, 0, 0, '1', '1', 'ENTRADA', 1)");
    exec("INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, VALOR_TOTAL, ICMS) "
         "VALUES (57, 2, 1, 2, 20, 40, '12')");
    const Sintegra::Resultado r = gera();
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tipos(r.registros), (QStringList{"10", "11", "50", "50", "54", "54", "75", "75", "90", "90"}));
    // The sale's line is product 1 of number 571; the note's, product 2 of 900
    // with its base (price x quantity, the rate being 12).
    EXPECT_EQ(r.registros[4].mid(21, 6), QStringLiteral("000571"));
    EXPECT_EQ(r.registros[4].mid(37, 14), QStringLiteral("00000000000001"));
    EXPECT_EQ(r.registros[5].mid(21, 6), QStringLiteral("000900"));
    EXPECT_EQ(r.registros[5].mid(37, 14), QStringLiteral("00000000000002"));
    EXPECT_EQ(r.registros[5].mid(86, 12), QStringLiteral("000000004000"));
}

// Reductions but no invoice: the 60 records still go out; nothing at all:
// no records.
TEST_F(SintegraTest, SoCuponsENadaNoPeriodo)
{
    EXPECT_TRUE(gera().vazio());
    reducao(1, "2026-12-10");
    exec("INSERT INTO TCONTASP (CONTROLE, EMISSAO, S60_REGISTRO, S60_SERIE, S60_01) VALUES (9, '2026-12-10', '60A', 'X', 0)");
    reducao(20, "2026-11-30"); // out of the period
    const Sintegra::Resultado r = gera();
    EXPECT_EQ(tipos(r.registros), (QStringList{"10", "11", "60M", "60A", "60A", "90", "90"}));
    EXPECT_EQ(r.registros[5].mid(30, 30), QStringLiteral("500000000054000000006000000003"));
    EXPECT_EQ(r.registros[6].mid(30, 10), QStringLiteral("9900000007"));
}

// A record that cannot be made is reported with its document and nothing
// is made.
TEST_F(SintegraTest, NumeroInvalidoNaoGeraArquivo)
{
    venda(100, 5, "12A", "2026-12-10", 30, 0, 30, 5.4);
    venda(101, 5, "1234567", "2026-12-10", 30, 0, 30, 5.4);
    const Sintegra::Resultado r = gera();
    EXPECT_TRUE(r.registros.isEmpty());
    ASSERT_EQ(r.erros.size(), 2);
    const QString erros = r.erros.join(QLatin1Char('\n'));
    EXPECT_TRUE(erros.contains(QStringLiteral("Nota fiscal de venda 12A (controle 100): registro 50: Número \"12A\" não é um número")))
        << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("Nota fiscal de venda 1234567 (controle 101): registro 50: Número 1234567 não cabe em 6 dígitos")))
        << erros.toStdString();
}

// A stored line whose quantity x price is no amount of money (beyond what a
// column keeps) is reported with its document, never written as 0,00.
TEST_F(SintegraTest, LinhaSemValorEmDinheiroNaoGeraArquivo)
{
    venda(100, 5, "123", "2026-12-10", 30, 0, 30, 5.4);
    item(100, 1, 1, 1e15, 1e5);
    const Sintegra::Resultado r = gera();
    EXPECT_TRUE(r.registros.isEmpty());
    const QString erros = r.erros.join(QLatin1Char('\n'));
    EXPECT_TRUE(erros.contains(QStringLiteral("Nota fiscal de venda 123 (controle 100): o item 1 tem quantidade x preço "
                                              "que não é um valor em dinheiro")))
        << erros.toStdString();
}

// A period that cannot be read and a company that is not registered are
// refused by both readings, before anything is read; the screen shows the
// refusal as the error it always was and offers no save.
TEST_F(SintegraTest, PeriodoOuEmpresaInvalidosSaoRecusados)
{
    struct Caso {
        const char *nome;
        QDate inicio, fim;
        int empresa;
        QString mensagem;
    };
    const Caso casos[] = {
        {"no start", QDate(), Fim, 1, QStringLiteral("Período inválido.")},
        {"no end", Inicio, QDate(), 1, QStringLiteral("Período inválido.")},
        {"end before start", Fim, Inicio, 1, QStringLiteral("A data final é anterior à data inicial.")},
        {"unknown company", Inicio, Fim, 9, QStringLiteral("Empresa 9 não cadastrada.")},
    };
    venda(100, 5, "123", "2026-12-10", 30, 0, 30, 5.4);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        int passos = 0;
        const auto conta = [&](int, int) { return ++passos > 0; };
        for (const bool caixa : {false, true}) {
            SCOPED_TRACE(caixa ? "till" : "back office");
            ::Resultado<Sintegra::Dados> d = caixa
                ? Sintegra::leDadosCaixa(db(), c.inicio, c.fim, c.empresa, Sintegra::Finalidade::Normal, conta)
                : Sintegra::leDados(db(), c.inicio, c.fim, c.empresa, Sintegra::Finalidade::Normal, conta);
            ASSERT_FALSE(d.ok());
            EXPECT_EQ(d.recusa().mensagem, c.mensagem);
            EXPECT_EQ(d.recusa().tipo, Dialogs::Kind::Error);
        }
        // The company is refused before its documents are read.
        EXPECT_LE(passos, 2);
    }

    sessao().EditCoEmpresa = QStringLiteral("9");
    TFrmGerarSintegra tela;
    tela.show();
    const bool perguntou = confirmaOferecendoSalvar(tela);
    sessao().EditCoEmpresa = QStringLiteral("1");
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Empresa 9 não cadastrada.")});
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(Ui::find<QPlainTextEdit>(&tela, QStringLiteral("Memo1"))->toPlainText().isEmpty());
}

// The screen: the current month, "&Confirmar", the save under the typed
// name, asking before replacing; Cancel writes nothing.
TEST_F(SintegraTest, TelaGeraESalva)
{
    venda(100, 5, "123", "2026-12-10", 30, 0, 30, 5.4);
    item(100, 1, 1, 2, 10);
    TFrmGerarSintegra tela;
    tela.show();
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DataInicial")), QStringLiteral("01/12/2026"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("DataFinal")), QStringLiteral("31/12/2026"));
    QString proposto;
    const QString destino = QDir(folder()).filePath(QStringLiteral("MEU.TXT"));
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &pasta) {
        proposto = pasta;
        return destino;
    });
    Ui::click(&tela, QStringLiteral("BitBtn1"));
    EXPECT_TRUE(proposto.endsWith(QStringLiteral("VENDRAL2/SINTEGRA/VDR_1_1226.TXT"))) << proposto.toStdString();
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    f.close();
    EXPECT_EQ(b.size(), 7 * 128);
    EXPECT_EQ(Ui::find<QPlainTextEdit>(&tela, QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n')).size(), 7);
    // Saving again asks before replacing; "no" keeps the file.
    QFile::resize(destino, 10);
    dialogs->answerNo();
    Ui::click(&tela, QStringLiteral("BitBtn3"));
    EXPECT_EQ(QFileInfo(destino).size(), 10);
    dialogs->answerYes();
    Ui::click(&tela, QStringLiteral("BitBtn3"));
    EXPECT_EQ(QFileInfo(destino).size(), 7 * 128);
    // Cancel: nothing written.
    EscolhaArquivo::setEscolhedor([](QWidget *, const QString &, const QString &) { return QString(); });
    QFile::remove(destino);
    Ui::click(&tela, QStringLiteral("BitBtn3"));
    EXPECT_FALSE(QFileInfo::exists(destino));
    EscolhaArquivo::setEscolhedor({});
    const QString png = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!png.isEmpty()) {
        tela.resize(1024, 768);
        Ui::grab(&tela, png + QStringLiteral("/sintegra.png"));
    }
}

// Onto a full disk the save names the cause and no file as written.
TEST_F(SintegraTest, DiscoCheioDizACausaENaoDaArquivoPorGravado)
{
    venda(100, 5, "123", "2026-12-10", 30, 0, 30, 5.4);
    item(100, 1, 1, 2, 10);
    DiscoCheio disco(folder() + QStringLiteral("/cheio"));
    if (!disco.montado())
        GTEST_SKIP() << "a tmpfs could not be mounted here";
    TFrmGerarSintegra tela;
    tela.show();
    const QString destino = folder() + QStringLiteral("/cheio/VDR.TXT");
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) { return destino; });
    Ui::click(&tela, QStringLiteral("BitBtn1"));
    EscolhaArquivo::setEscolhedor({});
    const QString ditos = dialogs->texts().join(QStringLiteral(" | "));
    EXPECT_TRUE(ditos.contains(
        QStringLiteral("Não foi possível gravar o arquivo %1: não há espaço livre no disco.").arg(destino)))
        << ditos.toStdString();
    EXPECT_FALSE(ditos.contains(QStringLiteral("Arquivo gravado"))) << ditos.toStdString();
    EXPECT_FALSE(ditos.contains(QStringLiteral("desconhecido"))) << ditos.toStdString();
    EXPECT_EQ(disco.outros(), QStringList());
}

// Nothing in the period: the message, no save.
TEST_F(SintegraTest, TelaSemLancamentos)
{
    TFrmGerarSintegra tela;
    tela.show();
    const bool perguntou = confirmaOferecendoSalvar(tela);
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(dialogs->last(), Sintegra::NadaNoPeriodo);
}
