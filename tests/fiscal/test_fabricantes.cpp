// The five vendor interfaces side by side, each driven as the till drives
// it: the scripted coupon, the item that opens the coupon, the items of
// substitution, exempt and not taxed, the result files where the programs
// read them, and the out-texts within the sizes their callers pass.
#include "EcfTeste.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/SwedaSerialApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <memory>

using namespace Ecf;
using EcfTeste::Contadores;

namespace {

// Drives five vendors' libraries through one set of calls. Each factory wraps a library in a
// `Fabricante5` of closures that answer true on success, so one script of sales can run over
// `Vendedores`. A test first calls `nova` for an empty printer, then builds the adapter on it, and
// reads the outcome from the emulator's state rather than from the library. The adapter belongs to
// that printer and must not be used once `nova` runs again. The tests of files and out-texts skip
// the adapters and call the libraries directly from tables of cases.
enum class Aliquota { T17, T25, F, I, N };

// One vendor's library as the till calls it, over the test's printer.
struct Fabricante5 {
    // Hides the different ways the libraries report success: 1 for Daruma and Elgin, 0 for Sweda
    // and Dataregis, and 1 plus a status query for Bematech.
    const char *nome = "";
    // A `shared_ptr<void>` keeps the deleter of the object it was made from, so libraries of
    // unrelated types fit this one field and are still destroyed as their own type.
    std::shared_ptr<void> bibliotecas; // keeps the library objects alive
    std::function<bool()> abreCupom;
    // Quantity and price are texts with a decimal comma, such as "1,000" and "10,00". Each factory
    // puts them in the order its library takes them.
    std::function<bool(const char *codigo, const char *descricao, Aliquota a, const char *quantidade,
                       const char *preco)>
        item;
    // Counts from 1 in the order of sale, cancelled items included, so 2 is `itens[1]` of the
    // coupon.
    std::function<bool(int numero)> cancelaItem;
    std::function<bool(const char *valor)> desconto;
    std::function<bool(const char *forma, const char *valor)> paga;
    std::function<bool(const char *rodape)> fecha;
};

// Gives the code as Bematech, Daruma and Elgin take it in a single argument. Sweda replaces the
// two percentage rates with its own texts, and Dataregis splits the codes over two arguments.
const char *taxa(Aliquota a)
{
    switch (a) {
    case Aliquota::T17: return "01";
    case Aliquota::T25: return "02";
    case Aliquota::F: return "FF";
    case Aliquota::I: return "II";
    case Aliquota::N: return "NN";
    }
    return "";
}

Fabricante5 bematech(EmuladorEcf &e)
{
    auto b = std::make_shared<BematechEmulada>(e);
    Fabricante5 f;
    f.nome = "Bematech";
    f.bibliotecas = b;
    // A command the printer refused answers 1 with the reason in ST2.
    auto ok = [b](int r) {
        // The command has already run when this body starts, since `r` is its argument, so the
        // status read here is that command's. All three values are needed: `r` alone would let a
        // refused command pass as done.
        int ack = 0, st1 = 0, st2 = 0;
        b->Bematech_FI_RetornoImpressora(ack, st1, st2);
        return r == 1 && ack == 6 && st2 == 0;
    };
    f.abreCupom = [=] { return ok(b->Bematech_FI_AbreCupom("")); };
    f.item = [=](const char *c, const char *d, Aliquota a, const char *q, const char *p) {
        // Price goes before quantity here, the reverse of the Daruma and Elgin calls. Swapping
        // them would still compile, as both are texts.
        return ok(b->Bematech_FI_VendeItemDepartamento(c, d, taxa(a), p, q, "0", "0", "03", "UN"));
    };
    // The temporary byte array lives until the whole expression ends, so its pointer stays valid
    // during the call.
    f.cancelaItem = [=](int n) { return ok(b->Bematech_FI_CancelaItemGenerico(QByteArray::number(n).constData())); };
    // The discount is given while the closing of the coupon is started, so it has to come after
    // the last item and before the first payment.
    f.desconto = [=](const char *v) { return ok(b->Bematech_FI_IniciaFechamentoCupom("D", "$", v)); };
    f.paga = [=](const char *forma, const char *v) { return ok(b->Bematech_FI_EfetuaFormaPagamento(forma, v)); };
    f.fecha = [=](const char *r) { return ok(b->Bematech_FI_TerminaFechamentoCupom(r)); };
    return f;
}

Fabricante5 daruma(EmuladorEcf &e)
{
    auto d = std::make_shared<DarumaEmulada>(e);
    Fabricante5 f;
    f.nome = "Daruma";
    f.bibliotecas = d;
    f.abreCupom = [=] { return d->Daruma_FI_AbreCupom("") == 1; };
    f.item = [=](const char *c, const char *desc, Aliquota a, const char *q, const char *p) {
        // Quantity goes before price in this call, with the 2 between them.
        return d->Daruma_FI_VendeItem(c, desc, taxa(a), "F", q, 2, p, "$", "0") == 1;
    };
    f.cancelaItem = [=](int n) { return d->Daruma_FI_CancelaItemGenerico(QByteArray::number(n).constData()) == 1; };
    f.desconto = [=](const char *v) { return d->Daruma_FI_IniciaFechamentoCupom("D", "$", v) == 1; };
    f.paga = [=](const char *forma, const char *v) { return d->Daruma_FI_EfetuaFormaPagamento(forma, v) == 1; };
    f.fecha = [=](const char *r) { return d->Daruma_FI_TerminaFechamentoCupom(r) == 1; };
    return f;
}

Fabricante5 elgin(EmuladorEcf &e)
{
    struct Libs {
        // `acesso` is built from `api`, so `api` must stay declared first: members are constructed
        // in order of declaration, whatever the initializer list says, and destroyed in reverse.
        explicit Libs(EmuladorEcf &e) : api(e), acesso(api) {}
        ElginEmulada api;
        AcessoElgin acesso;
    };
    auto l = std::make_shared<Libs>(e);
    // The port is opened once here, before any closure can send a command.
    l->acesso.ElginAbrePortaSerial();
    Fabricante5 f;
    f.nome = "Elgin";
    f.bibliotecas = l;
    // The till opens no coupon on an Elgin printer: the first item does.
    f.abreCupom = [] { return true; };
    f.item = [=](const char *c, const char *d, Aliquota a, const char *q, const char *p) {
        return l->acesso.ElginVendeItem(c, d, taxa(a), "F", q, 2, p, "$", "0") == 1;
    };
    f.cancelaItem = [=](int n) { return l->acesso.ElginCancelaItemGenerico(QString::number(n)) == 1; };
    f.desconto = [=](const char *v) { return l->acesso.ElginAcrescimoDescontoSubtotal("D", "$", v) == 1; };
    f.paga = [=](const char *forma, const char *v) { return l->acesso.ElginEfetuaFormaPagamento(forma, v) == 1; };
    f.fecha = [=](const char *r) { return l->acesso.ElginTerminaFechamentoCupom(r) == 1; };
    return f;
}

Fabricante5 sweda(EmuladorEcf &e)
{
    struct Libs {
        // As with Elgin, the wrapped library is declared before the object built from it.
        explicit Libs(EmuladorEcf &e) : serial(e), acesso(serial) {}
        SwedaEmulada serial;
        AcessoSweda acesso;
    };
    auto l = std::make_shared<Libs>(e);
    l->serial.ECFOpenSerial(1, 9600, 10, 1, 1, "serial");
    // Sends one command line in two steps, copying it and then sending it. The result is read from
    // `RetornoSweda` afterwards, where 0 means success, so it has to be looked at before the next
    // command.
    auto envia = [l](const QString &linha) {
        l->acesso.copiaComando(linha);
        l->acesso.SwedaEnviaComando();
        return l->acesso.RetornoSweda == 0;
    };
    Fabricante5 f;
    f.nome = "Sweda";
    f.bibliotecas = l;
    f.abreCupom = [=] { return envia(QStringLiteral("*01")); };
    f.item = [=](const char *c, const char *d, Aliquota a, const char *q, const char *p) {
        // The till's rates: "T17%", "T25%", and "FF", "II", "NN" for F, I and N.
        const QString t = a == Aliquota::T17   ? QStringLiteral("T17%")
                          : a == Aliquota::T25 ? QStringLiteral("T25%")
                                               : QString::fromLatin1(taxa(a));
        // The first item of the script becomes "*02|1,000|7891000100103|10,00|UN|T17%|ARROZ TIPO 1
        // 5KG". All arguments go into one `arg` call, which fills the places in a single pass, so
        // the percent sign inside a rate is never taken for a placeholder.
        return envia(QStringLiteral("*02|%1|%2|%3|UN|%4|%5").arg(QLatin1String(q), QLatin1String(c), QLatin1String(p), t,
                                                                QLatin1String(d)));
    };
    f.cancelaItem = [=](int n) { return envia(QStringLiteral("*05|%1").arg(n)); };
    f.desconto = [=](const char *v) { return envia(QStringLiteral("*03|D|") + QLatin1String(v)); };
    f.paga = [=](const char *forma, const char *v) {
        // One payment takes two commands. The `&&` keeps the second from being sent when the first
        // is refused, and the payment counts as made only if both succeed.
        return envia(QStringLiteral("*34|L1")) && envia(QStringLiteral("*06|%1|%2").arg(QLatin1String(forma), QLatin1String(v)));
    };
    f.fecha = [=](const char *r) { return envia(QStringLiteral("*07|") + QLatin1String(r)); };
    return f;
}

// This driver answers 0 for success, unlike the libraries that answer 1. The adapter also keeps a
// plain reference to the printer for the cancellation, so the printer must outlive it.
Fabricante5 dataregis(EmuladorEcf &e)
{
    struct Libs {
        explicit Libs(EmuladorEcf &e) : driver(e), d(driver) {}
        Dllg2Emulado driver;
        clDataregis d;
    };
    auto l = std::make_shared<Libs>(e);
    l->d.IniciaDriver(QStringLiteral("COM1"));
    Fabricante5 f;
    f.nome = "Dataregis";
    f.bibliotecas = l;
    f.abreCupom = [=] { return l->d.AbreCupomFiscal("", "", "") == 0; };
    f.item = [=](const char *c, const char *desc, Aliquota a, const char *q, const char *p) {
        // A percentage rate and the other kinds travel in different arguments. T17 gives "01" as
        // the second and "F" as the seventh; substitution leaves the second empty and gives "FF"
        // as the seventh.
        const bool icms = a == Aliquota::T17 || a == Aliquota::T25;
        return l->d.VendaDeItem("", icms ? taxa(a) : "", "", c, "", desc, icms ? "F" : taxa(a), p, q, "UN") == 0;
    };
    // The driver object has no item cancellation: the printer is given it.
    f.cancelaItem = [&e](int n) { return e.cancelaItem(n) == Falha::Nenhuma; };
    // The discount is a negative addition to the subtotal, so "2,00" is passed as "-2,00".
    f.desconto = [=](const char *v) { return l->d.AcresceSubtotal(QStringLiteral("-") + QLatin1String(v), "", "False") == 0; };
    f.paga = [=](const char *forma, const char *v) { return l->d.PagaCupom(forma, "", "", v) == 0; };
    f.fecha = [=](const char *r) { return l->d.EncerraDocumento(r, "") == 0; };
    return f;
}

struct Vendedor {
    Fabricante fabricante;
    Fabricante5 (*cria)(EmuladorEcf &);
};
// The three tests that loop over the vendors take them from here, so a new row is run through all
// of them and needs each closure filled in.
const Vendedor Vendedores[] = {{Fabricante::Bematech, bematech},
                               {Fabricante::Daruma, daruma},
                               {Fabricante::Elgin, elgin},
                               {Fabricante::Sweda, sweda},
                               {Fabricante::Dataregis, dataregis}};

Dinheiro valorFabricantes(const char *t)
{
    // The parsed result is dereferenced at once, so `t` must be a well-formed amount such as
    // "15,00".
    return *EmuladorEcf::valor(QString::fromLatin1(t));
}

class Fabricantes : public EcfTeste::Base {
protected:
    // A fresh printer of `f` in the till folder.
    EmuladorEcf &nova(Fabricante f)
    {
        // The old printer object is destroyed before its folder is deleted, so nothing still works
        // on those files. References to the earlier printer are dead from here on.
        ecf.reset();
        QDir(pastaCaixa()).removeRecursively();
        return abre(f);
    }
};

} // namespace

