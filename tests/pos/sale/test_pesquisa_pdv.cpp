// The searches of the till's sale screen, driven by keys: the client search
// of F6 by its six keys, the product search of F8 and the stock screen of
// F10 (the chosen product waits in the code field and Enter sells it), the
// price query of F5, the client a credit plan needs, F4 in the quantity
// field and the message panel's blinking.
#include "core/Numero.h"
#include "core/PasswordHash.h"
#include "pos/sale/logic/PesquisaPdv.h"
#include "pos/sale/screens/TFormPDV.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/search/TFrmPesquisa.h"
#include "VendaTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTimer>
#include <cmath>

namespace {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

class PesquisaPdv : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        sessao().EditCodUSU = QStringLiteral("1");
        parametros({{QStringLiteral("SENHADESC"), PasswordHash::make(QStringLiteral("segredo"))}});
        // Phones and CPFs kept as digits, as the register keeps them.
        clienteCompleto(10, QStringLiteral("MARIA DA SILVA"), QStringLiteral("11987654321"),
                        QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("12345678909"));
        clienteCompleto(11, QStringLiteral("MARIO SOUZA"), QStringLiteral("2133334444"),
                        QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), QStringLiteral("98765432100"));
        // A name with an apostrophe, '%' and '_', and one that the same text
        // would match if they were wildcards.
        clienteCompleto(12, QStringLiteral("D'AVILA 50%_X"), QStringLiteral("3133330000"),
                        QStringLiteral("BELO HORIZONTE"), QStringLiteral("MG"), QStringLiteral("11144477735"));
        clienteCompleto(13, QStringLiteral("D'AVILA 50 AX"), QStringLiteral("3133331111"),
                        QStringLiteral("BELO HORIZONTE"), QStringLiteral("MG"), QStringLiteral("22255588846"));
    }
    void clienteCompleto(int codigo, const QString &nome, const QString &telefone, const QString &cidade,
                         const QString &uf, const QString &cpf)
    {
        TestDb::insereLinha(QStringLiteral("CLIENTE"), {{QStringLiteral("COD_CLI"), codigo},
                                                        {QStringLiteral("NOME_CLI"), nome},
                                                        {QStringLiteral("TIPO_CLIENTE"), QStringLiteral("F")},
                                                        {QStringLiteral("TELEFONE"), telefone},
                                                        {QStringLiteral("CIDADE"), cidade},
                                                        {QStringLiteral("UF"), uf},
                                                        {QStringLiteral("RUA"), QStringLiteral("RUA %1").arg(codigo)},
                                                        {QStringLiteral("BAIRRO"), QStringLiteral("CENTRO")},
                                                        {QStringLiteral("IDENTIDADE"), QStringLiteral("MG-%1").arg(codigo)},
                                                        {QStringLiteral("CPF"), cpf}});
    }
    std::unique_ptr<TFormPDV> abreTela()
    {
        impressora(Pdv::ImpressoraBematech);
        auto tela = std::make_unique<TFormPDV>();
        tela->resize(1024, 768);
        tela->show();
        QApplication::processEvents();
        return tela;
    }
    // F6 in the code field, the client search answered by keys: the key
    // `chave` chosen by the arrows, `texto` typed, Enter searches; then
    // `fim` ("\n": Enter takes the first row, else Esc). The keys offered
    // and the codes listed.
    std::pair<QStringList, QList<int>> pesquisaCliente(int chave, const QString &texto, const char *fim)
    {
        QStringList chaves;
        QList<int> listados;
        Ui::quandoModal(
            [&](QWidget *m) {
                auto *d = static_cast<TFrmPesquisa *>(m);
                auto *cbo = Ui::find<QComboBox>(d, QStringLiteral("CboChave"));
                for (int i = 0; i < cbo->count(); ++i)
                    chaves << cbo->itemText(i);
                EXPECT_EQ(cbo->currentText(), QStringLiteral("Nome"));
                // Back to the key list, the key by the arrows, then the text.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                EXPECT_EQ(QApplication::focusWidget(), cbo);
                QTest::keyClick(cbo, Qt::Key_Home);
                for (int i = 0; i < chave; ++i)
                    QTest::keyClick(cbo, Qt::Key_Down);
                QTest::keyClick(cbo, Qt::Key_Tab);
                digita(texto);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                for (int i = 0; i < d->IBQyPesquisa()->rowCount(); ++i)
                    listados << d->IBQyPesquisa()->record(i).value(QStringLiteral("COD_CLI")).toInt();
                if (chave == 1 && texto == QLatin1String("MARI"))
                    salvaImagem(d, QStringLiteral("pesquisa_cliente_pdv.png"));
                QTest::keyClick(QApplication::focusWidget(), *fim ? Qt::Key_Return : Qt::Key_Escape);
            },
            "TFrmPesquisa");
        tecla(Qt::Key_F6);
        return {chaves, listados};
    }
    QLineEdit *codigo(QWidget *tela) { return Ui::find<QLineEdit>(tela, QStringLiteral("Edit3")); }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { Ui::key(QApplication::focusWidget(), k, m); }
    void digita(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }
};

