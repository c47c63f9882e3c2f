/*
 * Gives sale tests a till whose printer is an emulator kept in a folder of the test. SetUp resets
 * the program-wide states and writes the rows, but opens neither printer nor sale: a test calls
 * impressora first and abreVenda after it, because the sale is built with the program's printers
 * as they are at that moment. The printer and the states are shared by the whole program, so
 * TearDown drops the sale, closes the printer and resets the sale and printer states for the next
 * test.
 */
#pragma once
// A till with a shop database, the session of company 1, the till's printer
// of a chosen vendor taken as the program's printer, and three products.
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/RelogioEcf.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/VendaPdv.h"
#include "support/InsereLinha.h"
#include "support/TestDb.h"

#include <QDir>
#include <memory>

namespace VendaTeste {

// The bar codes of the three products of the fixture.
inline const QString Arroz = QStringLiteral("7891000000011");
inline const QString Feijao = QStringLiteral("7891000000028");
inline const QString Oleo = QStringLiteral("7891000000035");

class Base : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Replaces the clock's elapsed-time function with one that gives 0 at each call, so
        // results do not hang on real time. TearDown hands back an empty function.
        Ecf::Relogio::usaCorrido([] { return qint64(0); });
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        Pdv::estadoVenda() = Pdv::EstadoVenda();
        sessao().EditCoEmpresa = QStringLiteral("1");
        parametros({{QStringLiteral("INDICE"), QStringLiteral("12")}, {QStringLiteral("ESTOQUEN"), QStringLiteral("SIM")}});
        // The bar codes repeat the constants Arroz, Feijao and Oleo; change them together or sales
        // by those names find no product.
        produto(1, QStringLiteral("7891000000011"), QStringLiteral("ARROZ TIPO 1 5KG"), 12.5, QStringLiteral("01"));
        produto(2, QStringLiteral("7891000000028"), QStringLiteral("FEIJAO PRETO 1KG"), 8.0, QStringLiteral("01"));
        produto(3, QStringLiteral("7891000000035"), QStringLiteral("OLEO DE SOJA 900ML"), 6.4, QStringLiteral("02"));
    }
    void TearDown() override
    {
        // The sale goes before the printer it was built with is closed.
        venda.reset();
        Pdv::impressoraCaixa().fecha();
        Pdv::estadoVenda() = Pdv::EstadoVenda();
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        Ecf::Relogio::usaCorrido({});
        DbTest::TearDown();
    }

    void parametros(const QVariantMap &valores)
    {
        QString erro;
        // An ASSERT in a helper leaves just the helper: the test is marked failed but its next
        // statements still run.
        ASSERT_TRUE(DM->gravaParametros(valores, &erro)) << erro.toStdString();
    }

    void produto(int codigo, const QString &barras, const QString &descricao, double preco, const QString &aliquota,
                 double atacado = 0)
    {
        // Cash and term price get the same value, so a test that must tell them apart has to
        // change one of them.
        TestDb::insereLinha(QStringLiteral("PRODUTOS"),
                            {{QStringLiteral("CODPRODUTO"), codigo},
                             {QStringLiteral("CODBARRAS"), barras},
                             {QStringLiteral("DESCRICAO"), descricao},
                             {QStringLiteral("PRECOVENDA"), preco},
                             {QStringLiteral("VALOR_PRAZO"), preco},
                             {QStringLiteral("PRECOATACADO"), atacado},
                             {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                             {QStringLiteral("SIT_TRIBUTARIA"), aliquota},
                             {QStringLiteral("PIS_CONF_IR_C_SOCIAL"), 10.0},
                             {QStringLiteral("SERIE"), QStringLiteral("NAO")},
                             {QStringLiteral("GRADE"), QStringLiteral("NAO")}});
    }

    void cliente(int codigo, const QString &tipo, const QString &documento)
    {
        TestDb::insereLinha(QStringLiteral("CLIENTE"), {{QStringLiteral("COD_CLI"), codigo},
                                                        {QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE %1").arg(codigo)},
                                                        {QStringLiteral("TIPO_CLIENTE"), tipo},
                                                        {QStringLiteral("CPF"), documento}});
    }

    QString pastaEcf() const { return folder() + QStringLiteral("/ECF"); }

    // The till's printer of `tipo` (a new one in the folder, with `falhas`
    // set), taken as the program's printer; any other type: no fiscal
    // printer, the folder's printer (a Bematech) left alone.
    void impressora(int tipo, const Ecf::Falhas &falhas = {})
    {
        parametros({{QStringLiteral("TIPOIMPRES"), tipo}});
        Pdv::impressoraCaixa().fecha();
        // Removed after the old printer is closed, so the new one starts without its state, tape
        // or faults.
        QDir(pastaEcf()).removeRecursively();
        {
            // This emulator just writes the folder. The block ends its life before the program's
            // printer opens the same folder.
            Ecf::EmuladorEcf ecf(pastaEcf());
            QString erro;
            // Types 1 to 4 and 6 are cast straight to the vendor, so they must match the values of
            // Ecf::Fabricante. Type 5, for instance, gets a Bematech folder.
            const bool fiscal = tipo == 1 || tipo == 2 || tipo == 3 || tipo == 4 || tipo == 6;
            ASSERT_TRUE(ecf.cria(fiscal ? static_cast<Ecf::Fabricante>(tipo) : Ecf::Fabricante::Bematech, QString(),
                                 &erro))
                << erro.toStdString();
            ASSERT_TRUE(ecf.gravaFalhas(falhas));
        }
        QString erro;
        Pdv::impressoraCaixa().abre(tipo, pastaEcf(), &erro);
        if (auto *s = Pdv::impressoraCaixa().sweda())
            s->ECFOpenSerial(1, 9600, 10, 1, 1, "serial");
    }
    // Call it after impressora: the emulator is used without a check.
    void falhas(const Ecf::Falhas &f) { ASSERT_TRUE(Pdv::impressoraCaixa().emulador()->gravaFalhas(f)); }

    // A new sale screen's controller, started.
    Pdv::VendaPdv &abreVenda()
    {
        // Destroys the old sale first; the assignment below would otherwise build the new one
        // while the old is still alive.
        venda.reset();
        Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
        // Cleared before the sale is built, as the sale is given `imp` in its constructor.
        imp.delay = nullptr;
        venda = std::make_unique<Pdv::VendaPdv>(imp, db(), paramDb());
        venda->inicia();
        return *venda;
    }

    QStringList bobina() const
    {
        // An open printer is asked directly. Otherwise a second emulator loads the folder, so the
        // tape can be read after the printer is closed too.
        if (auto *e = Pdv::impressoraCaixa().emulador(); e && e->aberto())
            return e->bobina();
        Ecf::EmuladorEcf ecf(pastaEcf());
        ecf.le();
        return ecf.bobina();
    }

    int linhas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(); }

    // Owns the sale; a reference from abreVenda is valid until the next abreVenda or TearDown.
    std::unique_ptr<Pdv::VendaPdv> venda;
};

} // namespace VendaTeste