// The items are 10,00, 15,00 and 14,97, or 39,97 in all. Cancelling the second leaves 24,97, the
// discount brings it to 22,97, and payments of 30,00 give 7,03 in change.
TEST_F(Fabricantes, TheScriptedCouponOnEveryVendor)
{
    for (const Vendedor &v : Vendedores) {
        EmuladorEcf &e = nova(v.fabricante);
        Fabricante5 f = v.cria(e);
        SCOPED_TRACE(f.nome);
        // Taken after the adapter is built and before its first command, so the checks below
        // measure only what the coupon added.
        const Contadores antes = Contadores::de(e);
        ASSERT_TRUE(f.abreCupom());
        ASSERT_TRUE(f.item("7891000100103", "ARROZ TIPO 1 5KG", Aliquota::T17, "1,000", "10,00"));
        ASSERT_TRUE(f.item("7891000200200", "FEIJAO PRETO 1KG", Aliquota::T25, "2,000", "7,50"));
        ASSERT_TRUE(f.item("7891000300300", "SABAO EM PO", Aliquota::F, "3,000", "4,99"));
        ASSERT_TRUE(f.cancelaItem(2));
        ASSERT_TRUE(f.desconto("2,00"));
        ASSERT_TRUE(f.paga("01", "10,00"));
        ASSERT_TRUE(f.paga("03", "20,00"));
        ASSERT_TRUE(f.fecha("Volte sempre"));

        const Estado &s = e.estado();
        EXPECT_EQ(s.aberto, Estado::Documento::Nenhum);
        EXPECT_EQ(s.coo, antes.coo + 1);
        EXPECT_EQ(s.ccf, antes.ccf + 1);
        // 39,97 in cents: the grand total keeps the cancelled item and takes no account of the
        // discount.
        EXPECT_EQ(s.grandeTotal.centavos() - antes.gt, 3997);
        // The coupon's data stays readable after closing, although `aberto` already says that no
        // document is open.
        ASSERT_TRUE(s.cupom);
        EXPECT_TRUE(s.cupom->itens[1].cancelado);
        EXPECT_EQ(s.cupom->itens[1].descricao, QStringLiteral("FEIJAO PRETO 1KG"));
        // The cancelled item at its full value, 2,000 times 7,50.
        EXPECT_EQ(s.totaisDia.value(QStringLiteral("CANC")), valorFabricantes("15,00"));
        // 10,00 plus 14,97 less the discount of 2,00. The two totalizers are added together, so
        // the test does not fix how the discount is shared between them.
        EXPECT_EQ(s.totaisDia.value(QStringLiteral("T1700")) + s.totaisDia.value(QStringLiteral("F")), valorFabricantes("22,97"));
        EXPECT_EQ(s.cupom->troco(), valorFabricantes("7,03"));
        EXPECT_TRUE(bobina().contains(QStringLiteral("Volte sempre")));
    }
}