// The client search by each of its six keys, chosen and typed by keys: the
// rows listed, and the first of them, taken with Enter, becomes the
// coupon's client. A text with an apostrophe, '%' and '_' finds the literal
// row only.
TEST_F(PesquisaPdv, F6FindsTheClientByEachKeyAndTakesTheChosenOne)
{
    struct Caso {
        const char *nome;
        int chave; // index in the key list
        QString texto;
        QList<int> listados;
    };
    const std::vector<Caso> casos = {
        {"code", 0, "11", {11}},
        {"start of the name, by name", 1, "MARI", {10, 11}},
        {"phone typed with its punctuation", 2, "(11) 98765-4321", {10}},
        {"city, the whole name", 3, "RIO DE JANEIRO", {11}},
        {"a city's start is not the city", 3, "RIO", {}},
        {"state", 4, "MG", {13, 12}},
        {"CPF typed with its punctuation", 5, "123.456.789-09", {10}},
        {"apostrophe, percent and underscore are letters", 1, "D'AVILA 50%_", {12}},
        {"an underscore alone matches no other letter", 1, "D'AVILA 50_", {}},
    };
    auto tela = abreTela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Pdv::estadoVenda().CodClienteTexto.clear();
        ASSERT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        const auto [chaves, listados] = pesquisaCliente(c.chave, c.texto, c.listados.isEmpty() ? "" : "\n");
        EXPECT_EQ(chaves, (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("TELEFONE"),
                                       QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("CPF")}));
        EXPECT_EQ(listados, c.listados);
        EXPECT_EQ(Pdv::estadoVenda().CodClienteTexto,
                  c.listados.isEmpty() ? QString() : QString::number(c.listados.first()));
        EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
    }
    EXPECT_EQ(dialogs->texts(), QStringList());

    // The client chosen last goes with the sale; after the first item F6
    // is refused and the client stays.
    pesquisaCliente(0, QStringLiteral("10"), "\n");
    salvaImagem(tela.get(), QStringLiteral("tela_pdv_cliente.png"));
    digita(Arroz);
    tecla(Qt::Key_Return);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_CLIENTE FROM AUXILIO")).toInt(), 10);
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O cliente deve ser escolhido antes de abrir o Cupom Fiscal !")});
    EXPECT_EQ(Pdv::estadoVenda().CodClienteTexto, QStringLiteral("10"));
}

// The client taken by F6 goes on the coupon and on the sale in progress; a
// client removed meanwhile is refused, and so is any client once the sale
// has a line.
TEST_F(PesquisaPdv, TheChosenClientGoesWithTheSaleOrIsRefused)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    const auto sumido = Pdv::defineClienteVenda(v, db(), 99);
    ASSERT_FALSE(sumido.ok());
    EXPECT_EQ(sumido.recusa().mensagem, QStringLiteral("Cliente não encontrado!"));
    EXPECT_EQ(Pdv::estadoVenda().CodClienteTexto, QString());

    ASSERT_TRUE(Pdv::defineClienteVenda(v, db(), 11).ok());
    EXPECT_EQ(Pdv::estadoVenda().CodClienteTexto, QStringLiteral("11"));
    EXPECT_EQ(Pdv::estadoVenda().CodClienteCupom, QStringLiteral("11"));
    ASSERT_TRUE(v.vende(Arroz).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_CLIENTE FROM AUXILIO WHERE CODIGO = ?"), {v.codigoAuxilio()}).toInt(),
              11);
    // The coupon opened with the client's CPF.
    EXPECT_TRUE(bobina().join(QLatin1Char('\n')).contains(QStringLiteral("987.654.321-00")));

    const auto tarde = Pdv::defineClienteVenda(v, db(), 10);
    ASSERT_FALSE(tarde.ok());
    EXPECT_EQ(tarde.recusa().mensagem, QStringLiteral("O cliente deve ser escolhido antes de abrir o Cupom Fiscal !"));
    EXPECT_EQ(Pdv::estadoVenda().CodClienteTexto, QStringLiteral("11"));
}