// Elgin's item opens the coupon itself; the other vendors refuse an item
// without a coupon, and nothing is counted.
TEST_F(Fabricantes, OnlyElginsItemOpensTheCoupon)
{
    for (const Vendedor &v : Vendedores) {
        EmuladorEcf &e = nova(v.fabricante);
        Fabricante5 f = v.cria(e);
        SCOPED_TRACE(f.nome);
        const Contadores antes = Contadores::de(e);
        // From here this local hides the fixture's `abre` method, which `nova` has already called
        // for this round.
        const bool abre = v.fabricante == Fabricante::Elgin;
        EXPECT_EQ(f.item("7891000100103", "ARROZ TIPO 1 5KG", Aliquota::T17, "1,000", "10,00"), abre);
        EXPECT_EQ(e.estado().ccf, antes.ccf + (abre ? 1 : 0));
        // 1000 cents is the one item at 10,00; a refused item must leave the grand total as it
        // was.
        EXPECT_EQ(e.estado().grandeTotal.centavos() - antes.gt, abre ? 1000 : 0);
        if (!abre)
            continue;
        // In the coupon it opened, the next items go on as usual.
        EXPECT_TRUE(f.item("7891000200200", "FEIJAO PRETO 1KG", Aliquota::T25, "1,000", "7,50"));
        EXPECT_EQ(e.estado().cupom->itens.size(), 2);
        // Still one coupon more than at the start: the second item joined the open coupon and did
        // not open another.
        EXPECT_EQ(e.estado().ccf, antes.ccf + 1);
    }
}

// The items of substitution, exempt and not taxed are taken as those
// totalizers on every vendor, Sweda too, so a later cancellation hits the
// item it names.
TEST_F(Fabricantes, SubstitutionExemptAndNotTaxedItemsOnEveryVendor)
{
    for (const Vendedor &v : Vendedores) {
        EmuladorEcf &e = nova(v.fabricante);
        Fabricante5 f = v.cria(e);
        SCOPED_TRACE(f.nome);
        ASSERT_TRUE(f.abreCupom());
        // The prices 1,00, 2,00 and 4,00 give a different sum for each item that could be
        // cancelled: 6,00, 5,00 or 3,00. The subtotal alone therefore shows which one was hit.
        ASSERT_TRUE(f.item("1", "SUBSTITUICAO", Aliquota::F, "1,000", "1,00"));
        ASSERT_TRUE(f.item("2", "ISENTO", Aliquota::I, "1,000", "2,00"));
        ASSERT_TRUE(f.item("3", "NAO TRIBUTADO", Aliquota::N, "1,000", "4,00"));
        ASSERT_TRUE(f.cancelaItem(2));
        const Cupom &c = *e.estado().cupom;
        ASSERT_EQ(c.itens.size(), 3);
        EXPECT_TRUE(c.itens[1].cancelado);
        EXPECT_EQ(c.itens[1].descricao, QStringLiteral("ISENTO"));
        // The printer keeps one-letter totalizers, whichever form the library was given, such as
        // "FF" or "II".
        const QStringList esperados{"F", "I", "N"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.itens[i].totalizador, esperados[i]) << c.itens[i].descricao.toStdString();
        EXPECT_EQ(c.subtotal(), valorFabricantes("5,00"));
    }
}