// A credit plan needs a client who is not a defaulter; other tenders take
// any client or none.
TEST_F(PesquisaPdv, ACreditPlanNeedsAClientWhoIsNotADefaulter)
{
    TestDb::insereLinha(QStringLiteral("INADIPLENTES"), {{QStringLiteral("CODIGO"), 1},
                                                         {QStringLiteral("CODCLIENTE"), 12},
                                                         {QStringLiteral("DATADAENTRADA"), QDate(2026, 1, 5)}});
    struct Caso {
        const char *nome;
        int finalizadora, cliente;
        QString mensagem, campo;
    };
    const std::vector<Caso> casos = {
        {"cash without client", 1, 0, {}, {}},
        {"card with a defaulter", 2, 12, {}, {}},
        {"credit without client", 4, 0, Pdv::MsgPrazoSemCliente, "DBComboBoxPLANOS"},
        {"credit with a client", 4, 10, {}, {}},
        {"credit with a defaulter", 4, 12, Pdv::MsgClienteInadimplente, "DBLookupCliente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Pdv::confereClientePlano(db(), c.finalizadora, c.cliente);
        EXPECT_EQ(r.ok() ? QString() : r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(r.ok() ? QString() : r.recusa().campo, c.campo);
    }
    EXPECT_EQ(Pdv::MsgPrazoSemCliente, QStringLiteral("Transação a Prazo: O cliente deve ser informado !"));
    EXPECT_EQ(Pdv::MsgClienteInadimplente, QStringLiteral("O cliente necessita de autorização. !!!"));
}

// F8: the product found by the start of its name, the quantity typed in the
// search; the code waits in the code field with that quantity and the
// price of the mode in force, and Enter sells it.
TEST_F(PesquisaPdv, F8PutsTheChosenProductInTheCodeFieldAndEnterSellsIt)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET VALOR_PRAZO = 9.5 WHERE CODBARRAS = ?"), {Feijao});
    struct Caso {
        const char *nome;
        QString modo; // one-key mode typed first
        QString preco;
    };
    const std::vector<Caso> casos = {
        {"cash price", "A", "8,00"},
        {"index price", "I", "9,50"},
    };
    auto tela = abreTela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        digita(c.modo);
        Ui::quandoModal(
            [&](QWidget *m) {
                EXPECT_EQ(Ui::find<QComboBox>(m, QStringLiteral("CboChave"))->currentText(), QStringLiteral("Nome"));
                digita(QStringLiteral("FEIJ"));
                if (c.modo == QLatin1String("A"))
                    salvaImagem(m, QStringLiteral("pesquisa_produto_pdv.png"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to the quantity
                digita(QStringLiteral("2"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // OK
            },
            "TFrmPesquisaProduto");
        tecla(Qt::Key_F8);
        ASSERT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        EXPECT_EQ(codigo(tela.get())->text(), Feijao);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Edit1")), QStringLiteral("2,000"));
        EXPECT_EQ(Pdv::estadoVenda().PrecoItem, c.preco);
        tecla(Qt::Key_Return);
        EXPECT_EQ(dialogs->texts(), QStringList());
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT QUANT, VALOR FROM AUXILIOVENDA ORDER BY NUMERO DESC"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("2,000"));
        EXPECT_EQ(q.value(1).toString(), c.preco);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Edit1")), QStringLiteral("01"));
        EXPECT_EQ(Pdv::estadoVenda().PrecoItem, QString());
    }
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 35,00"));

    // A search left with Esc changes nothing.
    Ui::quandoModal([](QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
                    "TFrmPesquisaProduto");
    tecla(Qt::Key_F8);
    EXPECT_EQ(codigo(tela.get())->text(), QString());
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Edit1")), QStringLiteral("01"));
    EXPECT_EQ(linhas(), 2);
}

// The price picked with F8 prices only the product picked: Esc, a refused
// code or another code typed over it leave the next product at its own
// price. Selling by value at the index price divides by PRECOATACADO: a
// product without it is refused, nothing printed or stored. Each is told by
// the line stored and the item the printer printed; a refusal shows nothing
// of the refused product beside the price.
TEST_F(PesquisaPdv, APickedPriceAndASaleByValueServeOnlyTheirProduct)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRECOVENDA = 47.29, VALOR_PRAZO = 47.29 WHERE CODBARRAS = ?"), {Feijao});
    exec(QStringLiteral("UPDATE PRODUTOS SET PRECOATACADO = 6.4 WHERE CODBARRAS = ?"), {Oleo});
    const QString naoEncontrado = QStringLiteral("Produto não Encontrado!!!");
    const QString semAtacado = QStringLiteral("Não é possível vender por valor: o produto %1 - ARROZ TIPO 1 5KG está "
                                              "sem Preço de Atacado (Preço Index) para dividir o valor informado. Nada "
                                              "foi vendido.")
                                   .arg(Arroz);
    enum Entre { Nada, Esc, Recusado, Outro };
    struct Caso {
        const char *nome;
        bool escolhe;      // F8 picks the FEIJAO at 47,29 first (the cash price)
        QString porValor;  // the amount typed before "V", at the index price
        Entre entre;       // what comes between and the sale
        QString codigo;    // the code sold (typed over the pick for Outro)
        QString produto, quant, valor; // the line stored and the item printed; empty: none
        QStringList caixas;
    };
    const std::vector<Caso> casos = {
        {"the picked product", true, {}, Nada, Feijao, "FEIJAO PRETO 1KG", "1,000", "47,29", {}},
        {"picked, then Esc", true, {}, Esc, Arroz, "ARROZ TIPO 1 5KG", "01", "12,50", {}},
        {"picked, then a refused code", true, {}, Recusado, Arroz, "ARROZ TIPO 1 5KG", "1,000", "12,50", {naoEncontrado}},
        {"picked, then another code over it", true, {}, Outro, Arroz, "ARROZ TIPO 1 5KG", "1,000", "12,50", {}},
        {"by value at the index price", false, "20", Nada, Oleo, "OLEO DE SOJA 900ML", "3,125", "6,40", {}},
        {"by value without PRECOATACADO", false, "20", Nada, Arroz, {}, {}, {}, {semAtacado}},
    };
    auto tela = abreTela();
    const auto itensImpressos = [] {
        const auto &c = Pdv::impressoraCaixa().emulador()->estado().cupom;
        return c ? c->itens.size() : 0;
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs->clear();
        const int linhasAntes = linhas();
        const auto impressosAntes = itensImpressos();
        digita(c.porValor.isEmpty() ? QStringLiteral("A") : QStringLiteral("I"));
        if (c.escolhe) {
            Ui::quandoModal(
                [&](QWidget *) {
                    digita(QStringLiteral("FEIJ"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to the quantity
                    digita(QStringLiteral("1"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // OK
                },
                "TFrmPesquisaProduto");
            tecla(Qt::Key_F8);
            ASSERT_EQ(codigo(tela.get())->text(), Feijao);
        }
        switch (c.entre) {
        case Nada: break;
        case Esc: tecla(Qt::Key_Escape); break;
        case Recusado:
            codigo(tela.get())->selectAll();
            digita(QStringLiteral("7890000000000"));
            tecla(Qt::Key_Return);
            EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label15")), QString());
            break;
        case Outro: codigo(tela.get())->selectAll(); break;
        }
        if (!c.porValor.isEmpty()) {
            digita(c.porValor);
            tecla(Qt::Key_V);
        }
        if (c.entre != Outro && c.entre != Nada) {
            EXPECT_EQ(codigo(tela.get())->text(), QString());
        }
        if (!c.escolhe || c.entre != Nada)
            digita(c.codigo);
        tecla(Qt::Key_Return);

        EXPECT_EQ(dialogs->texts(), c.caixas);
        if (c.produto.isEmpty()) {
            EXPECT_EQ(linhas(), linhasAntes);
            EXPECT_EQ(itensImpressos(), impressosAntes);
            EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label15")), QString());
            EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label16")), QStringLiteral("R$ 0,00"));
            continue;
        }
        ASSERT_EQ(linhas(), linhasAntes + 1);
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT PRODUTO, QUANT, VALOR FROM AUXILIOVENDA ORDER BY NUMERO DESC"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), c.produto);
        EXPECT_EQ(q.value(1).toString().trimmed(), c.quant);
        EXPECT_EQ(q.value(2).toString().trimmed(), c.valor);
        ASSERT_EQ(itensImpressos(), impressosAntes + 1);
        const Ecf::Item &item = Pdv::impressoraCaixa().emulador()->estado().cupom->itens.back();
        EXPECT_TRUE(item.descricao.startsWith(c.produto)) << item.descricao.toStdString();
        EXPECT_EQ(item.precoMilesimos, qint64(std::llround(Numero::numero(c.valor).value_or(0) * 1000)));
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label15")), c.produto);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label16")), QStringLiteral("R$ ") + c.valor);
    }
}

// The product the search chose and that was removed meanwhile.
TEST_F(PesquisaPdv, AProductGoneSinceTheSearchIsNotFound)
{
    const auto r = Pdv::produtoPesquisado(db(), 99, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Produto não encontrado!"));
}

// F10: the stock screen; the product it is closed on with F9 waits in the
// code field and Enter sells it.
TEST_F(PesquisaPdv, F10TakesTheProductChosenOnTheStockScreen)
{
    for (int p : {1, 2, 3})
        TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), p},
                                                        {QStringLiteral("EST_CODIGO"), p},
                                                        {QStringLiteral("EST_CODFILIAL"), 1},
                                                        {QStringLiteral("EST_QUANTIDADE"), 10.0}});
    auto tela = abreTela();
    Ui::quandoModal(
        [&](QWidget *m) {
            QWidget *busca = Ui::findWidget(m, QStringLiteral("Edit2"));
            ASSERT_NE(busca, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), busca);
            digita(QStringLiteral("OLEO"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        },
        "TFrmEstoque");
    tecla(Qt::Key_F10);
    ASSERT_EQ(QApplication::focusWidget(), codigo(tela.get()));
    EXPECT_EQ(codigo(tela.get())->text(), Oleo);
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGOPROD FROM AUXILIOVENDA")).toInt(), 3);
}

// F5: the price of a bar code at the mode's price, in both labels, nothing
// sold; a code not found says so and clears the labels; Esc goes back to
// the code field.
TEST_F(PesquisaPdv, F5ShowsThePriceOfACodeWithoutSellingIt)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET VALOR_PRAZO = 13.9 WHERE CODBARRAS = ?"), {Arroz});
    struct Caso {
        const char *nome;
        QString precoIndex, codigo;
        QString rotuloCodigo, descricao, preco;
        QStringList caixas, paineis; // the texts the message panel showed
    };
    const std::vector<Caso> casos = {
        {"cash price", "N", Arroz, Arroz, "ARROZ TIPO 1 5KG", "R$ 12,500", {}, {}},
        {"index price", "S", Arroz, Arroz, "ARROZ TIPO 1 5KG", "R$ 13,900", {}, {}},
        {"not found", "N", "789", "", "", "R$ 0,000", {"Vendral -> Produto não Encontrado !"},
         {"PRODUTO NÃO ENCONTRADO !", "C A I X A    A B E R T O"}},
    };
    auto tela = abreTela();
    auto *painel = Ui::findWidget(tela.get(), QStringLiteral("PNLPROCURACODIGO"));
    ASSERT_NE(painel, nullptr);
    EXPECT_FALSE(painel->isVisible());
    tecla(Qt::Key_F5);
    ASSERT_TRUE(painel->isVisible());
    auto *edit12 = Ui::find<QLineEdit>(tela.get(), QStringLiteral("Edit12"));
    QStringList paineis;
    const auto antes = tela->venda()->aoMudar;
    tela->venda()->aoMudar = [&, antes] {
        paineis << tela->venda()->painel();
        antes();
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs->clear();
        paineis.clear();
        Pdv::estadoVenda().PrecoIndex = c.precoIndex;
        ASSERT_EQ(QApplication::focusWidget(), edit12);
        digita(c.codigo);
        tecla(Qt::Key_Return);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label26")), c.rotuloCodigo);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label24")), c.descricao);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label23")), c.preco);
        EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label25")), c.preco);
        EXPECT_EQ(edit12->text(), QString());
        EXPECT_EQ(dialogs->texts(), c.caixas);
        EXPECT_EQ(paineis, c.paineis);
        EXPECT_EQ(QApplication::focusWidget(), edit12);
        if (c.precoIndex == QLatin1String("S"))
            salvaImagem(tela.get(), QStringLiteral("consulta_preco_pdv.png"));
    }
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
    EXPECT_EQ(codigo(tela.get())->text(), QString());
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(bobina().filter(QStringLiteral("ARROZ")).isEmpty());

    // Shown again it starts empty.
    tecla(Qt::Key_F5);
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label23")), QStringLiteral("R$ 0,000"));
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label26")), QString());
}