// The result files land where the programs read them: Bematech's under the
// program folder's MFD, Elgin's "impr.txt" in the program folder, Daruma's
// under the mapped "C:\" (vendral.ini PASTAS/C); none in the printer's own
// folder.
TEST_F(Fabricantes, ResultFilesLandWhereTheProgramsReadThem)
{
    // Lies in the test's own folder, so files meant for "C:\" never reach a real drive.
    const QString c = pasta.filePath(QStringLiteral("unidade-c"));
    {
        // The mapping has to be saved before the cases run, since the Daruma library looks up the
        // folder when it writes its file.
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("PASTAS"), QStringLiteral("C"), c);
        ASSERT_TRUE(ini.save());
    }
    // `le` makes the library write its file and tells whether it reported success; `arquivo` is
    // the full path where that file must then be.
    struct Caso {
        Fabricante fabricante;
        std::function<bool(EmuladorEcf &)> le;
        QString arquivo;
    };
    // The paths differ in origin: the Bematech download gets a relative name with a backslash,
    // "MFD\DOWNLOAD.MFD", which must become a file inside the MFD folder, while the other calls
    // are given no file name at all.
    const std::vector<Caso> casos = {
        {Fabricante::Bematech, [](EmuladorEcf &e) { return BematechEmulada(e).Bematech_FI_LeituraXSerial() == 1; },
         pasta.filePath(QStringLiteral("MFD/RETORNO.TXT"))},
        {Fabricante::Bematech,
         [](EmuladorEcf &e) {
             return BematechEmulada(e).Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF("01/03/2026", "10/03/2026", "c",
                                                                                         "", "") == 1;
         },
         pasta.filePath(QStringLiteral("MFD/RETORNO.TXT"))},
        {Fabricante::Bematech,
         [](EmuladorEcf &e) { return BematechEmulada(e).Bematech_FI_DownloadMFD("MFD\\DOWNLOAD.MFD", "1", "01/03/2026",
                                                                                "10/03/2026", "1") == 1; },
         pasta.filePath(QStringLiteral("MFD/DOWNLOAD.MFD"))},
        {Fabricante::Elgin,
         [](EmuladorEcf &e) {
             ElginEmulada api(e);
             AcessoElgin elgin(api);
             elgin.ElginAbrePortaSerial();
             return elgin.ElginLeituraMemoriaFiscalSerialData("01/03/26", "10/03/26", "s") == 1;
         },
         pasta.filePath(QStringLiteral("impr.txt"))},
        {Fabricante::Daruma,
         [](EmuladorEcf &e) { return DarumaEmulada(e).Daruma_FIMFD_DownloadDaMFD("01/03/26", "10/03/26") == 1; },
         QDir(c).filePath(QStringLiteral("ARQUIVOSRetorno.TXT"))},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.arquivo.toStdString());
        EmuladorEcf &e = nova(k.fabricante);
        // `nova` clears only the printer's folder, and two Bematech cases write the same
        // RETORNO.TXT. Without this removal the file left by the first would satisfy the second.
        QFile::remove(k.arquivo);
        ASSERT_TRUE(k.le(e));
        EXPECT_TRUE(QFile::exists(k.arquivo));
        // Nothing in the printer's own folder.
        EXPECT_FALSE(QFileInfo::exists(QDir(pastaCaixa()).filePath(QFileInfo(k.arquivo).fileName())));
        EXPECT_FALSE(QFileInfo::exists(QDir(pastaCaixa()).filePath(QStringLiteral("MFD"))));
    }
}

// Every out-text is written within the size its callers pass (the text and
// its NUL), nothing after it; the enciphered grand total fills its 21.
TEST_F(Fabricantes, OutTextsKeepToTheSizesTheirCallersPass)
{
    // `tamanhos` holds the length of each text without its NUL, one entry per buffer the call
    // fills. `sucesso` is the answer expected from `chama`, 1 or 0 depending on the library.
    struct Caso {
        Fabricante fabricante;
        const char *chamada;
        std::vector<int> tamanhos;
        std::function<int(EmuladorEcf &, std::vector<char *> &)> chama;
        int sucesso;
    };
    using B = std::vector<char *>;
    // A case that makes several calls adds up their answers and takes away the number of calls
    // less one, so the result is 1 when each answers 1. The order in which the sum evaluates them
    // does not matter, as each writes to buffers of its own.
    const std::vector<Caso> casos = {
        {Fabricante::Bematech, "NumeroSerieCriptografado", {16},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_NumeroSerieCriptografado(b[0]); }, 1},
        {Fabricante::Bematech, "GrandeTotalCriptografado", {21},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_GrandeTotalCriptografado(b[0]); }, 1},
        {Fabricante::Bematech, "GrandeTotal", {21},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_GrandeTotal(b[0]); }, 1},
        {Fabricante::Bematech, "NumeroSerie", {15},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_NumeroSerie(b[0]); }, 1},
        {Fabricante::Bematech, "NumeroSerieMFD", {20},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_NumeroSerieMFD(b[0]); }, 1},
        {Fabricante::Bematech, "ModeloImpressora", {10},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_ModeloImpressora(b[0]); }, 1},
        {Fabricante::Bematech, "CGC_IE", {18, 15},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_CGC_IE(b[0], b[1]); }, 1},
        {Fabricante::Bematech, "MarcaModeloTipoImpressoraMFD", {15, 20, 7},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_MarcaModeloTipoImpressoraMFD(b[0], b[1], b[2]); },
         1},
        {Fabricante::Bematech, "DataHoraGravacaoUsuarioSWBasicoMFAdicional", {20, 20, 1},
         [](EmuladorEcf &e, B &b) {
             return BematechEmulada(e).Bematech_FI_DataHoraGravacaoUsuarioSWBasicoMFAdicional(b[0], b[1], b[2]);
         },
         1},
        {Fabricante::Bematech, "VersaoFirmware NumeroCaixa", {4, 4},
         [](EmuladorEcf &e, B &b) {
             BematechEmulada x(e);
             return x.Bematech_FI_VersaoFirmware(b[0]) + x.Bematech_FI_NumeroCaixa(b[1]) - 1;
         },
         1},
        {Fabricante::Bematech, "DataHoraImpressora", {6, 6},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_DataHoraImpressora(b[0], b[1]); }, 1},
        {Fabricante::Bematech, "NumeroCupom ContadorCupomFiscalMFD NumeroOperacoesNaoFiscais", {6, 6, 6},
         [](EmuladorEcf &e, B &b) {
             BematechEmulada x(e);
             return x.Bematech_FI_NumeroCupom(b[0]) + x.Bematech_FI_ContadorCupomFiscalMFD(b[1]) +
                    x.Bematech_FI_NumeroOperacoesNaoFiscais(b[2]) - 2;
         },
         1},
        {Fabricante::Bematech, "SubTotal VendaBruta", {14, 18},
         [](EmuladorEcf &e, B &b) {
             BematechEmulada x(e);
             return x.Bematech_FI_SubTotal(b[0]) + x.Bematech_FI_VendaBruta(b[1]) - 1;
         },
         1},
        {Fabricante::Bematech, "DadosUltimaReducao", {631},
         [](EmuladorEcf &e, B &b) { return BematechEmulada(e).Bematech_FI_DadosUltimaReducao(b[0]); }, 1},
        {Fabricante::Bematech, "DadosUltimaReducaoMFD DataHoraReducao", {1278, 6, 6},
         [](EmuladorEcf &e, B &b) {
             BematechEmulada x(e);
             return x.Bematech_FI_DadosUltimaReducaoMFD(b[0]) + x.Bematech_FI_DataHoraReducao(b[1], b[2]) - 1;
         },
         1},
        {Fabricante::Bematech, "GrandeTotalDescriptografado NumeroSerieDescriptografado", {21, 32},
         [](EmuladorEcf &e, B &b) {
             BematechEmulada x(e);
             // The enciphered inputs are made with the emulator's own cipher and kept in named
             // arrays, so their pointers stay valid through the calls below.
             const QByteArray gt = EmuladorEcf::cifra(QStringLiteral("000000000000000001000")).toLatin1();
             const QByteArray serie = EmuladorEcf::cifra(QStringLiteral("BE091010100011")).toLatin1();
             return x.Bematech_FI_GrandeTotalDescriptografado(gt.constData(), b[0]) +
                    x.Bematech_FI_NumeroSerieDescriptografado(serie.constData(), b[1]) - 1;
         },
         1},
        {Fabricante::Daruma, "identity", {4, 4, 20, 20, 20, 18},
         [](EmuladorEcf &e, B &b) {
             DarumaEmulada x(e);
             // Five calls fill six buffers, because `Daruma_FI_CGC_IE` writes two texts; hence 4
             // is taken away, not 5.
             return x.Daruma_FIR_VersaoFirmware(b[0]) + x.Daruma_FI_NumeroCaixa(b[1]) + x.Daruma_FI_CGC_IE(b[2], b[3]) +
                    x.Daruma_FI_NumeroSerie(b[4]) + x.Daruma_FI_VendaBrutaAcumulada(b[5]) - 4;
         },
         1},
        {Fabricante::Daruma, "counters and clock", {6, 6, 6, 6, 6, 14, 4},
         [](EmuladorEcf &e, B &b) {
             DarumaEmulada x(e);
             // Seven buffers but again five calls, as the COO and the clock each fill two.
             return x.Daruma_FI_NumeroCupom(b[0]) + x.Daruma_FI_COO(b[1], b[2]) +
                    x.Daruma_FI_DataHoraImpressora(b[3], b[4]) + x.Daruma_FI_SubTotal(b[5]) +
                    x.Daruma_FI_RetornaErroExtendido(b[6]) - 4;
         },
         1},
        {Fabricante::Elgin, "status texts", {100, 10, 10, 12, 6, 14},
         [](EmuladorEcf &e, B &b) {
             ElginEmulada x(e);
             x.Elgin_AbrePortaSerial();
             int erro = 0;
             return x.Elgin_RetornoImpressora(erro, b[0]) + x.Elgin_DataHoraImpressora(b[1], b[2]) +
                    x.Elgin_DataHoraUltimoDocumentoMFD(b[3]) + x.Elgin_NumeroCupom(b[4]) + x.Elgin_SubTotal(b[5]) - 4;
         },
         1},
        {Fabricante::Dataregis, "DLLG2_Retorno", {3},
         [](EmuladorEcf &e, B &b) {
             Dllg2Emulado x(e);
             // The order matters: the parameter names the value, the command reads it, and only
             // then can the result be fetched. The last argument of the fetch, 4, is the size of 3
             // plus the NUL.
             x.DLLG2_AdicionaParam(0, "NomeInteiro", "COO", 7);
             x.DLLG2_ExecutaComando(0, "LeInteiro");
             return x.DLLG2_Retorno(0, 0, "ValorInteiro", 0, b[0], 4);
         },
         0},
    };
    constexpr int Guarda = 16;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.chamada);
        EmuladorEcf &e = nova(k.fabricante);
        // A coupon open with an item and a reduction made, so that every
        // call has something to say.
        ASSERT_EQ(e.reducaoZ(), Falha::Nenhuma);
        // The clock moves on a day between the reduction and the coupon, so the coupon falls on
        // the day after the one the Z closed.
        ASSERT_TRUE(e.acertaRelogio(EcfTeste::Agora.addDays(1)));
        ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
        // The only sale on this fresh printer, which is why the grand total deciphered at the end
        // is exactly 1000 cents.
        ASSERT_EQ(e.vendeItem("1", "A", "01", "1", "10,00", "UN"), Falha::Nenhuma);
        std::vector<QByteArray> memorias;
        std::vector<char *> buffers;
        for (int t : k.tamanhos) {
            // Room for the text, its NUL and the guard bytes: a size of 21 gives 38 bytes, the
            // last 16 of them guard. The filler is not zero, so a NUL found later was written by
            // the call.
            memorias.emplace_back(t + 1 + Guarda, '\x7f');
            // The pointer stays good when the vector grows, because moving a `QByteArray` leaves
            // its heap data where it is.
            buffers.push_back(memorias.back().data());
        }
        ASSERT_EQ(k.chama(e, buffers), k.sucesso);
        for (size_t i = 0; i < k.tamanhos.size(); ++i) {
            const QByteArray &m = memorias[i];
            const int t = k.tamanhos[i];
            // From `t + 1` to the end only the guard remains, so a single changed byte there shows
            // a write past the size.
            EXPECT_EQ(m.mid(t + 1), QByteArray(Guarda, '\x7f')) << "written past the size " << t << " of text " << i;
            EXPECT_NE(m.left(t + 1).indexOf('\0'), -1) << "text " << i << " has no end within its size";
        }
        if (QByteArray(k.chamada) == "GrandeTotalCriptografado") {
            // The check for a NUL would also accept a shorter text, so the full length is tested
            // apart. The text is then deciphered by a second library object, which shows that it
            // can be read back and not only that it fits.
            EXPECT_EQ(std::strlen(buffers[0]), 21u);
            char claro[22];
            BematechEmulada b(e);
            ASSERT_EQ(b.Bematech_FI_GrandeTotalDescriptografado(buffers[0], claro), 1);
            EXPECT_STREQ(claro, "000000000000000001000");
        }
    }
}