// F4 in the quantity field: refused for an imported pre-sale; otherwise the
// supervisor rule decides whether the coupon's cancellation runs.
TEST_F(PesquisaPdv, F4InTheQuantityFieldCancelsUnderTheSupervisorRule)
{
    const QString Pede = QStringLiteral("Digite Senha para Cancelar Venda:");
    const QString Importado = QStringLiteral("Depois de Importado, não pode cancelar cumpo por esta função !!!\rUtilize a "
                                             "Tecla  <F12> Cancela Pré Venda ");
    struct Caso {
        const char *nome;
        QString origem;
        bool supervisor;
        std::optional<QString> senha; // none: the prompt is cancelled
        bool cancela;
        QStringList caixas;
    };
    const std::vector<Caso> casos = {
        {"imported pre-sale", "PREVENDA", true, QString(), false, {Importado}},
        {"supervisor", "", true, QString(), true, {}},
        {"right password", "", false, QStringLiteral("segredo"), true, {Pede, QStringLiteral("Senha Administrador Correta")}},
        {"wrong password", "", false, QStringLiteral("errada"), false, {Pede, QStringLiteral("Senha Administrador Errada")}},
        {"prompt cancelled", "", false, std::nullopt, false, {Pede}},
    };
    auto tela = abreTela();
    int cancelamentos = 0;
    tela->BtnCancelarClick = [&] { ++cancelamentos; };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1"),
             {c.supervisor ? QVariant(QStringLiteral("A")) : QVariant()});
        Pdv::estadoVenda().OrigemVenda = c.origem;
        dialogs->clear();
        if (!c.supervisor && c.origem.isEmpty()) {
            if (c.senha)
                dialogs->answerText(*c.senha);
            else
                dialogs->cancelText();
        }
        cancelamentos = 0;
        ASSERT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        tecla(Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), Ui::findWidget(tela.get(), QStringLiteral("Edit1")));
        tecla(Qt::Key_F4);
        EXPECT_EQ(cancelamentos, c.cancela ? 1 : 0);
        EXPECT_EQ(dialogs->texts(), c.caixas);
        EXPECT_FALSE(dialogs->pendingAnswers());
        if (!c.cancela) {
            EXPECT_EQ(QApplication::focusWidget(), codigo(tela.get()));
        }
        codigo(tela.get())->setFocus();
    }
}

// The message panel's text on each tick of its timer (driven here tick by
// tick): black becomes red, any other colour black.
TEST_F(PesquisaPdv, TheMessagePanelBlinksBlackAndRed)
{
    auto tela = abreTela();
    auto *timer = tela->findChild<QTimer *>(QStringLiteral("Timer3"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    timer->stop();
    auto *painel = Ui::find<QLabel>(tela.get(), QStringLiteral("PnlMensagem"));
    ASSERT_EQ(painel->text(), QStringLiteral("C A I X A    A B E R T O"));
    // The colour of the text's pixels: clearly red, dark (black on the
    // green ground) or white.
    auto cor = [&] {
        QApplication::processEvents();
        const QImage img = painel->grab().toImage();
        int vermelhos = 0, escuros = 0, brancos = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                vermelhos += p.red() > 200 && p.green() < 80 && p.blue() < 80;
                escuros += p.red() < 60 && p.green() < 60 && p.blue() < 60;
                brancos += p.red() > 200 && p.green() > 200 && p.blue() > 200;
            }
        const int soma = (vermelhos > 0) + (escuros > 0) + (brancos > 0);
        if (soma != 1)
            return QStringLiteral("mixed");
        return vermelhos ? QStringLiteral("red") : escuros ? QStringLiteral("black") : QStringLiteral("white");
    };
    QStringList cores{cor()};
    for (int tique = 0; tique < 4; ++tique) {
        QMetaObject::invokeMethod(timer, "timeout");
        cores << cor();
    }
    EXPECT_EQ(cores, (QStringList{QStringLiteral("white"), QStringLiteral("black"), QStringLiteral("red"),
                                  QStringLiteral("black"), QStringLiteral("red")}));
}

} // namespace
